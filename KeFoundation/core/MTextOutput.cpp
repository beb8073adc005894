/*
 * Default bodies for the convenience writes, so that an implementer supplies only the pure virtual
 * ones. The variadic forms pack their arguments for the va_list forms, which hand this output to
 * the format engine; single units go out through writeCharacters.
 */
#include "core/MTextOutput.h"

#include "core/KFormatEngine.h"
#include "core/KString.h"

#include <cstring>

KResult MTextOutput::writeUTF8(const char* utf8) { return writeCString(utf8, KStringEncodingUTF8); }

KResult MTextOutput::format(KString* format, ...) {
    va_list args;
    va_start(args, format);
    formatArguments(format, args);
    va_end(args);
    return 0;
}

KResult MTextOutput::formatUTF8(const char* format, ...) {
    va_list args;
    va_start(args, format);
    formatUTF8Arguments(format, args);
    va_end(args);
    return 0;
}

KResult MTextOutput::formatArguments(KString* format, va_list args) {
    // A null format writes nothing and still answers 0.
    if (format)
        KFormatEngine::formatIntoOutput(this, format->characters(), format->length(), args);
    return 0;
}

KResult MTextOutput::formatUTF8Arguments(const char* format, va_list args) {
    if (format)
        KFormatEngine::formatIntoOutput(this, format, std::strlen(format), args);
    return 0;
}

KResult MTextOutput::writeCharacter(uint16_t unit) { return writeCharacters(&unit, 1); }

KResult MTextOutput::writeRepeatedCharacter(uint16_t unit, uint64_t count) {
    KResult result = 0;
    // Stops at the first negative result and answers it; a count of 0 writes nothing and answers
    // 0.
    for (uint64_t i = 0; i < count; ++i) {
        result = writeCharacters(&unit, 1);
        if (result < 0)
            break;
    }
    return result;
}
