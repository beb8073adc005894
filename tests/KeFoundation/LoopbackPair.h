// Connected loopback sockets for the transport tests: the framework's socket on one end, a plain
// descriptor that the test drives as the peer on the other. Every wait is bounded.
#pragma once

#include "core/KRunLoop.h"
#include "core/KString.h"
#include "net/KSocket.h"
#include "net/KSocketAddress.h"
#include "net/KSocketEndpoint.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace loopback {

inline double now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Runs the loop on this thread until `done` or the time is up. The default time only keeps a
// fault from hanging the run: a loaded machine must not reach it.
inline bool runUntil(KRunLoop* loop, const std::function<bool()>& done, double seconds = 30) {
    const double deadline = now() + seconds;
    while (!done()) {
        if (now() > deadline)
            return false;
        loop->runForTimeInterval(0.01);
    }
    return true;
}

inline bool waitFor(const std::function<bool()>& done, double seconds = 30) {
    const double deadline = now() + seconds;
    while (!done()) {
        if (now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline const char* hostOf(int32_t family) { return family == KSocketAddressFamilyIPv6 ? "::1" : "127.0.0.1"; }

// A plain socket of the family bound to the loopback address with a free port.
inline int boundDescriptor(int32_t family, int type, int* port) {
    const int domain = family == KSocketAddressFamilyIPv6 ? AF_INET6 : AF_INET;
    const int fd = ::socket(domain, type | SOCK_CLOEXEC, 0);
    sockaddr_storage storage = {};
    socklen_t length;
    if (domain == AF_INET6) {
        sockaddr_in6* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_addr = in6addr_loopback;
        length = sizeof *in6;
    } else {
        sockaddr_in* in = reinterpret_cast<sockaddr_in*>(&storage);
        in->sin_family = AF_INET;
        in->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        length = sizeof *in;
    }
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&storage), length), 0) << strerror(errno);
    getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &length);
    *port = ntohs(domain == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port
                                     : reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
    return fd;
}

inline KSmartPtr<KSocketEndpoint> endpoint(int32_t family, int port) {
    return KSocketEndpoint::endpointWithString(KString::stringWithUTF8String(hostOf(family)), port);
}

// One TCP connection over loopback: `socket` is ours, `peer` the test's blocking descriptor.
struct TcpPair {
    KSmartPtr<KSocket> socket;
    int peer = -1;

    explicit TcpPair(int32_t family = KSocketAddressFamilyIPv4) {
        int port = 0;
        const int listener = boundDescriptor(family, SOCK_STREAM, &port);
        EXPECT_EQ(::listen(listener, 1), 0);
        socket = KSocket::tcpSocket(family);
        EXPECT_EQ(socket->connectWithTimeout(endpoint(family, port), 5), KResultOK);
        pollfd entry = {listener, POLLIN, 0};
        EXPECT_EQ(::poll(&entry, 1, 5000), 1);
        peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        EXPECT_GE(peer, 0);
        ::close(listener);
    }
    ~TcpPair() { closePeer(); }
    TcpPair(const TcpPair&) = delete;
    TcpPair& operator=(const TcpPair&) = delete;

    void send(const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(peer, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            ASSERT_GT(n, 0) << strerror(errno);
            done += size_t(n);
        }
    }
    // Exactly `length` bytes, within the time.
    std::string receive(size_t length, double seconds = 10) {
        std::string out;
        const double deadline = now() + seconds;
        char chunk[65536];
        while (out.size() < length && now() < deadline) {
            pollfd entry = {peer, POLLIN, 0};
            if (::poll(&entry, 1, 50) != 1)
                continue;
            const ssize_t n = ::recv(peer, chunk, std::min(sizeof chunk, length - out.size()), 0);
            if (n <= 0)
                break;
            out.append(chunk, size_t(n));
        }
        return out;
    }
    void closePeer() {
        if (peer >= 0)
            ::close(peer);
        peer = -1;
    }
};

}  // namespace loopback
