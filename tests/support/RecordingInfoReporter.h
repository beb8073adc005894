// A connection-information reporter for tests: registered under "VLConnInfoGS" (the program
// registers none), it writes what every connection tells it into one shared log.
#pragma once

#include "connection/MVLConnectionInfoReporter.h"
#include "core/KClassFactory.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

// Every report a connection-information reporter hears, in order, by every instance the
// factory made ("event LOGIN_FAILED", "event -" for a connect, "event NAME DETAIL", "tick",
// "end").
struct ReporterLog {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> lines;

    void add(const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line);
        changed.notify_all();
    }
    bool waitFor(const std::string& line, double seconds) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::duration<double>(seconds),
                                [&] { return std::find(lines.begin(), lines.end(), line) != lines.end(); });
    }
    // The lines without the ticks, which come at the loop's pace.
    std::vector<std::string> withoutTicks() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> kept;
        for (const std::string& line : lines)
            if (line != "tick")
                kept.push_back(line);
        return kept;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex);
        lines.clear();
    }
};

inline ReporterLog& reporterLog() {
    static ReporterLog log;
    return log;
}

K_CLASS_STATICS(RecordingInfoReporter);

class RecordingInfoReporter
    : public KInheritsImplements1<KObject, MVLConnectionInfoReporter, RecordingInfoReporter_statics::typeNameVal> {
public:
    void reportEvent(RFBServerSettings* settings, int32_t, KDictionary*, KString* event, KString* detail) override {
        EXPECT_TRUE(settings);
        std::string line = std::string("event ") + (event ? event->UTF8String() : "-");
        if (detail)
            line += std::string(" ") + detail->UTF8String();
        reporterLog().add(line);
    }
    void periodicCall() override { reporterLog().add("tick"); }
    void sessionFinished() override { reporterLog().add("end"); }
};

inline void registerRecordingReporter() {
    static const bool registered = [] {
        KClassFactory::shared()->registerCreatorForInterface(RecordingInfoReporter_statics::typeNameVal, "VLConnInfoGS",
                                                             kCreateObject<RecordingInfoReporter>, 100);
        return true;
    }();
    (void)registered;
}
