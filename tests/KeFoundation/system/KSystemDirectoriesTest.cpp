/*
 * Checks where the directories, the language code and the processor features come from: the
 * user-dirs file, the account entry, LANG and the text of cpuinfo. The directory tests mostly run
 * on a temporary home, so the real one is neither read for its user-dirs file nor written to.
 * Parsers are fed tables or literal text, and the shared or default objects are then compared with
 * the running machine. The language test changes the process environment and puts LANG back at its
 * end.
 */
#include "system/KSystemDirectories.h"
#include "core/KString.h"
#include "system/KCPUInfo.h"
#include "system/KLocale.h"

#include "../TemporaryDirectory.h"
#include "../TestLogCapture.h"
#include "../TestProcess.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

std::string text(KString* string) { return string ? string->UTF8String() : "<null>"; }

// A throwaway home directory with an optional user-dirs file, and a directories object pointed at
// it. The temporary directory is declared first, so it is destroyed last, after the object that
// refers to it.
struct XDGHome {
    TemporaryDirectory directory;
    KSmartPtr<KSystemDirectoriesLinux> dirs;
    explicit XDGHome(const char* userDirs) {
        ::mkdir(directory.path(".config").c_str(), 0700);
        if (userDirs)
            directory.write(".config/user-dirs.dirs", userDirs);
        // The object is built before its home and the file in it exist, so the tests hold only if
        // the file is read later, when a directory is asked for.
        dirs = kNew<KSystemDirectoriesLinux>(KSTR("tester"), directory.kpath("home").get());
        ::mkdir(directory.path("home").c_str(), 0700);
        ::mkdir(directory.path("home/.config").c_str(), 0700);
        if (userDirs)
            directory.write("home/.config/user-dirs.dirs", userDirs);
    }
    std::string home() const { return directory.path("home"); }
};

TEST(KSystemDirectories, XDGUserDirectories) {
    struct Row {
        const char* name;
        const char* file;  // null: no file
        const char* desktop;
        const char* downloads;
        const char* documents;
    };
    // Whatever cannot be used falls back to the default for that one directory: a comment, an
    // empty value, a value without an opening quotation mark, or bytes that are not UTF-8. A
    // missing closing mark is tolerated, and the value then runs to the end of the text.
    const Row rows[] = {
        {"no file", nullptr, "/Desktop", "/Downloads", "/Documents"},
        {"empty file", "", "/Desktop", "/Downloads", "/Documents"},
        {"home-relative", "XDG_DOWNLOAD_DIR=\"$HOME/Dl\"\n", "/Desktop", "/Dl", "/Documents"},
        {"commented out", "# XDG_DOWNLOAD_DIR=\"$HOME/Dl\"\n", "/Desktop", "/Downloads", "/Documents"},
        {"empty value", "XDG_DESKTOP_DIR=\"\"\n", "/Desktop", "/Downloads", "/Documents"},
        {"absolute", "XDG_DESKTOP_DIR=\"/data/desk\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", "=/data/desk",
         "/Downloads", "/Papers"},
        {"no quotation mark", "XDG_DESKTOP_DIR=$HOME/x\n", "/Desktop", "/Downloads", "/Documents"},
        {"unterminated", "XDG_DESKTOP_DIR=\"$HOME/open", "/open", "/Downloads", "/Documents"},
        {"comment after value", "XDG_DOCUMENTS_DIR=\"$HOME/D\" # mine\n", "/Desktop", "/Downloads", "/D"},
        {"not UTF-8", "XDG_DESKTOP_DIR=\"\xff\xfe\"\n", "/Desktop", "/Downloads", "/Documents"},
    };
    for (const Row& row : rows) {
        XDGHome home(row.file);
        // A leading "=" marks an absolute path that is compared as it stands; any other value is
        // appended to the temporary home. So "=/data/desk" expects "/data/desk", and "/Dl" expects
        // the home followed by "/Dl".
        auto expect = [&](const char* wanted) {
            return wanted[0] == '=' ? std::string(wanted + 1) : home.home() + wanted;
        };
        EXPECT_EQ(text(home.dirs->desktopDirectory()), expect(row.desktop)) << row.name;
        EXPECT_EQ(text(home.dirs->downloadsDirectory()), expect(row.downloads)) << row.name;
        EXPECT_EQ(text(home.dirs->userDocumentsDirectory()), expect(row.documents)) << row.name;
    }
}

TEST(KSystemDirectories, UnreadableFileGivesTheDefaults) {
    // Permission bits do not stop root, so removing them would not make the file unreadable for
    // it.
    if (geteuid() == 0) {
        // Root reads every file; a directory in the file's place cannot be read as text.
        XDGHome home(nullptr);
        ::mkdir((home.home() + "/.config/user-dirs.dirs").c_str(), 0700);
        EXPECT_EQ(text(home.dirs->desktopDirectory()), home.home() + "/Desktop");
        return;
    }
    // The value differs from the default, so "/Desktop" as the result proves that the file was not
    // read.
    XDGHome home("XDG_DESKTOP_DIR=\"/x\"\n");
    ::chmod((home.home() + "/.config/user-dirs.dirs").c_str(), 0);
    EXPECT_EQ(text(home.dirs->desktopDirectory()), home.home() + "/Desktop");
}

TEST(KSystemDirectories, AccountPathsAndDataDirectory) {
    KSmartPtr<KSystemDirectories> dirs = KSystemDirectories::defaultDirectories();
    ASSERT_TRUE(dirs);
    EXPECT_TRUE(kQueryClass<KSystemDirectoriesLinux>(dirs));
    struct passwd* entry = getpwuid(getuid());
    ASSERT_TRUE(entry);
    EXPECT_EQ(text(dirs->homeDirectory()), entry->pw_dir);
    EXPECT_EQ(text(dirs->userDirectory()), entry->pw_dir);
    EXPECT_EQ(text(dirs->documentsDirectory()), std::string(entry->pw_dir) + "/Documents");
    // The temporary directory does not follow TMPDIR.
    setenv("TMPDIR", "/var/elsewhere", 1);
    EXPECT_EQ(text(dirs->temporaryDirectory()), "/tmp");
    unsetenv("TMPDIR");
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    // readlink writes no terminator, which is why one byte of the buffer was held back for it
    // above.
    self[n] = 0;
    EXPECT_EQ(text(dirs->executablePath()), self);

    XDGHome home(nullptr);
    // With false the path is only put together; the stat below has to fail, as nothing may have
    // been created.
    KSmartPtr<KString> data = home.dirs->applicationDataDirectory(KSTR("Velmora"), false);
    EXPECT_EQ(text(data), home.home() + "/.config/Velmora");
    struct stat info;
    EXPECT_NE(::stat((home.home() + "/.config/Velmora").c_str(), &info), 0);
    // With true the missing parent is created along with the last directory, since the stat above
    // found no parent.
    EXPECT_EQ(text(home.dirs->applicationDataDirectory(KSTR("Velmora/deep"), true)),
              home.home() + "/.config/Velmora/deep");
    EXPECT_EQ(::stat((home.home() + "/.config/Velmora/deep").c_str(), &info), 0);
    // A file in the way cannot become the directory.
    home.directory.write("home/.config/blocked", "x");
    EXPECT_FALSE(home.dirs->applicationDataDirectory(KSTR("blocked"), true));

    // Without a home every path derived from it is null, even when creation is asked for.
    KSmartPtr<KSystemDirectoriesLinux> nobody = kNew<KSystemDirectoriesLinux>(nullptr, nullptr);
    EXPECT_FALSE(nobody->homeDirectory());
    EXPECT_FALSE(nobody->desktopDirectory());
    EXPECT_FALSE(nobody->applicationDataDirectory(KSTR("x"), true));
}

TEST(KLocale, LanguageFromLANG) {
    const char* saved = std::getenv("LANG");
    // The text is copied because setenv may invalidate the pointer that getenv returned.
    // Afterwards the pointer serves only to tell whether LANG was set at all.
    std::string keep = saved ? saved : "";
    struct Row {
        const char* lang;  // null: unset
        const char* code;
    };
    // The code is the lower-cased part before the territory separator, so "EN_us" gives "en". A
    // value without a territory gives "en" whatever its language, as "sr@latin" shows, and "_x"
    // gives an empty code because nothing precedes the separator.
    const Row rows[] = {{"de_DE.UTF-8", "de"},
                        {"pt-BR", "pt"},
                        {"EN_us", "en"},
                        {"C.UTF-8", "en"},
                        {"POSIX", "en"},
                        {"", "en"},
                        {nullptr, "en"},
                        {"_x", ""},
                        // The "-" of a codeset separates no territory.
                        {"C.UTF-8@euro", "en"},
                        {"fr_FR.UTF-8", "fr"},
                        {"sr@latin", "en"}};
    for (const Row& row : rows) {
        if (row.lang)
            setenv("LANG", row.lang, 1);
        else
            unsetenv("LANG");
        EXPECT_EQ(text(KLocale::currentLanguageCode()), row.code) << (row.lang ? row.lang : "unset");
    }
    if (saved)
        setenv("LANG", keep.c_str(), 1);
    else
        unsetenv("LANG");
    EXPECT_FALSE(KLocale::currentLocale()->getExtendedLanguageName());
}

TEST(KCPUInfo, FeaturesFromCpuinfo) {
    // The features come from the "flags" line here and from the "Features" line in the ARM sample
    // below; the other lines are passed over.
    KSmartPtr<KCPUInfoLinux> x86 =
        kNew<KCPUInfoLinux>(KSTR("processor\t: 0\nflags\t\t: fpu mmx sse sse2 ssse3\nbogomips\t: 1\n"));
    EXPECT_TRUE(x86->hasMMX());
    EXPECT_TRUE(x86->hasSSE());
    EXPECT_TRUE(x86->hasSSE2());
    EXPECT_FALSE(x86->hasNEON());
    EXPECT_EQ(text(x86->architectureName()), "x86");
    // Feature names match only in lower case.
    KSmartPtr<KCPUInfoLinux> upper = kNew<KCPUInfoLinux>(KSTR("flags\t: SSE2 MMX\n"));
    EXPECT_FALSE(upper->hasSSE2());
    KSmartPtr<KCPUInfoLinux> arm = kNew<KCPUInfoLinux>(KSTR("Features\t: half thumb vfp neon\n"));
    EXPECT_TRUE(arm->hasVFP());
    EXPECT_TRUE(arm->hasNEON());
    EXPECT_FALSE(arm->hasSSE());
    EXPECT_EQ(text(KCPUInfo::nameOfArchitecture(2)), "x86_64");
    EXPECT_EQ(text(KCPUInfo::nameOfArchitecture(5)), "68k");
    // A number without a name gives "Unknown" and not null.
    EXPECT_EQ(text(KCPUInfo::nameOfArchitecture(42)), "Unknown");

    LogCapture capture;
    kNew<KCPUInfoLinux>(nullptr);
    kNew<KCPUInfoLinux>(KSTR("processor: 0\n"));
    // Exactly one message for each object: a null string is reported once and does not also raise
    // the complaint about the missing line.
    ASSERT_EQ(gLog.size(), 2u);
    EXPECT_EQ(gLog[0].message, "no cpuinfo string.");
    EXPECT_EQ(gLog[1].message, "no cpuinfo features line.");
    EXPECT_EQ(gLog[1].module, "CPUInfoLinux");
    EXPECT_EQ(gLog[1].level, 1);

    // The machine's own: this is an x86-64 build, whose processors all have SSE2.
    KSmartPtr<KCPUInfo> shared = KCPUInfo::sharedInfo();
    ASSERT_TRUE(shared);
    // Both calls return the same object.
    EXPECT_EQ(shared.get(), KCPUInfo::sharedInfo().get());
    EXPECT_TRUE(shared->hasSSE2());
    EXPECT_EQ(shared->architecture(), 1);
}

}  // namespace
