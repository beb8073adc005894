// Playing a VUNE recording back as if it were live, and the recording operations, which the
// connection's recording part (VLVUNEConnectionRecording) carries out. A played file's channel
// openings start the main display's video, the further displays' and the sound on their recorded
// channels, its reconnect markers stop those modules until the next openings, and its end is
// reported to the owner.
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

// A recording takes the same state steps and module openings as a live session, with a file as its
// transport. startPlayback only stores the stream; connectPlayback later wraps it in a transport
// source and hooks up the record subscribers, which open and close video and sound modules as the
// file is read. Speed and volume are kept in members, so they can be set at any time and still
// reach modules opened later. All shared state is under m_mutex, while the direct calls into the
// sound module are made with it let go.
const char kModule[] = "RemoteConnVLP";

// The name is counted, not null-terminated, so the length is checked before memcmp reads it: four
// bytes "VIDE" do not match "VIDEO", while a longer "VIDEO2" does. A null name matches nothing.
bool nameStartsWith(const uint8_t* name, uint64_t length, const char* prefix) {
    const size_t n = std::strlen(prefix);
    return name && length >= n && std::memcmp(name, prefix, n) == 0;
}

}  // namespace

// ---- Recording (VLVUNEConnectionRecording).

KResult VLRemoteConnectionVLP::beginRecording(KOutputStream* stream) {
    // The recording part is entered with the mutex held in all three of these methods, so a start,
    // a stop and a query cannot overlap.
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_recordingPart.begin(stream);
}

void VLRemoteConnectionVLP::stopRecording() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_recordingPart.stop();
}

bool VLRemoteConnectionVLP::isRecording() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_recordingPart.isRecording();
}

// ---- Playback.

KResult VLRemoteConnectionVLP::startPlayback(KInputStream* stream) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!stream)
        return KResultInvalidArguments;
    if (m_stopped)
        return KResultFail;
    // Without a thread the stream simply becomes the source that connectPlayback opens. KResultOK
    // therefore means the stream was accepted, not that it is a readable recording.
    if (m_thread) {
        // A running player starts again from the new stream; a live session plays nothing.
        if (!m_playbackSource)
            return KResultFail;
        logMessage(kModule, this, kLogDebug, "restarting playback");
        // The new stream is parked beside the old source, which the running thread may still be
        // reading. The cancel ends that reading, and the broadcast wakes a thread that waits on
        // the condition instead.
        m_pendingPlaybackSource = stream;
        if (m_transportSource)
            m_transportSource->cancel();
        m_condition->broadcast();
        return KResultOK;
    }
    m_playbackSource = stream;
    return KResultOK;
}

bool VLRemoteConnectionVLP::isPlayback() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_playbackSource != nullptr || m_pendingPlaybackSource != nullptr;
}

KResult VLRemoteConnectionVLP::setPlaybackSpeed(int32_t numerator, int32_t denominator) {
    KSmartPtr<VLPSoundClient> sound;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        // The playback check comes before the range check, so a live session gets KResultFail even
        // for a ratio such as 0/0.
        if (!m_playbackSource || !m_transportSource)
            return KResultFail;
        if (numerator <= 0 || denominator <= 0)
            return KResultInvalidArguments;
        // Kept for later as well: connectPlayback gives the ratio to a new source, and
        // onRecordedChannelOpen gives it to a sound module opened afterwards.
        m_playbackNumerator = numerator;
        m_playbackDenominator = denominator;
        m_transportSource->setPlaybackSpeed(numerator, denominator);
        // The counted reference keeps the module alive once the mutex is let go, even if its
        // channel is closed meanwhile.
        sound = m_sound;
    }
    // The module's lock comes before this connection's.
    if (sound)
        sound->setPlaybackRate(numerator, denominator);
    return KResultOK;
}

double VLRemoteConnectionVLP::playbackPosition() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // The source counts in millionths, so 2500000 gives 2.5. A live session, or a recording not
    // opened yet, gives 0.
    return m_playbackSource && m_transportSource ? double(m_transportSource->playbackTime()) / 1e6 : 0.0;
}

double VLRemoteConnectionVLP::playbackDuration() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_playbackDuration;
}

bool VLRemoteConnectionVLP::isPlaying() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_playbackSource && m_transportSource && !m_transportSource->isPaused();
}

void VLRemoteConnectionVLP::pausePlayback() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_playbackSource && m_transportSource)
        m_transportSource->pause();
}

void VLRemoteConnectionVLP::resumePlayback() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_playbackSource || !m_transportSource)
        return;
    // The pause is lifted before the wake-ups, so a woken waiter finds the source running and does
    // not go back to sleep.
    m_transportSource->resume();
    m_transportSource->signal();
    m_condition->broadcast();
}

double VLRemoteConnectionVLP::volume() {
    KSmartPtr<VLPSoundClient> sound;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        sound = m_sound;
        if (!sound)
            return m_volume;
    }
    // The module's lock comes before this connection's.
    const double volume = sound->volume();
    KLocker<KRecursiveMutex> lock(m_mutex);
    // The module's own value is remembered, so the answer stays the same after the sound channel
    // closes and the next sound module starts with it.
    m_volume = volume;
    return volume;
}

void VLRemoteConnectionVLP::setVolume(double volume) {
    KSmartPtr<VLPSoundClient> sound;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        // Stored even when no sound module exists yet; onRecordedChannelOpen applies it once the
        // channel opens.
        m_volume = volume;
        sound = m_sound;
    }
    if (sound)
        sound->setVolume(volume);
}

KResult VLRemoteConnectionVLP::connectPlayback() {
    KSmartPtr<VLPTransportSrc> source = kNew<VLPTransportSrc>(nullptr);
    // The subscribers run on this connection's thread inside its read, with the mutex let go.
    VLRemoteConnectionVLP* self = this;
    // Subscribed before the file is opened, so no record can arrive without its handler. The
    // lambdas hold a plain pointer and do not keep the connection alive: the source must deliver
    // nothing after the connection is gone.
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
    const KResult r = source->openPlayback(m_playbackSource.get(), version, &info);
    // A failed open returns before m_transportSource and the duration are touched. The precise
    // code goes to the log only; the caller gets one common error.
    if (r < 0) {
        logMessage(kModule, this, kLogDebug, "the recording does not open: %d", int(r));
        return KResultVLPBadPlaybackFile;
    }
    logMessage(kModule, this, kLogDebug, "playing a recording of server version %d.%d.%d", int(version[0]),
               int(version[1]), int(version[2]));
    KSmartPtr<KNumber> duration = info ? info->objectOfClassForKey<KNumber>(KSTR("duration")) : nullptr;
    // The file's duration is in thousandths, so 90500 becomes 90.5, on the same scale as
    // playbackPosition. A recording without one reports 0.
    m_playbackDuration = duration ? duration->doubleValue() / 1000.0 : 0.0;
    KSmartPtr<KString> machine = info ? info->objectOfClassForKey<KString>(KSTR("machineuid")) : nullptr;
    // The pointer is null, and the step skipped, when the recording names no machine, there are no
    // settings, or the settings are of another class.
    if (VLCommonSettings* common =
            machine && m_settings ? kQueryClass<VLCommonSettings>(static_cast<MObject*>(m_settings.get())) : nullptr)
        common->setAgentMachineUID(machine.get());
    m_transportSource = source;
    source->setPlaybackSpeed(m_playbackNumerator, m_playbackDenominator);
    setState(stateClientStarted);
    // Taken once per connection: the flag stays set, so a stream opened later goes straight on to
    // its first frame without pausing for the viewer again.
    if (!m_preAuthNotified) {
        // As a live session, the recording waits for the viewer before it plays.
        m_preAuthNotified = true;
        setState(stateWaitAuth);
        // Paused before the observers are told, because one of them may call resumePlayback from
        // inside the notification; a pause after it would undo that.
        source->pause();
        performSelectorsWithObjectAndCode(authObservers, this, KResultOK);
    } else {
        setState(stateWaitFirstFrame);
    }
    return KResultOK;
}

void VLRemoteConnectionVLP::onRecordedChannelOpen(uint64_t channel, const uint8_t* name, uint64_t length) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    KSmartPtr<VLPTransportSrc> source = m_transportSource;
    // Channel numbers are kept signed with -1 for "none", so a number above INT64_MAX, which would
    // turn negative in the casts below, is refused.
    if (m_stopped || !source || channel > uint64_t(INT64_MAX))
        return;
    if (nameStartsWith(name, length, "VIDEO")) {
        // The first video opening becomes the main display, and others are further displays as
        // long as it exists. With VIDEO on 3, VIDEO on 5 and SOUND on 7, channel 3 is the main one
        // and 5 a further one. After 3 closes, the next VIDEO opening is the main display again.
        if (m_mainVideo) {
            logMessage(kModule, this, kLogDebug, "recorded open chan %d, adding other display", int(channel));
            openPlayedFurtherDisplay(source.get(), int64_t(channel));
            return;
        }
        m_playedVideoChannel = int64_t(channel);
        // The destination is null because a recording has no server to send to.
        openMainVideo(source.get(), nullptr, int64_t(channel));
    } else if (nameStartsWith(name, length, "SOUND")) {
        // A second sound opening is ignored and its number not stored, so its later close cannot
        // stop the module that is playing.
        if (m_sound)
            return;
        m_playedSoundChannel = int64_t(channel);
        openSound(source.get(), nullptr, int64_t(channel));
        if (KSmartPtr<VLPSoundClient> sound = m_sound) {
            const int64_t numerator = m_playbackNumerator, denominator = m_playbackDenominator;
            const double volume = m_volume;
            // The values were copied under the mutex, which is now let go for the module calls.
            // This frees it only if the subscriber was entered without the mutex, since a
            // recursive mutex gives up one level per unlock. It is taken again for the locker's
            // destructor.
            m_mutex.unlock();
            sound->setPlaybackRate(numerator, denominator);
            sound->setVolume(volume);
            m_mutex.lock();
        }
    }
}

void VLRemoteConnectionVLP::onRecordedChannelClose(uint64_t channel) {
    KSmartPtr<VLPVideoClient> video;
    KSmartPtr<VLPSoundClient> sound;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_stopped)
            return;
        logMessage(kModule, this, kLogDebug, "recorded close of channel %d", int(channel));
        for (auto it = m_furtherDisplays.begin(); it != m_furtherDisplays.end(); ++it) {
            // This copy keeps the display alive after the erase below drops the list's reference.
            // The erase also invalidates the iterator, so the loop must end there.
            const std::shared_ptr<FurtherDisplay> display = *it;
            if (display->recordedChannel != int64_t(channel))
                continue;
            logMessage(kModule, this, kLogDebug, "closing disp %x", unsigned(display->displayID));
            if (display->added && m_renderer)
                m_renderer->removeLayer(display->added);
            display->added = nullptr;
            m_furtherDisplays.erase(it);
            layOutPlayedDisplays();
            video = display->video;
            break;
        }
        if (video) {
            // Stopping needs the mutex let go, yet the locker still releases it on return, so it
            // is taken back first.
            m_mutex.unlock();
            stopFurtherDisplays({video});
            m_mutex.lock();
            return;
        }
        const bool isVideo = m_mainVideo && m_playedVideoChannel == int64_t(channel);
        const bool isSound = m_sound && m_playedSoundChannel == int64_t(channel);
        if (isVideo) {
            logMessage(kModule, this, kLogDebug, "closing main video channel");
            video = m_mainVideo;
            // Cleared under the mutex before the module is stopped: onDisplayInfo then ignores
            // late reports from it, and the next video opening finds the main place free.
            m_mainVideo = nullptr;
            m_playedVideoChannel = -1;
        }
        if (isSound) {
            logMessage(kModule, this, kLogDebug, "closing main sound channel");
            sound = m_sound;
            m_sound = nullptr;
            m_playedSoundChannel = -1;
        }
        if (!isVideo && !isSound)
            logMessage(kModule, this, kLogDebug, "channel %d for close is not found", int(channel));
    }
    // Runs after the locked scope has ended; a null argument stands for a module that this close
    // does not concern.
    stopChannels(video.get(), nullptr, nullptr, sound.get());
}

void VLRemoteConnectionVLP::onRecordedReconnect() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_stopped)
        return;
    // The recorded session reconnected here: its modules stop, the picture stays as it was, and
    // the next openings of the file start them again.
    logMessage(kModule, this, kLogDebug, "recorded reconnect");
    KResult next = KResultOK;
    // The marker goes through the same failure handling as a lost connection. The session ends
    // only if that handling sets a negative result; next starts as KResultOK, so leaving it alone
    // lets playback go on. m_stopped is read again in case it changed during the call.
    if (handleFailure(KResultVLPReconnectMarker, &next) && next < 0 && !m_stopped)
        failWith(next, nullptr);
}

void VLRemoteConnectionVLP::onRecordedEnd() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_stopped)
        return;
    logMessage(kModule, this, kLogDebug, "recorded EOF");
    // Called with the mutex held; it is recursive, so an observer may call the playback methods
    // from the same thread. Reaching the end changes no state here, which leaves the next step to
    // the owner.
    performSelectorsWithObject(m_playbackEndedObservers, this);
}
