/*
 * Translates stream descriptions between the library's types and outside formats. One path maps a
 * WAVE header to an audio type; the other turns H.264 parameter sets from a length-prefixed
 * configuration record into start-code form and back. The conversions give null for input they
 * cannot express, so callers must test the result. No state is kept between calls.
 */
#include "media/KMediaTypeConverter.h"

#include "core/KLog.h"
#include "streams/KByteReader.h"

#include <vector>

namespace {

const char kModule[] = "KMediaTypeConverter";
const uint8_t kStartCode[4] = {0, 0, 0, 1};

}  // namespace

// Tags 0x0055 and 0xFFFE are logged by name but give null like unknown ones, so a type is built
// just for the two tags that set code.
KSmartPtr<KMutableMediaType> KMediaTypeConverter::mediaTypeFromWaveFormat(const WaveFormat& format) {
    int32_t code = 0;
    switch (format.formatTag) {
    case 0x0001:
        code = kKMediaTypePCM;
        break;
    case 0xA106:
        logMessage(kModule, nullptr, kLogDebug, "KWAVE_FORMAT_MPEG4_AAC");
        code = kKMediaTypeMP4A;
        break;
    case 0x0055:
        logMessage(kModule, nullptr, kLogDebug, "KWAVE_FORMAT_MPEGLAYER3");
        return nullptr;
    case 0xFFFE:
        logMessage(kModule, nullptr, kLogDebug, "KWAVE_FORMAT_EXTENSIBLE");
        return nullptr;
    default:
        return nullptr;
    }
    KSmartPtr<KMutableMediaType> type = KMutableMediaType::audioTypeWithFormat(code);
    type->setIntForKey(kKMediaTypeSampleRate, int32_t(format.samplesPerSecond));
    type->setIntForKey(kKMediaTypeChannels, format.channels);
    type->setIntForKey(kKMediaTypeDepthBits, format.bitsPerSample);
    type->setIntForKey(kKMediaTypeAvgBytesPerSec, int32_t(format.averageBytesPerSecond));
    type->setIntForKey(kKMediaTypeBlockAlign, format.blockAlign);
    return type;
}

KSmartPtr<KMutableData> KMediaTypeConverter::annexBFromAVCC(const void* record, uint64_t length,
                                                            int32_t* nalLengthSize) {
    const uint8_t* p = static_cast<const uint8_t*>(record);
    KSmartPtr<KMutableData> out = KMutableData::mutableData();
    // Every length below is checked against what the record holds before it is used.
    if (!p || length < 8 || p[0] != 1)
        return nullptr;
    // The low two bits hold the size minus one: 0xFF gives 3 + 1 = 4. This is written before the
    // parameter sets are checked, so the caller may receive it even when the result is null.
    if (nalLengthSize)
        *nalLengthSize = (p[4] & 3) + 1;
    const KByteReader in(p, length);
    const uint64_t spsLength = in.u16beAt(6);
    // The set starts at byte 8, after its 16-bit length at byte 6. With a length of 10 it ends at
    // 18, where the PPS count must follow.
    if (8 + spsLength > length)
        return nullptr;
    out->appendBytes(kStartCode, 4);
    out->appendBytes(p + 8, spsLength);
    uint64_t at = 8 + spsLength;
    if (at >= length)
        return nullptr;
    const uint8_t ppsCount = p[at++];
    for (uint8_t i = 0; i < ppsCount; i++) {
        if (at + 2 > length)
            return nullptr;
        const uint64_t ppsLength = in.u16beAt(at);
        at += 2;
        if (at + ppsLength > length)
            return nullptr;
        out->appendBytes(kStartCode, 4);
        out->appendBytes(p + at, ppsLength);
        at += ppsLength;
    }
    return out->length() ? out : nullptr;
}

uint64_t KMediaTypeConverter::findStartCode(const void* bytes, uint64_t length) {
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    if (!p || length < 5)
        return kNoStartCode;
    // The bound i + 5 keeps p[i + 3] in range and demands a byte after the code: in 6 bytes,
    // positions 0 and 1 are tried.
    for (uint64_t i = 0; i + 5 <= length; i++)
        if (p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 0 && p[i + 3] == 1)
            return i;
    return kNoStartCode;
}

KSmartPtr<KMutableData> KMediaTypeConverter::avccFromAnnexB(const void* bytes, uint64_t length, int32_t nalLengthSize) {
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    // The record keeps the NAL length size minus one in two bits, so only 1 to 4 can be written.
    if (!p || length <= 8 || findStartCode(p, length) != 0 || nalLengthSize < 1 || nalLengthSize > 4)
        return nullptr;
    // The sequence parameter set runs from offset 4 to the next start code or the end.
    auto nextSet = [&](uint64_t from) -> uint64_t {
        // The search sees just the rest of the buffer, so its result is relative and needs from
        // added back.
        const uint64_t found = findStartCode(p + from, length - from);
        return found == kNoStartCode ? length : from + found;
    };
    const uint64_t spsEnd = nextSet(4);
    const uint64_t spsLength = spsEnd - 4;
    if (spsLength > 0xFFFF)
        return nullptr;
    KSmartPtr<KMutableData> out = KMutableData::mutableData();
    // Bytes 1 to 3 repeat the profile, compatibility and level bytes that follow the SPS's NAL
    // header at p[4]. A NAL length size of 4 gives 3 | 0xFC = 0xFF, 0xE1 announces one SPS, and an
    // SPS of 300 bytes has its length written as 0x01, 0x2C.
    const uint8_t header[8] = {1,
                               p[5],
                               p[6],
                               p[7],
                               uint8_t((nalLengthSize - 1) | 0xFC),
                               0xE1,
                               uint8_t(spsLength >> 8),
                               uint8_t(spsLength & 0xff)};
    out->appendBytes(header, 8);
    out->appendBytes(p + 4, spsLength);
    // The count precedes the sets in the record but is known only after the walk, so the sets
    // gather here first.
    std::vector<uint8_t> sets;
    uint8_t count = 0;
    // Without a second start code the record ends in a count of 0. With 22 bytes of input holding
    // a 10-byte SPS and a 4-byte PPS, spsEnd is 14, start 18 and end 22, and the record takes 8 +
    // 10 + 1 + 2 + 4 = 25 bytes.
    if (spsEnd < length) {
        uint64_t start = spsEnd + 4;
        while (start < length) {
            const uint64_t end = nextSet(start);
            const uint64_t ppsLength = end - start;
            // Lengths are 16 bits and the count one byte: more would write a record that lies.
            if (ppsLength > 0xFFFF || count == 0xFF)
                return nullptr;
            sets.push_back(uint8_t(ppsLength >> 8));
            sets.push_back(uint8_t(ppsLength & 0xff));
            sets.insert(sets.end(), p + start, p + end);
            count++;
            // Another set needs a start code and at least one byte after this one.
            if (end + 5 > length)
                break;
            start = end + 4;
        }
    }
    out->appendBytes(&count, 1);
    out->appendBytes(sets.data(), sets.size());
    return out;
}
