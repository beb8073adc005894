// The program's arguments, kept for the whole process, and the framework's logging switches:
//   --kloglevel=LEVEL              the level of the standard-output log
//   --klogfile=LEVEL,PATH          one more log file (thread and module columns at "debug")
//   --klog:stderr=LEVEL            a standard-error log
//   --klog:stdout=LEVEL            a further standard-output log
//   --klog:mutemodule=TAG          no lines from that module
// LEVEL is "none", "warn", "info" or "debug". A wrong switch prints its usage and is skipped.
//
// No lock: the entry sets the arguments once, before other threads exist; later they are only
// read.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

class KLogger;
class KMutableArray;
class KString;

// 0 and the level for a level name; -1 for any other text and for null.
KResult logLevelFromString(KString* text, int32_t* level);

K_CLASS_STATICS(KCommandLine);

class KCommandLine : public KInherits<KObject, KCommandLine_statics::typeNameVal> {
public:
    KCommandLine();
    ~KCommandLine() override;

    // The class factory's shared "KCommandLine"; null when the factory provides none.
    static KSmartPtr<KCommandLine> sharedCommandLine();

    // The first string becomes the executable path, the rest the arguments; strings that do
    // not convert are left out. A count of 0 or less empties the arguments and keeps the path.
    KResult setArguments(int32_t count, const char* const* strings);
    KResult setWideArguments(int32_t count, const uint16_t* const* strings);

    KSmartPtr<KString> executablePath();
    // The array itself, not a copy.
    KSmartPtr<KMutableArray> arguments();

    // Applies every logging switch, in order, up to an argument equal to the terminator (null:
    // all of them). 1 when at least one argument was a logging switch.
    int32_t applyLoggerOptions(KLogger* logger, KString* terminator);
    // 1 when the argument is a logging switch, also a wrong one; 0 otherwise.
    static int32_t applyLoggerOption(KString* argument, KLogger* logger);

private:
    KSmartPtr<KString> m_executablePath;
    KSmartPtr<KMutableArray> m_arguments;
};
