#include "RDPConnectionPDU.h"

#include "wStream.h"

#include "streams/KByteReader.h"

#include <algorithm>
#include <cstring>

namespace {

bool failWith(std::string* error, const std::string& text) {
    if (error)
        *error = text;
    return false;
}

// Client data block types.
enum : uint16_t {
    kCSCore = 0xC001,
    kCSSecurity = 0xC002,
    kCSNet = 0xC003,
    kCSCluster = 0xC004,
    kCSMonitor = 0xC005,
    kCSMessageChannel = 0xC006,
    kSCCore = 0x0C01,
    kSCSecurity = 0x0C02,
    kSCNet = 0x0C03,
    kSCMessageChannel = 0x0C04,
};

// Early capability flags of the client core data.
enum : uint16_t {
    kEarlyErrorInfo = 0x0001,
    kEarlyWant32Bpp = 0x0002,
    kEarlyStatusInfo = 0x0004,
    kEarlyValidConnectionType = 0x0020,
    kEarlyMonitorLayout = 0x0040,
    kEarlyNetcharAutodetect = 0x0080,
    kEarlyGraphicsPipeline = 0x0100,
    kEarlyHeartbeat = 0x0400,
};

void writeUTF16Field(wStream* s, const std::string& text, size_t bytes) {
    std::vector<uint8_t> utf16 = rdpUTF16LE(text);
    // Room for the terminator.
    const size_t keep = std::min(utf16.size(), (bytes - 2) & ~size_t(1));
    s->write(utf16.data(), keep);
    s->writeZero(bytes - keep);
}

}  // namespace

std::vector<uint8_t> rdpUTF16LE(const std::string& text) {
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < text.size()) {
        const uint8_t c = uint8_t(text[i]);
        uint32_t code = 0xFFFD;
        size_t extra = 0;
        if (c < 0x80) {
            code = c;
        } else if ((c & 0xE0) == 0xC0) {
            code = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            code = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            code = c & 0x07;
            extra = 3;
        }
        ++i;
        bool valid = extra > 0 || c < 0x80;
        for (size_t k = 0; k < extra; ++k, ++i) {
            if (i >= text.size() || (uint8_t(text[i]) & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            code = code << 6 | (uint8_t(text[i]) & 0x3F);
        }
        if (!valid || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
            code = 0xFFFD;
        if (code >= 0x10000) {
            code -= 0x10000;
            const uint16_t high = uint16_t(0xD800 + (code >> 10));
            const uint16_t low = uint16_t(0xDC00 + (code & 0x3FF));
            out.push_back(uint8_t(high));
            out.push_back(uint8_t(high >> 8));
            out.push_back(uint8_t(low));
            out.push_back(uint8_t(low >> 8));
        } else {
            out.push_back(uint8_t(code));
            out.push_back(uint8_t(code >> 8));
        }
    }
    return out;
}

// ---- X.224

std::vector<uint8_t> rdpX224ConnectionRequest::encode() const {
    KSmartPtr<wStream> s = wStream::initWithCapacity(64);
    const std::string line = cookie.empty() ? std::string() : cookie + "\r\n";
    const size_t indicator = 6 + line.size() + (negotiate ? 8 : 0);
    s->writeU8(3);
    s->writeU8(0);
    s->writeU16BE(uint16_t(4 + 1 + indicator));
    s->writeU8(uint8_t(indicator));
    s->writeU8(0xE0);  // connection request, credit 0
    s->writeU16BE(0);  // destination reference
    s->writeU16BE(0);  // source reference
    s->writeU8(0);     // class 0
    s->write(line.data(), line.size());
    if (negotiate) {
        s->writeU8(0x01);  // TYPE_RDP_NEG_REQ
        s->writeU8(0);
        s->writeU16(8);
        s->writeU32(requestedProtocols);
    }
    return s->written();
}

bool rdpX224ConnectionConfirm::decode(const uint8_t* data, size_t length, std::string* error) {
    KSmartPtr<wStream> s = wStream::readerOver(data, length);
    const uint8_t indicator = s->readU8();
    const uint8_t code = s->readU8();
    if (!s->ok() || indicator < 6 || size_t(indicator) + 1 > length)
        return failWith(error, "the server's X.224 connection confirm is truncated");
    if ((code & 0xF0) != 0xD0)
        return failWith(error, "the server did not answer with an X.224 connection confirm");
    s->seek(5);
    kind = kNone;
    if (indicator >= 6 + 8) {
        const uint8_t type = s->readU8();
        flags = s->readU8();
        const uint16_t negLength = s->readU16();
        const uint32_t value = s->readU32();
        if (!s->ok() || negLength != 8)
            return failWith(error, "the server's negotiation answer is malformed");
        if (type == 0x02) {
            kind = kResponse;
            selectedProtocol = value;
        } else if (type == 0x03) {
            kind = kFailure;
            failureCode = value;
        } else {
            return failWith(error, "the server's negotiation answer has an unknown type");
        }
    }
    return true;
}

std::string rdpNegotiationFailureText(uint32_t failureCode) {
    switch (failureCode) {
    case 0x01:
        return "The server requires TLS security, which this connection did not offer.";
    case 0x02:
        return "The server does not allow TLS security; standard RDP security is needed.";
    case 0x03:
        return "The server has no certificate for TLS security.";
    case 0x04:
        return "The server found the security negotiation request inconsistent.";
    case 0x05:
        return "The server requires network level authentication (CredSSP).";
    case 0x06:
        return "The server requires TLS security with user authentication.";
    default:
        return "The server refused the security negotiation (code " + std::to_string(failureCode) + ").";
    }
}

std::vector<uint8_t> rdpX224Data(const uint8_t* payload, size_t length) {
    std::vector<uint8_t> out(7 + length);
    const size_t total = out.size();
    out[0] = 3;
    out[1] = 0;
    out[2] = uint8_t(total >> 8);
    out[3] = uint8_t(total);
    out[4] = 2;     // length indicator
    out[5] = 0xF0;  // data
    out[6] = 0x80;  // end of TSDU
    if (length)
        std::memcpy(out.data() + 7, payload, length);
    return out;
}

bool rdpX224DataPayload(const uint8_t* data, size_t length, size_t* offset, std::string* error) {
    if (length < 3 || data[0] < 2 || size_t(data[0]) + 1 > length)
        return failWith(error, "an X.224 data TPDU from the server is truncated");
    if (data[1] != 0xF0)
        return failWith(error, "the server sent an X.224 TPDU that is not data");
    *offset = size_t(data[0]) + 1;
    return true;
}

// ---- BER

void berWriteLength(wStream* s, size_t length) {
    if (length < 0x80) {
        s->writeU8(uint8_t(length));
    } else if (length < 0x100) {
        s->writeU8(0x81);
        s->writeU8(uint8_t(length));
    } else {
        s->writeU8(0x82);
        s->writeU16BE(uint16_t(length));
    }
}

bool berReadLength(wStream* s, size_t* length) {
    const uint8_t first = s->readU8();
    if (!(first & 0x80)) {
        *length = first;
    } else if (first == 0x81) {
        *length = s->readU8();
    } else if (first == 0x82) {
        *length = s->readU16BE();
    } else {
        return false;
    }
    return s->ok() && s->checkRemaining(*length);
}

void berWriteInteger(wStream* s, uint32_t value) {
    s->writeU8(0x02);
    if (value < 0x80) {
        s->writeU8(1);
        s->writeU8(uint8_t(value));
    } else if (value < 0x10000) {
        s->writeU8(2);
        s->writeU16BE(uint16_t(value));
    } else {
        s->writeU8(4);
        s->writeU32BE(value);
    }
}

bool berReadInteger(wStream* s, uint32_t* value) {
    if (s->readU8() != 0x02)
        return false;
    size_t length = 0;
    if (!berReadLength(s, &length) || length == 0 || length > 4)
        return false;
    // A big-endian value in as many bytes as the length says.
    const KByteReader field(s->pointer(), s->remaining());
    *value = uint32_t(field.ubeAt(0, unsigned(length)));
    if (!field.ok() || !s->seek(length)) {
        s->fail();
        return false;
    }
    return s->ok();
}

// ---- PER

void perWriteLength(wStream* s, size_t length) {
    if (length < 0x80)
        s->writeU8(uint8_t(length));
    else
        s->writeU16BE(uint16_t(0x8000 | length));
}

bool perReadLength(wStream* s, size_t* length) {
    // One byte, or two big-endian ones whose top bit marks the long form.
    if (KByteReader(s->pointer(), s->remaining()).u8At(0) & 0x80)
        *length = s->readU16BE() & 0x7FFF;
    else
        *length = s->readU8();
    return s->ok();
}

// ---- Client data

std::vector<uint8_t> rdpClientData::encodeBlocks(const rdpSettings& settings) {
    KSmartPtr<wStream> s = wStream::initWithCapacity(512);

    // Core data.
    uint16_t early = kEarlyErrorInfo | kEarlyStatusInfo | kEarlyHeartbeat;
    if (settings.colorDepth == 32)
        early |= kEarlyWant32Bpp;
    if (settings.connectionType)
        early |= kEarlyValidConnectionType;
    if (settings.useMultimon)
        early |= kEarlyMonitorLayout;
    if (settings.networkAutoDetect)
        early |= kEarlyNetcharAutodetect;
    if (settings.supportGraphicsPipeline)
        early |= kEarlyGraphicsPipeline;
    const uint16_t highColor = uint16_t(settings.colorDepth >= 24  ? 24
                                        : settings.colorDepth == 8 ? 8
                                                                   : settings.colorDepth);
    s->writeU16(kCSCore);
    s->writeU16(216);
    s->writeU32(settings.rdpVersion);
    s->writeU16(uint16_t(settings.desktopWidth));
    s->writeU16(uint16_t(settings.desktopHeight));
    s->writeU16(0xCA01);  // 8 bits a pixel; the real depth follows
    s->writeU16(0xAA03);  // SAS sequence
    s->writeU32(settings.keyboardLayout);
    s->writeU32(settings.clientBuild);
    writeUTF16Field(s, settings.clientHostname.substr(0, 15), 32);
    s->writeU32(settings.keyboardType);
    s->writeU32(settings.keyboardSubType);
    s->writeU32(settings.keyboardFunctionKeys);
    s->writeZero(64);     // IME file name
    s->writeU16(0xCA01);  // post-beta-2 colour depth
    s->writeU16(1);       // client product id
    s->writeU32(0);       // serial number
    s->writeU16(highColor);
    s->writeU16(0x000F);  // 24, 16, 15 and 32 bits a pixel
    s->writeU16(early);
    writeUTF16Field(s, settings.clientDigProductId.substr(0, 31), 64);
    s->writeU8(uint8_t(settings.connectionType));
    s->writeU8(0);
    s->writeU32(settings.selectedProtocol);

    // Security data.
    s->writeU16(kCSSecurity);
    s->writeU16(12);
    s->writeU32(settings.encryptionMethods ? settings.encryptionMethods
                                           : kRDPEncryptionMethod40 | kRDPEncryptionMethod56 | kRDPEncryptionMethod128 |
                                                 kRDPEncryptionMethodFIPS);
    s->writeU32(0);

    // Network data.
    const size_t channels = std::min<size_t>(settings.channels.size(), 16);
    if (channels) {
        s->writeU16(kCSNet);
        s->writeU16(uint16_t(8 + 12 * channels));
        s->writeU32(uint32_t(channels));
        for (size_t i = 0; i < channels; ++i) {
            char name[8] = {};
            std::memcpy(name, settings.channels[i].name, 7);
            s->write(name, 8);
            s->writeU32(settings.channels[i].options);
        }
    }

    // Cluster data: redirection supported (version 4), and the session to join when one is named.
    uint32_t clusterFlags = 0x01 | (0x03 << 2);
    if (settings.consoleSession || settings.clientSessionId)
        clusterFlags |= 0x02;
    s->writeU16(kCSCluster);
    s->writeU16(12);
    s->writeU32(clusterFlags);
    s->writeU32(settings.consoleSession ? 0 : settings.clientSessionId);

    // Monitor data.
    const size_t monitors = settings.useMultimon ? std::min<size_t>(settings.monitors.size(), 16) : 0;
    if (monitors) {
        s->writeU16(kCSMonitor);
        s->writeU16(uint16_t(12 + 20 * monitors));
        s->writeU32(0);
        s->writeU32(uint32_t(monitors));
        for (size_t i = 0; i < monitors; ++i) {
            const rdpMonitorDef& m = settings.monitors[i];
            s->writeU32(uint32_t(m.left));
            s->writeU32(uint32_t(m.top));
            s->writeU32(uint32_t(m.right));
            s->writeU32(uint32_t(m.bottom));
            s->writeU32(m.primary ? 1 : 0);
        }
    }

    // Message channel data: the server's heartbeats and network detection arrive on it.
    s->writeU16(kCSMessageChannel);
    s->writeU16(8);
    s->writeU32(0);
    return s->written();
}

bool rdpServerData::decodeBlocks(const uint8_t* data, size_t length, std::string* error) {
    KSmartPtr<wStream> s = wStream::readerOver(data, length);
    while (s->remaining() >= 4) {
        const size_t start = s->position();
        const uint16_t type = s->readU16();
        const uint16_t blockLength = s->readU16();
        if (blockLength < 4 || !s->checkRemaining(blockLength - 4))
            return failWith(error, "a data block of the server's conference answer is truncated");
        KSmartPtr<wStream> b = wStream::readerOver(data + start + 4, blockLength - 4);
        switch (type) {
        case kSCCore:
            version = b->readU32();
            if (b->remaining() >= 4)
                clientRequestedProtocols = b->readU32();
            if (b->remaining() >= 4)
                earlyCapabilityFlags = b->readU32();
            hasCore = true;
            break;
        case kSCSecurity: {
            encryptionMethod = b->readU32();
            encryptionLevel = b->readU32();
            if (b->ok() && encryptionMethod != 0 && encryptionLevel != 0) {
                const uint32_t randomLength = b->readU32();
                const uint32_t certificateLength = b->readU32();
                if (!b->ok() || randomLength != 32 || !b->checkRemaining(uint64_t(randomLength) + certificateLength))
                    return failWith(error, "the server's security data is truncated");
                serverRandom.assign(b->pointer(), b->pointer() + randomLength);
                b->seek(randomLength);
                serverCertificate.assign(b->pointer(), b->pointer() + certificateLength);
                b->seek(certificateLength);
            }
            hasSecurity = true;
            break;
        }
        case kSCNet: {
            ioChannelId = b->readU16();
            const uint16_t count = b->readU16();
            if (!b->ok() || !b->checkRemaining(size_t(count) * 2))
                return failWith(error, "the server's network data is truncated");
            channelIds.clear();
            for (uint16_t i = 0; i < count; ++i)
                channelIds.push_back(b->readU16());
            hasNetwork = true;
            break;
        }
        case kSCMessageChannel:
            messageChannelId = b->readU16();
            break;
        default:
            break;
        }
        if (!b->ok())
            return failWith(error, "a data block of the server's conference answer is truncated");
        s->setPosition(start + blockLength);
    }
    if (!hasCore || !hasSecurity || !hasNetwork)
        return failWith(error, "the server's conference answer lacks its core, security or network data");
    return true;
}

// ---- MCS connect

namespace {

void writeDomainParameters(wStream* s, uint32_t channels, uint32_t users, uint32_t tokens, uint32_t pduSize) {
    KSmartPtr<wStream> p = wStream::initWithCapacity(32);
    berWriteInteger(p, channels);
    berWriteInteger(p, users);
    berWriteInteger(p, tokens);
    berWriteInteger(p, 1);  // priorities
    berWriteInteger(p, 0);  // minimum throughput
    berWriteInteger(p, 1);  // maximum height
    berWriteInteger(p, pduSize);
    berWriteInteger(p, 2);  // protocol version
    s->writeU8(0x30);
    berWriteLength(s, p->position());
    s->write(p->buffer(), p->position());
}

const uint8_t kT124Key[] = {0x00, 0x05, 0x00, 0x14, 0x7C, 0x00, 0x01};
// Conference create request: conference name "1", no password, one user data set keyed "Duca".
const uint8_t kCreateRequestHeader[] = {0x00, 0x08, 0x00, 0x10, 0x00, 0x01, 0xC0, 0x00, 0x44, 0x75, 0x63, 0x61};

}  // namespace

std::vector<uint8_t> rdpMCSConnectInitial(const std::vector<uint8_t>& clientBlocks) {
    KSmartPtr<wStream> gcc = wStream::initWithCapacity(clientBlocks.size() + 32);
    gcc->write(kT124Key, sizeof kT124Key);
    gcc->writeU16BE(uint16_t(0x8000 | (sizeof kCreateRequestHeader + 2 + clientBlocks.size())));
    gcc->write(kCreateRequestHeader, sizeof kCreateRequestHeader);
    gcc->writeU16BE(uint16_t(0x8000 | clientBlocks.size()));
    gcc->write(clientBlocks.data(), clientBlocks.size());

    KSmartPtr<wStream> body = wStream::initWithCapacity(gcc->position() + 128);
    const uint8_t selectors[] = {0x04, 0x01, 0x01, 0x04, 0x01, 0x01, 0x01, 0x01, 0xFF};
    body->write(selectors, sizeof selectors);
    writeDomainParameters(body, 34, 2, 0, 0xFFFF);
    writeDomainParameters(body, 1, 1, 1, 0x420);
    writeDomainParameters(body, 0xFFFF, 0xFC17, 0xFFFF, 0xFFFF);
    body->writeU8(0x04);
    berWriteLength(body, gcc->position());
    body->write(gcc->buffer(), gcc->position());

    KSmartPtr<wStream> s = wStream::initWithCapacity(body->position() + 8);
    s->writeU8(0x7F);
    s->writeU8(0x65);
    berWriteLength(s, body->position());
    s->write(body->buffer(), body->position());
    return s->written();
}

bool rdpMCSConnectResponse(const uint8_t* data, size_t length, rdpServerData* server, std::string* error) {
    KSmartPtr<wStream> s = wStream::readerOver(data, length);
    size_t bodyLength = 0;
    if (s->readU8() != 0x7F || s->readU8() != 0x66 || !berReadLength(s, &bodyLength))
        return failWith(error, "the server did not answer with an MCS connect response");
    size_t fieldLength = 0;
    if (s->readU8() != 0x0A || !berReadLength(s, &fieldLength) || fieldLength != 1)
        return failWith(error, "the server's MCS connect response is malformed");
    const uint8_t result = s->readU8();
    if (!s->ok())
        return failWith(error, "the server's MCS connect response is truncated");
    if (result != 0)
        return failWith(error, "the server refused the MCS connection (result " + std::to_string(result) + ")");
    uint32_t connectId = 0;
    if (!berReadInteger(s, &connectId))
        return failWith(error, "the server's MCS connect response is malformed");
    if (s->readU8() != 0x30 || !berReadLength(s, &fieldLength) || !s->seek(fieldLength))
        return failWith(error, "the server's MCS domain parameters are malformed");
    if (s->readU8() != 0x04 || !berReadLength(s, &fieldLength))
        return failWith(error, "the server's MCS user data is malformed");

    // The GCC conference create response.
    KSmartPtr<wStream> g = wStream::readerOver(s->pointer(), fieldLength);
    uint8_t key[sizeof kT124Key];
    g->read(key, sizeof key);
    size_t connectLength = 0;
    if (!g->ok() || std::memcmp(key, kT124Key, sizeof key) != 0 || !perReadLength(g, &connectLength))
        return failWith(error, "the server's conference answer is not a T.124 conference");
    if (g->readU8() != 0x14)
        return failWith(error, "the server's conference answer is not a conference create response");
    g->readU16BE();  // node id
    const uint8_t tagLength = g->readU8();
    g->seek(tagLength);
    const uint8_t gccResult = g->readU8();
    if (!g->ok())
        return failWith(error, "the server's conference answer is truncated");
    if (gccResult != 0)
        return failWith(error, "the server refused the conference (result " + std::to_string(gccResult) + ")");
    g->readU8();  // number of user data sets
    g->readU8();  // choice: H.221 non-standard key
    const uint8_t keyLength = uint8_t(g->readU8() + 4);
    g->seek(keyLength);
    size_t blocksLength = 0;
    if (!g->ok() || !perReadLength(g, &blocksLength) || !g->checkRemaining(blocksLength))
        return failWith(error, "the server's conference answer is truncated");
    return server->decodeBlocks(g->pointer(), blocksLength, error);
}

// ---- MCS domain PDUs

std::vector<uint8_t> rdpMCSErectDomainRequest() { return {kMCSErectDomainRequest << 2, 0x01, 0x00, 0x01, 0x00}; }

std::vector<uint8_t> rdpMCSAttachUserRequest() { return {kMCSAttachUserRequest << 2}; }

std::vector<uint8_t> rdpMCSChannelJoinRequest(uint16_t userId, uint16_t channelId) {
    const uint16_t initiator = uint16_t(userId - kMCSBaseChannelId);
    return {kMCSChannelJoinRequest << 2, uint8_t(initiator >> 8), uint8_t(initiator), uint8_t(channelId >> 8),
            uint8_t(channelId)};
}

std::vector<uint8_t> rdpMCSDisconnectProviderUltimatum() {
    // Reason: user requested (3), over the bit boundary of the choice.
    return {uint8_t(kMCSDisconnectProviderUltimatum << 2 | 3 >> 1), uint8_t((3 & 1) << 7)};
}

bool rdpMCSAttachUserConfirm(const uint8_t* data, size_t length, uint16_t* userId, std::string* error) {
    KSmartPtr<wStream> s = wStream::readerOver(data, length);
    const uint8_t choice = s->readU8();
    const uint8_t result = s->readU8();
    if (!s->ok())
        return failWith(error, "the server's MCS attach user confirm is truncated");
    if ((choice >> 2) != kMCSAttachUserConfirm)
        return failWith(error, "the server did not answer with an MCS attach user confirm");
    if (result != 0)
        return failWith(error, "the server refused to attach the user (result " + std::to_string(result) + ")");
    if (!(choice & 0x02))
        return failWith(error, "the server's MCS attach user confirm has no user id");
    *userId = uint16_t(s->readU16BE() + kMCSBaseChannelId);
    if (!s->ok())
        return failWith(error, "the server's MCS attach user confirm is truncated");
    return true;
}

bool rdpMCSChannelJoinConfirm(const uint8_t* data, size_t length, uint16_t* channelId, std::string* error) {
    KSmartPtr<wStream> s = wStream::readerOver(data, length);
    const uint8_t choice = s->readU8();
    const uint8_t result = s->readU8();
    s->readU16BE();  // initiator
    const uint16_t requested = s->readU16BE();
    uint16_t joined = requested;
    if (choice & 0x02)
        joined = s->readU16BE();
    if (!s->ok())
        return failWith(error, "the server's MCS channel join confirm is truncated");
    if ((choice >> 2) != kMCSChannelJoinConfirm)
        return failWith(error, "the server did not answer with an MCS channel join confirm");
    if (result != 0)
        return failWith(error, "the server refused to join channel " + std::to_string(requested) + " (result " +
                                   std::to_string(result) + ")");
    *channelId = joined;
    return true;
}

void rdpMCSWriteSendDataRequest(wStream* s, uint16_t userId, uint16_t channelId, size_t length) {
    s->writeU8(kMCSSendDataRequest << 2);
    s->writeU16BE(uint16_t(userId - kMCSBaseChannelId));
    s->writeU16BE(channelId);
    s->writeU8(0x70);  // high priority, begin and end of segmentation
    perWriteLength(s, length);
}

bool rdpMCSReadDomainPDU(const uint8_t* data, size_t length, uint8_t* type, uint16_t* channelId, size_t* offset,
                         size_t* dataLength, std::string* error) {
    if (length < 1)
        return failWith(error, "an MCS PDU from the server is empty");
    *type = data[0] >> 2;
    *dataLength = 0;
    if (*type != kMCSSendDataIndication)
        return true;
    KSmartPtr<wStream> s = wStream::readerOver(data, length);
    s->readU8();
    s->readU16BE();  // initiator
    *channelId = s->readU16BE();
    s->readU8();  // priority and segmentation
    size_t userLength = 0;
    if (!perReadLength(s, &userLength) || !s->checkRemaining(userLength))
        return failWith(error, "an MCS send data indication from the server is truncated");
    *offset = s->position();
    *dataLength = userLength;
    return true;
}
