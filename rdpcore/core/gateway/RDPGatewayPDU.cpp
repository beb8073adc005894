/*
 * Builds and parses the gateway's packets, along with the pieces of HTTP that carry them: response
 * heads, chunked bodies and base64. A builder starts with a header whose length is zero, appends
 * the body and has the total length filled in last. On the way in, packetLength tells how many
 * bytes to collect, splitPacket separates header from body, and the parser for that type reads the
 * body. These parsers check the packet type first and return false for another type or a body that
 * is too short. A Packet only points into the caller's buffer, so that buffer has to outlive it.
 * ChunkedDecoder alone keeps state between calls.
 */
#include "RDPGatewayPDU.h"

#include "RDPConnectionPDU.h"
#include "streams/KByteReader.h"
#include "streams/KByteWriter.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace rdg {

namespace {

// A packet with its header; the length is filled in at the end.
Bytes begin(uint16_t type) {
    KByteWriter out;
    out.u16le(type);
    out.u16le(0);
    out.u32le(0);
    return out.takeBytes();
}

// Writes the total size, the 8 header bytes included, at offset 4, which is the count packetLength
// reads back. It has to run after the last body byte is appended: a handshake request has 6 body
// bytes, so it gets 14.
Bytes finish(Bytes out) {
    KByteWriter(out).u32leAt(4, uint32_t(out.size()));
    return out;
}

std::string lower(std::string text) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 0x7F can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string trim(const std::string& text) {
    size_t from = 0;
    size_t to = text.size();
    while (from < to && (text[from] == ' ' || text[from] == '\t'))
        ++from;
    while (to > from && (text[to - 1] == ' ' || text[to - 1] == '\t'))
        --to;
    return text.substr(from, to - from);
}

}  // namespace

Bytes handshakeRequest() {
    Bytes out = begin(kPacketHandshakeRequest);
    KByteWriter w(out);
    w.u8(1);  // version 1.0
    w.u8(0);
    w.u16le(0);  // client version
    w.u16le(0);  // no extended authentication
    return finish(out);
}

// A context of 0 means an ordinary tunnel: the field mask stays 0 and the 8-byte context is left
// out. Any other value sets the mask and follows it, so mask and body always agree.
Bytes tunnelCreate(uint32_t capabilities, uint64_t reauthContext) {
    Bytes out = begin(kPacketTunnelCreate);
    KByteWriter w(out);
    w.u32le(capabilities);
    w.u16le(reauthContext ? 0x02 : 0);  // the reauthentication field, or none
    w.u16le(0);
    if (reauthContext)
        w.u64le(reauthContext);
    return finish(out);
}

// Leaves context untouched unless the full 8 bytes are there.
bool parseReauth(const Packet& packet, uint64_t* context) {
    if (packet.type != kPacketReauth)
        return false;
    const KByteReader in(packet.body, packet.bodyLength);
    const uint64_t value = in.u64leAt(0);
    if (!in.ok())
        return false;
    *context = value;
    return true;
}

Bytes tunnelAuth(const std::string& clientName) {
    // The terminating NUL is sent and counted: a two-letter ASCII name takes 4 + 2 = 6 bytes.
    Bytes name = rdpUTF16LE(clientName);
    name.push_back(0);
    name.push_back(0);
    // The byte count has to fit in 16 bits. 0xFFFE is the largest even value that does, so a cut
    // never splits a UTF-16 unit.
    if (name.size() > 0xFFFE)
        name.resize(0xFFFE);
    Bytes out = begin(kPacketTunnelAuth);
    KByteWriter w(out);
    w.u16le(0);  // no statement of health
    w.u16le(uint16_t(name.size()));
    w.bytes(name.data(), name.size());
    return finish(out);
}

Bytes channelCreate(const std::string& host, uint16_t port) {
    Bytes name = rdpUTF16LE(host);
    name.push_back(0);
    name.push_back(0);
    // Same bound as in tunnelAuth: the largest even count that a 16-bit length can hold.
    if (name.size() > 0xFFFE)
        name.resize(0xFFFE);
    Bytes out = begin(kPacketChannelCreate);
    KByteWriter w(out);
    w.u8(1);  // one resource
    w.u8(0);  // no alternative resources
    w.u16le(port);
    w.u16le(3);  // RDP
    w.u16le(uint16_t(name.size()));
    w.bytes(name.data(), name.size());
    return finish(out);
}

// Carries at most kMaxDataPayload bytes and drops the rest without a sign, so a caller with more
// has to split it over several packets.
Bytes data(const uint8_t* payload, size_t length) {
    length = std::min(length, kMaxDataPayload);
    Bytes out = begin(kPacketData);
    out.reserve(kHeaderLength + 2 + length);
    KByteWriter w(out);
    w.u16le(uint16_t(length));
    w.bytes(payload, length);
    return finish(out);
}

// The header alone is the whole packet, with a length of 8.
Bytes keepAlive() { return finish(begin(kPacketKeepAlive)); }

Bytes closeChannel(uint32_t status) {
    Bytes out = begin(kPacketCloseChannel);
    KByteWriter(out).u32le(status);
    return finish(out);
}

Bytes closeChannelResponse(uint32_t status) {
    Bytes out = begin(kPacketCloseChannelResponse);
    KByteWriter(out).u32le(status);
    return finish(out);
}

// Has three outcomes: 0 when the header is not complete yet, SIZE_MAX when the announced length is
// impossible, otherwise the full packet length, which may exceed what has arrived. SIZE_MAX has to
// be tested before the result is used as a count to wait for.
size_t packetLength(const uint8_t* data, size_t length) {
    if (length < kHeaderLength)
        return 0;
    const uint32_t announced = KByteReader(data, length).u32leAt(4);
    // A length below the header's own size would let a reader that advances by it stall or step
    // into the middle of a packet; the upper bound limits how much gets buffered for one packet.
    if (announced < kHeaderLength || announced > kMaxPacket)
        return SIZE_MAX;
    return announced;
}

// Wants exactly one whole packet: both missing and surplus bytes give false. The body is not
// copied.
bool splitPacket(const uint8_t* data, size_t length, Packet* out) {
    if (length < kHeaderLength || packetLength(data, length) != length)
        return false;
    out->type = KByteReader(data, length).u16leAt(0);
    out->body = data + kHeaderLength;
    out->bodyLength = length - kHeaderLength;
    return true;
}

bool parseHandshakeResponse(const Packet& packet, HandshakeResponse* out) {
    // The fixed fields take 4 + 1 + 1 + 2 + 2 = 10 bytes, so the reads below need no check of
    // their own. True means only that the packet is well formed; the caller still has to look at
    // errorCode.
    if (packet.type != kPacketHandshakeResponse || packet.bodyLength < 10)
        return false;
    KByteReader in(packet.body, packet.bodyLength);
    out->errorCode = in.u32le();
    out->versionMajor = in.u8();
    out->versionMinor = in.u8();
    out->serverVersion = in.u16le();
    out->extendedAuth = in.u16le();
    return true;
}

// Takes a count of 16-bit units, not bytes, and stops at the first NUL, so text behind a
// terminator is never returned.
std::string utf8FromUTF16LE(const uint8_t* data, size_t units) {
    std::string out;
    const KByteReader in(data, uint64_t(units) * 2);
    for (size_t i = 0; i < units; ++i) {
        uint32_t code = in.u16leAt(2 * i);
        // A high surrogate is joined with the next unit only when that unit is a low surrogate.
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as F0 9F 98 80. The
        // extra increment skips the unit used up here.
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < units) {
            const uint32_t low = in.u16leAt(2 * (i + 1));
            if (low >= 0xDC00 && low < 0xE000) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (code == 0)
            break;
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | code >> 6);
            out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += char(0xE0 | code >> 12);
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xF0 | code >> 18);
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }
    return out;
}

bool parseTunnelResponse(const Packet& packet, TunnelResponse* out) {
    // 2 + 4 + 2 bytes of fields and 2 that are skipped make the 10 bytes of the fixed part. What
    // follows depends on fieldsPresent and is checked piece by piece.
    if (packet.type != kPacketTunnelResponse || packet.bodyLength < 10)
        return false;
    KByteReader in(packet.body, packet.bodyLength);
    out->serverVersion = in.u16le();
    out->statusCode = in.u32le();
    out->fieldsPresent = in.u16le();
    in.skip(2);
    // The optional fields lie back to back without offsets, so each one present has to be consumed
    // in this order, wanted or not, before the next can be found. A failure part way returns false
    // but leaves the earlier fields set in out.
    if (out->fieldsPresent & kTunnelResponseTunnelId) {
        const uint32_t tunnelId = in.u32le();
        if (!in.ok())
            return false;
        out->tunnelId = tunnelId;
    }
    if (out->fieldsPresent & kTunnelResponseCaps) {
        const uint32_t capabilities = in.u32le();
        if (!in.ok())
            return false;
        out->capabilities = capabilities;
    }
    // A unicode string: its byte count, then UTF-16LE.
    auto string = [&in](std::string* text) {
        // The reader advances even when text is null, which is how an unwanted string is passed
        // over. An odd byte count loses its last byte in the division by 2.
        const uint16_t bytes = in.u16le();
        const uint8_t* units = in.bytes(bytes);
        if (!in.ok())
            return false;
        if (text)
            *text = utf8FromUTF16LE(units, bytes / 2);
        return true;
    };
    // The statement-of-health request (its nonce and certificate) is passed over.
    if (out->fieldsPresent & kTunnelResponseSoHRequest) {
        in.skip(16);
        if (!string(nullptr))
            return false;
    }
    if (out->fieldsPresent & kTunnelResponseConsent) {
        if (!string(&out->consent))
            return false;
        // The text ends at its terminating NUL.
        out->consent = out->consent.substr(0, out->consent.find('\0'));
        out->hasConsent = true;
    }
    return true;
}

bool parseTunnelAuthResponse(const Packet& packet, TunnelAuthResponse* out) {
    // The fixed part is 4 + 2 + 2 = 8 bytes; the optional values follow it in the order read
    // below.
    if (packet.type != kPacketTunnelAuthResponse || packet.bodyLength < 8)
        return false;
    KByteReader in(packet.body, packet.bodyLength);
    out->errorCode = in.u32le();
    out->fieldsPresent = in.u16le();
    in.skip(2);
    if (out->fieldsPresent & kTunnelAuthResponseRedirFlags) {
        const uint32_t flags = in.u32le();
        if (!in.ok())
            return false;
        out->redirectionFlags = flags;
    }
    if (out->fieldsPresent & kTunnelAuthResponseIdleTimeout) {
        const uint32_t minutes = in.u32le();
        if (!in.ok())
            return false;
        out->idleTimeoutMinutes = minutes;
    }
    return true;
}

bool parseChannelResponse(const Packet& packet, ChannelResponse* out) {
    if (packet.type != kPacketChannelResponse || packet.bodyLength < 8)
        return false;
    const KByteReader in(packet.body, packet.bodyLength);
    out->errorCode = in.u32leAt(0);
    out->fieldsPresent = in.u16leAt(4);
    if (out->fieldsPresent & kChannelResponseChannelId) {
        // The channel id comes right after the 8 bytes of the fixed part. The length check above
        // does not cover it, hence the test of ok().
        const uint32_t channelId = in.u32leAt(8);
        if (!in.ok())
            return false;
        out->channelId = channelId;
    }
    return true;
}

// Hands out a pointer into the packet's body, valid only as long as that buffer. Bytes beyond the
// announced count are ignored, and an announced count of 0 succeeds with an empty payload.
bool parseData(const Packet& packet, const uint8_t** payload, size_t* length) {
    if (packet.type != kPacketData)
        return false;
    KByteReader in(packet.body, packet.bodyLength);
    const uint16_t announced = in.u16le();
    const uint8_t* bytes = in.bytes(announced);
    if (!in.ok())
        return false;
    *payload = bytes;
    *length = announced;
    return true;
}

// The announced length is in bytes, hence the division by 2 for the UTF-16 units.
bool parseServiceMessage(const Packet& packet, std::string* text) {
    if (packet.type != kPacketServiceMessage)
        return false;
    KByteReader in(packet.body, packet.bodyLength);
    const uint16_t announced = in.u16le();
    const uint8_t* units = in.bytes(announced);
    if (!in.ok())
        return false;
    *text = utf8FromUTF16LE(units, announced / 2);
    *text = text->substr(0, text->find('\0'));
    return true;
}

// Takes both the close and its response, since they share a layout; a caller that must tell them
// apart looks at packet.type.
bool parseCloseChannel(const Packet& packet, uint32_t* status) {
    if (packet.type != kPacketCloseChannel && packet.type != kPacketCloseChannelResponse)
        return false;
    const KByteReader in(packet.body, packet.bodyLength);
    const uint32_t value = in.u32leAt(0);
    if (!in.ok())
        return false;
    *status = value;
    return true;
}

// Returns the length of the head with its empty line, 0 while the end has not arrived, or SIZE_MAX
// once `limit` bytes are there without it. Each call scans from the start, so an end mark split
// over two reads is still found. Bytes past the returned length already belong to the body.
size_t headLength(const uint8_t* data, size_t length, size_t limit) {
    const size_t scan = std::min(length, limit);
    for (size_t i = 3; i < scan; ++i)
        if (data[i - 3] == '\r' && data[i - 2] == '\n' && data[i - 1] == '\r' && data[i] == '\n')
            return i + 1;
    return length >= limit ? SIZE_MAX : 0;
}

// Returns the first match. parseResponseHead stores names in lower case and the comparison is
// exact, so the name asked for has to be lower case too. A missing header and an empty one look
// the same.
std::string ResponseHead::header(const std::string& lowerName) const {
    for (const auto& entry : headers)
        if (entry.first == lowerName)
            return entry.second;
    return std::string();
}

// Keeps repeated headers apart and in order, which matters for those a server may send several
// times, such as one WWW-Authenticate per scheme.
std::vector<std::string> ResponseHead::headerValues(const std::string& lowerName) const {
    std::vector<std::string> out;
    for (const auto& entry : headers)
        if (entry.first == lowerName)
            out.push_back(entry.second);
    return out;
}

int64_t ResponseHead::contentLength() const {
    const std::string text = header("content-length");
    // At most 15 digits always fit in an int64_t, so the conversion cannot overflow. A missing,
    // longer or non-numeric value, a sign included, gives -1, which differs from a real length of
    // 0.
    if (text.empty() || text.size() > 15 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::strtoll(text.c_str(), nullptr, 10);
}

bool ResponseHead::chunked() const { return lower(header("transfer-encoding")).find("chunked") != std::string::npos; }

bool parseResponseHead(const uint8_t* data, size_t length, ResponseHead* out) {
    const std::string text(reinterpret_cast<const char*>(data), length);
    size_t lineEnd = text.find("\r\n");
    if (lineEnd == std::string::npos)
        return false;
    const std::string statusLine = text.substr(0, lineEnd);
    // "HTTP/1.x NNN reason"
    if (statusLine.size() < 12 || statusLine.compare(0, 7, "HTTP/1.") != 0 || statusLine[8] != ' ')
        return false;
    int status = 0;
    for (size_t i = 9; i < 12; ++i) {
        if (statusLine[i] < '0' || statusLine[i] > '9')
            return false;
        status = status * 10 + (statusLine[i] - '0');
    }
    out->status = status;
    out->headers.clear();
    size_t at = lineEnd + 2;
    while (at < text.size()) {
        lineEnd = text.find("\r\n", at);
        // A last line without CRLF runs to the end of the text, so the head is accepted with or
        // without its closing empty line.
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        const std::string line = text.substr(at, lineEnd - at);
        at = lineEnd + 2;
        if (line.empty())
            break;
        const size_t colon = line.find(':');
        // One line without a colon, or with nothing before it, rejects the whole head, though
        // status and the headers read so far stay in out.
        if (colon == std::string::npos || colon == 0)
            return false;
        // Only the first colon separates, so a value may hold more of them, as in "host: a:443".
        out->headers.emplace_back(lower(trim(line.substr(0, colon))), trim(line.substr(colon + 1)));
    }
    return true;
}

// Works byte by byte with its position kept in members, so input may be cut anywhere, even inside
// a size or a CRLF. Decoded bytes are appended to out. False means broken framing, and that lasts
// for later calls; bytes after the end of the body are ignored and still give true.
bool ChunkedDecoder::feed(const uint8_t* data, size_t length, Bytes* out) {
    size_t i = 0;
    while (i < length && m_state != kBroken && m_state != kDone) {
        const uint8_t c = data[i];
        switch (m_state) {
        case kSize: {
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit >= 0) {
                // Eight hex digits, leading zeros included, keep the size within 32 bits, so the
                // shift below cannot overflow m_size.
                if (++m_digits > 8) {
                    m_state = kBroken;
                    break;
                }
                // "1A" is built up as 1, then 1 << 4 | 10 = 26.
                m_size = m_size << 4 | uint64_t(digit);
            } else if (m_digits > 0 && (c == ';' || c == ' ' || c == '\t')) {
                m_state = kSizeExtension;
            } else if (m_digits > 0 && c == '\r') {
                m_state = kSizeLF;
            } else {
                m_state = kBroken;
            }
            ++i;
            break;
        }
        case kSizeExtension:
            if (c == '\r')
                m_state = kSizeLF;
            else if (c == '\n')
                m_state = kBroken;
            ++i;
            break;
        case kSizeLF:
            if (c != '\n') {
                m_state = kBroken;
                break;
            }
            ++i;
            // A chunk of size 0 is the last one and has no data, so the trailer follows directly.
            if (m_size == 0) {
                m_state = kTrailer;
                m_trailerRun = 0;
            } else {
                m_state = kData;
            }
            break;
        case kData: {
            // Takes whichever is smaller, the rest of the chunk or the rest of the input. With 26
            // bytes due and 10 here, 16 stay in m_size for the next call.
            const size_t take = size_t(std::min<uint64_t>(m_size, length - i));
            out->insert(out->end(), data + i, data + i + take);
            i += take;
            m_size -= take;
            if (m_size == 0)
                m_state = kDataCR;
            break;
        }
        case kDataCR:
            m_state = c == '\r' ? kDataLF : kBroken;
            ++i;
            break;
        case kDataLF:
            if (c == '\n') {
                // Digits and size are reset here because the next size line adds to them.
                m_state = kSize;
                m_digits = 0;
                m_size = 0;
            } else {
                m_state = kBroken;
            }
            ++i;
            break;
        case kTrailer:
            // Trailer lines until an empty one.
            if (c == '\n') {
                // m_trailerRun is 0 while the current line has no character other than CR, so an
                // LF at 0 ends an empty line and with it the body. After "0\r\n", a bare "\r\n" is
                // enough.
                if (m_trailerRun == 0)
                    m_state = kDone;
                m_trailerRun = 0;
            } else if (c != '\r') {
                m_trailerRun = 1;
            }
            ++i;
            break;
        case kDone:
        case kBroken:
            break;
        }
    }
    return m_state != kBroken;
}

// A length of 0 gives "0\r\n\r\n", which in HTTP ends the whole chunked body, so an empty write
// must not be sent through here by accident.
Bytes chunk(const uint8_t* data, size_t length) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string size;
    size_t n = length;
    // The digits come out lowest first and are put in front: 300 becomes C, then 2C, then 12C. The
    // loop runs at least once so that 0 still yields a digit.
    do {
        size.insert(size.begin(), kHex[n & 0xF]);
        n >>= 4;
    } while (n != 0);
    Bytes out(size.begin(), size.end());
    out.push_back('\r');
    out.push_back('\n');
    out.insert(out.end(), data, data + length);
    out.push_back('\r');
    out.push_back('\n');
    return out;
}

std::string base64(const uint8_t* data, size_t length) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    for (size_t i = 0; i < length; i += 3) {
        const uint32_t a = data[i];
        // Missing bytes of the last group count as 0 and their characters become '=': the single
        // byte 0x4D gives "TQ==".
        const uint32_t b = i + 1 < length ? data[i + 1] : 0;
        const uint32_t c = i + 2 < length ? data[i + 2] : 0;
        const uint32_t triple = a << 16 | b << 8 | c;
        out += kAlphabet[(triple >> 18) & 0x3F];
        out += kAlphabet[(triple >> 12) & 0x3F];
        out += i + 1 < length ? kAlphabet[(triple >> 6) & 0x3F] : '=';
        out += i + 2 < length ? kAlphabet[triple & 0x3F] : '=';
    }
    return out;
}

// Accepts only the standard alphabet, so a space or line break inside the text fails. Padding may
// be missing, but nothing except more padding may follow it, and two signs are the most. After a
// failure out may hold the bytes decoded so far.
bool unbase64(const std::string& text, Bytes* out) {
    out->clear();
    uint32_t accumulator = 0;
    int bits = 0;
    size_t padding = 0;
    for (const char ch : text) {
        int value = -1;
        if (ch >= 'A' && ch <= 'Z')
            value = ch - 'A';
        else if (ch >= 'a' && ch <= 'z')
            value = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9')
            value = ch - '0' + 52;
        else if (ch == '+')
            value = 62;
        else if (ch == '/')
            value = 63;
        else if (ch == '=') {
            ++padding;
            continue;
        } else {
            return false;
        }
        if (padding > 0)
            return false;
        // Old bits run off the top of the unsigned accumulator harmlessly, as only the lowest 12
        // at most are still needed. For "TQ", 19 << 6 | 16 has 12 bits; the upper 8 give 0x4D and
        // the 4 left over are dropped.
        accumulator = accumulator << 6 | uint32_t(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out->push_back(uint8_t(accumulator >> bits));
        }
    }
    return padding <= 2;
}

std::string hex32(uint32_t value) {
    // "0x" with eight digits and the NUL needs 11 bytes, so nothing is cut.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

std::string localHostName() {
    char name[256] = {};
    // The last byte of the zeroed buffer is kept out of the call, so the name stays terminated
    // even if gethostname cuts a long one without a NUL. A failed call or an empty name gives the
    // fixed fallback, so the result is never empty.
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == 0)
        return "velmora";
    return name;
}

}  // namespace rdg
