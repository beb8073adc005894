// A logger output that keeps the messages of one test, one a line, for the test to read back.
#pragma once

#include "core/KArray.h"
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

// The recorder of the test program's whole log. Each call hands it to the shared logger of the
// moment when that one lacks it: tests that end with KLogger::release() drop the logger it was
// given to, and the lines of every later test would otherwise go to a logger nobody uses.
// Call it before the lines a test reads are logged.
inline LogRecorder& programLog() {
    static KSmartPtr<LogRecorder> log = kNew<LogRecorder>();
    static std::mutex attachMutex;
    std::lock_guard<std::mutex> lock(attachMutex);
    KSmartPtr<KLogger> logger = KLogger::sharedLogger();
    KSmartPtr<KArray> outputs = logger ? logger->outputs() : nullptr;
    if (logger && !(outputs && outputs->containsObject(log)))
        logger->addOutput(log);
    return *log;
}
