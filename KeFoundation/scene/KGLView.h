// A sprite whose picture is painted on the processor: when marked for redraw (a size change or
// setNeedsDisplay) the next layout pass paints a fresh platform bitmap through a bitmap canvas
// and hands it to the render side (key 21), where it is loaded into the sprite's GL texture.
// Subclasses paint in drawRectNonatomic; the view itself only fills an optional background.
#pragma once

#include "scene/KGLSprite.h"

class KBitmapCanvas;
class KColor;

K_CLASS_STATICS(KGLView);

enum KGLViewKey : int32_t {
    KGLKeyViewBitmap = 21,
};

class KGLView : public KInherits<KGLSprite, KGLView_statics::typeNameVal> {
public:
    KGLView();
    ~KGLView() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    void layoutIfNeeded() override;
    // A change of size asks for a redraw; a pure move does not.
    void updateFrameValue(const KRect& frame) override;

    // A platform bitmap of the frame's size in pixels; null for an empty frame.
    virtual KSmartPtr<KBitmap> createBitmap();
    // Render side: loads the bitmap into the GL texture (made on first use).
    virtual void uploadBitmapNonatomic(KBitmap* bitmap);
    // Paints the rectangle (pixels) on the canvas; the view fills its background colour.
    virtual void drawRectNonatomic(const KRect& rect, KBitmapCanvas* canvas);
    // The next layout pass redraws the view.
    virtual void setNeedsDisplay();

    // Transactional.
    void setBitmap(KBitmap* bitmap);
    // Nothing is filled while null.
    void setBackgroundColor(KColor* color);
    KColor* backgroundColor() const;
    bool needsRedraw();
    // Set by the render manager under its lock.
    void setNeedsRedrawNonatomic(bool needs) { m_needsRedraw = needs; }

private:
    bool m_needsRedraw = false;
    KSmartPtr<KObject> m_backgroundColor;
};
