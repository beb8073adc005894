// A logger output that keeps the messages of one test, one a line, for the test to read back.
#pragma once

#include "core/KLogger.h"
#include "core/KLoggerOutput.h"
#include "core/KString.h"

#include <mutex>
#include <string>

K_CLASS_STATICS(LogRecorder);
class LogRecorder : public KInherits<KLoggerOutput, LogRecorder_statics::typeNameVal> {
public:
    LogRecorder() : KInherits(3, false, false, false, false, false) {}
    void writeRecord(const KLogRecord& record, KString* message) override {
        if (record.level > level)
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_text += std::string(message ? message->UTF8String() : "") + "\n";
    }
    std::string text() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_text;
    }

private:
    std::mutex m_mutex;
    std::string m_text;
};

// The recorder of the test program's whole log, given to the shared logger on first use.
inline LogRecorder& programLog() {
    static KSmartPtr<LogRecorder> log = [] {
        KSmartPtr<LogRecorder> recorder = kNew<LogRecorder>();
        KLogger::sharedLogger()->addOutput(recorder);
        return recorder;
    }();
    return *log;
}
