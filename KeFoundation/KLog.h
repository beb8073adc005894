// The one log call of the framework: a module tag per class, the object that speaks, a level and
// a format of the framework's format engine (so %K prints an object's description).
// Levels: 0 none, 1 warn, 2 info, 3 debug.
#pragma once

#include <cstdint>

// Objects for %K are passed as KObject pointers, not as KSmartPtr.
void logMessage(const char* module, const void* object, int32_t level, const char* format, ...);

// Where expanded lines go. The sink decides by the level what it writes; the default writes
// levels up to 2 to standard output as "[HH:MM:SS.mmm] [object] message".
typedef void (*KLogSink)(int32_t level, const char* module, const void* object, const char* message);

// Installs `sink` (null: the default) and returns the one it replaced (null for the default).
KLogSink setLogSink(KLogSink sink);
