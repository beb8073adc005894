// Bitmaps as PNG files (8-bit RGB, no alpha) through libpng; file format 0.
#pragma once

#include "imaging/KImageEncoder.h"

K_CLASS_STATICS(KImageEncoderPNG);

class KImageEncoderPNG : public KInherits<KImageEncoder, KImageEncoderPNG_statics::typeNameVal> {
public:
    KImageEncoderPNG() = default;
    ~KImageEncoderPNG() override = default;

    // Replaces data with the file; the alpha channel is dropped, rows are taken in display order
    // (a flipped bitmap from its last row in memory). KResultInvalidArguments for null arguments; KResultFail when
    // libpng cannot start or fails (an empty bitmap, say), with data emptied unless libpng never started.
    KResult encodeBitmap(KBitmap* bitmap, KMutableData* data) override;
    bool canEncodeFormat(int32_t format) override { return format == KImageFormatPNG; }
    KResult prepareForFormat(int32_t format) override { return format == KImageFormatPNG ? KResultOK : KResultFail; }
};
