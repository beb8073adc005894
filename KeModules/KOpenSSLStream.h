// The TLS stream pair over OpenSSL. All library calls for the connection are serialised by
// m_sslMutex. Outside the handshake the BIO queues what the library writes, and the queue is sent
// after the library call with m_sslMutex released, so a write that waits for a full socket never
// stops the reading side from taking what the peer sends (which is what lets the peer go on).
#pragma once

#include "KSSLStream.h"
#include "core/KMutableData.h"
#include "core/KRecursiveMutex.h"
#include "crypto/KOpenSSLBIO.h"

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

K_CLASS_STATICS(KOpenSSLStream);

class KOpenSSLStream : public KInherits<KSSLStream, KOpenSSLStream_statics::typeNameVal> {
public:
    KOpenSSLStream();
    ~KOpenSSLStream() override;
    KOpenSSLStream(const KOpenSSLStream&) = delete;
    KOpenSSLStream& operator=(const KOpenSSLStream&) = delete;

    KResult initialize(KInputStream* input, KOutputStream* output, KString* peerName, uint32_t options) override;
    KResult addTrustedCertificate(KSSLCertificate* certificate) override;
    KResult handshake() override;
    KResult acceptPeerCertificate() override;
    KSSLTrustResult trustResult() override;
    KSmartPtr<KString> trustFailureReason() override;
    KSmartPtr<KSSLCertificate> peerCertificate() override;
    KSmartPtr<KInputStream> sslInput() override;
    KSmartPtr<KOutputStream> sslOutput() override;

    // For the plain-text sides. Same contracts as KInputStream::read / waitForData and
    // KOutputStream::write.
    KResult readPlain(void* buffer, uint64_t capacity, uint64_t* length);
    KResult waitForPlain(double timeout);
    KResult writePlain(const void* bytes, uint64_t length);
    void cancelInput();
    void cancelOutput();

private:
    enum State { StateNew, StateReady, StateHandshaking, StateAwaitingDecision, StateOpen, StateFailed };

    // Under m_sslMutex: one SSL_read into the buffer, mapped to a stream result.
    KResult sslReadLocked(void* buffer, uint64_t capacity, uint64_t* length);
    KResult failureOf(int sslError, int returned);
    KResult openStateResult();
    // Sends what the BIO queued. A reader (wait false) leaves it to a writer that is already
    // sending; the writer sends it after its own bytes.
    KResult flushQueue(bool wait);
    void evaluateTrust();

    // Order: m_flushMutex before m_sslMutex; m_sslMutex is never held across a transport write
    // or wait.
    KRecursiveMutex m_flushMutex;
    KRecursiveMutex m_sslMutex;
    State m_state;
    bool m_anonymous;
    KSmartPtr<KString> m_peerName;
    KSmartPtr<KOpenSSLBIO> m_bio;
    KSmartPtr<KMutableData> m_queue;
    // Set when the peer closed TLS: reads answer the end from then on.
    bool m_readEnded;
    // The failure that made the library's connection unusable; every later call answers it.
    KResult m_failure;
    // The first failure of the transport's output; later writes answer it.
    KResult m_writeFailure;
    SSL_CTX* m_context;
    SSL* m_ssl;
    KSSLTrustResult m_trust;
    KSmartPtr<KString> m_trustFailure;
    KSmartPtr<KSSLCertificate> m_peerCertificate;
    // Plain text that a wait took from the library and no read has yet.
    uint8_t m_pending[16384];
    uint64_t m_pendingStart;
    uint64_t m_pendingEnd;
};
