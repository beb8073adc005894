/*
 * Connects a sprite's keys and render passes to its tile grid. Setters store the bitmap or tile
 * size and mark the grid; prepare, on finding the mark, lets the family rebuild through
 * rebuildGrid, and the family's render ends in drawTiles. The grid's mutex guards the shared
 * bitmap, sizes and mark. It is taken again in nested calls, such as prepare to rebuildTiles to
 * rebuildGrid, so it has to stay recursive.
 */
#include "controls/KGLTiledSpriteBase.h"

#include "core/KNumber.h"
#include "imaging/KBitmap.h"
#include "scene/KGLEffect.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"

// Runs while the sprite still knows its render manager, through which the grid gives up its
// textures and meshes before it is destroyed as a member.
KGLTiledSpriteBase::~KGLTiledSpriteBase() { m_grid.releaseThrough(renderManager()); }

bool KGLTiledSpriteBase::setValueForKey(KObject* value, int32_t key) {
    MObject* object = static_cast<MObject*>(value);
    // The key numbers are members set by the family, not constants, so they are compared one by
    // one instead of in a switch.
    if (key == m_keys.content) {
        setContentBitmapNonatomic(kQueryClass<KBitmap>(object));
        return true;
    }
    if (key == m_keys.filteringMode) {
        KNumber* number = kQueryClass<KNumber>(object);
        setFilteringModeNonatomic(number ? number->intValue() : 0);
        return true;
    }
    if (key == m_keys.tileSize) {
        KGLNIntSizeValue* size = kQueryClass<KGLNIntSizeValue>(object);
        setTileSizeNonatomic(size ? size->size() : KIntSize{0, 0});
        return true;
    }
    // The tiles draw through meshes of their own, not a shared vertex buffer.
    if (key == 12)
        return true;
    return KGLSprite::setValueForKey(value, key);
}

KSmartPtr<KObject> KGLTiledSpriteBase::valueForKey(int32_t key) {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    if (key == m_keys.content)
        return KSmartPtr<KObject>(m_bitmap.get());
    if (key == m_keys.filteringMode)
        return KSmartPtr<KObject>(KNumber::numberWithInt(m_grid.filteringMode).get());
    if (key == m_keys.tileSize)
        return KSmartPtr<KObject>(KGLNIntSizeValue::valueWith(m_grid.tileSize).get());
    return KGLSprite::valueForKey(key);
}

void KGLTiledSpriteBase::setDefaultsFromRenderManager(KGLRenderManager* manager) {
    setRenderManager(manager);
    setEffectType(3);
}

void KGLTiledSpriteBase::setContentBitmapNonatomic(KBitmap* bitmap) {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    m_bitmap = bitmap;
    // Marked even for the bitmap already held, so setting it again after its pixels changed
    // uploads them anew.
    m_grid.rebuildMark = true;
}

void KGLTiledSpriteBase::setFilteringModeNonatomic(int32_t mode) {
    // Both copies need the mode: valueForKey answers with the grid's, not the sprite's.
    KGLSprite::setFilteringModeNonatomic(mode);
    m_grid.setFilteringMode(mode);
}

void KGLTiledSpriteBase::setTileSizeNonatomic(const KIntSize& size) {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    m_grid.tileSize = size;
    m_grid.rebuildMark = true;
}

void KGLTiledSpriteBase::setContentBitmap(KBitmap* bitmap) { kglQueueValue(this, bitmap, m_keys.content); }

KSmartPtr<KBitmap> KGLTiledSpriteBase::contentBitmap() { return kglPendingObject<KBitmap>(this, m_keys.content); }

KIntSize KGLTiledSpriteBase::tileSize() {
    KSmartPtr<KGLNIntSizeValue> size = kglPendingObject<KGLNIntSizeValue>(this, m_keys.tileSize);
    return size ? size->size() : KIntSize{0, 0};
}

void KGLTiledSpriteBase::setTileSize(const KIntSize& size) {
    kglQueueValue(this, KGLNIntSizeValue::valueWith(size), m_keys.tileSize);
}

int32_t KGLTiledSpriteBase::gridCount() {
    KSmartPtr<KNumber> count = kglPendingObject<KNumber>(this, m_keys.gridCount);
    return count ? count->intValue() : m_grid.gridCount;
}

void KGLTiledSpriteBase::setGridCount(int32_t count) {
    kglQueueValue(this, KNumber::numberWithInt(count), m_keys.gridCount);
}

KMatrix KGLTiledSpriteBase::prepareSprite(KGLPrepareInfo* info) {
    // render subtracts this origin, so this step has to run before it in each frame. The updatable
    // sprites call this method directly and so skip the rebuild in prepare.
    m_viewportOrigin = KPoint{info->viewport.x, info->viewport.y};
    return KGLSprite::prepare(info);
}

KMatrix KGLTiledSpriteBase::prepare(KGLPrepareInfo* info) {
    {
        KLocker<KRecursiveMutex> lock(m_grid.mutex());
        // The bitmap is tested first because a family's tilesWanted may read its size.
        if (m_bitmap && m_grid.rebuildMark && tilesWanted())
            rebuildTiles();
    }
    return prepareSprite(info);
}

KGLTileGrid::SourceRect KGLTiledSpriteBase::sourceRectFunction() {
    // Holds a bare pointer to the sprite, so the function must not outlive it. The call is virtual
    // and reaches the family's own mapping.
    return [this](int64_t x, int64_t y) { return tileSourceRect(x, y); };
}

void KGLTiledSpriteBase::rebuildGrid(const KIntSize& area) {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    KGLRenderManager* manager = renderManager();
    m_grid.rebuild(manager ? manager->stateManager() : nullptr, m_bitmap, area, sourceRectFunction());
}

void KGLTiledSpriteBase::drawTiles(KGLRenderInfo* info, KGLEffect* effect, const KMatrix& tiles) {
    // One matrix and one alpha serve the whole grid; `tiles` places the area, not single tiles.
    const KMatrix mvp = projectedFromWorldNonatomic(info, tiles);
    m_grid.draw(effect, mvp, alphaNonatomic());
}
