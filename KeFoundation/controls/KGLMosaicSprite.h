// A sprite that fills its frame with copies of its texture at the texture's own size, from the
// frame's top-left corner; the right column and the bottom row are cut off, not scaled. All the
// tiles are one model, kept as the object's model (key 12), built again in the prepare pass after
// the texture or the frame changed, and drawn with one call.
#pragma once

#include "scene/KGLSprite.h"

class KGLModel;

K_CLASS_STATICS(KGLMosaicSprite);

class KGLMosaicSprite : public KInherits<KGLSprite, KGLMosaicSprite_statics::typeNameVal> {
public:
    KGLMosaicSprite();

    // Key 12 (the model) is the sprite's own: setting it is ignored.
    bool setValueForKey(KObject* value, int32_t key) override;
    void setDefaultsFromRenderManager(KGLRenderManager* manager) override;
    KMatrix prepare(KGLPrepareInfo* info) override;
    void render(KGLRenderInfo* info) override;
    void setTextureNonatomic(KBitmap* bitmap) override;
    void setGLTextureNonatomic(KGLTexture* texture) override;
    void setFrameNonatomic(const KRect& frame) override;

    // The tiles for the GPU texture's size and the frame, replacing the model held; nothing for
    // an empty texture or frame.
    void rebuildModel();
    // The tile model last built, or null.
    KGLModel* model() const;
    bool needsModelRebuild() const { return m_needsModelRebuild; }

private:
    bool m_needsModelRebuild = false;
};
