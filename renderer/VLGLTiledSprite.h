// The sprite that shows a remote screen: a tiled sprite over a source rectangle whose content
// bitmap is the bitmap of a protocol client's frame buffer. The tiling, the meshes, the uploads
// and the drawing are the tiled sprite's; this class binds the frame buffer, collects the changed
// rectangles that the client reports and decides, once per frame on the render thread, whether
// to rebuild every tile (first use, a new source rectangle, tile size, bitmap or content scale)
// or to upload only the tiles that the changed area touches.
#pragma once

#include "VLGLAssemblyCopy.h"

#include "connection/RFBFramebuffer.h"

#include "controls/KGLTiledSprite2.h"
#include "scene/KGLDamageRegion.h"

#include <functional>
#include <mutex>
#include <vector>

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

class VLGLTiledSprite : public KInherits<KGLUpdatableTiledSprite2, VLGLTiledSprite_statics::typeNameVal> {
public:
    VLGLTiledSprite();
    ~VLGLTiledSprite() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    // The render manager, the screen layers' effect (9), no pointer events.
    void setDefaultsFromRenderManager(KGLRenderManager* manager) override;
    // The screen's picture is opaque: drawn at full alpha it replaces what lies below without
    // blending, which software rasterisers pay for in every pixel.
    void render(KGLRenderInfo* info) override;

    KSmartPtr<RFBFramebuffer> frameBuffer();
    void setFrameBuffer(RFBFramebuffer* frameBuffer);
    void setFrameBufferNonatomic(RFBFramebuffer* frameBuffer);
    // From any thread: kept aside under a lock of its own and united into the changed rectangle
    // at the next update. No transaction: new content alone leaves the rest of the scene as it
    // stands, so that the frame that shows it knows what changed.
    void addChangedRect(const KIntRect& rect);
    void addChangedRectNonatomic(const KIntRect& rect);
    KIntRect changedRectNonatomic() const;

    // The part of the frame buffer shown, as the layer asks for it; empty shows the whole
    // bitmap. The tiles follow at the next update (a different part rebuilds them).
    void setSourceRectNonatomic(const KIntRect& rect) { m_requestedSource = rect; }
    KIntRect requestedSourceRectNonatomic() const { return m_requestedSource; }

    // Render thread, with the frame buffer's lock held by the caller (the layer). True when
    // tiles were rebuilt or uploaded.
    bool updateFromFrameBuffer(int32_t* flags);

    // A sprite of a shared layer leaves the frame buffer's dirty rectangle to the layer that owns
    // the frame buffer and uploads only what it is told changed.
    void setConsumesDirtyRect(bool consumes) { m_consumesDirtyRect = consumes; }

    // For tests and the benchmark: tiles made, tile uploads (whole or in part) since
    // construction, and the tiles the last update uploaded.
    size_t tileCount() { return size_t(grid().tileCount()); }
    uint64_t tileUploadCount() { return grid().uploadCount() + m_partUploads; }
    // Tiles drawn one to one without a shading-language program (none where the context takes
    // no assembly programs, or where every tile was copied).
    uint64_t assemblyTileDraws() const { return m_assemblyTileDraws; }
    const std::vector<int64_t>& lastUploadedTiles() {
        return m_partsUploadedLast ? m_lastUploaded : grid().lastUploadedTiles();
    }
    // What the uploads drawn since the last call changed in the window: the window's pixels
    // (origin at the bottom left) that the drawing of the uploaded parts covered, as a few
    // rectangles (KGLDamageRegion.h); none when nothing uploaded was drawn. False when the sprite cannot say (the tiles
    // were rebuilt or uploaded whole, or drawn into another target or through a projection): the whole window may have
    // changed then. Render thread.
    bool takeDrawnDamage(std::vector<KIntRect>* region);
    // Before a frame: where the content that arrived would be drawn if the sprite were drawn as
    // the last time (window pixels, origin at the bottom left; none when it lands nowhere);
    // false when the sprite cannot say. Render thread. With `moves`, also the moves the window
    // will make for it, in window pixels and in order.
    bool predictDamage(std::vector<KIntRect>* region, std::vector<KGLDamageMove>* moves = nullptr);

    // Whether the window can move its pixels (the renderer says so before each frame): the frame
    // buffer's moves then reach the window as moves where the tiles land one to one on whole
    // pixels, and their destinations are neither drawn again nor damage (the tiles still read
    // them from the bitmap). Otherwise a move's destination is damage, as any change.
    void setMovesInWindow(bool moves) { m_movesInWindow = moves; }
    // The moves drawn since the last call, in window pixels (origin at the bottom left) and in
    // order: made in the window before the drawn damage is presented. Render thread.
    void takeDrawnMoves(std::vector<KGLDamageMove>* moves);

private:
    // What is left of a move that reaches past the viewport: the part whose both ends the window
    // shows (tiled-area pixels; empty when none), and the rest of the destination it shows, which
    // is drawn instead, in the window's pixels and in the area's.
    struct WindowMoveCut {
        RFBFramebufferMove inArea;
        std::vector<KIntRect> drawnInWindow, drawnInArea;
    };
    // The move (tiled-area pixels, y from the top) in the window's pixels, where the tiles land
    // one to one on whole pixels through that drawing and both ends lie inside the viewport. With
    // `cut`, a move that reaches past the viewport is cut to what the window can move (`out`,
    // empty when nothing) and the rest of its destination the window shows is put in `cut`.
    bool windowMove(const RFBFramebufferMove& move, const KMatrix& mvp, const int32_t viewport[4], KIntSize area,
                    KGLDamageMove* out, WindowMoveCut* cut = nullptr);
    // Draws the tiles where they land one to one on whole view pixels, with exact corners; false
    // where they do not (the tiled sprite draws them then).
    bool renderPixelExact(KGLStateManager* state, KGLRenderInfo* info);
    // Draws the tiles that reach the drawing through the assembly vertex program and the texture
    // environment with the one-to-one matrix (the viewport set); false where the context has no
    // assembly programs (the copy effect draws then).
    bool drawTilesWithAssemblyCopy(KGLStateManager* state, const KMatrix& exact,
                                   const std::function<bool(int64_t)>& reaches);
    // Copies the tiles into the drawn frame buffer, the area's bottom left at (left, bottom) of
    // the viewport, within the viewport and the scissor box; false where a tile is not a
    // blue-first OpenGL texture of its cell's size, or the copy cannot be set up (nothing drawn).
    bool copyTilesToFrameBuffer(const int32_t viewport[4], int64_t left, int64_t bottom);
    // The cell of a tile in the tiled area's pixels (y up from the area's bottom left), as the
    // grid numbers its tiles; empty without tiles. The grid's lock is held by the caller.
    KIntRect tileCell(int64_t index);
    // Where a drawing into the viewport may land (window pixels, y up): the viewport, cut to the
    // scissor box; true when the scissor is on.
    bool drawingClip(const int32_t viewport[4], KIntRect* clip);
    // Before a drawing into the window: the tiles' parts that lag behind the bitmap (moved
    // pixels the window moved itself) and that this drawing may show are read from the bitmap.
    void uploadStaleParts(KGLStateManager* state, KGLRenderInfo* info);
    // Uploads the changed rectangle (area pixels, y from the top) into the tiles it touches, each
    // only its changed part, straight from the bitmap's rows; false where a tile cannot take a
    // part (another back end, a bottom-up bitmap): whole tiles are uploaded then.
    bool uploadChangedParts(KBitmap* bitmap, const KIntRect& changed);
    // What changed: the frame buffer's dirty rectangles (for a sprite that consumes them) and
    // what the client reported, unless the latter only bounds the former.
    std::vector<KIntRect> changedRegion(const KIntRect& reported, const std::vector<KIntRect>& dirty,
                                        const KIntRect& dirtyBounds) const;
    // What changed for a reader that makes the moves: the frame buffer's painted region, and what
    // the client reported where it reaches past everything the frame buffer changed.
    std::vector<KIntRect> paintedRegion(const KIntRect& reported, const std::vector<KIntRect>& painted,
                                        const KIntRect& dirtyBounds) const;
    // The matrix the tiles are drawn with, from tiled-area pixels (y up) to clip space.
    KMatrix tileMatrix(KGLRenderInfo* info, KIntSize area);
    // Carries the uploads not yet drawn into the drawn damage, in the viewport's pixels, and
    // keeps how the sprite was drawn.
    void noteDrawnDamage(KGLStateManager* state, KGLRenderInfo* info);
    bool mapToWindow(const KIntRect& rect, const KMatrix& mvp, const int32_t viewport[4], KIntSize area, KIntRect* out);
    // The requested part cut to the bitmap, or the whole bitmap.
    KIntRect shownRect(KBitmap* bitmap) const;

    float m_lastContentScale = 0;
    KSmartPtr<RFBFramebuffer> m_frameBuffer;
    KIntRect m_changedRect{0, 0, 0, 0};
    mutable std::mutex m_arrivedLock;
    KIntRect m_arrivedRect{0, 0, 0, 0};
    KIntRect m_requestedSource{0, 0, 0, 0};
    bool m_consumesDirtyRect = true;
    // The effect of one-to-one drawing, from the render manager's shared ones.
    KSmartPtr<KGLEffect> m_copyEffect;
    // Its form without a program of the effects', where the context takes assembly programs.
    KSmartPtr<VLGLAssemblyCopy> m_assemblyCopy;
    uint64_t m_assemblyTileDraws = 0;
    uint64_t m_partUploads = 0;
    bool m_partsUploadedLast = false;
    std::vector<int64_t> m_lastUploaded;
    // Uploaded and not yet drawn (tiled-area pixels, y from the top), and drawn and not yet
    // taken (window pixels, y up); the flags stand for "all of it".
    std::vector<KIntRect> m_uploadedDamage;
    bool m_uploadedWhole = false;
    std::vector<KIntRect> m_drawnDamage;
    bool m_drawnWhole = false;
    // Moves uploaded and not yet drawn (tiled-area pixels), and drawn and not yet taken (window
    // pixels), in order.
    static constexpr size_t kMaxWaitingMoves = 64;
    bool m_movesInWindow = false;
    std::vector<RFBFramebufferMove> m_uploadedMoves;
    // Where the tiles lag behind the bitmap (tiled-area pixels, y from the top): destinations of
    // moves that the window made, read from the bitmap only when a drawing may show them, since
    // the window already shows them. Rebuilds and whole uploads empty it.
    std::vector<KIntRect> m_staleInTiles;
    // Stale parts read while the bitmap held moves the tiles had not taken yet (tiled-area
    // pixels, y from the top): the window may show them moved already, and it moves them again
    // with those moves. The update that takes the moves counts them as damage before its moves,
    // which carry them where the window takes them.
    std::vector<KIntRect> m_readAhead;
    std::vector<KGLDamageMove> m_drawnMoves;
    // How the sprite was last drawn into the window.
    KGLDamageDrawing m_lastDrawing;
};
