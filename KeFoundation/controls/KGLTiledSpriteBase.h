// What the two families of tiled sprites share: the content bitmap, the tile grid built from it
// (KGLTileGrid), the keys that every tiled sprite answers, the drawing of the tiles, and the
// dirty-rectangle path of the updatable forms (KGLUpdatableTiles). A family names its key
// numbers, how its tiles read the bitmap and where the tiled area is drawn.
#pragma once

#include "controls/KGLPropertyAccess.h"
#include "controls/KGLTileGrid.h"
#include "imaging/KBitmap.h"
#include "scene/KGLIntValues.h"

#include "scene/KGLSprite.h"

class KGLTiledSpriteBase : public KGLSprite {
public:
    // The numbers under which a family answers the shared properties.
    struct Keys {
        int32_t content;
        int32_t filteringMode;
        int32_t tileSize;
        int32_t gridCount;
    };

    ~KGLTiledSpriteBase() override;

    // The content bitmap, the filtering mode and the tile size; key 12 (the poly object's vertex
    // buffer) is taken and ignored: the tiles draw through meshes of their own.
    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    // The render manager and the textured effect; no shared quad.
    void setDefaultsFromRenderManager(KGLRenderManager* manager) override;
    // Keeps the bitmap (no texture of its own) and marks the grid for a rebuild.
    virtual void setContentBitmapNonatomic(KBitmap* bitmap);
    void setFilteringModeNonatomic(int32_t mode) override;
    // The bitmap of the content key is the content: no single texture is made of it.
    void setTextureNonatomic(KBitmap* bitmap) override { setContentBitmapNonatomic(bitmap); }
    // Builds the tiles once the grid is marked for a rebuild and the family finds the bitmap
    // ready (tilesWanted), then the sprite's own steps.
    KMatrix prepare(KGLPrepareInfo* info) override;
    virtual void rebuildTiles() = 0;
    // The part of the bitmap that the tile at (x, y) of the tiled area (y from the top) reads.
    virtual KIntRect tileSourceRect(int64_t x, int64_t y) = 0;

    // Transactional, and as the caller sees them.
    void setContentBitmap(KBitmap* bitmap);
    KSmartPtr<KBitmap> contentBitmap();
    KIntSize tileSize();
    void setTileSize(const KIntSize& size);
    // Stays 1: no key handler takes it.
    int32_t gridCount();
    void setGridCount(int32_t count);

    // Direct; it takes the grid's lock, so another thread may call it while tiles upload.
    void setTileSizeNonatomic(const KIntSize& size);
    KGLTileGrid& grid() { return m_grid; }
    bool rebuildMarkNonatomic() { return m_grid.rebuildMark; }

protected:
    explicit KGLTiledSpriteBase(const Keys& keys) : m_keys(keys) {}

    // Whether a marked grid is rebuilt in this prepare pass; the bitmap is there. Grid locked.
    virtual bool tilesWanted() { return true; }
    // Keeps the viewport's origin for the render pass, then the sprite's own steps.
    KMatrix prepareSprite(KGLPrepareInfo* info);
    KGLTileGrid::SourceRect sourceRectFunction();
    // Builds the grid over an area of that size in pixels, its tiles reading tileSourceRect.
    void rebuildGrid(const KIntSize& area);
    // Draws the tiles through the effect; `tiles` places the tiled area in the sprite.
    void drawTiles(KGLRenderInfo* info, KGLEffect* effect, const KMatrix& tiles);

    const Keys m_keys;
    KSmartPtr<KBitmap> m_bitmap;
    KGLTileGrid m_grid;
    KPoint m_viewportOrigin{0, 0};
};

// The updatable form of a family of tiled sprites: its tiles are built when an update is asked
// for and then re-upload only the tiles that the collected dirty rectangles touch. `Sprite` is the
// family; the three keys are its numbers for the update request, the flag and a dirty rectangle.
template <class Sprite, int32_t UpdateRequestKey, int32_t FlagKey, int32_t DirtyRectKey>
class KGLUpdatableTiles : public Sprite {
public:
    bool setValueForKey(KObject* value, int32_t key) override {
        switch (key) {
        case UpdateRequestKey:
            updateTiles();
            return true;
        case FlagKey: {
            KNumber* number = kQueryClass<KNumber>(static_cast<MObject*>(value));
            m_flag = number && number->boolValue();
            return true;
        }
        case DirtyRectKey:
            if (KGLNIntRectValue* rect = kQueryClass<KGLNIntRectValue>(static_cast<MObject*>(value)))
                addDirtyRectNonatomic(rect->rect());
            return true;
        default:
            return Sprite::setValueForKey(value, key);
        }
    }

    KSmartPtr<KObject> valueForKey(int32_t key) override {
        if (key == FlagKey)
            return KSmartPtr<KObject>(KNumber::numberWithBool(m_flag).get());
        return Sprite::valueForKey(key);
    }

    // The sprite's steps only: tiles are built by updates.
    KMatrix prepare(KGLPrepareInfo* info) override { return this->prepareSprite(info); }

    // Keeps the bitmap without marking the grid or changing anything else: a bitmap of the same
    // geometry is picked up by the next update.
    void setContentBitmapNonatomic(KBitmap* bitmap) override {
        KLocker<KRecursiveMutex> lock(this->m_grid.mutex());
        this->m_bitmap = bitmap;
    }

    void rebuildTiles() override {
        KLocker<KRecursiveMutex> lock(this->m_grid.mutex());
        Sprite::rebuildTiles();
        m_dirty = KIntRect{0, 0, 0, 0};
    }

    // Transactional: an update on the render side, the flag, a dirty rectangle (y from the top,
    // in the family's pixels).
    void requestUpdate() { kglQueueValue(this, nullptr, UpdateRequestKey); }
    bool flag() { return kglPendingBool(this, FlagKey); }
    void setFlag(bool flag) { kglQueueValue(this, KNumber::numberWithBool(flag), FlagKey); }
    void addDirtyRect(const KIntRect& rect) { kglQueueValue(this, KGLNIntRectValue::valueWith(rect), DirtyRectKey); }

    void addDirtyRectNonatomic(const KIntRect& rect) {
        KLocker<KRecursiveMutex> lock(this->m_grid.mutex());
        if (m_dirty.width != 0 && m_dirty.height != 0)
            m_dirty = KIntRect::unionRect(m_dirty, rect);
        else
            m_dirty = rect;
    }

    // Rebuilds when the grid is marked, else uploads the tiles of the dirty rectangle; the
    // rectangle is emptied either way.
    void updateTiles() {
        KLocker<KRecursiveMutex> lock(this->m_grid.mutex());
        if (this->m_grid.rebuildMark) {
            // Without a bitmap nothing can be built; the mark stays for the next update.
            if (this->m_bitmap)
                rebuildTiles();
            return;
        }
        if (this->m_bitmap)
            this->m_grid.updateRect(this->m_bitmap, m_dirty, this->sourceRectFunction());
        m_dirty = KIntRect{0, 0, 0, 0};
    }

    KIntRect dirtyRectNonatomic() {
        KLocker<KRecursiveMutex> lock(this->m_grid.mutex());
        return m_dirty;
    }

private:
    bool m_flag = true;
    KIntRect m_dirty{0, 0, 0, 0};
};
