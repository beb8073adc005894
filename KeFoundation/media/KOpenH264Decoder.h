// The software H.264 decoder over openh264: Annex B (400) or length-prefixed (410) access units
// in, YV12 (300), NV12 (304) or 2VUY (301) pictures out, built in pooled buffers.
#pragma once

#include "core/KData.h"
#include "media/KMediaSampleBufferPool.h"
#include "media/KMediaTransform.h"
#include "media/KRawVideoConverter.h"
#include "media/MH264DecoderParams.h"

#include <vector>

class ISVCDecoder;
struct TagBufferInfo;

K_CLASS_STATICS(KOpenH264Decoder);

class KOpenH264Decoder
    : public KInheritsImplements1<KVideoDecoder, MH264DecoderParams, KOpenH264Decoder_statics::typeNameVal> {
public:
    KOpenH264Decoder();
    ~KOpenH264Decoder() override;
    KOpenH264Decoder(const KOpenH264Decoder&) = delete;
    KOpenH264Decoder& operator=(const KOpenH264Decoder&) = delete;

    // The input size limit in pixels, each side rounded up to whole macroblocks: 36,864
    // macroblocks, so 4096 x 2304 is the largest 16:9 size.
    static constexpr int64_t kMaxPaddedPixels = 0x9000FF;

    KResult flush() override { return KResultOK; }
    KSmartPtr<KString> name() override;
    bool needsGapFlag() override { return true; }
    KResult setInputType(KMediaType* type) override;
    // Always 0: a unit that does not decode gives no picture and is logged.
    KResult pushSample(KMediaSample* sample) override;
    KSmartPtr<KMediaSample> pullSample() override;
    KSmartPtr<KArray> supportedOutputTypes() override;
    KSmartPtr<KMediaType> outputType() override;
    KResult setOutputType(KMediaType* type) override;

    KResult getProfileAndLevel(int32_t* profile, int32_t* level) override;
    KResult getMaxResolution(KH264MaxResolution* size) override;
    KResult getMaxMacroblocks(int64_t* count) override;

    int32_t nalLengthSize() const { return m_nalLengthSize; }

private:
    void destroyDecoder();
    // Turns length-prefixed units into start-code units; false when the prefixes do not add up
    // to the sample's length.
    bool annexBFromLengthPrefixed(KMediaSampleBuffer* buffer, const uint8_t** bytes, uint64_t* length);
    void buildPicture(const uint8_t* const planes[3], int32_t w, int32_t h, int32_t sY, int32_t sC,
                      KMediaSample* input);
    // Makes the decoded picture of `info` the pending one (a picture of no size is left alone).
    void takePicture(unsigned char* const planes[3], const TagBufferInfo& info, KMediaSample* input);

    int32_t m_outputFormat;
    KSmartPtr<KMediaType> m_outputType;
    ISVCDecoder* m_decoder;
    KSmartPtr<KData> m_extraData;
    int32_t m_width;
    int32_t m_height;
    // The AVCC stream's NAL length size, from its configuration record (4 without one).
    int32_t m_nalLengthSize;
    KSmartPtr<KRawVideoConverter> m_converter;
    bool m_inputIsAnnexB;
    KSmartPtr<KMediaSample> m_pendingSample;
    KSmartPtr<KMediaSampleBufferPool> m_bufferPool;
    std::vector<uint8_t> m_scratch;
};
