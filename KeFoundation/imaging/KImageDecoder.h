// Image files into bitmaps. Decoders register under "KImageDecoder"; callers hand the encoded
// bytes and a bitmap of the pixel format they want to decodeImageData, which asks each decoder
// in turn.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

class KBitmap;
class KData;

K_CLASS_STATICS(KImageDecoder);

class KImageDecoder : public KInherits<KObject, KImageDecoder_statics::typeNameVal> {
public:
    KImageDecoder() = default;
    ~KImageDecoder() override = default;

    // 0 when a decoder succeeded; -1 for null arguments or when no decoder is registered;
    // otherwise the last decoder's result. Platform decoders are asked before the others.
    static KResult decodeImageData(KData* data, KBitmap* bitmap);

    // Decoders that use the platform's image library.
    virtual bool isPlatformDecoder() { return false; }
    // Sizes the bitmap and converts into its format; 0 on success.
    virtual KResult decodeData(KData* data, KBitmap* bitmap) = 0;
};
