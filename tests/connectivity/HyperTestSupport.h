// Helpers of the peer-connection tests: a run loop on a thread of its own (inside a network
// namespace when one is named) that runs the test's closures between its turns, observers that
// record what discovery and the peer-to-peer connect report, and the NAT network of
// tests/peers/natnet.sh. The benchmarks use them too, so they need nothing of the test framework.
#pragma once

#include "../support/CleanupIfKilled.h"
#include "../support/NetnsThread.h"
#include "../support/TestPaths.h"
#include "VLHyperMessage.h"
#include "VLHyperNATPunch.h"
#include "VLHyperP2P.h"
#include "VLHyperUDP.h"

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KString.h"
#include "net/KHostEndpoint.h"
#include "net/KIOLoop.h"
#include "net/KSocket.h"
#include "net/KSocketAddress.h"
#include "net/KSocketEndpoint.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hypertest {

// A run loop on its own thread; `call` runs a closure there and waits for it.
class LoopThread {
public:
    explicit LoopThread(const std::string& netns = "") {
        m_thread = std::thread([this, netns] {
            if (!netns.empty()) {
                const int fd = ::open(("/run/netns/" + netns).c_str(), O_RDONLY | O_CLOEXEC);
                m_entered = fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
                if (fd >= 0)
                    ::close(fd);
            } else {
                m_entered = true;
            }
            m_loop = KIOLoop::ioLoop();
            m_started = true;
            while (!m_stop) {
                m_loop->runForTimeInterval(0.005);
                runQueued();
            }
            runQueued();
            // What the closes queued runs, then the loop drops what is still queued, so that
            // nothing it holds outlives the thread.
            m_loop->runForTimeInterval(0.05);
            m_loop->stop();
            m_loop = nullptr;
        });
        while (!m_started)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopThread() {
        m_stop = true;
        m_thread.join();
    }
    LoopThread(const LoopThread&) = delete;
    LoopThread& operator=(const LoopThread&) = delete;

    bool entered() const { return m_entered; }
    KRunLoop* loop() const { return m_loop.get(); }

    void call(const std::function<void()>& body) {
        std::unique_lock<std::mutex> lock(m_mutex);
        bool done = false;
        m_queue.push_back([&] {
            body();
            std::lock_guard<std::mutex> inner(m_mutex);
            done = true;
            m_doneCondition.notify_all();
        });
        m_doneCondition.wait(lock, [&] { return done; });
    }

private:
    void runQueued() {
        std::vector<std::function<void()>> queue;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            queue.swap(m_queue);
        }
        for (auto& body : queue)
            body();
    }

    std::thread m_thread;
    KSmartPtr<KIOLoop> m_loop;
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_stop{false};
    bool m_entered = false;
    std::mutex m_mutex;
    std::condition_variable m_doneCondition;
    std::vector<std::function<void()>> m_queue;
};

// Polls `done` every 5 ms for at most `seconds`.
inline bool waitFor(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// What a discovery and a peer-to-peer connect reported; read after they reported.
K_CLASS_STATICS(HyperRecorder);
class HyperRecorder : public KInherits<KObject, HyperRecorder_statics::typeNameVal> {
public:
    void discovered(VLHyperUDP*, int32_t type, KArray* list) {
        std::lock_guard<std::mutex> lock(mutex);
        natType = type;
        candidates.clear();
        for (uint64_t i = 0; list && i < list->count(); ++i)
            candidates.push_back(KString::UTF8String(list->stringAtIndex(i).get()));
        discoveryDone = true;
    }
    void discoveryFailed(VLHyperUDP*) { discoveryFailures++; }
    void acked(VLHyperP2P*, KSocketEndpoint* endpoint) {
        std::lock_guard<std::mutex> lock(mutex);
        ackedEndpoint = static_cast<KSocketEndpoint*>(endpoint->copy().get());
        acks++;
    }
    void p2pFailed(VLHyperP2P*) { p2pFailures++; }

    void watch(VLHyperUDP* udp) {
        udp->addSuccessSelector(kSelector(this, &HyperRecorder::discovered));
        udp->addFailureSelector(kSelector(this, &HyperRecorder::discoveryFailed));
    }
    void watch(VLHyperP2P* p2p) {
        p2p->addAckedObserver(kSelector(this, &HyperRecorder::acked));
        p2p->addFailedObserver(kSelector(this, &HyperRecorder::p2pFailed));
    }
    // The endpoints of the "udp://" candidates.
    KSmartPtr<KMutableArray> candidateEndpoints() {
        KSmartPtr<KMutableArray> list = KMutableArray::array();
        {
            std::lock_guard<std::mutex> lock(mutex);
            for (const std::string& url : candidates)
                list->addObject(KString::stringWithUTF8String(url.c_str()));
        }
        return VLHyperCandidates::endpointsWithScheme(list, KSTR("udp"));
    }

    std::mutex mutex;
    std::atomic<bool> discoveryDone{false};
    std::atomic<int> discoveryFailures{0};
    int32_t natType = -1;
    std::vector<std::string> candidates;
    std::atomic<int> acks{0};
    std::atomic<int> p2pFailures{0};
    KSmartPtr<KSocketEndpoint> ackedEndpoint;
};

inline KSmartPtr<KArray> hostEndpoints(const std::vector<std::string>& texts) {
    KSmartPtr<KMutableArray> targets = KMutableArray::array();
    for (const std::string& text : texts) {
        const size_t colon = text.rfind(':');
        targets->addObject(KHostEndpoint::endpointWithHost(KString::stringWithUTF8String(text.substr(0, colon).c_str()),
                                                           std::stoll(text.substr(colon + 1))));
    }
    return KSmartPtr<KArray>(targets.get());
}

inline KSmartPtr<KSocketEndpoint> endpointOf(const std::string& address, int64_t port) {
    return KSocketEndpoint::endpointWithString(KString::stringWithUTF8String(address.c_str()), port);
}

// The namespaces of tests/peers/natnet.sh, up for the object's life. `error` says why not.
class NatNet {
public:
    NatNet(const std::string& clientKind, const std::string& agentKind) {
        if (::geteuid() != 0) {
            error = "network namespaces need root";
            return;
        }
        static std::atomic<int> serial{0};
        m_id = std::to_string(::getpid() % 100000) + "x" + std::to_string(serial++);
        m_script = std::string(testpaths::peersDirectory()) + "/natnet.sh";
        // Its reflectors run until "down": so also when this process is killed before the end.
        m_cleanup.reset(new CleanupIfKilled(m_script + " down " + m_id + " >/dev/null 2>&1"));
        FILE* pipe = ::popen((m_script + " up " + m_id + " " + clientKind + " " + agentKind + " 2>&1").c_str(), "r");
        if (!pipe) {
            error = "cannot run natnet.sh";
            return;
        }
        std::string output;
        char line[512];
        while (std::fgets(line, sizeof line, pipe)) {
            output += line;
            std::string text(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                text.pop_back();
            const size_t equals = text.find('=');
            if (equals != std::string::npos)
                values[text.substr(0, equals)] = text.substr(equals + 1);
        }
        const int status = ::pclose(pipe);
        if (status != 0 || values.count("CLIENT_NS") == 0) {
            error = "natnet.sh could not build its namespaces: " + output;
            return;
        }
        ready = true;
    }
    ~NatNet() {
        if (!m_id.empty())
            std::system((m_script + " down " + m_id + " >/dev/null 2>&1").c_str());
    }
    NatNet(const NatNet&) = delete;
    NatNet& operator=(const NatNet&) = delete;

    std::string operator[](const std::string& key) const {
        auto found = values.find(key);
        return found == values.end() ? "" : found->second;
    }

    bool ready = false;
    std::string error;
    std::map<std::string, std::string> values;

private:
    std::string m_id;
    std::string m_script;
    std::unique_ptr<CleanupIfKilled> m_cleanup;
};

// One side of a peer connection in its namespace: discovery on the reflectors, then the
// peer-to-peer connect on the discovery socket.
struct PeerSide {
    PeerSide(const std::string& netns, const char* ownUID, const char* peerUID)
        : thread(netns), own(KString::stringWithUTF8String(ownUID)), peer(KString::stringWithUTF8String(peerUID)) {}
    ~PeerSide() {
        thread.call([this] {
            if (punch)
                punch->stop();
            if (p2p)
                p2p->stop();
            if (udp)
                udp->stop();
            punch = nullptr;
            p2p = nullptr;
            udp = nullptr;
        });
    }

    void discover(const std::vector<std::string>& reflectors, const char* session) {
        thread.call([&] {
            udp = kNew<VLHyperUDP>(KString::stringWithUTF8String(session), hostEndpoints(reflectors).get(),
                                   std::vector<uint16_t>(), false, 10.0);
            recorder->watch(udp);
            udp->start(thread.loop());
        });
    }
    void startP2P(KString* token) {
        thread.call([&] {
            p2p = kNew<VLHyperP2P>(thread.loop(), token, udp->socket(), own.get(), peer.get(), nullptr, 16);
            recorder->watch(p2p);
            p2p->startPartyWait();
        });
    }
    void attempt(KArray* targets) {
        thread.call([&] { p2p->startConnectAttempts(targets); });
    }
    // The punch a client behind a port-keeping NAT starts before its attempts.
    void startPunch() {
        thread.call([&] {
            KSmartPtr<KMutableArray> mine = recorder->candidateEndpoints();
            if (mine->count() == 0)
                return;
            KSocketEndpoint* first = kQueryClass<KSocketEndpoint>(mine->objectPointerAtIndex(0));
            punch = kNew<VLHyperNATPunch>(thread.loop(), first->address().get(), 1000, 64535, udp->socket(), 5);
            punch->start();
        });
    }
    void stopP2P() {
        thread.call([&] { p2p->stop(); });
    }

    LoopThread thread;
    KSmartPtr<KString> own;
    KSmartPtr<KString> peer;
    KSmartPtr<HyperRecorder> recorder = kNew<HyperRecorder>();
    KSmartPtr<VLHyperUDP> udp;
    KSmartPtr<VLHyperP2P> p2p;
    KSmartPtr<VLHyperNATPunch> punch;
};

}  // namespace hypertest
