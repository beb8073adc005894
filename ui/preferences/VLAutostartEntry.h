// The desktop entry through which the desktop session starts the program at login:
// ~/.config/autostart/<executable name>.desktop. Its Exec= line quotes the executable's path as
// the desktop-entry specification asks, so a path with blanks, quotes, '$' or '%' still starts
// the program.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <string>

class KString;

namespace VLAutostartEntry {

// The file's whole text for the program's display name and the executable's absolute path.
std::string entryText(const std::string& productName, const std::string& executablePath);
// One argument of an Exec= value: quoted (with '"', '`', '$' and '\' escaped) when it holds a
// reserved character, '%' doubled, then escaped as a desktop-entry string value.
std::string execArgument(const std::string& argument);

// The entry's path below `home` for `executablePath`, its folder created; null when either is
// missing. Null arguments mean the user's home directory and the running executable.
KSmartPtr<KString> autostartEntryPath(KString* home = nullptr, KString* executablePath = nullptr);
bool isAutostartEnabled(KString* home = nullptr, KString* executablePath = nullptr);
// Writes or removes the entry. KResultNotFound when the home directory or the executable cannot
// be determined; the file manager's code when the write or removal fails, so that the switch
// never shows an entry that is not there.
KResult setAutostartEnabled(bool enabled, KString* productName, KString* home = nullptr,
                            KString* executablePath = nullptr);

}  // namespace VLAutostartEntry
