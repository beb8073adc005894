#include "core/KTextToStream.h"

#include "core/KOutputStream.h"
#include "core/KString.h"

#include <cstring>

namespace {

// One stack buffer per call and one stream write per chunk, whatever the length of the text.
const uint64_t kChunkUnits = 170;
const uint64_t kBytesPerUnit = 6;

}  // namespace

KTextToStream::KTextToStream() = default;

KTextToStream::~KTextToStream() = default;

KResult KTextToStream::setOutputStream(KOutputStream* stream) {
    m_stream = stream;
    return KResultOK;
}

KResult KTextToStream::writeCString(const char* bytes, uint32_t encoding) {
    if (!m_stream)
        return KResultNotReady;
    if (encoding != KStringEncodingUTF8)
        return KResultNotImplemented;
    if (!bytes)
        return KResultInvalidArguments;
    return m_stream->write(bytes, std::strlen(bytes));
}

KResult KTextToStream::writeString(KString* string) {
    if (!string)
        return KResultOK;
    return writeSubstring(string, 0, string->length());
}

KResult KTextToStream::writeSubstring(KString* string, uint64_t location, uint64_t length) {
    if (!string)
        return KResultOK;
    const uint64_t total = string->length();
    if (location > total || length > total - location)
        return KResultInvalidArguments;
    return writeCharacters(string->characters() + location, length);
}

KResult KTextToStream::writeCharacters(const uint16_t* units, uint64_t count) {
    if (count == 0)
        return KResultOK;
    if (!m_stream)
        return KResultNotReady;
    uint8_t buffer[kChunkUnits * kBytesPerUnit];
    KResult result = KResultOK;
    while (count > 0) {
        const uint64_t chunk = count < kChunkUnits ? count : kChunkUnits;
        uint64_t consumed = 0;
        uint64_t written = 0;
        // A failure here is either a lone surrogate or a pair cut by the chunk's end; the next
        // round tells them apart by starting at the unit that stopped this one.
        convertUTF16ToUTF8(units, chunk, true, buffer, &consumed, &written);
        if (consumed == 0)
            return KResultFail;
        result = m_stream->write(buffer, written);
        if (result < 0)
            return result;
        units += consumed;
        count -= consumed;
    }
    return result;
}

KResult KTextToStream::writeUTF8Bytes(const char* bytes, uint64_t count) {
    if (!m_stream)
        return KResultNotReady;
    return m_stream->write(bytes, count);
}

KResult KTextToStream::writeCharacter(uint16_t unit) { return writeCharacters(&unit, 1); }

KResult KTextToStream::writeRepeatedCharacter(uint16_t unit, uint64_t count) {
    KResult result = KResultOK;
    for (uint64_t i = 0; i < count; ++i) {
        result = writeCharacters(&unit, 1);
        if (result < 0)
            break;
    }
    return result;
}
