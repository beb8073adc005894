/*
 * Deflates what is written through a staging chunk of 128 bytes and pushes each filled piece to
 * the destination. write loops until deflate has taken all its input, but compressed bytes may
 * stay inside deflate; finish brings them out, so it has to follow the last write. Both hold
 * m_operationMutex throughout and give up m_streamMutex only while the destination writes.
 */
#include "streams/KGZipStream.h"

#include "streams/KZLibHelper.h"

#include <zlib.h>

KGZipStream::KGZipStream(int32_t format)
    : m_format(format), m_zlib(kNew<KZLibHelper>()), m_level(9), m_syncFlush(false), m_chunk() {}

KGZipStream::~KGZipStream() = default;

KResult KGZipStream::setDestinationStream(KOutputStream* stream) {
    KLocker<KRecursiveMutex> lock(m_streamMutex);
    m_destination = stream;
    return KResultOK;
}

KResult KGZipStream::setSyncFlush(bool syncFlush) {
    KLocker<KRecursiveMutex> lock(m_streamMutex);
    m_syncFlush = syncFlush;
    return KResultOK;
}

KResult KGZipStream::setCompressionLevel(int32_t level) {
    KLocker<KRecursiveMutex> lock(m_streamMutex);
    m_level = level;
    return KResultOK;
}

// Call it with m_streamMutex held exactly once by this thread: the mutex is recursive, so a second
// hold would survive the unlock.
KResult KGZipStream::writeChunk(uint64_t length) {
    // A step that staged nothing writes nothing: some destinations refuse a write of no bytes.
    if (length == 0)
        return KResultOK;
    // The local reference keeps the destination alive if setDestinationStream replaces it during
    // the unlocked write.
    KSmartPtr<KOutputStream> destination = m_destination;
    if (!destination)
        return KResultFail;
    // Only the holder of m_operationMutex touches m_chunk, so it may be read unlocked.
    m_streamMutex.unlock();
    const KResult r = destination->write(m_chunk, length);
    m_streamMutex.lock();
    return r;
}

KResult KGZipStream::write(const void* bytes, uint64_t length) {
    if (length == 0)
        return KResultFail;
    KLocker<KRecursiveMutex> operation(m_operationMutex);
    KLocker<KRecursiveMutex> lock(m_streamMutex);
    const uint8_t* source = static_cast<const uint8_t*>(bytes);
    uint64_t left = length;
    KResult r = KResultOK;
    while (left) {
        uint8_t* out = m_chunk;
        uint64_t space = sizeof m_chunk;
        r = m_zlib->compressBufferPart(&source, &left, &out, &space, Z_NO_FLUSH, m_format, m_level);
        if (r < 0)
            return r;
        // space is the room left over: with 28 bytes left, 100 were staged.
        const KResult w = writeChunk(sizeof m_chunk - space);
        if (w < 0)
            return w;
    }
    return r;
}

KResult KGZipStream::finish() {
    KLocker<KRecursiveMutex> operation(m_operationMutex);
    KLocker<KRecursiveMutex> lock(m_streamMutex);
    for (;;) {
        uint8_t* out = m_chunk;
        uint64_t space = sizeof m_chunk;
        const KResult r = m_zlib->compressBufferPart(nullptr, nullptr, &out, &space,
                                                     m_syncFlush ? Z_SYNC_FLUSH : Z_FINISH, m_format, m_level);
        // Deflate has nothing more to flush. With a sync flush the loop ends here or on an empty
        // chunk, since only Z_FINISH brings the end of the stream.
        if (r == KResultZlibBufError)
            return KResultOK;
        if (r < 0 && r != KResultEndOfStream)
            return r;
        const uint64_t staged = sizeof m_chunk - space;
        if (staged == 0)
            return KResultOK;
        const KResult w = writeChunk(staged);
        if (w < 0)
            return w;
        // Checked after the write because the end comes together with the last bytes: a tail of
        // 200 goes out as 128, then 72 with KResultEndOfStream.
        if (r == KResultEndOfStream)
            return KResultOK;
    }
}
