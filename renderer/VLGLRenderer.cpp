#include "VLGLRenderer.h"

#include "VLGLAlert.h"
#include "VLGLBlinkNotifier.h"
#include "VLGLConnectionInfoPanel.h"
#include "VLGLCursor.h"
#include "VLGLFrameBufferLayer.h"
#include "VLGLLayer.h"
#include "VLGLLayerHolder.h"
#include "VLGLNotifier.h"
#include "VLGLPanel.h"
#include "VLGLReconnectScreen.h"
#include "VLGLShadowSprite.h"
#include "VLGLTiledSprite.h"
#include "VLGLToolbar.h"
#include "VLGLVideoLayer.h"

#include "controls/KGLAnimatedSprite.h"
#include "controls/KGLButton.h"
#include "controls/KGLControl.h"
#include "controls/KGLMosaicSprite.h"
#include "controls/KGLNotifierRenderer.h"
#include "controls/KGLPropertyAccess.h"
#include "controls/KGLTextLabel.h"
#include "controls/KGLToolbar.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "gl/KGLLinuxContext.h"
#include "gl/KGLOpenGLStateManager.h"
#include "imaging/KBitmap.h"
#include "imaging/KColor.h"
#include "scene/KGLEvent.h"
#include "scene/KGLFrameBuffer.h"
#include "scene/KGLGestureRecognizer.h"
#include "scene/KGLLayer.h"
#include "scene/KGLPlatformObject.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLSprite.h"
#include "scene/KGLStateManager.h"
#include "scene/KGLValues.h"
#include "scene/KGLVertexRepo.h"
#include "video/KGLVideoSprite.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

const char kModule[] = "GLRenderer";

}  // namespace

VLGLRenderer::VLGLRenderer() : m_manager(KGLRenderManager::create(nullptr)), m_holder(kNew<VLGLLayerHolder>()) {
    m_holder->setRenderManager(m_manager);
    m_manager->vertexRepository()->addModel(VLGLShadowSprite::makeShadowModel());
    m_manager->addHoverObserver(kSelector(this, &VLGLRenderer::hoverObjectChanged));
}

VLGLRenderer::~VLGLRenderer() {
    logMessage(kModule, this, kLogDebug, "dtor.");
    // A call the scroll renderer posted earlier may still run after this renderer is gone.
    if (m_scrollRenderer)
        m_scrollRenderer->delegate = nullptr;
    detachOverlays();
    // A session that ended without a viewer never called cleanup: its scene objects and queued
    // changes still hold the render manager, so the manager is shut down here to let them go.
    if (m_manager) {
        m_manager->removeObserversWithTarget(this);
        m_manager->shutdown();
    }
}

namespace {

bool isInterfaceElement(KGLSceneObject* object) {
    KSmartPtr<KGLSceneObject> current(object);
    while (current) {
        auto* base = static_cast<MObject*>(current.get());
        if (kQueryClass<VLGLToolbarHandler>(base))
            return true;
        if (kQueryClass<KGLControl>(base) || kQueryClass<KGLToolbar>(base) || kQueryClass<KGLLayer>(base))
            return true;
        current = current->parent();
    }
    return false;
}

}  // namespace

void VLGLRenderer::hoverObjectChanged(KGLSceneObject* now, KGLSceneObject* before) {
    const bool onInterface = isInterfaceElement(now);
    const bool wasOnInterface = isInterfaceElement(before);
    if (onInterface == wasOnInterface)
        return;
    const std::vector<KSmartPtr<InterfaceHoverHandler>> handlers = interfaceHoverHandlers;
    for (const KSmartPtr<InterfaceHoverHandler>& handler : handlers)
        handler->perform(onInterface);
}

// --- layers and desktop (any thread)

KResult VLGLRenderer::prepare() {
    KGLStateManager* state = m_manager ? m_manager->stateManager() : nullptr;
    return state && state->context() ? KResultOK : KResultFail;
}

KSmartPtr<KGLContext> VLGLRenderer::context() {
    KGLStateManager* state = m_manager ? m_manager->stateManager() : nullptr;
    return state ? state->context() : nullptr;
}

void VLGLRenderer::addLayer(VLPLayer* layer) {
    VLGLLayer* drawn = layer ? kQueryClass<VLGLLayer>(layer) : nullptr;
    if (m_holder && drawn)
        m_holder->addLayer(drawn);
}

void VLGLRenderer::removeLayer(VLPLayer* layer) {
    VLGLLayer* drawn = layer ? kQueryClass<VLGLLayer>(layer) : nullptr;
    if (m_holder && drawn)
        m_holder->removeLayer(drawn);
}

void VLGLRenderer::setContentArrivedHandler(std::function<void()> handler) {
    if (m_holder)
        m_holder->setContentArrivedHandler(std::move(handler));
}

void VLGLRenderer::removeAllLayers() {
    if (m_holder)
        m_holder->removeAllLayers();
}

KSmartPtr<KArray> VLGLRenderer::layers() { return m_holder ? m_holder->valueForKey11() : nullptr; }

KIntRect VLGLRenderer::desktopRect() { return m_holder ? m_holder->desktopRect() : KIntRect{0, 0, 0, 0}; }

KIntRect VLGLRenderer::setDesktopRect(KIntRect rect) {
    if (!m_holder)
        return KIntRect{0, 0, 0, 0};
    m_holder->setDesktopRect(rect);
    if (m_scrollRenderer)
        m_scrollRenderer->requestLayout(0x43FF);
    return rect;
}

void VLGLRenderer::setAlphaEnabled(bool enabled) {
    const float transparent[4] = {0, 0, 0, 0};
    setBackgroundColor(transparent);
    m_alphaEnabled = enabled;
    if (m_holder)
        m_holder->setAlphaEnabled(enabled);
}

void VLGLRenderer::setActualSizeMode() { setScaleMode(VLGLScaleModeActualSize); }

bool VLGLRenderer::allLayersReady() { return m_holder && m_holder->allLayersReady(); }

int32_t VLGLRenderer::mainDisplayID() { return m_holder ? m_holder->mainDisplayID() : -1; }

int64_t VLGLRenderer::mainDisplayIndex() { return m_holder ? m_holder->mainDisplayIndex() : INT64_MAX; }

// --- scene (main thread)

void VLGLRenderer::setupWithContext(KGLContext* context) {
    if (!m_manager)
        return;
    m_manager->setContext(context);
    // Drawn from the bottom up: the background, the remote desktop, the overlays, the root view.
    m_rootView = kNew<KGLNotifierRenderer>();
    m_rootView->setDefaultsFromRenderManager(m_manager);
    m_rootView->setAutomaticProjectionNonatomic(false);
    m_manager->setNotifierRenderer(m_rootView);
    m_backgroundTree = kNew<KGLRenderTree>();
    m_backgroundTree->setDefaultsFromRenderManager(m_manager);
    m_backgroundTree->setAutomaticProjectionNonatomic(false);
    // The colour buffer only: nothing here tests depth (the GL state keeps the depth test off).
    m_backgroundTree->setValueForKey(KColor::colorWithFloats(0, 0, 0, 1), KGLKeyClearColor);
    m_backgroundTree->setValueForKey(KNumber::numberWithInt(KGLClearColor), KGLKeyClearFlags);
    m_manager->addRenderTree(m_backgroundTree);
    m_scrollRenderer = kNew<VLGLScrollRenderer>();
    m_scrollRenderer->setDefaultsFromRenderManager(m_manager);
    m_scrollRenderer->setValueForKey(KNumber::numberWithInt(0), KGLKeyClearFlags);
    m_scrollRenderer->setValueForKey(KColor::colorWithFloats(0, 0, 0, 1), KGLKeyClearColor);
    m_scrollRenderer->setAutomaticProjectionNonatomic(false);
    m_scrollRenderer->delegate = &m_delegate;
    m_scrollRenderer->setValueForKey(KNumber::numberWithInt(m_scaleMode), VLGLKeyScaleMode);
    m_scrollRenderer->setObserveMode(m_observeMode);
    m_manager->addRenderTree(m_scrollRenderer);
    m_panRecognizer = kNew<KGLPanRecognizer>();
    m_panRecognizer->minimumTouchCount = 1;
    m_panRecognizer->maximumTouchCount = 1;
    if (m_scaleMode == VLGLScaleModeZoom)
        m_scrollRenderer->addGestureRecognizer(m_panRecognizer);
    m_overlayTree = kNew<KGLRenderTree>();
    m_overlayTree->setDefaultsFromRenderManager(m_manager);
    m_overlayTree->setAutomaticProjectionNonatomic(false);
    m_overlayTree->setValueForKey(KNumber::numberWithInt(0), KGLKeyClearFlags);
    m_manager->addRenderTree(m_overlayTree);
    m_scrollRenderer->addSubObjectNonatomic(m_holder);
    m_backgroundSprite = kNew<KGLMosaicSprite>();
    m_backgroundSprite->setDefaultsFromRenderManager(m_manager);
    m_backgroundSprite->setEffectType(3);
    m_backgroundSprite->setUserInteractionsEnabled(false);
    m_backgroundTree->addSubObjectNonatomic(m_backgroundSprite);
    m_cursor = kNew<VLGLCursor>();
    m_cursor->setDefaultsFromRenderManager(m_manager);
    m_cursor->setUserInteractionsEnabled(false);
    m_cursor->setVisibleNonatomic(false);
    m_scrollRenderer->addSubObjectNonatomic(m_cursor);
    for (KSmartPtr<KGLAnimatedSprite>& indicator : m_touch) {
        indicator = kNew<KGLAnimatedSprite>();
        indicator->setDefaultsFromRenderManager(m_manager);
        indicator->setUserInteractionsEnabled(false);
        indicator->setVisibleNonatomic(false);
        m_overlayTree->addSubObjectNonatomic(indicator);
    }
    m_reconnectScreen = kNew<VLGLReconnectScreen>();
    m_reconnectScreen->setDefaultsFromRenderManager(m_manager);
    m_reconnectScreen->setVisibleNonatomic(false);
    setupNotifiers(m_overlayTree, m_rootView);
    m_overlayTree->addSubObjectNonatomic(m_reconnectScreen);
    setupPanels();
    m_resetGLState = true;
    if (m_viewRect.width > 0 && m_viewRect.height > 0)
        setViewGeometry(m_contentScale, m_manager->guiScale(), m_manager->thirdScale(), m_viewRect);
}

void VLGLRenderer::resetGLState() {
    KGLOpenGLStateManager* state =
        m_manager ? kQueryClass<KGLOpenGLStateManager>(static_cast<MObject*>(m_manager->stateManager())) : nullptr;
    if (!state)
        return;
    state->resetState();
    state->setDepthTestEnabled(false);
    state->setBlendMode(KGLBlendPremultipliedAlpha);
}

float VLGLRenderer::takeContentScale(float contentScale) {
    m_resetGLState = true;
    const float scale = contentScale > 0 ? contentScale : 1.0f;
    if (m_scrollRenderer && m_scrollRenderer->contentScale() != scale)
        m_scrollRenderer->setScaleChanged(true);
    m_manager->setContentScale(scale);
    return scale;
}

void VLGLRenderer::setContentScale(float contentScale) {
    if (!m_manager)
        return;
    const float scale = takeContentScale(contentScale);
    m_contentScale = scale;
    if (m_rootView) {
        const KRect bounds = m_rootView->boundsRect();
        m_rootView->setPixelBoundsRect(
            KRect{bounds.x * scale, bounds.y * scale, bounds.width * scale, bounds.height * scale});
    }
    m_manager->setNeedsDisplay(true);
}

void VLGLRenderer::restoreAfterContextReset() {
    if (!m_manager)
        return;
    m_resetGLState = true;
    if (m_rootView) {
        const float scale = m_contentScale;
        const KRect bounds = m_rootView->boundsRect();
        m_rootView->setPixelBoundsRect(
            KRect{bounds.x * scale, bounds.y * scale, bounds.width * scale, bounds.height * scale});
    }
    m_manager->setNeedsDisplay(true);
}

KResult VLGLRenderer::reloadAssets() {
    KGLStateManager* state = m_manager ? m_manager->stateManager() : nullptr;
    if (!state)
        return KResultFail;
    // Textures (1), buffers (2) and shader programs (4).
    const KResult result = state->reloadObjects(7);
    if (m_scrollRenderer)
        m_scrollRenderer->requestLayout(uint32_t(kVLGLLayoutReuploadAll));
    if (m_holder)
        m_holder->resetLayers();
    m_manager->setNeedsDisplay(true);
    return result;
}

void VLGLRenderer::setViewGeometry(float contentScale, float guiScale, float thirdScale, const KRect& rect) {
    if (!m_manager)
        return;
    const float scale = takeContentScale(contentScale);
    m_manager->setGUIScale(guiScale);
    m_manager->setThirdScale(thirdScale);
    m_contentScale = scale;
    m_viewRect = rect;
    if (!m_scrollRenderer) {
        m_manager->setNeedsDisplay(true);
        return;
    }
    m_rootView->setPixelBoundsRect(KRect{rect.x * scale, rect.y * scale, rect.width * scale, rect.height * scale});
    m_rootView->setBoundsRect(rect);
    m_overlayTree->setFrame(rect);
    m_rootView->setFrame(rect);
    m_backgroundTree->setProjectionRect(rect);
    m_scrollRenderer->setProjectionRect(rect);
    m_overlayTree->setProjectionRect(rect);
    m_rootView->setProjectionRect(rect);
    layoutOverlays(rect);
    m_manager->setNeedsDisplay(true);
    requestNotifierLayout(0x4 | 0x10 | 0x20 | 0x80);
}

void VLGLRenderer::layoutOverlays(const KRect& rect) {
    if (!m_scrollRenderer)
        return;
    // The toolbar first: one pinned without being centred takes its height off the top of the
    // session's area, which the rest is laid out in. It lies in the overlay tree's own points.
    KRect area = rect;
    if (m_toolbar) {
        KRect bounds{0, 0, rect.width, rect.height};
        m_toolbar->layoutInBounds(bounds);
        area.height -= rect.height - bounds.height;
    }
    placePanel(area);
    m_backgroundSprite->setFrame(area);
    m_backgroundTree->setFrame(area);
    // With the alert's bit too: the toolbar may have moved the alert's top margin, which the
    // alert takes only at its next layout.
    m_scrollRenderer->requestLayout(m_alert ? 0x2000 | 0x200 : 0x2000);
    m_manager->addAnimatedPropertyTransaction(m_scrollRenderer, nullptr, KGLRectValue::valueWith(area), KGLKeyFrame,
                                              false, 0, 0, false);
    m_manager->setNeedsDisplay(true);
}

void VLGLRenderer::relayout() {
    if (m_rootView)
        layoutOverlays(m_rootView->boundsRect());
}

KRect VLGLRenderer::boundsRect() {
    if (m_rootView) {
        const KRect bounds = m_rootView->boundsRect();
        if (bounds.width > 0 || bounds.height > 0)
            return bounds;
    }
    return m_viewRect;
}

void VLGLRenderer::setBackgroundColor(const float color[4]) {
    if (!m_scrollRenderer)
        return;
    m_backgroundSprite->setVisible(false);
    m_scrollRenderer->setClearFlags(KGLClearColor);
    m_scrollRenderer->setClearColor(KColor::colorWithFloats(color[0], color[1], color[2], color[3]));
    if (m_manager)
        m_manager->setNeedsDisplay(true);
}

void VLGLRenderer::setBackgroundPattern(KBitmap* bitmap) {
    if (!m_scrollRenderer)
        return;
    m_backgroundSprite->setVisible(true);
    m_scrollRenderer->setClearFlags(0);
    m_backgroundSprite->setTexture(bitmap);
}

void VLGLRenderer::setScrollBarImage(KBitmap* bitmap) {
    if (!m_scrollRenderer)
        return;
    m_scrollRenderer->setVerticalScrollBarImage(bitmap);
    m_scrollRenderer->setHorizontalScrollBarImage(bitmap);
}

void VLGLRenderer::setShadowImage(KBitmap* bitmap) {
    // Through the transactions, so that the picture asks for the frame that shows it.
    if (m_holder)
        m_holder->setShadowImage(bitmap);
}

void VLGLRenderer::setDockImages(KBitmap* left, KBitmap* right, KBitmap* bottom, KBitmap* top) {
    if (m_scrollRenderer)
        m_scrollRenderer->setDockImages(left, right, bottom, top);
}

void VLGLRenderer::setScaleMode(int32_t mode) {
    const int32_t current = m_scrollRenderer ? m_scrollRenderer->scaleMode() : m_scaleMode;
    m_scaleMode = mode;
    if (mode == current)
        return;
    if (m_holder)
        m_holder->setShadowsVisible(mode == VLGLScaleModeZoom || mode == VLGLScaleModeZoomFit);
    if (!m_scrollRenderer)
        return;
    m_scrollRenderer->setScaleMode(mode);
    m_scrollRenderer->removeGestureRecognizer(m_panRecognizer);
    if (mode == VLGLScaleModeZoom)
        m_scrollRenderer->addGestureRecognizer(m_panRecognizer);
    // The new mode's scale at once, not at the next change of the view.
    m_scrollRenderer->requestLayout(0x4001);
    m_manager->setNeedsDisplay(true);
}

// Unites what each screen layer's sprite says; false when one cannot say. Where the window will
// move pixels under an overlay or the pointer's picture, that part is drawn too (as the frame's
// damage will say), so that the frame is not drawn a second time for it.
KGLVideoSprite* VLGLRenderer::damageReportingVideoSprite(KObject* object) {
    // A layer that also draws an alpha plane changes more than its pictures say.
    auto* layer = kQueryClass<VLGLVideoLayer>(object);
    if (!layer || kQueryClass<VLGLVideoAlphaLayer>(object))
        return nullptr;
    KGLVideoSprite* sprite = layer->videoSprite();
    if (sprite && !sprite->reportsDamage())
        sprite->setReportsDamage(true);
    return sprite;
}

template <typename Tiled>
bool VLGLRenderer::uniteDamage(bool (KGLVideoSprite::*videoDamage)(std::vector<KIntRect>*),
                               std::vector<KIntRect>* region, Tiled tiled) {
    region->clear();
    bool known = true;
    if (KSmartPtr<KArray> layers = m_holder->valueForKey11()) {
        for (uint64_t i = 0; i < layers->count(); ++i)
            if (KGLVideoSprite* video = damageReportingVideoSprite(layers->objectPointerAtIndex(i))) {
                std::vector<KIntRect> part;
                known = (video->*videoDamage)(&part) && known;
                kglDamageAddAll(*region, part);
            } else if (auto* layer = kQueryClass<VLGLFrameBufferLayer>(layers->objectPointerAtIndex(i)))
                if (VLGLTiledSprite* sprite = layer->tiledSprite())
                    known = tiled(sprite) && known;
    }
    return known;
}

bool VLGLRenderer::predictDamage(std::vector<KIntRect>* region) {
    std::vector<KGLDamageMove> moves;
    const bool known = uniteDamage(&KGLVideoSprite::predictDamage, region, [&](VLGLTiledSprite* sprite) {
        std::vector<KIntRect> predicted;
        std::vector<KGLDamageMove> spriteMoves;
        const bool said = sprite->predictDamage(&predicted, &spriteMoves);
        kglDamageAddAll(*region, predicted);
        moves.insert(moves.end(), spriteMoves.begin(), spriteMoves.end());
        return said;
    });
    if (known)
        addOverlayDamageOfMoves(*region, moves);
    return known;
}

bool VLGLRenderer::takeDrawnDamage(std::vector<KIntRect>* region) {
    return uniteDamage(&KGLVideoSprite::takeDrawnDamage, region, [&](VLGLTiledSprite* sprite) {
        std::vector<KIntRect> drawn;
        const bool said = sprite->takeDrawnDamage(&drawn);
        // What waits to be presented moves with the moves that come after it.
        std::vector<KGLDamageMove> moves;
        sprite->takeDrawnMoves(&moves);
        const KIntRect view{0, 0, int64_t(m_viewRect.width * m_contentScale) + 1,
                            int64_t(m_viewRect.height * m_contentScale) + 1};
        for (const KGLDamageMove& move : moves) {
            RFBFramebuffer::carryThroughMove(m_frameDamage, RFBFramebufferMove{move.source, move.destination}, view);
            m_frameMoves.push_back(move);
        }
        kglDamageAddAll(*region, drawn);
        return said;
    });
}

std::vector<KIntRect> VLGLRenderer::overlayRects() {
    std::vector<KIntRect> rects;
    const double scale = m_contentScale, viewHeight = m_viewRect.height;
    // Overlays lie in view points, y up; a margin for borders, shadows and rounding.
    const auto addPoints = [&](const KRect& frame, double margin) {
        if (frame.width <= 0 || frame.height <= 0)
            return;
        const double left = std::floor((frame.x - margin) * scale), bottom = std::floor((frame.y - margin) * scale);
        const double right = std::ceil((frame.x + frame.width + margin) * scale);
        const double top = std::ceil((frame.y + frame.height + margin) * scale);
        rects.push_back(KIntRect{int64_t(left), int64_t(bottom), int64_t(right - left), int64_t(top - bottom)});
    };
    std::function<void(KGLSceneObject*)> walk = [&](KGLSceneObject* node) {
        KSmartPtr<KArray> children = node ? node->subObjects() : nullptr;
        for (uint64_t i = 0; children && i < children->count(); ++i) {
            auto* child = kQueryClass<KGLSceneObject>(children->objectPointerAtIndex(i));
            if (!child || !child->isEffectivelyVisibleNonatomic())
                continue;
            if (auto* sprite = kQueryClass<KGLSprite>(static_cast<MObject*>(child))) {
                const KRect& frame = sprite->frameNonatomic();
                const KPoint origin = sprite->treeOriginNonatomic();
                addPoints(KRect{frame.x + origin.x, frame.y + origin.y, frame.width, frame.height}, 8);
            }
            walk(child);
        }
    };
    walk(m_overlayTree.get());
    walk(m_rootView.get());
    if (m_cursor && m_cursor->isEffectivelyVisibleNonatomic()) {
        // The pointer's picture lies about its hot spot; one of up to 128 pixels each way.
        const KIntRect desktop = desktopRect();
        const KPoint position = m_cursor->positionNonatomic();
        const KPoint view = remoteToViewPoint(KPoint{position.x + double(desktop.x), position.y + double(desktop.y)});
        const double reach = 136 / std::max(scale, 1e-3);
        addPoints(KRect{view.x - reach, viewHeight - view.y - reach, 2 * reach, 2 * reach}, 0);
    }
    return rects;
}

void VLGLRenderer::addMovedOverlayDamage() { addOverlayDamageOfMoves(m_frameDamage, m_frameMoves); }

void VLGLRenderer::addOverlayDamageOfMoves(std::vector<KIntRect>& region, const std::vector<KGLDamageMove>& moves) {
    if (moves.empty())
        return;
    const std::vector<KIntRect> overlays = overlayRects();
    for (const KGLDamageMove& move : moves) {
        const int64_t dx = move.destination.x - move.source.x, dy = move.destination.y - move.source.y;
        for (const KIntRect& overlay : overlays) {
            // Where it lies now, and where the move carried its pixels.
            kglDamageAdd(region, KIntRect::intersection(overlay, move.destination));
            const KIntRect carried{overlay.x + dx, overlay.y + dy, overlay.width, overlay.height};
            kglDamageAdd(region, KIntRect::intersection(carried, move.destination));
        }
    }
}

bool VLGLRenderer::renderPass(KGLOpenGLStateManager* gl, const KIntRect* clip) {
    if (gl && clip)
        gl->setFrameClip(int32_t(clip->x), int32_t(clip->y), int32_t(clip->width), int32_t(clip->height));
    const bool drawn = m_manager->renderFrame() != 0;
    if (gl && clip)
        gl->clearFrameClip();
    return drawn;
}

namespace {

// The parts of `rect` that none of `clips` covers, exactly.
std::vector<KIntRect> uncoveredParts(const KIntRect& rect, const std::vector<KIntRect>& clips) {
    std::vector<KIntRect> parts;
    if (!kglDamageIsEmpty(rect))
        parts.push_back(rect);
    for (const KIntRect& clip : clips)
        kglDamageSubtract(parts, clip);
    return parts;
}

// What of `region` the clips together leave out, as a few rectangles.
std::vector<KIntRect> missedByClips(const std::vector<KIntRect>& region, const std::vector<KIntRect>& clips) {
    std::vector<KIntRect> missed;
    for (const KIntRect& rect : region)
        kglDamageAddAll(missed, uncoveredParts(rect, clips));
    return missed;
}

}  // namespace

bool VLGLRenderer::renderFrame() {
    if (!m_manager || !m_scrollRenderer)
        return false;
    KGLStateManager* state = m_manager->stateManager();
    KGLLinuxContext* context = state ? kQueryClass<KGLLinuxContext>(state->context()) : nullptr;
    if (context)
        context->makeCurrent();
    if (m_resetGLState) {
        m_resetGLState = false;
        resetGLState();
    }
    if (KGLOpenGLStateManager* gl = kQueryClass<KGLOpenGLStateManager>(static_cast<MObject*>(state)))
        gl->setViewport(0, 0, int32_t(m_viewRect.width * m_contentScale), int32_t(m_viewRect.height * m_contentScale));
    m_manager->layoutAndCommit();
    m_manager->applyTransactions();
    {
        KLocker<KGLRenderManager> locker(*m_manager);
        applyCursorImage();
    }
    // Whether anything but the layers' content asked for this frame: the frame's damage is then
    // the whole view.
    const bool othersAsked = m_continuous || m_manager->needsDisplay();
    bool othersChanged = false;
    bool layersChanged = false;
    if (KSmartPtr<KArray> layers = m_holder->valueForKey11())
        for (uint64_t i = 0; i < layers->count(); ++i)
            if (VLGLLayer* layer = kQueryClass<VLGLLayer>(layers->objectPointerAtIndex(i)))
                if (layer->needsUpdate()) {
                    layersChanged = true;
                    // New pictures of a video layer are content as a frame buffer's changes are.
                    auto* video = damageReportingVideoSprite(layer) ? kQueryClass<VLGLVideoLayer>(layer) : nullptr;
                    othersChanged = othersChanged || !(kQueryClass<VLGLFrameBufferLayer>(layer) ||
                                                       (video && video->onlyPicturesChanged()));
                }
    if (layersChanged)
        m_manager->setNeedsDisplay(true);
    const bool contentOnly = layersChanged && !othersAsked && !othersChanged;
    // Over a kept back buffer a frame of new content alone redraws only where it will land.
    auto* gl = kQueryClass<KGLOpenGLStateManager>(static_cast<MObject*>(state));
    // Moves reach the window only for a screen drawn alone, of one layer, over a kept back buffer.
    m_frameMoves.clear();
    m_frameDamage.clear();
    {
        KSmartPtr<KArray> layers = m_holder->valueForKey11();
        const bool one = layers && layers->count() == 1;
        for (uint64_t i = 0; layers && i < layers->count(); ++i)
            if (auto* layer = kQueryClass<VLGLFrameBufferLayer>(layers->objectPointerAtIndex(i)))
                if (VLGLTiledSprite* sprite = layer->tiledSprite())
                    sprite->setMovesInWindow(one && m_windowMoves && m_backBufferKept);
    }
    std::vector<KIntRect> clips;
    if (!(m_backBufferKept && contentOnly && gl && predictDamage(&clips)))
        clips.clear();
    const KIntRect bounds = kglDamageBounds(clips);
    // Changes far apart are drawn each on its own (the pass costs its pixels, not the area between
    // them); others within their bounds.
    if (clips.size() > 1 && 2 * kglDamageTotalArea(clips) > kglDamageArea(bounds))
        clips.assign(1, bounds);
    bool drawn = false;
    if (clips.empty()) {
        drawn = renderPass(gl, nullptr);
    } else {
        for (size_t i = 0; i < clips.size(); ++i) {
            if (i > 0)
                m_manager->setNeedsDisplay(true);
            drawn = renderPass(gl, &clips[i]) || drawn;
        }
    }
    // A frame that asks for another (an animation) changed more than the content.
    std::vector<KIntRect> first;
    m_frameDamageKnown = takeDrawnDamage(&first) && drawn && contentOnly && !m_manager->needsDisplay();
    kglDamageAddAll(m_frameDamage, first);
    if (m_frameDamageKnown)
        addMovedOverlayDamage();
    std::vector<KIntRect> missed;
    if (!clips.empty() && drawn && m_frameDamageKnown)
        missed = missedByClips(m_frameDamage, clips);
    if (!missed.empty()) {
        // More changed than the clips let through (content arrived after they were taken): the
        // frame again over what they missed alone, each part on its own where the parts lie far
        // apart, as the clips were. The rest stands as drawn before.
        if (missed.size() > 1 && 2 * kglDamageTotalArea(missed) > kglDamageArea(kglDamageBounds(missed)))
            missed.assign(1, kglDamageBounds(missed));
        ++m_framesDrawnAgain;
        const size_t movesBefore = m_frameMoves.size();
        for (const KIntRect& part : missed) {
            m_pixelsDrawnAgain += uint64_t(kglDamageArea(part));
            m_manager->setNeedsDisplay(true);
            drawn = renderPass(gl, &part) || drawn;
        }
        std::vector<KIntRect> more;
        m_frameDamageKnown = takeDrawnDamage(&more) && !m_manager->needsDisplay();
        kglDamageAddAll(m_frameDamage, more);
        clips.insert(clips.end(), missed.begin(), missed.end());
        // New moves carried what was drawn to places no pass may have drawn: all of it again then.
        m_frameDamageKnown =
            m_frameDamageKnown && m_frameMoves.size() == movesBefore && missedByClips(m_frameDamage, clips).empty();
    }
    if (!clips.empty() && drawn && !m_frameDamageKnown) {
        // What changed cannot be told: the frame again, whole.
        ++m_framesDrawnAgain;
        m_manager->setNeedsDisplay(true);
        drawn = m_manager->renderFrame() != 0 || drawn;
        takeDrawnDamage(&m_frameDamage);
        m_frameDamageKnown = false;
    }
    if (drawn)
        ++m_framesDrawn;
    if (!m_frameDamageKnown) {
        m_frameDamage.clear();
        m_frameMoves.clear();
    }
    if (m_continuous) {
        m_manager->setNeedsDisplay(true);
        return true;
    }
    return drawn;
}

void VLGLRenderer::setReconnectSpinnerImage(KBitmap* bitmap) {
    if (m_reconnectScreen)
        m_reconnectScreen->spinner()->setTexture(bitmap);
}

void VLGLRenderer::setReconnectImage(KBitmap* bitmap) {
    if (m_reconnectScreen)
        m_reconnectScreen->imageSprite()->setTexture(bitmap);
}

void VLGLRenderer::showReconnectScreen(KString* text, bool useSpinner) {
    if (!m_reconnectScreen)
        return;
    m_reconnectScreen->textLabel()->setText(text);
    if (!text) {
        m_reconnectScreen->setVisible(false);
        return;
    }
    m_reconnectScreen->setVisible(true);
    m_reconnectScreen->spinner()->setVisible(useSpinner);
    m_reconnectScreen->imageSprite()->setVisible(!useSpinner);
    m_reconnectScreen->showsSpinner = useSpinner;
    // Reconnecting stops the events; the display-sleep picture lets them through.
    m_reconnectScreen->blocksEvents = useSpinner;
    if (m_scrollRenderer)
        m_scrollRenderer->requestLayout(0x2);
    m_manager->setNeedsDisplay(true);
}

KSmartPtr<KGLButton> VLGLRenderer::cornerButton() {
    if (!m_cornerButton && m_manager && m_overlayTree) {
        m_cornerButton = kNew<KGLButton>();
        m_cornerButton->setDefaultsFromRenderManager(m_manager);
        m_cornerButton->setVisibleNonatomic(false);
        m_manager->addSubObjectToObject(m_overlayTree, m_cornerButton);
        m_scrollRenderer->requestLayout(0x100);
    }
    return m_cornerButton;
}

void VLGLRenderer::placeCornerButton(const KRect& bounds) {
    KGLTexture* texture = m_cornerButton ? m_cornerButton->glTextureNonatomic() : nullptr;
    if (!texture)
        return;
    const KIntSize pixels = texture->size();
    const double width = std::trunc(double(pixels.width) / m_contentScale);
    const double height = std::trunc(double(pixels.height) / m_contentScale);
    m_cornerButton->setFrameNonatomic(KRect{bounds.x + bounds.width - width - 10, bounds.y + 10, width, height});
}

void VLGLRenderer::cleanup() {
    logMessage(kModule, this, kLogDebug, "cleanup");
    if (m_manager)
        m_manager->removeObserversWithTarget(this);
    if (m_scrollRenderer)
        m_scrollRenderer->delegate = nullptr;
    m_scrollRenderer = nullptr;
    m_backgroundTree = nullptr;
    m_overlayTree = nullptr;
    m_backgroundSprite = nullptr;
    m_cursor = nullptr;
    m_touch[0] = nullptr;
    m_touch[1] = nullptr;
    m_panRecognizer = nullptr;
    m_reconnectScreen = nullptr;
    releaseNotifiers();
    detachToolbar();
    m_toolbar = nullptr;
    cleanupPanels();
    if (m_holder)
        m_holder->setContentArrivedHandler(nullptr);
    m_holder = nullptr;
    m_cornerButton = nullptr;
    if (m_manager)
        m_manager->setNotifierRenderer(nullptr);
    m_rootView = nullptr;
    if (m_manager)
        m_manager->shutdown();
    m_manager = nullptr;
}

namespace {

// Prepares an object and, when it is shown, everything under it for a pass of its own.
void prepareForPass(KGLSceneObject* object, KGLPrepareInfo* info) {
    if (!object->isEffectivelyVisibleNonatomic()) {
        object->preparedThisFrame = false;
        return;
    }
    const KMatrix world = object->prepare(info);
    object->preparedThisFrame = true;
    KSmartPtr<KGLPrepareInfo> level = kQueryClass<KGLPrepareInfo>(info->copy());
    level->parentMatrix = world;
    if (KGLSprite* sprite = kQueryClass<KGLSprite>(object)) {
        level->originX += sprite->frameNonatomic().x;
        level->originY += sprite->frameNonatomic().y;
    }
    for (uint64_t i = 0;; ++i) {
        KSmartPtr<KGLSceneObject> child = object->subObjectForRenderingNonatomic(i);
        if (!child)
            break;
        prepareForPass(child, level);
    }
}

}  // namespace

// The whole desktop, drawn apart from the view: at the size asked for, whatever part of it the
// view shows and whatever lies over it there (cursor, overlays).
KSmartPtr<KBitmap> VLGLRenderer::screenshot(int32_t maxWidth, int32_t maxHeight) {
    const KIntRect desktop = desktopRect();
    KGLOpenGLStateManager* state =
        m_manager ? kQueryClass<KGLOpenGLStateManager>(static_cast<MObject*>(m_manager->stateManager())) : nullptr;
    if (!state || !m_scrollRenderer || !m_holder || desktop.width <= 0 || desktop.height <= 0)
        return nullptr;
    // What came since the last frame is in the tiles first.
    m_manager->setNeedsDisplay(true);
    renderFrame();
    // Within maxWidth x maxHeight (0 bounds nothing), else the desktop at the view's scale but
    // never above its own size. A zero on one side leaves that side free rather than scaling by
    // zero: a picture asked for by its width alone would otherwise always come back empty.
    double scale = 0;
    if (maxWidth > 0 || maxHeight > 0)
        scale = std::min(maxWidth > 0 ? double(maxWidth) / double(desktop.width) : 1e9,
                         maxHeight > 0 ? double(maxHeight) / double(desktop.height) : 1e9);
    else
        scale = std::min(1.0, double(m_scrollRenderer->zoomScaleNonatomic()) * double(m_contentScale));
    auto width = int64_t(double(desktop.width) * scale);
    auto height = int64_t(double(desktop.height) * scale);
    const int64_t maxTexture = state->maxTextureSize();
    if (maxWidth <= 0 && maxHeight <= 0 && maxTexture > 0 && (width > maxTexture || height > maxTexture)) {
        const double f = std::min(double(maxTexture) / double(width), double(maxTexture) / double(height));
        width = int64_t(double(width) * f);
        height = int64_t(double(height) * f);
    }
    int32_t maxViewWidth = 0, maxViewHeight = 0;
    state->maxViewportSize(&maxViewWidth, &maxViewHeight);
    if (maxTexture > 0)
        width = std::min(width, maxTexture), height = std::min(height, maxTexture);
    if (maxViewWidth > 0 && maxViewHeight > 0)
        width = std::min<int64_t>(width, maxViewWidth), height = std::min<int64_t>(height, maxViewHeight);
    if (width < 1 || height < 1)
        return nullptr;
    KSmartPtr<KGLTexture> texture = KGLTexture::textureWithSizeAndFilteringMode(state, KIntSize{width, height}, 1);
    KSmartPtr<KGLFrameBuffer> target = KGLFrameBuffer::frameBufferWithOptions(state, false, false);
    if (!texture || !target || target->attachTexture(texture) != 0)
        return nullptr;
    int32_t saved[4] = {0, 0, 0, 0};
    state->viewport(saved);
    if (saved[2] < 1 || saved[3] < 1)
        return nullptr;

    // The desktop's own space: the layers' sprites lie over (0, 0, width, height), y up.
    const KRect area{0, 0, double(desktop.width), double(desktop.height)};
    KMatrix projection;
    state->orthoMatrix(projection, 0, float(area.width), 0, float(area.height), -1, 1);
    KSmartPtr<KGLPrepareInfo> info =
        KGLPrepareInfo::prepareInfoWithMatrices(KMatrix(), projection, KMatrix(), area, area, 0, 1, false, false, 0, 0);
    // The pattern behind the layers covers the desktop as it covers the view.
    KSmartPtr<KGLSprite> background;
    if (m_backgroundSprite && m_backgroundSprite->isEffectivelyVisibleNonatomic()) {
        const KRect& frame = m_backgroundSprite->frameNonatomic();
        if (frame.width > 0 && frame.height > 0) {
            const auto k = float(std::max(area.width / frame.width, area.height / frame.height));
            KSmartPtr<KGLPrepareInfo> scaled = kQueryClass<KGLPrepareInfo>(info->copy());
            scaled->parentMatrix.initWithScaleAndTranslation(k, k, 1, 0, 0, 0);
            prepareForPass(m_backgroundSprite, scaled);
            background = KSmartPtr<KGLSprite>(m_backgroundSprite.get());
        }
    }
    std::vector<KSmartPtr<KGLSceneObject>> layers;
    for (uint64_t i = 0;; ++i) {
        KSmartPtr<KGLSceneObject> child = m_holder->subObjectForRenderingNonatomic(i);
        if (!child)
            break;
        prepareForPass(child, info);
        layers.push_back(child);
    }

    const float* clear = m_scrollRenderer->clearColorNonatomic();
    std::vector<uint8_t> rows(size_t(width) * size_t(height) * 4);
    state->setFrameBuffer(target);
    state->setViewport(0, 0, int32_t(width), int32_t(height));
    state->setScissorTestEnabled(false);
    state->setDepthTestEnabled(false);
    state->setClearColor(clear[0], clear[1], clear[2], clear[3]);
    state->clear(KGLClearColor);
    KSmartPtr<KGLRenderInfo> pass = KGLRenderInfo::renderInfoWithViewport(false, area, area, KMatrix(), 1);
    if (background)
        m_scrollRenderer->renderSubObject(background, pass);
    for (const KSmartPtr<KGLSceneObject>& child : layers)
        m_scrollRenderer->renderSubObject(child, pass);
    state->readPixels(0, 0, int32_t(width), int32_t(height), rows.data());
    state->setViewport(saved[0], saved[1], saved[2], saved[3]);
    state->unbindFrameBuffer();
    // The scene's own frame is prepared again before it is drawn next.
    m_manager->setNeedsDisplay(true);

    // GL reads the bottom row first: the bitmap's rows go top row first.
    const size_t stride = size_t(width) * 4;
    std::vector<uint8_t> out(rows.size());
    for (int64_t y = 0; y < height; ++y)
        std::copy_n(&rows[size_t(height - 1 - y) * stride], stride, &out[size_t(y) * stride]);
    // Opaque layers copied one to one bring their pixels' alpha bytes along (a server's padding):
    // the picture is as opaque as the view shows it.
    if (!m_alphaEnabled)
        for (size_t i = 3; i < out.size(); i += 4)
            out[i] = 0xFF;
    return KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, width, height, int64_t(stride), false, out.data(), true);
}

// --- cursor

void VLGLRenderer::setCursorImage(KBitmap* image, int64_t hotSpotX, int64_t hotSpotY) {
    KSmartPtr<KBitmap> copy;
    if (image) {
        image->lock();
        const KIntSize size = image->size();
        copy = KBitmap::bitmapWithPixels(image->format(), size.width, size.height, image->bytesPerRow(),
                                         image->flipped(), image->pixels(), true);
        image->unlock();
    }
    {
        // Let go before the render manager's lock: the frame takes this one under that one.
        std::lock_guard<std::mutex> lock(m_cursorImageLock);
        m_pendingCursorImage = copy;
        m_pendingHotSpot = KIntPoint{hotSpotX, hotSpotY};
    }
    if (m_manager)
        m_manager->setNeedsDisplay(true);
}

void VLGLRenderer::applyCursorImage() {
    KSmartPtr<KBitmap> image;
    KIntPoint hotSpot{0, 0};
    {
        std::lock_guard<std::mutex> lock(m_cursorImageLock);
        image = m_pendingCursorImage;
        hotSpot = m_pendingHotSpot;
        m_pendingCursorImage = nullptr;
    }
    KGLStateManager* state = m_manager ? m_manager->stateManager() : nullptr;
    if (!image || !m_cursor || !state)
        return;
    KSmartPtr<KGLTexture> texture = KGLTexture::textureWithFilteringMode(state, 0);
    if (texture && texture->setPixels(image) == 0)
        m_cursor->setGLTextureNonatomic(texture);
    m_cursor->setValueForKey(kNew<KGLNIntPointValue>(hotSpot), VLGLCursorKeyHotSpot);
    m_manager->setNeedsDisplay(true);
}

void VLGLRenderer::setCursorScale(float scale) {
    if (m_cursor)
        m_cursor->setScale(scale);
    showCursor();
}

void VLGLRenderer::showCursor() {
    if (!m_cursor)
        return;
    m_cursor->setVisible(true);
    m_scrollRenderer->requestLayout(0x40);
}

void VLGLRenderer::hideCursor() {
    if (m_cursor)
        m_cursor->setVisible(false);
}

void VLGLRenderer::moveCursor(int64_t x, int64_t y) {
    if (!m_cursor)
        return;
    const KIntRect desktop = desktopRect();
    m_cursor->setPosition(KPoint{double(x - desktop.x), double(y - desktop.y)});
    m_cursor->setVisible(true);
    m_scrollRenderer->requestLayout(0x40);
}

void VLGLRenderer::setCursorPosition(int64_t x, int64_t y, bool focus) {
    moveCursor(x, y);
    if (m_scrollRenderer && (focus || m_scrollRenderer->isTrackpadMode()))
        m_scrollRenderer->requestLayout(VLGLLayoutFocus);
}

void VLGLRenderer::moveCursorBy(int64_t dx, int64_t dy) {
    if (!m_cursor)
        return;
    const KPoint at = m_cursor->position();
    // The cursor keeps its position from the desktop's origin; setCursorPosition and the
    // handlers take remote points, which include it.
    const KIntRect desktop = desktopRect();
    const KIntPoint moved{int64_t(at.x) + dx + desktop.x, int64_t(at.y) + dy + desktop.y};
    setCursorPosition(moved.x, moved.y, false);
    performPointHandlers(pointerMovedHandlers, moved);
}

// Render side, inside the layout: the hot spot on the cursor's remote pixel (the content matrix
// already holds the frame's origin), the picture at its own pixel size whatever the zoom.
void VLGLRenderer::placeCursor() {
    if (!m_cursor || !m_cursor->glTextureNonatomic())
        return;
    const KRect& content = m_scrollRenderer->contentRectNonatomic();
    const KPoint at = m_cursor->positionNonatomic();
    m_cursor->drawPoint = KPoint{at.x, content.height - at.y};
}
