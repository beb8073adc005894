#include "core/KStringTextInput.h"

#include "core/KLog.h"
#include "core/KString.h"

KStringTextInput::KStringTextInput() = default;

KStringTextInput::~KStringTextInput() = default;

KSmartPtr<KStringTextInput> KStringTextInput::textInputWithString(KString* string, uint64_t position) {
    KSmartPtr<KStringTextInput> input = kNew<KStringTextInput>();
    input->m_string = string;
    input->m_position = position;
    return input;
}

KResult KStringTextInput::readChar(uint16_t* unit) {
    if (!m_string || m_position >= m_string->length())
        return KResultEndOfStream;
    const uint16_t value = m_string->characterAtIndex(m_position);
    ++m_position;
    if (unit)
        *unit = value;
    return KResultOK;
}

KResult KStringTextInput::readCodePoint(uint32_t* codePoint) {
    uint16_t high = 0;
    KResult r = readChar(&high);
    if (r < 0)
        return r;
    uint32_t value = high;
    if (high >= 0xD800 && high <= 0xDBFF) {
        uint16_t low = 0;
        r = readChar(&low);
        if (r < 0)
            return r;
        if (low < 0xDC00 || low > 0xDFFF) {
            logMessage("KStringTextInput", nullptr, kLogDebug, "bad low surrogate %d", int32_t(low));
            return KResultFail;
        }
        value = 0x10000 + ((uint32_t(high) - 0xD800) << 10) + (uint32_t(low) - 0xDC00);
    }
    if (codePoint)
        *codePoint = value;
    return KResultOK;
}
