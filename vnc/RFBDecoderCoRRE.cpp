/*
 * Hands rectangles of all three depths to the RRE decoder's shared sub-rectangle routine with
 * identical arguments; the depth itself is not passed, only the decoder.
 */
#include "RFBDecoderCoRRE.h"

#include "RFBDecoderRRE.h"

KResult RFBDecoderCoRRE::decode8(int64_t x, int64_t y, int64_t width, int64_t height) {
    return RFBDecoderRRE::decodeSubrectangles(this, 1, x, y, width, height);
}

KResult RFBDecoderCoRRE::decode16(int64_t x, int64_t y, int64_t width, int64_t height) {
    return RFBDecoderRRE::decodeSubrectangles(this, 1, x, y, width, height);
}

KResult RFBDecoderCoRRE::decode32(int64_t x, int64_t y, int64_t width, int64_t height) {
    return RFBDecoderRRE::decodeSubrectangles(this, 1, x, y, width, height);
}
