// What both families of tiled sprites share: a bitmap cut into a grid of tiles, each with its own
// texture and its own small mesh, uploaded from the bitmap's rows in place and drawn side by
// side. Tiles are numbered row by row from the bottom band of the image, left to right.
//
// Threads: everything that reads or replaces the bitmap, the sizes or the tiles (the key
// handlers, the direct setters, the rebuild, the upload and the drawing) holds the grid's
// recursive mutex, so a resize or a new bitmap given from another thread waits until an upload
// or a frame that uses the tiles is done, and never frees a tile or a bitmap still in use. GPU
// work itself runs on the thread that renders. Lock order: the render manager's mutex, then
// this one.
#pragma once

#include "core/KArray.h"
#include "core/KIntRect.h"
#include "core/KIntSize.h"
#include "core/KRecursiveMutex.h"
#include "scene/KGLVertexBuffer.h"
#include "scene/KMatrix.h"

#include <functional>
#include <vector>

class KBitmap;
class KGLEffect;
class KGLRenderManager;
class KGLStateManager;
class KGLTexture;

class KGLTileGrid {
public:
    // The part of the bitmap that a tile shows, given the tile's origin in image pixels counted
    // from the top; a side of 0 uploads nothing.
    typedef std::function<KIntRect(int64_t x, int64_t y)> SourceRect;

    KGLTileGrid();
    ~KGLTileGrid();
    KRecursiveMutex& mutex() { return m_mutex; }

    // Rebuilds the grid for an image of `imageSize`: the texture pool grows or shrinks at its
    // end, every mesh is made anew and every tile is uploaded. Clears the rebuild mark.
    void rebuild(KGLStateManager* state, KBitmap* bitmap, const KIntSize& imageSize, const SourceRect& source);
    // Uploads again the whole tiles that the rectangle (image pixels, y from the top) touches;
    // false when it starts beyond the image and is dropped.
    bool updateRect(KBitmap* bitmap, const KIntRect& dirty, const SourceRect& source);
    // Draws every tile with the effect, the model-view-projection matrix and the alpha; with
    // `drawsTile`, only the tiles (by index) it answers true for.
    void draw(KGLEffect* effect, const KMatrix& mvp, float alpha,
              const std::function<bool(int64_t)>& drawsTile = std::function<bool(int64_t)>());
    void setFilteringMode(int32_t mode);
    // Hands the textures and meshes to the render side for release (or drops them now).
    void releaseThrough(KGLRenderManager* manager);

    KIntSize tileSize{256, 256};
    int32_t gridCount = 1;
    bool rebuildMark = false;
    int32_t filteringMode = 1;

    int32_t columns() const { return m_columns; }
    int32_t rows() const { return m_rows; }
    int64_t tileCount() const { return int64_t(m_columns) * m_rows; }
    bool hasTiles() const { return m_textures != nullptr; }
    uint64_t textureCount() const { return m_textures ? m_textures->count() : 0; }
    KGLTexture* textureAt(uint64_t index) const;
    // Uploads of whole tiles since the grid was made (the update's bookkeeping, for tests).
    uint64_t uploadCount() const { return m_uploads; }
    const std::vector<int64_t>& lastUploadedTiles() const { return m_lastUploaded; }

    // The vertices of one tile: (n + 1) x (n + 1) of six floats.
    static void buildTileMesh(int32_t n, float x0, float y0, float w, float h, float a, float b, float s0, float s1,
                              float t0, float t1, std::vector<float>& out);
    static KGLVertexLayout tileLayout();

private:
    void upload(KGLTexture* texture, KBitmap* bitmap, const KIntRect& rect, bool replace);

    KRecursiveMutex m_mutex;
    KSmartPtr<KMutableArray> m_textures;
    KSmartPtr<KMutableArray> m_models;
    KIntSize m_imageSize{0, 0};
    int32_t m_columns = 0;
    int32_t m_rows = 0;
    uint64_t m_uploads = 0;
    std::vector<int64_t> m_lastUploaded;
};
