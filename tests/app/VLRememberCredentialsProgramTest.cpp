// "Save password" as a user meets it: `velmora` opened on a stored entry without a password, under
// an X server of the test's own with openbox, for each protocol against its peer: TigerVNC with a
// VNC password and the tests' own VUNE server with a user password. The init dialog asks for the password; it is typed,
// the save switch is ticked from the keyboard and the dialog answered, as a user would. The program is then ended and
// started again with the same home: the session must open without asking, from the keychain item the first run wrote.
// Without the tick the second run asks again.
#include "AppTestEnvironment.h"
#include "ProgramHome.h"
#include "ProgramRun.h"
#include "TestPaths.h"

#include "../KeFoundation/TemporaryDirectory.h"
#include "../support/TestSkips.h"
#include "../support/VNCSessionPeers.h"
#include "../support/VUNEPeer.h"
#include "../support/VUNETestEntry.h"
#include "../support/WindowFocus.h"
#include "../support/WindowManager.h"
#include "../support/XrdpPeer.h"
#include "../support/XvfbServer.h"
#include "../vnc/VNCPeers.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "entries/RFBServerSettings.h"
#include "entries/VLPSettings.h"
#include "serialization/KPropertyListWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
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
const char kEntryUID[] = "5D2B7C1E-8F3A-4B6D-9E0C-1A2B3C4D5E6F";

struct OwnServer : OwnVNCPeers {
    OwnServer() : OwnVNCPeers("remembercredentials") {}
    bool start() {
        return startTigerVNC(*this, "vncauth", std::to_string(peerPortBase() + 9)) && port("TIGERVNC_VNCAUTH_PORT") > 0;
    }
};

enum class Protocol { VNC, RDP, VUNE };

// One protocol's row: the log line of the password question, and how many Tabs lead from the
// password's field to the save switch.
struct Case {
    const char* name;
    Protocol protocol;
    const char* question;
    int tabsToSave;
    // Whether the dialog's answer logs the switch ("storeAuth N.").
    bool logsSwitch;
    // How the save switch shows at the first and at the second question. VNC and VUNE follow the
    // application's default (off here); RDP follows the entry's own choice, which is to keep the
    // password until the user once declined, a choice the entry then keeps.
    bool onAtFirst;
    bool onAtSecond;
};

// VNC: password, show password, save. VUNE: password, show password, save. An RDP row would be
// {"RDP", Protocol::RDP, "requests RDP Auth.", 3, true, true, false} (password, domain, show
// password, save): an RDP entry without a password is not asked for one under TLS today, xrdp's
// own logon screen takes it instead, so the row waits for the session to ask.
const Case kCases[] = {
    {"VNC", Protocol::VNC, "requests security type.", 2, true, false, false},
    {"VUNE", Protocol::VUNE, "requests VLP Auth.", 2, false, false, false},
};

class RememberCredentialsProgramTest : public StoredEntryProgramTest, public ::testing::WithParamInterface<Case> {
protected:
    RememberCredentialsProgramTest() : StoredEntryProgramTest(kEntryName) {}

    // Starts the row's server and writes the stored entry of it, without any password, and the
    // settings that turn the automatic reconnection and the save switch's default off, as files
    // of the data folder. The password the server wants; empty when it could not start.
    std::string startServerAndWriteEntry() {
        KSmartPtr<KMutableDictionary> settings = KMutableDictionary::dictionary();
        settings->setObjectForKey(KNumber::numberWithBool(false), KSTR("enableAutoreconnect"));
        // The save switch starts off, so that keeping the password is the user's tick.
        settings->setObjectForKey(KNumber::numberWithBool(false), KSTR("kVLSettingsKeySaveCredentialsByDefault"));
        KSmartPtr<RFBServerSettings> entry;
        std::string password;
        switch (GetParam().protocol) {
        case Protocol::VNC:
            m_vnc = std::make_unique<OwnServer>();
            if (!m_vnc->start()) {
                ADD_FAILURE() << "TigerVNC did not start, see " << peerStartLog(m_vnc->runDirectory);
                return {};
            }
            entry = RFBServerSettings::settingsWithConnectionType(
                KSTR("connectionTypeVNC"), KString::stringWithUTF8String(kEntryName), KSTR("127.0.0.1"), nullptr);
            if (entry)
                entry->setIntForKey(m_vnc->port("TIGERVNC_VNCAUTH_PORT"), KSTR("port"));
            password = m_vnc->value("VNC_PASSWORD");
            break;
        case Protocol::RDP: {
            const XrdpPeer& peer = xrdpPeer();
            entry = RFBServerSettings::settingsWithConnectionType(
                KSTR("connectionTypeRDP"), KString::stringWithUTF8String(kEntryName), KSTR("127.0.0.1"), nullptr);
            if (!entry)
                break;
            entry->setIntForKey(peer.port("XRDP_TLS_PORT"), KSTR("rdp.port"));
            m_user = peer.value("PEER_USER");
            password = peer.value("PEER_PASSWORD");
            break;
        }
        case Protocol::VUNE: {
            m_vune = std::make_unique<VUNEPeer>();
            if (!m_vune->start(m_vuneOptions)) {
                ADD_FAILURE() << m_vune->failure();
                return {};
            }
            KSmartPtr<VLPSettings> vlp = vuneTestEntry(kEntryName, m_vune->port());
            if (!vlp)
                break;
            vlp->setIntForKey(6, KSTR("vlp.authType"));
            m_user = m_vuneOptions.user;
            entry = vlp;
            password = m_vuneOptions.password;
            break;
        }
        }
        if (!entry) {
            ADD_FAILURE() << "the entry could not be made";
            return {};
        }
        entry->setServerUid(KSTR(kEntryUID));
        if (!programhome::writeSettingsAndEntry(home(), settings, entry)) {
            ADD_FAILURE() << "the entry could not be written";
            return {};
        }
        return password;
    }

    // Accepts the server certificate that xrdp's self-signed one makes the dialog ask about, with
    // the dialog's default button: Return while the question shows, again when it still shows.
    void answerCertificateQuestion() {
        if (GetParam().protocol != Protocol::RDP || count("requests RDP certificate acceptance.") == 0 ||
            std::chrono::steady_clock::now() - m_lastCertificatePress < std::chrono::seconds(2))
            return;
        if (xdotool("search --onlyvisible --name '^RDP Certificate: '").empty())
            return;
        xdotool("key --clearmodifiers Return");
        m_lastCertificatePress = std::chrono::steady_clock::now();
    }

    // Until the session shows the server's screen or the program asks for the password.
    bool waitForSessionOrQuestion() {
        return waitUntil(
            [&] {
                answerCertificateQuestion();
                return count("fetched framebuffer.") > 0 || count(GetParam().question) > 0;
            },
            90);
    }

    // Until the session shows the server's screen.
    bool waitForSession() {
        return waitUntil(
            [&] {
                answerCertificateQuestion();
                return count("fetched framebuffer.") > 0;
            },
            90);
    }

    // Answers the password question in the init dialog: the password typed into its field, the
    // save switch set as asked (it shows `shownOn`), Return.
    void answerPassword(const std::string& password, bool remember, bool shownOn) {
        ASSERT_TRUE(waitForSessionOrQuestion()) << tail();
        ASSERT_GT(count(GetParam().question), 0u) << "the password was not asked for\n" << tail();
        std::string window;
        ASSERT_TRUE(waitUntil(
            [&] {
                std::istringstream found(xdotool(std::string("search --onlyvisible --name '") + kEntryName + "'"));
                return bool(found >> window);
            },
            20))
            << tail();
        std::string why;
        // The entry has only the address: a user name is typed first, where the protocol has one.
        ASSERT_TRUE(windowfocus::typeInto(m_xvfb.display(), std::stoul(window),
                                          "type --delay 20 '" + (m_user.empty() ? password : m_user) + "'", {}, &why))
            << why;
        if (!m_user.empty()) {
            xdotool("key --clearmodifiers Tab");
            xdotool("type --delay 20 '" + password + "'");
        }
        if (remember != shownOn) {
            std::string keys = "key --clearmodifiers";
            for (int i = 0; i < GetParam().tabsToSave; ++i)
                keys += " Tab";
            xdotool(keys + " space");
        }
        xdotool("key --clearmodifiers Return");
    }

    // The data folder's file that holds `secret` as it stands; empty when none does.
    std::string fileInTheClear(const std::string& secret) const {
        std::error_code error;
        for (const auto& file : std::filesystem::recursive_directory_iterator(programhome::dataFolder(home()), error)) {
            if (!file.is_regular_file())
                continue;
            std::ifstream in(file.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            if (text.str().find(secret) != std::string::npos)
                return file.path().string();
        }
        return {};
    }

    std::string m_user;
    std::unique_ptr<OwnServer> m_vnc;
    std::unique_ptr<VUNEPeer> m_vune;
    VUNEPeer::Options m_vuneOptions;
    std::chrono::steady_clock::time_point m_lastCertificatePress =
        std::chrono::steady_clock::now() - std::chrono::seconds(10);
};

}  // namespace

TEST_P(RememberCredentialsProgramTest, APasswordKeptInTheDialogOpensTheNextStartWithoutAsking) {
    if (access("/usr/bin/xdotool", X_OK) != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is missing (Debian package xdotool)";
    if (GetParam().protocol == Protocol::RDP) {
        SKIP_WITHOUT_XRDP_PEER();
    }
    // The peers' test password, not a secret of anyone's.
    const std::string password = startServerAndWriteEntry();
    ASSERT_FALSE(password.empty());
    if (!startScreen())
        return;

    // First run, without the tick: the session opens, and nothing is kept.
    startProgram(1);
    ASSERT_NO_FATAL_FAILURE(answerPassword(password, false, GetParam().onAtFirst));
    ASSERT_TRUE(waitForSession()) << tail();
    if (GetParam().logsSwitch) {
        EXPECT_EQ(count("storeAuth 0."), 1u) << tail();
    }
    m_program.reset();

    // Second run: asked again; this time the save switch is ticked.
    startProgram(2);
    ASSERT_NO_FATAL_FAILURE(answerPassword(password, true, GetParam().onAtSecond));
    ASSERT_TRUE(waitForSession()) << tail();
    if (GetParam().logsSwitch) {
        EXPECT_EQ(count("storeAuth 1."), 1u) << tail();
    }
    // The program is ended without warning, as a crash or a power cut would end it: what it kept
    // is on disk once the save has returned, which the dialog's closing follows.
    EXPECT_TRUE(waitUntil([&] { return count("closing initDialog.") > 0; }, 10)) << tail();
    EXPECT_EQ(count("saving server settings."), 1u) << tail();
    m_program.reset();

    // Third run with the same home: no question, straight to the picture.
    startProgram(3);
    ASSERT_TRUE(waitForSessionOrQuestion()) << tail();
    EXPECT_EQ(count(GetParam().question), 0u) << tail();
    EXPECT_EQ(count("fetched framebuffer."), 1u) << tail();
    EXPECT_EQ(tail().find(password), std::string::npos) << "the password reached the log";
    EXPECT_EQ(fileInTheClear(password), "") << "the kept password is in the clear";
}

INSTANTIATE_TEST_SUITE_P(Protocols, RememberCredentialsProgramTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });
