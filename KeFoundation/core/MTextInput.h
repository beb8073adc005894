// A source of text, one UTF-16 unit or one whole character at a time.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

K_CLASS_STATICS(MTextInput);

class MTextInput : public MObject {
    K_INTERFACE(MTextInput, MObject)
public:
    // 0 with the next unit (`unit` may be null), KResultEndOfStream at the end of the input.
    virtual KResult readChar(uint16_t* unit) = 0;
    // 0 with the next whole character, a surrogate pair joined (`codePoint` may be null).
    virtual KResult readCodePoint(uint32_t* codePoint) = 0;
};
