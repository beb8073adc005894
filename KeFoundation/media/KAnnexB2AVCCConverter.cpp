#include "media/KAnnexB2AVCCConverter.h"

#include "core/KLog.h"
#include "core/KMutableData.h"
#include "media/KMediaSample.h"
#include "streams/KBitStreamReader.h"
#include "streams/KByteReader.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

enum : uint8_t {
    kNalSliceNonIDR = 1,
    kNalSliceIDR = 5,
    kNalSPS = 7,
    kNalPPS = 8,
};

// The fields of a unit's raw bytes, most significant bit first. A field past the unit's end
// fails the read and every read after it, instead of touching memory outside the unit.
struct SpsFields {
    KBitStreamReader reader;
    bool failed = false;

    SpsFields(const uint8_t* bytes, int64_t length) {
        // A parameter set is a few dozen bytes: a longer unit's bits beyond 2 GB are never reached.
        reader.init(bytes, int32_t(length < 0 ? 0 : length > INT32_MAX ? INT32_MAX : length));
    }

    uint32_t bits(int32_t count) {
        if (failed || count > reader.bitsRemaining()) {
            failed = true;
            return 0;
        }
        return reader.takeBits(count);
    }
    void skip(int64_t count) {
        if (failed || count > reader.bitsRemaining()) {
            failed = true;
            return;
        }
        reader.dropBits(int32_t(count));
    }
    // Exp-Golomb, unsigned and signed; a code longer than 32 bits is not H.264 and fails the read.
    uint32_t ue() {
        int32_t zeros = 0;
        while (bits(1) == 0) {
            if (failed || ++zeros > 31) {
                failed = true;
                return 0;
            }
        }
        return (uint32_t(1) << zeros) - 1 + bits(zeros);
    }
    void se() { ue(); }
};

bool isHighProfile(uint32_t profile) {
    switch (profile) {
    case 100:
    case 110:
    case 122:
    case 244:
    case 44:
    case 83:
    case 86:
    case 118:
    case 128:
    case 138:
        return true;
    default:
        return false;
    }
}

// The seq_scaling_list_present_flag bits and the scaling lists they announce (16 or 64 deltas
// each, ended early by a next scale of 0), after a set seq_scaling_matrix_present_flag.
void skipScalingLists(SpsFields& cursor, int lists) {
    for (int i = 0; i < lists && !cursor.failed; i++) {
        if (!cursor.bits(1))
            continue;
        int last = 8, next = 8;
        for (int j = 0; j < (i < 6 ? 16 : 64) && next != 0 && !cursor.failed; j++) {
            const uint32_t code = cursor.ue();
            const int delta = (code & 1) ? int((code + 1) / 2) : -int(code / 2);
            next = (last + delta + 256) % 256;
            last = next == 0 ? last : next;
        }
    }
}

// The payload of a unit without its emulation prevention bytes, and for each payload byte the
// index of the unit byte it came from.
// A 3 is one when the two unit bytes right before it are zeros that are payload themselves.
void payloadOf(const uint8_t* unit, int64_t length, std::vector<uint8_t>* payload, std::vector<int64_t>* origin) {
    for (int64_t i = 0; i < length; i++) {
        const size_t n = payload->size();
        if (unit[i] == 3 && n >= 2 && (*payload)[n - 1] == 0 && (*payload)[n - 2] == 0 && (*origin)[n - 1] == i - 1 &&
            (*origin)[n - 2] == i - 2)
            continue;
        payload->push_back(unit[i]);
        origin->push_back(i);
    }
}

}  // namespace

uint32_t KAnnexB2AVCCConverter::nalTypesIn(const uint8_t* bytes, uint64_t length, bool annexB) {
    uint32_t types = 0;
    if (!bytes)
        return types;
    if (annexB) {
        for (uint64_t i = 0; i + 3 < length; ++i)
            if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1)
                types |= 1u << (bytes[i + 3] & 0x1F);
        return types;
    }
    for (uint64_t i = 0; i + 4 < length;) {
        const uint64_t size = KByteReader(bytes, length).u32beAt(i);
        types |= 1u << (bytes[i + 4] & 0x1F);
        i += 4 + size;
    }
    return types;
}

KAnnexB2AVCCConverter::KAnnexB2AVCCConverter() : m_bufferPool(kNew<KMediaSampleBufferPool>()), m_width(0), m_height(0) {
    m_nalUnits.reserve(8);
}

KSmartPtr<KAnnexB2AVCCConverter> KAnnexB2AVCCConverter::converter() { return kNew<KAnnexB2AVCCConverter>(); }

// The fields are read from the payload without its emulation prevention bytes, and scaling lists
// are read through: a flag set where the raw bytes or the list flags alone put it would land
// inside another field and break the set for the decoder.
bool KAnnexB2AVCCConverter::setGapsAllowedFlag(uint8_t* sps, int64_t length) {
    if (!sps || length <= 0)
        return false;
    std::vector<uint8_t> payload;
    std::vector<int64_t> origin;
    payloadOf(sps, length, &payload, &origin);
    SpsFields cursor(payload.data(), int64_t(payload.size()));
    cursor.skip(8);
    const uint32_t profile = cursor.bits(8);
    cursor.skip(16);
    cursor.ue();
    if (isHighProfile(profile)) {
        const uint32_t chromaFormat = cursor.ue();
        int listFlags = 8;
        if (chromaFormat == 3) {
            cursor.skip(1);
            listFlags = 12;
        }
        cursor.ue();
        cursor.ue();
        cursor.skip(1);
        if (cursor.bits(1))
            skipScalingLists(cursor, listFlags);
    }
    cursor.ue();
    const uint32_t pocType = cursor.ue();
    if (pocType == 0) {
        cursor.ue();
    } else if (pocType == 1) {
        cursor.skip(1);
        cursor.ue();
        cursor.ue();
        const uint32_t cycle = cursor.ue();
        for (uint32_t i = 0; i < cycle && !cursor.failed; i++)
            cursor.ue();
    }
    cursor.ue();
    // The flag is the bit at the position the fields reached.
    if (cursor.failed || cursor.reader.bitsRemaining() == 0)
        return false;
    const int64_t at = origin[size_t(cursor.reader.bytePosition)];
    // A zero byte that an emulation prevention byte follows within two bytes would, once it is no
    // longer zero, turn that byte into payload: such a set is left as it is.
    if (sps[at] == 0)
        for (int64_t k = at + 1; k <= at + 2 && k < length; k++)
            if (k >= 2 && sps[k] == 3 && sps[k - 1] == 0 && sps[k - 2] == 0 &&
                std::find(origin.begin(), origin.end(), k) == origin.end())
                return false;
    sps[at] |= uint8_t(1u << (cursor.reader.bitsLeft - 1));
    return true;
}

bool KAnnexB2AVCCConverter::signalTypeOf(const uint8_t* sps, int64_t length, int32_t* matrix, bool* fullRange) {
    if (!sps || length < 4)
        return false;
    // The fields run past the first emulation prevention byte of most sets: they are read from
    // the payload without them.
    std::vector<uint8_t> payload;
    std::vector<int64_t> origin;
    payloadOf(sps, length, &payload, &origin);
    SpsFields cursor(payload.data(), int64_t(payload.size()));
    cursor.skip(8);
    const uint32_t profile = cursor.bits(8);
    cursor.skip(16);
    cursor.ue();
    if (isHighProfile(profile)) {
        const uint32_t chromaFormat = cursor.ue();
        if (chromaFormat == 3)
            cursor.skip(1);
        cursor.ue();
        cursor.ue();
        cursor.skip(1);
        if (cursor.bits(1))
            skipScalingLists(cursor, chromaFormat == 3 ? 12 : 8);
    }
    cursor.ue();
    const uint32_t pocType = cursor.ue();
    if (pocType == 0) {
        cursor.ue();
    } else if (pocType == 1) {
        cursor.skip(1);
        cursor.se();
        cursor.se();
        const uint32_t cycle = cursor.ue();
        for (uint32_t i = 0; i < cycle && !cursor.failed; i++)
            cursor.se();
    }
    cursor.ue();
    cursor.skip(1);
    cursor.ue();
    cursor.ue();
    if (!cursor.bits(1))
        cursor.skip(1);
    cursor.skip(1);
    if (cursor.bits(1))
        for (int i = 0; i < 4; i++)
            cursor.ue();
    // The video usability information: aspect ratio, overscan, then the video signal type.
    if (!cursor.bits(1))
        return false;
    if (cursor.bits(1) && cursor.bits(8) == 255)
        cursor.skip(32);
    if (cursor.bits(1))
        cursor.skip(1);
    if (!cursor.bits(1))
        return false;
    cursor.skip(3);
    const bool full = cursor.bits(1) != 0;
    int32_t coefficients = 2;
    if (cursor.bits(1)) {
        cursor.skip(16);
        coefficients = int32_t(cursor.bits(8));
    }
    if (cursor.failed)
        return false;
    if (matrix)
        *matrix = coefficients;
    if (fullRange)
        *fullRange = full;
    return true;
}

KSmartPtr<KMutableArray> KAnnexB2AVCCConverter::convertData(const uint8_t* data, int64_t length, int32_t width,
                                                            int32_t height, bool rewriteSPS, bool* typeChanged) {
    if (!data || length <= 0 || width <= 0 || height <= 0)
        return nullptr;
    m_nalUnits.clear();
    // A start code is found from its last byte, a 1: memchr passes the units' bytes between two
    // candidates many at a time.
    for (int64_t p = 0; p < length - 3;) {
        const void* one = std::memchr(data + p + 2, 1, size_t(length - 3 - p));
        if (!one)
            break;
        const int64_t q = static_cast<const uint8_t*>(one) - data;
        p = q - 2;
        if (data[p] != 0 || data[p + 1] != 0) {
            p = q - 1;
            continue;
        }
        NalUnit unit{p, 0, 3};
        if (p > 0 && data[p - 1] == 0) {
            unit.start = p - 1;
            unit.startCodeLength = 4;
        }
        if (!m_nalUnits.empty())
            m_nalUnits.back().length = unit.start - m_nalUnits.back().start;
        m_nalUnits.push_back(unit);
        p += 3;
    }
    if (m_nalUnits.empty())
        return nullptr;
    m_nalUnits.back().length = length - m_nalUnits.back().start;

    KSmartPtr<KMutableArray> samples = KMutableArray::array();
    const NalUnit* sps = nullptr;
    const NalUnit* pps = nullptr;
    // Only the pair of parameter sets in force when a sample is made, or when the data ends, makes
    // the type: a run of sets without pictures between them costs one type, not one a set.
    // A pair that repeats the one the type was made from (the same SPS unit, a picture set of the
    // same bytes) keeps that type, so that the samples share one record instead of a copy each.
    bool pairPending = false;
    const NalUnit* madeSps = nullptr;
    const NalUnit* madePps = nullptr;
    m_signalSps = nullptr;
    auto makePendingType = [&] {
        if (!pairPending)
            return;
        pairPending = false;
        if (sps == madeSps && madePps &&
            pps->length - pps->startCodeLength == madePps->length - madePps->startCodeLength &&
            std::memcmp(data + pps->start + pps->startCodeLength, data + madePps->start + madePps->startCodeLength,
                        size_t(pps->length - pps->startCodeLength)) == 0)
            return;
        madeSps = sps;
        madePps = pps;
        if (makeType(data, sps, pps, width, height, rewriteSPS) && typeChanged)
            *typeChanged = true;
    };
    size_t runStart = SIZE_MAX;
    for (size_t i = 0; i < m_nalUnits.size(); i++) {
        const NalUnit& unit = m_nalUnits[i];
        // A unit of nothing but its start code (the data ends there) has no header byte.
        const uint8_t type =
            unit.length > unit.startCodeLength ? uint8_t(data[unit.start + unit.startCodeLength] & 0x1F) : 0;
        if (type == kNalSliceNonIDR || type == kNalSliceIDR) {
            if (runStart == SIZE_MAX)
                runStart = i;
        } else if (type == kNalSPS) {
            sps = &unit;
            pairPending = pps != nullptr;
        } else if (type == kNalPPS) {
            pps = &unit;
            pairPending = sps != nullptr;
        } else if (runStart != SIZE_MAX) {
            makePendingType();
            makeSample(data, runStart, i, width, height, rewriteSPS, samples);
            runStart = SIZE_MAX;
        }
    }
    makePendingType();
    if (runStart != SIZE_MAX)
        makeSample(data, runStart, m_nalUnits.size(), width, height, rewriteSPS, samples);
    return samples;
}

bool KAnnexB2AVCCConverter::makeType(const uint8_t* data, const NalUnit* sps, const NalUnit* pps, int32_t width,
                                     int32_t height, bool rewriteSPS) {
    if (width == m_width && height == m_height && !data)
        return false;
    m_width = width;
    m_height = height;
    KSmartPtr<KMutableMediaType> type = KMutableMediaType::videoTypeWithFormat(kKMediaTypeAVCC);
    type->setIntForKey(kKMediaTypeWidth, width);
    type->setIntForKey(kKMediaTypeHeight, height);
    if (data && sps && pps) {
        const int64_t spsLength = sps->length - sps->startCodeLength;
        const int64_t ppsLength = pps->length - pps->startCodeLength;
        // The record's lengths are 16 bits and the profile bytes follow the SPS header: a set
        // that does not fit makes a type without record, as a stream without sets does.
        if (spsLength >= 4 && spsLength <= 0xFFFF && ppsLength >= 1 && ppsLength <= 0xFFFF) {
            KSmartPtr<KMutableData> record = KMutableData::dataWithLength(uint64_t(spsLength + ppsLength + 11));
            uint8_t* r = static_cast<uint8_t*>(record->mutableBytes());
            const uint8_t* spsBytes = data + sps->start + sps->startCodeLength;
            const uint8_t* ppsBytes = data + pps->start + pps->startCodeLength;
            r[0] = 1;
            memcpy(r + 1, spsBytes + 1, 3);
            r[4] = 0xFF;
            r[5] = 0xE1;
            r[6] = uint8_t(spsLength >> 8);
            r[7] = uint8_t(spsLength);
            memcpy(r + 8, spsBytes, size_t(spsLength));
            r[8 + spsLength] = 1;
            r[9 + spsLength] = uint8_t(ppsLength >> 8);
            r[10 + spsLength] = uint8_t(ppsLength);
            memcpy(r + 11 + spsLength, ppsBytes, size_t(ppsLength));
            if (rewriteSPS)
                setGapsAllowedFlag(r + 8, spsLength);
            type->setObjectForKey(kKMediaTypeExtraDataAVCC, record);
            // One set's signal type is read once, however many picture sets follow it.
            if (m_signalSps != spsBytes || m_signalLength != spsLength) {
                m_signalSps = spsBytes;
                m_signalLength = spsLength;
                m_signalMatrix = 2;
                m_signalFullRange = false;
                m_signalFound = signalTypeOf(spsBytes, spsLength, &m_signalMatrix, &m_signalFullRange);
            }
            if (m_signalFound) {
                type->setIntForKey(kKMediaTypeYUVMatrix, m_signalMatrix);
                type->setIntForKey(kKMediaTypeYUVFullRange, m_signalFullRange ? 1 : 0);
            }
        }
    }
    m_outputType = type;
    return true;
}

void KAnnexB2AVCCConverter::makeSample(const uint8_t* data, size_t first, size_t end, int32_t width, int32_t height,
                                       bool rewriteSPS, KMutableArray* samples) {
    makeType(nullptr, nullptr, nullptr, width, height, rewriteSPS);
    if (!m_outputType)
        return;
    uint64_t size = 0;
    for (size_t i = first; i < end; i++)
        size += uint64_t(m_nalUnits[i].length - m_nalUnits[i].startCodeLength) + 4;
    KSmartPtr<KMediaSampleBuffer> buffer = m_bufferPool->dequeueBuffer();
    if (buffer->setLength(size) != KResultOK)
        return;
    uint8_t* out = static_cast<uint8_t*>(buffer->mutableBytes());
    for (size_t i = first; i < end; i++) {
        const NalUnit& unit = m_nalUnits[i];
        const uint64_t n = uint64_t(unit.length - unit.startCodeLength);
        out[0] = uint8_t(n >> 24);
        out[1] = uint8_t(n >> 16);
        out[2] = uint8_t(n >> 8);
        out[3] = uint8_t(n);
        if (n)
            memcpy(out + 4, data + unit.start + unit.startCodeLength, n);
        out += 4 + n;
    }
    samples->addObject(KMutableMediaSample::sampleWithBuffer(m_outputType, buffer, 0, -1.0));
}
