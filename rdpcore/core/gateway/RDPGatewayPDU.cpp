#include "RDPGatewayPDU.h"

#include "RDPConnectionPDU.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace rdg {

namespace {

void put16(Bytes* out, uint16_t value) {
    out->push_back(uint8_t(value));
    out->push_back(uint8_t(value >> 8));
}

void put32(Bytes* out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out->push_back(uint8_t(value >> (8 * i)));
}

uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A packet with its header; the length is filled in at the end.
Bytes begin(uint16_t type) {
    Bytes out;
    put16(&out, type);
    put16(&out, 0);
    put32(&out, 0);
    return out;
}

Bytes finish(Bytes out) {
    const auto length = uint32_t(out.size());
    for (int i = 0; i < 4; ++i)
        out[4 + size_t(i)] = uint8_t(length >> (8 * i));
    return out;
}

std::string lower(std::string text) {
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
    out.push_back(1);  // version 1.0
    out.push_back(0);
    put16(&out, 0);  // client version
    put16(&out, 0);  // no extended authentication
    return finish(out);
}

Bytes tunnelCreate(uint32_t capabilities, uint64_t reauthContext) {
    Bytes out = begin(kPacketTunnelCreate);
    put32(&out, capabilities);
    put16(&out, reauthContext ? 0x02 : 0);  // the reauthentication field, or none
    put16(&out, 0);
    if (reauthContext) {
        put32(&out, uint32_t(reauthContext));
        put32(&out, uint32_t(reauthContext >> 32));
    }
    return finish(out);
}

bool parseReauth(const Packet& packet, uint64_t* context) {
    if (packet.type != kPacketReauth || packet.bodyLength < 8)
        return false;
    *context = uint64_t(get32(packet.body)) | uint64_t(get32(packet.body + 4)) << 32;
    return true;
}

Bytes tunnelAuth(const std::string& clientName) {
    Bytes name = rdpUTF16LE(clientName);
    name.push_back(0);
    name.push_back(0);
    if (name.size() > 0xFFFE)
        name.resize(0xFFFE);
    Bytes out = begin(kPacketTunnelAuth);
    put16(&out, 0);  // no statement of health
    put16(&out, uint16_t(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    return finish(out);
}

Bytes channelCreate(const std::string& host, uint16_t port) {
    Bytes name = rdpUTF16LE(host);
    name.push_back(0);
    name.push_back(0);
    if (name.size() > 0xFFFE)
        name.resize(0xFFFE);
    Bytes out = begin(kPacketChannelCreate);
    out.push_back(1);  // one resource
    out.push_back(0);  // no alternative resources
    put16(&out, port);
    put16(&out, 3);  // RDP
    put16(&out, uint16_t(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    return finish(out);
}

Bytes data(const uint8_t* payload, size_t length) {
    length = std::min(length, kMaxDataPayload);
    Bytes out = begin(kPacketData);
    out.reserve(kHeaderLength + 2 + length);
    put16(&out, uint16_t(length));
    out.insert(out.end(), payload, payload + length);
    return finish(out);
}

Bytes keepAlive() { return finish(begin(kPacketKeepAlive)); }

Bytes closeChannel(uint32_t status) {
    Bytes out = begin(kPacketCloseChannel);
    put32(&out, status);
    return finish(out);
}

Bytes closeChannelResponse(uint32_t status) {
    Bytes out = begin(kPacketCloseChannelResponse);
    put32(&out, status);
    return finish(out);
}

size_t packetLength(const uint8_t* data, size_t length) {
    if (length < kHeaderLength)
        return 0;
    const uint32_t announced = get32(data + 4);
    if (announced < kHeaderLength || announced > kMaxPacket)
        return SIZE_MAX;
    return announced;
}

bool splitPacket(const uint8_t* data, size_t length, Packet* out) {
    if (length < kHeaderLength || packetLength(data, length) != length)
        return false;
    out->type = get16(data);
    out->body = data + kHeaderLength;
    out->bodyLength = length - kHeaderLength;
    return true;
}

bool parseHandshakeResponse(const Packet& packet, HandshakeResponse* out) {
    if (packet.type != kPacketHandshakeResponse || packet.bodyLength < 10)
        return false;
    const uint8_t* p = packet.body;
    out->errorCode = get32(p);
    out->versionMajor = p[4];
    out->versionMinor = p[5];
    out->serverVersion = get16(p + 6);
    out->extendedAuth = get16(p + 8);
    return true;
}

std::string utf8FromUTF16LE(const uint8_t* data, size_t units) {
    std::string out;
    for (size_t i = 0; i < units; ++i) {
        uint32_t code = get16(data + 2 * i);
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < units) {
            const uint32_t low = get16(data + 2 * (i + 1));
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
    if (packet.type != kPacketTunnelResponse || packet.bodyLength < 10)
        return false;
    const uint8_t* p = packet.body;
    const uint8_t* end = p + packet.bodyLength;
    out->serverVersion = get16(p);
    out->statusCode = get32(p + 2);
    out->fieldsPresent = get16(p + 6);
    p += 10;
    if (out->fieldsPresent & kTunnelResponseTunnelId) {
        if (end - p < 4)
            return false;
        out->tunnelId = get32(p);
        p += 4;
    }
    if (out->fieldsPresent & kTunnelResponseCaps) {
        if (end - p < 4)
            return false;
        out->capabilities = get32(p);
        p += 4;
    }
    // A unicode string: its byte count, then UTF-16LE.
    auto string = [&p, end](std::string* text) {
        if (end - p < 2)
            return false;
        const size_t bytes = get16(p);
        if (size_t(end - p - 2) < bytes)
            return false;
        if (text)
            *text = utf8FromUTF16LE(p + 2, bytes / 2);
        p += 2 + bytes;
        return true;
    };
    // The statement-of-health request (its nonce and certificate) is passed over.
    if (out->fieldsPresent & kTunnelResponseSoHRequest) {
        if (end - p < 16)
            return false;
        p += 16;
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
    if (packet.type != kPacketTunnelAuthResponse || packet.bodyLength < 8)
        return false;
    const uint8_t* p = packet.body;
    const uint8_t* end = p + packet.bodyLength;
    out->errorCode = get32(p);
    out->fieldsPresent = get16(p + 4);
    p += 8;
    if (out->fieldsPresent & kTunnelAuthResponseRedirFlags) {
        if (end - p < 4)
            return false;
        out->redirectionFlags = get32(p);
        p += 4;
    }
    if (out->fieldsPresent & kTunnelAuthResponseIdleTimeout) {
        if (end - p < 4)
            return false;
        out->idleTimeoutMinutes = get32(p);
    }
    return true;
}

bool parseChannelResponse(const Packet& packet, ChannelResponse* out) {
    if (packet.type != kPacketChannelResponse || packet.bodyLength < 8)
        return false;
    const uint8_t* p = packet.body;
    out->errorCode = get32(p);
    out->fieldsPresent = get16(p + 4);
    if (out->fieldsPresent & kChannelResponseChannelId) {
        if (packet.bodyLength < 12)
            return false;
        out->channelId = get32(p + 8);
    }
    return true;
}

bool parseData(const Packet& packet, const uint8_t** payload, size_t* length) {
    if (packet.type != kPacketData || packet.bodyLength < 2)
        return false;
    const size_t announced = get16(packet.body);
    if (announced > packet.bodyLength - 2)
        return false;
    *payload = packet.body + 2;
    *length = announced;
    return true;
}

bool parseServiceMessage(const Packet& packet, std::string* text) {
    if (packet.type != kPacketServiceMessage || packet.bodyLength < 2)
        return false;
    const size_t announced = get16(packet.body);
    if (announced > packet.bodyLength - 2)
        return false;
    *text = utf8FromUTF16LE(packet.body + 2, announced / 2);
    *text = text->substr(0, text->find('\0'));
    return true;
}

bool parseCloseChannel(const Packet& packet, uint32_t* status) {
    if ((packet.type != kPacketCloseChannel && packet.type != kPacketCloseChannelResponse) || packet.bodyLength < 4)
        return false;
    *status = get32(packet.body);
    return true;
}

size_t headLength(const uint8_t* data, size_t length, size_t limit) {
    const size_t scan = std::min(length, limit);
    for (size_t i = 3; i < scan; ++i)
        if (data[i - 3] == '\r' && data[i - 2] == '\n' && data[i - 1] == '\r' && data[i] == '\n')
            return i + 1;
    return length >= limit ? SIZE_MAX : 0;
}

std::string ResponseHead::header(const std::string& lowerName) const {
    for (const auto& entry : headers)
        if (entry.first == lowerName)
            return entry.second;
    return std::string();
}

std::vector<std::string> ResponseHead::headerValues(const std::string& lowerName) const {
    std::vector<std::string> out;
    for (const auto& entry : headers)
        if (entry.first == lowerName)
            out.push_back(entry.second);
    return out;
}

int64_t ResponseHead::contentLength() const {
    const std::string text = header("content-length");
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
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        const std::string line = text.substr(at, lineEnd - at);
        at = lineEnd + 2;
        if (line.empty())
            break;
        const size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0)
            return false;
        out->headers.emplace_back(lower(trim(line.substr(0, colon))), trim(line.substr(colon + 1)));
    }
    return true;
}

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
                if (++m_digits > 8) {
                    m_state = kBroken;
                    break;
                }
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
            if (m_size == 0) {
                m_state = kTrailer;
                m_trailerRun = 0;
            } else {
                m_state = kData;
            }
            break;
        case kData: {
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

Bytes chunk(const uint8_t* data, size_t length) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string size;
    size_t n = length;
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
        accumulator = accumulator << 6 | uint32_t(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out->push_back(uint8_t(accumulator >> bits));
        }
    }
    return padding <= 2;
}

}  // namespace rdg
