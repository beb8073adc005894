#include "core/KDebug.h"

#include "core/KDate.h"
#include "core/KFileOutputStream.h"
#include "core/KLogger.h"
#include "core/KString.h"
#include "core/KTextToStream.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <pthread.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

// Last, so that the C library declares its assertion failure in release builds too.
#undef NDEBUG
#include <assert.h>

namespace {

std::atomic<int32_t> s_debugLevel{2};

// Constant-initialised, so that a print from another file's static initialiser finds the slot
// ready. Holds one reference while set.
std::atomic<KTextToStream*> gTextOutput{nullptr};
std::atomic<bool> gTextOutputGone{false};

struct TextOutputRelease {
    ~TextOutputRelease() {
        gTextOutputGone.store(true);
        if (KTextToStream* output = gTextOutput.exchange(nullptr))
            output->release();
    }
} gTextOutputRelease;

KSmartPtr<KTextToStream> makeTextOutput() {
    KSmartPtr<KTextToStream> output = kNew<KTextToStream>();
    output->setOutputStream(KFileOutputStream::standardOutputStream());
    return output;
}

void writeBytes(const char* bytes, size_t count) { debugTextOutput()->writeUTF8Bytes(bytes, count); }

void writeString(KString* text) {
    if (text)
        debugTextOutput()->writeString(text);
}

void writeLineFeed() { writeBytes("\n", 1); }

void writeTimestamp() {
    struct timeval now;
    gettimeofday(&now, nullptr);
    struct tm local;
    time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    char stamp[32];
    int n = std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d ", local.tm_hour, local.tm_min, local.tm_sec,
                          static_cast<int>(now.tv_usec / 1000));
    if (n > 0)
        writeBytes(stamp, static_cast<size_t>(n));
}

// A handler may have interrupted a thread inside malloc, localtime or stdio, so this path
// formats nothing of its own and leaves out the time stamp and the C library's report.
void signalSafeLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    KLogger::logFromSignalHandler(1, nullptr, nullptr, format, args);
    va_end(args);
}

// abort() without its interposers: the thread sanitizer's flushes the stdio streams first, which
// waits for any lock the interrupted thread holds. The same steps as the C library's own.
[[noreturn]] void abortFromSignalHandler() {
    ::raise(SIGABRT);
    // A handler that returned, or a signal blocked because this is the SIGABRT handler itself.
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGABRT, &action, nullptr);
    sigset_t abortOnly;
    sigemptyset(&abortOnly);
    sigaddset(&abortOnly, SIGABRT);
    pthread_sigmask(SIG_UNBLOCK, &abortOnly, nullptr);
    ::raise(SIGABRT);
    ::_exit(127);
}

[[noreturn]] void failAssertion(const char* file, int32_t line) {
    // The C library's own report, with the caller's file and line; not assert(), which release
    // builds compile away.
    __assert_fail("condition", file ? file : "?", static_cast<unsigned>(line), "KAssertDebug");
}

}  // namespace

int32_t debugLevel() { return s_debugLevel.load(std::memory_order_relaxed); }

bool debugVerbose() { return debugLevel() > 2; }

void setDebugLevel(int32_t level) { s_debugLevel.store(level, std::memory_order_relaxed); }

KSmartPtr<MTextOutput> debugTextOutput() {
    if (KTextToStream* output = gTextOutput.load(std::memory_order_acquire))
        return KSmartPtr<MTextOutput>(output);
    KSmartPtr<KTextToStream> made = makeTextOutput();
    // Prints from static destructors that run after ours still reach standard output, each
    // through an output of its own.
    if (gTextOutputGone.load())
        return KSmartPtr<MTextOutput>(made.get());
    // Two threads printing first at once each make one; the loser lets its own go.
    KTextToStream* expected = nullptr;
    if (gTextOutput.compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel))
        return KSmartPtr<MTextOutput>(made.detach());
    return KSmartPtr<MTextOutput>(expected);
}

void debugPrintLine(const char* utf8) {
    KSmartPtr<MTextOutput> output = debugTextOutput();
    if (utf8)
        output->writeCString(utf8, KStringEncodingUTF8);
    output->writeUTF8Bytes("\n", 1);
}

void debugPrintDescription(KString* text) { writeString(text); }

void debugPrintObject(KObject* object) {
    if (!object) {
        debugTextOutput()->writeCString("NULL", KStringEncodingUTF8);
        return;
    }
    KSmartPtr<KString> description = object->description();
    writeString(description);
}

void debugPrintTimestamped(KString* format, ...) {
    writeTimestamp();
    if (format) {
        va_list args;
        va_start(args, format);
        writeString(KString::stringWithFormatArguments(format, args));
        va_end(args);
    }
    writeLineFeed();
}

void debugPrint(const char* format, ...) {
    writeTimestamp();
    if (format) {
        va_list args;
        va_start(args, format);
        writeString(KString::stringWithUTF8FormatArguments(format, args));
        va_end(args);
    }
    writeLineFeed();
}

void debugPrintQString(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    debugPrintTimestamped(KSTR("%s"), utf8.constData());
}

void debugDumpQObject(const QObject* object) {
    if (!object) {
        debugPrintTimestamped(KSTR("NULL"));
        return;
    }
    object->dumpObjectInfo();
}

void hexDump(const void* bytes, int32_t length, int32_t minimumLevel) {
    if (debugLevel() < minimumLevel || !bytes || length <= 0)
        return;
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    for (int32_t offset = 0; offset < length; offset += 16) {
        int32_t rowLength = length - offset < 16 ? length - offset : 16;
        char row[128];
        KLogger::hexDumpRow(row, static_cast<uint64_t>(offset), p + offset, static_cast<uint64_t>(rowLength));
        debugPrintLine(row);
    }
}

void hexDumpBytes(const void* bytes, int32_t length) { hexDump(bytes, length, 2); }

void elapsedProbeStart(KElapsedProbe* probe, const char* name) {
    if (!probe)
        return;
    probe->name = name;
    probe->startTime = KDate::timeIntervalSinceReferenceDate();
}

void elapsedProbeReport(const KElapsedProbe* probe) {
    if (!probe || !debugVerbose())
        return;
    debugPrint("%s timeout %f", probe->name, KDate::timeIntervalSinceReferenceDate() - probe->startTime);
}

void KAssertDebug(bool condition, const char* file, int32_t line, const char* format, ...) {
    if (condition)
        return;
    if (KLogger::inSignalHandler()) {
        signalSafeLine("ASSERTION FAILED at %s:%d:", file, line);
        if (format) {
            va_list args;
            va_start(args, format);
            KLogger::logFromSignalHandler(1, nullptr, nullptr, format, args);
            va_end(args);
        }
        abortFromSignalHandler();
    }
    debugPrintTimestamped(KSTR("ASSERTION FAILED at %s:%d:"), file, line);
    if (format) {
        va_list args;
        va_start(args, format);
        writeString(KString::stringWithUTF8FormatArguments(format, args));
        va_end(args);
    }
    writeLineFeed();
    failAssertion(file, line);
}

void KParameterAssertDebug(bool condition, const char* file, int32_t line) {
    if (condition)
        return;
    if (KLogger::inSignalHandler()) {
        signalSafeLine("ASSERTION FAILED at %s:%d", file, line);
        abortFromSignalHandler();
    }
    debugPrintTimestamped(KSTR("ASSERTION FAILED at %s:%d"), file, line);
    failAssertion(file, line);
}
