/*
 * Plays PCM samples by opening an ALSA stream for the type given to setInputType and writing whole
 * frames to it from the thread that calls pushSample. A type must be accepted first, then setState
 * must set a state other than stopped, since samples pushed while stopped are dropped and closing
 * the device puts the state back to stopped. pushSample, setState and bufferedTime share the
 * stream handle under one mutex. Volume takes a separate path through a mixer handle, which the
 * constructor tries to open and setVolume opens again if that failed.
 */
#include "media/KAlsaAudioOut.h"

#include "core/KLog.h"
#include "media/KMediaSample.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace {
const char kModule[] = "KAlsaAudioOut";
}  // namespace

// Only the mixer is opened here; the stream stays null until setInputType accepts a type. The
// start threshold of 0.1 is in seconds.
KAlsaAudioOut::KAlsaAudioOut()
    : m_opened(false),
      m_pcm(nullptr),
      m_deviceName(KSTR("default")),
      m_canPause(false),
      m_canResume(false),
      m_canSyncStart(false),
      m_bufferSize(0),
      m_periodSize(0),
      m_mixer(nullptr),
      m_mixerElementId(nullptr),
      m_masterElement(nullptr),
      m_volumeMin(0),
      m_volumeMax(0),
      m_mixerState(-1),
      m_volumeLevel(1.0f),
      m_state(kKAudioStateStopped),
      m_bytesPerFrame(0),
      m_startThreshold(0.1) {
    closeMixer();
    // openMixer reports its result without storing it, so each caller must put it in m_mixerState.
    // Zero there means that the master element and its range are usable.
    m_mixerState = openMixer();
}

// If the state is not stopped, closeDevice drains first, so destruction can wait until the queued
// sound has played.
KAlsaAudioOut::~KAlsaAudioOut() {
    closeDevice();
    closeMixer();
    logMessage(kModule, nullptr, kLogDebug, "terminated");
}

// Offers six 16-bit types, from 22050 Hz mono up to 48000 Hz stereo. setInputType does not consult
// this list: it tries other rates and depths on the device as well.
KSmartPtr<KArray> KAlsaAudioOut::supportedTypes() {
    KSmartPtr<KMutableArray> types = KMutableArray::array();
    for (int32_t rate : {22050, 44100, 48000})
        for (int32_t channels : {1, 2})
            types->addObject(KMediaType::pcmTypeWithChannels(channels, rate, 16));
    return types;
}

// The value is read only while initDevice sets up a stream. A stream that is already open keeps
// its old threshold until a different type is set.
KResult KAlsaAudioOut::setStartThreshold(double seconds) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_startThreshold = seconds;
    return KResultOK;
}

// Takes no lock itself: setInputType calls it with the mutex held. A second call finds nothing
// open and returns.
void KAlsaAudioOut::closeDevice() {
    if (!m_opened && !m_pcm)
        return;
    if (m_pcm) {
        // Draining blocks until the queued frames have played, so a change of type lets the old
        // sound finish. After setState has set stopped, the drain is skipped and closing discards
        // what is still queued.
        if (m_state != kKAudioStateStopped) {
            snd_pcm_drain(m_pcm);
            m_state = kKAudioStateStopped;
        }
        snd_pcm_close(m_pcm);
    }
    m_opened = false;
    m_pcm = nullptr;
}

// Opens the stream and negotiates hardware, then software parameters. The two granted values are
// written as soon as ALSA settles each one, so they mean something to the caller only when the
// result is KResultOK. On failure the handle is closed and null again.
KResult KAlsaAudioOut::initDevice(int32_t rate, int32_t channels, int32_t depth, int32_t* grantedRate,
                                  int32_t* grantedChannels) {
    closeDevice();
    logMessage(kModule, nullptr, kLogDebug, "Init started");
    const char* device = m_deviceName->UTF8String();
    logMessage(kModule, nullptr, kLogDebug, "device %s", device);
    snd_pcm_hw_params_t* hw = nullptr;
    // Mode 0 opens the stream in blocking mode, which lets snd_pcm_writei in pushSample wait for
    // room instead of returning at once.
    int err = snd_pcm_open(&m_pcm, device, SND_PCM_STREAM_PLAYBACK, 0);
    if (err < 0) {
        m_pcm = nullptr;
        logMessage(kModule, nullptr, kLogDebug, "cannot open audio device %s (%s)\n", device, snd_strerror(err));
    } else {
        logMessage(kModule, nullptr, kLogDebug, "ALSA: device opened");
        // Each step runs only when the ones before it succeeded; the first failure is logged.
        bool ok = true;
        // The arguments of check are evaluated before its body runs, so its own test of ok only
        // prevents a second log line. What keeps a later ALSA call from running after a failure is
        // the "if (ok)" around each use, which must stay.
        auto check = [&](int result, const char* message, bool withDevice = false) {
            if (!ok)
                return;
            if (result < 0) {
                ok = false;
                if (withDevice)
                    logMessage(kModule, nullptr, kLogDebug, message, device, snd_strerror(result));
                else
                    logMessage(kModule, nullptr, kLogDebug, message, snd_strerror(result));
            }
        };
        if (snd_pcm_hw_params_malloc(&hw) < 0) {
            hw = nullptr;
            ok = false;
            logMessage(kModule, nullptr, kLogDebug, "ALSA: cannot allocate hw params");
        }
        if (ok)
            check(snd_pcm_hw_params_any(m_pcm, hw), "ALSA: cannot initialize hardware parameter structure %s (%s)\n",
                  true);
        if (ok)
            check(snd_pcm_hw_params_set_access(m_pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED),
                  "ALSA: cannot set access type (%s)\n");
        if (ok) {
            // 24-bit samples travel packed in three bytes, as the frame size below counts them.
            snd_pcm_format_t format = SND_PCM_FORMAT_UNKNOWN;
            // Other depths leave the format unknown: a depth of 12, for example, becomes -EINVAL
            // below, the open fails and setInputType refuses the type.
            switch (depth) {
            case 8:
                format = SND_PCM_FORMAT_U8;
                break;
            case 16:
                format = SND_PCM_FORMAT_S16_LE;
                break;
            case 24:
                format = SND_PCM_FORMAT_S24_3LE;
                break;
            case 32:
                format = SND_PCM_FORMAT_S32_LE;
                break;
            default:
                break;
            }
            // alsa-lib asserts on an unknown format instead of refusing it, so it is refused here.
            const int result =
                format == SND_PCM_FORMAT_UNKNOWN ? -EINVAL : snd_pcm_hw_params_set_format(m_pcm, hw, format);
            check(result, "ALSA: cannot set sample format (%s)\n");
        }
        // The "near" calls take the wish in this variable and overwrite it with the value the
        // device grants, hence a copy instead of the parameter itself.
        unsigned int grantedChannelCount = unsigned(channels);
        if (ok)
            check(snd_pcm_hw_params_set_channels_near(m_pcm, hw, &grantedChannelCount),
                  "ALSA: cannot set channel count (%s)\n");
        if (ok) {
            *grantedChannels = int32_t(grantedChannelCount);
            if (snd_pcm_hw_params_set_rate_resample(m_pcm, hw, 1) < 0) {
                ok = false;
                logMessage(kModule, nullptr, kLogDebug, "ALSA: failed to disable resampler");
            }
        }
        unsigned int grantedRateValue = unsigned(rate);
        if (ok)
            check(snd_pcm_hw_params_set_rate_near(m_pcm, hw, &grantedRateValue, nullptr),
                  "ALSA: cannot set sample rate (%s)\n");
        if (ok) {
            *grantedRate = int32_t(grantedRateValue);
            logMessage(kModule, nullptr, kLogDebug, "ALSA: set sample rate to %d", rate);
            // In microseconds: 20 ms, which is 882 frames at 44100 Hz. The start threshold further
            // down counts in periods of this length.
            unsigned int periodTime = 20000;
            check(snd_pcm_hw_params_set_period_time_near(m_pcm, hw, &periodTime, nullptr),
                  "ALSA: cannot set period time near (%s)\n");
        }
        if (ok) {
            check(snd_pcm_hw_params_get_period_size(hw, &m_periodSize, nullptr), "ALSA: cannot get buffer size (%s)\n");
            // The log's format engine reads 32 bits for "%lu" and "%ld"; only "ll" takes the whole
            // 64-bit frame counts, here and in bufferedTime.
            if (ok)
                logMessage(kModule, nullptr, kLogDebug, "ALSA: period size %llu", (unsigned long long)m_periodSize);
        }
        if (ok) {
            // One second in microseconds, or 50 periods of 20 ms. This is a wish too; the size
            // really granted is read back into m_bufferSize, on which bufferedTime relies.
            unsigned int bufferTime = 1000000;
            check(snd_pcm_hw_params_set_buffer_time_near(m_pcm, hw, &bufferTime, nullptr),
                  "ALSA: cannot set buffer time near (%s)\n");
        }
        if (ok) {
            check(snd_pcm_hw_params_get_buffer_size(hw, &m_bufferSize), "ALSA: cannot get buffer size (%s)\n");
            if (ok)
                logMessage(kModule, nullptr, kLogDebug, "ALSA: buffer size %llu", (unsigned long long)m_bufferSize);
        }
        if (ok) {
            unsigned int periods = 0;
            check(snd_pcm_hw_params_get_periods(hw, &periods, nullptr), "ALSA: cannot get periods (%s)\n");
            if (ok)
                logMessage(kModule, nullptr, kLogDebug, "ALSA: periods %d", int(periods));
        }
        // Up to here the choices only narrowed the configuration held in hw; this call installs it
        // on the device. The software parameters below need an installed configuration.
        if (ok)
            check(snd_pcm_hw_params(m_pcm, hw), "cannot set parameters (%s)\n");
        if (ok) {
            m_canPause = snd_pcm_hw_params_can_pause(hw) != 0;
            m_canResume = snd_pcm_hw_params_can_resume(hw) != 0;
            m_canSyncStart = snd_pcm_hw_params_can_sync_start(hw) != 0;
            logMessage(kModule, nullptr, kLogDebug,
                       "ALSA: hw capabilities: [can pause: %d] [can resume: %d] [can sync start %d]", int(m_canPause),
                       int(m_canResume), int(m_canSyncStart));
            snd_pcm_hw_params_free(hw);
            // The null keeps the cleanup at the end from freeing the block a second time when one
            // of the software steps fails.
            hw = nullptr;
        }
        std::vector<unsigned char> swBlock;
        snd_pcm_sw_params_t* sw = nullptr;
        if (ok) {
            // The structure is opaque and its size is known only at run time, so a byte vector
            // provides the storage. sw points into it: the vector must not be resized or destroyed
            // while sw is in use.
            swBlock.assign(snd_pcm_sw_params_sizeof(), 0);
            sw = reinterpret_cast<snd_pcm_sw_params_t*>(swBlock.data());
            check(snd_pcm_sw_params_current(m_pcm, sw), "cannot get sw params (%s)\n");
        }
        if (ok) {
            snd_pcm_uframes_t boundary = 0;
            check(snd_pcm_sw_params_get_boundary(sw, &boundary), "cannot get current boundary (%s)\n");
            if (ok)
                logMessage(kModule, nullptr, kLogDebug, "ALSA: boundary %d", int(boundary));
        }
        if (ok) {
            // Turns seconds into periods of 20 ms, then into frames of the granted period. With
            // 0.1 s and a period of 882 frames that is 5 periods, 4410 frames: playback starts by
            // itself once that much is queued. A granted period of 1024 frames gives 5120 instead.
            const double periodsToStart = m_startThreshold / 0.02;
            const snd_pcm_uframes_t start = snd_pcm_uframes_t(uint64_t(double(m_periodSize) * periodsToStart));
            check(snd_pcm_sw_params_set_start_threshold(m_pcm, sw, start), "cannot set start threshold (%s)\n");
        }
        if (ok)
            check(snd_pcm_sw_params_set_stop_threshold(m_pcm, sw, 0), "cannot set stop threshold (%s)\n");
        if (ok)
            check(snd_pcm_sw_params(m_pcm, sw), "cannot set parameters (%s)\n");
        if (ok)
            check(snd_pcm_prepare(m_pcm), "ALSA: cannot prepare audio interface for use (%s)\n");
        if (ok) {
            m_opened = true;
            logMessage(kModule, nullptr, kLogDebug, "ALSA: pcm init successfull");
            return KResultOK;
        }
    }
    // Reached both when the open failed and when a later step did, so each resource is tested
    // before it is released.
    if (hw)
        snd_pcm_hw_params_free(hw);
    if (m_pcm) {
        snd_pcm_close(m_pcm);
        m_pcm = nullptr;
    }
    m_opened = false;
    logMessage(kModule, nullptr, kLogDebug, "ALSA: pcm init failed");
    return KResultFail;
}

// Success leaves an open stream in the stopped state, so setState has to follow before samples are
// heard. A null or unusable type still closes the current stream, then fails.
KResult KAlsaAudioOut::setInputType(KMediaType* type) {
    // An equal type returns early and leaves the stream, its queued sound and the state untouched.
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_inputType && type && m_inputType->isEqualToMediaType(type))
        return KResultOK;
    closeDevice();
    if (!type || (type->format() != kKMediaTypePCM && type->format() != kKMediaTypePCM_U8) ||
        !type->hasValueForKey(kKMediaTypeSampleRate) || !type->hasValueForKey(kKMediaTypeChannels) ||
        !type->hasValueForKey(kKMediaTypeDepthBits)) {
        m_inputType = nullptr;
        return KResultFail;
    }
    m_sampleRate = type->intForKey(kKMediaTypeSampleRate);
    m_channels = type->intForKey(kKMediaTypeChannels);
    const int32_t depth = type->intForKey(kKMediaTypeDepthBits);
    int32_t grantedRate = 0, grantedChannels = 0;
    // A type without a rate or channels cannot be played and would leave bufferedTime dividing by 0.
    if (m_sampleRate <= 0 || m_channels <= 0 ||
        initDevice(m_sampleRate, m_channels, depth, &grantedRate, &grantedChannels) < 0) {
        // Forgetting the type makes pushSample fail, and lets a later call with the same type try
        // the device again instead of matching the early return above.
        m_inputType = nullptr;
        return KResultFail;
    }
    // Set only once the device is open, so a non-null type goes together with an open stream
    // whenever the mutex is free.
    m_inputType = type;
    // 24-bit stereo gives 24 * 2 / 8 = 6 bytes, 16-bit stereo gives 4. pushSample converts between
    // bytes and frames with this number.
    m_bytesPerFrame = depth * grantedChannels / 8;
    return KResultOK;
}

// The caller holds the mutex and has checked m_pcm. snd_pcm_recover deals with an interrupted
// call, an underrun and a suspended stream; any other error comes back unchanged. After an
// underrun the stream is prepared anew and starts again when the start threshold is reached.
int KAlsaAudioOut::recover(int error) {
    logMessage(kModule, nullptr, kLogDebug, "recovering %d", error);
    const int result = snd_pcm_recover(m_pcm, error, 0);
    logMessage(kModule, nullptr, kLogDebug, "recovery result %d", result);
    return result;
}

// Returns when the whole frames of the sample are written or the stream is stopped or replaced
// meanwhile. No accepted type is a failure, whereas an empty sample or a stopped state counts as
// success with nothing played.
KResult KAlsaAudioOut::pushSample(KMediaSample* sample) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_inputType || !m_pcm)
        return KResultFail;
    if (!sample || !sample->buffer() || sample->buffer()->length() == 0)
        return KResultOK;
    if (m_state == kKAudioStateStopped)
        return KResultOK;
    // A frame narrower than a byte (depth times channels below 8) could never be written whole.
    if (m_bytesPerFrame <= 0)
        return KResultFail;
    // The sample stays alive while the lock is let go around the write.
    KSmartPtr<KMediaSample> held(sample);
    const uint8_t* position = static_cast<const uint8_t*>(sample->buffer()->bytes());
    uint64_t remaining = sample->buffer()->length();
    // Only whole frames are written. With 4 bytes a frame, a buffer of 10 bytes plays 2 frames and
    // the last 2 bytes are dropped.
    while (remaining >= uint64_t(m_bytesPerFrame)) {
        // The local copy serves the unlocked calls below and shows, once the lock is back, whether
        // m_pcm has changed.
        snd_pcm_t* pcm = m_pcm;
        if (!pcm)
            return KResultOK;
        const snd_pcm_state_t state = snd_pcm_state(pcm);
        if (state == SND_PCM_STATE_XRUN) {
            logMessage(kModule, nullptr, kLogDebug, "xrun");
            const int r = recover(-EPIPE);
            if (r < 0)
                logMessage(kModule, nullptr, kLogDebug, "ALSA XRUN: %s", snd_strerror(r));
        } else if (state == SND_PCM_STATE_SUSPENDED) {
            const int r = recover(-ESTRPIPE);
            if (r < 0)
                logMessage(kModule, nullptr, kLogDebug, "ALSA SUSPEND: %s", snd_strerror(r));
        }
        const snd_pcm_uframes_t frames = snd_pcm_uframes_t(remaining / uint64_t(m_bytesPerFrame));
        // A recursive mutex is free for other threads only after as many unlocks as locks. That
        // holds here because the lock is taken just once, at the top; a caller already holding it
        // would keep setState blocked during the write.
        m_mutex.unlock();
        const snd_pcm_sframes_t written = snd_pcm_writei(pcm, position, frames);
        m_mutex.lock();
        // A device closed or reopened for another type meanwhile must not get the rest of this sample.
        if (m_state == kKAudioStateStopped || m_pcm != pcm)
            return KResultOK;
        if (written == -EAGAIN) {
            logMessage(kModule, nullptr, kLogDebug, "AGAIN");
        } else if (written < 0) {
            // position and remaining move only after a successful write, so the next pass offers
            // the same frames again.
            const int r = recover(int(written));
            if (r < 0)
                logMessage(kModule, nullptr, kLogDebug, "ALSA FATAL WRITEI: %s", snd_strerror(r));
        } else if (written == 0) {
            m_mutex.unlock();
            // Waits at most 100 ms for room, without the lock, so that the loop does not spin
            // while nothing can be written.
            snd_pcm_wait(pcm, 100);
            m_mutex.lock();
            if (m_state == kKAudioStateStopped || m_pcm != pcm)
                return KResultOK;
        } else {
            // A write may take fewer frames than offered: if 1000 of 1470 go through at 4 bytes
            // each, position moves by 4000 bytes and the next pass offers the other 470.
            position += uint64_t(written) * uint64_t(m_bytesPerFrame);
            remaining -= uint64_t(written) * uint64_t(m_bytesPerFrame);
        }
    }
    return KResultOK;
}

// Fails while no stream is open, so a state cannot be chosen ahead of setInputType. Setting
// stopped makes no ALSA call: a push in progress notices it when its current write or wait
// returns.
KResult KAlsaAudioOut::setState(int32_t state) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_pcm) {
        logMessage(kModule, nullptr, kLogDebug, "Invalid snd_pcm handle.");
        return KResultFail;
    }
    if (state == kKAudioStateRunning && m_state == kKAudioStatePaused) {
        logMessage(kModule, nullptr, kLogDebug, "RESUMING");
        snd_pcm_pause(m_pcm, 0);
    } else if (state == kKAudioStatePaused && m_state != kKAudioStatePaused) {
        logMessage(kModule, nullptr, kLogDebug, "PAUSING");
        snd_pcm_pause(m_pcm, 1);
    }
    m_state = state;
    return KResultOK;
}

// Seconds of sound queued and not yet played, computed as the buffer size less the writable
// frames. With a buffer of 44100 frames, 33075 of them writable, at 44100 Hz, 11025 frames are
// queued: 0.25 s. Without a stream or after an error the result is 0.
double KAlsaAudioOut::bufferedTime() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_pcm) {
        logMessage(kModule, nullptr, kLogDebug, "Invalid snd_pcm handle.");
        return 0.0;
    }
    const snd_pcm_sframes_t writable = snd_pcm_avail_update(m_pcm);
    if (writable < 0) {
        logMessage(kModule, nullptr, kLogDebug, "bufferedTime: err %d", int(writable));
        recover(int(writable));
        return 0.0;
    }
    // More writable frames than the buffer holds means that playback has run past the queued data.
    // The unsigned subtraction below would wrap to a huge number, so this counts as nothing
    // queued.
    if (snd_pcm_uframes_t(writable) > m_bufferSize) {
        logMessage(kModule, nullptr, kLogDebug, "bufferedTime: snd_pcm_avail OVER: %lld, buff: %llu",
                   (long long)writable, (unsigned long long)m_bufferSize);
        return 0.0;
    }
    if (m_sampleRate <= 0)
        return 0.0;
    return double(m_bufferSize - snd_pcm_uframes_t(writable)) / double(m_sampleRate);
}

// Each handle is tested on its own, so this also clears up after an openMixer that stopped
// halfway, and calling it twice does no harm.
void KAlsaAudioOut::closeMixer() {
    if (m_mixerElementId) {
        snd_mixer_selem_id_free(m_mixerElementId);
        m_mixerElementId = nullptr;
    }
    if (m_mixer) {
        snd_mixer_close(m_mixer);
        m_mixer = nullptr;
    }
    // The element belongs to the mixer and went away with it, so the pointer is only cleared, not
    // freed.
    m_masterElement = nullptr;
    m_volumeMin = 0;
    m_volumeMax = 0;
    m_volumeLevel = 1.0f;
    m_mixerState = -1;
}

// The order matters: elements can be found only after the mixer is attached, registered and
// loaded. A failure leaves the handles obtained so far in place; the next openMixer or the
// destructor releases them through closeMixer.
KResult KAlsaAudioOut::openMixer() {
    closeMixer();
    // Each message must hold a %d and a %s, in that order. ALSA returns negative error numbers, so
    // the sign is turned for strerror.
    auto failed = [](const char* message, int err) {
        logMessage(kModule, nullptr, kLogDebug, message, err, std::strerror(-err));
        return KResultFail;
    };
    int err = snd_mixer_open(&m_mixer, 0);
    if (err < 0) {
        m_mixer = nullptr;
        return failed("ALSA mixer: snd_mixer_open(&m_mixer, 0), err: %d - %s", err);
    }
    if ((err = snd_mixer_attach(m_mixer, m_deviceName->UTF8String())) < 0)
        return failed("ALSA mixer: snd_mixer_attach(m_mixer, m_device->UTF8String()), err: %d - %s", err);
    if ((err = snd_mixer_selem_register(m_mixer, nullptr, nullptr)) < 0)
        return failed("ALSA mixer: snd_mixer_selem_register(m_mixer, nullptr, nullptr), err: %d - %s", err);
    if ((err = snd_mixer_load(m_mixer)) < 0)
        return failed("ALSA mixer: snd_mixer_load(m_mixer), err: %d - %s", err);
    if ((err = snd_mixer_selem_id_malloc(&m_mixerElementId)) < 0) {
        m_mixerElementId = nullptr;
        return failed("ALSA mixer: snd_mixer_selem_id_malloc(&m_sid), err: %d - %s", err);
    }
    snd_mixer_selem_id_set_index(m_mixerElementId, 0);
    snd_mixer_selem_id_set_name(m_mixerElementId, "Master");
    m_masterElement = snd_mixer_find_selem(m_mixer, m_mixerElementId);
    // A device without such an element has no volume control here: volume() then reports -1, and
    // setVolume searches again on each call.
    if (!m_masterElement) {
        logMessage(kModule, nullptr, kLogDebug, "can not find Master elem.");
        return KResultFail;
    }
    if ((err = snd_mixer_selem_get_playback_volume_range(m_masterElement, &m_volumeMin, &m_volumeMax)) < 0)
        return failed("ALSA mixer: snd_mixer_selem_get_playback_volume_range(m_elem, &m_vmaster_min, "
                      "&m_vmaster_max), err: %d - %s",
                      err);
    return KResultOK;
}

// Reports the level last passed to setVolume, or 1 before that, and does not ask the mixer. -1
// means that no mixer is available.
float KAlsaAudioOut::volume() { return m_mixerState == 0 ? m_volumeLevel : -1.0f; }

KResult KAlsaAudioOut::setVolume(float volume) {
    if (!m_inputType)
        return KResultFail;
    if (m_mixerState != 0) {
        m_mixerState = openMixer();
        if (m_mixerState != 0)
            return KResultFail;
    }
    // Stored only after the mixer is open, because openMixer goes through closeMixer, which resets
    // the level to 1.
    m_volumeLevel = volume;
    const float range = float(m_volumeMax - m_volumeMin);
    // Maps 0 to 1 linearly onto the element's own range, which need not begin at 0. With a range
    // of -100 to 100, a volume of 0.25 gives -100 + 50 = -50.
    const long value = m_volumeMin + long(range * volume);
    const int err = snd_mixer_selem_set_playback_volume_all(m_masterElement, value);
    if (err < 0) {
        logMessage(kModule, nullptr, kLogDebug,
                   "ALSA mixer: snd_mixer_selem_set_playback_volume_all(m_elem, m_vmaster_min + long(dv * volume)), "
                   "err: %d - %s",
                   err, std::strerror(-err));
        return KResultFail;
    }
    return KResultOK;
}
