// What HEVC streams a video decoder takes, asked of every registered decoder as
// MH264DecoderParams is for H.264. No decoder of this program offers it: the VUNE video client
// asks for it all the same, so that one that does is offered to the server.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"
#include "media/MH264DecoderParams.h"

#include <cstdint>

K_CLASS_STATICS(MHEVCDecoderParams);

class MHEVCDecoderParams : public MObject {
    K_INTERFACE(MHEVCDecoderParams, MObject)
public:
    // Whether the decoder can decode HEVC on this computer at all.
    virtual bool isAvailable() = 0;
    // Either pointer may be null.
    virtual KResult codecParameters(int32_t* profile, int32_t* level) = 0;
    virtual KResult maxFrameSize(KH264MaxResolution* size) = 0;
    virtual KResult maxMacroblocks(int64_t* count) = 0;
};
