#include "cloud/VLGSCloudAccess.h"

#include "KHTTPHeader.h"
#include "KHTTPResponse.h"
#include "KHTTPURLLoader.h"
#include "KMutableHTTPRequest.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "core/KURL.h"
#include "serialization/KJSON.h"

#include <string>

namespace {

const char* const kModule = "GSCloudAccess";

// The "access_token" of a 200 answer whose body is a JSON dictionary, or null.
KSmartPtr<KString> tokenOf(KResult result, KHTTPResponse* response, KData* body) {
    if (result < 0 || !response || response->statusCode() != 200 || !body || body->length() == 0)
        return nullptr;
    KSmartPtr<KString> text = KString::stringWithData(body, KStringEncodingUTF8);
    KSmartPtr<KDictionary> reply = kQueryClass<KDictionary>(text ? KJSON::objectWithString(text).get() : nullptr);
    return reply ? reply->objectOfClassForKey<KString>(KSTR("access_token")) : nullptr;
}

}  // namespace

VLGSCloudAccess::VLGSCloudAccess(KURL* baseURL, KString* clientId, KString* clientSecret)
    : m_baseURL(baseURL), m_clientId(clientId), m_clientSecret(clientSecret) {}

VLGSCloudAccess::~VLGSCloudAccess() { cancel(); }

KSmartPtr<KURL> VLGSCloudAccess::requestURL(KURL* baseURL, const char* suffix) {
    if (!baseURL)
        return nullptr;
    KSmartPtr<KString> path = baseURL->path();
    std::string text = path ? path->UTF8String() : "";
    if (text == "/")
        text.clear();
    text += suffix;
    return KURL::URLWithComponents(baseURL->scheme(), baseURL->host(), baseURL->port(),
                                   KString::stringWithStdString(text, KStringEncodingUTF8), nullptr, nullptr, nullptr);
}

void VLGSCloudAccess::start() {
    logMessage(kModule, this, kLogInfo, "Running within Torvane DC, authenticating");
    send("/api/2/idp/token/", "grant_type=client_credentials", true, false);
}

void VLGSCloudAccess::cancel() {
    m_done = true;
    if (m_loader) {
        m_loader->cancel();
        m_loader = nullptr;
    }
}

void VLGSCloudAccess::send(const char* suffix, const std::string& body, bool basic, bool second) {
    KSmartPtr<KURL> url = requestURL(m_baseURL, suffix);
    if (!url) {
        complete(KResultFail, nullptr);
        return;
    }
    KSmartPtr<KMutableHTTPRequest> request = KMutableHTTPRequest::requestWithURL(url);
    request->setMethod(KSTR("POST"));
    request->header()->setContentType(KSTR("application/x-www-form-urlencoded"));
    if (basic)
        request->header()->setBasicAuthorization(m_clientId, m_clientSecret);
    request->prepareBody(KData::dataWithBytes(body.data(), body.size()));
    // The request's description names its fields only: the authorization and the assertion
    // stay out of the log.
    logMessage(kModule, this, kLogDebug,
               second ? "sending access token request: %K" : "sending security token request: %K", request.get());
    m_loader = KHTTPURLLoader::loaderWithRequest(request);
    if (second)
        m_loader->completionObservers.push_back(kSelector(this, &VLGSCloudAccess::accessTokenLoaded));
    else
        m_loader->completionObservers.push_back(kSelector(this, &VLGSCloudAccess::securityTokenLoaded));
    m_loader->start(60);
}

void VLGSCloudAccess::securityTokenLoaded(KHTTPURLLoader*, KResult result, KHTTPResponse* response, KData* body) {
    KSmartPtr<VLGSCloudAccess> self(this);
    // The answers carry the tokens: of a body only its size is logged.
    logMessage(kModule, this, kLogDebug, "got response from BAS: %K, body: %lld bytes", response,
               static_cast<long long>(body ? body->length() : 0));
    KSmartPtr<KString> token = tokenOf(result, response, body);
    if (!token) {
        logMessage(kModule, this, kLogWarn, "Failed to obtain security token");
        complete(KResultFail, nullptr);
        return;
    }
    logMessage(kModule, this, kLogInfo, "Obtained security token");
    const std::string assertion = std::string("assertion=") + token->UTF8String() +
                                  "&grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Ajwt-bearer";
    send("/bc/idp/token", assertion, false, true);
}

void VLGSCloudAccess::accessTokenLoaded(KHTTPURLLoader*, KResult result, KHTTPResponse* response, KData* body) {
    KSmartPtr<VLGSCloudAccess> self(this);
    logMessage(kModule, this, kLogDebug, "got response from BAS: %K, body: %lld bytes", response,
               static_cast<long long>(body ? body->length() : 0));
    KSmartPtr<KString> token = tokenOf(result, response, body);
    if (!token) {
        logMessage(kModule, this, kLogWarn, "Failed to obtain access token");
        complete(KResultFail, nullptr);
        return;
    }
    logMessage(kModule, this, kLogInfo, "Obtained access token");
    complete(KResultOK, token);
}

void VLGSCloudAccess::complete(KResult result, KString* token) {
    if (m_done)
        return;
    m_done = true;
    m_loader = nullptr;
    KSmartPtr<VLGSCloudAccess> self(this);
    const auto observers = completionObservers;
    for (const auto& observer : observers)
        observer->perform(result, token);
}
