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
    // True while a recording plays; read under the connection's mutex.
    virtual bool isPlayback() { return false; }
    virtual KResult startPlayback(KInputStream* stream) { return KResultNotImplemented; }
    // -1 while nothing plays.
    virtual KResult setPlaybackSpeed(int32_t numerator, int32_t denominator) { return KResultNotImplemented; }
    // The end of the played recording; null for a connection that never reports it.
    virtual VLPlaybackEndedObserverList* playbackEndedObservers() { return nullptr; }
};
