#include "RFBAppleEncryptedInputStream.h"

#include "core/KLog.h"
#include "crypto/KAESCryptorCBC.h"
#include "crypto/KSHA.h"
#include "streams/KByteReader.h"
#include "streams/KByteWriter.h"

#include <cstdlib>
#include <cstring>

static const char* const kModule = "RFBAppleEncryptedInputStream";

RFBAppleEncryptedInputStream::RFBAppleEncryptedInputStream(KInputStream* source, KAESCryptorCBC* cryptor)
    : m_source(source),
      m_digest(KSHA::sha1()),
      m_cryptor(cryptor),
      m_packet(static_cast<uint8_t*>(std::malloc(2 + maximumEncryptedLength))),
      m_packetReceived(0),
      m_sequence(0),
      m_plain(static_cast<uint8_t*>(std::malloc(plainBufferSize))),
      m_plainHeld(0),
      m_broken(false) {
    if (source)
        setTimeout(source->timeout());
    logMessage(kModule, this, kLogDebug, "constructor.");
}

RFBAppleEncryptedInputStream::~RFBAppleEncryptedInputStream() {
    logMessage(kModule, this, kLogDebug, "destructor.");
    std::free(m_packet);
    std::free(m_plain);
}

uint32_t RFBAppleEncryptedInputStream::sequenceNumber() {
    KLocker<KRecursiveMutex> locker(m_lock);
    return m_sequence;
}

uint64_t RFBAppleEncryptedInputStream::heldBytes() {
    KLocker<KRecursiveMutex> locker(m_lock);
    return m_plainHeld;
}

uint64_t RFBAppleEncryptedInputStream::takeHeld(uint8_t* out, uint64_t capacity) {
    const uint64_t n = capacity < m_plainHeld ? capacity : m_plainHeld;
    std::memcpy(out, m_plain, n);
    std::memmove(m_plain, m_plain + n, m_plainHeld - n);
    m_plainHeld -= n;
    return n;
}

// A packet not yet complete answers "no data yet" (-102) rather than success with no bytes: a
// reader reading fully then waits on the socket instead of calling again at once and spinning.
// What has arrived stays in the packet buffer for the next call.
KResult RFBAppleEncryptedInputStream::fill(uint32_t wanted) {
    while (m_packetReceived < wanted) {
        uint64_t got = 0;
        const KResult r = m_source->read(m_packet + m_packetReceived, wanted - m_packetReceived, &got);
        if (r == KResultNoData)
            return KResultNoData;
        if (r < 0)
            return r;
        if (got == 0)
            return KResultNoData;
        if (got > wanted - m_packetReceived)
            got = wanted - m_packetReceived;
        m_packetReceived += uint32_t(got);
    }
    return KResultOK;
}

KResult RFBAppleEncryptedInputStream::verifyPacket() {
    const uint32_t encryptedLength = KByteReader(m_packet, 2).u16be();
    uint8_t* body = m_packet + 2;
    if (m_cryptor->decryptBytes(body, encryptedLength, nullptr) != KResultOK) {
        logMessage(kModule, this, kLogWarn, "encrypted stream corruption!");
        return KResultFail;
    }
    const uint32_t payloadLength = KByteReader(body, 2).u16be();
    // A payload that leaves no room for its header and digest cannot come from a sender that
    // follows the format; its digest would be read out of the payload.
    if (payloadLength > maximumPayloadLength || payloadLength > encryptedLength - packetOverhead) {
        logMessage(kModule, this, kLogWarn, "invalid decrypted packet size!");
        return KResultFail;
    }
    uint8_t sequence[4];
    KByteWriter(sequence).u32be(m_sequence);
    uint8_t digest[digestLength];
    m_digest->reset();
    m_digest->update(sequence, sizeof sequence);
    m_digest->update(body, encryptedLength - digestLength);
    if (m_digest->finalizeInto(digest, sizeof digest) != KResultOK ||
        std::memcmp(digest, body + encryptedLength - digestLength, digestLength) != 0) {
        logMessage(kModule, this, kLogWarn, "encrypted stream corruption!");
        return KResultFail;
    }
    ++m_sequence;
    if (m_plainHeld + payloadLength > plainBufferSize) {
        logMessage(kModule, this, kLogWarn, "buffer overflow.");
        return KResultFail;
    }
    std::memcpy(m_plain + m_plainHeld, body + 2, payloadLength);
    m_plainHeld += payloadLength;
    m_packetReceived = 0;
    return KResultOK;
}

KResult RFBAppleEncryptedInputStream::read(void* buffer, uint64_t capacity, uint64_t* length) {
    if (length)
        *length = 0;
    if (isCancelled())
        return KResultCancelled;
    KLocker<KRecursiveMutex> locker(m_lock);
    if (m_broken || !m_packet || !m_plain || !m_source || !m_cryptor || !m_digest)
        return KResultFail;
    if (capacity == 0)
        return KResultOK;
    if (!buffer)
        return KResultInvalidArguments;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    // Held bytes go out first, even fewer than asked: the caller reads again, and a reader that
    // waited for more would be told at once that data is there and spin.
    if (m_plainHeld > 0) {
        const uint64_t n = takeHeld(out, capacity);
        if (length)
            *length = n;
        return KResultOK;
    }
    KResult r = fill(2);
    if (r != KResultOK)
        return r;
    const uint32_t encryptedLength = KByteReader(m_packet, 2).u16be();
    if (encryptedLength > maximumEncryptedLength || encryptedLength < minimumEncryptedLength ||
        encryptedLength % blockLength != 0) {
        logMessage(kModule, this, kLogWarn, "invalid encrypted packet size!");
        m_broken = true;
        return KResultFail;
    }
    r = fill(2 + encryptedLength);
    if (r != KResultOK)
        return r;
    r = verifyPacket();
    if (r != KResultOK) {
        m_broken = true;
        return r;
    }
    if (m_plainHeld == 0)
        return KResultNoData;  // an empty packet: nothing to hand out yet
    const uint64_t n = takeHeld(out, capacity);
    if (length)
        *length = n;
    return KResultOK;
}

KResult RFBAppleEncryptedInputStream::waitForData(double timeout) {
    KSmartPtr<KInputStream> source;
    {
        KLocker<KRecursiveMutex> locker(m_lock);
        if (m_plainHeld > 0)
            return KResultOK;
        source = m_source;
    }
    if (isCancelled())
        return KResultCancelled;
    if (!source)
        return KResultFail;
    return source->waitForData(timeout);
}

void RFBAppleEncryptedInputStream::cancel() {
    KInputStream::cancel();
    KSmartPtr<KInputStream> source;
    {
        KLocker<KRecursiveMutex> locker(m_lock);
        source = m_source;
    }
    if (source)
        source->cancel();
}
