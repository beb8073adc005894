/*
 * Delivers log lines along two separate paths. An ordinary call passes a short locked check for
 * muting and level, expands its message unlocked, then locks again to hand one record to the
 * outputs in turn. While the calling thread's signal depth is above zero, the line is built in a
 * stack buffer and written straight to standard error instead. The shared logger hangs on a global
 * pointer guarded by its own mutex, apart from the mutex that guards each logger's outputs and
 * settings.
 */
#include "core/KLogger.h"

#include "core/KArray.h"
#include "core/KDate.h"
#include "core/KDebug.h"
#include "core/KFileHandle.h"
#include "core/KFileOutputStream.h"
#include "core/KHex.h"
#include "core/KLockedValue.h"
#include "core/KLoggerOutputDebug.h"
#include "core/KLoggerOutputMemory.h"
#include "core/KLoggerOutputStdErr.h"
#include "core/KLoggerOutputStdOut.h"
#include "core/KSet.h"
#include "core/KString.h"
#include "core/KTextToStream.h"
#include "core/KThread.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace {

// Constant-initialised, so that a log call from another file's static initialiser finds them
// ready, and never destroyed, so that one from a static destructor still finds them.
pthread_mutex_t gSharedMutex = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
// Holds the process's reference to the shared logger.
std::atomic<KLogger*> gSharedLogger{nullptr};

// Drops the process's reference during static destruction. A log call that comes later still
// works, because sharedLogger finds the pointer null and creates another logger.
struct SharedLoggerRelease {
    ~SharedLoggerRelease() { KLogger::release(); }
} gSharedLoggerRelease;

// Per thread, so a handler on one thread leaves the others on the normal path. A count rather than
// a flag, so that leaving an inner scope does not end the outer one.
thread_local int tSignalDepth = 0;

// The outputs cannot be asked from a handler (their list changes under the mutex), so handlers
// write what the standard-output log writes out of the box.
const int32_t kSignalMaxLevel = kLogInfo;

uint64_t systemThreadIdentifier() { return static_cast<uint64_t>(pthread_self()); }

// ---- The signal-safe path: fixed buffers, no allocation, no locks, one write(2).

class SignalLine {
public:
    // Characters past the 1024th are dropped silently, so an overlong line is cut, never overrun.
    void put(char c) {
        if (m_length < sizeof m_data)
            m_data[m_length++] = c;
    }
    void put(const char* text) {
        while (*text)
            put(*text++);
    }
    // Digits come out lowest first and are then put in reverse. The buffer's 64 places fit the
    // longest case, a 64-bit value in radix 2. The do loop runs once even for 0, which prints "0";
    // 255 in radix 16 with minimumDigits 8 and upper set prints "000000FF".
    void putUnsigned(uint64_t value, unsigned radix, bool upper, int minimumDigits) {
        const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
        char reversed[64];
        int n = 0;
        do {
            reversed[n++] = digits[value % radix];
            value /= radix;
        } while (value != 0);
        while (n < minimumDigits && n < 64)
            reversed[n++] = '0';
        while (n > 0)
            put(reversed[--n]);
    }
    void putSigned(int64_t value) {
        if (value < 0) {
            put('-');
            // Negated as unsigned, because the lowest int64_t has no positive counterpart: 0 -
            // 2^63 wraps to 2^63 and prints correctly after the minus sign.
            putUnsigned(0 - static_cast<uint64_t>(value), 10, false, 1);
        } else {
            putUnsigned(static_cast<uint64_t>(value), 10, false, 1);
        }
    }
    // Keeps the room for the line feed.
    void finish() {
        // A full line gives up its last character, so the line feed fits and the next line in the
        // log starts on its own.
        if (m_length == sizeof m_data)
            --m_length;
        m_data[m_length++] = '\n';
    }
    const char* data() const { return m_data; }
    size_t length() const { return m_length; }

private:
    // Left uninitialised; only the first m_length bytes hold text.
    char m_data[1024];
    size_t m_length = 0;
};

// The format engine's grammar, but objects (whose descriptions allocate and lock) print as their
// address and texts that need converting as "?".
void formatSignalSafe(SignalLine& line, const char* format, va_list ap) {
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            line.put(*p);
            continue;
        }
        ++p;
        // Flags, width and precision are stepped over and not applied: %08x with 255 prints "ff".
        while (*p == '0' || *p == '-' || *p == '+' || *p == ' ')
            ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9')
                ++p;
        }
        bool wide = false;
        bool utf16Text = false;
        // h and hh need no handling of their own, since variadic calls pass such values as int.
        if (*p == 'h') {
            if (*++p == 'h')
                ++p;
        } else if (*p == 'l') {
            // Only ll widens an integer. A single l leaves it at int width and matters just for
            // %ls, where it marks the text as UTF-16.
            if (*++p == 'l') {
                wide = true;
                ++p;
            } else {
                utf16Text = true;
            }
        }
        switch (*p) {
        // The format ended inside a conversion. Returning here keeps the loop's ++p from stepping
        // past the terminator.
        case 0:
            return;
        case '%':
            line.put('%');
            break;
        case 'd':
        case 'i':
            line.putSigned(wide ? va_arg(ap, long long) : va_arg(ap, int));
            break;
        case 'u':
        case 'o':
        case 'x':
        case 'X':
        case 'b': {
            uint64_t v = wide ? va_arg(ap, unsigned long long) : va_arg(ap, unsigned int);
            line.putUnsigned(v, *p == 'u' ? 10 : *p == 'o' ? 8 : *p == 'b' ? 2 : 16, *p == 'X', 1);
            break;
        }
        case 'p':
            line.putUnsigned(reinterpret_cast<uintptr_t>(va_arg(ap, void*)), 16, false, 1);
            break;
        // The argument is read although it is not printed. Otherwise the following conversions
        // would take the wrong arguments; the UTF-16 cases and '@' do the same.
        case 'f':
            (void)va_arg(ap, double);
            line.put('?');
            break;
        case 'c':
            line.put(static_cast<char>(va_arg(ap, int)));
            break;
        case 'C': {
            int unit = va_arg(ap, int) & 0xFFFF;
            // An ASCII unit is its own UTF-8 byte; a higher one would need encoding.
            line.put(unit < 0x80 ? static_cast<char>(unit) : '?');
            break;
        }
        case 's':
            if (utf16Text) {
                (void)va_arg(ap, const uint16_t*);
                line.put('?');
            } else {
                const char* text = va_arg(ap, const char*);
                line.put(text ? text : "(null)");
            }
            break;
        case 'S':
            (void)va_arg(ap, const uint16_t*);
            line.put('?');
            break;
        case 'K':
        case 'O':
        case 'n': {
            void* object = va_arg(ap, void*);
            if (object) {
                line.put('<');
                line.putUnsigned(reinterpret_cast<uintptr_t>(object), 16, false, 1);
                line.put('>');
            } else {
                line.put("(null)");
            }
            break;
        }
        case '@':
            (void)va_arg(ap, void*);
            break;
        default:
            // Unknown conversions are skipped without consuming an argument, as the engine does.
            break;
        }
    }
}

// Goes on after a short write and retries one that a signal interrupted. Other errors end it
// quietly, since there is nowhere left to report them.
void writeAll(int descriptor, const char* bytes, size_t count) {
    while (count > 0) {
        ssize_t n = ::write(descriptor, bytes, count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        bytes += n;
        count -= static_cast<size_t>(n);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

KLoggerSignalScope::KLoggerSignalScope() { ++tSignalDepth; }

KLoggerSignalScope::~KLoggerSignalScope() { --tSignalDepth; }

bool KLogger::inSignalHandler() { return tSignalDepth > 0; }

// Builds a line such as "0000ABCD [net             ] text" from the thread, the module and the
// message. Muted modules, outputs and the replaceable clock and thread identifier belong to a
// logger object and play no part here.
void KLogger::logFromSignalHandler(int32_t level, const char* module, const void*, const char* format, va_list args) {
    if (level > kSignalMaxLevel || !format)
        return;
    // The interrupted code may be about to read errno after its own failed call, so the value is
    // put back at the end.
    const int savedErrno = errno;
    SignalLine line;
    // Just the low 32 bits of the identifier, as eight digits, to keep the column fixed.
    line.putUnsigned(static_cast<uint32_t>(systemThreadIdentifier()), 16, false, 8);
    line.put(' ');
    if (module) {
        line.put('[');
        size_t i = 0;
        // A tag is cut or padded to 16 characters so that messages line up; an empty one stays
        // "[]".
        for (; i < 16 && module[i]; ++i)
            line.put(module[i]);
        if (i > 0)
            for (; i < 16; ++i)
                line.put(' ');
        line.put("] ");
    }
    // Works on a copy, so the caller's argument list is not advanced.
    va_list copy;
    va_copy(copy, args);
    formatSignalSafe(line, format, copy);
    va_end(copy);
    line.finish();
    writeAll(2, line.data(), line.length());
    errno = savedErrno;
}

// ---------------------------------------------------------------------------------------------

KLogger::KLogger()
    : m_outputs(KMutableArray::array()),
      m_jsonLines(false),
      m_delivering(false),
      m_clock(nullptr),
      m_threadIdentifier(nullptr) {}

KLogger::~KLogger() = default;

KSmartPtr<KLogger> KLogger::sharedLogger() {
    // The reference is taken under the lock: release may let go of the logger on another thread
    // between reading the pointer and retaining it.
    pthread_mutex_lock(&gSharedMutex);
    // Relaxed loads suffice because the mutex already orders access to the pointer. newLogger
    // attaches the debug output before the pointer is stored, so no thread gets a shared logger
    // without it. detach leaves the reference count's share with the global pointer.
    if (!gSharedLogger.load(std::memory_order_relaxed))
        gSharedLogger.store(newLogger().detach(), std::memory_order_release);
    KSmartPtr<KLogger> logger = gSharedLogger.load(std::memory_order_relaxed);
    pthread_mutex_unlock(&gSharedMutex);
    return logger;
}

KSmartPtr<KLogger> KLogger::newLogger() {
    KSmartPtr<KLogger> logger = kNew<KLogger>();
    logger->setDebugOutput(kNew<KLoggerOutputDebug>(debugTextOutput().get(), 2, false, false));
    return logger;
}

// The cast to KObject below is essential: this static release hides the inherited one. Calling
// release on the logger directly would come back here, find the pointer already null and leave the
// reference undropped.
void KLogger::release() {
    pthread_mutex_lock(&gSharedMutex);
    KLogger* logger = gSharedLogger.exchange(nullptr, std::memory_order_acq_rel);
    if (logger) {
        // More than one reference means somebody still holds the logger. That is only reported;
        // the logger lives on until the last holder lets go.
        if (logger->retainCount() > 1 && debugVerbose())
            debugPrint("[KLogger] warn clean with retain count > 1");
        // The reference that sharedLogger detached into the global pointer.
        static_cast<KObject*>(logger)->release();
    }
    pthread_mutex_unlock(&gSharedMutex);
}

// Call with m_mutex held, as muteModule changes the set under it. The early return spares building
// a string for each log call while nothing is muted.
bool KLogger::isMuted(const char* module) {
    if (!module || !m_mutedModules || m_mutedModules->count() == 0)
        return false;
    KSmartPtr<KString> tag = KString::stringWithUTF8String(module);
    return tag && m_mutedModules->containsObject(tag);
}

// The mutex is taken twice, with the expansion in between, so outputs may be added or replaced
// meanwhile; the second pass uses the list as it then stands.
void KLogger::logWithArguments(int32_t level, const char* module, const void* object, const char* format,
                               va_list args) {
    if (inSignalHandler()) {
        logFromSignalHandler(level, module, object, format, args);
        return;
    }
    KLogRecord record;
    record.level = level;
    record.module = module;
    record.object = object;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        // The mutex is recursive, so a call made by an output on the delivering thread gets
        // through the lock and must be stopped by the flag. Other threads wait at the lock and
        // find the flag cleared.
        if (m_delivering || isMuted(module))
            return;
        // One accepting output is enough to go on. If there is none, the call ends before reading
        // the clock or expanding the format, which keeps unwanted debug lines cheap.
        bool wanted = false;
        const uint64_t count = m_outputs->count();
        for (uint64_t i = 0; i < count && !wanted; ++i) {
            KLoggerOutput* output = kQueryClass<KLoggerOutput>(m_outputs->objectPointerAtIndex(i));
            wanted = output && output->acceptsLevel(level);
        }
        if (!wanted)
            return;
        // Taken before the expansion, so a slow description does not shift the time. Two threads
        // may therefore deliver their lines in a different order from their times.
        record.time = m_clock ? m_clock() : KDate::timeIntervalSinceReferenceDate();
        record.threadId = m_threadIdentifier ? m_threadIdentifier() : systemThreadIdentifier();
        // Fixed here for the whole line: a setJSONLines call during the expansion affects later
        // lines only.
        record.jsonLines = m_jsonLines;
    }

    // Outside the logger's mutex: the name is the thread object's, under its own lock.
    record.threadName = KThread::currentThreadName();
    va_list copy;
    va_copy(copy, args);
    KSmartPtr<KString> message = KString::stringWithUTF8FormatArguments(format ? format : "", copy);
    va_end(copy);

    KLocker<KRecursiveMutex> lock(m_mutex);
    m_delivering = true;
    // The count is read again on each turn because an output may shorten the list from inside its
    // write.
    for (uint64_t i = 0; i < m_outputs->count(); ++i) {
        // Held for the call: an output may replace outputs, itself included.
        KSmartPtr<KObject> element = m_outputs->objectAtIndex(i);
        // Levels are not checked again: each output gets the record, and its own level decides.
        if (KLoggerOutput* output = kQueryClass<KLoggerOutput>(element))
            output->writeRecord(record, message);
    }
    m_delivering = false;
}

void KLogger::log(int32_t level, const char* module, const void* object, const char* format, ...) {
    va_list args;
    va_start(args, format);
    logWithArguments(level, module, object, format, args);
    va_end(args);
}

void KLogger::logInfo(const char* module, const void* object, const char* format, ...) {
    va_list args;
    va_start(args, format);
    logWithArguments(kLogInfo, module, object, format, args);
    va_end(args);
}

// The field and the list change under one lock, so a log call never sees them disagree. The old
// output leaves the list while the field still holds it. A replacement joins at the end of the
// list, not in the old one's place.
void KLogger::replaceOutput(KSmartPtr<KLoggerOutput>& field, KLoggerOutput* output) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (field) {
        m_outputs->removeObject(field);
        field = nullptr;
    }
    if (output) {
        field = output;
        m_outputs->addObject(output);
    }
}

void KLogger::setDebugOutput(KLoggerOutputDebug* output) { replaceOutput(m_debugOutput, output); }

void KLogger::setStdErrOutput(KLoggerOutputStdErr* output) { replaceOutput(m_stdErrOutput, output); }

void KLogger::setStdOutOutput(KLoggerOutputStdOut* output) { replaceOutput(m_stdOutOutput, output); }

// Each call starts with a fresh output, so even an unchanged limit leaves the lines kept so far
// behind with the old one.
void KLogger::setMemoryOutput(int32_t lineLimit) {
    KSmartPtr<KLoggerOutputMemory> output;
    if (lineLimit > 0)
        output = kNew<KLoggerOutputMemory>(lineLimit);
    replaceOutput(m_memoryOutput, output);
}

KSmartPtr<KArray> KLogger::memoryLines() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    KLoggerOutputMemory* memory = kQueryClass<KLoggerOutputMemory>(m_memoryOutput);
    return memory ? memory->lines() : nullptr;
}

// The field has the base type, hence the query back to the concrete class. The returned reference
// is taken before the lock is released, so the output outlives a replacement by another thread.
// The next two getters work the same way.
KSmartPtr<KLoggerOutputDebug> KLogger::debugOutput() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return kQueryClass<KLoggerOutputDebug>(m_debugOutput);
}

KSmartPtr<KLoggerOutputStdErr> KLogger::stdErrOutput() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return kQueryClass<KLoggerOutputStdErr>(m_stdErrOutput);
}

KSmartPtr<KLoggerOutputStdOut> KLogger::stdOutOutput() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return kQueryClass<KLoggerOutputStdOut>(m_stdOutOutput);
}

// A copy, so the caller can walk it without the lock while outputs come and go.
KSmartPtr<KArray> KLogger::outputs() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return KArray::arrayWithArray(m_outputs);
}

KSmartPtr<KLoggerOutputStream> KLogger::outputToStream(int32_t level, KOutputStream* stream) {
    return kNew<KLoggerOutputStream>(level, stream);
}

KSmartPtr<KLoggerOutputStream> KLogger::outputToFile(int32_t level, KString* path) {
    KSmartPtr<KFileHandle> handle = KFileHandle::fileHandleForAppendingAtPath(path);
    if (!handle)
        handle = KFileHandle::fileHandleForWritingAtPath(path);
    if (!handle)
        return nullptr;
    return outputToStream(level, KFileOutputStream::outputStreamWithFileHandle(handle));
}

// The output enters the list without a field, so the setters for the particular kinds do not track
// it.
KResult KLogger::addOutput(KLoggerOutput* output) {
    if (!output)
        return KResultInvalidArguments;
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_outputs->addObject(output);
    return KResultOK;
}

void KLogger::muteModule(KString* module) {
    if (!module)
        return;
    KLocker<KRecursiveMutex> lock(m_mutex);
    // Created on first use; isMuted takes a null set as nothing muted. Tags are only ever added,
    // so muting lasts as long as the logger.
    if (!m_mutedModules)
        m_mutedModules = KMutableSet::mutableSet();
    m_mutedModules->addObject(module);
}

void KLogger::setJSONLines(bool jsonLines) { kSetLockedValue(m_mutex, m_jsonLines, jsonLines); }

void KLogger::setClock(KLoggerClock clock) { kSetLockedValue(m_mutex, m_clock, clock); }

void KLogger::setThreadIdentifier(KLoggerThreadIdentifier identifier) {
    kSetLockedValue(m_mutex, m_threadIdentifier, identifier);
}

// Five bytes "ABCDE" at offset 0 give "0000  41424344 45 ABCDE ". A short row is not padded, so
// its text column starts further left. The offset has at least four digits and grows beyond
// 0xFFFF. With 16 bytes the row stays well inside its 128.
void KLogger::hexDumpRow(char* row, uint64_t offset, const uint8_t* bytes, uint64_t count) {
    std::memset(row, ' ', 128);
    char* p = row + std::snprintf(row, 128, "%4.4llX", static_cast<unsigned long long>(offset));
    *p++ = ' ';
    *p++ = ' ';
    for (uint64_t i = 0; i < count; ++i) {
        *p++ = hexDigit(bytes[i] >> 4, true);
        *p++ = hexDigit(bytes[i], true);
        if (i % 4 == 3)
            *p++ = ' ';
    }
    *p++ = ' ';
    // Line feeds and other unprintable bytes become dots, so a row remains one line.
    for (uint64_t i = 0; i < count; ++i)
        *p++ = std::isprint(bytes[i]) ? static_cast<char>(bytes[i]) : '.';
    if (count > 0 && std::isprint(bytes[count - 1]))
        *p++ = ' ';
    *p = 0;
}

// Calls the shared logger directly, so a sink installed with setLogSink does not receive the rows.
// Each row is a log call of its own, and lines from other threads may fall between them.
void KLogger::hexDump(const char* module, const void* object, int32_t level, const void* bytes, uint64_t length) {
    if (!bytes || length == 0)
        return;
    // Held for the whole dump, so a release in the meantime does not split the rows between two
    // loggers.
    KSmartPtr<KLogger> logger = sharedLogger();
    const uint8_t* data = static_cast<const uint8_t*>(bytes);
    char row[128];
    for (uint64_t offset = 0; offset < length; offset += 16) {
        // The last row takes what is left: 20 bytes give a row of 16 at offset 0 and one of 4 at
        // offset 16.
        const uint64_t count = length - offset < 16 ? length - offset : 16;
        hexDumpRow(row, offset, data + offset, count);
        // Passed as an argument, not as the format, because a '%' among the dumped characters
        // would be read as a conversion.
        logger->log(level, module, object, "%s", row);
    }
}
