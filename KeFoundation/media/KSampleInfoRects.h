// A list of rectangles of four signed 64-bit values with its own coding, beside the window
// lists of video samples.
#pragma once

#include "core/KObject.h"
#include "core/KString.h"
#include "serialization/MDataCoding.h"

#include <cstdint>

K_CLASS_STATICS(KSampleInfoRects);

class KSampleInfoRects : public KInheritsImplements1<KObject, MDataCoding, KSampleInfoRects_statics::typeNameVal> {
public:
    struct Rect {
        int64_t a, b, c, d;
    };

    KSampleInfoRects();
    ~KSampleInfoRects() override;
    KSampleInfoRects(const KSampleInfoRects&) = delete;
    KSampleInfoRects& operator=(const KSampleInfoRects&) = delete;

    static KSmartPtr<KSampleInfoRects> init() { return kNew<KSampleInfoRects>(); }

    virtual Rect* rects() { return m_rects; }
    uint64_t count() const { return m_count; }
    // -4 when the storage cannot be had; the list keeps what it held.
    KResult setCount(uint64_t count);
    KResult appendRect(const Rect& rect);

    KSmartPtr<KString> description() override;
    KSmartPtr<KObject> copy() override { return nullptr; }
    KSmartPtr<KObject> mutableCopy() override { return nullptr; }

    KResult encodeWithCoder(MDataEncoder* encoder) override;
    KResult decodeWithCoder(MDataDecoder* decoder) override;

private:
    Rect* m_rects;
    uint64_t m_capacity;
    uint64_t m_count;  // sized exactly, in records
};
