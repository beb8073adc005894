// The sprite that shows a remote screen: the frame buffer's bitmap cut into tiles of at most
// 256 x 256 pixels, each a child sprite with a texture of its own, stretched together over the
// sprite's frame. Once per frame, on the render thread, the frame-buffer layer asks it to bring
// its tiles up to date: it rebuilds them all (first use, a new source rectangle, tile size,
// content scale or bitmap size) or uploads only the tiles that the changed area touches.
#pragma once

#include "RFBFramebuffer.h"

#include "scene/KGLSprite.h"

#include <vector>

class KGLEffect;

K_CLASS_STATICS(VLGLTiledSprite);

enum VLGLTiledSpriteKey : int32_t {
    VLGLTiledSpriteKeyFrameBuffer = 27,
    VLGLTiledSpriteKeyChangedRect = 28,
};

// Layout-flags bits: asks for every tile again without a rebuild; set by a rebuild; set by a
// rebuild that came from a new source rectangle or tile size.
constexpr int32_t kVLGLLayoutReuploadAll = 0x8000;
constexpr int32_t kVLGLLayoutRebuilt = 0x3FF;
constexpr int32_t kVLGLLayoutRebuiltGeometry = 0x2000;

class VLGLTiledSprite : public KInherits<KGLSprite, VLGLTiledSprite_statics::typeNameVal> {
public:
    static constexpr int64_t kTileSize = 256;

    VLGLTiledSprite();
    ~VLGLTiledSprite() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    void setDefaultsFromRenderManager(KGLRenderManager* manager) override;
    void setFrameNonatomic(const KRect& frame) override;
    void setEffectNonatomic(KGLEffect* effect) override;

    KSmartPtr<RFBFramebuffer> frameBuffer();
    void setFrameBuffer(RFBFramebuffer* frameBuffer);
    void setFrameBufferNonatomic(RFBFramebuffer* frameBuffer);
    // Queued from any thread; united into the changed rectangle at the next commit.
    void addChangedRect(const KIntRect& rect);
    void addChangedRectNonatomic(const KIntRect& rect);
    KIntRect changedRectNonatomic() const { return m_changedRect; }

    // The part of the frame buffer shown; empty shows the whole bitmap. A different rectangle
    // marks the tiles for rebuild.
    void setSourceRectNonatomic(const KIntRect& rect);
    KIntRect sourceRectNonatomic() const { return m_sourceRect; }
    // Applied to every tile texture; point sampling until told otherwise.
    void setFilteringModeNonatomic(int32_t mode) override;

    // Render thread, with the frame buffer's lock held by the caller (the layer). True when
    // tiles were rebuilt or uploaded.
    bool updateFromFrameBuffer(int32_t* flags);

    // A sprite of a shared layer leaves the frame buffer's dirty rectangle to the layer that owns
    // the frame buffer and uploads only what it is told changed.
    void setConsumesDirtyRect(bool consumes) { m_consumesDirtyRect = consumes; }

    // For tests and the benchmark: tiles made, and tile uploads since construction.
    size_t tileCount() const { return m_tiles.size(); }
    uint64_t tileUploadCount() const { return m_uploads; }

private:
    struct Tile {
        KIntRect area;  // in tiled-area pixels, y from the top
        KSmartPtr<KGLSprite> sprite;
        KSmartPtr<KGLTexture> texture;
    };
    KIntRect shownRect() const;
    bool rebuildTiles(KBitmap* bitmap, const KIntRect& shown);
    // `rect` in tiled-area pixels.
    void uploadTiles(KBitmap* bitmap, const KIntRect& shown, const KIntRect& rect, bool whole);
    void placeTiles();

    float m_lastContentScale = 0;
    KSmartPtr<RFBFramebuffer> m_frameBuffer;
    KIntRect m_changedRect{0, 0, 0, 0};
    KIntRect m_sourceRect{0, 0, 0, 0};
    KIntRect m_builtRect{0, 0, 0, 0};
    bool m_rebuild = true;
    bool m_consumesDirtyRect = true;
    std::vector<Tile> m_tiles;
    uint64_t m_uploads = 0;
};
