// One request of the HTTP client and its answer. The exchange runs on a thread of its own with
// blocking I/O (connect through the current proxy settings, TLS for "https", the request, the
// whole answer, bounded by KHTTPResponseLimits) and reports on the run loop of the thread that
// started it, in this order: the first notification (with the request), then either a
// redirect (the request it leads to, which observers may change; it is followed at once) or an
// authentication challenge (answered by `useCredential` inside the observer) or the response
// head, the body, the end of loading; or the failure, with a KError whose code is a KResult
// (-2 time-out, -700 proxy, -12000 to -12003 TLS, others from the sockets).
//
// Cookies of the shared cookie store go out with every request and come back into it.
// Everything but the exchange itself happens on the starting thread.
#pragma once

#include "KHTTPResponseParser.h"
#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KSelector.h"

#include <cstdint>
#include <vector>

class KData;
class KError;
class KHTTPConnection;
class KHTTPCredential;
class KHTTPExchange;
class KHTTPResponse;
class KMutableHTTPRequest;
class KRunLoop;
class KSSLCertificate;

typedef KSelectorMethod<KHTTPConnection*, KObject*> KHTTPConnectionObjectObserver;
typedef KSelectorMethod<KHTTPConnection*, KHTTPResponse*> KHTTPConnectionResponseObserver;
typedef KSelectorMethod<KHTTPConnection*, KData*> KHTTPConnectionDataObserver;
typedef KSelectorMethod<KHTTPConnection*> KHTTPConnectionFinishObserver;
typedef KSelectorMethod<KHTTPConnection*, KError*> KHTTPConnectionFailureObserver;
typedef KSelectorMethod<KHTTPConnection*, KMutableHTTPRequest*> KHTTPConnectionRedirectObserver;

K_CLASS_STATICS(KHTTPConnection);
K_CLASS_STATICS(KHTTPConnectionGeneric);

class KHTTPConnection : public KInherits<KObject, KHTTPConnection_statics::typeNameVal> {
public:
    explicit KHTTPConnection(KMutableHTTPRequest* request);
    ~KHTTPConnection() override;
    KHTTPConnection(const KHTTPConnection&) = delete;
    KHTTPConnection& operator=(const KHTTPConnection&) = delete;

    // The class factory's implementation of "KHTTPConnection" for the request; null without a
    // request or when none is registered. Flags are reserved (0).
    static KSmartPtr<KHTTPConnection> connectionWithRequest(KMutableHTTPRequest* request, uint32_t flags);

    // Sends the request once; later calls do nothing.
    void start();
    // Nothing is reported after it; once.
    void cancel();
    // Seconds for connecting and for each wait on the server (60 until set).
    void setTimeout(double seconds);
    // The answer to the challenge being reported: the request goes again with Basic
    // authorization for the credential.
    void useCredential(KHTTPCredential* credential);
    // A further anchor of trust for this connection's TLS, besides the system's.
    void addTrustedCertificate(KSSLCertificate* certificate);
    void setResponseLimits(const KHTTPResponseLimits& limits) { m_limits = limits; }

    KSmartPtr<KMutableHTTPRequest> request();

    std::vector<KSmartPtr<KHTTPConnectionObjectObserver>> startObservers;
    std::vector<KSmartPtr<KHTTPConnectionResponseObserver>> responseObservers;
    std::vector<KSmartPtr<KHTTPConnectionDataObserver>> dataObservers;
    std::vector<KSmartPtr<KHTTPConnectionFinishObserver>> finishObservers;
    std::vector<KSmartPtr<KHTTPConnectionFailureObserver>> failureObservers;
    std::vector<KSmartPtr<KHTTPConnectionObjectObserver>> challengeObservers;
    std::vector<KSmartPtr<KHTTPConnectionRedirectObserver>> redirectObservers;

    // How many redirects are followed before the answer is taken as it is.
    static constexpr int32_t kMaximumRedirects = 10;

private:
    friend class KHTTPExchange;
    void startAttempt();
    void notifyStarted();
    void exchangeDone(KHTTPExchange* exchange);
    void fail(KResult code);

    KSmartPtr<KMutableHTTPRequest> m_request;
    KSmartPtr<KRunLoop> m_runLoop;
    KSmartPtr<KHTTPExchange> m_exchange;
    KSmartPtr<KHTTPCredential> m_credential;
    std::vector<KSmartPtr<KSSLCertificate>> m_trusted;
    KHTTPResponseLimits m_limits;
    double m_timeout = 60.0;
    bool m_started = false;
    bool m_cancelled = false;
    bool m_inChallenge = false;
    int32_t m_redirects = 0;
    int32_t m_challengeFailures = 0;
};

// The registered implementation: HTTP/1.1 over the socket connector, TLS for "https", through
// the current proxy. Made by the class factory without a request; connectionWithRequest gives it
// one.
class KHTTPConnectionGeneric : public KInherits<KHTTPConnection, KHTTPConnectionGeneric_statics::typeNameVal> {
public:
    KHTTPConnectionGeneric();
    ~KHTTPConnectionGeneric() override;
};
