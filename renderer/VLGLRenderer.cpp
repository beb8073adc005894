#include "VLGLRenderer.h"

#include "VLGLConnectionInfoPanel.h"
#include "VLGLCursor.h"
#include "VLGLLayer.h"
#include "VLGLLayerHolder.h"
#include "VLGLPanel.h"
#include "VLGLReconnectScreen.h"

#include "controls/KGLButton.h"
#include "controls/KGLControl.h"
#include "controls/KGLTextLabel.h"
#include "controls/KGLToolbar.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "gl/KGLLinuxContext.h"
#include "gl/KGLOpenGLStateManager.h"
#include "imaging/KBitmap.h"
#include "imaging/KColor.h"
#include "scene/KGLEvent.h"
#include "scene/KGLLayer.h"
#include "scene/KGLPlatformObject.h"
#include "scene/KGLRenderManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const char kModule[] = "GLRenderer";

}  // namespace

void VLGLDesktopTree::renderTree() {
    KGLRenderManager* manager = renderManager();
    KGLOpenGLStateManager* state =
        manager ? kQueryClass<KGLOpenGLStateManager>(static_cast<MObject*>(manager->stateManager())) : nullptr;
    if (state)
        state->setViewport(int32_t(viewport.x), int32_t(viewport.y), int32_t(viewport.width), int32_t(viewport.height));
    KGLRenderTree::renderTree();
}

VLGLRenderer::VLGLRenderer() : m_manager(KGLRenderManager::create(nullptr)), m_holder(kNew<VLGLLayerHolder>()) {
    m_holder->setRenderManager(m_manager);
    m_manager->addHoverObserver(kSelector(this, &VLGLRenderer::hoveredObjectChanged));
}

VLGLRenderer::~VLGLRenderer() {
    logMessage(kModule, this, 3, "dtor.");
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
        if (kQueryClass<KGLControl>(base) || kQueryClass<KGLToolbar>(base) || kQueryClass<KGLLayer>(base))
            return true;
        current = current->parent();
    }
    return false;
}

}  // namespace

void VLGLRenderer::hoveredObjectChanged(KGLSceneObject* now, KGLSceneObject* before) {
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
    return state && state->context() ? 0 : -1;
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

void VLGLRenderer::removeAllLayers() {
    if (m_holder)
        m_holder->removeAllLayers();
}

KSmartPtr<KArray> VLGLRenderer::layers() { return m_holder ? m_holder->layers() : nullptr; }

KIntRect VLGLRenderer::desktopRect() { return m_holder ? m_holder->desktopRect() : KIntRect{0, 0, 0, 0}; }

KIntRect VLGLRenderer::setDesktopRect(KIntRect rect) {
    if (!m_holder)
        return KIntRect{0, 0, 0, 0};
    m_holder->setDesktopRect(rect);
    return rect;
}

void VLGLRenderer::setAlphaEnabled(bool enabled) {
    const float transparent[4] = {0, 0, 0, 0};
    setBackgroundColor(transparent);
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
    m_scrollRenderer = kNew<VLGLDesktopTree>();
    m_scrollRenderer->setDefaultsFromRenderManager(m_manager);
    m_scrollRenderer->setAutomaticProjectionNonatomic(false);
    m_scrollRenderer->setValueForKey(KColor::colorWithFloats(0, 0, 0, 1), KGLKeyClearColor);
    m_scrollRenderer->setValueForKey(KNumber::numberWithInt(KGLClearColor), KGLKeyClearFlags);
    m_manager->addRenderTree(m_scrollRenderer);
    m_scrollRenderer->addSubObjectNonatomic(m_holder);
    m_cursor = kNew<VLGLCursor>();
    m_cursor->setDefaultsFromRenderManager(m_manager);
    m_cursor->setUserInteractionsEnabled(false);
    m_cursor->setVisibleNonatomic(false);
    m_scrollRenderer->addSubObjectNonatomic(m_cursor);
    m_reconnectScreen = kNew<VLGLReconnectScreen>();
    m_reconnectScreen->setDefaultsFromRenderManager(m_manager);
    m_reconnectScreen->setVisibleNonatomic(false);
    m_scrollRenderer->addSubObjectNonatomic(m_reconnectScreen);
    setupPanels();
    m_placementDirty = true;
    resetGLState();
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

void VLGLRenderer::setViewGeometry(float contentScale, float guiScale, float thirdScale, const KRect& rect) {
    if (!m_manager)
        return;
    m_manager->setContentScale(contentScale);
    m_manager->setGUIScale(guiScale);
    m_manager->setThirdScale(thirdScale);
    m_contentScale = contentScale > 0 ? contentScale : 1.0f;
    m_viewRect = rect;
    m_placementDirty = true;
    m_manager->setNeedsDisplay(true);
}

void VLGLRenderer::setBackgroundColor(const float color[4]) {
    if (!m_scrollRenderer)
        return;
    m_scrollRenderer->setClearColor(KColor::colorWithFloats(color[0], color[1], color[2], color[3]));
    m_scrollRenderer->setClearFlags(KGLClearColor);
    if (m_manager)
        m_manager->setNeedsDisplay(true);
}

void VLGLRenderer::setScaleMode(int32_t mode) {
    if (mode == m_scaleMode)
        return;
    m_scaleMode = mode;
    if (m_holder)
        m_holder->setShadowsVisible(mode == VLGLScaleModeZoom || mode == VLGLScaleModeZoomFit);
    m_placementDirty = true;
    if (m_manager)
        m_manager->setNeedsDisplay(true);
}

void VLGLRenderer::setZoomScale(double scale) {
    m_zoomScale = scale > 0 ? scale : 0;
    m_placementDirty = true;
    if (m_manager)
        m_manager->setNeedsDisplay(true);
}

KPoint VLGLRenderer::effectiveScale() {
    const KIntRect desktop = desktopRect();
    const double viewWidth = m_viewRect.width * m_contentScale;
    const double viewHeight = m_viewRect.height * m_contentScale;
    if (desktop.width <= 0 || desktop.height <= 0 || viewWidth <= 0 || viewHeight <= 0)
        return KPoint{1, 1};
    if (m_scaleMode == VLGLScaleModeActualSize)
        return KPoint{1, 1};
    if (m_scaleMode == VLGLScaleModeStretch)
        return KPoint{viewWidth / double(desktop.width), viewHeight / double(desktop.height)};
    if (m_zoomScale > 0)
        return KPoint{m_zoomScale, m_zoomScale};
    const double fit = std::min(viewWidth / double(desktop.width), viewHeight / double(desktop.height));
    return KPoint{fit, fit};
}

KRect VLGLRenderer::desktopRectInView() {
    const KIntRect desktop = desktopRect();
    const KPoint scale = effectiveScale();
    const double width = double(desktop.width) * scale.x;
    const double height = double(desktop.height) * scale.y;
    const double viewWidth = m_viewRect.width * m_contentScale;
    const double viewHeight = m_viewRect.height * m_contentScale;
    double x = 0;
    double y = 0;
    // A desktop smaller than the view is centred, except at actual size, which keeps the top-left
    // corner; a larger one starts at the view's top-left corner.
    if (m_scaleMode != VLGLScaleModeActualSize) {
        if (width < viewWidth)
            x = std::floor((viewWidth - width) / 2);
        if (height < viewHeight)
            y = std::floor((viewHeight - height) / 2);
    }
    return KRect{x, y, width, height};
}

KIntPoint VLGLRenderer::remotePointFromViewPoint(KPoint point) {
    const KIntRect desktop = desktopRect();
    if (desktop.width <= 0 || desktop.height <= 0)
        return KIntPoint{desktop.x, desktop.y};
    const KRect placed = desktopRectInView();
    const KPoint scale = effectiveScale();
    const double px = point.x * m_contentScale;
    const double py = point.y * m_contentScale;
    const auto x = int64_t(std::floor((px - placed.x) / scale.x));
    const auto y = int64_t(std::floor((py - placed.y) / scale.y));
    return KIntPoint{desktop.x + std::clamp<int64_t>(x, 0, desktop.width - 1),
                     desktop.y + std::clamp<int64_t>(y, 0, desktop.height - 1)};
}

KPoint VLGLRenderer::viewPointFromRemotePoint(KIntPoint point) {
    const KIntRect desktop = desktopRect();
    const KRect placed = desktopRectInView();
    const KPoint scale = effectiveScale();
    return KPoint{(placed.x + double(point.x - desktop.x) * scale.x) / m_contentScale,
                  (placed.y + double(point.y - desktop.y) * scale.y) / m_contentScale};
}

void VLGLRenderer::placeDesktop() {
    if (!m_scrollRenderer)
        return;
    const double viewWidth = m_viewRect.width * m_contentScale;
    const double viewHeight = m_viewRect.height * m_contentScale;
    m_scrollRenderer->viewport = KRect{0, 0, viewWidth, viewHeight};
    m_scrollRenderer->setFrameNonatomic(m_scrollRenderer->viewport);
    m_scrollRenderer->projection.initWithOrtho(0, float(viewWidth), 0, float(viewHeight), -1, 1);
    const KRect placed = desktopRectInView();
    const KPoint scale = effectiveScale();
    KMatrix transform;
    transform.initWithScaleAndTranslation(float(scale.x), float(scale.y), 1.0f, float(placed.x),
                                          float(viewHeight - placed.y - placed.height), 0.0f);
    m_holder->setTransformNonatomic(transform);
    // Point sampling where remote pixels land on whole view pixels.
    m_holder->setFilteringMode(scale.x == scale.y && (scale.x == 1.0 || scale.x == 2.0) ? 0 : 1);
    m_placedDesktop = desktopRect();
    m_placementDirty = false;
}

bool VLGLRenderer::renderFrame() {
    if (!m_manager || !m_scrollRenderer)
        return false;
    KGLStateManager* state = m_manager->stateManager();
    KGLLinuxContext* context = state ? kQueryClass<KGLLinuxContext>(state->context()) : nullptr;
    if (context)
        context->makeCurrent();
    m_manager->layoutAndCommit();
    m_manager->applyTransactions();
    {
        // Layers are updated under the render manager's lock, which comes before a layer's.
        KLocker<KGLRenderManager> locker(*m_manager);
        const KIntRect desktop = m_holder->desktopRect();
        if (m_placementDirty || desktop.x != m_placedDesktop.x || desktop.y != m_placedDesktop.y ||
            desktop.width != m_placedDesktop.width || desktop.height != m_placedDesktop.height) {
            placeDesktop();
            m_manager->setNeedsDisplay(true);
        }
        applyCursorImage();
        placeCursor();
        // The overlays lie over the whole view, in the desktop tree's view pixels.
        if (m_reconnectScreen)
            m_reconnectScreen->layoutInBounds(m_scrollRenderer->viewport);
        layoutPanels(m_scrollRenderer->viewport);
        placeCornerButton();
        if (m_holder->anyLayerNeedsUpdate()) {
            m_holder->updateLayers(&m_layoutFlags);
            m_layoutFlags = 0;
            m_manager->setNeedsDisplay(true);
        }
    }
    const bool drawn = m_manager->renderFrame() != 0;
    if (drawn)
        ++m_framesDrawn;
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
    m_manager->setNeedsDisplay(true);
}

KSmartPtr<KGLButton> VLGLRenderer::cornerButton() {
    if (!m_cornerButton && m_manager && m_scrollRenderer) {
        m_cornerButton = kNew<KGLButton>();
        m_cornerButton->setDefaultsFromRenderManager(m_manager);
        m_cornerButton->setVisibleNonatomic(false);
        m_manager->addSubObjectToObject(m_scrollRenderer, m_cornerButton);
    }
    return m_cornerButton;
}

void VLGLRenderer::placeCornerButton() {
    KGLTexture* texture = m_cornerButton ? m_cornerButton->glTextureNonatomic() : nullptr;
    if (!texture)
        return;
    const KIntSize pixels = texture->sizeInPixels();
    // Whole points, 10 points from the edges; the desktop tree counts in view pixels.
    const double scale = m_contentScale;
    const double width = std::trunc(double(pixels.width) / scale) * scale;
    const double height = std::trunc(double(pixels.height) / scale) * scale;
    const KRect& bounds = m_scrollRenderer->viewport;
    m_cornerButton->setFrameNonatomic(
        KRect{bounds.x + bounds.width - width - 10 * scale, bounds.y + 10 * scale, width, height});
}

void VLGLRenderer::cleanup() {
    logMessage(kModule, this, 3, "cleanup");
    if (m_manager)
        m_manager->removeObserversWithTarget(this);
    m_scrollRenderer = nullptr;
    m_cursor = nullptr;
    m_reconnectScreen = nullptr;
    m_cornerButton = nullptr;
    cleanupPanels();
    m_holder = nullptr;
    if (m_manager)
        m_manager->shutdown();
    m_manager = nullptr;
}

KSmartPtr<KBitmap> VLGLRenderer::screenshot(int32_t maxWidth, int32_t maxHeight) {
    const KIntRect desktop = desktopRect();
    KGLOpenGLStateManager* state =
        m_manager ? kQueryClass<KGLOpenGLStateManager>(static_cast<MObject*>(m_manager->stateManager())) : nullptr;
    if (!state || desktop.width <= 0 || desktop.height <= 0)
        return nullptr;
    // The desktop as the view shows it, read back from the drawn frame.
    m_manager->setNeedsDisplay(true);
    renderFrame();
    const KRect placed = desktopRectInView();
    const double viewHeight = m_viewRect.height * m_contentScale;
    const auto width = int32_t(std::min(placed.width, m_viewRect.width * m_contentScale - placed.x));
    const auto height = int32_t(std::min(placed.height, viewHeight - placed.y));
    if (width < 1 || height < 1)
        return nullptr;
    std::vector<uint8_t> rows(size_t(width) * size_t(height) * 4);
    state->readPixels(int32_t(placed.x), int32_t(viewHeight - placed.y - height), width, height, rows.data());
    // The size asked for: within maxWidth x maxHeight, else the desktop's at the view's scale
    // but never above its own size.
    double scale = 0;
    if (maxWidth > 0 || maxHeight > 0) {
        scale = std::min(maxWidth > 0 ? double(maxWidth) / double(desktop.width) : 1e9,
                         maxHeight > 0 ? double(maxHeight) / double(desktop.height) : 1e9);
    } else {
        scale = std::min(1.0, effectiveScale().x);
    }
    const auto outWidth = int32_t(double(desktop.width) * scale);
    const auto outHeight = int32_t(double(desktop.height) * scale);
    if (outWidth < 1 || outHeight < 1)
        return nullptr;
    // GL reads the bottom row first: the bitmap's rows are put back top row first, each pixel
    // taken from the drawn picture by nearest neighbour.
    const size_t stride = size_t(width) * 4;
    std::vector<uint8_t> out(size_t(outWidth) * size_t(outHeight) * 4);
    for (int32_t y = 0; y < outHeight; ++y) {
        const auto fromY = std::min<int32_t>(height - 1, int32_t((double(y) + 0.5) * height / outHeight));
        const uint8_t* row = &rows[size_t(height - 1 - fromY) * stride];
        for (int32_t x = 0; x < outWidth; ++x) {
            const auto fromX = std::min<int32_t>(width - 1, int32_t((double(x) + 0.5) * width / outWidth));
            std::copy_n(row + size_t(fromX) * 4, 4, &out[(size_t(y) * size_t(outWidth) + size_t(x)) * 4]);
        }
    }
    return KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, outWidth, outHeight, int64_t(outWidth) * 4, false, out.data(),
                                     true);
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
    KSmartPtr<KGLTexture> texture = state->createTexture(0);
    if (texture && texture->setPixels(image) == 0)
        m_cursor->setGLTextureNonatomic(texture);
    m_cursor->setValueForKey(kNew<VLGLIntPointBox>(hotSpot), VLGLCursorKeyHotSpot);
    m_manager->setNeedsDisplay(true);
}

void VLGLRenderer::setCursorScale(float scale) {
    if (m_cursor)
        m_cursor->setScale(scale);
    showCursor();
}

void VLGLRenderer::showCursor() {
    if (m_cursor)
        m_cursor->setVisible(true);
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
}

void VLGLRenderer::setCursorPosition(int64_t x, int64_t y, bool) { moveCursor(x, y); }

void VLGLRenderer::moveCursorBy(int64_t dx, int64_t dy) {
    if (!m_cursor)
        return;
    const KPoint at = m_cursor->position();
    const KIntRect desktop = desktopRect();
    moveCursor(int64_t(at.x) + dx + desktop.x, int64_t(at.y) + dy + desktop.y);
}

void VLGLRenderer::placeCursor() {
    if (!m_cursor || !m_cursor->isEffectivelyVisibleNonatomic())
        return;
    const KRect placed = desktopRectInView();
    const KPoint scale = effectiveScale();
    const KPoint at = m_cursor->positionNonatomic();
    const double viewHeight = m_viewRect.height * m_contentScale;
    const KPoint point{placed.x + at.x * scale.x, viewHeight - (placed.y + at.y * scale.y)};
    if (point.x != m_cursor->drawPoint.x || point.y != m_cursor->drawPoint.y) {
        m_cursor->drawPoint = point;
        m_manager->setNeedsDisplay(true);
    }
}

// --- input

void VLGLRenderer::pointerMoved(KPoint viewPoint) {
    const KIntPoint remote = remotePointFromViewPoint(viewPoint);
    if (m_cursorFollowsInput)
        moveCursor(remote.x, remote.y);
    for (const KSmartPtr<PointHandler>& handler : pointerMovedHandlers)
        handler->perform(remote.x, remote.y);
    revealPanelForPointer(viewPoint);
}

void VLGLRenderer::pointerButton(KPoint viewPoint, int32_t button, bool pressed, bool fromMouse) {
    const KIntPoint remote = remotePointFromViewPoint(viewPoint);
    if (m_cursorFollowsInput)
        moveCursor(remote.x, remote.y);
    for (const KSmartPtr<ButtonHandler>& handler : pointerButtonHandlers)
        handler->perform(remote.x, remote.y, button, pressed, fromMouse);
}

void VLGLRenderer::verticalWheel(KPoint viewPoint, double delta) {
    const KIntPoint remote = remotePointFromViewPoint(viewPoint);
    for (const KSmartPtr<WheelHandler>& handler : verticalWheelHandlers)
        handler->perform(remote.x, remote.y, delta);
}

void VLGLRenderer::processEvent(KGLEvent* event) {
    KGLMouseEvent* mouse = event ? kQueryClass<KGLMouseEvent>(event) : nullptr;
    if (mouse && dispatchToPanels(mouse))
        return;
    if (!mouse) {
        if (event && m_manager)
            m_manager->dispatchEvent(event);
        return;
    }
    switch (mouse->type) {
    case KGLMouseMove:
        pointerMoved(mouse->location);
        break;
    case KGLMouseButton:
        pointerButton(mouse->location, mouse->button, mouse->pressed, true);
        break;
    case KGLMouseVerticalWheel:
        verticalWheel(mouse->location, double(mouse->delta));
        break;
    default:
        if (m_manager)
            m_manager->dispatchEvent(event);
        break;
    }
}
