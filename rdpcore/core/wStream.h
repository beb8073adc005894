// The RDP stack's growable byte stream: a buffer, a position and a limit. PDUs are written at
// the position and sent from the start to the position; readers take little-endian integers at
// the position and advance it. The fields are read and written by the foundation's KByteReader
// and KByteWriter. Every read checks what remains: reading past the limit yields
// zeros and marks the stream failed, so a caller tests `ok()` once after a run of reads.
#pragma once

#include "core/KObject.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class KByteReader;

K_CLASS_STATICS(wStream);

class wStream : public KInherits<KObject, wStream_statics::typeNameVal> {
public:
    wStream();
    ~wStream() override;
    wStream(const wStream&) = delete;
    wStream& operator=(const wStream&) = delete;

    // A zero-filled owned buffer of `capacity` bytes; position 0, limit = capacity.
    static KSmartPtr<wStream> initWithCapacity(size_t capacity);
    // A stream over caller memory without copying, position at its start, limit = length; with
    // `ownsBuffer` the buffer (from memoryAllocate) is freed with the stream.
    static KSmartPtr<wStream> initWithBuffer(uint8_t* data, size_t length, bool ownsBuffer);
    // A reader over received bytes, which it never writes.
    static KSmartPtr<wStream> readerOver(const uint8_t* data, size_t length) {
        return initWithBuffer(const_cast<uint8_t*>(data), length, false);
    }

    // Grows the buffer so that `count` more bytes fit behind the position (the limit follows the
    // capacity). False when the stream does not own its buffer or memory runs out.
    bool ensureRemainingCapacity(size_t count);

    uint8_t* buffer() const { return m_buffer; }
    uint8_t* pointer() const { return m_buffer + m_position; }
    size_t position() const { return m_position; }
    size_t length() const { return m_length; }
    size_t capacity() const { return m_capacity; }
    size_t remaining() const { return m_position <= m_length ? m_length - m_position : 0; }
    bool ok() const { return !m_failed; }
    void fail() { m_failed = true; }

    // False (and nothing moves) when the new position lies past the limit.
    bool setPosition(size_t position);
    bool seek(size_t count);
    void setLength(size_t length);
    // Ends writing: the limit becomes the position and the position returns to the start.
    void sealLength();
    // Position and failure back to their start, limit to the capacity.
    void clear();
    bool checkRemaining(size_t count) const { return remaining() >= count; }
    // What was written: the bytes from the start to the position.
    std::vector<uint8_t> written() const { return std::vector<uint8_t>(m_buffer, m_buffer + m_position); }

    uint8_t readU8();
    uint16_t readU16();
    uint32_t readU32();
    uint64_t readU64();
    uint16_t readU16BE();
    uint32_t readU32BE();
    int16_t readS16() { return int16_t(readU16()); }
    int32_t readS32() { return int32_t(readU32()); }
    bool read(void* out, size_t count);

    // Writers grow owned buffers; on a caller buffer that is full they mark the stream failed.
    void writeU8(uint8_t value);
    void writeU16(uint16_t value);
    void writeU32(uint32_t value);
    void writeU64(uint64_t value);
    void writeU16BE(uint16_t value);
    void writeU32BE(uint32_t value);
    void write(const void* bytes, size_t count);
    void writeZero(size_t count);

private:
    bool fits(size_t count);
    // Moves past a field read through `field`, or fails the stream.
    void endRead(const KByteReader& field);

    uint8_t* m_buffer;
    size_t m_position;
    size_t m_length;
    size_t m_capacity;
    bool m_ownsBuffer;
    bool m_failed;
};
