// One request of the cloud account service: a method name and a dictionary of parameters, sent
// as a POST with a binary property-list body to the path of the connection's base URL followed
// by the method name. The reply is a dictionary with a numeric "status"; 0 reaches the reply
// observers, everything else takes the failure path, which may act on the connection (session
// expired, unauthorized, upgrade required, a reconnect with a reason).
//
// A message answered "session expired" or "unauthorized" stays alive as a state observer of its
// connection and sends itself again once the connection is Connected.
//
// Main thread only: the HTTP exchange reports on the run loop of the thread that sent it.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KSelector.h"

#include <cstdint>
#include <vector>

class KData;
class KDictionary;
class KError;
class KHTTPConnection;
class KHTTPResponse;
class KMutableData;
class KMutableHTTPRequest;
class KString;
class KURL;
class VLGSConnection;
class VLGSMessage;

// (message, reply dictionary): the reply decoded to status 0.
typedef KSelectorMethod<VLGSMessage*, KDictionary*> VLGSMessageReplyObserver;
// (message): an authentication challenge came, or a long poll timed out.
typedef KSelectorMethod<VLGSMessage*> VLGSMessageObserver;
// (message, result code): any failure of the message.
typedef KSelectorMethod<VLGSMessage*, KResult> VLGSMessageFailureObserver;

K_CLASS_STATICS(VLGSMessage);

class VLGSMessage : public KInherits<KObject, VLGSMessage_statics::typeNameVal> {
public:
    // The request path is the base URL's path followed directly by the method name ("/" when the
    // base URL has no path). `params` may be null; the message never changes it.
    VLGSMessage(KURL* baseURL, VLGSConnection* connection, KString* method, KDictionary* params, bool isLongPoll,
                KString* userAgent);
    ~VLGSMessage() override;
    VLGSMessage(const VLGSMessage&) = delete;
    VLGSMessage& operator=(const VLGSMessage&) = delete;

    // Builds and starts the exchange; returns at once.
    void send();
    // Seconds for the next send; 0 or less leaves the HTTP client's own time-out.
    void setTimeout(double seconds) { m_timeout = seconds; }
    double timeout() const { return m_timeout; }
    // Drops the exchange in flight and stops waiting for a reconnect; no observer is performed.
    void cancel();
    // Answers the kept authentication challenge with a credential for the two.
    void useCredential(KString* user, KString* password);

    // The failure path, also taken by the reply decoder.
    void didFailHTTPWithError(KResult code);
    void waitForReconnect();
    void stopWaitingForReconnect();

    KSmartPtr<VLGSConnection> connection();
    KSmartPtr<KString> method();
    KSmartPtr<KDictionary> params();
    KSmartPtr<KURL> url();
    KSmartPtr<KHTTPResponse> response();
    KResult result() const { return m_result; }
    bool sent() const { return m_sent; }
    bool isLongPoll() const { return m_isLongPoll; }
    bool isWaitingForReconnect() const { return m_waitingForReconnect; }
    // The correlation token of the last send ("X-Corr-Token").
    KSmartPtr<KString> correlationToken();

    std::vector<KSmartPtr<VLGSMessageReplyObserver>> replyObservers;
    std::vector<KSmartPtr<VLGSMessageObserver>> challengeObservers;
    std::vector<KSmartPtr<VLGSMessageObserver>> timeoutObservers;
    std::vector<KSmartPtr<VLGSMessageFailureObserver>> failureObservers;

    // The request path for a base URL and a method, as the constructor builds it.
    static KSmartPtr<KURL> requestURL(KURL* baseURL, KString* method);
    // The reply body decoded as the message decodes it: by the MIME type of `contentType` (null
    // when absent), a property list, JSON or nothing. Null when nothing usable came.
    static KSmartPtr<KObject> decodeReply(KString* contentType, KMutableData* body);

private:
    void httpStarted(KHTTPConnection* connection, KObject* object);
    void httpResponse(KHTTPConnection* connection, KHTTPResponse* response);
    void httpData(KHTTPConnection* connection, KData* data);
    void httpFinished(KHTTPConnection* connection);
    void httpFailed(KHTTPConnection* connection, KError* error);
    void httpChallenge(KHTTPConnection* connection, KObject* challenge);
    void httpRedirect(KHTTPConnection* connection, KMutableHTTPRequest* request);
    void connectionStateChanged(VLGSConnection* connection);
    void logBadReply();

    bool m_sent = false;
    VLGSConnection* const m_connection;
    double m_timeout = -1.0;
    KSmartPtr<KURL> m_url;
    KSmartPtr<KHTTPConnection> m_transport;
    KSmartPtr<KMutableData> m_replyData;
    KSmartPtr<KString> m_method;
    KSmartPtr<KHTTPResponse> m_response;
    KSmartPtr<KDictionary> m_params;
    KResult m_result = 0;
    KSmartPtr<KObject> m_challenge;
    const bool m_isLongPoll;
    KSmartPtr<KString> m_userAgent;
    bool m_waitingForReconnect = false;
    KSmartPtr<KString> m_correlationToken;
};
