// Running one port stage of the sweep in a test: the stage's reports are collected on its thread
// and the test waits (bounded) for the finish.
#pragma once

#include "KNetScannerPort.h"
#include "KNetScannerServer.h"
#include "KNetScannerService.h"
#include "core/KSelector.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Collects what a port stage reports, and plays a small TCP server on loopback. The watcher's
// watch hooks found and finished into the stage's observer lists, so it has to come before the
// stage starts; the callbacks and the waiting test thread meet under one mutex. The peer serves
// its clients on a thread of its own, from its constructor until its destructor stops it.
K_CLASS_STATICS(PortStageWatcher);

class PortStageWatcher : public KInherits<KObject, PortStageWatcher_statics::typeNameVal> {
public:
    void found(KNetScannerIPRange*, KNetScannerServer* host) {
        // A host reported twice takes two entries; nothing is merged here.
        std::lock_guard<std::mutex> lock(m_mutex);
        reports.push_back(KSmartPtr<KNetScannerServer>(host));
    }
    void finished(KNetScannerIPRange*) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
        m_changed.notify_all();
    }
    bool waitForFinish(double seconds) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate makes a finish that came before the wait count at once. False means the
        // time ran out; the flag is never reset, so a watcher serves one run.
        return m_changed.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_finished; });
    }
    size_t reportCount() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return reports.size();
    }
    void watch(KNetScannerPort* stage) {
        stage->foundObservers.push_back(kSelector(this, &PortStageWatcher::found));
        stage->finishedObservers.push_back(kSelector(this, &PortStageWatcher::finished));
    }

    // Read it directly only when the stage no longer reports; until then reportCount takes the
    // lock.
    std::vector<KSmartPtr<KNetScannerServer>> reports;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_finished = false;
};

// A TCP peer on 127.0.0.1 that sends `greeting` to every client, then either closes at once or
// keeps the connection open until the peer is destroyed.
class ScriptedTCPPeer {
public:
    ScriptedTCPPeer(std::string greeting, bool closeAtOnce) : m_greeting(std::move(greeting)), m_close(closeAtOnce) {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // sin_port stays 0, so the kernel picks a free port, which getsockname reads back. If a
        // step fails, port stays 0 and no thread starts.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 16) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~ScriptedTCPPeer() {
        // The thread must end before the sockets are closed, as it uses the listener and fills
        // m_clients without a lock.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        for (int client : m_clients)
            ::close(client);
        if (m_listener >= 0)
            ::close(m_listener);
    }
    ScriptedTCPPeer(const ScriptedTCPPeer&) = delete;
    ScriptedTCPPeer& operator=(const ScriptedTCPPeer&) = delete;

    int port = 0;

private:
    void serve() {
        while (!m_stop) {
            pollfd entry{m_listener, POLLIN, 0};
            // The 20 ms limit lets the loop see m_stop even when no client comes.
            if (::poll(&entry, 1, 20) <= 0)
                continue;
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            // With MSG_NOSIGNAL, a client that has already gone gives an error instead of a
            // SIGPIPE that would end the test program.
            if (!m_greeting.empty())
                (void)!::send(client, m_greeting.data(), m_greeting.size(), MSG_NOSIGNAL);
            if (m_close)
                ::close(client);
            else
                m_clients.push_back(client);
        }
    }

    const std::string m_greeting;
    const bool m_close;
    int m_listener = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::vector<int> m_clients;
};
