// The media input path of a sound or video message: arbitrary bytes decoded as a media type,
// a media sample, a window list and a rectangle list; a sample that decodes goes through the
// jitter buffer and the Opus decoder, and its bytes through the parameter-set converters.
#include "FuzzQuiet.h"
#include "media/KMediaJitterBuffer.h"
#include "media/KMediaSample.h"
#include "media/KMediaTypeConverter.h"
#include "media/KOpusDecoder.h"
#include "media/KSampleInfoRects.h"
#include "media/KSampleWindowList.h"
#include "serialization/KBinaryDecoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        quietFuzzLog();
        ready = true;
    }
    KSmartPtr<KBinaryDecoder> decoder = KBinaryDecoder::init();
    if (decoder->parseBuffer(data, size) < 0)
        return 0;
    KSmartPtr<KMediaType> type = kNew<KMediaType>();
    type->decodeWithCoder(decoder);
    type->description();
    KSmartPtr<KSampleWindowList> windows = kNew<KSampleWindowList>();
    windows->decodeWithCoder(decoder);
    KSmartPtr<KSampleInfoRects> rects = KSampleInfoRects::init();
    if (rects->decodeWithCoder(decoder) >= 0)
        rects->description();

    KSmartPtr<KMediaSample> sample = kNew<KMediaSample>();
    if (sample->decodeWithCoder(decoder) < 0)
        return 0;
    sample->description();
    KSmartPtr<KMediaJitterBuffer> jitter = kNew<KMediaJitterBuffer>(0.1);
    jitter->addSample(sample);
    jitter->addSample(KMediaSample::sampleWithBytes(nullptr, data, size / 2, 0, nullptr, 0.02));
    KSmartPtr<KMutableMediaType> opus = KMutableMediaType::audioTypeWithFormat(kKMediaTypeOpus);
    opus->setIntForKey(kKMediaTypeSampleRate, 48000);
    opus->setIntForKey(kKMediaTypeChannels, (size & 1) + 1);
    KSmartPtr<KOpusDecoder> opusDecoder = kNew<KOpusDecoder>();
    opusDecoder->setInputType(opus);
    while (KSmartPtr<KMediaSample> next = jitter->takeFirstSample()) {
        opusDecoder->pushSample(next);
        opusDecoder->pullSample();
        KMediaSampleBuffer* bytes = next->buffer();
        int32_t nal = 0;
        KMediaTypeConverter::annexBFromAVCC(bytes->bytes(), bytes->length(), &nal);
        KMediaTypeConverter::avccFromAnnexB(bytes->bytes(), bytes->length(), 4);
    }
    return 0;
}
