// Host name and port to a connected pair of byte streams: resolves the name, connects a socket
// to the resolved addresses and, when a proxy is set and the host is not this machine, connects
// to the proxy instead and lets a proxy client open the tunnel to the target.
//
// Synchronous mode (connectSynchronously, on the caller's thread) tries the addresses one after
// another, each with the full time-out; cancel from another thread ends it at once with KResultCancelled.
// Asynchronous mode (connectAsynchronously, on a run loop) tries all addresses at once and the
// first socket to connect wins; it has no overall timer, callers that want one call
// cancelConnectAsynchronously themselves.
//
// One connector serves one connect. Results: 0 connected, KResultCancelled cancelled, KResultRFBResolveError the host
// could not be resolved, KResultProxyConnectFailed no connection through a proxy (also: a proxy is set that no proxy
// client speaks; the connector then never goes around it), or the last socket or proxy-client error.
#pragma once

#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "core/KResult.h"
#include "core/KSelector.h"
#include "core/MCancellable.h"

#include <cstdint>

class KArray;
class KHostEndpoint;
class KInputStream;
class KMutableArray;
class KOutputStream;
class KProxyClient;
class KProxyInfo;
class KRunLoop;
class KSocket;
class KSocketAddressResolver;
class KSocketConnector;
class KSocketEndpoint;
class KSocketFactory;
class KString;

// Performed once with (the connector, the result) when an asynchronous connect ends.
typedef KSelectorMethod<KSocketConnector*, KResult> KSocketConnectorDelegate;

K_CLASS_STATICS(KSocketConnector);

class KSocketConnector : public KInheritsImplements1<KObject, MCancellable, KSocketConnector_statics::typeNameVal> {
public:
    KSocketConnector();
    ~KSocketConnector() override;

    static KSmartPtr<KSocketConnector> connector();

    // MCancellable, for synchronous connects: from any thread, takes effect at once.
    void cancel() override;

    // For the next connect; null removes it. Hosts of this machine never go through a proxy.
    void setProxy(KProxyInfo* proxy);

    // Without a factory the sockets are TCP sockets.
    KResult connectSynchronously(KHostEndpoint* target, KSocketFactory* factory, double timeout);
    // 0 when started; KResultFail when this connector was started before; KResultProxyConnectFailed at once (the
    // delegate is then never performed) when a proxy is set that no proxy client speaks. The delegate runs on the run
    // loop's thread.
    KResult connectAsynchronously(KRunLoop* runLoop, KString* host, int32_t port, KSocketConnectorDelegate* delegate,
                                  KSocketFactory* factory);
    // One endpoint, no resolution, no proxy. KResultInProgress while connecting (the delegate reports the
    // end); 0 when connected at once (the socket is there, no streams are made and the delegate
    // is not performed); -1 when an asynchronous connect was started before; or the failure.
    KResult connectToEndpointAsynchronously(KRunLoop* runLoop, KSocketEndpoint* endpoint,
                                            KSocketConnectorDelegate* delegate);
    // The delegate is then never performed, and the connector is not used again.
    void cancelConnectAsynchronously();

    // After a successful connect. The socket is null when a proxy client made the tunnel
    // asynchronously.
    KSmartPtr<KSocket> socket();
    KSmartPtr<KInputStream> inputStream();
    KSmartPtr<KOutputStream> outputStream();

    // Whether a proxy is skipped for this host: loopback addresses (127.0.0.1, ::1) and
    // "localhost" in any case.
    static bool isLocalHost(KString* host);

private:
    // Under m_mutex: picks the proxy client for a connect to `host`. False when a proxy is set
    // that no client speaks.
    bool chooseProxyClientLocked(KString* host);
    KSmartPtr<KSocket> createSocketLocked(int32_t family);
    // Handlers of the asynchronous connect.
    void addressesResolved(int32_t requestId, KString* host, KArray* addresses);
    void socketConnected(KSocket* socket, KResult result);
    void proxyConnected(KProxyClient* client, KResult result);
    // Without the lock, once a socket has connected: the streams and the delegate, or the
    // proxy handshake.
    void socketSucceeded(KSocket* socket);
    KSmartPtr<KSocketConnectorDelegate> takeDelegateLocked();

    // Guards every field below. Released around the lookup, every blocking connect and the
    // proxy handshake, and never held while the delegate runs.
    KRecursiveMutex m_mutex;
    KSmartPtr<KSocket> m_socket;
    KSmartPtr<KSocketConnectorDelegate> m_delegate;
    KSmartPtr<KRunLoop> m_runLoop;
    KSmartPtr<KSocketAddressResolver> m_resolver;
    int64_t m_resolveRequest;
    KSmartPtr<KString> m_host;
    int32_t m_port;
    KSmartPtr<KMutableArray> m_pendingSockets;
    KSmartPtr<KSocketFactory> m_socketFactory;
    KSmartPtr<KProxyInfo> m_proxy;
    KSmartPtr<KProxyClient> m_proxyClient;
    KSmartPtr<KInputStream> m_inputStream;
    KSmartPtr<KOutputStream> m_outputStream;
    bool m_cancelled;
};
