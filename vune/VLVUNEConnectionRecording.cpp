/*
 * Carries one recording through a session. begin makes the writer, sessionStarted starts the clock
 * and writes the header, sessionBroken and sessionBack pause and resume the writer's own clock,
 * and stop or finishAtEnd closes the file through finish. The duration kept here is used for the
 * log lines.
 */
#include "VLVUNEConnectionRecording.h"

#include "VLRemoteConnectionVLP.h"

#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KThread.h"
#include "entries/VLCommonSettings.h"

namespace {
const char kModule[] = "RemoteConnVLP";
}  // namespace

KResult VLVUNEConnectionRecording::begin(KOutputStream* stream) {
    VLRemoteConnectionVLP& c = m_connection;
    if (!stream || c.m_stopped)
        return KResultInvalidArguments;
    if (c.m_playback.isPlayer() || (c.m_options & VLRemoteConnectionOptionFileTransferOnly) != 0) {
        // Only screen sessions have channels to record.
        logMessage(kModule, &c, kLogDebug, "nothing of this session is recorded");
        return KResultNotImplemented;
    }
    // A recording still being written is closed here without a call to the observers.
    if (m_recording) {
        stopClock();
        finish();
    }
    m_started = true;
    m_recording = kNew<VLPRecording>(stream);
    m_recordedDuration = 0;
    if (c.m_state > VLRemoteConnectionVLP::stateConnecting && c.m_client) {
        // The running channels are reopened on the thread, and record from their openings.
        logMessage(kModule, &c, kLogDebug, "recording starts, reconnecting");
        // The flag is set before the broadcast, so a thread woken by it finds the request in
        // takeRestart. Without a session past connecting, the header has to wait for
        // sessionStarted.
        m_restart = true;
        c.m_condition->broadcast();
    }
    return KResultOK;
}

void VLVUNEConnectionRecording::stop() {
    VLRemoteConnectionVLP& c = m_connection;
    // The clock stops before the duration is logged, so the current stretch is counted in: 2500000
    // microseconds are logged as 2.5.
    stopClock();
    m_restart = false;
    if (!m_recording)
        return;
    logMessage(kModule, &c, kLogDebug, "finishing recording with duration %f", double(m_recordedDuration) / 1e6);
    finish();
    c.m_recordingStateObservers.perform(static_cast<VLRemoteConnection*>(&c), false);
}

void VLVUNEConnectionRecording::finishAtEnd() {
    stopClock();
    if (!m_recording)
        return;
    logMessage(kModule, &m_connection, kLogDebug, "finishing recording with duration %f",
               double(m_recordedDuration) / 1e6);
    finish();
}

void VLVUNEConnectionRecording::sessionStarted(VLPClientAsyncImpl* client) {
    VLRemoteConnectionVLP& c = m_connection;
    if (!m_recording)
        return;
    m_clockStart = monotonicTimeMicroseconds();
    if (!client)
        return;
    c.m_recordingStateObservers.perform(static_cast<VLRemoteConnection*>(&c), true);
    int32_t major = 0, minor = 0, patch = 0;
    client->serverVersion(&major, &minor, &patch);
    const KResult r = m_recording->writeHeader(major, minor, patch);
    if (r < 0)
        logMessage(kModule, &c, kLogDebug, "recording header not written: %d", int(r));
}

void VLVUNEConnectionRecording::sessionBroken() {
    if (!m_recording)
        return;
    // The recording leaves the time without a session out and marks where it was broken.
    m_recording->pauseClock();
    m_recording->writeReconnectMarker();
}

void VLVUNEConnectionRecording::sessionBack() {
    if (m_recording)
        m_recording->resumeClock();
}

// A start of 0 means that the clock is not running, so a second call adds nothing. A stretch from
// 5000000 to 8000000 adds 3000000 to the duration.
void VLVUNEConnectionRecording::stopClock() {
    if (m_clockStart == 0)
        return;
    m_recordedDuration += monotonicTimeMicroseconds() - m_clockStart;
    m_clockStart = 0;
}

bool VLVUNEConnectionRecording::takeRestart() {
    const bool restart = m_restart;
    m_restart = false;
    return restart;
}

void VLVUNEConnectionRecording::finish() {
    VLRemoteConnectionVLP& c = m_connection;
    // The local reference keeps the writer alive after the member is cleared, so isRecording is
    // already false while the file is being finished.
    KSmartPtr<VLPRecording> recording = m_recording;
    m_recording = nullptr;
    if (!recording)
        return;
    KSmartPtr<KMutableDictionary> info = KMutableDictionary::dictionary();
    // Without settings or a machine UID the recording is still finished, with an empty dictionary.
    VLCommonSettings* common =
        c.m_settings ? kQueryClass<VLCommonSettings>(static_cast<MObject*>(c.m_settings.get())) : nullptr;
    if (KSmartPtr<KString> machine = common ? common->agentMachineUID() : nullptr)
        info->setObjectForKey(machine, KSTR("machineuid"));
    if (recording->finish(info.get()) < 0)
        logMessage(kModule, &c, kLogDebug, "failed to finish recording!");
}
