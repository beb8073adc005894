// The connection sequence against FreeRDP's shadow server, a server this project did not write:
// TLS to the active session; a server of standard RDP security alone refuses a request for TLS
// and says so, and takes one for standard security; its network level authentication drops the
// SPNEGO form of the NTLM messages at the first token and logs on with the bare messages. The
// time the owner takes to answer is not counted against the server.
#include "RDPXrdpClient.h"
#include "ShadowPeer.h"

#include <gtest/gtest.h>

#include <string>

TEST(RDPShadowTest, EachSecurityProtocolReachesTheActiveSession) {
    SKIP_WITHOUT_SHADOW_PEER();
    const ShadowPeer& peer = shadowPeer();
    struct Case {
        const char* name;
        const char* portKey;
        bool tls, nla, bare;
        uint32_t selected;
        bool standardSecurity;
    };
    const Case cases[] = {
        {"TLS", "SHADOW_TLS_PORT", true, true, false, kRDPProtocolSSL, false},
        {"NLA with bare NTLM", "SHADOW_NLA_PORT", true, true, true, kRDPProtocolHybrid, false},
        {"standard security alone", "SHADOW_RDP_PORT", false, false, false, kRDPProtocolRDP, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RDPXrdpClient client;
        rdpSettings* s = client.instance->settings();
        s->username = peer.value("PEER_USER");
        s->password = peer.value("PEER_PASSWORD");
        s->tlsSecurity = c.tls;
        s->nlaSecurity = c.nla;
        s->nlaBareNtlm = c.bare;
        ASSERT_EQ(client.connect(peer.port(c.portKey)), KResultOK) << client.error();
        EXPECT_EQ(s->selectedProtocol, c.selected);
        EXPECT_EQ(s->useRdpSecurityLayer, c.standardSecurity);
        EXPECT_TRUE(client.pump(20, [&] { return client.instance->updatesReceived() > 0; })) << client.error();
        client.instance->disconnect(true);
    }
}

// The owner's time to answer the certificate question is not the server's: a connection whose
// time limit passes while the owner decides goes on through network level authentication to
// the active session.
TEST(RDPShadowTest, TheOwnersTimeToAnswerTheCertificateIsNotTheServers) {
    SKIP_WITHOUT_SHADOW_PEER();
    const ShadowPeer& peer = shadowPeer();
    RDPXrdpClient client;
    rdpSettings* s = client.instance->settings();
    s->username = peer.value("PEER_USER");
    s->password = peer.value("PEER_PASSWORD");
    s->nlaSecurity = true;
    s->nlaBareNtlm = true;
    client.ops->answerDelaySeconds = 6;
    ASSERT_EQ(client.connect(peer.port("SHADOW_NLA_PORT"), nullptr, 5), KResultOK) << client.error();
    EXPECT_EQ(client.ops->certificateQuestions, 1);
    EXPECT_EQ(s->selectedProtocol, kRDPProtocolHybrid);
    EXPECT_TRUE(client.pump(20, [&] { return client.instance->updatesReceived() > 0; })) << client.error();
    client.instance->disconnect(true);
}

TEST(RDPShadowTest, ARefusalSaysWhatTheServerWouldTake) {
    SKIP_WITHOUT_SHADOW_PEER();
    const ShadowPeer& peer = shadowPeer();
    {
        SCOPED_TRACE("TLS and NLA to a server of standard security alone");
        RDPXrdpClient client;
        client.instance->settings()->nlaSecurity = true;
        EXPECT_EQ(client.connect(peer.port("SHADOW_RDP_PORT")), kRDPConnectResultSeeErrorCode);
        EXPECT_EQ(client.instance->lastError(), KResultRDPNegotiationFailed) << client.error();
        EXPECT_EQ(client.instance->securityRetry(), rdpInstance::kRetryStandardSecurity);
    }
    {
        SCOPED_TRACE("the same without standard security allowed");
        RDPXrdpClient client;
        client.instance->settings()->rdpSecurity = false;
        EXPECT_EQ(client.connect(peer.port("SHADOW_RDP_PORT")), kRDPConnectResultSeeErrorCode);
        EXPECT_EQ(client.instance->lastError(), KResultRDPNegotiationFailed) << client.error();
        EXPECT_EQ(client.instance->securityRetry(), rdpInstance::kRetryNone);
    }
    {
        SCOPED_TRACE("SPNEGO to the NLA server");
        RDPXrdpClient client;
        rdpSettings* s = client.instance->settings();
        s->username = peer.value("PEER_USER");
        s->password = peer.value("PEER_PASSWORD");
        s->nlaSecurity = true;
        EXPECT_EQ(client.connect(peer.port("SHADOW_NLA_PORT")), kRDPConnectResultSeeErrorCode);
        EXPECT_EQ(client.instance->securityRetry(), rdpInstance::kRetryBareNtlm) << client.error();
        // Not a refused logon: no credentials were sent.
        EXPECT_NE(client.instance->connectErrorCode(), kRDPConnectErrorAuthenticationFailed);
    }
    {
        SCOPED_TRACE("a wrong password in bare NTLM");
        RDPXrdpClient client;
        rdpSettings* s = client.instance->settings();
        s->username = peer.value("PEER_USER");
        s->password = "not-" + peer.value("PEER_PASSWORD");
        s->nlaSecurity = true;
        s->nlaBareNtlm = true;
        EXPECT_EQ(client.connect(peer.port("SHADOW_NLA_PORT")), kRDPConnectResultSeeErrorCode);
        EXPECT_EQ(client.instance->connectErrorCode(), kRDPConnectErrorAuthenticationFailed) << client.error();
        EXPECT_EQ(client.instance->securityRetry(), rdpInstance::kRetryNone);
    }
}
