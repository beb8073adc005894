// What the file tests share: a folder tree's removal, running the main loop until a condition
// holds, the application file icons need, the peer's file service (tests/peers/vune_files.py) and a file client whose
// channel is a socket of the test's own.
#pragma once

#include "ScriptPeer.h"
#include "files/VLPFileClient.h"

#include "core/KRunLoop.h"
#include "core/KThread.h"

#include <QApplication>

#include <arpa/inet.h>
#include <ftw.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

inline int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

inline bool runUntil(const std::function<bool()>& done, double seconds = 60) {
    int64_t end = monotonicTimeMicroseconds() + static_cast<int64_t>(seconds * 1e6);
    while (!done()) {
        if (monotonicTimeMicroseconds() > end)
            return false;
        KRunLoop::mainRunLoop()->runForTimeInterval(0.01);
    }
    return true;
}

// File icons are drawn by Qt, as in the program: one widget application per process, on the
// offscreen platform, so that no display is needed (an application another test made is reused).
inline void iconApplication() {
    static QCoreApplication* application = [] {
        if (QCoreApplication* existing = QCoreApplication::instance())
            return existing;
        static int argc = 1;
        static char name[] = "vuneTests";
        static char* argv[] = {name, nullptr};
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return static_cast<QCoreApplication*>(new QApplication(argc, argv));
    }();
    (void)application;
}

class FileServicePeer : public ScriptPeer {
public:
    FileServicePeer() : ScriptPeer("the VUNE file service", "vune-files.err") {}
    bool start(const std::string& root, const std::string& fault) {
        if (!beginStart("velmora-vune-files-", "vune_files.py"))
            return false;
        std::vector<std::string> arguments{script(), "--dir", runDirectory(), "--root", root};
        if (!fault.empty()) {
            arguments.push_back("--fault");
            arguments.push_back(fault);
        }
        return launch(arguments, 30.0);
    }
};

K_CLASS_STATICS(SocketStream);
class SocketStream : public KInherits<KOutputStream, SocketStream_statics::typeNameVal> {
public:
    explicit SocketStream(int fd) : m_fd(fd) {}
    KResult write(const void* bytes, uint64_t length) override {
        const auto* p = static_cast<const uint8_t*>(bytes);
        while (length) {
            ssize_t n = ::send(m_fd, p, length, MSG_NOSIGNAL);
            if (n <= 0)
                return KResultFail;
            p += n;
            length -= static_cast<uint64_t>(n);
        }
        return KResultOK;
    }

private:
    int m_fd;
};

class SocketFileClient : public VLPFileClient {
public:
    void useChannel(KOutputStream* stream) {
        std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
        m_channelStream = stream;
    }
};

}  // namespace

// A TCP connection on loopback to the file peer's port for `client`: the client writes to it, and
// a reader thread hands what arrives to the client as the data of channel 1. The socket, or -1
// when it does not connect; the caller then opens the channel.
inline int connectToFilePeer(int port, const KSmartPtr<SocketFileClient>& client, std::thread* reader) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    client->useChannel(kNew<SocketStream>(fd));
    *reader = std::thread([client, fd] {
        std::vector<uint8_t> buffer(1 << 20);
        for (;;) {
            ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
            if (n <= 0)
                return;
            client->channelDataReceived(1, buffer.data(), static_cast<uint64_t>(n));
        }
    });
    return fd;
}
