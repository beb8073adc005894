#include "KHTTPConnectionSynchronous.h"

#include "KHTTPResponse.h"
#include "KHTTPURLLoader.h"
#include "KMutableHTTPRequest.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KRunLoop.h"
#include "core/KString.h"
#include "core/KThread.h"

#include <chrono>

namespace {

K_CLASS_STATICS(KHTTPSynchronousWaiter);

// Keeps what the loader reports until the blocked caller takes it.
class KHTTPSynchronousWaiter : public KInherits<KObject, KHTTPSynchronousWaiter_statics::typeNameVal> {
public:
    void done(KHTTPURLLoader* /*loader*/, KResult code, KHTTPResponse* answer, KData* data) {
        finished = true;
        result = code;
        response = answer;
        body = data;
    }
    bool finished = false;
    KResult result = KResultOK;
    KSmartPtr<KHTTPResponse> response;
    KSmartPtr<KData> body;
};

KSmartPtr<KRunLoop> callersRunLoop() {
    if (KThread::isMainThread())
        return KRunLoop::mainRunLoop();
    KSmartPtr<KThread> thread = KThread::currentThread();
    KSmartPtr<KMutableDictionary> dictionary = thread ? thread->dictionary() : nullptr;
    KSmartPtr<KObject> loop = dictionary ? dictionary->objectForKey(KSTR(KThreadRunLoopKey)) : nullptr;
    return KSmartPtr<KRunLoop>(kQueryClass<KRunLoop>(loop.get()));
}

}  // namespace

KSmartPtr<KData> KHTTPConnectionSynchronous::sendRequest(KMutableHTTPRequest* request,
                                                         KSmartPtr<KHTTPResponse>* response, KResult* result,
                                                         double timeout) {
    if (response)
        *response = nullptr;
    KSmartPtr<KRunLoop> loop = callersRunLoop();
    KSmartPtr<KHTTPURLLoader> loader = KHTTPURLLoader::loaderWithRequest(request);
    if (!loop || !loader) {
        if (result)
            *result = KResultInvalidArguments;
        return nullptr;
    }
    KSmartPtr<KHTTPSynchronousWaiter> waiter = kNew<KHTTPSynchronousWaiter>();
    loader->completionObservers.push_back(kSelector(waiter.get(), &KHTTPSynchronousWaiter::done));
    loader->start(timeout);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    while (!waiter->finished && std::chrono::steady_clock::now() < end)
        loop->runForTimeInterval(0.02);
    if (!waiter->finished) {
        loader->cancel();
        if (result)
            *result = KResultTimeout;
        return nullptr;
    }
    if (result)
        *result = waiter->result;
    if (response)
        *response = waiter->response;
    if (waiter->result != KResultOK || !waiter->response)
        return nullptr;
    return waiter->body;
}
