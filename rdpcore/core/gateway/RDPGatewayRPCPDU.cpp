/*
 * Encodes and decodes the byte layouts a Remote Desktop gateway client uses over RPC: RTS channel
 * control PDUs, the bind with its NTLM verifier, sealed requests and responses, and the NDR stubs
 * of the gateway calls. Outgoing PDUs start in header, grow through a KByteWriter over the same
 * buffer and end in finish, which sets the length last. A stub is wrapped by request; a reply goes
 * through unsealResponse, then parseResponse, and its stub on to the parser for that call. Nothing
 * is remembered between calls: the Sealing and the tunnel and channel handles are the caller's to
 * keep and pass back. Parsers return false for bytes they do not accept, and may have filled part
 * of their output by then.
 */
#include "RDPGatewayRPCPDU.h"

#include "RDPConnectionPDU.h"
#include "RDPGatewayPDU.h"
#include "RDPNtlm.h"
#include "streams/KByteReader.h"
#include "streams/KByteWriter.h"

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

// Zeros up to the next multiple of four.
void align4(KByteWriter& out) { out.zeros((4 - out.size() % 4) % 4); }

// Writes the 16 bytes common to the PDUs built here, so a body starts at offset 16. The two
// lengths stay zero until finish and withVerifier patch them at offsets 8 and 10.
Bytes header(uint8_t type, uint8_t flags, uint32_t callId) {
    KByteWriter out;
    out.u8(5);  // version 5.0
    out.u8(0);
    out.u8(type);
    out.u8(flags);
    // The length is given because the literal holds NUL bytes, at which a C string would end.
    out.bytes(reinterpret_cast<const uint8_t*>("\x10\0\0\0"), 4);  // little-endian, ASCII, IEEE
    out.u16le(0);                                                  // fragment length, set by finish
    out.u16le(0);                                                  // no authentication
    out.u32le(callId);
    return out.takeBytes();
}

// Has to come after the last byte is appended, since it stores the size the buffer has at that
// moment.
Bytes finish(Bytes out) {
    KByteWriter(out).u16leAt(8, uint16_t(out.size()));
    return out;
}

// Starts an RTS PDU of 20 bytes: the header, the flags and the command count. The count is taken
// on trust, so a caller must append exactly that many commands; parseRTS at the other end of such
// a layout walks by it.
Bytes rts(uint16_t flags, uint16_t commands) {
    Bytes out = header(kTypeRTS, kFlagFirst | kFlagLast, 0);
    KByteWriter w(out);
    w.u16le(flags);
    w.u16le(commands);
    return out;
}

void putCommand32(KByteWriter& out, uint32_t command, uint32_t value) {
    out.u32le(command);
    out.u32le(value);
}
void putCookie(KByteWriter& out, uint32_t command, const Uuid& cookie) {
    out.u32le(command);
    out.bytes(cookie.data(), cookie.size());
}

// An NDR string: the maximum count, the offset, the actual count, the UTF-16LE characters with
// their NUL, aligned.
void putString(KByteWriter& out, const std::string& text) {
    Bytes name = rdpUTF16LE(text);
    // 0x1000 bytes are 2048 UTF-16 units; the even limit never cuts a unit in half. The NUL comes
    // after the cut, so a shortened name is terminated too.
    if (name.size() > 0x1000)
        name.resize(0x1000);
    name.push_back(0);
    name.push_back(0);
    // The count is in units and includes the NUL. "PC" gives 3, 0, 3, then 6 bytes of text and 2
    // of padding, 20 bytes in all.
    const uint32_t count = uint32_t(name.size() / 2);
    out.u32le(count);
    out.u32le(0);
    out.u32le(count);
    out.bytes(name.data(), name.size());
    align4(out);
}

// Referent ids of the pointers of one stub.
constexpr uint32_t kReferent1 = 0x00020000;
// NDR takes a zero referent for a null pointer, so the ids are nonzero, and two pointers in one
// stub get different ones.
constexpr uint32_t kReferent2 = 0x00020004;

}  // namespace

// Draws from OpenSSL and falls back to the system's random device if that fails, so a caller gets
// an id in either case.
Uuid newUuid() {
    Uuid uuid{};
    if (RAND_bytes(uuid.data(), int(uuid.size())) != 1) {
        std::random_device device;
        for (uint8_t& byte : uuid)
            byte = uint8_t(device());
    }
    // The version sits in byte 7, not 6, because the third field is stored little-endian and
    // uuidText prints byte 7 first. A random 0xAB becomes 0x4B; in byte 8 the top bits become 10,
    // so 0xFF becomes 0xBF.
    uuid[7] = uint8_t((uuid[7] & 0x0F) | 0x40);  // version 4, random
    uuid[8] = uint8_t((uuid[8] & 0x3F) | 0x80);
    return uuid;
}

// The first three fields are little-endian in memory and are printed reversed: leading bytes 01 02
// 03 04 read "04030201". The last eight bytes keep their order. The 36 characters and the NUL fit
// the 40-byte buffer.
std::string uuidText(const Uuid& u) {
    char text[40];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", u[3], u[2],
                  u[1], u[0], u[5], u[4], u[7], u[6], u[8], u[9], u[10], u[11], u[12], u[13], u[14], u[15]);
    return text;
}

// Lets a stream reader find where a PDU ends. Zero means that more bytes are needed to tell,
// SIZE_MAX that this is no PDU this code can read, and another value is the full length, which may
// exceed the bytes at hand.
size_t pduLength(const uint8_t* data, size_t length) {
    if (length < kHeaderLength)
        return 0;
    // The high half of byte 4 gives the integer order. Only little-endian passes, since the reads
    // in this code are little-endian throughout.
    if (data[0] != 5 || data[1] != 0 || (data[4] & 0xF0) != 0x10)
        return SIZE_MAX;
    const size_t fragment = KByteReader(data, length).u16leAt(8);
    if (fragment < kHeaderLength)
        return SIZE_MAX;
    return fragment;
}

// Wants exactly one whole PDU: a buffer with trailing bytes or a partial fragment fails, so split
// the stream with pduLength first.
bool parseHeader(const uint8_t* data, size_t length, Header* out) {
    if (pduLength(data, length) != length)
        return false;
    const KByteReader in(data, length);
    out->type = in.u8At(2);
    out->flags = in.u8At(3);
    out->fragmentLength = in.u16leAt(8);
    out->authLength = in.u16leAt(10);
    out->callId = in.u32leAt(12);
    // Covers the token alone. The eight-byte trailer before it is not counted in authLength, so
    // callers check for that themselves.
    return size_t(out->authLength) + kHeaderLength <= length;
}

// Walks the commands in two steps: the first switch finds a command's size, the second reads the
// values of interest once the size is known to fit. Only the flags of commands found are set and
// none are cleared, so pass a fresh RTS. If a command comes twice, the later value stays.
bool parseRTS(const uint8_t* data, size_t length, RTS* out) {
    Header head;
    if (!parseHeader(data, length, &head) || head.type != kTypeRTS || length < kHeaderLength + 4)
        return false;
    const KByteReader in(data, length);
    out->flags = in.u16leAt(16);
    out->commandCount = in.u16leAt(18);
    size_t at = 20;
    for (uint16_t i = 0; i < out->commandCount; ++i) {
        // `at` never passes `length`: it starts at 20, which was checked above, and moves only
        // over bytes known to be there. So this subtraction cannot wrap.
        if (length - at < 4)
            return false;
        const uint32_t command = in.u32leAt(at);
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
            // The padding count covers only the bytes after it, so the count's own four are added:
            // a count of 8 skips 12.
            size = 4 + size_t(in.u32leAt(at));
            break;
        case kCommandClientAddress: {
            if (length - at < 4)
                return false;
            const uint32_t type = in.u32leAt(at);
            if (type > 1)
                return false;
            // The address type, the address and 12 bytes of padding: 20 bytes for type 0, 32 for
            // type 1.
            size = 4 + (type == 0 ? 4 : 16) + 12;
            break;
        }
        default:
            // A command of unknown size leaves no way to find the next one, so the whole PDU is
            // refused.
            return false;
        }
        if (length - at < size)
            return false;
        const KByteReader body(data + at, size);
        switch (command) {
        case kCommandVersion:
            out->hasVersion = true;
            out->version = body.u32leAt(0);
            break;
        case kCommandReceiveWindowSize:
            out->hasReceiveWindow = true;
            out->receiveWindow = body.u32leAt(0);
            break;
        case kCommandConnectionTimeout:
            out->hasConnectionTimeout = true;
            out->connectionTimeout = body.u32leAt(0);
            break;
        case kCommandFlowControlAck:
            out->hasAck = true;
            out->bytesReceived = body.u32leAt(0);
            out->availableWindow = body.u32leAt(4);
            // The cookie follows the two 32-bit values, which makes up the 24 bytes given for this
            // command above.
            std::copy(data + at + 8, data + at + 24, out->ackCookie.begin());
            break;
        case kCommandDestination:
            out->hasDestination = true;
            out->destination = body.u32leAt(0);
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

// Opens the OUT channel and tells the peer how much it may send before a flowControlAck. The
// connection cookie must be the one given to connB1, as it ties the two channels together.
Bytes connA1(const Uuid& connection, const Uuid& outChannel, uint32_t receiveWindow) {
    Bytes out = rts(kRTSNone, 4);
    KByteWriter w(out);
    putCommand32(w, kCommandVersion, 1);
    putCookie(w, kCommandCookie, connection);
    putCookie(w, kCommandCookie, outChannel);
    putCommand32(w, kCommandReceiveWindowSize, receiveWindow);
    return finish(out);
}

// Opens the IN channel. The six commands follow in the order the protocol lays down, and the
// keepalive is in milliseconds, so 300000 is five minutes.
Bytes connB1(const Uuid& connection, const Uuid& inChannel, const Uuid& associationGroup, uint32_t lifetime) {
    Bytes out = rts(kRTSNone, 6);
    KByteWriter w(out);
    putCommand32(w, kCommandVersion, 1);
    putCookie(w, kCommandCookie, connection);
    putCookie(w, kCommandCookie, inChannel);
    putCommand32(w, kCommandChannelLifetime, lifetime);
    putCommand32(w, kCommandClientKeepalive, 300000);
    putCookie(w, kCommandAssociationGroupId, associationGroup);
    return finish(out);
}

// Reports the bytes received on the OUT channel so far and the window now free, for the channel
// named by the cookie. Two commands, 8 and 28 bytes, make a PDU of 56.
Bytes flowControlAck(uint32_t bytesReceived, uint32_t availableWindow, const Uuid& outChannel) {
    Bytes out = rts(kRTSOtherCommand, 2);
    KByteWriter w(out);
    putCommand32(w, kCommandDestination, kDestinationOutProxy);
    w.u32le(kCommandFlowControlAck);
    w.u32le(bytesReceived);
    w.u32le(availableWindow);
    w.bytes(outChannel.data(), outChannel.size());
    return finish(out);
}

// Sent first on a replacement OUT channel: the predecessor's cookie names the channel it takes
// over from, the successor's the new one. Swapping the two would name the wrong channel.
Bytes outR2A3(const Uuid& connection, const Uuid& predecessor, const Uuid& successor, uint32_t receiveWindow) {
    Bytes out = rts(kRTSRecycleChannel, 5);
    KByteWriter w(out);
    putCommand32(w, kCommandVersion, 1);
    putCookie(w, kCommandCookie, connection);
    putCookie(w, kCommandCookie, predecessor);
    putCookie(w, kCommandCookie, successor);
    putCommand32(w, kCommandReceiveWindowSize, receiveWindow);
    return finish(out);
}

Bytes outR2A7(const Uuid& successor) {
    Bytes out = rts(kRTSOutChannel, 3);
    KByteWriter w(out);
    putCommand32(w, kCommandDestination, kDestinationServer);
    putCookie(w, kCommandCookie, successor);
    putCommand32(w, kCommandVersion, 1);
    return finish(out);
}

// The IN channel's counterpart of outR2A3, without a receive window, since data flows only towards
// the peer here.
Bytes inR1A1(const Uuid& connection, const Uuid& predecessor, const Uuid& successor) {
    Bytes out = rts(kRTSRecycleChannel, 4);
    KByteWriter w(out);
    putCommand32(w, kCommandVersion, 1);
    putCookie(w, kCommandCookie, connection);
    putCookie(w, kCommandCookie, predecessor);
    putCookie(w, kCommandCookie, successor);
    return finish(out);
}

Bytes inR1A5(const Uuid& successor) {
    Bytes out = rts(kRTSNone, 1);
    KByteWriter w(out);
    putCookie(w, kCommandCookie, successor);
    return finish(out);
}

// An RTS PDU without commands: 20 bytes, with the meaning in its flags.
Bytes ping() { return finish(rts(kRTSPing, 0)); }

// The NTLM verifier's context: one, the same in every PDU.
constexpr uint32_t kAuthContextId = 0;

// The trailer and token of an authenticated PDU, the trailer `padding` bytes after the body.
Bytes withVerifier(Bytes out, uint8_t padding, const Bytes& token) {
    KByteWriter w(out);
    w.u8(kAuthTypeNTLM);
    w.u8(kAuthLevelPrivacy);
    w.u8(padding);
    w.u8(0);
    w.u32le(kAuthContextId);
    w.bytes(token.data(), token.size());
    // The length at offset 10 counts the token only, not the eight trailer bytes before it. finish
    // then counts both in the fragment length.
    w.u16leAt(10, uint16_t(token.size()));
    return finish(out);
}

// Offers one interface with one transfer syntax. With a token the bind also starts the NTLM
// exchange; with an empty one it goes out without a verifier.
Bytes bind(uint32_t callId, const Bytes& authToken) {
    Bytes out = header(kTypeBind, kFlagFirst | kFlagLast, callId);
    KByteWriter w(out);
    w.u16le(kMaxFragment);
    w.u16le(kMaxFragment);
    w.u32le(0);  // a new association group
    w.u8(1);     // one presentation context
    w.u8(0);
    w.u16le(0);
    w.u16le(0);  // its id
    w.u8(1);     // one transfer syntax
    w.u8(0);
    w.bytes(kInterface.data(), kInterface.size());
    w.u16le(kInterfaceMajor);
    w.u16le(kInterfaceMinor);
    w.bytes(kNDR.data(), kNDR.size());
    w.u32le(2);
    if (authToken.empty())
        return finish(out);
    // The header and body come to 72 bytes, already a multiple of four, so the trailer needs no
    // padding.
    return withVerifier(std::move(out), 0, authToken);
}

// Carries the last NTLM token after the bind acknowledgement. The protocol has no reply to this
// PDU, so a caller should not wait for one.
Bytes auth3(uint32_t callId, const Bytes& authToken) {
    Bytes out = header(kTypeAuth3, kFlagFirst | kFlagLast, callId);
    KByteWriter w(out);
    w.u32le(0);  // pad
    return withVerifier(std::move(out), 0, authToken);
}

bool parseBindAck(const uint8_t* data, size_t length, uint16_t* maxTransmit, uint16_t* maxReceive, uint16_t* reason,
                  Bytes* authToken) {
    *reason = 0;
    // Cleared up front, so that after a failure no token from an earlier call is left.
    if (authToken)
        authToken->clear();
    Header head;
    if (!parseHeader(data, length, &head))
        return false;
    // parseHeader made sure of the token's room but not the trailer's; without this check the
    // subtraction below could wrap.
    if (head.authLength && length < kHeaderLength + kSecTrailerLength + head.authLength)
        return false;
    // The end of the body: reads below go through a reader that stops here, so a verifier is not
    // taken for results.
    const size_t end = length - head.authLength - (head.authLength ? kSecTrailerLength : 0);
    if (head.type == kTypeBindNak) {
        // A refusal returns false like a malformed PDU, but with the server's reason if it is
        // there, else zero.
        if (end >= 18)
            *reason = KByteReader(data, end).u16leAt(16);
        return false;
    }
    if (head.type != kTypeBindAck || end < 26)
        return false;
    const KByteReader in(data, end);
    *maxTransmit = in.u16leAt(16);
    *maxReceive = in.u16leAt(18);
    size_t at = 24;
    const size_t address = in.u16leAt(at);
    at += 2;
    if (end - at < address)
        return false;
    at += address;
    // The result list is aligned to four from the start of the PDU. An address of 5 bytes ends at
    // 31, so the count is at 32 and the first result at 36. Rounding up can pass the end, hence
    // the check that follows.
    at = (at + 3) & ~size_t(3);
    if (at > end || end - at < 4)
        return false;
    const uint8_t results = data[at];
    at += 4;
    // One result takes 24 bytes: the result, its reason and a 20-byte transfer syntax. bind offers
    // a single context, so only the first is read.
    if (results < 1 || end - at < 24)
        return false;
    const uint16_t result = in.u16leAt(at);
    *reason = in.u16leAt(at + 2);
    // The token is copied before the result is judged, so it can be set even when this returns
    // false. Testing authLength first keeps data[end] inside the buffer.
    if (authToken && head.authLength && data[end] == kAuthTypeNTLM)
        authToken->assign(data + end + kSecTrailerLength, data + length);
    return result == 0;
}

// Builds a request in one fragment, its stub at offset 24. Without a Sealing it is sent plain. An
// empty result means that sealing failed and nothing may be sent.
Bytes request(uint32_t callId, uint16_t opnum, const Bytes& stub, rdpntlm::Sealing* sealing) {
    Bytes out = header(kTypeRequest, kFlagFirst | kFlagLast, callId);
    KByteWriter w(out);
    w.u32le(uint32_t(stub.size()));  // allocation hint
    w.u16le(0);                      // presentation context
    w.u16le(opnum);
    w.bytes(stub.data(), stub.size());
    if (!sealing)
        return finish(out);
    // The trailer starts 16-byte aligned within the body; the padding travels sealed.
    const uint8_t padding = uint8_t((16 - stub.size() % 16) % 16);
    w.zeros(padding);
    // A stub of 45 bytes gets 3 of padding, so 48 are sealed and the trailer starts at 72. The
    // allocation hint still says 45.
    const size_t sealed = stub.size() + padding;
    // Zeros hold the signature's place, so that both lengths in the header are final before the
    // PDU is signed. Changing a byte afterwards would break the signature.
    out = withVerifier(std::move(out), padding, Bytes(kVerifierLength, 0));
    const size_t signedLength = out.size() - kVerifierLength;
    // The signature covers everything before it, while only the stub and padding, from offset 24,
    // are encrypted; the header and trailer stay readable.
    if (!sealing->sealPart(out.data(), signedLength, 24, sealed, out.data() + signedLength))
        return Bytes();
    return out;
}

// Turns a sealed response into the plain PDU that parseResponse takes. `data` must not point into
// `*out`, which is cleared at once.
bool unsealResponse(const uint8_t* data, size_t length, rdpntlm::Sealing* sealing, Bytes* out) {
    out->clear();
    Header head;
    if (!parseHeader(data, length, &head) || (head.type != kTypeResponse && head.type != kTypeFault) || length < 24)
        return false;
    if (head.authLength == 0) {
        // A fault may come without a verifier and is passed on unchanged; an ordinary response
        // without one is refused.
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
    // The padding count comes from the peer and must fit between offset 24 and the trailer, or the
    // resize below would cut into the header.
    if (data[trailer] != kAuthTypeNTLM || data[trailer + 1] != kAuthLevelPrivacy || trailer - 24 < padding)
        return false;
    // Unsealing works in place, so it is done on a copy and the caller's input stays as it was.
    out->assign(data, data + length);
    const size_t signedLength = length - kVerifierLength;
    if (!sealing->unsealPart(out->data(), signedLength, 24, trailer - 24, data + signedLength)) {
        // What was decrypted is wiped before it is dropped, so text that failed its check does not
        // linger in memory.
        rdpntlm::wipe(out);
        out->clear();
        return false;
    }
    // The plain PDU: its stub without the padding, no trailer.
    out->resize(trailer - padding);
    // The header must match the shortened PDU, or parseHeader would refuse it. With the trailer at
    // 72 and 3 bytes of padding, 69 bytes remain and authLength becomes zero.
    KByteWriter plain(*out);
    plain.u16leAt(8, uint16_t(out->size()));
    plain.u16leAt(10, 0);
    return true;
}

// Points into the PDU instead of copying: `out->stub` is valid only as long as `data` is. Padding
// is not taken off here, as unsealResponse does that.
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
        // A fault carries its status in the first four bytes of the stub, so a shorter one is
        // malformed.
        if (out->stubLength < 4)
            return false;
        out->status = KByteReader(out->stub, out->stubLength).u32leAt(0);
    }
    return true;
}

// Builds the stub for a new tunnel, or for reauthenticating one if the context is not zero. Both
// share the version and capability part, which is shifted by four bytes in the second case.
Bytes createTunnelStub(uint64_t reauthContext) {
    Bytes out;
    KByteWriter w(out);
    const uint32_t packetId = reauthContext != 0 ? kPacketReauth : kPacketVersionCaps;
    w.u32le(packetId);
    w.u32le(packetId);  // the union's arm
    w.u32le(kReferent1);
    // A reauthentication's packet holds the version and capabilities and the tunnel's context;
    // its eight-byte field aligns the whole to eight.
    if (reauthContext != 0)
        w.u32le(0);
    // The version and capabilities.
    w.u16le(kComponentTransport);
    // The inner header keeps this id in both cases, because what follows it is the version and
    // capabilities even inside a reauthentication packet.
    w.u16le(uint16_t(kPacketVersionCaps));
    w.u32le(kReferent2);
    w.u32le(1);  // one capability
    w.u16le(1);  // version 1.1
    w.u16le(1);
    w.u16le(0);  // no quarantine
    align4(w);
    if (reauthContext != 0) {
        // Brings the offset from 36 to 40, so that the eight-byte context is aligned.
        w.u32le(0);
        w.u64le(reauthContext);
    }
    // The capability array.
    w.u32le(1);
    // The type is written twice: once as the capability's field and once to select the union's
    // arm.
    w.u32le(kCapabilityTypeNAP);
    w.u32le(kCapabilityTypeNAP);
    w.u32le(kNAPCapabilities);
    return out;
}

// The packet in the middle varies in length, so the 28 bytes of handle, tunnel id and status are
// found from the end. A true result says only that the layout fits; `status` tells whether the
// tunnel was made.
bool parseCreateTunnel(const uint8_t* stub, size_t length, CreateTunnelResult* out) {
    // The packet's pointer and id lead; the handle, the tunnel id and the result end it.
    const KByteReader in(stub, length);
    // Eight bytes for the head and 28 for the tail, so that the two cannot overlap.
    if (length < 8 + 28 || in.u32leAt(0) == 0)
        return false;
    out->packetId = in.u32leAt(4);
    const uint64_t tail = length - 28;
    std::copy(stub + tail, stub + tail + 20, out->tunnel.begin());
    out->tunnelId = in.u32leAt(tail + 20);
    out->status = in.u32leAt(tail + 24);
    return true;
}

Bytes authorizeTunnelStub(const ContextHandle& tunnel, const std::string& machineName) {
    Bytes out;
    KByteWriter w(out);
    w.bytes(tunnel.data(), tunnel.size());
    w.u32le(kPacketQuarRequest);
    w.u32le(kPacketQuarRequest);
    w.u32le(kReferent1);
    w.u32le(0);  // flags
    w.u32le(kReferent2);
    // Encoded apart first, because the name's length goes ahead of its text in the stub. The text
    // lands at offset 52, a multiple of four, so the alignment made in this separate buffer still
    // holds.
    Bytes name;
    KByteWriter nameWriter(name);
    putString(nameWriter, machineName);
    w.u32le(KByteReader(name.data(), name.size()).u32leAt(0));  // its length in characters
    w.u32le(0);                                                 // no statement of health
    w.u32le(0);
    w.bytes(name.data(), name.size());
    return out;
}

bool parseAuthorizeTunnel(const uint8_t* stub, size_t length, AuthorizeTunnelResult* out) {
    if (length < 4)
        return false;
    const KByteReader in(stub, length);
    out->status = in.u32leAt(length - 4);
    // The packet id is there only if its pointer is not null and there is room for the pointer,
    // the id, the arm and the status. Otherwise it is zero and the status alone counts.
    out->packetId = length >= 12 && in.u32leAt(0) != 0 ? in.u32leAt(4) : 0;
    return true;
}

Bytes makeTunnelCallStub(const ContextHandle& tunnel, uint32_t procedure) {
    Bytes out;
    KByteWriter w(out);
    w.bytes(tunnel.data(), tunnel.size());
    w.u32le(procedure);
    w.u32le(kPacketMessageRequest);
    w.u32le(kPacketMessageRequest);
    w.u32le(kReferent1);
    w.u32le(1);  // one message a batch
    return out;
}

Bytes createChannelStub(const ContextHandle& tunnel, const std::string& host, uint16_t port) {
    Bytes out;
    KByteWriter w(out);
    w.bytes(tunnel.data(), tunnel.size());
    w.u32le(kReferent1);  // the resource names
    w.u32le(1);
    w.u32le(0);  // no alternate names
    w.u16le(0);
    // The resource part ends at offset 34, so two zeros align the port field to 36.
    align4(w);
    // The protocol goes in the low half's place above the port: for port 3389 the value is
    // 0x00030D3D.
    w.u32le(kProtocolRDP << 16 | port);
    w.u32le(1);  // the array of one name
    w.u32le(kReferent2);
    putString(w, host);
    return out;
}

bool parseCreateChannel(const uint8_t* stub, size_t length, CreateChannelResult* out) {
    if (length < 28)
        return false;
    const KByteReader in(stub, length);
    // Laid out from the end as in parseCreateTunnel; a stub of exactly 28 bytes gives a tail at
    // zero.
    const uint64_t tail = length - 28;
    std::copy(stub + tail, stub + tail + 20, out->channel.begin());
    out->channelId = in.u32leAt(tail + 20);
    out->status = in.u32leAt(tail + 24);
    return true;
}

Bytes setupReceivePipeStub(const ContextHandle& channel) { return Bytes(channel.begin(), channel.end()); }

// Takes at most kMaxSendPayload bytes of `data`; a caller with more has to split it over several
// calls.
Bytes sendToServerStub(const ContextHandle& channel, const uint8_t* data, size_t length) {
    if (length > kMaxSendPayload)
        length = kMaxSendPayload;
    Bytes out;
    KByteWriter w(out);
    w.bytes(channel.data(), channel.size());
    // These counts are big-endian, unlike the NDR stubs around them. For 100 bytes of data they
    // are 104, 1 and 100, and the stub is 132 bytes long.
    w.u32be(uint32_t(length + 4));  // the buffer and its length field
    w.u32be(1);                     // one buffer
    w.u32be(uint32_t(length));
    w.bytes(data, length);
    return out;
}

Bytes closeStub(const ContextHandle& handle) { return Bytes(handle.begin(), handle.end()); }

// The return value is the last thing in a stub, whatever comes before it.
bool parseStatus(const uint8_t* stub, size_t length, uint32_t* status) {
    if (length < 4)
        return false;
    *status = KByteReader(stub, length).u32leAt(length - 4);
    return true;
}

// Reads the answer to a message request at fixed offsets. False covers malformed stubs as well as
// an absent message and types not handled here, so it need not mean a broken tunnel.
bool parseTunnelMessage(const uint8_t* stub, size_t length, TunnelMessage* out) {
    // The packet's pointer, its type and the union's arm, the response's pointer, then the
    // response: message id, type, whether a message is there, the arm and its pointer.
    const KByteReader in(stub, length);
    if (length < 40 + 4 || in.u32leAt(0) == 0 || in.u32leAt(4) != kPacketMessage || in.u32leAt(8) != kPacketMessage ||
        in.u32leAt(12) == 0)
        return false;
    out->type = in.u32leAt(20);
    // NDR repeats a union's type as its arm; a mismatch would mean reading the body by the wrong
    // layout.
    if (in.u32leAt(24) == 0 || in.u32leAt(28) != out->type || in.u32leAt(32) == 0)
        return false;
    const size_t end = length - 4;  // the return value
    if (out->type == kMessageReauth) {
        // The tunnel's context, aligned to eight.
        if (end < 48)
            return false;
        out->reauthContext = in.u64leAt(40);
        return true;
    }
    if (out->type != kMessageConsent && out->type != kMessageService)
        return false;
    // Whether it must be shown and agreed to, its byte count, the text's pointer and its count.
    if (end < 56 || in.u32leAt(48) == 0)
        return false;
    // The smaller of the two counts is used: 10 bytes against an array of 6 units gives 5. The
    // array count is held to the bytes left before any text is read, so `units` stays in bounds
    // too.
    const size_t units = std::min<size_t>(in.u32leAt(44) / 2, in.u32leAt(52));
    if (in.u32leAt(52) > (end - 56) / 2)
        return false;
    out->text = rdg::utf8FromUTF16LE(stub + 56, units);
    // Cuts at the first NUL; without one, find gives npos and the whole text stays.
    out->text = out->text.substr(0, out->text.find('\0'));
    return true;
}

}  // namespace rpch
