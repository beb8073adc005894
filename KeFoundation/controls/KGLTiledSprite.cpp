/*
 * Cuts a bitmap into tiles over a given image size and draws them scaled from pixels to points.
 * Setters store their values under the grid's mutex, and a new image size also marks the grid. The
 * base's prepare asks tilesWanted and, once it agrees, calls rebuildTiles, which has the grid read
 * each tile's part of the bitmap through tileSourceRect. Until tiles exist, render draws nothing.
 */
#include "controls/KGLTiledSprite.h"

#include "controls/KGLPropertyAccess.h"

#include "core/KNumber.h"
#include "imaging/KBitmap.h"
#include "scene/KGLEffect.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"

namespace {

// Filled by position, so the order must follow the Keys struct: content, filtering mode, tile
// size, grid count.
const KGLTiledSpriteBase::Keys kTiledSpriteKeys = {KGLKeyTiledContent, KGLKeyTiledFilteringMode, KGLKeyTileSize,
                                                   KGLKeyGridCount};

}  // namespace

KGLTiledSprite::KGLTiledSprite() : KInherits(kTiledSpriteKeys) {}

bool KGLTiledSprite::setValueForKey(KObject* value, int32_t key) {
    MObject* object = static_cast<MObject*>(value);
    switch (key) {
    case KGLKeyBitmapScale: {
        KNumber* number = kQueryClass<KNumber>(object);
        // Without a number the scale becomes 0, which leaves every tile a source of no width or
        // height and so nothing to upload.
        setBitmapScaleNonatomic(number ? number->doubleValue() : 0);
        return true;
    }
    case KGLKeyImageSize: {
        KGLNIntSizeValue* size = kQueryClass<KGLNIntSizeValue>(object);
        setImageSizeNonatomic(size ? size->size() : KIntSize{0, 0});
        return true;
    }
    default:
        return KGLTiledSpriteBase::setValueForKey(value, key);
    }
}

KSmartPtr<KObject> KGLTiledSprite::valueForKey(int32_t key) {
    KLocker<KRecursiveMutex> lock(m_grid.mutex());
    switch (key) {
    case KGLKeyBitmapScale:
        return KSmartPtr<KObject>(KNumber::numberWithDouble(m_bitmapScale).get());
    case KGLKeyImageSize:
        return KSmartPtr<KObject>(KGLNIntSizeValue::valueWith(m_imageSize).get());
    default:
        return KGLTiledSpriteBase::valueForKey(key);
    }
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

double KGLTiledSprite::bitmapScale() { return kglPendingDouble(this, KGLKeyBitmapScale); }

void KGLTiledSprite::setBitmapScale(double scale) {
    kglQueueValue(this, KNumber::numberWithDouble(scale), KGLKeyBitmapScale);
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
    // Goes from image pixels to bitmap pixels, truncating. With scale 2 and 256-pixel tiles, the
    // tile at x = 256 reads 512 pixels from 512 on; a bitmap 700 wide cuts that to 188, and the
    // next tile, starting at 1024, gets width 0 instead of a negative one.
    KIntRect rect{int64_t(double(x) * scale), int64_t(double(y) * scale),
                  int64_t(double(m_grid.tileSize.width) * scale), int64_t(double(m_grid.tileSize.height) * scale)};
    const KIntSize bitmapSize = m_bitmap ? m_bitmap->size() : KIntSize{0, 0};
    if (rect.x + rect.width > bitmapSize.width)
        rect.width = std::max<int64_t>(bitmapSize.width - rect.x, 0);
    if (rect.y + rect.height > bitmapSize.height)
        rect.height = std::max<int64_t>(bitmapSize.height - rect.y, 0);
    return rect;
}

void KGLTiledSprite::rebuildTiles() { rebuildGrid(m_imageSize); }

// Uses m_bitmap unchecked because prepare tests it first. The products are truncated: a frame
// 100.3 points wide at scale 2 wants a bitmap of 200 pixels. While the sizes differ the mark stays
// set, so the next prepare asks again.
bool KGLTiledSprite::tilesWanted() {
    const KRect& frame = frameNonatomic();
    const float scale = contentScaleNonatomic();
    const KIntSize size = m_bitmap->size();
    // Built on the first frame at which the bitmap matches the frame in pixels.
    return size.width == int64_t(scale * frame.width) && size.height == int64_t(scale * frame.height);
}

void KGLTiledSprite::render(KGLRenderInfo* info) {
    KGLEffect* effect = effectNonatomic();
    if (!effect || !m_grid.hasTiles())
        return;
    const float scale = contentScaleNonatomic();
    const KPoint origin = treeOriginNonatomic();
    // The viewport's origin is taken off as the sprite's own quad takes it off, so that tiles and
    // sprites line up in a viewport that does not start at the view's corner.
    KMatrix tiles;
    // At content scale 2 a tile of 256 pixels covers 128 points.
    tiles.initWithScaleAndTranslation(1.0f / scale, 1.0f / scale, 1.0f, float(origin.x - m_viewportOrigin.x),
                                      float(origin.y - m_viewportOrigin.y), 0.0f);
    drawTiles(info, effect, tiles);
}
