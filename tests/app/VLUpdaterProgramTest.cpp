// The program's update check as a user meets it: `velmora` started with an appcast of the test's
// own service (plain HTTP on 127.0.0.1) under an X server of the test's own with openbox. The
// automatic check a few seconds after the start offers the newer build in the "Updater" window;
// the user skips it, and after a restart the same build is not offered again.
#include "ProgramHome.h"
#include "ProgramRun.h"
#include "TestPaths.h"

#include "../KeFoundation/TemporaryDirectory.h"
#include "../KeModules/FakeCloudService.h"
#include "../support/TestSkips.h"
#include "../support/WindowFocus.h"
#include "../support/WindowManager.h"
#include "../support/XvfbServer.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "serialization/KPropertyListWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using programrun::shellOutput;
using programrun::waitUntil;

// Used three ways that have to agree: as the path the service answers, in the address given to the
// program, and as the key for counting its requests.
const char kAppcastPath[] = "/updates/appcast.xml";

}  // namespace

// Both starts share one home folder and one service, so the choice made in the first can only
// reach the second through what the program keeps on disk.
TEST(UpdaterProgram, TheAutomaticCheckOffersANewerBuildAndASkippedOneStaysQuietAfterARestart) {
    if (access("/usr/bin/xdotool", X_OK) != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is missing (Debian package xdotool)";
    // Declared first and so destroyed last, after the programs and servers; the home, the runtime
    // folder and the output files lie in it.
    TemporaryDirectory folder;
    ASSERT_TRUE(folder.valid());
    ASSERT_EQ(mkdir(folder.path("home").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(folder.path("run").c_str(), 0700), 0);
    XvfbServer xvfb;
    WindowManager manager;
    std::string why;
    // The window manager needs the display, so it starts only if the X server did; `why` holds the
    // message of whichever failed.
    ASSERT_TRUE(xvfb.start(&why, "1280x1024x24") && manager.start(xvfb.display(), &why)) << why;
    const std::string home = folder.path("home");
    const std::string data = programhome::dataFolder(home);
    ASSERT_EQ(0, std::system(("mkdir -p '" + data + "'").c_str()));
    KSmartPtr<KMutableDictionary> settings = KMutableDictionary::dictionary();
    settings->setObjectForKey(KNumber::numberWithBool(false), KSTR("isShowingServerListAtStart"));
    settings->setObjectForKey(KNumber::numberWithBool(true), KSTR("isShowingIconInMenubar"));
    settings->setObjectForKey(KNumber::numberWithBool(true), KSTR("verboseLogs"));
    ASSERT_EQ(KResultOK, KPropertyListWriter::writeToFile(
                             settings.get(), KString::stringWithUTF8String((data + "/appsettings.plist").c_str())));

    fakecloud::Service service;
    // The offered build, 25000, is above the 24903 that the program reports in its request below,
    // which makes it an update.
    service.setReply(kAppcastPath,
                     {200,
                      {{"Content-Type", "application/xml"}},
                      R"(<?xml version="1.0"?><rss xmlns:sparkle="http://s.example/ns"><channel><item>)"
                      R"(<enclosure url="https://u.example/velmora.bin" length="9" sparkle:version="25000")"
                      R"( sparkle:shortVersionString="1.3.0"/></item></channel></rss>)"});
    const std::vector<std::string> environment = programhome::environment(home, folder.path("run"), xvfb.display());
    const std::vector<std::string> arguments = {"--appcast=" + service.baseURL(kAppcastPath)};
    // Prints one window id per line and nothing without a match, so empty output means no window.
    // The anchors keep out longer titles that merely contain the word.
    const std::string updaterWindow =
        "DISPLAY='" + xvfb.display() + "' xdotool search --onlyvisible --name '^Updater$' 2>/dev/null";

    {
        ProgramRun program(testpaths::velmoraExecutable(), arguments, environment, folder.path("first.out"));
        // Also stops when the program ends, so a crash does not cost the full 60 seconds; the
        // window check below then fails.
        EXPECT_TRUE(waitUntil([&] { return !shellOutput(updaterWindow).empty() || !program.running(); }, 60))
            << programhome::logs(home).substr(0, 4000) << program.output();
        const std::string logs = programhome::logs(home);
        EXPECT_NE(logs.find("new update available!"), std::string::npos);
        // Guards the index [0] in the next check.
        ASSERT_FALSE(service.requestsTo(kAppcastPath).empty());
        EXPECT_NE(service.requestsTo(kAppcastPath)[0].query.find("a=com.kestal.velmoralinux%3A1.2.3%3A24903"),
                  std::string::npos);
        // "Download" has the focus; the next button skips this version.
        std::string window = shellOutput(updaterWindow);
        // Keeps the first id only. Empty output stays empty and is caught before std::stoul, which
        // would throw on it.
        window = window.substr(0, window.find_first_of("\r\n"));
        ASSERT_FALSE(window.empty()) << "no updater window";
        EXPECT_TRUE(windowfocus::typeInto(xvfb.display(), std::stoul(window), "key Tab space", {}, &why)) << why;
        EXPECT_TRUE(waitUntil(
            [&] { return programhome::logs(home).find("skipping new version: 25000.") != std::string::npos; }, 30))
            << programhome::logs(home).substr(0, 4000);
        EXPECT_TRUE(waitUntil([&] { return shellOutput(updaterWindow).empty(); }, 30));
        // A program that ended would leave no window either, so the closed window counts only
        // while the process lives.
        EXPECT_TRUE(program.running()) << program.output();
    }

    // Lines of the first start must not satisfy the second start's wait. Only the logs go; the
    // settings beside them stay.
    ASSERT_EQ(0, std::system(("rm -rf '" + data + "/logs'").c_str()));
    // Taken before the second start: a higher count afterwards proves that the appcast was fetched
    // again, so the silence is not just a check that never ran.
    const size_t asked = service.requestsTo(kAppcastPath).size();
    ProgramRun again(testpaths::velmoraExecutable(), arguments, environment, folder.path("second.out"));
    EXPECT_TRUE(waitUntil(
        [&] { return programhome::logs(home).find("skipped version.") != std::string::npos || !again.running(); }, 60))
        << programhome::logs(home).substr(0, 4000) << again.output();
    EXPECT_GT(service.requestsTo(kAppcastPath).size(), asked);
    // Looked for only after the log reports the skip, since before that decision a missing window
    // would prove nothing.
    EXPECT_TRUE(shellOutput(updaterWindow).empty()) << "the skipped build was offered again";
    EXPECT_TRUE(again.running()) << again.output();
}
