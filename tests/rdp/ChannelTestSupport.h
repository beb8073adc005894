// Fixtures of the static channel tests: a plugin that records what reaches it, a manager over an
// instance whose channel sends are captured, and a capture of the log lines.
#pragma once

#include "RDPChanMan.h"
#include "RDPChannelEvent.h"
#include "RDPSVCPlugin.h"
#include "rdpInstance.h"
#include "wStream.h"

#include "core/KLog.h"
#include "core/KString.h"
#include "core/KThread.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace channeltest {

// Log lines, "module: message", of one test.
class LogCapture {
public:
    LogCapture() : m_previous(setLogSink(&LogCapture::sink)) {
        std::lock_guard<std::mutex> lock(state().mutex);
        state().lines.clear();
        state().levels.clear();
    }
    ~LogCapture() { setLogSink(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    int count(const std::string& line) {
        std::lock_guard<std::mutex> lock(state().mutex);
        int n = 0;
        for (const std::string& l : state().lines)
            n += l == line;
        return n;
    }
    // The lines equal to `line` that were written at `level`.
    int countAt(int32_t level, const std::string& line) {
        std::lock_guard<std::mutex> lock(state().mutex);
        int n = 0;
        for (size_t i = 0; i < state().lines.size(); ++i)
            n += state().lines[i] == line && state().levels[i] == level;
        return n;
    }

private:
    struct State {
        std::mutex mutex;
        std::vector<std::string> lines;
        std::vector<int32_t> levels;
    };
    static State& state() {
        static State* s = new State;
        return *s;
    }
    static void sink(int32_t level, const char* module, const void*, const char* message) {
        std::lock_guard<std::mutex> lock(state().mutex);
        state().lines.push_back(std::string(module ? module : "") + ": " + (message ? message : ""));
        state().levels.push_back(level);
    }
    KLogSink m_previous;
};

// One record of what reached a plugin, in arrival order.
struct Delivery {
    std::string what;  // "connect", "data:<bytes>", "event:<class>/<type>", "terminate"
    std::thread::id thread;
    std::string threadName;
};

K_CLASS_STATICS(RecordingPlugin);

class RecordingPlugin : public KInherits<RDPSVCPlugin, RecordingPlugin_statics::typeNameVal> {
public:
    RecordingPlugin(const char* name, bool requireThread, uint32_t options = 0xC0000000)
        : m_name(name), m_requireThread(requireThread), m_options(options) {}

    // Runs inside pluginConnect (with the plugin's lock held) or on demand from a delivery.
    std::function<void(RecordingPlugin*)> onConnect;
    std::function<void(RecordingPlugin*, const std::string&)> onReceive;
    std::function<void(RecordingPlugin*)> onInterval;

    void pluginConnect() override {
        record("connect");
        {
            std::lock_guard<std::mutex> lock(m_stateMutex);
            m_worker = KThread::currentThread();
        }
        if (onConnect)
            onConnect(this);
    }
    void pluginReceive(KSmartPtr<wStream> stream) override {
        std::string bytes(reinterpret_cast<const char*>(stream->pointer()), stream->remaining());
        record("data:" + bytes);
        if (onReceive)
            onReceive(this, bytes);
    }
    void pluginEvent(ChannelEvent* event) override {
        record("event:" + std::to_string(event->eventClass) + "/" + std::to_string(event->eventType));
        channel_event_free(event);
    }
    void pluginInterval() override {
        {
            std::lock_guard<std::mutex> lock(m_stateMutex);
            ++m_intervals;
            m_changed.notify_all();
        }
        if (onInterval)
            onInterval(this);
    }
    void pluginTerminate() override { record("terminate"); }
    bool pluginRequireThread() override { return m_requireThread; }
    KSmartPtr<KString> pluginChannelName() override { return KString::stringWithUTF8String(m_name.c_str()); }
    uint32_t pluginChannelOptions() override { return m_options; }

    std::vector<Delivery> deliveries() {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        return m_deliveries;
    }
    std::vector<std::string> whats() {
        std::vector<std::string> out;
        for (const Delivery& d : deliveries())
            out.push_back(d.what);
        return out;
    }
    // Bounded: false when fewer than `count` deliveries came within the time.
    bool waitForDeliveries(size_t count, double seconds = 5.0) {
        std::unique_lock<std::mutex> lock(m_stateMutex);
        return m_changed.wait_for(lock, std::chrono::duration<double>(seconds),
                                  [&] { return m_deliveries.size() >= count; });
    }
    bool waitForIntervals(int count, double seconds = 5.0) {
        std::unique_lock<std::mutex> lock(m_stateMutex);
        return m_changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return m_intervals >= count; });
    }
    int intervals() {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        return m_intervals;
    }
    KSmartPtr<KThread> worker() {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        return m_worker;
    }

private:
    void record(const std::string& what) {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_deliveries.push_back(Delivery{what, std::this_thread::get_id(), KThread::currentThreadName()});
        m_changed.notify_all();
    }

    std::string m_name;
    bool m_requireThread;
    uint32_t m_options;
    std::mutex m_stateMutex;
    std::condition_variable m_changed;
    std::vector<Delivery> m_deliveries;
    int m_intervals = 0;
    KSmartPtr<KThread> m_worker;
};

// A message as the core handed it over: channel id and bytes, and the thread that sent it.
struct SentMessage {
    uint16_t channelId;
    std::string bytes;
    std::thread::id thread;
};

// A manager over a real instance whose sends are captured; channel ids 1004, 1005, ... are
// given to the offered channels as the server's network data would.
class ManagerFixture {
public:
    ManagerFixture() : instance(kNew<rdpInstance>()), manager(kNew<RDPChanMan>()) {
        instance->contextNew(128);
        instance->settings()->serverHostname = "host.example";
        manager->setChannelSender([this](rdpInstance*, uint16_t channelId, const uint8_t* data, size_t length) {
            std::lock_guard<std::mutex> lock(m_sentMutex);
            m_sent.push_back(SentMessage{channelId, std::string(reinterpret_cast<const char*>(data), length),
                                         std::this_thread::get_id()});
            return 0;
        });
    }

    // Every test ends the session, so that no worker outlives the manager.
    ~ManagerFixture() { close(); }
    ManagerFixture(const ManagerFixture&) = delete;
    ManagerFixture& operator=(const ManagerFixture&) = delete;

    void close() {
        if (m_closed)
            return;
        m_closed = true;
        manager->close(instance.get());
    }

    KSmartPtr<RecordingPlugin> load(const char* name, bool requireThread) {
        KSmartPtr<RecordingPlugin> plugin = kNew<RecordingPlugin>(name, requireThread);
        manager->loadPlugin(plugin.get(), instance->settings());
        return plugin;
    }
    // What the connection does between pre_connect and post_connect: the server's ids.
    void connect() {
        manager->pre_connect(instance.get());
        uint16_t id = 1004;
        for (rdpChannelDef& definition : instance->settings()->channels) {
            definition.channelId = id++;
            definition.joined = true;
        }
        manager->post_connect(instance.get());
    }
    uint16_t channelId(const char* name) {
        for (const rdpChannelDef& definition : instance->settings()->channels)
            if (std::strcmp(definition.name, name) == 0)
                return definition.channelId;
        return 0;
    }
    int32_t chunk(const char* name, const std::string& bytes, uint32_t flags, size_t total) {
        return manager->dataReceived(instance.get(), channelId(name), reinterpret_cast<const uint8_t*>(bytes.data()),
                                     bytes.size(), flags, total);
    }
    std::vector<SentMessage> sent() {
        std::lock_guard<std::mutex> lock(m_sentMutex);
        return m_sent;
    }

    KSmartPtr<rdpInstance> instance;
    KSmartPtr<RDPChanMan> manager;

private:
    bool m_closed = false;
    std::mutex m_sentMutex;
    std::vector<SentMessage> m_sent;
};

inline KSmartPtr<wStream> streamWith(const std::string& bytes) {
    KSmartPtr<wStream> stream = wStream::initWithCapacity(bytes.size());
    stream->write(bytes.data(), bytes.size());
    return stream;
}

}  // namespace channeltest
