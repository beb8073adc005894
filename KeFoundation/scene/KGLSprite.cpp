/*
 * Places, draws and hit-tests a rectangle. Setters for the caller's side queue boxed values under
 * a key, and setValueForKey later turns them into the plain fields that the render side reads.
 * Getters for the caller's side look for a pending value first and fall back to the field. prepare
 * must run before render and the hit tests, since it stores the tree origin, viewport origin and
 * world matrix they work with. Drawing and picking share drawQuad, and both containsPoint variants
 * share the static hitTest, which sees only the values copied into its argument.
 */
#include "scene/KGLSprite.h"

#include "scene/KGLEffect.h"
#include "scene/KGLEvent.h"
#include "scene/KGLPlatformObject.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLShaderCreator.h"
#include "scene/KGLStateManager.h"
#include "scene/KGLTouch.h"
#include "scene/KGLValues.h"
#include "scene/KGLVertexBuffer.h"
#include "scene/KVector.h"

#include "core/KNumber.h"
#include "core/KRecursiveMutex.h"
#include "imaging/KBitmap.h"

#include <algorithm>
#include <cmath>

// The bounding box comes from the frame alone, see setFrameNonatomic, so children outside the
// frame do not enlarge it.
KGLSprite::KGLSprite() { setBoundingBoxFollowsSubObjects(false); }

KGLSprite::~KGLSprite() = default;

// The place where boxed values become fields. A value of the wrong class does not fail: the key
// falls back to its empty value and the method still returns true. Keys not handled here go to the
// base class.
bool KGLSprite::setValueForKey(KObject* value, int32_t key) {
    switch (key) {
    case KGLKeyFrame: {
        KGLRectValue* rect = kQueryClass<KGLRectValue>(static_cast<MObject*>(value));
        // Goes through the virtual setter and not straight to m_frame, so that the bounding box
        // and content size follow and a subclass's override is called.
        setFrameNonatomic(rect ? rect->rect() : KRect{0, 0, 0, 0});
        return true;
    }
    case KGLKeyAlpha: {
        KNumber* number = kQueryClass<KNumber>(static_cast<MObject*>(value));
        // Something other than a number makes the sprite fully transparent (0), which is not the
        // initial alpha of 1.
        setAlphaNonatomic(number ? number->floatValue() : 0.0f);
        return true;
    }
    case KGLKeyWorldTransform: {
        KGLTransformValue* matrix = kQueryClass<KGLTransformValue>(static_cast<MObject*>(value));
        m_worldTransform = matrix ? matrix->matrix() : KMatrix();
        return true;
    }
    case KGLKeyTreeOrigin: {
        KGLNPointValue* point = kQueryClass<KGLNPointValue>(static_cast<MObject*>(value));
        m_publishedTreeOrigin = point ? point->point() : KPoint{0, 0};
        return true;
    }
    case KGLKeyHitMask: {
        KSmartPtr<KBitmap> mask(kQueryClass<KBitmap>(static_cast<MObject*>(value)));
        // hitTest reads four bytes per pixel and takes the fourth as alpha, which holds for both
        // of these formats. A mask with another pixel size would be read at wrong offsets.
        const bool usable = mask && (mask->format() == KBitmapFormatRGBA32 || mask->format() == KBitmapFormatBGRA32);
        m_hitMask = usable ? mask : nullptr;
        return true;
    }
    default:
        return KGLTexturedObject::setValueForKey(value, key);
    }
}

// Boxes the stored fields only; pending changes are not looked at here. The mask may come back as
// null.
KSmartPtr<KObject> KGLSprite::valueForKey(int32_t key) {
    switch (key) {
    case KGLKeyFrame:
        return KGLRectValue::valueWith(m_frame);
    case KGLKeyAlpha:
        return KNumber::numberWithFloat(m_alpha);
    case KGLKeyWorldTransform:
        return KGLTransformValue::valueWith(m_worldTransform);
    case KGLKeyTreeOrigin:
        return KGLNPointValue::valueWith(m_publishedTreeOrigin);
    case KGLKeyHitMask:
        return KSmartPtr<KObject>(m_hitMask.get());
    default:
        return KGLTexturedObject::valueForKey(key);
    }
}

void KGLSprite::setDefaultsFromRenderManager(KGLRenderManager* manager) {
    setRenderManager(manager);
    setVertexBufferKind(2);
    setEffectType(3);
}

// --- frame and alpha

void KGLSprite::setFrame(const KRect& frame) { setTransactional(KGLRectValue::valueWith(frame), KGLKeyFrame); }

void KGLSprite::updateFrameValue(const KRect& frame) {
    // Read before the new frame is set, because afterwards frame() would already answer with the
    // new one and no change of size would be seen. Moving a 100 x 50 sprite asks for no layout;
    // making it 120 x 50 does.
    const KRect current = this->frame();
    setTransactional(KGLRectValue::valueWith(frame), KGLKeyFrame);
    if (frame.width != current.width || frame.height != current.height) {
        setNeedsLayout();
        invalidateContentSize();
    }
}

void KGLSprite::setFrameNonatomic(const KRect& frame) {
    // A new size is a new content size also when it comes from the render side or a subclass.
    const bool resized = frame.width != m_frame.width || frame.height != m_frame.height;
    m_frame = frame;
    KGLBBox box;
    box.initWithCoordinates(frame.x, frame.y, 0, frame.width, frame.height, 0);
    setBoundingBoxNonatomic(box);
    if (resized)
        invalidateContentSize();
}

// The latest queued frame wins; without a manager, or with nothing pending under the key, the
// stored frame answers.
KRect KGLSprite::frame() {
    if (KGLRenderManager* manager = renderManager()) {
        KSmartPtr<KObject> pending = manager->pendingObjectForKey(this, KGLKeyFrame);
        if (KGLRectValue* rect = kQueryClass<KGLRectValue>(pending))
            return rect->rect();
    }
    return m_frame;
}

void KGLSprite::setAlpha(float alpha) { setTransactional(KNumber::numberWithFloat(alpha), KGLKeyAlpha); }

void KGLSprite::setAlphaValue(float alpha) { setValueForKeyTransaction(KNumber::numberWithFloat(alpha), KGLKeyAlpha); }

void KGLSprite::setAlphaAnimated(float to, float duration, float delay) {
    setAlphaAnimatedFrom(alpha(), to, duration, delay);
}

void KGLSprite::setAlphaAnimatedFrom(float from, float to, float duration, float delay) {
    KSmartPtr<KNumber> end = KNumber::numberWithFloat(to);
    if (KGLRenderManager* manager = renderManager())
        manager->addAnimatedPropertyTransaction(this, KNumber::numberWithFloat(from), end, KGLKeyAlpha, false, duration,
                                                delay, false);
    else
        setValueForKey(end, KGLKeyAlpha);
}

void KGLSprite::animateAlpha(float to, float duration, float delay) {
    animateValueForKey(KNumber::numberWithFloat(alpha()), KNumber::numberWithFloat(to), KGLKeyAlpha, duration, delay);
}

float KGLSprite::alpha() { return floatForKey(KGLKeyAlpha); }

void KGLSprite::setHitMask(KBitmap* mask) { setTransactional(mask, KGLKeyHitMask); }

KSmartPtr<KBitmap> KGLSprite::hitMask() { return pendingOrStored<KBitmap>(KGLKeyHitMask, m_hitMask); }

// --- picture

void KGLSprite::setTextureNonatomic(KBitmap* bitmap) {
    KGLTexturedObject::setTextureNonatomic(bitmap);
    invalidateContentSize();
}

void KGLSprite::setGLTextureNonatomic(KGLTexture* texture) {
    KGLTexturedObject::setGLTextureNonatomic(texture);
    invalidateContentSize();
}

KIntSize KGLSprite::textureSizeInPixels() {
    KSmartPtr<KGLTexture> current = glTexture();
    return current ? current->size() : KIntSize{0, 0};
}

// The size found by the base class has priority, and the picture fills only a dimension that is
// still 0, each on its own. With 200 x 0 from the base and a 64 x 32 picture the result is 200 x
// 32.
KGLLayoutState KGLSprite::calculateContentSize() {
    KGLLayoutState state = KGLSceneObject::calculateContentSize();
    double width = 0, height = 0;
    if (KSmartPtr<KBitmap> picture = texture()) {
        const KIntSize points = textureSize();
        width = double(points.width);
        height = double(points.height);
    } else {
        // A GL texture given without a picture (drawn into by its owner) counts by its pixels.
        const KIntSize pixels = textureSizeInPixels();
        // Pixels become points here: a 128 x 64 texture at scale 2 counts as 64 x 32. A scale of 0
        // or less gives 0 and avoids the division.
        const float scale = contentScale();
        width = scale > 0 ? double(pixels.width) / scale : 0;
        height = scale > 0 ? double(pixels.height) / scale : 0;
    }
    if (state.width == 0 && width != 0)
        state.width = width;
    if (state.height == 0 && height != 0)
        state.height = height;
    return state;
}

// --- drawing

KMatrix KGLSprite::prepare(KGLPrepareInfo* info) {
    KMatrix world = KGLSceneObject::prepare(info);
    // These two fields belong to the drawing pass. m_publishedTreeOrigin is a second copy of the
    // tree origin for readers on other threads, and with a manager it is written only under the
    // lock below.
    m_treeOrigin = KPoint{info->originX, info->originY};
    m_viewportOrigin = KPoint{info->viewport.x, info->viewport.y};
    if (KGLRenderManager* manager = renderManager()) {
        // Held over the shutdown check and both writes, so that a shutdown needing the same lock
        // cannot fall between them, and readers that take it do not meet a half-written matrix.
        // After shutdown the last published values stay.
        KLocker<KGLRenderManager> lock(*manager);
        if (!manager->isShutDown()) {
            setValueForKey(KGLTransformValue::valueWith(world), KGLKeyWorldTransform);
            setValueForKey(KGLNPointValue::valueWith(m_treeOrigin), KGLKeyTreeOrigin);
        }
    } else {
        m_worldTransform = world;
        m_publishedTreeOrigin = m_treeOrigin;
    }
    return world;
}

void KGLSprite::render(KGLRenderInfo* info) {
    // Picking comes before the texture checks because it draws a flat colour: a sprite whose
    // texture is not loaded yet can still be picked.
    if (info->picking) {
        renderPickingQuad(info);
        return;
    }
    KGLTexture* texture = glTextureNonatomic();
    if (!texture || !texture->hasStorage() || !effectNonatomic() || !drawableVertexBuffer())
        return;
    drawTexturedQuad(info);
}

void KGLSprite::drawTexturedQuad(KGLRenderInfo* info) {
    KGLEffect* effect = effectNonatomic();
    // Checked again although render has done so, since this method is public and can be called
    // directly. A missing texture is accepted: drawQuad then sets none.
    KGLVertexBuffer* buffer = drawableVertexBuffer();
    if (!effect || !buffer)
        return;
    drawQuad(info, effect, glTextureNonatomic(), buffer, nullptr);
}

// The frame in the object's picking colour through the second effect; a transparent sprite is
// not there for picking, as it is not for hit tests.
void KGLSprite::renderPickingQuad(KGLRenderInfo* info) {
    KGLEffect* effect = secondEffectNonatomic();
    if (!effect || m_alpha == 0 || pickingColors().empty())
        return;
    KGLVertexBuffer* buffer = drawableVertexBuffer();
    if (!buffer)
        return;
    // The sprite's first colour ID becomes the colour to draw. drawQuad uses alpha 1 with it,
    // whatever the sprite's own alpha, so that a half-transparent sprite does not weaken the
    // colour that stands for its ID.
    const KGLColorFloat color = KGLRenderManager::colorForColorID(pickingColors()[0]);
    drawQuad(info, effect, nullptr, buffer, &color);
}

void KGLSprite::drawQuad(KGLRenderInfo* info, KGLEffect* effect, KGLTexture* texture, KGLVertexBuffer* buffer,
                         const KGLColorFloat* color) {
    KGLProgram* program = effect->program();
    if (!program || !program->isLinked())
        return;
    // Stretches the unit quad to the frame's size and moves it to the frame's place in the tree,
    // relative to the viewport. A frame of (10, 20, 100, 50) with a tree origin of (5, 5) and a
    // viewport at (0, 0) takes the point (1, 1) to (115, 75).
    KMatrix frameMatrix;
    frameMatrix.initWithScaleAndTranslation(float(m_frame.width), float(m_frame.height), 1.0f,
                                            float(m_frame.x + m_treeOrigin.x - m_viewportOrigin.x),
                                            float(m_frame.y + m_treeOrigin.y - m_viewportOrigin.y), 0.0f);
    // The values below are set between use and unuse: in OpenGL a uniform goes to the program in
    // use.
    effect->use();
    effect->setMVPMatrix(projectedFromWorldNonatomic(info, frameMatrix));
    const float scale = contentScaleNonatomic();
    // The size of one pixel as a fraction of the quad: a frame 100 wide at scale 2 has 200 pixels,
    // so a step of 1/200.
    effect->setPixelSize(1.0f / float(m_frame.width * scale), 1.0f / float(m_frame.height * scale));
    if (color) {
        effect->setAlpha(1.0f);
        effect->setColor(color->red, color->green, color->blue, 1.0f);
    } else {
        effect->setAlpha(m_alpha);
    }
    if (texture)
        effect->setTexture(texture, 0);
    // Four vertices are drawn only when the buffer was bound (result 0); unuse follows in either
    // case, so that use never stays unmatched.
    if (buffer->bindForProgram(program) == 0)
        buffer->draw(4);
    effect->unuse();
}

// Made from the frame as the caller sees it, so a queued frame counts before the stored box has
// been updated.
KGLBBox KGLSprite::boundingBox() {
    const KRect current = frame();
    KGLBBox box;
    box.initWithCoordinates(current.x, current.y, 0, current.width, current.height, 0);
    return box;
}

// Works on the render side's stored box and shifts it by the same offset as drawQuad before the
// matrix applies. An empty box is returned as it is, without the shift or transform.
KGLBBox KGLSprite::worldBoundingBox() {
    KGLBBox box = m_boundingBox;
    if (box.isEmpty())
        return box;
    box.x += m_treeOrigin.x - m_viewportOrigin.x;
    box.y += m_treeOrigin.y - m_viewportOrigin.y;
    box.transformByMatrix(m_worldMatrix);
    return box;
}

// --- hit testing and point mappings

bool KGLSprite::hitTest(const HitGeometry& geometry, KPoint point) {
    // An alpha of 0 that is being animated still takes hits, so a sprite that is just starting to
    // fade in reacts at once.
    if (geometry.alpha == 0 && !geometry.alphaAnimating)
        return false;
    // A sprite with no size but with children accepts any point, since its own frame says nothing
    // about where they lie. Both dimensions must be 0; a frame of 0 x 10 goes on to the rectangle
    // test.
    if (geometry.frame.width == 0 && geometry.frame.height == 0 && geometry.hasChildren)
        return true;
    KVector v = KVector::vectorWithComponents(float(point.x), float(point.y), 0.0f, 1.0f);
    // The inverse matrix takes the view point back to the plane of the frame; subtracting the
    // frame's and the tree's origin then measures it from the frame's corner. Points exactly on
    // any edge count as inside.
    KMatrix::inverse(geometry.world).transformVector(v);
    const float localX = float(double(v.x) - (geometry.frame.x + geometry.treeOrigin.x));
    const float localY = float(double(v.y) - (geometry.frame.y + geometry.treeOrigin.y));
    if (localX < 0 || double(localX) > geometry.frame.width || localY < 0 || double(localY) > geometry.frame.height)
        return false;
    KBitmap* mask = geometry.mask.get();
    if (!mask)
        return true;
    // Converts frame units to mask pixels. A GUI scale of 0 is left out of the division, and the
    // content scale is used alone.
    const float s = geometry.guiScale != 0 ? geometry.contentScale / geometry.guiScale : geometry.contentScale;
    const KIntSize size = mask->size();
    const int64_t column = int64_t(std::lround(localX * s));
    // Mask rows run against localY: in a mask 50 rows high with s = 1, a localY of 10 reads row
    // 40.
    const int64_t row = size.height - int64_t(std::lround(localY * s));
    // The mask only refines the points that fall on it.
    if (column < 0 || column >= size.width || row < 0 || row >= size.height)
        return true;
    mask->lock();
    const uint8_t* line = mask->rowPointer(row);
    // The byte is copied while the mask is locked, as the row pointer is only used until unlock. A
    // row that cannot be had counts as opaque, so the rectangle's answer stands.
    const uint8_t alphaByte = line ? line[column * 4 + 3] : uint8_t(255);
    mask->unlock();
    return alphaByte != 0;
}

bool KGLSprite::containsPoint(KPoint point) {
    HitGeometry geometry{alpha(),
                         isAnimatingKey(KGLKeyAlpha),
                         frame(),
                         currentWorldTransform(),
                         currentTreeOrigin(),
                         false,
                         contentScale(),
                         guiScale(),
                         hitMask()};
    KSmartPtr<KArray> children = subObjects();
    // Filled in afterwards because the array has to be fetched and tested for null first.
    geometry.hasChildren = children && children->count() > 0;
    return hitTest(geometry, point);
}

// The render side's variant: it reads stored fields without asking for pending values, and an
// alpha of 0 misses even during an animation.
bool KGLSprite::containsPointNonatomic(KPoint point) {
    if (m_alpha == 0)
        return false;
    KMutableArray* children = subObjectsNonatomic();
    HitGeometry geometry{m_alpha,
                         false,
                         m_frame,
                         m_worldTransform,
                         m_treeOrigin,
                         children && children->count() > 0,
                         contentScaleNonatomic(),
                         guiScaleNonatomic(),
                         m_hitMask};
    return hitTest(geometry, point);
}

// While the manager is stopped no values are pending: the last published ones answer.
KMatrix KGLSprite::currentWorldTransform() {
    if (KGLRenderManager* manager = renderManager()) {
        KSmartPtr<KObject> pending = manager->pendingObjectForKey(this, KGLKeyWorldTransform);
        if (KGLTransformValue* matrix = kQueryClass<KGLTransformValue>(pending))
            return matrix->matrix();
        // Taken for the copy because prepare writes the matrix under the same lock.
        KLocker<KGLRenderManager> lock(*manager);
        return m_worldTransform;
    }
    return m_worldTransform;
}

// Falls back to the published copy and not to m_treeOrigin, which prepare writes without holding
// the lock.
KPoint KGLSprite::currentTreeOrigin() {
    if (KGLRenderManager* manager = renderManager()) {
        KSmartPtr<KObject> pending = manager->pendingObjectForKey(this, KGLKeyTreeOrigin);
        if (KGLNPointValue* point = kQueryClass<KGLNPointValue>(pending))
            return point->point();
        KLocker<KGLRenderManager> lock(*manager);
        return m_publishedTreeOrigin;
    }
    return m_publishedTreeOrigin;
}

bool KGLSprite::hitWithTouch(KGLTouch* touch) { return touch && containsPoint(touch->location); }

bool KGLSprite::hitWithMouseEvent(KGLMouseEvent* event) { return event && containsPoint(event->location); }

bool KGLSprite::hitWithTabletEvent(KGLTabletEvent* event) {
    // Only a tablet point event carries a location; any other tablet event misses.
    KGLTabletPointEvent* point = kQueryClass<KGLTabletPointEvent>(event);
    return point && containsPoint(point->location());
}

bool KGLSprite::hitWithHoverEvent(KGLHiLevelEvent* event) {
    if (!event)
        return false;
    // An event without a location (a remote control's button) reaches whatever is there.
    if (event->isRemoteButton)
        return true;
    return containsPoint(event->location);
}

// Adds the frame's and the tree's origin, then applies the world matrix. With an identity matrix,
// no tree origin and a frame at (10, 20), the point (3, 4) becomes (13, 24);
// framePointFromViewPoint undoes these steps in reverse order.
KPoint KGLSprite::viewPointFromFramePoint(KPoint point) {
    const KRect current = frame();
    const KPoint origin = currentTreeOrigin();
    KVector v = KVector::vectorWithComponents(float(point.x + current.x + origin.x),
                                              float(point.y + current.y + origin.y), 0.0f, 1.0f);
    currentWorldTransform().transformVector(v);
    return KPoint{v.x, v.y};
}

KPoint KGLSprite::framePointFromViewPoint(KPoint point) {
    const KRect current = frame();
    const KPoint origin = currentTreeOrigin();
    KVector v = KVector::vectorWithComponents(float(point.x), float(point.y), 0.0f, 1.0f);
    KMatrix::inverse(currentWorldTransform()).transformVector(v);
    return KPoint{double(v.x) - (current.x + origin.x), double(v.y) - (current.y + origin.y)};
}

KPoint KGLSprite::localPointFromEvent(KPoint point) {
    const KRect current = frame();
    const KPoint origin = currentTreeOrigin();
    const double scale = contentScale();
    KVector v = KVector::vectorWithComponents(float(point.x), float(point.y), 0.0f, 1.0f);
    KMatrix::inverse(currentWorldTransform()).transformVector(v);
    // y is turned round within the frame's height before scaling. For a frame of (10, 20, 100, 50)
    // at scale 2, with an identity matrix and no tree origin, the view point (30, 30) is (20, 10)
    // in the frame and gives (40, 80).
    return KPoint{(double(v.x) - (origin.x + current.x)) * scale,
                  (current.height - (double(v.y) - (origin.y + current.y))) * scale};
}

namespace {

// The rectangle between the frame's two corners, moved by the tree origin, through the matrix.
KRect transformedCorners(const KRect& f, KPoint origin, const KMatrix& world) {
    KVector a = KVector::vectorWithComponents(float(f.x + origin.x), float(f.y + origin.y), 0.0f, 1.0f);
    KVector b =
        KVector::vectorWithComponents(float(f.x + origin.x + f.width), float(f.y + origin.y + f.height), 0.0f, 1.0f);
    world.transformVector(a);
    world.transformVector(b);
    // A mirroring matrix swaps the corners, so the smaller value becomes the origin and the size
    // stays positive: x from 10 to 110 scaled by -1 gives an origin of -110 and a width of 100.
    const double x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return KRect{x, y, std::max(a.x, b.x) - x, std::max(a.y, b.y) - y};
}

}  // namespace

KRect KGLSprite::transformedFrame() const { return transformedCorners(m_frame, m_treeOrigin, m_worldTransform); }

KRect KGLSprite::transformedFrameTransactionAware() {
    return transformedCorners(frame(), currentTreeOrigin(), currentWorldTransform());
}
