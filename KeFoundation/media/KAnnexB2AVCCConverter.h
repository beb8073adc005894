// H.264 Annex B byte streams (as the RDP graphics pipeline receives them) to samples of
// 4-byte length-prefixed NAL units, with an AVCC media type whose configuration record is built
// from the stream's own parameter sets.
#pragma once

#include "core/KArray.h"
#include "core/KObject.h"
#include "media/KMediaSampleBufferPool.h"
#include "media/KMediaType.h"

#include <cstdint>
#include <vector>

K_CLASS_STATICS(KAnnexB2AVCCConverter);

class KAnnexB2AVCCConverter : public KInherits<KObject, KAnnexB2AVCCConverter_statics::typeNameVal> {
public:
    struct NalUnit {
        int64_t start;   // of the start code
        int64_t length;  // start code included
        uint8_t startCodeLength;
    };

    KAnnexB2AVCCConverter();

    static KSmartPtr<KAnnexB2AVCCConverter> converter();

    // The samples of the data's coded slices (possibly none), or null for no data, a
    // non-positive size or data without a start code. typeChanged becomes true when the data held
    // a new SPS and PPS pair; outputType then carries their record. rewriteSPS marks gaps in
    // frame_num as allowed in the record's SPS (the decoder's needsGapFlag).
    KSmartPtr<KMutableArray> convertData(const uint8_t* data, int64_t length, int32_t width, int32_t height,
                                         bool rewriteSPS, bool* typeChanged);

    KMutableMediaType* outputType() const { return m_outputType; }

    // The NAL unit types an access unit holds, as a mask (bit N for type N): Annex B with start
    // codes, or AVCC with 4-byte lengths. A decoder that starts afresh begins at an IDR picture (5)
    // or a sequence parameter set (7).
    static uint32_t nalTypesIn(const uint8_t* bytes, uint64_t length, bool annexB);

    // Sets gaps_in_frame_num_value_allowed_flag in an SPS unit (NAL header first), in place.
    // False, with the unit unchanged, when the fields before the flag run past its end.
    static bool setGapsAllowedFlag(uint8_t* sps, int64_t length);

    // The colour description of a sequence parameter set (a unit with its header byte): true,
    // with H.264's matrix_coefficients code (2, unspecified, when the set names none) and the
    // full-range flag, when its video usability information has a video signal type.
    static bool signalTypeOf(const uint8_t* sps, int64_t length, int32_t* matrix, bool* fullRange);

private:
    bool makeType(const uint8_t* data, const NalUnit* sps, const NalUnit* pps, int32_t width, int32_t height,
                  bool rewriteSPS);
    void makeSample(const uint8_t* data, size_t first, size_t end, int32_t width, int32_t height, bool rewriteSPS,
                    KMutableArray* samples);

    KSmartPtr<KMutableMediaType> m_outputType;
    KSmartPtr<KMediaSampleBufferPool> m_bufferPool;
    int32_t m_width;
    int32_t m_height;
    std::vector<NalUnit> m_nalUnits;
    // The signal type last read, and the SPS bytes of the data being converted it was read from.
    const uint8_t* m_signalSps = nullptr;
    int64_t m_signalLength = 0;
    bool m_signalFound = false;
    int32_t m_signalMatrix = 2;
    bool m_signalFullRange = false;
};
