/*
 * Lets OpenSSL read and write through the framework's streams by way of a custom BIO whose
 * callbacks find their object in the BIO's data pointer. Reads come from the input stream; writes
 * go to the queue if one is set, else to the asynchronous writer if there is a run loop for it,
 * else to the output stream. Since a callback can return only an int, the stream's own failure is
 * kept in m_lastResult. The object must outlive its BIOs, which use its method table and point
 * back to it without owning it.
 */
#include "crypto/KOpenSSLBIO.h"

#include "core/KRunLoop.h"

#include <openssl/bio.h>

#include <cstring>

namespace {

// The four flags that BIO_clear_retry_flags clears, and what BIO_set_retry_read and
// BIO_set_retry_write set.
const int kRetryFlagsMask = BIO_FLAGS_READ | BIO_FLAGS_WRITE | BIO_FLAGS_IO_SPECIAL | BIO_FLAGS_SHOULD_RETRY;
const int kRetryReadFlags = BIO_FLAGS_READ | BIO_FLAGS_SHOULD_RETRY;
const int kRetryWriteFlags = BIO_FLAGS_WRITE | BIO_FLAGS_SHOULD_RETRY;

KOpenSSLBIO* dataOf(BIO* bio) { return static_cast<KOpenSSLBIO*>(BIO_get_data(bio)); }

}  // namespace

KOpenSSLBIO::KOpenSSLBIO(KInputStream* input, KOutputStream* output)
    : m_input(input),
      m_output(output),
      m_asyncWriter(kQueryClass<MOutputStreamAsyncWrite>(static_cast<KObject*>(output))),
      m_blockingRead(false),
      m_lastResult(KResultOK),
      m_method(nullptr) {}

KOpenSSLBIO::~KOpenSSLBIO() {
    if (m_method)
        BIO_meth_free(m_method);
}

BIO* KOpenSSLBIO::createBIO() {
    // Built on the first call and shared by later BIOs; it is stored only once complete, and the
    // destructor frees it.
    if (!m_method) {
        BIO_METHOD* method = BIO_meth_new(BIO_TYPE_SOURCE_SINK, "KOpenSSLBIO");
        if (!method)
            return nullptr;
        BIO_meth_set_write(method, bioWrite);
        BIO_meth_set_read(method, bioRead);
        BIO_meth_set_puts(method, bioPuts);
        BIO_meth_set_gets(method, bioGets);
        BIO_meth_set_ctrl(method, bioCtrl);
        BIO_meth_set_create(method, bioCreate);
        BIO_meth_set_destroy(method, bioDestroy);
        m_method = method;
    }
    BIO* bio = BIO_new(m_method);
    if (bio)
        BIO_set_data(bio, this);
    return bio;
}

void KOpenSSLBIO::setAsyncWrite(KRunLoop* runLoop, KAsyncWriteCompletion* completion) {
    m_runLoop = runLoop;
    m_completion = completion;
}

void KOpenSSLBIO::setWriteQueue(KMutableData* queue) { m_writeQueue = queue; }

int KOpenSSLBIO::bioRead(BIO* bio, char* buffer, int length) {
    KOpenSSLBIO* self = dataOf(bio);
    // A retry flag left from the previous call would make a hard failure look like one worth
    // repeating.
    BIO_clear_flags(bio, kRetryFlagsMask);
    // 0 means end of file to the library, so a call that cannot read is a failure instead.
    if (!self || !self->m_input || !buffer || length <= 0) {
        if (self)
            self->m_lastResult = KResultInvalidArguments;
        return -1;
    }
    uint64_t count = 0;
    const bool blocking = self->m_blockingRead;
    // The blocking form waits for the full length, the other takes what is there.
    const KResult result = blocking ? self->m_input->readFully(buffer, uint64_t(length), &count)
                                    : self->m_input->read(buffer, uint64_t(length), &count);
    // A stream that claims more than it was given room for must not make us report bytes that
    // are not in the buffer.
    if (count > uint64_t(length))
        count = uint64_t(length);
    if (result == KResultOK)
        return int(count);
    if (result == KResultEndOfStream) {
        // Bytes that came with the end are delivered; the end shows again on the next read.
        if (count > 0)
            return int(count);
        // At the end without bytes, only the non-blocking form reports end of file as 0; the
        // blocking form fails and leaves the reason in m_lastResult.
        if (!blocking)
            return 0;
        self->m_lastResult = KResultEndOfStream;
        return -1;
    }
    self->m_lastResult = result;
    // With the read retry flag, OpenSSL takes the -1 as a wish for more input rather than as an
    // error.
    if (result == KResultNoData)
        BIO_set_flags(bio, kRetryReadFlags);
    return -1;
}

int KOpenSSLBIO::bioGets(BIO*, char*, int) { return -1; }

// Flushing has nothing to do here but must succeed, because OpenSSL's handshake flushes its output
// and stops on a failure. Other commands answer 0 as unsupported.
long KOpenSSLBIO::bioCtrl(BIO*, int command, long, void*) { return command == BIO_CTRL_FLUSH ? 1 : 0; }

int KOpenSSLBIO::bioCreate(BIO* bio) {
    // OpenSSL refuses to read or write a BIO that is not marked as initialised.
    BIO_set_init(bio, 1);
    return 1;
}

// Leaves the object behind the BIO alone, as the BIO does not own it.
int KOpenSSLBIO::bioDestroy(BIO* bio) {
    BIO_set_init(bio, 0);
    return 1;
}

int KOpenSSLBIO::bioWrite(BIO* bio, const char* bytes, int length) {
    KOpenSSLBIO* self = dataOf(bio);
    BIO_clear_flags(bio, kRetryFlagsMask);
    if (!self || !bytes || length < 0) {
        if (self)
            self->m_lastResult = KResultInvalidArguments;
        return -1;
    }
    return self->writeBytes(bio, bytes, length);
}

int KOpenSSLBIO::bioPuts(BIO* bio, const char* text) {
    KOpenSSLBIO* self = dataOf(bio);
    BIO_clear_flags(bio, kRetryFlagsMask);
    if (!self || !text) {
        if (self)
            self->m_lastResult = KResultInvalidArguments;
        return -1;
    }
    const size_t length = std::strlen(text);
    // The count written is returned as an int, so longer text could not be reported.
    if (length > size_t(INT32_MAX)) {
        self->m_lastResult = KResultOverflow;
        return -1;
    }
    return self->writeBytes(bio, text, int(length));
}

int KOpenSSLBIO::writeBytes(BIO* bio, const char* bytes, int length) {
    if (length == 0)
        return 0;
    // The queue comes before any stream, so it works without an output, and the bytes count as
    // written once appended.
    if (m_writeQueue) {
        m_writeQueue->appendBytes(bytes, uint64_t(length));
        return length;
    }
    if (!m_output) {
        m_lastResult = KResultInvalidArguments;
        return -1;
    }
    KResult result;
    // Without both a run loop and an asynchronous writer, the write goes through the output
    // stream's ordinary write.
    if (m_runLoop && m_asyncWriter)
        result = m_asyncWriter->writeAsync(m_runLoop.get(), bytes, uint64_t(length), m_completion.get());
    else
        result = m_output->write(bytes, uint64_t(length));
    if (result == KResultOK)
        return length;
    m_lastResult = result;
    // The write retry flag tells OpenSSL to offer the bytes again later; other failures leave it
    // clear and are final.
    if (result == KResultInProgress)
        BIO_set_flags(bio, kRetryWriteFlags);
    return -1;
}
