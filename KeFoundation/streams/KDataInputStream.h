// Bytes in memory, a KData or the caller's own, as a seekable input stream, so that a parser
// written against KInputStream can be fed from memory.
#pragma once

#include "core/KInputStream.h"
#include "streams/MStreamSeeking.h"

class KData;

K_CLASS_STATICS(KDataInputStream);

class KDataInputStream
    : public KInheritsImplements1<KInputStream, MStreamSeeking, KDataInputStream_statics::typeNameVal> {
public:
    KDataInputStream();
    ~KDataInputStream() override;

    // Neither copied nor owned: the caller keeps the bytes alive and unchanged while the stream
    // may read them.
    static KSmartPtr<KDataInputStream> inputStreamWithBytes(const void* bytes, uint64_t length);
    // The data is retained; its address and length are taken once, so it must not change while
    // the stream reads it.
    static KSmartPtr<KDataInputStream> inputStreamWithData(KData* data);

    // Re-point the stream at the start of other bytes. Not locked: for set-up before the stream
    // is shared. setBytes keeps a data object set earlier retained.
    void setBytes(const void* bytes, uint64_t length);
    void setData(KData* data);

    // Always 0 at once: the end is learnt from read.
    KResult waitForData(double timeout) override;
    // KResultFail without bytes; KResultEndOfStream once a read found nothing left (until re-pointed or moved by a
    // seek); otherwise 0 with up to `capacity` bytes, 0 of them for a capacity of 0.
    KResult read(void* buffer, uint64_t capacity, uint64_t* length) override;

    // KResultInvalidArguments beyond the end, nothing changed. A seek, like seekToEnd, also forgets that the end was
    // reported, so the bytes after the new position read again.
    KResult seek(uint64_t offset) override;
    uint64_t position() override;
    uint64_t seekToEnd() override;

private:
    // Guards the fields below during reads and seeks; the base mutex keeps the base fields.
    KRecursiveMutex m_streamMutex;
    KSmartPtr<KData> m_data;
    const uint8_t* m_bytes;
    uint64_t m_length;
    uint64_t m_position;
    bool m_ended;
    // Whether there is anything to read from: an empty data object is a stream at its end, not
    // a stream without bytes, although its byte address may be null.
    bool m_hasBytes;
};
