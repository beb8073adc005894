// The certificate of a TigerVNC server with X.509 (a self-signed one, which the system does not
// trust) as a user meets it across starts of the program: `velmora` opened on a stored entry of
// it, under an X server of the test's own with openbox. The first start asks for the VNC password
// and whether to accept the certificate, both answered from the keyboard; the program started
// again without a computer shows its computer list, whose File menu's Quit ends it; started again
// with the same home on the entry, the session shows the server's screen with the password
// question only: the certificate is not asked about.
#include "AppTestEnvironment.h"
#include "ProgramHome.h"
#include "ProgramRun.h"
#include "TestPaths.h"

#include "../support/TestSkips.h"
#include "../support/VNCSessionPeers.h"
#include "../support/WindowFocus.h"
#include "../vnc/VNCPeers.h"
#include "core/KDictionary.h"
#include "core/KString.h"
#include "serialization/KPropertyList.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>

namespace {

using programrun::waitUntil;

const char kEntryName[] = "Certified VNC";
const char kEntryUID[] = "9B3D5F71-2C4E-4A68-8B0D-1E2F3A4B5C6D";
const char kQuestion[] = "CALLBACK: request certificate acceptance.";
const char kListWindow[] = " - Computer list$";

struct OwnServer : OwnVNCPeers {
    OwnServer() : OwnVNCPeers("vnccertificate") {}
    bool start() {
        return startTigerVNC(*this, "x509vnc", std::to_string(peerPortBase() + 21)) &&
               port("TIGERVNC_X509VNC_PORT") > 0;
    }
};

class VNCCertificateProgramTest : public StoredEntryProgramTest {
protected:
    VNCCertificateProgramTest() : StoredEntryProgramTest(kEntryName) {}

    // The certificates the device file keeps for the entry, by server; null without any.
    KSmartPtr<KDictionary> keptCertificates() const {
        const std::string file = programhome::dataFolder(home()) + "/deviceSettings/" + kEntryUID + ".vlserver";
        KSmartPtr<KObject> root =
            KPropertyList::propertyListWithContentsOfFile(KString::stringWithUTF8String(file.c_str()));
        KDictionary* device = kQueryClass<KDictionary>(root.get());
        return device ? device->dictionaryForKey(KSTR("vnc.certStore")) : nullptr;
    }

    std::string window(const std::string& name) const {
        std::istringstream found(xdotool("search --onlyvisible --name '" + name + "'"));
        std::string id;
        found >> id;
        return id;
    }

    // One start on the entry until its session shows the server's screen: the password typed
    // when asked, a certificate question answered with the dialog's default button, from the
    // keyboard.
    void startAndShow(int run, const std::string& password) {
        startProgram(run);
        size_t typed = 0;
        ASSERT_TRUE(waitUntil(
            [&] {
                if (count("requests security type.") > typed) {
                    const std::string dialog = window(kEntryName);
                    std::string why;
                    if (!dialog.empty() && windowfocus::typeInto(m_xvfb.display(), std::stoul(dialog),
                                                                 "type --delay 20 '" + password + "'", {}, &why)) {
                        xdotool("key --clearmodifiers Return");
                        typed = count("requests security type.");
                    }
                }
                if (count(kQuestion) > answered) {
                    const std::string dialog = window(kEntryName);
                    std::string why;
                    if (!dialog.empty() && windowfocus::typeInto(m_xvfb.display(), std::stoul(dialog),
                                                                 "key --clearmodifiers Return", {}, &why))
                        answered = count(kQuestion);
                }
                return count("fetched framebuffer.") > 0 || !m_program->running();
            },
            90))
            << tail();
        ASSERT_TRUE(m_program->running()) << tail();
    }

    // The File menu's Quit in the computer list, which the program started again without a
    // computer shows: Alt puts the menu bar under the keyboard on File, Down opens it, Up wraps to
    // its last item; the question whether to quit with a session open answered Yes.
    void quitFromMenu() {
        ProgramRun again(testpaths::velmoraExecutable(), {"--klog:stderr=debug"},
                         programhome::environment(home(), m_folder.path("run"), m_xvfb.display()),
                         m_folder.path("velmora-again.log"));
        ASSERT_NE(again.wait(30), -1000) << "the second start did not hand over to the running program";
        ASSERT_TRUE(waitUntil([&] { return !window(kListWindow).empty(); }, 30)) << tail();
        // With the session open the program asks whether to quit; its default button is Yes.
        const char asked[] = "windows wnat to cancel termination";
        ASSERT_TRUE(waitUntil(
            [&] {
                std::string why;
                if (count(asked) == 0)
                    windowfocus::typeInto(m_xvfb.display(), std::stoul(window(kListWindow)),
                                          "key --clearmodifiers alt Down Up Return", {}, &why);
                else
                    xdotool("key --clearmodifiers Return");
                return m_program->wait(3) != -1000;
            },
            60))
            << tail();
        EXPECT_EQ(count(asked), 1u) << tail();
    }

    size_t answered = 0;
};

}  // namespace

TEST_F(VNCCertificateProgramTest, AnAcceptedCertificateIsNotAskedAboutAfterTheProgramQuitAndStartedAgain) {
    if (access("/usr/bin/xdotool", X_OK) != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is missing (Debian package xdotool)";
    OwnServer server;
    if (!server.start())
        SKIP_OR_FAIL_IN_CI() << "TigerVNC did not start, see " << peerStartLog(server.runDirectory);
    if (!startScreen())
        return;
    const int port = server.port("TIGERVNC_X509VNC_PORT");
    ASSERT_TRUE(programhome::writeVNCEntry(home(), kEntryName, kEntryUID, port));
    // The peers' test password, not a secret of anyone's.
    const std::string password = server.value("VNC_PASSWORD");
    ASSERT_FALSE(password.empty());
    std::string sha256 =
        programrun::shellOutput("openssl x509 -in '" + server.runDirectory +
                                "/tls/cert.pem' -noout -fingerprint -sha256 | cut -d= -f2 | tr -d ':\\n'");
    for (char& c : sha256)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    ASSERT_EQ(sha256.size(), 64u);
    const KSmartPtr<KString> key = KString::stringWithUTF8Format("127.0.0.1:%d", port);

    // First start: the certificate is asked about once and kept with the entry.
    ASSERT_NO_FATAL_FAILURE(startAndShow(1, password));
    EXPECT_EQ(count(kQuestion), 1u) << tail();
    EXPECT_TRUE(waitUntil(
        [&] {
            KSmartPtr<KDictionary> kept = keptCertificates();
            KSmartPtr<KString> value = kept ? kept->objectOfClassForKey<KString>(key.get()) : nullptr;
            return value && sha256 == value->UTF8String();
        },
        10))
        << "the accepted certificate was not saved with the entry\n"
        << tail();
    ASSERT_NO_FATAL_FAILURE(quitFromMenu());

    // Started again with the same home: the picture without a certificate question.
    answered = 0;
    ASSERT_NO_FATAL_FAILURE(startAndShow(2, password));
    EXPECT_EQ(count(kQuestion), 0u) << "the accepted certificate was asked about again\n" << tail();
    EXPECT_GT(count("server certificate accepted before for this server"), 0u) << tail();
    EXPECT_EQ(count("fetched framebuffer."), 1u) << tail();
}
