// The agent's end of a cloud path towards the computer's VUNE server (the tests' VUNE peer):
// the path's bytes go to a TCP connection to the server and back; for a KUDP path the channels go
// through the server's bridged-session port.
#pragma once

#include "../connectivity/HyperAgentPeer.h"
#include "VUNEKUDPBridge.h"

#include "core/KInputStream.h"
#include "core/KOutputStream.h"
#include "streams/MStreamSocketInfo.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

namespace cloudagent {

inline int connectLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The agent's end towards its VUNE server: the path's bytes to a TCP connection to the server and
// back; for a KUDP path the channels go through the server's bridged-session port.
class AgentService {
public:
    AgentService(hypertest::HyperSide& agent, int fd) : m_fd(fd) {
        KSmartPtr<KInputStream> in = agent.recorder->input;
        KSmartPtr<KOutputStream> out = agent.recorder->output;
        if (agent.recorder->mode == VLHyperConnection::ModeKUDP) {
            MStreamSocketInfo* info = kQueryClass<MStreamSocketInfo>(static_cast<KObject*>(in.get()));
            KSmartPtr<KSocketKUDP> socket(info ? kQueryClass<KSocketKUDP>(static_cast<KObject*>(info->socket().get()))
                                               : nullptr);
            if (!socket)
                return;
            m_threads.emplace_back([socket, fd] { vunebridge::Bridge(socket, fd).run(); });
            m_fd = -1;  // the bridge closes it
            return;
        }
        m_threads.emplace_back([this, in] {
            uint8_t buffer[16384];
            while (!m_stop) {
                const KResult ready = in->waitForData(0.2);
                if (ready == KResultNoData || ready == KResultTimeout)
                    continue;
                uint64_t length = 0;
                if (ready != KResultOK || in->read(buffer, sizeof buffer, &length) == KResultFail)
                    break;
                if (length > 0 && !vunebridge::sendAll(m_fd, buffer, length))
                    break;
            }
            ::shutdown(m_fd, SHUT_RDWR);
        });
        m_threads.emplace_back([this, out] {
            uint8_t buffer[16384];
            while (!m_stop) {
                pollfd wait{m_fd, POLLIN, 0};
                if (::poll(&wait, 1, 200) <= 0)
                    continue;
                const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
                if (n <= 0 || out->write(buffer, uint64_t(n)) != KResultOK)
                    break;
            }
        });
    }
    ~AgentService() {
        m_stop = true;
        if (m_fd >= 0)
            ::shutdown(m_fd, SHUT_RDWR);
        for (std::thread& thread : m_threads)
            thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    AgentService(const AgentService&) = delete;
    AgentService& operator=(const AgentService&) = delete;

    bool running() const { return !m_threads.empty(); }

private:
    int m_fd;
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

}  // namespace cloudagent
