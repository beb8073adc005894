// The fixture server as a peer of its own: it listens on 127.0.0.1 and serves whole sessions on
// a thread, so that a VNC connection reaches it through its normal start, as it reaches a real
// server. In its plain mode it speaks RFB 3.8 with None, VNC authentication or VeNCrypt's Plain
// without TLS, and sends its picture in whichever encoding the client offers first among Raw,
// RRE, CoRRE, Hextile, Zlib, Tight and ZRLE, in the client's pixel format. In its Apple mode it
// speaks 3.889: Apple's Diffie-Hellman authentication (checked with OpenSSL), the extended
// ServerInit with its command bits, the display information that the client waits for after
// SetEncodings, its screen in Apple's MVS encoding when the client offers it (flat and
// two-colour tiles, DCT tiles of their mean colour elsewhere), a file request in answer to a
// drop, and the file copy through a handler of the test; with `encryptAll` it answers the
// client's SetEncryption with EncryptionInfo and from then on speaks the encrypted transport in
// both directions.
#pragma once

#include "RFBAppleFixture.h"
#include "RFBFixtureServer.h"
#include "RFBMVSTestEncoder.h"
#include "RFBServerSession.h"
#include "RFBTestEncoder.h"

#include "RFBPixelFormat.h"
#include "entries/RFBProtocol.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rfbfixture {

// A picture with solid blocks, sparse specks on a plain ground and a gradient, of a size that
// no tile size divides, so every encoder also sends clipped tiles.
inline PeerPicture fixturePicture(int64_t width = 250, int64_t height = 170) {
    static const uint8_t palette[5][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {32, 64, 192}};
    PeerPicture p;
    p.width = width;
    p.height = height;
    uint32_t state = 12345;
    for (int64_t y = 0; y < height; ++y)
        for (int64_t x = 0; x < width; ++x) {
            uint8_t rgb[3];
            if (y < height / 3) {
                std::memcpy(rgb, palette[((x / 20) + (y / 13)) % 4], 3);
            } else if (y < 2 * height / 3) {
                state = state * 1103515245u + 12345u;
                std::memcpy(rgb, (state >> 16) % 17 == 0 ? palette[(state >> 8) % 3] : palette[4], 3);
            } else {
                rgb[0] = uint8_t(x * 255 / (width - 1));
                rgb[1] = uint8_t(y * 7);
                rgb[2] = uint8_t((x + y) * 3);
            }
            p.rgb.insert(p.rgb.end(), rgb, rgb + 3);
        }
    return p;
}

class FixturePeer {
public:
    struct Options {
        bool apple = false;
        std::vector<uint8_t> securityTypes{RFBSecurityNone, RFBSecurityVncAuth};
        std::string vncPassword;
        // VeNCrypt's Plain sub-type without TLS, as TigerVNC's Plain profile speaks it.
        std::string plainUser;
        std::string plainPassword;
        std::string appleUser;
        std::string applePassword;
        PeerPicture picture = fixturePicture();
        std::string desktopName = "fixture";
        bool encryptAll = false;
        // A hostile server: EncryptionInfo also where no Apple authentication agreed a key.
        bool encryptWithoutKey = false;
        // Where the server asks for the files of a drop (its FileRequest); empty: it does not.
        std::string fileRequestFolder;
    };
    // The session key and vector that EncryptionInfo hands the client.
    static std::string transportKey() { return unhex("8899aabbccddeeff0011223344556677"); }
    static std::string transportIV() { return unhex("0f0e0d0c0b0a09080706050403020100"); }
    // The test's side of the file copy: the server's reply (whole messages) to one of the
    // client's file-copy commands.
    using FileCopyHandler =
        std::function<std::string(uint16_t command, uint32_t sessionID, const std::string& payload)>;

    explicit FixturePeer(Options options, FileCopyHandler fileCopy = FileCopyHandler())
        : m_options(std::move(options)), m_fileCopy(std::move(fileCopy)) {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 4) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            problem("no listening socket on 127.0.0.1");
            return;
        }
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~FixturePeer() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }
    FixturePeer(const FixturePeer&) = delete;
    FixturePeer& operator=(const FixturePeer&) = delete;

    int port() const { return m_port; }
    // What the client did that a server of the protocol would not take; empty when nothing.
    std::string problems() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_problems;
    }
    // The scales of the Apple SetServerScaling messages the client sent, in order.
    std::vector<double> serverScales() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_serverScales;
    }
    // The encoding of the last frame sent, -1 before the first.
    int32_t lastEncoding() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_lastEncoding;
    }
    // The Apple user name and password that the last authentication carried.
    std::string appleLogin() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_appleLogin;
    }
    int sessions() const { return m_sessions; }
    // Encrypted packets read from the client and written to it.
    int packetsIn() const { return m_packetsIn; }
    int packetsOut() const { return m_packetsOut; }

private:
    struct Connection {
        int fd = -1;
        rfbtest::Format format{"server", rfbtest::makePixelFormat(32, 24, false, 255, 255, 255, 16, 8, 0), 0};
        std::vector<int32_t> encodings;
        bool frameSent = false;
        bool displayInfoSent = false;
        rfbtest::Deflater zlib;
        rfbtest::Deflater zrle;
        int zrleTile = 0;
        rfbtest::TightStreams tight;
        std::string dhKey;
        std::unique_ptr<AppleEncryptedPeer> crypto;
        bool encryptedIn = false;
        bool encryptedOut = false;
        std::string plainIn;
    };

    void problem(const std::string& text) {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_problems.empty())
            m_problems += "; ";
        m_problems += text;
    }

    void serve() {
        while (!m_stop) {
            pollfd entry = {m_listener, POLLIN, 0};
            if (::poll(&entry, 1, 50) != 1)
                continue;
            Connection c;
            c.fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (c.fd < 0)
                continue;
            ++m_sessions;
            session(c);
            ::close(c.fd);
        }
    }

    // False when the peer went, the wait ran out or the fixture stops.
    bool receiveRaw(Connection& c, void* into, size_t length, double seconds) {
        char* out = static_cast<char*>(into);
        const double deadline = loopback::now() + seconds;
        while (length > 0) {
            if (m_stop || loopback::now() > deadline)
                return false;
            pollfd entry = {c.fd, POLLIN, 0};
            if (::poll(&entry, 1, 50) != 1)
                continue;
            const ssize_t n = ::recv(c.fd, out, length, 0);
            if (n <= 0)
                return false;
            out += n;
            length -= size_t(n);
        }
        return true;
    }
    // Once the client encrypts, its bytes come out of verified packets.
    bool receive(Connection& c, void* into, size_t length, double seconds = 20) {
        if (!c.encryptedIn)
            return receiveRaw(c, into, length, seconds);
        while (c.plainIn.size() < length) {
            uint8_t head[2];
            if (!receiveRaw(c, head, 2, seconds))
                return false;
            const uint32_t packet = uint32_t(head[0]) << 8 | head[1];
            std::string body(packet, '\0');
            if (packet < 32 || packet > 32800 || packet % 16 || !receiveRaw(c, &body[0], packet, 20)) {
                problem("an encrypted packet of " + std::to_string(packet) + " bytes");
                return false;
            }
            bool ok = false;
            const std::string payload = c.crypto->unwrap(bytes(head, 2) + body, &ok);
            if (!ok) {
                problem("an encrypted packet that does not verify");
                return false;
            }
            ++m_packetsIn;
            c.plainIn += payload;
        }
        std::memcpy(into, c.plainIn.data(), length);
        c.plainIn.erase(0, length);
        return true;
    }
    bool receive(Connection& c, std::string* out, size_t length) {
        out->assign(length, '\0');
        return length == 0 || receive(c, &(*out)[0], length);
    }
    bool send(Connection& c, const std::string& plain) {
        std::string data = plain;
        if (c.encryptedOut) {
            data = c.crypto->packets(plain);
            m_packetsOut += int((plain.size() + 32767) / 32768);
        }
        size_t at = 0;
        while (at < data.size()) {
            const ssize_t n = ::send(c.fd, data.data() + at, data.size() - at, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            at += size_t(n);
        }
        return true;
    }

    void session(Connection& c) {
        const std::string version = m_options.apple ? versionText(3, 889) : versionText(3, 8);
        std::string answer;
        if (!send(c, version) || !receive(c, &answer, 12))
            return;
        if (answer != version)
            return problem("the client answered the version with \"" + answer.substr(0, 11) + "\"");
        std::string offer = u8(uint32_t(m_options.securityTypes.size()));
        for (uint8_t type : m_options.securityTypes)
            offer += u8(type);
        std::string chosen;
        if (!send(c, offer) || !receive(c, &chosen, 1))
            return;
        if (!authenticate(c, uint8_t(chosen[0])))
            return;
        std::string shared;
        if (!receive(c, &shared, 1))
            return;
        if (!send(c, serverInitMessage()))
            return;
        while (!m_stop)
            if (!clientMessage(c))
                return;
    }

    bool authenticate(Connection& c, uint8_t type) {
        bool offered = false;
        for (uint8_t t : m_options.securityTypes)
            offered = offered || t == type;
        if (!offered) {
            problem("the client chose security type " + std::to_string(type) + ", which was not offered");
            return false;
        }
        bool accepted = true;
        if (type == RFBSecurityVncAuth) {
            const std::string challenge = "\x13\x57\x9b\xdf\x02\x46\x8a\xce\xf1\xe2\xd3\xc4\xb5\xa6\x97\x88";
            std::string response;
            if (!send(c, challenge) || !receive(c, &response, 16))
                return false;
            accepted = response == vncAuthResponse(challenge, m_options.vncPassword);
        } else if (type == RFBSecurityVeNCrypt) {
            std::string version, answer, words;
            if (!send(c, u8(0) + u8(2)) || !receive(c, &version, 2) || version != u8(0) + u8(2) ||
                !send(c, u8(0) + u8(1) + u32(RFBSecurityPlain)) || !receive(c, &answer, 4))
                return false;
            if (be32(answer, 0) != RFBSecurityPlain) {
                problem("the client chose VeNCrypt sub-type " + std::to_string(be32(answer, 0)));
                return false;
            }
            std::string user, password;
            if (!receive(c, &words, 8) || be32(words, 0) > 4096 || be32(words, 4) > 4096 ||
                !receive(c, &user, be32(words, 0)) || !receive(c, &password, be32(words, 4)))
                return false;
            accepted = user == m_options.plainUser && password == m_options.plainPassword;
        } else if (type == RFBSecurityAppleDH) {
            AppleDHServer dh;
            std::string reply;
            if (!send(c, dh.offer()) || !receive(c, &reply, 256))
                return false;
            const std::string plain = dh.decryptCredentials(reply);
            c.dhKey = appleSessionKey(dh, reply);
            const std::string user = plain.substr(0, 64).c_str();
            const std::string password = plain.size() >= 128 ? plain.substr(64, 64).c_str() : std::string();
            {
                std::lock_guard<std::mutex> lock(m_lock);
                m_appleLogin = user + ":" + password;
            }
            accepted = user == m_options.appleUser && password == m_options.applePassword;
        } else if (type != RFBSecurityNone) {
            problem("the fixture does not speak security type " + std::to_string(type));
            return false;
        }
        if (!accepted) {
            const std::string reason = "authentication failed";
            send(c, u32(1) + u32(uint32_t(reason.size())) + reason);
            return false;
        }
        return send(c, u32(0));
    }

    std::string serverInitMessage() const {
        const PeerPicture& p = m_options.picture;
        if (!m_options.apple)
            return serverInit(uint16_t(p.width), uint16_t(p.height), m_options.desktopName);
        // Apple's form: a zero byte, flags (may control), the client commands it takes, the name.
        uint8_t commands[16] = {};
        for (int command :
             {RFBClientAppleSetMode, RFBClientAppleClipboardRequest, RFBClientAppleSetDisplay, RFBClientAppleDragEvent,
              RFBClientAppleDropEvent, RFBClientAppleViewerInfo, RFBClientAppleFileCopy})
            commands[command / 8] |= uint8_t(0x80 >> (command % 8));
        const std::string name = zeros(2) + u32(2) + bytes(commands, 16) + m_options.desktopName + zeros(1);
        return u16(uint16_t(p.width)) + u16(uint16_t(p.height)) + serverPixelFormat() + u32(uint32_t(name.size())) +
               name;
    }

    // Reads and answers one client message; false when the session is over.
    bool clientMessage(Connection& c) {
        uint8_t type = 0;
        if (!receive(c, &type, 1, 3600))
            return false;
        std::string body;
        switch (type) {
        case RFBClientSetPixelFormat: {
            if (!receive(c, &body, 19))
                return false;
            const RFBPixelFormat f = RFBPixelFormat::fromWire(reinterpret_cast<const uint8_t*>(body.data()) + 3);
            if (!f.trueColour || (f.bitsPerPixel != 8 && f.bitsPerPixel != 16 && f.bitsPerPixel != 32)) {
                problem("a pixel format the fixture does not serve");
                return false;
            }
            c.format.pixelFormat = f;
            c.frameSent = false;
            return true;
        }
        case RFBClientSetEncodings: {
            if (!receive(c, &body, 3))
                return false;
            const uint32_t count = be32(zeros(2) + body.substr(1, 2), 0);
            std::string list;
            if (!receive(c, &list, 4 * size_t(count)))
                return false;
            c.encodings.clear();
            for (uint32_t i = 0; i < count; ++i)
                c.encodings.push_back(int32_t(be32(list, 4 * i)));
            c.frameSent = false;
            if (m_options.apple && !c.displayInfoSent) {
                // The client waits for the display layout before it asks for the screen.
                const PeerPicture& p = m_options.picture;
                const uint16_t w = uint16_t(p.width), h = uint16_t(p.height);
                c.displayInfoSent = true;
                return send(c, framebufferUpdate(displayInfoRect(w, h, w, h, 0, {{1, w, h}}), 1));
            }
            return true;
        }
        case RFBClientFramebufferUpdateRequest:
            if (!receive(c, &body, 9))
                return false;
            // Incremental requests wait for a change; the fixture's picture does not change.
            if (body[0] == 0 || !c.frameSent) {
                c.frameSent = true;
                return send(c, frame(c));
            }
            return true;
        case RFBClientKeyEvent:
            return receive(c, &body, 7);
        case RFBClientPointerEvent:
            return receive(c, &body, 5);
        case RFBClientCutText:
            if (!receive(c, &body, 7))
                return false;
            return be32(body, 3) <= (1u << 20) && receive(c, &body, be32(body, 3));
        default:
            break;
        }
        if (m_options.apple) {
            switch (type) {
            case RFBClientAppleAutoFramebufferUpdate:
                return receive(c, &body, 15);
            case RFBClientAppleSetMode:
                return receive(c, &body, 3);
            case RFBClientAppleSetServerScaling: {
                // A padding byte and the scale as a big-endian double.
                if (!receive(c, &body, 9))
                    return false;
                const uint64_t bits = be64(body, 1);
                double scale = 0;
                std::memcpy(&scale, &bits, sizeof scale);
                std::lock_guard<std::mutex> lock(m_lock);
                m_serverScales.push_back(scale);
                return true;
            }
            case RFBClientAppleClipboardRequest:
            case RFBClientAppleSetDisplay:
            case RFBClientAppleDragEvent:
                return receive(c, &body, 7);
            case RFBClientAppleSetEncryption: {
                if (!receive(c, &body, 5))
                    return false;
                const bool request = body.substr(1, 2) == u16(1);
                if (!receive(c, &body, request ? 6 : 2))
                    return false;
                if (request && m_options.encryptAll && !c.crypto && (!c.dhKey.empty() || m_options.encryptWithoutKey)) {
                    if (c.dhKey.empty())
                        c.dhKey = zeros(16);
                    // The switch: EncryptionInfo in the clear, everything after it in packets.
                    c.crypto.reset(new AppleEncryptedPeer(transportKey(), transportIV()));
                    if (!send(c, framebufferUpdate(encryptionInfoRect(c.dhKey, transportKey(), transportIV()), 1)))
                        return false;
                    c.encryptedOut = true;
                } else if (!request && c.crypto) {
                    // The client's acknowledgement is its last message in the clear.
                    c.encryptedIn = true;
                }
                return true;
            }
            case RFBClientAppleDropEvent: {
                if (!receive(c, &body, 15))
                    return false;
                const uint32_t compressed = be32(body, 11);
                std::string scrap;
                if (compressed > (1u << 24) || !receive(c, &scrap, compressed))
                    return false;
                const std::string& folder = m_options.fileRequestFolder;
                return folder.empty() || send(c, u8(RFBServerAppleFileRequest) + zeros(3) + u32(be32(body, 3)) +
                                                     u32(uint32_t(folder.size())) + folder);
            }
            case RFBClientAppleViewerInfo:
                if (!receive(c, &body, 3))
                    return false;
                return receive(c, &body, be32(zeros(2) + body.substr(1, 2), 0));
            case RFBClientAppleFileCopy: {
                if (!receive(c, &body, 5))
                    return false;
                const uint32_t length = be32(body, 1);
                if (length < 8 || length > (1u << 24) || !receive(c, &body, length)) {
                    problem("a file-copy message of length " + std::to_string(length));
                    return false;
                }
                const uint16_t command = uint16_t(be32(body, 0) & 0xFFFF);
                const std::string reply =
                    m_fileCopy ? m_fileCopy(command, be32(body, 4), body.substr(8)) : std::string();
                return reply.empty() || send(c, reply);
            }
            default:
                break;
            }
        }
        problem("unexpected client message " + std::to_string(type));
        return false;
    }

    // The value of a colour in the client's format, each channel rounded to its depth.
    static uint32_t wireValue(const RFBPixelFormat& f, const uint8_t* rgb) {
        auto channel = [](uint8_t v, uint32_t maximum, uint32_t shift) {
            return ((uint32_t(v) * maximum + 127) / 255) << shift;
        };
        return channel(rgb[0], f.redMax, f.redShift) | channel(rgb[1], f.greenMax, f.greenShift) |
               channel(rgb[2], f.blueMax, f.blueShift);
    }

    rfbtest::Picture wirePicture(const Connection& c, bool tightBytes) const {
        const PeerPicture& p = m_options.picture;
        rfbtest::Picture out;
        out.width = p.width;
        out.height = p.height;
        const bool packed = tightBytes && rfbtest::tightPixelSize(c.format) == 24;
        for (int64_t i = 0; i < p.width * p.height; ++i) {
            const uint8_t* rgb = &p.rgb[size_t(i * 3)];
            // Tight's three-byte pixels are red, green, blue whatever the shifts.
            out.pixels.push_back(packed ? uint32_t(rgb[0]) | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]) << 16
                                        : wireValue(c.format.pixelFormat, rgb));
        }
        return out;
    }

    int32_t chooseEncoding(const Connection& c) const {
        for (int32_t e : c.encodings)
            switch (e) {
            case RFBEncodingRaw:
            case RFBEncodingRRE:
            case RFBEncodingCoRRE:
            case RFBEncodingHextile:
            case RFBEncodingZlib:
            case RFBEncodingTight:
            case RFBEncodingZRLE:
                return e;
            case RFBEncodingAppleMVS:
                if (m_options.apple)
                    return e;
                break;
            default:
                break;
            }
        return RFBEncodingRaw;
    }

    static std::string asString(const rfbtest::Bytes& b) { return std::string(b.begin(), b.end()); }

    std::string frame(Connection& c) {
        const int32_t encoding = chooseEncoding(c);
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_lastEncoding = encoding;
        }
        const rfbtest::Picture p = wirePicture(c, encoding == RFBEncodingTight);
        const rfbtest::Format& f = c.format;
        const uint16_t w = uint16_t(p.width), h = uint16_t(p.height);
        std::string rects;
        uint16_t count = 0;
        auto add = [&](int64_t x, int64_t y, int64_t rw, int64_t rh, const rfbtest::Bytes& body) {
            rects += rectHead(uint16_t(x), uint16_t(y), uint16_t(rw), uint16_t(rh), encoding) + asString(body);
            ++count;
        };
        switch (encoding) {
        case RFBEncodingRRE:
            add(0, 0, w, h, rfbtest::encodeRRE(f, p, 2));
            break;
        case RFBEncodingCoRRE:
            for (int64_t y = 0; y < h; y += 128)
                for (int64_t x = 0; x < w; x += 128) {
                    const int64_t rw = std::min<int64_t>(128, w - x), rh = std::min<int64_t>(128, h - y);
                    add(x, y, rw, rh, rfbtest::encodeRRE(f, p.sub(x, y, rw, rh), 1));
                }
            break;
        case RFBEncodingHextile: {
            rfbtest::HextileState state;
            add(0, 0, w, h, rfbtest::encodeHextile(f, p, state));
            break;
        }
        case RFBEncodingZlib:
            add(0, 0, w, h, rfbtest::lengthPrefixed(c.zlib.compress(rfbtest::encodeRaw(f, p))));
            break;
        case RFBEncodingZRLE:
            add(0, 0, w, h, rfbtest::encodeZRLE(f, p, c.zrle, c.zrleTile));
            break;
        case RFBEncodingTight:
            // Bands of 32 rows on the four streams in turn, with the copy, palette and gradient
            // filters where the band allows them.
            for (int64_t y = 0, band = 0; y < h; y += 32, ++band) {
                const int64_t rh = std::min<int64_t>(32, h - y);
                const rfbtest::Picture part = p.sub(0, y, w, rh);
                std::vector<uint32_t> colours;
                for (uint32_t v : part.pixels)
                    if (std::find(colours.begin(), colours.end(), v) == colours.end() && colours.size() <= 256)
                        colours.push_back(v);
                const int size = rfbtest::tightPixelSize(f);
                rfbtest::TightFilter filter = rfbtest::tightCopy;
                if (colours.size() == 1)
                    filter = rfbtest::tightNoFilter;
                else if (colours.size() <= 256 && band % 2 == 0)
                    filter = rfbtest::tightPalette;
                else if ((size == 24 || (size == 16 && f.pixelFormat.redShift == 11)) && band % 3 == 0)
                    filter = rfbtest::tightGradient;
                add(0, y, w, rh,
                    colours.size() == 1 ? rfbtest::encodeTightFill(f, colours[0])
                                        : rfbtest::encodeTightBasic(f, part, filter, int(band % 4), c.tight));
            }
            break;
        case RFBEncodingAppleMVS: {
            const std::string packet = mvsPaintPacket();
            add(0, 0, w, h, rfbtest::Bytes(packet.begin(), packet.end()));
            rects.insert(rects.size() - packet.size(), u32(uint32_t(packet.size())));
            break;
        }
        default:
            add(0, 0, w, h, rfbtest::encodeRaw(f, p));
            break;
        }
        return framebufferUpdate(rects, count);
    }

    // JFIF's YCbCr of a colour.
    static void ycbcr(const uint8_t* rgb, double* y, double* cb, double* cr) {
        *y = 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2];
        *cb = 128 - 0.168736 * rgb[0] - 0.331264 * rgb[1] + 0.5 * rgb[2];
        *cr = 128 + 0.5 * rgb[0] - 0.418688 * rgb[1] - 0.081312 * rgb[2];
    }
    // An MVS colour: 8-bit luma, chroma in steps of 4 up to 252.
    static void mvsColour(mvsenc::BitWriter& data, const uint8_t* rgb) {
        double y, cb, cr;
        ycbcr(rgb, &y, &cb, &cr);
        auto chroma = [](double v) { return uint32_t(std::min(252.0, std::max(0.0, std::round(v / 4) * 4))); };
        mvsenc::colour(data, uint32_t(std::min(255.0, std::max(0.0, std::round(y)))), chroma(cb), chroma(cr));
    }

    // One paint packet of the whole screen, which must be a multiple of 8 pixels each way: each
    // tile of one colour is flat (kind 4, one colour), of two colours a two-colour bitmap (kind
    // 4), of more a DCT tile (kind 5) of its mean colour.
    std::string mvsPaintPacket() const {
        const PeerPicture& p = m_options.picture;
        mvsenc::BitWriter runs = mvsenc::runStream(), data;
        mvsenc::Predictors predictors;
        for (int64_t ty = 0; ty < p.height; ty += 8)
            for (int64_t tx = 0; tx < p.width; tx += 8) {
                std::vector<uint32_t> colours;
                double sum[3] = {0, 0, 0};
                auto at = [&](int64_t x, int64_t y) { return &p.rgb[size_t(((ty + y) * p.width + tx + x) * 3)]; };
                for (int64_t y = 0; y < 8; ++y)
                    for (int64_t x = 0; x < 8; ++x) {
                        const uint8_t* c = at(x, y);
                        const uint32_t v = uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
                        if (std::find(colours.begin(), colours.end(), v) == colours.end())
                            colours.push_back(v);
                        for (int i = 0; i < 3; ++i)
                            sum[i] += c[i];
                    }
                if (colours.size() <= 2) {
                    mvsenc::runHeader(runs, 4, 1);
                    if (colours.size() == 1) {
                        data.bit(0), data.bit(0);
                        mvsColour(data, at(0, 0));
                        continue;
                    }
                    data.bit(1), data.bit(0);
                    const uint8_t first[3] = {uint8_t(colours[0] >> 16), uint8_t(colours[0] >> 8), uint8_t(colours[0])};
                    const uint8_t second[3] = {uint8_t(colours[1] >> 16), uint8_t(colours[1] >> 8),
                                               uint8_t(colours[1])};
                    mvsColour(data, first);
                    mvsColour(data, second);
                    uint32_t rows = 0;
                    uint32_t masks[8] = {};
                    for (int64_t y = 0; y < 8; ++y) {
                        for (int64_t x = 0; x < 8; ++x)
                            if (std::memcmp(at(x, y), first, 3) == 0)
                                masks[y] |= 0x80u >> x;
                        if (masks[y] == 0xFF)
                            rows |= 0x80u >> y;
                    }
                    data.bits(rows, 8);
                    for (int64_t y = 0; y < 8; ++y)
                        if (masks[y] != 0xFF)
                            data.bits(masks[y], 8);
                    continue;
                }
                const uint8_t mean[3] = {uint8_t(std::lround(sum[0] / 64)), uint8_t(std::lround(sum[1] / 64)),
                                         uint8_t(std::lround(sum[2] / 64))};
                double y, cb, cr;
                ycbcr(mean, &y, &cb, &cr);
                // The DC levels: luma 128 + 2 level with the default table (16 / 8), chroma 19 / 8
                // per level and even.
                mvsenc::DCTTile tile;
                tile.y[0] = int32_t(std::lround((y - 128) / 2));
                tile.cbDC = 2 * int32_t(std::lround((cb - 128) * 8 / 19 / 2));
                tile.crDC = 2 * int32_t(std::lround((cr - 128) * 8 / 19 / 2));
                const int32_t none[64] = {};
                mvsenc::runHeader(runs, 5, 1);
                mvsenc::dctTile(data, predictors, tile, none, 10);
            }
        return mvsenc::paintPacket(10, 10, runs, data);
    }

    Options m_options;
    FileCopyHandler m_fileCopy;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_sessions{0};
    std::atomic<int> m_packetsIn{0};
    std::atomic<int> m_packetsOut{0};
    std::thread m_thread;
    std::mutex m_lock;
    std::string m_problems;
    std::string m_appleLogin;
    int32_t m_lastEncoding = -1;
    std::vector<double> m_serverScales;
};

}  // namespace rfbfixture
