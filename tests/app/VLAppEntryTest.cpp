// The entry's helpers: Qt's argument vector, the appcast argument, the keychain key file, the
// private runtime folder, the web engine's sandbox and the EGL probe's driver.
#include "shell/VLAppEntry.h"
#include "VLKeychainKeyFile.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KString.h"
#include "shell/VLAppDirectories.h"

#include "../KeFoundation/TemporaryDirectory.h"
#include "../KeFoundation/TestLogCapture.h"
#include "../support/TestSkips.h"
#include "../support/XvfbServer.h"

#include <QWebEngineUrlScheme>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks the start-up helpers against the real process: its environment, its loaded libraries,
// file modes on disk and X servers started for a test. Tests that alter environment variables save
// them first and put them back, because later tests share the process. The EGL tests pair each
// probe with a release of the driver it holds, and the scheme tests compare what is mapped or
// registered after a call. The key file and runtime folder tests build good and bad paths in
// temporary folders and look at modes, result codes and the path chosen.
std::vector<std::string> qtVector(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(&argument[0]);
    // The vector has no closing null entry, so the count alone bounds it. The pointers lead into
    // the by-value parameter, which lives until the result has been built.
    return qtArgumentVector(int(argv.size()), argv.data());
}

// "-nocrashhandler" goes right behind the program name, and "-platform xcb" is added at the end
// unless an argument is exactly "-platform". A lone "-platform" without a value already counts as
// the user's choice, while "-platformx" does not.
TEST(AppEntry, QtArgumentVector) {
    EXPECT_EQ(qtVector({"/usr/bin/velmora"}),
              (std::vector<std::string>{"/usr/bin/velmora", "-nocrashhandler", "-platform", "xcb"}));
    EXPECT_EQ(qtVector({"velmora", "vnc://host", "-platform", "offscreen"}),
              (std::vector<std::string>{"velmora", "-nocrashhandler", "vnc://host", "-platform", "offscreen"}));
    EXPECT_EQ(qtVector({"velmora", "-platform"}),
              (std::vector<std::string>{"velmora", "-nocrashhandler", "-platform"}));
    EXPECT_EQ(qtVector({"velmora", "-platformx"}),
              (std::vector<std::string>{"velmora", "-nocrashhandler", "-platformx", "-platform", "xcb"}));
}

// With several matching arguments the last one wins, so "first" gives way to "second" even with
// another argument between them.
TEST(AppEntry, AppcastArgument) {
    const struct {
        std::vector<const char*> arguments;
        const char* value;  // null: none
    } cases[] = {
        {{"--appcast=https://a.example/cast.xml"}, "https://a.example/cast.xml"},
        {{"--appcast="}, nullptr},
        {{"--appcastX"}, ""},
        {{"--appcast"}, nullptr},
        {{"--appcast=first", "other", "--appcast=second"}, "second"},
        {{"vnc://host"}, nullptr},
    };
    for (const auto& entry : cases) {
        KSmartPtr<KMutableArray> arguments = kNew<KMutableArray>();
        for (const char* argument : entry.arguments)
            arguments->addObject(KString::stringWithUTF8String(argument).get());
        KSmartPtr<KString> value = appcastLocationFromArguments(arguments.get());
        // Where a string is expected, null and empty differ: "--appcastX" must give an empty
        // string, as null would compare as "(null)". Where none is expected, null and empty both
        // pass.
        if (entry.value)
            EXPECT_STREQ(value ? value->UTF8String() : "(null)", entry.value) << entry.arguments[0];
        else
            EXPECT_FALSE(value && value->length() > 0) << entry.arguments[0];
    }
    EXPECT_FALSE(appcastLocationFromArguments(nullptr));
}

// The GL drivers (Mesa's "dri" folder) this process has loaded.
std::set<std::string> loadedGLDrivers() {
    std::set<std::string> drivers;
    // Recognises a driver by its folder alone; one mapped from a path without "/dri/" would not be
    // counted.
    for (const std::string& path : loadedSharedObjectPaths())
        if (path.find("/dri/") != std::string::npos)
            drivers.insert(path);
    return drivers;
}

// The probe's EGL display loads the GL driver; eglTerminate alone would unload it, and Qt's own
// display would load and relocate it again. The probe keeps it until it is released.
TEST(AppEntry, TheEGLProbeKeepsTheDriverItLoadedUntilReleased) {
    // With a driver already mapped, the set after the release could not be empty, and the test
    // could not tell whose driver it was.
    if (!loadedGLDrivers().empty())
        GTEST_SKIP() << "a GL driver was loaded before the probe";
    XvfbServer xvfb;
    std::string why;
    if (!xvfb.start(&why))
        SKIP_OR_FAIL_IN_CI() << why;
    const char* before = getenv("DISPLAY");
    // Copied because setenv may invalidate the pointer getenv returned; afterwards that pointer
    // serves just to tell whether the variable was set.
    const std::string saved = before ? before : "";
    setenv("DISPLAY", xvfb.display().c_str(), 1);
    const VLEGLProbe probe = probeEGLIntegration();
    // Has to be read between the probe and the release: this set shows that the driver outlives
    // the probe's display, the later one that the release lets it go.
    const std::set<std::string> held = loadedGLDrivers();
    releaseEGLProbeDriver();
    const std::set<std::string> released = loadedGLDrivers();
    // Restored ahead of the assertions, since a failing ASSERT returns at once and would leave
    // DISPLAY pointing at this test's server.
    if (before)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
    ASSERT_EQ(probe.status, 0) << "no EGL display on " << xvfb.display();
    ASSERT_TRUE(probe.canMakeContext);
    EXPECT_FALSE(held.empty()) << "the driver went with the probe's display";
    // The streamed part is evaluated only on failure, so begin() is not dereferenced when the set
    // is empty.
    EXPECT_TRUE(released.empty()) << *released.begin() << " stayed after the release";
}

// The probe's display draws nothing, so it starts no rasteriser threads and no shader cache of
// its own; the user's settings of both are back as they were once it returns, for Qt's display,
// and its answer is the same whatever they say.
TEST(AppEntry, TheEGLProbeLeavesTheRasterizerAndCacheSettingsAsItFoundThem) {
    XvfbServer xvfb;
    std::string why;
    if (!xvfb.start(&why))
        SKIP_OR_FAIL_IN_CI() << why;
    const char* const kNames[] = {"DISPLAY", "LP_NUM_THREADS", "MESA_SHADER_CACHE_DISABLE"};
    // The flag keeps "not set" apart from "set to an empty string", which the text alone could not
    // do.
    std::vector<std::pair<bool, std::string>> saved;
    for (const char* name : kNames) {
        const char* value = getenv(name);
        saved.emplace_back(value != nullptr, value ? value : "");
    }
    setenv("DISPLAY", xvfb.display().c_str(), 1);
    // Covers both unset, both set, each one set alone, and both set but empty. The last case
    // catches a restore that treats an empty value as unset and removes the variable.
    const struct {
        const char* threads;  // null: unset
        const char* cacheDisabled;
    } kCases[] = {{nullptr, nullptr}, {"2", "false"}, {"8", nullptr}, {nullptr, "true"}, {"", ""}};
    for (const auto& each : kCases) {
        const std::string label = std::string(each.threads ? each.threads : "(unset)") + " / " +
                                  (each.cacheDisabled ? each.cacheDisabled : "(unset)");
        for (const auto& [name, value] : {std::pair<const char*, const char*>{"LP_NUM_THREADS", each.threads},
                                          {"MESA_SHADER_CACHE_DISABLE", each.cacheDisabled}}) {
            if (value)
                setenv(name, value, 1);
            else
                unsetenv(name);
        }
        const VLEGLProbe probe = probeEGLIntegration();
        // Releases the driver within each case, so that the next probe does not start with one
        // still held from this case.
        releaseEGLProbeDriver();
        EXPECT_EQ(probe.status, 0) << label;
        EXPECT_TRUE(probe.canMakeContext) << label;
        for (const auto& [name, value] : {std::pair<const char*, const char*>{"LP_NUM_THREADS", each.threads},
                                          {"MESA_SHADER_CACHE_DISABLE", each.cacheDisabled}}) {
            const char* now = getenv(name);
            // The "(unset)" marker gives a missing variable a text to compare. In the case "8" /
            // unset, LP_NUM_THREADS must read "8" and the cache variable must still be missing.
            EXPECT_STREQ(now ? now : "(unset)", value ? value : "(unset)") << name << " after " << label;
        }
    }
    // The loop above uses EXPECT, not ASSERT, so a failed case still reaches this restore.
    for (size_t i = 0; i < std::size(kNames); ++i) {
        if (saved[i].first)
            setenv(kNames[i], saved[i].second.c_str(), 1);
        else
            unsetenv(kNames[i]);
    }
}

// The scheme's class is found in the web engine's core the program already holds: registering it
// maps no library, and the scheme is known by its name afterwards.
TEST(AppEntry, TheWebSchemeIsRegisteredWithoutLoadingALibrary) {
    const std::set<std::string> before = loadedSharedObjectPaths();
    registerWebEngineScheme("velmora-entry-test");
    const std::set<std::string> after = loadedSharedObjectPaths();
    // Looks for additions only: each path mapped now must have been mapped before the call.
    for (const std::string& path : after)
        EXPECT_TRUE(before.count(path)) << path << " was loaded to register the scheme";
    // For an unknown name Qt returns a default scheme with an empty name, so comparing the name
    // proves the registration.
    EXPECT_EQ(QWebEngineUrlScheme::schemeByName("velmora-entry-test").name(), QByteArray("velmora-entry-test"));
}

// The first library that opens decides: one without the scheme's class leaves the scheme out,
// quietly, even when a later name would hold it; only when none opens is that logged.
TEST(AppEntry, TheFirstWebEngineLibraryThatOpensDecidesTheScheme) {
    const char kFailure[] = "failed to install web scheme.";
    // Each case has a scheme name of its own, because a registered scheme stays known for the rest
    // of the process and would make a later case with the same name look successful.
    const struct {
        const char* name;
        std::vector<const char*> libraries;
        bool registered;
        bool logged;
    } kCases[] = {
        {"velmora-first-without-class", {"libz.so.1", "libQt5WebEngineCore.so.5"}, false, false},
        {"velmora-none-opens", {"libvelmora-no-such-library.so"}, false, true},
        {"velmora-later-opens", {"libvelmora-no-such-library.so", "libQt5WebEngineCore.so.5"}, true, false},
    };
    for (const auto& each : kCases) {
        LogCapture capture;
        registerWebEngineSchemeFrom(each.libraries, each.name);
        // Looks for the exact message in whatever module wrote it; changing its wording means
        // changing kFailure too.
        const bool logged =
            std::any_of(gLog.begin(), gLog.end(), [&](const LogLine& line) { return line.message == kFailure; });
        EXPECT_EQ(each.logged, logged) << each.name;
        EXPECT_EQ(each.registered, QWebEngineUrlScheme::schemeByName(each.name).name() == QByteArray(each.name))
            << each.name;
    }
}

// Chromium refuses to start as root with its sandbox on, so only the root case adds
// "--no-sandbox". The GPU switch is the same for both.
TEST(AppEntry, TheWebEngineKeepsItsSandboxUnlessRoot) {
    EXPECT_STREQ(webEngineFlagsForUser(false), "--disable-gpu");
    EXPECT_STREQ(webEngineFlagsForUser(true), "--disable-gpu --no-sandbox");
}

// The software rasteriser's thread count is ours to choose only while the user has not.
TEST(AppEntry, TheSoftwareRasterizerGetsTwoThreadsUnlessTheUserChose) {
    const char* before = getenv("LP_NUM_THREADS");
    const std::string saved = before ? before : "";
    const struct {
        const char* set;  // null: unset
        const char* expected;
    } kCases[] = {{nullptr, "2"}, {"", "2"}, {"8", "8"}, {"0", "0"}};
    for (const auto& each : kCases) {
        if (each.set)
            setenv("LP_NUM_THREADS", each.set, 1);
        else
            unsetenv("LP_NUM_THREADS");
        limitSoftwareRasterizerThreads();
        const char* now = getenv("LP_NUM_THREADS");
        EXPECT_STREQ(now ? now : "(unset)", each.expected) << (each.set ? each.set : "(unset)");
    }
    if (before)
        setenv("LP_NUM_THREADS", saved.c_str(), 1);
    else
        unsetenv("LP_NUM_THREADS");
}

// The first call creates the file and the second must read the same key back, or data locked with
// the first key could not be opened again. A different folder must yield a different key.
TEST(KeychainKeyFile, MadeOnceRandomAndPrivate) {
    TemporaryDirectory folder;
    KSmartPtr<KString> path = folder.kpath("keychain.key");
    // Starts as a failure code, so the 0 expected below must come from the call.
    KResult result = -1;
    KSmartPtr<KData> first = VLKeychainKeyFile::keyAtPath(path.get(), &result);
    ASSERT_TRUE(first);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(first->length(), 16u);
    struct stat info;
    ASSERT_EQ(stat(folder.path("keychain.key").c_str(), &info), 0);
    // The mask drops the file type bits; what remains must be read and write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    KSmartPtr<KData> again = VLKeychainKeyFile::keyAtPath(path.get(), &result);
    ASSERT_TRUE(again);
    EXPECT_TRUE(first->isEqual(again.get()));
    TemporaryDirectory other;
    KSmartPtr<KData> elsewhere = VLKeychainKeyFile::keyAtPath(other.kpath("keychain.key").get(), &result);
    ASSERT_TRUE(elsewhere);
    EXPECT_FALSE(first->isEqual(elsewhere.get())) << "two installations share a key";
}

// Each entry departs from a good key file in one respect: open.key has the right length but mode
// 0644, short.key the right mode but 5 bytes, and link.key points to a file with proper length and
// mode, so it is the link itself that is refused. The last is a folder.
TEST(KeychainKeyFile, RefusesFilesItCannotTrust) {
    TemporaryDirectory folder;
    ASSERT_TRUE(folder.write("open.key", "0123456789abcdef"));
    // Sets the mode outright, so the result does not hang on the umask or on how the helper
    // creates files.
    ASSERT_EQ(chmod(folder.path("open.key").c_str(), 0644), 0);
    ASSERT_TRUE(folder.write("short.key", "short"));
    ASSERT_EQ(chmod(folder.path("short.key").c_str(), 0600), 0);
    ASSERT_TRUE(folder.write("target.key", "0123456789abcdef"));
    ASSERT_EQ(chmod(folder.path("target.key").c_str(), 0600), 0);
    ASSERT_EQ(symlink(folder.path("target.key").c_str(), folder.path("link.key").c_str()), 0);
    ASSERT_EQ(mkdir(folder.path("folder.key").c_str(), 0700), 0);
    const struct {
        const char* name;
        KResult result;
    } cases[] = {{"open.key", -8}, {"short.key", -10}, {"link.key", -8}, {"folder.key", -5}};
    for (const auto& entry : cases) {
        // Starts at 0, the success code, so a refusal that forgot to report its reason would be
        // noticed.
        KResult result = 0;
        EXPECT_FALSE(VLKeychainKeyFile::keyAtPath(folder.kpath(entry.name).get(), &result)) << entry.name;
        EXPECT_EQ(result, entry.result) << entry.name;
    }
    // Refused files stay as they were: a replaced key would lock the keychain.
    EXPECT_EQ(folder.read("open.key"), "0123456789abcdef");
    KResult result = 0;
    // A null path gives the same code as a folder, -5, and no key.
    EXPECT_FALSE(VLKeychainKeyFile::keyAtPath(nullptr, &result));
    EXPECT_EQ(result, -5);
}

TEST(AppDirectories, TheRuntimeFolderIsPrivate) {
    TemporaryDirectory folder;
    ASSERT_EQ(mkdir(folder.path("private").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(folder.path("shared").c_str(), 0777), 0);
    // mkdir's mode is cut by the umask (0777 with 022 becomes 0755), so chmod is needed to make
    // the folder truly open to others.
    ASSERT_EQ(chmod(folder.path("shared").c_str(), 0777), 0);
    const char* saved = getenv("XDG_RUNTIME_DIR");
    const std::string previous = saved ? saved : "";
    setenv("XDG_RUNTIME_DIR", folder.path("private").c_str(), 1);
    EXPECT_STREQ(VLAppDirectories::runtimeDirectory()->UTF8String(), folder.path("private").c_str());
    const std::string fallback = "/tmp/velmora-" + std::to_string(geteuid());
    // Three reasons to refuse the variable: a folder open to others, a relative path and a folder
    // that does not exist. All must lead to the same fallback, named after the effective user id.
    for (const std::string& refused : {folder.path("shared"), std::string("relative/dir"), folder.path("missing")}) {
        setenv("XDG_RUNTIME_DIR", refused.c_str(), 1);
        KSmartPtr<KString> chosen = VLAppDirectories::runtimeDirectory();
        ASSERT_TRUE(chosen) << refused;
        EXPECT_STREQ(chosen->UTF8String(), fallback.c_str()) << refused;
        struct stat info;
        // lstat does not follow links, so a symbolic link in the fallback's place would show its
        // own mode and fail the check for 0700.
        ASSERT_EQ(lstat(fallback.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    if (saved)
        setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
    KSmartPtr<KString> socket = instanceSocketPath();
    ASSERT_TRUE(socket);
    // Checks the file name with the user's name in it, not the folder, which depends on the
    // environment just restored.
    EXPECT_NE(std::string(socket->UTF8String()).find("/com.kestal.velmoralinux.socket." + currentUserName()),
              std::string::npos);
}

}  // namespace
