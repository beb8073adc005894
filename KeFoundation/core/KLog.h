// The one log call of the framework: a module tag per class, the object that speaks, a level and
// a format of the framework's format engine (so %K prints an object's description). Every call
// goes to the shared KLogger (KLogger.h), which decides where the line is written.
// Levels: 0 none, 1 warn, 2 info, 3 debug.
#pragma once

#include <cstdint>

class KObject;

// Objects for %K are passed as KObject pointers, not as KSmartPtr.
void logMessage(const char* module, const void* object, int32_t level, const char* format, ...);
// A user's action, at level 2, as "action: " and the message.
void logAction(const char* module, const void* object, const char* format, ...);
// The description of `described` (null prints "(null)").
void logObjectDescription(const char* module, const void* object, int32_t level, KObject* described);

// A test hook: while a sink is installed the calls above hand it their expanded lines instead
// of going to the shared logger, and the sink decides by the level what it keeps.
typedef void (*KLogSink)(int32_t level, const char* module, const void* object, const char* message);

// Installs `sink` (null: the shared logger again) and returns the one it replaced.
KLogSink setLogSink(KLogSink sink);
