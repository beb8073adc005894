// The program as the desktop starts it at login: `velmora` with no argument at all, under an X
// server of the test's own with openbox. "Show computer list at startup" decides whether the
// computer list comes up; a start without arguments is no reason to show it anyway, and either way
// the main window is made, with the tray icon that brings the list up. The program's
// own log file (verbose) tells when the start has decided.
#include "AppTestEnvironment.h"
#include "ProgramHome.h"
#include "ProgramRun.h"
#include "TestPaths.h"

#include "../KeFoundation/TemporaryDirectory.h"
#include "../support/TestSkips.h"
#include "../support/WindowManager.h"
#include "../support/XvfbServer.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "serialization/KPropertyListWriter.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using programrun::shellOutput;
using programrun::waitUntil;

const char kDataFolder[] = "/.config/Torvane Vantor Quellink";

}  // namespace

TEST(StartWithoutArgumentsProgram, TheComputerListFollowsThePreferenceWhenStartedWithoutArguments) {
    if (access("/usr/bin/xdotool", X_OK) != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is missing (Debian package xdotool)";
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "not shown");
        TemporaryDirectory folder;
        ASSERT_TRUE(folder.valid());
        ASSERT_EQ(mkdir(folder.path("home").c_str(), 0700), 0);
        ASSERT_EQ(mkdir(folder.path("run").c_str(), 0700), 0);
        XvfbServer xvfb;
        WindowManager manager;
        std::string why;
        ASSERT_TRUE(xvfb.start(&why, "1280x1024x24") && manager.start(xvfb.display(), &why)) << why;
        const std::string data = folder.path("home") + kDataFolder;
        ASSERT_EQ(0, std::system(("mkdir -p '" + data + "'").c_str()));
        KSmartPtr<KMutableDictionary> settings = KMutableDictionary::dictionary();
        settings->setObjectForKey(KNumber::numberWithBool(shown), KSTR("isShowingServerListAtStart"));
        // Without the list the tray icon stays, as the preferences keep one of the two.
        settings->setObjectForKey(KNumber::numberWithBool(!shown), KSTR("isShowingIconInMenubar"));
        settings->setObjectForKey(KNumber::numberWithBool(true), KSTR("verboseLogs"));
        ASSERT_EQ(KResultOK, KPropertyListWriter::writeToFile(
                                 settings.get(), KString::stringWithUTF8String((data + "/appsettings.plist").c_str())));
        std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "HOME=" + folder.path("home"),
                                                "XDG_RUNTIME_DIR=" + folder.path("run"), "LANG=C",
                                                "DISPLAY=" + xvfb.display()};
        for (const std::string& entry : childSanitizerEnvironment())
            environment.push_back(entry);
        if (const char* value = getenv("LIBGL_ALWAYS_SOFTWARE"))
            environment.push_back(std::string("LIBGL_ALWAYS_SOFTWARE=") + value);
        ProgramRun program(testpaths::velmoraExecutable(), {}, environment, folder.path("velmora.out"));

        const std::string decided = std::string("showing main window at startup [") + (shown ? "1" : "0") + "]";
        EXPECT_TRUE(waitUntil(
            [&] {
                return programhome::logs(folder.path("home")).find(decided) != std::string::npos || !program.running();
            },
            60))
            << programhome::logs(folder.path("home")).substr(0, 3000) << program.output();
        const std::string logs = programhome::logs(folder.path("home"));
        EXPECT_NE(logs.find(decided), std::string::npos);
        EXPECT_EQ(logs.find("force activating main window."), std::string::npos);
        // Hidden or not, the main window is made with its tray icon, from which the list comes up.
        EXPECT_NE(logs.find("main window size: "), std::string::npos) << "no main window was made";
        const auto listShown = [&] {
            return !shellOutput("DISPLAY='" + xvfb.display() +
                                "' xdotool search --onlyvisible --name ' - Computer list$' 2>/dev/null")
                        .empty();
        };
        if (shown)
            EXPECT_TRUE(waitUntil(listShown, 30)) << "no computer list";
        else
            EXPECT_FALSE(listShown()) << "the computer list came anyway";
        EXPECT_TRUE(program.running()) << program.output();
    }
}
