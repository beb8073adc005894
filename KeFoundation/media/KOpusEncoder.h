// Interleaved 16-bit PCM to Opus packets of 20 ms over libopus. PCM is queued until a whole
// frame is there; each frame becomes one packet sample.
#pragma once

#include "core/KArray.h"
#include "media/KMediaSampleBuffer.h"
#include "media/KMediaTransform.h"

struct OpusEncoder;

K_CLASS_STATICS(KOpusEncoder);

class KOpusEncoder : public KInherits<KAudioEncoder, KOpusEncoder_statics::typeNameVal> {
public:
    KOpusEncoder();
    ~KOpusEncoder() override;

    KResult setInputType(KMediaType* type) override;
    KResult pushSample(KMediaSample* sample) override;
    KSmartPtr<KMediaSample> pullSample() override;
    KSmartPtr<KArray> supportedOutputTypes() override;
    KSmartPtr<KMediaType> outputType() override { return m_outputType; }
    KResult setOutputType(KMediaType* type) override;

    // For the next creation of the encoder state.
    void setApplication(int32_t application) { m_application = application; }
    KResult setComplexity(int32_t complexity);
    KResult setBitrate(int32_t bitrate);

    uint64_t queuedBytes() { return m_pcmQueue->length(); }

private:
    int32_t m_application;
    OpusEncoder* m_encoder;
    KSmartPtr<KMediaType> m_outputType;
    int32_t m_sampleRate;
    int32_t m_channels;
    uint64_t m_frameBytes;
    int32_t m_frameSize;
    KSmartPtr<KMediaSampleBuffer> m_pcmQueue;
    KSmartPtr<KMutableArray> m_packets;
};
