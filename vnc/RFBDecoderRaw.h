// Raw rectangles (encoding 0): width x height pixel values, row by row.
#pragma once

#include "RFBDecoder.h"

K_CLASS_STATICS(RFBDecoderRaw);

class RFBDecoderRaw : public KInherits<RFBDecoder, RFBDecoderRaw_statics::typeNameVal> {
public:
    KResult decode8(int64_t x, int64_t y, int64_t width, int64_t height) override;
    KResult decode16(int64_t x, int64_t y, int64_t width, int64_t height) override;
    KResult decode32(int64_t x, int64_t y, int64_t width, int64_t height) override;

private:
    KResult decodeRaw(int64_t x, int64_t y, int64_t width, int64_t height);
};
