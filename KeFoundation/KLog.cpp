/*
 * Expands each log message and hands it to the installed sink, or to defaultSink when none is set.
 * Formatting happens before the lock is taken, so only the sink call is serialised. setLogSink
 * takes the same lock, so once it returns, other threads no longer run the old sink.
 */
#include "KLog.h"

#include "KRecursiveMutex.h"
#include "KString.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <sys/time.h>

namespace {

// Lines from different threads must not interleave, and a sink must not be swapped out from
// under a call that is writing through it.
KRecursiveMutex& logMutex() {
    static KRecursiveMutex mutex;
    return mutex;
}

std::atomic<KLogSink> gSink{nullptr};

void defaultSink(int32_t level, const char*, const void* object, const char* message) {
    // Levels 0, 1 and 2 print; 3 is dropped here, after its text was already expanded.
    if (level > 2)
        return;
    struct timeval now;
    gettimeofday(&now, nullptr);
    struct tm local;
    time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    char prefix[64];
    int length = std::snprintf(prefix, sizeof(prefix), "[%02d:%02d:%02d.%03d] ", local.tm_hour,
                               local.tm_min, local.tm_sec, static_cast<int>(now.tv_usec / 1000));
    if (object)
        std::snprintf(prefix + length, sizeof(prefix) - length, "[%lx] ",
                      static_cast<unsigned long>(reinterpret_cast<uintptr_t>(object)));
    std::fputs(prefix, stdout);
    std::fputs(message, stdout);
    std::fputc('\n', stdout);
}

} // namespace

void logMessage(const char* module, const void* object, int32_t level, const char* format, ...) {
    KSmartPtr<KMutableString> text = KMutableString::mutableString();
    va_list args;
    va_start(args, format);
    text->appendUTF8FormatArguments(format, args);
    va_end(args);
    const char* message = text->UTF8String();

    // The mutex is recursive, so a sink that logs from within its own call does not deadlock.
    KLocker<KRecursiveMutex> lock(logMutex());
    KLogSink sink = gSink.load();
    (sink ? sink : defaultSink)(level, module, object, message ? message : "");
}

KLogSink setLogSink(KLogSink sink) {
    KLocker<KRecursiveMutex> lock(logMutex());
    return gSink.exchange(sink);
}
