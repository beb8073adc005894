// The CredSSP client of network-level authentication, run over the TLS connection: SPNEGO with
// NTLM in TS Requests, the binding of the server's public key (encrypted for versions 2 to 4, a
// hash with the client nonce from version 5), and the user's credentials sealed at the end.
// Pure code over byte buffers: the connection sequence sends what a step gives and feeds in
// each TS Request the server answers.
#pragma once

#include "RDPNtlm.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rdpcredssp {

using Bytes = std::vector<uint8_t>;

// TSRequest ::= SEQUENCE { version [0], negoTokens [1], authInfo [2], pubKeyAuth [3],
// errorCode [4], clientNonce [5] }.
struct TSRequest {
    uint32_t version = 0;
    std::vector<Bytes> negoTokens;
    Bytes authInfo;
    Bytes pubKeyAuth;
    bool hasErrorCode = false;
    uint32_t errorCode = 0;
    Bytes clientNonce;

    Bytes encode() const;
    bool decode(const uint8_t* data, size_t length, std::string* error);
};

// TSCredentials { credType 1, TSPasswordCreds { domainName, userName, password } } with the
// strings in UTF-16LE.
Bytes encodePasswordCredentials(const Bytes& domain16, const Bytes& user16, const Bytes& password16);
bool decodePasswordCredentials(const uint8_t* data, size_t length, Bytes* domain16, Bytes* user16, Bytes* password16);

// The hashes of the public-key binding from version 5: SHA-256 of the magic with its zero,
// the nonce and the key.
bool bindingHash(bool clientToServer, const Bytes& nonce, const Bytes& publicKey, uint8_t out[32]);

// A sentence for the NTSTATUS codes a server gives as its errorCode, empty when unknown.
std::string errorText(uint32_t code);

// The number of bytes of the TS Request at the start of `data`, 0 while more are needed, or
// SIZE_MAX when it cannot be a TS Request: lets the caller cut TS Requests from the TLS stream.
size_t requestLength(const uint8_t* data, size_t length);

}  // namespace rdpcredssp

class RDPCredSSP {
public:
    // kSend: send `out`, then feed the server's next TS Request to process().
    // kDone: send `out` (the sealed credentials); the exchange is over.
    // kRefused: the exchange failed; `error` says why, serverErrorCode holds the server's code when it sent one.
    enum Step { kSend, kDone, kRefused };

    // serverPublicKey: the subjectPublicKey of the server certificate's SubjectPublicKeyInfo
    // (the BIT STRING's content without its unused-bits byte), as CredSSP binds it.
    // serverCertificateDer: the TLS server certificate, for the channel bindings.
    RDPCredSSP(const std::string& user, const std::string& domain, const std::string& password,
               const std::vector<uint8_t>& serverPublicKey, const std::vector<uint8_t>& serverCertificateDer);
    ~RDPCredSSP();
    RDPCredSSP(const RDPCredSSP&) = delete;
    RDPCredSSP& operator=(const RDPCredSSP&) = delete;

    Step start(std::vector<uint8_t>* out);
    Step process(const uint8_t* in, size_t length, std::vector<uint8_t>* out);

    // The NTLM messages travel in the TS Requests as they are, without SPNEGO around them (some
    // servers take only that form). Set before start(); a server that answers the SPNEGO form
    // with a bare NTLM challenge switches the exchange to this form by itself.
    void setBareNtlm(bool bare) { m_bareNtlm = bare; }
    bool bareNtlm() const { return m_bareNtlm; }

    // The version the client offers (2 to 6; 6 unless changed before start()).
    void setVersion(uint32_t version) { m_clientVersion = version; }
    // The version both sides speak, known after the server's first answer.
    uint32_t negotiatedVersion() const { return m_version; }
    // Fixed randoms for tests: the NTLM client challenge, session key and time, and the nonce.
    void setFixedRandoms(const uint8_t clientChallenge[8], const uint8_t randomSessionKey[16], uint64_t fileTime,
                         const uint8_t nonce[32]);

    std::string error;
    uint32_t serverErrorCode = 0;

private:
    enum State { kInitial, kAwaitChallenge, kAwaitPubKeyAuth, kFinished };
    Step fail(const std::string& reason);
    Step serverError(const rdpcredssp::TSRequest& request);
    Step onChallenge(const rdpcredssp::TSRequest& request, std::vector<uint8_t>* out);
    Step onPubKeyAuth(const rdpcredssp::TSRequest& request, std::vector<uint8_t>* out);
    void wipeSecrets();

    std::string m_user;
    std::string m_domain;
    std::string m_password;
    std::vector<uint8_t> m_publicKey;
    std::vector<uint8_t> m_certificate;
    std::unique_ptr<rdpntlm::Client> m_ntlm;
    std::vector<uint8_t> m_nonce;
    bool m_fixedNonce = false;
    bool m_bareNtlm = false;
    uint32_t m_clientVersion = 6;
    uint32_t m_version = 0;
    State m_state = kInitial;
};
