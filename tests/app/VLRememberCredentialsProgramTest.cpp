// "Save password" as a user meets it: `velmora` opened on a stored entry of a TigerVNC
// server with a VNC password, under an X server of the test's own with openbox. The init dialog
// asks for the password; it is typed, the save switch is ticked from the keyboard and the dialog
// answered, as a user would. The program is then ended and started again with the same home: the
// session must open without asking, from the keychain item the first run wrote. Without the tick
// the second run asks again.
#include "AppTestEnvironment.h"
#include "ProgramHome.h"
#include "ProgramRun.h"
#include "TestPaths.h"

#include "../KeFoundation/TemporaryDirectory.h"
#include "../support/TestSkips.h"
#include "../support/VNCSessionPeers.h"
#include "../support/WindowFocus.h"
#include "../support/WindowManager.h"
#include "../support/XvfbServer.h"
#include "../vnc/VNCPeers.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "entries/RFBServerSettings.h"
#include "serialization/KPropertyListWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using programrun::waitUntil;

const char kEntryName[] = "Kept";

struct OwnServer : OwnVNCPeers {
    OwnServer() : OwnVNCPeers("remembercredentials") {}
    bool start() {
        return startTigerVNC(*this, "vncauth", std::to_string(peerPortBase() + 9)) && port("TIGERVNC_VNCAUTH_PORT") > 0;
    }
};

class RememberCredentialsProgramTest : public StoredEntryProgramTest {
protected:
    RememberCredentialsProgramTest() : StoredEntryProgramTest(kEntryName) {}

    // The stored entry without any credential, and the settings that turn the automatic
    // reconnection and the save switch's default off, as files of the data folder.
    void writeEntry(int port) {
        // The save switch starts off, so that keeping the password is the user's tick.
        ASSERT_TRUE(programhome::writeVNCEntry(home(), kEntryName, "5D2B7C1E-8F3A-4B6D-9E0C-1A2B3C4D5E6F", port,
                                               {"kVLSettingsKeySaveCredentialsByDefault"}));
    }

    // Answers the password question in the init dialog: the password typed into its field, the
    // save switch (two tabs on, after the show-password switch) ticked when asked, Return.
    void answerPassword(const std::string& password, bool remember) {
        ASSERT_TRUE(waitUntil([&] { return count("requests security type.") > 0; }, 60)) << tail();
        std::string window;
        ASSERT_TRUE(waitUntil(
            [&] {
                std::istringstream found(xdotool(std::string("search --onlyvisible --name '") + kEntryName + "'"));
                return bool(found >> window);
            },
            20))
            << tail();
        std::string why;
        ASSERT_TRUE(
            windowfocus::typeInto(m_xvfb.display(), std::stoul(window), "type --delay 20 '" + password + "'", {}, &why))
            << why;
        if (remember)
            xdotool("key --clearmodifiers Tab Tab space");
        xdotool("key --clearmodifiers Return");
    }
};

}  // namespace

TEST_F(RememberCredentialsProgramTest, APasswordKeptInTheDialogOpensTheNextStartWithoutAsking) {
    if (access("/usr/bin/xdotool", X_OK) != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is missing (Debian package xdotool)";
    OwnServer server;
    if (!server.start())
        SKIP_OR_FAIL_IN_CI() << "TigerVNC did not start, see " << peerStartLog(server.runDirectory);
    if (!startScreen())
        return;
    writeEntry(server.port("TIGERVNC_VNCAUTH_PORT"));
    // The peers' test password, not a secret of anyone's.
    const std::string password = server.value("VNC_PASSWORD");
    ASSERT_FALSE(password.empty());

    // First run, without the tick: the session opens, and nothing is kept.
    startProgram(1);
    answerPassword(password, false);
    ASSERT_TRUE(waitUntil([&] { return count("fetched framebuffer.") > 0; }, 60)) << tail();
    EXPECT_EQ(count("storeAuth 0."), 1u) << tail();
    m_program.reset();

    // Second run: asked again; this time "Save password" is ticked.
    startProgram(2);
    answerPassword(password, true);
    ASSERT_TRUE(waitUntil([&] { return count("fetched framebuffer.") > 0; }, 60)) << tail();
    EXPECT_EQ(count("storeAuth 1."), 1u) << tail();
    // The program is ended without warning, as a crash or a power cut would end it: what it kept
    // is on disk once the save has returned, which the dialog's closing follows.
    EXPECT_TRUE(waitUntil([&] { return count("closing initDialog.") > 0; }, 10)) << tail();
    EXPECT_EQ(count("saving server settings."), 1u) << tail();
    m_program.reset();

    // Third run with the same home: no question, straight to the picture.
    startProgram(3);
    ASSERT_TRUE(
        waitUntil([&] { return count("fetched framebuffer.") > 0 || count("requests security type.") > 0; }, 60))
        << tail();
    EXPECT_EQ(count("requests security type."), 0u) << tail();
    EXPECT_EQ(count("fetched framebuffer."), 1u) << tail();
    EXPECT_EQ(tail().find(password), std::string::npos) << "the password reached the log";
}
