// The renderer of one viewer window: a scene of its own (render manager, the tree that shows the
// remote desktop with its zoom, and the layer holder with the session's layers), the view's
// geometry, the frame loop and the mapping between view positions and remote-desktop pixels.
// The renderer holder makes it and gives it layers from the connection threads; the viewer gives
// it a GL context, a view geometry and pointer input on the main thread and asks it for a frame
// on every display tick.
#pragma once

#include "VLGLScrollRenderer.h"
#include "connection/MVLPWindowedRenderer.h"

#include "core/KIntPoint.h"
#include "core/KPoint.h"
#include "core/KRect.h"
#include "core/KSelector.h"
#include "scene/KGLDamageRegion.h"
#include "scene/KGLRenderTree.h"

class KGLButton;
class KGLOpenGLStateManager;
class KString;
class VLGLReconnectScreen;
class VLGLToolbar;
class VLGLAlert;
class KDictionary;
class KGLControl;
class KGLMouseEvent;
class VLGLConnectionInfoPanel;
class VLGLPanel;

#include <functional>
#include <mutex>
#include <vector>

class KBitmap;
class KGLAnimatedSprite;
class KGLEvent;
class KGLMosaicSprite;
class KGLNotifierRenderer;
class KGLPanRecognizer;
class KGLRenderManager;
class KGLVideoSprite;
class VLGLCursor;
class VLGLLayerHolder;
class KDictionary;
class VLGLBlinkNotifier;
class VLGLNotifier;

K_CLASS_STATICS(VLGLRenderer);

// How the remote desktop fills the view: zoomed about its centre (0, 1), stretched to the view
// (2), or one remote pixel per view pixel from the top-left corner (3).
enum VLGLScaleMode : int32_t {
    VLGLScaleModeZoom = 0,
    VLGLScaleModeZoomFit = 1,
    VLGLScaleModeStretch = 2,
    VLGLScaleModeActualSize = 3,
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
    // What the last drawn frame changed in the view: true with the view's pixels (origin at the
    // bottom left; empty when nothing visible changed) when only the screen's new content did and
    // the rest of the picture stands as presented before; false when the whole view may have
    // changed (layout, overlays, animations, rebuilt tiles), which the caller presents whole.
    // Whether the back buffer still holds the last frame drawn (it was presented in part, not
    // swapped): a frame of new content alone then redraws only where that content lands.
    void setBackBufferKept(bool kept) { m_backBufferKept = kept; }
    bool frameDamage(KIntRect* rect) const {
        *rect = kglDamageBounds(m_frameDamage);
        return m_frameDamageKnown;
    }
    // The same as the few rectangles it is made of (two changes far apart stay apart).
    bool frameDamageRects(std::vector<KIntRect>* region) const {
        *region = m_frameDamage;
        return m_frameDamageKnown;
    }
    // Whether the window can move its pixels (the viewer asks its context before each frame).
    // Moves of the remote screen then reach frameMoves instead of the frame's damage, where the
    // screen is drawn one to one; the back buffer is not drawn where they land, so the caller
    // makes them and presents the damage after them, or draws the next frame whole.
    void setWindowMovesEnabled(bool enabled) { m_windowMoves = enabled; }
    // The moves of the last drawn frame, in order (window pixels, origin at the bottom left);
    // none when its damage is not known.
    const std::vector<KGLDamageMove>& frameMoves() const { return m_frameMoves; }
    void setContinuousRendering(bool continuous) { m_continuous = continuous; }
    // Called on the protocol's thread when new content reached one of the renderer's layers, so
    // that the frame that shows it is drawn at once (null: none). The handler must be safe to
    // call from any thread; it is dropped by cleanup.
    void setContentArrivedHandler(std::function<void()> handler);
    void cleanup();
    // The view in points (y down from the top-left corner) and its pixels per point.
    void setViewGeometry(float contentScale, float guiScale, float thirdScale, const KRect& rect);
    // A new content scale alone (the window moved to a screen of another density).
    void setContentScale(float scale);
    // After the viewer recreated a lost context: every GPU object of the scene is made again and
    // every tile uploaded again; answers the first failure (0 when all came back).
    KResult reloadAssets();
    // After a context reset or recreation: the GL state is set up again in the next frame.
    void restoreAfterContextReset();
    // Where the whole remote desktop lies in the view (view points, y down from the top-left
    // corner).
    KRect contentRectInView();
    void setBackgroundColor(const float color[4]);
    // Mode 3 hides the layers' shadows and stops one-finger pans; a change refits the zoom.
    void setScaleMode(int32_t mode);
    int32_t scaleMode() const { return m_scaleMode; }
    // A fixed zoom (1.0 is one remote pixel per view pixel) with the desktop's top-left corner at
    // the view's when the desktop is larger than the view; 0 zooms to fit the view.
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
    // the handlers get true; when it moves back, false; between two elements, nothing. The
    // render manager's hover list hands over the new object first, then the previous one.
    void hoverObjectChanged(KGLSceneObject* now, KGLSceneObject* before);
    using InterfaceHoverHandler = KSelectorMethod<bool>;
    std::vector<KSmartPtr<InterfaceHoverHandler>> interfaceHoverHandlers;
    void setCursorFollowsInput(bool follows) { m_cursorFollowsInput = follows; }

    // Pointer input from the view (points, y down): the remote pixel under it is handed to the
    // handler lists, and the cursor follows it when it is set to.
    void pointerMoved(KPoint viewPoint);
    void pointerButton(KPoint viewPoint, int32_t button, bool pressed, bool fromMouse);
    void verticalWheel(KPoint viewPoint, double delta);
    void horizontalWheel(KPoint viewPoint, double delta);
    // Into the scene: a mouse event with its location in view points (y down) from the top-left
    // corner, other events in scene points (y up). Outside scale mode 0 one-finger pans and zoom
    // gestures are dropped.
    void processEvent(KGLEvent* event);
    using PointHandler = KSelectorMethod<int64_t, int64_t>;
    using ButtonHandler = KSelectorMethod<int64_t, int64_t, int32_t, bool, bool>;
    using WheelHandler = KSelectorMethod<int64_t, int64_t, double>;
    std::vector<KSmartPtr<PointHandler>> pointerMovedHandlers;
    std::vector<KSmartPtr<ButtonHandler>> pointerButtonHandlers;
    std::vector<KSmartPtr<WheelHandler>> verticalWheelHandlers;
    // Edge codes 1 left, 2 right, 3 bottom, 0 top.
    using EdgeHandler = KSelectorMethod<int32_t>;
    // Pan origin x, y, whole steps, fractional steps.
    using PanStepsHandler = KSelectorMethod<int64_t, int64_t, uint64_t, double>;
    using FlagHandler = KSelectorMethod<bool>;
    using ZoomHandler = KSelectorMethod<double>;
    using TabletPointHandler = KSelectorMethod<KGLTabletPointEvent*>;
    using TabletProximityHandler = KSelectorMethod<KGLTabletProximityEvent*>;
    std::vector<KSmartPtr<EdgeHandler>> edgeActionHandlers;
    std::vector<KSmartPtr<PanStepsHandler>> panStepsPositiveXHandlers;
    std::vector<KSmartPtr<PanStepsHandler>> panStepsNegativeXHandlers;
    std::vector<KSmartPtr<PanStepsHandler>> panStepsPositiveYHandlers;
    std::vector<KSmartPtr<PanStepsHandler>> panStepsNegativeYHandlers;
    std::vector<KSmartPtr<WheelHandler>> horizontalWheelHandlers;
    std::vector<KSmartPtr<PointHandler>> singleTapHandlers;
    std::vector<KSmartPtr<PointHandler>> twoFingerTapHandlers;
    std::vector<KSmartPtr<PointHandler>> doubleTapHandlers;
    std::vector<KSmartPtr<FlagHandler>> dragScrollingHandlers;
    // The zoom scale times the content scale: view pixels per remote pixel.
    std::vector<KSmartPtr<ZoomHandler>> zoomChangedHandlers;
    // The event with its location rewritten to remote-desktop coordinates.
    std::vector<KSmartPtr<TabletPointHandler>> tabletPointHandlers;
    std::vector<KSmartPtr<TabletProximityHandler>> tabletProximityHandlers;

    // Coordinates. View points have y down from the view's top-left corner, scene points y up;
    // remote points include the desktop's origin; content points are the scroll renderer's
    // (remote pixels, y up).
    KPoint convertPointFromView(double x, double y);
    KIntPoint viewPointToRemote(KPoint viewPoint);
    KIntPoint scenePointToRemote(KPoint scenePoint);
    KPoint remoteToViewPoint(KPoint remotePoint);
    KIntPoint virtualCursorToRemote(KPoint contentPoint);
    KPoint remoteToContent(KPoint remotePoint);
    KPoint viewDeltaToContent(double dx, double dy);

    // Zoom controls. Scales are view points per remote pixel (the scroll renderer's); the zoom
    // handlers get view pixels per remote pixel.
    void setObserveMode(bool on);
    float zoomScale();
    void setCurrentZoomScale(float scale);
    float minimumZoomScale();
    float maximumZoomScale();
    void setMinimumZoomScale(float scale);
    void setMaximumZoomScale(float scale);
    void unlockMaximumZoomScale();
    void zoomToActualSize(bool animated);
    void zoomTo(bool animated, bool focus, float scale);
    void zoomBy(float factor);
    void zoomAtPoint(KPoint scenePoint, float factor);
    void setReportsZoom(bool on, bool reportNow);
    void setTrackpadMode(bool on, bool focus, const KRect& rect);
    void focusOnCursor(float duration, const KRect& rect);
    // The scroll renderer's frame animated to rect (view coordinates, y down).
    void animateFrame(bool anchor, float duration, const KRect& rect);
    void setUserInteractionEnabled(bool on);
    // Gestures made by the viewer, in scene points; only in scale mode 0.
    void panBegan(KPoint location);
    void panChanged(KPoint location, KPoint translation, KPoint velocity);
    void panEnded(KPoint location);
    void zoomBegan(KPoint location);
    void zoomChanged(KPoint location, float scale, float velocity);
    void zoomEnded(KPoint location);

    // The two touch indicators (150 and 100 points square): their animation frames, and shown at
    // a remote point or hidden; nothing happens in observe mode.
    void configureTouchIndicators(KArray* firstFrames, KArray* secondFrames);
    void showTouchIndicator(int which, KPoint remotePoint);
    void hideTouchIndicator(int which);

    // Look.
    void setBackgroundPattern(KBitmap* bitmap);
    void setScrollBarImage(KBitmap* bitmap);
    void setShadowImage(KBitmap* bitmap);
    void setDockImages(KBitmap* left, KBitmap* right, KBitmap* bottom, KBitmap* top);
    // Lays out the overlays in the view's bounds again.
    void relayout();
    void layoutOverlays(const KRect& rect);

    // The notifiers: the centre notifier (icon toasts), the notifier (messages with links, whose
    // link events reach the two lists below), the top notifier (persistent messages) and the
    // blinking recording indicator. Each operation sets the content and the style, starts the
    // animation and asks for the overlay's layout in the next frame. Main thread.
    void showCenterNotifier(KBitmap* icon, KString* text, KDictionary* style, float fadeIn, float stay, float fadeOut);
    void showNotifier(KString* text, KDictionary* style, float fadeIn, float stay, float fadeOut);
    void showNotifierUntilHidden(KString* text, KDictionary* style, float fadeIn);
    void hideNotifier(float fadeOut);
    void showTopNotifier(KString* text, KDictionary* style);
    void hideTopNotifier();
    void setRecordingIndicatorImage(KBitmap* bitmap);
    void setRecordingIndicatorVisible(bool visible);
    VLGLNotifier* centerNotifier() const { return m_centerNotifier.get(); }
    VLGLNotifier* notifier() const { return m_notifier.get(); }
    VLGLNotifier* topNotifier() const { return m_topNotifier.get(); }
    VLGLBlinkNotifier* recordingIndicator() const { return m_recordingIndicator.get(); }
    // (link, hover state 0 entered, 1 moved, 2 left) and (link), from the notifier's link label.
    using LinkHoverHandler = KSelectorMethod<KString*, uint32_t>;
    using LinkActivatedHandler = KSelectorMethod<KString*>;
    std::vector<KSmartPtr<LinkHoverHandler>> linkHoverHandlers;
    std::vector<KSmartPtr<LinkActivatedHandler>> linkActivatedHandlers;

    KGLRenderManager* renderManager() const { return m_manager.get(); }
    VLGLLayerHolder* layerHolder() const { return m_holder.get(); }
    // The tree that draws the desktop, in remote pixels (y up); null before setupWithContext.
    KGLRenderTree* desktopTree() const { return m_scrollRenderer.get(); }
    VLGLScrollRenderer* scrollRenderer() const { return m_scrollRenderer.get(); }
    KGLRenderTree* backgroundTree() const { return m_backgroundTree.get(); }
    KGLRenderTree* overlayTree() const { return m_overlayTree.get(); }
    KGLNotifierRenderer* rootView() const { return m_rootView.get(); }
    KGLMosaicSprite* backgroundSprite() const { return m_backgroundSprite.get(); }
    KGLPanRecognizer* panRecognizer() const { return m_panRecognizer.get(); }
    KGLAnimatedSprite* touchIndicator(int which) const { return which == 0 ? m_touch[0].get() : m_touch[1].get(); }
    // Frames drawn since construction (for tests and the benchmark).
    uint64_t framesDrawn() const { return m_framesDrawn; }
    // Frames drawn a second time because their predicted clip missed what was then drawn (over a
    // wider clip, or whole), since construction (for tests and the benchmark).
    uint64_t framesDrawnAgain() const { return m_framesDrawnAgain; }
    // The window pixels drawn a second time over what a frame's clip missed (a frame drawn again
    // whole adds nothing here).
    uint64_t pixelsDrawnAgain() const { return m_pixelsDrawnAgain; }

private:
    // What the scroll renderer tells its delegate, in scene points (or the virtual cursor). A
    // member rather than an interface the renderer answers queryClass for: the scroll renderer
    // keeps a plain pointer to its delegate and nothing looks the delegate up by name.
    class ScrollDelegate : public VLGLScrollRendererDelegate {
    public:
        explicit ScrollDelegate(VLGLRenderer* owner) : m_owner(owner) {}
        void pointerMoved(KPoint point) override;
        void pointerButton(KPoint point, int32_t button, bool pressed, bool fromMouse) override;
        void verticalWheel(KPoint point, double delta) override;
        void horizontalWheel(KPoint point, double delta) override;
        void dragScrollingChanged(bool dragging) override;
        void singleTap(KPoint point) override;
        void twoFingerTap(KPoint point) override;
        void doubleTap(KPoint point) override;
        void overscrollEdgeReleased(int32_t edge) override;
        void zoomScaleChanged(float scale) override;
        void twoFingerPan(KGLPanEvent* event) override;
        void tabletPoint(KGLTabletPointEvent* event) override;
        void tabletProximity(KGLTabletProximityEvent* event) override;
        void setLayerFilteringMode(int32_t mode) override;
        void layoutForFlags(const KRect& rect, uint32_t flags) override;

    private:
        // A wheel turn at its remote point, clamped to the desktop, to each of `handlers`.
        void passWheel(KPoint point, double delta, const std::vector<KSmartPtr<WheelHandler>>& handlers);
        // A tablet event moved to its remote point and given to each of `handlers`.
        template <typename Event, typename Handler>
        void passTabletEvent(Event* event, const std::vector<KSmartPtr<Handler>>& handlers);

        VLGLRenderer* m_owner;
    };
    friend class ScrollDelegate;

    // The remote point of an input position (the virtual cursor in trackpad mode), held inside
    // the desktop, and the cursor following it.
    KIntPoint inputPosition(KPoint point);
    KIntPoint clampedToDesktop(KIntPoint point);
    void followInput(KIntPoint remote, bool unlessObserving);
    void performPointHandlers(const std::vector<KSmartPtr<PointHandler>>& handlers, KIntPoint at);
    void reportZoom(float scale);
    void fitZoom(const KRect& bounds, uint32_t flags);
    static KPoint topLeftPivot(VLGLScrollRenderer* tree, const KRect& box, float scale);
    void layoutForFlags(const KRect& rect, uint32_t flags);
    void dispatchMouse(KGLMouseEvent* event);
    void dispatchGesture(KGLEvent* event);
    KRect boundsRect();
    void placeCursor();
    void applyCursorImage();
    void placeCornerButton(const KRect& bounds);
    void resetGLState();
    // The scale the content is drawn at (1 for none given), handed to the scroll renderer and the
    // render manager, with the GL state to be reset.
    float takeContentScale(float contentScale);
    // The screen layers' sprites' damage: predicted before a frame (with what the window's moves
    // will carry of the overlays), and drawn in it.
    bool predictDamage(std::vector<KIntRect>* region);
    // The sprite of a video layer of pictures alone, from now on reporting its damage; null for
    // other objects.
    static KGLVideoSprite* damageReportingVideoSprite(KObject* object);
    bool takeDrawnDamage(std::vector<KIntRect>* region);
    // Unites into `region` what each video layer's sprite says through `videoDamage` and what
    // `tiled` adds of each frame buffer layer's tiled sprite; false when one cannot say.
    template <typename Tiled>
    bool uniteDamage(bool (KGLVideoSprite::*videoDamage)(std::vector<KIntRect>*), std::vector<KIntRect>* region,
                     Tiled tiled);
    // Where the moved window pixels must be drawn again for what lies over the screen (the
    // overlays, the cursor): a move carries their pixels along, and the destination shows them.
    void addMovedOverlayDamage();
    void addOverlayDamageOfMoves(std::vector<KIntRect>& region, const std::vector<KGLDamageMove>& moves);
    // Window pixels that something other than the screen may cover.
    std::vector<KIntRect> overlayRects();
    // One pass of the render manager with its drawing cut to the rectangle (none: all of it).
    bool renderPass(KGLOpenGLStateManager* gl, const KIntRect* clip);
    // Makes the four notifiers: the notifier and the recording indicator in the overlay parent,
    // the centre and top notifiers in the one drawn last.
    void setupNotifiers(KGLSceneObject* overlayParent, KGLSceneObject* topParent);
    // The notifiers whose layout bits (0x4 centre, 0x10 notifier, 0x20 top, 0x80 recording
    // indicator) are set, in the bounds.
    void layoutNotifiers(const KRect& bounds, uint32_t flags);
    void requestNotifierLayout(uint32_t flags);
    void releaseNotifiers();
    void forwardLinkHover(KString* link, int32_t state);
    void forwardLinkActivated(KString* link);

    ScrollDelegate m_delegate{this};
    KSmartPtr<KGLRenderManager> m_manager;
    KSmartPtr<VLGLScrollRenderer> m_scrollRenderer;
    KSmartPtr<KGLRenderTree> m_backgroundTree;
    KSmartPtr<KGLRenderTree> m_overlayTree;
    KSmartPtr<KGLNotifierRenderer> m_rootView;
    KSmartPtr<KGLMosaicSprite> m_backgroundSprite;
    KSmartPtr<KGLAnimatedSprite> m_touch[2];
    KSmartPtr<KGLPanRecognizer> m_panRecognizer;
    KSmartPtr<VLGLLayerHolder> m_holder;
    KSmartPtr<VLGLCursor> m_cursor;
    KSmartPtr<VLGLReconnectScreen> m_reconnectScreen;
    KSmartPtr<KGLButton> m_cornerButton;
    std::mutex m_cursorImageLock;
    KSmartPtr<KBitmap> m_pendingCursorImage;
    KIntPoint m_pendingHotSpot{0, 0};
    bool m_cursorFollowsInput = true;
    bool m_continuous = false;
    std::vector<KIntRect> m_frameDamage;
    bool m_frameDamageKnown = false;
    bool m_windowMoves = false;
    std::vector<KGLDamageMove> m_frameMoves;
    bool m_backBufferKept = false;
    // Set where the view's scales or context change: the next frame resets the cached GL state
    // before it draws, with the context current, which is where a queued transaction would run.
    bool m_resetGLState = true;
    bool m_observeMode = true;
    // Whether the layers draw their pictures' alpha (setAlphaEnabled); else they are opaque.
    bool m_alphaEnabled = false;
    int32_t m_scaleMode = VLGLScaleModeZoom;
    float m_contentScale = 1.0f;
    // A zoom asked for before the scene was set up: the view's first layout starts at it (0: none).
    double m_zoomBeforeSetup = 0;
    KRect m_viewRect{0, 0, 0, 0};
    // Two-finger pans: what has been handed out, the step in remote pixels, where it began.
    KPoint m_panAccumulator{0, 0};
    float m_panStep = 10.0f;
    KIntPoint m_panOrigin{0, 0};
    uint64_t m_framesDrawn = 0;
    uint64_t m_framesDrawnAgain = 0;
    uint64_t m_pixelsDrawnAgain = 0;
    KSmartPtr<VLGLNotifier> m_centerNotifier;
    KSmartPtr<VLGLNotifier> m_notifier;
    KSmartPtr<VLGLNotifier> m_topNotifier;
    KSmartPtr<VLGLBlinkNotifier> m_recordingIndicator;

    // --- the in-session toolbar and the alert (VLGLRendererToolbarAlert.cpp)
public:
    // The toolbar over the session (null takes it away): it and its handle lie in the overlay
    // tree, and its state changes lay the overlays out again.
    void setToolbar(VLGLToolbar* toolbar);
    VLGLToolbar* toolbar() const { return m_toolbar.get(); }
    // The alert over the session, made on the first call; its results go to the handlers (0 for
    // the yes button, -3 for the close button, -2 when it faded away). Main thread.
    // A style without a "background" takes the one set here.
    void showAlert(KString* text, KString* buttonTitle, KDictionary* style, double timeout) override;
    VLGLAlert* alert() const;
    std::vector<KSmartPtr<AlertResultHandler>> alertResultHandlers;
    void addAlertResultHandler(AlertResultHandler* handler) override;
    void removeAlertResultHandler(AlertResultHandler* handler) override;
    void setAlertBackground(KBitmap* background);

private:
    KGLRenderTree* ensureOverlayTree();
    void detachToolbar();
    // Takes this renderer's selectors off the toolbar and the alert, which may outlive it.
    void detachOverlays();
    void forwardAlertResult(VLGLAlert* alert, KResult result);
    // The alert in the bounds when its layout bit (0x200) is set.
    void layoutAlert(const KRect& bounds, uint32_t flags);
    KSmartPtr<VLGLToolbar> m_toolbar;
    KSmartPtr<VLGLAlert> m_alert;
    KSmartPtr<KBitmap> m_alertBackground;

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
    // The card's layout bit (0x8), asked for and done in the layout pass.
    void requestInfoPanelLayout();
    void layoutInfoPanel(const KRect& bounds, uint32_t flags);
    // The information panel centred near the bottom of the bounds, then revealed.
    void placePanel(const KRect& bounds);
    // The pointer at a scene point moved: the information panel is revealed, and stays while
    // the pointer is over it.
    void revealPanelForPointer(KPoint scenePoint);
    void cleanupPanels();
    void forwardInfoPanelButton(KGLControl* button);
    // The render manager's pointer target became null: a fully shown information panel starts
    // its hide delay again.
    void pointerTargetCleared();
    KSmartPtr<VLGLConnectionInfoPanel> m_connectionInfoPanel;
    KSmartPtr<VLGLPanel> m_panel;
};
