#include "net/KProxyHandshake.h"

#include "core/KString.h"
#include "crypto/KBase64.h"

#include <arpa/inet.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

bool isIPv4(const std::string& host) {
    in_addr address;
    return inet_pton(AF_INET, host.c_str(), &address) == 1;
}

bool isIPv6(const std::string& host) {
    in6_addr address;
    return inet_pton(AF_INET6, host.c_str(), &address) == 1;
}

bool validPort(int64_t port) { return port > 0 && port <= 65535; }

// A host name may not carry what would end the request line or header.
bool validHostText(const std::string& host) {
    if (host.empty())
        return false;
    for (char c : host)
        if (c <= ' ' || c == 0x7f)
            return false;
    return true;
}

}  // namespace

KHTTPConnectHandshake::KHTTPConnectHandshake(const std::string& host, int64_t port, const char* user,
                                             const char* password) {
    if (!validHostText(host) || !validPort(port)) {
        fail(KResultInvalidArguments);
        return;
    }
    const std::string authority = (isIPv6(host) ? "[" + host + "]" : host) + ":" + std::to_string(port);
    m_output = "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\n";
    if (user && *user) {
        const std::string credentials = std::string(user) + ":" + (password ? password : "");
        KSmartPtr<KString> encoded = base64EncodeBytes(credentials.data(), credentials.size());
        m_output += "Proxy-Authorization: Basic " + std::string(KString::UTF8String(encoded)) + "\r\n";
    }
    m_output += "\r\n";
}

KProxyHandshake::Status KHTTPConnectHandshake::feed(uint8_t byte) {
    if (m_done)
        return m_error ? Failed : Open;
    m_header += char(byte);
    const size_t n = m_header.size();
    if ((n >= 4 && m_header.compare(n - 4, 4, "\r\n\r\n") == 0) || (n >= 2 && m_header.compare(n - 2, 2, "\n\n") == 0))
        return finishHeader();
    if (n >= kMaximumHeaderLength)
        return fail(KResultProxyConnectFailed);
    return NeedMore;
}

KProxyHandshake::Status KHTTPConnectHandshake::finishHeader() {
    // "HTTP/1.x NNN reason"
    if (m_header.compare(0, 7, "HTTP/1.") != 0 || m_header.size() < 12 || m_header[8] != ' ')
        return fail(KResultProxyConnectFailed);
    for (size_t i = 9; i < 12; ++i)
        if (!std::isdigit(static_cast<unsigned char>(m_header[i])))
            return fail(KResultProxyConnectFailed);
    if (m_header.size() > 12 && m_header[12] != ' ' && m_header[12] != '\r' && m_header[12] != '\n')
        return fail(KResultProxyConnectFailed);
    m_status = std::atoi(m_header.substr(9, 3).c_str());
    if (m_status >= 200 && m_status < 300)
        return open();
    // 407 asks for (other) credentials; some proxies answer bad Basic credentials with 401.
    if (m_status == 407 || m_status == 401)
        return fail(KResultProxyAuthFailed);
    return fail(KResultProxyConnectFailed);
}

KSOCKS5Handshake::KSOCKS5Handshake(const std::string& host, int64_t port, const char* user, const char* password) {
    if (!validHostText(host) || !validPort(port)) {
        fail(KResultInvalidArguments);
        return;
    }
    const bool withUser = user && *user;
    if (withUser) {
        const size_t userLength = std::strlen(user);
        const size_t passwordLength = password ? std::strlen(password) : 0;
        if (userLength > 255 || passwordLength > 255) {
            fail(KResultInvalidArguments);
            return;
        }
        m_auth = std::string(1, '\x01') + char(userLength) + user + char(passwordLength) + (password ? password : "");
    }
    m_request = std::string("\x05\x01\x00", 3);
    if (isIPv4(host)) {
        in_addr address;
        inet_pton(AF_INET, host.c_str(), &address);
        m_request += '\x01';
        m_request.append(reinterpret_cast<const char*>(&address), 4);
    } else if (isIPv6(host)) {
        in6_addr address;
        inet_pton(AF_INET6, host.c_str(), &address);
        m_request += '\x04';
        m_request.append(reinterpret_cast<const char*>(&address), 16);
    } else {
        if (host.size() > 255) {
            fail(KResultInvalidArguments);
            return;
        }
        m_request += '\x03';
        m_request += char(host.size());
        m_request += host;
    }
    m_request += char((port >> 8) & 0xff);
    m_request += char(port & 0xff);
    // Version 5; no authentication, and user name and password when there is a user.
    m_output = withUser ? std::string("\x05\x02\x00\x02", 4) : std::string("\x05\x01\x00", 3);
}

KProxyHandshake::Status KSOCKS5Handshake::sendConnect() {
    m_stage = ConnectReply;
    m_answer.clear();
    m_needed = 5;  // up to the first byte of the bound address: enough to know its length
    m_output += m_request;
    return NeedMore;
}

KProxyHandshake::Status KSOCKS5Handshake::feed(uint8_t byte) {
    if (m_done)
        return m_error ? Failed : Open;
    m_answer += char(byte);
    if (m_answer.size() < m_needed)
        return NeedMore;
    const auto at = [this](size_t i) { return uint8_t(m_answer[i]); };
    switch (m_stage) {
    case MethodChoice:
        if (at(0) != 5)
            return fail(KResultProxyConnectFailed);
        if (at(1) == 0)
            return sendConnect();
        if (at(1) == 2 && !m_auth.empty()) {
            m_stage = AuthReply;
            m_answer.clear();
            m_needed = 2;
            m_output += m_auth;
            return NeedMore;
        }
        return fail(KResultProxyAuthTypeInvalid);
    case AuthReply:
        if (at(0) != 1)
            return fail(KResultProxyConnectFailed);
        if (at(1) != 0)
            return fail(KResultProxyAuthFailed);
        return sendConnect();
    case ConnectReply:
        if (at(0) != 5 || at(2) != 0)
            return fail(KResultProxyConnectFailed);
        switch (at(1)) {
        case 0:
            break;
        case 3:
            return fail(KResultNetworkUnreachable);
        case 4:
            return fail(KResultHostUnreachable);
        case 5:
            return fail(KResultConnectionRefused);
        default:
            return fail(KResultProxyConnectFailed);
        }
        if (m_answer.size() == 5) {
            // The bound address and port the proxy reports follow; they are read and dropped.
            switch (at(3)) {
            case 1:
                m_needed = 4 + 4 + 2;
                break;
            case 4:
                m_needed = 4 + 16 + 2;
                break;
            case 3:
                m_needed = 5 + size_t(at(4)) + 2;
                break;
            default:
                return fail(KResultProxyConnectFailed);
            }
            if (m_answer.size() < m_needed)
                return NeedMore;
        }
        return open();
    }
    return fail(KResultProxyConnectFailed);
}
