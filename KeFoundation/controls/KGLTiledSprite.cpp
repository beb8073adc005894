#include "controls/KGLTiledSprite.h"

#include "controls/KGLPropertyAccess.h"

#include "core/KNumber.h"
#include "imaging/KBitmap.h"
#include "scene/KGLEffect.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"

// ---- KGLTiledSprite

KGLTiledSprite::KGLTiledSprite() = default;

KGLTiledSprite::~KGLTiledSprite() { m_grid.releaseThrough(renderManager()); }

bool KGLTiledSprite::setValueForKey(KObject* value, int32_t key) {
    MObject* object = static_cast<MObject*>(value);
    switch (key) {
    case KGLKeyTiledContent:
        setContentBitmapNonatomic(kQueryClass<KBitmap>(object));
        return true;
    case KGLKeyTiledFilteringMode: {
        KNumber* number = kQueryClass<KNumber>(object);
        setFilteringModeNonatomic(number ? number->intValue() : 0);
        return true;
    }
    case KGLKeyTileSize: {
        KGLNIntSizeValue* size = kQueryClass<KGLNIntSizeValue>(object);
        setTileSizeNonatomic(size ? size->size() : KIntSize{0, 0});
        return true;
    }
    case KGLKeyBitmapScale: {
        KNumber* number = kQueryClass<KNumber>(object);
        setBitmapScaleNonatomic(number ? number->doubleValue() : 0);
        return true;
    }
    case KGLKeyImageSize: {
        KGLNIntSizeValue* size = kQueryClass<KGLNIntSizeValue>(object);
        setImageSizeNonatomic(size ? size->size() : KIntSize{0, 0});
        return true;
    }
    case 12:
        // The tiles draw through meshes of their own, not a shared vertex buffer.
        return true;
    default:
        return KGLSprite::setValueForKey(value, key);
    }
}

KSmartPtr<KObject> KGLTiledSprite::valueForKey(int32_t key) {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    switch (key) {
    case KGLKeyTiledContent:
        return KSmartPtr<KObject>(m_bitmap.get());
    case KGLKeyTiledFilteringMode:
        return KSmartPtr<KObject>(KNumber::numberWithInt(m_grid.filteringMode).get());
    case KGLKeyTileSize:
        return KSmartPtr<KObject>(KGLNIntSizeValue::valueWith(m_grid.tileSize).get());
    case KGLKeyBitmapScale:
        return KSmartPtr<KObject>(KNumber::numberWithDouble(m_bitmapScale).get());
    case KGLKeyImageSize:
        return KSmartPtr<KObject>(KGLNIntSizeValue::valueWith(m_imageSize).get());
    default:
        return KGLSprite::valueForKey(key);
    }
}

void KGLTiledSprite::setDefaultsFromRenderManager(KGLRenderManager* manager) {
    setRenderManager(manager);
    setEffectType(3);
}

void KGLTiledSprite::setContentBitmapNonatomic(KBitmap* bitmap) {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    m_bitmap = bitmap;
    m_grid.rebuildMark = true;
}

void KGLTiledSprite::setFilteringModeNonatomic(int32_t mode) {
    KGLSprite::setFilteringModeNonatomic(mode);
    m_grid.setFilteringMode(mode);
}

void KGLTiledSprite::setTileSizeNonatomic(const KIntSize& size) {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    m_grid.tileSize = size;
    m_grid.rebuildMark = true;
}

void KGLTiledSprite::setImageSizeNonatomic(const KIntSize& size) {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    m_imageSize = size;
    m_grid.rebuildMark = true;
}

void KGLTiledSprite::setBitmapScaleNonatomic(double scale) {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    m_bitmapScale = scale;
}

void KGLTiledSprite::setContentBitmap(KBitmap* bitmap) { kglQueueValue(this, bitmap, KGLKeyTiledContent); }

KSmartPtr<KBitmap> KGLTiledSprite::contentBitmap() { return kglPendingObject<KBitmap>(this, KGLKeyTiledContent); }

KIntSize KGLTiledSprite::tileSize() {
    KSmartPtr<KGLNIntSizeValue> size = kglPendingObject<KGLNIntSizeValue>(this, KGLKeyTileSize);
    return size ? size->size() : KIntSize{0, 0};
}

void KGLTiledSprite::setTileSize(const KIntSize& size) {
    kglQueueValue(this, KGLNIntSizeValue::valueWith(size), KGLKeyTileSize);
}

double KGLTiledSprite::bitmapScale() { return kglPendingDouble(this, KGLKeyBitmapScale); }

void KGLTiledSprite::setBitmapScale(double scale) {
    kglQueueValue(this, KNumber::numberWithDouble(scale), KGLKeyBitmapScale);
}

int32_t KGLTiledSprite::gridCount() {
    KSmartPtr<KNumber> count = kglPendingObject<KNumber>(this, KGLKeyGridCount);
    return count ? count->intValue() : m_grid.gridCount;
}

void KGLTiledSprite::setGridCount(int32_t count) {
    kglQueueValue(this, KNumber::numberWithInt(count), KGLKeyGridCount);
}

KIntSize KGLTiledSprite::imageSize() {
    KSmartPtr<KGLNIntSizeValue> size = kglPendingObject<KGLNIntSizeValue>(this, KGLKeyImageSize);
    return size ? size->size() : KIntSize{0, 0};
}

void KGLTiledSprite::setImageSize(const KIntSize& size) {
    kglQueueValue(this, KGLNIntSizeValue::valueWith(size), KGLKeyImageSize);
}

KIntRect KGLTiledSprite::tileSourceRect(int64_t x, int64_t y) {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    const double scale = m_bitmapScale;
    KIntRect rect{int64_t(double(x) * scale), int64_t(double(y) * scale),
                  int64_t(double(m_grid.tileSize.width) * scale), int64_t(double(m_grid.tileSize.height) * scale)};
    const KIntSize bitmapSize = m_bitmap ? m_bitmap->size() : KIntSize{0, 0};
    if (rect.x + rect.width > bitmapSize.width)
        rect.width = std::max<int64_t>(bitmapSize.width - rect.x, 0);
    if (rect.y + rect.height > bitmapSize.height)
        rect.height = std::max<int64_t>(bitmapSize.height - rect.y, 0);
    return rect;
}

KGLTileGrid::SourceRect KGLTiledSprite::sourceRectFunction() {
    return [this](int64_t x, int64_t y) { return tileSourceRect(x, y); };
}

void KGLTiledSprite::rebuildTiles() {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    KGLRenderManager* manager = renderManager();
    m_grid.rebuild(manager ? manager->stateManager() : nullptr, m_bitmap, m_imageSize, sourceRectFunction());
}

KMatrix KGLTiledSprite::prepareSprite(KGLPrepareInfo* info) {
    m_viewportOrigin = KPoint{info->viewport.x, info->viewport.y};
    return KGLSprite::prepare(info);
}

KMatrix KGLTiledSprite::prepare(KGLPrepareInfo* info) {
    {
        KLocker<KRecursiveMutex> lock(m_grid.mutex());
        if (m_bitmap && m_grid.rebuildMark) {
            const KRect& frame = frameNonatomic();
            const float scale = contentScaleNonatomic();
            const KIntSize size = m_bitmap->size();
            // Built on the first frame at which the bitmap matches the frame in pixels.
            if (size.width == int64_t(scale * frame.width) && size.height == int64_t(scale * frame.height))
                rebuildTiles();
        }
    }
    return prepareSprite(info);
}

void KGLTiledSprite::render(KGLRenderInfo* info) {
    KGLEffect* effect = effectNonatomic();
    if (!effect || !m_grid.hasTiles())
        return;
    const float scale = contentScaleNonatomic();
    const KPoint origin = treeOriginNonatomic();
    KMatrix tiles;
    tiles.initWithScaleAndTranslation(1.0f / scale, 1.0f / scale, 1.0f, float(origin.x - m_viewportOrigin.x),
                                      float(origin.y - m_viewportOrigin.y), 0.0f);
    KMatrix viewProjection, model, mvp;
    KMatrix::multiply(viewProjection, info->adjustment, m_projection);
    KMatrix::multiply(model, m_worldMatrix, tiles);
    KMatrix::multiply(mvp, viewProjection, model);
    m_grid.draw(effect, mvp, alphaNonatomic());
}

// ---- KGLUpdatableTiledSprite

KGLUpdatableTiledSprite::KGLUpdatableTiledSprite() = default;

bool KGLUpdatableTiledSprite::setValueForKey(KObject* value, int32_t key) {
    switch (key) {
    case KGLKeyUpdateRequest:
        updateTiles();
        return true;
    case KGLKeyUpdatableFlag: {
        KNumber* number = kQueryClass<KNumber>(static_cast<MObject*>(value));
        m_flag = number && number->boolValue();
        return true;
    }
    case KGLKeyDirtyRect:
        if (KGLNIntRectValue* rect = kQueryClass<KGLNIntRectValue>(static_cast<MObject*>(value)))
            addDirtyRectNonatomic(rect->rect());
        return true;
    default:
        return KGLTiledSprite::setValueForKey(value, key);
    }
}

KSmartPtr<KObject> KGLUpdatableTiledSprite::valueForKey(int32_t key) {
    if (key == KGLKeyUpdatableFlag)
        return KSmartPtr<KObject>(KNumber::numberWithBool(m_flag).get());
    return KGLTiledSprite::valueForKey(key);
}

KMatrix KGLUpdatableTiledSprite::prepare(KGLPrepareInfo* info) { return prepareSprite(info); }

void KGLUpdatableTiledSprite::setContentBitmapNonatomic(KBitmap* bitmap) {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    m_bitmap = bitmap;
}

void KGLUpdatableTiledSprite::rebuildTiles() {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    KGLTiledSprite::rebuildTiles();
    m_dirty = KIntRect{0, 0, 0, 0};
}

void KGLUpdatableTiledSprite::requestUpdate() { kglQueueValue(this, nullptr, KGLKeyUpdateRequest); }

bool KGLUpdatableTiledSprite::flag() { return kglPendingBool(this, KGLKeyUpdatableFlag); }

void KGLUpdatableTiledSprite::setFlag(bool flag) {
    kglQueueValue(this, KNumber::numberWithBool(flag), KGLKeyUpdatableFlag);
}

void KGLUpdatableTiledSprite::addDirtyRect(const KIntRect& rect) {
    kglQueueValue(this, KGLNIntRectValue::valueWith(rect), KGLKeyDirtyRect);
}

void KGLUpdatableTiledSprite::addDirtyRectNonatomic(const KIntRect& rect) {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    if (m_dirty.width != 0 && m_dirty.height != 0)
        m_dirty = KIntRect::unionRect(m_dirty, rect);
    else
        m_dirty = rect;
}

KIntRect KGLUpdatableTiledSprite::dirtyRectNonatomic() {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    return m_dirty;
}

void KGLUpdatableTiledSprite::updateTiles() {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    if (m_grid.rebuildMark) {
        // Without a bitmap nothing can be built; the mark stays for the next update.
        if (m_bitmap)
            rebuildTiles();
        return;
    }
    if (!m_bitmap) {
        m_dirty = KIntRect{0, 0, 0, 0};
        return;
    }
    m_grid.updateRect(m_bitmap, m_dirty, sourceRectFunction());
    m_dirty = KIntRect{0, 0, 0, 0};
}
