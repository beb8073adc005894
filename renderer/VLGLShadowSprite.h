// A soft drop shadow around a rectangle: eight textured quads outside the sprite's frame, cut
// from one shadow picture (corners from its corners, edges stretched from its middle row and
// column). The ring's width follows the picture's size in points, whatever the frame's size.
// Its model is registered once per render manager by the owner (makeShadowModel).
#pragma once

#include "scene/KGLSprite.h"

class KGLModel;

K_CLASS_STATICS(VLGLShadowSprite);

class VLGLShadowSprite : public KInherits<KGLSprite, VLGLShadowSprite_statics::typeNameVal> {
public:
    // The vertex layout kind of the shadow model.
    static constexpr int32_t kVertexBufferKind = 6;

    VLGLShadowSprite();
    ~VLGLShadowSprite() override;

    // The shared shadow model and the shadow effect.
    void setDefaultsFromRenderManager(KGLRenderManager* manager) override;
    KMatrix prepare(KGLPrepareInfo* info) override;
    void render(KGLRenderInfo* info) override;
    // The shadow picture; the ring's extents and the half-pixel steps follow its size.
    void setTextureNonatomic(KBitmap* image) override;

    // The ring of 16 vertices and 48 indices that every shadow of a render manager draws.
    static KSmartPtr<KGLModel> makeShadowModel();

    // Points beyond the frame left and right, below and above; half a picture pixel in texture
    // coordinates.
    float extentX() const { return m_extentX; }
    float extentY() const { return m_extentY; }
    float texelX() const { return m_texelX; }
    float texelY() const { return m_texelY; }

private:
    float m_extentX = 0;
    float m_extentY = 0;
    float m_texelX = 0;
    float m_texelY = 0;
    KPoint m_offset{0, 0};
};
