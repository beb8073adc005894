// The process-wide logger. A log call names a module tag, the object that speaks (or null), a
// level (0 none, 1 warn, 2 info, 3 debug) and a format of the framework's engine, so %K prints an
// object's description. The logger drops calls of muted modules and hands the rest to each of
// its outputs, which decide by their own level whether to write the line.
//
// Locking: the logger's mutex is innermost. A call's message, with every %K description in it,
// is expanded before the mutex is taken, so a description may take any lock, even one that a
// thread waiting to log holds; under the mutex only the outputs' writes run. Log calls that an
// output makes from inside its write are dropped: a failing stream that logs its failure would
// otherwise feed itself.
//
// Signal handlers: a handler that may log declares itself with a KLoggerSignalScope. Calls on
// that thread while the scope lives take no lock, allocate nothing and touch no output: a line
// of level 2 or below goes to standard error in one write(2), expanded by a small formatter
// that prints objects as their address.
#pragma once

#include "core/KLog.h"
#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "core/KResult.h"

#include <cstdarg>
#include <cstdint>

class KArray;
class KLoggerOutput;
class KLoggerOutputDebug;
class KLoggerOutputMemory;
class KLoggerOutputStdErr;
class KLoggerOutputStdOut;
class KLoggerOutputStream;
class KMutableArray;
class KMutableSet;
class KOutputStream;
class KString;

K_CLASS_STATICS(KLogger);

// Seconds since 2001-01-01 00:00:00 UTC; the system thread identifier.
typedef double (*KLoggerClock)();
typedef uint64_t (*KLoggerThreadIdentifier)();

class KLogger : public KInherits<KObject, KLogger_statics::typeNameVal> {
public:
    // An empty logger: no outputs. sharedLogger and newLogger add the debug output.
    KLogger();
    ~KLogger() override;

    // The process-wide logger, created on the first call.
    static KSmartPtr<KLogger> sharedLogger();
    // A separate logger with the shared one's initial set-up.
    static KSmartPtr<KLogger> newLogger();
    // Drops the process's reference to the shared logger; the next sharedLogger makes a new
    // one. For shut-down and the end of a test: a thread logging meanwhile keeps the logger it
    // took until its line is written.
    static void release();

    void logWithArguments(int32_t level, const char* module, const void* object, const char* format, va_list args);
    void log(int32_t level, const char* module, const void* object, const char* format, ...);
    void logInfo(const char* module, const void* object, const char* format, ...);

    // Each replaces the output of its kind (null removes it), in its field and in the outputs.
    void setDebugOutput(KLoggerOutputDebug* output);
    void setStdErrOutput(KLoggerOutputStdErr* output);
    void setStdOutOutput(KLoggerOutputStdOut* output);
    // A new memory output keeping that many lines; 0 or less only removes the old one.
    void setMemoryOutput(int32_t lineLimit);
    // A copy of the memory output's lines, oldest first (readers never race the writers); null
    // without a memory output.
    KSmartPtr<KArray> memoryLines();

    KSmartPtr<KLoggerOutputDebug> debugOutput();
    KSmartPtr<KLoggerOutputStdErr> stdErrOutput();
    KSmartPtr<KLoggerOutputStdOut> stdOutOutput();
    // A copy of every output, in the order they were added.
    KSmartPtr<KArray> outputs();

    // New outputs, not yet added. outputToFile appends to the file, or creates it (mode 0644);
    // null when it can do neither.
    static KSmartPtr<KLoggerOutputStream> outputToStream(int32_t level, KOutputStream* stream);
    static KSmartPtr<KLoggerOutputStream> outputToFile(int32_t level, KString* path);
    KResult addOutput(KLoggerOutput* output);

    void muteModule(KString* module);

    // Every output writes JSON lines instead of text lines while this is set.
    void setJSONLines(bool jsonLines);

    // Tests make lines reproducible with their own clock and thread identity; null restores the
    // system's.
    void setClock(KLoggerClock clock);
    void setThreadIdentifier(KLoggerThreadIdentifier identifier);

    // Rows of 16 bytes (offset, hexadecimal, printable characters), one call per row through the
    // shared logger.
    static void hexDump(const char* module, const void* object, int32_t level, const void* bytes, uint64_t length);
    // The text of one row: "0000  41424344 ... ABCD ". `row` holds at least 128 bytes.
    static void hexDumpRow(char* row, uint64_t offset, const uint8_t* bytes, uint64_t count);

    // True while a KLoggerSignalScope lives on the calling thread.
    static bool inSignalHandler();
    // The signal-safe path: what a log call does inside a KLoggerSignalScope.
    static void logFromSignalHandler(int32_t level, const char* module, const void* object, const char* format,
                                     va_list args);

private:
    void replaceOutput(KSmartPtr<KLoggerOutput>& field, KLoggerOutput* output);
    bool isMuted(const char* module);

    KRecursiveMutex m_mutex;
    // Each field's output is also in m_outputs.
    KSmartPtr<KLoggerOutput> m_debugOutput;
    KSmartPtr<KLoggerOutput> m_stdErrOutput;
    KSmartPtr<KLoggerOutput> m_stdOutOutput;
    KSmartPtr<KLoggerOutput> m_memoryOutput;
    KSmartPtr<KMutableArray> m_outputs;
    KSmartPtr<KMutableSet> m_mutedModules;
    bool m_jsonLines;
    // Set while the outputs write a line (under m_mutex): a call arriving then comes from an output.
    bool m_delivering;
    KLoggerClock m_clock;
    KLoggerThreadIdentifier m_threadIdentifier;
};

// Brackets the body of a signal handler that may log (see above). Scopes nest.
class KLoggerSignalScope {
public:
    KLoggerSignalScope();
    ~KLoggerSignalScope();
    KLoggerSignalScope(const KLoggerSignalScope&) = delete;
    KLoggerSignalScope& operator=(const KLoggerSignalScope&) = delete;
};
