// A port of the remote computer as a local TCP port: the connector listens on 127.0.0.1 at a
// port the system chooses (the entry address) and, for every local connection, asks its relay
// source (the synchronous VUNE client) for a relay to one fixed remote port and copies bytes both
// ways between the two.
//
// One thread of its own ("VLConnectorTunnelImpl") with a run loop carries the accepts and the
// relays; the next connection is accepted once the previous one's relay runs. A refused relay
// closes that local connection, ends accepting and is reported to the failed handlers (on the
// connector's thread); a relay that fails later only ends itself.
//
// Created through the class factory under "VLConnectorTunnel".
#pragma once

#include "MVLRelaySource.h"
#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "core/KResult.h"
#include "core/KSelector.h"

#include <vector>

class KIORelay;
class KMutableArray;
class KRunLoop;
class KServerSocket;
class KSocket;
class KSocketEndpoint;
class KThread;
class VLConnectorTunnel;

// (connector, code).
typedef KSelectorMethod<VLConnectorTunnel*, int32_t> VLConnectorTunnelFailedHandler;

K_CLASS_STATICS(VLConnectorTunnel);

class VLConnectorTunnel : public KInherits<KObject, VLConnectorTunnel_statics::typeNameVal> {
public:
    // 0 listening, -1 when the loopback listener cannot be made. `target`: only its port counts.
    // The synchronous VUNE client is taken through its relay interface: the VUNE layer sits above
    // this one and may not be named here.
    virtual KResult start(MVLRelaySource* relays, KSocketEndpoint* target) = 0;
    // Ends the thread (and with it accepting and the relays) and waits for it.
    virtual void stop() = 0;
    // 127.0.0.1 and the chosen port; null before start.
    virtual KSmartPtr<KSocketEndpoint> entryAddress() = 0;

    std::vector<KSmartPtr<VLConnectorTunnelFailedHandler>> failedHandlers;
};

K_CLASS_STATICS(VLConnectorTunnelImpl);

class VLConnectorTunnelImpl : public KInherits<VLConnectorTunnel, VLConnectorTunnelImpl_statics::typeNameVal> {
public:
    VLConnectorTunnelImpl();
    ~VLConnectorTunnelImpl() override;

    KResult start(MVLRelaySource* relays, KSocketEndpoint* target) override;
    void stop() override;
    KSmartPtr<KSocketEndpoint> entryAddress() override;
    // The relays running now.
    uint64_t relayCount();

private:
    void threadBody();
    void armAccept();
    void didAccept(KSocket* listener, KResult code, KSocket* accepted);
    void relayFailed(KIORelay* relay, KResult code);
    void dropRelay(KIORelay* relay);
    void tunnelFail(int32_t code);

    KRecursiveMutex m_mutex;
    KSmartPtr<KRunLoop> m_runLoop;
    KSmartPtr<KServerSocket> m_listener;
    KSmartPtr<KSocketEndpoint> m_entryAddress;
    KSmartPtr<KThread> m_thread;
    KSmartPtr<MVLRelaySource> m_relays;
    KSmartPtr<KSocketEndpoint> m_target;
    KSmartPtr<KMutableArray> m_running;
    bool m_stopping;
};
