// Sprites that show a bitmap larger than one texture can be: the bitmap (key 13) is cut into
// tiles of its own textures and meshes (KGLTileGrid) drawn side by side in points at the
// sprite's origin. KGLTiledSprite builds its tiles in the prepare pass once the bitmap's pixel
// size equals the frame's; KGLUpdatableTiledSprite builds them when an update is asked for
// (key 25) and then re-uploads only the tiles that the collected dirty rectangles touch.
#pragma once

#include "controls/KGLTileGrid.h"
#include "scene/KGLIntValues.h"

#include "scene/KGLSprite.h"

class KBitmap;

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

class KGLTiledSprite : public KInherits<KGLSprite, KGLTiledSprite_statics::typeNameVal> {
public:
    KGLTiledSprite();
    ~KGLTiledSprite() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    // The render manager and the textured effect; no shared quad.
    void setDefaultsFromRenderManager(KGLRenderManager* manager) override;
    KMatrix prepare(KGLPrepareInfo* info) override;
    void render(KGLRenderInfo* info) override;
    // Keeps the bitmap (no texture of its own) and marks the grid for a rebuild.
    virtual void setContentBitmapNonatomic(KBitmap* bitmap);
    void setFilteringModeNonatomic(int32_t mode) override;
    // The bitmap of key 13 is the content: no single texture is made of it.
    void setTextureNonatomic(KBitmap* bitmap) override { setContentBitmapNonatomic(bitmap); }
    virtual void rebuildTiles();

    // Transactional, and as the caller sees them.
    void setContentBitmap(KBitmap* bitmap);
    KSmartPtr<KBitmap> contentBitmap();
    KIntSize tileSize();
    void setTileSize(const KIntSize& size);
    double bitmapScale();
    void setBitmapScale(double scale);
    // Stays 1: no key handler takes it.
    int32_t gridCount();
    void setGridCount(int32_t count);
    KIntSize imageSize();
    void setImageSize(const KIntSize& size);

    // Direct; they take the grid's lock, so another thread may call them while tiles upload.
    void setTileSizeNonatomic(const KIntSize& size);
    void setImageSizeNonatomic(const KIntSize& size);
    void setBitmapScaleNonatomic(double scale);

    // The part of the bitmap that the tile at (x, y) (image pixels from the top) reads.
    KIntRect tileSourceRect(int64_t x, int64_t y);
    KGLTileGrid& grid() { return m_grid; }
    bool rebuildMarkNonatomic() { return m_grid.rebuildMark; }
    KBitmap* contentBitmapNonatomic() const { return m_bitmap.get(); }
    const KIntSize& imageSizeNonatomic() const { return m_imageSize; }

protected:
    KGLTileGrid::SourceRect sourceRectFunction();
    KMatrix prepareSprite(KGLPrepareInfo* info);

    KSmartPtr<KBitmap> m_bitmap;
    KIntSize m_imageSize{0, 0};
    double m_bitmapScale = 1.0;
    KGLTileGrid m_grid;
    KPoint m_viewportOrigin{0, 0};
    KMatrix m_secondMatrix;
};

class KGLUpdatableTiledSprite : public KInherits<KGLTiledSprite, KGLUpdatableTiledSprite_statics::typeNameVal> {
public:
    KGLUpdatableTiledSprite();
    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    // The sprite's steps only: tiles are built by updates.
    KMatrix prepare(KGLPrepareInfo* info) override;
    // Keeps the bitmap without marking the grid: a bitmap of the same geometry is picked up by
    // the next update.
    void setContentBitmapNonatomic(KBitmap* bitmap) override;
    void rebuildTiles() override;

    // Transactional: an update on the render side, the flag, a dirty rectangle (image pixels, y
    // from the top).
    void requestUpdate();
    bool flag();
    void setFlag(bool flag);
    void addDirtyRect(const KIntRect& rect);

    void addDirtyRectNonatomic(const KIntRect& rect);
    // Rebuilds when the grid is marked, else uploads the tiles of the dirty rectangle; the
    // rectangle is emptied either way.
    void updateTiles();
    KIntRect dirtyRectNonatomic();

private:
    bool m_flag = true;
    KIntRect m_dirty{0, 0, 0, 0};
};
