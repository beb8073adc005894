// Conversions between media types and outside descriptions of a stream: WAVE format records
// (the RDP audio channels) and the two forms of H.264 parameter sets (the H.264 decoders).
#pragma once

#include "core/KMutableData.h"
#include "media/KMediaType.h"

#include <cstdint>

// WAVEFORMATEX as the RDP audio channels receive it (little-endian, packed).
struct WaveFormat {
    uint16_t formatTag;
    uint16_t channels;
    uint32_t samplesPerSecond;
    uint32_t averageBytesPerSecond;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
};

class KMediaTypeConverter {
public:
    static constexpr uint64_t kNoStartCode = UINT64_MAX;

    // A PCM (tag 1) or AAC (tag 0xA106) type; null for every other tag.
    static KSmartPtr<KMutableMediaType> mediaTypeFromWaveFormat(const WaveFormat& format);
    // The parameter sets of an AVC decoder configuration record with 4-byte start codes, and
    // the record's NAL length size. Null for a record that is not version 1 or whose lengths run
    // past its end.
    static KSmartPtr<KMutableData> annexBFromAVCC(const void* record, uint64_t length, int32_t* nalLengthSize);
    // A configuration record from start-code parameter sets (SPS first, then PPS); null for
    // input that does not begin with a 4-byte start code, is 8 bytes or shorter, or holds a
    // parameter set longer than a 16-bit length can tell.
    static KSmartPtr<KMutableData> avccFromAnnexB(const void* bytes, uint64_t length, int32_t nalLengthSize);
    // The index of the first 00 00 00 01 followed by at least one byte, or kNoStartCode.
    static uint64_t findStartCode(const void* bytes, uint64_t length);

    KMediaTypeConverter() = delete;
};
