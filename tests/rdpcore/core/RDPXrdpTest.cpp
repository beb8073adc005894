// The connection sequence against real xrdp servers on 127.0.0.1: every security layer to the
// active session and its first updates, input, a clean disconnect; certificate refusal; a
// killed server; the path through an SSH tunnel.
#include "RDPXrdpClient.h"
#include "XrdpPeer.h"

#include "../../KeModules/SSHPeer.h"
#include "application/KAppSettingsGeneric.h"
#include "connection/VLConnectorSSHImpl.h"
#include "connection/VLSSHKnownHosts.h"
#include "core/KNumber.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

namespace {

// The process ids whose parent is `parent`.
std::set<int> childrenOf(int parent) {
    std::set<int> children;
    FILE* ps = ::popen(("ps -o pid= --ppid " + std::to_string(parent) + " 2>/dev/null").c_str(), "r");
    if (!ps)
        return children;
    int pid = 0;
    while (std::fscanf(ps, "%d", &pid) == 1)
        children.insert(pid);
    ::pclose(ps);
    return children;
}

int recordedPid(const std::string& runDirectory, const std::string& name) {
    std::ifstream file(runDirectory + "/pids/" + name + ".pid");
    int pid = 0;
    file >> pid;
    return pid;
}

}  // namespace

struct XrdpLayer {
    const char* name;
    const char* portKey;
    bool standardSecurity;
    uint32_t selected;
    bool askForNLA = false;  // offered besides TLS; the server chooses TLS
};

// Connects to the layer's server, waits for the first updates, sends a key, a click and a
// refresh, sees more updates and disconnects.
void reachActiveTakeInputAndDisconnect(const XrdpPeer& peer, const XrdpLayer& layer) {
    SCOPED_TRACE(layer.name);
    RDPXrdpClient client;
    rdpSettings* s = client.instance->settings();
    s->username = peer.value("PEER_USER");
    s->password = peer.value("PEER_PASSWORD");
    s->nlaSecurity = layer.askForNLA;
    const int port = peer.port(layer.portKey);
    ASSERT_NE(port, 0) << layer.portKey;
    const KResult result = client.connect(port);
    ASSERT_EQ(result, KResultOK) << client.error() << " (connect error " << client.instance->connectErrorCode()
                                 << ") method " << s->encryptionMethods << " level " << s->encryptionLevel;
    EXPECT_EQ(client.ops->preConnects, 1);
    EXPECT_EQ(client.ops->postConnects, 1);
    EXPECT_EQ(s->selectedProtocol, layer.selected);
    EXPECT_EQ(s->useRdpSecurityLayer, layer.standardSecurity);
    EXPECT_EQ(s->encryptionEnabled, layer.standardSecurity);
    if (!layer.standardSecurity) {
        // The test certificate is self-signed: the core asks.
        EXPECT_EQ(client.ops->certificateQuestions, 1);
        EXPECT_EQ(client.ops->certificateHost, "127.0.0.1:" + std::to_string(port));
        EXPECT_EQ(client.ops->certificateName, "localhost");
    }
    EXPECT_GE(s->mcsUserId, 1001);
    EXPECT_EQ(s->ioChannelId, 1003);

    // The first updates arrive.
    EXPECT_TRUE(client.pump(20, [&] { return client.instance->updatesReceived() > 0; })) << client.error();

    // A key (the 'a' key, then an extended one: right control) and a click. The X session
    // logs what it receives; until xrdp has attached the connection to it, input goes to xrdp
    // itself, so the input is sent again every half second until the session has seen it (the
    // bound only ends a hang).
    const int keysBefore = inputLogCount(peer, "(keysym 0x61, a)");
    const int rightControlBefore = inputLogCount(peer, "(keysym 0xffe4, Control_R)");
    const int clicksBefore = inputLogCount(peer, "ButtonPress");
    auto seen = [&] {
        return inputLogCount(peer, "(keysym 0x61, a)") >= keysBefore + 2 &&
               inputLogCount(peer, "(keysym 0xffe4, Control_R)") >= rightControlBefore + 2 &&
               inputLogCount(peer, "ButtonPress") > clicksBefore;
    };
    EXPECT_EQ(client.instance->input_send_synchronize_event(0), 0) << client.error();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (!seen() && std::chrono::steady_clock::now() < deadline) {
        EXPECT_EQ(client.instance->input_send_keyboard_event_ex(true, 0x1E), 0) << client.error();
        EXPECT_EQ(client.instance->input_send_keyboard_event_ex(false, 0x1E), 0) << client.error();
        EXPECT_EQ(client.instance->input_send_keyboard_event_ex(true, 0x11D), 0) << client.error();
        EXPECT_EQ(client.instance->input_send_keyboard_event_ex(false, 0x11D), 0) << client.error();
        EXPECT_EQ(client.instance->input_send_mouse_event(0x8000 | 0x1000, 100, 100), 0) << client.error();
        EXPECT_EQ(client.instance->input_send_mouse_event(0x1000, 100, 100), 0) << client.error();
        client.pump(0.5, seen);
    }
    EXPECT_TRUE(seen()) << "keys " << inputLogCount(peer, "(keysym 0x61, a)") - keysBefore << ", right control "
                        << inputLogCount(peer, "(keysym 0xffe4, Control_R)") - rightControlBefore << ", clicks "
                        << inputLogCount(peer, "ButtonPress") - clicksBefore;
    // Output off and on again, then a refresh: the server draws again.
    EXPECT_EQ(client.instance->sendSuppressOutput(false, 0, 0, 0, 0), 0) << client.error();
    EXPECT_EQ(client.instance->sendSuppressOutput(true, 0, 0, 799, 599), 0) << client.error();
    EXPECT_EQ(client.instance->sendRefreshRect(0, 0, 799, 599), 0) << client.error();
    const uint64_t before = client.instance->updatesReceived();
    EXPECT_TRUE(client.pump(10, [&] { return client.instance->updatesReceived() > before; })) << client.error();
    EXPECT_FALSE(client.instance->shallDisconnect()) << client.error();
    EXPECT_EQ(client.instance->lastError(), 0) << client.error();
    // The update parser saw paints and bitmap updates among them.
    EXPECT_GT(client.paints, 0);
    EXPECT_GT(client.bitmaps, 0);

    client.instance->disconnect(true);
    EXPECT_TRUE(client.instance->shallDisconnect());
}

TEST(RDPXrdpTest, EverySecurityLayerReachesTheActiveSessionTakesInputAndDisconnects) {
    SKIP_WITHOUT_XRDP_PEER();
    const XrdpLayer layers[] = {
        {"negotiate", "XRDP_NEGOTIATE_PORT", false, kRDPProtocolSSL},
        {"negotiate, NLA offered", "XRDP_NEGOTIATE_PORT", false, kRDPProtocolSSL, true},
        {"tls", "XRDP_TLS_PORT", false, kRDPProtocolSSL},
        {"rdp-low", "XRDP_RDP_LOW_PORT", true, kRDPProtocolRDP},
        {"rdp-medium", "XRDP_RDP_MEDIUM_PORT", true, kRDPProtocolRDP},
        {"rdp-high", "XRDP_RDP_HIGH_PORT", true, kRDPProtocolRDP},
    };
    for (const XrdpLayer& layer : layers)
        reachActiveTakeInputAndDisconnect(xrdpPeer(), layer);
}

TEST(RDPXrdpTest, StandardSecurityAtTheFIPSLevelReachesTheActiveSession) {
    SKIP_WITHOUT_XRDP_PEER();
    reachActiveTakeInputAndDisconnect(xrdpPeer(), {"rdp-fips", "XRDP_RDP_FIPS_PORT", true, kRDPProtocolRDP});
}

TEST(RDPXrdpTest, ARefusedCertificateEndsTheConnectionAndAnIgnoredOneIsNotAsked) {
    SKIP_WITHOUT_XRDP_PEER();
    const XrdpPeer& peer = xrdpPeer();
    {
        RDPXrdpClient client;
        client.ops->acceptCertificate = false;
        client.instance->settings()->username = peer.value("PEER_USER");
        client.instance->settings()->password = peer.value("PEER_PASSWORD");
        EXPECT_EQ(client.connect(peer.port("XRDP_TLS_PORT")), kRDPConnectResultSeeErrorCode);
        EXPECT_EQ(client.instance->connectErrorCode(), kRDPConnectErrorTLSConnectFailed);
        EXPECT_EQ(client.instance->lastError(), KResultRDPCertificateRejected) << client.error();
        EXPECT_EQ(client.ops->certificateQuestions, 1);
        EXPECT_EQ(client.ops->postConnects, 0);
    }
    {
        RDPXrdpClient client;
        client.ops->acceptCertificate = false;
        client.instance->settings()->ignoreCertificate = true;
        client.instance->settings()->username = peer.value("PEER_USER");
        client.instance->settings()->password = peer.value("PEER_PASSWORD");
        EXPECT_EQ(client.connect(peer.port("XRDP_TLS_PORT")), KResultOK) << client.error();
        EXPECT_EQ(client.ops->certificateQuestions, 0);
        client.instance->disconnect(true);
    }
}

TEST(RDPXrdpTest, SecurityTheServerDoesNotOfferIsAClearError) {
    SKIP_WITHOUT_XRDP_PEER();
    const XrdpPeer& peer = xrdpPeer();
    struct Case {
        const char* name;
        const char* portKey;
        bool tls, rdp;
        KResult error;
    };
    const Case cases[] = {
        // A TLS-only server asked for standard security alone.
        {"standard security to a TLS server", "XRDP_TLS_PORT", false, true, KResultRDPNegotiationFailed},
        // A standard-security server asked for TLS alone.
        {"TLS to a standard security server", "XRDP_RDP_HIGH_PORT", true, false, KResultRDPNegotiationFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RDPXrdpClient client;
        client.instance->settings()->tlsSecurity = c.tls;
        client.instance->settings()->rdpSecurity = c.rdp;
        EXPECT_EQ(client.connect(peer.port(c.portKey)), kRDPConnectResultSeeErrorCode);
        EXPECT_EQ(client.instance->lastError(), c.error) << client.error();
        // Standard security was not allowed, or is what the server refused: nothing to ask again.
        EXPECT_EQ(client.instance->securityRetry(), rdpInstance::kRetryNone);
        KSmartPtr<KString> text = client.instance->errorText();
        ASSERT_TRUE(text);
        EXPECT_NE(std::string(text->UTF8String()).find("server"), std::string::npos) << text->UTF8String();
    }
}

TEST(RDPXrdpTest, AKilledServerIsATransportError) {
    SKIP_WITHOUT_XRDP_PEER();
    const XrdpPeer& peer = xrdpPeer();
    const int xrdp = recordedPid(peer.runDirectory, "xrdp-tls");
    ASSERT_GT(xrdp, 0);
    const std::set<int> earlier = childrenOf(xrdp);
    RDPXrdpClient client;
    client.instance->settings()->username = peer.value("PEER_USER");
    client.instance->settings()->password = peer.value("PEER_PASSWORD");
    ASSERT_EQ(client.connect(peer.port("XRDP_TLS_PORT")), KResultOK) << client.error();
    int ours = 0;
    for (int child : childrenOf(xrdp))
        if (!earlier.count(child))
            ours = child;
    ASSERT_GT(ours, 0) << "the xrdp process of the connection was not found";
    ASSERT_EQ(::kill(ours, SIGKILL), 0);
    EXPECT_TRUE(client.pump(10, [&] { return client.instance->shallDisconnect(); }));
    // A reset or an end of the stream, as the kernel reports the killed peer.
    const KResult error = client.instance->lastError();
    EXPECT_TRUE(error == KResultRDPServerDisconnected || error == KResultRDPTransportFailed) << client.error();
    EXPECT_EQ(client.instance->input_send_keyboard_event_ex(true, 0x1E) < 0, true);
}

TEST(RDPXrdpTest, ConnectsThroughAnSSHTunnel) {
    SKIP_WITHOUT_XRDP_PEER();
    SKIP_WITHOUT_SSH_PEER();
    const XrdpPeer& peer = xrdpPeer();
    const SSHPeer& ssh = sshPeer();
    RDPXrdpClient client;
    client.instance->settings()->username = peer.value("PEER_USER");
    client.instance->settings()->password = peer.value("PEER_PASSWORD");
    KSmartPtr<SSHServerSettings> tunnel = kNew<SSHServerSettings>(client.keychain.get());
    tunnel->setTunnelHost(KSTR("127.0.0.1"));
    tunnel->setTunnelPort(KNumber::numberWithInt(ssh.port));
    tunnel->setTunnelUsername(KString::stringWithUTF8String(ssh.value("SSH_USER").c_str()));
    tunnel->setTunnelPassword(KString::stringWithUTF8String(ssh.value("SSH_PASSWORD").c_str()));
    const int port = peer.port("XRDP_TLS_PORT");
    KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeRDP"), KSTR("xrdp"), KSTR("127.0.0.1"), client.keychain.get());
    entry->setPort(port);
    client.connector = VLRemoteConnector::connectorWithSettings(entry.get(), tunnel.get(), nullptr, 0);
    KSmartPtr<KAppSettings> store = kNew<KAppSettingsGeneric>();
    KAppSettings::setBoolForKey(store, true, KSTR(VLSSHKnownHosts::kAcceptNewHostKeysKey));
    kQueryClass<VLConnectorSSHImpl>(client.connector->sshConnector())->setKnownHosts(kNew<VLSSHKnownHosts>(store));
    ASSERT_EQ(client.connector->openConnection(false), KResultOK);
    client.instance->settings()->serverPort = uint32_t(port);
    ASSERT_EQ(client.instance->connect(client.connector.get(), 30), KResultOK) << client.error();
    // Through the tunnel the session loop has no descriptor of its own to wait on.
    EXPECT_TRUE(client.pump(20, [&] { return client.instance->updatesReceived() > 0; })) << client.error();
    EXPECT_EQ(client.instance->input_send_keyboard_event_ex(true, 0x1E), 0) << client.error();
    EXPECT_EQ(client.instance->input_send_keyboard_event_ex(false, 0x1E), 0) << client.error();
    client.instance->disconnect(true);
}
