/*
 * Looks up the account's home once, in the constructor, and derives the user's other directories
 * from it. If no account is found the home stays null, and the methods that build on it return
 * null. Desktop, downloads and user documents share userDirectory, which reads user-dirs.dirs anew
 * on each call and falls back to a fixed folder name below the home.
 */
#include "system/KSystemDirectories.h"

#include "core/KClassFactory.h"
#include "core/KDebug.h"
#include "core/KString.h"
#include "system/KFileManager.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

KSmartPtr<KSystemDirectories> KSystemDirectories::defaultDirectories() {
    KSmartPtr<KObject> made = KClassFactory::shared()->createInstance(true, KSystemDirectories_statics::typeNameVal, 0);
    return kQueryClass<KSystemDirectories>(made);
}

KSystemDirectoriesLinux::KSystemDirectoriesLinux() {
    struct passwd entry;
    struct passwd* found = nullptr;
    std::vector<char> buffer(4096);
    // getpwuid_r also returns 0 when the user has no entry and then sets found to null, so both
    // are checked. The strings of entry lie in buffer and end with this constructor.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        m_userName = KString::stringWithUTF8String(entry.pw_name);
        m_home = KString::stringWithUTF8String(entry.pw_dir);
        m_userID = entry.pw_uid;
        m_groupID = entry.pw_gid;
    }
}

KSystemDirectoriesLinux::KSystemDirectoriesLinux(KString* userName, KString* home)
    : m_userName(userName), m_home(home) {}

KSmartPtr<KString> KSystemDirectoriesLinux::executablePath() {
    std::vector<char> buffer(16);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) {
            if (debugVerbose())
                debugPrint("Can not readlink: %s, error: %s", "/proc/self/exe", strerror(errno));
            return nullptr;
        }
        // readlink cuts a longer target short without an error and adds no terminating zero. A
        // result that fills the buffer may be incomplete, so it is read again at twice the size: a
        // 20-byte path fills 16 bytes, then fits into 32.
        if (size_t(n) < buffer.size())
            return KString::stringWithBytes(buffer.data(), uint64_t(n), KStringEncodingUTF8);
        buffer.resize(buffer.size() * 2);
    }
}

KSmartPtr<KString> KSystemDirectoriesLinux::documentsDirectory() {
    // A fixed folder name; userDocumentsDirectory is the one that consults the XDG file.
    return m_home ? m_home->stringByAppendingPathComponent(KSTR("Documents")) : nullptr;
}

KSmartPtr<KString> KSystemDirectoriesLinux::applicationDataDirectory(KString* name, bool create) {
    if (!m_home)
        return nullptr;
    KSmartPtr<KString> path = m_home->stringByAppendingPathComponent(KSTR(".config"));
    // A null name yields the configuration directory itself.
    if (name)
        path = path->stringByAppendingPathComponent(name);
    if (create) {
        KSmartPtr<KFileManager> files = KFileManager::defaultManager();
        if (!files || files->createDirectoryAtPath(path, true, nullptr) != 0)
            return nullptr;
    }
    return path;
}

KSmartPtr<KString> KSystemDirectoriesLinux::temporaryDirectory() { return KSTR("/tmp"); }

KSmartPtr<KString> KSystemDirectoriesLinux::userDirectory(const char* key, const char* fallback) {
    if (!m_home)
        return nullptr;
    KSmartPtr<KString> fallbackPath = m_home->stringByAppendingPathComponent(KString::stringWithUTF8String(fallback));
    KSmartPtr<KString> file =
        m_home->stringByAppendingPathComponent(KSTR(".config"))->stringByAppendingPathComponent(KSTR("user-dirs.dirs"));
    KSmartPtr<KFileManager> files = KFileManager::defaultManager();
    if (!files || !files->fileExistsAtPath(file, nullptr))
        return fallbackPath;
    KSmartPtr<KString> contents = KString::stringWithContentsOfFile(file, KStringEncodingUTF8);
    if (!contents || contents->length() == 0)
        return fallbackPath;
    // Comments run from '#' to the end of their line.
    std::string text = contents->stdString(KStringEncodingUTF8);
    std::string stripped;
    bool comment = false;
    for (char c : text) {
        if (c == '\n')
            comment = false;
        else if (c == '#')
            comment = true;
        // The newline that ends a comment has already cleared the flag and is kept, so the lines
        // stay separate for the search below.
        if (!comment)
            stripped += c;
    }
    size_t at = stripped.find(key);
    if (at == std::string::npos)
        return fallbackPath;
    size_t quote = stripped.find('"', at + std::strlen(key));
    if (quote == std::string::npos)
        return fallbackPath;
    // A value without a closing quote ends with its line, or with the text if no newline follows.
    size_t end = stripped.find_first_of("\"\n", quote + 1);
    std::string value = stripped.substr(quote + 1, end == std::string::npos ? std::string::npos : end - quote - 1);
    if (value.empty())
        return fallbackPath;
    KSmartPtr<KString> path = KString::stringWithUTF8String(value.c_str());
    if (!path)
        return fallbackPath;
    // With the home /home/u, a value of $HOME/Desk becomes /home/u/Desk; a path without $HOME
    // stays as written.
    return path->stringByReplacingOccurrencesOfString(KSTR("$HOME"), m_home);
}

KSmartPtr<KString> KSystemDirectoriesLinux::desktopDirectory() { return userDirectory("XDG_DESKTOP_DIR", "Desktop"); }

KSmartPtr<KString> KSystemDirectoriesLinux::downloadsDirectory() {
    return userDirectory("XDG_DOWNLOAD_DIR", "Downloads");
}

KSmartPtr<KString> KSystemDirectoriesLinux::userDocumentsDirectory() {
    return userDirectory("XDG_DOCUMENTS_DIR", "Documents");
}
