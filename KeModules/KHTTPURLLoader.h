// A request sent and its whole answer collected: cookies, redirects and authentication are the
// HTTP connection's. The completion observers are performed once, on the run loop of the thread
// that started the loader, with the loader, the result (negative for a transport failure), the
// response (null when none came) and the body (possibly empty).
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KSelector.h"

#include <vector>

class KData;
class KError;
class KHTTPConnection;
class KHTTPResponse;
class KHTTPURLLoader;
class KMutableData;
class KMutableHTTPRequest;

typedef KSelectorMethod<KHTTPURLLoader*, KResult, KHTTPResponse*, KData*> KHTTPURLLoaderCompletion;

K_CLASS_STATICS(KHTTPURLLoader);

class KHTTPURLLoader : public KInherits<KObject, KHTTPURLLoader_statics::typeNameVal> {
public:
    explicit KHTTPURLLoader(KMutableHTTPRequest* request);
    ~KHTTPURLLoader() override;

    static KSmartPtr<KHTTPURLLoader> loaderWithRequest(KMutableHTTPRequest* request);

    // Sends the request; `timeout` seconds for connecting and each wait (0 or less: the
    // connection's own).
    void start(double timeout);
    // Nothing is reported after it.
    void cancel();

    KSmartPtr<KMutableHTTPRequest> request();
    KSmartPtr<KHTTPConnection> connection();

    std::vector<KSmartPtr<KHTTPURLLoaderCompletion>> completionObservers;

private:
    void didReceiveResponse(KHTTPConnection* connection, KHTTPResponse* response);
    void didReceiveData(KHTTPConnection* connection, KData* data);
    void didFinish(KHTTPConnection* connection);
    void didFail(KHTTPConnection* connection, KError* error);
    void complete(KResult result);

    KSmartPtr<KMutableHTTPRequest> m_request;
    KSmartPtr<KHTTPConnection> m_connection;
    KSmartPtr<KHTTPResponse> m_response;
    KSmartPtr<KMutableData> m_body;
    bool m_done = false;
};
