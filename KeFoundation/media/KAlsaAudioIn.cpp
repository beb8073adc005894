/*
 * Captures 16-bit PCM from an ALSA device on its own thread and hands each block to the sample
 * observers. setMediaType opens the device and has to succeed before setState can start the
 * thread, which runs captureLoop. m_mutex guards the state, the device handle and the media type;
 * the loop releases it while it reads, sleeps or calls observers, so that setState can get in.
 * Pausing keeps the thread alive and waiting, while stopping cancels and joins it but leaves the
 * device open for the next start.
 */
#include "media/KAlsaAudioIn.h"

#include "core/KLog.h"

namespace {
const char kModule[] = "KAlsaAudioIn";
}  // namespace

KAlsaAudioIn::KAlsaAudioIn()
    : m_state(kKAudioStateStopped),
      m_pcm(nullptr),
      m_deviceName(KSTR("default")),
      m_bufferPool(kNew<KMediaSampleBufferPool>()),
      m_readSize(0) {}

KAlsaAudioIn::~KAlsaAudioIn() {
    // The capture thread holds a reference while it runs, so no thread is left at this point.
    closeDevice();
}

// A fixed offer of six types, three rates in mono and stereo, made without asking the device. 16
// bits is the one depth openDevice accepts.
KSmartPtr<KArray> KAlsaAudioIn::supportedTypes() {
    KSmartPtr<KMutableArray> types = KMutableArray::array();
    for (int32_t rate : {22050, 44100, 48000})
        for (int32_t channels : {1, 2})
            types->addObject(KMediaType::pcmTypeWithChannels(channels, rate, 16));
    return types;
}

// Clearing the handle makes a repeated call harmless; ALSA must not close the same handle twice.
void KAlsaAudioIn::closeDevice() {
    if (m_pcm) {
        snd_pcm_close(m_pcm);
        m_pcm = nullptr;
    }
}

KResult KAlsaAudioIn::openDevice(int32_t rate, int32_t channels, int32_t depth) {
    // The old device goes before anything is checked, so a failed call leaves none open.
    closeDevice();
    logMessage(kModule, nullptr, kLogDebug, "trying mediatype %d sr %d chan %d depth", rate, channels, depth);
    if (depth != 16) {
        logMessage(kModule, nullptr, kLogDebug, "cannot handle non 16 bit depth");
        return KResultFail;
    }
    const char* device = m_deviceName->UTF8String();
    int err = snd_pcm_open(&m_pcm, device, SND_PCM_STREAM_CAPTURE, 0);
    if (err < 0) {
        m_pcm = nullptr;
        logMessage(kModule, nullptr, kLogDebug, "cannot open audio device %s (%s)\n", device, snd_strerror(err));
        return KResultFail;
    }
    logMessage(kModule, nullptr, kLogDebug, "ALSA: device opened");
    snd_pcm_uframes_t bufferSize = 0, periodSize = 0;
    // The last two arguments allow ALSA to resample and ask for a latency of 40000 microseconds,
    // which is 1920 frames at 48000 Hz.
    err = snd_pcm_set_params(m_pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, unsigned(channels),
                             unsigned(rate), 1, 40000);
    if (err >= 0)
        err = snd_pcm_get_params(m_pcm, &bufferSize, &periodSize);
    if (err < 0) {
        logMessage(kModule, nullptr, kLogDebug, "failed to set params");
        closeDevice();
        return KResultFail;
    }
    logMessage(kModule, nullptr, kLogDebug, "buffer %d, period %d", int(bufferSize), int(periodSize));
    // One read asks for a whole ALSA buffer. A frame holds one sample per channel: 1920 stereo
    // frames of 16 bits are 7680 bytes.
    m_readSize = uint64_t(snd_pcm_frames_to_bytes(m_pcm, snd_pcm_sframes_t(bufferSize)));
    return KResultOK;
}

KResult KAlsaAudioIn::setMediaType(KMediaType* type) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // An equal type keeps the open device, so a running capture is not disturbed. After a failure
    // m_mediaType is null and the same type is tried afresh.
    if (m_mediaType && type && m_mediaType->isEqual(type))
        return KResultOK;
    closeDevice();
    if (!type || type->format() != kKMediaTypePCM || !type->hasValueForKey(kKMediaTypeSampleRate) ||
        !type->hasValueForKey(kKMediaTypeChannels) || !type->hasValueForKey(kKMediaTypeDepthBits)) {
        m_mediaType = nullptr;
        return KResultFail;
    }
    const int32_t rate = type->intForKey(kKMediaTypeSampleRate);
    const int32_t channels = type->intForKey(kKMediaTypeChannels);
    const KResult r =
        rate > 0 && channels > 0 ? openDevice(rate, channels, type->intForKey(kKMediaTypeDepthBits)) : KResultFail;
    // Type and device go together: after a failure both are null, and setState refuses to start a
    // thread.
    m_mediaType = r == KResultOK ? KSmartPtr<KMediaType>(type) : nullptr;
    return r;
}

KResult KAlsaAudioIn::setState(int32_t state) {
    // Lives outside the locked block because the join has to wait until m_mutex is free:
    // captureLoop needs the mutex to notice the stop and finish.
    KSmartPtr<KThread> joinable;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (state == m_state)
            return KResultOK;
        switch (state) {
        case kKAudioStateRunning:
            logMessage(kModule, nullptr, kLogDebug, "play");
            // A source paused while it ran resumes its thread. One paused before it ever ran has
            // no thread to resume: it starts as from stopped, or it would report running and
            // capture nothing.
            if (m_state == kKAudioStatePaused && m_captureThread) {
                const int err = m_pcm ? snd_pcm_pause(m_pcm, 0) : -EBADFD;
                if (err < 0)
                    logMessage(kModule, nullptr, kLogDebug, "failed to resume %d", err);
                m_state = kKAudioStateRunning;
                return KResultOK;
            }
            if (!m_pcm || !m_mediaType)
                return KResultFail;
            // A device that took the pause before any read is let go again; one that refused it
            // (not started yet) answers an error that changes nothing.
            if (m_state == kKAudioStatePaused)
                snd_pcm_pause(m_pcm, 0);
            m_state = kKAudioStateRunning;
            m_captureThread = KThread::threadWithSelector(kBind(this, &KAlsaAudioIn::captureLoop), "Alsa", true);
            m_captureThread->setPriority(0);
            // The lock is still held here, so the new thread waits at its first lock and then
            // finds the state already set to running.
            m_captureThread->start();
            return KResultOK;
        case kKAudioStateStopped:
            logMessage(kModule, nullptr, kLogDebug, "stop");
            m_state = kKAudioStateStopped;
            joinable = m_captureThread;
            m_captureThread = nullptr;
            break;
        case kKAudioStatePaused: {
            logMessage(kModule, nullptr, kLogDebug, "pause");
            const int err = m_pcm ? snd_pcm_pause(m_pcm, 1) : -EBADFD;
            // A refused pause is only logged. The state changes all the same, and it is the state
            // that keeps captureLoop from reading.
            if (err < 0)
                logMessage(kModule, nullptr, kLogDebug, "failed to pause %d", err);
            m_state = kKAudioStatePaused;
            return KResultOK;
        }
        default:
            return KResultInvalidArguments;
        }
    }
    if (joinable) {
        // The flag is needed beside the state: another caller could set the state to running again
        // before the old thread looks, and the flag still ends that thread.
        joinable->cancel();
        // Stopping from an observer runs on the capture thread itself, which ends by its own
        // once the observer returns; it must not wait for itself.
        if (KThread::currentThreadObject() != joinable.get())
            joinable->join();
    }
    return KResultOK;
}

void KAlsaAudioIn::captureLoop() {
    KSmartPtr<KAlsaAudioIn> self(this);
    KThread* thread = KThread::currentThreadObject();
    m_mutex.lock();
    // Read once, so all samples of this thread carry the type it started with.
    KSmartPtr<KMediaType> type = m_mediaType;
    // The 2 is the size of a 16-bit sample: 44100 Hz in stereo gives 176400 bytes per second.
    // Without a type the result is 0, which ends the loop before the division below.
    const double bytesPerSecond =
        type ? double(type->intForKey(kKMediaTypeSampleRate)) * type->intForKey(kKMediaTypeChannels) * 2 : 0.0;
    uint64_t capturedBytes = 0;
    while (!(thread && thread->isCancelled())) {
        if (m_state == kKAudioStateRunning) {
            snd_pcm_t* pcm = m_pcm;
            if (!pcm || bytesPerSecond <= 0)
                break;
            KSmartPtr<KMediaSampleBuffer> buffer = m_bufferPool->dequeueBuffer();
            if (buffer->setLength(m_readSize) < 0)
                break;
            const snd_pcm_uframes_t frames = snd_pcm_uframes_t(snd_pcm_bytes_to_frames(pcm, ssize_t(m_readSize)));
            // The read blocks until the device delivers; with the mutex held, setState would have
            // to wait for it.
            m_mutex.unlock();
            const snd_pcm_sframes_t r = snd_pcm_readi(pcm, buffer->mutableBytes(), frames);
            m_mutex.lock();
            if (r < 0) {
                logMessage(kModule, nullptr, kLogDebug, "Recording error: %d", int(r));
                // Answers 0 when the stream can be used again, for instance after an overrun. The
                // loop then reads on, and the lost audio is not counted in capturedBytes.
                const int recovered = snd_pcm_recover(pcm, int(r), 0);
                if (recovered != 0) {
                    logMessage(kModule, nullptr, kLogDebug, "Fatal error: %d", recovered);
                    // Without the lock, as the sample observers: an observer takes its channel's
                    // lock, and a caller holding that lock may be waiting here in setState.
                    m_mutex.unlock();
                    performErrorObservers(KResultFail);
                    m_mutex.lock();
                    break;
                }
                continue;
            }
            const uint64_t bytes = uint64_t(snd_pcm_frames_to_bytes(pcm, r));
            // A read can deliver fewer frames than asked for; the buffer is cut to what arrived.
            buffer->setLength(bytes);
            // The start of this block, counted in captured audio and not by a clock, hence taken
            // before the addition. After 176400 bytes of 44100 Hz stereo the next block is stamped
            // 1.0; pauses do not advance it.
            const double timestamp = double(capturedBytes) / bytesPerSecond;
            capturedBytes += bytes;
            KSmartPtr<KMediaSample> sample =
                KMediaSample::sampleWithBuffer(type, buffer, kKMediaSampleTimestampValid, nullptr, timestamp);
            m_mutex.unlock();
            performSampleObservers(sample);
            m_mutex.lock();
        } else if (m_state == kKAudioStatePaused) {
            // Looks again about every 10 ms, with the mutex free in between so that setState can
            // resume or stop.
            m_mutex.unlock();
            KThread::sleepForTimeInterval(0.01);
            m_mutex.lock();
        } else {
            break;
        }
    }
    // Every way out of the loop arrives here with the mutex held, including the error branch,
    // which locks it again before its break.
    m_mutex.unlock();
}
