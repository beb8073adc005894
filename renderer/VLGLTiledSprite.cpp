#include "VLGLTiledSprite.h"

#include "VLGLRectBox.h"

#include "gl/KGLOpenGLTexture.h"
#include "imaging/KBitmap.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLShaderCreator.h"
#include "scene/KGLStateManager.h"

#include <algorithm>

namespace {

bool isEmpty(const KIntRect& rect) { return rect.width <= 0 || rect.height <= 0; }

}  // namespace

VLGLTiledSprite::VLGLTiledSprite() { KGLSprite::setFilteringModeNonatomic(0); }

VLGLTiledSprite::~VLGLTiledSprite() {
    KGLRenderManager* manager = renderManager();
    for (Tile& tile : m_tiles)
        if (manager && tile.texture)
            manager->releaseOnRenderSide(tile.texture);
}

bool VLGLTiledSprite::setValueForKey(KObject* value, int32_t key) {
    switch (key) {
    case 22:
        return true;
    case VLGLTiledSpriteKeyFrameBuffer:
        setFrameBufferNonatomic(value ? kQueryClass<RFBFramebuffer>(static_cast<MObject*>(value)) : nullptr);
        return true;
    case VLGLTiledSpriteKeyChangedRect:
        if (value)
            addChangedRectNonatomic(VLGLRectBox::rectOf(value));
        return true;
    default:
        return KGLSprite::setValueForKey(value, key);
    }
}

KSmartPtr<KObject> VLGLTiledSprite::valueForKey(int32_t key) {
    switch (key) {
    case VLGLTiledSpriteKeyFrameBuffer:
        return KSmartPtr<KObject>(m_frameBuffer.get());
    case VLGLTiledSpriteKeyChangedRect:
        return VLGLRectBox::boxWith(m_changedRect);
    default:
        return KGLSprite::valueForKey(key);
    }
}

void VLGLTiledSprite::setDefaultsFromRenderManager(KGLRenderManager* manager) {
    KGLSprite::setDefaultsFromRenderManager(manager);
    setEffectType(9);
    setUserInteractionsEnabled(false);
}

void VLGLTiledSprite::setEffectNonatomic(KGLEffect* effect) {
    KGLSprite::setEffectNonatomic(effect);
    for (Tile& tile : m_tiles)
        tile.sprite->setEffectNonatomic(effect);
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
    if (frameBuffer != m_frameBuffer.get())
        m_rebuild = true;
    m_frameBuffer = frameBuffer;
}

void VLGLTiledSprite::addChangedRect(const KIntRect& rect) {
    setTransactional(VLGLRectBox::boxWith(rect), VLGLTiledSpriteKeyChangedRect);
}

void VLGLTiledSprite::addChangedRectNonatomic(const KIntRect& rect) {
    if (isEmpty(m_changedRect))
        m_changedRect = rect;
    else if (!isEmpty(rect))
        m_changedRect = KIntRect::unionRect(m_changedRect, rect);
}

void VLGLTiledSprite::setSourceRectNonatomic(const KIntRect& rect) {
    const KIntRect& old = m_sourceRect;
    if (old.x != rect.x || old.y != rect.y || old.width != rect.width || old.height != rect.height)
        m_rebuild = true;
    m_sourceRect = rect;
}

void VLGLTiledSprite::setFilteringModeNonatomic(int32_t mode) {
    if (mode == filteringModeNonatomic())
        return;
    KGLSprite::setFilteringModeNonatomic(mode);
    for (Tile& tile : m_tiles)
        if (KGLOpenGLTexture* texture = kQueryClass<KGLOpenGLTexture>(tile.texture))
            texture->setFilteringMode(mode);
}

void VLGLTiledSprite::setFrameNonatomic(const KRect& frame) {
    KGLSprite::setFrameNonatomic(frame);
    placeTiles();
}

KIntRect VLGLTiledSprite::shownRect() const {
    KIntRect whole{0, 0, 0, 0};
    if (m_frameBuffer && m_frameBuffer->bitmap()) {
        const KIntSize size = m_frameBuffer->bitmap()->size();
        whole = KIntRect{0, 0, size.width, size.height};
    }
    if (isEmpty(m_sourceRect))
        return whole;
    return KIntRect::intersection(m_sourceRect, whole);
}

void VLGLTiledSprite::placeTiles() {
    if (m_tiles.empty() || isEmpty(m_builtRect))
        return;
    const KRect& frame = frameNonatomic();
    const double sx = frame.width / double(m_builtRect.width);
    const double sy = frame.height / double(m_builtRect.height);
    for (Tile& tile : m_tiles) {
        // Scene y grows upwards: the tiled area's top row is at the frame's top.
        const double top = frame.y + frame.height - double(tile.area.y) * sy;
        const double height = double(tile.area.height) * sy;
        tile.sprite->KGLSprite::setFrameNonatomic(
            KRect{frame.x + double(tile.area.x) * sx, top - height, double(tile.area.width) * sx, height});
    }
}

bool VLGLTiledSprite::rebuildTiles(KBitmap* bitmap, const KIntRect& shown) {
    KGLRenderManager* manager = renderManager();
    KGLStateManager* state = manager ? manager->stateManager() : nullptr;
    // On the render thread with the context current: the old textures go at once.
    for (Tile& tile : m_tiles)
        removeSubObjectNonatomic(tile.sprite);
    m_tiles.clear();
    m_builtRect = shown;
    if (!state || isEmpty(shown))
        return false;
    for (int64_t y = 0; y < shown.height; y += kTileSize) {
        for (int64_t x = 0; x < shown.width; x += kTileSize) {
            Tile tile;
            tile.area = KIntRect{x, y, std::min(kTileSize, shown.width - x), std::min(kTileSize, shown.height - y)};
            tile.texture = state->createTexture(filteringModeNonatomic());
            tile.sprite = kNew<KGLSprite>();
            tile.sprite->setRenderManager(manager);
            tile.sprite->setVertexBufferKind(2);
            tile.sprite->setUserInteractionsEnabled(false);
            tile.sprite->setEffectNonatomic(effectNonatomic());
            tile.sprite->setGLTextureNonatomic(tile.texture);
            addSubObjectNonatomic(tile.sprite);
            m_tiles.push_back(tile);
        }
    }
    placeTiles();
    uploadTiles(bitmap, shown, KIntRect{0, 0, shown.width, shown.height}, true);
    return true;
}

void VLGLTiledSprite::uploadTiles(KBitmap* bitmap, const KIntRect& shown, const KIntRect& rect, bool whole) {
    if (!bitmap || !bitmap->pixels())
        return;
    const int32_t format = bitmap->format();
    const int64_t bytesPerRow = bitmap->bytesPerRow();
    const int64_t bytesPerPixel = bitmap->bytesPerPixel();
    for (Tile& tile : m_tiles) {
        const KIntRect part = KIntRect::intersection(tile.area, rect);
        if (isEmpty(part))
            continue;
        KGLOpenGLTexture* texture = kQueryClass<KGLOpenGLTexture>(tile.texture);
        if (!texture)
            continue;
        const int64_t sourceX = shown.x + part.x;
        const int64_t sourceY = shown.y + part.y;
        const uint8_t* pixels = bitmap->pixels() + sourceY * bytesPerRow + sourceX * bytesPerPixel;
        ++m_uploads;
        if (whole || !texture->hasStorage()) {
            const uint8_t* origin =
                bitmap->pixels() + (shown.y + tile.area.y) * bytesPerRow + (shown.x + tile.area.x) * bytesPerPixel;
            texture->uploadPixels(origin, KIntSize{tile.area.width, tile.area.height}, format, bytesPerRow, false);
            continue;
        }
        texture->updatePixelsInRect(pixels,
                                    KIntRect{part.x - tile.area.x, part.y - tile.area.y, part.width, part.height},
                                    format, bytesPerRow, false);
    }
}

bool VLGLTiledSprite::updateFromFrameBuffer(int32_t* flags) {
    if (!m_frameBuffer || !isEffectivelyVisibleNonatomic())
        return false;
    KLocker<KRecursiveMutex> locker(m_frameBuffer->mutex());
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
    const KIntRect shown = shownRect();
    const bool geometryChanged = m_rebuild || shown.x != m_builtRect.x || shown.y != m_builtRect.y ||
                                 shown.width != m_builtRect.width || shown.height != m_builtRect.height;
    const float scale = contentScaleNonatomic();
    if (geometryChanged || scale != m_lastContentScale) {
        if (flags)
            *flags |= geometryChanged ? (kVLGLLayoutRebuilt | kVLGLLayoutRebuiltGeometry) : kVLGLLayoutRebuilt;
        m_lastContentScale = scale;
        m_rebuild = false;
        m_changedRect = KIntRect{0, 0, 0, 0};
        return rebuildTiles(bitmap, shown);
    }
    if (flags && (*flags & kVLGLLayoutReuploadAll)) {
        if (isEmpty(shown))
            return false;
        uploadTiles(bitmap, shown, KIntRect{0, 0, shown.width, shown.height}, true);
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
    cut.x -= shown.x;
    cut.y -= shown.y;
    uploadTiles(bitmap, shown, cut, false);
    return true;
}
