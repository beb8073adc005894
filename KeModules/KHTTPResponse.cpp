#include "KHTTPResponse.h"

#include "KHTTPHeader.h"
#include "core/KData.h"
#include "core/KString.h"

KHTTPResponse::KHTTPResponse(int32_t status, std::string body)
    : m_status(status), m_header(kNew<KHTTPHeader>()), m_body(std::move(body)) {}

KSmartPtr<KHTTPResponse> KHTTPResponse::responseWithData(KString* body) { return responseWithDataStatus(body, 200); }

KSmartPtr<KHTTPResponse> KHTTPResponse::responseWithDataStatus(KString* body, int32_t status) {
    return kNew<KHTTPResponse>(status, body ? std::string(body->UTF8String()) : std::string());
}

KSmartPtr<KHTTPResponse> KHTTPResponse::responseWithDataContentType(KData* body, KString* contentType, int32_t status) {
    std::string bytes;
    if (body && body->length())
        bytes.assign(static_cast<const char*>(body->bytes()), body->length());
    KSmartPtr<KHTTPResponse> response = kNew<KHTTPResponse>(status, std::move(bytes));
    if (contentType)
        response->header()->set("Content-Type", contentType->UTF8String());
    return response;
}

const char* KHTTPResponse::reasonPhrase(int32_t status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 411:
        return "Length Required";
    case 413:
        return "Content Too Large";
    case 414:
        return "URI Too Long";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Unknown";
    }
}

std::string KHTTPResponse::serialize(bool keepAlive, bool withBody) const {
    std::string out = "HTTP/1.1 " + std::to_string(m_status) + " " + reasonPhrase(m_status) + "\r\n";
    for (const auto& field : m_header->fields()) {
        if (khttpEqualsIgnoringCase(field.first, "Content-Length") ||
            khttpEqualsIgnoringCase(field.first, "Connection"))
            continue;
        out += field.first + ": " + field.second + "\r\n";
    }
    // Bodies without a type of their own are plain text: a browser must never sniff them as HTML.
    if (!m_header->find("Content-Type"))
        out += "Content-Type: text/plain; charset=utf-8\r\n";
    out += "X-Content-Type-Options: nosniff\r\n";
    out += "Content-Length: " + std::to_string(m_body.size()) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    if (withBody)
        out += m_body;
    return out;
}

KSmartPtr<KString> KHTTPResponse::description() {
    std::string text = "<KHTTPResponse " + std::to_string(m_status);
    for (const auto& field : m_header->fields()) {
        const bool secret = khttpEqualsIgnoringCase(field.first, "Set-Cookie") ||
                            khttpEqualsIgnoringCase(field.first, "Authorization") ||
                            khttpEqualsIgnoringCase(field.first, "Cookie");
        text += "\n" + field.first + ": " + (secret ? std::string("<hidden>") : field.second);
    }
    text += ">";
    return KString::stringWithStdString(text, KStringEncodingUTF8);
}
