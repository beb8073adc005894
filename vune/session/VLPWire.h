// The byte layouts of a VUNE session's stream: zig-zag varints, the version string, message
// frames in the legacy form (u16 type, u16 length) and the varint form (zv length, zv type,
// body), transport packets (u8 type, zv channel, zv timestamp for recorded types, zv length,
// payload) and the bodies of the transport control packets. Pure functions over bytes, so the
// transport, the handshake, the recording reader and the fuzz targets share one reader.
//
// Every length that arrives from the peer is checked against kVLPMaximumFrameLength before
// anything is kept for it: a frame or packet above it ends the session (KResultVLPFrameTooLarge)
// instead of growing a buffer without end.
#pragma once

#include "core/KResult.h"

#include <cstdint>
#include <string>
#include <vector>

// Frames and packets of this size or less; the largest message of the channels is far below it.
constexpr uint64_t kVLPMaximumFrameLength = 16u * 1024u * 1024u;

enum VLPPacketType : uint8_t {
    VLPC_ChannelData = 0,
    VLPC_AckRequest = 1,
    VLPC_Ack = 2,
    VLPC_Value = 3,
    VLPC_ProxyRateInfo = 4,
    VLPC_PropertyList = 5,
    VLPC_Value32 = 6,
    VLPC_ValueAndByte = 7,
    VLPC_Signal = 8,
    VLPC_FlagAndText = 9,
    VLPC_TwoFlagsAndValue = 10,
    VLPC_QueryCurtainModeStatus = 11,
    VLPC_PeerInfo = 12,
    VLPC_ValuePair = 13,
    VLPC_RecordedChannelData = 128,
    VLPC_RecordedChannelOpen = 129,
    VLPC_RecordedChannelClose = 130,
    VLPC_ReconnectMarker = 131,
    VLPC_RecordingEnd = 132,
};

// Control message types of the message channel (channel 0).
enum VLPMessageType : uint32_t {
    VLPMessageClientHello = 0,
    VLPMessageServerHello = 1,
    VLPMessageStart = 10,
    VLPMessageAuthTypesRequest = 11,
    VLPMessageAuthTypes = 12,
    VLPMessageAuthRequest = 13,
    VLPMessageAuthDHParams = 14,
    VLPMessageAuthResult = 16,
    VLPMessageAuthResponse = 17,
    VLPMessageEncryptionRequest = 18,
    VLPMessageEncryptionReply = 19,
    VLPMessageClientInfo = 40,
    VLPMessageServerInfo = 41,
    VLPMessageSessionListRequest = 42,
    VLPMessageSessionList = 43,
    VLPMessageSessionSelect = 44,
    VLPMessageSessionSelectResult = 45,
    VLPMessageChannelOpen = 50,
    VLPMessageChannelOpenConfirm = 51,
    VLPMessageChannelClose = 52,
    VLPMessageClose = 53,
    VLPMessageRoundTripTime = 60,
    VLPMessagePong = 61,
    VLPMessagePing = 62,
    VLPMessageBoolean = 63,
    VLPMessageObserveMode = 64,
    VLPMessageServerError = 101,
};

// A bounds-checked read position over bytes it does not own. A read that would pass the end
// returns KResultInsufficientData and leaves the position where it was.
struct VLPReader {
    const uint8_t* bytes;
    uint64_t length;
    uint64_t position;

    VLPReader(const void* data, uint64_t size) : bytes(static_cast<const uint8_t*>(data)), length(size), position(0) {}

    uint64_t remaining() const { return length - position; }
    bool atEnd() const { return position >= length; }
    const uint8_t* current() const { return bytes + position; }

    // The framework's varint; KResultFail when it runs past ten bytes or beyond 64 bits.
    KResult readVarint(int64_t* value);
    KResult readU8(uint8_t* value);
    KResult readU16(uint16_t* value);
    KResult readU32(uint32_t* value);
    KResult readI32(int32_t* value);
    // A zv count and that many bytes; a count of 0 or below yields no bytes (and *present false).
    KResult readCounted(const uint8_t** data, uint64_t* count);
    KResult skip(uint64_t count);
};

// Appends little-endian fields and varints to a byte vector.
struct VLPWriter {
    std::vector<uint8_t> bytes;

    void varint(int64_t value);
    void u8(uint8_t value) { bytes.push_back(value); }
    void u16(uint16_t value);
    void u32(uint32_t value);
    void i32(int32_t value) { u32(uint32_t(value)); }
    void raw(const void* data, uint64_t count);
    // A zv count and the bytes; a null pointer with count 0 writes the count 0.
    void counted(const void* data, uint64_t count);
    void counted(const std::string& text) { counted(text.data(), text.size()); }
};

// Bytes a varint of this value takes.
uint64_t vlpVarintLength(int64_t value);

// "VLP%03d.%03d.%03d" and its terminating zero: 15 bytes.
std::string vlpVersionString(int32_t major, int32_t minor, int32_t patch);
// Exactly 15 bytes of that form; KResultInsufficientData for fewer, KResultFail otherwise.
KResult vlpParseVersionString(const uint8_t* bytes, uint64_t length, int32_t* major, int32_t* minor, int32_t* patch);
// Above 1.2: the varint form of the message frame.
inline bool vlpVersionUsesVarintFrames(int32_t major, int32_t minor) { return major > 1 || (major == 1 && minor > 2); }

// One message frame in the given form, appended to `out`. KResultOverflow when the legacy form
// cannot carry the type or the body.
KResult vlpEncodeFrame(bool varintForm, uint32_t type, const uint8_t* body, uint64_t length, std::vector<uint8_t>* out);

struct VLPFrame {
    uint32_t type;
    const uint8_t* body;
    uint64_t length;
    // Bytes of the whole frame, header included.
    uint64_t consumed;
};
// One frame from the front of the bytes: 0 with the frame, KResultInsufficientData when it is
// not complete yet, KResultVLPNegativeLength for a negative length, KResultFail for an empty frame or
// a type varint that runs past its frame, KResultVLPFrameTooLarge for a length above the cap.
KResult vlpDecodeFrame(bool varintForm, const uint8_t* bytes, uint64_t length, VLPFrame* frame);

struct VLPPacket {
    uint8_t type;
    uint64_t channel;
    int64_t timestamp;  // only for types 128 and up; 0 otherwise
    const uint8_t* payload;
    uint64_t length;
    uint64_t consumed;
};
// One transport packet from the front of the bytes, with the same results as vlpDecodeFrame.
KResult vlpDecodePacket(const uint8_t* bytes, uint64_t length, VLPPacket* packet);
// A packet appended to `out`; the timestamp is written for types 128 and up.
void vlpEncodePacket(uint8_t type, uint64_t channel, int64_t timestamp, const uint8_t* payload, uint64_t length,
                     std::vector<uint8_t>* out);

// The checks of the control packets' payloads (types 1 to 13 and 129, 130): 0 when the payload
// holds what the type needs, KResultInsufficientData when it is short, KResultOverflow for a
// negative value pair. Types without a payload of their own, and unknown types, are 0.
KResult vlpCheckControlPayload(uint8_t type, const uint8_t* payload, uint64_t length);
