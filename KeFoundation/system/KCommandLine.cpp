/*
 * Stores the program's arguments as strings and applies those that configure logging. The
 * arguments have to be set first; applyLoggerOptions then walks them in order and hands each to
 * applyLoggerOption, which splits it at "=" and changes the logger. Wrong values produce a usage
 * line on the debug output and do not stop the walk.
 */
#include "system/KCommandLine.h"

#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KDebug.h"
#include "core/KLogger.h"
#include "core/KLoggerOutputDebug.h"
#include "core/KLoggerOutputStdErr.h"
#include "core/KLoggerOutputStdOut.h"
#include "core/KLoggerOutputStream.h"
#include "core/KString.h"

namespace {

// The position in this table is the numeric log level, so the order has to agree with the kLog
// constants: "debug" gives 3.
const char* const kLevelNames[] = {"none", "warn", "info", "debug"};

void printUsage(const char* text) { debugPrintTimestamped(KString::constantString(text)); }

const char kLogLevelUsage[] = "Usage: --kloglevel=[debug|info|warn|none]";
const char kLogFileUsage[] = "Usage: --klogfile=[debug|info|warn|none],filename";

// For "debug,/tmp/a.log" the comma is at 5, so the level name is "debug" and the path
// "/tmp/a.log". A missing comma or a second one is answered with the usage line.
void applyLogFile(KString* value, KLogger* logger) {
    if (!value) {
        printUsage(kLogFileUsage);
        return;
    }
    // Exactly two parts: a level name and a path without commas.
    const uint64_t comma = value->rangeOfString(KSTR(",")).location;
    KSmartPtr<KString> path = comma == KNotFound ? nullptr : value->substringFromIndex(comma + 1);
    int32_t level = 0;
    // The path test comes first because a null path means no comma was found, and then comma is no
    // valid index for substringToIndex.
    if (!path || path->rangeOfString(KSTR(",")).location != KNotFound ||
        logLevelFromString(value->substringToIndex(comma), &level) < 0) {
        printUsage(kLogFileUsage);
        return;
    }
    KSmartPtr<KLoggerOutputStream> output = KLogger::outputToFile(level, path);
    if (!output) {
        debugPrintTimestamped(KSTR("Failed to open %K"), static_cast<KObject*>(path.get()));
        printUsage(kLogFileUsage);
        return;
    }
    // Thread and module are switched on only for files at debug level.
    if (level == kLogDebug) {
        output->showThread = true;
        output->showModule = true;
    }
    // Adds to the outputs already there, so several --klogfile switches each get their file.
    logger->addOutput(output);
}

// Creates the output only for a level name, so that a wrong switch leaves the old one in place.
template <class Output>
void applyStandardStream(KString* value, KLogger* logger, const char* badArgument, void (KLogger::*install)(Output*)) {
    // The setter arrives as a member pointer, which lets stderr and stdout share this body.
    int32_t level = 0;
    if (!value)
        printUsage("loglevel expected");
    else if (logLevelFromString(value, &level) < 0)
        printUsage(badArgument);
    else
        (logger->*install)(kNew<Output>(level));
}

}  // namespace

// Leaves level untouched on failure, so callers can preset a default. A null level only tests
// whether the name is known.
KResult logLevelFromString(KString* text, int32_t* level) {
    if (!text)
        return KResultFail;
    for (int32_t i = 0; i < 4; ++i) {
        if (text->isEqual(KString::constantString(kLevelNames[i]))) {
            if (level)
                *level = i;
            return KResultOK;
        }
    }
    return KResultFail;
}

KCommandLine::KCommandLine() : m_arguments(KMutableArray::array()) {}

KCommandLine::~KCommandLine() = default;

KSmartPtr<KCommandLine> KCommandLine::sharedCommandLine() {
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    if (!factory)
        return nullptr;
    return kQueryClass<KCommandLine>(factory->sharedInstance(true, KCommandLine_statics::typeNameVal));
}

// Replaces the earlier arguments. The first string is the program's path and is kept apart from
// the arguments.
KResult KCommandLine::setArguments(int32_t count, const char* const* strings) {
    m_arguments->removeAllObjects();
    if (count <= 0 || !strings)
        return KResultOK;
    m_executablePath = strings[0] ? KString::stringWithUTF8String(strings[0]) : nullptr;
    for (int32_t i = 1; i < count; ++i) {
        // Null entries, and below those that yield no string, are left out, so positions in
        // m_arguments can be lower than in the input.
        if (!strings[i])
            continue;
        if (KSmartPtr<KString> argument = KString::stringWithUTF8String(strings[i]))
            m_arguments->addObject(argument);
    }
    return KResultOK;
}

// The same steps as setArguments, for UTF-16 strings.
KResult KCommandLine::setWideArguments(int32_t count, const uint16_t* const* strings) {
    m_arguments->removeAllObjects();
    if (count <= 0 || !strings)
        return KResultOK;
    m_executablePath = strings[0] ? KString::stringWithUTF16String(strings[0]) : nullptr;
    for (int32_t i = 1; i < count; ++i) {
        if (!strings[i])
            continue;
        if (KSmartPtr<KString> argument = KString::stringWithUTF16String(strings[i]))
            m_arguments->addObject(argument);
    }
    return KResultOK;
}

KSmartPtr<KString> KCommandLine::executablePath() { return m_executablePath; }

// Hands out the array itself, not a copy: a caller's changes are seen by applyLoggerOptions, and
// setting new arguments empties the array the caller holds.
KSmartPtr<KMutableArray> KCommandLine::arguments() { return m_arguments; }

// Returns 1 if at least one argument was a logging switch, else 0. The walk ends at the
// terminator, so switches behind it have no effect; a null terminator means all arguments are
// looked at.
int32_t KCommandLine::applyLoggerOptions(KLogger* logger, KString* terminator) {
    int32_t result = 0;
    const uint64_t count = m_arguments->count();
    for (uint64_t i = 0; i < count; ++i) {
        KString* argument = kQueryClass<KString>(m_arguments->objectPointerAtIndex(i));
        if (terminator && argument && argument->isEqual(terminator))
            break;
        result |= applyLoggerOption(argument, logger);
    }
    return result;
}

// Returns 1 when the key is a logging switch, even if its value is wrong, and 0 when the argument
// is something else or there is no logger.
int32_t KCommandLine::applyLoggerOption(KString* argument, KLogger* logger) {
    if (!argument || !logger)
        return 0;
    // Split by hand: the string split drops a trailing empty part, and "--kloglevel=" must have
    // the empty value.
    KSmartPtr<KString> key = argument;
    // Null means there was no "=", which the switches below tell apart from an empty value.
    KSmartPtr<KString> value;
    KSmartPtr<KString> rest;
    const uint64_t equals = argument->rangeOfString(KSTR("=")).location;
    if (equals != KNotFound) {
        key = argument->substringToIndex(equals);
        rest = argument->substringFromIndex(equals + 1);
        // value stops at a second "=" while rest does not: "--klogfile=info,a=b.log" gives the
        // value "info,a" and the rest "info,a=b.log".
        const uint64_t next = rest->rangeOfString(KSTR("=")).location;
        value = next == KNotFound ? rest : rest->substringToIndex(next);
    }

    if (key->isEqual(KSTR("--kloglevel"))) {
        // An unknown level name, the empty one included, turns the debug output up to debug and
        // prints the usage. Without any "=" the level stays as it is and only the usage appears.
        int32_t level = kLogDebug;
        const bool known = value && logLevelFromString(value, &level) == KResultOK;
        if (value) {
            // Without a debug output there is nothing to set, but the switch still counts as
            // recognised.
            if (KSmartPtr<KLoggerOutputDebug> output = logger->debugOutput())
                output->level = known ? level : int32_t(kLogDebug);
        }
        if (!known)
            printUsage(kLogLevelUsage);
        return 1;
    }
    if (key->isEqual(KSTR("--klogfile"))) {
        // A path may hold "=": the value is everything after the first one.
        applyLogFile(rest, logger);
        return 1;
    }
    if (key->isEqual(KSTR("--klog:stderr"))) {
        applyStandardStream<KLoggerOutputStdErr>(value, logger, "bad argument to --klog:stderr",
                                                 &KLogger::setStdErrOutput);
        return 1;
    }
    if (key->isEqual(KSTR("--klog:stdout"))) {
        applyStandardStream<KLoggerOutputStdOut>(value, logger, "bad argument to --klog:stdout",
                                                 &KLogger::setStdOutOutput);
        return 1;
    }
    if (key->isEqual(KSTR("--klog:mutemodule"))) {
        if (value && value->length() > 0)
            logger->muteModule(value);
        else
            printUsage("bad argument to --klog:mutemodule");
        return 1;
    }
    // Not a logging switch; nothing was changed or printed.
    return 0;
}
