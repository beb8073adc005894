#include "KHTTPRequestParser.h"

#include "KHTTPHeader.h"
#include "KHTTPRequest.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <tuple>
#include <utility>

namespace {

const uint64_t kMaxRequestLine = 8192;
const std::string_view kHost = "Host";
const std::string_view kContentLength = "Content-Length";
const std::string_view kTransferEncoding = "Transfer-Encoding";

// What each byte may be, as a table: one look-up per byte.
enum : unsigned char {
    // RFC 9110's tchar: the characters of a method or a field name.
    kToken = 1,
    // Visible ASCII without blanks: what an origin-form target may hold.
    kTarget = 2,
    // Field values: visible characters, blanks and tabs, and bytes of UTF-8 or Latin-1 text;
    // never a control character, so a value cannot carry a line end of its own into a response.
    kFieldValue = 4,
};

struct CharClasses {
    unsigned char of[256] = {};
    constexpr CharClasses() {
        for (int c = 0; c < 256; ++c) {
            if (c > 0x20 && c < 0x7f)
                of[c] |= kTarget;
            if (c == '\t' || (c >= 0x20 && c != 0x7f))
                of[c] |= kFieldValue;
        }
        for (int c = '0'; c <= '9'; ++c)
            of[c] |= kToken;
        for (int c = 'a'; c <= 'z'; ++c) {
            of[c] |= kToken;
            of[c - 'a' + 'A'] |= kToken;
        }
        for (const char c : std::string_view("!#$%&'*+-.^_`|~"))
            of[static_cast<unsigned char>(c)] |= kToken;
    }
};
constexpr CharClasses kCharClasses;

// True when every byte of the text is of that class.
bool allOf(std::string_view text, unsigned char charClass) {
    for (const char c : text)
        if (!(kCharClasses.of[static_cast<unsigned char>(c)] & charClass))
            return false;
    return true;
}

bool isToken(std::string_view text) { return !text.empty() && allOf(text, kToken); }

// The first "\r\n" at or after `from`, or npos. Found by its line feed, which is rarer than the
// carriage return a search for the pair's first byte stops at.
size_t findLineEnd(std::string_view text, size_t from) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* at = begin + (from < text.size() ? from + 1 : text.size());
    while (at < end) {
        const char* feed = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
        if (!feed)
            break;
        if (feed[-1] == '\r')
            return static_cast<size_t>(feed - 1 - begin);
        at = feed + 1;
    }
    return std::string_view::npos;
}

// Where a request's lines end, found in one walk over its line feeds from `start`: the first
// "\r\n" (the request line's end), the first "\r\n\r\n" (the header's end) and how many line
// feeds lie between the two.
struct HeaderScan {
    size_t lineEnd = std::string_view::npos;
    size_t headerEnd = std::string_view::npos;
    size_t fieldLines = 0;
};

HeaderScan scanHeader(std::string_view text, size_t start) {
    HeaderScan scan;
    size_t at = start;
    for (;;) {
        const size_t end = findLineEnd(text, at);
        if (end == std::string_view::npos)
            return scan;
        if (scan.lineEnd == std::string_view::npos)
            scan.lineEnd = end;
        else
            ++scan.fieldLines;
        if (end + 3 < text.size() && text[end + 2] == '\r' && text[end + 3] == '\n') {
            scan.headerEnd = end;
            return scan;
        }
        at = end + 2;
    }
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
    const std::string_view whole(buffer);
    const HeaderScan scan = scanHeader(whole, start);
    const size_t headerEnd = scan.headerEnd;
    // The request line has a bound of its own within the header's, so a long target is told
    // apart from a large header.
    const uint64_t maxLine = m_limits.maxHeaderBytes < kMaxRequestLine ? m_limits.maxHeaderBytes : kMaxRequestLine;
    const size_t lineEnd = scan.lineEnd;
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
    if (!allOf(target, kTarget))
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
    const size_t lineCount = scan.fieldLines;
    header->m_fields.reserve(lineCount < m_limits.maxHeaderFields ? lineCount : m_limits.maxHeaderFields);
    // The fields the framing depends on are noted as they pass, so no second walk looks for them.
    uint64_t fieldCount = 0;
    uint64_t hostCount = 0;
    uint64_t lengthCount = 0;
    bool transferEncoding = false;
    std::string_view lengthText;
    size_t position = lineEnd + 2;
    while (position < headerEnd + 2) {
        const size_t end = findLineEnd(whole, position);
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
        const std::string_view value = KHTTPHeader::trimmedValue(fieldLine.substr(colon + 1));
        if (!allOf(value, kFieldValue))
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
