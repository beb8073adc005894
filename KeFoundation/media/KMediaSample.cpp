#include "media/KMediaSample.h"

#include "core/KData.h"
#include "core/KString.h"
#include "serialization/MDataDecoder.h"
#include "serialization/MDataEncoder.h"

KMediaSample::KMediaSample() : m_timestamp(-1.0), m_flags(0) {}

KMediaSample::~KMediaSample() = default;

void KMediaSample::initWithBuffer(KMediaType* type, KMediaSampleBuffer* buffer, uint32_t flags, KDictionary* attachment,
                                  double timestamp) {
    m_type = type;
    m_buffer = buffer;
    m_attachment = nullptr;
    if (attachment) {
        m_attachment = KMutableDictionary::mutableDictionary();
        m_attachment->addEntriesFromDictionary(attachment);
    }
    m_flags = timestamp >= 0.0 ? (flags | kKMediaSampleTimestampValid) : flags;
    m_timestamp = timestamp;
}

KSmartPtr<KMediaSample> KMediaSample::sampleWithBuffer(KMediaType* type, KMediaSampleBuffer* buffer, uint32_t flags,
                                                       KDictionary* attachment, double timestamp) {
    KSmartPtr<KMediaSample> sample = kNew<KMediaSample>();
    sample->initWithBuffer(type, buffer, flags, attachment, timestamp);
    return sample;
}

KSmartPtr<KMediaSample> KMediaSample::sampleWithBytes(KMediaType* type, const void* bytes, uint64_t length,
                                                      uint32_t flags, KDictionary* attachment, double timestamp) {
    KSmartPtr<KMediaSampleBuffer> buffer = KMediaSampleBuffer::initWithBytes(bytes, length);
    if (!buffer)
        return nullptr;
    return sampleWithBuffer(type, buffer, flags, attachment, timestamp);
}

KSmartPtr<KString> KMediaSample::description() {
    KSmartPtr<KMutableString> text = KMutableString::mutableString();
    KSmartPtr<KString> typeText = m_type ? m_type->description() : nullptr;
    text->appendUTF8Format("KMediaSample: %lld bytes, flags: %llu, ", (long long)(m_buffer ? m_buffer->length() : 0),
                           (unsigned long long)m_flags);
    text->appendUTF8(typeText ? typeText->UTF8String() : "(null)");
    if (m_attachment) {
        KSmartPtr<KString> attachmentText = m_attachment->description();
        text->appendUTF8(", ");
        text->appendUTF8(attachmentText ? attachmentText->UTF8String() : "(null)");
    }
    return text;
}

KSmartPtr<KObject> KMediaSample::mutableCopy() {
    KSmartPtr<KMediaSampleBuffer> bytes =
        KMediaSampleBuffer::initWithBytes(m_buffer ? m_buffer->bytes() : nullptr, m_buffer ? m_buffer->length() : 0);
    if (!bytes)
        return nullptr;
    KSmartPtr<KMutableMediaSample> copy = kNew<KMutableMediaSample>(bytes);
    copy->m_type = m_type;
    copy->m_timestamp = m_timestamp;
    copy->m_flags = m_flags;
    return copy;
}

KResult KMediaSample::encodeWithCoder(MDataEncoder* encoder) {
    KResult r = encoder->encodeUInt32(m_flags, 0);
    if (r < 0)
        return r;
    if (m_flags & (kKMediaSampleTimestampValid | kKMediaSampleTimestampCoded)) {
        r = encoder->encodeDouble(m_timestamp, 1);
        if (r < 0)
            return r;
    }
    r = encoder->encodeBytes(m_buffer ? m_buffer->bytes() : nullptr, m_buffer ? m_buffer->length() : 0, 3);
    if (r < 0)
        return r;
    if (m_attachment) {
        KSmartPtr<MDataEncoder> nested = encoder->nestedEncoder();
        if (!nested)
            return KResultFail;
        KDictionaryIterator entries(m_attachment, true);
        KSmartPtr<KObject> value;
        uint64_t k = 0;
        while (KSmartPtr<KObject> key = entries.nextKeyWithValue(value)) {
            r = nested->encodeString(kQueryClass<KString>(key), 2 * k);
            if (r < 0)
                return r;
            r = nested->encodeObject(value, 2 * k + 1);
            if (r < 0)
                return r;
            k++;
        }
        r = encoder->encodeNestedEncoder(nested, 4);
        if (r < 0)
            return r;
    }
    return KResultOK;
}

KResult KMediaSample::decodeWithCoder(MDataDecoder* decoder) {
    uint32_t flags = 0;
    KResult r = decoder->decodeUInt32ForField(&flags, 0, 0);
    if (r < 0)
        return r;
    m_flags = flags;
    if (flags & (kKMediaSampleTimestampValid | kKMediaSampleTimestampCoded)) {
        double timestamp = 0;
        r = decoder->decodeDoubleForField(&timestamp, 1, 0);
        if (r < 0)
            return r;
        m_timestamp = timestamp;
    }
    KSmartPtr<KData> data;
    r = decoder->decodeDataForField(data, 3, 0);
    if (r < 0)
        return r;
    KSmartPtr<KMediaSampleBuffer> buffer = KMediaSampleBuffer::initWithBytes(data->bytes(), data->length());
    if (!buffer)
        return KResultOverflow;
    m_buffer = buffer;
    if (decoder->occurrencesOfField(4) > 0) {
        KSmartPtr<MDataDecoder> nested;
        r = decoder->nestedDecoderForField(nested, 4, 0);
        if (r < 0)
            return r;
        const uint64_t pairs = nested->fieldCount() / 2;
        for (uint64_t k = 0; k < pairs; k++) {
            KSmartPtr<KString> key;
            r = nested->decodeStringForField(key, 2 * k, 0);
            if (r < 0)
                return r;
            KSmartPtr<KObject> value;
            r = nested->decodeObjectForField(value, 2 * k + 1, 0);
            if (r < 0)
                return r;
            if (!value)
                return KResultFail;
            if (!m_attachment)
                m_attachment = KMutableDictionary::mutableDictionary();
            m_attachment->setObjectForKey(value, key);
        }
    }
    return r;
}

KMutableMediaSample::KMutableMediaSample() : KMutableMediaSample(nullptr) {}

KMutableMediaSample::KMutableMediaSample(KMediaSampleBuffer* buffer) {
    m_buffer = buffer ? KSmartPtr<KMediaSampleBuffer>(buffer) : KMediaSampleBuffer::initWithBytes(nullptr, 0);
}

KSmartPtr<KMutableMediaSample> KMutableMediaSample::sampleWithBuffer(KMediaType* type, KMediaSampleBuffer* buffer,
                                                                     uint32_t flags, double timestamp) {
    KSmartPtr<KMutableMediaSample> sample = kNew<KMutableMediaSample>(buffer);
    sample->m_type = type;
    sample->m_timestamp = timestamp;
    sample->m_flags = timestamp >= 0.0 ? (flags | kKMediaSampleTimestampValid) : (flags & ~kKMediaSampleTimestampValid);
    return sample;
}

KSmartPtr<KString> KMutableMediaSample::description() {
    KSmartPtr<KMutableString> text = KMutableString::mutableString();
    KSmartPtr<KString> typeText = m_type ? m_type->description() : nullptr;
    text->appendUTF8Format("KMutableMediaSample %lld ", (long long)(m_buffer ? m_buffer->length() : 0));
    text->appendUTF8(typeText ? typeText->UTF8String() : "(null)");
    if (m_attachment)
        text->appendUTF8Format(" attch: %llu", (unsigned long long)m_attachment->count());
    return text;
}
