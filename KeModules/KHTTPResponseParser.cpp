/*
 * Turns the bytes of an HTTP/1.x response, handed over in pieces of any size, into a status,
 * header fields and a body. append gathers them in m_buffer, where parseHead waits for a whole
 * header, passes over informational answers and picks the framing; parseBody then moves bytes to
 * m_body by that framing. Both cut what they have used off the front of m_buffer, so a later
 * append resumes where the last one stopped. finish tells of the connection's end, which is what
 * completes a body framed by neither length nor chunks. Once the status is Complete or Failed,
 * append and finish change nothing.
 */
#include "KHTTPResponseParser.h"

#include "KHTTPHeader.h"
#include "KHTTPResponse.h"
#include "core/KHex.h"

#include <algorithm>

namespace {

// Takes visible ASCII except the colon. Blanks are refused, so a folded line or a space before the
// colon fails as a field name.
bool isToken(const std::string& text) {
    if (text.empty())
        return false;
    for (unsigned char c : text)
        if (c <= 32 || c >= 127 || c == ':')
            return false;
    return true;
}

// Decimal digits only, at most 18 of them; -1 otherwise.
int64_t decimal(const std::string& text) {
    // Eighteen digits stay below 10^18, which int64_t holds, so the sum below cannot overflow.
    if (text.empty() || text.size() > 18)
        return -1;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Hex digits, at most 15 of them (chunk extensions after ";" are ignored); -1 otherwise.
int64_t hexSize(const std::string& line) {
    // "1A;name=value" is cut to "1A", which is 26. Without a ";" find gives npos and substr takes
    // the whole line.
    const std::string digits = KHTTPHeader::trimmedValue(line.substr(0, line.find(';')));
    return hexNumber(digits.data(), digits.size());
}

}  // namespace

// Failed is final, so the unread bytes are dropped; a response whose header was already accepted
// stays in m_response.
KHTTPResponseParser::Status KHTTPResponseParser::fail(const char* why) {
    m_failure = why;
    m_status = Failed;
    m_buffer.clear();
    return m_status;
}

KHTTPResponseParser::Status KHTTPResponseParser::append(const char* bytes, uint64_t length) {
    if (m_status != NeedMore)
        return m_status;
    m_buffer.append(bytes, length);
    while (!m_response) {
        m_informational = false;
        const Status status = parseHead();
        // NeedMore has three meanings here: with m_response set the body is next, with
        // m_informational set another header may already be buffered, and with neither more bytes
        // must arrive.
        if (status != NeedMore || (!m_response && !m_informational))
            return status;
    }
    return parseBody();
}

KHTTPResponseParser::Status KHTTPResponseParser::finish() {
    if (m_status != NeedMore)
        return m_status;
    if (m_response && m_framing == UntilClose) {
        m_status = Complete;
        return m_status;
    }
    return fail(m_response ? "the connection ended inside the body" : "the connection ended before the header");
}

KHTTPResponseParser::Status KHTTPResponseParser::parseHead() {
    const size_t end = m_buffer.find("\r\n\r\n");
    if (end == std::string::npos) {
        if (m_buffer.size() > m_limits.maxHeaderBytes)
            return fail("header too long");
        return NeedMore;
    }
    if (end + 4 > m_limits.maxHeaderBytes)
        return fail("header too long");
    // Keeps the last line's own "\r\n", so the searches below find an end for every line. Without
    // fields, position equals head.size() and the loop is skipped.
    const std::string head = m_buffer.substr(0, end + 2);
    m_buffer.erase(0, end + 4);

    size_t lineEnd = head.find("\r\n");
    const std::string statusLine = head.substr(0, lineEnd);
    // "HTTP/1.x NNN reason"
    if (statusLine.size() < 12 || statusLine.compare(0, 7, "HTTP/1.") != 0 || statusLine[7] < '0' ||
        statusLine[7] > '9' || statusLine[8] != ' ')
        return fail("bad status line");
    // "HTTP/1.1 200" is 12 characters with the code at 9 to 11, so the reason may be missing;
    // "2000" fails on its thirteenth character.
    const int64_t code = decimal(statusLine.substr(9, 3));
    if (code < 100 || code > 999 || (statusLine.size() > 12 && statusLine[12] != ' '))
        return fail("bad status code");

    KSmartPtr<KHTTPResponse> response = kNew<KHTTPResponse>(static_cast<int32_t>(code), std::string());
    KHTTPHeader* header = response->header();
    uint64_t fields = 0;
    size_t position = lineEnd + 2;
    while (position < head.size()) {
        lineEnd = head.find("\r\n", position);
        const std::string line = head.substr(position, lineEnd - position);
        position = lineEnd + 2;
        if (++fields > m_limits.maxHeaderFields)
            return fail("too many header fields");
        const size_t colon = line.find(':');
        if (colon == std::string::npos || !isToken(line.substr(0, colon)))
            return fail("bad header field");
        const std::string value = KHTTPHeader::trimmedValue(line.substr(colon + 1));
        // Unsigned, so that bytes from 128 up pass rather than count as negative and below 32.
        for (unsigned char c : value)
            if (c < 32 && c != '\t')
                return fail("control character in a header value");
        header->add(line.substr(0, colon), value);
    }

    // Informational answers (100 Continue and the like) come before the real one.
    if (code >= 100 && code < 200) {
        m_informational = true;
        return NeedMore;
    }

    const std::string* transfer = header->find("Transfer-Encoding");
    const std::string* length = header->find("Content-Length");
    // The order decides: a response without a body ignores both fields, and Transfer-Encoding wins
    // over Content-Length.
    if (m_head || code == 204 || code == 304) {
        m_framing = NoBody;
    } else if (transfer) {
        if (!khttpEqualsIgnoringCase(KHTTPHeader::trimmedValue(*transfer), "chunked"))
            return fail("unknown transfer encoding");
        m_framing = Chunked;
    } else if (length) {
        if (header->countOf("Content-Length") != 1)
            return fail("several Content-Length fields");
        const int64_t value = decimal(*length);
        if (value < 0)
            return fail("bad Content-Length");
        if (static_cast<uint64_t>(value) > m_limits.maxBodyBytes)
            return fail("body too long");
        m_framing = Length;
        m_remaining = static_cast<uint64_t>(value);
    } else {
        m_framing = UntilClose;
    }
    // Set last, so a response in m_response has its framing chosen.
    m_response = response;
    return NeedMore;
}

KHTTPResponseParser::Status KHTTPResponseParser::parseBody() {
    switch (m_framing) {
    case NoBody:
        m_status = Complete;
        return m_status;
    case Length: {
        // Bytes beyond the length stay in m_buffer. A length of 0 completes at once.
        const uint64_t take = std::min<uint64_t>(m_remaining, m_buffer.size());
        m_body.append(m_buffer, 0, take);
        m_buffer.erase(0, take);
        m_remaining -= take;
        if (m_remaining == 0)
            m_status = Complete;
        return m_status;
    }
    case UntilClose:
        if (m_body.size() + m_buffer.size() > m_limits.maxBodyBytes)
            return fail("body too long");
        m_body += m_buffer;
        m_buffer.clear();
        return NeedMore;
    case Chunked:
        break;
    }
    // "4\r\nWiki\r\n0\r\n\r\n" goes from ChunkSize (4) to ChunkData, to ChunkDataEnd for the empty
    // rest of the line, to ChunkSize (0), then to Trailer, whose empty line completes it.
    for (;;) {
        if (m_chunkState == ChunkData) {
            const uint64_t take = std::min<uint64_t>(m_remaining, m_buffer.size());
            m_body.append(m_buffer, 0, take);
            m_buffer.erase(0, take);
            m_remaining -= take;
            if (m_remaining > 0)
                return NeedMore;
            m_chunkState = ChunkDataEnd;
        }
        const size_t lineEnd = m_buffer.find("\r\n");
        if (lineEnd == std::string::npos) {
            if (m_buffer.size() > 4096)
                return fail("chunk line too long");
            return NeedMore;
        }
        const std::string line = m_buffer.substr(0, lineEnd);
        m_buffer.erase(0, lineEnd + 2);
        if (m_chunkState == ChunkDataEnd) {
            if (!line.empty())
                return fail("chunk data too long");
            m_chunkState = ChunkSize;
        } else if (m_chunkState == ChunkSize) {
            const int64_t size = hexSize(line);
            if (size < 0)
                return fail("bad chunk size");
            // Checked on the announced size, before any of the chunk is stored.
            if (m_body.size() + static_cast<uint64_t>(size) > m_limits.maxBodyBytes)
                return fail("body too long");
            if (size == 0) {
                m_chunkState = Trailer;
            } else {
                m_remaining = static_cast<uint64_t>(size);
                m_chunkState = ChunkData;
            }
        } else {
            // Trailer fields are read past; an empty line ends the response.
            if (line.empty()) {
                m_status = Complete;
                return m_status;
            }
        }
    }
}
