// A text label drawn on a filled rounded rectangle in its background colour. It can paint itself
// into its own bitmap at once, without being in a scene, so that the picture serves as an image
// elsewhere (the alert's buttons, the viewer's captions).
#pragma once

#include "controls/KGLTextLabel.h"

K_CLASS_STATICS(VLGLRoundedRectLabel);

class VLGLRoundedRectLabel : public KInherits<KGLTextLabel, VLGLRoundedRectLabel_statics::typeNameVal> {
public:
    VLGLRoundedRectLabel();
    ~VLGLRoundedRectLabel() override;
    void drawRectNonatomic(const KRect& rect, KBitmapCanvas* canvas) override;

    // Sets the frame directly and keeps the label's bitmap at the frame's pixel size; a frame
    // without area drops the bitmap.
    void setFrameAndBitmap(const KRect& frame);
    // Paints the label into its bitmap now, when it has one and something changed.
    void drawIntoBitmap();

    // In points; set directly.
    float cornerRadius = 10;
};
