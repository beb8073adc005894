#include "KSSHSocketTunnel.h"

#include "KSSHChannel.h"
#include "KSSHSession.h"
#include "core/KLog.h"
#include "core/KRecursiveMutex.h"
#include "core/KString.h"
#include "core/KThread.h"
#include "net/KHostEndpoint.h"
#include "net/KServerSocket.h"
#include "net/KSocket.h"
#include "net/KSocketEndpoint.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <list>
#include <vector>

namespace {

const char kModule[] = "KSSHSocketTunnel";
const int kPollSliceMilliseconds = 20;
const size_t kChunk = 32768;
const int kBacklog = 16;

// One forwarded connection. Bytes read from one side wait in its buffer until the other side
// has taken them all, so a slow side holds back only its own connection.
struct Connection {
    KSmartPtr<KSocket> local;
    KSmartPtr<KSSHChannel> channel;
    std::vector<uint8_t> toRemote;
    size_t toRemoteOffset = 0;
    std::vector<uint8_t> toLocal;
    size_t toLocalOffset = 0;
    bool localEOF = false;
    bool eofSent = false;
    bool remoteEOF = false;
    bool localShut = false;
    bool finished = false;
};

}  // namespace

K_CLASS_STATICS(KSSHSocketTunnelWorker);

// What the thread works on. The thread holds it, so it outlives a tunnel dropped from inside an
// error observer.
class KSSHSocketTunnelWorker : public KInherits<KObject, KSSHSocketTunnelWorker_statics::typeNameVal> {
public:
    KSSHSocketTunnelWorker(KSSHSession* session, KHostEndpoint* target, KSocket* listener, int wake)
        : m_session(session),
          m_target(target),
          m_listener(listener),
          m_wake(wake),
          m_stopping(false),
          m_started(false) {}
    ~KSSHSocketTunnelWorker() override {
        m_listener->close();
        ::close(m_wake);
    }

    void run(KSSHSocketTunnelWorker*);
    void start() {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_started || m_stopping)
            return;
        m_started = true;
        m_thread =
            KThread::threadWithSelector(kBind(this, &KSSHSocketTunnelWorker::run, this), "SSHSocketTunnel", false);
        m_thread->start();
    }
    void stop() {
        KSmartPtr<KThread> thread;
        {
            KLocker<KRecursiveMutex> lock(m_mutex);
            m_stopping = true;
            // The thread's selector holds this worker: letting go of the thread here breaks
            // the cycle.
            thread = std::move(m_thread);
        }
        const uint64_t one = 1;
        ssize_t ignored = ::write(m_wake, &one, sizeof one);
        (void)ignored;
        if (thread && thread.get() != KThread::currentThreadObject())
            thread->join();
        else if (!thread)
            m_listener->close();
    }
    KSmartPtr<KSocketEndpoint> localEndpoint() { return m_listener->localAddress(); }
    void addObserver(KSSHSocketTunnelErrorObserver* observer) {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (observer)
            m_observers.push_back(observer);
    }
    void removeObservers(KObject* target) {
        KLocker<KRecursiveMutex> lock(m_mutex);
        for (auto it = m_observers.begin(); it != m_observers.end();)
            it = (*it)->targetIsEqual(target) ? m_observers.erase(it) : it + 1;
    }

private:
    void reportError(KResult code) {
        logMessage(kModule, this, kLogDebug, "connection to %K failed: %d", static_cast<KObject*>(m_target.get()),
                   int(code));
        std::vector<KSmartPtr<KSSHSocketTunnelErrorObserver>> observers;
        {
            KLocker<KRecursiveMutex> lock(m_mutex);
            if (m_stopping)
                return;
            observers = m_observers;
        }
        for (auto& observer : observers)
            observer->perform(int32_t(code));
    }
    bool pump(Connection& connection);
    bool pumpToRemote(Connection& connection);
    bool pumpToLocal(Connection& connection);
    // The error is reported before the local socket closes, so that whoever sees the forwarded
    // connection end already finds the failure with the observers.
    void fail(Connection& connection, KResult code) {
        connection.finished = true;
        if (connection.channel)
            connection.channel->close();
        if (code != KResultOK)
            reportError(code);
        connection.local->close();
    }

    // Guards m_thread, m_started, m_stopping and m_observers; never held while an observer runs.
    KRecursiveMutex m_mutex;
    const KSmartPtr<KSSHSession> m_session;
    const KSmartPtr<KHostEndpoint> m_target;
    const KSmartPtr<KSocket> m_listener;
    const int m_wake;
    std::atomic<bool> m_stopping;
    bool m_started;
    KSmartPtr<KThread> m_thread;
    std::vector<KSmartPtr<KSSHSocketTunnelErrorObserver>> m_observers;
};

bool KSSHSocketTunnelWorker::pumpToRemote(Connection& c) {
    bool progress = false;
    if (c.toRemoteOffset == c.toRemote.size() && !c.localEOF) {
        c.toRemote.resize(kChunk);
        uint64_t length = 0;
        const KResult result = c.local->receiveFrom(c.toRemote.data(), kChunk, &length, nullptr);
        c.toRemote.resize(result == KResultOK ? size_t(length) : 0);
        c.toRemoteOffset = 0;
        if (result == KResultOK)
            progress = true;
        else if (result != KResultNoData) {
            c.localEOF = true;
            progress = true;
        }
    }
    if (c.toRemoteOffset < c.toRemote.size()) {
        uint64_t sent = 0;
        const KResult result =
            c.channel->write(c.toRemote.data() + c.toRemoteOffset, c.toRemote.size() - c.toRemoteOffset, &sent);
        if (result == KResultOK) {
            c.toRemoteOffset += size_t(sent);
            progress = true;
        } else if (result != KResultInProgress) {
            fail(c, result == KResultEndOfStream ? KResultOK : result);
            return true;
        }
    }
    if (c.localEOF && !c.eofSent && c.toRemoteOffset == c.toRemote.size()) {
        const KResult result = c.channel->sendEOF();
        if (result != KResultInProgress) {
            c.eofSent = true;
            progress = true;
        }
    }
    return progress;
}

bool KSSHSocketTunnelWorker::pumpToLocal(Connection& c) {
    bool progress = false;
    if (c.toLocalOffset == c.toLocal.size() && !c.remoteEOF) {
        c.toLocal.resize(kChunk);
        uint64_t length = 0;
        const KResult result = c.channel->read(c.toLocal.data(), kChunk, &length);
        c.toLocal.resize(result == KResultOK ? size_t(length) : 0);
        c.toLocalOffset = 0;
        if (result == KResultOK) {
            progress = true;
        } else if (result == KResultEndOfStream) {
            c.remoteEOF = true;
            progress = true;
        } else if (result != KResultNoData) {
            fail(c, result);
            return true;
        }
    }
    if (c.toLocalOffset < c.toLocal.size()) {
        uint64_t sent = 0;
        const KResult result =
            c.local->sendTo(c.toLocal.data() + c.toLocalOffset, c.toLocal.size() - c.toLocalOffset, &sent, nullptr);
        if (result == KResultOK) {
            c.toLocalOffset += size_t(sent);
            progress = true;
        } else if (result != KResultInProgress) {
            // The local client went away: not an SSH failure.
            fail(c, KResultOK);
            return true;
        }
    }
    if (c.remoteEOF && !c.localShut && c.toLocalOffset == c.toLocal.size()) {
        ::shutdown(c.local->descriptor(), SHUT_WR);
        c.localShut = true;
        progress = true;
    }
    return progress;
}

bool KSSHSocketTunnelWorker::pump(Connection& c) {
    if (!c.channel) {
        KSmartPtr<KSSHChannel> channel;
        const KResult result =
            m_session->openDirectTCPIPChannelWithoutWaiting(m_target->host(), m_target->port(), &channel);
        if (result == KResultInProgress)
            return false;
        if (result != KResultOK) {
            fail(c, result);
            return true;
        }
        c.channel = channel;
    }
    bool progress = pumpToRemote(c);
    if (!c.finished)
        progress |= pumpToLocal(c);
    if (!c.finished && c.remoteEOF && c.localShut && c.eofSent) {
        fail(c, KResultOK);
        progress = true;
    }
    return progress;
}

void KSSHSocketTunnelWorker::run(KSSHSocketTunnelWorker*) {
    KServerSocket* listener = kQueryClass<KServerSocket>(m_listener);
    std::list<Connection> connections;
    while (!m_stopping && !m_session->isCancelled()) {
        bool progress = false;
        KSmartPtr<KSocket> accepted;
        if (listener && listener->accept(&accepted) == KResultOK && accepted) {
            Connection connection;
            connection.local = accepted;
            connections.push_back(std::move(connection));
            progress = true;
        }
        bool wantsSession = false;
        for (auto it = connections.begin(); it != connections.end();) {
            progress |= pump(*it);
            if (it->finished) {
                it = connections.erase(it);
                continue;
            }
            wantsSession = true;
            ++it;
        }
        if (progress)
            continue;
        // Nothing moved: sleep until one of the sockets may have something, at most one slice,
        // since the library may hold bytes it read for a channel that was not asked yet.
        std::vector<struct pollfd> fds;
        fds.push_back({m_wake, POLLIN, 0});
        fds.push_back({m_listener->descriptor(), POLLIN, 0});
        if (wantsSession)
            fds.push_back({m_session->descriptor(), POLLIN, 0});
        for (const Connection& c : connections) {
            short events = 0;
            if (c.channel && !c.localEOF && c.toRemoteOffset == c.toRemote.size())
                events |= POLLIN;
            if (c.toLocalOffset < c.toLocal.size())
                events |= POLLOUT;
            if (events)
                fds.push_back({c.local->descriptor(), events, 0});
        }
        ::poll(fds.data(), nfds_t(fds.size()), kPollSliceMilliseconds);
    }
    for (Connection& c : connections)
        if (!c.finished)
            fail(c, KResultOK);
    m_listener->close();
}

KSSHSocketTunnel::KSSHSocketTunnel(KSSHSocketTunnelWorker* worker) : m_worker(worker) {}

KSSHSocketTunnel::~KSSHSocketTunnel() { m_worker->stop(); }

KSmartPtr<KSSHSocketTunnel> KSSHSocketTunnel::tunnelWithSession(KSSHSession* session, KHostEndpoint* target,
                                                                KSocketEndpoint* local) {
    if (!session || !target || !target->host() || !local)
        return nullptr;
    KSmartPtr<KSocket> listener = KSocket::tcpSocketBoundToEndpoint(local, true);
    KServerSocket* server = kQueryClass<KServerSocket>(listener);
    if (!server || server->listen(kBacklog) != KResultOK) {
        logMessage(kModule, nullptr, kLogDebug, "cannot listen on %K", static_cast<KObject*>(local));
        return nullptr;
    }
    const int wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake < 0)
        return nullptr;
    return KSmartPtr<KSSHSocketTunnel>(
        new KSSHSocketTunnel(kNew<KSSHSocketTunnelWorker>(session, target, listener, wake)));
}

void KSSHSocketTunnel::start() { m_worker->start(); }

void KSSHSocketTunnel::stop() { m_worker->stop(); }

KSmartPtr<KSocketEndpoint> KSSHSocketTunnel::localEndpoint() { return m_worker->localEndpoint(); }

void KSSHSocketTunnel::addErrorObserver(KSSHSocketTunnelErrorObserver* observer) { m_worker->addObserver(observer); }

void KSSHSocketTunnel::removeErrorObserversOfTarget(KObject* target) { m_worker->removeObservers(target); }
