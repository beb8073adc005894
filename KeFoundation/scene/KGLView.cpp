/*
 * Draws a view's content into a bitmap and shows it as the sprite's texture. A size change or
 * setNeedsDisplay requests a redraw; layoutIfNeeded then creates a bitmap, draws into it and
 * passes it to setBitmap, and setValueForKey uploads it under the view's bitmap key. When there is
 * a render manager, m_needsRedraw is read and cleared under its lock.
 */
#include "scene/KGLView.h"

#include "scene/KGLPlatformObject.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLStateManager.h"

#include "imaging/KBitmap.h"
#include "imaging/KBitmapCanvas.h"
#include "imaging/KColor.h"

KGLView::KGLView() = default;

KGLView::~KGLView() = default;

bool KGLView::setValueForKey(KObject* value, int32_t key) {
    if (key == KGLKeyViewBitmap) {
        // Null or an object of another class leaves the present texture in place, yet the key
        // still counts as handled.
        if (KBitmap* bitmap = kQueryClass<KBitmap>(static_cast<MObject*>(value)))
            uploadBitmapNonatomic(bitmap);
        return true;
    }
    return KGLSprite::setValueForKey(value, key);
}

void KGLView::setBitmap(KBitmap* bitmap) { setTransactional(bitmap, KGLKeyViewBitmap); }

void KGLView::setBackgroundColor(KColor* color) { m_backgroundColor = color; }

KColor* KGLView::backgroundColor() const { return static_cast<KColor*>(m_backgroundColor.get()); }

bool KGLView::needsRedraw() {
    if (KGLRenderManager* manager = renderManager()) {
        KLocker<KGLRenderManager> lock(*manager);
        return m_needsRedraw;
    }
    return m_needsRedraw;
}

void KGLView::setNeedsDisplay() {
    KGLRenderManager* manager = renderManager();
    if (!manager) {
        m_needsRedraw = true;
        return;
    }
    // The commit's layout pass on the main thread does the redraw.
    manager->setNeedsLayoutForView(this);
}

// The old frame has to be read before the base class stores the new one. A mere move keeps the
// picture, as its pixels depend only on the size.
void KGLView::updateFrameValue(const KRect& frame) {
    const KRect before = this->frame();
    KGLSprite::updateFrameValue(frame);
    // Written this way a NaN counts as a change.
    if (!(frame.width == before.width) || !(frame.height == before.height))
        setNeedsDisplay();
}

KSmartPtr<KBitmap> KGLView::createBitmap() {
    const KRect current = frame();
    // Negated comparisons also turn away a NaN size.
    if (!(current.width > 0) || !(current.height > 0))
        return nullptr;
    KGLRenderManager* manager = renderManager();
    KGLStateManager* state = manager ? manager->stateManager() : nullptr;
    KSmartPtr<KBitmap> bitmap = KBitmap::platformBitmapWithFormat(0, state ? state->context() : nullptr);
    if (!bitmap)
        return nullptr;
    const double scale = contentScale();
    // Fractions are cut off: 10.6 points at scale 1.5 are 15.9 and give 15 pixels. A view under
    // one pixel comes to 0 and gets no bitmap.
    const auto width = int64_t(current.width * scale);
    const auto height = int64_t(current.height * scale);
    if (width <= 0 || height <= 0 || bitmap->resize(width, height) != 0)
        return nullptr;
    return bitmap;
}

// Unlike setTextureNonatomic, this fills only the GPU texture and does not store the bitmap, so
// textureNonatomic is unaffected.
void KGLView::uploadBitmapNonatomic(KBitmap* bitmap) {
    if (!bitmap)
        return;
    if (!glTextureNonatomic()) {
        KGLRenderManager* manager = renderManager();
        KSmartPtr<KGLTexture> texture =
            KGLTexture::textureWithFilteringMode(manager ? manager->stateManager() : nullptr, filteringModeNonatomic());
        setGLTextureNonatomic(texture);
    }
    if (KGLTexture* texture = glTextureNonatomic())
        texture->setContent(bitmap);
}

void KGLView::drawRectNonatomic(const KRect& rect, KBitmapCanvas* canvas) {
    if (KColor* color = backgroundColor())
        canvas->clearWithColor(color);
}

void KGLView::layoutIfNeeded() {
    KGLSprite::layoutIfNeeded();
    if (!needsRedraw())
        return;
    KSmartPtr<KBitmap> bitmap = createBitmap();
    // The redraw flag stays set, so a later layout pass tries again, for instance once the view
    // has a size.
    if (!bitmap)
        return;
    bitmap->lock();
    {
        // The inner block ends this canvas reference before the bitmap is unlocked.
        KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(bitmap);
        const KIntSize size = bitmap->size();
        // The rectangle is in pixels from the bitmap's origin: a view of 100 by 50 points at scale
        // 2 draws into 200 by 100.
        drawRectNonatomic(KRect{0, 0, double(size.width), double(size.height)}, canvas);
    }
    bitmap->unlock();
    setBitmap(bitmap);
    if (KGLRenderManager* manager = renderManager()) {
        KLocker<KGLRenderManager> lock(*manager);
        m_needsRedraw = false;
    } else {
        m_needsRedraw = false;
    }
}
