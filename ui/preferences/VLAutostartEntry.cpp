#include "preferences/VLAutostartEntry.h"

#include "core/KData.h"
#include "core/KString.h"
#include "system/KFileManager.h"
#include "system/KSystemDirectories.h"

#include <cstring>

namespace {

// The characters that make an Exec= argument need quotes.
const char kReserved[] = " \t\n\"'\\><~|&;$*?#()`";

// Escapes of a desktop-entry string value.
std::string escapeValue(const std::string& value) {
    std::string out;
    for (char c : value) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

KSmartPtr<KString> orDefaultHome(KString* home) {
    if (home)
        return home;
    KSmartPtr<KSystemDirectories> directories = KSystemDirectories::defaultDirectories();
    return directories ? directories->homeDirectory() : nullptr;
}

KSmartPtr<KString> orDefaultExecutable(KString* executable) {
    if (executable)
        return executable;
    KSmartPtr<KSystemDirectories> directories = KSystemDirectories::defaultDirectories();
    return directories ? directories->executablePath() : nullptr;
}

}  // namespace

std::string VLAutostartEntry::execArgument(const std::string& argument) {
    bool needsQuotes = argument.empty();
    for (char c : argument)
        if (c != '\0' && std::strchr(kReserved, c))
            needsQuotes = true;
    std::string quoted;
    for (char c : argument) {
        if (needsQuotes && (c == '"' || c == '`' || c == '$' || c == '\\'))
            quoted += '\\';
        quoted += c;
    }
    if (needsQuotes)
        quoted = "\"" + quoted + "\"";
    std::string withPercents;
    for (char c : quoted) {
        withPercents += c;
        if (c == '%')
            withPercents += '%';
    }
    return escapeValue(withPercents);
}

std::string VLAutostartEntry::entryText(const std::string& productName, const std::string& executablePath) {
    return "[Desktop Entry]\nName=" + escapeValue(productName) +
           "\nType=Application\nExec=" + execArgument(executablePath) + "\nTerminal=false\n";
}

KSmartPtr<KString> VLAutostartEntry::autostartEntryPath(KString* home, KString* executablePath) {
    KSmartPtr<KString> homePath = orDefaultHome(home);
    KSmartPtr<KString> executable = orDefaultExecutable(executablePath);
    if (!homePath || homePath->length() == 0 || !executable || executable->length() == 0)
        return nullptr;
    KSmartPtr<KString> folder = homePath->stringByAppendingPathComponent(KString::constantString(".config").get())
                                    ->stringByAppendingPathComponent(KString::constantString("autostart").get());
    if (KSmartPtr<KFileManager> files = KFileManager::defaultManager())
        files->createDirectoryAtPath(folder.get(), true, nullptr);
    KSmartPtr<KString> name =
        KString::stringWithFormat(KString::constantString("%K.desktop").get(), executable->lastPathComponent().get());
    return folder->stringByAppendingPathComponent(name.get());
}

bool VLAutostartEntry::isAutostartEnabled(KString* home, KString* executablePath) {
    KSmartPtr<KString> path = autostartEntryPath(home, executablePath);
    KSmartPtr<KFileManager> files = KFileManager::defaultManager();
    return path && files && files->fileExistsAtPath(path.get(), nullptr);
}

KResult VLAutostartEntry::setAutostartEnabled(bool enabled, KString* productName, KString* home,
                                              KString* executablePath) {
    KSmartPtr<KString> executable = orDefaultExecutable(executablePath);
    KSmartPtr<KString> path = autostartEntryPath(home, executable.get());
    KSmartPtr<KFileManager> files = KFileManager::defaultManager();
    if (!path || !files)
        return KResultNotFound;
    const bool exists = files->fileExistsAtPath(path.get(), nullptr);
    if (exists == enabled)
        return KResultOK;
    if (!enabled)
        return files->removeItemAtPath(path.get());
    const std::string text =
        entryText(productName ? KString::UTF8String(productName) : "Velmora", KString::UTF8String(executable.get()));
    KSmartPtr<KData> data = KData::dataWithBytes(text.data(), text.size());
    return files->createFileAtPath(path.get(), data.get());
}
