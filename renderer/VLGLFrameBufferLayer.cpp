#include "VLGLFrameBufferLayer.h"

#include "VLGLLayerHolder.h"
#include "VLGLTiledSprite.h"

#include "scene/KGLRenderManager.h"
#include "scene/KGLShaderCreator.h"

#include <memory>

namespace {

bool hasArea(const KIntRect& rect) { return rect.x != 0 || rect.y != 0 || rect.width != 0 || rect.height != 0; }

// What a layer with an empty source rectangle shows: the whole frame buffer.
KIntRect shownPart(const KIntRect& source, RFBFramebuffer* frameBuffer) {
    if (source.width > 0 && source.height > 0)
        return source;
    const KIntSize size = frameBuffer ? frameBuffer->size() : KIntSize{0, 0};
    return KIntRect{0, 0, size.width, size.height};
}

}  // namespace

VLGLFrameBufferLayer::VLGLFrameBufferLayer(RFBFramebuffer* frameBuffer) : m_frameBuffer(frameBuffer) {}

VLGLFrameBufferLayer::~VLGLFrameBufferLayer() = default;

KSmartPtr<VLGLFrameBufferLayer> VLGLFrameBufferLayer::layerWithFramebuffer(RFBFramebuffer* frameBuffer) {
    return kNew<VLGLFrameBufferLayer>(frameBuffer);
}

KSmartPtr<RFBFramebuffer> VLGLFrameBufferLayer::frameBuffer() {
    KLocker<KRecursiveMutex> locker(lockObject());
    return m_frameBuffer;
}

void VLGLFrameBufferLayer::invalidateRect(KIntRect rect) {
    KSmartPtr<VLGLTiledSprite> sprite;
    {
        KLocker<KRecursiveMutex> locker(lockObject());
        if (!m_sprite) {
            m_pendingDirty = rect;
            return;
        }
        sprite = m_sprite;
    }
    // Queued without the layer's lock: the render manager's lock is never taken under it here.
    sprite->addChangedRect(rect);
    // Under the layer's lock, which the holder takes to let go of its layers when it goes.
    KLocker<KRecursiveMutex> locker(lockObject());
    if (VLGLLayerHolder* shown = holder())
        shown->contentArrived();
}

void VLGLFrameBufferLayer::invalidateRectNonatomic(KIntRect rect) {
    if (m_sprite)
        m_sprite->addChangedRectNonatomic(rect);
}

KSmartPtr<KGLSprite> VLGLFrameBufferLayer::spriteWithRenderManager(KGLRenderManager* manager) {
    // The render manager's lock comes before the layer's, as for every layer: the new sprite joins
    // the manager's scene while no commit runs.
    std::unique_ptr<KLocker<KGLRenderManager>> managerLock;
    if (manager)
        managerLock = std::make_unique<KLocker<KGLRenderManager>>(*manager);
    KLocker<KRecursiveMutex> locker(lockObject());
    if (m_sprite)
        return KSmartPtr<KGLSprite>(m_sprite.get());
    setRenderManagerOnce(manager);
    KSmartPtr<VLGLTiledSprite> sprite = kNew<VLGLTiledSprite>();
    sprite->setRenderManager(manager);
    if (KGLShaderRepo* repository = manager ? manager->shaderRepository() : nullptr)
        sprite->setEffectNonatomic(repository->effectForType(9));
    sprite->setVertexBufferKind(2);
    sprite->setUserInteractionsEnabled(false);
    sprite->setFrameBufferNonatomic(frameBuffer());
    sprite->setConsumesDirtyRect(ownsFrameBuffer());
    if (hasArea(m_pendingDirty))
        sprite->addChangedRectNonatomic(m_pendingDirty);
    m_pendingDirty = KIntRect{0, 0, 0, 0};
    m_sprite = sprite;
    markGeometryChanged();
    return KSmartPtr<KGLSprite>(m_sprite.get());
}

KSmartPtr<KGLSprite> VLGLFrameBufferLayer::sprite() { return KSmartPtr<KGLSprite>(m_sprite.get()); }

bool VLGLFrameBufferLayer::isReady() {
    KSmartPtr<RFBFramebuffer> shown = frameBuffer();
    return shown && shown->isComplete();
}

bool VLGLFrameBufferLayer::needsUpdate() {
    KSmartPtr<RFBFramebuffer> shown = m_frameBuffer;
    if (!shown)
        return false;
    KLocker<KRecursiveMutex> frameBufferLock(shown->mutex());
    KLocker<KRecursiveMutex> locker(lockObject());
    // What invalidateRect gave the sprite counts as well: without it an invalidated area that the
    // frame buffer's own dirty rectangle does not hold would wait for some other change.
    bool dirty =
        KIntRect::intersectsRect(shown->dirtyRect(), shownPart(sourceRectNonatomic(), shown.get())) ||
        (m_sprite && m_sprite->changedRectNonatomic().width > 0 && m_sprite->changedRectNonatomic().height > 0);
    // An update half put in asks for no frame: the sprite would take none of it. The writer lets
    // the frame take what came before it first (the frame is asked for once it is all in).
    if (dirty && shown->isUpdateInProgress()) {
        shown->noteReaderWaiting();
        dirty = false;
    }
    m_redrawNeeded = m_redrawNeeded || sourceRectChanged() || frameChanged() || dirty;
    return m_redrawNeeded;
}

void VLGLFrameBufferLayer::applyUpdate(int32_t* flags, RFBFramebuffer* shown) {
    if (!shown || !shown->isComplete() || !m_sprite)
        return;
    VLGLLayer::update(flags);
    if (frameChanged()) {
        layoutSprite(m_sprite);
        clearFrameChanged();
    }
    if (sourceRectChanged()) {
        m_sprite->setSourceRectNonatomic(sourceRectNonatomic());
        clearSourceRectChanged();
    }
    if (m_redrawNeeded) {
        // The sprite takes and empties the frame buffer's dirty rectangle in one step under the
        // frame buffer's lock, and uploads what it held.
        m_sprite->updateFromFrameBuffer(flags);
        m_redrawNeeded = false;
    }
}

void VLGLFrameBufferLayer::update(int32_t* flags) {
    KSmartPtr<RFBFramebuffer> shown = m_frameBuffer;
    if (!shown)
        return;
    KLocker<KRecursiveMutex> frameBufferLock(shown->mutex());
    KLocker<KRecursiveMutex> locker(lockObject());
    applyUpdate(flags, shown);
}

void VLGLFrameBufferLayer::setFilteringMode(int32_t mode) {
    if (m_sprite && m_sprite->filteringModeNonatomic() != mode)
        m_sprite->setFilteringModeNonatomic(mode);
}

void VLGLFrameBufferLayer::setAlphaEnabled(bool enabled) {
    KGLRenderManager* manager = renderManager();
    KGLShaderRepo* repository = manager ? manager->shaderRepository() : nullptr;
    if (m_sprite && repository)
        m_sprite->setEffectNonatomic(repository->effectForType(enabled ? 10 : 9));
}

void VLGLFrameBufferLayer::resetContent() {
    KSmartPtr<RFBFramebuffer> shown = frameBuffer();
    if (!shown)
        return;
    const KIntSize size = shown->size();
    shown->addDirtyRect(KIntRect{0, 0, size.width, size.height});
}

// --- shared layer

VLGLSharedFrameBufferLayer::VLGLSharedFrameBufferLayer(VLGLFrameBufferLayer* source)
    : KInheritsImplementsN(nullptr), m_source(source) {}

VLGLSharedFrameBufferLayer::~VLGLSharedFrameBufferLayer() = default;

KSmartPtr<VLGLSharedFrameBufferLayer> VLGLSharedFrameBufferLayer::layerWithFrameBufferLayer(KObject* source) {
    return kNew<VLGLSharedFrameBufferLayer>(source ? kQueryClass<VLGLFrameBufferLayer>(source) : nullptr);
}

KSmartPtr<RFBFramebuffer> VLGLSharedFrameBufferLayer::frameBuffer() {
    KLocker<KRecursiveMutex> locker(lockObject());
    return m_source ? m_source->frameBuffer() : nullptr;
}

void VLGLSharedFrameBufferLayer::lockSource() {
    if (m_source)
        m_source->lockObject().lock();
}

void VLGLSharedFrameBufferLayer::unlockSource() {
    if (m_source)
        m_source->lockObject().unlock();
}

bool VLGLSharedFrameBufferLayer::isReady() { return m_source && m_source->isReady(); }

bool VLGLSharedFrameBufferLayer::needsUpdate() {
    // The frame buffer's state is read before the layer's lock is taken: update() takes the frame
    // buffer's mutex first and the layer's under it, and the other order here could deadlock.
    KSmartPtr<RFBFramebuffer> source = m_source ? m_source->frameBuffer() : nullptr;
    const bool inProgress = source && source->isUpdateInProgress();
    KLocker<KRecursiveMutex> locker(lockObject());
    VLGLTiledSprite* shown = tiledSprite();
    const KIntRect changed = shown ? shown->changedRectNonatomic() : KIntRect{0, 0, 0, 0};
    const bool stale =
        shown && !inProgress && KIntRect::intersectsRect(changed, shownPart(sourceRectNonatomic(), source.get()));
    m_redrawNeeded = m_redrawNeeded || sourceRectChanged() || frameChanged() || stale;
    return m_redrawNeeded;
}

void VLGLSharedFrameBufferLayer::update(int32_t* flags) {
    KSmartPtr<RFBFramebuffer> source = m_source ? m_source->frameBuffer() : nullptr;
    if (!source)
        return;
    KLocker<KRecursiveMutex> frameBufferLock(source->mutex());
    KLocker<KRecursiveMutex> locker(lockObject());
    KLocker<KRecursiveMutex> sourceLocker(m_source->lockObject());
    applyUpdate(flags, source);
}

// A shared layer has no frame buffer of its own: what it shows is uploaded again whole.
void VLGLSharedFrameBufferLayer::resetContent() {
    KSmartPtr<RFBFramebuffer> source = m_source ? m_source->frameBuffer() : nullptr;
    const KIntRect shown = shownPart(sourceRect(), source.get());
    invalidateRect(shown);
}
