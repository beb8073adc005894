#include "RDPStandardSecurity.h"

#include "RDPSecurityPrimitives.h"
#include "crypto/KCryptoAlgorithms.h"
#include "streams/KByteReader.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstring>

namespace {

// Wipes each of the key arrays given.
template <typename... Arrays>
void cleanseAll(Arrays&... arrays) {
    (OPENSSL_cleanse(arrays, sizeof(arrays)), ...);
}

enum : uint32_t {
    kCertChainVersion1 = 0x00000001,  // proprietary
    kCertChainVersion2 = 0x00000002,  // X.509 chain
    kCertChainVersionMask = 0x7FFFFFFF,
    kSignatureAlgRSA = 0x00000001,
    kKeyExchangeAlgRSA = 0x00000001,
    kRSAMagic = 0x31415352,  // "RSA1"
};

enum : uint16_t {
    kBlobRSAKey = 0x0006,
    kBlobRSASignature = 0x0008,
};

// A chain longer than this is refused before anything is allocated for it.
constexpr uint32_t kMaxCertificates = 200;
// 16,384-bit keys are far beyond anything a server sends; the bound keeps the modular
// exponentiation of a hostile certificate short.
constexpr uint32_t kMaxModulusBytes = 2048;

// The Terminal Services signing key (public part) that signs every proprietary certificate.
const uint8_t kSigningModulus[64] = {
    0x3d, 0x3a, 0x5e, 0xbd, 0x72, 0x43, 0x3e, 0xc9, 0x4d, 0xbb, 0xc1, 0x1e, 0x4a, 0xba, 0x5f, 0xcb,
    0x3e, 0x88, 0x20, 0x87, 0xef, 0xf5, 0xc1, 0xe2, 0xd7, 0xb7, 0x6b, 0x9a, 0xf2, 0x52, 0x45, 0x95,
    0xce, 0x63, 0x65, 0x6b, 0x58, 0x3a, 0xfe, 0xef, 0x7c, 0xe7, 0xbf, 0xfe, 0x3d, 0xf6, 0x5c, 0x7d,
    0x6c, 0x5e, 0x06, 0x09, 0x1a, 0xf5, 0x61, 0xbb, 0x20, 0x93, 0x09, 0x5f, 0x05, 0x6d, 0xea, 0x87,
};
const uint32_t kSigningExponent = 0xc0887b5b;

bool fail(std::string* error, const char* text) {
    if (error)
        *error = text;
    return false;
}

bool parseProprietary(const uint8_t* data, size_t length, const uint8_t* signingModulus, size_t signingLength,
                      uint32_t signingExponent, RDPServerCertificate* out, std::string* error) {
    KByteReader reader(data, length);
    reader.u32le();  // dwVersion, checked by the caller
    uint32_t sigAlg = reader.u32le();
    uint32_t keyAlg = reader.u32le();
    uint16_t keyBlobType = reader.u16le();
    uint16_t keyBlobLength = reader.u16le();
    if (!reader.ok())
        return fail(error, "the proprietary certificate is shorter than its header");
    if (sigAlg != kSignatureAlgRSA || keyAlg != kKeyExchangeAlgRSA)
        return fail(error, "the proprietary certificate names an unknown algorithm");
    if (keyBlobType != kBlobRSAKey)
        return fail(error, "the proprietary certificate has no RSA public key blob");
    const uint8_t* keyBlob = reader.bytes(keyBlobLength);
    if (!keyBlob)
        return fail(error, "the proprietary certificate's public key blob runs past its end");
    size_t signedLength = reader.position();

    KByteReader key(keyBlob, keyBlobLength);
    uint32_t magic = key.u32le();
    uint32_t keyLength = key.u32le();
    uint32_t bitLength = key.u32le();
    key.u32le();  // datalen
    uint32_t exponent = key.u32le();
    if (!key.ok())
        return fail(error, "the proprietary certificate's public key is shorter than its header");
    if (magic != kRSAMagic)
        return fail(error, "the proprietary certificate's public key is not an RSA public key");
    if (bitLength == 0 || bitLength % 8 != 0 || bitLength / 8 > kMaxModulusBytes || keyLength < bitLength / 8)
        return fail(error, "the proprietary certificate's public key has an impossible size");
    const uint8_t* modulus = key.bytes(keyLength);
    if (!modulus)
        return fail(error, "the proprietary certificate's modulus runs past its blob");
    if (exponent == 0)
        return fail(error, "the proprietary certificate's public exponent is zero");

    uint16_t signatureType = reader.u16le();
    uint16_t signatureLength = reader.u16le();
    if (!reader.ok() || signatureType != kBlobRSASignature)
        return fail(error, "the proprietary certificate has no signature blob");
    const uint8_t* signature = reader.bytes(signatureLength);
    if (!signature || signatureLength < signingLength)
        return fail(error, "the proprietary certificate's signature is truncated");

    uint8_t hash[16];
    if (!rdpsec::md5(hash, {{data, signedLength}}))
        return fail(error, "MD5 is not available");
    std::vector<uint8_t> decrypted;
    if (!rdpsec::rsaPublic(signature, signingLength, signingModulus, signingLength, signingExponent, &decrypted))
        return fail(error, "the proprietary certificate's signature could not be decrypted");
    // The signed value is 63 bytes: the hash, a zero, 0xFF filling and a final 0x01.
    bool good = decrypted.size() == signingLength && signingLength >= 20 &&
                std::memcmp(decrypted.data(), hash, sizeof(hash)) == 0 && decrypted[16] == 0x00 &&
                decrypted[signingLength - 2] == 0x01 && decrypted[signingLength - 1] == 0x00;
    for (size_t i = 17; good && i < signingLength - 2; i++)
        good = decrypted[i] == 0xFF;
    if (!good)
        return fail(error, "the proprietary certificate's signature does not match the Terminal Services signing key");

    out->proprietary = true;
    out->modulus.assign(modulus, modulus + bitLength / 8);
    out->exponent = exponent;
    return true;
}

bool parseChain(const uint8_t* data, size_t length, RDPServerCertificate* out, std::string* error) {
    KByteReader reader(data, length);
    reader.u32le();  // dwVersion
    uint32_t count = reader.u32le();
    if (!reader.ok())
        return fail(error, "the certificate chain is shorter than its header");
    if (count == 0 || count > kMaxCertificates)
        return fail(error, "the certificate chain has an impossible number of certificates");
    const uint8_t* last = nullptr;
    uint32_t lastLength = 0;
    for (uint32_t i = 0; i < count; i++) {
        uint32_t certLength = reader.u32le();
        const uint8_t* cert = reader.bytes(certLength);
        if (!cert)
            return fail(error, "a certificate of the chain runs past its end");
        last = cert;
        lastLength = certLength;
    }
    const uint8_t* cursor = last;
    X509* x509 = d2i_X509(nullptr, &cursor, long(lastLength));
    if (!x509)
        return fail(error, "the last certificate of the chain is not an X.509 certificate");
    EVP_PKEY* key = X509_get0_pubkey(x509);
    BIGNUM* n = nullptr;
    BIGNUM* e = nullptr;
    bool ok = key && EVP_PKEY_is_a(key, "RSA") && EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_N, &n) == 1 &&
              EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_E, &e) == 1;
    std::string reason;
    if (!ok) {
        reason = "the last certificate of the chain has no RSA public key";
    } else if (BN_num_bytes(n) > int(kMaxModulusBytes) || BN_num_bytes(n) < 1 || BN_num_bits(e) > 32 || BN_is_zero(e)) {
        ok = false;
        reason = "the last certificate of the chain has an unusable RSA key";
    } else {
        std::vector<uint8_t> modulus(size_t(BN_num_bytes(n)));
        BN_bn2lebinpad(n, modulus.data(), int(modulus.size()));
        uint8_t exponent[4] = {};
        BN_bn2lebinpad(e, exponent, 4);
        out->proprietary = false;
        out->modulus = std::move(modulus);
        out->exponent = KByteReader(exponent).u32leAt(0);
    }
    BN_free(n);
    BN_free(e);
    X509_free(x509);
    return ok ? true : fail(error, reason.c_str());
}

}  // namespace

bool RDPServerCertificate::parse(const uint8_t* data, size_t length, RDPServerCertificate* out, std::string* error) {
    return parseWithSigningKey(data, length, kSigningModulus, sizeof(kSigningModulus), kSigningExponent, out, error);
}

bool RDPServerCertificate::parseWithSigningKey(const uint8_t* data, size_t length, const uint8_t* signingModulus,
                                               size_t signingModulusLength, uint32_t signingExponent,
                                               RDPServerCertificate* out, std::string* error) {
    if (!out || (!data && length))
        return fail(error, "no certificate");
    if (length < 4)
        return fail(error, "the server certificate is shorter than its version");
    const uint32_t version = KByteReader(data, length).u32leAt(0) & kCertChainVersionMask;
    RDPServerCertificate parsed;
    bool ok = false;
    if (version == kCertChainVersion1)
        ok = parseProprietary(data, length, signingModulus, signingModulusLength, signingExponent, &parsed, error);
    else if (version == kCertChainVersion2)
        ok = parseChain(data, length, &parsed, error);
    else
        return fail(error, "the server certificate has an unknown version");
    if (ok)
        *out = std::move(parsed);
    return ok;
}

// ---- Session keys and packet protection.

struct RDPStandardSecurity::Cipher {
    rdpsec::RC4 rc4;
    EVP_CIPHER_CTX* des = nullptr;
    ~Cipher() { EVP_CIPHER_CTX_free(des); }
};

namespace {

const uint8_t kFIPSIV[8] = {0x12, 0x34, 0x56, 0x78, 0x90, 0xAB, 0xCD, 0xEF};
constexpr uint32_t kKeyUpdateInterval = 4096;

size_t keyLengthFor(uint32_t method) { return method == kRDPEncryptionMethod128 ? 16 : 8; }

// 40- and 56-bit keys keep their first 64 bits with a fixed salt over the leading bytes.
void reduceKey(uint32_t method, uint8_t* key) {
    if (method == kRDPEncryptionMethod40) {
        key[0] = 0xD1;
        key[1] = 0x26;
        key[2] = 0x9E;
    } else if (method == kRDPEncryptionMethod56) {
        key[0] = 0xD1;
    }
}

EVP_CIPHER_CTX* newDES(const uint8_t key[24], bool encrypt) {
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    if (!context)
        return nullptr;
    if (EVP_CipherInit_ex(context, EVP_des_ede3_cbc(), nullptr, key, kFIPSIV, encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(context, 0) != 1) {
        EVP_CIPHER_CTX_free(context);
        return nullptr;
    }
    return context;
}

}  // namespace

RDPStandardSecurity::RDPStandardSecurity() = default;

RDPStandardSecurity::~RDPStandardSecurity() { reset(); }

void RDPStandardSecurity::reset() {
    delete m_encryptCipher;
    delete m_decryptCipher;
    m_encryptCipher = nullptr;
    m_decryptCipher = nullptr;
    for (std::vector<uint8_t>* key :
         {&m_macKey, &m_encryptKey, &m_decryptKey, &m_encryptKeyStart, &m_decryptKeyStart}) {
        if (!key->empty())
            OPENSSL_cleanse(key->data(), key->size());
        key->clear();
    }
    m_method = 0;
    m_encryptCount = 0;
    m_decryptCount = 0;
    m_encryptUses = 0;
    m_decryptUses = 0;
}

bool RDPStandardSecurity::rsaEncrypt(const RDPServerCertificate& certificate, const uint8_t* data, size_t length,
                                     std::vector<uint8_t>* out) {
    if (!out || certificate.modulus.empty() || certificate.exponent == 0 || (!data && length) ||
        length >= certificate.modulus.size())
        return false;
    std::vector<uint8_t> result;
    if (!rdpsec::rsaPublic(data, length, certificate.modulus.data(), certificate.modulus.size(), certificate.exponent,
                           &result))
        return false;
    result.resize(certificate.modulus.size() + 8, 0);
    *out = std::move(result);
    return true;
}

bool RDPStandardSecurity::encryptClientRandom(const RDPServerCertificate& certificate, const uint8_t clientRandom[32],
                                              std::vector<uint8_t>* out) {
    return clientRandom && rsaEncrypt(certificate, clientRandom, 32, out);
}

bool RDPStandardSecurity::init(uint32_t encryptionMethod, const uint8_t clientRandom[32],
                               const uint8_t serverRandom[32]) {
    reset();
    if (!clientRandom || !serverRandom)
        return false;
    m_encryptCipher = new Cipher;
    m_decryptCipher = new Cipher;
    // The keys derived are the session's when `derived`; otherwise nothing of them stays.
    auto settle = [&](bool derived) {
        if (!derived) {
            reset();
            return false;
        }
        m_method = encryptionMethod;
        return true;
    };
    if (encryptionMethod == kRDPEncryptionMethodFIPS) {
        uint8_t encryptT[20], decryptT[20], hmacKey[20];
        uint8_t encryptKey[24], decryptKey[24];
        bool ok = rdpsec::sha1(encryptT, {{clientRandom + 16, 16}, {serverRandom + 16, 16}}) &&
                  rdpsec::sha1(decryptT, {{clientRandom, 16}, {serverRandom, 16}}) &&
                  rdpsec::sha1(hmacKey, {{decryptT, 20}, {encryptT, 20}});
        if (ok) {
            rdpsec::fipsExpandKey(encryptT, encryptKey);
            rdpsec::fipsExpandKey(decryptT, decryptKey);
            m_encryptCipher->des = newDES(encryptKey, true);
            m_decryptCipher->des = newDES(decryptKey, false);
            ok = m_encryptCipher->des && m_decryptCipher->des;
            m_macKey.assign(hmacKey, hmacKey + 20);
            m_encryptKey.assign(encryptKey, encryptKey + 24);
            m_decryptKey.assign(decryptKey, decryptKey + 24);
        }
        cleanseAll(encryptT, decryptT, hmacKey, encryptKey, decryptKey);
        return settle(ok);
    }
    if (encryptionMethod != kRDPEncryptionMethod40 && encryptionMethod != kRDPEncryptionMethod56 &&
        encryptionMethod != kRDPEncryptionMethod128) {
        reset();
        return false;
    }

    // Pre-master secret, master secret and session key blob, each through the salted hash.
    uint8_t preMaster[48];
    std::memcpy(preMaster, clientRandom, 24);
    std::memcpy(preMaster + 24, serverRandom, 24);
    uint8_t master[48], blob[48];
    bool ok = rdpsec::saltedHashTriple(master, preMaster, 'A', clientRandom, serverRandom) &&
              rdpsec::saltedHashTriple(blob, master, 'X', clientRandom, serverRandom);
    uint8_t decryptKey[16], encryptKey[16];
    // The client decrypts with the server's encryption key (the second 128 bits) and encrypts
    // with the third.
    ok = ok && rdpsec::md5(decryptKey, {{blob + 16, 16}, {clientRandom, 32}, {serverRandom, 32}}) &&
         rdpsec::md5(encryptKey, {{blob + 32, 16}, {clientRandom, 32}, {serverRandom, 32}});
    if (ok) {
        size_t keyLength = keyLengthFor(encryptionMethod);
        uint8_t mac[16];
        std::memcpy(mac, blob, 16);
        reduceKey(encryptionMethod, mac);
        reduceKey(encryptionMethod, decryptKey);
        reduceKey(encryptionMethod, encryptKey);
        m_macKey.assign(mac, mac + keyLength);
        m_encryptKey.assign(encryptKey, encryptKey + keyLength);
        m_decryptKey.assign(decryptKey, decryptKey + keyLength);
        m_encryptKeyStart = m_encryptKey;
        m_decryptKeyStart = m_decryptKey;
        m_encryptCipher->rc4.setKey(m_encryptKey.data(), keyLength);
        m_decryptCipher->rc4.setKey(m_decryptKey.data(), keyLength);
        OPENSSL_cleanse(mac, sizeof(mac));
    }
    cleanseAll(preMaster, master, blob, decryptKey, encryptKey);
    return settle(ok);
}

bool RDPStandardSecurity::updateKey(std::vector<uint8_t>* current, const std::vector<uint8_t>& start, Cipher* cipher) {
    std::vector<uint8_t> next;
    if (!rdpsec::updateSessionKey(m_method == kRDPEncryptionMethod128 ? 16 : 8, start.data(), current->data(), &next))
        return false;
    if (m_method != kRDPEncryptionMethod128)
        reduceKey(m_method, next.data());
    OPENSSL_cleanse(current->data(), current->size());
    *current = std::move(next);
    cipher->rc4.setKey(current->data(), current->size());
    return true;
}

bool RDPStandardSecurity::sign(const uint8_t* data, size_t length, bool salted, uint32_t count,
                               uint8_t signature[8]) const {
    uint8_t full[20];
    bool ok;
    if (isFIPS())
        ok = rdpsec::fipsMAC(m_macKey.data(), m_macKey.size(), data, length, count, full);
    else
        ok = rdpsec::macSignature(m_macKey.data(), m_macKey.size(), data, length, salted, count, full);
    if (ok)
        std::memcpy(signature, full, 8);
    OPENSSL_cleanse(full, sizeof(full));
    return ok;
}

bool RDPStandardSecurity::encrypt(uint8_t* payload, size_t length, bool salted, uint8_t signature[8],
                                  uint8_t* padLength) {
    if (!m_method || !signature || (!payload && length) || length > 0xFFFFFFFFu)
        return false;
    if (padLength)
        *padLength = 0;
    if (isFIPS()) {
        if (!padLength)
            return false;
        if (!sign(payload, length, salted, m_encryptCount, signature))
            return false;
        size_t padded = (length + 7) / 8 * 8;
        std::memset(payload + length, 0, padded - length);
        if (padded && kCipherUpdate(m_encryptCipher->des, payload, padded, payload) < 0)
            return false;
        *padLength = uint8_t(padded - length);
        m_encryptCount++;
        return true;
    }
    if (m_encryptUses == kKeyUpdateInterval) {
        if (!updateKey(&m_encryptKey, m_encryptKeyStart, m_encryptCipher))
            return false;
        m_encryptUses = 0;
    }
    if (!sign(payload, length, salted, m_encryptCount, signature))
        return false;
    m_encryptCipher->rc4.process(payload, length);
    m_encryptUses++;
    m_encryptCount++;
    return true;
}

bool RDPStandardSecurity::decrypt(uint8_t* payload, size_t length, bool salted, const uint8_t signature[8],
                                  uint8_t padLength) {
    if (!m_method || !signature || (!payload && length) || length > 0xFFFFFFFFu)
        return false;
    uint8_t expected[8];
    if (isFIPS()) {
        if (length % 8 != 0 || padLength > 7 || padLength > length)
            return false;
        if (length && kCipherUpdate(m_decryptCipher->des, payload, length, payload) < 0)
            return false;
        if (!sign(payload, length - padLength, salted, m_decryptCount, expected))
            return false;
    } else {
        if (m_decryptUses == kKeyUpdateInterval) {
            if (!updateKey(&m_decryptKey, m_decryptKeyStart, m_decryptCipher))
                return false;
            m_decryptUses = 0;
        }
        m_decryptCipher->rc4.process(payload, length);
        m_decryptUses++;
        if (!sign(payload, length, salted, m_decryptCount, expected))
            return false;
    }
    m_decryptCount++;
    return CRYPTO_memcmp(expected, signature, 8) == 0;
}
