// The NTLM v2 client of network-level authentication: the NEGOTIATE message, the server's
// CHALLENGE with its target information, the AUTHENTICATE message with the NTLMv2 responses,
// the MIC and the channel bindings, the exported session key, and the signing and sealing of
// the messages that follow. Pure code over byte buffers.
#pragma once

#include "RDPSecurityPrimitives.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace rdpntlm {

using Bytes = std::vector<uint8_t>;
using Run = rdpsec::Run;

enum : uint32_t {
    kNegotiateUnicode = 0x00000001,
    kNegotiateOem = 0x00000002,
    kRequestTarget = 0x00000004,
    kNegotiateSign = 0x00000010,
    kNegotiateSeal = 0x00000020,
    kNegotiateNtlm = 0x00000200,
    kNegotiateAlwaysSign = 0x00008000,
    kTargetTypeDomain = 0x00010000,
    kTargetTypeServer = 0x00020000,
    kNegotiateExtendedSessionSecurity = 0x00080000,
    kNegotiateTargetInfo = 0x00800000,
    kNegotiateVersion = 0x02000000,
    kNegotiate128 = 0x20000000,
    kNegotiateKeyExchange = 0x40000000,
    kNegotiate56 = 0x80000000,
};

enum : uint16_t {
    kAvEol = 0,
    kAvNbComputerName = 1,
    kAvNbDomainName = 2,
    kAvDnsComputerName = 3,
    kAvDnsDomainName = 4,
    kAvDnsTreeName = 5,
    kAvFlags = 6,
    kAvTimestamp = 7,
    kAvSingleHost = 8,
    kAvTargetName = 9,
    kAvChannelBindings = 10,
};

// Primitives. MD4 is our own (current OpenSSL keeps it out of its default provider).
void md4(const uint8_t* data, size_t length, uint8_t out[16]);
using rdpsec::hmacMd5;
// UTF-8 to UTF-16LE; false on malformed UTF-8.
bool utf16(const std::string& text, Bytes* out);
// Upper case of the ASCII and Latin-1 letters of a UTF-16LE string.
Bytes upperCase(const Bytes& utf16le);
// Wipes the bytes of a buffer in a way the compiler keeps.
void wipe(Bytes* bytes);
void wipe(std::string* text);

// NTOWFv2 (equal to LMOWFv2): HMAC_MD5(MD4(password), upper(user) + domain), all UTF-16LE.
bool ntowfv2(const Bytes& password16, const Bytes& user16, const Bytes& domain16, uint8_t out[16]);

// The NTLMv2 responses from the response key, the challenges and the client's blob `temp`
// (0x01 0x01, six zeros, the time, the client challenge, four zeros, the AV pairs, four zeros).
struct Responses {
    uint8_t ntProofStr[16];
    Bytes ntChallengeResponse;  // NTProofStr + temp
    Bytes lmChallengeResponse;  // LMv2: HMAC_MD5(key, server + client challenge) + client challenge
    uint8_t sessionBaseKey[16];
};
bool computeResponses(const uint8_t responseKey[16], const uint8_t serverChallenge[8], const uint8_t clientChallenge[8],
                      const Bytes& temp, Responses* out);
Bytes clientBlob(uint64_t fileTime, const uint8_t clientChallenge[8], const Bytes& avPairs);

// The MD5 of the channel bindings structure for "tls-server-end-point" (the hash of the TLS
// server certificate, SHA-256 for MD5 and SHA-1 signatures, else the signature's own hash).
bool channelBindingsHash(const uint8_t* certificateDer, size_t length, uint8_t out[16]);

struct AvPair {
    uint16_t id;
    Bytes value;
};
bool parseAvPairs(const uint8_t* data, size_t length, std::vector<AvPair>* out);
Bytes writeAvPairs(const std::vector<AvPair>& pairs);  // ends with MsvAvEOL

struct Challenge {
    uint32_t flags = 0;
    uint8_t serverChallenge[8] = {};
    Bytes targetName;
    Bytes targetInfo;  // raw, as the server sent it
    std::vector<AvPair> pairs;
    uint8_t version[8] = {};
    // False, with a reason, for anything shorter than its fields or pointing outside the message.
    bool decode(const uint8_t* data, size_t length, std::string* error);
};

// The signing and sealing of one side after authentication (extended session security, the
// connection-oriented RC4 handles that run across messages).
class Sealing {
public:
    Sealing() = default;
    ~Sealing();
    Sealing(const Sealing&) = delete;
    Sealing& operator=(const Sealing&) = delete;
    // asClient: the client's keys send, the server's receive; else the reverse.
    bool init(const uint8_t exportedSessionKey[16], bool asClient, bool keyExchange);
    // The 16-byte signature followed by the encrypted message.
    bool seal(const uint8_t* data, size_t length, Bytes* out);
    // The reverse: checks the signature and the sequence number.
    bool unseal(const uint8_t* data, size_t length, Bytes* out);
    // GSS_GetMIC and GSS_VerifyMIC: a signature alone.
    bool sign(const uint8_t* data, size_t length, uint8_t signature[16]);
    bool verify(const uint8_t* data, size_t length, const uint8_t signature[16]);
    // A message of which only a part travels encrypted (an RPC PDU: its header and trailer in
    // the clear, its stub sealed): the signature covers the whole plain message, the bytes
    // [offset, offset + count) are encrypted, or decrypted and checked, in place.
    bool sealPart(uint8_t* message, size_t length, size_t offset, size_t count, uint8_t signature[16]);
    bool unsealPart(uint8_t* message, size_t length, size_t offset, size_t count, const uint8_t signature[16]);
    // The same for the SPNEGO mechListMIC: the sequence number advances, but the RC4 state is
    // left as it was, so that the first message after it starts from the same key state.
    bool signKeepingKeyState(const uint8_t* data, size_t length, uint8_t signature[16]);
    bool verifyKeepingKeyState(const uint8_t* data, size_t length, const uint8_t signature[16]);

    struct Keys {
        uint8_t sendSign[16];
        uint8_t sendSeal[16];
        uint8_t receiveSign[16];
        uint8_t receiveSeal[16];
    };
    const Keys& keys() const { return m_keys; }

    // RC4, continuing its key stream across calls.
    using Rc4 = rdpsec::RC4;

private:
    bool signature(const uint8_t sign[16], Rc4* rc4, uint32_t seq, const uint8_t* data, size_t length, uint8_t out[16]);

    Keys m_keys = {};
    Rc4 m_send = {};
    Rc4 m_receive = {};
    uint32_t m_sendSeq = 0;
    uint32_t m_receiveSeq = 0;
    bool m_keyExchange = true;
    bool m_ready = false;
};

class Client {
public:
    // Credentials as UTF-8; a "DOMAIN\user" or "user@domain" name is not split here.
    Client(const std::string& user, const std::string& domain, const std::string& password);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // The MD5 of the channel bindings to put in the AUTHENTICATE message.
    void setChannelBindings(const uint8_t hash[16]);
    // Fixed values in place of the random ones and the clock, for the document's examples.
    void setFixedRandoms(const uint8_t clientChallenge[8], const uint8_t randomSessionKey[16], uint64_t fileTime);

    bool negotiate(Bytes* out);
    bool authenticate(const uint8_t* challenge, size_t length, Bytes* out);

    const uint8_t* exportedSessionKey() const { return m_exportedSessionKey; }
    uint32_t negotiatedFlags() const { return m_flags; }
    Sealing& sealing() { return m_sealing; }

    std::string error;

private:
    Bytes m_user16;
    Bytes m_domain16;
    Bytes m_password16;
    bool m_credentialsValid = true;
    Bytes m_negotiate;
    uint8_t m_bindings[16] = {};
    bool m_haveBindings = false;
    bool m_fixed = false;
    uint8_t m_clientChallenge[8] = {};
    uint8_t m_randomSessionKey[16] = {};
    uint64_t m_fileTime = 0;
    uint8_t m_exportedSessionKey[16] = {};
    uint32_t m_flags = 0;
    Sealing m_sealing;
};

}  // namespace rdpntlm
