#include "VLQtViewerFrame.h"

#include "VLQtViewer.h"
#include "dispatcher/VLServerConnection.h"

#include "application/KAppSettings.h"
#include "core/KArray.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "system/KLocalize.h"

#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <QWindow>
#include <QX11Info>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

const char* const kToolbarComment = "[qt] Viewer - toolbar";
// How long a notice stays on the toolbar.
const int kNoticeMilliseconds = 4000;

// "scaleSet:125" → ("scaleSet", 125); a key without a number has none.
std::pair<std::string, int> splitKey(const std::string& key) {
    const size_t colon = key.find(':');
    if (colon == std::string::npos)
        return {key, -1};
    return {key.substr(0, colon), std::stoi(key.substr(colon + 1))};
}

}  // namespace

// Qt forgets nothing of a top-level window that another client destroys: the widget stays
// "visible" with no window on the screen. The X server's destroy notice for a frame's window
// is the frame's close.
class VLQtViewerFrameDestroyWatch : public QAbstractNativeEventFilter {
public:
    static VLQtViewerFrameDestroyWatch& shared() {
        static VLQtViewerFrameDestroyWatch* watch = [] {
            auto* made = new VLQtViewerFrameDestroyWatch();
            if (QCoreApplication* application = QCoreApplication::instance())
                application->installNativeEventFilter(made);
            return made;
        }();
        return *watch;
    }
    void add(VLQtViewerFrame* frame) { m_frames.push_back(frame); }
    void remove(VLQtViewerFrame* frame) {
        m_frames.erase(std::remove(m_frames.begin(), m_frames.end(), frame), m_frames.end());
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, long*) override {
        if (eventType != "xcb_generic_event_t" || !message)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            frameExtentsChanged(reinterpret_cast<const xcb_property_notify_event_t*>(event));
            return false;
        }
        if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
            return false;
        const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        // A copy: the frame's answer may end other frames of the viewer.
        const std::vector<VLQtViewerFrame*> frames = m_frames;
        for (VLQtViewerFrame* frame : frames)
            if (std::find(m_frames.begin(), m_frames.end(), frame) != m_frames.end() && frame->internalWinId() != 0 &&
                destroyed->window == xcb_window_t(frame->internalWinId()))
                frame->windowDestroyedFromOutside();
        return false;
    }

private:
    // The window manager put its frame around a frame's window or took it away (leaving or entering
    // full screen, the first framing after the window is mapped): Qt reads the new extents once it
    // has seen this same notice, so the frame is fitted into the screen after it.
    void frameExtentsChanged(const xcb_property_notify_event_t* notice) {
        if (m_frames.empty())
            return;
        if (m_frameExtents == XCB_ATOM_NONE) {
            xcb_connection_t* connection = QX11Info::isPlatformX11() ? QX11Info::connection() : nullptr;
            if (!connection)
                return;
            const char name[] = "_NET_FRAME_EXTENTS";
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
                connection, xcb_intern_atom(connection, 0, uint16_t(sizeof name - 1), name), nullptr);
            if (!reply)
                return;
            m_frameExtents = reply->atom;
            std::free(reply);
        }
        if (notice->atom != m_frameExtents)
            return;
        for (VLQtViewerFrame* frame : m_frames)
            if (frame->internalWinId() != 0 && notice->window == xcb_window_t(frame->internalWinId()))
                QTimer::singleShot(0, frame, [frame] { frame->fitIntoScreen(); });
    }

    std::vector<VLQtViewerFrame*> m_frames;
    xcb_atom_t m_frameExtents = XCB_ATOM_NONE;
};

VLQtViewerFrame::VLQtViewerFrame(VLQtViewer* viewer, VLQtViewerWindow* session) : m_viewer(viewer), m_session(session) {
    VLQtViewerFrameDestroyWatch::shared().add(this);
    setObjectName(QStringLiteral("viewerFrame"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_container = QWidget::createWindowContainer(session, this);
    m_container->setObjectName(QStringLiteral("viewerSessionArea"));
    m_container->setFocusPolicy(Qt::StrongFocus);
    m_container->setMinimumSize(64, 64);
    // Local files dropped onto the session area go to the server as a drop.
    m_container->setAcceptDrops(true);
    m_container->installEventFilter(this);
    // The session's window covers the container: the frame paints no background under it, so
    // the pages of the frame's backing store there are never touched and take no memory.
    m_container->setAttribute(Qt::WA_OpaquePaintEvent);
    setCentralWidget(m_container);

    m_toolbar = new QToolBar(klocalizeQString("Viewer", kToolbarComment), this);
    m_toolbar->setObjectName(QStringLiteral("viewerToolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setFocusPolicy(Qt::NoFocus);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(Qt::TopToolBarArea, m_toolbar);

    addKeyAction(m_toolbar, klocalizeQString("Fit", kToolbarComment), "zoomFit", true);
    addKeyAction(m_toolbar, klocalizeQString("100%", kToolbarComment), "zoomActual", true);
    QMenu* scale = addMenuButton(klocalizeQString("Scale", kToolbarComment), "viewerScaleMenu");
    // One scale at a time: the menu shows its items as a choice of one.
    auto* scales = new QActionGroup(this);
    scales->setExclusive(true);
    scales->addAction(addKeyAction(scale, klocalizeQString("Automatic", kToolbarComment), "scaleSet:0", true));
    for (int percent : {100, 125, 150, 175, 200})
        scales->addAction(addKeyAction(scale, QString::number(percent) + QLatin1Char('%'),
                                       "scaleSet:" + std::to_string(percent), true));
    QAction* fullScreen = addKeyAction(m_toolbar, klocalizeQString("Full Screen", kToolbarComment), "fullScreen", true);
    QObject::disconnect(fullScreen, &QAction::triggered, nullptr, nullptr);
    QObject::connect(fullScreen, &QAction::triggered, this, [this](bool on) { setFullScreenMode(on); });
    m_toolbar->addSeparator();

    addKeyAction(m_toolbar, klocalizeQString("Send Clipboard", kToolbarComment), "clipboardSend", false);
    addKeyAction(m_toolbar, klocalizeQString("Get Clipboard", kToolbarComment), "clipboardGet", false);
    QAction* sync =
        addKeyAction(m_toolbar, klocalizeQString("Sync Clipboard", kToolbarComment), "clipboardAutosync", true);
    QObject::disconnect(sync, &QAction::triggered, nullptr, nullptr);
    QObject::connect(sync, &QAction::triggered, this, [this](bool on) {
        if (m_viewer)
            m_viewer->performAction(on ? KSTR("clipboardAutosyncEnable") : KSTR("clipboardAutosyncDisable"), nullptr,
                                    false);
    });
    QAction* observe = addKeyAction(m_toolbar, klocalizeQString("Observe", kToolbarComment), "observeMode", true);
    QObject::disconnect(observe, &QAction::triggered, nullptr, nullptr);
    QObject::connect(observe, &QAction::triggered, this, [this](bool on) {
        if (m_viewer)
            m_viewer->performAction(on ? KSTR("observeMode") : KSTR("controlMode"), nullptr, false);
    });

    QMenu* keyboard = addMenuButton(klocalizeQString("Keyboard", kToolbarComment), "viewerKeyboardMenu");
    auto* modes = new QActionGroup(this);
    const char* const kModeTitles[] = {"Smart", "Raw", "Raw, all shortcuts"};
    for (int mode = 0; mode < 3; ++mode)
        modes->addAction(addKeyAction(keyboard, klocalizeQString(kModeTitles[mode], "[Desktop] Viewer - keyboard mode"),
                                      "keyboardModeSet:" + std::to_string(mode), true));
    keyboard->addSeparator();
    addKeyAction(keyboard, klocalizeQString("Send Ctrl+Alt+Del", kToolbarComment), "cadSequenceSend", false);
    addKeyAction(keyboard, klocalizeQString("Send Force Quit", kToolbarComment), "forceQuitSequenceSend", false);
    addKeyAction(keyboard, klocalizeQString("Lock Screen", kToolbarComment), "screenLock", false);
    addKeyAction(keyboard, klocalizeQString("Unlock Screen", kToolbarComment), "screenUnlock", false);
    // Shown only for a session whose connection records: the others have nothing to write.
    QAction* record = addKeyAction(m_toolbar, klocalizeQString("Record", kToolbarComment), "recording", true);
    QObject::disconnect(record, &QAction::triggered, nullptr, nullptr);
    QObject::connect(record, &QAction::triggered, this, [this](bool on) {
        if (m_viewer)
            m_viewer->performAction(on ? KSTR("recordingStart") : KSTR("recordingStop"), nullptr, false);
        refreshActions();
    });
    addKeyAction(m_toolbar, klocalizeQString("Screenshot", kToolbarComment), "screenshot", false);

    auto* spacer = new QWidget(m_toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolbar->addWidget(spacer);
    m_notice = new QLabel(m_toolbar);
    m_notice->setObjectName(QStringLiteral("viewerNotice"));
    m_toolbar->addWidget(m_notice);
    // Shown for as long as the remote side takes no input from the session.
    m_observingNotice = new QLabel(
        klocalizeQString("Observing: this computer does not accept your input.", "[qt] Viewer - notice"), m_toolbar);
    m_observingNotice->setObjectName(QStringLiteral("viewerObservingNotice"));
    m_observingNoticeAction = m_toolbar->addWidget(m_observingNotice);
    m_observingNoticeAction->setVisible(false);
    // A click on the toolbar or in a menu takes the keyboard from the session's window: once the
    // action is done, typed keys go to the session again.
    QObject::connect(m_toolbar, &QToolBar::actionTriggered, this, [this] { returnFocusToSession(); });
    m_overflowMenu = new QMenu(this);
    m_overflowMenu->setObjectName(QStringLiteral("viewerOverflowMenu"));
    // The toolbar makes its chevron with it; a press on it is ours.
    m_overflowButton = m_toolbar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    if (m_overflowButton)
        m_overflowButton->installEventFilter(this);
    for (QMenu* menu : {scale, keyboard, m_overflowMenu}) {
        QObject::connect(menu, &QMenu::triggered, this, [this] { returnFocusToSession(); });
        QObject::connect(menu, &QMenu::aboutToHide, this, [this] { returnFocusToSession(); });
    }

    m_noticeTimer = new QTimer(this);
    m_noticeTimer->setSingleShot(true);
    QObject::connect(m_noticeTimer, &QTimer::timeout, m_notice, &QLabel::clear);
}

VLQtViewerFrame::~VLQtViewerFrame() { VLQtViewerFrameDestroyWatch::shared().remove(this); }

void VLQtViewerFrame::windowDestroyedFromOutside() {
    if (m_viewer)
        QTimer::singleShot(0, this, [viewer = KSmartPtr<VLQtViewer>(m_viewer)] { viewer->windowClosedByUser(); });
}

void VLQtViewerFrame::takeKeyboardFocus() {
    raise();
    activateWindow();
    returnFocusToSession();
}

QAction* VLQtViewerFrame::addKeyAction(QWidget* owner, const QString& title, const std::string& key, bool checkable) {
    auto* action = new QAction(title, owner);
    action->setObjectName(QString::fromStdString(key));
    action->setCheckable(checkable);
    owner->addAction(action);
    QObject::connect(action, &QAction::triggered, this, [this, key] {
        if (!m_viewer)
            return;
        const auto [name, number] = splitKey(key);
        KSmartPtr<KNumber> argument = number >= 0 ? KNumber::numberWithInt(number) : nullptr;
        m_viewer->performAction(KString::stringWithUTF8String(name.c_str()), argument, false);
    });
    m_actions[key] = action;
    return action;
}

QMenu* VLQtViewerFrame::addMenuButton(const QString& title, const char* objectName) {
    auto* menu = new QMenu(title, this);
    menu->setObjectName(QString::fromUtf8(objectName));
    auto* button = new QToolButton(m_toolbar);
    button->setText(title);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setFocusPolicy(Qt::NoFocus);
    m_menuButtons[m_toolbar->addWidget(button)] = menu;
    return menu;
}

void VLQtViewerFrame::fillOverflowMenu() {
    m_overflowMenu->clear();
    bool separate = false;
    for (QAction* action : m_toolbar->actions()) {
        QWidget* widget = m_toolbar->widgetForAction(action);
        // What the layout shows is on the toolbar; the spacer and the notice are no items.
        if (!widget || !widget->isHidden())
            continue;
        if (action->isSeparator()) {
            separate = !m_overflowMenu->isEmpty();
            continue;
        }
        const auto menuButton = m_menuButtons.find(action);
        if (menuButton == m_menuButtons.end() && qobject_cast<QWidgetAction*>(action))
            continue;
        if (separate)
            m_overflowMenu->addSeparator();
        separate = false;
        if (menuButton != m_menuButtons.end())
            m_overflowMenu->addMenu(menuButton->second);
        else
            m_overflowMenu->addAction(action);
    }
}

void VLQtViewerFrame::showOverflowMenu() {
    if (!m_overflowButton)
        return;
    fillOverflowMenu();
    if (m_overflowMenu->isEmpty())
        return;
    QPoint place = m_overflowButton->mapToGlobal(QPoint(0, m_overflowButton->height()));
    // Right-aligned under the chevron, which stands at the window's right edge.
    place.setX(place.x() + m_overflowButton->width() - m_overflowMenu->sizeHint().width());
    m_overflowMenu->popup(place);
}

bool VLQtViewerFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_container &&
        (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop)) {
        auto* drop = static_cast<QDropEvent*>(event);
        auto paths = KMutableArray::array();
        for (const QUrl& url : drop->mimeData() ? drop->mimeData()->urls() : QList<QUrl>())
            if (url.isLocalFile())
                paths->addObject(KString::stringWithUTF8String(url.toLocalFile().toUtf8().constData()));
        VLServerConnection* connection = m_viewer ? m_viewer->serverConnection() : nullptr;
        if (paths->count() == 0 || !connection || m_viewer->viewOnly()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        if (event->type() == QEvent::Drop)
            connection->rendererFilesDropped(paths);
        return true;
    }
    if (watched == m_overflowButton) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                showOverflowMenu();
            return true;
        case QEvent::MouseButtonRelease:
            return true;
        default:
            break;
        }
    }
    return AppMainWnd::eventFilter(watched, event);
}

QAction* VLQtViewerFrame::actionForKey(const std::string& key) const {
    const auto found = m_actions.find(key);
    return found == m_actions.end() ? nullptr : found->second;
}

QSize VLQtViewerFrame::contentSize() const { return m_container->size(); }

QSize VLQtViewerFrame::normalContentSize() const {
    return m_normalContentSize.isValid() ? m_normalContentSize : contentSize();
}

void VLQtViewerFrame::setContentSize(QSize size) {
    if (size.width() < 1 || size.height() < 1)
        return;
    // The window and its frame must fit in the screen's free area.
    QScreen* screen =
        windowHandle() && windowHandle()->screen() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect free = screen->availableGeometry();
        const QSize decoration = frameGeometry().size() - geometry().size();
        const int toolbarHeight = m_toolbar->isVisible() ? m_toolbar->height() : m_toolbar->sizeHint().height();
        size = size.boundedTo(
            QSize(free.width() - decoration.width(), free.height() - decoration.height() - toolbarHeight));
    }
    m_wantedContentSize = size;
    if (isFullScreen())
        return;
    resize(size.width(), size.height() + m_toolbar->sizeHint().height());
    correctContentSize();
    if (isVisible())
        fitIntoScreen();
}

void VLQtViewerFrame::fitIntoScreen() {
    if (!isVisible() || isFullScreen() || isMaximized() || isMinimized())
        return;
    QScreen* screen =
        windowHandle() && windowHandle()->screen() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    // The decoration as the window system knows it now: the widget's own copy of it is renewed only
    // when the window moves or changes its size, and a window manager that frames the window where
    // it stands does neither.
    const QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    QRect outer = geometry().marginsAdded(margins);
    if (outer.width() > free.width() || outer.height() > free.height()) {
        const QSize decoration = outer.size() - geometry().size();
        const QSize bounded = size().boundedTo(free.size() - decoration);
        // The session area loses what the frame loses.
        if (m_wantedContentSize.isValid())
            m_wantedContentSize -= size() - bounded;
        resize(bounded);
        outer = QRect(outer.topLeft(), bounded + decoration);
    }
    QPoint place = outer.topLeft();
    if (outer.right() > free.right())
        place.setX(free.right() - outer.width() + 1);
    if (outer.bottom() > free.bottom())
        place.setY(free.bottom() - outer.height() + 1);
    place.setX(std::max(place.x(), free.left()));
    place.setY(std::max(place.y(), free.top()));
    if (place != outer.topLeft())
        setGeometry(QRect(place + QPoint(margins.left(), margins.top()), size()));
}

void VLQtViewerFrame::showEvent(QShowEvent* event) {
    AppMainWnd::showEvent(event);
    // The window manager frames the window a moment after it maps it; until then the frame's
    // size is the window's own.
    for (int delay : {0, 100, 400})
        QTimer::singleShot(delay, this, [this] { fitIntoScreen(); });
}

// Layouts and window managers may give the frame another height than asked: the difference is
// put right once, so that the session area gets exactly the size wished for.
void VLQtViewerFrame::correctContentSize() {
    if (!m_wantedContentSize.isValid() || isFullScreen())
        return;
    if (QLayout* frameLayout = layout())
        frameLayout->activate();
    const QSize difference = m_wantedContentSize - m_container->size();
    if (difference.width() != 0 || difference.height() != 0)
        resize(size() + difference);
}

void VLQtViewerFrame::putToolbarOverPicture() {
    if (m_toolbarOverPicture)
        return;
    m_toolbarOverPicture = true;
    removeToolBar(m_toolbar);
    // A window of its own above the full-screen one, left alone by the window manager and never
    // taking the keyboard from the session: a child widget would be drawn beneath the session's
    // GL window.
    m_toolbar->setParent(this, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                                   Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    m_toolbar->hide();
}

void VLQtViewerFrame::pointerMovedOverPicture(double y) {
    if (!m_toolbarOverPicture)
        return;
    const int height = m_toolbar->sizeHint().height();
    if (y < 2 && !m_toolbar->isVisible()) {
        m_toolbar->setGeometry(QRect(mapToGlobal(QPoint(0, 0)), QSize(width(), height)));
        m_toolbar->show();
        m_toolbar->raise();
    } else if (y > 2 * height && m_toolbar->isVisible() && !QApplication::activePopupWidget()) {
        m_toolbar->hide();
    }
}

void VLQtViewerFrame::resizeEvent(QResizeEvent* event) {
    AppMainWnd::resizeEvent(event);
    if (m_toolbarOverPicture && m_toolbar->isVisible())
        m_toolbar->setGeometry(QRect(mapToGlobal(QPoint(0, 0)), QSize(width(), m_toolbar->sizeHint().height())));
}

void VLQtViewerFrame::setFullScreenMode(bool on) {
    if (on == isFullScreen())
        return;
    if (!on && m_toolbarOverPicture) {
        // The monitor's window becomes an ordinary one, with its toolbar where a window has it; the
        // session's other monitors follow.
        m_toolbarOverPicture = false;
        m_toolbar->hide();
        m_toolbar->setParent(this, Qt::Widget);
        addToolBar(Qt::TopToolBarArea, m_toolbar);
        m_toolbar->show();
        showNormal();
        if (QAction* action = actionForKey("fullScreen"))
            action->setChecked(false);
        if (m_viewer)
            m_viewer->monitorWindowLeftFullScreen(this);
        return;
    }
    if (on) {
        m_normalContentSize = contentSize();
        m_normalGeometry = isVisible() ? geometry() : QRect();
        showFullScreen();
    } else {
        showNormal();
        // Until the window manager's answer arrives the window still has the place and size full
        // screen gave it: a new size asked for from there would also ask for the screen's corner,
        // where the frame's title bar, once back, lies above the screen.
        if (m_normalGeometry.isValid())
            setGeometry(m_normalGeometry);
        if (m_normalContentSize.isValid())
            setContentSize(m_normalContentSize);
    }
    if (QAction* action = actionForKey("fullScreen"))
        action->setChecked(on);
}

// Later, once the click, the menu or the window-state change that the action made is over.
void VLQtViewerFrame::returnFocusToSession() {
    QTimer::singleShot(0, this, [this] {
        if (!isVisible() || !m_session)
            return;
        m_container->setFocus(Qt::OtherFocusReason);
        if (isActiveWindow() && m_session->isExposed())
            m_session->requestActivate();
    });
}

void VLQtViewerFrame::showNotice(const QString& text) {
    m_notice->setText(text);
    m_noticeTimer->start(kNoticeMilliseconds);
}

QString VLQtViewerFrame::notice() const { return m_notice->text(); }

bool VLQtViewerFrame::showsObservingNotice() const { return m_observingNoticeAction->isVisible(); }

void VLQtViewerFrame::refreshActions() {
    if (!m_viewer)
        return;
    const double scale = m_viewer->zoomScale();
    const auto percent = int(std::lround(scale * 100));
    for (const auto& [key, action] : m_actions) {
        const auto [name, number] = splitKey(key);
        if (name == "scaleSet")
            action->setChecked(number == percent);
        else if (name == "zoomFit")
            action->setChecked(scale == 0);
        else if (name == "zoomActual")
            action->setChecked(percent == 100);
    }
    VLServerConnection* connection = m_viewer->serverConnection();
    if (m_observingNoticeAction)
        m_observingNoticeAction->setVisible(m_viewer->isObservingOnly());
    const bool input = connection && !m_viewer->viewOnly() && !connection->observeModeForced();
    for (const char* key : {"cadSequenceSend", "forceQuitSequenceSend", "screenLock", "screenUnlock", "clipboardSend",
                            "clipboardGet", "clipboardAutosync"})
        if (QAction* action = actionForKey(key))
            action->setEnabled(input && m_viewer->offersAction(key));
    if (QAction* observe = actionForKey("observeMode")) {
        observe->setEnabled(connection && !m_viewer->viewOnly() && !connection->observeModeForced());
        observe->setChecked(connection && (connection->observeMode() || connection->observeModeForced()));
    }
    if (QAction* sync = actionForKey("clipboardAutosync"))
        sync->setChecked(m_viewer->clipboardAutoSyncEnabled());
    if (QAction* record = actionForKey("recording")) {
        const bool offered = connection && m_viewer->offersAction("recordingStart");
        record->setVisible(offered);
        record->setEnabled(offered);
        record->setChecked(offered && connection->recordingStartTime() > 0);
    }
    const int mode = connection ? connection->keyboardMode() : -1;
    for (int each = 0; each < 3; ++each)
        if (QAction* action = actionForKey("keyboardModeSet:" + std::to_string(each))) {
            action->setChecked(each == mode);
            action->setEnabled(connection && connection->keyboardProfileName());
        }
}

bool VLQtViewerFrame::wantsToCancelTermination() {
    VLServerConnection* connection = m_viewer ? m_viewer->serverConnection() : nullptr;
    return connection && connection->state() == kVLServerConnectionFramebufferFetched;
}

void VLQtViewerFrame::closeEvent(QCloseEvent* event) {
    // The viewer decides: it closes every window of the session and ends the connection.
    event->ignore();
    if (m_viewer)
        QTimer::singleShot(0, this, [viewer = KSmartPtr<VLQtViewer>(m_viewer)] { viewer->windowClosedByUser(); });
}

void VLQtViewerFrame::keyPressEvent(QKeyEvent* event) {
    if (m_session && m_session->isExposed())
        QCoreApplication::sendEvent(m_session, event);
    else
        AppMainWnd::keyPressEvent(event);
}

void VLQtViewerFrame::keyReleaseEvent(QKeyEvent* event) {
    if (m_session && m_session->isExposed())
        QCoreApplication::sendEvent(m_session, event);
    else
        AppMainWnd::keyReleaseEvent(event);
}

void VLQtViewerFrame::changeEvent(QEvent* event) {
    AppMainWnd::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        if (QAction* action = actionForKey("fullScreen"))
            action->setChecked(isFullScreen());
        // "When maximized: Enable full screen mode": a maximised window goes full screen, once
        // the window manager's change is over; leaving full screen gives the size it had before.
        if (isMaximized() && !isFullScreen() &&
            KAppSettings::boolForKey(KAppSettings::defaultSettings().get(), KSTR("win.fullscreenByMaximization")))
            QTimer::singleShot(0, this, [this, normal = m_wantedContentSize] {
                if (!isMaximized() || isFullScreen())
                    return;
                setFullScreenMode(true);
                if (normal.isValid())
                    m_normalContentSize = normal;
            });
        if (m_viewer)
            m_viewer->windowStateChanged();
    }
    if (event->type() == QEvent::ActivationChange && m_viewer)
        m_viewer->windowActivated(isActiveWindow());
}
