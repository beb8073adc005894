// One HTTP response: status, header and body. The server adds Content-Length, Date-free
// framing and the Connection field when it writes it.
#pragma once

#include "KHTTPHeader.h"
#include "core/KObject.h"

#include <string>

class KData;
class KString;

K_CLASS_STATICS(KHTTPResponse);

class KHTTPResponse : public KInherits<KObject, KHTTPResponse_statics::typeNameVal> {
public:
    KHTTPResponse(int32_t status, std::string body);
    KHTTPResponse(const KHTTPResponse&) = delete;
    KHTTPResponse& operator=(const KHTTPResponse&) = delete;

    // Status 200 and the text as body, no Content-Type.
    static KSmartPtr<KHTTPResponse> responseWithData(KString* body);
    static KSmartPtr<KHTTPResponse> responseWithDataStatus(KString* body, int32_t status);
    static KSmartPtr<KHTTPResponse> responseWithDataContentType(KData* body, KString* contentType, int32_t status);

    KHTTPHeader* header() const { return const_cast<OwnHeader*>(&m_header); }
    int32_t status() const { return m_status; }
    int32_t statusCode() const { return m_status; }
    const std::string& bodyText() const { return m_body; }

    // The bytes on the wire: status line, the header with Content-Length and Connection set by
    // the server, the body (left out for HEAD).
    std::string serialize(bool keepAlive, bool withBody) const;
    // The same bytes added to the end of `out`.
    void appendTo(std::string& out, bool keepAlive, bool withBody) const;

    // The reason phrase of a status, "Unknown" for one this server never sends.
    static const char* reasonPhrase(int32_t status);

    // The status and the header fields; cookie and authorization values show as "<hidden>".
    KSmartPtr<KString> description() override;

    // The memory goes once the response and its header are both let go.
    void deleteThis() override;

    // A thread keeps the memory of the last response that ended there for the next one.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);

private:
    // The header lives inside the response, so that a response is one allocation. The response
    // holds it from its construction to its own end; whoever keeps the header beyond that keeps
    // the response's memory with it. A response made on the stack must not hand its header out.
    class OwnHeader final : public KHTTPHeader {
    public:
        explicit OwnHeader(KHTTPResponse* owner) : m_owner(owner) { retain(); }
        void deleteThis() override;

    private:
        KHTTPResponse* const m_owner;
    };

    // The end of both: the field list's storage is kept for the thread's next response.
    void finish();

    const int32_t m_status;
    OwnHeader m_header;
    const std::string m_body;
};
