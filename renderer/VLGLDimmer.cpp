/*
 * Fills a quad with one premultiplied colour, without a texture. The colour is stored ready for
 * drawing when the property is applied, and render only scales it by the current alpha, so changes
 * of alpha or of the translucent flag leave the stored colour untouched.
 */
#include "VLGLDimmer.h"

#include "imaging/KColor.h"
#include "scene/KGLEffect.h"
#include "scene/KGLPlatformObject.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLShadedObject.h"

bool VLGLDimmer::setValueForKey(KObject* value, int32_t key) {
    if (key != VLGLDimmerKeyColor)
        return KGLSprite::setValueForKey(value, key);
    setColorNonatomic(value ? kQueryClass<KColor>(static_cast<MObject*>(value)) : nullptr);
    return true;
}

void VLGLDimmer::setDefaultsFromRenderManager(KGLRenderManager* manager) {
    setRenderManager(manager);
    setVertexBufferKind(2);
    setEffectType(kGLSolidColorEffectType);
}

void VLGLDimmer::setColor(KColor* color) { setTransactional(color, VLGLDimmerKeyColor); }

void VLGLDimmer::setColorNonatomic(KColor* color) {
    if (!color) {
        m_color = {0, 0, 0, 0};
        return;
    }
    color->premultipliedComponents(m_color.data());
}

void VLGLDimmer::render(KGLRenderInfo* info) {
    // Picking draws its own quad and ignores colour and alpha, so a transparent dimmer is still
    // drawn for picking.
    if (info->picking) {
        renderPickingQuad(info);
        return;
    }
    KGLEffect* effect = effectNonatomic();
    KGLVertexBuffer* buffer = drawableVertexBuffer();
    if (!effect || !buffer || !effect->program() || !effect->program()->isLinked())
        return;
    // All four components take the same factor, which keeps the colour premultiplied: alpha 0.5 on
    // a translucent dimmer gives 0.35.
    const float strength = alphaNonatomic() * (translucent ? 0.7f : 1.0f);
    // The flat-colour program keeps its colour uniform until the quad is drawn.
    effect->use();
    effect->setColor(m_color[0] * strength, m_color[1] * strength, m_color[2] * strength, m_color[3] * strength);
    drawQuad(info, effect, nullptr, buffer, nullptr);
}

void VLGLDimmer::handleHiLevelEvent(KGLHiLevelEvent* event) {
    if (blocksEvents)
        return;
    KGLSprite::handleHiLevelEvent(event);
}
