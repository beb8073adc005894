// MTextOutput: a destination for text, the second kind of destination of the format engine
// (the first is a KMutableString). Stream writers, the logger's string writer and the debug
// output implement it.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KStringEncoding.h"

#include <cstdarg>
#include <cstdint>

K_CLASS_STATICS(MTextOutput);

class MTextOutput : public MObject {
    K_INTERFACE(MTextOutput, MObject)

    // Every operation returns 0 or a positive value on success and a negative KResult on
    // failure.
    virtual KResult writeCString(const char* bytes, KStringEncoding encoding) = 0;
    virtual KResult writeUTF8(const char* utf8);
    virtual KResult writeString(KString* string) = 0;
    virtual KResult writeSubstring(KString* string, uint64_t location, uint64_t length) = 0;
    virtual KResult writeCharacters(const uint16_t* units, uint64_t count) = 0;
    virtual KResult writeUTF8Bytes(const char* bytes, uint64_t count) = 0;

    // The format operations run the format engine into this output. Objects for %K are passed
    // as KObject pointers (use .get() on a KSmartPtr). They return 0 whatever the writes did:
    // callers that care about write failures use the write operations directly.
    virtual KResult format(KString* format, ...);
    virtual KResult formatUTF8(const char* format, ...);
    virtual KResult formatArguments(KString* format, va_list args);
    virtual KResult formatUTF8Arguments(const char* format, va_list args);

    virtual KResult writeCharacter(uint16_t unit);
    virtual KResult writeRepeatedCharacter(uint16_t unit, uint64_t count);

protected:
    MTextOutput() = default;
};
