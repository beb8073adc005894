// The SSH tunnel's host key as a user meets it across starts of the program: `velmora` opened on
// a stored VNC entry of the tests' TigerVNC reached through the tests' sshd, under an X server of
// the test's own with openbox. The first start takes the server's key, never seen before, and
// keeps it in the settings; the next start in the same home finds the same key and opens the
// session at once. With another key kept for the tunnel's server (as after a server was replaced,
// or someone sits between), the next start refuses the tunnel before any credential is sent, and
// the kept key stays.
#include "AppTestEnvironment.h"
#include "ProgramHome.h"
#include "ProgramRun.h"
#include "TestPaths.h"

#include "../KeModules/SSHPeer.h"
#include "../support/TestSkips.h"
#include "../support/VNCSessionPeers.h"
#include "../support/WindowFocus.h"
#include "../vnc/VNCPeers.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "entries/RFBServerSettings.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

using programrun::waitUntil;

const char kEntryName[] = "Tunnelled";

struct OwnServer : OwnVNCPeers {
    OwnServer() : OwnVNCPeers("sshhostkey") {}
    bool start() {
        return startTigerVNC(*this, "none", std::to_string(peerPortBase() + 10)) && port("TIGERVNC_NONE_PORT") > 0;
    }
};

class SSHHostKeyProgramTest : public StoredEntryProgramTest {
protected:
    SSHHostKeyProgramTest() : StoredEntryProgramTest(kEntryName) {}

    // The stored entry, its tunnel through the tests' sshd with the peer's user, and the settings
    // that turn the automatic reconnection off.
    void writeEntry(int port) {
        KSmartPtr<KMutableDictionary> settings = KMutableDictionary::dictionary();
        settings->setObjectForKey(KNumber::numberWithBool(false), KSTR("enableAutoreconnect"));
        KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
            KSTR("connectionTypeVNC"), KString::stringWithUTF8String(kEntryName), KSTR("127.0.0.1"), nullptr);
        ASSERT_TRUE(entry);
        entry->setServerUid(KSTR("3F1A6C2E-7B4D-4E8F-9A01-B2C3D4E5F607"));
        entry->setIntForKey(port, KSTR("port"));
        entry->setUseSSHTunnel(true);
        entry->setSSHTunnelHost(KSTR("127.0.0.1"));
        entry->setSSHTunnelPort(KNumber::numberWithInt(sshPeer().port));
        entry->setSSHTunnelUsername(KString::stringWithUTF8String(sshPeer().value("SSH_USER").c_str()));
        entry->setSSHTunnelAuthType(KSTR("ssh.tunnelAuthType.passwordOrInteractive"));
        ASSERT_TRUE(programhome::writeSettingsAndEntry(home(), settings, entry));
    }

    std::string settingsFile() const { return programhome::dataFolder(home()) + "/appsettings.plist"; }

    // The host keys the settings keep, "host:port" to fingerprint; null without any.
    KSmartPtr<KDictionary> knownHostKeys() const {
        KSmartPtr<KObject> root =
            KPropertyList::propertyListWithContentsOfFile(KString::stringWithUTF8String(settingsFile().c_str()));
        KDictionary* settings = kQueryClass<KDictionary>(root.get());
        return settings ? settings->dictionaryForKey(KSTR("ssh.knownHostKeys")) : nullptr;
    }

    // One start of the program on the entry, until the session shows the server's screen or the
    // connection failed; the tunnel's password, when the init dialog asks for it, is typed there
    // and answered with Return, as a user does.
    void startAndWait(int run) {
        startProgram(run);
        bool typed = false;
        ASSERT_TRUE(waitUntil(
            [&] {
                if (!typed && count("requesting SSH password.") > 0) {
                    std::istringstream found(xdotool(std::string("search --onlyvisible --name '") + kEntryName + "'"));
                    std::string window, why;
                    if (found >> window) {
                        typed = windowfocus::typeInto(m_xvfb.display(), std::stoul(window),
                                                      "type --delay 20 '" + sshPeer().value("SSH_PASSWORD") + "'", {},
                                                      &why);
                        xdotool("key --clearmodifiers Return");
                    }
                }
                return count("fetched framebuffer.") > 0 || count("refused") > 0 || !m_program->running();
            },
            90))
            << tail();
    }
};

}  // namespace

TEST_F(SSHHostKeyProgramTest, TheAcceptedHostKeyOpensTheNextStartAndAnotherOneIsRefused) {
    SKIP_WITHOUT_SSH_PEER();
    OwnServer server;
    if (!server.start())
        SKIP_OR_FAIL_IN_CI() << "TigerVNC did not start, see " << peerStartLog(server.runDirectory);
    if (!startScreen())
        return;
    writeEntry(server.port("TIGERVNC_NONE_PORT"));
    const KSmartPtr<KString> endpoint =
        KString::stringWithUTF8String(("127.0.0.1:" + std::to_string(sshPeer().port)).c_str());

    // First start: the key is new, taken and kept.
    ASSERT_NO_FATAL_FAILURE(startAndWait(1));
    EXPECT_EQ(count("fetched framebuffer."), 1u) << tail();
    EXPECT_EQ(count("new host key "), 1u) << tail();
    KSmartPtr<KString> kept;
    EXPECT_TRUE(waitUntil(
        [&] {
            KSmartPtr<KDictionary> keys = knownHostKeys();
            kept = keys ? keys->objectOfClassForKey<KString>(endpoint.get()) : nullptr;
            return kept != nullptr;
        },
        10))
        << "the host key was not kept\n"
        << tail();
    ASSERT_TRUE(kept);
    m_program.reset();

    // Started again with the same home: the same key, nothing new, the session opens.
    ASSERT_NO_FATAL_FAILURE(startAndWait(2));
    EXPECT_EQ(count("fetched framebuffer."), 1u) << tail();
    EXPECT_EQ(count("new host key "), 0u) << "the kept key was not found\n" << tail();
    m_program.reset();

    // Another key kept for the server: refused before sshd is asked to let anyone in.
    KSmartPtr<KObject> root =
        KPropertyList::propertyListWithContentsOfFile(KString::stringWithUTF8String(settingsFile().c_str()));
    ASSERT_TRUE(kQueryClass<KDictionary>(root.get()));
    KSmartPtr<KMutableDictionary> settings = KMutableDictionary::dictionary();
    settings->addEntriesFromDictionary(kQueryClass<KDictionary>(root.get()));
    KSmartPtr<KMutableDictionary> other = KMutableDictionary::dictionary();
    const KSmartPtr<KString> otherKey = KSTR("SHA256:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
    other->setObjectForKey(otherKey, endpoint.get());
    settings->setObjectForKey(other, KSTR("ssh.knownHostKeys"));
    ASSERT_EQ(KResultOK,
              KPropertyListWriter::writeToFile(settings.get(), KString::stringWithUTF8String(settingsFile().c_str())));
    const int logins = sshdLogins();
    ASSERT_NO_FATAL_FAILURE(startAndWait(3));
    EXPECT_EQ(count("fetched framebuffer."), 0u) << tail();
    EXPECT_GT(count("changed to " + std::string(kept->UTF8String()) + ", refused"), 0u) << tail();
    EXPECT_EQ(sshdLogins(), logins) << "a login reached the server of the changed key";
    m_program.reset();
    KSmartPtr<KDictionary> keys = knownHostKeys();
    KSmartPtr<KString> now = keys ? keys->objectOfClassForKey<KString>(endpoint.get()) : nullptr;
    ASSERT_TRUE(now);
    EXPECT_TRUE(KString::stringsEqual(now, otherKey)) << "the kept key was replaced";
}
