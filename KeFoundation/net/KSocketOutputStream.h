// A connected socket as an output stream, with blocking writes (time-out per wait) and
// queue-and-forget writes driven by a run loop.
#pragma once

#include "core/KOutputStream.h"
#include "core/KRecursiveMutex.h"
#include "streams/MOutputStreamAsyncWrite.h"
#include "streams/MStreamSocketInfo.h"

class KMutableData;
class KRunLoop;
class KSocket;

K_CLASS_STATICS(KSocketOutputStream);

class KSocketOutputStream : public KInheritsImplements2<KOutputStream, MStreamSocketInfo, MOutputStreamAsyncWrite,
                                                        KSocketOutputStream_statics::typeNameVal> {
public:
    explicit KSocketOutputStream(KSocket* socket);
    ~KSocketOutputStream() override;

    static KSmartPtr<KSocketOutputStream> outputStreamWithSocket(KSocket* socket);

    // The socket's description.
    KSmartPtr<KString> description() override;

    // Loops over partial sends and waits for writability, each wait bounded by the stream's
    // time-out: 0 only when every byte went out; KResultTimeout when the socket took nothing within a wait,
    // KResultCancelled when cancelled, or the socket's failure.
    KResult write(const void* bytes, uint64_t length) override;
    // Closes the socket (it stays referenced) and drops a pending asynchronous write unperformed.
    // A second cancel does nothing.
    void cancel() override;

    // MStreamSocketInfo
    KSmartPtr<KSocket> socket() override;

    // MOutputStreamAsyncWrite. -1 without a socket. While bytes are queued the stream keeps
    // itself alive: the run loop's handler must not outlive it, and queued bytes go out even
    // when the caller lets the stream go.
    KResult writeAsync(KRunLoop* runLoop, const void* bytes, uint64_t length,
                       KAsyncWriteCompletion* completion) override;
    void cancelWriteAsync() override;

private:
    void socketWritable(KObject* source, uint32_t events);

    // Guards everything below. Never held across a wait, nor while calling into a run loop.
    KRecursiveMutex m_socketMutex;
    const KSmartPtr<KSocket> m_socket;
    KSmartPtr<KMutableData> m_pendingData;
    // Its target is retained while it is stored.
    KSmartPtr<KAsyncWriteCompletion> m_completion;
    // Set while the socket is registered for writability, together with m_self.
    KSmartPtr<KRunLoop> m_runLoop;
    KSmartPtr<KSocketOutputStream> m_self;
    // Counts registrations, so that one whose start raced with a cancel can be told apart from a
    // later one.
    uint64_t m_registration;
};
