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
// The largest field list whose storage a thread keeps for its next response.
const size_t kSpareFieldCapacity = 16;

// What a thread keeps of the last response that ended on it: its memory and its field list
// (emptied, its storage kept). A server answers on one thread, request after request, so its
// next response takes both and allocates neither again.
struct ThreadSpares {
    void* block = nullptr;
    KHTTPHeader::Fields fields;
    ~ThreadSpares();
};

// Set once the thread's spares are gone: a response that ends after them, as the thread ends,
// frees its memory the ordinary way.
thread_local bool tSparesGone = false;
thread_local ThreadSpares tSpares;

ThreadSpares::~ThreadSpares() {
    tSparesGone = true;
    memoryFreeIfNotNull(block);
}

}  // namespace

KHTTPResponse::KHTTPResponse(int32_t status, std::string body)
    : m_status(status), m_header(this), m_body(std::move(body)) {
    if (!tSparesGone && tSpares.fields.capacity())
        m_header.m_fields.swap(tSpares.fields);
}

void* KHTTPResponse::operator new(size_t size) {
    if (size == sizeof(KHTTPResponse) && !tSparesGone && tSpares.block) {
        void* block = tSpares.block;
        tSpares.block = nullptr;
        return block;
    }
    return memoryAllocate(size);
}

void KHTTPResponse::operator delete(void* block, size_t size) {
    if (block && size == sizeof(KHTTPResponse) && !tSparesGone && !tSpares.block) {
        tSpares.block = block;
        return;
    }
    memoryFreeIfNotNull(block);
}

void KHTTPResponse::deleteThis() {
    // The last hold on the header ends both; until then the header keeps the memory.
    m_header.release();
}

void KHTTPResponse::OwnHeader::deleteThis() {
    // The response let go of its header in its own end, so nobody holds either now.
    m_owner->finish();
}

void KHTTPResponse::finish() {
    KHTTPHeader::Fields& fields = m_header.m_fields;
    if (!tSparesGone && fields.capacity() <= kSpareFieldCapacity && !tSpares.fields.capacity()) {
        fields.clear();
        tSpares.fields.swap(fields);
    }
    MObject::deleteThis();
}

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

// "HTTP/1.1 <status> <reason>\r\n": the common ones as they stand, others written into `scratch`
// (64 bytes hold every one).
std::string_view statusLine(int32_t status, char* scratch) {
    switch (status) {
    case 200:
        return "HTTP/1.1 200 OK\r\n";
    case 404:
        return "HTTP/1.1 404 Not Found\r\n";
    default:
        break;
    }
    char* at = put(scratch, "HTTP/1.1 ");
    at = std::to_chars(at, scratch + 20, status).ptr;
    *at++ = ' ';
    at = put(at, KHTTPResponse::reasonPhrase(status));
    at = put(at, "\r\n");
    return std::string_view(scratch, static_cast<size_t>(at - scratch));
}

}  // namespace

void KHTTPResponse::appendTo(std::string& out, bool keepAlive, bool withBody) const {
    // The fixed lines go out as whole pieces: an answer is a handful of copies.
    // Bodies without a type of their own are plain text: a browser must never sniff them as HTML.
    static constexpr std::string_view kUntypedTail = "Content-Type: text/plain; charset=utf-8\r\n"
                                                     "X-Content-Type-Options: nosniff\r\n"
                                                     "Content-Length: ";
    static constexpr std::string_view kTypedTail = kUntypedTail.substr(kUntypedTail.find("X-Content"));
    static constexpr std::string_view kKeepAlive = "\r\nConnection: keep-alive\r\n\r\n";
    static constexpr std::string_view kClose = "\r\nConnection: close\r\n\r\n";
    char scratch[64];
    const std::string_view status = statusLine(m_status, scratch);
    const KHTTPHeader::Fields& fields = m_header.fields();
    char length[24];
    const size_t lengthLength =
        static_cast<size_t>(std::to_chars(length, length + sizeof length, m_body.size()).ptr - length);
    // The whole answer is measured first and written in place: one growth of `out` at most.
    // The server writes the framing fields itself; a handler's own are left out.
    const std::string_view connection = keepAlive ? kKeepAlive : kClose;
    size_t size = status.size() + lengthLength + connection.size();
    bool typed = false;
    bool framing = false;
    for (const auto& field : fields) {
        if (khttpEqualsIgnoringCase(field.first, kContentLength) || khttpEqualsIgnoringCase(field.first, kConnection)) {
            framing = true;
            continue;
        }
        typed = typed || khttpEqualsIgnoringCase(field.first, kContentType);
        size += field.first.size() + field.second.size() + 4;
    }
    const std::string_view tail = typed ? kTypedTail : kUntypedTail;
    size += tail.size();
    if (withBody)
        size += m_body.size();
    const size_t offset = out.size();
    out.resize(offset + size);
    char* at = &out[offset];

    at = put(at, status);
    for (const auto& field : fields) {
        if (framing &&
            (khttpEqualsIgnoringCase(field.first, kContentLength) || khttpEqualsIgnoringCase(field.first, kConnection)))
            continue;
        at = put(at, field.first);
        *at++ = ':';
        *at++ = ' ';
        at = put(at, field.second);
        *at++ = '\r';
        *at++ = '\n';
    }
    at = put(at, tail);
    at = put(at, std::string_view(length, lengthLength));
    at = put(at, connection);
    if (withBody)
        put(at, m_body);
}

KSmartPtr<KString> KHTTPResponse::description() {
    std::string text = "<KHTTPResponse " + std::to_string(m_status);
    for (const auto& field : m_header.fields()) {
        const bool secret = khttpEqualsIgnoringCase(field.first, "Set-Cookie") ||
                            khttpEqualsIgnoringCase(field.first, "Authorization") ||
                            khttpEqualsIgnoringCase(field.first, "Cookie");
        text += "\n" + field.first + ": " + (secret ? std::string("<hidden>") : field.second);
    }
    text += ">";
    return KString::stringWithStdString(text, KStringEncodingUTF8);
}
