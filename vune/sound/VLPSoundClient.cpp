#include "sound/VLPSoundClient.h"

#include "application/KDeviceInfo.h"
#include "core/KClassFactory.h"
#include "core/KLog.h"
#include "core/KSelector.h"
#include "serialization/KBinaryDecoder.h"

#include <algorithm>
#include <chrono>

namespace {

const char kModule[] = "VLPSoundClient";
// The audio session's mode for playing sound.
constexpr int32_t kAudioSessionPlayback = 2;

int64_t monotonicMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool contains(KArray* types, KMediaType* type) {
    for (uint64_t i = 0; types && i < types->count(); ++i)
        if (KMediaType* t = kQueryClass<KMediaType>(types->objectPointerAtIndex(i)))
            if (t->isEqualToMediaType(type))
                return true;
    return false;
}

}  // namespace

VLPSoundClient::VLPSoundClient(bool recordClientFormats)
    : m_recordClientFormats(recordClientFormats), m_samplesBuffer(kNew<KMediaSamplesBuffer>()) {}

VLPSoundClient::~VLPSoundClient() {
    stop();
    logMessage(kModule, nullptr, kLogDebug, "destroyed.");
}

KResult VLPSoundClient::startWithTransport(VLPTransportSrc* source, VLPTransportDest* destination,
                                           VLPRecording* recording) {
    Lock lock(m_moduleMutex);
    if (m_stopped)
        return KResultCancelled;
    KSmartPtr<KData> name = KData::dataWithBytes("SOUND", 5);
    int64_t channel = -1;
    const KResult r = VLPClientModule::startWithTransport(source, destination, name.get(), &channel);
    if (r < 0)
        return r;
    m_recording = recording;
    if (m_recording && channel >= 0)
        return m_recording->openChannel(uint64_t(channel), name.get());
    return KResultOK;
}

KResult VLPSoundClient::startRecordedPlayback(VLPTransportSrc* source, int64_t channel) {
    Lock lock(m_moduleMutex);
    if (m_stopped)
        return KResultCancelled;
    logMessage(kModule, this, kLogDebug, "starting recorded audio");
    KSmartPtr<KData> name = KData::dataWithBytes("SOUND", 5);
    const KResult r = VLPClientModule::startWithTransport(source, nullptr, name.get(), nullptr, channel);
    if (r < 0)
        return r;
    m_recordedPlayback = true;
    return KResultOK;
}

void VLPSoundClient::stop() {
    Lock lock(m_moduleMutex);
    if (m_stopped)
        return;
    m_stopped = true;
    if (m_recording && m_channel >= 0)
        m_recording->closeChannel(uint64_t(m_channel));
    if ((m_destination || m_source) && m_channel >= 0)
        stopChannel(m_channel);
    stopPlayback(lock);
}

void VLPSoundClient::channelOpened(VLPTransportDest* destination, uint64_t channel, KResult result) {
    Lock lock(m_moduleMutex);
    if (result < 0) {
        reportError(result, nullptr);
        return;
    }
    VLPClientModule::channelOpened(destination, channel, result);
    KSmartPtr<VLPSoundMessageClientHello> hello = kNew<VLPSoundMessageClientHello>();
    hello->version = 2;
    sendMessage(hello.get());
}

void VLPSoundClient::channelClosed() {
    Lock lock(m_moduleMutex);
    reportError(KResultEndOfStream, "channel closed");
}

KResult VLPSoundClient::sendMessage(KObject* message) {
    std::vector<uint8_t> bytes;
    const KResult r = VLPSoundMessages::encode(message, &bytes);
    if (r >= 0)
        sendMessageData(bytes.data(), bytes.size());
    return r;
}

double VLPSoundClient::volume() {
    Lock lock(m_moduleMutex);
    if (m_audioOut && m_audioOut->volume() >= 0)
        m_volume = m_audioOut->volume();
    return m_volume;
}

void VLPSoundClient::setVolume(double volume) {
    Lock lock(m_moduleMutex);
    m_volume = volume;
    if (m_audioOut)
        m_audioOut->setVolume(float(volume));
}

void VLPSoundClient::setPlaybackRate(int64_t numerator, int64_t denominator) {
    Lock lock(m_moduleMutex);
    m_rateNumerator = numerator;
    m_rateDenominator = denominator;
    m_muted = numerator != 1 || denominator != 1;
}

std::pair<int64_t, int64_t> VLPSoundClient::lastSampleTimes() {
    Lock lock(m_moduleMutex);
    return {m_lastEncodingDelay, m_lastBufferedTime};
}

double VLPSoundClient::jitter() {
    Lock lock(m_moduleMutex);
    return double(m_targetDelay) / 1000000.0;
}

KSmartPtr<KString> VLPSoundClient::encoderName() { return nullptr; }

KSmartPtr<KString> VLPSoundClient::decoderName() {
    Lock lock(m_moduleMutex);
    return m_audioDecoder ? m_audioDecoder->name() : nullptr;
}

std::vector<KSmartPtr<KMediaType>> VLPSoundClient::clientFormats() {
    Lock lock(m_moduleMutex);
    return m_clientFormats;
}

uint64_t VLPSoundClient::samplesPlayed() {
    Lock lock(m_moduleMutex);
    return m_samplesPlayed;
}

uint64_t VLPSoundClient::samplesDropped() {
    Lock lock(m_moduleMutex);
    return m_samplesDropped;
}

KResult VLPSoundClient::handleMessage(const uint8_t* bytes, uint64_t length) {
    Lock lock(m_moduleMutex);
    if (m_stopped)
        return KResultOK;
    // The type comes first, on its own: every message whose type can be read goes into the
    // recording, and one of any unknown type (255 included) is refused as such.
    uint8_t type = 0;
    {
        KSmartPtr<KBinaryDecoder> decoder = KBinaryDecoder::init();
        KResult read = decoder->parseBuffer(bytes, length);
        if (read >= 0)
            read = decoder->decodeUInt8ForField(&type, 0, 0);
        if (read < 0)
            return read;
    }
    if (m_recording && m_channel >= 0)
        m_recording->writeChannelData(uint64_t(m_channel), bytes, length);
    if (type == kVLPSoundServerFormats)
        stopPlayback(lock);
    uint8_t decodedType = 0;
    KSmartPtr<KObject> message;
    const KResult r = VLPSoundMessages::decode(bytes, length, &decodedType, &message);
    switch (type) {
    case kVLPSoundServerFormats:
        if (r < 0)
            return r;
        return onServerFormats(kQueryClass<VLPSoundMessageServerFormats>(message.get()));
    case kVLPSoundClientFormats:
        logMessage(kModule, this, kLogDebug, "Got client formats");
        return KResultOK;
    case kVLPSoundSample:
        if (r < 0) {
            logMessage(kModule, this, kLogDebug, "failed to decode");
            return r;
        }
        onSample(kQueryClass<VLPSoundMessageSample>(message.get()));
        return KResultOK;
    case kVLPSoundTraining: {
        if (r < 0)
            return r;
        auto* training = kQueryClass<VLPSoundMessageTraining>(message.get());
        KSmartPtr<VLPSoundMessageTrainingAck> ack = kNew<VLPSoundMessageTrainingAck>();
        ack->trainingId = training->trainingId;
        ack->dataLength = training->data ? int64_t(training->data->length()) : 0;
        // A played recording answers nothing: its server is gone.
        return m_recordedPlayback ? KResultOK : sendMessage(ack.get());
    }
    case kVLPSoundError: {
        if (r < 0)
            return r;
        auto* error = kQueryClass<VLPSoundMessageError>(message.get());
        reportError(KResult(error->code), error->text ? error->text->UTF8String() : nullptr);
        return KResultOK;
    }
    default:
        return KResultFail;
    }
}

KResult VLPSoundClient::onServerFormats(VLPSoundMessageServerFormats* message) {
    m_serverFormats = message->formats;
    const KResult opened = openAudioOutput();
    if (opened < 0) {
        logMessage(kModule, this, kLogDebug, "audio session fail");
        reportError(opened, "audio session fail");
        return KResultOK;
    }
    m_clientFormats.clear();
    for (const KSmartPtr<KMediaType>& format : m_serverFormats) {
        const int32_t code = format->format();
        bool playable = code == kKMediaTypePCM;
        // A recorded stream's samples index the formats chosen while it was recorded, which
        // never held AAC: a played recording chooses the same way.
        if (code == kKMediaTypeOpus || (code == kKMediaTypeMP4A && !m_recordClientFormats && !m_recordedPlayback))
            playable = createAudioDecoder(format.get()) != nullptr;
        if (playable)
            m_clientFormats.push_back(format);
    }
    if (m_recordedPlayback)
        return KResultOK;
    KSmartPtr<VLPSoundMessageClientFormats> answer = kNew<VLPSoundMessageClientFormats>();
    answer->formats = m_clientFormats;
    const KResult r = sendMessage(answer.get());
    if (m_recordClientFormats && m_recording && m_channel >= 0) {
        std::vector<uint8_t> bytes;
        if (VLPSoundMessages::encode(answer.get(), &bytes) >= 0)
            m_recording->writeChannelData(uint64_t(m_channel), bytes.data(), bytes.size());
    }
    return r < 0 ? r : KResultOK;
}

void VLPSoundClient::onSample(VLPSoundMessageSample* message) {
    m_lastEncodingDelay = message->encodingDelay;
    m_lastBufferedTime = int64_t(m_samplesBuffer->bufferedDuration() * 1000000.0);
    KSmartPtr<KMutableMediaSample> sample = message->sample;
    if (!sample->type()) {
        if (message->formatIndex < 0 || uint64_t(message->formatIndex) >= m_clientFormats.size()) {
            logMessage(kModule, this, kLogDebug, "sample of format %d, which was not agreed, dropped",
                       int(message->formatIndex));
            return;
        }
        sample->setType(m_clientFormats[size_t(message->formatIndex)].get());
    }
    const int64_t arrival = monotonicMicroseconds();
    const int64_t sampleTime = int64_t(sample->timestamp() * 1000000.0);
    int64_t jitter = 0;
    if (!m_timingRecords.empty())
        jitter =
            std::abs((arrival - m_timingRecords.back().arrivalTime) - (sampleTime - m_timingRecords.back().sampleTime));
    m_timingRecords.push_back(Timing{arrival, sampleTime, jitter});
    while (m_timingRecords.size() > 1 && arrival - m_timingRecords.front().arrivalTime > 5000000)
        m_timingRecords.pop_front();
    int64_t largest = 0;
    for (const Timing& t : m_timingRecords)
        largest = std::max(largest, t.jitter);
    m_targetDelay = std::min<int64_t>(std::max<int64_t>(largest, 20000), 2000000);
    if (m_muted) {
        logMessage(kModule, this, kLogDebug, "muted, skipping");
    } else {
        m_pendingSamples.push_back(KSmartPtr<KMediaSample>(sample.get()));
    }
    if (!m_playbackThread) {
        m_playbackThread =
            KThread::threadWithSelector(kBind(this, &VLPSoundClient::playbackLoop), "VLPSoundClient", true);
        if (m_playbackThread)
            m_playbackThread->start();
    }
    m_pausedForSilence = false;
    m_wakeCondition.notify_all();
}

// ---- Playback.

KResult VLPSoundClient::openAudioOutput() {
    // The platform's audio session is set up for playback first; where the platform has none,
    // the stand-in agrees.
    KSmartPtr<KDeviceAudioSession> session = KDeviceAudioSession::sharedSession();
    const KResult activated = session ? session->setup(kAudioSessionPlayback, 0) : KResultOK;
    if (activated < 0)
        return activated;
    // Without any output there is nothing to play through: that fails here, where it is reported,
    // rather than with every sample.
    if (!m_audioOut) {
        m_audioOut = KAudioOut::audioOut();
        if (!m_audioOut)
            return KResultNotImplemented;
        m_audioOut->setVolume(float(m_volume));
        // The device must start well before it holds the 150 ms beyond which late samples are
        // dropped: with a later start it would fill up to that point and never play.
        m_audioOut->setStartThreshold(0.05);
    }
    return KResultOK;
}

KSmartPtr<KAudioDecoder> VLPSoundClient::createAudioDecoder(KMediaType* type) {
    KClassFactory* factory = KClassFactory::shared();
    const int32_t count = factory->implementationCount(false, KAudioDecoder_statics::typeNameVal);
    for (int32_t i = 0; i < count; ++i) {
        KSmartPtr<KObject> object = factory->createInstance(false, KAudioDecoder_statics::typeNameVal, i);
        KAudioDecoder* decoder = object ? kQueryClass<KAudioDecoder>(static_cast<MObject*>(object.get())) : nullptr;
        if (decoder && decoder->setInputType(type) >= 0)
            return KSmartPtr<KAudioDecoder>(decoder);
    }
    return nullptr;
}

KResult VLPSoundClient::configureOutputFor(KMediaType* type) {
    KSmartPtr<KArray> supported = m_audioOut->supportedMediaTypes();
    if (contains(supported.get(), type))
        return m_audioOut->setInputType(type);
    KSmartPtr<KPCMConverter> converter = kNew<KPCMConverter>();
    if (converter->setInputType(type) < 0)
        return KResultFail;
    KSmartPtr<KArray> outputs = converter->supportedOutputTypes();
    for (uint64_t i = 0; outputs && i < outputs->count(); ++i) {
        KMediaType* out = kQueryClass<KMediaType>(outputs->objectPointerAtIndex(i));
        if (!out || !contains(supported.get(), out))
            continue;
        if (m_audioOut->setInputType(out) >= 0 && converter->setOutputType(out) >= 0) {
            m_pcmConverter = converter;
            return KResultOK;
        }
    }
    return KResultFail;
}

KResult VLPSoundClient::configurePipeline(KMediaType* type) {
    if (type == m_currentInputType.get())
        return KResultOK;
    logMessage(kModule, this, kLogDebug, "new or changing media type");
    logMessage(kModule, this, kLogDebug, "%K", static_cast<KObject*>(type));
    stopOutput();
    m_audioDecoder = nullptr;
    m_pcmConverter = nullptr;
    // An output that could not be opened again after a failed write is tried once more with each
    // new set-up: otherwise the session would stay silent for good.
    if (!m_audioOut && openAudioOutput() < 0)
        return KResultFail;
    KResult r = KResultFail;
    if (type->format() == kKMediaTypePCM) {
        r = configureOutputFor(type);
    } else if (type->format() == kKMediaTypeOpus || type->format() == kKMediaTypeMP4A) {
        m_audioDecoder = createAudioDecoder(type);
        KSmartPtr<KArray> outputs = m_audioDecoder ? m_audioDecoder->supportedOutputTypes() : nullptr;
        if (outputs && outputs->count() == 0)
            outputs = KArray::arrayWithObject(m_audioDecoder->outputType().get());
        for (uint64_t i = 0; outputs && i < outputs->count() && r < 0; ++i)
            if (KMediaType* out = kQueryClass<KMediaType>(outputs->objectPointerAtIndex(i)))
                r = configureOutputFor(out);
    }
    // The output starts with the first sample written (a device paused before it ever ran does
    // not start again through every driver).
    if (r >= 0)
        m_currentInputType = type;
    return r < 0 ? KResultFail : KResultOK;
}

void VLPSoundClient::stopOutput() {
    if (!m_playing)
        return;
    logMessage(kModule, this, kLogDebug, "stopping playback");
    if (m_audioOut)
        m_audioOut->setState(kKAudioStateStopped);
    m_playing = false;
}

void VLPSoundClient::stopPlayback(Lock& lock) {
    if (m_audioOut) {
        logMessage(kModule, this, kLogDebug, "stopping audio out");
        m_audioOut->setState(kKAudioStateStopped);
    }
    KSmartPtr<KThread> thread = m_playbackThread;
    if (thread) {
        logMessage(kModule, this, kLogDebug, "stopping thread");
        thread->cancel();
    }
    m_wakeCondition.notify_all();
    if (thread && thread.get() != KThread::currentThreadObject()) {
        lock.unlock();
        thread->join();
        lock.lock();
    }
    m_playbackThread = nullptr;
    // The output is stopped and dropped: the first write after the next set-up starts the new one.
    m_playing = false;
    m_currentInputType = nullptr;
    m_audioOut = nullptr;
    m_samplesBuffer->removeAllSamples();
}

double VLPSoundClient::outputBuffered() { return m_audioOut ? m_audioOut->bufferedTime() : 0; }

KResult VLPSoundClient::writeSample(KMediaSample* sample, Lock& lock) {
    const int64_t outputTime = int64_t(outputBuffered() * 1000000.0);
    const int64_t bufferTime = int64_t(m_samplesBuffer->bufferedDuration() * 1000000.0);
    KResult r = KResultOK;
    if (!m_playing && m_audioOut) {
        m_audioOut->setState(kKAudioStateRunning);
        m_playing = true;
    }
    if (outputTime > 150000 && outputTime + bufferTime > m_targetDelay + 150000) {
        // Late: dropped rather than played behind time.
        ++m_samplesDropped;
        logMessage(kModule, this, kLogTrace, "late sample dropped (output %d us, buffer %d us)", int(outputTime),
                   int(bufferTime));
    } else {
        KSmartPtr<KAudioOut> out = m_audioOut;
        KSmartPtr<KMediaSample> held(sample);
        lock.unlock();
        r = out->pushSample(held.get());
        lock.lock();
        if (r >= 0)
            ++m_samplesPlayed;
    }
    return r;
}

KResult VLPSoundClient::processNextPendingSample(bool* didWork) {
    *didWork = false;
    if (m_pendingSamples.empty())
        return KResultOK;
    KSmartPtr<KMediaSample> sample = m_pendingSamples.front();
    m_pendingSamples.pop_front();
    *didWork = true;
    if (!m_recordedPlayback) {
        KSmartPtr<VLPSoundMessageSampleAck> ack = kNew<VLPSoundMessageSampleAck>();
        ack->timestamp = sample->timestamp();
        ack->bufferedTime = int64_t(outputBuffered() * 1000000.0);
        sendMessage(ack.get());
    }
    KMediaType* type = sample->type();
    KResult r = type ? configurePipeline(type) : KResultFail;
    if (r < 0) {
        logMessage(kModule, this, kLogDebug, "Failed to reinit pipe");
        return r;
    }
    const auto keep = [&](KMediaSample* playable) {
        KSmartPtr<KMediaSample> converted =
            m_pcmConverter ? m_pcmConverter->convertSample(playable) : KSmartPtr<KMediaSample>(playable);
        if (converted)
            m_samplesBuffer->addSample(converted.get());
    };
    if (m_audioDecoder) {
        if ((r = m_audioDecoder->pushSample(sample.get())) < 0)
            return r;
        while (KSmartPtr<KMediaSample> decoded = m_audioDecoder->pullSample())
            keep(decoded.get());
    } else {
        keep(sample.get());
    }
    return KResultOK;
}

void VLPSoundClient::playbackLoop() {
    Lock lock(m_moduleMutex);
    KSmartPtr<VLPSoundClient> held(this);
    KThread* self = KThread::currentThreadObject();
    while (!(self && self->isCancelled()) && !m_stopped) {
        while (!(self && self->isCancelled()) && m_audioOut) {
            const double inOutput = outputBuffered();
            if (inOutput >= 0.15 && m_samplesBuffer->count() == 0)
                break;
            if (m_samplesBuffer->count() == 0) {
                if (inOutput < 0.02) {
                    m_refilling = true;
                    if (m_pcmConverter)
                        m_pcmConverter->clearPending();
                }
                const int64_t now = monotonicMicroseconds();
                if (m_silenceStart < 0)
                    m_silenceStart = now;
                // Only a playing output is paused: once paused, the wake-up by the next sample must
                // not pause it again before that sample has been decoded and written.
                if (now - m_silenceStart > 2000000 && m_playing) {
                    logMessage(kModule, this, kLogDebug, "silence for 2 sec, pausing");
                    m_audioOut->setState(kKAudioStatePaused);
                    if (m_pcmConverter)
                        m_pcmConverter->clearPending();
                    m_playing = false;
                    m_pausedForSilence = true;
                }
                break;
            }
            if (m_refilling) {
                const double buffered = m_samplesBuffer->bufferedDuration();
                if (buffered < 0.15)
                    break;
                logMessage(kModule, this, kLogDebug, "has enough samples %f, restarting playback", buffered);
                m_refilling = false;
            }
            m_silenceStart = -1000000;
            KSmartPtr<KMediaSample> sample = m_samplesBuffer->takeFirstSample();
            if (!sample)
                break;
            if (writeSample(sample.get(), lock) < 0) {
                logMessage(kModule, this, kLogDebug, "process sample fail, scheduling pipe reinit");
                m_playing = false;
                m_audioOut = nullptr;
                openAudioOutput();
                m_currentInputType = nullptr;
                break;
            }
        }
        bool didWork = false;
        if (processNextPendingSample(&didWork) < 0)
            logMessage(kModule, this, kLogDebug, "decode sample fail");
        if (m_stopped || (self && self->isCancelled()))
            break;
        if (m_pausedForSilence)
            m_wakeCondition.wait(lock);
        else if (!didWork)
            m_wakeCondition.wait_for(lock, std::chrono::milliseconds(10));
    }
}
