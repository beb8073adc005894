#include "VLGLShadowSprite.h"

#include "VLGLOpenGLShaderCreator.h"

#include "imaging/KBitmap.h"
#include "scene/KGLEffect.h"
#include "scene/KGLModel.h"
#include "scene/KGLPlatformObject.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLVertexBuffer.h"
#include "scene/KMatrix.h"

#include <cmath>

namespace {

// Per vertex: corner of the unit square (x, y), outward direction (times the extents), texture
// coordinate (u, v), inward direction (times the half-pixel steps).
const float kVertices[16 * 8] = {
    1, 1, 1,  1,  1,   0,   0,  0,   //
    1, 0, 1,  -1, 1,   1,   0,  0,   //
    0, 0, -1, -1, 0,   1,   0,  0,   //
    0, 1, -1, 1,  0,   0,   0,  0,   //
    1, 0, 0,  -1, 0.5, 1,   1,  0,   //
    0, 0, 0,  -1, 0.5, 1,   -1, 0,   //
    1, 1, 1,  0,  1,   0.5, 0,  -1,  //
    1, 0, 1,  0,  1,   0.5, 0,  1,   //
    1, 1, 0,  1,  0.5, 0,   1,  0,   //
    0, 1, 0,  1,  0.5, 0,   -1, 0,   //
    0, 0, -1, 0,  0,   0.5, 0,  1,   //
    0, 1, -1, 0,  0,   0.5, 0,  -1,  //
    1, 1, 0,  0,  0.5, 0.5, 1,  -1,  //
    0, 1, 0,  0,  0.5, 0.5, -1, -1,  //
    1, 0, 0,  0,  0.5, 0.5, 1,  1,   //
    0, 0, 0,  0,  0.5, 0.5, -1, 1,   //
};

// Eight quads: bottom-right corner, bottom edge, bottom-left corner, right edge, left edge,
// top-right corner, top edge, top-left corner. The frame's inside stays uncovered.
const uint32_t kIndices[48] = {7,  14, 4,  7,  4,  1, 14, 15, 5,  14, 5,  4,  15, 10, 2,  15,
                               2,  5,  6,  12, 14, 6, 14, 7,  13, 11, 10, 13, 10, 15, 0,  8,
                               12, 0,  12, 6,  8,  9, 13, 8,  13, 12, 9,  3,  11, 9,  11, 13};

}  // namespace

VLGLShadowSprite::VLGLShadowSprite() = default;

VLGLShadowSprite::~VLGLShadowSprite() = default;

KSmartPtr<KGLModel> VLGLShadowSprite::makeShadowModel() {
    KGLVertexLayout layout;
    layout.init(kVertexBufferKind);
    // The effect's vertex attribute and texture-coordinate attribute, four floats each.
    layout.components[0] = 4;
    layout.components[2] = 4;
    layout.stride = 8;
    layout.primitive = 4;
    return KGLModel::modelWithData(kVertices, 16 * 8, kIndices, 48, false, layout);
}

void VLGLShadowSprite::setDefaultsFromRenderManager(KGLRenderManager* manager) {
    setRenderManager(manager);
    setVertexBufferKind(kVertexBufferKind);
    setEffectType(VLGLEffectShadow);
}

void VLGLShadowSprite::setTextureNonatomic(KBitmap* image) {
    KGLSprite::setTextureNonatomic(image);
    if (!image)
        return;
    const KIntSize pixels = image->size();
    const float c = contentScaleNonatomic() > 0 ? contentScaleNonatomic() : 1.0f;
    const float gui = guiScaleNonatomic() > 0 ? guiScaleNonatomic() : 1.0f;
    const float r = c / gui;
    const auto tw = float(pixels.width);
    const auto th = float(pixels.height);
    if (tw <= 0 || th <= 0)
        return;
    m_extentX = std::round((tw - r) / (2 * r));
    m_extentY = std::round((th - r) / (2 * r));
    m_texelX = c / (2 * tw);
    m_texelY = c / (2 * th);
}

KMatrix VLGLShadowSprite::prepare(KGLPrepareInfo* info) {
    // The matrices of the pass and the offset the sprite's own quad is drawn with; nothing is
    // published for hit tests, as the shadow takes no events.
    const KMatrix world = KGLSceneObject::prepare(info);  // NOLINT(bugprone-parent-virtual-call)
    m_offset = KPoint{info->originX - info->viewport.x, info->originY - info->viewport.y};
    return world;
}

void VLGLShadowSprite::render(KGLRenderInfo* info) {
    if (info->picking)
        return;
    KGLTexture* texture = glTextureNonatomic();
    KGLEffect* effect = effectNonatomic();
    if (!texture || !texture->hasStorage() || !effect)
        return;
    KGLVertexBuffer* buffer = drawableVertexBuffer();
    KGLProgram* program = effect->program();
    if (!buffer || !program || !program->isLinked())
        return;
    const KRect& frame = frameNonatomic();
    KMatrix frameMatrix;
    frameMatrix.initWithScaleAndTranslation(float(frame.width), float(frame.height), 1.0f, float(frame.x + m_offset.x),
                                            float(frame.y + m_offset.y), 0.0f);
    KMatrix model;
    KMatrix::multiply(model, m_worldMatrix, frameMatrix);
    KMatrix viewProjection;
    KMatrix::multiply(viewProjection, info->adjustment, m_projection);
    KMatrix mvp;
    KMatrix::multiply(mvp, viewProjection, model);
    effect->use();
    effect->setMVPMatrix(mvp);
    effect->setProjectionMatrix(viewProjection);
    effect->setColor(m_extentX, m_extentY, m_texelX, m_texelY);
    effect->setAlpha(alphaNonatomic());
    effect->setTexture(texture, 0);
    if (buffer->bindForProgram(program) == 0)
        buffer->draw(4);
    effect->unuse();
}
