#include "VLVUNEConnectionPlayback.h"

#include "VLRemoteConnectionVLP.h"

#include "session/VLPWire.h"

#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KThread.h"
#include "entries/VLCommonSettings.h"

#include <cstdint>
#include <cstring>

namespace {

const char kModule[] = "RemoteConnVLP";

bool nameStartsWith(const uint8_t* name, uint64_t length, const char* prefix) {
    const size_t n = std::strlen(prefix);
    return name && length >= n && std::memcmp(name, prefix, n) == 0;
}

}  // namespace

KResult VLVUNEConnectionPlayback::start(KInputStream* stream) {
    VLRemoteConnectionVLP& c = m_connection;
    KLocker<KRecursiveMutex> lock(c.m_mutex);
    if (!stream)
        return KResultInvalidArguments;
    if (c.m_stopped)
        return KResultFail;
    if (c.m_thread) {
        // A running player starts again from the new stream; a live session plays nothing.
        if (!m_source)
            return KResultFail;
        logMessage(kModule, &c, kLogDebug, "restarting playback");
        m_pendingSource = stream;
        if (c.m_transportSource)
            c.m_transportSource->cancel();
        c.m_condition->broadcast();
        return KResultOK;
    }
    m_source = stream;
    return KResultOK;
}

bool VLVUNEConnectionPlayback::isPlayback() {
    VLRemoteConnectionVLP& c = m_connection;
    KLocker<KRecursiveMutex> lock(c.m_mutex);
    return m_source != nullptr || m_pendingSource != nullptr;
}

KResult VLVUNEConnectionPlayback::setSpeed(int32_t numerator, int32_t denominator) {
    VLRemoteConnectionVLP& c = m_connection;
    KSmartPtr<VLPSoundClient> sound;
    {
        KLocker<KRecursiveMutex> lock(c.m_mutex);
        if (!m_source || !c.m_transportSource)
            return KResultFail;
        if (numerator <= 0 || denominator <= 0)
            return KResultInvalidArguments;
        m_numerator = numerator;
        m_denominator = denominator;
        c.m_transportSource->setPlaybackSpeed(numerator, denominator);
        sound = c.m_sound;
    }
    // The module's lock comes before the connection's.
    if (sound)
        sound->setPlaybackRate(numerator, denominator);
    return KResultOK;
}

double VLVUNEConnectionPlayback::position() {
    VLRemoteConnectionVLP& c = m_connection;
    KLocker<KRecursiveMutex> lock(c.m_mutex);
    return m_source && c.m_transportSource ? double(c.m_transportSource->playbackTime()) / 1e6 : 0.0;
}

double VLVUNEConnectionPlayback::duration() {
    VLRemoteConnectionVLP& c = m_connection;
    KLocker<KRecursiveMutex> lock(c.m_mutex);
    return m_duration;
}

bool VLVUNEConnectionPlayback::isPlaying() {
    VLRemoteConnectionVLP& c = m_connection;
    KLocker<KRecursiveMutex> lock(c.m_mutex);
    // Only a played recording is playing, pauses and resumes: a live session's transport also
    // exists, but pausing it would stall the session, and its position is no recording time.
    return m_source && c.m_transportSource && !c.m_transportSource->isPaused();
}

void VLVUNEConnectionPlayback::pause() {
    VLRemoteConnectionVLP& c = m_connection;
    KLocker<KRecursiveMutex> lock(c.m_mutex);
    if (m_source && c.m_transportSource)
        c.m_transportSource->pause();
}

void VLVUNEConnectionPlayback::resume() {
    VLRemoteConnectionVLP& c = m_connection;
    KLocker<KRecursiveMutex> lock(c.m_mutex);
    if (!m_source || !c.m_transportSource)
        return;
    c.m_transportSource->resume();
    c.m_transportSource->signal();
    c.m_condition->broadcast();
}

double VLVUNEConnectionPlayback::volume() {
    VLRemoteConnectionVLP& c = m_connection;
    KSmartPtr<VLPSoundClient> sound;
    {
        KLocker<KRecursiveMutex> lock(c.m_mutex);
        sound = c.m_sound;
        if (!sound)
            return m_volume;
    }
    // The module's lock comes before the connection's.
    const double volume = sound->volume();
    KLocker<KRecursiveMutex> lock(c.m_mutex);
    m_volume = volume;
    return volume;
}

void VLVUNEConnectionPlayback::setVolume(double volume) {
    VLRemoteConnectionVLP& c = m_connection;
    KSmartPtr<VLPSoundClient> sound;
    {
        KLocker<KRecursiveMutex> lock(c.m_mutex);
        m_volume = volume;
        sound = c.m_sound;
    }
    if (sound)
        sound->setVolume(volume);
}

KResult VLVUNEConnectionPlayback::connect() {
    VLRemoteConnectionVLP& c = m_connection;
    KSmartPtr<VLPTransportSrc> source = kNew<VLPTransportSrc>(nullptr);
    // The subscribers run on the connection's thread inside its read, with the mutex let go.
    VLVUNEConnectionPlayback* self = this;
    source->addSubscriber(VLPC_RecordedChannelOpen,
                          [self](uint8_t, uint64_t channel, const uint8_t* name, uint64_t length) {
                              self->onRecordedChannelOpen(channel, name, length);
                          });
    source->addSubscriber(VLPC_RecordedChannelClose, [self](uint8_t, uint64_t channel, const uint8_t*, uint64_t) {
        self->onRecordedChannelClose(channel);
    });
    source->addSubscriber(VLPC_ReconnectMarker,
                          [self](uint8_t, uint64_t, const uint8_t*, uint64_t) { self->onRecordedReconnect(); });
    source->addSubscriber(VLPC_RecordingEnd,
                          [self](uint8_t, uint64_t, const uint8_t*, uint64_t) { self->onRecordedEnd(); });
    int32_t version[3] = {0, 0, 0};
    KSmartPtr<KDictionary> info;
    const KResult r = source->openPlayback(m_source.get(), version, &info);
    if (r < 0) {
        logMessage(kModule, &c, kLogDebug, "the recording does not open: %d", int(r));
        return KResultVLPBadPlaybackFile;
    }
    logMessage(kModule, &c, kLogDebug, "playing a recording of server version %d.%d.%d", int(version[0]),
               int(version[1]), int(version[2]));
    KSmartPtr<KNumber> duration = info ? info->objectOfClassForKey<KNumber>(KSTR("duration")) : nullptr;
    m_duration = duration ? duration->doubleValue() / 1000.0 : 0.0;
    KSmartPtr<KString> machine = info ? info->objectOfClassForKey<KString>(KSTR("machineuid")) : nullptr;
    if (VLCommonSettings* common = machine && c.m_settings
                                       ? kQueryClass<VLCommonSettings>(static_cast<MObject*>(c.m_settings.get()))
                                       : nullptr)
        common->setAgentMachineUID(machine.get());
    c.m_transportSource = source;
    source->setPlaybackSpeed(m_numerator, m_denominator);
    c.setState(VLRemoteConnectionVLP::stateClientStarted);
    if (!c.m_preAuthNotified) {
        // As a live session, the recording waits for the viewer before it plays.
        c.m_preAuthNotified = true;
        c.setState(VLRemoteConnectionVLP::stateWaitAuth);
        source->pause();
        performSelectorsWithObjectAndCode(c.authObservers, &c, KResultOK);
    } else {
        c.setState(VLRemoteConnectionVLP::stateWaitFirstFrame);
    }
    return KResultOK;
}

void VLVUNEConnectionPlayback::onRecordedChannelOpen(uint64_t channel, const uint8_t* name, uint64_t length) {
    VLRemoteConnectionVLP& c = m_connection;
    KLocker<KRecursiveMutex> lock(c.m_mutex);
    KSmartPtr<VLPTransportSrc> source = c.m_transportSource;
    if (c.m_stopped || !source || channel > uint64_t(INT64_MAX))
        return;
    if (nameStartsWith(name, length, "VIDEO")) {
        if (c.m_mainDisplay->videoModule) {
            logMessage(kModule, &c, kLogDebug, "recorded open chan %d, adding other display", int(channel));
            c.m_displays.openPlayedFurtherDisplay(source.get(), int64_t(channel));
            return;
        }
        m_playedVideoChannel = int64_t(channel);
        c.openMainVideo(source.get(), nullptr, int64_t(channel));
    } else if (nameStartsWith(name, length, "SOUND")) {
        if (c.m_sound)
            return;
        m_playedSoundChannel = int64_t(channel);
        c.openSound(source.get(), nullptr, int64_t(channel));
    }
}

void VLVUNEConnectionPlayback::onRecordedChannelClose(uint64_t channel) {
    VLRemoteConnectionVLP& c = m_connection;
    KSmartPtr<VLPVideoClient> video;
    KSmartPtr<VLPSoundClient> sound;
    {
        KLocker<KRecursiveMutex> lock(c.m_mutex);
        if (c.m_stopped)
            return;
        logMessage(kModule, &c, kLogDebug, "recorded close of channel %d", int(channel));
        video = c.m_displays.closePlayedFurtherDisplay(int64_t(channel));
        if (video) {
            c.m_mutex.unlock();
            VLVUNEConnectionDisplays::stopFurtherDisplays({video});
            c.m_mutex.lock();
            return;
        }
        const bool isVideo = c.m_mainDisplay->videoModule && m_playedVideoChannel == int64_t(channel);
        const bool isSound = c.m_sound && m_playedSoundChannel == int64_t(channel);
        if (isVideo) {
            logMessage(kModule, &c, kLogDebug, "closing main video channel");
            video = c.m_mainDisplay->videoModule;
            c.m_mainDisplay->videoModule = nullptr;
            m_playedVideoChannel = -1;
        }
        if (isSound) {
            logMessage(kModule, &c, kLogDebug, "closing main sound channel");
            sound = c.m_sound;
            c.m_sound = nullptr;
            m_playedSoundChannel = -1;
        }
        if (!isVideo && !isSound)
            logMessage(kModule, &c, kLogDebug, "channel %d for close is not found", int(channel));
    }
    c.stopChannels(video.get(), nullptr, nullptr, sound.get());
}

void VLVUNEConnectionPlayback::onRecordedReconnect() {
    VLRemoteConnectionVLP& c = m_connection;
    KLocker<KRecursiveMutex> lock(c.m_mutex);
    if (c.m_stopped)
        return;
    // The recorded session reconnected here: its modules stop, the picture stays as it was, and
    // the next openings of the file start them again.
    logMessage(kModule, &c, kLogDebug, "recorded reconnect");
    KResult next = KResultOK;
    if (c.handleFailure(KResultVLPReconnectMarker, &next) && next < 0 && !c.m_stopped)
        c.failWith(next, nullptr);
}

void VLVUNEConnectionPlayback::onRecordedEnd() {
    VLRemoteConnectionVLP& c = m_connection;
    KLocker<KRecursiveMutex> lock(c.m_mutex);
    if (c.m_stopped)
        return;
    logMessage(kModule, &c, kLogDebug, "recorded EOF");
    performSelectorsWithObject(c.m_playbackEndedObservers, &c);
}

bool VLVUNEConnectionPlayback::takeRestart() {
    if (!m_pendingSource)
        return false;
    m_source = m_pendingSource;
    m_pendingSource = nullptr;
    return true;
}

void VLVUNEConnectionPlayback::forgetPlayedChannels() {
    m_playedVideoChannel = -1;
    m_playedSoundChannel = -1;
}
