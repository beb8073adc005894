/*
 * Tiles a source rectangle of the bitmap and stretches the result over the sprite's frame. A new
 * bitmap or a changed rectangle marks the grid; rebuildTiles then records the rectangle's size as
 * the tiled area and has the grid read the bitmap through tileSourceRect. render scales by that
 * recorded area, not by the current rectangle, so tiles already built keep their proportions until
 * the next rebuild.
 */
#include "controls/KGLTiledSprite2.h"

#include "controls/KGLPropertyAccess.h"

#include "core/KNumber.h"
#include "imaging/KBitmap.h"
#include "scene/KGLEffect.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"

#include <algorithm>

namespace {

// In the order of the Keys struct. The numbers are this family's own: 22 is the grid count here
// but the bitmap scale in KGLTiledSprite, so keys cannot be shared between the two.
const KGLTiledSpriteBase::Keys kTiledSprite2Keys = {KGLKeyTiled2Content, KGLKeyTiled2FilteringMode,
                                                    KGLKeyTiled2TileSize, KGLKeyTiled2GridCount};

}  // namespace

KGLTiledSprite2::KGLTiledSprite2() : KInherits(kTiledSprite2Keys) {}

bool KGLTiledSprite2::setValueForKey(KObject* value, int32_t key) {
    if (key == KGLKeyTiled2SourceRect) {
        KGLNIntRectValue* rect = kQueryClass<KGLNIntRectValue>(static_cast<MObject*>(value));
        setSourceRectNonatomic(rect ? rect->rect() : KIntRect{0, 0, 0, 0});
        return true;
    }
    return KGLTiledSpriteBase::setValueForKey(value, key);
}

KSmartPtr<KObject> KGLTiledSprite2::valueForKey(int32_t key) {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    if (key == KGLKeyTiled2SourceRect)
        return KSmartPtr<KObject>(KGLNIntRectValue::valueWith(m_sourceRect).get());
    return KGLTiledSpriteBase::valueForKey(key);
}

void KGLTiledSprite2::setContentBitmapNonatomic(KBitmap* bitmap) {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    KGLTiledSpriteBase::setContentBitmapNonatomic(bitmap);
    const KIntSize size = bitmap ? bitmap->size() : KIntSize{0, 0};
    // Replaces any rectangle chosen before, so a caller that wants only a part must set the source
    // rectangle after the bitmap. Without a bitmap the rectangle becomes empty.
    m_sourceRect = KIntRect{0, 0, size.width, size.height};
}

void KGLTiledSprite2::setSourceRectNonatomic(const KIntRect& rect) {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    // Setting the same rectangle again leaves the mark alone and so costs no rebuild.
    if (rect.x != m_sourceRect.x || rect.y != m_sourceRect.y || rect.width != m_sourceRect.width ||
        rect.height != m_sourceRect.height)
        m_grid.rebuildMark = true;
    m_sourceRect = rect;
}

KIntRect KGLTiledSprite2::sourceRectNonatomic() {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    return m_sourceRect;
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
    // These edges must follow each cut below, since the bitmap check compares against them. Take a
    // source from x = 100, 600 wide, and the tile at x = 512: it starts at 612, and its edge moves
    // from 868 to 700, leaving width 88. In a bitmap 800 wide, a stale 868 would pass the check
    // below and widen the tile to 188, past the source.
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

void KGLTiledSprite2::rebuildTiles() {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    m_areaSize = KIntSize{m_sourceRect.width, m_sourceRect.height};
    rebuildGrid(m_areaSize);
}

void KGLTiledSprite2::render(KGLRenderInfo* info) {
    KGLEffect* effect = effectNonatomic();
    if (!effect || !m_grid.hasTiles())
        return;
    KIntSize area;
    {
        // Held only for the copy, so that width and height come from the same rebuild.
        KLocker<KRecursiveMutex> lock(m_grid.mutex());
        area = m_areaSize;
    }
    // Both sides are divisors below, so an empty area has to stop here.
    if (area.width <= 0 || area.height <= 0)
        return;
    const KRect& frame = frameNonatomic();
    const KPoint origin = treeOriginNonatomic();
    // Less the viewport's origin, as the plain sprite draws: in a tree that draws into its own
    // frame buffer (whose viewport is the tree's frame) the tiles land where the buffer starts.
    KMatrix tiles;
    // A frame 300 wide over an area of 600 pixels gives a factor of 0.5, so a tile of 256 pixels
    // covers 128 units of the frame.
    tiles.initWithScaleAndTranslation(
        float(frame.width / double(area.width)), float(frame.height / double(area.height)), 1.0f,
        float(frame.x + origin.x - m_viewportOrigin.x), float(frame.y + origin.y - m_viewportOrigin.y), 0.0f);
    drawTiles(info, effect, tiles);
}
