#include "core/KTextToString.h"

#include "core/KString.h"

KTextToString::KTextToString() = default;

KTextToString::KTextToString(KMutableString* string) : m_string(string) {}

KTextToString::~KTextToString() = default;

KSmartPtr<KMutableString> KTextToString::string() { return m_string; }

void KTextToString::setString(KMutableString* string) { m_string = string; }

KResult KTextToString::writeCString(const char* bytes, KStringEncoding encoding) {
    if (!m_string)
        return KResultNotReady;
    if (bytes)
        m_string->appendCString(bytes, encoding);
    return KResultOK;
}

KResult KTextToString::writeString(KString* string) {
    if (!m_string)
        return KResultNotReady;
    m_string->appendString(string);
    return KResultOK;
}

KResult KTextToString::writeSubstring(KString* string, uint64_t location, uint64_t length) {
    if (!m_string)
        return KResultNotReady;
    if (!string)
        return KResultOK;
    const uint64_t total = string->length();
    // The string's own append trusts its range; a caller's bad range must not read past the text.
    if (location > total || length > total - location)
        return KResultInvalidArguments;
    m_string->appendSubstring(string, location, length);
    return KResultOK;
}

KResult KTextToString::writeCharacters(const uint16_t* units, uint64_t count) { return appendBuffer(units, count); }

KResult KTextToString::appendBuffer(const uint16_t* units, uint64_t count) {
    if (!m_string)
        return KResultNotReady;
    if (units && count > 0)
        m_string->appendCharacters(units, count);
    return KResultOK;
}

KResult KTextToString::writeUTF8Bytes(const char* bytes, uint64_t count) {
    if (!m_string)
        return KResultNotReady;
    if (bytes && count > 0)
        m_string->appendUTF8Bytes(bytes, count);
    return KResultOK;
}

KResult KTextToString::formatArguments(KString* format, va_list args) {
    if (!m_string)
        return KResultNotReady;
    if (format)
        m_string->appendFormatArguments(format, args);
    return KResultOK;
}

KResult KTextToString::writeCharacter(uint16_t unit) { return appendBuffer(&unit, 1); }

KResult KTextToString::writeRepeatedCharacter(uint16_t unit, uint64_t count) {
    if (!m_string)
        return KResultNotReady;
    for (uint64_t i = 0; i < count; ++i)
        m_string->appendCharacter(unit);
    return KResultOK;
}
