// A WebSocket client (RFC 6455: the HTTP upgrade over TCP for "ws" URLs, over TLS for "wss"),
// possibly through a proxy. Implementations are registered in the class factory under
// "KWebSocketClient"; `create` answers null when none is.
//
// After a successful connect the streams carry message payload bytes: what is written goes out
// in binary messages, what arrives is the payload of the peer's messages, in order.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KSelector.h"

class KDictionary;
class KInputStream;
class KOutputStream;
class KProxyInfo;
class KRunLoop;
class KURL;
class KWebSocketClient;

// Performed on the run loop of connect with (the client, 0 or the failure).
typedef KSelectorMethod<KWebSocketClient*, KResult> KWebSocketClientCompletion;

K_CLASS_STATICS(KWebSocketClient);

class KWebSocketClient : public KInherits<KObject, KWebSocketClient_statics::typeNameVal> {
public:
    static KSmartPtr<KWebSocketClient> create();

    virtual void setProxy(KProxyInfo* proxy) = 0;
    // Extra header fields of the upgrade request, sent after the standard ones.
    virtual void setHeaders(KDictionary* headers) = 0;
    // Negative when the connect cannot start; else the completion reports the end.
    virtual KResult connect(KRunLoop* runLoop, KURL* url, KWebSocketClientCompletion* completion) = 0;
    // Stops connecting (no completion follows) and closes the streams.
    virtual void cancel() = 0;
    virtual KSmartPtr<KURL> url() = 0;
    virtual KSmartPtr<KInputStream> inputStream() = 0;
    virtual KSmartPtr<KOutputStream> outputStream() = 0;
};
