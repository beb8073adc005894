// The socket that listens and accepts.
#pragma once

#include "net/KSocket.h"

K_CLASS_STATICS(KServerSocket);

class KServerSocket : public KInherits<KSocket, KServerSocket_statics::typeNameVal> {
public:
    virtual KResult listen(int32_t backlog) = 0;
    // Never waits; with nothing to take it answers the system's error mapped (-1 for EAGAIN).
    // The new socket replaces whatever `socket` held.
    virtual KResult accept(KSmartPtr<KSocket>* socket) = 0;
    // A wait for readability, then accept; KResultTimeout when no connection came within the time-out.
    virtual KResult acceptWithTimeout(KSmartPtr<KSocket>* socket, double timeout);
    // Registers once for one connection: the selector is performed once on the run loop's thread
    // with (this, result, accepted socket or null). A listener that wants the next connection
    // calls it again; a call while one is pending keeps the first selector. `name` is a constant
    // text (not copied), null for "serversocket accept". 0, or the run loop's refusal.
    virtual KResult acceptAsync(KRunLoop* runLoop, KSocketAcceptSelector* selector, const char* name);
    // The pending selector is then never performed; it is let go at once, since it holds its target,
    // which often holds this socket.
    virtual void cancelAccept();

protected:
    KServerSocket() = default;

private:
    void acceptReady(KObject* source, uint32_t events);
    // Under m_mutex: ends the scheduled accept and hands out its run loop and selector; false when
    // none was scheduled.
    bool takeScheduledAcceptLocked(KSmartPtr<KRunLoop>& runLoop, KSmartPtr<KSocketAcceptSelector>& selector);
};
