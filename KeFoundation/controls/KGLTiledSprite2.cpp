#include "controls/KGLTiledSprite2.h"

#include "controls/KGLPropertyAccess.h"

#include "core/KNumber.h"
#include "imaging/KBitmap.h"
#include "scene/KGLEffect.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"

#include <algorithm>

// ---- KGLTiledSprite2

KGLTiledSprite2::KGLTiledSprite2() = default;

KGLTiledSprite2::~KGLTiledSprite2() { m_grid.releaseThrough(renderManager()); }

bool KGLTiledSprite2::setValueForKey(KObject* value, int32_t key) {
    MObject* object = static_cast<MObject*>(value);
    switch (key) {
    case KGLKeyTiled2Content:
        setContentBitmapNonatomic(kQueryClass<KBitmap>(object));
        return true;
    case KGLKeyTiled2FilteringMode: {
        KNumber* number = kQueryClass<KNumber>(object);
        setFilteringModeNonatomic(number ? number->intValue() : 0);
        return true;
    }
    case KGLKeyTiled2TileSize: {
        KGLNIntSizeValue* size = kQueryClass<KGLNIntSizeValue>(object);
        setTileSizeNonatomic(size ? size->size() : KIntSize{0, 0});
        return true;
    }
    case KGLKeyTiled2SourceRect: {
        KGLNIntRectValue* rect = kQueryClass<KGLNIntRectValue>(object);
        setSourceRectNonatomic(rect ? rect->rect() : KIntRect{0, 0, 0, 0});
        return true;
    }
    case 12:
        return true;
    default:
        return KGLSprite::setValueForKey(value, key);
    }
}

KSmartPtr<KObject> KGLTiledSprite2::valueForKey(int32_t key) {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    switch (key) {
    case KGLKeyTiled2Content:
        return KSmartPtr<KObject>(m_bitmap.get());
    case KGLKeyTiled2FilteringMode:
        return KSmartPtr<KObject>(KNumber::numberWithInt(m_grid.filteringMode).get());
    case KGLKeyTiled2TileSize:
        return KSmartPtr<KObject>(KGLNIntSizeValue::valueWith(m_grid.tileSize).get());
    case KGLKeyTiled2SourceRect:
        return KSmartPtr<KObject>(KGLNIntRectValue::valueWith(m_sourceRect).get());
    default:
        return KGLSprite::valueForKey(key);
    }
}

void KGLTiledSprite2::setDefaultsFromRenderManager(KGLRenderManager* manager) {
    setRenderManager(manager);
    setEffectType(3);
}

void KGLTiledSprite2::setContentBitmapNonatomic(KBitmap* bitmap) {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    m_bitmap = bitmap;
    m_grid.rebuildMark = true;
    const KIntSize size = bitmap ? bitmap->size() : KIntSize{0, 0};
    m_sourceRect = KIntRect{0, 0, size.width, size.height};
}

void KGLTiledSprite2::setFilteringModeNonatomic(int32_t mode) {
    KGLSprite::setFilteringModeNonatomic(mode);
    m_grid.setFilteringMode(mode);
}

void KGLTiledSprite2::setTileSizeNonatomic(const KIntSize& size) {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    m_grid.tileSize = size;
    m_grid.rebuildMark = true;
}

void KGLTiledSprite2::setSourceRectNonatomic(const KIntRect& rect) {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    if (rect.x != m_sourceRect.x || rect.y != m_sourceRect.y || rect.width != m_sourceRect.width ||
        rect.height != m_sourceRect.height)
        m_grid.rebuildMark = true;
    m_sourceRect = rect;
}

KIntRect KGLTiledSprite2::sourceRectNonatomic() {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    return m_sourceRect;
}

void KGLTiledSprite2::setContentBitmap(KBitmap* bitmap) { kglQueueValue(this, bitmap, KGLKeyTiled2Content); }

KSmartPtr<KBitmap> KGLTiledSprite2::contentBitmap() { return kglPendingObject<KBitmap>(this, KGLKeyTiled2Content); }

KIntSize KGLTiledSprite2::tileSize() {
    KSmartPtr<KGLNIntSizeValue> size = kglPendingObject<KGLNIntSizeValue>(this, KGLKeyTiled2TileSize);
    return size ? size->size() : KIntSize{0, 0};
}

void KGLTiledSprite2::setTileSize(const KIntSize& size) {
    kglQueueValue(this, KGLNIntSizeValue::valueWith(size), KGLKeyTiled2TileSize);
}

int32_t KGLTiledSprite2::gridCount() {
    KSmartPtr<KNumber> count = kglPendingObject<KNumber>(this, KGLKeyTiled2GridCount);
    return count ? count->intValue() : m_grid.gridCount;
}

void KGLTiledSprite2::setGridCount(int32_t count) {
    kglQueueValue(this, KNumber::numberWithInt(count), KGLKeyTiled2GridCount);
}

KIntRect KGLTiledSprite2::sourceRect() {
    KSmartPtr<KGLNIntRectValue> rect = kglPendingObject<KGLNIntRectValue>(this, KGLKeyTiled2SourceRect);
    return rect ? rect->rect() : KIntRect{0, 0, 0, 0};
}

void KGLTiledSprite2::setSourceRect(const KIntRect& rect) {
    kglQueueValue(this, KGLNIntRectValue::valueWith(rect), KGLKeyTiled2SourceRect);
}

KIntRect KGLTiledSprite2::tileSourceRect(int64_t x, int64_t y) {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    const KIntRect& source = m_sourceRect;
    KIntRect rect{source.x + x, source.y + y, m_grid.tileSize.width, m_grid.tileSize.height};
    int64_t right = rect.x + rect.width, bottom = rect.y + rect.height;
    if (source.width > 0 && source.height > 0) {
        if (right > source.x + source.width) {
            rect.width = source.x + source.width - rect.x;
            right = source.x + source.width;
        }
        if (bottom > source.y + source.height) {
            rect.height = source.y + source.height - rect.y;
            bottom = source.y + source.height;
        }
    }
    const KIntSize bitmapSize = m_bitmap ? m_bitmap->size() : KIntSize{0, 0};
    if (bitmapSize.width < right)
        rect.width = std::max<int64_t>(bitmapSize.width - rect.x, 0);
    if (bitmapSize.height < bottom)
        rect.height = std::max<int64_t>(bitmapSize.height - rect.y, 0);
    // A source rectangle reaching left of or above the bitmap reads nothing there.
    if (rect.x < 0 || rect.y < 0)
        rect.width = rect.height = 0;
    return rect;
}

KGLTileGrid::SourceRect KGLTiledSprite2::sourceRectFunction() {
    return [this](int64_t x, int64_t y) { return tileSourceRect(x, y); };
}

void KGLTiledSprite2::rebuildTiles() {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    m_areaSize = KIntSize{m_sourceRect.width, m_sourceRect.height};
    KGLRenderManager* manager = renderManager();
    m_grid.rebuild(manager ? manager->stateManager() : nullptr, m_bitmap, m_areaSize, sourceRectFunction());
}

KMatrix KGLTiledSprite2::prepareSprite(KGLPrepareInfo* info) {
    m_viewportOrigin = KPoint{info->viewport.x, info->viewport.y};
    return KGLSprite::prepare(info);
}

KMatrix KGLTiledSprite2::prepare(KGLPrepareInfo* info) {
    {
        KLocker<KRecursiveMutex> lock(m_grid.mutex());
        if (m_bitmap && m_grid.rebuildMark)
            rebuildTiles();
    }
    return prepareSprite(info);
}

void KGLTiledSprite2::render(KGLRenderInfo* info) {
    KGLEffect* effect = effectNonatomic();
    if (!effect || !m_grid.hasTiles())
        return;
    KIntSize area;
    {
        KLocker<KRecursiveMutex> lock(m_grid.mutex());
        area = m_areaSize;
    }
    if (area.width <= 0 || area.height <= 0)
        return;
    const KRect& frame = frameNonatomic();
    const KPoint origin = treeOriginNonatomic();
    KMatrix tiles;
    tiles.initWithScaleAndTranslation(
        float(frame.width / double(area.width)), float(frame.height / double(area.height)), 1.0f,
        float(frame.x + origin.x - m_viewportOrigin.x), float(frame.y + origin.y - m_viewportOrigin.y), 0.0f);
    KMatrix viewProjection, model, mvp;
    KMatrix::multiply(viewProjection, info->adjustment, m_projection);
    KMatrix::multiply(model, m_worldMatrix, tiles);
    KMatrix::multiply(mvp, viewProjection, model);
    m_grid.draw(effect, mvp, alphaNonatomic());
}

// ---- KGLUpdatableTiledSprite2

KGLUpdatableTiledSprite2::KGLUpdatableTiledSprite2() = default;

bool KGLUpdatableTiledSprite2::setValueForKey(KObject* value, int32_t key) {
    switch (key) {
    case KGLKeyTiled2UpdateRequest:
        updateTiles();
        return true;
    case KGLKeyTiled2Flag: {
        KNumber* number = kQueryClass<KNumber>(static_cast<MObject*>(value));
        m_flag = number && number->boolValue();
        return true;
    }
    case KGLKeyTiled2DirtyRect:
        if (KGLNIntRectValue* rect = kQueryClass<KGLNIntRectValue>(static_cast<MObject*>(value)))
            addDirtyRectNonatomic(rect->rect());
        return true;
    default:
        return KGLTiledSprite2::setValueForKey(value, key);
    }
}

KSmartPtr<KObject> KGLUpdatableTiledSprite2::valueForKey(int32_t key) {
    if (key == KGLKeyTiled2Flag)
        return KSmartPtr<KObject>(KNumber::numberWithBool(m_flag).get());
    return KGLTiledSprite2::valueForKey(key);
}

KMatrix KGLUpdatableTiledSprite2::prepare(KGLPrepareInfo* info) { return prepareSprite(info); }

void KGLUpdatableTiledSprite2::setContentBitmapNonatomic(KBitmap* bitmap) {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    m_bitmap = bitmap;
}

void KGLUpdatableTiledSprite2::rebuildTiles() {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    KGLTiledSprite2::rebuildTiles();
    m_dirty = KIntRect{0, 0, 0, 0};
}

void KGLUpdatableTiledSprite2::requestUpdate() { kglQueueValue(this, nullptr, KGLKeyTiled2UpdateRequest); }

bool KGLUpdatableTiledSprite2::flag() { return kglPendingBool(this, KGLKeyTiled2Flag); }

void KGLUpdatableTiledSprite2::setFlag(bool flag) {
    kglQueueValue(this, KNumber::numberWithBool(flag), KGLKeyTiled2Flag);
}

void KGLUpdatableTiledSprite2::addDirtyRect(const KIntRect& rect) {
    kglQueueValue(this, KGLNIntRectValue::valueWith(rect), KGLKeyTiled2DirtyRect);
}

void KGLUpdatableTiledSprite2::addDirtyRectNonatomic(const KIntRect& rect) {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    if (m_dirty.width != 0 && m_dirty.height != 0)
        m_dirty = KIntRect::unionRect(m_dirty, rect);
    else
        m_dirty = rect;
}

KIntRect KGLUpdatableTiledSprite2::dirtyRectNonatomic() {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    return m_dirty;
}

void KGLUpdatableTiledSprite2::updateTiles() {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    if (m_grid.rebuildMark) {
        if (m_bitmap)
            rebuildTiles();
        return;
    }
    if (m_bitmap)
        m_grid.updateRect(m_bitmap, m_dirty, sourceRectFunction());
    m_dirty = KIntRect{0, 0, 0, 0};
}
