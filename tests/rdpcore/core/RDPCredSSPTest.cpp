#include "RDPCredSSP.h"
#include "HexBytes.h"
#include "RDPDer.h"
#include "RDPNtlm.h"
#include "RDPSpnego.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using rdpcredssp::TSRequest;

Bytes u16(const std::string& text) {
    Bytes out;
    EXPECT_TRUE(rdpntlm::utf16(text, &out));
    return out;
}

// --- DER ----------------------------------------------------------------------------------

TEST(RDPDer, IntegersAndLengthsEncodeMinimally) {
    struct Case {
        int64_t value;
        const char* der;
    };
    const Case cases[] = {
        {0, "02 01 00"},       {127, "02 01 7f"}, {128, "02 02 00 80"},
        {256, "02 02 01 00"},  {-1, "02 01 ff"},  {-128, "02 01 80"},
        {-129, "02 02 ff 7f"}, {6, "02 01 06"},   {int64_t(int32_t(0xc000006d)), "02 04 c0 00 00 6d"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rdpder::integer(c.value), hexBytes(c.der)) << c.value;
        Bytes der = hexBytes(c.der);
        rdpder::Reader r(der.data(), der.size());
        int64_t back = 0;
        ASSERT_TRUE(r.signedInteger(&back));
        EXPECT_EQ(back, c.value);
    }
    Bytes long1 = rdpder::octetString(Bytes(200, 1));
    EXPECT_EQ(Bytes(long1.begin(), long1.begin() + 3), hexBytes("04 81 c8"));
    Bytes long2 = rdpder::octetString(Bytes(300, 1));
    EXPECT_EQ(Bytes(long2.begin(), long2.begin() + 4), hexBytes("04 82 01 2c"));
    rdpder::Reader r(long2.data(), long2.size());
    Bytes back;
    ASSERT_TRUE(r.octetString(&back));
    EXPECT_EQ(back.size(), 300u);
    EXPECT_TRUE(r.atEnd());
}

TEST(RDPDer, ReaderRefusesBrokenElementsWithoutMoving) {
    struct Case {
        const char* what;
        const char* der;
    };
    const Case cases[] = {
        {"empty", ""},
        {"tag alone", "04"},
        {"content short", "04 03 01 02"},
        {"indefinite length", "04 80 01 00 00"},
        {"five length bytes", "04 85 00 00 00 00 01 01"},
        {"long length short", "04 82 01"},
        {"long length past the end", "04 82 01 00 01"},
        {"wrong tag", "02 01 00"},
    };
    for (const Case& c : cases) {
        Bytes der = hexBytes(c.der);
        rdpder::Reader r(der.data(), der.size());
        Bytes value;
        EXPECT_FALSE(r.octetString(&value)) << c.what;
        EXPECT_EQ(r.remaining(), der.size()) << c.what;
    }
    Bytes wide = hexBytes("02 09 01 00 00 00 00 00 00 00 00");
    rdpder::Reader r(wide.data(), wide.size());
    uint32_t v = 0;
    EXPECT_FALSE(r.integer(&v));
}

// --- SPNEGO -------------------------------------------------------------------------------

TEST(RDPSpnego, InitCarriesTheNtlmMechanismAndToken) {
    Bytes token = hexBytes("4e 54 4c 4d 53 53 50 00 01 00 00 00");
    Bytes init = rdpspnego::encodeInit(token);
    EXPECT_EQ(init[0], 0x60);
    rdpspnego::NegTokenInit decoded;
    std::string error;
    ASSERT_TRUE(decoded.decode(init.data(), init.size(), &error)) << error;
    EXPECT_TRUE(decoded.offersNtlm);
    EXPECT_EQ(decoded.mechToken, token);
    EXPECT_EQ(decoded.mechTypesDer, hexBytes("30 0c 06 0a 2b 06 01 04 01 82 37 02 02 0a"));
    for (size_t length = 0; length < init.size(); length++) {
        rdpspnego::NegTokenInit t;
        EXPECT_FALSE(t.decode(init.data(), length, &error)) << length;
    }
}

TEST(RDPSpnego, NegTokenRespRoundTripsEveryState) {
    struct Case {
        int state;
        bool mech;
        bool token;
        bool mic;
    };
    const Case cases[] = {
        {rdpspnego::kAcceptIncomplete, true, true, false},
        {rdpspnego::kAcceptCompleted, false, false, true},
        {rdpspnego::kReject, false, false, false},
        {rdpspnego::kNoState, false, true, true},
    };
    for (const Case& c : cases) {
        rdpspnego::NegTokenResp resp;
        resp.negState = c.state;
        resp.hasSupportedMech = c.mech;
        resp.hasResponseToken = c.token;
        resp.responseToken = c.token ? Bytes(300, 7) : Bytes();
        resp.hasMechListMIC = c.mic;
        resp.mechListMIC = c.mic ? Bytes(16, 9) : Bytes();
        Bytes der = resp.encode();
        rdpspnego::NegTokenResp back;
        std::string error;
        ASSERT_TRUE(back.decode(der.data(), der.size(), &error)) << error;
        EXPECT_EQ(back.negState, c.state);
        EXPECT_EQ(back.hasSupportedMech, c.mech);
        EXPECT_EQ(back.supportedMechIsNtlm, c.mech);
        EXPECT_EQ(back.responseToken, resp.responseToken);
        EXPECT_EQ(back.mechListMIC, resp.mechListMIC);
        for (size_t length = 0; length < der.size(); length++) {
            rdpspnego::NegTokenResp t;
            EXPECT_FALSE(t.decode(der.data(), length, &error)) << c.state << " " << length;
        }
    }
    // An unknown state and trailing bytes are refused.
    Bytes badState = hexBytes("a1 07 30 05 a0 03 0a 01 07");
    Bytes trailing = hexBytes("a1 07 30 05 a0 03 0a 01 00 00");
    rdpspnego::NegTokenResp t;
    std::string error;
    EXPECT_FALSE(t.decode(badState.data(), badState.size(), &error));
    EXPECT_FALSE(t.decode(trailing.data(), trailing.size(), &error));
}

// --- TS Request -----------------------------------------------------------------------------

TEST(RDPCredSSP, TSRequestRoundTripsAndRefusesTruncation) {
    struct Case {
        const char* what;
        TSRequest request;
    };
    std::vector<Case> cases(4);
    cases[0].what = "tokens";
    cases[0].request.version = 6;
    cases[0].request.negoTokens = {Bytes(40, 1)};
    cases[1].what = "binding and nonce";
    cases[1].request.version = 5;
    cases[1].request.negoTokens = {Bytes(200, 2)};
    cases[1].request.pubKeyAuth = Bytes(48, 3);
    cases[1].request.clientNonce = Bytes(32, 4);
    cases[2].what = "credentials";
    cases[2].request.version = 2;
    cases[2].request.authInfo = Bytes(500, 5);
    cases[3].what = "error code";
    cases[3].request.version = 3;
    cases[3].request.hasErrorCode = true;
    cases[3].request.errorCode = 0xc000006d;
    for (const Case& c : cases) {
        Bytes der = c.request.encode();
        EXPECT_EQ(rdpcredssp::requestLength(der.data(), der.size()), der.size()) << c.what;
        TSRequest back;
        std::string error;
        ASSERT_TRUE(back.decode(der.data(), der.size(), &error)) << c.what << error;
        EXPECT_EQ(back.version, c.request.version);
        EXPECT_EQ(back.negoTokens, c.request.negoTokens);
        EXPECT_EQ(back.authInfo, c.request.authInfo);
        EXPECT_EQ(back.pubKeyAuth, c.request.pubKeyAuth);
        EXPECT_EQ(back.hasErrorCode, c.request.hasErrorCode);
        EXPECT_EQ(back.errorCode, c.request.errorCode);
        EXPECT_EQ(back.clientNonce, c.request.clientNonce);
        for (size_t length = 0; length < der.size(); length++) {
            TSRequest t;
            EXPECT_FALSE(t.decode(der.data(), length, &error)) << c.what << " " << length;
            size_t need = rdpcredssp::requestLength(der.data(), length);
            EXPECT_TRUE(need == 0 || need == der.size()) << c.what << " " << length;
        }
    }
    Bytes notSequence = hexBytes("31 03 a0 01 02");
    EXPECT_EQ(rdpcredssp::requestLength(notSequence.data(), notSequence.size()), SIZE_MAX);
    Bytes noVersion = hexBytes("30 05 a1 03 30 01 00");
    TSRequest t;
    std::string error;
    EXPECT_FALSE(t.decode(noVersion.data(), noVersion.size(), &error));
}

TEST(RDPCredSSP, PasswordCredentialsRoundTrip) {
    Bytes creds = rdpcredssp::encodePasswordCredentials(u16("Domain"), u16("User"), u16("Pässword"));
    Bytes domain, user, password;
    ASSERT_TRUE(rdpcredssp::decodePasswordCredentials(creds.data(), creds.size(), &domain, &user, &password));
    EXPECT_EQ(domain, u16("Domain"));
    EXPECT_EQ(user, u16("User"));
    EXPECT_EQ(password, u16("Pässword"));
    for (size_t length = 0; length < creds.size(); length++)
        EXPECT_FALSE(rdpcredssp::decodePasswordCredentials(creds.data(), length, &domain, &user, &password));
}

// --- A CredSSP server of the test's own ---------------------------------------------------

struct Certificate {
    Bytes der;
    Bytes publicKey;  // the subjectPublicKey's content
};

Certificate makeCertificate(int bits) {
    Certificate out;
    EVP_PKEY* key = EVP_RSA_gen(unsigned(bits));
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("test"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
    unsigned char* der = nullptr;
    int length = i2d_X509(cert, &der);
    out.der.assign(der, der + length);
    OPENSSL_free(der);
    const ASN1_BIT_STRING* bits_ = X509_get0_pubkey_bitstr(cert);
    out.publicKey.assign(ASN1_STRING_get0_data(bits_), ASN1_STRING_get0_data(bits_) + ASN1_STRING_length(bits_));
    X509_free(cert);
    EVP_PKEY_free(key);
    return out;
}

const Certificate& certificateA() {
    static Certificate c = makeCertificate(2048);
    return c;
}
const Certificate& certificateB() {
    static Certificate c = makeCertificate(2048);
    return c;
}

uint16_t get16(const Bytes& m, size_t at) { return uint16_t(m[at] | (m[at + 1] << 8)); }
uint32_t get32(const Bytes& m, size_t at) {
    return uint32_t(m[at]) | (uint32_t(m[at + 1]) << 8) | (uint32_t(m[at + 2]) << 16) | (uint32_t(m[at + 3]) << 24);
}
bool fieldOf(const Bytes& m, size_t at, Bytes* out) {
    size_t length = get16(m, at);
    size_t offset = get32(m, at + 4);
    if (offset + length > m.size())
        return false;
    out->assign(m.begin() + long(offset), m.begin() + long(offset + length));
    return true;
}

// Checks the NTLM response with its own password and the binding against its own certificate,
// as a server does; answers a failure with the logon-failure code.
class TestServer {
public:
    enum Tamper { kNone, kWrongBinding, kNoMechListMic, kBadMechListMic };
    TestServer(std::string password, const Certificate& cert, uint32_t version, Tamper tamper = kNone)
        : m_password(std::move(password)), m_cert(cert), m_version(version), m_tamper(tamper) {}

    std::string failure;
    Bytes user16, domain16, password16;
    // The NTLM messages travel bare in the tokens (no SPNEGO); `answerBare` alone: the server
    // takes SPNEGO but answers with a bare challenge.
    bool bare = false;
    bool answerBare = false;

    Bytes process(const Bytes& in) {
        TSRequest request;
        std::string error;
        if (!request.decode(in.data(), in.size(), &error))
            return refuse("request: " + error);
        m_clientVersion = request.version;
        if (m_step == 0)
            return onNegotiate(request);
        if (m_step == 1)
            return onAuthenticate(request);
        return onCredentials(request);
    }

private:
    Bytes refuse(const std::string& why) {
        failure = why;
        TSRequest r;
        r.version = m_version;
        r.hasErrorCode = true;
        r.errorCode = 0xc000006d;
        return r.encode();
    }

    Bytes onNegotiate(const TSRequest& request) {
        rdpspnego::NegTokenInit init;
        std::string error;
        if (bare) {
            if (request.negoTokens.size() != 1)
                return refuse("no token");
            m_negotiate = request.negoTokens[0];
        } else {
            if (request.negoTokens.size() != 1 ||
                !init.decode(request.negoTokens[0].data(), request.negoTokens[0].size(), &error) || !init.offersNtlm)
                return refuse("init: " + error);
            m_negotiate = init.mechToken;
            m_mechTypes = init.mechTypesDer;
        }
        if (m_negotiate.size() < 16 || get32(m_negotiate, 8) != 1)
            return refuse("negotiate");
        RAND_bytes(m_serverChallenge, 8);
        Bytes name = u16("TEST");
        std::vector<rdpntlm::AvPair> pairs = {{rdpntlm::kAvNbDomainName, u16("TEST")},
                                              {rdpntlm::kAvNbComputerName, u16("SERVER")},
                                              {rdpntlm::kAvTimestamp, Bytes(8, 0x01)}};
        Bytes info = rdpntlm::writeAvPairs(pairs);
        Bytes m = hexBytes("4e 54 4c 4d 53 53 50 00 02 00 00 00");
        auto put16 = [&m](size_t v) {
            m.push_back(uint8_t(v));
            m.push_back(uint8_t(v >> 8));
        };
        auto put32 = [&m](uint32_t v) {
            for (int i = 0; i < 4; i++)
                m.push_back(uint8_t(v >> (8 * i)));
        };
        put16(name.size());
        put16(name.size());
        put32(56);
        put32(0xe28a8235);
        m.insert(m.end(), m_serverChallenge, m_serverChallenge + 8);
        m.insert(m.end(), 8, 0);
        put16(info.size());
        put16(info.size());
        put32(uint32_t(56 + name.size()));
        Bytes version = hexBytes("0a 00 61 4a 00 00 00 0f");
        m.insert(m.end(), version.begin(), version.end());
        m.insert(m.end(), name.begin(), name.end());
        m.insert(m.end(), info.begin(), info.end());
        m_challenge = m;
        if (bare || answerBare) {
            TSRequest r;
            r.version = m_version;
            r.negoTokens.push_back(m);
            m_step = 1;
            return r.encode();
        }
        rdpspnego::NegTokenResp resp;
        resp.negState = rdpspnego::kAcceptIncomplete;
        resp.hasSupportedMech = true;
        resp.hasResponseToken = true;
        resp.responseToken = m;
        TSRequest r;
        r.version = m_version;
        r.negoTokens.push_back(resp.encode());
        m_step = 1;
        return r.encode();
    }

    Bytes onAuthenticate(const TSRequest& request) {
        rdpspnego::NegTokenResp resp;
        std::string error;
        const bool bareAnswer = bare || answerBare;
        if (bareAnswer) {
            if (request.negoTokens.size() != 1)
                return refuse("authenticate token");
            resp.responseToken = request.negoTokens[0];
        } else if (request.negoTokens.size() != 1 ||
                   !resp.decode(request.negoTokens[0].data(), request.negoTokens[0].size(), &error) ||
                   !resp.hasResponseToken) {
            return refuse("authenticate token: " + error);
        }
        const Bytes& auth = resp.responseToken;
        Bytes lm, nt, domain, user, encryptedKey;
        if (auth.size() < 88 || get32(auth, 8) != 3 || !fieldOf(auth, 12, &lm) || !fieldOf(auth, 20, &nt) ||
            !fieldOf(auth, 28, &domain) || !fieldOf(auth, 36, &user) || !fieldOf(auth, 52, &encryptedKey) ||
            nt.size() < 16 + 28 + 4 || encryptedKey.size() != 16)
            return refuse("authenticate layout");
        Bytes password;
        rdpntlm::utf16(m_password, &password);
        uint8_t key[16];
        rdpntlm::ntowfv2(password, user, domain, key);
        Bytes temp(nt.begin() + 16, nt.end());
        uint8_t proof[16];
        rdpntlm::hmacMd5(key, 16, {{m_serverChallenge, 8}, {temp.data(), temp.size()}}, proof);
        if (std::memcmp(proof, nt.data(), 16) != 0)
            return refuse("NTProofStr");
        uint8_t baseKey[16];
        rdpntlm::hmacMd5(key, 16, {{proof, 16}}, baseKey);
        uint8_t exported[16];
        std::memcpy(exported, encryptedKey.data(), 16);
        rdpntlm::Sealing::Rc4 rc4;
        rc4.setKey(baseKey, 16);
        rc4.process(exported, 16);
        Bytes zeroed = auth;
        std::fill(zeroed.begin() + 72, zeroed.begin() + 88, 0);
        uint8_t mic[16];
        rdpntlm::hmacMd5(exported, 16,
                         {{m_negotiate.data(), m_negotiate.size()},
                          {m_challenge.data(), m_challenge.size()},
                          {zeroed.data(), zeroed.size()}},
                         mic);
        if (std::memcmp(mic, auth.data() + 72, 16) != 0)
            return refuse("MIC");
        std::vector<rdpntlm::AvPair> pairs;
        if (!rdpntlm::parseAvPairs(temp.data() + 28, temp.size() - 28 - 4, &pairs))
            return refuse("client AV pairs");
        uint8_t expectedBindings[16];
        rdpntlm::channelBindingsHash(m_cert.der.data(), m_cert.der.size(), expectedBindings);
        bool bindingsOk = false;
        for (const rdpntlm::AvPair& p : pairs)
            if (p.id == rdpntlm::kAvChannelBindings)
                bindingsOk = p.value == Bytes(expectedBindings, expectedBindings + 16);
        if (!bindingsOk)
            return refuse("channel bindings");
        m_sealing.init(exported, false, true);
        if (!bareAnswer &&
            (!resp.hasMechListMIC || resp.mechListMIC.size() != 16 ||
             !m_sealing.verifyKeepingKeyState(m_mechTypes.data(), m_mechTypes.size(), resp.mechListMIC.data())))
            return refuse("mechListMIC");

        Bytes binding;
        if (!m_sealing.unseal(request.pubKeyAuth.data(), request.pubKeyAuth.size(), &binding))
            return refuse("pubKeyAuth seal");
        uint32_t version = std::min(m_version, m_clientVersion);
        Bytes answer;
        if (version >= 5) {
            if (request.clientNonce.size() != 32)
                return refuse("nonce");
            uint8_t hash[32];
            rdpcredssp::bindingHash(true, request.clientNonce, m_cert.publicKey, hash);
            if (binding != Bytes(hash, hash + 32))
                return refuse("binding hash");
            rdpcredssp::bindingHash(false, request.clientNonce,
                                    m_tamper == kWrongBinding ? certificateB().publicKey : m_cert.publicKey, hash);
            answer.assign(hash, hash + 32);
        } else {
            if (binding != m_cert.publicKey)
                return refuse("binding key");
            answer = m_tamper == kWrongBinding ? m_cert.publicKey : binding;
            if (m_tamper != kWrongBinding)
                answer[0] = uint8_t(answer[0] + 1);
        }
        rdpspnego::NegTokenResp done;
        done.negState = rdpspnego::kAcceptCompleted;
        if (m_tamper != kNoMechListMic && !bareAnswer) {
            done.hasMechListMIC = true;
            done.mechListMIC.assign(16, 0);
            m_sealing.signKeepingKeyState(m_mechTypes.data(), m_mechTypes.size(), done.mechListMIC.data());
            if (m_tamper == kBadMechListMic)
                done.mechListMIC[5] ^= 1;
        }
        TSRequest r;
        r.version = m_version;
        if (!bareAnswer)
            r.negoTokens.push_back(done.encode());
        m_sealing.seal(answer.data(), answer.size(), &r.pubKeyAuth);
        m_step = 2;
        return r.encode();
    }

    Bytes onCredentials(const TSRequest& request) {
        Bytes creds;
        if (!m_sealing.unseal(request.authInfo.data(), request.authInfo.size(), &creds) ||
            !rdpcredssp::decodePasswordCredentials(creds.data(), creds.size(), &domain16, &user16, &password16))
            failure = "credentials";
        return Bytes();
    }

    std::string m_password;
    Certificate m_cert;
    uint32_t m_version;
    Tamper m_tamper;
    uint32_t m_clientVersion = 0;
    int m_step = 0;
    uint8_t m_serverChallenge[8] = {};
    Bytes m_negotiate;
    Bytes m_challenge;
    Bytes m_mechTypes;
    rdpntlm::Sealing m_sealing;
};

struct Outcome {
    RDPCredSSP::Step step;
    std::string error;
    uint32_t serverErrorCode;
    std::string serverFailure;
    uint32_t version;
};

Outcome run(RDPCredSSP* client, TestServer* server) {
    Bytes out;
    RDPCredSSP::Step step = client->start(&out);
    for (int round = 0; round < 5 && step == RDPCredSSP::kSend; round++) {
        Bytes answer = server->process(out);
        step = client->process(answer.data(), answer.size(), &out);
    }
    if (step == RDPCredSSP::kDone) {
        EXPECT_FALSE(out.empty());
        server->process(out);
    }
    return {step, client->error, client->serverErrorCode, server->failure, client->negotiatedVersion()};
}

TEST(RDPCredSSP, FullExchangeForEveryVersion) {
    struct Case {
        uint32_t client;
        uint32_t server;
        uint32_t expected;
    };
    const Case cases[] = {{6, 2, 2}, {6, 3, 3}, {6, 4, 4}, {6, 5, 5}, {6, 6, 6}, {2, 6, 2}, {5, 6, 5}};
    for (const Case& c : cases) {
        const Certificate& cert = certificateA();
        TestServer server("Secret-1", cert, c.server);
        RDPCredSSP client("alice", "TEST", "Secret-1", cert.publicKey, cert.der);
        client.setVersion(c.client);
        Outcome o = run(&client, &server);
        EXPECT_EQ(o.step, RDPCredSSP::kDone) << c.client << "/" << c.server << " " << o.error << " " << o.serverFailure;
        EXPECT_EQ(o.version, c.expected);
        EXPECT_EQ(server.failure, "");
        EXPECT_EQ(server.user16, u16("alice"));
        EXPECT_EQ(server.domain16, u16("TEST"));
        EXPECT_EQ(server.password16, u16("Secret-1"));
    }
}

// The tokens may carry the NTLM messages without SPNEGO: a client set to send them so logs on to a
// server that takes only those, and a SPNEGO client whose server answers with a bare challenge
// goes on in the server's form. A bare server refuses the SPNEGO token.
TEST(RDPCredSSP, BareNtlmMessagesInTheTokens) {
    struct Case {
        const char* name;
        bool clientBare, serverBare, serverAnswersBare;
        RDPCredSSP::Step step;
    };
    const Case cases[] = {
        {"bare both ways", true, true, false, RDPCredSSP::kDone},
        {"SPNEGO answered bare", false, false, true, RDPCredSSP::kDone},
        {"SPNEGO to a bare server", false, true, false, RDPCredSSP::kRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t version : {6u, 3u}) {
            const Certificate& cert = certificateA();
            TestServer server("Secret-1", cert, version);
            server.bare = c.serverBare;
            server.answerBare = c.serverAnswersBare;
            RDPCredSSP client("alice", "TEST", "Secret-1", cert.publicKey, cert.der);
            client.setBareNtlm(c.clientBare);
            Outcome o = run(&client, &server);
            EXPECT_EQ(o.step, c.step) << o.error << " / " << o.serverFailure;
            if (c.step != RDPCredSSP::kDone)
                continue;
            EXPECT_TRUE(client.bareNtlm());
            EXPECT_EQ(server.failure, "");
            EXPECT_EQ(server.user16, u16("alice"));
            EXPECT_EQ(server.password16, u16("Secret-1"));
        }
    }
}

TEST(RDPCredSSP, FailuresEndTheExchangeWithTheirReason) {
    struct Case {
        const char* what;
        const char* password;
        bool otherKey;
        bool otherCertificate;
        TestServer::Tamper tamper;
        uint32_t version;
        const char* serverFailure;
        uint32_t serverCode;
    };
    const Case cases[] = {
        {"wrong password", "wrong", false, false, TestServer::kNone, 6, "NTProofStr", 0xc000006d},
        {"wrong password v2", "wrong", false, false, TestServer::kNone, 2, "NTProofStr", 0xc000006d},
        {"changed public key v6", "Secret-1", true, false, TestServer::kNone, 6, "binding hash", 0xc000006d},
        {"changed public key v3", "Secret-1", true, false, TestServer::kNone, 3, "binding key", 0xc000006d},
        {"changed certificate", "Secret-1", false, true, TestServer::kNone, 6, "channel bindings", 0xc000006d},
        {"server binds another key v6", "Secret-1", false, false, TestServer::kWrongBinding, 6, "", 0},
        {"server answers without +1 v2", "Secret-1", false, false, TestServer::kWrongBinding, 2, "", 0},
        {"server's mechListMIC altered", "Secret-1", false, false, TestServer::kBadMechListMic, 6, "", 0},
    };
    for (const Case& c : cases) {
        const Certificate& cert = certificateA();
        TestServer server("Secret-1", cert, c.version, c.tamper);
        RDPCredSSP client("alice", "TEST", c.password, c.otherKey ? certificateB().publicKey : cert.publicKey,
                          c.otherCertificate ? certificateB().der : cert.der);
        Outcome o = run(&client, &server);
        EXPECT_EQ(o.step, RDPCredSSP::kRefused) << c.what;
        EXPECT_FALSE(o.error.empty()) << c.what;
        EXPECT_EQ(o.serverFailure, c.serverFailure) << c.what;
        EXPECT_EQ(o.serverErrorCode, c.serverCode) << c.what;
        // The credentials never reached the server.
        EXPECT_TRUE(server.password16.empty()) << c.what;
        if (c.serverCode == 0xc000006d) {
            EXPECT_NE(o.error.find("wrong"), std::string::npos) << o.error;
        }
    }
}

TEST(RDPCredSSP, ServerMechListMicIsOptionalButChecked) {
    const Certificate& cert = certificateA();
    TestServer server("Secret-1", cert, 6, TestServer::kNoMechListMic);
    RDPCredSSP client("alice", "TEST", "Secret-1", cert.publicKey, cert.der);
    EXPECT_EQ(run(&client, &server).step, RDPCredSSP::kDone);
}

TEST(RDPCredSSP, ClientRefusesOutOfOrderAndMalformedAnswers) {
    const Certificate& cert = certificateA();
    {
        RDPCredSSP client("alice", "TEST", "Secret-1", cert.publicKey, cert.der);
        Bytes out;
        Bytes junk = {0x30, 0x00};
        EXPECT_EQ(client.process(junk.data(), junk.size(), &out), RDPCredSSP::kRefused);
    }
    {
        RDPCredSSP client("alice", "TEST", "Secret-1", cert.publicKey, cert.der);
        Bytes out;
        ASSERT_EQ(client.start(&out), RDPCredSSP::kSend);
        rdpspnego::NegTokenResp reject;
        reject.negState = rdpspnego::kReject;
        TSRequest r;
        r.version = 6;
        r.negoTokens.push_back(reject.encode());
        Bytes der = r.encode();
        EXPECT_EQ(client.process(der.data(), der.size(), &out), RDPCredSSP::kRefused);
        EXPECT_NE(client.error.find("rejected"), std::string::npos);
        EXPECT_TRUE(out.empty());
    }
    {
        RDPCredSSP client("alice", "TEST", "Secret-1", cert.publicKey, cert.der);
        Bytes out;
        ASSERT_EQ(client.start(&out), RDPCredSSP::kSend);
        TSRequest r;
        r.version = 6;
        r.hasErrorCode = true;
        r.errorCode = 0xc0000234;
        Bytes der = r.encode();
        EXPECT_EQ(client.process(der.data(), der.size(), &out), RDPCredSSP::kRefused);
        EXPECT_EQ(client.serverErrorCode, 0xc0000234u);
        EXPECT_NE(client.error.find("locked"), std::string::npos);
    }
    {
        RDPCredSSP client("alice", "TEST", "Secret-1", Bytes(), cert.der);
        Bytes out;
        EXPECT_EQ(client.start(&out), RDPCredSSP::kRefused);
    }
}

}  // namespace
