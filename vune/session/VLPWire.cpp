#include "session/VLPWire.h"

#include "streams/KByteReader.h"
#include "streams/KByteWriter.h"
#include "streams/KReadByteBuffer.h"

#include <cstdio>
#include <cstring>

KResult VLPReader::readVarint(int64_t* value) {
    KReadByteBuffer cursor{bytes, length, position};
    const KResult read = KReadByteBuffer::readSignedVarint(&cursor, value);
    if (read == KResultOverflow)
        return KResultFail;
    position = cursor.position;
    return read;
}

KResult VLPReader::readU8(uint8_t* value) {
    if (remaining() < 1)
        return KResultInsufficientData;
    *value = bytes[position++];
    return KResultOK;
}

KResult VLPReader::readU16(uint16_t* value) {
    if (remaining() < 2)
        return KResultInsufficientData;
    *value = KByteReader(bytes, length).u16leAt(position);
    position += 2;
    return KResultOK;
}

KResult VLPReader::readU32(uint32_t* value) {
    if (remaining() < 4)
        return KResultInsufficientData;
    *value = KByteReader(bytes, length).u32leAt(position);
    position += 4;
    return KResultOK;
}

KResult VLPReader::readI32(int32_t* value) {
    uint32_t u = 0;
    const KResult r = readU32(&u);
    if (r >= 0)
        *value = int32_t(u);
    return r;
}

KResult VLPReader::readCounted(const uint8_t** data, uint64_t* count) {
    const uint64_t start = position;
    int64_t n = 0;
    KResult r = readVarint(&n);
    if (r < 0)
        return r;
    if (n <= 0) {
        *data = nullptr;
        *count = 0;
        return KResultOK;
    }
    if (uint64_t(n) > remaining()) {
        position = start;
        return KResultInsufficientData;
    }
    *data = bytes + position;
    *count = uint64_t(n);
    position += uint64_t(n);
    return KResultOK;
}

KResult VLPReader::skip(uint64_t count) {
    if (count > remaining())
        return KResultInsufficientData;
    position += count;
    return KResultOK;
}

void VLPWriter::varint(int64_t value) {
    uint64_t u = (uint64_t(value) << 1) ^ uint64_t(value >> 63);
    while (u >= 0x80) {
        bytes.push_back(uint8_t(u & 0x7F) | 0x80);
        u >>= 7;
    }
    bytes.push_back(uint8_t(u));
}

void VLPWriter::u16(uint16_t value) { KByteWriter(bytes).u16le(value); }

void VLPWriter::u32(uint32_t value) { KByteWriter(bytes).u32le(value); }

void VLPWriter::raw(const void* data, uint64_t count) {
    if (count == 0)
        return;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + count);
}

void VLPWriter::counted(const void* data, uint64_t count) {
    varint(int64_t(count));
    raw(data, count);
}

uint64_t vlpVarintLength(int64_t value) {
    uint64_t u = (uint64_t(value) << 1) ^ uint64_t(value >> 63);
    uint64_t n = 1;
    while (u >= 0x80) {
        u >>= 7;
        n++;
    }
    return n;
}

std::string vlpVersionString(int32_t major, int32_t minor, int32_t patch) {
    char text[32];
    std::snprintf(text, sizeof text, "VLP%03d.%03d.%03d", int(major % 1000), int(minor % 1000), int(patch % 1000));
    // The string goes on the wire with its terminating zero: 15 bytes.
    return std::string(text, 15);
}

KResult vlpParseVersionString(const uint8_t* bytes, uint64_t length, int32_t* major, int32_t* minor, int32_t* patch) {
    if (length < 15)
        return KResultInsufficientData;
    if (length != 15 || std::memcmp(bytes, "VLP", 3) != 0)
        return KResultFail;
    int32_t numbers[3] = {0, 0, 0};
    // Three groups of three digits with a full stop between them, as the format prints them; the
    // fifteenth byte is the string's terminating zero, which the reading format does not look at.
    for (int group = 0; group < 3; group++) {
        const uint8_t* p = bytes + 3 + group * 4;
        for (int i = 0; i < 3; i++) {
            if (p[i] < '0' || p[i] > '9')
                return KResultFail;
            numbers[group] = numbers[group] * 10 + (p[i] - '0');
        }
        if (group < 2 && p[3] != '.')
            return KResultFail;
    }
    *major = numbers[0];
    *minor = numbers[1];
    *patch = numbers[2];
    return KResultOK;
}

KResult vlpEncodeFrame(bool varintForm, uint32_t type, const uint8_t* body, uint64_t length,
                       std::vector<uint8_t>* out) {
    VLPWriter w;
    if (varintForm) {
        w.varint(int64_t(vlpVarintLength(int64_t(type)) + length));
        w.varint(int64_t(type));
    } else {
        if (type > 0xFFFF || length > 0xFFFF)
            return KResultOverflow;
        w.u16(uint16_t(type));
        w.u16(uint16_t(length));
    }
    w.raw(body, length);
    out->insert(out->end(), w.bytes.begin(), w.bytes.end());
    return KResultOK;
}

namespace {

// A frame's or a packet's declared length against the largest frame and the bytes at hand.
KResult checkLength(const VLPReader& r, int64_t length) {
    if (length < 0)
        return KResultVLPNegativeLength;
    if (uint64_t(length) > kVLPMaximumFrameLength)
        return KResultVLPFrameTooLarge;
    if (r.remaining() < uint64_t(length))
        return KResultInsufficientData;
    return KResultOK;
}

}  // namespace

KResult vlpDecodeFrame(bool varintForm, const uint8_t* bytes, uint64_t length, VLPFrame* frame) {
    VLPReader r(bytes, length);
    if (!varintForm) {
        uint16_t type = 0;
        uint16_t size = 0;
        if (r.readU16(&type) < 0 || r.readU16(&size) < 0 || r.remaining() < size)
            return KResultInsufficientData;
        *frame = {type, r.current(), size, 4u + size};
        return KResultOK;
    }
    int64_t total = 0;
    KResult result = r.readVarint(&total);
    if (result < 0)
        return result;
    if (total == 0)
        return KResultFail;
    if ((result = checkLength(r, total)) != KResultOK)
        return result;
    const uint64_t header = r.position;
    VLPReader inner(r.current(), uint64_t(total));
    int64_t type = 0;
    // A type that does not end inside its frame is a framing error, not a short read.
    if (inner.readVarint(&type) < 0 || type < 0 || type > int64_t(UINT32_MAX))
        return KResultFail;
    *frame = {uint32_t(type), inner.current(), inner.remaining(), header + uint64_t(total)};
    return KResultOK;
}

KResult vlpDecodePacket(const uint8_t* bytes, uint64_t length, VLPPacket* packet) {
    VLPReader r(bytes, length);
    uint8_t type = 0;
    int64_t channel = 0;
    int64_t timestamp = 0;
    int64_t size = 0;
    KResult result = r.readU8(&type);
    if (result >= 0)
        result = r.readVarint(&channel);
    if (result >= 0 && type >= 128)
        result = r.readVarint(&timestamp);
    if (result >= 0)
        result = r.readVarint(&size);
    if (result < 0)
        return result;
    if (size >= 0 && channel < 0)
        return KResultFail;
    if ((result = checkLength(r, size)) != KResultOK)
        return result;
    *packet = {type, uint64_t(channel), timestamp, r.current(), uint64_t(size), r.position + uint64_t(size)};
    return KResultOK;
}

void vlpEncodePacket(uint8_t type, uint64_t channel, int64_t timestamp, const uint8_t* payload, uint64_t length,
                     std::vector<uint8_t>* out) {
    VLPWriter w;
    w.u8(type);
    w.varint(int64_t(channel));
    if (type >= 128)
        w.varint(timestamp);
    w.varint(int64_t(length));
    w.raw(payload, length);
    out->insert(out->end(), w.bytes.begin(), w.bytes.end());
}

KResult vlpCheckControlPayload(uint8_t type, const uint8_t* payload, uint64_t length) {
    VLPReader r(payload, length);
    int64_t a = 0;
    int64_t b = 0;
    uint8_t byte = 0;
    const uint8_t* data = nullptr;
    uint64_t count = 0;
    // The two varints several payloads begin with, into a and b.
    auto readPair = [&r, &a, &b] {
        const KResult first = r.readVarint(&a);
        return first >= 0 ? r.readVarint(&b) : first;
    };
    switch (type) {
    case VLPC_AckRequest:
    case VLPC_Value:
    case VLPC_Value32:
    case VLPC_RecordedChannelClose:
        return r.readVarint(&a);
    case VLPC_ProxyRateInfo: {
        int64_t c = 0;
        KResult result = readPair();
        if (result >= 0)
            result = r.readVarint(&c);
        return result;
    }
    case VLPC_PropertyList: {
        KResult result = readPair();
        if (result >= 0 && b > 0 && uint64_t(b) > r.remaining())
            result = KResultInsufficientData;
        return result;
    }
    case VLPC_ValueAndByte: {
        KResult result = r.readVarint(&a);
        return result >= 0 ? r.readU8(&byte) : result;
    }
    case VLPC_FlagAndText: {
        KResult result = r.readU8(&byte);
        if (result >= 0 && !r.atEnd())
            result = r.readCounted(&data, &count);
        return result;
    }
    case VLPC_TwoFlagsAndValue: {
        KResult result = r.readU8(&byte);
        if (result >= 0)
            result = r.readU8(&byte);
        if (result >= 0 && !r.atEnd())
            result = r.readVarint(&a);
        return result;
    }
    case VLPC_ValuePair: {
        KResult result = readPair();
        if (result >= 0 && (a < 0 || b < 0))
            result = KResultOverflow;
        return result;
    }
    case VLPC_RecordedChannelOpen: {
        KResult result = r.readVarint(&a);
        return result >= 0 ? r.readCounted(&data, &count) : result;
    }
    default:
        return KResultOK;
    }
}
