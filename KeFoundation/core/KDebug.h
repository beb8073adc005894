// The plain diagnostic channel beneath the logger: one shared text output on standard output,
// time-stamped lines, hex dumps, elapsed-time probes, the assertion functions, and the
// process-wide debug level that guards the low-level complaints.
//
// Nothing serialises the prints: each makes several writes, so lines of two threads can
// interleave. Lines that must stay whole go through the logger.
#pragma once

#include "core/KObject.h"

#include <cstdint>

class KString;
class MTextOutput;
class QObject;
class QString;

// 2 from start-up. Guarded complaints print only above 2; a hex dump prints when the level is
// at least its minimum level.
int32_t debugLevel();
// Whether the guarded complaints print: the level is above 2.
bool debugVerbose();
// Tests raise it to see the guarded complaints.
void setDebugLevel(int32_t level);

// UTF-8 to descriptor 1 (which it never closes), shared by the print functions and the logger's
// default output. Made on first use, safely from any thread; let go by a static destructor at
// exit and not made again: from then on it is null and the prints write to descriptor 1 directly.
KSmartPtr<MTextOutput> debugTextOutput();

// The text and a line feed, no time stamp.
void debugPrintLine(const char* utf8);
// The text alone, no line feed.
void debugPrintDescription(KString* text);
// The object's description, or "NULL"; no line feed.
void debugPrintObject(KObject* object);
// "HH:MM:SS.mmm " in local time, the formatted text and a line feed. The formats are the
// framework's engine, not printf: objects for %K are passed as KObject pointers.
void debugPrintTimestamped(KString* format, ...);
void debugPrint(const char* format, ...);
void debugPrintQString(const QString& text);
// Qt's own dump of the object (through Qt's message handler); a time-stamped "NULL" for null.
void debugDumpQObject(const QObject* object);

// Rows of 16 bytes: offset, hexadecimal bytes, printable characters. Nothing when the debug
// level is below `minimumLevel`, the bytes are null or the length is not positive.
void hexDump(const void* bytes, int32_t length, int32_t minimumLevel);
void hexDumpBytes(const void* bytes, int32_t length);

// Where a stretch of code spends its time, reported only above debug level 2.
struct KElapsedProbe {
    const char* name;  // a constant text, not copied
    double startTime;  // seconds since 2001-01-01 UTC
};
void elapsedProbeStart(KElapsedProbe* probe, const char* name);
// "<name> timeout <seconds>".
void elapsedProbeReport(const KElapsedProbe* probe);

// For debug builds. When the condition is false: a time-stamped "ASSERTION FAILED at
// file:line:" and the formatted message on the debug output, then the C library's assertion
// failure, which reports on standard error and aborts. `file` is the caller's source path.
// Inside a KLoggerSignalScope both lines go to standard error through the logger's signal-safe
// path and the process aborts without the C library's report, so no lock is taken.
void KAssertDebug(bool condition, const char* file, int32_t line, const char* format, ...);
// The same without a message: "ASSERTION FAILED at file:line".
void KParameterAssertDebug(bool condition, const char* file, int32_t line);
