/*
 * Composes one log line from a record and its expanded message. composeLine picks text or JSON by
 * the record's jsonLines flag, and both forms read the output's show flags to decide which columns
 * appear. The bytes collect in a KLogLine: reserve hands out room, the writer fills it and commit
 * moves the length on, with the heap used once the inline buffer is too small. Text turns the
 * UTF-16 message into UTF-8, while JSON writes units outside ASCII as escapes.
 */
#include "core/KLoggerOutput.h"

#include "core/KDate.h"
#include "core/KLog.h"
#include "core/KString.h"

#include <cmath>
#include <cstring>

namespace {

// Counted in bytes, not characters, for both the tag and its padding.
const size_t kModuleColumnWidth = 16;

struct TimeFields {
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
};

// Text lines pass false for utc and JSON lines pass true, which the Z after the JSON time relies
// on. The weekday is only there to fill the call's last out parameter.
TimeFields timeFields(double time, bool utc) {
    TimeFields f;
    int32_t weekday = 0;
    KDate::componentsForTimeInterval(utc, time, &f.day, &f.month, &f.year, &f.hour, &f.minute, &f.second, &weekday);
    // Cut, not rounded: a fraction of 0.3456 gives 345, and the value never reaches 1000, which
    // would need a fourth digit.
    f.milliseconds = static_cast<int32_t>(std::fabs(time - std::trunc(time)) * 1000.0);
    return f;
}

// Lone surrogates become U+FFFD: a line must stay valid UTF-8, or a string made from it (the
// memory output's) would refuse the whole line.
void appendUTF8(KLogLine& line, const uint16_t* units, uint64_t count) {
    // Three bytes per unit at most: a pair of surrogates takes four for two units.
    char* start = line.reserve(count * 3);
    char* out = start;
    for (uint64_t i = 0; i < count; ++i) {
        uint32_t c = units[i];
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
            continue;
        }
        // The bound is tested before units[i + 1] is read, so a high surrogate at the very end
        // falls through to the replacement. A pair joins into one code point: D83D DE00 gives
        // 0x10000 + 0xF400 + 0x200 = 0x1F600, written as F0 9F 98 80.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x800) {
            *out++ = static_cast<char>(0xC0 | (c >> 6));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *out++ = static_cast<char>(0xE0 | (c >> 12));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *out++ = static_cast<char>(0xF0 | (c >> 18));
            *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    // Only the bytes written count: "abc" reserves nine and commits three.
    line.commit(static_cast<size_t>(out - start));
}

// How many of the tag's first bytes fit the column without cutting a UTF-8 sequence.
size_t moduleBytes(const char* module) {
    // Looking one byte past the column is enough to tell that a tag is too long, and proves that
    // module[16] may be read below.
    size_t length = strnlen(module, kModuleColumnWidth + 1);
    if (length <= kModuleColumnWidth)
        return length;
    length = kModuleColumnWidth;
    // Steps back while the first byte left out is a continuation byte. With 15 ASCII letters and
    // then a two-byte character, module[16] is its second byte, so the cut moves to 15 and the
    // character is dropped whole.
    while (length > 0 && (static_cast<unsigned char>(module[length]) & 0xC0) == 0x80)
        --length;
    return length;
}

// "%04d-%02d-%02d" and "%02d:%02d:%02d.%03d".
void appendDate(KLogLine& line, const TimeFields& f) {
    line.appendDecimal(static_cast<uint32_t>(f.year), 4);
    line.append('-');
    line.appendDecimal(static_cast<uint32_t>(f.month), 2);
    line.append('-');
    line.appendDecimal(static_cast<uint32_t>(f.day), 2);
}

void appendClock(KLogLine& line, const TimeFields& f) {
    line.appendDecimal(static_cast<uint32_t>(f.hour), 2);
    line.append(':');
    line.appendDecimal(static_cast<uint32_t>(f.minute), 2);
    line.append(':');
    line.appendDecimal(static_cast<uint32_t>(f.second), 2);
    line.append('.');
    line.appendDecimal(static_cast<uint32_t>(f.milliseconds), 3);
}

// Indexed by the record's level. Each entry brings its own comma, since the msg field always
// follows.
const char* const kJSONLevels[] = {"\"level\":\"none\",", "\"level\":\"warn\",", "\"level\":\"info\",",
                                   "\"level\":\"debug\","};

}  // namespace

// ---------------------------------------------------------------------------------------------

KLogLine::~KLogLine() {
    if (m_data != m_inline)
        memoryFree(m_data);
}

// Doubles until the free part holds count more bytes: with 500 of 512 used, a request for 600
// skips 1024 (524 free) and settles on 2048. Pointers from an earlier reserve are invalid
// afterwards.
void KLogLine::grow(size_t count) {
    size_t capacity = m_capacity;
    while (count > capacity - m_length)
        capacity *= 2;
    // The inline buffer is part of the object and cannot be reallocated, so the first growth
    // allocates and copies by hand.
    if (m_data == m_inline) {
        char* data = static_cast<char*>(memoryAllocate(capacity));
        std::memcpy(data, m_inline, m_length);
        m_data = data;
    } else {
        m_data = static_cast<char*>(memoryReallocate(m_data, capacity));
    }
    m_capacity = capacity;
}

// The bytes must not come from this same line, because reserve may move its buffer before the
// copy.
void KLogLine::append(const char* bytes, size_t count) {
    std::memcpy(reserve(count), bytes, count);
    m_length += count;
}

void KLogLine::appendText(const char* text) { append(text, std::strlen(text)); }

// Digits come out lowest first and are copied backwards: 7 with three digits is collected as 7, 0,
// 0 and written as 007. The do loop gives zero its one digit, and a value wider than the column is
// written in full.
void KLogLine::appendDecimal(uint64_t value, int digits) {
    char reversed[24];
    int n = 0;
    do {
        reversed[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n < digits && n < 24)
        reversed[n++] = '0';
    char* out = reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        out[i] = reversed[n - 1 - i];
    commit(static_cast<size_t>(n));
}

void KLogLine::appendHex(uint64_t value, int digits, bool upperCase) {
    const char* hex = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    // Sixteen hex digits hold any 64-bit value, so only the padding needs a bound.
    char reversed[16];
    int n = 0;
    do {
        reversed[n++] = hex[value & 0xF];
        value >>= 4;
    } while (value != 0);
    while (n < digits && n < 16)
        reversed[n++] = '0';
    char* out = reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        out[i] = reversed[n - 1 - i];
    commit(static_cast<size_t>(n));
}

// ---------------------------------------------------------------------------------------------

KLoggerOutput::KLoggerOutput(int32_t outputLevel, bool withTime, bool withDate, bool withThread, bool withModule,
                             bool withObject)
    : level(outputLevel),
      showTime(withTime),
      showDate(withDate),
      showThread(withThread),
      showModule(withModule),
      showObject(withObject) {}

// Higher numbers mean more detail: an output set to info takes warn and info records and refuses
// debug.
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
            if (showDate) {
                appendDate(line, f);
                line.append(' ');
            }
            appendClock(line, f);
        }
        if (!showModule)
            line.append(']');
        line.append(' ');
    }
    if (showThread) {
        // The cast keeps the low 32 bits, so the column is exactly eight digits wide.
        line.appendHex(static_cast<uint32_t>(record.threadId), 8, false);
        line.append(' ');
    }
    // A null tag leaves the column out, while an empty one gives bare brackets without padding.
    if (record.module && showModule) {
        line.append('[');
        if (record.module[0] != 0) {
            const size_t length = moduleBytes(record.module);
            line.append(record.module, length);
            std::memset(line.reserve(kModuleColumnWidth - length), ' ', kModuleColumnWidth - length);
            line.commit(kModuleColumnWidth - length);
        }
        line.append("] ", 2);
    }
    if (record.object && showObject) {
        line.append('[');
        line.appendHex(reinterpret_cast<uintptr_t>(record.object), 1, false);
        line.append("] ", 2);
    }
    // Without a message the line ends after its columns.
    if (message)
        appendUTF8(line, message->characters(), message->length());
}

void KLoggerOutput::composeJSON(const KLogRecord& record, KString* message, KLogLine& line) {
    // Each optional field ends in a comma and msg, which is always written, comes last without
    // one. Any mix of flags therefore leaves the commas right, and a new field must go before msg.
    line.append('{');
    if (showModule) {
        line.appendText("\"module\":\"");
        if (record.module)
            line.appendText(record.module);
        line.append("\",", 2);
    }
    // The check keeps the table index in range; a record with another level simply has no level
    // field.
    if (record.level >= kLogNone && record.level <= kLogDebug)
        line.appendText(kJSONLevels[record.level]);
    if (showTime || showDate) {
        const TimeFields f = timeFields(record.time, true);
        line.appendText("\"time\":\"");
        appendDate(line, f);
        line.append('T');
        appendClock(line, f);
        line.append("Z\",", 3);
    }
    if (showThread) {
        line.appendText("\"thread\":\"");
        line.appendDecimal(static_cast<uint32_t>(record.threadId), 1);
        line.append("\",", 2);
    }
    if (record.object && showObject) {
        line.appendText("\"this\":\"");
        line.appendHex(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record.object)), 1, false);
        line.append("\",", 2);
    }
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
                // A raw line feed would break the record over two lines. With the carriage return
                // dropped below, a CR LF pair becomes a single space.
                line.append(' ');
            } else if (unit == '\r') {
                continue;
            } else if (unit >= 0x20 && unit < 0x80) {
                line.append(static_cast<char>(unit));
            } else {
                // Other control units too: raw they would make the line invalid JSON.
                line.append("\\u", 2);
                line.appendHex(unit, 4, true);
            }
        }
    }
    line.append("\"}", 2);
}
