#include "VLGLRoundedRectLabel.h"

#include "imaging/KBitmap.h"
#include "imaging/KBitmapCanvas.h"
#include "imaging/KColor.h"

VLGLRoundedRectLabel::VLGLRoundedRectLabel() = default;

VLGLRoundedRectLabel::~VLGLRoundedRectLabel() = default;

void VLGLRoundedRectLabel::setFrameAndBitmap(const KRect& frame) {
    // The layer's frame setter keeps the bitmap at the frame's pixel size, raising the redraw
    // flag only when that size changes, and drops it for a frame without area.
    setFrameNonatomic(frame);
}

void VLGLRoundedRectLabel::drawIntoBitmap() {
    KBitmap* target = bitmap();
    const KRect& frame = frameNonatomic();
    if (!target || !needsRedrawNonatomic() || !(frame.width > 0) || !(frame.height > 0))
        return;
    KSmartPtr<KBitmap> keep(target);
    const double c = contentScaleNonatomic();
    target->lock();
    KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(target);
    if (canvas)
        drawRectNonatomic(KRect{0, 0, frame.width * c, frame.height * c}, canvas);
    canvas = nullptr;
    clearNeedsRedrawNonatomic();
    target->unlock();
}

void VLGLRoundedRectLabel::drawRectNonatomic(const KRect& rect, KBitmapCanvas* canvas) {
    if (!canvas)
        return;
    const double c = contentScaleNonatomic();
    const KRect& frame = frameNonatomic();
    const KRect& textRect = textRectNonatomic();
    KRect pixels{0, 0, frame.width * c, frame.height * c};
    if (textRect.x != 0 || textRect.y != 0 || textRect.width != 0 || textRect.height != 0)
        pixels = KRect{textRect.x * c, textRect.y * c, textRect.width * c, textRect.height * c};
    KSmartPtr<KColor> fill = backgroundColor();
    canvas->setFillColor(fill ? fill.get() : KColor::clearColor().get());
    // The background is filled, not outlined: the text sits on the label's own colour.
    canvas->fillRoundedRect(rect, double(cornerRadius) * c);
    KFont* font = scaledFontNonatomic();
    if (!textNonatomic() || !font)
        return;
    canvas->setTextColor(textColorNonatomic() ? textColorNonatomic() : KColor::blackColor().get());
    canvas->drawTextInRect(textNonatomic(), font, textAlignmentNonatomic(), lineBreakModeNonatomic(), pixels);
}
