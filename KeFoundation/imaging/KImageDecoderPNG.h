// PNG files into 32-bit bitmaps through libpng. The first decoder the registry asks; data that
// is not PNG falls through to the next decoder.
#pragma once

#include "imaging/KImageDecoder.h"

#include <cstdint>

K_CLASS_STATICS(KImageDecoderPNG);

class KImageDecoderPNG : public KInherits<KImageDecoder, KImageDecoderPNG_statics::typeNameVal> {
public:
    // Pictures larger than this are refused before any pixel memory is taken: a few header
    // bytes could otherwise ask for gigabytes.
    static constexpr uint32_t kMaximumDimension = 16384;
    static constexpr uint64_t kMaximumPixels = uint64_t(8192) * 8192;

    KImageDecoderPNG() = default;
    ~KImageDecoderPNG() override = default;

    // 0 decoded; -1 when the data is not PNG or cannot be decoded (also when it is truncated,
    // corrupt or too large); KResultInvalidArguments for null arguments or a bitmap that is not RGBA32 or BGRA32.
    // Colour channels come out premultiplied by alpha. The bitmap is not resized before the
    // header has been read and accepted; a file that fails later leaves it partly written.
    KResult decodeData(KData* data, KBitmap* bitmap) override;
};
