// The side of a connection that plays a recorded session instead of a live one. The VUNE
// connection implements it; whoever shows live figures (such as the connected time) asks it
// first.
#pragma once

#include "core/KObject.h"

K_CLASS_STATICS(MVLPlaybackControl);

class MVLPlaybackControl : public MObject {
    K_INTERFACE(MVLPlaybackControl, MObject)
public:
    // True while a recording plays; read under the connection's mutex.
    virtual bool isPlayback() = 0;
};
