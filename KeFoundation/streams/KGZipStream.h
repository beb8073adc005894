// An output stream that deflates what is written to it into a destination stream; the VNC client
// builds zlib-compressed data in memory with it. Compressed bytes go out in pieces of at most 128.
#pragma once

#include "core/KOutputStream.h"

class KZLibHelper;

K_CLASS_STATICS(KGZipStream);

class KGZipStream : public KInherits<KOutputStream, KGZipStream_statics::typeNameVal> {
public:
    // A compression format of KZLibHelper.h.
    explicit KGZipStream(int32_t format);
    ~KGZipStream() override;

    // Each answers 0. The destination is retained.
    KResult setDestinationStream(KOutputStream* stream);
    // With sync flush, `finish` ends every message with a sync flush (00 00 FF FF) and the stream
    // goes on; without, `finish` ends the compressed stream for good.
    KResult setSyncFlush(bool syncFlush);
    // 9 until set; it counts from the first write on, which starts the compressed stream.
    KResult setCompressionLevel(int32_t level);

    // -1 for a length of 0; otherwise the first failure of deflate or of the destination, or 0.
    KResult write(const void* bytes, uint64_t length) override;
    // Flushes (sync flush) or ends the compressed stream into the destination. 0, or the first
    // failure.
    virtual KResult finish();

private:
    // Pushes the staged chunk to the destination with m_streamMutex released.
    KResult writeChunk(uint64_t length);

    // Held for a whole write or finish, so that the compressed pieces reach the destination in
    // the order deflate made them even while m_streamMutex is released. Taken before
    // m_streamMutex, never after it.
    KRecursiveMutex m_operationMutex;
    // Guards the fields below; released while the destination writes.
    KRecursiveMutex m_streamMutex;
    int32_t m_format;
    KSmartPtr<KOutputStream> m_destination;
    KSmartPtr<KZLibHelper> m_zlib;
    int32_t m_level;
    bool m_syncFlush;
    uint8_t m_chunk[128];
};
