// The server side of Apple's extensions for the fixture server, written from their byte layouts:
// the key that the Diffie-Hellman exchange agrees (computed here with OpenSSL), the encrypted
// transport's packets in both directions and the display-info pseudo-rectangles.
#pragma once

#include "RFBFixtureServer.h"
#include "entries/RFBProtocol.h"

#include <openssl/evp.h>
#include <openssl/md5.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace rfbfixture {

// The 16-byte key that the client's reply to `dh`'s offer agrees.
inline std::string appleSessionKey(const AppleDHServer& dh, const std::string& reply) {
    BIGNUM* clientPublic =
        BN_bin2bn(reinterpret_cast<const unsigned char*>(reply.data() + 128), int(dh.keyLength), nullptr);
    std::vector<unsigned char> secret(dh.keyLength);
    const int n = DH_compute_key_padded(secret.data(), clientPublic, dh.dh);
    BN_free(clientPublic);
    if (n != int(dh.keyLength))
        return std::string();
    unsigned char key[16];
    MD5(secret.data(), secret.size(), key);
    return bytes(key, 16);
}

inline std::string aesECB(const std::string& key, const std::string& data, bool encrypt) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key.data()), nullptr,
                      encrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    std::string out(data.size(), '\0');
    int length = 0;
    EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(&out[0]), &length,
                     reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

// One direction of the encrypted transport: a CBC chain that runs on across packets and the
// packet counter.
struct AppleCipherChain {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    uint32_t sequence = 0;

    AppleCipherChain(const std::string& key, const std::string& iv, bool encrypt) {
        EVP_CipherInit_ex(ctx, EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                          reinterpret_cast<const unsigned char*>(iv.data()), encrypt ? 1 : 0);
        EVP_CIPHER_CTX_set_padding(ctx, 0);
    }
    ~AppleCipherChain() { EVP_CIPHER_CTX_free(ctx); }
    AppleCipherChain(const AppleCipherChain&) = delete;
    AppleCipherChain& operator=(const AppleCipherChain&) = delete;

    std::string run(const std::string& data) {
        std::string out(data.size(), '\0');
        int length = 0;
        EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(&out[0]), &length,
                         reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
        return out;
    }
};

inline std::string sha1(const std::string& data) {
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
    return bytes(digest, sizeof digest);
}

// How a packet may be spoilt, for the hostile cases.
struct ApplePacketShape {
    // 0: the smallest multiple of 16 that holds the payload, header and digest.
    uint32_t encryptedLength = 0;
    // Announced payload length, when not the payload's own.
    int64_t announcedPayload = -1;
    bool spoilDigest = false;
};

// The server's two directions: packets it sends and the client's packets it reads.
struct AppleEncryptedPeer {
    AppleCipherChain out;
    AppleCipherChain in;

    AppleEncryptedPeer(const std::string& key, const std::string& iv) : out(key, iv, true), in(key, iv, false) {}

    // One packet carrying `payload`, laid out as the transport prescribes; the sequence number
    // advances as the sender's does.
    std::string packet(const std::string& payload, ApplePacketShape shape = ApplePacketShape()) {
        const uint32_t length =
            shape.encryptedLength ? shape.encryptedLength : uint32_t((payload.size() + 37) / 16 * 16);
        const uint32_t announced =
            shape.announcedPayload >= 0 ? uint32_t(shape.announcedPayload) : uint32_t(payload.size());
        std::string plain = u16(announced) + payload;
        if (plain.size() + 20 < length) {
            std::string padding(length - 20 - plain.size(), '\0');
            RAND_bytes(reinterpret_cast<unsigned char*>(&padding[0]), int(padding.size()));
            plain += padding;
        }
        plain.resize(length >= 20 ? length - 20 : 0);
        std::string digest = sha1(u32(out.sequence) + plain);
        if (shape.spoilDigest)
            digest[0] = char(digest[0] ^ 1);
        ++out.sequence;
        plain += digest;
        plain.resize(length);
        return u16(length) + out.run(plain);
    }

    // RFB bytes cut into packets of at most `chunk` bytes.
    std::string packets(const std::string& stream, size_t chunk = 32768) {
        std::string all;
        for (size_t at = 0; at < stream.size() || (at == 0 && stream.empty()); at += chunk) {
            all += packet(stream.substr(at, chunk));
            if (stream.empty())
                break;
        }
        return all;
    }

    // The client's packets in `wire`, checked and unwrapped: the payloads in order, or "" with
    // `ok` false at the first packet that does not verify.
    std::string unwrap(const std::string& wire, bool* ok) {
        std::string payload;
        size_t at = 0;
        *ok = true;
        while (at + 2 <= wire.size()) {
            const uint32_t length = uint32_t(uint8_t(wire[at])) << 8 | uint8_t(wire[at + 1]);
            if (length < 32 || length % 16 || at + 2 + length > wire.size()) {
                *ok = false;
                return std::string();
            }
            const std::string plain = in.run(wire.substr(at + 2, length));
            const uint32_t n = uint32_t(uint8_t(plain[0])) << 8 | uint8_t(plain[1]);
            if (n + 22 > length || sha1(u32(in.sequence) + plain.substr(0, length - 20)) != plain.substr(length - 20)) {
                *ok = false;
                return std::string();
            }
            ++in.sequence;
            payload += plain.substr(2, n);
            at += 2 + length;
        }
        if (at != wire.size())
            *ok = false;
        return payload;
    }
};

// ---- Pseudo-rectangles.

// EncryptionInfo: method 1, the session key and IV enciphered under the Diffie-Hellman key.
inline std::string encryptionInfoRect(const std::string& dhKey, const std::string& key, const std::string& iv) {
    return rectHead(0, 0, 0, 0, RFBEncodingAppleEncryptionInfo) + u32(1) + aesECB(dhKey, key, true) +
           aesECB(dhKey, iv, true);
}

struct AppleDisplay {
    uint32_t id;
    uint16_t width;
    uint16_t height;
};

inline std::string displayInfoRect(uint16_t rectWidth, uint16_t rectHeight, uint16_t width, uint16_t height,
                                   uint32_t flags, const std::vector<AppleDisplay>& displays) {
    std::string out = rectHead(0, 0, rectWidth, rectHeight, RFBEncodingAppleDisplayInfo) + u16(width) + u16(height) +
                      u32(flags) + u16(uint32_t(displays.size()));
    for (const AppleDisplay& d : displays)
        out += u32(d.id) + u16(d.width) + u16(d.height) + u32(0x4d41) + serverPixelFormat();
    return out;
}

struct AppleDisplay2 {
    double displayScale;
    double scale;
    uint32_t id;
    int16_t top, left, bottom, right;
    int16_t scaledTop, scaledLeft, scaledBottom, scaledRight;
};

inline std::string beDouble(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return be64String(bits);
}

inline std::string displayInfo2Rect(uint16_t width, uint16_t height, uint16_t scaledWidth, uint16_t scaledHeight,
                                    uint32_t displayId, uint32_t flags, const std::vector<AppleDisplay2>& displays) {
    std::string out = rectHead(0, 0, width, height, RFBEncodingAppleDisplayInfo2) + u16(22) + u16(1) + u16(width) +
                      u16(height) + u16(scaledWidth) + u16(scaledHeight) + u32(displayId) + u32(flags) +
                      u16(uint32_t(displays.size()));
    for (const AppleDisplay2& d : displays)
        out += beDouble(d.displayScale) + beDouble(d.scale) + u32(d.id) + u16(uint16_t(d.top)) + u16(uint16_t(d.left)) +
               u16(uint16_t(d.bottom)) + u16(uint16_t(d.right)) + u16(uint16_t(d.scaledTop)) +
               u16(uint16_t(d.scaledLeft)) + u16(uint16_t(d.scaledBottom)) + u16(uint16_t(d.scaledRight)) + u32(0) +
               zeros(16);
    return out;
}

inline std::string framebufferUpdate(const std::string& rectangles, uint16_t count) {
    return u8(0) + u8(0) + u16(count) + rectangles;
}

// Apple scrap flavour lists as an Apple server writes and reads them: big-endian 32-bit numbers,
// strings and data with a 32-bit length in front.
struct ScrapFlavor {
    std::string type;
    std::vector<std::pair<std::string, std::string>> tags;  // tag class, tag
    std::string data;
};

inline std::string scrapField(const std::string& s) { return u32(uint32_t(s.size())) + s; }

inline std::string scrapList(const std::vector<ScrapFlavor>& flavors) {
    std::string out = u32(uint32_t(flavors.size()));
    for (const ScrapFlavor& f : flavors) {
        out += scrapField(f.type) + u32(0) + u32(uint32_t(f.tags.size()));
        for (const auto& tag : f.tags)
            out += scrapField(tag.first) + scrapField(tag.second);
        out += scrapField(f.data);
    }
    return out;
}

// Reads one or more lists; false when a count or length runs past the bytes.
inline bool readScrapList(const std::string& in, std::vector<ScrapFlavor>* out) {
    size_t at = 0;
    auto number = [&](uint32_t* v) {
        if (in.size() - at < 4)
            return false;
        *v = be32(in, at);
        at += 4;
        return true;
    };
    auto field = [&](std::string* v) {
        uint32_t n = 0;
        if (!number(&n) || in.size() - at < n)
            return false;
        *v = in.substr(at, n);
        at += n;
        return true;
    };
    while (at < in.size()) {
        uint32_t count = 0;
        if (!number(&count))
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            ScrapFlavor f;
            uint32_t reserved = 0;
            uint32_t tags = 0;
            if (!field(&f.type) || !number(&reserved) || !number(&tags))
                return false;
            for (uint32_t t = 0; t < tags; ++t) {
                std::pair<std::string, std::string> tag;
                if (!field(&tag.first) || !field(&tag.second))
                    return false;
                f.tags.push_back(tag);
            }
            if (!field(&f.data))
                return false;
            out->push_back(f);
        }
    }
    return true;
}

inline std::string zlibDeflate(const std::string& in) {
    uLongf length = compressBound(uLong(in.size()));
    std::string out(length, '\0');
    compress(reinterpret_cast<Bytef*>(&out[0]), &length, reinterpret_cast<const Bytef*>(in.data()), uLong(in.size()));
    out.resize(length);
    return out;
}

// Empty when the bytes do not inflate to exactly `length` bytes. The client ends its scrap with a
// sync flush rather than closing the stream, so the end of the stream is not asked for.
inline std::string zlibInflate(const std::string& in, size_t length) {
    if (length == 0)
        return std::string();
    std::string out(length, '\0');
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return std::string();
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = uInt(length);
    const int rc = inflate(&z, Z_SYNC_FLUSH);
    const bool whole = (rc == Z_OK || rc == Z_STREAM_END) && z.avail_out == 0;
    inflateEnd(&z);
    return whole ? out : std::string();
}

// ServerDragEvent: the server's reply to a DragEvent, carrying the dragged items.
inline std::string serverDragEvent(uint32_t sessionID, const std::string& scrap) {
    const std::string z = zlibDeflate(scrap);
    return u8(RFBServerAppleDragEvent) + zeros(3) + u32(sessionID) + u32(uint32_t(scrap.size())) +
           u32(uint32_t(z.size())) + z;
}

// Reads the client's DropEvent from `server`: its session ID and the inflated scrap data.
inline bool receiveDropEvent(Server& server, uint32_t* sessionID, std::string* scrap) {
    const std::string head = server.receive(16);
    if (head.size() != 16 || uint8_t(head[0]) != RFBClientAppleDropEvent)
        return false;
    *sessionID = be32(head, 4);
    const uint32_t length = be32(head, 8);
    const uint32_t compressed = be32(head, 12);
    const std::string body = compressed ? server.receive(compressed) : std::string();
    if (body.size() != compressed)
        return false;
    *scrap = zlibInflate(body, length);
    return length == 0 || scrap->size() == length;
}

}  // namespace rfbfixture
