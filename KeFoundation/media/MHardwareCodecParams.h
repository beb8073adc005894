// What a hardware codec tells about its hardware: users of the codec registry (the video
// decoding of the RDP graphics pipeline among them) ask it without linking the hardware layer.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

K_CLASS_STATICS(MHardwareCodecParams);

class MHardwareCodecParams : public MObject {
    K_INTERFACE(MHardwareCodecParams, MObject)
public:
    virtual bool isHardwareAccelerated() = 0;
    virtual KResult setHardwareAccelerated(bool enabled) = 0;
    virtual KResult getHardwareCodecInfo() = 0;
    // Whether the hardware is there and ready to decode.
    virtual bool isHardwareAvailable() = 0;
};
