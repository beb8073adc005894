// The base of the proxy protocols (HTTP CONNECT, SOCKS): the connector reaches the proxy, then a
// proxy client negotiates the tunnel to the real target over the socket's streams. Clients
// register with the class factory as implementations of "KProxyClient"; the connector takes the
// first, in priority order, that speaks the proxy's scheme.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KSelector.h"
#include "core/MCancellable.h"

class KHostEndpoint;
class KInputStream;
class KOutputStream;
class KProxyClient;
class KProxyInfo;
class KRunLoop;
class KString;

// Performed on the run loop's thread with (the client, the handshake's result: 0 or more when
// the tunnel is open).
typedef KSelectorMethod<KProxyClient*, KResult> KProxyClientCompletion;

K_CLASS_STATICS(KProxyClient);

class KProxyClient : public KInheritsImplements1<KObject, MCancellable, KProxyClient_statics::typeNameVal> {
public:
    // Whether this client speaks the proxy's scheme (its type).
    virtual bool supportsProxy(KProxyInfo* proxy) = 0;
    // The handshake on the caller's thread; 0 or more when the tunnel to `target` is open. The
    // user name and password may be null.
    virtual KResult connectSynchronously(KString* scheme, KInputStream* input, KOutputStream* output,
                                         KHostEndpoint* target, KString* user, KString* password) = 0;
    // Starts the handshake on the run loop. Negative: it could not start, and the completion is
    // never performed; otherwise the completion is performed once, later, with the result.
    virtual KResult connectAsynchronously(KRunLoop* runLoop, KString* scheme, KInputStream* input,
                                          KOutputStream* output, KHostEndpoint* target, KString* user,
                                          KString* password, KProxyClientCompletion* completion) = 0;
    // The completion of a handshake in progress is then never performed.
    virtual void cancelAsynchronousConnect() = 0;
    // The streams to use once the tunnel is open.
    virtual KSmartPtr<KInputStream> inputStream() = 0;
    virtual KSmartPtr<KOutputStream> outputStream() = 0;
    // MCancellable: cancels the streams the client works on, so that a blocking handshake ends
    // with KResultCancelled.
    void cancel() override = 0;

    // The first registered client whose supportsProxy answers true, or null.
    static KSmartPtr<KProxyClient> proxyClientForProxy(KProxyInfo* proxy);
};
