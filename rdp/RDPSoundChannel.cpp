/*
 * Turns the server's sound messages into samples on a KAudioOut and answers them. The format
 * exchange comes first: it fills m_formats with what the output or a decoder can take, and later
 * waves name a format by its index there. Audio then arrives in pairs, a Wave Info that sets up
 * state and a wave without a header of its own, so each pair must be handled in turn. A wave that
 * is accepted queues a confirm, and the plugin's interval drives flushConfirms, which sends it
 * when due and also stops the output some time after a close.
 */
#include "RDPSoundChannel.h"

#include "core/KClassFactory.h"
#include "core/KLog.h"
#include "core/KString.h"
#include "media/KMediaSample.h"
#include "media/KMediaTypeConverter.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {
const char kModule[] = "rdpsnd";
const char kPluginModule[] = "rdpsndPlugin";

constexpr size_t kHeaderLength = 4;  // msgType, bPad, BodySize
constexpr uint16_t kWaveFormatPCM = 0x0001;
constexpr uint16_t kWaveFormatAAC = 0xA106;
constexpr uint32_t kSoundCapsAlive = 0x00000001;
}  // namespace

// ---- AudioFormat

bool AudioFormat::read(wStream* s) {
    // The length is checked twice, first for the 18 fixed bytes and then for cbSize more, because
    // cbSize itself comes from the message. A format with cbSize 12 needs 30 bytes in all.
    if (!s->checkRemaining(kFixedLength))
        return false;
    wFormatTag = s->readU16();
    nChannels = s->readU16();
    nSamplesPerSec = s->readU32();
    nAvgBytesPerSec = s->readU32();
    nBlockAlign = s->readU16();
    wBitsPerSample = s->readU16();
    cbSize = s->readU16();
    if (!s->checkRemaining(cbSize))
        return false;
    // The extra bytes are copied, so the format stays valid after the message's stream is gone.
    extra.assign(s->pointer(), s->pointer() + cbSize);
    s->seek(cbSize);
    return s->ok();
}

void AudioFormat::write(wStream* s) const {
    s->writeU16(wFormatTag);
    s->writeU16(nChannels);
    s->writeU32(nSamplesPerSec);
    s->writeU32(nAvgBytesPerSec);
    s->writeU16(nBlockAlign);
    s->writeU16(wBitsPerSample);
    // The count comes from extra and not from cbSize, so it matches the bytes written after it;
    // after a successful read the two are equal.
    s->writeU16(uint16_t(extra.size()));
    if (!extra.empty())
        s->write(extra.data(), extra.size());
}

// ---- RDPSoundChannel

KSmartPtr<KMediaType> RDPSoundChannel::mediaTypeForFormat(const AudioFormat& format) {
    // Only the fixed fields go into the media type; the extra data plays no part in it.
    const WaveFormat wave{format.wFormatTag,      format.nChannels,   format.nSamplesPerSec,
                          format.nAvgBytesPerSec, format.nBlockAlign, format.wBitsPerSample};
    return KMediaTypeConverter::mediaTypeFromWaveFormat(wave);
}

RDPSoundChannel::RDPSoundChannel(RDPSVCPlugin* plugin, uint16_t qualityMode, KAudioOut* output)
    : m_plugin(plugin), m_output(output), m_qualityMode(qualityMode), m_pool(kNew<KMediaSampleBufferPool>()) {}

RDPSoundChannel::~RDPSoundChannel() {
    // The caller that passed the output in may still hold it, so dropping the reference need not
    // end playback; the output is stopped explicitly while it can still be reached.
    if (m_output)
        m_output->setState(kKAudioStateStopped);
    m_output = nullptr;
    m_confirms.clear();
    m_formats.clear();
    m_decoder = nullptr;
    m_mediaType = nullptr;
    m_pool = nullptr;
}

uint32_t RDPSoundChannel::soundClock() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The 32-bit count wraps after about 49.7 days, so times are compared through the signed
    // difference of two clock values and not with a plain less-than.
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// Either pointer may be null when only one side is wanted. For 0x8000FFFF the left level is 65535
// / 65535 = 1.0 and the right 32768 / 65535, about 0.5.
void RDPSoundChannel::volumeOfChannels(uint32_t dwVolume, float* left, float* right) {
    if (left)
        *left = float(dwVolume & 0xFFFFu) / 65535.0f;
    if (right)
        *right = float(dwVolume >> 16) / 65535.0f;
}

void RDPSoundChannel::channelConnect() {
    logMessage(kModule, this, kLogDebug, "connecting");
    // Confirms left from an earlier connection refer to blocks the new one does not know.
    m_confirms.clear();
    // An output given to the constructor is used as it is; the start threshold is set only on one
    // made here. Without any output the channel still runs, but acceptsFormat then refuses every
    // format.
    if (!m_output) {
        m_output = KAudioOut::audioOut();
        if (m_output)
            m_output->setStartThreshold(0.3);
    }
    if (!m_output)
        logMessage(kModule, this, kLogDebug, "no sound device.");
}

void RDPSoundChannel::channelReceive(KSmartPtr<wStream> stream) {
    if (!stream)
        return;
    // This test must come before the header is read: the message after a Wave Info starts with
    // padding and audio, and its first byte would otherwise be taken for a msgType.
    if (m_expectingWave) {
        processWave(stream.get());
        return;
    }
    if (!stream->checkRemaining(kHeaderLength)) {
        logMessage(kModule, this, kLogDebug, "short PDU (%d bytes) dropped", int(stream->remaining()));
        return;
    }
    // The header is four bytes: the type, a padding byte and the body size. Only the Wave Info
    // handler needs the size, since it announces the length of the next message; the others check
    // what remains in the stream.
    const uint8_t msgType = stream->readU8();
    stream->readU8();
    const uint16_t bodySize = stream->readU16();
    switch (msgType) {
    case kSndcClose:
        processClose();
        break;
    case kSndcWave:
        processWaveInfo(stream.get(), bodySize);
        break;
    case kSndcSetVolume:
        processVolume(stream.get());
        break;
    case kSndcTraining:
        processTraining(stream.get());
        break;
    case kSndcFormats:
        processFormats(stream.get());
        break;
    default:
        logMessage(kModule, this, kLogDebug, "unknown msgType %d", int(msgType));
        break;
    }
}

// Starts a message with its header and leaves the stream positioned at the body. Each message
// begun here must go through sealPdu before send, or it would go out with a BodySize of 0.
KSmartPtr<wStream> RDPSoundChannel::newPdu(uint8_t msgType, size_t bodySize) {
    KSmartPtr<wStream> pdu = wStream::initWithCapacity(kHeaderLength + bodySize);
    pdu->writeU8(msgType);
    pdu->writeU8(0);
    pdu->writeU16(0);  // BodySize, set by sealPdu
    return pdu;
}

void RDPSoundChannel::sealPdu(wStream* pdu) {
    // BodySize leaves out the header: a training reply ends at position 8, so 4 is written at
    // offset 2. The position is then put back to the end, where it was before the call.
    const size_t end = pdu->position();
    pdu->setPosition(2);
    pdu->writeU16(uint16_t(end - kHeaderLength));
    pdu->setPosition(end);
}

void RDPSoundChannel::send(const KSmartPtr<wStream>& pdu) {
    if (m_plugin && pdu && pdu->ok())
        m_plugin->svc_plugin_send(pdu);
}

// Decides whether a format goes into the reply. The output's own types are tried first, as they
// need no decoder; only AAC gets a second chance, through any registered decoder that takes it as
// input.
bool RDPSoundChannel::acceptsFormat(const AudioFormat& format) {
    if (!m_output)
        return false;
    KSmartPtr<KMediaType> type = mediaTypeForFormat(format);
    if (!type)
        return false;
    if (m_supportedTypes) {
        const uint64_t count = m_supportedTypes->count();
        for (uint64_t i = 0; i < count; i++) {
            KMediaType* supported = kQueryClass<KMediaType>(m_supportedTypes->objectAtIndex(i));
            if (supported && type->isEqualToMediaType(supported))
                return true;
        }
    }
    if (format.wFormatTag != kWaveFormatAAC)
        return false;
    KClassFactory* factory = KClassFactory::shared().get();
    const int32_t decoders = factory->implementationCount(true, KAudioDecoder_statics::typeNameVal);
    for (int32_t i = 0; i < decoders; i++) {
        // The decoder made here only answers the question and is released again; configureOutput
        // makes the one that is used for playing.
        KSmartPtr<KObject> made = factory->createInstance(true, KAudioDecoder_statics::typeNameVal, i);
        KAudioDecoder* decoder = kQueryClass<KAudioDecoder>(made);
        if (decoder && decoder->setInputType(type.get()) == 0)
            return true;
    }
    return false;
}

void RDPSoundChannel::processFormats(wStream* s) {
    // A new format list invalidates every index handed out before. With m_currentFormat at -1 no
    // wFormatNo can match it, so the next accepted wave sets the output up again, even for an
    // equal index.
    m_formats.clear();
    m_currentFormat = -1;
    // dwFlags, dwVolume, dwPitch, wDGramPort, wNumberOfFormats, cLastBlockConfirmed, wVersion, bPad.
    if (!s->checkRemaining(20)) {
        logMessage(kModule, this, kLogDebug, "short formats PDU (%d bytes) dropped", int(s->remaining()));
        return;
    }
    // Skips the flags, volume, pitch and port (4 + 4 + 4 + 2 bytes), which are not used.
    s->seek(14);
    const uint16_t count = s->readU16();
    m_blockNo = s->readU8();
    const uint16_t serverVersion = s->readU16();
    s->readU8();
    logMessage(kModule, this, kLogDebug, "wNumberOfFormats %d wVersion %d", int(count), int(serverVersion));
    // No reply is sent for an empty list. As m_formats has been cleared, waves that still come are
    // dropped.
    if (count == 0) {
        logMessage(kModule, this, kLogDebug, "wNumberOfFormats is 0");
        return;
    }
    // The output is asked once, and the answer is kept for later format lists on this channel.
    if (m_output && !m_supportedTypes)
        m_supportedTypes = m_output->supportedMediaTypes();

    KSmartPtr<wStream> reply = newPdu(kSndcFormats, 20);
    reply->writeU32(kSoundCapsAlive);
    reply->writeU32(0);  // dwVolume
    reply->writeU32(0);  // dwPitch
    reply->writeU16(0);  // wDGramPort
    // How many formats pass is known only after the loop, so the place of the count is remembered
    // and filled in later.
    const size_t countPosition = reply->position();
    reply->writeU16(0);  // wNumberOfFormats, set below
    reply->writeU8(0);   // cLastBlockConfirmed
    reply->writeU16(kClientVersion);
    reply->writeU8(0);
    for (uint16_t i = 0; i < count; i++) {
        AudioFormat format;
        // A list that ends early is not refused as a whole: the formats read before the break
        // still go into the reply. The loop cannot go on, because the start of the next format is
        // unknown.
        if (!format.read(s)) {
            logMessage(kModule, this, kLogDebug, "formats PDU ends inside format %d of %d", int(i), int(count));
            break;
        }
        logMessage(kModule, this, kLogDebug,
                   "wFormatTag=%d nChannels=%d nSamplesPerSec=%d nBlockAlign=%d wBitsPerSample=%d cbSize=%d",
                   int(format.wFormatTag), int(format.nChannels), int(format.nSamplesPerSec), int(format.nBlockAlign),
                   int(format.wBitsPerSample), int(format.cbSize));
        if (!acceptsFormat(format))
            continue;
        logMessage(kModule, this, kLogDebug, "format supported.");
        // Writing to the reply and adding to m_formats go together, in the same order. The
        // server's wFormatNo counts the formats of this reply, so if it offers five and the second
        // and fourth are accepted, wFormatNo 1 means the fourth.
        format.write(reply.get());
        m_formats.push_back(std::move(format));
    }
    if (m_formats.empty())
        logMessage(kModule, this, kLogDebug, "no formats supported");
    const size_t end = reply->position();
    reply->setPosition(countPosition);
    reply->writeU16(uint16_t(m_formats.size()));
    // sealPdu works out the size from the current position, so the stream must be back at its end
    // first.
    reply->setPosition(end);
    sealPdu(reply.get());
    send(reply);
    // The quality mode message goes only to servers of version 6 and up, and after the format
    // reply.
    if (serverVersion > 5) {
        KSmartPtr<wStream> quality = newPdu(kSndcQualityMode, 4);
        quality->writeU16(m_qualityMode);
        quality->writeU16(0);
        sealPdu(quality.get());
        send(quality);
    }
}

// Echoes the time stamp and pack size unchanged; any data after them is ignored.
void RDPSoundChannel::processTraining(wStream* s) {
    logMessage(kModule, this, kLogDebug, "training");
    if (!s->checkRemaining(4)) {
        logMessage(kModule, this, kLogDebug, "short training PDU dropped");
        return;
    }
    const uint16_t timeStamp = s->readU16();
    const uint16_t packSize = s->readU16();
    KSmartPtr<wStream> reply = newPdu(kSndcTraining, 4);
    reply->writeU16(timeStamp);
    reply->writeU16(packSize);
    sealPdu(reply.get());
    send(reply);
}

// Prepares the output for one accepted format. The caller must have checked that m_output is set
// and that formatNo is within m_formats.
void RDPSoundChannel::configureOutput(int32_t formatNo) {
    const AudioFormat& format = m_formats[size_t(formatNo)];
    m_mediaType = mediaTypeForFormat(format);
    m_decoder = nullptr;
    // Set before the outcome is known, so a setup is not repeated for each wave; it is done again
    // when the format changes or after a close has stopped the output.
    m_outputConfigured = true;
    if (format.wFormatTag == kWaveFormatPCM) {
        logMessage(kModule, this, kLogDebug, "latency is %d", int(m_output->bufferedTime() * 1000));
        m_output->setInputType(m_mediaType.get());
        m_output->setState(kKAudioStateRunning);
    } else if (m_mediaType) {
        KClassFactory* factory = KClassFactory::shared().get();
        const int32_t decoders = factory->implementationCount(true, KAudioDecoder_statics::typeNameVal);
        // Takes the first decoder that accepts the input type, the same test acceptsFormat made.
        // PCM skips this and goes to the output directly.
        for (int32_t i = 0; i < decoders && !m_decoder; i++) {
            KSmartPtr<KObject> made = factory->createInstance(true, KAudioDecoder_statics::typeNameVal, i);
            KSmartPtr<KAudioDecoder> decoder(kQueryClass<KAudioDecoder>(made));
            if (decoder && decoder->setInputType(m_mediaType.get()) == 0)
                m_decoder = decoder;
        }
        if (m_decoder) {
            // The output must be told the type of the decoded audio, not the compressed type the
            // server sends.
            KSmartPtr<KMediaType> decoded = m_decoder->outputMediaType();
            m_output->setInputType(decoded.get());
            m_output->setState(kKAudioStateRunning);
        }
    }
    m_currentFormat = formatNo;
}

void RDPSoundChannel::processWaveInfo(wStream* s, uint16_t bodySize) {
    // wTimeStamp, wFormatNo, cBlockNo, bPad[3], Data[4]; the Wave PDU that follows holds the
    // rest: BodySize - 8 bytes, of which the first four are padding standing in for Data.
    if (!s->checkRemaining(12) || bodySize < 12) {
        logMessage(kModule, this, kLogDebug, "short wave info PDU (BodySize %d, %d bytes) dropped", int(bodySize),
                   int(s->remaining()));
        return;
    }
    m_waveTimeStamp = s->readU16();
    const uint16_t formatNo = s->readU16();
    m_blockNo = s->readU8();
    s->seek(3);
    s->read(m_waveData, sizeof m_waveData);
    // The announced length covers the four padding bytes too. A BodySize of 1032 gives a wave
    // message of 1024 bytes, 4 of padding and 1020 of audio; with the 4 bytes saved here the
    // sample is again 1024 long. BodySize is at least 12 here, so m_waveSize is at least 4.
    m_waveSize = uint16_t(bodySize - 8);
    m_expectingWave = true;
    m_discardWave = false;
    // New audio cancels a pending close, so the output is not stopped in the middle of it.
    m_closeDeadline = 0;
    // Taken when the announcement arrives, so that the confirm can include the time spent until
    // the wave has been handled.
    m_waveArrival = soundClock();
    if (formatNo >= m_formats.size()) {
        // The wave that follows is read and dropped, so the stream stays in step.
        logMessage(kModule, this, kLogDebug, "wFormatNo %d beyond the %d accepted formats: wave dropped", int(formatNo),
                   int(m_formats.size()));
        m_discardWave = true;
        return;
    }
    // Runs before the wave itself arrives, so the media type and decoder are ready by then.
    if (m_output && (!m_outputConfigured || int32_t(formatNo) != m_currentFormat))
        configureOutput(formatNo);
}

void RDPSoundChannel::processWave(wStream* s) {
    // Cleared before any check, so that the next message is read as one with a header even when
    // this one is rejected.
    m_expectingWave = false;
    const size_t length = s->remaining();
    // A wave of the wrong length is neither played nor confirmed. Past this test length is at
    // least 4, so the subtraction further down cannot wrap.
    if (length != m_waveSize) {
        logMessage(kModule, this, kLogDebug, "size error");
        return;
    }
    if (m_discardWave) {
        m_discardWave = false;
        return;
    }
    if (m_output && m_mediaType) {
        // The first four bytes on the wire are padding: the Wave Info carried them.
        KSmartPtr<KMediaSampleBuffer> buffer = m_pool->dequeueBuffer();
        // The sample is put together from the four bytes saved from the Wave Info and the wave's
        // bytes after its padding.
        if (buffer->appendBytes(m_waveData, sizeof m_waveData) >= 0 &&
            buffer->appendBytes(s->pointer() + sizeof m_waveData, length - sizeof m_waveData) >= 0) {
            KSmartPtr<KMediaSample> sample = KMediaSample::sampleWithBuffer(
                m_mediaType.get(), buffer.get(), kKMediaSampleTimestampValid, nullptr, m_waveTimeStamp / 1000.0);
            if (m_decoder) {
                // One compressed sample may yield none, one or several decoded ones, so the
                // decoder is emptied after each push.
                if (m_decoder->pushSample(sample.get()) >= 0)
                    while (KSmartPtr<KMediaSample> decoded = m_decoder->pullSample())
                        m_output->pushSample(decoded.get());
            } else {
                m_output->pushSample(sample.get());
            }
        } else {
            logMessage(kModule, this, kLogDebug, "no buffer for a wave of %d bytes", int(length));
        }
    }
    // The time the output still holds is how long this wave takes to be heard. Without an output
    // it is 0, and the confirm falls due at once.
    const uint32_t latency = m_output ? uint32_t(std::max(0.0, m_output->bufferedTime()) * 1000) : 0;
    const uint32_t now = soundClock();
    const uint32_t elapsed = now - m_waveArrival;
    KSmartPtr<wStream> confirm = newPdu(kSndcWaveConfirm, 4);
    // The wire field has 16 bits and wraps: time stamp 65500 with 20 ms elapsed and 300 ms latency
    // gives 65820, sent as 284.
    confirm->writeU16(uint16_t(m_waveTimeStamp + elapsed + latency));
    confirm->writeU8(m_blockNo);
    confirm->writeU8(0);
    sealPdu(confirm.get());
    // Queued even when no buffer was available for the audio, so the server still gets its answer
    // for the block.
    m_confirms.push_back(PendingConfirm{confirm, now + latency});
    if (m_plugin)
        m_plugin->setInterval(kConfirmInterval);
}

void RDPSoundChannel::flushConfirms() {
    const uint32_t now = soundClock();
    // The signed difference keeps the order right across the clock's wrap: with due at 5 and now
    // at 0xFFFFFFFB the difference is 10, so the confirm waits. Confirms leave in the order of
    // their waves; one that is not yet due holds back those behind it.
    while (!m_confirms.empty() && int32_t(m_confirms.front().due - now) < 0) {
        send(m_confirms.front().stream);
        m_confirms.pop_front();
    }
    // A deadline of 0 means that no close is pending. Clearing m_outputConfigured makes the next
    // wave set the output up again, even when its format is the same.
    if (m_outputConfigured && m_closeDeadline != 0 && int32_t(now - m_closeDeadline) >= 0) {
        if (m_output)
            m_output->setState(kKAudioStateStopped);
        m_outputConfigured = false;
        m_closeDeadline = 0;
        logMessage(kModule, this, kLogDebug, "processed close");
    }
    // While the output is configured the interval keeps running, even with no confirm waiting; it
    // ends after a close has been carried out.
    if (m_plugin && m_confirms.empty() && !m_outputConfigured)
        m_plugin->setInterval(0);
}

void RDPSoundChannel::processClose() {
    logMessage(kModule, this, kLogDebug, "server closes.");
    if (m_output) {
        m_output->setState(kKAudioStateStopped);
        m_output->setState(kKAudioStateRunning);
    }
    // The final stop is put off by two seconds, so a server that closes and soon plays again finds
    // the output still configured.
    m_closeDeadline = soundClock() + kCloseDelay;
    // The clock can land exactly on 0 when it wraps, which would read as no deadline.
    if (m_closeDeadline == 0)
        m_closeDeadline = 1;
    if (m_plugin)
        m_plugin->setInterval(kConfirmInterval);
}

void RDPSoundChannel::processVolume(wStream* s) {
    if (!s->checkRemaining(4)) {
        logMessage(kModule, this, kLogDebug, "short volume PDU dropped");
        return;
    }
    const uint32_t dwVolume = s->readU32();
    logMessage(kModule, this, kLogDebug, "dwVolume 0x%X", unsigned(dwVolume));
    float left = 0;
    float right = 0;
    // dwVolume packs two levels, left in the low word and right in the high word (0 to 0xFFFF
    // each): scaled as one number it would set levels far past full scale, so each word is
    // scaled to 0..1 on its own.
    volumeOfChannels(dwVolume, &left, &right);
    // The output has one level for all its channels: the louder channel's, so that neither
    // is silenced.
    if (m_output)
        m_output->setVolume(std::max(left, right));
}

// ---- rdpsndPlugin

rdpsndPlugin::rdpsndPlugin(uint16_t quality, KAudioOut* output) : m_quality(quality), m_output(output) {}

// Releasing the channel runs its destructor, provided nothing else holds it, and that stops the
// output.
rdpsndPlugin::~rdpsndPlugin() { m_channel = nullptr; }

void rdpsndPlugin::pluginConnect() {
    logMessage(kPluginModule, this, kLogDebug, "connect, quality %d", int(m_quality));
    // The channel gets a plain pointer back to this plugin and shares the output. Connecting again
    // replaces the old channel, its formats and its waiting confirms.
    m_channel = kNew<RDPSoundChannel>(this, m_quality, m_output.get());
    m_channel->channelConnect();
}

void rdpsndPlugin::pluginReceive(KSmartPtr<wStream> stream) {
    // Data that comes before connecting or after terminating is dropped.
    if (m_channel)
        m_channel->channelReceive(std::move(stream));
}

// No event is acted on, but the plugin owns each one it is handed and has to free it.
void rdpsndPlugin::pluginEvent(ChannelEvent* event) { channel_event_free(event); }

void rdpsndPlugin::pluginInterval() {
    if (m_channel)
        m_channel->flushConfirms();
}

void rdpsndPlugin::pluginTerminate() {
    logMessage(kPluginModule, this, kLogDebug, "terminate");
    m_channel = nullptr;
}

KSmartPtr<KString> rdpsndPlugin::pluginChannelName() { return KString::stringWithUTF8String("rdpsnd"); }
