/*
 * Collects appended bytes in a fixed array inside the object and changes over, once and for good,
 * to an output stream when an append no longer fits. That stream writes into a data object the
 * buffer owns, or is one the caller supplied, in which case the array is never used. Both append
 * calls go through writeBytes, which picks the mode, while the two accessors read from whichever
 * store is active.
 */
#include "streams/KWriteByteBuffer.h"

#include "core/KData.h"
#include "streams/KDataOutputStream.h"

#include <cstring>

namespace {

const uint8_t kZeros[256] = {};

}  // namespace

// The array itself is left uninitialised; only its first m_inlineLength bytes ever hold message
// content.
KWriteByteBuffer::KWriteByteBuffer() : m_inline(true), m_inlineLength(0) {}

KWriteByteBuffer::KWriteByteBuffer(KOutputStream* stream) : m_inline(false), m_inlineLength(0), m_spillStream(stream) {}

KWriteByteBuffer::~KWriteByteBuffer() = default;

KSmartPtr<KWriteByteBuffer> KWriteByteBuffer::initInline() { return kNew<KWriteByteBuffer>(); }

KSmartPtr<KWriteByteBuffer> KWriteByteBuffer::initWithOutputStream(KOutputStream* stream) {
    return kNew<KWriteByteBuffer>(stream);
}

// The inline bytes go straight into m_data because they were counted in m_bytesWritten when first
// appended. The stream then adds later writes behind them, so this copy has to come first.
void KWriteByteBuffer::spill() {
    m_data = KMutableData::mutableData();
    m_data->appendBytes(m_inlineBytes, m_inlineLength);
    m_spillStream = KDataOutputStream::initWithData(m_data.get());
    m_inline = false;
}

// Comparing with the room left, not with a sum, cannot wrap for a huge length, as m_inlineLength
// never exceeds 2048. With 2000 bytes held, 48 more still fit and 49 cause the spill.
KResult KWriteByteBuffer::writeBytes(const void* bytes, uint64_t length) {
    // The buffer belongs to one thread at a time, so the base's counter needs no lock here.
    if (m_inline && length > kInlineCapacity - m_inlineLength)
        spill();
    if (m_inline) {
        if (bytes)
            std::memcpy(m_inlineBytes + m_inlineLength, bytes, length);
        else
            std::memset(m_inlineBytes + m_inlineLength, 0, length);
        m_inlineLength += length;
        m_bytesWritten += length;
        return KResultOK;
    }
    // Reached without a stream only if the buffer was constructed on a null one.
    if (!m_spillStream)
        return KResultFail;
    KResult r = KResultOK;
    if (bytes) {
        r = m_spillStream->write(bytes, length);
        if (r >= 0)
            m_bytesWritten += length;
        return r;
    }
    // Zeros go out in blocks of at most 256, so 600 become 256, 256 and 88. Each block is counted
    // as it succeeds, so after a failure m_bytesWritten still covers the blocks that went out.
    while (length) {
        const uint64_t n = length < sizeof kZeros ? length : sizeof kZeros;
        r = m_spillStream->write(kZeros, n);
        if (r < 0)
            return r;
        m_bytesWritten += n;
        length -= n;
    }
    return r;
}

KResult KWriteByteBuffer::writeSignedVarint(int64_t value) {
    uint8_t encoded[10];
    // Zigzag mapping keeps small negative numbers short: 0, -1, 1, -2 become 0, 1, 2, 3. The shift
    // by 63 gives all ones for a negative value and zero otherwise.
    uint64_t u = (uint64_t(value) << 1) ^ uint64_t(value >> 63);
    uint64_t n = 0;
    // Seven bits go out per byte, lowest first, with the top bit set while more follow. The value
    // 300 maps to 600 and is written as D8 04; 64 bits need at most ten such bytes, the size of
    // the array.
    while (u >= 0x80) {
        encoded[n++] = uint8_t(u & 0x7F) | 0x80;
        u >>= 7;
    }
    encoded[n++] = uint8_t(u);
    return writeBytes(encoded, n);
}

// A failed append to the spill stream is passed on, so a writer never takes a cut-short message
// for a complete one.
KResult KWriteByteBuffer::write(const void* bytes, uint64_t length) { return writeBytes(bytes, length); }

const uint8_t* KWriteByteBuffer::bytes() const {
    if (m_inline)
        return m_inlineBytes;
    return m_data ? static_cast<const uint8_t*>(m_data->bytes()) : nullptr;
}

uint64_t KWriteByteBuffer::length() const {
    if (m_inline)
        return m_inlineLength;
    return m_data ? m_data->length() : 0;
}
