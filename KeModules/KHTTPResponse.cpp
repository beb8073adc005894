#include "KHTTPResponse.h"

#include "KHTTPHeader.h"
#include "core/KData.h"
#include "core/KString.h"

#include <charconv>
#include <string_view>

namespace {

const std::string kContentLength = "Content-Length";
const std::string kConnection = "Connection";
const std::string kContentType = "Content-Type";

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

void KHTTPResponse::appendTo(std::string& out, bool keepAlive, bool withBody) const {
    static const std::string_view kDefaultType = "Content-Type: text/plain; charset=utf-8\r\n";
    static const std::string_view kNoSniff = "X-Content-Type-Options: nosniff\r\n";
    static const std::string_view kKeepAlive = "Connection: keep-alive\r\n\r\n";
    static const std::string_view kClose = "Connection: close\r\n\r\n";
    const std::string_view reason = reasonPhrase(m_status);
    const KHTTPHeader::Fields& fields = m_header->fields();
    // One reservation for the whole answer: the fixed lines, the fields, the numbers and the body.
    size_t size = 64 + reason.size() + kDefaultType.size() + kNoSniff.size() + kKeepAlive.size();
    for (const auto& field : fields)
        size += field.first.size() + field.second.size() + 4;
    if (withBody)
        size += m_body.size();
    out.reserve(out.size() + size);

    char number[24];
    out.append("HTTP/1.1 ", 9);
    out.append(number, static_cast<size_t>(std::to_chars(number, number + sizeof number, m_status).ptr - number));
    out.push_back(' ');
    out.append(reason);
    out.append("\r\n", 2);
    bool typed = false;
    for (const auto& field : fields) {
        if (khttpEqualsIgnoringCase(field.first, kContentLength) || khttpEqualsIgnoringCase(field.first, kConnection))
            continue;
        typed = typed || khttpEqualsIgnoringCase(field.first, kContentType);
        out.append(field.first);
        out.append(": ", 2);
        out.append(field.second);
        out.append("\r\n", 2);
    }
    // Bodies without a type of their own are plain text: a browser must never sniff them as HTML.
    if (!typed)
        out.append(kDefaultType);
    out.append(kNoSniff);
    out.append("Content-Length: ", 16);
    out.append(number, static_cast<size_t>(std::to_chars(number, number + sizeof number, m_body.size()).ptr - number));
    out.append("\r\n", 2);
    out.append(keepAlive ? kKeepAlive : kClose);
    if (withBody)
        out.append(m_body);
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
