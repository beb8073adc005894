// The program opened on an ft:// address of the tests' own VUNE server with its file service: the
// file-transfer session opens the server's "FILE" channel, and once the file client is ready the
// dispatcher shows the session's file manager window on the test display, titled with the server;
// closing the window ends the session.
#include "../ProgramRun.h"
#include "../UITestEnvironment.h"

#include "../../support/TestSkips.h"
#include "../../support/VUNEPeer.h"
#include "../../support/WindowFocus.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The visible windows of the test display whose title begins with `prefix`.
std::string windowsTitled(const std::string& prefix) {
    return shellOutput("DISPLAY='" + testDisplay() + "' xdotool search --onlyvisible --name '^" + prefix +
                       "' 2>/dev/null");
}

}  // namespace

TEST(VLFXProgramFileTransfer, AFileTransferAddressOpensTheSessionsFileManager) {
    if (std::system("command -v xdotool >/dev/null") != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is needed by the test";
    if (!hasWindowManager())
        SKIP_OR_FAIL_IN_CI() << "no window manager on the test display: it closes the window";
    char pattern[] = "/tmp/vlfxprogram-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    std::ofstream(root + "/served.txt") << "from the server";
    VUNEPeer peer;
    VUNEPeer::Options options;
    options.fileRoot = root;
    if (!peer.start(options))
        SKIP_OR_FAIL_IN_CI() << peer.failure();
    ProgramRun program;
    // The peer's test password, not a secret of anyone's.
    ASSERT_TRUE(program.start("ft://127.0.0.1:" + std::to_string(peer.port()) + "?username=" + options.user +
                              "&password=" + options.password));
    ASSERT_TRUE(pumpUntil([&] { return peer.logText().find("name=FILE") != std::string::npos; }, 60000))
        << peer.logText() << readWhole(program.folder + "/program.log");
    std::string found;
    EXPECT_TRUE(pumpUntil(
        [&] {
            found = windowsTitled("File Transfer - ");
            return !found.empty();
        },
        60000))
        << readWhole(program.folder + "/program.log");
    EXPECT_EQ(peer.logText().find("name=VIDEO"), std::string::npos) << "a file-transfer session shows no screen";

    // Closing the window through the window manager (its close key) ends the session.
    std::istringstream ids(found);
    unsigned long window = 0;
    ASSERT_TRUE(ids >> window);
    // The key is typed once the window holds the focus (the window manager never sees a key sent
    // to the window itself); it is given again while the window stays.
    auto ended = [&] {
        const std::string log = peer.logText();
        return log.find("\neof") != std::string::npos || log.find("\nclose") != std::string::npos;
    };
    for (int attempt = 0; attempt < 3 && !ended(); ++attempt) {
        if (attempt > 0 && windowsTitled("File Transfer - ").empty())
            break;
        std::string why;
        EXPECT_TRUE(windowfocus::typeInto(testDisplay(), window, "key --clearmodifiers alt+F4", pumpUntil, &why))
            << why;
        pumpUntil(ended, 20000);
    }
    EXPECT_TRUE(pumpUntil(ended, 20000)) << peer.logText() << readWhole(program.folder + "/program.log");
    EXPECT_TRUE(pumpUntil([&] { return windowsTitled("File Transfer - ").empty(); }, 10000));
    // The program goes on, or ends normally; it never falls over the dropped session.
    pumpUntil([] { return false; }, 500);
    int status = 0;
    if (::waitpid(program.pid, &status, WNOHANG) == program.pid) {
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        program.pid = -1;
    }
    shellOutput("rm -rf '" + root + "'");
}
