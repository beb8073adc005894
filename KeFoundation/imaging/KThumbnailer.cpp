#include "imaging/KThumbnailer.h"

#include "core/KMutableData.h"
#include "imaging/KBitmap.h"
#include "imaging/KBitmapCanvas.h"
#include "imaging/KImageEncoder.h"

KThumbnailer::KThumbnailer(int64_t width, int64_t height, KImageEncoder* encoder)
    : m_encoder(encoder), m_width(width), m_height(height) {}

KThumbnailer::~KThumbnailer() = default;

KSmartPtr<KThumbnailer> KThumbnailer::thumbnailerWithSize(int64_t width, int64_t height, KImageEncoder* encoder) {
    return kNew<KThumbnailer>(width, height, encoder);
}

KIntSize KThumbnailer::aspectFit(int64_t width, int64_t height, int64_t boxWidth, int64_t boxHeight) {
    if (width <= 0 || height <= 0)
        return KIntSize{0, 0};
    if (height * boxWidth < width * boxHeight)
        return KIntSize{boxWidth, height * boxWidth / width};
    return KIntSize{width * boxHeight / height, boxHeight};
}

KSmartPtr<KMutableData> KThumbnailer::thumbnailData(KBitmap* source, int32_t mode, uint32_t fillColor) {
    if (!source)
        return nullptr;
    KIntSize s = source->size();
    return thumbnailDataInRect(source, mode, fillColor, KIntRect{0, 0, s.width, s.height});
}

KSmartPtr<KMutableData> KThumbnailer::thumbnailDataInRect(KBitmap* source, int32_t mode, uint32_t fillColor,
                                                          KIntRect rect) {
    if (!source || !m_encoder)
        return nullptr;
    const int64_t tw = m_width, th = m_height;
    const KIntSize s = source->size();
    const int64_t sw = s.width, sh = s.height;
    // Every mode divides by these; an empty picture has no thumbnail.
    if (tw <= 0 || th <= 0 || sw <= 0 || sh <= 0 || rect.width <= 0 || rect.height <= 0)
        return nullptr;

    if (!m_bitmap || m_bitmap->format() != source->format())
        m_bitmap = KBitmap::bitmapWithFormat(source->format());

    source->lock();
    m_bitmap->lock();
    KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(m_bitmap);
    KResult sized = KResultOK;
    switch (mode) {
    case KThumbnailModeStretch:
        sized = m_bitmap->resize(tw, th);
        if (sized == KResultOK)
            canvas->drawBitmapInRect(source, rect, KIntRect{0, 0, tw, th});
        break;
    case KThumbnailModeFit: {
        KIntSize fit = aspectFit(rect.width, rect.height, tw, th);
        sized = m_bitmap->resize(fit.width, fit.height);
        if (sized == KResultOK)
            canvas->drawBitmapInRect(source, rect, KIntRect{0, 0, fit.width, fit.height});
        break;
    }
    case KThumbnailModeFill: {
        sized = m_bitmap->resize(tw, th);
        if (sized != KResultOK)
            break;
        float proportion = float(sw) / float(sh);
        float box = float(tw) / float(th);
        KIntRect crop;
        if (proportion > box) {
            int64_t n = int64_t(float(rect.height) * box);
            crop = KIntRect{(rect.width - n) / 2, 0, n, rect.height};
        } else {
            int64_t n = int64_t(float(rect.width) / box);
            crop = KIntRect{0, (rect.height - n) / 2, rect.width, n};
        }
        canvas->drawBitmapInRect(source, crop, KIntRect{0, 0, tw, th});
        break;
    }
    default: {
        sized = m_bitmap->resize(tw, th);
        if (sized != KResultOK)
            break;
        KIntSize fit = aspectFit(sw, sh, tw, th);
        int64_t bx = (tw - fit.width) / 2, by = (th - fit.height) / 2;
        if (sw * th > sh * tw) {
            canvas->fillRect(fillColor, KIntRect{0, 0, tw, by});
            canvas->fillRect(fillColor, KIntRect{0, by + fit.height, tw, th - by - fit.height});
        } else {
            canvas->fillRect(fillColor, KIntRect{0, 0, bx, th});
            canvas->fillRect(fillColor, KIntRect{bx + fit.width, 0, tw - bx - fit.width, th});
        }
        canvas->drawBitmapInRect(source, rect, KIntRect{bx, by, fit.width, fit.height});
        break;
    }
    }

    KSmartPtr<KMutableData> data;
    if (sized == KResultOK) {
        data = KMutableData::mutableData();
        if (m_encoder->encodeBitmap(m_bitmap, data) != KResultOK)
            data = nullptr;
    }
    m_bitmap->unlock();
    source->unlock();
    return data;
}
