// The two proxy clients the connector can pick: HTTP CONNECT ("http", "https") and SOCKS 5
// ("socks", "socks5", "socks5h"). Both drive a KProxyHandshake over the connector's streams,
// on the caller's thread or on a run loop, and leave the tunnel on those same streams.
#pragma once

#include "core/KInputStream.h"
#include "core/KOutputStream.h"
#include "core/KRunLoop.h"
#include "net/KProxyClient.h"
#include "net/KProxyHandshake.h"

#include <memory>

K_CLASS_STATICS(KHandshakingProxyClient);

class KHandshakingProxyClient : public KInherits<KProxyClient, KHandshakingProxyClient_statics::typeNameVal> {
public:
    ~KHandshakingProxyClient() override;

    KResult connectSynchronously(KString* scheme, KInputStream* input, KOutputStream* output, KHostEndpoint* target,
                                 KString* user, KString* password) override;
    KResult connectAsynchronously(KRunLoop* runLoop, KString* scheme, KInputStream* input, KOutputStream* output,
                                  KHostEndpoint* target, KString* user, KString* password,
                                  KProxyClientCompletion* completion) override;
    void cancelAsynchronousConnect() override;
    KSmartPtr<KInputStream> inputStream() override;
    KSmartPtr<KOutputStream> outputStream() override;
    void cancel() override;

protected:
    // The handshake of this client's protocol to `target`.
    virtual std::unique_ptr<KProxyHandshake> makeHandshake(KHostEndpoint* target, KString* user, KString* password) = 0;
    // Whether the proxy's type is one of the null-terminated list, in any case.
    static bool typeIsOneOf(KProxyInfo* proxy, const char* const* types);

private:
    KResult begin(KInputStream* input, KOutputStream* output, KHostEndpoint* target, KString* user, KString* password);
    KResult sendPending();
    void readable(KObject* source, uint32_t kind);
    void stopReading();
    void complete(KResult result);

    KRecursiveMutex m_mutex;
    std::unique_ptr<KProxyHandshake> m_handshake;
    KSmartPtr<KInputStream> m_input;
    KSmartPtr<KOutputStream> m_output;
    KSmartPtr<KRunLoop> m_runLoop;
    KSmartPtr<MRunLoopSource> m_source;
    KSmartPtr<KProxyClientCompletion> m_completion;
    bool m_open = false;
};

K_CLASS_STATICS(KHTTPProxyClient);

class KHTTPProxyClient : public KInherits<KHandshakingProxyClient, KHTTPProxyClient_statics::typeNameVal> {
public:
    bool supportsProxy(KProxyInfo* proxy) override;

protected:
    std::unique_ptr<KProxyHandshake> makeHandshake(KHostEndpoint* target, KString* user, KString* password) override;
};

K_CLASS_STATICS(KSocksProxyClient);

class KSocksProxyClient : public KInherits<KHandshakingProxyClient, KSocksProxyClient_statics::typeNameVal> {
public:
    bool supportsProxy(KProxyInfo* proxy) override;

protected:
    std::unique_ptr<KProxyHandshake> makeHandshake(KHostEndpoint* target, KString* user, KString* password) override;
};
