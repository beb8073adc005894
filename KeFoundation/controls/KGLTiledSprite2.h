// The second family of tiled sprites: it tiles a source rectangle of its bitmap (by default the
// whole bitmap) and stretches the tiled area over the sprite's frame, so any part of a large
// bitmap can be shown at any size. KGLUpdatableTiledSprite2 adds the dirty-rectangle path, with
// rectangles relative to the source rectangle; the renderer's frame-buffer sprite derives from it.
#pragma once

#include "controls/KGLTileGrid.h"
#include "scene/KGLIntValues.h"

#include "scene/KGLSprite.h"

class KBitmap;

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

class KGLTiledSprite2 : public KInherits<KGLSprite, KGLTiledSprite2_statics::typeNameVal> {
public:
    KGLTiledSprite2();
    ~KGLTiledSprite2() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    void setDefaultsFromRenderManager(KGLRenderManager* manager) override;
    KMatrix prepare(KGLPrepareInfo* info) override;
    void render(KGLRenderInfo* info) override;
    // Keeps the bitmap, marks the grid and makes the whole bitmap the source rectangle.
    virtual void setContentBitmapNonatomic(KBitmap* bitmap);
    void setFilteringModeNonatomic(int32_t mode) override;
    // The bitmap of key 13 is the content: no single texture is made of it.
    void setTextureNonatomic(KBitmap* bitmap) override { setContentBitmapNonatomic(bitmap); }
    virtual void rebuildTiles();

    void setContentBitmap(KBitmap* bitmap);
    KSmartPtr<KBitmap> contentBitmap();
    KIntSize tileSize();
    void setTileSize(const KIntSize& size);
    int32_t gridCount();
    void setGridCount(int32_t count);
    KIntRect sourceRect();
    void setSourceRect(const KIntRect& rect);

    void setTileSizeNonatomic(const KIntSize& size);
    // A rectangle that differs in any field marks the grid for a rebuild.
    void setSourceRectNonatomic(const KIntRect& rect);
    KIntRect sourceRectNonatomic();
    // The part of the bitmap that the tile at (x, y) of the area (y from the top) reads.
    KIntRect tileSourceRect(int64_t x, int64_t y);
    KGLTileGrid& grid() { return m_grid; }
    bool rebuildMarkNonatomic() { return m_grid.rebuildMark; }
    const KIntSize& areaSizeNonatomic() const { return m_areaSize; }

protected:
    KGLTileGrid::SourceRect sourceRectFunction();
    KMatrix prepareSprite(KGLPrepareInfo* info);

    KSmartPtr<KBitmap> m_bitmap;
    KIntSize m_areaSize{0, 0};
    KIntRect m_sourceRect{0, 0, 0, 0};
    KGLTileGrid m_grid;
    KPoint m_viewportOrigin{0, 0};
};

class KGLUpdatableTiledSprite2 : public KInherits<KGLTiledSprite2, KGLUpdatableTiledSprite2_statics::typeNameVal> {
public:
    KGLUpdatableTiledSprite2();
    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    KMatrix prepare(KGLPrepareInfo* info) override;
    // Only keeps the bitmap: neither the mark nor the source rectangle changes.
    void setContentBitmapNonatomic(KBitmap* bitmap) override;
    void rebuildTiles() override;

    void requestUpdate();
    bool flag();
    void setFlag(bool flag);
    void addDirtyRect(const KIntRect& rect);
    // In area pixels (relative to the source rectangle), y from the top.
    void addDirtyRectNonatomic(const KIntRect& rect);
    void updateTiles();
    KIntRect dirtyRectNonatomic();

private:
    bool m_flag = true;
    KIntRect m_dirty{0, 0, 0, 0};
};
