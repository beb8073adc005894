#include "VLGLTiledSprite.h"

#include "VLGLOpenGLShaderCreator.h"

#include "gl/KGLOpenGLCalls.h"
#include "gl/KGLOpenGLTexture.h"
#include "imaging/KBitmap.h"
#include "scene/KGLEffect.h"
#include "scene/KGLFrameBuffer.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLStateManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

bool isEmpty(const KIntRect& rect) { return rect.width <= 0 || rect.height <= 0; }

// The union where either may be empty.
KIntRect unite(const KIntRect& a, const KIntRect& b) {
    if (isEmpty(a))
        return b;
    if (isEmpty(b))
        return a;
    return KIntRect::unionRect(a, b);
}

// The rectangles of `region` less `cut`, exactly (each rectangle loses at most four pieces' worth).
void subtractFromStale(std::vector<KIntRect>& region, const KIntRect& cut) {
    if (isEmpty(cut))
        return;
    std::vector<KIntRect> left = region;
    kglDamageSubtract(left, cut);
    // United again only where that adds nothing (a larger region would be read for nothing).
    region.clear();
    for (const KIntRect& rect : left) {
        bool joined = false;
        for (KIntRect& kept : region) {
            const KIntRect both = KIntRect::unionRect(kept, rect);
            if (kglDamageArea(both) == kglDamageArea(kept) + kglDamageArea(rect) &&
                isEmpty(KIntRect::intersection(kept, rect))) {
                kept = both;
                joined = true;
                break;
            }
        }
        if (!joined)
            region.push_back(rect);
    }
}

// A changed rectangle as queued, boxed.
bool rectOfValue(KObject* value, KIntRect* rect) {
    KGLNIntRectValue* boxed = value ? kQueryClass<KGLNIntRectValue>(value) : nullptr;
    if (!boxed)
        return false;
    *rect = boxed->rect();
    return true;
}

// Where a drawing through `mvp` into a viewport of `width` x `height` puts the picture when it is
// only a scale and a translation (the tiles lie at depth 0) with one view pixel a picture pixel,
// flipped or not: the scale's signs and the corner's whole pixels from the viewport's origin.
bool tileOneToOne(const KMatrix& mvp, double width, double height, double* scaleX, double* scaleY, int64_t* left,
                  int64_t* bottom) {
    const float* m = mvp.m;
    if (m[1] != 0 || m[3] != 0 || m[4] != 0 || m[7] != 0 || m[15] != 1)
        return false;
    *scaleX = double(m[0]) * width / 2;
    *scaleY = double(m[5]) * height / 2;
    const double x = (double(m[12]) + 1) * width / 2, y = (double(m[13]) + 1) * height / 2;
    const auto whole = [](double value, double target) { return std::abs(value - target) < 1e-3; };
    if (!whole(std::abs(*scaleX), 1) || !whole(std::abs(*scaleY), 1) || !whole(x, std::round(x)) ||
        !whole(y, std::round(y)))
        return false;
    *left = int64_t(std::round(x));
    *bottom = int64_t(std::round(y));
    return true;
}

// Adds to `region` each of `rects` cut to the tiled area `shown`, in the area's own pixels.
void addCutToArea(std::vector<KIntRect>& region, const std::vector<KIntRect>& rects, const KIntRect& shown) {
    for (const KIntRect& rect : rects) {
        KIntRect cut = KIntRect::intersection(rect, shown);
        if (isEmpty(cut))
            continue;
        cut.x -= shown.x;
        cut.y -= shown.y;
        kglDamageAdd(region, cut);
    }
}

}  // namespace

// Remote pixels land on whole view pixels unless told otherwise: point sampling.
VLGLTiledSprite::VLGLTiledSprite() { setFilteringModeNonatomic(0); }

VLGLTiledSprite::~VLGLTiledSprite() {
    if (KGLRenderManager* manager = renderManager()) {
        manager->releaseOnRenderSide(m_copyEffect);
        manager->releaseOnRenderSide(m_assemblyCopy);
    }
}

bool VLGLTiledSprite::setValueForKey(KObject* value, int32_t key) {
    switch (key) {
    case KGLKeyTiled2GridCount:
        return true;
    case VLGLTiledSpriteKeyFrameBuffer:
        setFrameBufferNonatomic(value ? kQueryClass<RFBFramebuffer>(static_cast<MObject*>(value)) : nullptr);
        return true;
    case VLGLTiledSpriteKeyChangedRect: {
        KIntRect rect{0, 0, 0, 0};
        if (rectOfValue(value, &rect))
            addChangedRectNonatomic(rect);
        return true;
    }
    default:
        return KGLUpdatableTiledSprite2::setValueForKey(value, key);
    }
}

KSmartPtr<KObject> VLGLTiledSprite::valueForKey(int32_t key) {
    switch (key) {
    case VLGLTiledSpriteKeyFrameBuffer:
        return KSmartPtr<KObject>(m_frameBuffer.get());
    case VLGLTiledSpriteKeyChangedRect:
        return KSmartPtr<KObject>(KGLNIntRectValue::valueWith(changedRectNonatomic()).get());
    default:
        return KGLUpdatableTiledSprite2::valueForKey(key);
    }
}

void VLGLTiledSprite::setDefaultsFromRenderManager(KGLRenderManager* manager) {
    setRenderManager(manager);
    setEffectType(9);
    setUserInteractionsEnabled(false);
}

void VLGLTiledSprite::render(KGLRenderInfo* info) {
    KGLRenderManager* manager = renderManager();
    KGLStateManager* state = manager ? manager->stateManager() : nullptr;
    if (state && info && !info->picking) {
        noteDrawnDamage(state, info);
        uploadStaleParts(state, info);
    }
    // Only the opaque screen effect ignores the picture's alpha bytes.
    if (!state || !effectNonatomic() || effectNonatomic()->type() != VLGLEffectScreenOpaque ||
        alphaNonatomic() < 1.0f) {
        KGLUpdatableTiledSprite2::render(info);
        return;
    }
    state->pushBlendState();
    state->setBlendMode(0);
    if (!renderPixelExact(state, info))
        KGLUpdatableTiledSprite2::render(info);
    state->popBlendState();
}

bool VLGLTiledSprite::renderPixelExact(KGLStateManager* state, KGLRenderInfo* info) {
    KGLEffect* effect = effectNonatomic();
    // Point sampling only: the picture's pixels are copied.
    if (!effect || !grid().hasTiles() || grid().filteringMode != 0)
        return false;
    KIntSize area;
    {
        KLocker<KRecursiveMutex> lock(grid().mutex());
        area = m_areaSize;
    }
    int32_t viewport[4];
    state->viewport(viewport);
    if (area.width <= 0 || area.height <= 0 || viewport[2] <= 0 || viewport[3] <= 0)
        return false;
    const KMatrix mvp = tileMatrix(info, area);
    double scaleX = 0, scaleY = 0;
    int64_t left = 0, bottom = 0;
    if (!tileOneToOne(mvp, viewport[2], viewport[3], &scaleX, &scaleY, &left, &bottom))
        return false;
    // 2 / width has no exact float for most widths: the tiles' corners then miss their pixels by
    // a little, and a software rasteriser shades each pixel instead of copying the tile. Through
    // a viewport of power-of-two sides (the part beyond the view is cut) every corner is exact.
    int32_t sideX = 1, sideY = 1;
    while (sideX < viewport[2])
        sideX *= 2;
    while (sideY < viewport[3])
        sideY *= 2;
    if (sideX > 8192 || sideY > 8192)
        return false;
    // Blue-first tiles copied to the frame buffer are plain row copies for Mesa's software
    // rasteriser, which shades every pixel of a textured draw.
    if (scaleX > 0 && scaleY > 0 && copyTilesToFrameBuffer(viewport, left, bottom))
        return true;
    KMatrix exact = mvp;
    exact.m[0] = (scaleX > 0 ? 2.0f : -2.0f) / float(sideX);
    exact.m[5] = (scaleY > 0 ? 2.0f : -2.0f) / float(sideY);
    exact.m[12] = float(2 * double(left) / sideX - 1);
    exact.m[13] = float(2 * double(bottom) / sideY - 1);
    // Only the tiles that reach the viewport and the scissor box: each draw costs its set-up
    // even where the scissor lets nothing of it through.
    std::function<bool(int64_t)> reaches;
    KIntRect clip{0, 0, 0, 0};
    if (scaleX > 0 && scaleY > 0 && drawingClip(viewport, &clip)) {
        reaches = [this, clip, x0 = viewport[0] + left, y0 = viewport[1] + bottom](int64_t index) {
            const KIntRect cell = tileCell(index);
            return !isEmpty(KIntRect::intersection(KIntRect{x0 + cell.x, y0 + cell.y, cell.width, cell.height}, clip));
        };
    }
    state->setViewport(viewport[0], viewport[1], sideX, sideY);
    if (!drawTilesWithAssemblyCopy(state, exact, reaches)) {
        if (!m_copyEffect)
            m_copyEffect = sharedEffectOfType(VLGLEffectScreenCopy);
        KGLEffect* copy = m_copyEffect && m_copyEffect->prepareProgram(state) ? m_copyEffect.get() : effect;
        grid().draw(copy, exact, alphaNonatomic(), reaches);
    }
    state->setViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return true;
}

bool VLGLTiledSprite::drawTilesWithAssemblyCopy(KGLStateManager* state, const KMatrix& exact,
                                                const std::function<bool(int64_t)>& reaches) {
    if (!m_assemblyCopy) {
        m_assemblyCopy = kNew<VLGLAssemblyCopy>();
        m_assemblyCopy->setStateManager(state);
    }
    KGLTileGrid& tiles = grid();
    KLocker<KRecursiveMutex> lock(tiles.mutex());
    if (!m_assemblyCopy->begin())
        return false;
    // Cells in the tiled area's pixels to clip space, as the matrix maps the tile meshes: a
    // scale of a power of two's inverse and a whole-pixel shift, exact in float.
    const float* m = exact.m;
    const int64_t count = tiles.columns() * tiles.rows();
    const uint64_t drawsBefore = m_assemblyTileDraws;
    for (int64_t i = 0; i < count; ++i) {
        if (reaches && !reaches(i))
            continue;
        auto* texture = kQueryClass<KGLOpenGLTexture>(tiles.textureAt(uint64_t(i)));
        const KIntRect cell = tileCell(i);
        if (!texture || !texture->hasStorage() || texture->textureName() == 0 || isEmpty(cell))
            continue;
        const float x0 = float(cell.x), y0 = float(cell.y);
        const float x1 = float(cell.x + cell.width), y1 = float(cell.y + cell.height);
        m_assemblyCopy->drawTile(texture->textureName(), m[0] * x0 + m[12], m[5] * y0 + m[13], m[0] * x1 + m[12],
                                 m[5] * y1 + m[13]);
        ++m_assemblyTileDraws;
    }
    if (m_assemblyTileDraws != drawsBefore)
        m_assemblyCopy->releaseDrawRecord();
    m_assemblyCopy->end();
    return true;
}

KIntRect VLGLTiledSprite::tileCell(int64_t index) {
    KGLTileGrid& tiles = grid();
    const int64_t columns = tiles.columns(), rows = tiles.rows();
    const int64_t tileWidth = tiles.tileSize.width, tileHeight = tiles.tileSize.height;
    const int64_t width = m_areaSize.width, height = m_areaSize.height;
    if (columns <= 0 || rows <= 0 || tileWidth <= 0 || tileHeight <= 0 || width <= 0 || height <= 0)
        return KIntRect{0, 0, 0, 0};
    // Cells from the bottom band up, as the grid numbers its tiles; the last column and the
    // bottom band take what is left of the area.
    const int64_t lastWidth = width - (columns - 1) * tileWidth;
    const int64_t bottomHeight = height - (rows - 1) * tileHeight;
    const int64_t r = index / columns, c = index % columns;
    return KIntRect{c * tileWidth, r == 0 ? 0 : bottomHeight + (r - 1) * tileHeight,
                    c == columns - 1 ? lastWidth : tileWidth, r == 0 ? bottomHeight : tileHeight};
}

bool VLGLTiledSprite::drawingClip(const int32_t viewport[4], KIntRect* clip) { return kglDrawingClip(viewport, clip); }

bool VLGLTiledSprite::copyTilesToFrameBuffer(const int32_t viewport[4], int64_t left, int64_t bottom) {
    KGLTileGrid& tiles = grid();
    KLocker<KRecursiveMutex> lock(tiles.mutex());
    const int64_t columns = tiles.columns(), rows = tiles.rows();
    if (isEmpty(tileCell(0)))
        return false;
    const auto cellOf = [this](int64_t index) { return tileCell(index); };
    for (int64_t i = 0; i < columns * rows; ++i) {
        auto* texture = kQueryClass<KGLOpenGLTexture>(tiles.textureAt(uint64_t(i)));
        const KIntRect cell = cellOf(i);
        if (!texture || texture->textureName() == 0 || !texture->storedBlueFirst() ||
            texture->target() != GL_TEXTURE_2D || texture->size().width != cell.width ||
            texture->size().height != cell.height)
            return false;
    }
    // Where the copies may land: the viewport, cut to the scissor box when the scissor is on.
    KIntRect clip{0, 0, 0, 0};
    const bool scissor = drawingClip(viewport, &clip);
    const int64_t clipLeft = clip.x, clipBottom = clip.y, clipRight = clip.x + clip.width,
                  clipTop = clip.y + clip.height;
    GLint readBinding = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
    GLuint source = 0;
    glGenFramebuffers(1, &source);
    if (source == 0)
        return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    // The copies are cut here; a scissored copy would be shaded.
    if (scissor)
        glDisable(GL_SCISSOR_TEST);
    bool copied = true;
    for (int64_t i = 0; i < columns * rows && copied; ++i) {
        auto* texture = kQueryClass<KGLOpenGLTexture>(tiles.textureAt(uint64_t(i)));
        const KIntRect cell = cellOf(i);
        // The cell in window pixels (y up).
        const int64_t x0 = viewport[0] + left + cell.x, y0 = viewport[1] + bottom + cell.y;
        const int64_t x1 = x0 + cell.width, y1 = y0 + cell.height;
        const int64_t cx0 = std::max(x0, clipLeft), cx1 = std::min(x1, clipRight);
        const int64_t cy0 = std::max(y0, clipBottom), cy1 = std::min(y1, clipTop);
        if (cx0 >= cx1 || cy0 >= cy1)
            continue;
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->textureName(), 0);
        if (i == 0 && glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            copied = false;
            break;
        }
        // The texture's first row is the cell's top row: the copy turns it over.
        const int64_t sx0 = cx0 - x0, sx1 = cx1 - x0;
        const int64_t sy0 = y1 - cy1, sy1 = y1 - cy0;
        glBlitFramebuffer(GLint(sx0), GLint(sy0), GLint(sx1), GLint(sy1), GLint(cx0), GLint(cy1), GLint(cx1),
                          GLint(cy0), GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readBinding));
    glDeleteFramebuffers(1, &source);
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
    return copied;
}

KMatrix VLGLTiledSprite::tileMatrix(KGLRenderInfo* info, KIntSize area) {
    const KRect& frame = frameNonatomic();
    const KPoint origin = treeOriginNonatomic();
    KMatrix tiles;
    tiles.initWithScaleAndTranslation(
        float(frame.width / double(area.width)), float(frame.height / double(area.height)), 1.0f,
        float(frame.x + origin.x - m_viewportOrigin.x), float(frame.y + origin.y - m_viewportOrigin.y), 0.0f);
    KMatrix viewProjection, model, mvp;
    KMatrix::multiply(viewProjection, info->adjustment, m_projection);
    KMatrix::multiply(model, m_worldMatrix, tiles);
    KMatrix::multiply(mvp, viewProjection, model);
    return mvp;
}

// Tiled-area pixels (y from the top) to the viewport's pixels (y up) through an affine drawing
// matrix, with a margin for filtering and rounding, cut to the viewport; false when the matrix
// is not affine. An empty answer means nothing of it lands in the viewport.
bool VLGLTiledSprite::mapToWindow(const KIntRect& rect, const KMatrix& mvp, const int32_t viewport[4], KIntSize area,
                                  KIntRect* out) {
    const float* m = mvp.m;
    if (m[3] != 0 || m[7] != 0 || m[15] != 1)
        return false;
    *out = KIntRect{0, 0, 0, 0};
    const double xs[2] = {double(rect.x), double(rect.x + rect.width)};
    const double ys[2] = {double(area.height - rect.y - rect.height), double(area.height - rect.y)};
    double left = 1e18, right = -1e18, bottom = 1e18, top = -1e18;
    for (double x : xs)
        for (double y : ys) {
            const double px = (double(m[0]) * x + double(m[4]) * y + double(m[12]) + 1) * viewport[2] / 2 + viewport[0];
            const double py = (double(m[1]) * x + double(m[5]) * y + double(m[13]) + 1) * viewport[3] / 2 + viewport[1];
            left = std::min(left, px);
            right = std::max(right, px);
            bottom = std::min(bottom, py);
            top = std::max(top, py);
        }
    // A scaled, filtered picture spreads a pixel over its neighbours: a margin of one picture
    // pixel at the drawn scale, and one more for rounding.
    const double spreadX = (std::abs(double(m[0])) + std::abs(double(m[4]))) * viewport[2] / 2;
    const double spreadY = (std::abs(double(m[5])) + std::abs(double(m[1]))) * viewport[3] / 2;
    const double marginX = grid().filteringMode != 0 ? std::ceil(spreadX) + 1 : 1;
    const double marginY = grid().filteringMode != 0 ? std::ceil(spreadY) + 1 : 1;
    const double clipLeft = std::max(std::floor(left - marginX), double(viewport[0]));
    const double clipBottom = std::max(std::floor(bottom - marginY), double(viewport[1]));
    const double clipRight = std::min(std::ceil(right + marginX), double(viewport[0] + viewport[2]));
    const double clipTop = std::min(std::ceil(top + marginY), double(viewport[1] + viewport[3]));
    if (clipRight > clipLeft && clipTop > clipBottom)
        *out = KIntRect{int64_t(clipLeft), int64_t(clipBottom), int64_t(clipRight - clipLeft),
                        int64_t(clipTop - clipBottom)};
    return true;
}

void VLGLTiledSprite::noteDrawnDamage(KGLStateManager* state, KGLRenderInfo* info) {
    KIntSize area;
    {
        KLocker<KRecursiveMutex> lock(grid().mutex());
        area = m_areaSize;
    }
    int32_t viewport[4];
    state->viewport(viewport);
    const bool intoWindow = !state->currentFrameBuffer();
    const bool drawable = area.width > 0 && area.height > 0 && viewport[2] > 0 && viewport[3] > 0;
    const KMatrix mvp = drawable ? tileMatrix(info, area) : KMatrix();
    // Drawn elsewhere than the last time: all of it changed in the window.
    const bool moved = m_lastDrawing.record(drawable && intoWindow, mvp, viewport, area);
    std::vector<KIntRect> uploaded;
    uploaded.swap(m_uploadedDamage);
    const bool whole = m_uploadedWhole;
    m_uploadedWhole = false;
    std::vector<RFBFramebufferMove> moves;
    moves.swap(m_uploadedMoves);
    if (moved || whole) {
        m_drawnWhole = true;
        return;
    }
    // The moves first, in order: what was drawn and not yet presented moves with them.
    const KIntRect view{viewport[0], viewport[1], viewport[2], viewport[3]};
    for (const RFBFramebufferMove& move : moves) {
        KGLDamageMove inWindow;
        WindowMoveCut cut;
        if (windowMove(move, mvp, viewport, area, &inWindow, &cut)) {
            if (!isEmpty(inWindow.destination)) {
                RFBFramebuffer::carryThroughMove(m_drawnDamage,
                                                 RFBFramebufferMove{inWindow.source, inWindow.destination}, view);
                m_drawnMoves.push_back(inWindow);
            }
            // What it brought in from past the view was drawn.
            kglDamageAddAll(m_drawnDamage, cut.drawnInWindow);
            continue;
        }
        KIntRect drawn;
        if (!mapToWindow(move.destination, mvp, viewport, area, &drawn)) {
            m_drawnWhole = true;
            return;
        }
        kglDamageAdd(m_drawnDamage, drawn);
    }
    for (const KIntRect& part : uploaded) {
        KIntRect drawn;
        if (!mapToWindow(part, mvp, viewport, area, &drawn)) {
            m_drawnWhole = true;
            return;
        }
        kglDamageAdd(m_drawnDamage, drawn);
    }
}

std::vector<KIntRect> VLGLTiledSprite::changedRegion(const KIntRect& reported, const std::vector<KIntRect>& dirty,
                                                     const KIntRect& dirtyBounds) const {
    std::vector<KIntRect> region;
    if (m_consumesDirtyRect) {
        if (dirty.empty())
            kglDamageAdd(region, dirtyBounds);
        else
            kglDamageAddAll(region, dirty);
    }
    // The connection reports the bounds of the frame buffer's rectangles: within them it adds
    // nothing the rectangles do not hold.
    const KIntRect bounds = kglDamageBounds(region);
    if (!isEmpty(reported) && (isEmpty(bounds) || !kglDamageContains(bounds, reported)))
        kglDamageAdd(region, reported);
    return region;
}

std::vector<KIntRect> VLGLTiledSprite::paintedRegion(const KIntRect& reported, const std::vector<KIntRect>& painted,
                                                     const KIntRect& dirtyBounds) const {
    std::vector<KIntRect> region = painted;
    // The connection reports the bounds of all it changed, moves included.
    if (!isEmpty(reported) && (isEmpty(dirtyBounds) || !kglDamageContains(dirtyBounds, reported)))
        kglDamageAdd(region, reported);
    return region;
}

bool VLGLTiledSprite::predictDamage(std::vector<KIntRect>* region, std::vector<KGLDamageMove>* moves) {
    region->clear();
    if (moves)
        moves->clear();
    if (!m_lastDrawing.valid || !m_frameBuffer)
        return false;
    KLocker<KRecursiveMutex> frameBufferLock(m_frameBuffer->mutex());
    KBitmap* bitmap = m_frameBuffer->bitmap();
    if (!m_frameBuffer->isComplete() || !bitmap || bitmap != m_bitmap.get() || grid().rebuildMark)
        return false;
    const KIntRect shown = shownRect(bitmap);
    std::vector<KIntRect> parts = m_uploadedDamage;
    std::vector<KIntRect> changed;
    // Nothing of an update half put in is drawn (updateFromFrameBuffer), so none of it is damage.
    const bool takesFrameBuffer = m_consumesDirtyRect && !m_frameBuffer->isUpdateInProgress();
    if (m_movesInWindow && m_consumesDirtyRect) {
        // As the frame will draw it: moves the window makes are not drawn.
        const KIntRect area{0, 0, shown.width, shown.height};
        const auto step = [&](const RFBFramebufferMove& move) {
            KGLDamageMove inWindow;
            WindowMoveCut cut;
            if (kglDamageContains(area, move.source) && kglDamageContains(area, move.destination) &&
                windowMove(move, m_lastDrawing.mvp, m_lastDrawing.viewport, m_lastDrawing.area, &inWindow, &cut)) {
                if (!isEmpty(cut.inArea.destination))
                    RFBFramebuffer::carryThroughMove(parts, cut.inArea, area);
                if (moves && !isEmpty(inWindow.destination))
                    moves->push_back(inWindow);
                kglDamageAddAll(parts, cut.drawnInArea);
            } else {
                kglDamageAdd(parts, KIntRect::intersection(move.destination, area));
            }
        };
        for (const RFBFramebufferMove& move : m_uploadedMoves)
            step(move);
        if (takesFrameBuffer) {
            kglDamageAddAll(parts, m_readAhead);
            for (const RFBFramebufferMove& move : m_frameBuffer->moves())
                step(RFBFramebufferMove{
                    KIntRect{move.source.x - shown.x, move.source.y - shown.y, move.source.width, move.source.height},
                    KIntRect{move.destination.x - shown.x, move.destination.y - shown.y, move.destination.width,
                             move.destination.height}});
            changed = paintedRegion(changedRectNonatomic(), m_frameBuffer->paintedRects(), m_frameBuffer->dirtyRect());
        }
    } else if (takesFrameBuffer || !m_consumesDirtyRect) {
        kglDamageAddAll(parts, m_readAhead);
        changed = m_consumesDirtyRect
                      ? changedRegion(changedRectNonatomic(), m_frameBuffer->dirtyRects(), m_frameBuffer->dirtyRect())
                      : changedRegion(changedRectNonatomic(), {}, KIntRect{0, 0, 0, 0});
    }
    addCutToArea(parts, changed, shown);
    for (const KIntRect& part : parts) {
        KIntRect landed;
        if (!mapToWindow(part, m_lastDrawing.mvp, m_lastDrawing.viewport, m_lastDrawing.area, &landed))
            return false;
        kglDamageAdd(*region, landed);
    }
    return true;
}

bool VLGLTiledSprite::takeDrawnDamage(std::vector<KIntRect>* region) {
    const bool known = !m_drawnWhole;
    region->clear();
    region->swap(m_drawnDamage);
    // Whole damage is drawn and presented whole: no move is made then.
    if (!known)
        m_drawnMoves.clear();
    m_drawnWhole = false;
    return known;
}

void VLGLTiledSprite::takeDrawnMoves(std::vector<KGLDamageMove>* moves) {
    moves->clear();
    moves->swap(m_drawnMoves);
}

bool VLGLTiledSprite::windowMove(const RFBFramebufferMove& move, const KMatrix& mvp, const int32_t viewport[4],
                                 KIntSize area, KGLDamageMove* out, WindowMoveCut* cut) {
    // Point sampling one to one, unmirrored, on whole pixels: the window's pixels are the tiles'.
    const float* m = mvp.m;
    if (grid().filteringMode != 0 || m[1] != 0 || m[3] != 0 || m[4] != 0 || m[7] != 0 || m[15] != 1 ||
        viewport[2] <= 0 || viewport[3] <= 0)
        return false;
    const double scaleX = double(m[0]) * viewport[2] / 2, scaleY = double(m[5]) * viewport[3] / 2;
    const double left = (double(m[12]) + 1) * viewport[2] / 2 + viewport[0];
    const double bottom = (double(m[13]) + 1) * viewport[3] / 2 + viewport[1];
    const auto near = [](double value, double target) { return std::abs(value - target) < 1e-3; };
    if (!near(scaleX, 1) || !near(scaleY, 1) || !near(left, std::round(left)) || !near(bottom, std::round(bottom)))
        return false;
    const auto x0 = int64_t(std::round(left)), y0 = int64_t(std::round(bottom));
    const auto toWindow = [&](const KIntRect& rect) {
        return KIntRect{x0 + rect.x, y0 + area.height - rect.y - rect.height, rect.width, rect.height};
    };
    out->source = toWindow(move.source);
    out->destination = toWindow(move.destination);
    const KIntRect view{viewport[0], viewport[1], viewport[2], viewport[3]};
    if (kglDamageContains(view, out->source) && kglDamageContains(view, out->destination)) {
        if (cut) {
            cut->inArea = move;
            cut->drawnInWindow.clear();
            cut->drawnInArea.clear();
        }
        return true;
    }
    if (!cut)
        return false;
    // A desktop taller or wider than the view (a scroll of the whole screen under a toolbar):
    // the window moves the pixels it shows at both ends, and draws the rest of the destination.
    const int64_t dx = out->destination.x - out->source.x, dy = out->destination.y - out->source.y;
    const KIntRect shownDestination = KIntRect::intersection(out->destination, view);
    const KIntRect movable =
        KIntRect::intersection(shownDestination, KIntRect{view.x + dx, view.y + dy, view.width, view.height});
    const auto toArea = [&](const KIntRect& rect) {
        return KIntRect{rect.x - x0, area.height - (rect.y - y0) - rect.height, rect.width, rect.height};
    };
    cut->drawnInWindow.clear();
    cut->drawnInArea.clear();
    if (!isEmpty(shownDestination))
        cut->drawnInWindow.push_back(shownDestination);
    subtractFromStale(cut->drawnInWindow, movable);
    for (const KIntRect& rect : cut->drawnInWindow)
        cut->drawnInArea.push_back(toArea(rect));
    if (isEmpty(movable)) {
        out->source = out->destination = KIntRect{0, 0, 0, 0};
        cut->inArea = RFBFramebufferMove{KIntRect{0, 0, 0, 0}, KIntRect{0, 0, 0, 0}};
        return true;
    }
    out->destination = movable;
    out->source = KIntRect{movable.x - dx, movable.y - dy, movable.width, movable.height};
    cut->inArea = RFBFramebufferMove{toArea(out->source), toArea(out->destination)};
    return true;
}

KSmartPtr<RFBFramebuffer> VLGLTiledSprite::frameBuffer() {
    if (KGLRenderManager* manager = renderManager())
        if (KSmartPtr<KObject> pending = manager->pendingObjectForKey(this, VLGLTiledSpriteKeyFrameBuffer))
            return kQueryClass<RFBFramebuffer>(pending);
    return m_frameBuffer;
}

void VLGLTiledSprite::setFrameBuffer(RFBFramebuffer* frameBuffer) {
    setTransactional(frameBuffer, VLGLTiledSpriteKeyFrameBuffer);
}

void VLGLTiledSprite::setFrameBufferNonatomic(RFBFramebuffer* frameBuffer) {
    KLocker<KRecursiveMutex> lock(grid().mutex());
    if (frameBuffer != m_frameBuffer.get())
        grid().rebuildMark = true;
    m_frameBuffer = frameBuffer;
}

void VLGLTiledSprite::addChangedRect(const KIntRect& rect) {
    std::lock_guard<std::mutex> lock(m_arrivedLock);
    m_arrivedRect = unite(m_arrivedRect, rect);
}

KIntRect VLGLTiledSprite::changedRectNonatomic() const {
    std::lock_guard<std::mutex> lock(m_arrivedLock);
    return unite(m_changedRect, m_arrivedRect);
}

void VLGLTiledSprite::addChangedRectNonatomic(const KIntRect& rect) {
    if (isEmpty(m_changedRect))
        m_changedRect = rect;
    // An empty rectangle changed nothing: united as it stands it would stretch the changed area
    // out to its origin and upload tiles that never changed.
    else if (!isEmpty(rect))
        m_changedRect = KIntRect::unionRect(m_changedRect, rect);
}

KIntRect VLGLTiledSprite::shownRect(KBitmap* bitmap) const {
    const KIntSize size = bitmap ? bitmap->size() : KIntSize{0, 0};
    const KIntRect whole{0, 0, size.width, size.height};
    if (isEmpty(m_requestedSource))
        return whole;
    return KIntRect::intersection(m_requestedSource, whole);
}

bool VLGLTiledSprite::updateFromFrameBuffer(int32_t* flags) {
    if (!m_frameBuffer || !isVisibleInternalNonatomic())
        return false;
    KLocker<KRecursiveMutex> frameBufferLock(m_frameBuffer->mutex());
    if (!m_frameBuffer->isComplete())
        return false;
    // An update half put in waits until it is all in: the tiles show the last whole one.
    if (m_frameBuffer->isUpdateInProgress()) {
        m_frameBuffer->noteReaderWaiting();
        return false;
    }
    KBitmap* bitmap = m_frameBuffer->bitmap();
    if (!bitmap)
        return false;
    {
        std::lock_guard<std::mutex> lock(m_arrivedLock);
        addChangedRectNonatomic(m_arrivedRect);
        m_arrivedRect = KIntRect{0, 0, 0, 0};
    }
    // What changed since the last upload, taken and emptied in one step under the frame buffer's
    // lock, so that a rectangle added meanwhile waits for the next frame instead of being lost.
    KIntRect dirty{0, 0, 0, 0};
    std::vector<KIntRect> dirtyRects;
    std::vector<RFBFramebufferMove> moves;
    std::vector<KIntRect> painted;
    if (m_consumesDirtyRect) {
        dirty = m_frameBuffer->dirtyRect();
        dirtyRects = m_frameBuffer->dirtyRects();
        moves = m_frameBuffer->moves();
        painted = m_frameBuffer->paintedRects();
        m_frameBuffer->clearDirtyRect();
    }
    KLocker<KRecursiveMutex> gridLock(grid().mutex());
    // The frame buffer's bitmap is the content; another bitmap object than the one the tiles
    // were made from is read whole again.
    if (bitmap != m_bitmap.get()) {
        setContentBitmapNonatomic(bitmap);
        grid().rebuildMark = true;
    }
    const KIntRect shown = shownRect(bitmap);
    KGLTiledSprite2::setSourceRectNonatomic(shown);
    const float scale = contentScaleNonatomic();
    bool rebuild = false;
    if (grid().rebuildMark) {
        if (flags)
            *flags |= kVLGLLayoutRebuilt | kVLGLLayoutRebuiltGeometry;
        m_lastContentScale = scale;
        rebuild = true;
    } else if (scale != m_lastContentScale) {
        if (flags)
            *flags |= kVLGLLayoutRebuilt;
        m_lastContentScale = scale;
        grid().rebuildMark = true;
        rebuild = true;
    }
    m_partsUploadedLast = false;
    // What was read ahead of the moves taken now waits no longer.
    std::vector<KIntRect> readAhead;
    readAhead.swap(m_readAhead);
    if (rebuild || (flags && (*flags & kVLGLLayoutReuploadAll)))
        m_staleInTiles.clear();
    if (rebuild) {
        // Everything is read anew: what was reported is part of it.
        m_changedRect = KIntRect{0, 0, 0, 0};
        grid().gridCount = 1;
        addDirtyRectNonatomic(KIntRect{0, 0, shown.width, shown.height});
        m_uploadedWhole = true;
        if (isEmpty(shown)) {
            // Nothing shown: the tiles of what was shown before go, rather than stay on screen.
            rebuildTiles();
            return false;
        }
        updateTiles();
        return true;
    }
    if (flags && (*flags & kVLGLLayoutReuploadAll)) {
        if (isEmpty(shown))
            return false;
        m_uploadedWhole = true;
        addDirtyRectNonatomic(KIntRect{0, 0, shown.width, shown.height});
        updateTiles();
        return true;
    }
    // Both what the client reported and what the frame buffer collected: the frame buffer's
    // rectangle is emptied every frame, so a part of it passed over for the reported one would
    // never reach the tiles.
    const std::vector<KIntRect> changed = changedRegion(m_changedRect, dirtyRects, dirty);
    const auto cutToArea = [&shown](const std::vector<KIntRect>& rects) {
        std::vector<KIntRect> cuts;
        addCutToArea(cuts, rects, shown);
        return cuts;
    };
    // The tiles read every change again, moved or painted; the destinations of the moves the
    // window makes only once a drawing may show them.
    std::vector<KIntRect> cuts = cutToArea(changed);
    if (cuts.empty()) {
        m_changedRect = KIntRect{0, 0, 0, 0};
        return false;
    }
    std::vector<KIntRect> uploads = cuts;
    if (m_movesInWindow && !moves.empty()) {
        // What the window must be told: the moves in order (what waits to be drawn moves with
        // them), then what was painted.
        const KIntRect area{0, 0, shown.width, shown.height};
        std::vector<KIntRect> readNow;
        kglDamageAddAll(m_uploadedDamage, readAhead);
        for (const RFBFramebufferMove& move : moves) {
            const RFBFramebufferMove inArea{
                KIntRect{move.source.x - shown.x, move.source.y - shown.y, move.source.width, move.source.height},
                KIntRect{move.destination.x - shown.x, move.destination.y - shown.y, move.destination.width,
                         move.destination.height}};
            if (!kglDamageContains(area, inArea.source) || !kglDamageContains(area, inArea.destination)) {
                kglDamageAdd(m_uploadedDamage, KIntRect::intersection(inArea.destination, area));
                kglDamageAdd(readNow, KIntRect::intersection(inArea.destination, area));
                continue;
            }
            RFBFramebuffer::carryThroughMove(m_uploadedDamage, inArea, area);
            m_uploadedMoves.push_back(inArea);
        }
        // Moves that wait long to be drawn become damage: their destinations are drawn then.
        if (m_uploadedMoves.size() > kMaxWaitingMoves) {
            for (const RFBFramebufferMove& waiting : m_uploadedMoves)
                kglDamageAdd(m_uploadedDamage, waiting.destination);
            m_uploadedMoves.clear();
        }
        const std::vector<KIntRect> paintedCuts = cutToArea(paintedRegion(m_changedRect, painted, dirty));
        kglDamageAddAll(m_uploadedDamage, paintedCuts);
        // What is read now: the painted parts and the destinations the window does not move. The
        // rest of the change waits in the tiles' stale region; what is read leaves it.
        kglDamageAddAll(readNow, paintedCuts);
        kglDamageAddAll(m_staleInTiles, cuts);
        for (const KIntRect& read : readNow)
            subtractFromStale(m_staleInTiles, read);
        uploads = readNow;
    } else {
        kglDamageAddAll(m_uploadedDamage, readAhead);
        kglDamageAddAll(m_uploadedDamage, cuts);
    }
    m_changedRect = KIntRect{0, 0, 0, 0};
    m_lastUploaded.clear();
    bool partsTaken = true;
    for (const KIntRect& cut : uploads)
        if (!uploadChangedParts(bitmap, cut)) {
            partsTaken = false;
            break;
        }
    m_partsUploadedLast = partsTaken;
    if (partsTaken)
        return true;
    // Whole tiles: everything that lags behind goes with them.
    kglDamageAddAll(cuts, m_staleInTiles);
    m_staleInTiles.clear();
    addDirtyRectNonatomic(kglDamageBounds(cuts));
    updateTiles();
    return true;
}

void VLGLTiledSprite::uploadStaleParts(KGLStateManager* state, KGLRenderInfo* info) {
    if (m_staleInTiles.empty() || !m_frameBuffer)
        return;
    KIntSize area;
    {
        KLocker<KRecursiveMutex> lock(grid().mutex());
        area = m_areaSize;
    }
    int32_t viewport[4];
    state->viewport(viewport);
    // What this drawing may reach, in the tiled area's pixels: the scissor box of a drawing one
    // to one on whole pixels into the window, else all of it.
    KIntRect reach{0, 0, area.width, area.height};
    double scaleX = 0, scaleY = 0;
    int64_t left = 0, bottom = 0;
    if (area.width > 0 && area.height > 0 && viewport[2] > 0 && viewport[3] > 0 && !state->currentFrameBuffer() &&
        grid().filteringMode == 0 &&
        tileOneToOne(tileMatrix(info, area), viewport[2], viewport[3], &scaleX, &scaleY, &left, &bottom) &&
        scaleX > 0 && scaleY > 0) {
        KIntRect clip{viewport[0], viewport[1], viewport[2], viewport[3]};
        if (glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE) {
            GLint box[4] = {0, 0, 0, 0};
            glGetIntegerv(GL_SCISSOR_BOX, box);
            clip = KIntRect::intersection(clip, KIntRect{box[0], box[1], box[2], box[3]});
        }
        if (isEmpty(clip))
            return;
        // Window pixels (y up) to the area's (y from the top), one pixel of margin.
        const int64_t x0 = left + viewport[0], y0 = bottom + viewport[1];
        reach = KIntRect::intersection(
            KIntRect{clip.x - x0 - 1, area.height - (clip.y + clip.height - y0) - 1, clip.width + 2, clip.height + 2},
            KIntRect{0, 0, area.width, area.height});
    }
    std::vector<KIntRect> parts;
    for (const KIntRect& stale : m_staleInTiles) {
        const KIntRect part = KIntRect::intersection(stale, reach);
        if (!isEmpty(part))
            parts.push_back(part);
    }
    if (parts.empty())
        return;
    KLocker<KRecursiveMutex> frameBufferLock(m_frameBuffer->mutex());
    KBitmap* bitmap = m_frameBuffer->bitmap();
    KLocker<KRecursiveMutex> gridLock(grid().mutex());
    // Another bitmap is read whole at the next update.
    if (!bitmap || bitmap != m_bitmap.get() || grid().rebuildMark)
        return;
    // The bitmap may be ahead of the tiles: an update put in since the last was taken (or being
    // put in) moved pixels the window will move again once the tiles take it.
    const bool ahead = m_frameBuffer->isUpdateInProgress() || !m_frameBuffer->moves().empty();
    // The counts of the last update stay what they were.
    const bool partsLast = m_partsUploadedLast;
    std::vector<int64_t> lastUploaded;
    lastUploaded.swap(m_lastUploaded);
    bool taken = true;
    for (const KIntRect& part : parts)
        taken = uploadChangedParts(bitmap, part) && taken;
    m_lastUploaded.swap(lastUploaded);
    m_partsUploadedLast = partsLast;
    if (!taken) {
        if (ahead)
            kglDamageAdd(m_readAhead, kglDamageBounds(m_staleInTiles));
        addDirtyRectNonatomic(kglDamageBounds(m_staleInTiles));
        m_staleInTiles.clear();
        updateTiles();
        return;
    }
    if (ahead)
        kglDamageAddAll(m_readAhead, parts);
    subtractFromStale(m_staleInTiles, reach);
}

bool VLGLTiledSprite::uploadChangedParts(KBitmap* bitmap, const KIntRect& changed) {
    KGLTileGrid& tiles = grid();
    const int64_t tileWidth = tiles.tileSize.width, tileHeight = tiles.tileSize.height;
    const int64_t columns = tiles.columns(), rows = tiles.rows();
    if (bitmap->flipped() || tileWidth <= 0 || tileHeight <= 0 || columns <= 0 || rows <= 0)
        return false;
    const KIntRect cut = KIntRect::intersection(changed, KIntRect{0, 0, m_areaSize.width, m_areaSize.height});
    if (isEmpty(cut))
        return false;
    const int64_t firstColumn = cut.x / tileWidth,
                  lastColumn = std::min((cut.x + cut.width - 1) / tileWidth, columns - 1);
    const int64_t firstBand = cut.y / tileHeight, lastBand = std::min((cut.y + cut.height - 1) / tileHeight, rows - 1);
    // Tiles are numbered from the bottom band; bands here from the top.
    const auto indexOf = [rows, columns](int64_t band, int64_t column) { return (rows - 1 - band) * columns + column; };
    for (int64_t band = firstBand; band <= lastBand; ++band)
        for (int64_t column = firstColumn; column <= lastColumn; ++column) {
            auto* texture = kQueryClass<KGLOpenGLTexture>(tiles.textureAt(uint64_t(indexOf(band, column))));
            const KIntRect source = tileSourceRect(column * tileWidth, band * tileHeight);
            const KIntSize size = texture ? texture->size() : KIntSize{0, 0};
            if (!texture || !texture->hasStorage() || size.width != source.width || size.height != source.height)
                return false;
        }
    m_partsUploadedLast = true;
    bool refused = false;
    const int64_t bytesPerRow = bitmap->bytesPerRow(), bytesPerPixel = bitmap->bytesPerPixel();
    const KIntRect changedInBitmap{cut.x + m_sourceRect.x, cut.y + m_sourceRect.y, cut.width, cut.height};
    bitmap->lock();
    for (int64_t band = firstBand; band <= lastBand; ++band)
        for (int64_t column = firstColumn; column <= lastColumn; ++column) {
            const int64_t index = indexOf(band, column);
            auto* texture = kQueryClass<KGLOpenGLTexture>(tiles.textureAt(uint64_t(index)));
            const KIntRect source = tileSourceRect(column * tileWidth, band * tileHeight);
            const KIntRect part = KIntRect::intersection(source, changedInBitmap);
            if (isEmpty(part))
                continue;
            const uint8_t* pixels = bitmap->pixels() + part.y * bytesPerRow + part.x * bytesPerPixel;
            const KIntRect inTile{part.x - source.x, part.y - source.y, part.width, part.height};
            // A tile that refuses its part (stored in another format) has the whole tiles read.
            if (texture->updatePixelsInRect(pixels, inTile, bitmap->format(), bytesPerRow, false) != 0)
                refused = true;
            ++m_partUploads;
            m_lastUploaded.push_back(index);
        }
    bitmap->unlock();
    if (refused)
        m_partsUploadedLast = false;
    return !refused;
}
