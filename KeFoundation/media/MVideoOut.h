// The sample sink of video outputs.
#pragma once

#include "media/MMediaDest.h"

K_CLASS_STATICS(MVideoOut);

class MVideoOut : public MMediaDest {
    K_INTERFACE(MVideoOut, MMediaDest)
};
