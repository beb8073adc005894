#include "RDPLicense.h"

#include "RDPSecurityPrimitives.h"
#include "RDPStandardSecurity.h"
#include "core/KHex.h"
#include "rdpSettings.h"
#include "streams/KByteReader.h"
#include "streams/KByteWriter.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum : uint8_t {
    kLicenseRequest = 0x01,
    kPlatformChallenge = 0x02,
    kNewLicense = 0x03,
    kUpgradeLicense = 0x04,
    kLicenseInfo = 0x12,
    kNewLicenseRequest = 0x13,
    kPlatformChallengeResponse = 0x15,
    kErrorAlert = 0xFF,
};

enum : uint8_t {
    kPreambleVersionMask = 0x0F,
    kPreambleVersion3 = 0x03,
    kExtendedErrorSupported = 0x80,
};

enum : uint16_t {
    kBlobData = 0x0001,
    kBlobRandom = 0x0002,
    kBlobEncryptedData = 0x0009,
    kBlobClientUserName = 0x000F,
    kBlobClientMachineName = 0x0010,
};

enum : uint32_t {
    kKeyExchangeRSA = 0x00000001,
    // Operating system (a post-5.2 NT) and client image identifiers of the platform id.
    kPlatformId = 0x04000000 | 0x00010000,
    kStatusValidClient = 0x00000007,
    kStateResetPhaseToStart = 0x00000003,
    kStateResendLastMessage = 0x00000004,
};

// Licensing PDUs are small; a licence larger than this is refused rather than stored or read.
constexpr size_t kMaxLicenseBytes = 64 * 1024;
constexpr size_t kMaxScopes = 256;

const char* errorName(uint32_t code) {
    switch (code) {
    case 0x01:
        return "invalid server certificate";
    case 0x02:
        return "no licence";
    case 0x03:
        return "invalid MAC";
    case 0x04:
        return "invalid scope";
    case 0x06:
        return "no licence server";
    case 0x08:
        return "invalid client";
    case 0x0B:
        return "invalid product id";
    case 0x0C:
        return "invalid message length";
    default:
        return "unknown error";
    }
}

struct Blob {
    uint16_t type = 0;
    const uint8_t* data = nullptr;
    uint16_t length = 0;
};

bool readBlob(KByteReader* reader, Blob* blob) {
    blob->type = reader->u16le();
    blob->length = reader->u16le();
    blob->data = reader->bytes(blob->length);
    return reader->ok();
}

void writeBlob(KByteWriter* writer, uint16_t type, const uint8_t* data, size_t length) {
    writer->u16le(type);
    writer->u16le(uint16_t(length));
    writer->bytes(data, length);
}

}  // namespace

struct RDPLicense::State {
    rdpSettings* settings = nullptr;
    bool failed = false;
    bool fixedRandoms = false;
    bool keysReady = false;
    bool ignoreStored = false;
    uint8_t preambleVersion = kPreambleVersion3;
    uint8_t clientRandom[32] = {};
    uint8_t premaster[48] = {};
    uint8_t serverRandom[32] = {};
    uint8_t macSaltKey[16] = {};
    uint8_t licenseKey[16] = {};
    RDPServerCertificate certificate;
    std::string storeName;  // hex digest of the server's identity; empty: not known yet
    std::vector<uint8_t> lastReply;

    ~State() {
        OPENSSL_cleanse(premaster, sizeof(premaster));
        OPENSSL_cleanse(macSaltKey, sizeof(macSaltKey));
        OPENSSL_cleanse(licenseKey, sizeof(licenseKey));
    }

    void rc4(const uint8_t* in, size_t length, uint8_t* out) const {
        std::memcpy(out, in, length);
        rdpsec::RC4 cipher;
        cipher.setKey(licenseKey, sizeof(licenseKey));
        cipher.process(out, length);
    }

    bool mac(const uint8_t* data, size_t length, uint8_t out[16]) const {
        return rdpsec::macSignature(macSaltKey, sizeof(macSaltKey), data, length, false, 0, out);
    }

    std::vector<uint8_t> hardwareId() const {
        std::vector<uint8_t> name(settings->clientHostname.begin(), settings->clientHostname.end());
        uint8_t digest[32] = {};
        rdpsec::sha256(digest, {{name.data(), name.size()}});
        KByteWriter w;
        w.u32le(kPlatformId);
        w.bytes(digest, 16);
        return w.takeBytes();
    }

    std::string storePath() const {
        if (settings->licenseStoreDirectory.empty() || storeName.empty())
            return std::string();
        return settings->licenseStoreDirectory + "/" + storeName;
    }
};

RDPLicense::RDPLicense(rdpSettings* settings) : m_state(new State) { m_state->settings = settings; }

RDPLicense::~RDPLicense() { delete m_state; }

void RDPLicense::setRandoms(const uint8_t clientRandom[32], const uint8_t premasterSecret[48]) {
    std::memcpy(m_state->clientRandom, clientRandom, 32);
    std::memcpy(m_state->premaster, premasterSecret, 48);
    m_state->fixedRandoms = true;
}

namespace {

std::vector<uint8_t> finishPDU(uint8_t type, uint8_t version, const KByteWriter& body) {
    KByteWriter w;
    w.u8(type);
    w.u8(uint8_t(version | kExtendedErrorSupported));
    w.u16le(uint16_t(body.size() + 4));
    w.bytes(body.data(), body.size());
    return w.takeBytes();
}

bool readStoredLicense(const std::string& path, std::vector<uint8_t>* out) {
    if (path.empty())
        return false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    std::vector<uint8_t> data;
    uint8_t buffer[4096];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        data.insert(data.end(), buffer, buffer + n);
        if (data.size() > kMaxLicenseBytes) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    if (!ok || data.empty())
        return false;
    *out = std::move(data);
    return true;
}

// Writes the licence beside its final name and renames it over, so a reader never sees half a
// file and a crash leaves the old licence.
bool writeStoredLicense(const std::string& directory, const std::string& name, const uint8_t* data, size_t length) {
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    std::string temp = directory + "/." + name + ".XXXXXX";
    std::vector<char> pattern(temp.begin(), temp.end());
    pattern.push_back('\0');
    int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < length) {
        ssize_t n = ::write(fd, data + done, length - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += size_t(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(pattern.data(), (directory + "/" + name).c_str()) == 0;
    if (!ok)
        ::unlink(pattern.data());
    return ok;
}

}  // namespace

RDPLicense::Step RDPLicense::process(const uint8_t* pdu, size_t length, std::vector<uint8_t>* reply) {
    State& s = *m_state;
    if (reply)
        reply->clear();
    auto failWith = [&](const std::string& text) {
        s.failed = true;
        error = text;
        return kLicenseFailed;
    };
    if (s.failed)
        return kLicenseFailed;
    if (!reply || (!pdu && length))
        return failWith("licensing: no PDU or no place for the reply");
    if (length < 4)
        return failWith("licensing: the PDU is shorter than its preamble");
    KByteReader preamble(pdu, length);
    uint8_t type = preamble.u8();
    uint8_t flags = preamble.u8();
    uint16_t size = preamble.u16le();
    if (size < 4 || size > length)
        return failWith("licensing: the preamble's size (" + std::to_string(size) + ") does not fit the PDU (" +
                        std::to_string(length) + " bytes)");
    uint8_t version = uint8_t(flags & kPreambleVersionMask);
    if (version >= 2)
        s.preambleVersion = std::min<uint8_t>(version, kPreambleVersion3);
    KByteReader r(pdu + 4, size_t(size) - 4);

    auto send = [&](uint8_t replyType, const KByteWriter& body) {
        *reply = finishPDU(replyType, s.preambleVersion, body);
        s.lastReply = *reply;
        return kLicenseContinue;
    };

    // An encrypted blob and the MAC of its plain text, read from the PDU: the blob is decrypted
    // into `plain`. The answer is null when both are whole and the MAC matches, otherwise the
    // error of the two given that applies.
    auto unseal = [&](std::vector<uint8_t>* plain, const char* truncated, const char* forged) -> const char* {
        Blob sealed;
        readBlob(&r, &sealed);
        const uint8_t* mac = r.bytes(16);
        if (!r.ok())
            return truncated;
        plain->assign(sealed.length, 0);
        if (sealed.length)
            s.rc4(sealed.data, sealed.length, plain->data());
        uint8_t expected[16];
        if (!s.mac(plain->data(), plain->size(), expected) || CRYPTO_memcmp(expected, mac, 16) != 0)
            return forged;
        return nullptr;
    };

    // The client's request for a licence, or its stored licence, after the keys exist.
    auto requestOrOffer = [&]() {
        std::vector<uint8_t> encryptedSecret;
        if (!RDPStandardSecurity::rsaEncrypt(s.certificate, s.premaster, sizeof(s.premaster), &encryptedSecret))
            return failWith("licensing: the premaster secret could not be encrypted with the server's key");
        std::vector<uint8_t> stored;
        bool haveStored = !s.ignoreStored && readStoredLicense(s.storePath(), &stored) && stored.size() <= 0xFFFF;
        KByteWriter w;
        w.u32le(kKeyExchangeRSA);
        w.u32le(kPlatformId);
        w.bytes(s.clientRandom, 32);
        writeBlob(&w, kBlobRandom, encryptedSecret.data(), encryptedSecret.size());
        if (haveStored) {
            writeBlob(&w, kBlobData, stored.data(), stored.size());
            std::vector<uint8_t> hwid = s.hardwareId();
            std::vector<uint8_t> encrypted(hwid.size());
            s.rc4(hwid.data(), hwid.size(), encrypted.data());
            writeBlob(&w, kBlobEncryptedData, encrypted.data(), encrypted.size());
            uint8_t mac[16];
            if (!s.mac(hwid.data(), hwid.size(), mac))
                return failWith("licensing: the MAC could not be computed");
            w.bytes(mac, 16);
            return send(kLicenseInfo, w);
        }
        std::string user = s.settings->username;
        std::string machine = s.settings->clientHostname;
        writeBlob(&w, kBlobClientUserName, reinterpret_cast<const uint8_t*>(user.c_str()), user.size() + 1);
        writeBlob(&w, kBlobClientMachineName, reinterpret_cast<const uint8_t*>(machine.c_str()), machine.size() + 1);
        return send(kNewLicenseRequest, w);
    };

    switch (type) {
    case kLicenseRequest: {
        const uint8_t* serverRandom = r.bytes(32);
        r.u32le();  // product version
        uint32_t companyLength = r.u32le();
        const uint8_t* company = r.bytes(companyLength);
        uint32_t productLength = r.u32le();
        const uint8_t* product = r.bytes(productLength);
        Blob keyExchange, certificate;
        readBlob(&r, &keyExchange);
        readBlob(&r, &certificate);
        uint32_t scopes = r.u32le();
        if (!r.ok())
            return failWith("licensing: the license request is truncated");
        if (scopes > kMaxScopes)
            return failWith("licensing: the license request lists too many scopes");
        for (uint32_t i = 0; i < scopes; i++) {
            Blob scope;
            if (!readBlob(&r, &scope))
                return failWith("licensing: a scope of the license request is truncated");
        }
        std::string certError;
        RDPServerCertificate parsed;
        bool haveCert = certificate.length
                            ? RDPServerCertificate::parse(certificate.data, certificate.length, &parsed, &certError)
                            : RDPServerCertificate::parse(s.settings->serverCertificate.data(),
                                                          s.settings->serverCertificate.size(), &parsed, &certError);
        if (!haveCert)
            return failWith("licensing: no usable server certificate: " + certError);
        s.certificate = std::move(parsed);
        std::memcpy(s.serverRandom, serverRandom, 32);
        if (!s.fixedRandoms && (RAND_bytes(s.clientRandom, 32) != 1 || RAND_bytes(s.premaster, 48) != 1))
            return failWith("licensing: no random numbers");

        // Master secret from (client, server), the key blob from (server, client).
        uint8_t master[48], blob[48];
        bool ok = rdpsec::saltedHashTriple(master, s.premaster, 'A', s.clientRandom, s.serverRandom) &&
                  rdpsec::saltedHashTriple(blob, master, 'A', s.serverRandom, s.clientRandom) &&
                  rdpsec::md5(s.licenseKey, {{blob + 16, 16}, {s.clientRandom, 32}, {s.serverRandom, 32}});
        std::memcpy(s.macSaltKey, blob, 16);
        OPENSSL_cleanse(master, sizeof(master));
        OPENSSL_cleanse(blob, sizeof(blob));
        if (!ok)
            return failWith("licensing: the licensing keys could not be derived");
        s.keysReady = true;

        // The server's identity names its licence file; nothing of it reaches the path but its
        // digest.
        std::string host;
        for (char c : s.settings->serverHostname)
            host += char((c >= 'A' && c <= 'Z') ? c + 32 : c);
        std::vector<uint8_t> identity(host.begin(), host.end());
        std::string port = std::to_string(s.settings->serverPort);
        identity.push_back(0);
        identity.insert(identity.end(), port.begin(), port.end());
        identity.push_back(0);
        identity.insert(identity.end(), company, company + companyLength);
        identity.push_back(0);
        identity.insert(identity.end(), product, product + productLength);
        uint8_t digest[32];
        if (!rdpsec::sha256(digest, {{identity.data(), identity.size()}}))
            return failWith("licensing: SHA-256 is not available");
        s.storeName = hexString(digest, 32);
        return requestOrOffer();
    }
    case kPlatformChallenge: {
        if (!s.keysReady)
            return failWith("licensing: a platform challenge came before the license request");
        r.u32le();  // connect flags
        std::vector<uint8_t> plain;
        if (const char* problem = unseal(&plain, "licensing: the platform challenge is truncated",
                                         "licensing: the platform challenge's MAC does not match"))
            return failWith(problem);

        KByteWriter data;
        data.u16le(0x0100);  // version
        data.u16le(0x0100);  // client type: the platform challenge of a 32-bit client
        data.u16le(0x0003);  // licence detail level: the whole chain
        data.u16le(uint16_t(plain.size()));
        data.bytes(plain.data(), plain.size());
        std::vector<uint8_t> hwid = s.hardwareId();
        std::vector<uint8_t> both(data.data(), data.data() + data.size());
        both.insert(both.end(), hwid.begin(), hwid.end());
        uint8_t responseMac[16];
        if (!s.mac(both.data(), both.size(), responseMac))
            return failWith("licensing: the MAC could not be computed");
        std::vector<uint8_t> encryptedData(data.size()), encryptedHwid(hwid.size());
        s.rc4(data.data(), data.size(), encryptedData.data());
        s.rc4(hwid.data(), hwid.size(), encryptedHwid.data());
        KByteWriter w;
        writeBlob(&w, kBlobEncryptedData, encryptedData.data(), encryptedData.size());
        writeBlob(&w, kBlobEncryptedData, encryptedHwid.data(), encryptedHwid.size());
        w.bytes(responseMac, 16);
        return send(kPlatformChallengeResponse, w);
    }
    case kNewLicense:
    case kUpgradeLicense: {
        if (!s.keysReady)
            return failWith("licensing: a licence came before the license request");
        std::vector<uint8_t> plain;
        if (const char* problem = unseal(&plain, "licensing: the new licence PDU is truncated",
                                         "licensing: the new licence's MAC does not match"))
            return failWith(problem);
        KByteReader info(plain.data(), plain.size());
        info.u32le();              // version
        info.bytes(info.u32le());  // scope
        info.bytes(info.u32le());  // company name
        info.bytes(info.u32le());  // product id
        uint32_t licenseLength = info.u32le();
        const uint8_t* license = info.bytes(licenseLength);
        if (!info.ok())
            return failWith("licensing: the new licence's information is truncated");
        if (licenseLength == 0 || licenseLength > kMaxLicenseBytes)
            return failWith("licensing: the new licence has an impossible size");
        // A licence that cannot be kept does not end the session: the server issues another
        // next time.
        if (!s.settings->licenseStoreDirectory.empty())
            (void)writeStoredLicense(s.settings->licenseStoreDirectory, s.storeName, license, licenseLength);
        return kLicenseDone;
    }
    case kErrorAlert: {
        uint32_t code = r.u32le();
        uint32_t transition = r.u32le();
        Blob info;
        readBlob(&r, &info);
        if (!r.ok())
            return failWith("licensing: the error alert is truncated");
        if (code == kStatusValidClient)
            return kLicenseDone;
        if (transition == kStateResendLastMessage && !s.lastReply.empty()) {
            *reply = s.lastReply;
            return kLicenseContinue;
        }
        if (transition == kStateResetPhaseToStart && s.keysReady && !s.ignoreStored) {
            // The stored licence was refused: ask for a new one.
            s.ignoreStored = true;
            return requestOrOffer();
        }
        char text[160];
        std::snprintf(text, sizeof(text), "licensing: the server refused the client: %s (0x%08X, transition %u)",
                      errorName(code), code, transition);
        return failWith(text);
    }
    default: {
        char text[80];
        std::snprintf(text, sizeof(text), "licensing: unexpected message type 0x%02X", type);
        return failWith(text);
    }
    }
}
