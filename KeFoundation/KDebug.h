// The plain diagnostic channel beneath the logger: time-stamped lines and hex dumps on standard
// output, and the process-wide debug level that guards the low-level complaints.
#pragma once

#include <cstdint>

class KString;

// 2 from start-up. Guarded complaints print only above 2; a hex dump prints when the level is
// at least its minimum level.
int32_t debugLevel();
// Tests raise it to see the guarded complaints.
void setDebugLevel(int32_t level);

// The text and a line feed, no time stamp.
void debugPrintLine(const char* utf8);
// "HH:MM:SS.mmm " in local time, the formatted text and a line feed. The formats are the
// framework's engine, not printf: objects for %K are passed as KObject pointers.
void debugPrintTimestamped(KString* format, ...);
void debugPrint(const char* format, ...);

// Rows of 16 bytes: offset, hexadecimal bytes, printable characters. Nothing when the debug
// level is below `minimumLevel`, the bytes are null or the length is not positive.
void hexDump(const void* bytes, int32_t length, int32_t minimumLevel);
void hexDumpBytes(const void* bytes, int32_t length);
