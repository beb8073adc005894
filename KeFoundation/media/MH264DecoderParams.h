// What H.264 streams a video decoder takes: the VUNE video client asks every registered decoder
// before it asks the server for video, and keeps the one with the most macroblocks.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

K_CLASS_STATICS(MH264DecoderParams);

struct KH264MaxResolution {
    int64_t width;
    int64_t height;
};

class MH264DecoderParams : public MObject {
    K_INTERFACE(MH264DecoderParams, MObject)
public:
    // Either pointer may be null.
    virtual KResult getProfileAndLevel(int32_t* profile, int32_t* level) = 0;
    virtual KResult getMaxResolution(KH264MaxResolution* size) = 0;
    virtual KResult getMaxMacroblocks(int64_t* count) = 0;
};
