// One HTTP exchange that blocks its caller: the request goes through a loader of the HTTP client
// while the calling thread turns its own run loop (the main run loop on the main thread, else the
// loop its thread dictionary keeps) until the answer has come or the time is up. For callers that
// have nothing else to do meanwhile, such as the crash reporter.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

class KData;
class KHTTPResponse;
class KMutableHTTPRequest;

class KHTTPConnectionSynchronous {
public:
    // The response body (null when none came). `response` and `result` (negative for a transport
    // failure or a time-out, -2) are filled in when given. `timeout` bounds the whole exchange.
    static KSmartPtr<KData> sendRequest(KMutableHTTPRequest* request, KSmartPtr<KHTTPResponse>* response = nullptr,
                                        KResult* result = nullptr, double timeout = 60);
};
