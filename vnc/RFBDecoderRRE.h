// RRE rectangles (encoding 2): a background and a list of solid sub-rectangles with 16-bit
// coordinates. CoRRE shares the reading with 8-bit coordinates.
#pragma once

#include "RFBDecoder.h"

K_CLASS_STATICS(RFBDecoderRRE);

class RFBDecoderRRE : public KInherits<RFBDecoder, RFBDecoderRRE_statics::typeNameVal> {
public:
    KResult decode8(int64_t x, int64_t y, int64_t width, int64_t height) override;
    KResult decode16(int64_t x, int64_t y, int64_t width, int64_t height) override;
    KResult decode32(int64_t x, int64_t y, int64_t width, int64_t height) override;

    // The common body: count, background, then count records of a pixel and four coordinates of
    // `coordinateBytes` bytes each (2 for RRE, 1 for CoRRE). Every record is checked against the
    // rectangle before anything is drawn.
    static KResult decodeSubrectangles(RFBDecoder* decoder, int64_t coordinateBytes, int64_t x, int64_t y,
                                       int64_t width, int64_t height);
};
