// Reads HTTP/1.x requests from bytes as they arrive, with bounds on everything a client could
// make the server hold: the request line with its header, the number of fields and the body.
// No sockets here: the server feeds what it read, the fuzzer feeds anything.
#pragma once

#include "core/KObject.h"

#include <cstdint>
#include <string>

class KHTTPRequest;

struct KHTTPParserLimits {
    // Request line and header fields together, line ends included.
    uint64_t maxHeaderBytes = 16384;
    uint64_t maxHeaderFields = 100;
    uint64_t maxBodyBytes = 1048576;
};

class KHTTPRequestParser {
public:
    enum Status { NeedMore, Complete, Failed };

    explicit KHTTPRequestParser(const KHTTPParserLimits& limits) : m_limits(limits) {}

    // Looks at the bytes buffered from the start of a request. Complete: `request` is set and
    // `consumed` bytes belong to it (the rest starts the next one). Failed: `errorStatus` and
    // `errorText` say what to answer before the connection is closed; a failure is final.
    // A request already in `request` that nobody else holds (nor its header) is filled again
    // rather than a new one made, and means nothing until Complete; one held elsewhere is
    // replaced on Complete and never changed.
    Status parse(const std::string& buffer, KSmartPtr<KHTTPRequest>* request, uint64_t* consumed);

    int32_t errorStatus() const { return m_errorStatus; }
    const std::string& errorText() const { return m_errorText; }

private:
    Status fail(int32_t status, const char* text);

    const KHTTPParserLimits m_limits;
    int32_t m_errorStatus = 0;
    std::string m_errorText;
};
