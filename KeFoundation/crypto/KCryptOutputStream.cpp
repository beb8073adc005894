/*
 * Turns payload bytes into enciphered records and hands them to the wrapped stream, blocking or
 * asynchronously. Both write paths run through writeRecords, which checks the state, cuts the
 * bytes into chunks, has encryptRecord build one record in the shared buffer and sends it before
 * the next chunk overwrites that buffer. The cipher chain runs on from record to record, so a
 * failure while enciphering or sending is kept and ends the stream for later writes. A key must be
 * set before the first write.
 */
#include "crypto/KCryptOutputStream.h"

#include "core/KData.h"
#include "crypto/KAES.h"
#include "crypto/KAESCryptorCBC.h"
#include "crypto/KRandomStream.h"

#include <openssl/crypto.h>

#include <cstring>

namespace {

const uint64_t kRecordBufferCapacity = 32768;
const uint64_t kBlock = KAESBlockSize;
// The two length bytes share the first block with the payload, which leaves 14 bytes for it there.
const uint64_t kHeaderPayload = kBlock - 2;

}  // namespace

// The asynchronous interface is looked up once; when it is null, writeAsync fails but write still
// works.
KCryptOutputStream::KCryptOutputStream(KOutputStream* stream)
    : m_firstBlockPending(true),
      m_stream(stream),
      m_asyncWriter(kQueryClass<MOutputStreamAsyncWrite>(static_cast<KObject*>(stream))),
      m_recordBuffer(KMutableData::dataWithCapacity(kRecordBufferCapacity)),
      m_randomSource(KRandomStream::defaultStream()),
      m_randomAvailable(0),
      m_failure(KResultOK) {
    // Keep the buffer once grown: every record reuses it.
    m_recordBuffer->growthFlags = KDataGrowthPowerOfTwo | KDataGrowthNeverShrink;
}

KCryptOutputStream::~KCryptOutputStream() { OPENSSL_cleanse(m_randomPool, sizeof m_randomPool); }

// A new key does not clear m_failure: a stream that has failed goes on answering that failure.
KResult KCryptOutputStream::setKey(KData* key) {
    KLocker<KRecursiveMutex> lock(m_cryptMutex);
    return KAESCryptorCBC::streamCryptorWithKey(key, m_cryptor);
}

// Serves requests from the front of the unused part of the pool and refills it when empty. With 12
// bytes left, a request for 16 takes those 12 from offset 500, reads 512 new ones and takes 4
// more.
KResult KCryptOutputStream::randomBytes(uint8_t* buffer, uint64_t length) {
    while (length > 0) {
        if (m_randomAvailable == 0) {
            if (!m_randomSource)
                return KResultFail;
            uint64_t n = 0;
            KResult r = m_randomSource->readFully(m_randomPool, sizeof m_randomPool, &n);
            // A short read counts as a failure, and m_randomAvailable stays 0, so a partly filled
            // pool is never drawn from.
            if (r < 0 || n != sizeof m_randomPool)
                return KResultFail;
            m_randomAvailable = sizeof m_randomPool;
        }
        const uint64_t n = length < m_randomAvailable ? length : m_randomAvailable;
        uint8_t* from = m_randomPool + sizeof m_randomPool - m_randomAvailable;
        std::memcpy(buffer, from, n);
        // A pool byte is handed out once only.
        OPENSSL_cleanse(from, n);
        m_randomAvailable -= n;
        buffer += n;
        length -= n;
    }
    return KResultOK;
}

KResult KCryptOutputStream::encryptRecord(const uint8_t* bytes, uint64_t length) {
    // Payload plus two length bytes, rounded up to whole blocks: 14 bytes give 31 / 16 = 1 block,
    // 15 give 32 / 16 = 2, and 32766 give 2048 blocks or 32768 bytes.
    const uint64_t recordLength = kBlock * ((length + 17) / kBlock);
    // The first record is preceded by the random block in the same buffer, so both reach the
    // wrapped stream in one send.
    const uint64_t offset = m_firstBlockPending ? kBlock : 0;
    m_recordBuffer->setLength(offset + recordLength);
    uint8_t* out = static_cast<uint8_t*>(m_recordBuffer->mutableBytes());

    if (m_firstBlockPending) {
        if (randomBytes(out, kBlock) < 0 || m_cryptor->encryptBytes(out, kBlock, nullptr) < 0)
            return KResultFail;
        m_firstBlockPending = false;
        out += kBlock;
    }

    // The header block holds plaintext until it is enciphered; the unused bytes of a short
    // record are zeros rather than whatever the stack held.
    uint8_t block[kBlock] = {};
    // Big-endian: a length of 300 is stored as 0x01, 0x2c. The largest payload, 32766, fits the 16
    // bits.
    block[0] = uint8_t(length >> 8);
    block[1] = uint8_t(length);
    const uint64_t head = length < kHeaderPayload ? length : kHeaderPayload;
    std::memcpy(block + 2, bytes, head);
    KResult r = m_cryptor->encryptBytes(block, kBlock, out);
    if (r < 0) {
        OPENSSL_cleanse(block, sizeof block);
        return r;
    }
    out += kBlock;
    bytes += head;
    length -= head;

    // The middle of the payload is enciphered straight from the caller's bytes. Of 100 bytes, 14
    // went into the header block, 80 go here and 6 are left for the last block, which makes 16 +
    // 80 + 16 = 112 bytes.
    const uint64_t whole = length - length % kBlock;
    if (whole > 0) {
        r = m_cryptor->encryptBytes(bytes, whole, out);
        if (r < 0) {
            OPENSSL_cleanse(block, sizeof block);
            return r;
        }
        out += whole;
        bytes += whole;
        length -= whole;
    }

    if (length > 0) {
        // The block still holds the header's plaintext; the tail and the random fill together
        // overwrite all 16 bytes of it.
        std::memcpy(block, bytes, length);
        r = randomBytes(block + length, kBlock - length);
        if (r >= 0)
            r = m_cryptor->encryptBytes(block, kBlock, out);
    }
    OPENSSL_cleanse(block, sizeof block);
    return r < 0 ? r : KResultOK;
}

// The kept failure is tested first so that later writes repeat it. Failures found here are not
// stored themselves, so a write tried before setKey does not spoil the stream.
KResult KCryptOutputStream::checkUsable(const void* bytes, uint64_t length) {
    if (m_failure < 0)
        return m_failure;
    if (!m_cryptor || !m_stream)
        return KResultFail;
    if (!bytes && length > 0)
        return KResultInvalidArguments;
    return KResultOK;
}

// Called with m_cryptMutex held; send must return with it held too. 40000 bytes go out as records
// of 32766 and 7234.
template <typename Send>
KResult KCryptOutputStream::writeRecords(const void* bytes, uint64_t length, const Send& send) {
    KResult r = checkUsable(bytes, length);
    if (r < 0)
        return r;
    const uint8_t* cursor = static_cast<const uint8_t*>(bytes);
    while (length > 0) {
        const uint64_t chunk = length < kMaximumRecordPayload ? length : kMaximumRecordPayload;
        r = encryptRecord(cursor, chunk);
        if (r >= 0)
            r = send();
        if (r < 0) {
            // The chain has already moved on, perhaps past a record the peer never got, so nothing
            // sent after this could be deciphered in step.
            m_failure = r;
            return r;
        }
        cursor += chunk;
        length -= chunk;
    }
    return r;
}

KResult KCryptOutputStream::write(const void* bytes, uint64_t length) {
    KLocker<KRecursiveMutex> lock(m_cryptMutex);
    const KResult r = writeRecords(bytes, length, [this] {
        // Unlocked while the wrapped stream blocks, so that cancel can reach it.
        KSmartPtr<KMutableData> record = m_recordBuffer;
        // The local reference keeps the record alive meanwhile. The mutex is recursive, so this
        // frees it only if the calling thread did not already hold it on entry.
        m_cryptMutex.unlock();
        const KResult written = m_stream->write(record->bytes(), record->length());
        // Needed again before returning: writeRecords goes on to use the shared state, and the
        // locker releases the mutex at the end.
        m_cryptMutex.lock();
        return written;
    });
    return r < 0 ? r : KResultOK;
}

void KCryptOutputStream::cancel() {
    KLocker<KRecursiveMutex> lock(m_cryptMutex);
    KOutputStream::cancel();
    if (m_stream)
        m_stream->cancel();
}

KResult KCryptOutputStream::writeAsync(KRunLoop* runLoop, const void* bytes, uint64_t length,
                                       KAsyncWriteCompletion* completion) {
    KLocker<KRecursiveMutex> lock(m_cryptMutex);
    if (!m_asyncWriter)
        return KResultFail;
    // The wrapped stream copies the record, so the buffer is free again on return.
    return writeRecords(bytes, length, [&] {
        return m_asyncWriter->writeAsync(runLoop, m_recordBuffer->bytes(), m_recordBuffer->length(), completion);
    });
}

void KCryptOutputStream::cancelWriteAsync() {
    KLocker<KRecursiveMutex> lock(m_cryptMutex);
    if (m_asyncWriter)
        m_asyncWriter->cancelWriteAsync();
}

KSmartPtr<KStream> KCryptOutputStream::substream() { return m_stream.get(); }
