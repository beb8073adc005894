#include "core/KLog.h"

#include "core/KLogger.h"
#include "core/KRecursiveMutex.h"
#include "core/KString.h"

#include <atomic>
#include <cstdarg>
#include <cstring>

namespace {

// A sink must not be swapped out from under a call that is writing through it.
// Never destroyed, so that threads still logging while the process exits find it.
KRecursiveMutex& sinkMutex() {
    static KRecursiveMutex* mutex = new KRecursiveMutex;
    return *mutex;
}

std::atomic<KLogSink> gSink{nullptr};

void logArguments(const char* module, const void* object, int32_t level, const char* format, va_list args) {
    // Neither the sink's lock nor the shared logger's creation is safe in a signal handler.
    if (KLogger::inSignalHandler()) {
        KLogger::logFromSignalHandler(level, module, object, format, args);
        return;
    }
    if (gSink.load(std::memory_order_acquire)) {
        va_list copy;
        va_copy(copy, args);
        KSmartPtr<KString> text = KString::stringWithUTF8FormatArguments(format ? format : "", copy);
        va_end(copy);
        const char* message = text ? text->UTF8String() : nullptr;
        KLocker<KRecursiveMutex> lock(sinkMutex());
        if (KLogSink sink = gSink.load(std::memory_order_acquire)) {
            sink(level, module, object, message ? message : "");
            return;
        }
    }
    KLogger::sharedLogger()->logWithArguments(level, module, object, format, args);
}

void logFormat(const char* module, const void* object, int32_t level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    logArguments(module, object, level, format, args);
    va_end(args);
}

}  // namespace

void logMessage(const char* module, const void* object, int32_t level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    logArguments(module, object, level, format, args);
    va_end(args);
}

void logAction(const char* module, const void* object, const char* format, ...) {
    static const char kPrefix[] = "action: ";
    const size_t prefixLength = sizeof kPrefix - 1;
    const size_t formatLength = format ? std::strlen(format) : 0;
    char stackBuffer[512];
    // A format longer than the stack buffer is joined on the heap rather than cut.
    char* joined = prefixLength + formatLength < sizeof stackBuffer
                       ? stackBuffer
                       : static_cast<char*>(memoryAllocate(prefixLength + formatLength + 1));
    std::memcpy(joined, kPrefix, prefixLength);
    if (formatLength)
        std::memcpy(joined + prefixLength, format, formatLength);
    joined[prefixLength + formatLength] = 0;
    va_list args;
    va_start(args, format);
    logArguments(module, object, 2, joined, args);
    va_end(args);
    if (joined != stackBuffer)
        memoryFree(joined);
}

void logObjectDescription(const char* module, const void* object, int32_t level, KObject* described) {
    logFormat(module, object, level, "%K", described);
}

KLogSink setLogSink(KLogSink sink) {
    KLocker<KRecursiveMutex> lock(sinkMutex());
    return gSink.exchange(sink);
}
