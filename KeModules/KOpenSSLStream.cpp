/*
 * Runs the client side of a TLS connection over a pair of transport streams. Control goes from
 * initialize through handshake to the open state, with a stop for the owner's decision when the
 * certificate is not trusted. After that readPlain, waitForPlain and writePlain move plain text
 * through the library, while encrypted output collects in m_queue and flushQueue sends it. m_state
 * and the two stored failures decide what later calls answer. A fatal library error ends both
 * directions, whereas a failed transport write is remembered for the writing side.
 */
#include "KOpenSSLStream.h"

#include "KOpenSSLCertificate.h"
#include "KOpenSSLHelper.h"
#include "KSSLInputStream.h"
#include "KSSLOutputStream.h"
#include "KSSLSystemTrust.h"
#include "KSSLSystemTrustLinux.h"
#include "core/KClassFactory.h"
#include "core/KLockedValue.h"
#include "core/KLog.h"
#include "core/KThread.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace {

const char* const kModule = "OpenSSLStream";
// Plain text per library write, so that the queue of encrypted bytes stays small.
const uint64_t kWriteChunk = 65536;

bool isIPAddress(const char* name) {
    unsigned char address[16];
    return inet_pton(AF_INET, name, address) == 1 || inet_pton(AF_INET6, name, address) == 1;
}

// An implementation that the class factory supplies comes first; the Linux one is the fallback.
KSmartPtr<KSSLSystemTrust> systemTrust() {
    KSmartPtr<KObject> object = KClassFactory::shared()->createInstance(false, KSSLSystemTrust_statics::typeNameVal, 0);
    if (KSSLSystemTrust* trust = kQueryClass<KSSLSystemTrust>(object))
        return trust;
    return kNew<KSSLSystemTrustLinux>();
}

}  // namespace

// Equal start and end offsets mean that m_pending is empty, so the buffer itself needs no initial
// value.
KOpenSSLStream::KOpenSSLStream()
    : m_state(StateNew),
      m_anonymous(false),
      m_readEnded(false),
      m_failure(KResultOK),
      m_writeFailure(KResultOK),
      m_context(nullptr),
      m_ssl(nullptr),
      m_trust(KSSLTrustNotEvaluated),
      m_pendingStart(0),
      m_pendingEnd(0) {}

KOpenSSLStream::~KOpenSSLStream() {
    // SSL_free frees the BIO; m_bio, its data, is released after it by the member destructors.
    if (m_ssl)
        SSL_free(m_ssl);
    if (m_context)
        SSL_CTX_free(m_context);
}

// Prepares the context, the connection and the BIO but sends nothing. The state becomes StateReady
// as the last step, so a failure on the way leaves StateNew, in which handshake, sslInput and
// sslOutput refuse.
KResult KOpenSSLStream::initialize(KInputStream* input, KOutputStream* output, KString* peerName, uint32_t options) {
    if (!input || !output)
        return KResultInvalidArguments;
    KLocker<KRecursiveMutex> lock(m_sslMutex);
    if (m_state != StateNew)
        return KResultFail;
    m_anonymous = (options & KSSLStreamOptionAnonymous) != 0;
    m_peerName = peerName;
    ERR_clear_error();
    m_context = SSL_CTX_new(TLS_client_method());
    if (!m_context) {
        logMessage(kModule, this, kLogWarn, "cannot make a TLS context: %s", KOpenSSLHelper::errorText().c_str());
        return KResultFail;
    }
    // Whatever the transport takes is sent in whole records; nothing is written partially.
    SSL_CTX_set_mode(m_context, SSL_MODE_AUTO_RETRY);
    if (m_anonymous) {
        // TLS 1.3 has no anonymous suites.
        SSL_CTX_set_max_proto_version(m_context, TLS1_2_VERSION);
        // The library's higher security levels exclude suites without authentication, so the level
        // must be 0 for the list below to be usable.
        SSL_CTX_set_security_level(m_context, 0);
        if (SSL_CTX_set_cipher_list(m_context, "ADH:AECDH:@SECLEVEL=0") != 1) {
            logMessage(kModule, this, kLogWarn, "no anonymous cipher suites: %s", KOpenSSLHelper::errorText().c_str());
            return KResultFail;
        }
    } else {
        // The handshake always completes so that the certificate can be shown; evaluateTrust
        // decides.
        SSL_CTX_set_verify(m_context, SSL_VERIFY_NONE, nullptr);
        if (systemTrust()->addSystemAnchorsToStore(SSL_CTX_get_cert_store(m_context)) != KResultOK)
            logMessage(kModule, this, kLogWarn, "the system's certificate authorities could not be loaded");
    }
    m_ssl = SSL_new(m_context);
    if (!m_ssl) {
        logMessage(kModule, this, kLogWarn, "cannot make a TLS connection: %s", KOpenSSLHelper::errorText().c_str());
        return KResultFail;
    }
    // The expected name has to be set before the handshake, because the library checks it together
    // with the chain. The verify result that evaluateTrust reads then covers both. Without a name
    // nothing is set here and evaluateTrust refuses the certificate.
    if (!m_anonymous && m_peerName && m_peerName->length() > 0) {
        const char* name = KString::UTF8String(m_peerName.get());
        X509_VERIFY_PARAM* parameters = SSL_get0_param(m_ssl);
        if (isIPAddress(name)) {
            // An address is matched against the certificate's address entries. No server name is
            // sent for it, since that TLS extension carries host names and not literal addresses.
            X509_VERIFY_PARAM_set1_ip_asc(parameters, name);
        } else {
            // Refuses a wildcard that is just part of a label: *.example.com may match,
            // www*.example.com may not.
            X509_VERIFY_PARAM_set_hostflags(parameters, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
            SSL_set1_host(m_ssl, name);
            // Tells the server which host is wanted, so that one serving several can pick the
            // matching certificate.
            SSL_set_tlsext_host_name(m_ssl, name);
        }
    }
    m_bio = kNew<KOpenSSLBIO>(input, output);
    BIO* bio = m_bio->createBIO();
    if (!bio) {
        logMessage(kModule, this, kLogWarn, "cannot make the BIO: %s", KOpenSSLHelper::errorText().c_str());
        return KResultFail;
    }
    // Passing the same BIO for both directions hands over a single reference, which SSL_free
    // releases. m_bio stays separately owned as the data behind that BIO.
    SSL_set_bio(m_ssl, bio, bio);
    SSL_set_connect_state(m_ssl);
    m_queue = KMutableData::mutableData();
    ERR_clear_error();
    m_state = StateReady;
    return KResultOK;
}

KResult KOpenSSLStream::addTrustedCertificate(KSSLCertificate* certificate) {
    KOpenSSLCertificate* openssl = kQueryClass<KOpenSSLCertificate>(certificate);
    if (!openssl)
        return KResultInvalidArguments;
    KLocker<KRecursiveMutex> lock(m_sslMutex);
    // The anchor must be in the store before the handshake verifies the chain, so it is refused in
    // later states. An anonymous connection has no certificate to verify.
    if (m_state != StateReady || m_anonymous)
        return KResultFail;
    X509_STORE* store = SSL_CTX_get_cert_store(m_context);
    // The store takes a reference of its own, so the caller's certificate object may go away
    // afterwards.
    if (X509_STORE_add_cert(store, openssl->x509()) != 1) {
        // The same certificate twice is no failure.
        const unsigned long code = ERR_peek_last_error();
        // The reason was copied out first, since clearing the queue loses it.
        ERR_clear_error();
        if (ERR_GET_REASON(code) != X509_R_CERT_ALREADY_IN_HASH_TABLE)
            return KResultFail;
    }
    return KResultOK;
}

// One attempt per object: the state leaves StateReady at once and does not return to it. A failing
// result has two meanings. In StateFailed the connection is over; in StateAwaitingDecision TLS is
// up and acceptPeerCertificate can still open it.
KResult KOpenSSLStream::handshake() {
    KLocker<KRecursiveMutex> lock(m_sslMutex);
    if (m_state != StateReady)
        return KResultFail;
    m_state = StateHandshaking;
    // Synchronous: each read waits for what the library asks, and writes go straight out.
    m_bio->setBlockingRead(true);
    m_bio->setWriteQueue(nullptr);
    // Clears an older transport result, so that the one read after a failure belongs to this
    // handshake.
    m_bio->setLastStreamResult(KResultOK);
    ERR_clear_error();
    const int returned = SSL_connect(m_ssl);
    m_bio->setBlockingRead(false);
    // From here on the library's output is queued, and flushQueue has to be called to send it.
    m_bio->setWriteQueue(m_queue.get());
    if (returned != 1) {
        // SSL_get_error looks at the thread's error queue, so it must run before errorText empties
        // it.
        const int error = SSL_get_error(m_ssl, returned);
        const KResult transport = m_bio->lastStreamResult();
        const std::string text = KOpenSSLHelper::errorText();
        m_state = StateFailed;
        // The transport's own code is more telling than a general failure, but it applies just
        // when the library reports that the I/O failed. A protocol error gives KResultFail.
        const KResult result = error == SSL_ERROR_SYSCALL && transport < 0 ? transport : KResultFail;
        logMessage(kModule, this, kLogWarn, "handshake failed: %d (%d, %s)", result, error, text.c_str());
        return result;
    }
    // There is no certificate to judge, so m_trust stays KSSLTrustNotEvaluated.
    if (m_anonymous) {
        m_state = StateOpen;
        logMessage(kModule, this, kLogDebug, "anonymous TLS with %s", SSL_get_cipher_name(m_ssl));
        return KResultOK;
    }
    evaluateTrust();
    if (m_trust == KSSLTrustTrusted) {
        m_state = StateOpen;
        return KResultOK;
    }
    m_state = StateAwaitingDecision;
    logMessage(kModule, this, kLogWarn, "certificate of %s not trusted: %s",
               m_peerName ? KString::UTF8String(m_peerName.get()) : "(no name)",
               KString::UTF8String(m_trustFailure.get()));
    return KResultFail;
}

// Sets m_trust and, unless trusted, the reason in m_trustFailure. The caller holds m_sslMutex and
// has completed the handshake. Untrusted is set first, so that each early return leaves the
// refusal in place.
void KOpenSSLStream::evaluateTrust() {
#if OPENSSL_VERSION_NUMBER >= 0x30000000L
    X509* certificate = SSL_get1_peer_certificate(m_ssl);
#else
    X509* certificate = SSL_get_peer_certificate(m_ssl);
#endif
    m_trust = KSSLTrustUntrusted;
    // This test must come before the verify result, because the library also reports X509_V_OK
    // when the peer sent no certificate.
    if (!certificate) {
        m_trustFailure = KSTR("the server sent no certificate");
        return;
    }
    m_peerCertificate = KOpenSSLCertificate::certificateWithX509(certificate);
    // Both library calls above return a reference that belongs to the caller. The wrapper added
    // its own, so this one is released.
    X509_free(certificate);
    if (!m_peerName || m_peerName->length() == 0) {
        // Without a name any certificate of a trusted authority would do, for any server.
        m_trustFailure = KSTR("no host name to check the certificate against");
        return;
    }
    const long verified = SSL_get_verify_result(m_ssl);
    if (verified != X509_V_OK) {
        m_trustFailure = KString::stringWithUTF8String(X509_verify_cert_error_string(verified));
        return;
    }
    m_trust = KSSLTrustTrusted;
}

KResult KOpenSSLStream::acceptPeerCertificate() {
    KLocker<KRecursiveMutex> lock(m_sslMutex);
    // Consent counts just while a decision is pending, so it cannot be given before the handshake
    // or revive a failed connection.
    if (m_state != StateAwaitingDecision)
        return KResultFail;
    m_state = StateOpen;
    m_trust = KSSLTrustAccepted;
    logMessage(kModule, this, kLogInfo, "untrusted certificate accepted by the owner");
    return KResultOK;
}

KSSLTrustResult KOpenSSLStream::trustResult() { return kLockedValue(m_sslMutex, m_trust); }

KSmartPtr<KString> KOpenSSLStream::trustFailureReason() { return kLockedValue(m_sslMutex, m_trustFailure); }

KSmartPtr<KSSLCertificate> KOpenSSLStream::peerCertificate() { return kLockedValue(m_sslMutex, m_peerCertificate); }

// The stream can be had as soon as initialize succeeded, even before the handshake. Until
// StateOpen its reads through this object answer a failure.
KSmartPtr<KInputStream> KOpenSSLStream::sslInput() {
    {
        KLocker<KRecursiveMutex> lock(m_sslMutex);
        if (m_state == StateNew)
            return nullptr;
    }
    return kNew<KSSLInputStream>(this);
}

KSmartPtr<KOutputStream> KOpenSSLStream::sslOutput() {
    {
        KLocker<KRecursiveMutex> lock(m_sslMutex);
        if (m_state == StateNew)
            return nullptr;
    }
    return kNew<KSSLOutputStream>(this);
}

// Call with m_sslMutex held. A stored failure goes before the state, so later calls repeat the
// specific code and not the general KResultFail that StateFailed alone would give.
KResult KOpenSSLStream::openStateResult() {
    if (m_failure < 0)
        return m_failure;
    // An untrusted certificate without the owner's consent carries nothing either way.
    return m_state == StateOpen ? KResultOK : KResultFail;
}

// Turns a library error into a stream result. Wanting more data and a clean close are normal and
// leave the state alone; the other cases store m_failure and end the connection. Call with
// m_sslMutex held, directly after SSL_get_error and before other library calls.
KResult KOpenSSLStream::failureOf(int sslError, int returned) {
    switch (sslError) {
    case SSL_ERROR_WANT_READ:
    case SSL_ERROR_WANT_WRITE:
        return KResultNoData;
    case SSL_ERROR_ZERO_RETURN:
        return KResultEndOfStream;
    default:
        break;
    }
    const KResult transport = m_bio->lastStreamResult();
    // Peeked before errorText drains the queue, because the test for an unexpected end below needs
    // the code.
    const unsigned long code = ERR_peek_error();
    const std::string text = KOpenSSLHelper::errorText();
    // The library's connection is unusable after any of these; later calls answer the same.
    if ((sslError == SSL_ERROR_SSL && ERR_GET_REASON(code) == SSL_R_UNEXPECTED_EOF_WHILE_READING) ||
        (sslError == SSL_ERROR_SYSCALL && (returned == 0 || transport >= 0))) {
        // The transport ended without the peer closing TLS first.
        logMessage(kModule, this, kLogInfo, "the peer closed the connection without ending TLS");
        m_failure = KResultConnectionReset;
    } else if (sslError == SSL_ERROR_SYSCALL && transport < 0 && transport != KResultNoData) {
        m_failure = transport;
    } else {
        logMessage(kModule, this, kLogWarn, "TLS failed: %d (%s)", sslError, text.c_str());
        m_failure = KResultFail;
    }
    m_state = StateFailed;
    return m_failure;
}

KResult KOpenSSLStream::sslReadLocked(void* buffer, uint64_t capacity, uint64_t* length) {
    *length = 0;
    const KResult state = openStateResult();
    if (state != KResultOK)
        return state;
    // The peer's close stays the end for every later read.
    if (m_readEnded)
        return KResultEndOfStream;
    // An old error left on this thread would make SSL_get_error report a failure where the library
    // merely wants more data.
    ERR_clear_error();
    // SSL_read takes an int, so a larger capacity is cut to INT_MAX; the caller gets a shorter
    // read and can ask again.
    const int returned = SSL_read(m_ssl, buffer, int(std::min<uint64_t>(capacity, INT_MAX)));
    if (returned > 0) {
        *length = uint64_t(returned);
        return KResultOK;
    }
    const int error = SSL_get_error(m_ssl, returned);
    const KResult result = failureOf(error, returned);
    if (result == KResultEndOfStream)
        m_readEnded = true;
    return result;
}

KResult KOpenSSLStream::readPlain(void* buffer, uint64_t capacity, uint64_t* length) {
    if (capacity == 0)
        return KResultInvalidArguments;
    KResult result;
    {
        KLocker<KRecursiveMutex> lock(m_sslMutex);
        // Text that a wait took earlier must go out first, or the bytes would arrive out of order.
        // If 100 bytes are pending and the capacity is 60, this read gives 60 and the next one the
        // other 40, without a library call.
        if (m_pendingEnd > m_pendingStart) {
            const uint64_t count = std::min(capacity, m_pendingEnd - m_pendingStart);
            std::memcpy(buffer, m_pending + m_pendingStart, size_t(count));
            m_pendingStart += count;
            *length = count;
            return KResultOK;
        }
        result = sslReadLocked(buffer, capacity, length);
    }
    // Reading may have made the library answer the peer.
    flushQueue(false);
    return result;
}

KResult KOpenSSLStream::waitForPlain(double timeout) {
    // A negative timeout counts as 0, which still allows one library read before giving up. A
    // timeout of 0.5 sets the deadline 500000 microseconds ahead.
    const int64_t deadline = monotonicTimeMicroseconds() + int64_t((timeout > 0 ? timeout : 0) * 1e6);
    for (;;) {
        KResult result;
        {
            KLocker<KRecursiveMutex> lock(m_sslMutex);
            if (m_pendingEnd > m_pendingStart)
                return KResultOK;
            uint64_t length = 0;
            // Readiness of the transport does not prove that plain text is there, so the wait
            // really decrypts some and keeps it for readPlain. The buffer is known to be empty
            // here, so nothing unread is overwritten.
            result = sslReadLocked(m_pending, sizeof m_pending, &length);
            if (result == KResultOK) {
                m_pendingStart = 0;
                m_pendingEnd = length;
            }
        }
        flushQueue(false);
        if (result != KResultNoData)
            return result;
        const int64_t left = deadline - monotonicTimeMicroseconds();
        if (left <= 0)
            return KResultNoData;
        // Waits without m_sslMutex, so writers can go on. Arriving bytes may be part of a record
        // or carry no plain text, hence the loop and the remaining time worked out anew on each
        // pass.
        const KResult waited = m_bio->inputStream()->waitForData(double(left) / 1e6);
        // At the end the next library read sees it and tells a clean close from a cut one.
        if (waited != KResultOK && waited != KResultEndOfStream)
            return waited;
    }
}

// Sends in chunks and takes the lock anew for each, so reads can get in between. For example
// 150000 bytes go as 65536, 65536 and 18928. On a failure earlier chunks may already be sent, and
// the result does not tell how many. A length of 0 succeeds without looking at the state.
KResult KOpenSSLStream::writePlain(const void* bytes, uint64_t length) {
    const uint8_t* cursor = static_cast<const uint8_t*>(bytes);
    while (length > 0) {
        const uint64_t chunk = std::min(length, kWriteChunk);
        {
            KLocker<KRecursiveMutex> lock(m_sslMutex);
            if (m_writeFailure < 0)
                return m_writeFailure;
            const KResult state = openStateResult();
            if (state != KResultOK)
                return state;
            ERR_clear_error();
            // The BIO only queues, so the library takes the whole chunk or fails.
            const int returned = SSL_write(m_ssl, cursor, int(chunk));
            if (returned <= 0) {
                const int error = SSL_get_error(m_ssl, returned);
                const KResult result = failureOf(error, returned);
                // KResultNoData is an answer for reads, so a write that the library could not
                // complete reports a plain failure.
                return result == KResultNoData ? KResultFail : result;
            }
        }
        const KResult sent = flushQueue(true);
        if (sent != KResultOK)
            return sent;
        cursor += chunk;
        length -= chunk;
    }
    return KResultOK;
}

// Holding m_flushMutex from taking the bytes to the end of their transport write keeps the
// encrypted records in order. It is taken before m_sslMutex, and that order must stay the same
// everywhere to avoid a deadlock.
KResult KOpenSSLStream::flushQueue(bool wait) {
    for (;;) {
        if (wait)
            m_flushMutex.lock();
        else if (!m_flushMutex.tryLock())
            return KResultOK;  // the holder sends our bytes after its own
        KResult result = KResultOK;
        for (;;) {
            KSmartPtr<KMutableData> bytes;
            {
                KLocker<KRecursiveMutex> lock(m_sslMutex);
                if (m_writeFailure < 0) {
                    // Once the output has failed, queued records can no longer reach the peer in
                    // sequence, so they are dropped.
                    m_queue->setLength(0);
                    result = m_writeFailure;
                    break;
                }
                if (m_queue->length() == 0)
                    break;
                // Copying and emptying happen under one lock, so bytes that the library queues
                // during the write below are neither lost nor sent twice. The next pass picks them
                // up.
                bytes = KMutableData::mutableDataWithBytes(m_queue->bytes(), m_queue->length());
                m_queue->setLength(0);
            }
            const KResult written = m_bio->outputStream()->write(bytes->bytes(), bytes->length());
            if (written != KResultOK) {
                KLocker<KRecursiveMutex> lock(m_sslMutex);
                // The next pass of the inner loop finds this failure, empties the queue and leaves
                // with the same result.
                m_writeFailure = written;
                m_bio->setLastStreamResult(written);
                result = written;
            }
        }
        m_flushMutex.unlock();
        // Bytes queued while we were between the last look and the unlock are ours to send,
        // unless another thread has begun to send already.
        {
            KLocker<KRecursiveMutex> lock(m_sslMutex);
            if (result != KResultOK || m_queue->length() == 0)
                return result;
        }
        // The second attempt need not wait: if the flush mutex is taken, its holder looks at the
        // queue again before it finishes.
        wait = false;
    }
}

void KOpenSSLStream::cancelInput() {
    KSmartPtr<KOpenSSLBIO> bio;
    {
        KLocker<KRecursiveMutex> lock(m_sslMutex);
        // The extra reference keeps the BIO object alive once the lock is gone. Cancelling happens
        // outside the lock, so a thread it wakes can take m_sslMutex.
        bio = m_bio;
    }
    if (bio)
        bio->inputStream()->cancel();
}

void KOpenSSLStream::cancelOutput() {
    KSmartPtr<KOpenSSLBIO> bio;
    {
        KLocker<KRecursiveMutex> lock(m_sslMutex);
        bio = m_bio;
    }
    if (bio)
        bio->outputStream()->cancel();
}
