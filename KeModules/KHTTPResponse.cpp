#include "KHTTPResponse.h"

#include "KHTTPHeader.h"
#include "core/KData.h"
#include "core/KString.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace {

const std::string_view kContentLength = "Content-Length";
const std::string_view kConnection = "Connection";
const std::string_view kContentType = "Content-Type";

}  // namespace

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
    std::string out;
    appendTo(out, keepAlive, withBody);
    return out;
}

namespace {

char* put(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

}  // namespace

void KHTTPResponse::appendTo(std::string& out, bool keepAlive, bool withBody) const {
    static const std::string_view kDefaultType = "Content-Type: text/plain; charset=utf-8\r\n";
    static const std::string_view kNoSniff = "X-Content-Type-Options: nosniff\r\n";
    static const std::string_view kKeepAlive = "Connection: keep-alive\r\n\r\n";
    static const std::string_view kClose = "Connection: close\r\n\r\n";
    const std::string_view reason = reasonPhrase(m_status);
    const KHTTPHeader::Fields& fields = m_header->fields();
    char status[16];
    const size_t statusLength =
        static_cast<size_t>(std::to_chars(status, status + sizeof status, m_status).ptr - status);
    char length[24];
    const size_t lengthLength =
        static_cast<size_t>(std::to_chars(length, length + sizeof length, m_body.size()).ptr - length);
    // The whole answer is measured first and written in place: one growth of `out` at most and
    // no append calls for the short pieces.
    const std::string_view connection = keepAlive ? kKeepAlive : kClose;
    size_t size =
        9 + statusLength + 1 + reason.size() + 2 + kNoSniff.size() + 16 + lengthLength + 2 + connection.size();
    bool typed = false;
    for (const auto& field : fields) {
        if (khttpEqualsIgnoringCase(field.first, kContentLength) || khttpEqualsIgnoringCase(field.first, kConnection))
            continue;
        typed = typed || khttpEqualsIgnoringCase(field.first, kContentType);
        size += field.first.size() + field.second.size() + 4;
    }
    // Bodies without a type of their own are plain text: a browser must never sniff them as HTML.
    if (!typed)
        size += kDefaultType.size();
    if (withBody)
        size += m_body.size();
    const size_t offset = out.size();
    out.resize(offset + size);
    char* at = &out[offset];

    at = put(at, "HTTP/1.1 ");
    at = put(at, std::string_view(status, statusLength));
    *at++ = ' ';
    at = put(at, reason);
    at = put(at, "\r\n");
    for (const auto& field : fields) {
        if (khttpEqualsIgnoringCase(field.first, kContentLength) || khttpEqualsIgnoringCase(field.first, kConnection))
            continue;
        at = put(at, field.first);
        at = put(at, ": ");
        at = put(at, field.second);
        at = put(at, "\r\n");
    }
    if (!typed)
        at = put(at, kDefaultType);
    at = put(at, kNoSniff);
    at = put(at, "Content-Length: ");
    at = put(at, std::string_view(length, lengthLength));
    at = put(at, "\r\n");
    at = put(at, connection);
    if (withBody)
        put(at, m_body);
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
