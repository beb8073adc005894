/*
 * Runs one request through a KHTTPConnection and gathers the response and its body for the
 * completion observers. start makes the connection and hooks four private methods to it; the
 * response and data methods store what arrives, and finish and failure meet in complete. m_done
 * closes the loader for good, so a second start does nothing.
 */
#include "KHTTPURLLoader.h"

#include "KHTTPConnection.h"
#include "KHTTPResponse.h"
#include "KMutableHTTPRequest.h"
#include "core/KDictionary.h"
#include "core/KError.h"
#include "core/KMutableData.h"

KHTTPURLLoader::KHTTPURLLoader(KMutableHTTPRequest* request)
    : m_request(request), m_body(KMutableData::mutableData()) {}

KHTTPURLLoader::~KHTTPURLLoader() {
    if (m_connection)
        m_connection->cancel();
}

KSmartPtr<KHTTPURLLoader> KHTTPURLLoader::loaderWithRequest(KMutableHTTPRequest* request) {
    if (!request)
        return nullptr;
    return kNew<KHTTPURLLoader>(request);
}

KSmartPtr<KMutableHTTPRequest> KHTTPURLLoader::request() { return m_request; }

KSmartPtr<KHTTPConnection> KHTTPURLLoader::connection() { return m_connection; }

void KHTTPURLLoader::start(double timeout) {
    if (m_connection || m_done)
        return;
    m_connection = KHTTPConnection::connectionWithRequest(m_request, 0);
    if (timeout > 0)
        m_connection->setTimeout(timeout);
    m_connection->responseObservers.push_back(kSelector(this, &KHTTPURLLoader::didReceiveResponse));
    m_connection->dataObservers.push_back(kSelector(this, &KHTTPURLLoader::didReceiveData));
    m_connection->finishObservers.push_back(kSelector(this, &KHTTPURLLoader::didFinish));
    m_connection->failureObservers.push_back(kSelector(this, &KHTTPURLLoader::didFail));
    m_connection->start();
}

void KHTTPURLLoader::cancel() {
    // Set before the connection is cancelled, so that a failure it may report in answer ends in
    // complete without reaching the observers.
    m_done = true;
    if (m_connection)
        m_connection->cancel();
}

void KHTTPURLLoader::didReceiveResponse(KHTTPConnection*, KHTTPResponse* response) { m_response = response; }

void KHTTPURLLoader::didReceiveData(KHTTPConnection*, KData* data) { m_body->appendData(data); }

void KHTTPURLLoader::didFinish(KHTTPConnection*) { complete(KResultOK); }

void KHTTPURLLoader::didFail(KHTTPConnection*, KError* error) { complete(error ? error->code() : KResultFail); }

void KHTTPURLLoader::complete(KResult result) {
    if (m_done)
        return;
    m_done = true;
    // An observer may drop the last reference to this loader; self keeps it alive until the loop
    // ends. The list is copied because an observer may change it.
    KSmartPtr<KHTTPURLLoader> self(this);
    const auto observers = completionObservers;
    for (const auto& observer : observers)
        observer->perform(this, result, m_response.get(), m_body.get());
}
