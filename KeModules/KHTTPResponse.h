// One HTTP response: status, header and body. The server adds Content-Length, Date-free
// framing and the Connection field when it writes it.
#pragma once

#include "core/KObject.h"

#include <string>

class KData;
class KHTTPHeader;
class KString;

K_CLASS_STATICS(KHTTPResponse);

class KHTTPResponse : public KInherits<KObject, KHTTPResponse_statics::typeNameVal> {
public:
    KHTTPResponse(int32_t status, std::string body);

    // Status 200 and the text as body, no Content-Type.
    static KSmartPtr<KHTTPResponse> responseWithData(KString* body);
    static KSmartPtr<KHTTPResponse> responseWithDataStatus(KString* body, int32_t status);
    static KSmartPtr<KHTTPResponse> responseWithDataContentType(KData* body, KString* contentType, int32_t status);

    KHTTPHeader* header() const { return m_header.get(); }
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

private:
    const int32_t m_status;
    const KSmartPtr<KHTTPHeader> m_header;
    const std::string m_body;
};
