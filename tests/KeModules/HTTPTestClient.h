// Plain blocking clients for the HTTP server tests: a raw socket on 127.0.0.1 that sends bytes
// and reads what comes back until the server closes or a bounded wait ends.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace httptest {

// Lets a test talk to a server on the loopback address: the constructor connects, send() pushes
// the bytes out whole, and the two readers poll in 50 ms slices until a steady-clock deadline. The
// readers share m_pending, where readResponse() leaves whatever arrived beyond the response it
// returns; readUntilClosed() takes that over first, so bytes already received are not lost when
// the calls are mixed. The free functions below pick the status and the body out of the text the
// readers return.
class RawClient {
public:
    // A small `receiveBuffer` (bytes, set before connecting) makes the server wait to write.
    explicit RawClient(int port, int receiveBuffer = 0) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The TCP window scale is settled in the handshake, so the buffer size has to be in place
        // before connect().
        if (receiveBuffer > 0)
            ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(m_fd);
            // Marks the failed connection for connected() and keeps the destructor from closing
            // the descriptor a second time.
            m_fd = -1;
        }
    }
    ~RawClient() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return m_fd >= 0; }

    bool send(const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error return, so the test
            // sees false instead of dying of SIGPIPE.
            const ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return true;
    }

    // Everything until the peer closes, or until `seconds` have passed.
    std::string readUntilClosed(double seconds = 10) {
        std::string out;
        out.swap(m_pending);
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        m_closed = false;
        while (std::chrono::steady_clock::now() < end) {
            pollfd entry{m_fd, POLLIN, 0};
            if (::poll(&entry, 1, 50) <= 0)
                continue;
            char buffer[8192];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                m_closed = true;
                break;
            }
            out.append(buffer, size_t(n));
        }
        return out;
    }

    // One response with a Content-Length body, leaving the connection open.
    std::string readResponse(double seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            const size_t headerEnd = m_pending.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                size_t length = 0;
                const size_t field = m_pending.find("Content-Length: ");
                // A match past headerEnd lies in the body or in a following response and does not
                // count; the length then stays 0.
                if (field != std::string::npos && field < headerEnd)
                    length = std::stoul(m_pending.substr(field + 16));
                // With headerEnd at 40 and a length of 5 the response is whole at 40 + 4 + 5 = 49
                // bytes; anything after them stays for the next call.
                if (m_pending.size() >= headerEnd + 4 + length) {
                    std::string response = m_pending.substr(0, headerEnd + 4 + length);
                    m_pending.erase(0, headerEnd + 4 + length);
                    return response;
                }
            }
            pollfd entry{m_fd, POLLIN, 0};
            if (::poll(&entry, 1, 50) <= 0)
                continue;
            char buffer[8192];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                m_closed = true;
                break;
            }
            m_pending.append(buffer, size_t(n));
        }
        // Deadline or close before a whole response: the partial bytes stay in m_pending.
        return std::string();
    }

    bool closedByPeer() const { return m_closed; }

private:
    int m_fd = -1;
    bool m_closed = false;
    std::string m_pending;
};

// The status code of the first response in `bytes`, 0 for none.
inline int statusOf(const std::string& bytes) {
    // The size check guarantees three characters for the code: "HTTP/1.1 404" is exactly 12 long.
    if (bytes.compare(0, 9, "HTTP/1.1 ") != 0 || bytes.size() < 12)
        return 0;
    return std::stoi(bytes.substr(9, 3));
}

inline std::string bodyOf(const std::string& bytes) {
    const size_t end = bytes.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : bytes.substr(end + 4);
}

}  // namespace httptest
