// Opus packets to interleaved 16-bit PCM over libopus; one packet per pushed sample.
#pragma once

#include "core/KData.h"
#include "core/KMutableData.h"
#include "media/KMediaTransform.h"

// Declared here so that users of this header do not need opus.h.
struct OpusDecoder;

K_CLASS_STATICS(KOpusDecoder);

class KOpusDecoder : public KInherits<KAudioDecoder, KOpusDecoder_statics::typeNameVal> {
public:
    KOpusDecoder();
    ~KOpusDecoder() override;

    KSmartPtr<KString> name() override;
    KResult setInputType(KMediaType* type) override;
    KResult pushSample(KMediaSample* sample) override;
    KSmartPtr<KMediaSample> pullSample() override;
    KSmartPtr<KArray> supportedOutputTypes() override;
    KSmartPtr<KMediaType> outputType() override { return KSmartPtr<KMediaType>(m_outputType.get()); }
    // Refused because the output follows entirely from the input type.
    KResult setOutputType(KMediaType* type) override { return KResultNotImplemented; }

    // The rates libopus codes at.
    static bool isOpusRate(int32_t rate);

private:
    // Owned; null until setInputType succeeds, and pushSample fails while it is.
    OpusDecoder* m_decoder;
    int32_t m_sampleRate;
    int32_t m_channels;
    KSmartPtr<KMediaSample> m_pendingOutput;
    KSmartPtr<KMutableMediaType> m_outputType;
    // Reused for each packet. Its length also tells pushSample how many samples libopus may write.
    KSmartPtr<KMutableData> m_decodeBuffer;
};
