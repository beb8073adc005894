// The engine against a real TigerVNC Xvnc on 127.0.0.1, started and stopped by the suite.
#include "RFBFixtureServer.h"

#include "../KeFoundation/PeerRun.h"
#include "../KeFoundation/TestProcess.h"

#include "RFBNetworkDest.h"
#include "core/KArray.h"
#include "core/KNumber.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace rfbfixture;

namespace {

// Shares one Xvnc run among all tests of the suite, while each test opens its own connection. The
// static members carry the state: a non-empty skipReason means that no server is usable, and env
// holds the ports and password the start script reported.
class RFBHandshakeTigerVNC : public ::testing::Test {
protected:
    static std::string runDirectory;
    static std::string skipReason;
    static std::map<std::string, std::string> env;

    static std::string scripts() { return peersScriptDirectory(); }

    static void SetUpTestSuite() {
        // mkdtemp replaces the X characters in place, so this has to be a writable array, and the
        // path is copied only after the call has succeeded.
        char pattern[] = "/tmp/velmora-rfbwire-XXXXXX";
        if (!::mkdtemp(pattern)) {
            skipReason = "no run directory";
            return;
        }
        // Stored before anything else can fail, so that the suite's teardown removes the directory
        // on every later early return.
        runDirectory = pattern;
        skipReason = missingPeerScript("start-vnc-tigervnc.sh");
        if (!skipReason.empty())
            return;
        const std::string base = std::to_string(peerPortBase());
        // One server without authentication and one with VNC authentication, on ports counted from
        // the base. The timeout keeps a hanging script from blocking the suite, and the log goes
        // into the run directory, where the failure message below can pick it up.
        const std::string start = "TIGERVNC_PROFILES='none vncauth' TIGERVNC_PORT_BASE=" + base + " timeout 120 " +
                                  scripts() + "/start-vnc-tigervnc.sh '" + runDirectory + "' >'" + runDirectory +
                                  "/start.log' 2>&1";
        if (runPeerStart(start) != 0) {
            skipReason = "Xvnc did not start, see " + peerStartLog(runDirectory);
            return;
        }
        PeerVariables variables;
        variables.readFrom(runDirectory);
        env = variables.env;
        // Looking up a missing key in the map yields an empty string, so an absent variable and an
        // empty one are caught alike.
        if (env["TIGERVNC_NONE_PORT"].empty() || env["TIGERVNC_VNCAUTH_PORT"].empty())
            skipReason = "peers.env names no TigerVNC ports";
    }

    static void TearDownTestSuite() {
        if (!runDirectory.empty()) {
            // The stop script is given the run directory, so it has to run before the directory is
            // deleted. It also runs when the start failed halfway.
            run("timeout 30 " + scripts() + "/stop.sh '" + runDirectory + "'");
            run("rm -rf '" + runDirectory + "'");
        }
    }

    void SetUp() override {
        // The suite setup only records why the server is unavailable; here the reason becomes the
        // outcome of each test.
        if (!skipReason.empty())
            SKIP_OR_FAIL_IN_CI() << "TigerVNC peer unavailable: " << skipReason;
    }

    // The socket, streams and helper objects behind one client. `client` is declared last and
    // therefore released first, before the layer, renderer and delegate whose raw pointers it was
    // given.
    struct Connection {
        KSmartPtr<KSocket> socket = KSocket::tcpSocket(KSocketAddressFamilyIPv4);
        KSmartPtr<FixtureLayer> layer = kNew<FixtureLayer>();
        KSmartPtr<FixtureRenderer> renderer = kNew<FixtureRenderer>();
        KSmartPtr<RecordingDelegate> delegate = kNew<RecordingDelegate>();
        KSmartPtr<RFBClient> client;
        KResult connect(int port) {
            const KResult r = socket->connectWithTimeout(loopback::endpoint(KSocketAddressFamilyIPv4, port), 5);
            // On failure no client is created, which is why the destructor tests for one.
            if (r < 0)
                return r;
            KSmartPtr<KSocketInputStream> input = KSocketInputStream::inputStreamWithSocket(socket.get());
            KSmartPtr<KSocketOutputStream> output = KSocketOutputStream::outputStreamWithSocket(socket.get());
            input->setTimeout(10);
            output->setTimeout(10);
            client = kNew<RFBClient>(3, 0, layer.get(), static_cast<MVLPRenderer*>(renderer.get()), nullptr);
            client->setStreams(input.get(), output.get());
            client->setDelegate(static_cast<MRFBClientDelegate*>(delegate.get()));
            return KResultOK;
        }
        ~Connection() {
            if (client) {
                // The delegate is detached first, so that cancelling the streams cannot call back
                // into an object that is about to be released.
                client->setDelegate(nullptr);
                client->cancelStreams();
            }
        }
    };

    // Version, security list, the chosen type's exchange and its result, ClientInit, ServerInit.
    static void handshake(Connection& c, int32_t securityType, KString* password) {
        // This helper must return void, because the ASSERT macros leave it with a plain return.
        KSmartPtr<KString> version;
        ASSERT_EQ(c.client->protocolVersionMessage(version), KResultOK);
        EXPECT_EQ(c.client->answeredMinor(), 8u);
        ASSERT_EQ(c.client->sendProtocolVersion(), KResultOK);
        KSmartPtr<KMutableArray> types = KMutableArray::array();
        ASSERT_EQ(c.client->securityMessage(types.get(), nullptr, nullptr, nullptr), KResultOK);
        bool offered = false;
        for (uint64_t i = 0; i < types->count(); ++i) {
            KSmartPtr<KObject> element = types->objectAtIndex(i);
            // The type may stand anywhere in the server's list. It is sent only if it was offered.
            offered |= kQueryClass<KNumber>(element)->intValue() == securityType;
        }
        ASSERT_TRUE(offered);
        ASSERT_EQ(c.client->dest()->sendSecurity(uint8_t(securityType)), KResultOK);
        // Type 2 has an exchange of its own between the choice and the result; type 1 goes
        // straight on.
        if (securityType == 2) {
            ASSERT_EQ(c.client->performVncAuthentication(password), KResultOK);
        }
        if (c.client->securityResultExpected(securityType)) {
            int32_t result = -99;
            ASSERT_EQ(c.client->securityResultMessage(&result), KResultOK);
            ASSERT_EQ(result, KResultOK);
        }
        ASSERT_EQ(c.client->dest()->sendClientInit(1), KResultOK);
        KSmartPtr<KString> user;
        ASSERT_EQ(c.client->serverInitMessage(nullptr, user, nullptr), KResultOK);
    }

    // A port the script did not report becomes 0, since atoi turns an empty string into zero.
    static int port(const char* key) { return std::atoi(env[key].c_str()); }
    // The script's password wins whenever the variable exists, even if it is empty; the fixed text
    // is used only when it is absent. Asking with count avoids inserting an empty entry.
    static std::string password() { return env.count("VNC_PASSWORD") ? env["VNC_PASSWORD"] : "vncpass1"; }
};

std::string RFBHandshakeTigerVNC::runDirectory;
std::string RFBHandshakeTigerVNC::skipReason;
std::map<std::string, std::string> RFBHandshakeTigerVNC::env;

std::string text(KString* s) { return s && s->UTF8String() ? s->UTF8String() : "(null)"; }

TEST_F(RFBHandshakeTigerVNC, NoneReadsServerInitAndAFullRawPicture) {
    Connection c;
    ASSERT_EQ(c.connect(port("TIGERVNC_NONE_PORT")), KResultOK);
    handshake(c, 1, nullptr);
    EXPECT_EQ(c.client->width(), 800);
    EXPECT_EQ(c.client->height(), 600);
    EXPECT_EQ(text(c.client->desktopName().get()), "peers-none");

    // The depth, pixel format and encodings are all settled before the first update is requested,
    // so the picture arrives in the form the framebuffer expects. Listing 0 alone restricts the
    // server to raw rectangles.
    c.renderer->desktop = KIntRect{0, 0, 800, 600};
    ASSERT_EQ(c.client->setFramebufferBpp(32), KResultOK);
    ASSERT_EQ(c.client->sendPixelFormatForBpp(32), KResultOK);
    KSmartPtr<KMutableArray> raw = KMutableArray::array();
    raw->addObject(KNumber::numberWithInt(0).get());
    ASSERT_EQ(c.client->sendSetEncodingsMessage(raw.get(), false), KResultOK);
    // Not incremental, so the server must send the picture even if nothing has changed. The empty
    // rectangle stands for the whole desktop, as the complete framebuffer checked at the end
    // shows.
    ASSERT_EQ(c.client->requestFramebufferUpdate(false, KIntRect{0, 0, 0, 0}), KResultOK);
    // Other messages may come before the picture is finished, so up to 20 are processed. The check
    // after the loop tells a finished update from a used-up count.
    for (int i = 0; i < 20 && !c.client->initialUpdateDone(); ++i) {
        ASSERT_EQ(c.client->waitForServerData(10), KResultOK);
        ASSERT_EQ(c.client->processServerMessage(nullptr, nullptr), KResultOK);
    }
    EXPECT_TRUE(c.client->initialUpdateDone());
    EXPECT_TRUE(c.layer->framebuffer()->isComplete());
}

TEST_F(RFBHandshakeTigerVNC, VncAuthAuthenticatesWithThePassword) {
    Connection c;
    ASSERT_EQ(c.connect(port("TIGERVNC_VNCAUTH_PORT")), KResultOK);
    // The temporary string lives until the whole call has returned, so the raw pointer stays valid
    // throughout the handshake.
    handshake(c, 2, KString::stringWithUTF8String(password().c_str()).get());
    EXPECT_EQ(c.client->width(), 800);
    EXPECT_EQ(c.client->height(), 600);
    EXPECT_EQ(text(c.client->desktopName().get()), "peers-vncauth");
}

TEST_F(RFBHandshakeTigerVNC, VncAuthWithAWrongPasswordFailsWithTheServersReason) {
    // The steps are written out here because the shared handshake insists on a successful result.
    Connection c;
    ASSERT_EQ(c.connect(port("TIGERVNC_VNCAUTH_PORT")), KResultOK);
    KSmartPtr<KString> version;
    ASSERT_EQ(c.client->protocolVersionMessage(version), KResultOK);
    ASSERT_EQ(c.client->sendProtocolVersion(), KResultOK);
    KSmartPtr<KMutableArray> types = KMutableArray::array();
    ASSERT_EQ(c.client->securityMessage(types.get(), nullptr, nullptr, nullptr), KResultOK);
    ASSERT_EQ(c.client->dest()->sendSecurity(2), KResultOK);
    // A wrong password still gives KResultOK at this point: the call only answers the challenge,
    // and the refusal arrives with the security result.
    ASSERT_EQ(c.client->performVncAuthentication(KSTR("wrong!!").get()), KResultOK);
    int32_t result = 0;
    ASSERT_EQ(c.client->securityResultMessage(&result), KResultOK);
    EXPECT_EQ(result, KResultRFBAuthFailed);
    // Only the presence of a reason is checked, so the test does not depend on the server's
    // wording.
    EXPECT_FALSE(c.client->errorText().isNull());
}

}  // namespace
