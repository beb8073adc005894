#include "media/KSampleWindowList.h"

#include "serialization/MDataDecoder.h"
#include "serialization/MDataEncoder.h"

KResult KSampleWindowInfo::encodeWithCoder(MDataEncoder* encoder) {
    KResult r;
    if ((r = encoder->encodeUInt32(windowNumber, 0)) < 0 || (r = encoder->encodeUInt8(windowKind, 1)) < 0 ||
        (r = encoder->encodeUInt32(ownerNumber, 2)) < 0 || (r = encoder->encodeFloat(float(frame.x), 3)) < 0 ||
        (r = encoder->encodeFloat(float(frame.y), 4)) < 0 || (r = encoder->encodeFloat(float(frame.width), 5)) < 0 ||
        (r = encoder->encodeFloat(float(frame.height), 6)) < 0 || (r = encoder->encodeUInt32(layer, 7)) < 0)
        return r;
    if (title)
        return encoder->encodeString(title, 8);
    return r;
}

KResult KSampleWindowInfo::decodeWithCoder(MDataDecoder* decoder) {
    KResult r;
    if ((r = decoder->decodeUInt32ForField(&windowNumber, 0, 0)) < 0 ||
        (r = decoder->decodeUInt8ForField(&windowKind, 1, 0)) < 0 ||
        (r = decoder->decodeUInt32ForField(&ownerNumber, 2, 0)) < 0) {
        frame = Frame();
        return r;
    }
    float values[4] = {0, 0, 0, 0};
    for (uint64_t i = 0; i < 4; i++) {
        r = decoder->decodeFloatForField(&values[i], 3 + i, 0);
        if (r < 0)
            break;
    }
    frame.x = values[0];
    frame.y = values[1];
    frame.width = values[2];
    frame.height = values[3];
    if (r < 0)
        return r;
    if ((r = decoder->decodeUInt32ForField(&layer, 7, 0)) < 0)
        return r;
    if (decoder->occurrencesOfField(8) > 0)
        return decoder->decodeStringForField(title, 8, 0);
    return r;
}

KResult KSampleWindowList::encodeWithCoder(MDataEncoder* encoder) {
    if (!m_windows)
        return KResultFail;
    KResult r = KResultFail;
    bool any = false;
    const uint64_t n = m_windows->count();
    for (uint64_t i = 0; i < n; i++) {
        KSampleWindowInfo* info = kQueryClass<KSampleWindowInfo>(m_windows->objectPointerAtIndex(i));
        if (!info)
            continue;
        any = true;
        KSmartPtr<MDataEncoder> nested = encoder->nestedEncoder();
        if (!nested)
            return KResultFail;
        r = info->encodeWithCoder(nested);
        if (r < 0)
            return r;
        r = encoder->encodeNestedEncoder(nested, 0);
        if (r < 0)
            return r;
    }
    return any ? r : KResultFail;
}

KResult KSampleWindowList::decodeWithCoder(MDataDecoder* decoder) {
    const uint64_t n = decoder->occurrencesOfField(0);
    if (n < 1)
        return KResultFail;
    KSmartPtr<KMutableArray> windows = KMutableArray::array();
    for (uint64_t i = 0; i < n; i++) {
        KSmartPtr<MDataDecoder> nested;
        KResult r = decoder->nestedDecoderForField(nested, 0, i);
        if (r < 0)
            return r;
        KSmartPtr<KSampleWindowInfo> info = kNew<KSampleWindowInfo>();
        r = info->decodeWithCoder(nested);
        if (r < 0)
            return r;
        windows->addObject(info);
    }
    m_windows = windows;
    return KResultOK;
}
