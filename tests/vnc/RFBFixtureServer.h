// A fixture RFB server of the tests' own, written from the public protocol document: one TCP
// connection over loopback, the engine's streams on one end and a blocking descriptor that the
// test drives as the server on the other. The server side of each authentication scheme is
// computed here with OpenSSL, independently of the client's code. Also the stand-ins for the
// session's frame-buffer layer, renderer and delegate.
#pragma once

#define OPENSSL_SUPPRESS_DEPRECATED 1

#include "../KeFoundation/LoopbackPair.h"

#include "MRFBClientDelegate.h"
#include "RFBClient.h"
#include "RFBNetworkSource.h"
#include "connection/MVLPFrameBufferLayer.h"
#include "connection/MVLPRenderer.h"
#include "connection/RFBFramebuffer.h"
#include "connection/VLPLayer.h"
#include "core/KData.h"
#include "core/KIntRect.h"
#include "core/KString.h"
#include "imaging/KBitmap.h"
#include "net/KSocketInputStream.h"
#include "net/KSocketOutputStream.h"

#include <openssl/bn.h>
#include <openssl/des.h>
#include <openssl/dh.h>
#include <openssl/evp.h>
#include <openssl/md5.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace rfbfixture {

// ---- Wire helpers.
inline std::string u8(uint32_t v) { return std::string(1, char(v)); }
inline std::string u16(uint32_t v) { return std::string{char(v >> 8), char(v)}; }
inline std::string u32(uint32_t v) { return u16(v >> 16) + u16(v & 0xFFFF); }
inline std::string s32(int32_t v) { return u32(uint32_t(v)); }
inline std::string bytes(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }
inline std::string zeros(size_t n) { return std::string(n, '\0'); }
inline uint32_t be32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
           uint8_t(s[at + 3]);
}
inline uint64_t be64(const std::string& s, size_t at) { return uint64_t(be32(s, at)) << 32 | be32(s, at + 4); }
inline std::string be64String(uint64_t v) { return u32(uint32_t(v >> 32)) + u32(uint32_t(v)); }
inline std::string hex(const std::string& s) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}
inline std::string unhex(const std::string& h) {
    std::string out;
    for (size_t i = 0; i + 1 < h.size(); i += 2)
        out += char(std::stoi(h.substr(i, 2), nullptr, 16));
    return out;
}

// The 12-byte ProtocolVersion text.
inline std::string versionText(int major, int minor) {
    char text[16];
    std::snprintf(text, sizeof text, "RFB %03d.%03d\n", major, minor);
    return std::string(text, 12);
}

// 32 bits per pixel, depth 24, little-endian, true colour, RGB shifts 16/8/0.
inline std::string serverPixelFormat() {
    return u8(32) + u8(24) + u8(0) + u8(1) + u16(255) + u16(255) + u16(255) + u8(16) + u8(8) + u8(0) + zeros(3);
}

inline std::string serverInit(uint16_t width, uint16_t height, const std::string& name) {
    return u16(width) + u16(height) + serverPixelFormat() + u32(uint32_t(name.size())) + name;
}

inline std::string rectHead(uint16_t x, uint16_t y, uint16_t w, uint16_t h, int32_t encoding) {
    return u16(x) + u16(y) + u16(w) + u16(h) + s32(encoding);
}

// ---- Server sides of the authentications, through OpenSSL.

inline uint8_t reverseBits(uint8_t b) {
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1 << i))
            r |= uint8_t(0x80 >> i);
    return r;
}

// VNC-form DES: each key byte taken least significant bit first is standard DES keyed with the
// bytes mirrored.
inline DES_key_schedule vncKeySchedule(const uint8_t key[8]) {
    DES_cblock k;
    for (int i = 0; i < 8; ++i)
        k[i] = reverseBits(key[i]);
    DES_key_schedule schedule;
    DES_set_key_unchecked(&k, &schedule);
    return schedule;
}

inline std::string vncAuthResponse(const std::string& challenge, const std::string& password) {
    uint8_t key[8] = {};
    std::memcpy(key, password.data(), std::min<size_t>(8, password.size()));
    DES_key_schedule schedule = vncKeySchedule(key);
    std::string out(16, '\0');
    for (int half = 0; half < 2; ++half) {
        DES_cblock in, result;
        std::memcpy(in, challenge.data() + 8 * half, 8);
        DES_ecb_encrypt(&in, &result, &schedule, DES_ENCRYPT);
        std::memcpy(&out[8 * half], result, 8);
    }
    return out;
}

// MS-Logon II blocks: VNC-form DES in CBC mode with the key as IV.
inline std::string msLogonDecrypt(const std::string& block, const uint8_t key[8]) {
    DES_key_schedule schedule = vncKeySchedule(key);
    DES_cblock iv;
    std::memcpy(iv, key, 8);
    std::string out(block.size(), '\0');
    DES_ncbc_encrypt(reinterpret_cast<const unsigned char*>(block.data()), reinterpret_cast<unsigned char*>(&out[0]),
                     long(block.size()), &schedule, &iv, DES_DECRYPT);
    return out;
}

inline uint64_t exactPowerMod(uint64_t base, uint64_t exponent, uint64_t modulus) {
    unsigned __int128 result = 1, b = base % modulus;
    while (exponent) {
        if (exponent & 1)
            result = (result * b) % modulus;
        b = (b * b) % modulus;
        exponent >>= 1;
    }
    return uint64_t(result);
}

// The 1024-bit MODP group of RFC 2409 (Oakley group 2), generator 2.
inline const char* oakleyGroup2Hex() {
    return "FFFFFFFFFFFFFFFFC90FDAA22168C234C4C6628B80DC1CD129024E088A67CC74020BBEA63B139B22514A08798E3404DD"
           "EF9519B3CD3A431B302B0A6DF25F14374FE1356D6D51C245E485B576625E7EC6F44C42E9A637ED6B0BFF5CB6F406B7ED"
           "EE386BFB5A899FA5AE9F24117C4B1FE649286651ECE65381FFFFFFFFFFFFFFFF";
}

// The server half of the Apple Diffie-Hellman exchange, with OpenSSL's DH.
struct AppleDHServer {
    DH* dh = nullptr;
    std::string prime;
    std::string publicValue;
    uint32_t keyLength = 128;

    AppleDHServer() {
        dh = DH_new();
        BIGNUM* p = nullptr;
        BN_hex2bn(&p, oakleyGroup2Hex());
        BIGNUM* g = BN_new();
        BN_set_word(g, 2);
        DH_set0_pqg(dh, p, nullptr, g);
        DH_generate_key(dh);
        prime.resize(keyLength);
        BN_bn2binpad(p, reinterpret_cast<unsigned char*>(&prime[0]), int(keyLength));
        const BIGNUM* pub = nullptr;
        DH_get0_key(dh, &pub, nullptr);
        publicValue.resize(keyLength);
        BN_bn2binpad(pub, reinterpret_cast<unsigned char*>(&publicValue[0]), int(keyLength));
    }
    ~AppleDHServer() { DH_free(dh); }
    AppleDHServer(const AppleDHServer&) = delete;
    AppleDHServer& operator=(const AppleDHServer&) = delete;

    std::string offer() const { return u16(2) + u16(keyLength) + prime + publicValue; }

    // The 128 credential bytes deciphered with the key agreed with the client's public value.
    std::string decryptCredentials(const std::string& reply) const {
        BIGNUM* clientPublic =
            BN_bin2bn(reinterpret_cast<const unsigned char*>(reply.data() + 128), int(keyLength), nullptr);
        std::vector<unsigned char> secret(keyLength);
        const int n = DH_compute_key_padded(secret.data(), clientPublic, dh);
        BN_free(clientPublic);
        if (n != int(keyLength))
            return std::string();
        unsigned char key[16];
        MD5(secret.data(), secret.size(), key);
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        EVP_DecryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key, nullptr);
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        std::string plain(128, '\0');
        int outLength = 0;
        EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(&plain[0]), &outLength,
                          reinterpret_cast<const unsigned char*>(reply.data()), 128);
        EVP_CIPHER_CTX_free(ctx);
        return plain;
    }
};

// ---- The connection.

struct Server {
    loopback::TcpPair pair;
    KSmartPtr<KSocketInputStream> input;
    KSmartPtr<KSocketOutputStream> output;

    Server() {
        input = KSocketInputStream::inputStreamWithSocket(pair.socket.get());
        output = KSocketOutputStream::outputStreamWithSocket(pair.socket.get());
        // A test that expects bytes the server never sends fails in seconds, not in a minute.
        input->setTimeout(5);
        output->setTimeout(5);
    }
    void send(const std::string& data) { pair.send(data); }
    std::string receive(size_t length, double seconds = 5) { return pair.receive(length, seconds); }
    // Whatever the client wrote and nothing more, within a short wait.
    std::string receiveAvailable(double seconds = 0.2) {
        std::string out;
        const double deadline = loopback::now() + seconds;
        char chunk[65536];
        while (loopback::now() < deadline) {
            pollfd entry = {pair.peer, POLLIN, 0};
            if (::poll(&entry, 1, 20) != 1)
                continue;
            const ssize_t n = ::recv(pair.peer, chunk, sizeof chunk, 0);
            if (n <= 0)
                break;
            out.append(chunk, size_t(n));
        }
        return out;
    }
    void close() { pair.closePeer(); }
};

// ---- Stand-ins for the session's objects.

K_CLASS_STATICS(FixtureLayer);

class FixtureLayer : public KInheritsImplements1<VLPLayer, MVLPFrameBufferLayer, FixtureLayer_statics::typeNameVal> {
public:
    FixtureLayer() : m_framebuffer(RFBFramebuffer::framebufferWithFixedFormat(0)) {}
    KSmartPtr<RFBFramebuffer> frameBuffer() override { return m_framebuffer; }
    KIntRect frame() override { return m_frame; }
    void setFrame(KIntRect frame) override { m_frame = frame; }
    RFBFramebuffer* framebuffer() { return m_framebuffer.get(); }

private:
    KSmartPtr<RFBFramebuffer> m_framebuffer;
    KIntRect m_frame{0, 0, 0, 0};
};

K_CLASS_STATICS(FixtureRenderer);

class FixtureRenderer : public KInheritsImplements1<KObject, MVLPRenderer, FixtureRenderer_statics::typeNameVal> {
public:
    KIntRect desktopRect() override { return desktop; }
    KIntRect desktop{0, 0, 0, 0};
};

K_CLASS_STATICS(RecordingDelegate);

// Records every report as one line of text, so a test compares what was reported, in order.
class RecordingDelegate
    : public KInheritsImplements1<KObject, MRFBClientDelegate, RecordingDelegate_statics::typeNameVal> {
public:
    std::vector<std::string> calls;
    KResult resizeAnswer = KResultOK;
    // The Ultra clipboard handler reads its bytes as the real one does.
    bool readUltraBytes = true;
    std::string ultraBytes;

    static std::string rect(KIntRect r) {
        return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
               std::to_string(r.height);
    }
    static std::string text(KString* s) { return s && s->UTF8String() ? s->UTF8String() : "(null)"; }

    KResult rfbClientDidUpdateFramebuffer(RFBClient*, bool complete, KIntRect dirty) override {
        calls.push_back(std::string("update ") + (complete ? "complete " : "progress ") + rect(dirty));
        return 0;
    }
    KResult rfbClientDidResizeDesktop(RFBClient*, int64_t w, int64_t h, int64_t, int64_t) override {
        calls.push_back("resize " + std::to_string(w) + "x" + std::to_string(h));
        return resizeAnswer;
    }
    KResult rfbClientDidMoveCursor(RFBClient*, int64_t x, int64_t y) override {
        calls.push_back("cursor " + std::to_string(x) + "," + std::to_string(y));
        return 0;
    }
    KResult rfbClientDidChangeCursorShape(RFBClient*, KBitmap*, int64_t, int64_t, bool rich) override {
        calls.push_back(std::string("shape ") + (rich ? "rich" : "apple"));
        return 0;
    }
    KResult rfbClientDidReceiveDisplayInfo(RFBClient*, int64_t, int64_t, KArray*, bool, int64_t, int64_t,
                                           uint32_t) override {
        calls.push_back("displayinfo");
        return 0;
    }
    KResult rfbClientDidReceiveUserInfo(RFBClient*, KString*, KBitmap*) override {
        calls.push_back("userinfo");
        return 0;
    }
    KResult rfbClientWillReceiveClipboard(RFBClient*) override {
        calls.push_back("willclipboard");
        return 0;
    }
    KResult rfbClientDidReceiveClipboard(RFBClient*, uint32_t, KData*) override {
        calls.push_back("clipboard");
        return 0;
    }
    KResult rfbClientDidReceiveDragEvent(RFBClient*, uint32_t, KData*) override {
        calls.push_back("drag");
        return 0;
    }
    KResult rfbClientDidReceiveCutText(RFBClient*, KString* t) override {
        calls.push_back("cuttext " + text(t));
        return 0;
    }
    KResult rfbClientDidReceiveUltraClipboard(RFBClient*, uint32_t flags, RFBNetworkSource* source,
                                              int64_t left) override {
        calls.push_back("ultra " + std::to_string(flags) + " " + std::to_string(left));
        if (readUltraBytes && left > 0) {
            ultraBytes.assign(size_t(left), '\0');
            return source->readFully(&ultraBytes[0], uint64_t(left));
        }
        return 0;
    }
    KResult rfbClientDidReceiveRichClipboardAvailable(RFBClient*, uint32_t, KString*, KArray*) override {
        calls.push_back("richavailable");
        return 0;
    }
    KResult rfbClientDidReceiveRichClipboardRequest(RFBClient*, uint32_t, KString*, KString*) override {
        calls.push_back("richrequest");
        return 0;
    }
    KResult rfbClientDidReceiveRichClipboardData(RFBClient*, KString*, KString*, KData*) override {
        calls.push_back("richdata");
        return 0;
    }
    KResult rfbClientDidReceiveBell(RFBClient*) override {
        calls.push_back("bell");
        return 0;
    }
    KResult rfbClientLocalUserDidCloseConnection(RFBClient*) override {
        calls.push_back("localuserclosed");
        return 0;
    }
    KResult rfbClientDidReceiveTickle(RFBClient*) override {
        calls.push_back("tickle");
        return 0;
    }
    KResult rfbClientDisplaySleepDidChange(RFBClient*, bool s) override {
        calls.push_back(std::string("sleep ") + (s ? "1" : "0"));
        return 0;
    }
    KResult rfbClientPasteboardDidChange(RFBClient*) override {
        calls.push_back("pasteboardchanged");
        return 0;
    }
    KResult rfbClientPasteboardDataNeeded(RFBClient*) override {
        calls.push_back("pasteboardneeded");
        return 0;
    }
    KResult rfbClientCursorVisibilityDidChange(RFBClient*, bool v) override {
        calls.push_back(std::string("cursorvisible ") + (v ? "1" : "0"));
        return 0;
    }
    KResult rfbClientScreenLockDidChange(RFBClient*, bool l) override {
        calls.push_back(std::string("screenlock ") + (l ? "1" : "0"));
        return 0;
    }
    KResult rfbClientDidReceiveFileRequest(RFBClient*, KString*) override {
        calls.push_back("filerequest");
        return 0;
    }
    KResult rfbClientDidReceiveFileCopy(RFBClient*, uint32_t, uint16_t, KData*) override {
        calls.push_back("filecopy");
        return 0;
    }
};

// An engine over a fixture server, with a layer, a renderer and a recording delegate: 32 bits
// per pixel RGBA, 16 bits RGB565.
struct Session {
    Server server;
    KSmartPtr<FixtureLayer> layer = kNew<FixtureLayer>();
    KSmartPtr<FixtureRenderer> renderer = kNew<FixtureRenderer>();
    KSmartPtr<RecordingDelegate> delegate = kNew<RecordingDelegate>();
    KSmartPtr<RFBClient> client;

    explicit Session(KObject* settings = nullptr) {
        client = kNew<RFBClient>(3, 0, layer.get(), static_cast<MVLPRenderer*>(renderer.get()), settings);
        client->setStreams(server.input.get(), server.output.get());
        client->setDelegate(static_cast<MRFBClientDelegate*>(delegate.get()));
    }
    ~Session() { client->setDelegate(nullptr); }

    // A framebuffer of the size in the engine's 32-bit format, as the session leaves it after
    // ServerInit and setFramebufferBpp.
    void sizeFramebuffer(int64_t width, int64_t height) {
        layer->framebuffer()->setInternalFormat(RFBClient::formatRGBA32);
        layer->framebuffer()->setPhysicalSize(width, height);
        renderer->desktop = KIntRect{0, 0, width, height};
    }
};

}  // namespace rfbfixture
