// The sending half of an encrypted session: AES-128-CBC over the wrapped stream, cut into
// length-prefixed records padded to whole blocks. The whole direction is one CBC chain from a
// zero IV; it opens with one block of random bytes, so that equal sessions never start with
// equal ciphertext.
//
// Record plaintext: a 16-bit big-endian payload length, the payload, then fill up to the next
// 16-byte boundary. A write of more than 32766 bytes becomes several records.
//
// One thread writes at a time (the record buffer is reused); cancel may come from any other.
#pragma once

#include "core/KOutputStream.h"
#include "core/KRecursiveMutex.h"
#include "streams/MOutputStreamAsyncWrite.h"
#include "streams/MSubstreamInfo.h"

#include <cstdint>

class KAESCryptorCBC;
class KData;
class KMutableData;
class KRandomStream;

K_CLASS_STATICS(KCryptOutputStream);

class KCryptOutputStream : public KInheritsImplements2<KOutputStream, MOutputStreamAsyncWrite, MSubstreamInfo,
                                                       KCryptOutputStream_statics::typeNameVal> {
public:
    // The stream is retained, never closed by this one.
    explicit KCryptOutputStream(KOutputStream* stream);
    ~KCryptOutputStream() override;
    KCryptOutputStream(const KCryptOutputStream&) = delete;
    KCryptOutputStream& operator=(const KCryptOutputStream&) = delete;

    // The first 16 bytes of the key; the chain starts again from a zero IV. KResultInvalidArguments for a null or
    // shorter key: the stream then has no key at all, so nothing goes out under an old one.
    KResult setKey(KData* key);

    // 0 when every record went out. KResultFail without a key or a random source, KResultInvalidArguments for null
    // bytes, or the wrapped stream's failure. After any failure the peer's chain no longer matches ours, so every later
    // write answers the same failure.
    KResult write(const void* bytes, uint64_t length) override;
    // Cancels the wrapped stream too, so that a write blocked in it returns.
    void cancel() override;

    // MOutputStreamAsyncWrite: every record goes to the wrapped stream's writeAsync with this
    // completion; -1 when the wrapped stream cannot write asynchronously.
    KResult writeAsync(KRunLoop* runLoop, const void* bytes, uint64_t length,
                       KAsyncWriteCompletion* completion) override;
    void cancelWriteAsync() override;

    // MSubstreamInfo
    KSmartPtr<KStream> substream() override;

    // The largest payload of one record: a record then takes at most 32768 bytes.
    static constexpr uint64_t kMaximumRecordPayload = 32766;

private:
    KResult checkUsable(const void* bytes, uint64_t length);
    // Enciphers one record of 1 to kMaximumRecordPayload bytes into m_recordBuffer.
    KResult encryptRecord(const uint8_t* bytes, uint64_t length);
    KResult randomBytes(uint8_t* buffer, uint64_t length);
    // Enciphers bytes record by record, send() handing each to the wrapped stream; the first failure
    // is kept as the stream's. The last record's result, or 0 for no bytes.
    template <typename Send>
    KResult writeRecords(const void* bytes, uint64_t length, const Send& send);

    KRecursiveMutex m_cryptMutex;  // guards everything below
    bool m_firstBlockPending;
    KSmartPtr<KAESCryptorCBC> m_cryptor;
    const KSmartPtr<KOutputStream> m_stream;
    KSmartPtr<MOutputStreamAsyncWrite> m_asyncWriter;
    KSmartPtr<KMutableData> m_recordBuffer;  // ciphertext only
    KSmartPtr<KRandomStream> m_randomSource;
    // Random fill is drawn from here; one device read serves many records.
    uint8_t m_randomPool[512];
    uint64_t m_randomAvailable;
    // The first failure; sticky.
    KResult m_failure;
};
