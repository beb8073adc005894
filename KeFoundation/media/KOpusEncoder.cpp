/*
 * Cuts a stream of 16-bit PCM into 20 ms frames and encodes each with libopus. setInputType
 * creates the encoder and works out the frame size; pushSample appends to m_pcmQueue, encodes the
 * whole frames in it and moves the rest to the front for the next push. Finished packets wait in
 * m_packets, oldest first, until pullSample takes them one at a time.
 */
#include "media/KOpusEncoder.h"

#include "core/KLog.h"
#include "core/KMutableData.h"
#include "media/KOpusDecoder.h"

#include <opus.h>

#include <cstring>

namespace {
const char kModule[] = "KOpusEncoder";
}  // namespace

KOpusEncoder::KOpusEncoder()
    : m_application(OPUS_APPLICATION_AUDIO),
      m_encoder(nullptr),
      m_sampleRate(0),
      m_channels(0),
      m_frameBytes(0),
      m_frameSize(0),
      m_pcmQueue(kNew<KMediaSampleBuffer>(uint8_t(kKMediaSampleBufferPowerOfTwo | kKMediaSampleBufferNeverShrink))),
      m_packets(KMutableArray::array()) {}

KOpusEncoder::~KOpusEncoder() {
    if (m_encoder)
        opus_encoder_destroy(m_encoder);
}

KResult KOpusEncoder::setInputType(KMediaType* type) {
    if (!type || type->format() != kKMediaTypePCM || !type->hasValueForKey(kKMediaTypeSampleRate) ||
        !type->hasValueForKey(kKMediaTypeChannels) || !type->hasValueForKey(kKMediaTypeDepthBits))
        return KResultFail;
    const int32_t rate = type->intForKey(kKMediaTypeSampleRate);
    const int32_t channels = type->intForKey(kKMediaTypeChannels);
    if (!KOpusDecoder::isOpusRate(rate) || (channels != 1 && channels != 2) ||
        type->intForKey(kKMediaTypeDepthBits) != 16)
        return KResultFail;
    if (m_encoder) {
        opus_encoder_destroy(m_encoder);
        m_encoder = nullptr;
    }
    int error = OPUS_OK;
    // The application mode is read here, so setApplication has to be called before setInputType to
    // count.
    m_encoder = opus_encoder_create(rate, channels, m_application, &error);
    if (!m_encoder || error != OPUS_OK) {
        m_encoder = nullptr;
        m_outputType = nullptr;
        return KResultFail;
    }
    m_sampleRate = rate;
    m_channels = channels;
    // Bytes of 20 ms: rate x channels x 2 / 50, shortened to / 25. 48000 Hz stereo gives 3840
    // bytes and a frame size of 960, which libopus counts per channel.
    m_frameBytes = uint64_t(rate) * uint64_t(channels) / 25;
    m_frameSize = rate / 50;
    KSmartPtr<KMutableMediaType> output = KMutableMediaType::audioTypeWithFormat(kKMediaTypeOpus);
    output->setIntForKey(kKMediaTypeChannels, channels);
    output->setIntForKey(kKMediaTypeSampleRate, rate);
    m_outputType = output;
    return KResultOK;
}

KResult KOpusEncoder::pushSample(KMediaSample* sample) {
    if (!m_outputType || !m_encoder)
        return KResultFail;
    if (!sample || !sample->buffer())
        return KResultOK;
    const double bytesPerSecond = double(m_sampleRate) * m_channels * 2;
    double timestamp = -1.0;
    // The time of the oldest queued byte, not of the new sample, so it must be taken before the
    // append. With 1920 bytes queued at 192,000 bytes per second, a sample at 5.00 s gives 4.99 s.
    if (sample->carriesTimestamp())
        timestamp = sample->timestamp() - double(m_pcmQueue->length()) / bytesPerSecond;
    KResult r = m_pcmQueue->appendBytes(sample->buffer()->bytes(), sample->buffer()->length());
    if (r < 0)
        return r;

    // Fetched after the append, which may move the queue's storage.
    const uint8_t* queue = static_cast<const uint8_t*>(m_pcmQueue->bytes());
    const uint64_t queued = m_pcmQueue->length();
    uint64_t consumed = 0;
    KSmartPtr<KMutableData> packet = KMutableData::dataWithLength(m_frameBytes);
    r = KResultOK;
    while (queued - consumed >= m_frameBytes) {
        const opus_int32 n = opus_encode(m_encoder, reinterpret_cast<const opus_int16*>(queue + consumed), m_frameSize,
                                         static_cast<unsigned char*>(packet->mutableBytes()), opus_int32(m_frameBytes));
        if (n < 0) {
            logMessage(kModule, nullptr, kLogDebug, "opus enc fail %d", int(n));
            r = KResultFail;
            // Leaves the loop but not the method, so that frames already encoded are still removed
            // from the queue below and not encoded twice.
            break;
        }
        KSmartPtr<KMediaSample> encoded = KMediaSample::sampleWithBytes(
            m_outputType, packet->bytes(), uint64_t(n), kKMediaSampleTimestampValid, nullptr, timestamp);
        if (encoded)
            m_packets->addObject(encoded);
        // Packets of untimed sound stay at -1, "no time": advanced, -1 would turn into times.
        if (timestamp >= 0.0)
            timestamp += double(m_frameBytes) / bytesPerSecond;
        consumed += m_frameBytes;
    }
    if (consumed) {
        const uint64_t rest = queued - consumed;
        // The two ranges can overlap, which memcpy does not allow. The length is cut only after
        // the move, while the rest is still part of the buffer.
        std::memmove(m_pcmQueue->mutableBytes(), queue + consumed, rest);
        m_pcmQueue->setLength(rest);
    }
    return r;
}

// One push can produce several packets, so callers pull until they get null.
KSmartPtr<KMediaSample> KOpusEncoder::pullSample() {
    if (m_packets->count() == 0)
        return nullptr;
    KSmartPtr<KMediaSample> oldest = m_packets->objectOfClassAtIndex<KMediaSample>(0);
    m_packets->removeObjectAtIndex(0);
    return oldest;
}

KSmartPtr<KArray> KOpusEncoder::supportedOutputTypes() {
    if (m_outputType)
        return KArray::arrayWithObject(m_outputType);
    return KArray::arrayWithObject(KMediaType::audioTypeWithFormat(kKMediaTypeOpus));
}

// Only checks the format and stores nothing; rate and channels come from the input type.
KResult KOpusEncoder::setOutputType(KMediaType* type) {
    return type && type->format() == kKMediaTypeOpus ? KResultOK : KResultFail;
}

// Acts on the current encoder state, so it fails before setInputType and has to be repeated after
// it, since that creates a new state.
KResult KOpusEncoder::setComplexity(int32_t complexity) {
    if (!m_encoder || opus_encoder_ctl(m_encoder, OPUS_SET_COMPLEXITY(complexity)) != OPUS_OK)
        return KResultFail;
    return KResultOK;
}

// Tied to the current encoder state in the same way as setComplexity.
KResult KOpusEncoder::setBitrate(int32_t bitrate) {
    if (!m_encoder || opus_encoder_ctl(m_encoder, OPUS_SET_BITRATE(bitrate)) != OPUS_OK)
        return KResultFail;
    return KResultOK;
}
