// The side of a connection that plays a recorded session instead of a live one. The VUNE
// connection implements it: it plays a recording from a stream at a speed of numerator /
// denominator, and whoever shows live figures (such as the connected time) asks it first. Its
// observer list reports, on the connection's thread, that the played recording reached its end.
#pragma once

#include "connection/VLRemoteConnectionObserverList.h"
#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

class KInputStream;
class VLRemoteConnection;

// (connection).
typedef VLRemoteConnectionObserverList<VLRemoteConnection*> VLPlaybackEndedObserverList;

K_CLASS_STATICS(MVLPlaybackControl);

class MVLPlaybackControl : public MObject {
    K_INTERFACE(MVLPlaybackControl, MObject)
public:
    // Before the connection runs the stream becomes the one to play; while it plays, the
    // playback starts again from the new stream.
    virtual KResult restartPlayback(KInputStream* stream) { return KResultNotImplemented; }
    // True while a recording plays; read under the connection's mutex.
    virtual bool isPlayback() { return false; }
    // -1 while nothing plays.
    virtual KResult setPlaybackSpeed(int32_t numerator, int32_t denominator) { return KResultNotImplemented; }
    // Seconds of recording time played so far, and the recording's length.
    virtual double playbackPosition() { return 0; }
    virtual double playbackDuration() { return 0; }
    virtual bool isPlaying() { return false; }
    virtual void pausePlayback() {}
    virtual void resumePlayback() {}
    // The played sound's volume, 1.0 at first.
    virtual double volume() { return 1.0; }
    virtual void setVolume(double) {}
    // The end of the played recording; null for a connection that never reports it.
    virtual VLPlaybackEndedObserverList* playbackEndedObservers() { return nullptr; }
};
