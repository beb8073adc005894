/*
 * Queues decoded samples until a render manager first attaches the layer, then hands each new one
 * straight to the video sprite made for that manager's GL context. Pushing a sample records its
 * source rectangle and whether the picture moved; the renderer's queries read those marks, and
 * update passes the geometry to the sprite and clears them. The alpha variant runs the same update
 * and then uploads the alpha plane from its frame buffer. Samples may arrive on another thread
 * than the one that draws, so both sides meet under the layer's lock.
 */
#include "VLGLVideoLayer.h"

#include "VLGLLayerHolder.h"
#include "connection/RFBFramebuffer.h"
#include "core/KNumber.h"
#include "imaging/KBitmap.h"
#include "media/KMediaSample.h"
#include "scene/KGLIntValues.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLStateManager.h"
#include "video/KGLVideoSprite.h"

namespace {

// Samples that wait for the first attachment; older ones are dropped.
constexpr uint64_t kQueuedSamples = 20;

}  // namespace

VLGLVideoLayer::VLGLVideoLayer() = default;

VLGLVideoLayer::~VLGLVideoLayer() = default;

KSmartPtr<VLGLVideoLayer> VLGLVideoLayer::layer() { return kNew<VLGLVideoLayer>(); }

// Null or an object of another class returns 0 just as a delivered sample does, so the caller
// cannot tell that it was passed over.
int32_t VLGLVideoLayer::pushSample(KObject* sample, KIntRect rect) {
    KMediaSample* picture = sample ? kQueryClass<KMediaSample>(sample) : nullptr;
    return picture ? pushSample(picture, rect) : 0;
}

// The lock is worked by hand because the attached path has to give it up midway, while the
// queueing path holds it to the end.
int32_t VLGLVideoLayer::pushSample(KMediaSample* sample, KIntRect rect) {
    KRecursiveMutex& lock = lockObject();
    lock.lock();
    if (KGLRenderManager* manager = renderManager()) {
        // Attached: the manager's lock comes first, so the layer's is given up and taken again.
        lock.unlock();
        {
            // spriteWithRenderManager holds the manager's lock while it waits for the layer's.
            // Waiting here the other way round could leave the two threads blocked on each other.
            KLocker<KGLRenderManager> managerLock(*manager);
            KLocker<KRecursiveMutex> locker(lock);
            // The same place again is no change of where the pictures lie. A picture elsewhere
            // (another surface's) follows none that the sprite shows: all of it is new.
            const bool moved = sourceRectNonatomic() != rect || !m_sampleReceived;
            // The very first sample counts as moved even if its rectangle equals the layer's
            // initial one.
            if (moved)
                sample->clearChangedRects();
            // Kept until update clears it: several samples can arrive between two updates, and a
            // later one at an unchanged rectangle must not hide the earlier move.
            m_placeChanged = m_placeChanged || moved;
            setSourceRect(rect);
            // Without a sprite (no kind took the context) the picture is not kept, but its
            // rectangle and arrival are still recorded.
            if (m_sprite)
                KGLVideoSprite::setSample(m_sprite, sample);
            m_sampleReceived = true;
        }
        // Whoever draws is woken now, as for a paint, rather than at its next tick. Under the
        // layer's lock, which the holder takes to let go of its layers when it goes.
        KLocker<KRecursiveMutex> locker(lock);
        if (VLGLLayerHolder* shown = holder())
            shown->contentArrived();
        return 0;
    }
    if (!m_queue)
        m_queue = KMutableArray::array();
    // Room is made before adding: with 20 waiting, the oldest goes and the new one brings the
    // count back to 20.
    while (m_queue->count() >= kQueuedSamples)
        m_queue->removeObjectAtIndex(0);
    // Compares with the rectangle of the sample before, so it has to run ahead of setSourceRect.
    if (m_sampleReceived && sourceRectNonatomic() != rect)
        sample->clearChangedRects();
    m_queue->addObject(sample);
    setSourceRect(rect);
    m_sampleReceived = true;
    lock.unlock();
    return 0;
}

// 0 before the first sample and again after attachment, when the queue is let go.
uint64_t VLGLVideoLayer::queuedSampleCount() {
    KLocker<KRecursiveMutex> locker(lockObject());
    return m_queue ? m_queue->count() : 0;
}

KSmartPtr<KGLSprite> VLGLVideoLayer::spriteWithRenderManager(KGLRenderManager* manager) {
    if (!manager)
        return sprite();
    KLocker<KGLRenderManager> managerLock(*manager);
    KLocker<KRecursiveMutex> locker(lockObject());
    // A layer is set up for one manager only: when no video-sprite kind took that manager's
    // context the first time, asking again every frame would give the same answer.
    if (m_sprite || renderManager())
        return KSmartPtr<KGLSprite>(m_sprite.get());
    // Set before a sprite is tried, so that a failed try also counts as attached and is not
    // repeated.
    setRenderManagerOnce(manager);
    KGLStateManager* state = manager->stateManager();
    m_sprite = KGLVideoSprite::videoSpriteForSample(manager, state ? state->context() : nullptr);
    if (m_sprite) {
        m_sprite->setUserInteractionsEnabled(false);
        m_sprite->setAlphaPlaneEnabled(false);
        // Replayed oldest first, so the newest picture is handed over last. A concurrent
        // pushSample waits for the layer's lock: its sample is either in this queue already or
        // reaches the sprite after it.
        if (m_queue) {
            for (uint64_t i = 0; i < m_queue->count(); ++i)
                if (KMediaSample* sample = kQueryClass<KMediaSample>(m_queue->objectPointerAtIndex(i)))
                    KGLVideoSprite::setSample(m_sprite, sample);
        }
    }
    m_queue = nullptr;
    // update hands over frame and source rectangle only when they are marked as changed, and a new
    // sprite has had neither.
    markGeometryChanged();
    return KSmartPtr<KGLSprite>(m_sprite.get());
}

KSmartPtr<KGLSprite> VLGLVideoLayer::sprite() {
    KLocker<KRecursiveMutex> locker(lockObject());
    return KSmartPtr<KGLSprite>(m_sprite.get());
}

bool VLGLVideoLayer::isReady() {
    KLocker<KRecursiveMutex> locker(lockObject());
    return m_sampleReceived;
}

// A waiting picture counts only if the sprite reports damage; otherwise changed geometry alone
// asks for an update.
bool VLGLVideoLayer::needsUpdate() {
    KLocker<KRecursiveMutex> locker(lockObject());
    return sourceRectChanged() || frameChanged() ||
           (m_sprite && m_sprite->reportsDamage() && m_sprite->hasUndrawnPicture());
}

bool VLGLVideoLayer::onlyPicturesChanged() {
    KLocker<KRecursiveMutex> locker(lockObject());
    return !m_placeChanged && !frameChanged();
}

void VLGLVideoLayer::update(int32_t* flags) {
    KLocker<KRecursiveMutex> locker(lockObject());
    VLGLLayer::update(flags);
    // Returns with the change marks still set, so the geometry is not lost before a sprite exists.
    if (!m_sprite)
        return;
    if (frameChanged()) {
        layoutSprite(m_sprite);
        clearFrameChanged();
    }
    if (sourceRectChanged()) {
        m_sprite->setValueForKey(KGLNIntRectValue::valueWith(sourceRectNonatomic()), KGLKeyVideoRect);
        clearSourceRectChanged();
        m_placeChanged = false;
    }
}

// Has no effect before attachment and is not remembered; a new sprite starts with its alpha plane
// off.
void VLGLVideoLayer::setAlphaEnabled(bool enabled) {
    KLocker<KRecursiveMutex> locker(lockObject());
    if (m_sprite)
        m_sprite->setValueForKey(KNumber::numberWithBool(enabled), KGLKeyVideoAlphaPlaneEnabled);
}

void VLGLVideoLayer::resetContent() {
    KLocker<KRecursiveMutex> locker(lockObject());
    if (m_sprite)
        m_sprite->onResetContext();
}

// --- the video-alpha layer

VLGLVideoAlphaLayer::VLGLVideoAlphaLayer(RFBFramebuffer* alphaFrameBuffer) : m_alphaFrameBuffer(alphaFrameBuffer) {}

VLGLVideoAlphaLayer::~VLGLVideoAlphaLayer() = default;

KSmartPtr<VLGLVideoAlphaLayer> VLGLVideoAlphaLayer::layerWithAlphaFrameBuffer(RFBFramebuffer* alphaFrameBuffer) {
    return kNew<VLGLVideoAlphaLayer>(alphaFrameBuffer);
}

KSmartPtr<RFBFramebuffer> VLGLVideoAlphaLayer::alphaFrameBuffer() {
    KLocker<KRecursiveMutex> locker(lockObject());
    return m_alphaFrameBuffer;
}

bool VLGLVideoAlphaLayer::needsUpdate() {
    KLocker<KRecursiveMutex> locker(lockObject());
    const KIntRect source = sourceRectNonatomic();
    const bool alphaChanged = m_alphaFrameBuffer && KIntRect::intersectsRect(m_alphaFrameBuffer->dirtyRect(), source);
    // Latched until update runs, so a reason seen once survives even if the dirty rectangle is
    // cleared in between.
    m_redrawNeeded = m_redrawNeeded || sourceRectChanged() || frameChanged() || alphaChanged;
    return m_redrawNeeded;
}

void VLGLVideoAlphaLayer::update(int32_t* flags) {
    KLocker<KRecursiveMutex> locker(lockObject());
    const KIntRect source = sourceRectNonatomic();
    VLGLVideoLayer::update(flags);
    // With the plane off or the frame buffer incomplete, the dirty rectangle is left alone, so a
    // later update can still send those changes.
    if (m_sprite && m_sprite->alphaPlaneEnabledNonatomic() && m_alphaFrameBuffer && m_alphaFrameBuffer->isComplete()) {
        const KIntSize planeSize = m_sprite->alphaPlaneSizeNonatomic();
        KSmartPtr<KBitmap> bitmap(m_alphaFrameBuffer->bitmap());
        if (bitmap) {
            bitmap->lock();
            if (planeSize.width == source.width && planeSize.height == source.height) {
                // Only the changed part is sent, cut to the plane: for a 640 x 480 plane, a dirty
                // {600, 400, 100, 100} becomes {600, 400, 40, 80}.
                const KIntRect changed = KIntRect::intersection(m_alphaFrameBuffer->dirtyRect(),
                                                                KIntRect{0, 0, planeSize.width, planeSize.height});
                m_sprite->updateAlphaPlaneNonatomic(bitmap->pixels(), changed, bitmap->format(),
                                                    uint64_t(bitmap->bytesPerRow()), bitmap->flipped());
            } else {
                // The plane has another size than the source, so a partial upload would not fit;
                // it is set whole at the source's size.
                m_sprite->setAlphaPlaneNonatomic(bitmap->pixels(), KIntSize{source.width, source.height},
                                                 bitmap->format(), uint64_t(bitmap->bytesPerRow()), bitmap->flipped());
            }
            m_alphaFrameBuffer->clearDirtyRect();
            bitmap->unlock();
        } else {
            // Cleared without an upload too, or needsUpdate would go on asking for as long as the
            // dirty area meets the source.
            m_alphaFrameBuffer->clearDirtyRect();
        }
    }
    m_redrawNeeded = false;
}
