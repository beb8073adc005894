// Sprites that show a bitmap larger than one texture can be: the bitmap (key 13) is cut into
// tiles of its own textures and meshes (KGLTileGrid) drawn side by side in points at the
// sprite's origin. KGLTiledSprite builds its tiles in the prepare pass once the bitmap's pixel
// size equals the frame's; KGLUpdatableTiledSprite builds them when an update is asked for
// (key 25) and then re-uploads only the tiles that the collected dirty rectangles touch.
#pragma once

#include "controls/KGLTiledSpriteBase.h"

K_CLASS_STATICS(KGLTiledSprite);
K_CLASS_STATICS(KGLUpdatableTiledSprite);

enum KGLTiledSpriteKey : int32_t {
    KGLKeyTiledContent = 13,
    KGLKeyTiledFilteringMode = 15,
    KGLKeyTileSize = 21,
    KGLKeyBitmapScale = 22,
    KGLKeyGridCount = 23,
    KGLKeyImageSize = 24,
    KGLKeyUpdateRequest = 25,
    KGLKeyUpdatableFlag = 26,
    KGLKeyDirtyRect = 27,
};

class KGLTiledSprite : public KInherits<KGLTiledSpriteBase, KGLTiledSprite_statics::typeNameVal> {
public:
    KGLTiledSprite();

    // The bitmap scale and the image size, then the shared keys.
    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    void render(KGLRenderInfo* info) override;
    void rebuildTiles() override;

    // Transactional, and as the caller sees them.
    double bitmapScale();
    void setBitmapScale(double scale);
    KIntSize imageSize();
    void setImageSize(const KIntSize& size);

    // Direct; they take the grid's lock, so another thread may call them while tiles upload.
    void setImageSizeNonatomic(const KIntSize& size);
    void setBitmapScaleNonatomic(double scale);

    // The part of the bitmap that the tile at (x, y) (image pixels from the top) reads.
    KIntRect tileSourceRect(int64_t x, int64_t y) override;
    KBitmap* contentBitmapNonatomic() const { return m_bitmap.get(); }
    const KIntSize& imageSizeNonatomic() const { return m_imageSize; }

protected:
    // Once the bitmap's pixel size equals the frame's.
    bool tilesWanted() override;
    KIntSize m_imageSize{0, 0};
    double m_bitmapScale = 1.0;
    KMatrix m_secondMatrix;
};

// Dirty rectangles in image pixels, y from the top.
class KGLUpdatableTiledSprite
    : public KInherits<KGLUpdatableTiles<KGLTiledSprite, KGLKeyUpdateRequest, KGLKeyUpdatableFlag, KGLKeyDirtyRect>,
                       KGLUpdatableTiledSprite_statics::typeNameVal> {};
