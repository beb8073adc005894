// The packets of the RD Gateway's HTTP transport (every packet: a type, two reserved bytes and
// the packet's whole length, little-endian), the HTTP response heads that carry them, and the
// chunked transfer coding of the two HTTP channels. Pure code over byte buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace rdg {

using Bytes = std::vector<uint8_t>;

enum : uint16_t {
    kPacketHandshakeRequest = 0x01,
    kPacketHandshakeResponse = 0x02,
    kPacketExtendedAuth = 0x03,
    kPacketTunnelCreate = 0x04,
    kPacketTunnelResponse = 0x05,
    kPacketTunnelAuth = 0x06,
    kPacketTunnelAuthResponse = 0x07,
    kPacketChannelCreate = 0x08,
    kPacketChannelResponse = 0x09,
    kPacketData = 0x0A,
    kPacketServiceMessage = 0x0B,
    kPacketReauth = 0x0C,
    kPacketKeepAlive = 0x0D,
    kPacketCloseChannel = 0x10,
    kPacketCloseChannelResponse = 0x11,
};

// Tunnel capabilities the client offers.
enum : uint32_t {
    kCapabilityIdleTimeout = 0x02,
    kCapabilityConsentMessage = 0x04,
    kCapabilityServiceMessage = 0x08,
    kCapabilityReauth = 0x10,
};

// Optional fields of the responses.
enum : uint16_t {
    kTunnelResponseTunnelId = 0x01,
    kTunnelResponseCaps = 0x02,
    kTunnelResponseSoHRequest = 0x04,
    kTunnelResponseConsent = 0x10,
    kTunnelAuthResponseRedirFlags = 0x01,
    kTunnelAuthResponseIdleTimeout = 0x02,
    kChannelResponseChannelId = 0x01,
};

constexpr size_t kHeaderLength = 8;
// The largest packet accepted from a gateway: a data packet carries at most 65535 bytes.
constexpr size_t kMaxPacket = 0x10000 + 16;
// The most payload one data packet carries.
constexpr size_t kMaxDataPayload = 0xFFFF;

// ---- Client packets.
Bytes handshakeRequest();
// With a reauthentication context the tunnel stands for that existing tunnel.
Bytes tunnelCreate(uint32_t capabilities, uint64_t reauthContext = 0);
// `clientName` as UTF-8; sent as UTF-16LE with its terminating NUL.
Bytes tunnelAuth(const std::string& clientName);
Bytes channelCreate(const std::string& host, uint16_t port);
// At most kMaxDataPayload bytes.
Bytes data(const uint8_t* payload, size_t length);
Bytes keepAlive();
Bytes closeChannel(uint32_t status);
Bytes closeChannelResponse(uint32_t status);

// ---- Server packets.
// The length of the packet at the start of the buffer: 0 while the header is incomplete,
// SIZE_MAX when the header cannot begin a packet (shorter than its header, longer than
// kMaxPacket). The packet is complete when the buffer holds that many bytes.
size_t packetLength(const uint8_t* data, size_t length);

struct Packet {
    uint16_t type = 0;
    const uint8_t* body = nullptr;  // after the header, into the caller's buffer
    size_t bodyLength = 0;
};
// One whole packet (exactly `length` bytes); false when it is not one.
bool splitPacket(const uint8_t* data, size_t length, Packet* out);

struct HandshakeResponse {
    uint32_t errorCode = 0;
    uint8_t versionMajor = 0;
    uint8_t versionMinor = 0;
    uint16_t serverVersion = 0;
    uint16_t extendedAuth = 0;
};
struct TunnelResponse {
    uint16_t serverVersion = 0;
    uint32_t statusCode = 0;
    uint16_t fieldsPresent = 0;
    uint32_t tunnelId = 0;
    uint32_t capabilities = 0;
    bool hasConsent = false;
    std::string consent;  // UTF-8
};
struct TunnelAuthResponse {
    uint32_t errorCode = 0;
    uint16_t fieldsPresent = 0;
    uint32_t redirectionFlags = 0;
    uint32_t idleTimeoutMinutes = 0;
};
struct ChannelResponse {
    uint32_t errorCode = 0;
    uint16_t fieldsPresent = 0;
    uint32_t channelId = 0;
};

// Each takes the body of a packet of its type; false when the body is too short for its fields.
bool parseHandshakeResponse(const Packet& packet, HandshakeResponse* out);
bool parseTunnelResponse(const Packet& packet, TunnelResponse* out);
bool parseTunnelAuthResponse(const Packet& packet, TunnelAuthResponse* out);
bool parseChannelResponse(const Packet& packet, ChannelResponse* out);
// The payload of a data packet, into the packet's buffer.
bool parseData(const Packet& packet, const uint8_t** payload, size_t* length);
// UTF-8 of `units` UTF-16LE code units.
std::string utf8FromUTF16LE(const uint8_t* data, size_t units);
// A service message's text, as UTF-8.
bool parseServiceMessage(const Packet& packet, std::string* text);
// The tunnel a reauthentication message names; false for a malformed one.
bool parseReauth(const Packet& packet, uint64_t* context);
bool parseCloseChannel(const Packet& packet, uint32_t* status);

// ---- HTTP.
// The length of the response head (status line and headers, up to and with the empty line):
// 0 while incomplete, SIZE_MAX beyond `limit` bytes without its end.
size_t headLength(const uint8_t* data, size_t length, size_t limit);

struct ResponseHead {
    int status = 0;
    // Header names in lower case, values trimmed, in order of appearance.
    std::vector<std::pair<std::string, std::string>> headers;
    // The first value of the header, or empty.
    std::string header(const std::string& lowerName) const;
    // Every value of the header (several WWW-Authenticate lines, for example).
    std::vector<std::string> headerValues(const std::string& lowerName) const;
    // -1 without a valid Content-Length.
    int64_t contentLength() const;
    bool chunked() const;
};
bool parseResponseHead(const uint8_t* data, size_t length, ResponseHead* out);

// The chunked transfer coding, decoded as it arrives.
class ChunkedDecoder {
public:
    // Appends the decoded bytes of `data` to `out`; false once the coding is broken (then
    // stays false).
    bool feed(const uint8_t* data, size_t length, Bytes* out);
    // The last chunk (size 0) has come.
    bool finished() const { return m_state == kDone; }

private:
    enum State { kSize, kSizeExtension, kSizeLF, kData, kDataCR, kDataLF, kTrailer, kDone, kBroken };
    State m_state = kSize;
    uint64_t m_size = 0;
    int m_digits = 0;
    int m_trailerRun = 0;
};

// One chunk of the chunked coding around `data`.
Bytes chunk(const uint8_t* data, size_t length);

std::string base64(const uint8_t* data, size_t length);
// False for anything that is not base64.
bool unbase64(const std::string& text, Bytes* out);

// `value` as "0x" and eight hexadecimal digits, as an error code is shown.
std::string hex32(uint32_t value);
// The name this machine gives the gateway: its host name, or "velmora" when it has none.
std::string localHostName();

}  // namespace rdg
