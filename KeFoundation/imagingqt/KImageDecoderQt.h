// Whatever Qt's image readers know (JPEG, GIF, BMP and more), into any bitmap. Asked after the
// PNG decoder.
#pragma once

#include "imaging/KImageDecoder.h"

K_CLASS_STATICS(KImageDecoderQt);

class KImageDecoderQt : public KInherits<KImageDecoder, KImageDecoderQt_statics::typeNameVal> {
public:
    KImageDecoderQt() = default;
    ~KImageDecoderQt() override = default;

    // A Qt bitmap takes the decoded image as it is (its format follows the image); any other
    // bitmap is resized and gets the pixels converted to its format. KResultInvalidArguments for missing or empty
    // input, -1 when Qt cannot decode the bytes (the bitmap is then untouched).
    KResult decodeData(KData* data, KBitmap* bitmap) override;
};
