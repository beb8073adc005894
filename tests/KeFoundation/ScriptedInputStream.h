// A KInputStream that answers from a script: each read takes the next step, each wait the next
// answer. Waits that answer "no data" can take real time, and a wait can block until the stream
// is cancelled, so that time-outs and cancellation are tested against real waits.
#pragma once

#include "core/KInputStream.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

K_CLASS_STATICS(ScriptedInputStream);

class ScriptedInputStream : public KInherits<KInputStream, ScriptedInputStream_statics::typeNameVal> {
public:
    struct Step {
        KResult result;
        std::string bytes;  // delivered with the result, cut to the caller's capacity
    };

    // Reads after the script is used up answer this.
    KResult readWhenDone = KResultEndOfStream;
    // Waits after their script is used up answer this.
    KResult waitWhenDone = KResultOK;
    // A wait that answers KResultNoData first sleeps min(timeout, this).
    double noDataSleep = 0;
    // Waits block until cancel (or their time-out) and then answer KResultNoData.
    bool blockUntilCancelled = false;

    void addRead(KResult result, const std::string& bytes = std::string()) { m_reads.push_back({result, bytes}); }
    void addBytes(const std::string& bytes) { addRead(KResultOK, bytes); }
    void addWait(KResult result) { m_waits.push_back(result); }

    int readCalls = 0;
    std::vector<double> waitTimeouts;
    bool waitStarted() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_waiting;
    }

    KResult read(void* buffer, uint64_t capacity, uint64_t* length) override {
        ++readCalls;
        if (m_reads.empty())
            return readWhenDone;
        Step& step = m_reads.front();
        const uint64_t n = std::min<uint64_t>(capacity, step.bytes.size());
        std::memcpy(buffer, step.bytes.data(), n);
        *length = n;
        const KResult r = step.result;
        if (n < step.bytes.size())
            step.bytes.erase(0, n);  // the rest comes with the next read
        else
            m_reads.pop_front();
        return r;
    }

    KResult waitForData(double timeout) override {
        waitTimeouts.push_back(timeout);
        KResult answer = waitWhenDone;
        if (!m_waits.empty()) {
            answer = m_waits.front();
            m_waits.pop_front();
        }
        if (blockUntilCancelled) {
            std::unique_lock<std::mutex> lock(m_lock);
            m_waiting = true;
            m_wake.wait_for(lock, std::chrono::duration<double>(timeout), [this] { return m_cancelSeen; });
            return KResultNoData;
        }
        if (answer == KResultNoData && noDataSleep > 0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(std::min(timeout, noDataSleep)));
        }
        return answer;
    }

    void cancel() override {
        KInputStream::cancel();
        std::lock_guard<std::mutex> lock(m_lock);
        m_cancelSeen = true;
        m_wake.notify_all();
    }

private:
    std::deque<Step> m_reads;
    std::deque<KResult> m_waits;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_waiting = false;
    bool m_cancelSeen = false;
};
