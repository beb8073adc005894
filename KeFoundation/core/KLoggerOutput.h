// A destination of log lines and the one definition of what a line looks like (text or JSON),
// column by column. The logger hands every output each record together with the message it has
// already expanded; the output decides by its level whether to write it.
#pragma once

#include "core/KObject.h"

#include <cstddef>
#include <cstdint>

class KString;

// One log call, built on the caller's stack and passed to every output.
struct KLogRecord {
    double time;  // seconds since 2001-01-01 00:00:00 UTC
    int32_t level;
    const char* module;  // may be null
    const void* object;  // may be null
    uint64_t threadId;
    const char* threadName;
    bool jsonLines;
};

// The bytes of one line being composed: on the stack for ordinary lines, on the heap only for
// long messages.
class KLogLine {
public:
    KLogLine() : m_data(m_inline), m_length(0), m_capacity(sizeof m_inline) {}
    ~KLogLine();
    KLogLine(const KLogLine&) = delete;
    KLogLine& operator=(const KLogLine&) = delete;

    void append(const char* bytes, size_t count);
    void append(char byte) {
        if (m_length == m_capacity)
            grow(1);
        m_data[m_length++] = byte;
    }
    void appendText(const char* text);
    // Zero-padded to at least `digits` digits: the fixed columns, without printf's parsing.
    void appendDecimal(uint64_t value, int digits);
    void appendHex(uint64_t value, int digits, bool upperCase);
    // Room for `count` more bytes, to be filled through the pointer; commit what was used.
    char* reserve(size_t count) {
        if (count > m_capacity - m_length)
            grow(count);
        return m_data + m_length;
    }
    void commit(size_t count) { m_length += count; }
    void clear() { m_length = 0; }

    const char* data() const { return m_data; }
    size_t length() const { return m_length; }

private:
    void grow(size_t count);

    char m_inline[512];
    char* m_data;
    size_t m_length;
    size_t m_capacity;
};

K_CLASS_STATICS(KLoggerOutput);

class KLoggerOutput : public KInherits<KObject, KLoggerOutput_statics::typeNameVal> {
public:
    // The owner may change these at any time from the thread that configures logging.
    int32_t level;
    bool showTime;
    bool showDate;
    bool showThread;
    bool showModule;
    bool showObject;

    // Called under the logger's mutex, one output at a time. `message` is the expanded format:
    // expanding it here would run %K descriptions under the logger's mutex.
    virtual void writeRecord(const KLogRecord& record, KString* message) = 0;
    // Whether writeRecord would write a line of this level. The logger asks first, so that a
    // line no output wants is never expanded.
    virtual bool acceptsLevel(int32_t recordLevel);

    // Appends the line for the record in the form its JSON flag asks for, without a line feed.
    void composeLine(const KLogRecord& record, KString* message, KLogLine& line);

protected:
    KLoggerOutput(int32_t level, bool showTime, bool showDate, bool showThread, bool showModule, bool showObject);

private:
    void composeText(const KLogRecord& record, KString* message, KLogLine& line);
    void composeJSON(const KLogRecord& record, KString* message, KLogLine& line);
};
