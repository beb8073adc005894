// CoRRE rectangles (encoding 4): RRE with 8-bit sub-rectangle coordinates.
#pragma once

#include "RFBDecoder.h"

// Has to stand before the class, whose base takes its typeNameVal argument from the
// RFBDecoderCoRRE_statics scope named here.
K_CLASS_STATICS(RFBDecoderCoRRE);

class RFBDecoderCoRRE : public KInherits<RFBDecoder, RFBDecoderCoRRE_statics::typeNameVal> {
public:
    KResult decode8(int64_t x, int64_t y, int64_t width, int64_t height) override;
    KResult decode16(int64_t x, int64_t y, int64_t width, int64_t height) override;
    KResult decode32(int64_t x, int64_t y, int64_t width, int64_t height) override;
};
