// One HTTP request as the server read it: method, target, header and body.
#pragma once

#include "core/KObject.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class KData;
class KHTTPHeader;
class KString;

K_CLASS_STATICS(KHTTPRequest);

class KHTTPRequest : public KInherits<KObject, KHTTPRequest_statics::typeNameVal> {
public:
    typedef std::vector<std::pair<std::string, std::string>> QueryItems;

    KHTTPRequest(std::string method, std::string target, int32_t minorVersion, KSmartPtr<KHTTPHeader> header,
                 std::string body);

    // The request target as it came (path and query, origin form).
    KSmartPtr<KString> url();
    KSmartPtr<KString> method();
    KHTTPHeader* header() const { return m_header.get(); }
    // Null when the request had no body.
    KSmartPtr<KData> body();

    // True when either name or password is null. Otherwise true only when "Authorization" is
    // "Basic", one blank and the Base64 of "name:password" (UTF-8); the comparison takes the
    // same time wherever the texts differ, so a client cannot learn the password byte by byte.
    bool basicAuthorization(KString* user, KString* password);

    const std::string& methodText() const { return m_method; }
    const std::string& target() const { return m_target; }
    // The target's path, percent-decoding left to the reader, and its query after "?".
    std::string path() const;
    std::string query() const;
    // The query's name=value pairs, "+" and percent escapes decoded, in order.
    QueryItems queryItems() const;
    const std::string& bodyText() const { return m_body; }
    int32_t minorVersion() const { return m_minorVersion; }
    // What the client asked of the connection: HTTP/1.1 keeps it unless "Connection: close",
    // HTTP/1.0 closes it unless "Connection: keep-alive".
    bool wantsKeepAlive() const;

private:
    // The parser fills a request again that nobody else holds any more, keeping its buffers.
    friend class KHTTPRequestParser;
    void refill(std::string_view method, std::string_view target, int32_t minorVersion, std::string_view body);

    std::string m_method;
    std::string m_target;
    int32_t m_minorVersion;
    const KSmartPtr<KHTTPHeader> m_header;
    std::string m_body;
};

// Compares without an early exit, so the time taken does not tell where the texts differ.
bool khttpConstantTimeEquals(const std::string& a, const std::string& b);
// Percent escapes and, with `plusIsSpace`, "+" decoded; a broken escape is kept as it stands.
std::string khttpPercentDecode(const std::string& text, bool plusIsSpace);
