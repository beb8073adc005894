#include "RDPGatewayRPCPDU.h"

#include "RDPConnectionPDU.h"
#include "RDPGatewayPDU.h"
#include "RDPNtlm.h"

#include <openssl/rand.h>

#include <algorithm>

#include <cstdio>
#include <random>

namespace rpch {

namespace {

// The gateway interface, version 1.3, and the NDR transfer syntax, version 2.
const Uuid kInterface = {0xdd, 0x65, 0xe2, 0x44, 0xaf, 0x7d, 0xcd, 0x42,
                         0x85, 0x60, 0x3c, 0xdb, 0x6e, 0x7a, 0x27, 0x29};
const Uuid kNDR = {0x04, 0x5d, 0x88, 0x8a, 0xeb, 0x1c, 0xc9, 0x11, 0x9f, 0xe8, 0x08, 0x00, 0x2b, 0x10, 0x48, 0x60};
constexpr uint16_t kInterfaceMajor = 1;
constexpr uint16_t kInterfaceMinor = 3;
// The component id of every gateway packet header.
constexpr uint16_t kComponentTransport = 0x5452;
// Capabilities offered when the tunnel is created: the idle time-out and service messages.
constexpr uint32_t kCapabilityTypeNAP = 1;
constexpr uint32_t kNAPCapabilities = 0x02 | 0x08;
// The protocol half of an end point's port: RDP.
constexpr uint32_t kProtocolRDP = 3;

void put8(Bytes* out, uint8_t value) { out->push_back(value); }
void put16(Bytes* out, uint16_t value) {
    out->push_back(uint8_t(value));
    out->push_back(uint8_t(value >> 8));
}
void put32(Bytes* out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out->push_back(uint8_t(value >> shift));
}
void put32BE(Bytes* out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out->push_back(uint8_t(value >> shift));
}
void putBytes(Bytes* out, const uint8_t* data, size_t length) { out->insert(out->end(), data, data + length); }
void align4(Bytes* out) {
    while (out->size() % 4)
        out->push_back(0);
}
uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

Bytes header(uint8_t type, uint8_t flags, uint32_t callId) {
    Bytes out;
    put8(&out, 5);  // version 5.0
    put8(&out, 0);
    put8(&out, type);
    put8(&out, flags);
    putBytes(&out, reinterpret_cast<const uint8_t*>("\x10\0\0\0"), 4);  // little-endian, ASCII, IEEE
    put16(&out, 0);                                                     // fragment length, set by finish
    put16(&out, 0);                                                     // no authentication
    put32(&out, callId);
    return out;
}

Bytes finish(Bytes out) {
    out[8] = uint8_t(out.size());
    out[9] = uint8_t(out.size() >> 8);
    return out;
}

Bytes rts(uint16_t flags, uint16_t commands) {
    Bytes out = header(kTypeRTS, kFlagFirst | kFlagLast, 0);
    put16(&out, flags);
    put16(&out, commands);
    return out;
}

void putCommand32(Bytes* out, uint32_t command, uint32_t value) {
    put32(out, command);
    put32(out, value);
}
void putCookie(Bytes* out, uint32_t command, const Uuid& cookie) {
    put32(out, command);
    putBytes(out, cookie.data(), cookie.size());
}

// An NDR string: the maximum count, the offset, the actual count, the UTF-16LE characters with
// their NUL, aligned.
void putString(Bytes* out, const std::string& text) {
    Bytes name = rdpUTF16LE(text);
    if (name.size() > 0x1000)
        name.resize(0x1000);
    name.push_back(0);
    name.push_back(0);
    const uint32_t count = uint32_t(name.size() / 2);
    put32(out, count);
    put32(out, 0);
    put32(out, count);
    putBytes(out, name.data(), name.size());
    align4(out);
}

// Referent ids of the pointers of one stub.
constexpr uint32_t kReferent1 = 0x00020000;
constexpr uint32_t kReferent2 = 0x00020004;

}  // namespace

Uuid newUuid() {
    Uuid uuid{};
    if (RAND_bytes(uuid.data(), int(uuid.size())) != 1) {
        std::random_device device;
        for (uint8_t& byte : uuid)
            byte = uint8_t(device());
    }
    uuid[7] = uint8_t((uuid[7] & 0x0F) | 0x40);  // version 4, random
    uuid[8] = uint8_t((uuid[8] & 0x3F) | 0x80);
    return uuid;
}

std::string uuidText(const Uuid& u) {
    char text[40];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", u[3], u[2],
                  u[1], u[0], u[5], u[4], u[7], u[6], u[8], u[9], u[10], u[11], u[12], u[13], u[14], u[15]);
    return text;
}

size_t pduLength(const uint8_t* data, size_t length) {
    if (length < kHeaderLength)
        return 0;
    if (data[0] != 5 || data[1] != 0 || (data[4] & 0xF0) != 0x10)
        return SIZE_MAX;
    const size_t fragment = get16(data + 8);
    if (fragment < kHeaderLength)
        return SIZE_MAX;
    return fragment;
}

bool parseHeader(const uint8_t* data, size_t length, Header* out) {
    if (pduLength(data, length) != length)
        return false;
    out->type = data[2];
    out->flags = data[3];
    out->fragmentLength = get16(data + 8);
    out->authLength = get16(data + 10);
    out->callId = get32(data + 12);
    return size_t(out->authLength) + kHeaderLength <= length;
}

bool parseRTS(const uint8_t* data, size_t length, RTS* out) {
    Header head;
    if (!parseHeader(data, length, &head) || head.type != kTypeRTS || length < kHeaderLength + 4)
        return false;
    out->flags = get16(data + 16);
    out->commandCount = get16(data + 18);
    size_t at = 20;
    for (uint16_t i = 0; i < out->commandCount; ++i) {
        if (length - at < 4)
            return false;
        const uint32_t command = get32(data + at);
        at += 4;
        size_t size = 0;
        switch (command) {
        case kCommandReceiveWindowSize:
        case kCommandConnectionTimeout:
        case kCommandChannelLifetime:
        case kCommandClientKeepalive:
        case kCommandVersion:
        case kCommandDestination:
        case kCommandPingTrafficSentNotify:
            size = 4;
            break;
        case kCommandFlowControlAck:
            size = 24;
            break;
        case kCommandCookie:
        case kCommandAssociationGroupId:
            size = 16;
            break;
        case kCommandEmpty:
        case kCommandNegativeANCE:
        case kCommandANCE:
            size = 0;
            break;
        case kCommandPadding:
            if (length - at < 4)
                return false;
            size = 4 + size_t(get32(data + at));
            break;
        case kCommandClientAddress: {
            if (length - at < 4)
                return false;
            const uint32_t type = get32(data + at);
            if (type > 1)
                return false;
            size = 4 + (type == 0 ? 4 : 16) + 12;
            break;
        }
        default:
            return false;
        }
        if (length - at < size)
            return false;
        const uint8_t* body = data + at;
        switch (command) {
        case kCommandVersion:
            out->hasVersion = true;
            out->version = get32(body);
            break;
        case kCommandReceiveWindowSize:
            out->hasReceiveWindow = true;
            out->receiveWindow = get32(body);
            break;
        case kCommandConnectionTimeout:
            out->hasConnectionTimeout = true;
            out->connectionTimeout = get32(body);
            break;
        case kCommandFlowControlAck:
            out->hasAck = true;
            out->bytesReceived = get32(body);
            out->availableWindow = get32(body + 4);
            std::copy(body + 8, body + 24, out->ackCookie.begin());
            break;
        case kCommandDestination:
            out->hasDestination = true;
            out->destination = get32(body);
            break;
        case kCommandANCE:
            out->hasANCE = true;
            break;
        default:
            break;
        }
        at += size;
    }
    return true;
}

Bytes connA1(const Uuid& connection, const Uuid& outChannel, uint32_t receiveWindow) {
    Bytes out = rts(kRTSNone, 4);
    putCommand32(&out, kCommandVersion, 1);
    putCookie(&out, kCommandCookie, connection);
    putCookie(&out, kCommandCookie, outChannel);
    putCommand32(&out, kCommandReceiveWindowSize, receiveWindow);
    return finish(out);
}

Bytes connB1(const Uuid& connection, const Uuid& inChannel, const Uuid& associationGroup, uint32_t lifetime) {
    Bytes out = rts(kRTSNone, 6);
    putCommand32(&out, kCommandVersion, 1);
    putCookie(&out, kCommandCookie, connection);
    putCookie(&out, kCommandCookie, inChannel);
    putCommand32(&out, kCommandChannelLifetime, lifetime);
    putCommand32(&out, kCommandClientKeepalive, 300000);
    putCookie(&out, kCommandAssociationGroupId, associationGroup);
    return finish(out);
}

Bytes flowControlAck(uint32_t bytesReceived, uint32_t availableWindow, const Uuid& outChannel) {
    Bytes out = rts(kRTSOtherCommand, 2);
    putCommand32(&out, kCommandDestination, kDestinationOutProxy);
    put32(&out, kCommandFlowControlAck);
    put32(&out, bytesReceived);
    put32(&out, availableWindow);
    putBytes(&out, outChannel.data(), outChannel.size());
    return finish(out);
}

Bytes outR2A3(const Uuid& connection, const Uuid& predecessor, const Uuid& successor, uint32_t receiveWindow) {
    Bytes out = rts(kRTSRecycleChannel, 5);
    putCommand32(&out, kCommandVersion, 1);
    putCookie(&out, kCommandCookie, connection);
    putCookie(&out, kCommandCookie, predecessor);
    putCookie(&out, kCommandCookie, successor);
    putCommand32(&out, kCommandReceiveWindowSize, receiveWindow);
    return finish(out);
}

Bytes outR2A7(const Uuid& successor) {
    Bytes out = rts(kRTSOutChannel, 3);
    putCommand32(&out, kCommandDestination, kDestinationServer);
    putCookie(&out, kCommandCookie, successor);
    putCommand32(&out, kCommandVersion, 1);
    return finish(out);
}

Bytes inR1A1(const Uuid& connection, const Uuid& predecessor, const Uuid& successor) {
    Bytes out = rts(kRTSRecycleChannel, 4);
    putCommand32(&out, kCommandVersion, 1);
    putCookie(&out, kCommandCookie, connection);
    putCookie(&out, kCommandCookie, predecessor);
    putCookie(&out, kCommandCookie, successor);
    return finish(out);
}

Bytes inR1A5(const Uuid& successor) {
    Bytes out = rts(kRTSNone, 1);
    putCookie(&out, kCommandCookie, successor);
    return finish(out);
}

Bytes ping() { return finish(rts(kRTSPing, 0)); }

// The NTLM verifier's context: one, the same in every PDU.
constexpr uint32_t kAuthContextId = 0;

// The trailer and token of an authenticated PDU, the trailer `padding` bytes after the body.
Bytes withVerifier(Bytes out, uint8_t padding, const Bytes& token) {
    put8(&out, kAuthTypeNTLM);
    put8(&out, kAuthLevelPrivacy);
    put8(&out, padding);
    put8(&out, 0);
    put32(&out, kAuthContextId);
    putBytes(&out, token.data(), token.size());
    out[10] = uint8_t(token.size());
    out[11] = uint8_t(token.size() >> 8);
    return finish(out);
}

Bytes bind(uint32_t callId, const Bytes& authToken) {
    Bytes out = header(kTypeBind, kFlagFirst | kFlagLast, callId);
    put16(&out, kMaxFragment);
    put16(&out, kMaxFragment);
    put32(&out, 0);  // a new association group
    put8(&out, 1);   // one presentation context
    put8(&out, 0);
    put16(&out, 0);
    put16(&out, 0);  // its id
    put8(&out, 1);   // one transfer syntax
    put8(&out, 0);
    putBytes(&out, kInterface.data(), kInterface.size());
    put16(&out, kInterfaceMajor);
    put16(&out, kInterfaceMinor);
    putBytes(&out, kNDR.data(), kNDR.size());
    put32(&out, 2);
    if (authToken.empty())
        return finish(out);
    return withVerifier(std::move(out), 0, authToken);
}

Bytes auth3(uint32_t callId, const Bytes& authToken) {
    Bytes out = header(kTypeAuth3, kFlagFirst | kFlagLast, callId);
    put32(&out, 0);  // pad
    return withVerifier(std::move(out), 0, authToken);
}

bool parseBindAck(const uint8_t* data, size_t length, uint16_t* maxTransmit, uint16_t* maxReceive, uint16_t* reason,
                  Bytes* authToken) {
    *reason = 0;
    if (authToken)
        authToken->clear();
    Header head;
    if (!parseHeader(data, length, &head))
        return false;
    if (head.authLength && length < kHeaderLength + kSecTrailerLength + head.authLength)
        return false;
    const size_t end = length - head.authLength - (head.authLength ? kSecTrailerLength : 0);
    if (head.type == kTypeBindNak) {
        if (end >= 18)
            *reason = get16(data + 16);
        return false;
    }
    if (head.type != kTypeBindAck || end < 26)
        return false;
    *maxTransmit = get16(data + 16);
    *maxReceive = get16(data + 18);
    size_t at = 24;
    const size_t address = get16(data + at);
    at += 2;
    if (end - at < address)
        return false;
    at += address;
    at = (at + 3) & ~size_t(3);
    if (at > end || end - at < 4)
        return false;
    const uint8_t results = data[at];
    at += 4;
    if (results < 1 || end - at < 24)
        return false;
    const uint16_t result = get16(data + at);
    *reason = get16(data + at + 2);
    if (authToken && head.authLength && data[end] == kAuthTypeNTLM)
        authToken->assign(data + end + kSecTrailerLength, data + length);
    return result == 0;
}

Bytes request(uint32_t callId, uint16_t opnum, const Bytes& stub, rdpntlm::Sealing* sealing) {
    Bytes out = header(kTypeRequest, kFlagFirst | kFlagLast, callId);
    put32(&out, uint32_t(stub.size()));  // allocation hint
    put16(&out, 0);                      // presentation context
    put16(&out, opnum);
    putBytes(&out, stub.data(), stub.size());
    if (!sealing)
        return finish(out);
    // The trailer starts 16-byte aligned within the body; the padding travels sealed.
    const uint8_t padding = uint8_t((16 - stub.size() % 16) % 16);
    out.insert(out.end(), padding, 0);
    const size_t sealed = stub.size() + padding;
    out = withVerifier(std::move(out), padding, Bytes(kVerifierLength, 0));
    const size_t signedLength = out.size() - kVerifierLength;
    if (!sealing->sealPart(out.data(), signedLength, 24, sealed, out.data() + signedLength))
        return Bytes();
    return out;
}

bool unsealResponse(const uint8_t* data, size_t length, rdpntlm::Sealing* sealing, Bytes* out) {
    out->clear();
    Header head;
    if (!parseHeader(data, length, &head) || (head.type != kTypeResponse && head.type != kTypeFault) || length < 24)
        return false;
    if (head.authLength == 0) {
        if (head.type != kTypeFault)
            return false;
        out->assign(data, data + length);
        return true;
    }
    // The verifier: an NTLM signature after the trailer, at the end of the PDU.
    if (head.authLength != kVerifierLength || length < 24 + kSecTrailerLength + kVerifierLength)
        return false;
    const size_t trailer = length - kVerifierLength - kSecTrailerLength;
    const uint8_t padding = data[trailer + 2];
    if (data[trailer] != kAuthTypeNTLM || data[trailer + 1] != kAuthLevelPrivacy || trailer - 24 < padding)
        return false;
    out->assign(data, data + length);
    const size_t signedLength = length - kVerifierLength;
    if (!sealing->unsealPart(out->data(), signedLength, 24, trailer - 24, data + signedLength)) {
        rdpntlm::wipe(out);
        out->clear();
        return false;
    }
    // The plain PDU: its stub without the padding, no trailer.
    out->resize(trailer - padding);
    (*out)[8] = uint8_t(out->size());
    (*out)[9] = uint8_t(out->size() >> 8);
    (*out)[10] = 0;
    (*out)[11] = 0;
    return true;
}

bool parseResponse(const uint8_t* data, size_t length, Response* out) {
    Header head;
    if (!parseHeader(data, length, &head) || (head.type != kTypeResponse && head.type != kTypeFault))
        return false;
    const size_t trailer = head.authLength ? size_t(head.authLength) + 8 : 0;
    if (length < 24 + trailer)
        return false;
    out->callId = head.callId;
    out->flags = head.flags;
    out->fault = head.type == kTypeFault;
    out->stub = data + 24;
    out->stubLength = length - 24 - trailer;
    out->status = 0;
    if (out->fault) {
        if (out->stubLength < 4)
            return false;
        out->status = get32(out->stub);
    }
    return true;
}

Bytes createTunnelStub(uint64_t reauthContext) {
    Bytes out;
    const uint32_t packetId = reauthContext != 0 ? kPacketReauth : kPacketVersionCaps;
    put32(&out, packetId);
    put32(&out, packetId);  // the union's arm
    put32(&out, kReferent1);
    // A reauthentication's packet holds the version and capabilities and the tunnel's context;
    // its eight-byte field aligns the whole to eight.
    if (reauthContext != 0)
        put32(&out, 0);
    // The version and capabilities.
    put16(&out, kComponentTransport);
    put16(&out, uint16_t(kPacketVersionCaps));
    put32(&out, kReferent2);
    put32(&out, 1);  // one capability
    put16(&out, 1);  // version 1.1
    put16(&out, 1);
    put16(&out, 0);  // no quarantine
    align4(&out);
    if (reauthContext != 0) {
        put32(&out, 0);
        put32(&out, uint32_t(reauthContext));
        put32(&out, uint32_t(reauthContext >> 32));
    }
    // The capability array.
    put32(&out, 1);
    put32(&out, kCapabilityTypeNAP);
    put32(&out, kCapabilityTypeNAP);
    put32(&out, kNAPCapabilities);
    return out;
}

bool parseCreateTunnel(const uint8_t* stub, size_t length, CreateTunnelResult* out) {
    // The packet's pointer and id lead; the handle, the tunnel id and the result end it.
    if (length < 8 + 28 || get32(stub) == 0)
        return false;
    out->packetId = get32(stub + 4);
    const uint8_t* tail = stub + length - 28;
    std::copy(tail, tail + 20, out->tunnel.begin());
    out->tunnelId = get32(tail + 20);
    out->status = get32(tail + 24);
    return true;
}

Bytes authorizeTunnelStub(const ContextHandle& tunnel, const std::string& machineName) {
    Bytes out;
    putBytes(&out, tunnel.data(), tunnel.size());
    put32(&out, kPacketQuarRequest);
    put32(&out, kPacketQuarRequest);
    put32(&out, kReferent1);
    put32(&out, 0);  // flags
    put32(&out, kReferent2);
    Bytes name;
    putString(&name, machineName);
    put32(&out, get32(name.data()));  // its length in characters
    put32(&out, 0);                   // no statement of health
    put32(&out, 0);
    putBytes(&out, name.data(), name.size());
    return out;
}

bool parseAuthorizeTunnel(const uint8_t* stub, size_t length, AuthorizeTunnelResult* out) {
    if (length < 4)
        return false;
    out->status = get32(stub + length - 4);
    out->packetId = length >= 12 && get32(stub) != 0 ? get32(stub + 4) : 0;
    return true;
}

Bytes makeTunnelCallStub(const ContextHandle& tunnel, uint32_t procedure) {
    Bytes out;
    putBytes(&out, tunnel.data(), tunnel.size());
    put32(&out, procedure);
    put32(&out, kPacketMessageRequest);
    put32(&out, kPacketMessageRequest);
    put32(&out, kReferent1);
    put32(&out, 1);  // one message a batch
    return out;
}

Bytes createChannelStub(const ContextHandle& tunnel, const std::string& host, uint16_t port) {
    Bytes out;
    putBytes(&out, tunnel.data(), tunnel.size());
    put32(&out, kReferent1);  // the resource names
    put32(&out, 1);
    put32(&out, 0);  // no alternate names
    put16(&out, 0);
    align4(&out);
    put32(&out, kProtocolRDP << 16 | port);
    put32(&out, 1);  // the array of one name
    put32(&out, kReferent2);
    putString(&out, host);
    return out;
}

bool parseCreateChannel(const uint8_t* stub, size_t length, CreateChannelResult* out) {
    if (length < 28)
        return false;
    const uint8_t* tail = stub + length - 28;
    std::copy(tail, tail + 20, out->channel.begin());
    out->channelId = get32(tail + 20);
    out->status = get32(tail + 24);
    return true;
}

Bytes setupReceivePipeStub(const ContextHandle& channel) { return Bytes(channel.begin(), channel.end()); }

Bytes sendToServerStub(const ContextHandle& channel, const uint8_t* data, size_t length) {
    if (length > kMaxSendPayload)
        length = kMaxSendPayload;
    Bytes out;
    putBytes(&out, channel.data(), channel.size());
    put32BE(&out, uint32_t(length + 4));  // the buffer and its length field
    put32BE(&out, 1);                     // one buffer
    put32BE(&out, uint32_t(length));
    putBytes(&out, data, length);
    return out;
}

Bytes closeStub(const ContextHandle& handle) { return Bytes(handle.begin(), handle.end()); }

bool parseStatus(const uint8_t* stub, size_t length, uint32_t* status) {
    if (length < 4)
        return false;
    *status = get32(stub + length - 4);
    return true;
}

bool parseTunnelMessage(const uint8_t* stub, size_t length, TunnelMessage* out) {
    // The packet's pointer, its type and the union's arm, the response's pointer, then the
    // response: message id, type, whether a message is there, the arm and its pointer.
    if (length < 40 + 4 || get32(stub) == 0 || get32(stub + 4) != kPacketMessage || get32(stub + 8) != kPacketMessage ||
        get32(stub + 12) == 0)
        return false;
    out->type = get32(stub + 20);
    if (get32(stub + 24) == 0 || get32(stub + 28) != out->type || get32(stub + 32) == 0)
        return false;
    const size_t end = length - 4;  // the return value
    if (out->type == kMessageReauth) {
        // The tunnel's context, aligned to eight.
        if (end < 48)
            return false;
        out->reauthContext = uint64_t(get32(stub + 40)) | uint64_t(get32(stub + 44)) << 32;
        return true;
    }
    if (out->type != kMessageConsent && out->type != kMessageService)
        return false;
    // Whether it must be shown and agreed to, its byte count, the text's pointer and its count.
    if (end < 56 || get32(stub + 48) == 0)
        return false;
    const size_t units = std::min<size_t>(get32(stub + 44) / 2, get32(stub + 52));
    if (get32(stub + 52) > (end - 56) / 2)
        return false;
    out->text = rdg::utf8FromUTF16LE(stub + 56, units);
    out->text = out->text.substr(0, out->text.find('\0'));
    return true;
}

}  // namespace rpch
