// A local listener whose every accepted connection is carried through a direct-tcpip channel of
// an SSH session to one target. One thread ("SSHSocketTunnel") accepts and moves the bytes of
// all connections, so the session's library calls never wait for each other.
//
// The error observers are performed on the tunnel's thread with the code (a KResult) of a
// connection that could not be opened or broke; their targets are not retained, so an observer
// leaves before it goes.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KSelector.h"

#include <cstdint>

class KHostEndpoint;
class KSSHSession;
class KSocketEndpoint;
class KThread;

typedef KSelectorMethod<int32_t> KSSHSocketTunnelErrorObserver;

K_CLASS_STATICS(KSSHSocketTunnel);

class KSSHSocketTunnelWorker;

class KSSHSocketTunnel : public KInherits<KObject, KSSHSocketTunnel_statics::typeNameVal> {
public:
    // Listening on `local` (port 0: any free port) at once; null when it cannot listen or an
    // argument is missing.
    static KSmartPtr<KSSHSocketTunnel> tunnelWithSession(KSSHSession* session, KHostEndpoint* target,
                                                         KSocketEndpoint* local);
    ~KSSHSocketTunnel() override;

    // Starts the thread once; later calls do nothing.
    void start();
    // Stops accepting, closes every forwarded connection and waits for the thread to end (unless
    // called on it). Final.
    void stop();
    // The endpoint it really listens on (the chosen port when 0 was asked for).
    KSmartPtr<KSocketEndpoint> localEndpoint();

    void addErrorObserver(KSSHSocketTunnelErrorObserver* observer);
    // Removes every observer whose target is `target`.
    void removeErrorObserversOfTarget(KObject* target);

private:
    explicit KSSHSocketTunnel(KSSHSocketTunnelWorker* worker);

    const KSmartPtr<KSSHSocketTunnelWorker> m_worker;
};
