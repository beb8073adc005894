// The playback of a VUNE recording, owned by its VLRemoteConnectionVLP: the recording to play
// (its presence makes the connection a player), one to start again from, the speed, the sound's
// volume and the recorded channels the played modules read. A played file's channel openings
// start the main display's video, the further displays' and the sound on their recorded
// channels, its reconnect markers stop those modules until the next openings, and its end is
// reported to the owner.
//
// It keeps its state under the connection's mutex, as the rest of the connection does; the sound
// module's lock and the transport's come before that mutex. The operations of MVLPlaybackControl
// take the mutex themselves; the others are called with it held.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

class KInputStream;
class VLRemoteConnectionVLP;

class VLVUNEConnectionPlayback {
public:
    explicit VLVUNEConnectionPlayback(VLRemoteConnectionVLP& connection) : m_connection(connection) {}
    VLVUNEConnectionPlayback(const VLVUNEConnectionPlayback&) = delete;
    VLVUNEConnectionPlayback& operator=(const VLVUNEConnectionPlayback&) = delete;

    // MVLPlaybackControl: before the session starts, the stream is played instead of a live
    // session; while it plays, it starts again from the new stream after the reconnection pause.
    KResult start(KInputStream* stream);
    bool isPlayback();
    KResult setSpeed(int32_t numerator, int32_t denominator);
    // Seconds of recording time played so far, and the recording's length.
    double position();
    double duration();
    bool isPlaying();
    void pause();
    void resume();
    // The played sound's volume (1.0 at first); kept for a sound channel opened later.
    double volume();
    void setVolume(double volume);

    // ---- With the mutex held.
    // The connection plays a recording.
    bool isPlayer() const { return m_source != nullptr; }
    // The speed and volume a sound module takes before it starts (1/1 and 1.0 until set).
    int64_t speedNumerator() const { return m_numerator; }
    int64_t speedDenominator() const { return m_denominator; }
    double storedVolume() const { return m_volume; }
    // A recording to start again from replaces the one playing; false when none waits.
    bool takeRestart();
    // Opens the recording as the session's transport, in place of a connection.
    KResult connect();
    // The played modules are stopped by a reconnect marker: the file's next openings name their
    // channels again.
    void forgetPlayedChannels();

private:
    // The played file's records, on the connection's thread inside its read, the mutex let go.
    void onRecordedChannelOpen(uint64_t channel, const uint8_t* name, uint64_t length);
    void onRecordedChannelClose(uint64_t channel);
    void onRecordedReconnect();
    void onRecordedEnd();

    VLRemoteConnectionVLP& m_connection;
    KSmartPtr<KInputStream> m_source;
    // A recording to play from its start in place of the one playing.
    KSmartPtr<KInputStream> m_pendingSource;
    double m_duration = 0;
    int64_t m_numerator = 1;
    int64_t m_denominator = 1;
    double m_volume = 1.0;
    // The channels of the played modules (read without taking the modules' locks).
    int64_t m_playedVideoChannel = -1;
    int64_t m_playedSoundChannel = -1;
};
