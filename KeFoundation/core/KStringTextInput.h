// Reads the units of a KString.
#pragma once

#include "core/KObject.h"
#include "core/MTextInput.h"

class KString;

K_CLASS_STATICS(KStringTextInput);

class KStringTextInput : public KInheritsImplements1<KObject, MTextInput, KStringTextInput_statics::typeNameVal> {
public:
    KStringTextInput();
    ~KStringTextInput() override;

    // Reading starts at unit `position`; a null string reads as an empty one.
    static KSmartPtr<KStringTextInput> textInputWithString(KString* string, uint64_t position = 0);

    KResult readChar(uint16_t* unit) override;
    // A high surrogate not followed by a low one answers -1; a lone low surrogate comes back as
    // it is.
    KResult readCodePoint(uint32_t* codePoint) override;

private:
    KSmartPtr<KString> m_string;
    uint64_t m_position = 0;
};
