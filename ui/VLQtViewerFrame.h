// The top-level window of one remote display: the viewer's toolbar above the session area, which
// is the GL window of that display embedded as a child. Every toolbar button is one viewer
// action by its key, so the toolbar, the menus and the tests drive the session the same way; the
// frame itself only adds what belongs to the window: its size, full screen and the notices.
#pragma once

#include "shell/AppMainWnd.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <map>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;
class VLQtViewer;
class VLQtViewerWindow;

class VLQtViewerFrame : public AppMainWnd {
public:
    // Takes the session window over: it lives and goes with the frame.
    VLQtViewerFrame(VLQtViewer* viewer, VLQtViewerWindow* session);
    ~VLQtViewerFrame() override;

    VLQtViewerWindow* session() const { return m_session; }
    // The viewer is going: nothing of the frame reaches it any more.
    void detach() { m_viewer = nullptr; }
    QToolBar* toolbar() const { return m_toolbar; }
    // The toolbar's action of a viewer key ("zoomFit", "scaleSet:125", "keyboardModeSet:2",
    // "fullScreen" ...), or null.
    QAction* actionForKey(const std::string& key) const;
    // The chevron at the toolbar's end, shown while the window is too narrow for every button, and
    // the menu it opens: the items that do not fit, each the same action (or menu) as its button.
    QToolButton* overflowButton() const { return m_overflowButton; }
    QMenu* overflowMenu() const { return m_overflowMenu; }

    // The session area in points; a wish larger than the screen's free area is cut to it.
    QSize contentSize() const;
    void setContentSize(QSize size);
    // The session area's size the last time the frame was not full screen.
    QSize normalContentSize() const;
    // The desktop's size at the fixed zoom the window was last sized for (invalid: none).
    QSize zoomedContentSize() const { return m_zoomedContentSize; }
    void setZoomedContentSize(QSize size) { m_zoomedContentSize = size; }

    void setFullScreenMode(bool on);
    bool isFullScreenMode() const { return isFullScreen(); }
    // A window that gives a local monitor wholly to one remote display: its toolbar leaves the
    // frame's top and waits over the picture, away until the pointer reaches the top edge; leaving
    // full screen puts it back above the session area.
    void putToolbarOverPicture();
    bool isToolbarOverPicture() const { return m_toolbarOverPicture; }
    // The pointer moved over the session area, `y` points below its top: the top edge brings the
    // toolbar over the picture, a pointer well below it sends it away.
    void pointerMovedOverPicture(double y);

    // A short text on the toolbar (clipboard progress, shortcut notices), gone after a while.
    void showNotice(const QString& text);
    QString notice() const;
    // The notice that the remote side takes no input from the session is up.
    bool showsObservingNotice() const;

    // The checked and enabled states from the session: zoom, observe, clipboard sync, keyboard.
    void refreshActions();

    // A live session is work in progress: quitting asks first.
    bool wantsToCancelTermination() override;

    // The keyboard goes to the session's window: the frame becomes the active window (the
    // window manager's, or the X server's input focus without one) and the session area takes
    // the focus.
    void takeKeyboardFocus();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Keys that reach the frame itself (the window manager gave the keyboard to the frame, not to
    // the session's window inside it) are the session's.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // A press on the chevron opens the overflow menu (instead of the toolbar's own expansion, which
    // would lie under the session's native window).
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The frame's X window was destroyed by someone else (a tool, a window manager): the viewer
    // closes as when the window is closed.
    void windowDestroyedFromOutside();
    friend class VLQtViewerFrameDestroyWatch;
    QAction* addKeyAction(QWidget* owner, const QString& title, const std::string& key, bool checkable);
    QMenu* addMenuButton(const QString& title, const char* objectName);
    void correctContentSize();
    // The frame with its window manager's decoration within the screen's free area: smaller
    // when it is larger, moved when it runs off an edge. The decoration is known only once the
    // window is on the screen.
    void fitIntoScreen();
    void returnFocusToSession();
    // The toolbar's items that the last layout hid, in their order, with a separator wherever the
    // toolbar has one between them.
    void fillOverflowMenu();
    void showOverflowMenu();

    VLQtViewer* m_viewer;
    VLQtViewerWindow* m_session;
    QWidget* m_container = nullptr;
    QToolBar* m_toolbar = nullptr;
    QToolButton* m_overflowButton = nullptr;
    QMenu* m_overflowMenu = nullptr;
    // The toolbar's menu buttons (their widget actions) and the menus they open.
    std::map<QAction*, QMenu*> m_menuButtons;
    QLabel* m_notice = nullptr;
    QLabel* m_observingNotice = nullptr;
    QAction* m_observingNoticeAction = nullptr;
    QTimer* m_noticeTimer = nullptr;
    std::map<std::string, QAction*> m_actions;
    QSize m_wantedContentSize;
    QSize m_normalContentSize;
    QSize m_zoomedContentSize;
    // Where the window stood (without its frame) when it went full screen.
    QRect m_normalGeometry;
    bool m_toolbarOverPicture = false;
};
