/*
 * Decodes Opus packets to 16-bit PCM through libopus. setInputType fixes the rate and channel
 * count, sizes the decode buffer and creates the decoder, so it must succeed before pushSample.
 * Each push decodes one packet into that buffer and leaves the sound in a single pending slot,
 * which pullSample empties.
 */
#include "media/KOpusDecoder.h"

#include "core/KLog.h"

#include <opus.h>

namespace {
const char kModule[] = "KOpusDecoder";
}  // namespace

KOpusDecoder::KOpusDecoder() : m_decoder(nullptr), m_sampleRate(0), m_channels(0) {}

KOpusDecoder::~KOpusDecoder() {
    if (m_decoder)
        opus_decoder_destroy(m_decoder);
}

// KOpusEncoder uses this check too, so both directions accept the same rates.
bool KOpusDecoder::isOpusRate(int32_t rate) {
    return rate == 8000 || rate == 12000 || rate == 16000 || rate == 24000 || rate == 48000;
}

KSmartPtr<KString> KOpusDecoder::name() { return KSTR("opus"); }

KResult KOpusDecoder::setInputType(KMediaType* type) {
    // Nothing is changed until the type has passed these checks, so a refused type leaves a
    // working decoder as it was.
    if (!type || type->format() != kKMediaTypeOpus || !type->hasValueForKey(kKMediaTypeSampleRate) ||
        !type->hasValueForKey(kKMediaTypeChannels))
        return KResultFail;
    const int32_t rate = type->intForKey(kKMediaTypeSampleRate);
    const int32_t channels = type->intForKey(kKMediaTypeChannels);
    if (!isOpusRate(rate) || (channels != 1 && channels != 2))
        return KResultFail;
    m_sampleRate = rate;
    m_channels = channels;
    // One second of sound: 48000 Hz stereo takes 48000 x 2 x 2 = 192,000 bytes. An Opus packet
    // lasts 120 ms at most, so one always fits.
    m_decodeBuffer = KMutableData::dataWithLength(uint64_t(rate) * uint64_t(channels) * 2);
    // A libopus decoder is bound to its rate and channel count, so a new type needs a new one.
    if (m_decoder) {
        opus_decoder_destroy(m_decoder);
        m_decoder = nullptr;
    }
    int error = OPUS_OK;
    m_decoder = opus_decoder_create(rate, channels, &error);
    if (!m_decoder || error != OPUS_OK) {
        m_decoder = nullptr;
        return KResultFail;
    }
    m_outputType = KMutableMediaType::audioTypeWithFormat(kKMediaTypePCM);
    m_outputType->setIntForKey(kKMediaTypeChannels, channels);
    m_outputType->setIntForKey(kKMediaTypeSampleRate, rate);
    m_outputType->setIntForKey(kKMediaTypeDepthBits, 16);
    return KResultOK;
}

KResult KOpusDecoder::pushSample(KMediaSample* sample) {
    if (!m_decoder || !sample || !sample->buffer())
        return KResultFail;
    KMediaSampleBuffer* packet = sample->buffer();
    // An empty packet would make libopus conceal a whole second as if packets had been lost;
    // libopus takes the length as an int, and nothing that long is one packet.
    if (packet->length() == 0 || packet->length() > uint64_t(INT32_MAX)) {
        logMessage(kModule, nullptr, kLogDebug, "opus decode failed");
        return KResultFail;
    }
    // libopus counts samples per channel: 192,000 bytes / 2 channels / 2 bytes = 48000.
    const int frameSize = int(m_decodeBuffer->length() / uint64_t(m_channels) / 2);
    const int decoded =
        opus_decode(m_decoder, static_cast<const unsigned char*>(packet->bytes()), opus_int32(packet->length()),
                    static_cast<opus_int16*>(m_decodeBuffer->mutableBytes()), frameSize, 0);
    // Negative values are libopus error codes, and zero would make an empty sample.
    if (decoded < 1) {
        logMessage(kModule, nullptr, kLogDebug, "opus decode failed");
        return KResultFail;
    }
    // Just the decoded part of the buffer is passed on: 20 ms of 48000 Hz stereo is 960 x 2 x 2 =
    // 3840 bytes.
    KSmartPtr<KMediaSample> output =
        KMediaSample::sampleWithBytes(m_outputType, m_decodeBuffer->bytes(), uint64_t(decoded) * m_channels * 2,
                                      kKMediaSampleTimestampValid, nullptr, sample->timestamp());
    if (!output)
        return KResultFail;
    // Replaces output that was not pulled, so a caller has to pull after each push to keep all the
    // sound.
    m_pendingOutput = output;
    return KResultOK;
}

KSmartPtr<KMediaSample> KOpusDecoder::pullSample() {
    KSmartPtr<KMediaSample> pending = m_pendingOutput;
    m_pendingOutput = nullptr;
    return pending;
}

// Once an input type is accepted the exact output type is known; before that just the PCM format
// can be named.
KSmartPtr<KArray> KOpusDecoder::supportedOutputTypes() {
    if (m_outputType)
        return KArray::arrayWithObject(m_outputType);
    return KArray::arrayWithObject(KMediaType::audioTypeWithFormat(kKMediaTypePCM));
}
