/*
 * Keeps a bitmap sized to the frame in pixels, has the subclass paint it while the redraw flag is
 * up, and hands it to the texture the sprite draws with. The frame and scale setters and key 21
 * raise that flag; prepare paints, lowers it and then lets the sprite continue. Bitmap and texture
 * are created in setFrameNonatomic, so a layer that never got a frame has nothing to paint.
 */
#include "scene/KGLLayer.h"

#include "scene/KGLPlatformObject.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLStateManager.h"
#include "scene/KGLValues.h"

#include "core/KNull.h"
#include "imaging/KBitmap.h"
#include "imaging/KBitmapCanvas.h"

#include <cmath>

KGLLayer::KGLLayer() = default;

KGLLayer::~KGLLayer() {
    // The texture's GPU storage goes on the render side.
    if (m_texture)
        if (KGLRenderManager* manager = renderManager())
            manager->releaseOnRenderSide(m_texture);
}

KBitmap* KGLLayer::bitmap() const { return static_cast<KBitmap*>(m_bitmap.get()); }

KGLTexture* KGLLayer::paintedTexture() const { return static_cast<KGLTexture*>(m_texture.get()); }

bool KGLLayer::setValueForKey(KObject* value, int32_t key) {
    // The value is ignored: key 21 is a signal, which is why setNeedsRedraw can send a null object
    // with it.
    if (key == kKeyRedraw) {
        m_redraw = true;
        return true;
    }
    return KGLSprite::setValueForKey(value, key);
}

void KGLLayer::setNeedsRedraw() { setTransactional(KNull::null(), kKeyRedraw); }

void KGLLayer::setContentScaleNonatomic(float scale) {
    KGLSprite::setContentScaleNonatomic(scale);
    m_redraw = true;
    // The bitmap follows the pixel size of the frame.
    if (m_bitmap)
        setFrameNonatomic(frameNonatomic());
}

void KGLLayer::setGUIScaleNonatomic(float scale) {
    KGLSprite::setGUIScaleNonatomic(scale);
    // This scale does not enter the bitmap's size, so repainting at the same size is enough.
    m_redraw = true;
}

void KGLLayer::setThirdScaleNonatomic(float scale) {
    KGLSprite::setThirdScaleNonatomic(scale);
    m_redraw = true;
}

void KGLLayer::setFrameNonatomic(const KRect& frame) {
    KGLSprite::setFrameNonatomic(frame);
    KGLRenderManager* manager = renderManager();
    KGLStateManager* state = manager ? manager->stateManager() : nullptr;
    // The texture needs a state manager; without one it stays null and a later frame change tries
    // again.
    if (!m_texture && state)
        m_texture = KGLTexture::textureWithFilteringMode(state, filteringMode);
    if (!m_bitmap)
        m_bitmap = KBitmap::platformBitmapWithFormat(0, state ? state->context() : nullptr);
    double scale = contentScaleNonatomic();
    // Fractions are cut off: a width of 10.5 at scale 1.5 is 15.75 and gives 15 pixels. An
    // unchanged pixel size ends the method below, so moving a layer does not repaint it.
    int64_t width = int64_t(frame.width * scale), height = int64_t(frame.height * scale);
    KBitmap* b = bitmap();
    if (b && b->size().width == width && b->size().height == height)
        return;
    if (frame.width > 0 && frame.height > 0) {
        if (b && b->resize(width, height) < 0)
            m_bitmap = nullptr;
    } else {
        m_bitmap = nullptr;
    }
    m_redraw = true;
}

KMatrix KGLLayer::prepare(KGLPrepareInfo* info) {
    KBitmap* b = bitmap();
    if (!b) {
        // Nothing to paint on a frame without area; the layer only keeps the pass's matrices and
        // publishes the world matrix, so that hit tests do not see where it was before.
        m_worldMatrix = info->parentMatrix;
        m_projection = info->projection;
        if (KGLRenderManager* manager = renderManager()) {
            KLocker<KGLRenderManager> lock(*manager);
            if (!manager->isShutDown())
                setValueForKey(KGLTransformValue::valueWith(m_worldMatrix), KGLKeyWorldTransform);
        }
        return info->parentMatrix;
    }
    const KRect& frame = frameNonatomic();
    // A picking pass leaves the flag up, so the next drawing pass still paints.
    if (!info->picking && m_redraw && frame.width > 0 && frame.height > 0) {
        // Painting runs subclass code that may change the frame and so drop m_bitmap; this
        // reference keeps the locked bitmap alive until its unlock.
        KSmartPtr<KBitmap> keep(b);
        b->lock();
        KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(b);
        double scale = contentScaleNonatomic();
        drawRectNonatomic(KRect{0, 0, frame.width * scale, frame.height * scale}, canvas);
        if (KGLTexture* t = paintedTexture()) {
            t->setPixels(b);
            if (glTextureNonatomic() != t)
                setGLTextureNonatomic(t);
        }
        m_redraw = false;
        canvas = nullptr;
        b->unlock();
    }
    return KGLSprite::prepare(info);
}
