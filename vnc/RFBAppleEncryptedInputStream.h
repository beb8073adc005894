// The reading side of Apple's encrypted transport: once the server has switched it on, every
// byte it sends comes in packets of u16 L, then L bytes of AES-128-CBC ciphertext whose plain
// form is u16 P, P payload bytes, random padding and a SHA-1 digest over the packet's sequence
// number (u32, counted per direction from 0, never sent) and everything before the digest. The
// chain runs on across packets. This stream reads packets from the raw stream, checks them and
// hands out the payload, so that the engine reads plain RFB through it.
//
// `read` never waits: it hands out decrypted bytes that are held, or completes at most one
// packet from what the raw stream has, or answers KResultNoData. A packet that fails a check
// (lengths out of range, wrong digest: damage, a wrong key, a replayed or reordered packet) is
// KResultFail, and the stream has no way back into step after it.
#pragma once

#include "core/KInputStream.h"
#include "core/KObject.h"
#include "core/KRecursiveMutex.h"

#include <cstdint>

class KAESCryptorCBC;
class KSHA;

K_CLASS_STATICS(RFBAppleEncryptedInputStream);

class RFBAppleEncryptedInputStream : public KInherits<KInputStream, RFBAppleEncryptedInputStream_statics::typeNameVal> {
public:
    enum : uint32_t {
        maximumEncryptedLength = 32800,
        maximumPayloadLength = 32768,
        // u16 P and the 20-byte digest around the payload.
        packetOverhead = 22,
        digestLength = 20,
        blockLength = 16,
        // The smallest L a sender makes: an empty payload in whole blocks.
        minimumEncryptedLength = 32,
        plainBufferSize = 65600,
    };

    // Retains both; the stream takes the source's time-out.
    RFBAppleEncryptedInputStream(KInputStream* source, KAESCryptorCBC* cryptor);
    ~RFBAppleEncryptedInputStream() override;
    RFBAppleEncryptedInputStream(const RFBAppleEncryptedInputStream&) = delete;
    RFBAppleEncryptedInputStream& operator=(const RFBAppleEncryptedInputStream&) = delete;

    KResult read(void* buffer, uint64_t capacity, uint64_t* length) override;
    KResult waitForData(double timeout) override;
    // Also cancels the source, which is where a blocked reader waits.
    void cancel() override;

    // Packets verified so far.
    uint32_t sequenceNumber();
    // Decrypted bytes not yet handed out.
    uint64_t heldBytes();

private:
    // Reads what the source has of the `wanted` bytes at the packet's write position:
    // KResultOK once they are all there, KResultNoData while some are missing, or the source's
    // error.
    KResult fill(uint32_t wanted);
    KResult verifyPacket();
    uint64_t takeHeld(uint8_t* out, uint64_t capacity);

    KRecursiveMutex m_lock;
    KSmartPtr<KInputStream> m_source;
    KSmartPtr<KSHA> m_digest;
    KSmartPtr<KAESCryptorCBC> m_cryptor;
    uint8_t* m_packet;
    uint32_t m_packetReceived;
    uint32_t m_sequence;
    uint8_t* m_plain;
    uint64_t m_plainHeld;
    // Set by a bad packet: every later read fails the same way.
    bool m_broken;
};
