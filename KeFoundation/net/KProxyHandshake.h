// The byte-level side of the proxy handshakes, apart from any stream: a handshake says what to
// send, takes the proxy's answer one byte at a time and ends open or with a result code. Reading
// single bytes keeps every byte after the proxy's answer in the stream for the tunnelled protocol.
#pragma once

#include "core/KResult.h"

#include <cstdint>
#include <string>

class KProxyHandshake {
public:
    enum Status { NeedMore, Open, Failed };

    virtual ~KProxyHandshake() = default;

    // Bytes to send to the proxy now; the caller empties it once written.
    std::string& pendingOutput() { return m_output; }
    // One byte of the proxy's answer. After Open or Failed the handshake takes no more bytes.
    virtual Status feed(uint8_t byte) = 0;
    // The reason of a failure: KResultProxyAuthFailed for refused credentials,
    // KResultProxyAuthTypeInvalid when the proxy accepts none of the offered methods,
    // KResultConnectionRefused (and other socket codes) when the proxy says the target refused,
    // KResultProxyConnectFailed for any other refusal or an answer that makes no sense.
    KResult error() const { return m_error; }

protected:
    Status fail(KResult error) {
        m_error = error;
        m_done = true;
        return Failed;
    }
    Status open() {
        m_done = true;
        return Open;
    }

    std::string m_output;
    KResult m_error = KResultOK;
    bool m_done = false;
};

// HTTP CONNECT (RFC 7231 4.3.6), with Basic Proxy-Authorization when a user name is given.
class KHTTPConnectHandshake : public KProxyHandshake {
public:
    // The longest answer header taken before the answer counts as malformed.
    static constexpr size_t kMaximumHeaderLength = 16384;

    KHTTPConnectHandshake(const std::string& host, int64_t port, const char* user, const char* password);
    Status feed(uint8_t byte) override;
    // The status code of the proxy's answer, 0 before its status line.
    int statusCode() const { return m_status; }

private:
    Status finishHeader();

    std::string m_header;
    int m_status = 0;
};

// SOCKS version 5 (RFC 1928) CONNECT, with user name and password (RFC 1929) when a user name is
// given; the target goes as an address when it is one, else as a domain name for the proxy to
// resolve.
class KSOCKS5Handshake : public KProxyHandshake {
public:
    KSOCKS5Handshake(const std::string& host, int64_t port, const char* user, const char* password);
    Status feed(uint8_t byte) override;

private:
    enum Stage { MethodChoice, AuthReply, ConnectReply };
    Status sendConnect();

    Stage m_stage = MethodChoice;
    std::string m_answer;
    size_t m_needed = 2;
    std::string m_request;
    std::string m_auth;
};
