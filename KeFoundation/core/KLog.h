// The one log call of the framework: a module tag per class, the object that speaks, a level and
// a format of the framework's format engine (so %K prints an object's description). Every call
// goes to the shared KLogger (KLogger.h), which decides where the line is written.
#pragma once

#include <cstdint>

class KObject;

// A line's level: an output keeps the lines at or below its own. Trace is finer than debug, for
// what repeats many times a second.
enum KLogLevel : int32_t { kLogNone = 0, kLogWarn = 1, kLogInfo = 2, kLogDebug = 3, kLogTrace = 4 };

// Objects for %K are passed as KObject pointers, not as KSmartPtr.
void logMessage(const char* module, const void* object, int32_t level, const char* format, ...);
// A user's action, at kLogInfo, as "action: " and the message.
void logAction(const char* module, const void* object, const char* format, ...);
// The description of `described` (null prints "(null)").
void logObjectDescription(const char* module, const void* object, int32_t level, KObject* described);

// A test hook: while a sink is installed the calls above hand it their expanded lines instead
// of going to the shared logger, and the sink decides by the level what it keeps.
typedef void (*KLogSink)(int32_t level, const char* module, const void* object, const char* message);

// Installs `sink` (null: the shared logger again) and returns the one it replaced.
KLogSink setLogSink(KLogSink sink);
