#include "KHTTPRequest.h"

#include "KHTTPHeader.h"
#include "core/KData.h"
#include "core/KHex.h"
#include "core/KString.h"
#include "crypto/KBase64.h"

#include <cstdint>

bool khttpConstantTimeEquals(const std::string& a, const std::string& b) {
    // The length is not a secret worth hiding (the client chose one side), the bytes are.
    const size_t n = a.size() > b.size() ? a.size() : b.size();
    unsigned char difference = a.size() == b.size() ? 0 : 1;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        difference = static_cast<unsigned char>(difference | (x ^ y));
    }
    return difference == 0;
}

std::string khttpPercentDecode(const std::string& text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            const int high = hexDigitValue(uint8_t(text[i + 1]));
            const int low = hexDigitValue(uint8_t(text[i + 2]));
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(plusIsSpace && c == '+' ? ' ' : c);
    }
    return out;
}

KHTTPRequest::KHTTPRequest(std::string method, std::string target, int32_t minorVersion, KSmartPtr<KHTTPHeader> header,
                           std::string body)
    : m_method(std::move(method)),
      m_target(std::move(target)),
      m_minorVersion(minorVersion),
      m_header(std::move(header)),
      m_body(std::move(body)) {}

void KHTTPRequest::refill(std::string_view method, std::string_view target, int32_t minorVersion,
                          std::string_view body) {
    // A client on a kept connection mostly repeats its method and often its target: what is
    // already there is kept rather than written again.
    if (std::string_view(m_method) != method)
        m_method.assign(method.data(), method.size());
    if (std::string_view(m_target) != target)
        m_target.assign(target.data(), target.size());
    m_minorVersion = minorVersion;
    // Most requests have no body: clearing costs less than assigning nothing.
    if (body.empty())
        m_body.clear();
    else
        m_body.assign(body.data(), body.size());
}

KSmartPtr<KString> KHTTPRequest::url() { return KString::stringWithStdString(m_target, KStringEncodingUTF8); }

KSmartPtr<KString> KHTTPRequest::method() { return KString::stringWithStdString(m_method, KStringEncodingUTF8); }

KSmartPtr<KData> KHTTPRequest::body() {
    if (m_body.empty())
        return nullptr;
    return KData::dataWithBytes(m_body.data(), m_body.size());
}

std::string KHTTPRequest::path() const {
    const size_t mark = m_target.find('?');
    return mark == std::string::npos ? m_target : m_target.substr(0, mark);
}

std::string KHTTPRequest::query() const {
    const size_t mark = m_target.find('?');
    return mark == std::string::npos ? std::string() : m_target.substr(mark + 1);
}

KHTTPRequest::QueryItems KHTTPRequest::queryItems() const {
    QueryItems items;
    const std::string text = query();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = text.substr(start, end - start);
        if (!item.empty()) {
            const size_t equals = item.find('=');
            if (equals == std::string::npos)
                items.emplace_back(khttpPercentDecode(item, true), std::string());
            else
                items.emplace_back(khttpPercentDecode(item.substr(0, equals), true),
                                   khttpPercentDecode(item.substr(equals + 1), true));
        }
        start = end + 1;
    }
    return items;
}

bool KHTTPRequest::wantsKeepAlive() const {
    const std::string* connection = m_header->find("Connection");
    if (m_minorVersion >= 1)
        return !(connection && khttpEqualsIgnoringCase(*connection, "close"));
    return connection && khttpEqualsIgnoringCase(*connection, "keep-alive");
}

bool KHTTPRequest::basicAuthorization(KString* user, KString* password) {
    if (!user || !password)
        return true;
    const std::string credentials = std::string(user->UTF8String()) + ":" + password->UTF8String();
    const KSmartPtr<KString> encoded = base64EncodeBytes(credentials.data(), credentials.size());
    const std::string expected = std::string("Basic ") + (encoded ? encoded->UTF8String() : "");
    const std::string* given = m_header->find("Authorization");
    // Compared whole, scheme included, so the time does not depend on where a mismatch lies.
    return khttpConstantTimeEquals(given ? *given : std::string(), expected);
}
