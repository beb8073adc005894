/*
 * Turns a log record and its message into one UTF-8 line, as plain text or as a JSON object.
 * composeLine picks the form from record.jsonLines; both forms add the parts that the show flags
 * ask for to a KLogLine, with the message last. KLogLine starts in its inline buffer and moves to
 * heap memory when it outgrows it. The composed line has neither a line feed nor a terminating
 * null, so a user takes the data together with the length and adds the line end itself.
 */
#include "KLoggerOutput.h"

#include "KDate.h"
#include "KString.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

const size_t kModuleColumnWidth = 16;

struct TimeFields {
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
};

TimeFields timeFields(double time, bool utc) {
    TimeFields f;
    int32_t weekday = 0;
    KDate::componentsForTimeInterval(utc, time, &f.day, &f.month, &f.year, &f.hour, &f.minute, &f.second,
                                     &weekday);
    // The fraction of the second, cut to whole milliseconds: 12.75 gives 750.
    f.milliseconds = static_cast<int32_t>((time - std::trunc(time)) * 1000.0);
    return f;
}

// Lone surrogates become U+FFFD: a line must stay valid UTF-8, or a string made from it (the
// memory output's) would refuse the whole line.
void appendUTF8(KLogLine& line, const uint16_t* units, uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) {
        uint32_t c = units[i];
        // The i + 1 < count test comes before the look at the next unit, so a high surrogate at
        // the very end causes no read past the text and falls to the lone case.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, which the four-byte branch
            // writes as F0 9F 98 80.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        char bytes[4];
        size_t n;
        if (c < 0x80) {
            bytes[0] = static_cast<char>(c);
            n = 1;
        } else if (c < 0x800) {
            bytes[0] = static_cast<char>(0xC0 | (c >> 6));
            bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
            n = 2;
        } else if (c < 0x10000) {
            bytes[0] = static_cast<char>(0xE0 | (c >> 12));
            bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
            n = 3;
        } else {
            bytes[0] = static_cast<char>(0xF0 | (c >> 18));
            bytes[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            bytes[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes[3] = static_cast<char>(0x80 | (c & 0x3F));
            n = 4;
        }
        line.append(bytes, n);
    }
}

// How many of the tag's first bytes fit the column without cutting a UTF-8 sequence.
size_t moduleBytes(const char* module) {
    size_t length = strnlen(module, kModuleColumnWidth + 1);
    if (length <= kModuleColumnWidth)
        return length;
    length = kModuleColumnWidth;
    // Steps back while the first byte left out is a continuation byte. For 15 ASCII letters and a
    // two-byte character, byte 16 is a continuation, so the cut moves to 15 and drops the whole
    // character.
    while (length > 0 && (static_cast<unsigned char>(module[length]) & 0xC0) == 0x80)
        --length;
    return length;
}

// Indexed by the record level, so the order must follow levels 0 to 3; each entry carries its own
// trailing comma.
const char* const kJSONLevels[] = {"\"level\":\"none\",", "\"level\":\"warn\",", "\"level\":\"info\",",
                                   "\"level\":\"debug\","};

} // namespace

// ---------------------------------------------------------------------------------------------

KLogLine::~KLogLine() {
    if (m_data != m_inline)
        memoryFree(m_data);
}

void KLogLine::append(const char* bytes, size_t count) {
    // Written as a subtraction so that a large count cannot overflow a sum; m_length does not
    // exceed m_capacity.
    if (count > m_capacity - m_length) {
        size_t capacity = m_capacity;
        // With a capacity of 128, say, 100 bytes used and 200 to add, 256 leaves 156 and is too
        // small, so 512 is taken.
        while (count > capacity - m_length)
            capacity *= 2;
        // The inline buffer is part of the object and cannot be reallocated, so the first growth
        // copies it out.
        if (m_data == m_inline) {
            char* data = static_cast<char*>(memoryAllocate(capacity));
            std::memcpy(data, m_inline, m_length);
            m_data = data;
        } else {
            m_data = static_cast<char*>(memoryReallocate(m_data, capacity));
        }
        m_capacity = capacity;
    }
    std::memcpy(m_data + m_length, bytes, count);
    m_length += count;
}

void KLogLine::appendText(const char* text) { append(text, std::strlen(text)); }

void KLogLine::appendPrintf(const char* format, ...) {
    char buffer[96];
    va_list args;
    va_start(args, format);
    // vsnprintf returns the length the full text would have, so output that was cut counts as the
    // 95 bytes that fit.
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n > 0)
        append(buffer, static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1);
}

// ---------------------------------------------------------------------------------------------

KLoggerOutput::KLoggerOutput(int32_t level, bool showTime, bool showDate, bool showThread, bool showModule,
                             bool showObject)
    : level(level), showTime(showTime), showDate(showDate), showThread(showThread), showModule(showModule),
      showObject(showObject) {}

bool KLoggerOutput::acceptsLevel(int32_t recordLevel) { return recordLevel <= level; }

void KLoggerOutput::composeLine(const KLogRecord& record, KString* message, KLogLine& line) {
    if (record.jsonLines)
        composeJSON(record, message, line);
    else
        composeText(record, message, line);
}

void KLoggerOutput::composeText(const KLogRecord& record, KString* message, KLogLine& line) {
    if (showTime || showDate) {
        // The module column is bracketed itself; a bracketed stamp beside it would be noise.
        if (!showModule)
            line.append('[');
        if (showTime) {
            const TimeFields f = timeFields(record.time, false);
            if (showDate)
                line.appendPrintf("%04d-%02d-%02d %02d:%02d:%02d.%03d", f.year, f.month, f.day, f.hour,
                                  f.minute, f.second, f.milliseconds);
            else
                line.appendPrintf("%02d:%02d:%02d.%03d", f.hour, f.minute, f.second, f.milliseconds);
        }
        if (!showModule)
            line.append(']');
        line.append(' ');
    }
    if (showThread)
        line.appendPrintf("%08x ", static_cast<uint32_t>(record.threadId));
    if (record.module && showModule) {
        line.append('[');
        if (record.module[0] != 0) {
            const size_t length = moduleBytes(record.module);
            line.append(record.module, length);
            // Padding to 16 bytes keeps the text after the tag aligned; an empty tag prints as []
            // with no padding.
            for (size_t i = length; i < kModuleColumnWidth; ++i)
                line.append(' ');
        }
        line.append("] ", 2);
    }
    if (record.object && showObject)
        line.appendPrintf("[%lx] ", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(record.object)));
    if (message)
        appendUTF8(line, message->characters(), message->length());
}

// Each optional field ends with its own comma and msg comes last without one, so the commas come
// out right whichever fields are left out.
void KLoggerOutput::composeJSON(const KLogRecord& record, KString* message, KLogLine& line) {
    line.append('{');
    if (showModule) {
        line.appendText("\"module\":\"");
        if (record.module)
            line.appendText(record.module);
        line.append("\",", 2);
    }
    if (record.level >= 0 && record.level <= 3)
        line.appendText(kJSONLevels[record.level]);
    if (showTime || showDate) {
        // JSON time is UTC, as the closing Z states, while composeText uses local time; either
        // flag yields both date and time.
        const TimeFields f = timeFields(record.time, true);
        line.appendPrintf("\"time\":\"%04d-%02d-%02dT%02d:%02d:%02d.%03dZ\",", f.year, f.month, f.day, f.hour,
                          f.minute, f.second, f.milliseconds);
    }
    if (showThread)
        line.appendPrintf("\"thread\":\"%u\",", static_cast<uint32_t>(record.threadId));
    if (record.object && showObject)
        line.appendPrintf("\"this\":\"%x\",",
                          static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record.object)));
    line.appendText("\"msg\":\"");
    if (message) {
        const uint16_t* units = message->characters();
        const uint64_t count = message->length();
        for (uint64_t i = 0; i < count; ++i) {
            const uint16_t unit = units[i];
            if (unit == '"' || unit == '\\') {
                line.append('\\');
                line.append(static_cast<char>(unit));
            } else if (unit == '\t' || unit == '\n') {
                line.append(' ');
            } else if (unit == '\r') {
                // Dropping the carriage return makes a CR LF pair a single space.
                continue;
            } else if (unit >= 0x20 && unit < 0x80) {
                line.append(static_cast<char>(unit));
            } else {
                // Other control units too: raw they would make the line invalid JSON.
                line.appendPrintf("\\u%04X", unit);
            }
        }
    }
    line.append("\"}", 2);
}
