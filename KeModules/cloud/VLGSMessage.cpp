#include "cloud/VLGSMessage.h"

#include "KHTTPConnection.h"
#include "KHTTPCredential.h"
#include "KHTTPHeader.h"
#include "KHTTPResponse.h"
#include "KMutableHTTPRequest.h"
#include "cloud/VLGSConnection.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KError.h"
#include "core/KLog.h"
#include "core/KLogger.h"
#include "core/KMutableData.h"
#include "core/KNumber.h"
#include "core/KRandom.h"
#include "core/KString.h"
#include "core/KURL.h"
#include "serialization/KJSON.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"

#include <algorithm>

namespace {

const char* const kModule = "VLGSMessage";

// The parameters as they may be logged: session and ticket values never are, and neither are the
// password hashes and access tokens that the login calls carry.
KSmartPtr<KObject> redactedParams(KDictionary* params) {
    KSmartPtr<KMutableDictionary> copy = kQueryClass<KMutableDictionary>(params->mutableCopy());
    if (!copy)
        return nullptr;
    for (const char* key : {"session_id", "ticket", "password", "access_token"}) {
        if (copy->objectForKey(KSTR(key)))
            copy->setObjectForKey(KSTR("<redacted>"), KSTR(key));
    }
    return copy;
}

KSmartPtr<KObject> plistFrom(KData* body) {
    if (!body || body->length() == 0)
        return nullptr;
    return KPropertyList::propertyListWithData(body);
}

// Reply bodies can hold tokens and session identifiers: only their length is logged.
void logBodyLength(const void* object, int32_t level, KData* body) {
    logMessage(kModule, object, level, "reply body of %llu bytes", (unsigned long long)(body ? body->length() : 0));
}

}  // namespace

VLGSMessage::VLGSMessage(KURL* baseURL, VLGSConnection* connection, KString* method, KDictionary* params,
                         bool isLongPoll, KString* userAgent)
    : m_connection(connection),
      m_url(requestURL(baseURL, method)),
      m_replyData(KMutableData::mutableData()),
      m_method(method),
      m_params(params),
      m_isLongPoll(isLongPoll),
      m_userAgent(userAgent) {}

VLGSMessage::~VLGSMessage() { cancel(); }

KSmartPtr<KURL> VLGSMessage::requestURL(KURL* baseURL, KString* method) {
    if (!baseURL)
        return nullptr;
    KSmartPtr<KString> basePath = baseURL->path();
    std::string path = basePath && basePath->length() ? basePath->UTF8String() : "/";
    path += method ? method->UTF8String() : "";
    return KURL::URLWithComponents(baseURL->scheme(), baseURL->host(), baseURL->port(),
                                   KString::stringWithStdString(path, KStringEncodingUTF8), nullptr, nullptr, nullptr);
}

KSmartPtr<VLGSConnection> VLGSMessage::connection() { return KSmartPtr<VLGSConnection>(m_connection); }
KSmartPtr<KString> VLGSMessage::method() { return m_method; }
KSmartPtr<KDictionary> VLGSMessage::params() { return m_params; }
KSmartPtr<KURL> VLGSMessage::url() { return m_url; }
KSmartPtr<KHTTPResponse> VLGSMessage::response() { return m_response; }
KSmartPtr<KString> VLGSMessage::correlationToken() { return m_correlationToken; }

void VLGSMessage::send() {
    m_sent = true;
    m_replyData = KMutableData::mutableData();
    m_response = nullptr;
    if (!m_url) {
        logMessage(kModule, this, kLogWarn, "msg [%K] has no URL", m_method.get());
        didFailHTTPWithError(KResultInvalidArguments);
        return;
    }
    KSmartPtr<KData> body;
    if (m_params) {
        KSmartPtr<KObject> shown = redactedParams(m_params);
        logMessage(kModule, this, kLogDebug, "params: %K", shown.get());
        body = KPropertyListWriter::dataWithPropertyList(m_params);
    }
    KSmartPtr<KMutableHTTPRequest> request = KMutableHTTPRequest::requestWithURL(m_url);
    request->setMethod(KSTR("POST"));
    if (body) {
        request->header()->setValueForField(KSTR("application/x-plist"), KSTR("Content-Type"));
        request->prepareBody(body);
    }
    if (KSmartPtr<KString> bearer = m_connection ? m_connection->bearerToken() : nullptr) {
        KSmartPtr<KString> value = KString::stringWithUTF8Format("bearer %s", bearer->UTF8String());
        request->header()->setValueForField(value, KSTR("Authorization"));
    }
    if (m_userAgent)
        request->header()->setValueForField(m_userAgent, KSTR("User-Agent"));
    unsigned char random[4];
    m_correlationToken = KSTR("XXXXXXXX");
    if (KRandom::fillRandomBytes(random, sizeof random) >= 0)
        m_correlationToken = KString::stringWithUTF8String(hexString(random, sizeof random, true).c_str());
    request->header()->setValueForField(m_correlationToken, KSTR("X-Corr-Token"));
    logMessage(kModule, this, kLogDebug, "msg [%K], corr token [%K].", m_method.get(), m_correlationToken.get());

    // An exchange still in flight is cancelled, not just dropped: its handlers would otherwise go
    // on reporting to this message next to the new one.
    if (m_transport)
        m_transport->cancel();
    m_transport = KHTTPConnection::connectionWithRequest(request, 0);
    if (m_timeout > 0)
        m_transport->setTimeout(m_timeout);
    m_transport->startObservers.push_back(kSelector(this, &VLGSMessage::httpStarted));
    m_transport->responseObservers.push_back(kSelector(this, &VLGSMessage::httpResponse));
    m_transport->dataObservers.push_back(kSelector(this, &VLGSMessage::httpData));
    m_transport->finishObservers.push_back(kSelector(this, &VLGSMessage::httpFinished));
    m_transport->failureObservers.push_back(kSelector(this, &VLGSMessage::httpFailed));
    m_transport->redirectObservers.push_back(kSelector(this, &VLGSMessage::httpRedirect));
    m_transport->challengeObservers.push_back(kSelector(this, &VLGSMessage::httpChallenge));
    m_transport->start();
}

void VLGSMessage::cancel() {
    if (m_transport) {
        m_transport->cancel();
        m_transport = nullptr;
    }
    stopWaitingForReconnect();
}

void VLGSMessage::useCredential(KString* user, KString* password) {
    if (m_transport && m_challenge)
        m_transport->useCredential(KHTTPCredential::credentialWithUser(user, password));
}

void VLGSMessage::httpStarted(KHTTPConnection*, KObject*) {}

void VLGSMessage::httpResponse(KHTTPConnection*, KHTTPResponse* response) { m_response = response; }

void VLGSMessage::httpData(KHTTPConnection*, KData* data) { m_replyData->appendData(data); }

void VLGSMessage::httpRedirect(KHTTPConnection*, KMutableHTTPRequest* request) {
    if (request && request->url())
        m_url = request->url();
}

void VLGSMessage::httpChallenge(KHTTPConnection*, KObject* challenge) {
    m_challenge = challenge;
    KSmartPtr<VLGSMessage> self(this);
    const auto observers = challengeObservers;
    for (const auto& observer : observers)
        observer->perform(this);
}

void VLGSMessage::httpFailed(KHTTPConnection*, KError* error) {
    const KResult code = error ? error->code() : KResultFail;
    logMessage(kModule, this, kLogDebug, "failed with error %d", code);
    KSmartPtr<VLGSMessage> self(this);
    didFailHTTPWithError(code);
}

KSmartPtr<KObject> VLGSMessage::decodeReply(KString* contentType, KMutableData* body) {
    if (!body || body->length() == 0)
        return nullptr;
    std::string mime;
    if (contentType) {
        mime = contentType->UTF8String();
        mime = mime.substr(0, mime.find(';'));
    }
    if (mime == "application/x-plist" || mime == "application/plist")
        return plistFrom(body);
    if (mime == "application/json") {
        KSmartPtr<KString> text = KString::stringWithData(body, KStringEncodingUTF8);
        KSmartPtr<KObject> value;
        if (!text || KJSON::parseString(text, value) < 0) {
            // The body itself may carry tokens: its length stands in for it.
            logMessage(kModule, nullptr, kLogDebug, "Failed to parse json of %llu bytes",
                       (unsigned long long)body->length());
            return nullptr;
        }
        return value;
    }
    if (mime == "text/html") {
        logMessage(kModule, nullptr, kLogDebug, "text/html mime type");
        logBodyLength(nullptr, 3, body);
        return nullptr;
    }
    logMessage(kModule, nullptr, kLogDebug, "Unknown mime type %K, assuming it's plist", contentType);
    return plistFrom(body);
}

void VLGSMessage::httpFinished(KHTTPConnection*) {
    KSmartPtr<VLGSMessage> self(this);
    m_result = KResultCloudServerError;
    KSmartPtr<KDictionary> reply;
    if (m_response) {
        if (m_response->statusCode() == 401)
            m_result = KResultHTTPUnauthorized;
        KSmartPtr<KObject> object;
        if (m_replyData->length() == 0) {
            logMessage(kModule, this, kLogDebug, "no data!");
            logMessage(kModule, this, kLogInfo, "%K", m_response.get());
        } else {
            object = decodeReply(m_response->header()->contentType(), m_replyData);
        }
        // An empty body is as much a missing reply as one that did not decode.
        if (!object) {
            logMessage(kModule, this, kLogDebug, "no obj!");
            logMessage(kModule, this, kLogInfo, "%K", m_response.get());
        }
        reply = kQueryClass<KDictionary>(object.get());
        if (!reply) {
            logMessage(kModule, this, kLogDebug, "no dict!");
            logMessage(kModule, this, kLogInfo, "%K", m_response.get());
            logBodyLength(this, 2, m_replyData);
        }
        if (reply) {
            if (KSmartPtr<KNumber> status = reply->objectOfClassForKey<KNumber>(KSTR("status")))
                m_result = status->intValue();
        }
    }

    switch (m_result) {
    case KResultOK: {
        const auto observers = replyObservers;
        for (const auto& observer : observers)
            observer->perform(this, reply);
        return;
    }
    case KResultGSSessionExpired:
        logMessage(kModule, this, kLogInfo, "session expired, waiting for GS to reconnect");
        if (m_connection)
            m_connection->sessionExpired();
        waitForReconnect();
        return;
    case KResultHTTPUnauthorized:
        logMessage(kModule, this, kLogInfo, "unauthorized, waiting for GS to reauth");
        waitForReconnect();
        if (m_connection)
            m_connection->notifyUnauthorized();
        return;
    case KResultGSUpgradeRequired:
        logMessage(kModule, this, kLogInfo, "upgrade required");
        if (m_connection)
            m_connection->upgradeRequired();
        return;
    default:
        logBadReply();
        didFailHTTPWithError(m_result);
        return;
    }
}

void VLGSMessage::logBadReply() {
    const int32_t status = m_response ? m_response->statusCode() : -1;
    const int64_t length = m_response ? m_response->header()->contentLength() : 0;
    logMessage(kModule, this, kLogInfo, "bad message, status %d, length %lld", status, static_cast<long long>(length));
    KSmartPtr<KObject> shown = m_params ? redactedParams(m_params) : nullptr;
    logMessage(kModule, this, kLogInfo, "request params: %K", shown.get());
    // The response's description hides its cookies and authorization fields.
    logMessage(kModule, this, kLogInfo, "response: %K", m_response.get());
    logMessage(kModule, this, kLogInfo, "response content:");
    logBodyLength(this, 2, m_replyData);
}

void VLGSMessage::didFailHTTPWithError(KResult code) {
    KSmartPtr<VLGSMessage> self(this);
    logMessage(kModule, this, kLogDebug, "didFailHTTPWithError msg [%K], err %s (%d).", m_method.get(),
               resultDescription(code), code);
    if (!failureObservers.empty()) {
        const auto observers = failureObservers;
        for (const auto& observer : observers)
            observer->perform(this, code);
        return;
    }
    if (m_isLongPoll && code == KResultTimeout) {
        const auto observers = timeoutObservers;
        for (const auto& observer : observers)
            observer->perform(this);
        return;
    }
    logMessage(kModule, this, kLogInfo, "notifying disconnect %d", code);
    int32_t reason = VLGSReconnectPlain;
    switch (code) {
    case KResultTLSNegotiationFailed:
    case KResultTLSInvalidChain:
    case KResultTLSSelfSigned:
        reason = VLGSReconnectTLS;
        break;
    case KResultProxyConnectFailed:
    case KResultProxyAuthFailed:
    case KResultProxyAuthTypeInvalid:
        reason = VLGSReconnectProxy;
        break;
    case KResultCloudServerError:
        reason = VLGSReconnectServerError;
        break;
    default:
        break;
    }
    if (m_connection)
        m_connection->scheduleReconnect(reason);
}

void VLGSMessage::waitForReconnect() {
    if (m_waitingForReconnect || !m_connection)
        return;
    m_connection->addStateObserver(kSelector(this, &VLGSMessage::connectionStateChanged));
    m_waitingForReconnect = true;
}

void VLGSMessage::stopWaitingForReconnect() {
    if (m_connection)
        m_connection->removeStateObserversWithTarget(this);
    m_waitingForReconnect = false;
}

void VLGSMessage::connectionStateChanged(VLGSConnection* connection) {
    KSmartPtr<VLGSMessage> self(this);
    switch (connection ? connection->connState() : VLGSConnectionStateNoConnection) {
    case VLGSConnectionStateConnected:
        logMessage(kModule, this, kLogInfo, "GS reconnected");
        stopWaitingForReconnect();
        send();
        break;
    case VLGSConnectionStateUpgradeRequired: {
        logMessage(kModule, this, kLogInfo, "GS upgrade required");
        stopWaitingForReconnect();
        const auto observers = failureObservers;
        for (const auto& observer : observers)
            observer->perform(this, KResultGSUpgradeRequired);
        break;
    }
    case VLGSConnectionStateServerError: {
        logMessage(kModule, this, kLogInfo, "GS server error");
        stopWaitingForReconnect();
        const auto observers = failureObservers;
        for (const auto& observer : observers)
            observer->perform(this, KResultGSServerError);
        break;
    }
    default:
        break;
    }
}
