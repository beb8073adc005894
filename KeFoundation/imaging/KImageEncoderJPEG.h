// Bitmaps as JPEG files through libjpeg, with a settable quality; file format 1.
#pragma once

#include "imaging/KImageEncoder.h"
#include "imaging/MImageEncoderQuality.h"

K_CLASS_STATICS(KImageEncoderJPEG);

class KImageEncoderJPEG
    : public KInheritsImplements1<KImageEncoder, MImageEncoderQuality, KImageEncoderJPEG_statics::typeNameVal> {
public:
    KImageEncoderJPEG() = default;
    ~KImageEncoderJPEG() override = default;

    // Replaces data with the file, rows in display order. KResultInvalidArguments for null arguments; KResultFail when
    // libjpeg fails (an empty bitmap, say), with data emptied. Never ends the process.
    KResult encodeBitmap(KBitmap* bitmap, KMutableData* data) override;
    bool canEncodeFormat(int32_t format) override { return format == KImageFormatJPEG; }
    KResult prepareForFormat(int32_t format) override { return format == KImageFormatJPEG ? KResultOK : KResultFail; }

    // Stored as given; libjpeg gets the integer part of quality x 100 (clamped by libjpeg to
    // 1 ... 100).
    void setQuality(float quality) override { m_quality = quality; }
    float quality() const { return m_quality; }
    // The libjpeg quality for a quality setting.
    static int libraryQuality(float quality);

private:
    float m_quality = 0.7f;
};
