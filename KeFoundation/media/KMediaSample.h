// One unit of media on its way through the system: a typed buffer with a timestamp, flags and
// attachments. VUNE sound and video messages nest the coding below.
#pragma once

#include "core/KDictionary.h"
#include "core/KIntRect.h"
#include "core/KObject.h"
#include "media/KMediaSampleBuffer.h"
#include "media/KMediaType.h"
#include "serialization/MDataCoding.h"

#include <cstdint>
#include <utility>
#include <vector>

K_CLASS_STATICS(KMediaSample);
K_CLASS_STATICS(KMutableMediaSample);

enum : uint32_t {
    kKMediaSampleTimestampValid = 8,
    kKMediaSampleTimestampCoded = 16,
};

class KMediaSample : public KInheritsImplements1<KObject, MDataCoding, KMediaSample_statics::typeNameVal> {
public:
    KMediaSample();
    ~KMediaSample() override;

    void initWithBuffer(KMediaType* type, KMediaSampleBuffer* buffer, uint32_t flags, KDictionary* attachment,
                        double timestamp);
    static KSmartPtr<KMediaSample> sampleWithBuffer(KMediaType* type, KMediaSampleBuffer* buffer, uint32_t flags,
                                                    KDictionary* attachment, double timestamp);
    // Null when the bytes cannot be stored.
    static KSmartPtr<KMediaSample> sampleWithBytes(KMediaType* type, const void* bytes, uint64_t length, uint32_t flags,
                                                   KDictionary* attachment, double timestamp);

    double timestamp() const { return (m_flags & kKMediaSampleTimestampValid) ? m_timestamp : -1.0; }
    KMediaType* type() const { return m_type; }
    KMediaSampleBuffer* buffer() const { return m_buffer; }
    uint32_t flags() const { return m_flags; }
    KSmartPtr<KMutableDictionary> attachment() const { return m_attachment; }
    // Either timestamp flag (8 or 16): the transforms carry the time on when one is set.
    bool carriesTimestamp() const {
        return (m_flags & (kKMediaSampleTimestampValid | kKMediaSampleTimestampCoded)) != 0;
    }

    // The parts of a picture that differ from the picture before it, in its pixels, where its
    // source knows them (an RDP surface command's region); the whole picture where it does not.
    // Set before the sample is handed on.
    bool changedRectsKnown() const { return m_changedRectsKnown; }
    const std::vector<KIntRect>& changedRects() const { return m_changedRects; }
    void setChangedRects(std::vector<KIntRect> rects) {
        m_changedRects = std::move(rects);
        m_changedRectsKnown = true;
    }
    void clearChangedRects() {
        m_changedRects.clear();
        m_changedRectsKnown = false;
    }

    KSmartPtr<KString> description() override;
    KSmartPtr<KObject> copy() override { return nullptr; }
    KSmartPtr<KObject> mutableCopy() override;

    KResult encodeWithCoder(MDataEncoder* encoder) override;
    KResult decodeWithCoder(MDataDecoder* decoder) override;

protected:
    KSmartPtr<KMediaType> m_type;
    double m_timestamp;
    uint32_t m_flags;
    KSmartPtr<KMutableDictionary> m_attachment;
    KSmartPtr<KMediaSampleBuffer> m_buffer;
    std::vector<KIntRect> m_changedRects;
    bool m_changedRectsKnown = false;
};

class KMutableMediaSample : public KInherits<KMediaSample, KMutableMediaSample_statics::typeNameVal> {
public:
    // A new owned buffer with power-of-two sizing.
    KMutableMediaSample();
    explicit KMutableMediaSample(KMediaSampleBuffer* buffer);

    // The timestamp flag follows the timestamp: set when it is 0 or more, cleared otherwise.
    static KSmartPtr<KMutableMediaSample> sampleWithBuffer(KMediaType* type, KMediaSampleBuffer* buffer, uint32_t flags,
                                                           double timestamp);

    void setType(KMediaType* type) { m_type = type; }
    void setTimestamp(double timestamp, uint32_t flags) {
        m_timestamp = timestamp;
        m_flags = flags;
    }

    KSmartPtr<KString> description() override;
};
