/*
 * Cuts an image into tiles, each with its own texture and mesh, and draws them through an effect.
 * rebuild sizes the grid and fills it, updateRect uploads again just the tiles that a changed
 * rectangle touches, and draw pairs meshes with textures by index. An index is row * columns +
 * column, and rows count upward from the bottom of the image while source rectangles count
 * downward from its top, hence the repeated m_rows - 1 - r. The grid's arrays are shared state:
 * the methods that change or draw the grid hold its mutex while they use them.
 */
#include "controls/KGLTileGrid.h"

#include "gl/KGLOpenGLTexture.h"

#include "core/KNull.h"
#include "imaging/KBitmap.h"
#include "scene/KGLEffect.h"
#include "scene/KGLPlatformObject.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLStateManager.h"

#include <algorithm>

KGLTileGrid::KGLTileGrid() = default;

KGLTileGrid::~KGLTileGrid() = default;

// Three pairs of floats per vertex. Their order and the stride of 6 must match the array that
// buildTileMesh writes.
KGLVertexLayout KGLTileGrid::tileLayout() {
    KGLVertexLayout layout;
    layout.initDefault();
    layout.stride = 6;
    layout.components[0] = 2;  // a_vertex
    layout.components[2] = 2;  // a_texCoord
    layout.components[4] = 2;  // a_globalTexCoord
    return layout;
}

void KGLTileGrid::buildTileMesh(int32_t n, float x0, float y0, float w, float h, float a, float b, float s0, float s1,
                                float t0, float t1, std::vector<float>& out) {
    out.clear();
    const float count = float(n);
    // Writes (n + 1) x (n + 1) vertices row by row, the order that the indices in rebuild count
    // on: n = 2 gives 9 vertices, 54 floats. The tile's own vertical coordinate falls from b to 0
    // as y grows, while the global one rises from t0 to t1.
    for (int32_t j = 0; j <= n; ++j) {
        for (int32_t i = 0; i <= n; ++i) {
            const float fi = float(i), fj = float(j);
            const float vertex[6] = {
                x0 + fi * w / count,      y0 + fj * h / count,         a * fi / count,
                b * (count - fj) / count, s0 + fi * (s1 - s0) / count, t0 + fj * (t1 - t0) / count};
            out.insert(out.end(), vertex, vertex + 6);
        }
    }
}

KGLTexture* KGLTileGrid::textureAt(uint64_t index) const {
    // The index is unsigned, so a negative one cast by a caller becomes huge and ends here too.
    if (!m_textures || index >= m_textures->count())
        return nullptr;
    return kQueryClass<KGLTexture>(m_textures->objectPointerAtIndex(index));
}

// Reads the pixels directly, so the caller must hold the bitmap's lock, as rebuild and updateRect
// do.
void KGLTileGrid::upload(KGLTexture* texture, KBitmap* bitmap, const KIntRect& rect, bool replace) {
    if (!texture || !bitmap || rect.width <= 0 || rect.height <= 0)
        return;
    const int64_t bytesPerRow = bitmap->bytesPerRow();
    const int64_t bytesPerPixel = bitmap->bytesPerPixel();
    // The rectangle's first row in memory: its top row, or its bottom row in a bottom-up bitmap.
    const int64_t row = bitmap->flipped() ? bitmap->size().height - rect.y - rect.height : rect.y;
    // In a bottom-up bitmap 100 rows high, a rectangle at y = 10 with 30 rows starts at memory row
    // 100 - 10 - 30 = 60.
    const uint8_t* pixels = bitmap->pixels() + row * bytesPerRow + rect.x * bytesPerPixel;
    const KIntSize size{rect.width, rect.height};
    ++m_uploads;
    // The row length passed on stays that of the whole bitmap, because the tile's rows lie that
    // far apart in memory.
    if (KGLOpenGLTexture* openGL = kQueryClass<KGLOpenGLTexture>(texture)) {
        if (replace)
            openGL->replacePixels(pixels, size, bitmap->format(), bytesPerRow, bitmap->flipped());
        else
            openGL->uploadPixels(pixels, size, bitmap->format(), bytesPerRow, bitmap->flipped());
        return;
    }
    // Another back end takes a bitmap of its own: a copy of the tile's rows.
    KSmartPtr<KBitmap> tile = KBitmap::bitmapWithPixels(bitmap->format(), rect.width, rect.height, bytesPerRow,
                                                        bitmap->flipped(), pixels, true);
    if (tile)
        texture->setPixels(tile);
}

void KGLTileGrid::rebuild(KGLStateManager* state, KBitmap* bitmap, const KIntSize& imageSize,
                          const SourceRect& source) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_lastUploaded.clear();
    const int64_t tw = tileSize.width, th = tileSize.height;
    // At least one cell per side, since buildTileMesh divides by this number.
    const int32_t n = std::max(gridCount, 1);
    if (tw <= 0 || th <= 0 || imageSize.width < 0 || imageSize.height < 0) {
        // No grid can be cut with a side of 0 or less: no tiles.
        m_columns = m_rows = 0;
    } else {
        // Rounded up: an image 600 wide in tiles of 256 needs 3 columns.
        m_columns = int32_t(imageSize.width / tw + (imageSize.width % tw != 0 ? 1 : 0));
        m_rows = int32_t(imageSize.height / th + (imageSize.height % th != 0 ? 1 : 0));
    }
    m_imageSize = imageSize;
    const int64_t count = tileCount();
    if (!m_textures) {
        m_textures = kNew<KMutableArray>();
        m_models = kNew<KMutableArray>();
    }
    // Textures are kept across rebuilds, and only the difference in number is made or removed. If
    // one cannot be made the array stays shorter than the grid; textureAt then answers null for
    // the rest, and upload and draw pass over those tiles.
    while (int64_t(m_textures->count()) < count) {
        KSmartPtr<KGLTexture> texture = state ? KGLTexture::textureWithFilteringMode(state, filteringMode) : nullptr;
        if (!texture)
            break;
        m_textures->addObject(texture);
    }
    while (int64_t(m_textures->count()) > count)
        m_textures->removeLastObject();
    m_models->removeAllObjects();

    std::vector<uint32_t> indices;
    for (int32_t j = 0; j < n; ++j) {
        for (int32_t c = 0; c < n; ++c) {
            const uint32_t k = uint32_t(j * (n + 1) + c);
            // Two triangles per cell over rows of n + 1 vertices. With n = 1 the indices are 0, 1,
            // 3 and 3, 2, 0.
            const uint32_t cell[6] = {k, k + 1, k + uint32_t(n) + 2, k + uint32_t(n) + 2, k + uint32_t(n) + 1, k};
            indices.insert(indices.end(), cell, cell + 6);
        }
    }
    const KGLVertexLayout layout = tileLayout();
    // What is left for the last column: 600 - 2 * 256 = 88. An exact multiple gives a full tile,
    // as 512 - 256 = 256.
    const int64_t lastWidth = imageSize.width - (int64_t(m_columns) - 1) * tw;
    const int64_t bottomHeight = imageSize.height - (int64_t(m_rows) - 1) * th;
    if (bitmap)
        bitmap->lock();
    std::vector<float> vertices;
    float y0 = 0;
    for (int32_t r = 0; r < m_rows; ++r) {
        // Row 0 is the bottom of the image and takes the remainder, so a height of 600 gives rows
        // of 88, 256 and 256.
        const int64_t h = r == 0 ? bottomHeight : th;
        float x0 = 0;
        for (int32_t c = 0; c < m_columns; ++c) {
            const int64_t w = c == m_columns - 1 ? lastWidth : tw;
            buildTileMesh(n, x0, y0, float(w), float(h), 1, 1, x0 / float(imageSize.width),
                          (x0 + float(w)) / float(imageSize.width), y0 / float(imageSize.height),
                          (y0 + float(h)) / float(imageSize.height), vertices);
            KSmartPtr<KGLVertexBuffer> mesh = KGLVertexBuffer::vertexBufferWithData(
                state, &layout, vertices.data(), uint32_t(vertices.size()), indices.data(), uint32_t(indices.size()));
            // A failed mesh leaves a placeholder, so that later meshes keep the same index as
            // their textures.
            if (mesh)
                m_models->addObject(mesh);
            else
                m_models->addObject(KNull::null());
            if (bitmap) {
                const int64_t index = int64_t(r) * m_columns + c;
                // With 3 rows of 256, row 0 is taken from y = 512 in the image and row 2 from y =
                // 0.
                upload(textureAt(uint64_t(index)), bitmap, source(int64_t(x0), (int64_t(m_rows) - 1 - r) * th), false);
                m_lastUploaded.push_back(index);
            }
            x0 += float(w);
        }
        y0 += float(h);
    }
    if (bitmap)
        bitmap->unlock();
    rebuildMark = false;
}

// Answers false only for a rectangle that begins beyond the right or bottom edge. Other cases
// answer true, even when there is nothing to upload.
bool KGLTileGrid::updateRect(KBitmap* bitmap, const KIntRect& dirty, const SourceRect& source) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_lastUploaded.clear();
    const int64_t W = m_imageSize.width, H = m_imageSize.height;
    const int64_t tw = tileSize.width, th = tileSize.height;
    int64_t x = dirty.x, y = dirty.y, width = dirty.width, height = dirty.height;
    if (x > W || y > H)
        return false;
    if (!bitmap || !m_textures || tw <= 0 || th <= 0 || m_columns <= 0 || m_rows <= 0)
        return true;
    // A rectangle reaching left of or above the image starts at its edge.
    if (x < 0) {
        // x is negative here, so this shortens the width: x = -10 with width 30 leaves 20 from the
        // edge.
        width += x;
        x = 0;
    }
    if (y < 0) {
        height += y;
        y = 0;
    }
    if (width <= 0 || height <= 0)
        return true;
    if (x + width > W)
        width = W - x;
    if (y + height > H)
        height = H - y;
    const int64_t right = x + width, bottom = y + height;
    const int64_t firstColumn = x / tw;
    // The right edge is exclusive, so one that falls exactly on a tile border belongs to the
    // column before: with tiles of 256, 256 ends in column 0 and 257 in column 1.
    const int64_t lastColumn = std::min<int64_t>(right / tw - (right % tw == 0 ? 1 : 0), m_columns - 1);
    // The lower edge gives the first row, because rows count from the bottom. With 3 rows of 256,
    // y from 500 to 520 touches rows 0 and 1, and y from 0 to 100 only row 2.
    const int64_t firstRow = std::max<int64_t>(m_rows - 1 - (bottom / th - (bottom % th == 0 ? 1 : 0)), 0);
    const int64_t lastRow = std::min<int64_t>(m_rows - 1 - y / th, m_rows - 1);
    bitmap->lock();
    for (int64_t r = firstRow; r <= lastRow; ++r) {
        for (int64_t c = firstColumn; c <= lastColumn; ++c) {
            const int64_t index = r * m_columns + c;
            // A touched tile is sent whole, not just the part inside the changed rectangle.
            upload(textureAt(uint64_t(index)), bitmap, source(c * tw, (m_rows - 1 - r) * th), true);
            m_lastUploaded.push_back(index);
        }
    }
    bitmap->unlock();
    return true;
}

void KGLTileGrid::draw(KGLEffect* effect, const KMatrix& mvp, float alpha,
                       const std::function<bool(int64_t)>& drawsTile) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!effect || !m_models || !effect->program() || !effect->program()->isLinked())
        return;
    // The effect is put in use before its values are set and stays so until unuse(); there is no
    // return in between.
    effect->use();
    effect->setMVPMatrix(mvp);
    effect->setAlpha(alpha);
    const int64_t count = std::min<int64_t>(tileCount(), int64_t(m_models->count()));
    for (int64_t i = 0; i < count; ++i) {
        // An empty function draws all tiles; otherwise it is asked for each index.
        if (drawsTile && !drawsTile(i))
            continue;
        KGLVertexBuffer* mesh = kQueryClass<KGLVertexBuffer>(m_models->objectPointerAtIndex(uint64_t(i)));
        KGLTexture* texture = textureAt(uint64_t(i));
        effect->setTexture(texture, 0);
        // A tile whose texture never received pixels has nothing to show: drawing it would
        // sample an incomplete texture.
        if (mesh && texture && texture->hasStorage() && mesh->bindForProgram(effect->program()) == 0)
            mesh->draw(4);
    }
    effect->unuse();
}

void KGLTileGrid::setFilteringMode(int32_t mode) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // Kept for textures that a later rebuild creates; the loop below brings the existing ones into
    // line.
    filteringMode = mode;
    if (!m_textures)
        return;
    for (uint64_t i = 0; i < m_textures->count(); ++i) {
        KGLTexture* texture = textureAt(i);
        if (!texture)
            continue;
        texture->filteringMode = mode;
        if (KGLOpenGLTexture* openGL = kQueryClass<KGLOpenGLTexture>(texture))
            openGL->setFilteringMode(mode);
    }
}

void KGLTileGrid::releaseThrough(KGLRenderManager* manager) {
    // Taken out under the grid's lock, handed over without it: the manager's lock comes first.
    KSmartPtr<KMutableArray> textures, models;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        textures = m_textures;
        models = m_models;
        // Leaves the grid without arrays: draw and updateRect then do nothing, and the next
        // rebuild makes new ones.
        m_textures = nullptr;
        m_models = nullptr;
    }
    // Without a manager the local references are simply dropped when the function returns.
    if (manager) {
        manager->releaseOnRenderSide(textures);
        manager->releaseOnRenderSide(models);
    }
}
