// The viewer of one session in Qt: one window per remote display, each drawing the session
// renderer that shows that display with the program's GL context, and sending the window's
// pointer and keyboard input back to the remote computer through the live server connection.
// The class factory makes it for "VLViewerWithActions"; the dispatcher hands it the server
// connection, and it keeps that connection until it is closed.
#pragma once

#include <chrono>

#include "VLQtViewerWindow.h"
#include "connection/MVLPWindowedRenderer.h"
#include "shell/VLViewerWithActions.h"
#include "shell/VLWindowMenuItem.h"

#include "core/KIntPoint.h"
#include "core/KIntRect.h"
#include "core/KIntSize.h"
#include "core/KString.h"

#include <memory>
#include <vector>

class KDictionary;
class KGLTabletPointEvent;
class KGLTabletProximityEvent;
class QCursor;
class QTimer;
class QKeyEvent;
class QScreen;
class VLQtViewerFrame;
class VLQtViewerKeyboard;
class VLRemoteConnection;
class VLGLRenderer;
class VLQtRemoteAppWindows;
class VLGLRendererHolder;
class VLQtViewerOverlays;
class VLQtViewerScaleBar;
class VLQtViewerReconnect;
class VLQtViewerCursor;
class VLRemoteConnectionInfo;

K_CLASS_STATICS(VLQtViewer);

// The main window's Window menu lists the viewer by its first window.
class VLQtViewer : public KInherits<VLViewerWithActions, VLQtViewer_statics::typeNameVal>, public VLWindowMenuItem {
public:
    VLQtViewer();
    ~VLQtViewer() override;

    void performAction(KString* key, KObject* argument, bool flag) override;
    void setServerConnection(VLServerConnection* connection) override;
    void closeWindows() override;
    KSmartPtr<KData> screenshotData(int32_t width, int32_t height) override;
    void initializeViewOnly(bool viewOnly) override;
    void closeViewer(bool flag) override;
    void close() override;
    void bringToFront() override;
    uint64_t windowHandle() override;
    void focusChanged(bool focused) override;
    double recordingTime() override;
    void addFailureObserver(KSelectorMethod<KString*>* observer) override;
    void removeFailureObserversWithTarget(const KObject* target) override;
    void connectionClipboardSending() override;
    void connectionClipboardSendingError(int32_t code) override;
    void connectionClipboardSent() override;
    void connectionClipboardRequested() override;
    void connectionClipboardReceiving() override;
    void connectionClipboardReceivingError(int32_t code) override;
    void connectionClipboardReceived() override;
    void refreshConnectionActions() override;
    void refreshConnectionInfo() override;
    void appSettingsChanged() override;
    void shortcutNotice(KDictionary* mapping, bool flag) override;
    // The remote pointer's shape becomes the local pointer's over the session windows; a null or
    // unusable picture gives back the ordinary pointer.
    // The server moved its pointer to (x, y) on the remote desktop.
    void remotePointerMoved(int64_t x, int64_t y);
    // The server shows or hides its pointer.
    void remotePointerShown(bool visible);
    // Gives every window the local pointer the remote shape and the entry's settings call for.
    void applyCursor();
    void applyCursor(VLQtViewerWindow* window);
    void initCursor(KBitmap* bitmap, int64_t width, int64_t height, int64_t hotspotX, int64_t hotspotY,
                    double scale) override;

    // The title of the session's first window; before it opens, the title it gets (the computer's
    // address). Empty for a session that shows no window of its own (a file transfer).
    QString windowTitle() override;
    VLServerConnection* serverConnection() const { return m_serverConnection; }
    // The entry's kind of connection (its protocol's name), kept from the server connection.
    KString* connectionType() const { return m_connectionType.get(); }
    std::vector<VLQtViewerWindow*> windows() const;
    std::vector<VLQtViewerFrame*> frames() const;
    // The pointer moved over a window's session area, `y` points below its top.
    void pointerMovedInWindow(VLQtViewerWindow* window, double y);
    // One of the windows that cover a local monitor each left full screen: the others do too.
    void monitorWindowLeftFullScreen(VLQtViewerFrame* left);
    bool viewOnly() const { return m_viewOnly; }
    // The zoom the windows show: 0 fits the desktop into the window, else view pixels per remote
    // pixel (1.0 at actual size).
    double zoomScale() const { return m_zoomScale; }
    // The zoom slider over the windows' pictures (null before the session).
    VLQtViewerScaleBar* scaleBar() const { return m_scaleBar.get(); }
    // What the viewer hands the dispatcher when it closes: the session area's size in points,
    // "contentWidth" and "contentHeight", the size the next session of the entry opens with.
    KSmartPtr<KDictionary> windowState();
    // The session's picture within width x height (0 bounds nothing), read from its window, or
    // from the picture kept as the windows closed once they are gone; null when there is none.
    KSmartPtr<KBitmap> picture(int32_t width, int32_t height);
    // Whether the session offers an action of the toolbar (lock screen on servers that can).
    bool offersAction(const char* key);
    bool clipboardAutoSyncEnabled();

    // The content size stored for the entry: "windowState" of its application-specific settings,
    // "contentWidth" and "contentHeight"; at least 420 by 300, 1024 by 768 when missing.
    static KIntSize storedContentSize(RFBServerSettings* settings);
    // The local screen a remote display of a session over every monitor stands for: the one
    // whose geometry is `desktop` placed from the top-left corner of the screens' bounding
    // rectangle (where the remote desktop begins); null when none is.
    static QScreen* screenForRemoteDisplay(const KIntRect& desktop);

    // From the windows.
    void windowClosedByUser();
    void sendPointer(int64_t x, int64_t y);
    void sendButton(int64_t x, int64_t y, int32_t button, bool pressed, bool fromMouse);
    // The renderer's zoom (times its content scale) reaches the server for the display it shows.
    void viewScaleChanged(VLGLRenderer* renderer, double scale);
    void sendWheel(int64_t x, int64_t y, double delta);
    void sendHorizontalWheel(int64_t x, int64_t y, double delta);
    // Pen records, in remote-desktop coordinates, while the session is live and in control.
    void sendTabletPoint(KGLTabletPointEvent* event);
    void sendTabletProximity(KGLTabletProximityEvent* event);
    // Whether the session takes pen input now: the connection offers it and the server takes it.
    bool tabletEventsTaken();
    // A key of a window, through the keyboard's state and mode; sendKey sends one keysym.
    void keyEvent(QKeyEvent* event, bool pressed);
    void sendKey(uint32_t keysym, bool pressed);
    // "Send keyboard events: When the mouse is over the focused window": false while the
    // preferences keep the keys local.
    bool keysGoToSession() const;
    // The desktop a window shows got its size, or another one.
    void desktopChanged(VLQtViewerWindow* window);
    // A session whose desktop follows its view (an autofit RDP session once display control is
    // ready) is given the window's size in device pixels whenever that changes.
    void followViewSize(VLQtViewerWindow* window);
    // A window became the active one, or stopped being it.
    void windowActivated(bool active);
    // The remote side takes no input from this session (a VUNE agent without the permission):
    // the viewer only shows it, says so in its windows and sends no input.
    bool isObservingOnly();
    // The X window whose grab of the desktop's shortcut keys the session holds now; 0 for none.
    uint64_t keyGrabWindow() const;
    // A window was minimised, restored, maximised or put in full screen.
    void windowStateChanged();
    // Whether the session rests because its windows are minimised.
    bool isSuspended() const { return m_suspended; }
    // A window's renderer has its GL context, and with it its overlays.
    void windowReady(VLQtViewerWindow* window);

    // The remote screen was locked or unlocked: a padlock over each window.
    void screenLockChanged(bool locked);
    // Whether the connection card is shown ("connectionInfoShow" until "connectionInfoHide").
    bool isConnectionInfoShown() const { return m_connectionInfoShown; }
    // The remote application windows of a RemoteApp session, or null.
    VLQtRemoteAppWindows* remoteAppWindows() const { return m_remoteApp.get(); }
    // What the card tells, one line each: the connection's name, its address and its details.
    KSmartPtr<KString> connectionInfoText();
    // What the recording indicator says: "REC: " and the recorded time, or null while the
    // session does not record.
    KSmartPtr<KString> recordingText();
    // The card's button: the card's text goes to the local clipboard.
    void copyConnectionInfo();

private:
    // A flag of the session's live settings (the entry's until the session has its own).
    bool cursorFlag(KString* key);
    // The computer's address, as the session's windows are titled.
    QString sessionTitle() const;
    // The Window menu no longer lists the viewer: its windows go (nothing when the menu never
    // read a title of it).
    void leaveWindowMenu();
    void rendererAdded(KSmartPtr<MVLPWindowedRenderer> renderer);
    void openWindowForRenderer(VLGLRenderer* renderer);
    void releaseSession();
    // Every window shows the desktop at the scale (0: fitted into the window); a fixed scale
    // sizes the windows to the desktop at that scale, within the screen.
    void applyZoom(double scale);
    // A desktop change (`resizeOnlyForNewSize`) sizes the window only when the zoomed desktop's
    // size is not the one it was last sized for: a later size the user gave it stays.
    void applyZoomToFrame(VLQtViewerFrame* frame, bool resizeOnlyForNewSize = false);
    VLRemoteConnection* controlledConnection();
    // One wheel turn of `delta` notches, down or (sideways) across.
    void sendWheelTurn(int64_t x, int64_t y, double delta, bool sideways);
    void sendNamedShortcut(const char* name);
    void setScreenLocked(bool locked);
    void setKeyboardMode(KObject* argument);
    void scaleAction(KObject* argument);
    void notice(const char* text);
    void clipboardNotice(const char* text);
    // Whether the pointer is over one of the session's windows.
    bool pointerOverWindow() const;
    // The desktop's shortcut keys follow the keyboard: grabbed for the session while one of its
    // windows is active and it has the dispatcher's focus with input the server takes; the
    // window manager's again once that ends.
    void updateKeyGrab();
    void showConnectionInfo();
    void hideConnectionInfo();
    // Every second: the recording indicator with the recorded time while the session records,
    // and the shown connection card's figures.
    void updateStatus();

    VLServerConnection* m_serverConnection = nullptr;
    KSmartPtr<KObject> m_serverConnectionObject;
    // The last size the session took for its view; none until it could take one.
    int64_t m_viewWidth = 0;
    int64_t m_viewHeight = 0;
    std::chrono::steady_clock::time_point m_nextViewSizeQuestion;
    KSmartPtr<VLGLRendererHolder> m_holder;
    // Added to the holder while the viewer shows its session (main thread).
    KSmartPtr<KSelectorMethod<KSmartPtr<MVLPWindowedRenderer>>> m_rendererAddedHandler;
    // The frames own their session windows.
    std::vector<VLQtViewerFrame*> m_frames;
    std::vector<KSmartPtr<KSelectorMethod<KString*>>> m_failureObservers;
    KSmartPtr<KString> m_connectionType;
    // Kept until the viewer goes: the connection's reconnect lists may still fire until it ends.
    KSmartPtr<VLQtViewerReconnect> m_reconnect;
    // The same for the pointer's position, visibility and the cursor settings.
    KSmartPtr<VLQtViewerCursor> m_cursorWatcher;
    // The same for the overlays' notices and the card's button.
    KSmartPtr<VLQtViewerOverlays> m_overlays;
    // The zoom slider over each window's picture.
    KSmartPtr<VLQtViewerScaleBar> m_scaleBar;
    // The texts of the connection card.
    KSmartPtr<VLRemoteConnectionInfo> m_connectionInfo;
    std::unique_ptr<QTimer> m_statusTimer;
    bool m_connectionInfoShown = false;
    // A RemoteApp session shows its remote application's windows in place of the desktop.
    std::unique_ptr<VLQtRemoteAppWindows> m_remoteApp;
    uint8_t m_buttonMask = 0;
    // The pointer moved with the primary button held since its press.
    bool m_dragStarted = false;
    // What a touchpad turned of a notch and a server that counts whole notches has not yet been
    // sent, down and across, in eighths of a degree (120 a notch).
    int64_t m_wheelRemainder[2] = {0, 0};
    // Keys the keyboard profile took as a shortcut: their releases are not sent either.
    std::vector<uint32_t> m_shortcutKeys;
    KSmartPtr<VLQtViewerKeyboard> m_keyboard;
    bool m_viewOnly = false;
    bool m_closing = false;
    // The session's last picture, at the desktop's own size, taken as the windows closed: the
    // thumbnail is asked for once they are gone.
    KSmartPtr<KBitmap> m_lastPicture;
    // The Window menu has read a title of the viewer, so it may list it.
    bool m_mayBeListed = false;
    // The close question of the preferences is up.
    bool m_askingToClose = false;
    bool m_suspended = false;
    // The scan codes of keys pressed while the preferences kept them local: their releases stay
    // local too.
    std::vector<quint32> m_keysKeptLocal;
    double m_zoomScale = 1.0;
    // The remote pointer's shape as a local pointer, once the session has given one.
    std::unique_ptr<QCursor> m_remoteCursor;
    // The remote shape has no visible pixel (a server's way to hide its pointer).
    bool m_remoteCursorEmpty = false;
    bool m_remotePointerVisible = true;
    // The last position sent to the server: its echo moves no local pointer.
    KIntPoint m_lastSentPointer{-1, -1};
};
