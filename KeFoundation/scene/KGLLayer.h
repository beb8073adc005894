// A sprite whose picture is painted with 2-D drawing calls: it owns a bitmap the size of its frame
// in pixels, lets its subclass paint into it only after something changed (key 21, a frame or a
// scale change) and hands the result to its texture.
#pragma once

#include "scene/KGLSprite.h"

class KBitmap;
class KBitmapCanvas;
class KGLTexture;

K_CLASS_STATICS(KGLLayer);

class KGLLayer : public KInherits<KGLSprite, KGLLayer_statics::typeNameVal> {
public:
    static constexpr int32_t kKeyRedraw = 21;

    KGLLayer();
    ~KGLLayer() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    KMatrix prepare(KGLPrepareInfo* info) override;
    void setContentScaleNonatomic(float scale) override;
    void setGUIScaleNonatomic(float scale) override;
    void setThirdScaleNonatomic(float scale) override;
    void setFrameNonatomic(const KRect& frame) override;
    // Paints the content; the layer itself paints nothing.
    virtual void drawRectNonatomic(const KRect& rect, KBitmapCanvas* canvas) {}

    // The redraw happens at the first prepare after the commit.
    void setNeedsRedraw();
    bool needsRedrawNonatomic() const { return m_redraw; }
    KBitmap* bitmap() const;
    KGLTexture* paintedTexture() const;

protected:
    // For subclasses that paint their bitmap themselves, outside the prepare pass.
    void clearNeedsRedrawNonatomic() { m_redraw = false; }

private:
    bool m_redraw = false;
    KSmartPtr<KObject> m_bitmap;
    KSmartPtr<KObject> m_texture;
};
