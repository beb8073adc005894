/*
 * Decodes image bytes with Qt and puts the result into the caller's bitmap. A KBitmapQt takes the
 * decoded QImage directly; another class is resized under its lock and drawn on through a canvas.
 */
#include "imagingqt/KImageDecoderQt.h"

#include "core/KData.h"
#include "imaging/KBitmapCanvas.h"
#include "imagingqt/KBitmapQt.h"

#include <climits>

KResult KImageDecoderQt::decodeData(KData* data, KBitmap* bitmap) {
    if (!bitmap || !data || data->length() == 0 || !data->bytes())
        return KResultInvalidArguments;
    // QImage::fromData is given an int length, so longer input is refused before the cast.
    if (data->length() > uint64_t(INT_MAX))
        return KResultFail;
    KBitmapQt* qtBitmap = kQueryClass<KBitmapQt>(bitmap);
    QImage image = QImage::fromData(static_cast<const uchar*>(data->bytes()), int(data->length()));
    if (image.isNull())
        return KResultFail;
    if (qtBitmap) {
        qtBitmap->setImage(image);
        return KResultOK;
    }
    KSmartPtr<KBitmapQt> decoded = kNew<KBitmapQt>(image);
    bitmap->lock();
    KResult result = bitmap->resize(image.width(), image.height());
    if (result == KResultOK) {
        KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(bitmap);
        result = canvas->drawBitmapAtPoint(decoded, 0, 0);
    }
    // Reached after a failed resize too, which keeps lock and unlock paired.
    bitmap->unlock();
    return result;
}
