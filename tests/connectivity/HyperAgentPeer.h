// The two ends of a peer connection for the tests: a side (client or agent) running the connection
// set-up on a run loop of its own, inside a network namespace when one is named, and recording what
// it reports. The agent stands in for the remote computer: once its path is up it echoes every byte
// back, as the computer's server would answer the client.
#pragma once

#include "HyperTestSupport.h"
#include "VLHyperConnectionImpl.h"

#include "core/KData.h"
#include "core/KInputStream.h"
#include "core/KOutputStream.h"

#include <atomic>
#include <string>
#include <thread>

namespace hypertest {

K_CLASS_STATICS(HyperSideRecorder);
class HyperSideRecorder : public KInherits<KObject, HyperSideRecorder_statics::typeNameVal> {
public:
    void established(VLHyperConnectionImpl* connection, KInputStream* in, KOutputStream* out) {
        std::lock_guard<std::mutex> lock(mutex);
        input = in;
        output = out;
        mode = connection->mode();
        modeName = KString::UTF8String(connection->modeName().get());
        establishedCount++;
    }
    void failed(VLHyperConnectionImpl*, int32_t code) {
        failure = code;
        failures++;
    }

    std::mutex mutex;
    KSmartPtr<KInputStream> input;
    KSmartPtr<KOutputStream> output;
    std::atomic<int32_t> mode{0};
    std::string modeName;
    std::atomic<int> establishedCount{0};
    std::atomic<int> failures{0};
    std::atomic<int32_t> failure{0};
};

class HyperSide {
public:
    // `target` null: the agent.
    HyperSide(const std::string& netns, KArray* relays, const char* own, const char* target,
              const VLHyperSettings& settings, KData* key, const char* token)
        : thread(netns) {
        thread.call([&] {
            connection = kNew<VLHyperConnectionImpl>(
                KString::stringWithUTF8String(token), relays, KString::stringWithUTF8String(own),
                target ? KString::stringWithUTF8String(target).get() : nullptr, settings, key);
            connection->addEstablishedObserver(kSelector(recorder.get(), &HyperSideRecorder::established));
            connection->addFailureObserver(kSelector(recorder.get(), &HyperSideRecorder::failed));
        });
    }
    ~HyperSide() {
        m_stopEcho = true;
        if (m_echo.joinable())
            m_echo.join();
        thread.call([&] {
            connection->cancel();
            connection = nullptr;
        });
    }
    HyperSide(const HyperSide&) = delete;
    HyperSide& operator=(const HyperSide&) = delete;

    KResult start() {
        KResult result = KResultFail;
        thread.call([&] { result = connection->start(thread.loop()); });
        return result;
    }
    bool waitEstablished(double seconds) {
        return waitFor([&] { return recorder->establishedCount > 0 || recorder->failures > 0; }, seconds) &&
               recorder->establishedCount > 0;
    }
    // The agent's answer: every byte back, on a thread of its own.
    void echo() {
        m_echo = std::thread([this] {
            KSmartPtr<KInputStream> in = recorder->input;
            KSmartPtr<KOutputStream> out = recorder->output;
            while (!m_stopEcho) {
                const KResult ready = in->waitForData(0.2);
                if (ready == KResultNoData || ready == KResultTimeout)
                    continue;
                if (ready != KResultOK)
                    return;
                uint8_t buffer[4096];
                uint64_t length = 0;
                const KResult result = in->read(buffer, sizeof buffer, &length);
                if (result == KResultNoData)
                    continue;
                if (result != KResultOK || length == 0 || out->write(buffer, length) != KResultOK)
                    return;
            }
        });
    }

    LoopThread thread;
    KSmartPtr<VLHyperConnectionImpl> connection;
    KSmartPtr<HyperSideRecorder> recorder = kNew<HyperSideRecorder>();

private:
    std::thread m_echo;
    std::atomic<bool> m_stopEcho{false};
};

}  // namespace hypertest
