#include "RDPNtlm.h"

#include "streams/KByteReader.h"
#include "streams/KByteWriter.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <cstring>
#include <ctime>

namespace rdpntlm {

namespace {

const uint8_t kSignature[8] = {'N', 'T', 'L', 'M', 'S', 'S', 'P', 0};
const uint32_t kClientFlags = kNegotiateUnicode | kRequestTarget | kNegotiateSign | kNegotiateSeal | kNegotiateNtlm |
                              kNegotiateAlwaysSign | kNegotiateExtendedSessionSecurity | kNegotiateVersion |
                              kNegotiate128 | kNegotiateKeyExchange | kNegotiate56;
// Version 10.0, NTLM revision 15.
const uint8_t kVersion[8] = {10, 0, 0x61, 0x4a, 0, 0, 0, 0x0f};
const size_t kAuthenticateHeader = 88;
const size_t kMicOffset = 72;

uint32_t rotl(uint32_t v, int s) { return (v << s) | (v >> (32 - s)); }

void md4Block(uint32_t h[4], const uint8_t block[64]) {
    uint32_t x[16];
    KByteReader words(block, 64);
    for (uint32_t& word : x)
        word = words.u32le();
    uint32_t v[4] = {h[0], h[1], h[2], h[3]};
    static const int kOrder2[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
    static const int kOrder3[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    static const int kShift[3][4] = {{3, 7, 11, 19}, {3, 5, 9, 13}, {3, 9, 11, 15}};
    for (int round = 0; round < 3; round++) {
        for (int i = 0; i < 16; i++) {
            int a = (4 - (i & 3)) & 3;
            uint32_t b = v[(a + 1) & 3];
            uint32_t c = v[(a + 2) & 3];
            uint32_t d = v[(a + 3) & 3];
            uint32_t f;
            int k;
            uint32_t add;
            if (round == 0) {
                f = (b & c) | (~b & d);
                k = i;
                add = 0;
            } else if (round == 1) {
                f = (b & c) | (b & d) | (c & d);
                k = kOrder2[i];
                add = 0x5a827999;
            } else {
                f = b ^ c ^ d;
                k = kOrder3[i];
                add = 0x6ed9eba1;
            }
            v[a] = rotl(v[a] + f + x[k] + add, kShift[round][i & 3]);
        }
    }
    for (int i = 0; i < 4; i++)
        h[i] += v[i];
    OPENSSL_cleanse(x, sizeof x);
}

// A length-and-offset field of a message, checked against the message.
bool field(const KByteReader& message, uint64_t at, Bytes* out) {
    const uint16_t size = message.u16leAt(at);
    const uint32_t offset = message.u32leAt(at + 4);
    const uint8_t* value = message.bytesAt(offset, size);
    if (!message.ok())
        return false;
    out->assign(value, value + size);
    return true;
}

uint64_t fileTimeNow() { return (uint64_t(std::time(nullptr)) + 11644473600ULL) * 10000000ULL; }

}  // namespace

void md4(const uint8_t* data, size_t length, uint8_t out[16]) {
    uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    size_t whole = length / 64;
    for (size_t i = 0; i < whole; i++)
        md4Block(h, data + 64 * i);
    uint8_t tail[128] = {};
    size_t rest = length % 64;
    if (rest)
        std::memcpy(tail, data + 64 * whole, rest);
    tail[rest] = 0x80;
    size_t blocks = rest < 56 ? 1 : 2;
    uint64_t bits = uint64_t(length) * 8;
    for (int i = 0; i < 8; i++)
        tail[64 * blocks - 8 + size_t(i)] = uint8_t(bits >> (8 * i));
    for (size_t i = 0; i < blocks; i++)
        md4Block(h, tail + 64 * i);
    KByteWriter digest(out, 16);
    for (uint32_t word : h)
        digest.u32le(word);
    OPENSSL_cleanse(tail, sizeof tail);
    OPENSSL_cleanse(h, sizeof h);
}

bool utf16(const std::string& text, Bytes* out) {
    out->clear();
    KByteWriter units(*out);
    size_t i = 0;
    while (i < text.size()) {
        uint8_t c = uint8_t(text[i]);
        uint32_t code;
        size_t extra;
        if (c < 0x80) {
            code = c;
            extra = 0;
        } else if ((c & 0xe0) == 0xc0) {
            code = c & 0x1f;
            extra = 1;
        } else if ((c & 0xf0) == 0xe0) {
            code = c & 0x0f;
            extra = 2;
        } else if ((c & 0xf8) == 0xf0) {
            code = c & 0x07;
            extra = 3;
        } else {
            return false;
        }
        if (text.size() - i - 1 < extra)
            return false;
        for (size_t k = 1; k <= extra; k++) {
            uint8_t next = uint8_t(text[i + k]);
            if ((next & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3f);
        }
        i += extra + 1;
        if (code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        if (code >= 0x10000) {
            code -= 0x10000;
            units.u16le(uint16_t(0xd800 | (code >> 10)));
            units.u16le(uint16_t(0xdc00 | (code & 0x3ff)));
        } else {
            units.u16le(uint16_t(code));
        }
    }
    return true;
}

Bytes upperCase(const Bytes& text) {
    Bytes out = text;
    KByteReader in(text.data(), text.size());
    KByteWriter upper(out.data(), out.size());
    while (in.remaining() >= 2) {
        uint16_t c = in.u16le();
        if ((c >= 'a' && c <= 'z') || (c >= 0xe0 && c <= 0xfe && c != 0xf7))
            c = uint16_t(c - 0x20);
        else if (c == 0xff)
            c = 0x178;
        upper.u16le(c);
    }
    return out;
}

void wipe(Bytes* bytes) {
    if (!bytes->empty())
        OPENSSL_cleanse(bytes->data(), bytes->size());
    bytes->clear();
}

void wipe(std::string* text) {
    if (!text->empty())
        OPENSSL_cleanse(&(*text)[0], text->size());
    text->clear();
}

bool ntowfv2(const Bytes& password16, const Bytes& user16, const Bytes& domain16, uint8_t out[16]) {
    uint8_t hash[16];
    md4(password16.data(), password16.size(), hash);
    Bytes user = upperCase(user16);
    bool ok = hmacMd5(hash, 16, {{user.data(), user.size()}, {domain16.data(), domain16.size()}}, out);
    OPENSSL_cleanse(hash, sizeof hash);
    return ok;
}

Bytes clientBlob(uint64_t fileTime, const uint8_t clientChallenge[8], const Bytes& avPairs) {
    Bytes temp = {1, 1, 0, 0, 0, 0, 0, 0};
    KByteWriter blob(temp);
    blob.u64le(fileTime);
    blob.bytes(clientChallenge, 8);
    blob.u32le(0);
    blob.bytes(avPairs.data(), avPairs.size());
    blob.u32le(0);
    return temp;
}

bool computeResponses(const uint8_t responseKey[16], const uint8_t serverChallenge[8], const uint8_t clientChallenge[8],
                      const Bytes& temp, Responses* out) {
    if (!hmacMd5(responseKey, 16, {{serverChallenge, 8}, {temp.data(), temp.size()}}, out->ntProofStr))
        return false;
    out->ntChallengeResponse.assign(out->ntProofStr, out->ntProofStr + 16);
    out->ntChallengeResponse.insert(out->ntChallengeResponse.end(), temp.begin(), temp.end());
    uint8_t lm[16];
    if (!hmacMd5(responseKey, 16, {{serverChallenge, 8}, {clientChallenge, 8}}, lm))
        return false;
    out->lmChallengeResponse.assign(lm, lm + 16);
    out->lmChallengeResponse.insert(out->lmChallengeResponse.end(), clientChallenge, clientChallenge + 8);
    return hmacMd5(responseKey, 16, {{out->ntProofStr, 16}}, out->sessionBaseKey);
}

bool channelBindingsHash(const uint8_t* certificateDer, size_t length, uint8_t out[16]) {
    const uint8_t* at = certificateDer;
    if (length > 0x7fffffff)
        return false;
    X509* certificate = d2i_X509(nullptr, &at, long(length));
    if (!certificate)
        return false;
    int digestNid = NID_undef;
    int keyNid = NID_undef;
    if (!OBJ_find_sigid_algs(X509_get_signature_nid(certificate), &digestNid, &keyNid))
        digestNid = NID_undef;
    X509_free(certificate);
    // MD5, SHA-1 and signatures without a single hash take SHA-256.
    const EVP_MD* md = nullptr;
    if (digestNid != NID_undef && digestNid != NID_md5 && digestNid != NID_sha1)
        md = EVP_get_digestbynid(digestNid);
    if (!md)
        md = EVP_sha256();
    uint8_t hash[EVP_MAX_MD_SIZE];
    unsigned hashLength = 0;
    if (EVP_Digest(certificateDer, length, hash, &hashLength, md, nullptr) != 1)
        return false;
    static const char kPrefix[] = "tls-server-end-point:";
    Bytes bindings(16, 0);  // initiator and acceptor: no address type, no address
    KByteWriter application(bindings);
    application.u32le(uint32_t(sizeof kPrefix - 1 + hashLength));
    application.bytes(kPrefix, sizeof kPrefix - 1);
    application.bytes(hash, hashLength);
    return rdpsec::md5(out, {{bindings.data(), bindings.size()}});
}

bool parseAvPairs(const uint8_t* data, size_t length, std::vector<AvPair>* out) {
    out->clear();
    KByteReader in(data, length);
    while (true) {
        const uint16_t id = in.u16le();
        const uint16_t size = in.u16le();
        const uint8_t* value = in.bytes(size);
        if (!in.ok())
            return false;
        if (id == kAvEol)
            return size == 0;
        out->push_back({id, Bytes(value, value + size)});
    }
}

Bytes writeAvPairs(const std::vector<AvPair>& pairs) {
    KByteWriter out;
    for (const AvPair& pair : pairs) {
        out.u16le(pair.id);
        out.u16le(uint16_t(pair.value.size()));
        out.bytes(pair.value.data(), pair.value.size());
    }
    out.u32le(0);
    return out.takeBytes();
}

bool Challenge::decode(const uint8_t* data, size_t length, std::string* error) {
    if (length < 48) {
        *error = "The NTLM challenge is shorter than its header";
        return false;
    }
    const KByteReader in(data, length);
    if (std::memcmp(data, kSignature, 8) != 0 || in.u32leAt(8) != 2) {
        *error = "The NTLM challenge has a wrong signature or type";
        return false;
    }
    flags = in.u32leAt(20);
    std::memcpy(serverChallenge, data + 24, 8);
    if (!field(in, 12, &targetName) || !field(in, 40, &targetInfo)) {
        *error = "A field of the NTLM challenge lies outside the message";
        return false;
    }
    if (flags & kNegotiateVersion) {
        // The version sits after the fixed fields when the payload leaves room for it.
        if (length >= 56)
            std::memcpy(version, data + 48, 8);
    }
    if (!(flags & kNegotiateTargetInfo) || targetInfo.empty()) {
        *error = "The NTLM challenge carries no target information";
        return false;
    }
    if (!parseAvPairs(targetInfo.data(), targetInfo.size(), &pairs)) {
        *error = "The target information of the NTLM challenge is malformed";
        return false;
    }
    return true;
}

// --- Sealing -------------------------------------------------------------------------------

Sealing::~Sealing() {
    OPENSSL_cleanse(&m_keys, sizeof m_keys);
    OPENSSL_cleanse(&m_send, sizeof m_send);
    OPENSSL_cleanse(&m_receive, sizeof m_receive);
}

bool Sealing::init(const uint8_t key[16], bool asClient, bool keyExchange) {
    static const char kClientSign[] = "session key to client-to-server signing key magic constant";
    static const char kClientSeal[] = "session key to client-to-server sealing key magic constant";
    static const char kServerSign[] = "session key to server-to-client signing key magic constant";
    static const char kServerSeal[] = "session key to server-to-client sealing key magic constant";
    auto derive = [key](const char* magic, size_t size, uint8_t out[16]) {
        return rdpsec::md5(out, {{key, 16}, {reinterpret_cast<const uint8_t*>(magic), size}});
    };
    // The constants are hashed with their terminating zero.
    bool ok = derive(asClient ? kClientSign : kServerSign, sizeof kClientSign, m_keys.sendSign) &&
              derive(asClient ? kClientSeal : kServerSeal, sizeof kClientSeal, m_keys.sendSeal) &&
              derive(asClient ? kServerSign : kClientSign, sizeof kClientSign, m_keys.receiveSign) &&
              derive(asClient ? kServerSeal : kClientSeal, sizeof kClientSeal, m_keys.receiveSeal);
    if (!ok)
        return false;
    m_send.setKey(m_keys.sendSeal, 16);
    m_receive.setKey(m_keys.receiveSeal, 16);
    m_sendSeq = 0;
    m_receiveSeq = 0;
    m_keyExchange = keyExchange;
    m_ready = true;
    return true;
}

bool Sealing::signature(const uint8_t signKey[16], Rc4* rc4, uint32_t seq, const uint8_t* data, size_t length,
                        uint8_t out[16]) {
    uint8_t seqBytes[4];
    KByteWriter(seqBytes).u32le(seq);
    uint8_t mac[16];
    if (!hmacMd5(signKey, 16, {{seqBytes, 4}, {data, length}}, mac))
        return false;
    if (m_keyExchange)
        rc4->process(mac, 8);
    KByteWriter checksum(out, 16);
    checksum.u32le(1);
    checksum.bytes(mac, 8);
    checksum.bytes(seqBytes, 4);
    return true;
}

bool Sealing::seal(const uint8_t* data, size_t length, Bytes* out) {
    if (!m_ready)
        return false;
    out->assign(16, 0);
    out->insert(out->end(), data, data + length);
    m_send.process(out->data() + 16, length);
    return signature(m_keys.sendSign, &m_send, m_sendSeq++, data, length, out->data());
}

bool Sealing::unseal(const uint8_t* data, size_t length, Bytes* out) {
    if (!m_ready || length < 16)
        return false;
    out->assign(data + 16, data + length);
    m_receive.process(out->data(), out->size());
    uint8_t expected[16];
    if (!signature(m_keys.receiveSign, &m_receive, m_receiveSeq++, out->data(), out->size(), expected) ||
        CRYPTO_memcmp(expected, data, 16) != 0) {
        wipe(out);
        return false;
    }
    return true;
}

bool Sealing::sealPart(uint8_t* message, size_t length, size_t offset, size_t count, uint8_t out[16]) {
    if (!m_ready || offset > length || count > length - offset)
        return false;
    // The key stream encrypts the part first, then the checksum, which is over the plain bytes.
    Bytes plain(message, message + length);
    m_send.process(message + offset, count);
    const bool ok = signature(m_keys.sendSign, &m_send, m_sendSeq++, plain.data(), plain.size(), out);
    wipe(&plain);
    return ok;
}

bool Sealing::unsealPart(uint8_t* message, size_t length, size_t offset, size_t count, const uint8_t given[16]) {
    if (!m_ready || offset > length || count > length - offset)
        return false;
    m_receive.process(message + offset, count);
    uint8_t expected[16];
    return signature(m_keys.receiveSign, &m_receive, m_receiveSeq++, message, length, expected) &&
           CRYPTO_memcmp(expected, given, 16) == 0;
}

bool Sealing::sign(const uint8_t* data, size_t length, uint8_t out[16]) {
    return m_ready && signature(m_keys.sendSign, &m_send, m_sendSeq++, data, length, out);
}

bool Sealing::verify(const uint8_t* data, size_t length, const uint8_t given[16]) {
    uint8_t expected[16];
    return m_ready && signature(m_keys.receiveSign, &m_receive, m_receiveSeq++, data, length, expected) &&
           CRYPTO_memcmp(expected, given, 16) == 0;
}

bool Sealing::signKeepingKeyState(const uint8_t* data, size_t length, uint8_t out[16]) {
    Rc4 saved = m_send;
    bool ok = sign(data, length, out);
    m_send = saved;
    OPENSSL_cleanse(&saved, sizeof saved);
    return ok;
}

bool Sealing::verifyKeepingKeyState(const uint8_t* data, size_t length, const uint8_t given[16]) {
    Rc4 saved = m_receive;
    bool ok = verify(data, length, given);
    m_receive = saved;
    OPENSSL_cleanse(&saved, sizeof saved);
    return ok;
}

// --- Client --------------------------------------------------------------------------------

Client::Client(const std::string& user, const std::string& domain, const std::string& password) {
    m_credentialsValid = utf16(user, &m_user16) && utf16(domain, &m_domain16) && utf16(password, &m_password16);
}

Client::~Client() {
    wipe(&m_password16);
    OPENSSL_cleanse(m_randomSessionKey, sizeof m_randomSessionKey);
    OPENSSL_cleanse(m_exportedSessionKey, sizeof m_exportedSessionKey);
}

void Client::setChannelBindings(const uint8_t hash[16]) {
    std::memcpy(m_bindings, hash, 16);
    m_haveBindings = true;
}

void Client::setFixedRandoms(const uint8_t clientChallenge[8], const uint8_t randomSessionKey[16], uint64_t fileTime) {
    std::memcpy(m_clientChallenge, clientChallenge, 8);
    std::memcpy(m_randomSessionKey, randomSessionKey, 16);
    m_fileTime = fileTime;
    m_fixed = true;
}

bool Client::negotiate(Bytes* out) {
    out->assign(kSignature, kSignature + 8);
    KByteWriter w(*out);
    w.u32le(1);
    w.u32le(kClientFlags);
    w.zeros(16);  // no domain, no workstation
    w.bytes(kVersion, 8);
    m_negotiate = *out;
    return true;
}

bool Client::authenticate(const uint8_t* data, size_t length, Bytes* out) {
    if (!m_credentialsValid) {
        error = "The user name, domain or password is not valid UTF-8";
        return false;
    }
    if (m_negotiate.empty()) {
        error = "The NTLM challenge came before the negotiation";
        return false;
    }
    Challenge challenge;
    if (!challenge.decode(data, length, &error))
        return false;
    if (!(challenge.flags & kNegotiateUnicode) || !(challenge.flags & kNegotiateExtendedSessionSecurity)) {
        error = "The server offers neither Unicode nor extended session security for NTLM";
        return false;
    }
    m_flags = (challenge.flags & kClientFlags) | kNegotiateUnicode;
    if (!m_fixed) {
        if (RAND_bytes(m_clientChallenge, 8) != 1 || RAND_bytes(m_randomSessionKey, 16) != 1) {
            error = "No random bytes for NTLM";
            return false;
        }
        m_fileTime = fileTimeNow();
    }

    // The client's AV pairs: the server's, with our flags (a MIC follows) and the channel bindings.
    uint64_t fileTime = m_fileTime;
    bool serverTime = false;
    uint32_t avFlags = 0;
    std::vector<AvPair> pairs;
    for (const AvPair& pair : challenge.pairs) {
        if (pair.id == kAvTimestamp && pair.value.size() == 8) {
            fileTime = KByteReader(pair.value.data(), 8).u64le();
            serverTime = true;
        }
        if (pair.id == kAvFlags && pair.value.size() == 4)
            avFlags = KByteReader(pair.value.data(), 4).u32le();
        if (pair.id != kAvFlags && pair.id != kAvChannelBindings)
            pairs.push_back(pair);
    }
    Bytes flagValue;
    KByteWriter(flagValue).u32le(avFlags | 0x2);
    pairs.push_back({kAvFlags, flagValue});
    Bytes bindingValue(m_bindings, m_bindings + 16);
    pairs.push_back({kAvChannelBindings, bindingValue});
    Bytes temp = clientBlob(fileTime, m_clientChallenge, writeAvPairs(pairs));

    uint8_t responseKey[16];
    if (!ntowfv2(m_password16, m_user16, m_domain16, responseKey)) {
        error = "NTLM hashing failed";
        return false;
    }
    Responses responses;
    bool ok = computeResponses(responseKey, challenge.serverChallenge, m_clientChallenge, temp, &responses);
    OPENSSL_cleanse(responseKey, sizeof responseKey);
    if (!ok) {
        error = "NTLM hashing failed";
        return false;
    }
    // With a server time stamp the LM response is zeros.
    if (serverTime)
        responses.lmChallengeResponse.assign(24, 0);

    // The key exchange key is the session base key; with key exchange the exported key is our
    // random one, sent encrypted with it.
    Bytes encryptedKey;
    if (m_flags & kNegotiateKeyExchange) {
        encryptedKey.assign(m_randomSessionKey, m_randomSessionKey + 16);
        Sealing::Rc4 rc4;
        rc4.setKey(responses.sessionBaseKey, 16);
        rc4.process(encryptedKey.data(), 16);
        OPENSSL_cleanse(&rc4, sizeof rc4);
        std::memcpy(m_exportedSessionKey, m_randomSessionKey, 16);
    } else {
        std::memcpy(m_exportedSessionKey, responses.sessionBaseKey, 16);
    }
    OPENSSL_cleanse(responses.sessionBaseKey, sizeof responses.sessionBaseKey);

    Bytes message(kAuthenticateHeader, 0);
    std::memcpy(message.data(), kSignature, 8);
    KByteWriter w(message);
    w.u32leAt(8, 3);
    auto addField = [&w](uint64_t at, const Bytes& value) {
        w.u16leAt(at, uint16_t(value.size()));
        w.u16leAt(at + 2, uint16_t(value.size()));
        w.u32leAt(at + 4, uint32_t(w.size()));
        w.bytes(value.data(), value.size());
    };
    addField(28, m_domain16);
    addField(36, m_user16);
    addField(44, Bytes());
    addField(12, responses.lmChallengeResponse);
    addField(20, responses.ntChallengeResponse);
    addField(52, encryptedKey);
    w.u32leAt(60, m_flags);
    std::memcpy(&message[64], kVersion, 8);
    uint8_t mic[16];
    if (!hmacMd5(m_exportedSessionKey, 16,
                 {{m_negotiate.data(), m_negotiate.size()}, {data, length}, {message.data(), message.size()}}, mic)) {
        error = "NTLM hashing failed";
        return false;
    }
    std::memcpy(&message[kMicOffset], mic, 16);
    if (!m_sealing.init(m_exportedSessionKey, true, (m_flags & kNegotiateKeyExchange) != 0)) {
        error = "NTLM key derivation failed";
        return false;
    }
    *out = std::move(message);
    return true;
}

}  // namespace rdpntlm
