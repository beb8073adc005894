// The second family of tiled sprites: it tiles a source rectangle of its bitmap (by default the
// whole bitmap) and stretches the tiled area over the sprite's frame, so any part of a large
// bitmap can be shown at any size. KGLUpdatableTiledSprite2 adds the dirty-rectangle path, with
// rectangles relative to the source rectangle; the renderer's frame-buffer sprite derives from it.
#pragma once

#include "controls/KGLTiledSpriteBase.h"

K_CLASS_STATICS(KGLTiledSprite2);
K_CLASS_STATICS(KGLUpdatableTiledSprite2);

enum KGLTiledSprite2Key : int32_t {
    KGLKeyTiled2Content = 13,
    KGLKeyTiled2FilteringMode = 15,
    KGLKeyTiled2TileSize = 21,
    KGLKeyTiled2GridCount = 22,
    KGLKeyTiled2SourceRect = 23,
    KGLKeyTiled2UpdateRequest = 24,
    KGLKeyTiled2Flag = 25,
    KGLKeyTiled2DirtyRect = 26,
};

class KGLTiledSprite2 : public KInherits<KGLTiledSpriteBase, KGLTiledSprite2_statics::typeNameVal> {
public:
    KGLTiledSprite2();

    // The source rectangle, then the shared keys.
    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    void render(KGLRenderInfo* info) override;
    // Keeps the bitmap, marks the grid and makes the whole bitmap the source rectangle.
    void setContentBitmapNonatomic(KBitmap* bitmap) override;
    void rebuildTiles() override;

    KIntRect sourceRect();
    void setSourceRect(const KIntRect& rect);

    // A rectangle that differs in any field marks the grid for a rebuild.
    void setSourceRectNonatomic(const KIntRect& rect);
    KIntRect sourceRectNonatomic();
    // The part of the bitmap that the tile at (x, y) of the area (y from the top) reads.
    KIntRect tileSourceRect(int64_t x, int64_t y) override;
    const KIntSize& areaSizeNonatomic() const { return m_areaSize; }

protected:
    KIntSize m_areaSize{0, 0};
    KIntRect m_sourceRect{0, 0, 0, 0};
};

// Dirty rectangles in area pixels (relative to the source rectangle), y from the top.
class KGLUpdatableTiledSprite2
    : public KInherits<
          KGLUpdatableTiles<KGLTiledSprite2, KGLKeyTiled2UpdateRequest, KGLKeyTiled2Flag, KGLKeyTiled2DirtyRect>,
          KGLUpdatableTiledSprite2_statics::typeNameVal> {};
