/*
 * Prints diagnostic lines straight to descriptor 1 and keeps one process-wide level that gates the
 * hex dump. The two formatting calls write a time stamp, expand their format through KString and
 * finish with a line feed; hexDump builds each row in a local buffer and hands it to
 * debugPrintLine. All of them end in writeOut, which pushes the bytes out with write. The print
 * calls do not consult the level, so their callers test debugLevel themselves.
 */
#include "KDebug.h"

#include "KString.h"

#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

std::atomic<int32_t> s_debugLevel{2};

// Standard output unbuffered: a line printed just before a crash must not sit in a buffer.
void writeOut(const char* bytes, size_t count) {
    while (count > 0) {
        ssize_t n = ::write(1, bytes, count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return; // a closed standard output loses the text
        }
        // write may take only part: with 10 bytes and n = 4, the loop goes on at byte 4 with 6
        // left.
        bytes += n;
        count -= static_cast<size_t>(n);
    }
}

void writeText(const char* text) { writeOut(text, std::strlen(text)); }

void writeTimestamp() {
    struct timeval now;
    gettimeofday(&now, nullptr);
    struct tm local;
    time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    char stamp[32];
    // Whole milliseconds, cut and not rounded: 45,678 microseconds print as 045.
    int n = std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d ", local.tm_hour, local.tm_min,
                          local.tm_sec, static_cast<int>(now.tv_usec / 1000));
    if (n > 0)
        writeOut(stamp, static_cast<size_t>(n));
}

void writeString(KString* text) {
    const char* utf8 = text ? text->UTF8String() : nullptr;
    if (utf8)
        writeText(utf8);
}

} // namespace

// Relaxed access is enough because the level stands alone: no other data is published through it.
int32_t debugLevel() { return s_debugLevel.load(std::memory_order_relaxed); }

void setDebugLevel(int32_t level) { s_debugLevel.store(level, std::memory_order_relaxed); }

void debugPrintLine(const char* utf8) {
    if (utf8)
        writeText(utf8);
    writeOut("\n", 1);
}

void debugPrintTimestamped(KString* format, ...) {
    writeTimestamp();
    if (format) {
        va_list args;
        va_start(args, format);
        writeString(KString::stringWithFormatArguments(format, args));
        va_end(args);
    }
    writeOut("\n", 1);
}

void debugPrint(const char* format, ...) {
    writeTimestamp();
    if (format) {
        va_list args;
        va_start(args, format);
        writeString(KString::stringWithUTF8FormatArguments(format, args));
        va_end(args);
    }
    writeOut("\n", 1);
}

void hexDump(const void* bytes, int32_t length, int32_t minimumLevel) {
    // The start-up level of 2 passes a minimum of 2, so hexDumpBytes prints by default.
    if (debugLevel() < minimumLevel || !bytes || length <= 0)
        return;
    static const char kDigits[] = "0123456789ABCDEF";
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    for (int32_t offset = 0; offset < length; offset += 16) {
        // The last row may be short: 20 bytes give rows of 16 and 4.
        int32_t rowLength = length - offset < 16 ? length - offset : 16;
        char row[128];
        std::memset(row, ' ', sizeof row);
        // The offset's terminating null lands at row[pos] and is overwritten by the first digit,
        // since a row has at least one byte.
        int pos = std::snprintf(row, sizeof row, "%4.4X  ", static_cast<unsigned>(offset));
        for (int32_t i = 0; i < rowLength; i++) {
            row[pos++] = kDigits[p[offset + i] >> 4];
            row[pos++] = kDigits[p[offset + i] & 15];
            if ((i & 3) == 3)
                row[pos++] = ' ';
        }
        row[pos++] = ' ';
        for (int32_t i = 0; i < rowLength; i++)
            row[pos++] = std::isprint(p[offset + i]) ? static_cast<char>(p[offset + i]) : '.';
        if (std::isprint(p[offset + rowLength - 1]))
            row[pos++] = ' ';
        row[pos] = 0;
        debugPrintLine(row);
    }
}

void hexDumpBytes(const void* bytes, int32_t length) { hexDump(bytes, length, 2); }
