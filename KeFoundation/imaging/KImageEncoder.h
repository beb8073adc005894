// Bitmaps into image files. Encoders register under "KImageEncoder"; callers ask for one by file
// format and never name an implementation.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

class KBitmap;
class KMutableData;

K_CLASS_STATICS(KImageEncoder);

// File format codes.
enum : int32_t {
    KImageFormatPNG = 0,
    KImageFormatJPEG = 1,
};

class KImageEncoder : public KInherits<KObject, KImageEncoder_statics::typeNameVal> {
public:
    KImageEncoder() = default;
    ~KImageEncoder() override = default;

    // A new encoder, prepared for the format; null when none writes it.
    static KSmartPtr<KImageEncoder> encoderForFormat(int32_t format);
    // The first registered encoder of the format that succeeds; -1 when none writes it, else
    // the last encoder's result.
    static KResult encodeBitmapInFormat(KBitmap* bitmap, KMutableData* data, int32_t format);

    // Replaces the contents of data with the encoded picture; 0 on success.
    virtual KResult encodeBitmap(KBitmap* bitmap, KMutableData* data) = 0;
    virtual bool canEncodeFormat(int32_t format) = 0;
    // 0 when the format is supported, -1 otherwise.
    virtual KResult prepareForFormat(int32_t format) = 0;
};
