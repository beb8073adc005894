/*
 * Covers a frame with unscaled copies of a texture by building one indexed mesh on the CPU and
 * drawing it in a single call. The setters only mark the mesh stale, prepare rebuilds it once
 * frame, texture and effect are all usable, and render draws whatever mesh is held. A prepare
 * therefore has to come between a change and the render that should show it.
 */
#include "controls/KGLMosaicSprite.h"

#include "scene/KGLEffect.h"
#include "scene/KGLModel.h"
#include "scene/KGLPlatformObject.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLValues.h"

#include <cmath>

KGLMosaicSprite::KGLMosaicSprite() = default;

// Null also when the object held is not a KGLModel; render then draws nothing.
KGLModel* KGLMosaicSprite::model() const { return kQueryClass<KGLModel>(modelNonatomic()); }

bool KGLMosaicSprite::setValueForKey(KObject* value, int32_t key) {
    // Dropped but reported as handled, so that no caller can replace the tiles. rebuildModel
    // installs its mesh through setVertexBufferNonatomic instead.
    if (key == 12)
        return true;
    return KGLSprite::setValueForKey(value, key);
}

void KGLMosaicSprite::setDefaultsFromRenderManager(KGLRenderManager* manager) {
    // The sprite's own version is not called: the manager and the effect type are the only
    // defaults set here.
    setRenderManager(manager);
    setEffectType(3);
}

void KGLMosaicSprite::setTextureNonatomic(KBitmap* bitmap) {
    KGLSprite::setTextureNonatomic(bitmap);
    // Tile counts and texture coordinates come from the texture's pixel size. The flag just defers
    // the work, so several changes before one prepare cost one rebuild.
    m_needsModelRebuild = true;
}

void KGLMosaicSprite::setGLTextureNonatomic(KGLTexture* texture) {
    KGLSprite::setGLTextureNonatomic(texture);
    m_needsModelRebuild = true;
}

void KGLMosaicSprite::setFrameNonatomic(const KRect& frame) {
    KGLSprite::setFrameNonatomic(frame);
    // The vertices depend on the frame's width and height, not on its position.
    m_needsModelRebuild = true;
}

// A 250 x 130 frame with a 100 x 50 texture gives 3 columns and 3 rows; the last column is 250 -
// 200 = 50 wide and the first row 130 - 100 = 30 high. That makes 9 quads, 36 vertices and 54
// indices.
void KGLMosaicSprite::rebuildModel() {
    KGLTexture* texture = glTextureNonatomic();
    const KIntSize size = texture ? texture->size() : KIntSize{0, 0};
    const double tw = double(size.width);
    const double th = double(size.height);
    const KRect& frame = frameNonatomic();
    // The negated comparisons also reject NaN. Returning here leaves the flag set, so prepare
    // tries again on its next pass.
    if (tw <= 0 || th <= 0 || !(frame.width > 0) || !(frame.height > 0))
        return;
    const double w = std::floor(frame.width);
    const double h = std::floor(frame.height);
    const uint64_t columns = uint64_t(std::ceil(frame.width / tw));
    const uint64_t rows = uint64_t(std::ceil(frame.height / th));
    const double lastWidth = w - double(columns - 1) * tw;
    const double firstHeight = h - double(rows - 1) * th;
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    vertices.reserve(size_t(columns * rows * 20));
    indices.reserve(size_t(columns * rows * 6));
    // Row 0 is the bottom one and y grows upwards. Building the shortened row first leaves whole
    // tiles along the top edge.
    double y = 0;
    uint32_t quad = 0;
    for (uint64_t r = 0; r < rows; ++r) {
        const double rh = r == 0 ? firstHeight : th;
        double x = 0;
        for (uint64_t c = 0; c < columns; ++c) {
            const double cw = c == columns - 1 ? lastWidth : tw;
            const float u = float(cw / tw);
            const float v = float(rh / th);
            // Five floats a corner: x, y, z, u, v. v falls from rh / th at the lower edge to 0 at
            // the upper one, so a cut tile keeps the top and left of the picture; 30 of 50 high
            // gives v = 0.6 at the bottom.
            const float corners[20] = {float(x),      float(y),      0, 0, v, float(x + cw), float(y),      0, u, v,
                                       float(x + cw), float(y + rh), 0, u, 0, float(x),      float(y + rh), 0, 0, 0};
            vertices.insert(vertices.end(), corners, corners + 20);
            // The two triangles of a quad share its four vertices: quad 2 uses 8, 9, 10 and 10,
            // 11, 8.
            const uint32_t first = 4 * quad;
            const uint32_t six[6] = {first, first + 1, first + 2, first + 2, first + 3, first};
            indices.insert(indices.end(), six, six + 6);
            ++quad;
            x += cw;
        }
        y += rh;
    }
    KSmartPtr<KGLModel> tiles = KGLModel::modelWithVerticesAndIndices(std::move(vertices), std::move(indices), false,
                                                                      KGLVertexLayout::positionTexCoord());
    KGLRenderManager* manager = renderManager();
    // The GPU buffer at once, so that drawing only draws.
    if (KGLStateManager* state = manager ? manager->stateManager() : nullptr)
        tiles->createVertexBuffer(state);
    setVertexBufferNonatomic(tiles);
    m_needsModelRebuild = false;
}

KMatrix KGLMosaicSprite::prepare(KGLPrepareInfo* info) {
    // The sprite's own pass would also publish the tree origin, which this one keeps as it was.
    KMatrix world = KGLSceneObject::prepare(info);  // NOLINT(bugprone-parent-virtual-call)
    const KRect& frame = frameNonatomic();
    // Until all of these hold, the flag stays set and the rebuild waits for a later pass.
    if (frame.width > 0 && frame.height > 0 && glTextureNonatomic() && effectNonatomic() && m_needsModelRebuild)
        rebuildModel();
    if (KGLRenderManager* manager = renderManager()) {
        // The shutdown test and the store share one hold of the lock. After shutdown the matrix is
        // still returned but no longer stored.
        KLocker<KGLRenderManager> lock(*manager);
        if (!manager->isShutDown())
            setValueForKey(KGLTransformValue::valueWith(world), KGLKeyWorldTransform);
    }
    return world;
}

void KGLMosaicSprite::render(KGLRenderInfo* info) {
    const KRect& frame = frameNonatomic();
    KGLEffect* effect = effectNonatomic();
    KGLTexture* texture = glTextureNonatomic();
    // Not in the picking pass: the tiles carry no picking colour.
    if (info->picking || !(frame.width > 0) || !(frame.height > 0) || !texture || !effect || !model())
        return;
    // Nothing is drawn while the texture has no pixels on the GPU (after a lost context, until it
    // is reloaded, or when the driver refused them): sampled then, it would cover the frame with
    // black tiles.
    if (!texture->hasStorage())
        return;
    KGLProgram* program = effect->program();
    KGLVertexBuffer* buffer = drawableVertexBuffer();
    if (!program || !program->isLinked() || !buffer)
        return;
    const float scale = contentScaleNonatomic();
    effect->use();
    effect->setMVPMatrix(projectedNonatomic(info, m_worldMatrix));
    effect->setAlpha(alphaNonatomic());
    // The size of one device pixel as a fraction of the frame: a width of 200 at scale 2 gives 1 /
    // 400.
    effect->setPixelSize(1.0f / (float(frame.width) * scale), 1.0f / (float(frame.height) * scale));
    effect->setTexture(texture, 0);
    // Anything but 0 skips the draw, yet the effect is still let go below.
    if (buffer->bindForProgram(program) == 0)
        buffer->draw(KGLPrimitiveTriangles);
    effect->unuse();
}
