#include "wStream.h"

#include "streams/KByteReader.h"
#include "streams/KByteWriter.h"

#include <cstring>
#include <limits>

wStream::wStream()
    : m_buffer(nullptr), m_position(0), m_length(0), m_capacity(0), m_ownsBuffer(false), m_failed(false) {}

wStream::~wStream() {
    if (m_ownsBuffer)
        memoryFreeIfNotNull(m_buffer);
}

KSmartPtr<wStream> wStream::initWithCapacity(size_t capacity) {
    KSmartPtr<wStream> stream = kNew<wStream>();
    stream->m_buffer = static_cast<uint8_t*>(memoryAllocateZeroed(capacity ? capacity : 1));
    if (!stream->m_buffer)
        return nullptr;
    stream->m_capacity = capacity;
    stream->m_length = capacity;
    stream->m_ownsBuffer = true;
    return stream;
}

KSmartPtr<wStream> wStream::initWithBuffer(uint8_t* data, size_t length, bool ownsBuffer) {
    KSmartPtr<wStream> stream = kNew<wStream>();
    stream->m_buffer = data;
    stream->m_capacity = length;
    stream->m_length = length;
    stream->m_ownsBuffer = ownsBuffer;
    return stream;
}

bool wStream::ensureRemainingCapacity(size_t count) {
    if (m_capacity - m_position >= count && m_position <= m_capacity)
        return true;
    if (!m_ownsBuffer || count > std::numeric_limits<size_t>::max() / 2 - m_position)
        return false;
    size_t wanted = m_position + count;
    size_t grown = m_capacity ? m_capacity : 64;
    while (grown < wanted)
        grown *= 2;
    auto* bigger = static_cast<uint8_t*>(memoryReallocate(m_buffer, grown));
    if (!bigger)
        return false;
    std::memset(bigger + m_capacity, 0, grown - m_capacity);
    m_buffer = bigger;
    if (m_length == m_capacity)
        m_length = grown;
    m_capacity = grown;
    return true;
}

bool wStream::setPosition(size_t position) {
    if (position > m_length)
        return false;
    m_position = position;
    return true;
}

bool wStream::seek(size_t count) {
    if (!checkRemaining(count)) {
        m_failed = true;
        return false;
    }
    m_position += count;
    return true;
}

void wStream::setLength(size_t length) { m_length = length <= m_capacity ? length : m_capacity; }

void wStream::sealLength() {
    m_length = m_position;
    m_position = 0;
}

void wStream::clear() {
    m_position = 0;
    m_length = m_capacity;
    m_failed = false;
}

uint8_t wStream::readU8() {
    if (!checkRemaining(1)) {
        m_failed = true;
        return 0;
    }
    return m_buffer[m_position++];
}

// Each read takes its field from the bytes between the position and the limit; one that does not
// fit fails the stream and leaves the position at the limit.
void wStream::endRead(const KByteReader& field) {
    if (field.ok()) {
        m_position += field.position();
    } else {
        m_failed = true;
        m_position = m_length;
    }
}

uint16_t wStream::readU16() {
    KByteReader field(pointer(), remaining());
    const uint16_t value = field.u16le();
    endRead(field);
    return value;
}

uint32_t wStream::readU32() {
    KByteReader field(pointer(), remaining());
    const uint32_t value = field.u32le();
    endRead(field);
    return value;
}

uint64_t wStream::readU64() {
    // Two halves, as the protocol's 64-bit fields are laid out: a short one keeps its low half.
    uint64_t low = readU32();
    uint64_t high = readU32();
    return low | (high << 32);
}

uint16_t wStream::readU16BE() {
    KByteReader field(pointer(), remaining());
    const uint16_t value = field.u16be();
    endRead(field);
    return value;
}

uint32_t wStream::readU32BE() {
    KByteReader field(pointer(), remaining());
    const uint32_t value = field.u32be();
    endRead(field);
    return value;
}

bool wStream::read(void* out, size_t count) {
    KByteReader field(pointer(), remaining());
    field.read(out, count);
    endRead(field);
    return field.ok();
}

bool wStream::fits(size_t count) {
    if (m_failed)
        return false;
    if (m_position <= m_capacity && m_capacity - m_position >= count) {
        if (m_length < m_position + count)
            m_length = m_position + count;
        return true;
    }
    if (!ensureRemainingCapacity(count)) {
        m_failed = true;
        return false;
    }
    if (m_length < m_position + count)
        m_length = m_position + count;
    return true;
}

void wStream::writeU8(uint8_t value) {
    if (fits(1))
        m_buffer[m_position++] = value;
}

// Each write lays its field out in the room fits() made behind the position.
void wStream::writeU16(uint16_t value) {
    if (!fits(2))
        return;
    KByteWriter(pointer(), 2).u16le(value);
    m_position += 2;
}

void wStream::writeU32(uint32_t value) {
    if (!fits(4))
        return;
    KByteWriter(pointer(), 4).u32le(value);
    m_position += 4;
}

void wStream::writeU64(uint64_t value) {
    writeU32(uint32_t(value));
    writeU32(uint32_t(value >> 32));
}

void wStream::writeU16BE(uint16_t value) {
    if (!fits(2))
        return;
    KByteWriter(pointer(), 2).u16be(value);
    m_position += 2;
}

void wStream::writeU32BE(uint32_t value) {
    if (!fits(4))
        return;
    KByteWriter(pointer(), 4).u32be(value);
    m_position += 4;
}

void wStream::write(const void* bytes, size_t count) {
    if (!count || !fits(count))
        return;
    std::memcpy(m_buffer + m_position, bytes, count);
    m_position += count;
}

void wStream::writeZero(size_t count) {
    if (!count || !fits(count))
        return;
    std::memset(m_buffer + m_position, 0, count);
    m_position += count;
}
