/*
 * Builds and drives the main window: the menus, the sidebar of groups beside the list of
 * computers, the account menu and the entries for open viewer windows. Commands are QActions found
 * again by object name; many go out through the actions controller's bridge, the rest to slots
 * here. Changes come back through calls such as applyAppSettings, connectionStateChanged and
 * serverListUpdatedStoredScannerList, which bring the menus, sidebar and server page into line.
 * The constructor runs the whole set-up in a fixed order: chat, menus, layout, then settings.
 * m_currentScannerUID names the group shown, and destroy writes the window's state to the
 * settings.
 */
#include "mainwindow/VLMainWindow.h"

#include "VLQtMultiViewer.h"
#include "VLQtViewer.h"

#include "application/KAppSettings.h"
#include "chat/VLChatCloudDelegate.h"
#include "chat/VLChatWindowController.h"
#include "cloud/VLGSConnection.h"
#include "core/KArray.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "dispatcher/VLServerAction.h"
#include "entries/RFBServerSettings.h"
#include "entries/VLCommonSettings.h"
#include "entries/VLGlobalPolicy.h"
#include "keyboard/VLWindowServerInfo.h"
#include "mainwindow/VLMainWindowControllerQt.h"
#include "mainwindow/VLServerListModel.h"
#include "mainwindow/VLServerListView.h"
#include "mainwindow/VLServerViewController.h"
#include "mainwindow/VLSidebarViewController.h"
#include "mainwindow/VLTrayMenu.h"
#include "serverlist/VLNetScanner.h"
#include "serverlist/VLNetScannerInet.h"
#include "serverlist/VLServerList.h"
#include "shell/VLActionIdentifiers.h"
#include "shell/VLActionsController.h"
#include "shell/VLActionsControllerQtBridge.h"
#include "shell/VLAppSettingsController.h"
#include "shell/VLPlatformHelper.h"
#include "shell/VLWindowMenuItem.h"
#include "system/KLocalize.h"
#include "widgets/VLSplitter.h"
#include "widgets/VLTheme.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <cstring>

#include <xcb/xcb.h>

namespace {

// The text of a string that may be null (qStringFromKString takes none).
QString textOf(KString* string) { return string ? qStringFromKString(string) : QString(); }

const char* const kModule = "MainWindow";
const char* const kComment = "[Qt] Main Window - menu item";

KSmartPtr<KString> key(const char* name) { return KString::constantString(name); }

KSmartPtr<KAppSettings> settings() { return KAppSettings::defaultSettings(); }

// Empty when there is no platform helper; the window title would then read " - Computer list".
QString productName() {
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    return helper ? textOf(helper->productName().get()) : QString();
}

}  // namespace

// The server list is taken from the view and stays null without one, which is why later uses of
// m_serverList test it. Everything the window shows is built before the constructor returns, so
// the public methods can use m_sidebar and m_serverPage without testing them.
VLMainWindow::VLMainWindow(VLServerListView* serverListView, int width, int height, int scannerPanelWidth,
                           QWidget* parent)
    : QMainWindow(parent),
      m_serverListView(serverListView),
      m_serverList(serverListView ? serverListView->serverList() : nullptr),
      m_width(width),
      m_height(height),
      m_scannerPanelWidth(scannerPanelWidth),
      m_wasMaximized(false),
      m_cloud(globalPolicyAllowsCloud()) {
    logMessage(kModule, this, kLogDebug, "ctor.");
    // The minimum leaves 550 pixels beside the group panel. A panel width of 300, if that is not
    // below kMinimumPanelWidth, gives a minimum of 850, so a stored window width of 700 is raised
    // to 850 before setUp resizes the window.
    const int minimumWidth = std::max(m_scannerPanelWidth, kMinimumPanelWidth) + 550;
    m_width = std::max(m_width, minimumWidth);
    m_height = std::max(m_height, kMinimumHeight);
    setMinimumSize(minimumWidth, kMinimumHeight);
    // Read now but used at the first activation, which decides between showMaximized and show.
    m_wasMaximized = KAppSettings::boolForKey(settings().get(), key("mac.mainWindowWasMaximized").get());
    // The menu items point at the actions controller's bridge: it must exist first.
    VLActionsController::sharedController();
    setAcceptDrops(true);
    setUp();
}

VLMainWindow::~VLMainWindow() {
    logMessage(kModule, this, kLogDebug, "dtor.");
    // The widget's own teardown moves the focus: no slot of this window may hear of it then.
    disconnect(qApp, &QApplication::focusChanged, this, &VLMainWindow::qapplicationFocusChangedSlot);
    // The chat lets go of its delegate before the delegate goes.
    delete m_chatWindow;
    m_chatWindow = nullptr;
    m_chatDelegate = nullptr;
}

// Needs m_serverPage, which exists once the constructor is done. Without a controller set here, a
// group removal falls back to the shared one.
void VLMainWindow::setController(VLMainWindowController* controller) {
    m_controller = controller;
    m_serverPage->setController(controller);
}

// The chat exists only when the policy allows the cloud and the server list has a cloud scanner.
// Otherwise m_chatWindow stays null, and the methods that use it test for that.
void VLMainWindow::createChatWindow() {
    KSmartPtr<VLNetScannerInet> cloud = m_cloud && m_serverList ? m_serverList->cloudScanner() : nullptr;
    if (!cloud)
        return;
    m_chatDelegate = kNew<VLChatCloudDelegate>(cloud.get());
    m_chatWindow = new VLChatWindowController(m_chatDelegate.get(), this);
}

// The menus come before the layout because buildLayout selects a group, and that selection looks
// up actions by name. The settings come after both: applyAppSettings uses several named actions
// without a null test and sets the sizes of the splitter.
void VLMainWindow::setUp() {
    setWindowTitle(klocalizeQString("%1 - Computer list", "[Qt] Main Window - title").arg(productName()));
    setContextMenuPolicy(Qt::NoContextMenu);
    setProperty("WindowType", QStringLiteral("main"));
    resize(m_width, m_height);
    // Before the menus and the layout: the Actions menu, rebuilt as soon as the layout selects the
    // first group, offers the chat with a cloud computer only once the chat exists.
    createChatWindow();
    createMenus();
    buildLayout();
    connect(qApp, &QApplication::focusChanged, this, &VLMainWindow::qapplicationFocusChangedSlot);
    applyAppSettings(true);
    // The window filters its own events, so eventFilter sees its resizes, state changes and the
    // key events that reach it.
    installEventFilter(this);
    actionNamed(QStringLiteral("playRecording"))->setText(klocalizeQString("Play recording...", kComment));
    if (QAction* chat = actionNamed(QStringLiteral("chat")))
        chat->setText(klocalizeQString("Chat", kComment));
    m_sidebar->updateQuickAssistItem();
    updateRenameGroupAction();
    cloudConnectionStateChanged();
    // The storage's state as it is now, not enabled until its first news: an import offered with
    // nothing to import would do nothing.
    cloudStatusChanged();
    updateActionMenu();
    // The computers selected last time. A missing value, one of another type or an empty array
    // leaves the selection as the layout made it.
    KSmartPtr<KObject> last = settings() ? settings()->objectForKey(key("lastServerUids").get()) : nullptr;
    if (KArray* uids = kQueryClass<KArray>(last.get()))
        if (uids->count() > 0)
            m_serverPage->selectServers(uids);
    // From here on a change of the selection is stored. The changes made during set-up must not
    // be, or they would overwrite lastServerUids before it is read above.
    m_restoringSelection = false;
}

// ---- Menus

QAction* VLMainWindow::addAction(const char* name, const QString& text, int actionID) {
    // The window is the parent, which is what lets actionNamed find the action later. The actionID
    // property travels with the action, since all of them are connected to the same slot of the
    // bridge. Without an actions controller the action is still made but triggers nothing.
    QAction* action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setProperty("actionID", actionID);
    if (KSmartPtr<VLActionsController> actions = VLActionsController::sharedController())
        connect(action, &QAction::triggered, actions->bridge(), &VLActionsControllerQtBridge::action);
    return action;
}

// The counterpart of addAction for commands the window handles itself: it sets no actionID and
// does not pass through the bridge.
QAction* VLMainWindow::addSlotAction(const char* name, const QString& text, void (VLMainWindow::*slot)()) {
    QAction* action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, slot);
    return action;
}

// Looks at direct children only, so the entries of the Actions menu, which belong to that menu,
// are not found here. Null for an unknown name, and also for the cloud entries when the policy
// forbids the cloud: callers asking for those must test the result.
QAction* VLMainWindow::actionNamed(const QString& name) const {
    for (QAction* action : findChildren<QAction*>(name, Qt::FindDirectChildrenOnly))
        return action;
    return nullptr;
}

// Makes the actions without placing them in a menu. The names given here are the keys used by
// createMenus, applyAppSettings and updateAccountMenu, so a renamed action must be renamed there
// too.
void VLMainWindow::createActions() {
    const QString product = productName();
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    const QString company = helper ? textOf(helper->vendorName().get()) : QString();

    addAction("newVNC", QStringLiteral("VNC..."), VLActionNewVNCServer);
    addAction("newRDP", QStringLiteral("RDP..."), VLActionNewRDPServer);
    if (m_cloud)
        addAction("newVUNE", QStringLiteral("VUNE..."), VLActionNewVUNEServer);
    addAction("newGroup", klocalizeQString("New group...", kComment), VLActionNewCategory);
    if (m_cloud) {
        // A line of text rather than a command: it is disabled and connected to nothing.
        // updateAccountMenu gives it its text.
        QAction* status = new QAction(QString(), this);
        status->setObjectName(QStringLiteral("accountStatus"));
        status->setEnabled(false);
        addAction("openHub", klocalizeQString("Open %1", "[qt] Main Window - menu item").arg(product),
                  VLActionCloudOpenHub);
        addAction("logIn", klocalizeQString("Log in", kComment), VLActionCloudLogin);
        addAction("logOut", klocalizeQString("Log out", kComment), VLActionCloudLogout)->setVisible(false);
    }
    addAction("importFiles", klocalizeQString("Import .rdp or .vncloc...", kComment), VLActionImportRDP);
    addAction("playRecording", klocalizeQString("Play recording...", kComment), VLActionPlayRecording);
    if (m_cloud)
        addAction("importLegacyStorage", klocalizeQString("Import legacy storage", "[qt] Main Window - menu item"),
                  VLActionImportLegacyStorage);
    // Hidden until applyAppSettings finds the tray icon switched on.
    addSlotAction("closeWindow", klocalizeQString("Close window", kComment), &VLMainWindow::closeSlot)
        ->setVisible(false);
    addSlotAction("quit", klocalizeQString("Quit %1", kComment).arg(product), &VLMainWindow::exitSlot);
    addSlotAction("renameGroup", klocalizeQString("Rename group...", kComment),
                  &VLMainWindow::renameCurrentScannerSlot);
    addSlotAction("selectAll", klocalizeQString("Select all", kComment), &VLMainWindow::selectAllSlot)
        ->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_A));

    // A shortcut of 0 means that the entry has none; the columns use it.
    struct Checkable {
        const char* name;
        const char* text;
        int actionID;
        int shortcut;
    };
    const Checkable checkables[] = {
        {"listMode", "List", VLActionListMode, Qt::CTRL + Qt::Key_2},
        {"gridMode", "Grid", VLActionGridMode, Qt::CTRL + Qt::Key_3},
        {"tableMode", "Table", VLActionTableMode, Qt::CTRL + Qt::Key_1},
        {"usernameColumn", "Show Username column", VLActionToggleUsernameColumn, 0},
        {"osColumn", "Show OS column", VLActionToggleOSColumn, 0},
        {"protocolsColumn", "Show Protocols column", VLActionToggleProtocolsColumn, 0},
        {"sortByName", "Sort by name", VLActionSortByName, Qt::CTRL + Qt::SHIFT + Qt::Key_1},
        {"sortByAddress", "Sort by address", VLActionSortByAddress, Qt::CTRL + Qt::SHIFT + Qt::Key_2},
        {"sortByOnlineStatus", "Sort by online status", VLActionSortByOnlineStatus, Qt::CTRL + Qt::SHIFT + Qt::Key_3},
        {"sortByOS", "Sort by OS", VLActionSortByOS, Qt::CTRL + Qt::SHIFT + Qt::Key_4},
        {"sortByProtocols", "Sort by protocols", VLActionSortByProtocols, Qt::CTRL + Qt::SHIFT + Qt::Key_5},
    };
    for (const Checkable& item : checkables) {
        QAction* action = addAction(item.name, klocalizeQString(item.text, kComment), item.actionID);
        action->setCheckable(true);
        if (item.shortcut)
            action->setShortcut(QKeySequence(item.shortcut));
    }
    addAction("search", klocalizeQString("Search servers", kComment), VLActionSearchServers)
        ->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_F));
    addAction("showGroupPanel", klocalizeQString("Show group panel", kComment), VLActionShowScanners)
        ->setShortcut(QKeySequence(Qt::CTRL + Qt::ALT + Qt::Key_S));
    QAction* hide = addAction("hideGroupPanel", klocalizeQString("Hide group panel", kComment), VLActionHideScanners);
    // Show and hide share Ctrl+Alt+S. This works because just one of them is visible at a time and
    // Qt does not fire the shortcut of a hidden action. Both visible at once would make the
    // shortcut ambiguous.
    hide->setShortcut(QKeySequence(Qt::CTRL + Qt::ALT + Qt::Key_S));
    hide->setVisible(false);
    addAction("preferences", klocalizeQString("Preferences...", kComment), VLActionPreferences);

    // A QActionGroup is exclusive by default: checking one entry unchecks the others.
    // applyAppSettings depends on this and only ever checks the entry of the mode in force; the
    // sort group below works the same way.
    m_modeGroup = new QActionGroup(this);
    for (const char* name : {"listMode", "gridMode", "tableMode"})
        m_modeGroup->addAction(actionNamed(QString::fromLatin1(name)));
    actionNamed(QStringLiteral("listMode"))->setChecked(true);
    m_sortGroup = new QActionGroup(this);
    for (const char* name : {"sortByName", "sortByAddress", "sortByOnlineStatus", "sortByOS", "sortByProtocols"})
        m_sortGroup->addAction(actionNamed(QString::fromLatin1(name)));
    actionNamed(QStringLiteral("sortByName"))->setChecked(true);
    m_panelGroup = new QActionGroup(this);
    m_panelGroup->addAction(actionNamed(QStringLiteral("showGroupPanel")));
    m_panelGroup->addAction(hide);

    QAction* help = addSlotAction("help", klocalizeQString("Help", kComment), &VLMainWindow::helpSlot);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    addAction("sendFeedback", klocalizeQString("Send feedback...", kComment), VLActionLeaveFeedback);
    addAction("support", klocalizeQString("Contact the Support team...", kComment), VLActionContactSupport);
    addAction("checkForUpdates", klocalizeQString("Check for updates...", kComment), VLActionCheckForUpdates);
    // The placeholder here is %K and is filled by replace, not by arg, so a translation has to
    // keep %K in its text.
    addAction("like", klocalizeQString("Like %K on Facebook", kComment).replace(QLatin1String("%K"), company),
              VLActionFacebook);
    addAction("follow",
              klocalizeQString("Follow %K", "[Qt] Main Window - menu item; twitter, follow kestal")
                  .replace(QLatin1String("%K"), company),
              VLActionTwitter);
    addAction("about", klocalizeQString("About %1", kComment).arg(product), VLActionAbout);
}

// The order of the addMenu calls is the order in the menu bar. An action's place in a menu does
// not change its owner: it stays a child of the window.
void VLMainWindow::createMenus() {
    createActions();
    const QColor border = VLTheme::sharedTheme() ? VLTheme::sharedTheme()->colorForElement(17, 0) : QColor("#c9c9c9");
    menuBar()->setStyleSheet(
        QStringLiteral("QMenuBar { border-bottom: 1px solid %1; }").arg(border.name()) +
        QStringLiteral(" QMenuBar::item { background-color: transparent; } QMenuBar::item:selected { "
                       "background-color: %2; }")
            .arg(menuBar()->palette().color(QPalette::Highlight).name()));
    // Gives null for the cloud actions when m_cloud is false, hence the tests of m_cloud around
    // their uses below.
    auto item = [this](const char* name) { return actionNamed(QString::fromLatin1(name)); };

    QMenu* file = menuBar()->addMenu(klocalizeQString("File", kComment));
    file->setObjectName(QStringLiteral("fileMenu"));
    QMenu* newConnection = file->addMenu(klocalizeQString("New connection", kComment));
    newConnection->setObjectName(QStringLiteral("newConnectionMenu"));
    newConnection->addAction(item("newVNC"));
    newConnection->addAction(item("newRDP"));
    if (m_cloud)
        newConnection->addAction(item("newVUNE"));
    file->addAction(item("newGroup"));
    file->addSeparator();
    m_recentMenu = file->addMenu(klocalizeQString("Recent connections", "Main Window - menu item"));
    m_recentMenu->setObjectName(QStringLiteral("recentConnectionsMenu"));
    // The recent connections are filled in as the menu opens, so the list does not have to be kept
    // current in between.
    connect(m_recentMenu, &QMenu::aboutToShow, this, &VLMainWindow::connectMenuIsAboutToShow);
    file->addSeparator();
    file->addAction(item("importFiles"));
    file->addSeparator();
    file->addAction(item("playRecording"));
    file->addSeparator();
    if (m_cloud) {
        file->addAction(item("importLegacyStorage"));
        file->addSeparator();
    }
    file->addAction(item("closeWindow"));
    file->addAction(item("quit"));

    QMenu* edit = menuBar()->addMenu(klocalizeQString("Edit", kComment));
    edit->setObjectName(QStringLiteral("editMenu"));
    edit->addAction(item("renameGroup"));
    edit->addSeparator();
    edit->addAction(item("selectAll"));
    edit->addSeparator();
    edit->addAction(item("preferences"));

    QMenu* view = menuBar()->addMenu(klocalizeQString("View", kComment));
    view->setObjectName(QStringLiteral("viewMenu"));
    for (const char* name : {"tableMode", "listMode", "gridMode"})
        view->addAction(item(name));
    view->addSeparator();
    QMenu* columns = view->addMenu(klocalizeQString("Columns", "[qt] Main Window - menu item"));
    columns->setObjectName(QStringLiteral("columnsMenu"));
    for (const char* name : {"osColumn", "usernameColumn", "protocolsColumn"})
        columns->addAction(item(name));
    view->addSeparator();
    for (const char* name : {"sortByName", "sortByAddress", "sortByOnlineStatus", "sortByOS", "sortByProtocols"})
        view->addAction(item(name));
    view->addSeparator();
    view->addAction(item("search"));
    view->addSeparator();
    view->addAction(item("showGroupPanel"));
    view->addAction(item("hideGroupPanel"));

    // Left empty here; updateActionMenu fills it for the current selection and returns early as
    // long as this menu does not exist.
    m_actionsMenu = menuBar()->addMenu(klocalizeQString("Actions", kComment));
    m_actionsMenu->setObjectName(QStringLiteral("actionsMenu"));

    createWindowMenu();

    if (m_cloud) {
        QMenu* account = menuBar()->addMenu(klocalizeQString("Account", kComment));
        account->setObjectName(QStringLiteral("accountMenu"));
        account->addAction(item("accountStatus"));
        account->addSeparator();
        account->addAction(item("openHub"));
        account->addAction(item("logIn"));
        account->addAction(item("logOut"));
    }

    QMenu* help = menuBar()->addMenu(klocalizeQString("Help", kComment));
    help->setObjectName(QStringLiteral("helpMenu"));
    for (const char* name : {"help", "sendFeedback", "support", "checkForUpdates"})
        help->addAction(item(name));
    help->addSeparator();
    help->addAction(item("like"));
    help->addAction(item("follow"));
    help->addSeparator();
    help->addAction(item("about"));
}

// Fixed entries stand above m_windowListSeparator and those of open windows are appended below it.
// The separator stays hidden while there are none.
void VLMainWindow::createWindowMenu() {
    m_windowMenu = menuBar()->addMenu(klocalizeQString("Window", kComment));
    m_windowMenu->setObjectName(QStringLiteral("windowMenu"));
    connect(m_windowMenu, &QMenu::aboutToShow, this, &VLMainWindow::windowMenuAboutToShowSlot);
    QAction* transfers =
        addAction("fileTransfers", klocalizeQString("File transfers", kComment), VLActionShowFileTransferWindow);
    QAction* chat = m_cloud ? addAction("chat", klocalizeQString("Chat", kComment), VLActionShowChatWindow) : nullptr;
    // Two parallel lists: the action at an index belongs to the window item at the same index.
    // Whatever adds to or removes from one must do the same to the other.
    m_windowActions.clear();
    m_windowItems.clear();
    QAction* front = addSlotAction("bringAllToFront", klocalizeQString("Bring all to front", kComment),
                                   &VLMainWindow::bringAllToFrontSlot);
    m_windowMenu->addAction(transfers);
    if (chat)
        m_windowMenu->addAction(chat);
    m_windowMenu->addSeparator();
    m_windowMenu->addAction(front);
    m_windowListSeparator = m_windowMenu->addSeparator();
    m_windowListSeparator->setVisible(false);
}

// ---- Layout

void VLMainWindow::buildLayout() {
    // Sidebar and server page are both made and connected before the first group is selected. The
    // slots they call use both, so a selection made earlier would reach a page that does not exist
    // yet.
    QWidget* central = new QWidget();
    QHBoxLayout* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new VLSplitter(Qt::Horizontal, central);
    m_splitter->setObjectName(QStringLiteral("mainSplitter"));
    m_splitter->setHandleWidth(1);
    m_splitter->setAcceptDrops(false);
    m_splitter->setStyleSheet(QStringLiteral("QSplitter::handle { background-color: #fff; }"));
    connect(m_splitter, &VLSplitter::splitterMoveStopped, this, &VLMainWindow::splitterMoveStoppedSlot);

    // The first selection: a stored group or all computers, never the cloud, Zezor Evizov or
    // nearby items.
    KSmartPtr<VLNetScanner> all = m_serverList ? m_serverList->allServersScanner() : nullptr;
    // All computers is the starting point. The stored UID replaces it only if it passes the test
    // below: a stored "__sidebar_item_uid_cloud__", for instance, is dropped and all computers are
    // shown.
    KSmartPtr<KString> first = all ? all->uid() : nullptr;
    KSmartPtr<KObject> stored = settings() ? settings()->objectForKey(key("lastScannerUID").get()) : nullptr;
    if (KSmartPtr<KString> last = kQueryClass<KString>(stored.get())) {
        logMessage(kModule, this, kLogDebug, "last scanner uid: [%K].", last.get());
        KSmartPtr<VLNetScanner> nearby = m_serverList ? m_serverList->nearbyScanner() : nullptr;
        KSmartPtr<KString> nearbyUID = nearby ? nearby->uid() : nullptr;
        if (!last->isEqual(key("__sidebar_item_uid_cloud__").get()) &&
            !last->isEqual(key("__sidebar_item_uid_qc__").get()) && !(nearbyUID && last->isEqual(nearbyUID.get())))
            first = last;
    }

    m_sidebar = new VLSidebarViewController(m_serverListView.get(), this);
    connect(m_sidebar, &VLSidebarViewController::scannerChanged, this, &VLMainWindow::switchToScannerSlot);
    connect(m_sidebar, &VLSidebarViewController::scannerRemovalRequested, this,
            &VLMainWindow::scannerRemoveButtonPressedSlot);
    connect(m_sidebar, &VLSidebarViewController::serversDropped, this, &VLMainWindow::serversDroppedSlot);
    connect(m_sidebar, &VLSidebarViewController::scannerChangedState, this,
            [this](KString* uid) { m_serverPage->scannerViewUpdated(uid); });
    m_serverPage = new VLServerViewController(m_serverListView.get(), this);
    m_serverPage->baseWidget()->setMinimumWidth(400);
    connect(m_serverPage, &VLServerViewController::webViewCreated, this, &VLMainWindow::actionWebViewCreatedSlot);
    connect(m_serverPage, &VLServerViewController::selectionChangedSignal, this,
            &VLMainWindow::serverListSelectionChangedSlot);
    connect(m_serverPage, &VLServerViewController::connectionStateChangedSignal, this,
            &VLMainWindow::connectionStateChanged);
    connect(m_serverPage, &VLServerViewController::scannerSelectionRequested, this, [this](KString* uid, bool focus) {
        // Holds a reference to the UID for the whole call, since the selection may replace the
        // string the signal was sent with.
        KSmartPtr<KString> kept = uid;
        selectScannerWithUID(kept.get());
        if (focus)
            m_serverPage->focusSearchField();
    });
    m_splitter->addWidget(m_sidebar->widget());
    m_splitter->addWidget(m_serverPage->baseWidget());
    m_splitter->updateGeometry();
    // Does nothing with a null UID, as when there is no server list. Otherwise it ends in
    // switchToScannerSlot, which also stores the UID as the last one.
    selectScannerWithUID(first.get());
    // Extra width goes to the server page while the group panel keeps its size. The panel may be
    // dragged down to nothing, which splitterMoveStoppedSlot then records as hidden; the server
    // page cannot be collapsed.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setCollapsible(0, true);
    m_splitter->setCollapsible(1, false);
    connect(m_splitter, &QSplitter::splitterMoved, this, &VLMainWindow::splitterMovedSlot);
    layout->addWidget(m_splitter);
    setMinimumHeight(kMinimumHeight);
    setCentralWidget(central);
}

// Sets the field alone. Sidebar and page do not follow; selectScannerWithUID is the call that
// moves all three.
void VLMainWindow::setCurrentScannerUID(KString* uid) { m_currentScannerUID = uid; }

// The account menu has its own null tests, and the sidebar is tested here, so the call is harmless
// before the layout exists.
void VLMainWindow::cloudConnectionStateChanged() {
    updateAccountMenu();
    if (m_sidebar)
        m_sidebar->updateCloudItem();
}

void VLMainWindow::cloudStatusChanged() {
    if (QAction* import = actionNamed(QStringLiteral("importLegacyStorage")))
        import->setEnabled(m_serverList && m_serverList->needsLocalStorageImport());
}

// Chooses the text and the visible entries from the cloud state. 0 and 1 offer the login, 3 shows
// the e-mail address with the hub and the logout, 13 offers only the logout. Other states show
// their description and keep the login. No cloud scanner counts as state 0.
void VLMainWindow::updateAccountMenu() {
    QAction* status = actionNamed(QStringLiteral("accountStatus"));
    QAction* hub = actionNamed(QStringLiteral("openHub"));
    QAction* logIn = actionNamed(QStringLiteral("logIn"));
    QAction* logOut = actionNamed(QStringLiteral("logOut"));
    if (!m_cloud || !status || !hub || !logIn || !logOut)
        return;
    KSmartPtr<VLNetScannerInet> cloud = m_serverList ? m_serverList->cloudScanner() : nullptr;
    const int32_t state = cloud ? cloud->cloudState() : 0;
    logMessage(kModule, this, kLogDebug, "account menu for cloud state %d.", state);
    QString text;
    bool showHub = false;
    bool showLogIn = true;
    bool showLogOut = false;
    if (state == 0 || state == 1) {
        text = klocalizeQString("Not logged in", kComment);
    } else if (state == 3) {
        KSmartPtr<VLGSConnection> connection = VLGSConnection::sharedConnection();
        KSmartPtr<KString> email = connection ? connection->userEmail() : nullptr;
        text = klocalizeQString("Logged in: %1", kComment).arg(textOf(email.get()));
        showHub = true;
        showLogIn = false;
        showLogOut = true;
    } else if (state == 13) {
        text = klocalizeQString("Confirm Required", kComment);
        showLogIn = false;
        showLogOut = true;
    } else {
        KSmartPtr<KString> description = VLNetScannerInet::stateDescription(state);
        // A state without a description is shown by its number: 42 would read "Unknown status
        // (42)".
        text = description ? textOf(description.get()) : QStringLiteral("Unknown status (%1)").arg(state);
    }
    status->setText(text);
    hub->setVisible(showHub);
    logIn->setVisible(showLogIn);
    logOut->setVisible(showLogOut);
}

// ---- Life cycle

void VLMainWindow::activateMainWindow() {
    // Used for the first showing and for each later call to the front. Fitting to the screen,
    // maximizing and restoring the scroll position belong to the first call alone, because
    // m_firstActivation is cleared at the end.
    logMessage(kModule, this, kLogDebug, "activating main window.");
    if (m_firstActivation)
        fitIntoWorkArea();
    if (m_firstActivation && m_wasMaximized)
        showMaximized();
    else
        show();
    raise();
    // A window that was minimized stays so after show and raise; showNormal brings it back.
    if (isMinimized())
        showNormal();
    activateWindow();
    if (m_firstActivation) {
        // Scrolling to the selection would override the offset restored below, so it is switched
        // off first. switchToScannerSlot switches it on again at the next change of group.
        m_serverPage->setScrollToSelectionOnRestore(false);
        KSmartPtr<KObject> offset = settings() ? settings()->objectForKey(key("lastServerTableOffset").get()) : nullptr;
        if (KNumber* number = kQueryClass<KNumber>(offset.get())) {
            logMessage(kModule, this, kLogDebug, "restoring table offset to [%d].", number->intValue());
            m_serverPage->setTableScrollOffset(number->intValue());
        }
        m_serverPage->focusTable();
    }
    m_firstActivation = false;
}

// Shrinks the window to the available area of its screen, but not below its minimum size. With an
// area of 1280 x 720 and a frame of 0 x 30, a window of 1400 x 900 becomes 1280 x 690. A window
// that already fits is not moved either.
void VLMainWindow::fitIntoWorkArea() {
    QScreen* screen = QGuiApplication::screenAt(geometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame the window manager adds around the client area.
    const QSize frame = frameGeometry().size() - geometry().size();
    const int width = std::max(minimumWidth(), std::min(this->width(), area.width() - frame.width()));
    const int height = std::max(minimumHeight(), std::min(this->height(), area.height() - frame.height()));
    if (width == this->width() && height == this->height())
        return;
    logMessage(kModule, this, kLogDebug, "fitting window into work area: [%d] x [%d].", width, height);
    // The size before and after the fit are kept for destroy, which compares them to tell a fit
    // from a resize by the user.
    m_sizeBeforeFit = size();
    resize(width, height);
    m_fittedSize = QSize(width, height);
    // QRect::right() is left + width - 1, so 1 is added to get the edge: an area 1280 wide
    // starting at 0 has right() 1279. The outer max wins when the window is larger than the area,
    // so its top left corner stays reachable.
    move(std::max(area.left(), std::min(x(), area.right() + 1 - width - frame.width())),
         std::max(area.top(), std::min(y(), area.bottom() + 1 - height - frame.height())));
}

// Saves the window's state to the settings and forgets the window entries; the object itself is
// not deleted here.
void VLMainWindow::destroy() {
    logMessage(kModule, this, kLogDebug, "destroying.");
    // For example, a window of 1400 x 900 fitted to 1280 x 690 and not touched is stored as 1400 x
    // 900. If the user then drags it to 1200 x 690, the sizes differ and 1200 x 690 is stored.
    QSize current = geometry().size();
    // A window fitted into a smaller screen and left so keeps the size the user gave it.
    if (m_fittedSize.isValid() && current == m_fittedSize && !isMaximized())
        current = m_sizeBeforeFit;
    logMessage(kModule, this, kLogDebug, "saving window state: size [%d] x [%d], scanner panel [%d].", current.width(),
               current.height(), m_scannerPanelWidth);
    if (KSmartPtr<KAppSettings> store = settings()) {
        store->setIntForKey(current.width(), key("mac.mainWindowWidth").get());
        store->setIntForKey(current.height(), key("mac.mainWindowHeight").get());
        // The width last set with the splitter, not the current one: a hidden panel still stores
        // the width it will come back with.
        store->setIntForKey(m_scannerPanelWidth, key("mac.scannerPanelWidth").get());
        store->setBoolForKey(isMaximized(), key("mac.mainWindowWasMaximized").get());
        store->synchronize();
    }
    m_serverPage->saveTableColumnsState();
    const int offset = m_serverPage->tableScrollOffset();
    logMessage(kModule, this, kLogDebug, "saving last server table offset: %d.", offset);
    if (KSmartPtr<KAppSettings> store = settings()) {
        store->setObjectForKey(KNumber::numberWithInt(offset).get(), key("lastServerTableOffset").get());
        store->synchronize();
    }
    // After this a removeWindowMenuEntry call for a window that closes late finds no entry and
    // returns. The actions are children of the window and are deleted with it.
    m_windowActions.clear();
    m_windowItems.clear();
}

bool VLMainWindow::nativeEvent(const QByteArray& eventType, void* message, long* result) {
    // The window manager announces the frame it puts around the window in a property: the frame's
    // size is read again when a property of the window changes, not on every event.
    if (eventType == "xcb_generic_event_t" && message) {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit of response_type marks an event sent by another client, so it is masked off
        // before the type is compared. The window id is compared too, because the handler may also
        // be given events of other windows.
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
            reinterpret_cast<const xcb_property_notify_event_t*>(event)->window == winId()) {
            if (KSmartPtr<VLWindowServerInfo> info = VLWindowServerInfo::sharedInfo())
                info->updateFrameExtents(static_cast<unsigned long>(winId()));
        }
    }
    // The event is always passed on: reading the frame does not consume it.
    return QMainWindow::nativeEvent(eventType, message, result);
}

// ---- Settings

void VLMainWindow::applyAppSettings(bool force) {
    // Reads the settings and applies only what differs from the m_applied... fields, or everything
    // when forced or at the first run. While this flag is up, sortTypeChanged returns at once, so
    // controls updated here do not act as if the user had chosen something.
    m_applyingSettings = true;
    KSmartPtr<KAppSettings> store = settings();
    // hasObjectForKey tells an absent setting from a stored false or 0, so the fallback is used
    // just for the absent one.
    auto flag = [&store](const char* name, bool fallback) {
        KSmartPtr<KString> k = key(name);
        return store && store->hasObjectForKey(k.get()) ? store->boolForKey(k.get()) : fallback;
    };
    auto number = [&store](const char* name, int fallback) {
        KSmartPtr<KString> k = key(name);
        return store && store->hasObjectForKey(k.get()) ? store->intForKey(k.get()) : fallback;
    };
    // 0 is the table, 1 the list and 2 the grid. Another value is shown as the list, though
    // m_appliedListMode keeps the value as read.
    const int mode = number("mac.serverListMode", 1);
    // 0 to 4 are the sort keys in the order of the sorts array below; 5 to 9 are the same keys
    // with the order flag set. So 3 and 8 both sort by OS, and 4 and 9 by protocols.
    int sortType = number("mac.serversSortType", 2);
    const bool panel = flag("mac.showScannerList", true);
    const bool username = flag("isShowingUsernameColumn", true);
    const bool os = flag("isShowingOSColumn", true);
    const bool protocols = flag("isShowingProtocolsColumn", true);
    const bool tray = flag("isShowingIconInMenubar", false);
    const bool all = force || !m_settingsApplied;
    logMessage(kModule, this, kLogDebug, "app settings changed.");
    // A sort by a hidden column falls back to the name. Forced (at set-up), everything else is
    // still applied; otherwise the settings change of the fallback comes back here.
    const bool hiddenSort =
        (!os && (sortType == 3 || sortType == 8)) || (!protocols && (sortType == 4 || sortType == 9));
    if (hiddenSort) {
        if (!force) {
            // Sorting by name changes the setting, and that change comes back here.
            m_applyingSettings = false;
            // The flag has to be down by now, otherwise sortTypeChanged would return before asking
            // for the sort by name.
            sortTypeChanged(0);
            // None of the m_applied... fields has been touched yet, so the next run still sees
            // every difference and applies it.
            return;
        }
        // The set-up cannot wait for a second run: the setting is corrected directly and the rest
        // goes on with the local value 0.
        if (KSmartPtr<VLAppSettingsController> controller = VLAppSettingsController::sharedController())
            controller->setIntegerSetting(key("mac.serversSortType").get(), 0);
        sortType = 0;
    }

    // Must be worked out before m_appliedListMode is updated. The order flag counts only in the
    // table, so going from the table to the list with sort type 7 changes the sorting although the
    // sort type is the same.
    const bool tableModeSwitched = mode != m_appliedListMode && (mode == 0 || m_appliedListMode == 0);
    if (all || mode != m_appliedListMode) {
        if (m_serverPage)
            m_serverPage->setViewMode(mode >= 0 && mode <= 2 ? mode : 1);
        const char* names[] = {"tableMode", "listMode", "gridMode"};
        if (QAction* item = actionNamed(QString::fromLatin1(names[mode >= 0 && mode <= 2 ? mode : 1])))
            item->setChecked(true);
        m_appliedListMode = mode;
    }
    if (all || username != m_appliedUsernameColumn || os != m_appliedOSColumn ||
        protocols != m_appliedProtocolsColumn || sortType != m_appliedSortType || tableModeSwitched) {
        actionNamed(QStringLiteral("usernameColumn"))->setChecked(username);
        actionNamed(QStringLiteral("osColumn"))->setChecked(os);
        actionNamed(QStringLiteral("protocolsColumn"))->setChecked(protocols);
        if (m_serverPage) {
            m_serverPage->setUsernameColumnVisible(username);
            m_serverPage->setOSColumnVisible(os);
            m_serverPage->setProtocolsColumnVisible(protocols);
        }
        // The sort by a hidden column is taken out of the menu together with its shortcut, which
        // would otherwise bring back the sort refused above.
        QAction* byOS = actionNamed(QStringLiteral("sortByOS"));
        QAction* byProtocols = actionNamed(QStringLiteral("sortByProtocols"));
        byOS->setEnabled(os);
        byOS->setVisible(os);
        byProtocols->setEnabled(protocols);
        byProtocols->setVisible(protocols);
        const char* sorts[] = {"sortByName", "sortByAddress", "sortByOnlineStatus", "sortByOS", "sortByProtocols"};
        // Brings any stored number into 0 to 4. In C++ the remainder of a negative number is
        // negative or zero, so 5 is added: 7 gives 2, and -1 gives (-1 + 5) % 5 = 4.
        const int sortKey = ((sortType % 5) + 5) % 5;
        if (m_serverListView)
            m_serverListView->setSortType(sortKey, sortType > 4 && mode == 0);
        // The rows follow the new order at once, also before anyone listens to the sections (the
        // first settings, at set-up), so that a row always shows the computer it stands for.
        if (m_serverPage)
            m_serverPage->scannerViewUpdated(m_serverPage->model()->currentScannerUID().get());
        actionNamed(QString::fromLatin1(sorts[sortKey]))->setChecked(true);
        // The header's arrow follows a sort chosen in the menu.
        if (m_serverPage)
            m_serverPage->restoreSortOrder();
        m_appliedUsernameColumn = username;
        m_appliedOSColumn = os;
        m_appliedProtocolsColumn = protocols;
        m_appliedSortType = sortType;
    }
    if (all || panel != m_appliedScannerPanelShown) {
        // Exactly one of the two entries is visible, which their common shortcut needs.
        actionNamed(QStringLiteral("showGroupPanel"))->setVisible(!panel);
        actionNamed(QStringLiteral("hideGroupPanel"))->setVisible(panel);
        if (m_splitter) {
            // Before the first layout the splitter may be narrower than the window will be, so the
            // larger width is used. With a total of 1000 and a panel width of 250, above the
            // minimum, the sizes are 250 and 750; for a hidden panel they are 0 and 1000.
            // m_scannerPanelWidth is left alone, so the panel returns with its former width.
            const int total = std::max(m_splitter->width(), m_width);
            const int left = panel ? std::max(m_scannerPanelWidth, kMinimumPanelWidth) : 0;
            m_splitter->setSizes({left, total - left});
        }
        if (m_serverPage)
            m_serverPage->focusTable();
        m_appliedScannerPanelShown = panel;
    }
    if (all || tray != m_appliedTrayIcon) {
        actionNamed(QStringLiteral("closeWindow"))->setVisible(tray);
        m_appliedTrayIcon = tray;
    }
    // Applied at each run without comparing it with an earlier value. An absent setting counts as
    // true.
    if (m_chatWindow)
        m_chatWindow->setAutoShowingChatWindow(flag("isAutoShowingChatWindow", true));
    m_settingsApplied = true;
    m_applyingSettings = false;
}

// The row is refreshed and the Actions menu rebuilt, because its Disconnect entry depends on the
// connection state. A null UID is ignored.
void VLMainWindow::connectionStateChanged(KString* serverUID) {
    if (!serverUID)
        return;
    logMessage(kModule, this, kLogDebug, "connection state changed [%K].", serverUID);
    m_serverPage->updateServer(serverUID);
    updateActionMenu();
}

// Rebuilds the whole menu from the server page's action data. It is called whenever the selection,
// a section of the list or a connection state changes, so it must not rely on anything left from
// the last build.
void VLMainWindow::updateActionMenu() {
    if (!m_actionsMenu || !m_serverPage)
        return;
    // An open menu is closed first, since the entries it shows are about to be deleted.
    if (m_actionsMenu->isVisible())
        m_actionsMenu->close();
    // A copy of the list, so the indexes stay valid while actions are taken out of the menu.
    const QList<QAction*> old = m_actionsMenu->actions();
    for (int i = old.size() - 1; i >= 0; --i) {
        m_actionsMenu->removeAction(old.at(i));
        delete old.at(i);
    }
    KSmartPtr<KMutableDictionary> paneData = m_serverPage->actionPaneData();
    KArray* actions =
        paneData ? kQueryClass<KArray>(paneData->objectForKey(key("kVLActionDataActions").get()).get()) : nullptr;
    if (!actions || actions->count() == 0) {
        // With no actions the menu gets one disabled line with the page's message, and the
        // Disconnect entry is not considered.
        KSmartPtr<KString> message =
            paneData ? paneData->stringForKey(key("kVLActionDataEmptyMessage").get()) : nullptr;
        QAction* empty = new QAction(textOf(message.get()), m_actionsMenu);
        empty->setEnabled(false);
        m_actionsMenu->addAction(empty);
        return;
    }
    for (uint64_t i = 0; i < actions->count(); ++i) {
        auto* action = kQueryClass<VLServerAction>(actions->objectPointerAtIndex(i));
        if (!action || !action->name())
            continue;
        const QString name = textOf(action->name());
        // "_flex" and "_separator" are layout marks, not commands: the first is skipped and the
        // second becomes a menu separator.
        if (name == QLatin1String("_flex"))
            continue;
        if (name == QLatin1String("_separator")) {
            m_actionsMenu->addSeparator();
            continue;
        }
        if (name == QLatin1String("edit") && action->info()->boolForKey(key("isMenuOnly").get()))
            continue;
        KSmartPtr<KString> title = VLServerAction::title(action);
        QAction* item = new QAction(textOf(title.get()), m_actionsMenu);
        // The index in the full action array, with skipped elements counted. In an array of three
        // whose second element is "_flex", the third entry still carries 2. actionMenuAction hands
        // this number to the server page, so it must not be the position in the menu.
        item->setData(QVariant::fromValue<qulonglong>(i));
        if (name == QLatin1String("edit"))
            item->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_E));
        connect(item, &QAction::triggered, this, &VLMainWindow::actionMenuAction);
        m_actionsMenu->addAction(item);
    }
    // Ends the live connections of the selected computers, those being made included.
    KSmartPtr<KArray> selected = selectedServerUIDs();
    // One selected computer with a state other than 0 is enough, and the loop stops at it.
    bool live = false;
    for (uint64_t i = 0; selected && i < selected->count() && !live; ++i)
        live = m_serverPage->model()->connectionStateOfServer(
                   kQueryClass<KString>(selected->objectPointerAtIndex(i))) != 0;
    if (!live)
        return;
    m_actionsMenu->addSeparator();
    QAction* disconnect = new QAction(klocalizeQString("Disconnect", kComment), m_actionsMenu);
    disconnect->setObjectName(QStringLiteral("disconnect"));
    connect(disconnect, &QAction::triggered, this, &VLMainWindow::disconnectSelectedSlot);
    m_actionsMenu->addAction(disconnect);
}

// Computers whose state is 0 are passed over, as are entries that are not RFBServerSettings. The
// selection is read again here, not taken from the time the menu was built. Without a dispatcher
// nothing happens.
void VLMainWindow::disconnectSelectedSlot() {
    auto* dispatcher = kQueryClass<VLConnectionDispatcher>(VLDispatcher::sharedDispatcher());
    KSmartPtr<KArray> selected = selectedServerUIDs();
    for (uint64_t i = 0; dispatcher && selected && i < selected->count(); ++i) {
        KString* uid = kQueryClass<KString>(selected->objectPointerAtIndex(i));
        if (m_serverPage->model()->connectionStateOfServer(uid) == 0)
            continue;
        KSmartPtr<VLCommonSettings> server = m_serverPage->model()->serverForUID(uid);
        if (auto* entry = kQueryClass<RFBServerSettings>(server.get())) {
            logAction(kModule, this, "disconnect [%K].", uid);
            dispatcher->disconnectFromServer(entry);
        }
    }
}

void VLMainWindow::actionMenuAction() {
    // The sender is the menu entry, whose data is the action's index set in updateActionMenu.
    auto* item = qobject_cast<QAction*>(sender());
    if (item && m_serverPage)
        m_serverPage->contextMenuActionSlot(static_cast<unsigned int>(item->data().toULongLong()));
}

// Moves the sidebar, m_currentScannerUID and the server page to one group. If the sidebar reports
// the change, switchToScannerSlot has already run by the time of the comparison below, the UIDs
// are equal and the switch is not made twice. If it stays silent, the switch is made here.
void VLMainWindow::selectScannerWithUID(KString* scannerUID) {
    if (!scannerUID)
        return;
    m_sidebar->selectScannerWithUID(scannerUID);
    // The sidebar announces a change of its selection; the window follows it in any case.
    if (!(m_currentScannerUID && m_currentScannerUID->isEqual(scannerUID)))
        switchToScannerSlot(scannerUID);
}

void VLMainWindow::selectScanner(VLNetScanner* scanner) {
    if (scanner)
        selectScannerWithUID(scanner->uid().get());
}

void VLMainWindow::switchToScannerSlot(KString* scannerUID) {
    logAction(kModule, this, "switch to scanner with uid [%K].", scannerUID);
    // Painting is held back until the page has the new group, so the steps in between do not show.
    // Each setUpdatesEnabled(false) needs its true: an early return added in between would leave
    // the window frozen.
    setUpdatesEnabled(false);
    // Set before the page changes, so that slots called during the change already see the new
    // group.
    m_currentScannerUID = scannerUID;
    m_serverPage->setScannerUID(scannerUID);
    updateRenameGroupAction();
    logMessage(kModule, this, kLogDebug, "saving last scanner uid [%K].", scannerUID);
    if (KSmartPtr<KAppSettings> store = settings()) {
        // Stored for whichever item is chosen, the cloud included; buildLayout sorts out those
        // that must not be the first selection.
        store->setObjectForKey(scannerUID, key("lastScannerUID").get());
        store->synchronize();
    }
    m_serverPage->setScrollToSelectionOnRestore(true);
    setUpdatesEnabled(true);
}

// The scanner passed in is not used: the controller removes the group that is selected. The shared
// controller is fetched only when none was set.
void VLMainWindow::scannerRemoveButtonPressedSlot(VLNetScanner* scanner) {
    (void)scanner;
    KSmartPtr<VLMainWindowController> shared = m_controller ? nullptr : VLMainWindowController::sharedController();
    if (auto* controller = kQueryClass<VLMainWindowControllerQt>(m_controller ? m_controller : shared.get()))
        controller->removeSelectedScanner();
}

// All three parts must be given, though the source group serves only for this check: the computers
// are added to the target and keep their other groups.
void VLMainWindow::serversDroppedSlot(const QList<QString>& servers, const QString& fromCategoryUID,
                                      const QString& toCategoryUID) {
    if (servers.isEmpty() || fromCategoryUID.isEmpty() || toCategoryUID.isEmpty())
        return;
    KSmartPtr<KMutableArray> uids = KMutableArray::array();
    for (const QString& uid : servers)
        uids->addObject(kStringFromQString(uid).get());
    KSmartPtr<KString> to = kStringFromQString(toCategoryUID);
    moveServers(uids.get(), to.get());
    // Follows the computers to the target group unless it is already shown, so that the selection
    // below finds them in the list. A target that is not a group leaves the shown group as it is.
    KSmartPtr<VLNetScanner> group = m_serverList ? m_serverList->groupScannerWithUID(to.get()) : nullptr;
    if (group && !(m_currentScannerUID && group->uid() && group->uid()->isEqual(m_currentScannerUID.get())))
        selectScannerWithUID(to.get());
    m_serverPage->selectServers(uids.get());
    m_serverPage->focusTable();
}

// Adds the group to the ones a computer has, rather than replacing them. A computer in A dropped
// on B ends up in A and B; dropping it on B again changes nothing. Elements that are not strings
// are skipped.
void VLMainWindow::moveServers(KArray* serverUIDs, KString* toCategoryUID) {
    if (!serverUIDs || !toCategoryUID || !m_serverList)
        return;
    for (uint64_t i = 0; i < serverUIDs->count(); ++i) {
        KString* uid = kQueryClass<KString>(serverUIDs->objectPointerAtIndex(i));
        if (!uid)
            continue;
        // A cloud computer keeps the groups it has: they come with it, as a stored entry's do.
        KSmartPtr<VLCommonSettings> entry = m_serverList->storedServerWithUID(uid);
        if (!entry)
            entry = m_serverList->serverWithUID(uid);
        // Works on a new array so that the entry's own list is not changed behind its back;
        // setServerGroups makes the change. Without an entry or groups the array holds just the
        // target.
        KSmartPtr<KMutableArray> groups = KMutableArray::array();
        if (KSmartPtr<KArray> current = entry ? entry->categories() : nullptr)
            groups = KMutableArray::arrayWithArray(current.get());
        if (groups->containsObject(toCategoryUID))
            continue;
        groups->addObject(toCategoryUID);
        m_serverList->setServerGroups(groups.get(), uid, true);
    }
}

// The menus follow each change, but the stored selection is left alone while m_restoringSelection
// is set, as it is during set-up.
void VLMainWindow::serverListSelectionChangedSlot() {
    updateRenameGroupAction();
    updateActionMenu();
    if (m_restoringSelection)
        return;
    KSmartPtr<KMutableArray> selected = m_serverPage->selectedServerUIDs();
    logMessage(kModule, this, kLogDebug, "storing servers %K.", static_cast<KObject*>(selected.get()));
    if (KSmartPtr<KAppSettings> store = settings()) {
        // An immutable copy is stored, so later changes to the page's array cannot alter the
        // setting.
        store->setObjectForKey(KArray::arrayWithArray(selected.get()).get(), key("lastServerUids").get());
        store->synchronize();
    }
}

void VLMainWindow::selectServerWithUID(KString* serverUID) {
    if (serverUID)
        m_serverPage->scrollTableToServer(serverUID);
}

KSmartPtr<KArray> VLMainWindow::selectedServerUIDs() { return m_serverPage->selectedServerUIDs(); }

void VLMainWindow::showCloudLoginPage() {
    // Selected before the reload: the server page makes its cloud page the first time the cloud
    // is shown, and a page that does not exist yet cannot reload.
    selectScannerWithUID(key("__sidebar_item_uid_cloud__").get());
    m_serverPage->reloadCloudPage(false);
}

void VLMainWindow::cloudTokensReceived() { m_serverPage->reloadCloudPage(true); }

// ---- Slots

void VLMainWindow::newCategorySlot() {
    logAction(kModule, this, "new category.");
    m_sidebar->addCategory();
}

// Asked again after a change of group, selection, focus or text selection in a line edit, as the
// sidebar's answer can change with these.
void VLMainWindow::updateRenameGroupAction() {
    if (QAction* rename = actionNamed(QStringLiteral("renameGroup")))
        rename->setEnabled(m_sidebar && m_sidebar->canEditCurrentGroup());
}

// Listens to the line edit that has the focus and to no other: the old one is disconnected before
// the new one is connected. Either widget may be null or of another type, in which case its cast
// gives null. The unique connection prevents a second call per change.
void VLMainWindow::qapplicationFocusChangedSlot(QWidget* old, QWidget* now) {
    if (auto* field = qobject_cast<QLineEdit*>(old))
        disconnect(field, &QLineEdit::selectionChanged, this, &VLMainWindow::lineEditSelectionChangedSlot);
    if (auto* field = qobject_cast<QLineEdit*>(now))
        connect(field, &QLineEdit::selectionChanged, this, &VLMainWindow::lineEditSelectionChangedSlot,
                Qt::UniqueConnection);
    updateRenameGroupAction();
}

void VLMainWindow::lineEditSelectionChangedSlot() { updateRenameGroupAction(); }

bool VLMainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only the window's own events are handled, and they are passed on afterwards, so nothing is
    // consumed here.
    if (watched != this)
        return QMainWindow::eventFilter(watched, event);
    const auto listHasFocus = [this] { return m_serverPage->tableHasFocus() || m_sidebar->hasFocus(); };
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::WindowDeactivate:
    case QEvent::NonClientAreaMouseButtonPress:
        if (m_splitter)
            m_splitter->updateGeometry();
        break;
    // Arrives before the key press and records whether Ctrl, Alt or Meta is down. The release
    // alone would not tell: with Ctrl+A the user may let go of Ctrl first, and the release of A
    // would then look like a typed letter. Shift does not count, as it is part of typing.
    case QEvent::ShortcutOverride:
        if (listHasFocus())
            m_typeAheadAllowed = !(static_cast<QKeyEvent*>(event)->modifiers() &
                                   (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        break;
    // Typed text goes to the page's search by typing only while the table or the sidebar has the
    // focus. Delete is left out, because it is a command on the list and not a character.
    case QEvent::KeyRelease: {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (keyEvent->key() != Qt::Key_Delete && m_typeAheadAllowed && listHasFocus())
            m_serverPage->handleTypedText(keyEvent->text());
        break;
    }
    case QEvent::WindowStateChange:
        // Applies to a window back at its normal size; minimized and maximized states are skipped.
        if (m_splitter && !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
            const QList<int> sizes = m_splitter->sizes();
            m_splitter->setSizes(sizes);
            // QSplitter::setSizes does not emit splitterMoved, so the slot is called by hand to
            // bring m_scannerPanelWidth in line with the real size.
            if (!sizes.isEmpty())
                splitterMovedSlot(sizes.first(), 1);
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Dropped connection files

void VLMainWindow::dragEnterEvent(QDragEnterEvent* event) { event->acceptProposedAction(); }

// A drag is accepted whatever it carries; whether it holds files is checked on the drop.
void VLMainWindow::dragMoveEvent(QDragMoveEvent* event) { event->acceptProposedAction(); }

void VLMainWindow::dragLeaveEvent(QDragLeaveEvent* event) { event->accept(); }

// Each dropped local file is turned into an entry by the dispatcher, and the resulting computers
// are then selected together.
void VLMainWindow::dropEvent(QDropEvent* event) {
    const QMimeData* mime = event->mimeData();
    if (!mime || !mime->hasUrls())
        return;
    auto* dispatcher = kQueryClass<VLConnectionDispatcher>(VLDispatcher::sharedDispatcher());
    KSmartPtr<KMutableArray> uids = KMutableArray::array();
    for (const QUrl& url : mime->urls()) {
        // Empty for a URL that is not a local file, such as an http link, which is skipped.
        const QString path = url.toLocalFile();
        if (path.isEmpty() || !dispatcher)
            continue;
        logAction(kModule, this, "file dropped [%s].", path.toUtf8().constData());
        KSmartPtr<RFBServerSettings> entry = dispatcher->connectionFromFile(kStringFromQString(path).get(), true);
        KSmartPtr<KString> uid = entry ? entry->serverUid() : nullptr;
        // Two files that lead to the same entry count once. A file that gives no entry adds
        // nothing.
        if (uid && !uids->containsObject(uid.get()))
            uids->addObject(uid.get());
    }
    event->acceptProposedAction();
    if (uids->count() == 0)
        return;
    // The group shown may not contain the dropped computers, so all computers are shown before
    // selecting them.
    if (KSmartPtr<VLNetScanner> all = m_serverList ? m_serverList->allServersScanner() : nullptr)
        selectScannerWithUID(all->uid().get());
    m_serverPage->selectServers(uids.get());
    m_serverPage->focusTable();
}

void VLMainWindow::renameCurrentScannerSlot() {
    logAction(kModule, this, "rename group.");
    m_sidebar->renameSelectedGroup();
}

void VLMainWindow::selectAllSlot() {
    logAction(kModule, this, "select all.");
    m_serverPage->selectAll();
}

// Closes the window only, whereas exitSlot asks the platform helper to quit the application.
void VLMainWindow::closeSlot() { close(); }

void VLMainWindow::exitSlot() {
    logAction(kModule, this, "exit.");
    if (KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper())
        helper->quitApplication(true);
}

void VLMainWindow::helpSlot() {
    logAction(kModule, this, "help.");
    if (KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper())
        helper->openHelpPage();
}

void VLMainWindow::focusOnSearchFieldSlot() { m_serverPage->focusSearchField(); }

void VLMainWindow::showChatAction() {
    logAction(kModule, this, "show chat.");
    if (m_chatWindow)
        m_chatWindow->showChatWindow();
}

// The conversation is chosen before the window is shown. Without a chat the call does nothing.
void VLMainWindow::startChatWithServer(KString* machineUID) {
    if (!m_chatWindow)
        return;
    m_chatWindow->chatWithComputer(machineUID);
    m_chatWindow->showChatWindow();
}

// Only the setting is written. The panel itself moves when the changed setting reaches
// applyAppSettings, which keeps the menu entries and the splitter in step.
void VLMainWindow::toggleScannerPanelViewMode(bool state) {
    logAction(kModule, this, "scanner list shown [%d].", state ? 1 : 0);
    if (KSmartPtr<VLAppSettingsController> controller = VLAppSettingsController::sharedController())
        controller->setBoolSetting(key("mac.showScannerList").get(), state);
}

// Called with an index from 0 to 4 in the order of the table below, which matches the sort keys of
// applyAppSettings. Another index performs no action, but the selection is still restored. The
// action changes the setting, and the new order arrives through applyAppSettings.
void VLMainWindow::sortTypeChanged(int index) {
    logAction(kModule, this, "sort type changed, index [%d].", index);
    if (m_applyingSettings)
        return;
    const int32_t actions[] = {VLActionSortByName, VLActionSortByAddress, VLActionSortByOnlineStatus, VLActionSortByOS,
                               VLActionSortByProtocols};
    if (index >= 0 && index < 5)
        if (KSmartPtr<VLActionsController> controller = VLActionsController::sharedController())
            controller->performAction(actions[index]);
    if (m_serverPage)
        m_serverPage->restoreSelection();
}

void VLMainWindow::splitterMovedSlot(int pos, int index) {
    (void)index;
    // Dragging the handle to 0 stores kMinimumPanelWidth, so a panel collapsed this way has a
    // usable width when it is shown again.
    m_scannerPanelWidth = std::max(pos, kMinimumPanelWidth);
}

// A first size of 0 means the user collapsed the panel, and the setting becomes hidden; any other
// size makes it shown.
void VLMainWindow::splitterMoveStoppedSlot() {
    const QList<int> sizes = m_splitter->sizes();
    toggleScannerPanelViewMode(!sizes.isEmpty() && sizes.first() != 0);
}

void VLMainWindow::serverListUpdatedStoredScannerList() {
    // Selecting again in the sidebar focuses it; a change of the groups that the user did not make
    // here (a storage loaded, an entry added from elsewhere) leaves the keyboard where it was.
    struct KeepFocus {
        // A QPointer turns null if its widget is deleted while the groups reload, so the
        // destructor does not touch a dead widget. As a destructor it also covers the early
        // returns below.
        QPointer<QWidget> widget;
        ~KeepFocus() {
            if (widget && QApplication::focusWidget() != widget)
                widget->setFocus(Qt::OtherFocusReason);
        }
    } keep{QApplication::focusWidget()};
    // Must come first: the lookups and selections after it refer to the groups as they are now.
    m_sidebar->reloadGroups();
    KSmartPtr<VLNetScanner> scanner =
        m_serverList && m_currentScannerUID ? m_serverList->scannerWithUID(m_currentScannerUID.get()) : nullptr;
    KSmartPtr<VLNetScanner> all = m_serverList ? m_serverList->allServersScanner() : nullptr;
    // These two sidebar items can be current without a scanner in the list. A missing scanner is
    // therefore no sign that the item has gone, and the selection stays on them.
    const bool pseudo = m_currentScannerUID && (m_currentScannerUID->isEqual(key("__sidebar_item_uid_cloud__").get()) ||
                                                m_currentScannerUID->isEqual(key("__sidebar_item_uid_qc__").get()));
    if (!scanner && pseudo)
        return;
    if ((!scanner || scanner->group() != 0) && all) {
        // The current group no longer exists, or its scanner has a group() other than 0: all
        // computers are shown instead. The call goes through switchToScannerSlot, so the page
        // follows.
        selectScannerWithUID(all->uid().get());
        return;
    }
    // The reloaded list shows the group selected again.
    m_sidebar->selectScannerWithUID(m_currentScannerUID.get());
    // The UID may be the same as before, but the content of the group can have changed with the
    // reload, so the page is given it again and then gets its selection back.
    m_serverPage->setScannerUID(m_currentScannerUID.get());
    m_serverPage->restoreSelection();
}

// A section without a scanner is ignored. The Actions menu is rebuilt last, once the page has the
// new rows.
void VLMainWindow::serverListUpdatedScannerView(VLNetScannerView* section) {
    KSmartPtr<VLNetScanner> scanner = section ? section->scanner() : nullptr;
    if (!scanner)
        return;
    // The group's count in the sidebar follows its section as the list does.
    m_sidebar->scannerViewUpdated(section);
    m_serverPage->scannerViewUpdated(scanner->uid().get());
    updateActionMenu();
}

void VLMainWindow::connectMenuIsAboutToShow() {
    // The tray menu's controller fills this menu, so the entries of the recent connections come
    // from one place.
    if (KSmartPtr<VLTrayMenuController> tray = VLTrayMenuController::sharedController())
        tray->fillConnectMenu(m_recentMenu);
}

// ---- Window list

bool VLMainWindow::addWindowMenuEntry(VLWindowMenuItem* item) {
    // True only when an entry was really added. Null, an empty title and an item already listed
    // give false; actionWebViewCreatedSlot uses this to connect the close signal just once.
    logMessage(kModule, this, kLogDebug, "adding viewer {%p} to windows menu.", static_cast<void*>(item));
    if (!item)
        return false;
    const QString title = item->windowTitle();
    if (title.isEmpty() || m_windowItems.contains(item))
        return false;
    QAction* action = new QAction(title, this);
    connect(action, &QAction::triggered, this, &VLMainWindow::bringViewerToFrontSlot);
    // Appended to both lists in one go, so that the two indexes agree.
    m_windowActions.append(action);
    m_windowItems.append(item);
    m_windowMenu->addAction(action);
    m_windowListSeparator->setVisible(true);
    return true;
}

// The item is looked up by its address and not called, so its title no longer matters. It is not
// owned by the window and is not deleted; the menu action is.
void VLMainWindow::removeWindowMenuEntry(VLWindowMenuItem* item) {
    logMessage(kModule, this, kLogDebug, "removing viewer {%p} from windows menu.", static_cast<void*>(item));
    const int index = m_windowItems.indexOf(item);
    if (index < 0) {
        logMessage(kModule, this, kLogDebug, "no metadata for {%p}.", static_cast<void*>(item));
        return;
    }
    m_windowItems.removeAt(index);
    // The same index in both lists: taking out only one would make later entries bring the wrong
    // window to the front.
    QAction* action = m_windowActions.takeAt(index);
    m_windowMenu->removeAction(action);
    delete action;
    if (m_windowActions.isEmpty())
        m_windowListSeparator->setVisible(false);
}

namespace {

// Finds the menu side of a window object, or null for other kinds. The conversion can change the
// address, so opening and closing both have to go through here for removeWindowMenuEntry to find
// what was added.
VLWindowMenuItem* windowMenuItemOf(KObject* object) {
    if (VLQtViewer* viewer = kQueryClass<VLQtViewer>(object))
        return viewer;
    if (VLQtMultiViewer* multiViewer = kQueryClass<VLQtMultiViewer>(object))
        return multiViewer;
    // A file manager window is known by its class name alone: its library is not this one's.
    if (object && std::strcmp(object->className(), VLFileManagerWindowObject_statics::typeNameVal) == 0)
        return dynamic_cast<VLWindowMenuItem*>(object);
    return nullptr;
}

}  // namespace

// A window of a kind windowMenuItemOf does not know gets no entry and is ignored again when it
// closes.
void VLMainWindow::viewerWindowOpened(KObject* window) {
    if (VLWindowMenuItem* item = windowMenuItemOf(window))
        addWindowMenuEntry(item);
}

void VLMainWindow::viewerWindowClosed(KObject* window) {
    if (VLWindowMenuItem* item = windowMenuItemOf(window))
        removeWindowMenuEntry(item);
}

void VLMainWindow::startHubAction(KString* machineUID, KString* action) {
    m_serverPage->openHubPage(machineUID, action);
}

// The close signal is connected only if the entry was added, and it leads to the removal of that
// entry. Without it the lists would keep a pointer to a closed window.
void VLMainWindow::actionWebViewCreatedSlot(VLCloudPageWebViewWindow* window) {
    if (window && addWindowMenuEntry(window))
        connect(window, &VLCloudPageWebViewWindow::closeSignal, this, &VLMainWindow::actionWebViewClosedSlot);
}

void VLMainWindow::actionWebViewClosedSlot() {
    // The sender identifies the closing window, so this slot works only when called through the
    // signal.
    if (auto* window = qobject_cast<VLCloudPageWebViewWindow*>(sender()))
        removeWindowMenuEntry(window);
}

void VLMainWindow::windowMenuAboutToShowSlot() {
    // Titles can change while a window is open, so they are read again each time the menu is about
    // to show.
    for (int i = 0; i < m_windowItems.size(); i++) {
        logMessage(kModule, this, kLogDebug, "checking {%p} title.", static_cast<void*>(m_windowItems[i]));
        m_windowActions[i]->setText(m_windowItems[i]->windowTitle());
    }
}

void VLMainWindow::bringViewerToFrontSlot() {
    logAction(kModule, this, "bring viewer window to front.");
    // The position of the triggered action gives the window item. A sender that is not in the list
    // gives -1 and nothing happens.
    const int index = m_windowActions.indexOf(qobject_cast<QAction*>(sender()));
    if (index >= 0)
        m_windowItems[index]->bringToFront();
}

void VLMainWindow::bringAllToFrontSlot() {
    logAction(kModule, this, "bring all windows to front.");
    for (VLWindowMenuItem* item : m_windowItems)
        item->bringToFront();
}
