// A flat-colour sprite that darkens or tints whatever lies under it: it fills its frame with one
// colour (premultiplied) scaled by its alpha. It can stop the high-level events that reach it and
// draw its colour at 70 percent strength; its owner writes both flags after construction.
#pragma once

#include "scene/KGLSprite.h"

#include <array>

class KColor;

K_CLASS_STATICS(VLGLDimmer);

enum VLGLDimmerKey : int32_t {
    VLGLDimmerKeyColor = 21,
};

class VLGLDimmer : public KInherits<KGLSprite, VLGLDimmer_statics::typeNameVal> {
public:
    bool setValueForKey(KObject* value, int32_t key) override;
    // The unit quad and the flat-colour effect; no texture.
    void setDefaultsFromRenderManager(KGLRenderManager* manager) override;
    void render(KGLRenderInfo* info) override;
    void handleHiLevelEvent(KGLHiLevelEvent* event) override;

    // Transactional, safe from any thread.
    void setColor(KColor* color);
    // Null makes the dimmer transparent black.
    void setColorNonatomic(KColor* color);
    const std::array<float, 4>& colorNonatomic() const { return m_color; }

    // High-level events that reach the dimmer end there.
    bool blocksEvents = false;
    // The colour is drawn at 0.7 of its strength.
    bool translucent = false;

private:
    std::array<float, 4> m_color{0, 0, 0, 0};
};
