// A connected socket as an input stream. Run loops that register the stream's runLoopSource
// watch the socket's descriptor directly.
#pragma once

#include "core/KInputStream.h"
#include "core/KRecursiveMutex.h"
#include "streams/MStreamSocketInfo.h"

class KSocket;

K_CLASS_STATICS(KSocketInputStream);

class KSocketInputStream
    : public KInheritsImplements1<KInputStream, MStreamSocketInfo, KSocketInputStream_statics::typeNameVal> {
public:
    explicit KSocketInputStream(KSocket* socket);
    ~KSocketInputStream() override;

    static KSmartPtr<KSocketInputStream> inputStreamWithSocket(KSocket* socket);

    // The socket's wait: 0, KResultNoData, KResultEndOfStream, KResultCancelled when closed meanwhile, KResultNotReady
    // when closed before; KResultFail once the stream is cancelled.
    KResult waitForData(double timeout) override;
    // The same wait, ending only once `count` bytes have arrived (or the peer closed, or an
    // error came), so that a reader that needs that many takes them with one receive call. The
    // socket's low-water mark is raised for the wait only; sockets without one wait as above.
    KResult waitForBytes(uint64_t count, double timeout);
    // Negative results leave `length` untouched.
    KResult read(void* buffer, uint64_t capacity, uint64_t* length) override;
    // Closes the socket, so that a reader waiting in waitForData returns KResultCancelled at once; every later
    // call answers -1.
    void cancel() override;
    KSmartPtr<MRunLoopSource> runLoopSource() override;

    // MStreamSocketInfo
    KSmartPtr<KSocket> socket() override;

private:
    // Guards m_socket. Held around the non-blocking receive, never across a wait.
    KRecursiveMutex m_socketMutex;
    KSmartPtr<KSocket> m_socket;
};
