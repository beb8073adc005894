#include "KHTTPRequestParser.h"

#include "KHTTPHeader.h"
#include "KHTTPRequest.h"

#include <algorithm>
#include <string_view>
#include <tuple>
#include <utility>

namespace {

const uint64_t kMaxRequestLine = 8192;
const std::string_view kHost = "Host";
const std::string_view kContentLength = "Content-Length";
const std::string_view kTransferEncoding = "Transfer-Encoding";

// RFC 9110's tchar: the characters of a method or a field name.
bool isTokenChar(unsigned char c) {
    if (c >= '0' && c <= '9')
        return true;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return true;
    switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '*':
    case '+':
    case '-':
    case '.':
    case '^':
    case '_':
    case '`':
    case '|':
    case '~':
        return true;
    default:
        return false;
    }
}

bool isToken(std::string_view text) {
    if (text.empty())
        return false;
    for (char c : text)
        if (!isTokenChar(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Visible ASCII without blanks: what an origin-form target may hold.
bool isTargetChar(unsigned char c) { return c > 0x20 && c < 0x7f; }

// Field values: visible characters, blanks and tabs, and bytes of UTF-8 or Latin-1 text; never
// a control character, so a value cannot carry a line end of its own into a response.
bool isFieldValueChar(unsigned char c) { return c == '\t' || (c >= 0x20 && c != 0x7f); }

std::string_view trimmed(std::string_view text) {
    size_t start = 0;
    size_t end = text.size();
    while (start < end && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.substr(start, end - start);
}

}  // namespace

KHTTPRequestParser::Status KHTTPRequestParser::fail(int32_t status, const char* text) {
    m_errorStatus = status;
    m_errorText = text;
    return Failed;
}

KHTTPRequestParser::Status KHTTPRequestParser::parse(const std::string& buffer, KSmartPtr<KHTTPRequest>* request,
                                                     uint64_t* consumed) {
    if (m_errorStatus)
        return Failed;
    // Empty lines before a request are allowed by RFC 9112 (section 2.2), a few of them.
    size_t start = 0;
    while (start + 1 < buffer.size() && buffer[start] == '\r' && buffer[start + 1] == '\n' && start < 8)
        start += 2;
    const size_t headerEnd = buffer.find("\r\n\r\n", start);
    // The request line has a bound of its own within the header's, so a long target is told
    // apart from a large header.
    const uint64_t maxLine = m_limits.maxHeaderBytes < kMaxRequestLine ? m_limits.maxHeaderBytes : kMaxRequestLine;
    const size_t lineEnd = buffer.find("\r\n", start);
    if ((lineEnd == std::string::npos ? buffer.size() : lineEnd) - start > maxLine)
        return fail(414, "Request line too long");
    if (headerEnd == std::string::npos) {
        if (buffer.size() - start > m_limits.maxHeaderBytes)
            return fail(431, "Request header too large");
        return NeedMore;
    }
    if (headerEnd + 4 - start > m_limits.maxHeaderBytes)
        return fail(431, "Request header too large");

    // Request line: method SP target SP HTTP/1.x. The lines are read in place; only what the
    // request keeps is copied.
    const std::string_view whole(buffer);
    const std::string_view line = whole.substr(start, lineEnd - start);
    const size_t firstSpace = line.find(' ');
    const size_t lastSpace = line.rfind(' ');
    if (firstSpace == std::string::npos || lastSpace == firstSpace)
        return fail(400, "Malformed request line");
    const std::string_view method = line.substr(0, firstSpace);
    const std::string_view target = line.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    const std::string_view version = line.substr(lastSpace + 1);
    if (!isToken(method))
        return fail(400, "Malformed method");
    if (target.empty() || target[0] != '/')
        return fail(400, "Malformed request target");
    for (char c : target)
        if (!isTargetChar(static_cast<unsigned char>(c)))
            return fail(400, "Malformed request target");
    if (version.size() != 8 || version.compare(0, 7, "HTTP/1.") != 0)
        return fail(version.compare(0, 5, "HTTP/") == 0 ? 505 : 400, "Unsupported HTTP version");
    if (version[7] != '0' && version[7] != '1')
        return fail(505, "Unsupported HTTP version");
    const int32_t minorVersion = version[7] - '0';

    // A request of the connection's that its handlers let go of is filled again, with its buffers.
    KHTTPRequest* const previous = request->get();
    const bool refill = previous && previous->retainCount() == 1 && previous->header()->retainCount() == 1;
    KSmartPtr<KHTTPHeader> header = refill ? KSmartPtr<KHTTPHeader>(previous->header()) : kNew<KHTTPHeader>();
    header->m_fields.clear();
    // One line end per field: the list is made its size at once rather than grown field by field.
    const size_t lineCount =
        static_cast<size_t>(std::count(whole.begin() + long(lineEnd) + 2, whole.begin() + long(headerEnd) + 2, '\n'));
    header->m_fields.reserve(lineCount < m_limits.maxHeaderFields ? lineCount : m_limits.maxHeaderFields);
    // The fields the framing depends on are noted as they pass, so no second walk looks for them.
    uint64_t fieldCount = 0;
    uint64_t hostCount = 0;
    uint64_t lengthCount = 0;
    bool transferEncoding = false;
    std::string_view lengthText;
    size_t position = lineEnd + 2;
    while (position < headerEnd + 2) {
        const size_t end = buffer.find("\r\n", position);
        const std::string_view fieldLine = whole.substr(position, end - position);
        position = end + 2;
        if (++fieldCount > m_limits.maxHeaderFields)
            return fail(431, "Too many header fields");
        // Folded lines and blanks before the colon are refused (RFC 9112 section 5): they are
        // where two readers of one message disagree.
        if (fieldLine.empty() || fieldLine[0] == ' ' || fieldLine[0] == '\t')
            return fail(400, "Malformed header field");
        const size_t colon = fieldLine.find(':');
        if (colon == std::string::npos)
            return fail(400, "Malformed header field");
        const std::string_view name = fieldLine.substr(0, colon);
        if (!isToken(name))
            return fail(400, "Malformed header field");
        const std::string_view value = trimmed(fieldLine.substr(colon + 1));
        for (char c : value)
            if (!isFieldValueChar(static_cast<unsigned char>(c)))
                return fail(400, "Malformed header field");
        if (khttpEqualsIgnoringCase(name, kHost)) {
            ++hostCount;
        } else if (khttpEqualsIgnoringCase(name, kContentLength)) {
            if (++lengthCount == 1)
                lengthText = value;
        } else if (khttpEqualsIgnoringCase(name, kTransferEncoding)) {
            transferEncoding = true;
        }
        header->m_fields.emplace_back(std::piecewise_construct, std::forward_as_tuple(name.data(), name.size()),
                                      std::forward_as_tuple(value.data(), value.size()));
    }
    if (minorVersion >= 1 && hostCount != 1)
        return fail(400, "Missing or repeated Host");
    if (transferEncoding)
        return fail(501, "Transfer-Encoding is not supported");

    uint64_t bodyLength = 0;
    if (lengthCount > 1)
        return fail(400, "Repeated Content-Length");
    if (lengthCount == 1) {
        if (lengthText.empty() || lengthText.size() > 19)
            return fail(400, "Malformed Content-Length");
        for (char c : lengthText) {
            if (c < '0' || c > '9')
                return fail(400, "Malformed Content-Length");
            bodyLength = bodyLength * 10 + static_cast<uint64_t>(c - '0');
        }
        if (bodyLength > m_limits.maxBodyBytes)
            return fail(413, "Request body too large");
    }
    const uint64_t bodyStart = headerEnd + 4;
    if (buffer.size() - bodyStart < bodyLength)
        return NeedMore;

    if (refill)
        previous->refill(method, target, minorVersion, whole.substr(bodyStart, bodyLength));
    else
        *request = kNew<KHTTPRequest>(std::string(method), std::string(target), minorVersion, header,
                                      buffer.substr(bodyStart, bodyLength));
    *consumed = bodyStart + bodyLength;
    return Complete;
}
