// The receiving half of an encrypted session (the records KCryptOutputStream writes): reads
// ciphertext from the wrapped stream, deciphers it and hands out the plain payload bytes, so
// that the protocol above reads an ordinary byte stream.
//
// The format carries no authentication: a wrong key is not detected here but yields garbage
// that the protocol above rejects. What is detected is a stream that ends inside a block or a
// record: that is reported as KResultIncomplete, never as a clean end.
//
// One thread reads at a time; cancel may come from any other.
#pragma once

#include "core/KInputStream.h"
#include "core/KRecursiveMutex.h"
#include "crypto/KAES.h"
#include "streams/KRingBuffer.h"
#include "streams/MSubstreamInfo.h"

#include <cstdint>

class KAESCryptorCBC;
class KData;

K_CLASS_STATICS(KCryptInputStream);

class KCryptInputStream
    : public KInheritsImplements1<KInputStream, MSubstreamInfo, KCryptInputStream_statics::typeNameVal> {
public:
    // The stream is retained, never closed by this one.
    explicit KCryptInputStream(KInputStream* stream);
    ~KCryptInputStream() override;
    KCryptInputStream(const KCryptInputStream&) = delete;
    KCryptInputStream& operator=(const KCryptInputStream&) = delete;

    // As KCryptOutputStream::setKey: the first 16 bytes, a zero IV, KResultInvalidArguments (and no key) for a null
    // or shorter key. Only the cipher changes; where the reader is in its record stays.
    KResult setKey(KData* key);

    // 0 at once when deciphered bytes are waiting, including those that ciphertext already
    // read from the wrapped stream yields; otherwise the wrapped stream's wait. -1 without a
    // key; the stream's end or failure once all that came before it has been read.
    KResult waitForData(double timeout) override;
    // Never waits. 0 with at least one byte; KResultNoData when no whole payload byte can be had yet (also
    // for a capacity of 0); KResultFail without a key; KResultIncomplete when the wrapped stream ended inside a block
    // or record; otherwise the wrapped stream's end (KResultEndOfStream) or failure. An end or failure met after some
    // bytes were copied is answered by the next call, so no byte is lost to it.
    KResult read(void* buffer, uint64_t capacity, uint64_t* length) override;
    // The wrapped stream's source: readiness of the ciphertext underneath.
    KSmartPtr<MRunLoopSource> runLoopSource() override;

    // MSubstreamInfo
    KSmartPtr<KStream> substream() override;

private:
    // 0 when ciphertext is held; KResultNoData when none is held and none may be or could be read; else
    // the stream's end or failure (stored), mapped to -6 when a block or record is unfinished.
    KResult ensureCiphertext(bool mayRead);
    KResult refill();
    // Deciphers held (and, with mayRead, newly read) ciphertext until payload bytes are waiting.
    KResult decryptNext(bool mayRead);
    // Deciphers whole payload blocks of the current record straight into the caller's buffer;
    // the number of bytes placed there.
    uint64_t decryptDirect(uint8_t* out, uint64_t capacity);

    KRecursiveMutex m_cryptMutex;  // guards everything below
    bool m_skipFirstBlock;
    KSmartPtr<KAESCryptorCBC> m_cryptor;
    const KSmartPtr<KInputStream> m_stream;
    KRingBuffer m_cipherBuffer;
    bool m_needHeader;
    uint64_t m_lastBlockPayload;
    uint64_t m_remainingCipher;
    uint8_t m_block[KAESBlockSize];
    uint64_t m_blockFill;
    uint64_t m_plainPointer;
    uint64_t m_plainAvailable;
    // The wrapped stream's end or failure, held back until the ciphertext before it is used.
    KResult m_streamResult;
    // A failure of our own (deciphering, truncation); sticky.
    KResult m_failure;
};
