/*
 * Prepare advances the angle and keeps the viewport origin; render uses both to draw one quad
 * under a temporarily turned world matrix.
 */
#include "VLGLSpinner.h"

#include "scene/KGLPlatformObject.h"
#include "scene/KGLPrepareInfo.h"

#include <cmath>

KMatrix VLGLSpinner::prepare(KGLPrepareInfo* info) {
    // A timeDelta of 0.5 adds a quarter turn; the angle is not wrapped and grows until the sprite
    // is hidden.
    m_angle += info->timeDelta * float(M_PI);
    info->needsAnotherFrame = true;
    m_viewport = KPoint{info->viewport.x, info->viewport.y};
    return KGLSprite::prepare(info);
}

void VLGLSpinner::render(KGLRenderInfo* info) {
    // Picking skips the turn, so it sees the upright frame.
    if (info->picking) {
        KGLSprite::render(info);
        return;
    }
    KGLTexture* texture = glTextureNonatomic();
    KGLVertexBuffer* buffer = drawableVertexBuffer();
    if (!texture || !texture->hasStorage() || !effectNonatomic() || !buffer)
        return;
    // The quad turned about the centre of its frame, where the sprite's drawing puts it.
    const KRect& frame = frameNonatomic();
    const KPoint origin = treeOriginNonatomic();
    const auto cx = float(frame.x + origin.x - m_viewport.x + frame.width / 2);
    const auto cy = float(frame.y + origin.y - m_viewport.y + frame.height / 2);
    KMatrix toCentre, rotation, back, turned, world;
    toCentre.initWithTranslation(cx, cy, 0);
    rotation.initWithRotationZ(m_angle);
    back.initWithTranslation(-cx, -cy, 0);
    // The right-hand matrix acts first: the centre goes to the origin, the quad turns, then
    // toCentre puts it back.
    KMatrix::multiply(turned, rotation, back);
    KMatrix about;
    KMatrix::multiply(about, toCentre, turned);
    const KMatrix saved = m_worldMatrix;
    KMatrix::multiply(world, saved, about);
    m_worldMatrix = world;
    drawQuad(info, effectNonatomic(), texture, buffer, nullptr);
    // Left in place, the turn would carry over into later uses of the member.
    m_worldMatrix = saved;
}

void VLGLSpinner::setVisibleNonatomic(bool visible) {
    KGLSprite::setVisibleNonatomic(visible);
    m_shown = visible;
    if (!visible)
        m_angle = 0;
}
