// A test program's own home folder: what the program under test keeps in its data folder
// (entries, histories, keychain files) lands in a fresh temporary folder, never in the home of
// the user who runs the tests. The folder is removed when the program ends.
#pragma once

#include <ftw.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace testsupport {

inline std::string& privateHomePath() {
    static std::string path;
    return path;
}

inline int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

inline void removePrivateHome() {
    if (!privateHomePath().empty())
        nftw(privateHomePath().c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// Points HOME and XDG_CONFIG_HOME at a new folder; false when none could be made.
inline bool usePrivateHome(const char* tag) {
    std::string pattern = std::string("/tmp/") + tag + "-home-XXXXXX";
    if (!mkdtemp(&pattern[0]))
        return false;
    privateHomePath() = pattern;
    setenv("HOME", pattern.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (pattern + "/.config").c_str(), 1);
    std::atexit(removePrivateHome);
    return true;
}

}  // namespace testsupport
