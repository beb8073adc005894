// Recording and playing back a session, as a protocol connection that can do it offers it: the
// recording control writes the running session into a stream until it is stopped; the playback
// control plays a recording from a stream at a speed of numerator / denominator.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

class KInputStream;
class KOutputStream;

K_CLASS_STATICS(MVLRecordingControl);
K_CLASS_STATICS(MVLPlaybackControl);

class MVLRecordingControl : public MObject {
    K_INTERFACE(MVLRecordingControl, MObject)
public:
    virtual KResult beginRecording(KOutputStream* stream) = 0;
    virtual void stopRecording() = 0;
};

class MVLPlaybackControl : public MObject {
    K_INTERFACE(MVLPlaybackControl, MObject)
public:
    virtual KResult startPlayback(KInputStream* stream) = 0;
    // -1 while nothing plays.
    virtual KResult setPlaybackSpeed(int32_t numerator, int32_t denominator) = 0;
};
