// The two-step OAuth 2.0 exchange that turns a client identity into a bearer token: a security
// token from "<path>/api/2/idp/token/" with Basic authorization (client credentials), then the
// access token from "<path>/bc/idp/token" for it (the JWT bearer grant). The completion
// observers are performed once with 0 and the token, or -1 and null. Main thread only.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KSelector.h"

#include <string>
#include <vector>

class KData;
class KHTTPResponse;
class KHTTPURLLoader;
class KString;
class KURL;

typedef KSelectorMethod<KResult, KString*> VLGSCloudAccessCompletion;

K_CLASS_STATICS(VLGSCloudAccess);

class VLGSCloudAccess : public KInherits<KObject, VLGSCloudAccess_statics::typeNameVal> {
public:
    VLGSCloudAccess(KURL* baseURL, KString* clientId, KString* clientSecret);
    ~VLGSCloudAccess() override;

    void start();
    void cancel();

    // The address of a request: scheme, host and port of `baseURL`, its path followed directly
    // by `suffix`.
    static KSmartPtr<KURL> requestURL(KURL* baseURL, const char* suffix);

    std::vector<KSmartPtr<VLGSCloudAccessCompletion>> completionObservers;

private:
    void send(const char* suffix, const std::string& body, bool basic, bool second);
    void securityTokenLoaded(KHTTPURLLoader* loader, KResult result, KHTTPResponse* response, KData* body);
    void accessTokenLoaded(KHTTPURLLoader* loader, KResult result, KHTTPResponse* response, KData* body);
    void complete(KResult result, KString* token);

    KSmartPtr<KURL> m_baseURL;
    KSmartPtr<KString> m_clientId;
    KSmartPtr<KString> m_clientSecret;
    KSmartPtr<KHTTPURLLoader> m_loader;
    bool m_done = false;
};
