// The recording of a live VUNE session, owned by its VLRemoteConnectionVLP: the file being
// written, the recorded session time (the time without a session left out) and the request to
// reopen the channels for a recording begun while the session runs, so that the file starts with
// their openings. The video and sound modules write their own channels' records.
//
// It keeps its state under the connection's mutex, as the rest of the connection does: every
// operation is called with that mutex held.
#pragma once

#include "session/VLPRecording.h"

#include "core/KObject.h"

#include <cstdint>

class KOutputStream;
class VLPClientAsyncImpl;
class VLRemoteConnectionVLP;

class VLVUNEConnectionRecording {
public:
    explicit VLVUNEConnectionRecording(VLRemoteConnectionVLP& connection) : m_connection(connection) {}
    VLVUNEConnectionRecording(const VLVUNEConnectionRecording&) = delete;
    VLVUNEConnectionRecording& operator=(const VLVUNEConnectionRecording&) = delete;

    // A new recording into the stream (one being written is finished first); a running session
    // is asked to reopen its channels for it.
    KResult begin(KOutputStream* stream);
    // Finishes the recording and tells the recording-state observers.
    void stop();
    // Finishes the recording as the session ends, without telling the observers.
    void finishAtEnd();
    bool isRecording() const { return m_recording != nullptr; }
    KSmartPtr<VLPRecording> recording() const { return m_recording; }
    // The session has started: the clock runs, and the file gets its header with the server's
    // version (the observers hear that the session is being written).
    void sessionStarted(VLPClientAsyncImpl* client);
    // The session broke and reconnects: the clock pauses and the file marks where.
    void sessionBroken();
    // The reconnection showed its first picture: the clock goes on.
    void sessionBack();
    void stopClock();
    // Whether a recording begun during the session waits for its channels to reopen; asking
    // clears it.
    bool takeRestart();

private:
    void finish();

    VLRemoteConnectionVLP& m_connection;
    KSmartPtr<VLPRecording> m_recording;
    bool m_started = false;
    bool m_restart = false;
    // Microseconds of recorded session time, and the monotonic start of the current stretch.
    int64_t m_recordedDuration = 0;
    int64_t m_clockStart = 0;
};
