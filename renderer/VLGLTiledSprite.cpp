#include "VLGLTiledSprite.h"

#include "VLGLOpenGLShaderCreator.h"
#include "VLGLRectBox.h"

#include "imaging/KBitmap.h"
#include "scene/KGLEffect.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLStateManager.h"

namespace {

bool isEmpty(const KIntRect& rect) { return rect.width <= 0 || rect.height <= 0; }

// A changed rectangle as either box a caller may queue.
bool rectOfValue(KObject* value, KIntRect* rect) {
    if (!value)
        return false;
    if (KGLNIntRectValue* boxed = kQueryClass<KGLNIntRectValue>(value)) {
        *rect = boxed->rect();
        return true;
    }
    if (kQueryClass<VLGLRectBox>(value)) {
        *rect = VLGLRectBox::rectOf(value);
        return true;
    }
    return false;
}

}  // namespace

// Remote pixels land on whole view pixels unless told otherwise: point sampling.
VLGLTiledSprite::VLGLTiledSprite() { setFilteringModeNonatomic(0); }

VLGLTiledSprite::~VLGLTiledSprite() = default;

bool VLGLTiledSprite::setValueForKey(KObject* value, int32_t key) {
    switch (key) {
    case KGLKeyTiled2GridCount:
        return true;
    case VLGLTiledSpriteKeyFrameBuffer:
        setFrameBufferNonatomic(value ? kQueryClass<RFBFramebuffer>(static_cast<MObject*>(value)) : nullptr);
        return true;
    case VLGLTiledSpriteKeyChangedRect: {
        KIntRect rect{0, 0, 0, 0};
        if (rectOfValue(value, &rect))
            addChangedRectNonatomic(rect);
        return true;
    }
    default:
        return KGLUpdatableTiledSprite2::setValueForKey(value, key);
    }
}

KSmartPtr<KObject> VLGLTiledSprite::valueForKey(int32_t key) {
    switch (key) {
    case VLGLTiledSpriteKeyFrameBuffer:
        return KSmartPtr<KObject>(m_frameBuffer.get());
    case VLGLTiledSpriteKeyChangedRect:
        return KSmartPtr<KObject>(KGLNIntRectValue::valueWith(m_changedRect).get());
    default:
        return KGLUpdatableTiledSprite2::valueForKey(key);
    }
}

void VLGLTiledSprite::setDefaultsFromRenderManager(KGLRenderManager* manager) {
    setRenderManager(manager);
    setEffectType(9);
    setUserInteractionsEnabled(false);
}

void VLGLTiledSprite::render(KGLRenderInfo* info) {
    KGLRenderManager* manager = renderManager();
    KGLStateManager* state = manager ? manager->stateManager() : nullptr;
    // Only the opaque screen effect ignores the picture's alpha bytes.
    if (!state || !effectNonatomic() || effectNonatomic()->type() != VLGLEffectScreenOpaque ||
        alphaNonatomic() < 1.0f) {
        KGLUpdatableTiledSprite2::render(info);
        return;
    }
    state->pushBlendState();
    state->setBlendMode(0);
    KGLUpdatableTiledSprite2::render(info);
    state->popBlendState();
}

KSmartPtr<RFBFramebuffer> VLGLTiledSprite::frameBuffer() {
    if (KGLRenderManager* manager = renderManager())
        if (KSmartPtr<KObject> pending = manager->pendingObjectForKey(this, VLGLTiledSpriteKeyFrameBuffer))
            return kQueryClass<RFBFramebuffer>(pending);
    return m_frameBuffer;
}

void VLGLTiledSprite::setFrameBuffer(RFBFramebuffer* frameBuffer) {
    setTransactional(frameBuffer, VLGLTiledSpriteKeyFrameBuffer);
}

void VLGLTiledSprite::setFrameBufferNonatomic(RFBFramebuffer* frameBuffer) {
    KLocker<KRecursiveMutex> lock(grid().mutex());
    if (frameBuffer != m_frameBuffer.get())
        grid().rebuildMark = true;
    m_frameBuffer = frameBuffer;
}

void VLGLTiledSprite::addChangedRect(const KIntRect& rect) {
    setTransactional(KGLNIntRectValue::valueWith(rect), VLGLTiledSpriteKeyChangedRect);
}

void VLGLTiledSprite::addChangedRectNonatomic(const KIntRect& rect) {
    if (isEmpty(m_changedRect))
        m_changedRect = rect;
    else if (!isEmpty(rect))
        m_changedRect = KIntRect::unionRect(m_changedRect, rect);
}

KIntRect VLGLTiledSprite::shownRect(KBitmap* bitmap) const {
    const KIntSize size = bitmap ? bitmap->size() : KIntSize{0, 0};
    const KIntRect whole{0, 0, size.width, size.height};
    if (isEmpty(m_requestedSource))
        return whole;
    return KIntRect::intersection(m_requestedSource, whole);
}

bool VLGLTiledSprite::updateFromFrameBuffer(int32_t* flags) {
    if (!m_frameBuffer || !isEffectivelyVisibleNonatomic())
        return false;
    KLocker<KRecursiveMutex> frameBufferLock(m_frameBuffer->mutex());
    if (!m_frameBuffer->isComplete())
        return false;
    KBitmap* bitmap = m_frameBuffer->bitmap();
    if (!bitmap)
        return false;
    // What changed since the last upload, taken and emptied in one step under the frame buffer's
    // lock, so that a rectangle added meanwhile waits for the next frame instead of being lost.
    KIntRect dirty{0, 0, 0, 0};
    if (m_consumesDirtyRect) {
        dirty = m_frameBuffer->dirtyRect();
        m_frameBuffer->clearDirtyRect();
    }
    KLocker<KRecursiveMutex> gridLock(grid().mutex());
    // The frame buffer's bitmap is the content; another bitmap object than the one the tiles
    // were made from is read whole again.
    if (bitmap != m_bitmap.get()) {
        setContentBitmapNonatomic(bitmap);
        grid().rebuildMark = true;
    }
    const KIntRect shown = shownRect(bitmap);
    KGLTiledSprite2::setSourceRectNonatomic(shown);
    const float scale = contentScaleNonatomic();
    bool rebuild = false;
    if (grid().rebuildMark) {
        if (flags)
            *flags |= kVLGLLayoutRebuilt | kVLGLLayoutRebuiltGeometry;
        m_lastContentScale = scale;
        rebuild = true;
    } else if (scale != m_lastContentScale) {
        if (flags)
            *flags |= kVLGLLayoutRebuilt;
        m_lastContentScale = scale;
        grid().rebuildMark = true;
        rebuild = true;
    }
    if (rebuild) {
        // Everything is read anew: what was reported is part of it.
        m_changedRect = KIntRect{0, 0, 0, 0};
        grid().gridCount = 1;
        addDirtyRectNonatomic(KIntRect{0, 0, shown.width, shown.height});
        if (isEmpty(shown)) {
            rebuildTiles();
            return false;
        }
        updateTiles();
        return true;
    }
    if (flags && (*flags & kVLGLLayoutReuploadAll)) {
        if (isEmpty(shown))
            return false;
        addDirtyRectNonatomic(KIntRect{0, 0, shown.width, shown.height});
        updateTiles();
        return true;
    }
    // Both what the client reported and what the frame buffer collected.
    KIntRect changed = m_changedRect;
    m_changedRect = KIntRect{0, 0, 0, 0};
    if (isEmpty(changed))
        changed = dirty;
    else if (!isEmpty(dirty))
        changed = KIntRect::unionRect(changed, dirty);
    KIntRect cut = KIntRect::intersection(changed, shown);
    if (isEmpty(cut))
        return false;
    // Into the tiled area's pixels.
    cut.x -= shown.x;
    cut.y -= shown.y;
    addDirtyRectNonatomic(cut);
    updateTiles();
    return true;
}
