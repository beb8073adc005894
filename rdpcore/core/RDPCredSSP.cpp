#include "RDPCredSSP.h"

#include "RDPDer.h"
#include "RDPSecurityPrimitives.h"
#include "RDPSpnego.h"
#include "streams/KByteReader.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace rdpcredssp {

Bytes TSRequest::encode() const {
    Bytes content = rdpder::explicitTag(0, rdpder::integer(version));
    if (!negoTokens.empty()) {
        Bytes list;
        for (const Bytes& token : negoTokens) {
            Bytes item = rdpder::element(rdpder::kSequence, rdpder::explicitTag(0, rdpder::octetString(token)));
            list.insert(list.end(), item.begin(), item.end());
        }
        Bytes e = rdpder::explicitTag(1, rdpder::element(rdpder::kSequence, list));
        content.insert(content.end(), e.begin(), e.end());
    }
    auto octets = [&content](unsigned tag, const Bytes& value) {
        if (value.empty())
            return;
        Bytes e = rdpder::explicitTag(tag, rdpder::octetString(value));
        content.insert(content.end(), e.begin(), e.end());
    };
    octets(2, authInfo);
    octets(3, pubKeyAuth);
    if (hasErrorCode) {
        Bytes e = rdpder::explicitTag(4, rdpder::integer(int64_t(int32_t(errorCode))));
        content.insert(content.end(), e.begin(), e.end());
    }
    octets(5, clientNonce);
    return rdpder::element(rdpder::kSequence, content);
}

bool TSRequest::decode(const uint8_t* data, size_t length, std::string* error) {
    rdpder::Reader top(data, length);
    rdpder::Reader seq;
    rdpder::Reader field;
    if (!top.read(rdpder::kSequence, &seq) || !top.atEnd()) {
        *error = "The server's TS Request is malformed";
        return false;
    }
    if (!seq.read(rdpder::contextTag(0), &field) || !field.integer(&version) || !field.atEnd()) {
        *error = "The server's TS Request has no version";
        return false;
    }
    if (seq.readOptional(rdpder::contextTag(1), &field)) {
        rdpder::Reader list;
        if (!field.read(rdpder::kSequence, &list) || !field.atEnd()) {
            *error = "The server's TS Request has malformed tokens";
            return false;
        }
        while (!list.atEnd()) {
            rdpder::Reader item;
            rdpder::Reader tagged;
            Bytes token;
            if (!list.read(rdpder::kSequence, &item) || !item.read(rdpder::contextTag(0), &tagged) ||
                !tagged.octetString(&token) || !tagged.atEnd() || !item.atEnd()) {
                *error = "The server's TS Request has malformed tokens";
                return false;
            }
            negoTokens.push_back(std::move(token));
        }
    }
    auto octets = [&seq, &field, error](unsigned tag, Bytes* value) {
        if (!seq.readOptional(rdpder::contextTag(tag), &field))
            return true;
        if (!field.octetString(value) || !field.atEnd()) {
            *error = "The server's TS Request has a malformed field";
            return false;
        }
        return true;
    };
    if (!octets(2, &authInfo) || !octets(3, &pubKeyAuth))
        return false;
    if (seq.readOptional(rdpder::contextTag(4), &field)) {
        if (!field.integer(&errorCode) || !field.atEnd()) {
            *error = "The server's TS Request has a malformed error code";
            return false;
        }
        hasErrorCode = true;
    }
    if (!octets(5, &clientNonce))
        return false;
    if (!seq.atEnd()) {
        *error = "The server's TS Request has unknown fields";
        return false;
    }
    return true;
}

Bytes encodePasswordCredentials(const Bytes& domain16, const Bytes& user16, const Bytes& password16) {
    Bytes d = rdpder::explicitTag(0, rdpder::octetString(domain16));
    Bytes u = rdpder::explicitTag(1, rdpder::octetString(user16));
    Bytes p = rdpder::explicitTag(2, rdpder::octetString(password16));
    Bytes all = rdpder::concat({&d, &u, &p});
    Bytes creds = rdpder::element(rdpder::kSequence, all);
    Bytes type = rdpder::explicitTag(0, rdpder::integer(1));
    Bytes inner = rdpder::explicitTag(1, rdpder::octetString(creds));
    Bytes both = rdpder::concat({&type, &inner});
    Bytes out = rdpder::element(rdpder::kSequence, both);
    rdpntlm::wipe(&p);
    rdpntlm::wipe(&all);
    rdpntlm::wipe(&creds);
    rdpntlm::wipe(&inner);
    rdpntlm::wipe(&both);
    return out;
}

bool decodePasswordCredentials(const uint8_t* data, size_t length, Bytes* domain16, Bytes* user16, Bytes* password16) {
    rdpder::Reader top(data, length);
    rdpder::Reader seq;
    rdpder::Reader field;
    uint32_t type = 0;
    Bytes inner;
    if (!top.read(rdpder::kSequence, &seq) || !top.atEnd() || !seq.read(rdpder::contextTag(0), &field) ||
        !field.integer(&type) || type != 1 || !seq.read(rdpder::contextTag(1), &field) || !field.octetString(&inner) ||
        !seq.atEnd())
        return false;
    rdpder::Reader credsTop(inner.data(), inner.size());
    rdpder::Reader creds;
    bool ok = credsTop.read(rdpder::kSequence, &creds) && credsTop.atEnd() &&
              creds.read(rdpder::contextTag(0), &field) && field.octetString(domain16) &&
              creds.read(rdpder::contextTag(1), &field) && field.octetString(user16) &&
              creds.read(rdpder::contextTag(2), &field) && field.octetString(password16) && creds.atEnd();
    rdpntlm::wipe(&inner);
    return ok;
}

bool bindingHash(bool clientToServer, const Bytes& nonce, const Bytes& publicKey, uint8_t out[32]) {
    static const char kClient[] = "CredSSP Client-To-Server Binding Hash";
    static const char kServer[] = "CredSSP Server-To-Client Binding Hash";
    const char* magic = clientToServer ? kClient : kServer;
    return rdpsec::sha256(out, {{reinterpret_cast<const uint8_t*>(magic), sizeof kClient},
                                {nonce.data(), nonce.size()},
                                {publicKey.data(), publicKey.size()}});
}

std::string errorText(uint32_t code) {
    switch (code) {
    case 0xc000006d:
    case 0xc000006a:
    case 0xc0000064:
        return "The user name or password is wrong";
    case 0xc0000234:
        return "The account is locked";
    case 0xc0000071:
        return "The password has expired";
    case 0xc0000224:
        return "The password must be changed before logging on";
    case 0xc0000072:
        return "The account is disabled";
    case 0xc0000193:
        return "The account has expired";
    case 0xc000006e:
        return "The account may not log on now or from here";
    case 0xc000015b:
        return "The user may not log on remotely";
    case 0xc0000022:
        return "Access was denied";
    default:
        return std::string();
    }
}

size_t requestLength(const uint8_t* data, size_t length) {
    if (length < 2)
        return 0;
    if (data[0] != rdpder::kSequence)
        return SIZE_MAX;
    size_t first = data[1];
    if (!(first & 0x80))
        return 2 + first;
    size_t count = first & 0x7f;
    if (count == 0 || count > 4)
        return SIZE_MAX;
    if (length < 2 + count)
        return 0;
    const size_t content = size_t(KByteReader(data, length).ubeAt(2, unsigned(count)));
    return 2 + count + content;
}

}  // namespace rdpcredssp

using rdpcredssp::TSRequest;

RDPCredSSP::RDPCredSSP(const std::string& user, const std::string& domain, const std::string& password,
                       const std::vector<uint8_t>& serverPublicKey, const std::vector<uint8_t>& serverCertificateDer)
    : m_user(user),
      m_domain(domain),
      m_password(password),
      m_publicKey(serverPublicKey),
      m_certificate(serverCertificateDer) {}

RDPCredSSP::~RDPCredSSP() { wipeSecrets(); }

void RDPCredSSP::wipeSecrets() {
    rdpntlm::wipe(&m_password);
    m_ntlm.reset();
}

void RDPCredSSP::setFixedRandoms(const uint8_t clientChallenge[8], const uint8_t randomSessionKey[16],
                                 uint64_t fileTime, const uint8_t nonce[32]) {
    if (!m_ntlm)
        m_ntlm.reset(new rdpntlm::Client(m_user, m_domain, m_password));
    m_ntlm->setFixedRandoms(clientChallenge, randomSessionKey, fileTime);
    m_nonce.assign(nonce, nonce + 32);
    m_fixedNonce = true;
}

RDPCredSSP::Step RDPCredSSP::fail(const std::string& reason) {
    error = reason;
    m_state = kFinished;
    wipeSecrets();
    return kRefused;
}

RDPCredSSP::Step RDPCredSSP::serverError(const TSRequest& request) {
    serverErrorCode = request.errorCode;
    std::string text = rdpcredssp::errorText(request.errorCode);
    char code[16];
    snprintf(code, sizeof code, "0x%08x", request.errorCode);
    return fail(text.empty() ? "The server refused the logon (" + std::string(code) + ")"
                             : text + " (" + std::string(code) + ")");
}

RDPCredSSP::Step RDPCredSSP::start(std::vector<uint8_t>* out) {
    out->clear();
    if (m_state != kInitial)
        return fail("The authentication was started twice");
    if (m_clientVersion < 2 || m_clientVersion > 6)
        return fail("The CredSSP version is not one of 2 to 6");
    if (m_publicKey.empty())
        return fail("The server's public key is missing");
    if (!m_ntlm)
        m_ntlm.reset(new rdpntlm::Client(m_user, m_domain, m_password));
    uint8_t bindings[16];
    if (!m_certificate.empty()) {
        if (!rdpntlm::channelBindingsHash(m_certificate.data(), m_certificate.size(), bindings))
            return fail("The server's certificate cannot be read for the channel bindings");
        m_ntlm->setChannelBindings(bindings);
    }
    if (!m_fixedNonce) {
        m_nonce.assign(32, 0);
        if (RAND_bytes(m_nonce.data(), 32) != 1)
            return fail("No random bytes for the client nonce");
    }
    std::vector<uint8_t> negotiate;
    m_ntlm->negotiate(&negotiate);
    TSRequest request;
    request.version = m_clientVersion;
    request.negoTokens.push_back(m_bareNtlm ? negotiate : rdpspnego::encodeInit(negotiate));
    *out = request.encode();
    m_state = kAwaitChallenge;
    return kSend;
}

RDPCredSSP::Step RDPCredSSP::process(const uint8_t* in, size_t length, std::vector<uint8_t>* out) {
    out->clear();
    if (m_state != kAwaitChallenge && m_state != kAwaitPubKeyAuth)
        return fail(m_state == kInitial ? "The server's answer came before the start" : "The exchange is over");
    TSRequest request;
    std::string reason;
    if (!request.decode(in, length, &reason))
        return fail(reason);
    if (request.hasErrorCode && request.errorCode != 0)
        return serverError(request);
    if (request.version < 2)
        return fail("The server speaks a CredSSP version below 2");
    return m_state == kAwaitChallenge ? onChallenge(request, out) : onPubKeyAuth(request, out);
}

RDPCredSSP::Step RDPCredSSP::onChallenge(const TSRequest& request, std::vector<uint8_t>* out) {
    m_version = request.version < m_clientVersion ? request.version : m_clientVersion;
    if (request.negoTokens.size() != 1)
        return fail(m_bareNtlm ? "The server's answer carries no single NTLM challenge"
                               : "The server's answer carries no single SPNEGO token");
    const std::vector<uint8_t>& token = request.negoTokens[0];
    // The token may hold the NTLM message itself rather than SPNEGO's answer around it.
    static const uint8_t kNtlmSignature[8] = {'N', 'T', 'L', 'M', 'S', 'S', 'P', 0};
    if (token.size() >= sizeof kNtlmSignature && std::memcmp(token.data(), kNtlmSignature, sizeof kNtlmSignature) == 0)
        m_bareNtlm = true;
    else if (m_bareNtlm)
        return fail("The server's answer holds no NTLM challenge");
    std::vector<uint8_t> challenge;
    if (m_bareNtlm) {
        challenge = token;
    } else {
        rdpspnego::NegTokenResp resp;
        std::string reason;
        if (!resp.decode(token.data(), token.size(), &reason))
            return fail(reason);
        if (resp.negState == rdpspnego::kReject)
            return fail("The server rejected NTLM authentication");
        if (resp.negState != rdpspnego::kAcceptIncomplete || !resp.hasResponseToken)
            return fail("The server's SPNEGO answer holds no NTLM challenge");
        if (resp.hasSupportedMech && !resp.supportedMechIsNtlm)
            return fail("The server chose a mechanism other than NTLM");
        challenge = std::move(resp.responseToken);
    }
    std::vector<uint8_t> authenticate;
    if (!m_ntlm->authenticate(challenge.data(), challenge.size(), &authenticate))
        return fail(m_ntlm->error);

    TSRequest next;
    next.version = m_clientVersion;
    if (m_bareNtlm) {
        next.negoTokens.push_back(authenticate);
    } else {
        rdpspnego::NegTokenResp answer;
        answer.hasResponseToken = true;
        answer.responseToken = authenticate;
        answer.hasMechListMIC = true;
        answer.mechListMIC.assign(16, 0);
        std::vector<uint8_t> types = rdpspnego::mechTypes();
        if (!m_ntlm->sealing().signKeepingKeyState(types.data(), types.size(), answer.mechListMIC.data()))
            return fail("Signing the mechanism list failed");
        next.negoTokens.push_back(answer.encode());
    }
    bool sealed;
    if (m_version >= 5) {
        uint8_t hash[32];
        sealed = rdpcredssp::bindingHash(true, m_nonce, m_publicKey, hash) &&
                 m_ntlm->sealing().seal(hash, sizeof hash, &next.pubKeyAuth);
        next.clientNonce = m_nonce;
    } else {
        sealed = m_ntlm->sealing().seal(m_publicKey.data(), m_publicKey.size(), &next.pubKeyAuth);
    }
    if (!sealed)
        return fail("Sealing the public-key binding failed");
    *out = next.encode();
    m_state = kAwaitPubKeyAuth;
    return kSend;
}

RDPCredSSP::Step RDPCredSSP::onPubKeyAuth(const TSRequest& request, std::vector<uint8_t>* out) {
    // The server may close its SPNEGO side here, with its own mechListMIC.
    if (!request.negoTokens.empty() && !m_bareNtlm) {
        rdpspnego::NegTokenResp resp;
        std::string reason;
        if (request.negoTokens.size() != 1 ||
            !resp.decode(request.negoTokens[0].data(), request.negoTokens[0].size(), &reason))
            return fail(reason.empty() ? "The server's final SPNEGO answer is malformed" : reason);
        if (resp.negState == rdpspnego::kReject)
            return fail("The server rejected the NTLM authentication");
        if (resp.hasMechListMIC) {
            std::vector<uint8_t> types = rdpspnego::mechTypes();
            if (resp.mechListMIC.size() != 16 ||
                !m_ntlm->sealing().verifyKeepingKeyState(types.data(), types.size(), resp.mechListMIC.data()))
                return fail("The server's mechListMIC does not match");
        }
    }
    if (request.pubKeyAuth.empty())
        return fail("The server did not answer the public-key binding");
    std::vector<uint8_t> binding;
    if (!m_ntlm->sealing().unseal(request.pubKeyAuth.data(), request.pubKeyAuth.size(), &binding))
        return fail("The server's public-key binding does not unseal");
    bool match;
    if (m_version >= 5) {
        uint8_t hash[32];
        match = rdpcredssp::bindingHash(false, m_nonce, m_publicKey, hash) && binding.size() == 32 &&
                CRYPTO_memcmp(hash, binding.data(), 32) == 0;
    } else {
        std::vector<uint8_t> expected = m_publicKey;
        expected[0] = uint8_t(expected[0] + 1);
        match = binding == expected;
    }
    if (!match)
        return fail("The server's public-key binding does not match its certificate");

    std::vector<uint8_t> domain16;
    std::vector<uint8_t> user16;
    std::vector<uint8_t> password16;
    if (!rdpntlm::utf16(m_domain, &domain16) || !rdpntlm::utf16(m_user, &user16) ||
        !rdpntlm::utf16(m_password, &password16))
        return fail("The user name, domain or password is not valid UTF-8");
    std::vector<uint8_t> credentials = rdpcredssp::encodePasswordCredentials(domain16, user16, password16);
    rdpntlm::wipe(&password16);
    TSRequest last;
    last.version = m_clientVersion;
    bool sealed = m_ntlm->sealing().seal(credentials.data(), credentials.size(), &last.authInfo);
    rdpntlm::wipe(&credentials);
    if (!sealed)
        return fail("Sealing the credentials failed");
    *out = last.encode();
    m_state = kFinished;
    wipeSecrets();
    return kDone;
}
