// The renderer of one viewer window: a scene of its own (render manager, the tree that shows the
// remote desktop with its zoom, and the layer holder with the session's layers), the view's
// geometry, the frame loop and the mapping between view positions and remote-desktop pixels.
// The renderer holder makes it and gives it layers from the connection threads; the viewer gives
// it a GL context, a view geometry and pointer input on the main thread and asks it for a frame
// on every display tick.
#pragma once

#include "MVLPWindowedRenderer.h"

#include "core/KIntPoint.h"
#include "core/KPoint.h"
#include "core/KRect.h"
#include "core/KSelector.h"
#include "scene/KGLRenderTree.h"

class KGLButton;
class KString;
class VLGLReconnectScreen;
class KGLControl;
class KGLMouseEvent;
class VLGLConnectionInfoPanel;
class VLGLPanel;

#include <mutex>
#include <vector>

class KBitmap;
class KGLEvent;
class KGLRenderManager;
class VLGLCursor;
class VLGLLayerHolder;

K_CLASS_STATICS(VLGLRenderer);
K_CLASS_STATICS(VLGLDesktopTree);

// How the remote desktop fills the view: zoomed about its centre (0, 1), stretched to the view
// (2), or one remote pixel per view pixel from the top-left corner (3).
enum VLGLScaleMode : int32_t {
    VLGLScaleModeZoom = 0,
    VLGLScaleModeZoomFit = 1,
    VLGLScaleModeStretch = 2,
    VLGLScaleModeActualSize = 3,
};

// The tree that draws the layer holder: it clears the view and places the remote desktop (in
// remote pixels, y up) in the view with the current scale.
class VLGLDesktopTree : public KInherits<KGLRenderTree, VLGLDesktopTree_statics::typeNameVal> {
public:
    void renderTree() override;
    // The view in pixels, from the bottom-left corner.
    KRect viewport{0, 0, 0, 0};
};

class VLGLRenderer : public KInheritsImplements1<KObject, MVLPWindowedRenderer, VLGLRenderer_statics::typeNameVal> {
public:
    VLGLRenderer();
    ~VLGLRenderer() override;

    // MVLPRenderer.
    bool isMerged() override { return true; }
    void setIsMerged(bool) override {}
    KResult prepare() override;
    KSmartPtr<KGLContext> context() override;
    void addLayer(VLPLayer* layer) override;
    void removeLayer(VLPLayer* layer) override;
    void removeAllLayers() override;
    KSmartPtr<KArray> layers() override;
    KIntRect desktopRect() override;
    KIntRect setDesktopRect(KIntRect rect) override;
    // MVLPWindowedRenderer.
    void setAlphaEnabled(bool enabled) override;
    void setActualSizeMode() override;
    bool allLayersReady() override;

    // Main thread.
    void setupWithContext(KGLContext* context);
    // True when the caller must present the frame.
    bool renderFrame();
    void setContinuousRendering(bool continuous) { m_continuous = continuous; }
    void cleanup();
    // The view in points (y down from the top-left corner) and its pixels per point.
    void setViewGeometry(float contentScale, float guiScale, float thirdScale, const KRect& rect);
    void setBackgroundColor(const float color[4]);
    void setScaleMode(int32_t mode);
    int32_t scaleMode() const { return m_scaleMode; }
    // A fixed zoom (1.0 is one remote pixel per view pixel); 0 zooms to fit the view.
    void setZoomScale(double scale);
    // The scale in use: view pixels per remote pixel along x and y.
    KPoint effectiveScale();
    // A view position in points, y down, to the remote-desktop pixel under it (clamped to the
    // desktop), and back to the view point of a remote pixel's top-left corner.
    KIntPoint remotePointFromViewPoint(KPoint point);
    KPoint viewPointFromRemotePoint(KIntPoint point);
    // The remote desktop in the view, in view pixels from the top-left corner.
    KRect desktopRectInView();
    int32_t mainDisplayID();
    int64_t mainDisplayIndex();
    // A copy of what the layers show, top row first (RGBA); null for an empty desktop.
    KSmartPtr<KBitmap> screenshot(int32_t maxWidth, int32_t maxHeight);

    // The remote cursor: its picture (copied; any thread, shown from the next frame), scale, and
    // position in remote-desktop pixels.
    void setCursorImage(KBitmap* image, int64_t hotSpotX, int64_t hotSpotY);
    void setCursorScale(float scale);
    void showCursor();
    void hideCursor();
    void moveCursor(int64_t x, int64_t y);
    void setCursorPosition(int64_t x, int64_t y, bool focus);
    void moveCursorBy(int64_t dx, int64_t dy);
    VLGLCursor* cursor() const { return m_cursor.get(); }

    // The reconnect screen over the whole view: its spinner and display-sleep images, and shown
    // with a text (the spinner or the image above it) or hidden with null. Main thread.
    void setReconnectSpinnerImage(KBitmap* bitmap);
    void setReconnectImage(KBitmap* bitmap);
    void showReconnectScreen(KString* text, bool useSpinner);
    VLGLReconnectScreen* reconnectScreen() const { return m_reconnectScreen.get(); }

    // The button in the view's bottom-right corner, made hidden on the first call; placed 10
    // points from the right and bottom edges once it has a picture.
    KSmartPtr<KGLButton> cornerButton();

    // The render manager's hovered object changed: when the pointer moves onto an interface
    // element (a control, a toolbar or a layer, or anything inside one) from the remote screen,
    // the handlers get true; when it moves back, false; between two elements, nothing.
    void hoveredObjectChanged(KGLSceneObject* now, KGLSceneObject* before);
    using InterfaceHoverHandler = KSelectorMethod<bool>;
    std::vector<KSmartPtr<InterfaceHoverHandler>> interfaceHoverHandlers;
    void setCursorFollowsInput(bool follows) { m_cursorFollowsInput = follows; }

    // Pointer input from the view (points, y down): the remote pixel under it is handed to the
    // handler lists, and the cursor follows it when it is set to.
    void pointerMoved(KPoint viewPoint);
    void pointerButton(KPoint viewPoint, int32_t button, bool pressed, bool fromMouse);
    void verticalWheel(KPoint viewPoint, double delta);
    // A mouse event of the view (location in view points, y down) to the operations above; other
    // events go to the scene.
    void processEvent(KGLEvent* event);
    using PointHandler = KSelectorMethod<int64_t, int64_t>;
    using ButtonHandler = KSelectorMethod<int64_t, int64_t, int32_t, bool, bool>;
    using WheelHandler = KSelectorMethod<int64_t, int64_t, double>;
    std::vector<KSmartPtr<PointHandler>> pointerMovedHandlers;
    std::vector<KSmartPtr<ButtonHandler>> pointerButtonHandlers;
    std::vector<KSmartPtr<WheelHandler>> verticalWheelHandlers;

    KGLRenderManager* renderManager() const { return m_manager.get(); }
    VLGLLayerHolder* layerHolder() const { return m_holder.get(); }
    // The tree that draws the desktop, in remote pixels (y up); null before setupWithContext.
    KGLRenderTree* desktopTree() const { return m_scrollRenderer.get(); }
    // Frames drawn since construction (for tests and the benchmark).
    uint64_t framesDrawn() const { return m_framesDrawn; }

private:
    void placeDesktop();
    void placeCursor();
    void applyCursorImage();
    void placeCornerButton();
    void resetGLState();

    KSmartPtr<KGLRenderManager> m_manager;
    KSmartPtr<VLGLDesktopTree> m_scrollRenderer;
    KSmartPtr<VLGLLayerHolder> m_holder;
    KSmartPtr<VLGLCursor> m_cursor;
    KSmartPtr<VLGLReconnectScreen> m_reconnectScreen;
    KSmartPtr<KGLButton> m_cornerButton;
    std::mutex m_cursorImageLock;
    KSmartPtr<KBitmap> m_pendingCursorImage;
    KIntPoint m_pendingHotSpot{0, 0};
    bool m_cursorFollowsInput = true;
    bool m_continuous = false;
    bool m_placementDirty = true;
    int32_t m_scaleMode = VLGLScaleModeZoomFit;
    double m_zoomScale = 0;
    float m_contentScale = 1.0f;
    KRect m_viewRect{0, 0, 0, 0};
    KIntRect m_placedDesktop{0, 0, 0, 0};
    int32_t m_layoutFlags = 0;
    uint64_t m_framesDrawn = 0;

public:
    // The connection-information card in the bottom-right corner: its background and button
    // images, the button's title, shown with the connection's icon and texts (faded in) and
    // hidden (faded out). A click on its button performs infoPanelButtonHandlers. Main thread.
    void setInfoPanelImages(KBitmap* background, KBitmap* normal, KBitmap* hover, KBitmap* pushed);
    void setInfoPanelButtonTitle(KString* title);
    void showInfoPanel(KBitmap* icon, KString* title, KString* subtitle, KString* detail);
    void hideInfoPanel();
    VLGLConnectionInfoPanel* connectionInfoPanel() const { return m_connectionInfoPanel.get(); }
    std::vector<KSmartPtr<KSelector>> infoPanelButtonHandlers;
    // The information panel the viewer gives (null removes it): centred 16 points above the
    // bottom of the view, revealed on pointer moves over the session. Main thread.
    void setPanel(VLGLPanel* panel);
    VLGLPanel* panel() const { return m_panel.get(); }

private:
    void setupPanels();
    void layoutPanels(const KRect& bounds);
    void revealPanelForPointer(KPoint viewPoint);
    void cleanupPanels();
    void forwardInfoPanelButton(KGLControl* button);
    void panelPointerTargetCleared();
    // A mouse event over the card or the information panel, or while one of them holds the
    // pointer, goes to the scene (in the desktop tree's view pixels) instead of the remote
    // computer; true when it went.
    bool dispatchToPanels(KGLMouseEvent* mouse);
    KSmartPtr<VLGLConnectionInfoPanel> m_connectionInfoPanel;
    KSmartPtr<VLGLPanel> m_panel;
    bool m_infoPanelLayoutRequested = false;
    bool m_panelLayoutRequested = false;
    KRect m_panelBounds{0, 0, 0, 0};
};
