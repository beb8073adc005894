// The BIO through which the TLS library does all the input and output of one TLS connection:
// its data object holds the connection's framework streams, and the method's callbacks translate
// between the library's BIO conventions (a count, 0 for end of file, -1 with or without the retry
// flags) and the streams' results. The last failing stream result stays here, so that the TLS
// stream can report the stream's own code when the library only says "system call error".
#pragma once

#include "core/KInputStream.h"
#include "core/KMutableData.h"
#include "core/KObject.h"
#include "core/KOutputStream.h"
#include "core/KResult.h"
#include "streams/MOutputStreamAsyncWrite.h"

#include <atomic>

typedef struct bio_st BIO;
typedef struct bio_method_st BIO_METHOD;

class KRunLoop;

K_CLASS_STATICS(KOpenSSLBIO);

class KOpenSSLBIO : public KInherits<KObject, KOpenSSLBIO_statics::typeNameVal> {
public:
    // Both streams are retained; the output stream's asynchronous writer is used when it has one
    // and a run loop is set.
    KOpenSSLBIO(KInputStream* input, KOutputStream* output);
    ~KOpenSSLBIO() override;
    KOpenSSLBIO(const KOpenSSLBIO&) = delete;
    KOpenSSLBIO& operator=(const KOpenSSLBIO&) = delete;

    // A new BIO of this object's method with this object as its data, not retained: the object
    // must outlive the BIO. Null when the library cannot make one. The caller frees it (or hands
    // it to an SSL object, which then does).
    BIO* createBIO();

    KInputStream* inputStream() const { return m_input.get(); }
    KOutputStream* outputStream() const { return m_output.get(); }

    // Set: reads wait for the whole length; clear: one read that does not wait.
    void setBlockingRead(bool blocking) { m_blockingRead = blocking; }
    bool blockingRead() const { return m_blockingRead; }

    KResult lastStreamResult() const { return m_lastResult; }
    void setLastStreamResult(KResult result) { m_lastResult = result; }

    // With a run loop (and an output stream that writes asynchronously) writes are queued on it
    // and the completion reports for them; null goes back to synchronous writes.
    void setAsyncWrite(KRunLoop* runLoop, KAsyncWriteCompletion* completion);

    // With a queue, writes append to it instead of reaching the output stream, and the owner
    // sends the queued bytes itself after leaving the TLS library, so that a write that blocks on
    // a full socket never holds up the reading side. Null: writes go to the stream.
    void setWriteQueue(KMutableData* queue);

    // The method's callbacks, as the TLS library calls them.
    static int bioRead(BIO* bio, char* buffer, int length);
    static int bioGets(BIO* bio, char* buffer, int size);
    static long bioCtrl(BIO* bio, int command, long argument, void* pointer);
    static int bioCreate(BIO* bio);
    static int bioDestroy(BIO* bio);
    static int bioWrite(BIO* bio, const char* bytes, int length);
    static int bioPuts(BIO* bio, const char* text);

private:
    int writeBytes(BIO* bio, const char* bytes, int length);

    const KSmartPtr<KInputStream> m_input;
    const KSmartPtr<KOutputStream> m_output;
    // Borrowed from m_output, which lives as long as this object.
    MOutputStreamAsyncWrite* m_asyncWriter;
    KSmartPtr<KRunLoop> m_runLoop;
    KSmartPtr<KAsyncWriteCompletion> m_completion;
    KSmartPtr<KMutableData> m_writeQueue;
    // The callbacks run only inside the owner's serialised library calls; the flag and the result
    // are also set and read by the owner around them.
    std::atomic<bool> m_blockingRead;
    std::atomic<KResult> m_lastResult;
    BIO_METHOD* m_method;
};
