/*
 * Works out the user's folders, the program's own path and a description of the machine from the
 * environment, the user database and the system's files. A folder or path that can't be had comes
 * back as null, so callers must check before using it. Folders are created in two places only: the
 * application-support folder on request, and the fallback runtime folder. Nothing is cached, so
 * each call sees the environment as it is then.
 */
#include "shell/VLAppDirectories.h"

#include "core/KString.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

// HOME counts only when it is absolute, as a relative one would make the result depend on the
// current directory. Next comes the effective user's entry in the user database; an empty string
// means that neither gave a usable path.
std::string homeDirectory() {
    const char* home = getenv("HOME");
    if (home && home[0] == '/')
        return home;
    if (struct passwd* entry = getpwuid(geteuid()))
        if (entry->pw_dir && entry->pw_dir[0] == '/')
            return entry->pw_dir;
    return std::string();
}

bool makeDirectories(const std::string& path, mode_t mode) {
    // Makes each leading part in turn: "/home/x/.config" gives "/home", "/home/x" and then the
    // whole path, for which find returns npos. The search starts at 1 to step over the root's
    // slash.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    // EEXIST is also reported for a plain file of that name, so the finished path is checked to be
    // a folder. A symbolic link to a folder passes, since stat follows it.
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A folder of this user's own that nobody else may enter or change.
bool isPrivateDirectory(const std::string& path) {
    // lstat doesn't follow a symbolic link, so a link fails the folder test even when it points to
    // a folder that would pass.
    struct stat info;
    // The mask covers the group's and others' bits: mode 0700 leaves 0 and passes, 0750 leaves 050
    // and is refused.
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 077) == 0;
}

}  // namespace

KSmartPtr<KString> VLAppDirectories::applicationSupportDirectory(const char* name, bool create) {
    const std::string home = homeDirectory();
    if (home.empty() || !name)
        return nullptr;
    const std::string path = home + "/.config/" + name;
    // Without create the path is returned whether or not it exists; the caller has to look.
    if (create && !makeDirectories(path, 0700))
        return nullptr;
    return KString::stringWithUTF8String(path.c_str());
}

KSmartPtr<KString> VLAppDirectories::temporaryDirectory() { return KString::constantString("/tmp"); }

KSmartPtr<KString> VLAppDirectories::runtimeDirectory() {
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && isPrivateDirectory(runtime))
        return KString::stringWithUTF8String(runtime);
    const std::string path = std::string("/tmp/velmora-") + std::to_string(geteuid());
    // An existing folder is accepted at this point because an earlier run may have made it. For
    // user 1000 the name is "/tmp/velmora-1000", which another user could already hold in the
    // shared folder, so the check that follows decides.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return nullptr;
    if (!isPrivateDirectory(path))
        return nullptr;
    return KString::stringWithUTF8String(path.c_str());
}

KSmartPtr<KString> VLAppDirectories::executablePath() {
    char buffer[PATH_MAX];
    // readlink writes no terminating zero, so one byte of the buffer is kept back for it.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return nullptr;
    buffer[length] = 0;
    return KString::stringWithUTF8String(buffer);
}

VLAppDirectories::OSVersion VLAppDirectories::operatingSystemVersion() {
    OSVersion version;
    std::ifstream release("/etc/os-release");
    std::string line;
    while (std::getline(release, line)) {
        // Returns the text after the key, without its surrounding quotes. The key must stand at
        // the start of the line, so "NAME=" doesn't match a "PRETTY_NAME=" line. No match and an
        // empty value both give an empty string.
        auto value = [&](const char* key) -> std::string {
            const size_t length = strlen(key);
            if (line.compare(0, length, key) != 0)
                return std::string();
            std::string text = line.substr(length);
            // The size test keeps a lone quote, which is both first and last character, from being
            // taken for a pair.
            if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
                text = text.substr(1, text.size() - 2);
            return text;
        };
        if (std::string name = value("NAME="); !name.empty())
            version.name = name;
        // VERSION_ID="22.04" gives major 22 and minor 4, and patch keeps its initial 0, as sscanf
        // leaves the numbers it doesn't reach untouched.
        if (std::string number = value("VERSION_ID="); !number.empty())
            sscanf(number.c_str(), "%d.%d.%d", &version.major, &version.minor, &version.patch);
    }
    // Also covers a release file that can't be opened: the loop then never runs and the version
    // numbers stay 0.
    if (version.name.empty())
        version.name = "Linux";
    return version;
}

KSmartPtr<KString> VLAppDirectories::deviceSummary() {
    struct utsname names;
    if (uname(&names) != 0)
        return nullptr;
    const OSVersion os = operatingSystemVersion();
    return KString::stringWithUTF8Format("%s %s %s, %ld processors", names.sysname, os.name.c_str(), names.release,
                                         sysconf(_SC_NPROCESSORS_ONLN));
}
