// The folders the shell needs, until the framework's system directories and device identity
// land: the user's application-support folder, the temporary and runtime folders, the running
// executable, and a one-line description of the machine.
#pragma once

#include "core/KObject.h"
#include "core/KString.h"

#include <string>

class KString;

namespace VLAppDirectories {

// "<home>/.config/<name>"; with `create` made with its intermediate folders, null when that
// fails or no home folder is known.
KSmartPtr<KString> applicationSupportDirectory(const char* name, bool create);
KSmartPtr<KString> temporaryDirectory();
// The user's private runtime folder: XDG_RUNTIME_DIR when it is set, absolute, a folder owned
// by this user and reachable by nobody else; otherwise "velmora-<uid>" in the temporary folder,
// made with mode 0700 and refused unless it is this user's own private folder. Null when no
// such folder can be had.
KSmartPtr<KString> runtimeDirectory();
// "/proc/self/exe" resolved, or null.
KSmartPtr<KString> executablePath();

// The operating system's name and version numbers, from /etc/os-release and uname.
struct OSVersion {
    std::string name;
    int major = 0, minor = 0, patch = 0;
};
OSVersion operatingSystemVersion();
// "Linux <name> <release>, <n> processors".
KSmartPtr<KString> deviceSummary();

}  // namespace VLAppDirectories
