/*
 * Keeps a growable array of four-value records in a malloc-style block and codes it as a count
 * plus a little-endian byte string. Appending and decoding both size the block through setCount
 * first and then fill in the records, so allocation and its failures are handled in one place.
 */
#include "media/KSampleInfoRects.h"

#include "core/KData.h"
#include "serialization/MDataDecoder.h"
#include "serialization/MDataEncoder.h"
#include "streams/KByteReader.h"
#include "streams/KByteWriter.h"

#include <cstdlib>
#include <cstring>
#include <vector>

KSampleInfoRects::KSampleInfoRects() : m_rects(nullptr), m_capacity(0), m_count(0) {}

KSampleInfoRects::~KSampleInfoRects() { std::free(m_rects); }

// Growing leaves the added records uninitialised, and the caller has to fill them. The block may
// move, so a pointer taken from rects() before the call must be fetched again.
KResult KSampleInfoRects::setCount(uint64_t count) {
    // Exact sizing, in records.
    if (count > UINT64_MAX / sizeof(Rect))
        return KResultOverflow;
    // Zero is handled apart because realloc with size 0 may return null, which would look like a
    // failed allocation.
    if (count == 0) {
        std::free(m_rects);
        m_rects = nullptr;
        m_capacity = 0;
    } else if (count != m_capacity) {
        // The result goes to a temporary since a failed realloc leaves the old block valid;
        // m_rects still owns it.
        void* grown = std::realloc(m_rects, size_t(count * sizeof(Rect)));
        if (!grown)
            return KResultOverflow;
        m_rects = static_cast<Rect*>(grown);
        m_capacity = count;
    }
    m_count = count;
    return KResultOK;
}

KResult KSampleInfoRects::appendRect(const Rect& rect) {
    KResult r = setCount(m_count + 1);
    if (r < 0)
        return r;
    m_rects[m_count - 1] = rect;
    return KResultOK;
}

KSmartPtr<KString> KSampleInfoRects::description() {
    KSmartPtr<KMutableString> text = KMutableString::mutableString();
    for (uint64_t i = 0; i < m_count; i++)
        text->appendUTF8Format("KSampleInfoRects[%lld] %lld:%lld %lld:%lld\n", (long long)i, (long long)m_rects[i].a,
                               (long long)m_rects[i].b, (long long)m_rects[i].c, (long long)m_rects[i].d);
    return text;
}

KResult KSampleInfoRects::encodeWithCoder(MDataEncoder* encoder) {
    // The count travels as a signed 32-bit field, so a longer list is refused before anything is
    // encoded.
    if (m_count > uint64_t(INT32_MAX))
        return KResultOverflow;
    KResult r = encoder->encodeInt32(int32_t(m_count), 0);
    if (r < 0)
        return r;
    std::vector<uint8_t> bytes;
    bytes.reserve(size_t(m_count) * 32);
    KByteWriter out(bytes);
    for (uint64_t i = 0; i < m_count; i++) {
        const int64_t values[4] = {m_rects[i].a, m_rects[i].b, m_rects[i].c, m_rects[i].d};
        // Each record takes 32 bytes in the order a, b, c, d, so three records make 96. Negative
        // values pass through the unsigned cast and come back unchanged in decodeWithCoder.
        for (int64_t v : values)
            out.u64le(uint64_t(v));
    }
    return encoder->encodeBytes(bytes.data(), bytes.size(), 1);
}

KResult KSampleInfoRects::decodeWithCoder(MDataDecoder* decoder) {
    int32_t count = 0;
    KResult r = decoder->decodeInt32ForField(&count, 0, 0);
    if (r < 0)
        return r;
    KSmartPtr<KData> data;
    r = decoder->decodeDataForField(data, 1, 0);
    if (r < 0)
        return r;
    // The count comes from the peer: it must be one the bytes really hold, before anything is
    // allocated for it.
    if (count < 0 || data->length() != uint64_t(count) * 32)
        return KResultFail;
    // Every earlier failure returns before this point, leaving the list as it was; from here its
    // former contents are replaced.
    r = setCount(uint64_t(count));
    if (r < 0)
        return r;
    KByteReader in(data->bytes(), data->length());
    for (uint64_t i = 0; i < uint64_t(count); i++) {
        int64_t values[4];
        for (int64_t& value : values)
            value = int64_t(in.u64le());
        m_rects[i] = Rect{values[0], values[1], values[2], values[3]};
    }
    return KResultOK;
}
