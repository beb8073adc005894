// Recording a session, as a protocol connection that can do it offers it: the recording control
// writes the running session into a stream until it is stopped. Playing one back is
// MVLPlaybackControl's.
#pragma once

#include "connection/MVLPlaybackControl.h"
#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

class KOutputStream;

K_CLASS_STATICS(MVLRecordingControl);

class MVLRecordingControl : public MObject {
    K_INTERFACE(MVLRecordingControl, MObject)
public:
    virtual KResult startRecording(KOutputStream* stream) = 0;
    virtual void finishRecording() = 0;
};
