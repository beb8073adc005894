// Text collected in a string: the memory output of the logger writes its lines through one, and
// anything that wants the format engine's output as a KString can do the same.
#pragma once

#include "core/KObject.h"
#include "core/MTextOutput.h"

class KMutableString;

K_CLASS_STATICS(KTextToString);

class KTextToString : public KInheritsImplements1<KObject, MTextOutput, KTextToString_statics::typeNameVal> {
public:
    KTextToString();
    // Starts with the given string (null: no string until setString).
    explicit KTextToString(KMutableString* string);
    ~KTextToString() override;

    // The owner swaps strings freely, e.g. one per collected line.
    KSmartPtr<KMutableString> string();
    void setString(KMutableString* string);

    // Every write appends and answers 0; with no string it answers KResultNotReady.
    KResult writeCString(const char* bytes, KStringEncoding encoding) override;
    KResult writeString(KString* string) override;
    KResult writeSubstring(KString* string, uint64_t location, uint64_t length) override;
    KResult writeCharacters(const uint16_t* units, uint64_t count) override;
    KResult writeUTF8Bytes(const char* bytes, uint64_t count) override;
    KResult formatArguments(KString* format, va_list args) override;
    KResult writeCharacter(uint16_t unit) override;
    KResult writeRepeatedCharacter(uint16_t unit, uint64_t count) override;

    KResult appendBuffer(const uint16_t* units, uint64_t count);

private:
    KSmartPtr<KMutableString> m_string;
};
