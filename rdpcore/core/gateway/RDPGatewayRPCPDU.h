// The PDUs of the RD Gateway's older transport, RPC over HTTP: the connection-oriented DCE/RPC
// PDUs (bind, bind acknowledgement, request, response, fault), the RTS PDUs that set up and
// steer the virtual connection over the two HTTP channels (its cookies, windows, flow-control
// acknowledgements and pings), and the stubs of the gateway interface's calls in NDR. Every
// number is little-endian, as our data representation label says. Pure code over byte buffers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rdpntlm {
class Sealing;
}

namespace rpch {

using Bytes = std::vector<uint8_t>;
// A UUID as it travels (the first three fields little-endian).
using Uuid = std::array<uint8_t, 16>;
// A context handle: its attributes and its UUID, 20 bytes as they travel.
using ContextHandle = std::array<uint8_t, 20>;

Uuid newUuid();
// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" in lower case.
std::string uuidText(const Uuid& uuid);

enum : uint8_t {
    kTypeRequest = 0,
    kTypeResponse = 2,
    kTypeFault = 3,
    kTypeBind = 11,
    kTypeBindAck = 12,
    kTypeBindNak = 13,
    kTypeAuth3 = 16,
    kTypeRTS = 20,
};
// The authentication of the calls: NTLM, every stub sealed and every PDU signed.
enum : uint8_t {
    kAuthTypeNTLM = 10,
    kAuthLevelPrivacy = 6,
};
// The length of an NTLM verifier (its signature) and of the trailer before it.
constexpr size_t kVerifierLength = 16;
constexpr size_t kSecTrailerLength = 8;
// What authentication adds to a request at the most: the stub's padding, trailer and verifier.
constexpr size_t kAuthOverhead = 15 + kSecTrailerLength + kVerifierLength;
// The status of a fault for a caller the gateway does not let in.
constexpr uint32_t kStatusAccessDenied = 5;
enum : uint8_t {
    kFlagFirst = 0x01,
    kFlagLast = 0x02,
};

// RTS flags and commands.
enum : uint16_t {
    kRTSNone = 0x00,
    kRTSPing = 0x01,
    kRTSOtherCommand = 0x02,
    kRTSRecycleChannel = 0x04,
    kRTSInChannel = 0x08,
    kRTSOutChannel = 0x10,
    kRTSEndOfFile = 0x20,
    kRTSEcho = 0x40,
};
enum : uint32_t {
    kCommandReceiveWindowSize = 0,
    kCommandFlowControlAck = 1,
    kCommandConnectionTimeout = 2,
    kCommandCookie = 3,
    kCommandChannelLifetime = 4,
    kCommandClientKeepalive = 5,
    kCommandVersion = 6,
    kCommandEmpty = 7,
    kCommandPadding = 8,
    kCommandNegativeANCE = 9,
    kCommandANCE = 10,
    kCommandClientAddress = 11,
    kCommandAssociationGroupId = 12,
    kCommandDestination = 13,
    kCommandPingTrafficSentNotify = 14,
};
// Where a forwarded RTS PDU goes.
enum : uint32_t {
    kDestinationClient = 0,
    kDestinationInProxy = 1,
    kDestinationServer = 2,
    kDestinationOutProxy = 3,
};

// The gateway interface's operations.
enum : uint16_t {
    kOpCreateTunnel = 1,
    kOpAuthorizeTunnel = 2,
    kOpMakeTunnelCall = 3,
    kOpCreateChannel = 4,
    kOpCloseChannel = 6,
    kOpCloseTunnel = 7,
    kOpSetupReceivePipe = 8,
    kOpSendToServer = 9,
};
// Packet ids of the gateway interface's packets.
enum : uint32_t {
    kPacketVersionCaps = 0x00005643,
    kPacketReauth = 0x00005250,
    kPacketQuarRequest = 0x00005152,
    kPacketResponse = 0x00005052,
    kPacketQuarEncResponse = 0x00004552,
    kPacketCapsResponse = 0x00004350,
    kPacketMessageRequest = 0x00004752,
    kPacketMessage = 0x00004750,
};
enum : uint32_t {
    kTunnelCallAsyncMessageRequest = 1,
    kTunnelCallCancelAsyncMessageRequest = 2,
};

constexpr size_t kHeaderLength = 16;
// The fragments we send and take at the most, offered in the bind.
constexpr uint16_t kMaxFragment = 0x0FF8;
// The window our OUT channel announces.
constexpr uint32_t kReceiveWindow = 0x10000;
// The IN channel's content length: its lifetime in bytes.
constexpr uint32_t kChannelLifetime = 0x40000000;
// The bytes of CONN/A1, the OUT channel's request body.
constexpr size_t kConnA1Length = 76;
// The most server bytes one TsProxySendToServer call carries, so that its request, sealed, is
// one fragment.
constexpr size_t kMaxSendPayload = kMaxFragment - 24 - 40 - kAuthOverhead;

// ---- Framing.
// The length of the PDU at the start of the buffer: 0 while its header is incomplete,
// SIZE_MAX when the header cannot begin one (not version 5.0, not little-endian, shorter than
// its header).
size_t pduLength(const uint8_t* data, size_t length);

struct Header {
    uint8_t type = 0;
    uint8_t flags = 0;
    uint16_t fragmentLength = 0;
    uint16_t authLength = 0;
    uint32_t callId = 0;
};
// One whole PDU (exactly `length` bytes, its fragment length); false when it is not one.
bool parseHeader(const uint8_t* data, size_t length, Header* out);

// ---- RTS.
struct RTS {
    uint16_t flags = 0;
    uint16_t commandCount = 0;
    bool hasVersion = false;
    uint32_t version = 0;
    bool hasReceiveWindow = false;
    uint32_t receiveWindow = 0;
    bool hasConnectionTimeout = false;
    uint32_t connectionTimeout = 0;
    bool hasAck = false;
    uint32_t bytesReceived = 0;
    uint32_t availableWindow = 0;
    Uuid ackCookie{};
    bool hasDestination = false;
    uint32_t destination = 0;
    bool hasANCE = false;
};
// A whole RTS PDU; false when a command runs past it or is unknown.
bool parseRTS(const uint8_t* data, size_t length, RTS* out);

// The client's RTS PDUs: CONN/A1 on the OUT channel, CONN/B1 on the IN channel, the
// flow-control acknowledgement of what came on the OUT channel (sent on the IN channel, for the
// outbound proxy), and the ping that keeps an idle IN channel open.
Bytes connA1(const Uuid& connection, const Uuid& outChannel, uint32_t receiveWindow);
// CONN/B1 names the IN channel's lifetime, its content length.
Bytes connB1(const Uuid& connection, const Uuid& inChannel, const Uuid& associationGroup,
             uint32_t lifetime = kChannelLifetime);
Bytes flowControlAck(uint32_t bytesReceived, uint32_t availableWindow, const Uuid& outChannel);
Bytes ping();
// The OUT channel's recycling, once the outbound proxy asks for it (OUT_R2/A2, the recycle
// flag): OUT_R2/A3 is the successor channel's request body, naming the channel it follows;
// OUT_R2/A7 on the IN channel says the successor is ready, after which the predecessor ends with
// OUT_R2/B3 (end of file) and the successor carries on.
Bytes outR2A3(const Uuid& connection, const Uuid& predecessor, const Uuid& successor, uint32_t receiveWindow);
Bytes outR2A7(const Uuid& successor);
// The IN channel's recycling, which the client starts as its channel's lifetime runs out:
// IN_R1/A1 is the first PDU of the successor channel, naming the channel it follows; once the
// gateway answers on the OUT channel (IN_R1/A4 or IN_R2/A4, the form depending on whether its
// inbound proxy changes), IN_R1/A5 on the predecessor names the successor, which carries on.
Bytes inR1A1(const Uuid& connection, const Uuid& predecessor, const Uuid& successor);
Bytes inR1A5(const Uuid& successor);

// ---- DCE/RPC.
// The bind to the gateway interface (version 1.3) over NDR; with a token (the NTLM NEGOTIATE
// message) it asks for NTLM at the privacy level.
Bytes bind(uint32_t callId, const Bytes& authToken = Bytes());
// The bind's answer: true with the negotiated fragment sizes when it accepts our context;
// false when it is no acknowledgement, refuses or is malformed (`reason` gives the refusal).
// `authToken`, when given, gets the token of its NTLM verifier (the CHALLENGE message; empty
// when it has none).
bool parseBindAck(const uint8_t* data, size_t length, uint16_t* maxTransmit, uint16_t* maxReceive, uint16_t* reason,
                  Bytes* authToken = nullptr);
// The third leg of the bind's authentication: the NTLM AUTHENTICATE message.
Bytes auth3(uint32_t callId, const Bytes& authToken);
// One request fragment: the whole stub, which the caller keeps within a fragment. With
// `sealing` the stub goes sealed, padded to 16 bytes, and the PDU signed (its verifier adds
// at most kAuthOverhead bytes); empty when sealing fails.
Bytes request(uint32_t callId, uint16_t opnum, const Bytes& stub, rdpntlm::Sealing* sealing = nullptr);
// A sealed response or fault made plain: its verifier checked, its stub decrypted, and the
// PDU rewritten without padding and verifier, as one without authentication. False when it
// is no response or fault, carries no NTLM verifier at the privacy level, or its signature
// does not hold (a fault without a verifier is taken as it stands).
bool unsealResponse(const uint8_t* data, size_t length, rdpntlm::Sealing* sealing, Bytes* out);

struct Response {
    uint32_t callId = 0;
    uint8_t flags = 0;
    bool fault = false;
    uint32_t status = 0;            // of a fault
    const uint8_t* stub = nullptr;  // into the caller's buffer
    size_t stubLength = 0;
};
// A whole response or fault PDU.
bool parseResponse(const uint8_t* data, size_t length, Response* out);

// ---- The gateway interface's stubs.
// With a `reauthContext`, the tunnel stands for that tunnel's reauthentication.
Bytes createTunnelStub(uint64_t reauthContext = 0);
struct CreateTunnelResult {
    uint32_t packetId = 0;
    ContextHandle tunnel{};
    uint32_t tunnelId = 0;
    uint32_t status = 0;
};
bool parseCreateTunnel(const uint8_t* stub, size_t length, CreateTunnelResult* out);

// `machineName` as UTF-8; sent as UTF-16LE with its NUL.
Bytes authorizeTunnelStub(const ContextHandle& tunnel, const std::string& machineName);
struct AuthorizeTunnelResult {
    uint32_t packetId = 0;
    uint32_t status = 0;
};
bool parseAuthorizeTunnel(const uint8_t* stub, size_t length, AuthorizeTunnelResult* out);

Bytes makeTunnelCallStub(const ContextHandle& tunnel, uint32_t procedure);

Bytes createChannelStub(const ContextHandle& tunnel, const std::string& host, uint16_t port);
struct CreateChannelResult {
    ContextHandle channel{};
    uint32_t channelId = 0;
    uint32_t status = 0;
};
bool parseCreateChannel(const uint8_t* stub, size_t length, CreateChannelResult* out);

Bytes setupReceivePipeStub(const ContextHandle& channel);
// At most kMaxSendPayload bytes.
Bytes sendToServerStub(const ContextHandle& channel, const uint8_t* data, size_t length);
// TsProxyCloseChannel and TsProxyCloseTunnel take the handle they close.
Bytes closeStub(const ContextHandle& handle);
// The return value that ends every answer (the last four bytes of its stub).
bool parseStatus(const uint8_t* stub, size_t length, uint32_t* status);

// The gateway's message in the answer of the message call.
enum : uint32_t { kMessageConsent = 1, kMessageService = 2, kMessageReauth = 3 };
struct TunnelMessage {
    uint32_t type = 0;
    std::string text;            // consent and service messages, UTF-8
    uint64_t reauthContext = 0;  // a reauthentication
};
// False for an answer that holds no message or runs past its stub.
bool parseTunnelMessage(const uint8_t* stub, size_t length, TunnelMessage* out);

}  // namespace rpch
