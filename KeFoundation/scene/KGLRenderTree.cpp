/*
 * Draws one tree of scene objects, and finds the object under a point by drawing the same tree in
 * identifier colours and reading pixels back. The public setters queue their values through
 * setTransactional; setValueForKey writes them into the fields the passes read. A pass is two
 * walks: prepare works out matrices, culls and marks objects with preparedThisFrame, then render
 * draws only what is marked, so prepare has to come first. A tree that has a parent, or asks for a
 * frame buffer of its own, draws its children into that buffer and is then composited as a sprite.
 * Picking repeats both walks with the picking flag set.
 */
#include "scene/KGLRenderTree.h"

#include "scene/KGLContext.h"
#include "scene/KGLEffect.h"
#include "scene/KGLEvent.h"
#include "scene/KGLFrameBuffer.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLStateManager.h"
#include "scene/KGLValues.h"
#include "scene/KVector.h"

#include "core/KNull.h"
#include "core/KNumber.h"
#include "imaging/KColor.h"

#include <cmath>

namespace {

constexpr int32_t kNotifierBoundsKey = 36;

// A value that is not a number reads as false.
bool boolOf(KObject* value) {
    KNumber* number = kQueryClass<KNumber>(static_cast<MObject*>(value));
    return number && number->boolValue();
}

}  // namespace

// Four bytes a pixel, zeroed, so 800 x 600 takes 1,920,000 bytes. The sides are widened to size_t
// before they are multiplied, and a side of zero or less gives an empty buffer instead of a huge
// unsigned size.
KGLColorPickingCache::KGLColorPickingCache(int64_t width, int64_t height)
    : m_width(width),
      m_height(height),
      m_pixels(width > 0 && height > 0 ? size_t(width) * size_t(height) * 4 : 0, uint8_t(0)) {}

KGLRenderTree::KGLRenderTree() = default;

KGLRenderTree::~KGLRenderTree() {
    // The frame buffer is handed to the manager because the last reference to a tree may go away
    // on a thread that does not own the GL context.
    if (KGLRenderManager* manager = renderManager())
        manager->releaseOnRenderSide(m_frameBuffer);
}

// --- keys

void KGLRenderTree::projectionFromValue(KObject* value, KMatrix& backEnd, KMatrix& generic) {
    // Fills two matrices from one value: the back end's form, which is drawn with, and the generic
    // form, which updateFrustumPlanes reads. They differ only for the orthographic kinds, and only
    // when there is a state manager to build the back end's form.
    KGLRenderManager* manager = renderManager();
    KGLStateManager* state = manager ? manager->stateManager() : nullptr;
    MObject* object = static_cast<MObject*>(value);
    if (KGLTransformValue* matrix = kQueryClass<KGLTransformValue>(object)) {
        backEnd = matrix->matrix();
        generic = matrix->matrix();
    } else if (KGLRectValue* rect = kQueryClass<KGLRectValue>(object)) {
        // A rectangle at (10, 20) of 200 x 100 maps x from 10 to 210 and y from 20 to 120, with
        // depth from -1 to 1.
        const KRect r = rect->rect();
        generic = KMatrix();
        generic.initWithOrtho(float(r.x), float(r.x + r.width), float(r.y), float(r.y + r.height), -1, 1);
        backEnd = generic;
        if (state)
            state->orthoMatrixForRect(backEnd, r);
    } else if (KGLFloatArrayValue* planes = kQueryClass<KGLFloatArrayValue>(object);
               planes && planes->values().size() == 6) {
        // The order is the one setOrthoProjection packs: left, right, bottom, top, front, back.
        const std::vector<float>& v = planes->values();
        generic = KMatrix();
        generic.initWithOrtho(v[0], v[1], v[2], v[3], v[4], v[5]);
        backEnd = generic;
        if (state)
            state->orthoMatrix(backEnd, v[0], v[1], v[2], v[3], v[4], v[5]);
    } else {
        // Any other value, a float array of another length included, puts both matrices back to
        // the default one.
        backEnd = KMatrix();
        generic = KMatrix();
    }
}

// Writes the fields directly and queues nothing. Keys the tree does not know go on to the sprite.
bool KGLRenderTree::setValueForKey(KObject* value, int32_t key) {
    switch (key) {
    case KGLKeyProjection:
        projectionFromValue(value, projection, genericProjection);
        return true;
    case KGLKeyClearColor:
        // The colour is kept premultiplied; a value that is not a colour gives transparent black.
        if (KColor* color = kQueryClass<KColor>(static_cast<MObject*>(value)))
            color->premultipliedComponents(m_clearColor);
        else
            m_clearColor[0] = m_clearColor[1] = m_clearColor[2] = m_clearColor[3] = 0;
        return true;
    case KGLKeyClipsToFrame:
        m_clipsToFrame = boolOf(value);
        return true;
    case KGLKeyOwnFrameBuffer:
        m_ownFrameBuffer = boolOf(value);
        return true;
    case KGLKeyRenderScale: {
        KNumber* number = kQueryClass<KNumber>(static_cast<MObject*>(value));
        // Goes through the setter so that a changed scale also marks the frame buffer as out of
        // date. A value that is not a number means a scale of 1.
        setRenderScaleNonatomic(number ? number->floatValue() : 1.0f);
        return true;
    }
    case KGLKeyUseColorPicking:
        m_useColorPicking = boolOf(value);
        return true;
    case KGLKeyClearFlags: {
        KNumber* number = kQueryClass<KNumber>(static_cast<MObject*>(value));
        m_clearFlags = number ? number->intValue() : 0;
        return true;
    }
    case KGLKeyColorPickingCapture:
        // This key stores nothing: it is a command, its value is not read, and it is ignored while
        // colour picking is off.
        if (useColorPickingNonatomic())
            captureColorPicking();
        return true;
    default:
        return KGLSprite::setValueForKey(value, key);
    }
}

KSmartPtr<KObject> KGLRenderTree::valueForKey(int32_t key) {
    switch (key) {
    case KGLKeyProjection:
        return KGLTransformValue::valueWith(projection);
    case KGLKeyClearColor:
        return KColor::colorWithFloats(m_clearColor[0], m_clearColor[1], m_clearColor[2], m_clearColor[3]);
    case KGLKeyClipsToFrame:
        return KNumber::numberWithBool(m_clipsToFrame);
    case KGLKeyOwnFrameBuffer:
        return KNumber::numberWithBool(m_ownFrameBuffer);
    case KGLKeyRenderScale:
        return KNumber::numberWithFloat(m_renderScale);
    case KGLKeyUseColorPicking:
        return KNumber::numberWithBool(m_useColorPicking);
    case KGLKeyClearFlags:
        return KNumber::numberWithInt(m_clearFlags);
    default:
        return KGLSprite::valueForKey(key);
    }
}

void KGLRenderTree::setDefaultsFromRenderManager(KGLRenderManager* manager) {
    // The GUI and third scales come along too (setRenderManager copies all three): the manager
    // answers its scales from its notifier renderer, which would otherwise report 1 until the
    // manager's next scale change.
    setRenderManager(manager);
    if (manager)
        setContentScaleNonatomic(manager->contentScale());
}

void KGLRenderTree::setProjectionMatrix(const KMatrix& matrix) {
    setTransactional(KGLTransformValue::valueWith(matrix), KGLKeyProjection);
}

void KGLRenderTree::setPerspectiveProjection(float fieldOfView, float aspect, float front, float back) {
    KMatrix matrix;
    matrix.initWithPerspective(fieldOfView, aspect, front, back);
    setProjectionMatrix(matrix);
}

void KGLRenderTree::setFrustumProjection(float left, float right, float bottom, float top, float front, float back) {
    KMatrix matrix;
    matrix.initWithFrustum(left, right, bottom, top, front, back);
    setProjectionMatrix(matrix);
}

void KGLRenderTree::setOrthoProjection(float left, float right, float bottom, float top, float front, float back) {
    // Queued as six numbers and not as a finished matrix, so that projectionFromValue can build
    // both the back end's and the generic form from them. The perspective and frustum setters send
    // one matrix, which then serves as both.
    setTransactional(KGLFloatArrayValue::valueWith({left, right, bottom, top, front, back}), KGLKeyProjection);
}

void KGLRenderTree::setProjectionRect(const KRect& rect) {
    setTransactional(KGLRectValue::valueWith(rect), KGLKeyProjection);
}

// A queued value wins over the stored one, so a caller sees its own change before the commit. The
// pending value may be a matrix, a rectangle or six floats, which is why it is fetched whatever
// its class and run through the same conversion as setValueForKey uses.
KMatrix KGLRenderTree::projectionMatrix() {
    KSmartPtr<KObject> value;
    if (KGLRenderManager* manager = renderManager())
        value = manager->pendingObjectForKey(this, KGLKeyProjection);
    if (!value)
        value = valueForKey(KGLKeyProjection);
    KMatrix backEnd, generic;
    projectionFromValue(value, backEnd, generic);
    return backEnd;
}

void KGLRenderTree::setClearColor(KColor* color) { setTransactional(color, KGLKeyClearColor); }

KSmartPtr<KColor> KGLRenderTree::clearColor() {
    KSmartPtr<KColor> pending = pendingOrStored<KColor>(KGLKeyClearColor, nullptr);
    if (pending)
        return pending;
    KSmartPtr<KObject> stored = valueForKey(KGLKeyClearColor);
    return KSmartPtr<KColor>(kQueryClass<KColor>(stored));
}

void KGLRenderTree::setClipsToFrame(bool clips) {
    setTransactional(KNumber::numberWithBool(clips), KGLKeyClipsToFrame);
}

bool KGLRenderTree::clipsToFrame() { return boolForKey(KGLKeyClipsToFrame); }

void KGLRenderTree::setOwnFrameBuffer(bool own) {
    setTransactional(KNumber::numberWithBool(own), KGLKeyOwnFrameBuffer);
}

bool KGLRenderTree::ownFrameBuffer() { return boolForKey(KGLKeyOwnFrameBuffer); }

void KGLRenderTree::setRenderScale(float scale) {
    setTransactional(KNumber::numberWithFloat(scale), KGLKeyRenderScale);
}

float KGLRenderTree::renderScale() { return floatForKey(KGLKeyRenderScale); }

void KGLRenderTree::setUseColorPicking(bool use) {
    setTransactional(KNumber::numberWithBool(use), KGLKeyUseColorPicking);
}

bool KGLRenderTree::useColorPicking() { return boolForKey(KGLKeyUseColorPicking); }

void KGLRenderTree::setClearFlags(int32_t flags) { setTransactional(KNumber::numberWithInt(flags), KGLKeyClearFlags); }

int32_t KGLRenderTree::clearFlags() {
    KSmartPtr<KNumber> number = pendingOrStored<KNumber>(KGLKeyClearFlags, nullptr);
    return number ? number->intValue() : m_clearFlags;
}

// Travels like a property change, so the capture runs when the key is applied and not inside this
// call. The null object only fills the value's place.
void KGLRenderTree::requestColorPickingCapture() { setTransactional(KNull::null(), KGLKeyColorPickingCapture); }

// Observers are called in the order they were added; one added twice is called twice.
void KGLRenderTree::addPickingObserver(PickingObserver* observer) {
    m_pickingObservers.push_back(KSmartPtr<PickingObserver>(observer));
}

void KGLRenderTree::setRenderScaleNonatomic(float scale) {
    // Without this test, setting the same scale again would have a new texture made at the next
    // prepare that needs the frame buffer.
    if (scale == m_renderScale)
        return;
    m_renderScale = scale;
    m_frameBufferNeedsUpdate = true;
}

void KGLRenderTree::setUsesDepthBufferNonatomic(bool uses) {
    if (uses == m_usesDepthBuffer)
        return;
    m_frameBuffer = nullptr;
    m_usesDepthBuffer = uses;
}

void KGLRenderTree::setUsesStencilBufferNonatomic(bool uses) {
    if (uses == m_usesStencilBuffer)
        return;
    m_frameBuffer = nullptr;
    m_usesStencilBuffer = uses;
}

void KGLRenderTree::setFrameNonatomic(const KRect& frame) {
    KGLSprite::setFrameNonatomic(frame);
    m_frameBufferNeedsUpdate = true;
    // While the projection is automatic it follows the frame: a frame at (50, 40) of 300 x 200
    // gives x from 50 to 350 and y from 40 to 240. Otherwise the projection stays as it was set.
    if (!m_automaticProjection)
        return;
    projectionFromValue(KGLRectValue::valueWith(frame), projection, genericProjection);
}

// --- passes

int32_t KGLRenderTree::displayMode() {
    KGLRenderManager* manager = renderManager();
    KGLContext* context = manager ? manager->context() : nullptr;
    // Without a manager or a context the mode counts as 1. The passes only tell 1 from everything
    // else.
    return context ? context->contextInfo.displayMode : 1;
}

// Prepare, render and the viewport choice all ask here, so they agree on the target within a pass.
// A nested tree always uses its own buffer. For a tree without a parent, a picking pass goes by
// the display mode alone, and m_ownFrameBuffer counts only for ordinary passes.
bool KGLRenderTree::drawsIntoOwnFrameBuffer(bool picking) {
    if (parentNonatomic())
        return true;
    if (picking)
        return displayMode() != 1;
    return m_ownFrameBuffer;
}

KRect KGLRenderTree::passViewport(bool picking) {
    if (drawsIntoOwnFrameBuffer(picking))
        return frameNonatomic();
    KGLRenderManager* manager = renderManager();
    // The window's bounds: the notifier renderer's, else the context's, else the state manager's
    // viewport, else the frame.
    if (KGLRenderTree* notifier = manager ? manager->notifierRenderer() : nullptr) {
        KSmartPtr<KObject> bounds = notifier->valueForKey(kNotifierBoundsKey);
        if (KGLRectValue* rect = kQueryClass<KGLRectValue>(bounds))
            return rect->rect();
    }
    KGLContext* context = manager ? manager->context() : nullptr;
    if (context && context->contextInfo.viewport.width > 0 && context->contextInfo.viewport.height > 0)
        return context->contextInfo.viewport;
    // The viewport the window's owner set.
    if (KGLStateManager* state = manager ? manager->stateManager() : nullptr) {
        int32_t current[4];
        state->viewport(current);
        if (current[2] > 0 && current[3] > 0)
            return KRect{double(current[0]), double(current[1]), double(current[2]), double(current[3])};
    }
    return frameNonatomic();
}

KSmartPtr<KGLPrepareInfo> KGLRenderTree::passRecord(float frameInterval, bool picking) {
    const KRect frame = frameNonatomic();
    KMatrix adjustment;
    KGLRenderManager* manager = renderManager();
    if (KGLStateManager* state = manager ? manager->stateManager() : nullptr)
        state->adjustmentMatrix(adjustment);
    return KGLPrepareInfo::prepareInfoWithMatrices(transformNonatomic(), projection, adjustment, passViewport(picking),
                                                   frame, frameInterval, m_renderScale, false, picking, frame.x,
                                                   frame.y);
}

bool KGLRenderTree::prepareTree(float frameInterval) {
    KSmartPtr<KGLPrepareInfo> info = passRecord(frameInterval, false);
    prepare(info);
    // No parent walk visits a tree prepared this way, so it sets its own mark, as prepareObject
    // does for the objects below it.
    preparedThisFrame = true;
    return info->needsAnotherFrame;
}

KMatrix KGLRenderTree::prepare(KGLPrepareInfo* info) {
    // Children drawn into the own frame buffer get a pass of their own in the frame buffer's
    // space: the tree's transform applies when the tree is composited, and the automatic
    // projection covers the frame from its own origin (the children's positions are relative to
    // the frame's origin, as everywhere).
    if (drawsIntoOwnFrameBuffer(info->picking)) {
        // A separate record keeps the buffer's matrices out of the caller's, which is still needed
        // below to place the composited quad.
        KSmartPtr<KGLPrepareInfo> own = passRecord(info->timeDelta, info->picking);
        own->parentMatrix = KMatrix();
        if (m_automaticProjection) {
            const KRect& frame = frameNonatomic();
            KGLRenderManager* manager = renderManager();
            // Counted from the frame's own corner: a frame at (50, 40) of 300 x 200 gives 0 to 300
            // and 0 to 200, so a child at (0, 0) lands in the corner of the buffer.
            if (KGLStateManager* state = manager ? manager->stateManager() : nullptr)
                state->orthoMatrix(own->projection, 0, float(frame.width), 0, float(frame.height), -1, 1);
        }
        prepareSubObjects(own);
        // The children set the flag on the separate record, so it has to be carried over, or an
        // animation inside the buffer would not ask for its next frame.
        if (own->needsAnotherFrame)
            info->needsAnotherFrame = true;
    } else {
        prepareSubObjects(info);
    }
    // A tree that is composited is itself a quad in its parent's space, so it is prepared as a
    // sprite with the caller's record.
    if (parentNonatomic() || m_ownFrameBuffer)
        return KGLSprite::prepare(info);
    // A tree that draws straight to the target has no quad to place: it keeps the matrices of the
    // pass and hands the parent matrix on unchanged.
    m_worldMatrix = info->parentMatrix;
    m_projection = info->projection;
    return info->parentMatrix;
}

void KGLRenderTree::prepareSubObjects(KGLPrepareInfo* info) {
    // The buffer is built only for a pass that can use it: for trees that are composited, or for
    // the picking pass of a parentless tree when the display mode is not 1. In other passes the
    // flag stays set and the work waits.
    const bool refresh = (parentNonatomic() || m_ownFrameBuffer)
                             ? m_frameBufferNeedsUpdate
                             : info->picking && displayMode() != 1 && m_frameBufferNeedsUpdate;
    if (refresh)
        ensureFrameBuffer();
    // Has to come before the children, which prepareObject tests against these planes.
    updateFrustumPlanes();
    // A null child ends the list.
    for (uint64_t i = 0;; ++i) {
        KSmartPtr<KGLSceneObject> child = subObjectForRenderingNonatomic(i);
        if (!child)
            break;
        prepareObject(child, info);
    }
}

void KGLRenderTree::prepareObject(KGLSceneObject* object, KGLPrepareInfo* info) {
    // The walk stops here for the whole subtree. The children may keep marks from an earlier
    // frame, but renderSubObject turns back at this object and never reaches them. An object that
    // prepares while hidden still does its work, yet stays unmarked and is not drawn.
    if (!object->isEffectivelyVisibleNonatomic()) {
        object->preparedThisFrame = false;
        if (object->preparesWhileHidden())
            object->prepare(info);
        return;
    }
    KMatrix world = object->prepare(info);
    // A culled object takes its children with it: they are neither prepared nor drawn, whatever
    // their own boxes are. The box is asked for after prepare, so it can rest on this frame's
    // matrices.
    if (object->cullable && !boxIntersectsFrustum(object->worldBoundingBox())) {
        object->preparedThisFrame = false;
        return;
    }
    object->preparedThisFrame = true;
    if (object->sortsSubObjectsByDistance)
        object->sortSubObjectsByDistance(info->parentMatrix);
    // A nested tree prepares its children in its own prepare.
    if (kQueryClass<KGLRenderTree>(object))
        return;
    // The first child is fetched ahead so that an object without children costs no copy of the
    // record.
    KSmartPtr<KGLSceneObject> first = object->subObjectForRenderingNonatomic(0);
    if (!first)
        return;
    // The children get a copy because their parent matrix and origin must not leak to this
    // object's siblings, which go on using the caller's record.
    KSmartPtr<KGLPrepareInfo> level = kQueryClass<KGLPrepareInfo>(info->copy());
    level->parentMatrix = world;
    if (KGLSprite* sprite = kQueryClass<KGLSprite>(object)) {
        // Origins add up level by level: from an origin of (0, 0), a sprite at (20, 30) holding a
        // sprite at (10, 5) gives the inner one's children an origin of (30, 35).
        level->originX += sprite->frameNonatomic().x;
        level->originY += sprite->frameNonatomic().y;
    }
    for (uint64_t i = 0;; ++i) {
        KSmartPtr<KGLSceneObject> child = i == 0 ? first : object->subObjectForRenderingNonatomic(i);
        if (!child)
            break;
        prepareObject(child, level);
    }
    // The copy's flag would be lost with it, so it goes up one level at each return until it
    // reaches the record of the pass.
    if (level->needsAnotherFrame)
        info->needsAnotherFrame = true;
}

// Draws what the last prepare marked, so prepareTree has to run first in the frame.
void KGLRenderTree::renderTree() {
    KMatrix adjustment;
    KGLRenderManager* manager = renderManager();
    if (KGLStateManager* state = manager ? manager->stateManager() : nullptr)
        state->adjustmentMatrix(adjustment);
    KSmartPtr<KGLRenderInfo> info =
        KGLRenderInfo::renderInfoWithViewport(false, passViewport(false), frameNonatomic(), adjustment, m_renderScale);
    render(info);
}

// In the window's pixels, so the render scale is left out. At a content scale of 2, a frame at
// (10, 20) of 100 x 50 becomes (20, 40) of 200 x 100.
KRect KGLRenderTree::frameInPixels() {
    const KRect& frame = frameNonatomic();
    const double scale = contentScaleNonatomic();
    return KRect{frame.x * scale, frame.y * scale, frame.width * scale, frame.height * scale};
}

void KGLRenderTree::render(KGLRenderInfo* info) {
    KGLRenderManager* manager = renderManager();
    KSmartPtr<KGLStateManager> state(manager ? manager->stateManager() : nullptr);
    if (!state)
        return;
    static const float kWhite[4] = {1, 1, 1, 1};
    // A picking pass clears to white, so that the tree's own clear colour is not read back as if
    // it were an identifier.
    const float* clear = info->picking ? kWhite : m_clearColor;
    if (drawsIntoOwnFrameBuffer(info->picking)) {
        state->setFrameBuffer(m_frameBuffer);
        // The same product and the same cut to whole pixels as in ensureFrameBuffer, so the
        // viewport fits the texture: a width of 101 at a content scale of 1.5 and a render scale
        // of 1 is 151 in both.
        const float s = contentScaleNonatomic() * m_renderScale;
        const KRect& frame = frameNonatomic();
        int32_t saved[4];
        // Read before it is replaced, as the code that draws after this tree relies on the outer
        // target's viewport.
        state->viewport(saved);
        state->setViewport(0, 0, int32_t(float(frame.width) * s), int32_t(float(frame.height) * s));
        state->setClearColor(clear[0], clear[1], clear[2], clear[3]);
        // The scissor and the depth mask also limit a clear, so both are set before it; a scissor
        // left on by an earlier tree would leave part of the buffer with its old contents.
        state->setScissorTestEnabled(false);
        state->setDepthTestEnabled(m_usesDepthBuffer);
        state->setDepthWriteEnabled(m_depthWrite);
        state->clear(m_clearFlags);
        // The adjustment belongs to the outer target. The children draw into the buffer without
        // it, and it is put back before the quad is composited.
        const KMatrix adjustment = info->adjustment;
        info->adjustment = KMatrix();
        renderSubObjects(info);
        state->setViewport(saved[0], saved[1], saved[2], saved[3]);
        state->unbindFrameBuffer();
        if (info->picking)
            return;
        // The composited quad is a flat picture and neither tests nor writes depth in the outer
        // target.
        state->setDepthTestEnabled(false);
        state->setDepthWriteEnabled(false);
        info->adjustment = adjustment;
        KGLSprite::render(info);
        return;
    }
    if (info->picking || (m_clearFlags & 1) != 0)
        state->setClearColor(clear[0], clear[1], clear[2], clear[3]);
    if (m_clipsToFrame) {
        // Set before the clear, which then wipes only this tree's frame and leaves the rest of the
        // target to the trees drawn earlier. Without clipping the clear covers the whole target.
        state->setScissorTestEnabled(true);
        state->setScissorRect(frameInPixels());
    } else {
        state->setScissorTestEnabled(false);
    }
    state->setDepthTestEnabled(m_usesDepthBuffer);
    state->setDepthWriteEnabled(m_depthWrite);
    state->clear(m_clearFlags);
    renderSubObjects(info);
    // What draws after the tree is not clipped to it.
    if (m_clipsToFrame)
        state->setScissorTestEnabled(false);
}

void KGLRenderTree::renderSubObjects(KGLRenderInfo* info) {
    for (uint64_t i = 0;; ++i) {
        KSmartPtr<KGLSceneObject> child = subObjectForRenderingNonatomic(i);
        if (!child)
            break;
        renderSubObject(child, info);
    }
}

void KGLRenderTree::renderSubObject(KGLSceneObject* object, KGLRenderInfo* info) {
    // An object that was hidden or culled ends the walk for its whole subtree, in step with
    // prepareObject.
    if (!object->preparedThisFrame)
        return;
    // A picking pass draws only the shaded objects admitted by a second effect.
    KGLShadedObject* shaded = kQueryClass<KGLShadedObject>(object);
    // An object that is not shaded is drawn in both kinds of pass. A shaded one without a second
    // effect is left out of a picking pass, but its children are still visited.
    if (!info->picking || !shaded || shaded->secondEffectNonatomic())
        object->render(info);
    // The children follow their parent, as the prepare walk visited them; a nested tree draws its
    // own in its render.
    if (kQueryClass<KGLRenderTree>(object))
        return;
    for (uint64_t i = 0;; ++i) {
        KSmartPtr<KGLSceneObject> child = object->subObjectForRenderingNonatomic(i);
        if (!child)
            break;
        renderSubObject(child, info);
    }
}

KResult KGLRenderTree::ensureFrameBuffer() {
    KGLRenderManager* manager = renderManager();
    KGLStateManager* state = manager ? manager->stateManager() : nullptr;
    // An existing buffer is kept and only gets a new texture.
    if (!m_frameBuffer)
        m_frameBuffer = KGLFrameBuffer::frameBufferWithOptions(state, m_usesDepthBuffer, m_usesStencilBuffer);
    // The frame buffer's rows are bottom-up: the quad whose texture coordinates equal its positions.
    if (!modelNonatomic())
        setVertexBufferKind(state && state->backEndKind() != KGLBackEndOpenGL ? 2 : 3);
    // Only a missing effect is filled in, so one that was set on the tree stays.
    if (!effectNonatomic())
        setEffectNonatomic(sharedEffectOfType(2));
    const float s = contentScaleNonatomic() * m_renderScale;
    const KRect& frame = frameNonatomic();
    // A scale or frame that is not a number, or one too large for a texture, gives no pixels.
    auto toPixels = [s](double length) {
        // Multiplied as float, as render does it, then cut down: 100.5 at a scale of 1.5 is 150.75
        // and gives 150 pixels. The range is checked first because converting a float that is not
        // finite, or does not fit, to an integer is undefined.
        const double scaled = double(float(length) * s);
        return std::isfinite(scaled) && scaled > 0 && scaled < 1e9 ? int64_t(scaled) : int64_t(0);
    };
    const KIntSize pixels{toPixels(frame.width), toPixels(frame.height)};
    KSmartPtr<KGLTexture> texture =
        KGLTexture::textureWithSizeAndFilteringMode(state, pixels, filteringModeNonatomic());
    setGLTextureNonatomic(texture);
    // Cleared before the outcome is known, so a failure is not tried again every frame but only
    // once something sets the flag anew.
    m_frameBufferNeedsUpdate = false;
    if (!m_frameBuffer || !texture)
        return KResultFail;
    return m_frameBuffer->attachTexture(texture);
}

// --- culling

void KGLRenderTree::updateFrustumPlanes() {
    if (!m_cullingEnabled)
        return;
    // Each plane is the projection's last row plus or minus one of the other three, and points
    // inwards. For an orthographic x range of 0 to 200, the first row is (0.01, 0, 0, -1) and the
    // last (0, 0, 0, 1). Their difference, normalised, is (-1, 0, 0, 200), positive for x below
    // 200; their sum gives (1, 0, 0, 0), positive for x above 0.
    const float* m = genericProjection.m;
    // The matrix is stored column by column, so row k of column c is at c * 4 + k.
    auto row = [m](int k, int c) { return m[c * 4 + k]; };
    const int rows[6] = {0, 0, 1, 1, 2, 2};
    const float signs[6] = {-1, 1, 1, -1, -1, 1};
    for (int p = 0; p < 6; ++p) {
        float length = 0;
        for (int c = 0; c < 4; ++c) {
            m_frustum[p][c] = row(3, c) + signs[p] * row(rows[p], c);
            if (c < 3)
                length += m_frustum[p][c] * m_frustum[p][c];
        }
        // Only the normal's three parts count towards the length, but all four are divided by it.
        // That makes the plane's value a distance and leaves its sign, which is all
        // boxIntersectsFrustum looks at, as it was.
        length = std::sqrt(length);
        for (float& v : m_frustum[p])
            v /= length;
    }
}

bool KGLRenderTree::boxIntersectsFrustum(const KGLBBox& box) const {
    // An empty box says nothing about where the object is, so the object is kept.
    if (!m_cullingEnabled || box.isEmpty())
        return true;
    // A box is rejected only when all eight corners lie on or behind the same plane. A large box
    // outside the view but across two planes is kept, which costs some drawing but loses nothing
    // visible.
    for (const float* plane : m_frustum) {
        bool passed = false;
        for (int corner = 0; corner < 8 && !passed; ++corner) {
            // The three bits of the corner number choose the near or far side on each axis: corner
            // 5 takes the far x, the near y and the far z.
            const double px = box.x + ((corner & 1) ? box.width : 0);
            const double py = box.y + ((corner & 2) ? box.height : 0);
            const double pz = box.z + ((corner & 4) ? box.depth : 0);
            passed = double(plane[0]) * px + double(plane[1]) * py + double(plane[2]) * pz + double(plane[3]) > 0;
        }
        if (!passed)
            return false;
    }
    return true;
}

// Changes the vector in place. The projection comes from projectionMatrix, so a change still in
// the queue already counts.
void KGLRenderTree::projectVector(KVector& v, const KMatrix& model) {
    KMatrix combined;
    KMatrix::multiply(combined, projectionMatrix(), model);
    combined.transformVector(v);
}

// --- colour picking

void KGLRenderTree::runPickingPass() {
    KGLRenderManager* manager = renderManager();
    KGLStateManager* state = manager ? manager->stateManager() : nullptr;
    if (!state)
        return;
    // No time passes in this extra pass. The tree is prepared afresh, so the picture follows the
    // objects' present state and not the last drawn frame.
    KSmartPtr<KGLPrepareInfo> record = passRecord(0, true);
    prepare(record);
    state->beginFrameWithOption(0);
    // Colours are drawn as they are: no blending.
    state->pushBlendState();
    // Blending would mix two identifiers into a third colour that may belong to another object.
    state->setBlendMode(0);
    // The record made for prepare serves the render walk too, so both see the same picking flag.
    render(record);
    state->popBlendState();
    state->endFrame(0);
    // The picture in the target is the picking one until the next frame is drawn.
    manager->setNeedsDisplay(true);
}

bool KGLRenderTree::pickObjectForEvent(KGLHiLevelEvent* event) {
    if (!event || !useColorPickingNonatomic())
        return false;
    KSmartPtr<KGLRenderManager> manager(renderManager());
    KGLStateManager* state = manager ? manager->stateManager() : nullptr;
    if (!state)
        return false;
    // The event's handler may drop the last other reference to the tree, which is still used after
    // the pass.
    KSmartPtr<KGLRenderTree> keep(this);
    runPickingPass();
    // Event locations are multiplied by the content scale: (12.5, 8) at a scale of 2 reads the
    // pixel (25, 16).
    const float s = contentScaleNonatomic();
    uint8_t pixel[4] = {0, 0, 0, 0};
    state->readPixels(int32_t(float(event->location.x) * s), int32_t(float(event->location.y) * s), 1, 1, pixel);
    if (displayMode() != 1)
        state->unbindFrameBuffer();
    uint32_t color = 0;
    KGLSceneObject* found = manager->objectForPickedColor(pixel, &color);
    // Set before a handler runs, so the handler can read it, and set even when no object was
    // found.
    event->pickingColor = color;
    if (found) {
        // The manager gives a bare pointer, and the handler may remove the object from the scene;
        // this reference keeps it alive through the call.
        KSmartPtr<KGLSceneObject> target(found);
        target->handleHiLevelEvent(event);
        return true;
    }
    // With no object hit, the tree takes the event itself, through the scene object's handler, and
    // the caller still gets false.
    KGLSceneObject::handleHiLevelEvent(event);
    return false;
}

void KGLRenderTree::captureColorPicking() {
    KGLRenderManager* manager = renderManager();
    KGLStateManager* state = manager ? manager->stateManager() : nullptr;
    if (!state)
        return;
    // An observer may release the tree while the list is being called.
    KSmartPtr<KGLRenderTree> keep(this);
    runPickingPass();
    int32_t viewport[4];
    state->viewport(viewport);
    KSmartPtr<KGLColorPickingCache> cache = kNew<KGLColorPickingCache>(viewport[2], viewport[3]);
    // An empty viewport leaves no pixels to read into. The observers are called all the same, with
    // a cache that has none.
    if (cache->pixels())
        state->readPixels(viewport[0], viewport[1], viewport[2], viewport[3], cache->pixels());
    // A copy, so an observer may add another during its call without upsetting the loop; the new
    // one first hears of the next capture.
    std::vector<KSmartPtr<PickingObserver>> observers = m_pickingObservers;
    for (const KSmartPtr<PickingObserver>& observer : observers)
        observer->perform(this, cache);
}
