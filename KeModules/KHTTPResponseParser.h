// Reads one HTTP/1.x response from bytes as they arrive: the status line, the header and the
// body framed by Content-Length, by chunks, or by the end of the connection. No sockets here:
// the client feeds what it read, the fuzzer feeds anything. Everything a server could make the
// client hold is bounded: the head, the number of fields, the body.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>
#include <string>

class KHTTPResponse;

struct KHTTPResponseLimits {
    // Status line and header fields together, line ends included.
    uint64_t maxHeaderBytes = 65536;
    uint64_t maxHeaderFields = 200;
    uint64_t maxBodyBytes = 64ull * 1024 * 1024;
};

class KHTTPResponseParser {
public:
    enum Status { NeedMore, Complete, Failed };

    explicit KHTTPResponseParser(const KHTTPResponseLimits& limits = KHTTPResponseLimits()) : m_limits(limits) {}

    // A response to HEAD has no body, whatever its header says.
    void setHeadRequest(bool head) { m_head = head; }
    // Takes the next bytes. Failed is final (a malformed head, chunk or bound passed).
    Status append(const char* bytes, uint64_t length);
    // The connection ended: a body framed by the end is then complete; anything else that is
    // not complete yet fails.
    Status finish();

    Status status() const { return m_status; }
    bool hasHead() const { return m_response != nullptr; }
    // After the head: status code and header (the response's own body stays empty).
    KHTTPResponse* response() const { return m_response.get(); }
    const std::string& body() const { return m_body; }
    // Why it failed, for the log.
    const char* failure() const { return m_failure; }

private:
    Status fail(const char* why);
    Status parseHead();
    Status parseBody();

    const KHTTPResponseLimits m_limits;
    bool m_head = false;
    bool m_informational = false;
    Status m_status = NeedMore;
    std::string m_buffer;
    KSmartPtr<KHTTPResponse> m_response;
    std::string m_body;
    // How the body ends: by length, by chunks, by the connection's end, or it has none.
    enum Framing { Length, Chunked, UntilClose, NoBody } m_framing = NoBody;
    uint64_t m_remaining = 0;
    // Chunked: waiting for a size line, inside a chunk's data, at its line end, in the trailer.
    enum ChunkState { ChunkSize, ChunkData, ChunkDataEnd, Trailer } m_chunkState = ChunkSize;
    const char* m_failure = "";
};
