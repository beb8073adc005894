// Builds a message: the bytes collect in an inline array and move to a KMutableData only when the
// message grows past it, so the common small message costs no heap allocation for its bytes.
// Usually a local value: build, hand `bytes` and `length` to a writer, let it go out of scope.
// A buffer on the stack must never be given to anything that retains it.
#pragma once

#include "core/KOutputStream.h"

class KDataOutputStream;
class KMutableData;

K_CLASS_STATICS(KWriteByteBuffer);

class KWriteByteBuffer : public KInherits<KOutputStream, KWriteByteBuffer_statics::typeNameVal> {
public:
    static const uint64_t kInlineCapacity = 2048;

    // Inline mode, empty.
    KWriteByteBuffer();
    // Writes go straight to `stream` (retained) and nothing is kept: `bytes` is null and
    // `length` 0 for the whole life of the buffer.
    explicit KWriteByteBuffer(KOutputStream* stream);
    ~KWriteByteBuffer() override;

    // The same two on the heap.
    static KSmartPtr<KWriteByteBuffer> initInline();
    static KSmartPtr<KWriteByteBuffer> initWithOutputStream(KOutputStream* stream);

    // Appends `length` bytes, or `length` zero bytes for null `bytes`. Inline appends cannot fail;
    // after the spill the result is the stream's. A message of exactly 2048 bytes stays inline.
    KResult writeBytes(const void* bytes, uint64_t length);
    // The varint of the value (see KReadByteBuffer.h), in one append so that a failing stream
    // never receives half of one.
    KResult writeSignedVarint(int64_t value);

    // writeBytes, with its result.
    KResult write(const void* bytes, uint64_t length) override;

    // Valid until the next append.
    const uint8_t* bytes() const;
    uint64_t length() const;

private:
    void spill();

    bool m_inline;
    uint8_t m_inlineBytes[kInlineCapacity];
    uint64_t m_inlineLength;
    KSmartPtr<KMutableData> m_data;
    KSmartPtr<KOutputStream> m_spillStream;
};
