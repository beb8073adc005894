#include "crypto/KCryptInputStream.h"

#include "core/KData.h"
#include "crypto/KAESCryptorCBC.h"
#include "streams/KByteReader.h"

#include <openssl/crypto.h>

#include <cstring>

namespace {

const uint64_t kCipherBufferSize = 32768;
const uint64_t kBlock = KAESBlockSize;
const uint64_t kHeaderPayload = kBlock - 2;

uint64_t smaller(uint64_t a, uint64_t b) { return a < b ? a : b; }

}  // namespace

KCryptInputStream::KCryptInputStream(KInputStream* stream)
    : m_skipFirstBlock(true),
      m_stream(stream),
      m_needHeader(true),
      m_lastBlockPayload(0),
      m_remainingCipher(0),
      m_block(),
      m_blockFill(0),
      m_plainPointer(0),
      m_plainAvailable(0),
      m_streamResult(KResultOK),
      m_failure(KResultOK) {
    m_cipherBuffer.initWithCapacity(kCipherBufferSize);
}

// The block holds deciphered payload.
KCryptInputStream::~KCryptInputStream() { OPENSSL_cleanse(m_block, sizeof m_block); }

KResult KCryptInputStream::setKey(KData* key) {
    KLocker<KRecursiveMutex> lock(m_cryptMutex);
    return KAESCryptorCBC::streamCryptorWithKey(key, m_cryptor);
}

KResult KCryptInputStream::refill() {
    m_cipherBuffer.clear();
    bool arrived = false;
    while (m_cipherBuffer.freeSpace() > 0) {
        const uint64_t space = m_cipherBuffer.contiguousWritableLength();
        uint64_t n = 0;
        const KResult r = m_stream->read(m_cipherBuffer.writePointer(), space, &n);
        if (r == KResultOK && n > 0) {
            m_cipherBuffer.advanceWrite(smaller(n, space));
            arrived = true;
            continue;
        }
        if (r == KResultOK)
            break;
        if (arrived) {
            // What came first is deciphered first; the end is answered after it.
            if (r != KResultNoData)
                m_streamResult = r;
            return KResultOK;
        }
        return r;
    }
    return arrived ? KResultOK : KResultNoData;
}

KResult KCryptInputStream::ensureCiphertext(bool mayRead) {
    if (m_cipherBuffer.length() > 0)
        return KResultOK;
    if (m_streamResult == KResultOK) {
        if (!mayRead || !m_stream)
            return KResultNoData;
        const KResult r = refill();
        if (r == KResultOK || r == KResultNoData)
            return r;
        m_streamResult = r;
    }
    // An end inside a block or a record loses payload the peer sent: not a clean end.
    if (m_streamResult == KResultEndOfStream && (m_blockFill > 0 || !m_needHeader)) {
        m_failure = KResultIncomplete;
        return m_failure;
    }
    return m_streamResult;
}

KResult KCryptInputStream::decryptNext(bool mayRead) {
    while (m_plainAvailable == 0) {
        if (m_failure < 0)
            return m_failure;
        const KResult r = ensureCiphertext(mayRead);
        if (r < 0)
            return r;
        m_blockFill += m_cipherBuffer.read(m_block + m_blockFill, kBlock - m_blockFill);
        if (m_blockFill < kBlock)
            continue;
        m_blockFill = 0;
        if (m_cryptor->decryptBytes(m_block, kBlock, nullptr) < 0) {
            m_failure = KResultFail;
            return m_failure;
        }
        if (!m_needHeader) {
            m_remainingCipher -= kBlock;
            m_plainPointer = 0;
            m_plainAvailable = m_remainingCipher > 0 ? kBlock : m_lastBlockPayload;
            if (m_remainingCipher == 0)
                m_needHeader = true;
            continue;
        }
        if (m_skipFirstBlock) {
            m_skipFirstBlock = false;
            continue;
        }
        const uint64_t payload = KByteReader(m_block).u16beAt(0);
        m_plainPointer = 2;
        if (payload > kHeaderPayload) {
            m_plainAvailable = kHeaderPayload;
            m_needHeader = false;
            m_remainingCipher = (payload + 1) & ~uint64_t(kBlock - 1);
            const uint64_t last = (payload - kHeaderPayload) % kBlock;
            m_lastBlockPayload = last == 0 ? kBlock : last;
        } else {
            m_plainAvailable = payload;  // 0: an empty record, go on to the next header
        }
    }
    return KResultOK;
}

uint64_t KCryptInputStream::decryptDirect(uint8_t* out, uint64_t capacity) {
    // The record's last block may hold fill, so it goes through m_block.
    uint64_t blocks = m_remainingCipher / kBlock - (m_lastBlockPayload < kBlock ? 1 : 0);
    blocks = smaller(blocks, capacity / kBlock);
    blocks = smaller(blocks, m_cipherBuffer.contiguousReadableLength() / kBlock);
    const uint64_t n = blocks * kBlock;
    if (n == 0)
        return 0;
    if (m_cryptor->decryptBytes(m_cipherBuffer.readPointer(), n, out) < 0) {
        OPENSSL_cleanse(out, n);
        m_failure = KResultFail;
        return 0;
    }
    m_cipherBuffer.skip(n);
    m_remainingCipher -= n;
    if (m_remainingCipher == 0)
        m_needHeader = true;
    return n;
}

KResult KCryptInputStream::read(void* buffer, uint64_t capacity, uint64_t* length) {
    KLocker<KRecursiveMutex> lock(m_cryptMutex);
    uint64_t got = 0;
    KResult result = KResultNoData;
    if (!m_cryptor || (!buffer && capacity > 0)) {
        result = m_cryptor ? KResultInvalidArguments : KResultFail;
        capacity = 0;
    }
    uint8_t* out = static_cast<uint8_t*>(buffer);
    while (got < capacity) {
        if (m_plainAvailable > 0) {
            const uint64_t n = smaller(m_plainAvailable, capacity - got);
            std::memcpy(out + got, m_block + m_plainPointer, n);
            m_plainPointer += n;
            m_plainAvailable -= n;
            got += n;
            continue;
        }
        if (!m_needHeader && m_blockFill == 0 && capacity - got >= kBlock && m_failure == KResultOK) {
            const KResult r = ensureCiphertext(true);
            if (r < 0) {
                result = r;
                break;
            }
            const uint64_t n = decryptDirect(out + got, capacity - got);
            got += n;
            if (n > 0)
                continue;
        }
        const KResult r = decryptNext(true);
        if (r < 0) {
            result = r;
            break;
        }
    }
    if (length)
        *length = got;
    // Bytes delivered make the read a success even when the wrapped stream ended or failed
    // meanwhile; that result comes with the next read. A caller that stops at a negative
    // result without looking at the count would otherwise lose the last payload of the session.
    return got > 0 ? KResultOK : result;
}

KResult KCryptInputStream::waitForData(double timeout) {
    KSmartPtr<KInputStream> stream;
    {
        KLocker<KRecursiveMutex> lock(m_cryptMutex);
        if (!m_cryptor || !m_stream)
            return KResultFail;
        // Ciphertext already taken from the wrapped stream counts when it deciphers to payload:
        // the wrapped stream has nothing more to announce for it, so a caller that waited on it
        // alone would sleep through a record that is already here.
        const KResult r = decryptNext(false);
        if (r != KResultNoData)
            return r;
        stream = m_stream;
    }
    return stream->waitForData(timeout);
}

KSmartPtr<MRunLoopSource> KCryptInputStream::runLoopSource() {
    KLocker<KRecursiveMutex> lock(m_cryptMutex);
    return m_stream ? m_stream->runLoopSource() : nullptr;
}

KSmartPtr<KStream> KCryptInputStream::substream() { return m_stream.get(); }
