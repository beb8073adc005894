/*
 * Draws a model with its effect and adds three properties: primitive type, line width and polygon
 * offset. The setters box their value and hand it to setTransactional; the fields themselves
 * change only in setValueForKey. The getters go through numberForKey, which asks the render
 * manager when there is one. render reads the fields directly, so it draws with the stored values,
 * not the queued ones.
 */
#include "scene/KGLModelDisplayer.h"

#include "scene/KGLEffect.h"
#include "scene/KGLPlatformObject.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLStateManager.h"

#include "core/KNumber.h"

bool KGLModelDisplayer::setValueForKey(KObject* value, int32_t key) {
    // A key handled here reports true even when the value is no number and the default is stored;
    // other keys go to the base class.
    KNumber* number = kQueryClass<KNumber>(static_cast<MObject*>(value));
    switch (key) {
    case KGLKeyPrimitiveType:
        m_primitiveType = number ? number->intValue() : KGLPrimitiveTriangles;
        return true;
    case KGLKeyLineWidth:
        m_lineWidth = number ? number->floatValue() : 0.0f;
        return true;
    case KGLKeyPolygonOffset:
        m_polygonOffset = number ? number->boolValue() : false;
        return true;
    default:
        return KGLTexturedObject::setValueForKey(value, key);
    }
}

// Must not use the public getters: with no render manager they come back here through
// numberForKey, and the calls would never end.
KSmartPtr<KObject> KGLModelDisplayer::valueForKey(int32_t key) {
    switch (key) {
    case KGLKeyPrimitiveType:
        return KNumber::numberWithInt(m_primitiveType);
    case KGLKeyLineWidth:
        return KNumber::numberWithFloat(m_lineWidth);
    case KGLKeyPolygonOffset:
        return KNumber::numberWithBool(m_polygonOffset);
    default:
        return KGLTexturedObject::valueForKey(key);
    }
}

namespace {

// The number the caller sees for the key: the newest queued value, else the stored one.
KSmartPtr<KNumber> numberForKey(KGLModelDisplayer* displayer, int32_t key) {
    KSmartPtr<KObject> value;
    if (KGLRenderManager* manager = displayer->renderManager())
        value = manager->valueForKey(displayer, key);
    else
        value = displayer->valueForKey(key);
    // A value of another class gives null here, and the getters then return the same defaults that
    // setValueForKey stores.
    return KSmartPtr<KNumber>(kQueryClass<KNumber>(value));
}

}  // namespace

int32_t KGLModelDisplayer::primitiveType() {
    KSmartPtr<KNumber> number = numberForKey(this, KGLKeyPrimitiveType);
    return number ? number->intValue() : KGLPrimitiveTriangles;
}

void KGLModelDisplayer::setPrimitiveType(int32_t type) {
    setTransactional(KNumber::numberWithInt(type), KGLKeyPrimitiveType);
}

float KGLModelDisplayer::lineWidth() {
    KSmartPtr<KNumber> number = numberForKey(this, KGLKeyLineWidth);
    return number ? number->floatValue() : 0.0f;
}

void KGLModelDisplayer::setLineWidth(float width) {
    setTransactional(KNumber::numberWithFloat(width), KGLKeyLineWidth);
}

bool KGLModelDisplayer::usesPolygonOffset() {
    KSmartPtr<KNumber> number = numberForKey(this, KGLKeyPolygonOffset);
    return number ? number->boolValue() : false;
}

void KGLModelDisplayer::setUsesPolygonOffset(bool uses) {
    setTransactional(KNumber::numberWithBool(uses), KGLKeyPolygonOffset);
}

void KGLModelDisplayer::render(KGLRenderInfo* info) {
    // Colour picking draws objects in their picking colours, which this object has no part in.
    if (info->picking)
        return;
    KGLEffect* effect = effectNonatomic();
    if (!modelNonatomic() || !effect)
        return;
    KGLProgram* program = effect->program();
    KGLVertexBuffer* buffer = drawableVertexBuffer();
    if (!program || !program->isLinked() || !buffer)
        return;
    effect->use();
    program->apply();
    KGLTexture* texture = glTextureNonatomic();
    if (texture && texture->hasStorage())
        effect->setTexture(texture, 0);
    effect->setModelViewMatrixAndNormalMatrix(m_worldMatrix);
    effect->setMVPMatrix(projectedNonatomic(info, m_worldMatrix));
    // Binding comes before the offset is enabled, so the return on failure cannot leave it
    // switched on.
    if (buffer->bindForProgram(program) != 0)
        return;
    KGLRenderManager* manager = renderManager();
    KGLStateManager* state = manager ? manager->stateManager() : nullptr;
    // The width is scaled up from points: 1.5 with a content scale of 2 and a render scale of 1
    // sets 3. Other primitive types leave the state's width alone.
    if (state && (m_primitiveType == KGLPrimitiveLines || m_primitiveType == KGLPrimitiveLineStrip))
        state->setLineWidth(m_lineWidth * contentScaleNonatomic() * info->renderScale);
    if (state && m_polygonOffset)
        state->setPolygonOffsetFillEnabled(true);
    buffer->draw(m_primitiveType);
    // Unlike the bindings, the offset is switched off again: a displayer that does not want it
    // never disables it and would inherit it.
    if (state && m_polygonOffset)
        state->setPolygonOffsetFillEnabled(false);
    // Nothing is unbound: the next object binds what it draws with.
}
