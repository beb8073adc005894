// Small encoded pictures of a bitmap, in four fitting modes. The thumbnail bitmap is kept
// between calls and reused while the source's format stays the same, so one thumbnailer serves
// one thread at a time.
#pragma once

#include "core/KIntRect.h"
#include "core/KIntSize.h"
#include "core/KObject.h"

#include <cstdint>

class KBitmap;
class KImageEncoder;
class KMutableData;

K_CLASS_STATICS(KThumbnailer);

enum : int32_t {
    // Cropped to the thumbnail's proportions, then scaled to fill it.
    KThumbnailModeFill = 0,
    // Fitted, with bars of the fill colour; any code without a meaning of its own does this.
    KThumbnailModeFitWithBars = 1,
    KThumbnailModeStretch = 2,
    // Fitted; the thumbnail takes the fitted size.
    KThumbnailModeFit = 3,
};

class KThumbnailer : public KInherits<KObject, KThumbnailer_statics::typeNameVal> {
public:
    KThumbnailer(int64_t width, int64_t height, KImageEncoder* encoder);
    ~KThumbnailer() override;

    static KSmartPtr<KThumbnailer> thumbnailerWithSize(int64_t width, int64_t height, KImageEncoder* encoder);

    // The size (w, h) scaled to fit into the box, keeping its proportions (integer arithmetic).
    static KIntSize aspectFit(int64_t width, int64_t height, int64_t boxWidth, int64_t boxHeight);

    KSmartPtr<KMutableData> thumbnailData(KBitmap* source, int32_t mode, uint32_t fillColor);
    // Null when encoding fails, and for an empty source, rectangle or thumbnail size.
    KSmartPtr<KMutableData> thumbnailDataInRect(KBitmap* source, int32_t mode, uint32_t fillColor, KIntRect sourceRect);

    // The thumbnail bitmap of the last call (null before the first).
    KBitmap* bitmap() const { return m_bitmap; }

private:
    KSmartPtr<KImageEncoder> m_encoder;
    int64_t m_width;
    int64_t m_height;
    KSmartPtr<KBitmap> m_bitmap;
};
