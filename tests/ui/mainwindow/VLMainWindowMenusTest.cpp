// The main window's menus: every item in its menu with its command, the view items doing what
// they name through the actions controller and the settings, and the Window menu's list with the
// cloud's hub windows.
#include "MainWindowTestSupport.h"

#include "Sanitizers.h"
#include "VLQtMultiViewer.h"
#include "VLQtViewer.h"
#include "core/KClassFactory.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "dispatcher/MVLMultiViewerFrontDelegate.h"
#include "entries/VLGlobalPolicy.h"
#include "mainwindow/VLCloudPageWebViewWindow.h"
#include "mainwindow/VLServerViewController.h"
#include "requesters/VLSessionRequest.h"
#include "shell/VLActionIdentifiers.h"
#include "shell/VLWindowMenuItem.h"
#include "widgets/VLSplitter.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::string> gMainWindowLog;

// A plain function has nowhere to keep what it collects, hence the global list. Messages of other
// modules are dropped, and the null checks come first because building a std::string from a null
// pointer is undefined.
void collectMainWindowLog(int32_t, const char* module, const void*, const char* message) {
    if (module && std::string(module) == "MainWindow" && message)
        gMainWindowLog.emplace_back(message);
}

// The item's menu, by the menus' object names.
QString menuOf(VLMainWindow* window, QAction* action) {
    // findChildren() searches all levels, while actions() lists only a menu's direct entries. An
    // item of a submenu such as "columnsMenu" is therefore reported under the submenu, not under
    // the menu that opens it.
    for (QMenu* menu : window->menuBar()->findChildren<QMenu*>())
        if (menu->actions().contains(action))
            return menu->objectName();
    // An action that sits in no menu gives a null string, which equals none of the menu names
    // expected in the table below.
    return QString();
}

using VLMainWindowMenus = MainWindowFixture;

TEST_F(VLMainWindowMenus, EveryItemSitsInItsMenuWithItsCommand) {
    struct Item {
        const char* name;
        const char* menu;
        int actionID;  // 0: a slot of the window
        // Compared as a beginning only. "Quit ", "Like ", "Follow " and "About " end in a space,
        // and what follows them in the menu is not checked.
        const char* text;
    };
    const Item items[] = {
        {"newVNC", "newConnectionMenu", VLActionNewVNCServer, "VNC..."},
        {"newRDP", "newConnectionMenu", VLActionNewRDPServer, "RDP..."},
        {"newGroup", "fileMenu", VLActionNewCategory, "New group..."},
        {"importFiles", "fileMenu", VLActionImportRDP, "Import .rdp or .vncloc..."},
        {"playRecording", "fileMenu", VLActionPlayRecording, "Play recording..."},
        {"closeWindow", "fileMenu", 0, "Close window"},
        {"quit", "fileMenu", 0, "Quit "},
        {"renameGroup", "editMenu", 0, "Rename group..."},
        {"selectAll", "editMenu", 0, "Select all"},
        {"preferences", "editMenu", VLActionPreferences, "Preferences..."},
        {"tableMode", "viewMenu", VLActionTableMode, "Table"},
        {"listMode", "viewMenu", VLActionListMode, "List"},
        {"gridMode", "viewMenu", VLActionGridMode, "Grid"},
        {"osColumn", "columnsMenu", VLActionToggleOSColumn, "Show OS column"},
        {"usernameColumn", "columnsMenu", VLActionToggleUsernameColumn, "Show Username column"},
        {"protocolsColumn", "columnsMenu", VLActionToggleProtocolsColumn, "Show Protocols column"},
        {"sortByName", "viewMenu", VLActionSortByName, "Sort by name"},
        {"sortByAddress", "viewMenu", VLActionSortByAddress, "Sort by address"},
        {"sortByOnlineStatus", "viewMenu", VLActionSortByOnlineStatus, "Sort by online status"},
        {"sortByOS", "viewMenu", VLActionSortByOS, "Sort by OS"},
        {"sortByProtocols", "viewMenu", VLActionSortByProtocols, "Sort by protocols"},
        {"search", "viewMenu", VLActionSearchServers, "Search servers"},
        {"showGroupPanel", "viewMenu", VLActionShowScanners, "Show group panel"},
        {"hideGroupPanel", "viewMenu", VLActionHideScanners, "Hide group panel"},
        {"fileTransfers", "windowMenu", VLActionShowFileTransferWindow, "File transfers"},
        {"bringAllToFront", "windowMenu", 0, "Bring all to front"},
        {"help", "helpMenu", 0, "Help"},
        {"sendFeedback", "helpMenu", VLActionLeaveFeedback, "Send feedback..."},
        {"support", "helpMenu", VLActionContactSupport, "Contact the Support team..."},
        {"checkForUpdates", "helpMenu", VLActionCheckForUpdates, "Check for updates..."},
        {"like", "helpMenu", VLActionFacebook, "Like "},
        {"follow", "helpMenu", VLActionTwitter, "Follow "},
        {"about", "helpMenu", VLActionAbout, "About "},
    };
    TestMainWindowController* c = makeController();
    c->createMainWindow();
    VLMainWindow* window = c->mainWindow();
    for (const Item& item : items) {
        QAction* action = window->actionNamed(QString::fromLatin1(item.name));
        // A missing item ends the test here, since the checks below use the pointer. Those are
        // EXPECTs, so one wrong row doesn't hide the rows after it.
        ASSERT_NE(nullptr, action) << item.name;
        EXPECT_EQ(QString::fromLatin1(item.menu), menuOf(window, action)) << item.name;
        EXPECT_TRUE(action->text().startsWith(QString::fromUtf8(item.text))) << item.name;
        // An absent property also reads as 0 through toInt(), so a row with 0 asks isValid()
        // instead. That tells an item without a command from one that carries the number 0.
        if (item.actionID) {
            EXPECT_EQ(item.actionID, action->property("actionID").toInt()) << item.name;
        } else {
            EXPECT_FALSE(action->property("actionID").isValid()) << item.name;
        }
    }
    // The cloud items must exist exactly when the policy allows the cloud. Comparing the two
    // booleans lets the test hold on machines with either policy.
    const bool cloud = globalPolicyAllowsCloud();
    EXPECT_EQ(cloud, window->actionNamed(QStringLiteral("newVUNE")) != nullptr);
    EXPECT_EQ(cloud, window->actionNamed(QStringLiteral("logIn")) != nullptr);
    EXPECT_EQ(cloud, window->actionNamed(QStringLiteral("chat")) != nullptr);
    EXPECT_EQ(QKeySequence(Qt::CTRL + Qt::Key_1), window->actionNamed(QStringLiteral("tableMode"))->shortcut());
    EXPECT_EQ(QKeySequence(Qt::Key_F1), window->actionNamed(QStringLiteral("help"))->shortcut());
}

TEST_F(VLMainWindowMenus, ViewItemsChangeTheSettingsAndTheirCheckMarksFollow) {
    TestMainWindowController* c = makeController();
    c->createMainWindow();
    VLMainWindow* window = c->mainWindow();
    struct Step {
        const char* item;
        const char* key;
        int value;
        const char* checked;  // the item checked afterwards, or null
    };
    // Each row names an item, the key it writes and the number expected there: triggering
    // "sortByOS" must leave 3 under "mac.serversSortType" and check its own mark. The numbers are
    // stored values and don't follow the order of the menu. The last row shows the group panel
    // again, the state from which the hiding below starts.
    const Step steps[] = {
        {"tableMode", "mac.serverListMode", 0, "tableMode"},
        {"gridMode", "mac.serverListMode", 2, "gridMode"},
        {"listMode", "mac.serverListMode", 1, "listMode"},
        {"sortByAddress", "mac.serversSortType", 1, "sortByAddress"},
        {"sortByOS", "mac.serversSortType", 3, "sortByOS"},
        {"sortByName", "mac.serversSortType", 0, "sortByName"},
        {"hideGroupPanel", "mac.showScannerList", 0, nullptr},
        {"showGroupPanel", "mac.showScannerList", 1, nullptr},
    };
    for (const Step& step : steps) {
        window->actionNamed(QString::fromLatin1(step.item))->trigger();
        // No events are processed between the trigger and this read, so the setting must be
        // written before trigger() returns.
        EXPECT_EQ(step.value, settings->intForKey(kstr(step.key).get())) << step.item;
        // The two panel rows hold null because those items are told apart by which one is visible,
        // checked after the loop, and not by a check mark.
        if (step.checked) {
            EXPECT_TRUE(window->actionNamed(QString::fromLatin1(step.checked))->isChecked()) << step.item;
        }
    }
    // The group panel: only the item that applies is there.
    window->actionNamed(QStringLiteral("hideGroupPanel"))->trigger();
    EXPECT_TRUE(window->actionNamed(QStringLiteral("showGroupPanel"))->isVisible());
    EXPECT_FALSE(window->actionNamed(QStringLiteral("hideGroupPanel"))->isVisible());
    // The first pane of the splitter holds the group panel. Its width must be 0 while the panel is
    // hidden; after showing it again the test asks only for a positive width, not a particular
    // one.
    EXPECT_EQ(0, window->splitter()->sizes().value(0));
    window->actionNamed(QStringLiteral("showGroupPanel"))->trigger();
    EXPECT_FALSE(window->actionNamed(QStringLiteral("showGroupPanel"))->isVisible());
    EXPECT_GT(window->splitter()->sizes().value(0), 0);

    // A column toggles, and its sort item goes with it (shown by default, as the program's
    // defaults have it).
    settings->setBoolForKey(true, kstr("isShowingOSColumn").get());
    QAction* osColumn = window->actionNamed(QStringLiteral("osColumn"));
    EXPECT_TRUE(osColumn->isChecked());
    // trigger() flips the mark of a checkable action before the triggered() signal goes out. The
    // stored value, the mark and the visibility of "sortByOS" must all agree afterwards.
    osColumn->trigger();
    EXPECT_FALSE(settings->boolForKey(kstr("isShowingOSColumn").get()));
    EXPECT_FALSE(window->actionNamed(QStringLiteral("osColumn"))->isChecked());
    EXPECT_FALSE(window->actionNamed(QStringLiteral("sortByOS"))->isVisible());
    // Shows the column again, so that its sort item is on offer for the next step.
    osColumn->trigger();
    EXPECT_TRUE(window->actionNamed(QStringLiteral("sortByOS"))->isVisible());

    // Hiding the column the list is sorted by sorts it by name.
    window->actionNamed(QStringLiteral("sortByOS"))->trigger();
    // Without 3 stored here, the 0 expected after hiding the column would prove nothing about the
    // fallback to sorting by name.
    ASSERT_EQ(3, settings->intForKey(kstr("mac.serversSortType").get()));
    // The list outlives a single test, so it is emptied first. The sink is installed around this
    // one trigger and the previous one put back at once, so what is found comes from hiding the
    // column.
    gMainWindowLog.clear();
    KLogSink previous = setLogSink(collectMainWindowLog);
    osColumn->trigger();
    setLogSink(previous);
    // The index in the message is the stored sort type, 0 for the name. The change is thus seen in
    // the log, in the setting and in the check mark.
    EXPECT_NE(std::find(gMainWindowLog.begin(), gMainWindowLog.end(), "action: sort type changed, index [0]."),
              gMainWindowLog.end());
    EXPECT_EQ(0, settings->intForKey(kstr("mac.serversSortType").get()));
    EXPECT_TRUE(window->actionNamed(QStringLiteral("sortByName"))->isChecked());
    // Turns the column back on, undoing the hiding above.
    osColumn->trigger();
}

TEST_F(VLMainWindowMenus, ForcedSettingsApplyEvenWhenNothingChanged) {
    TestMainWindowController* c = makeController();
    c->createMainWindow();
    VLMainWindow* window = c->mainWindow();
    // setChecked() emits toggled() but not triggered(), so the mark moves to the grid without the
    // command running. Mark and stored mode now disagree: an unforced apply finds no changed
    // setting and leaves the mark alone, while a forced one puts it back on the list.
    window->actionNamed(QStringLiteral("gridMode"))->setChecked(true);
    window->applyAppSettings(false);
    EXPECT_TRUE(window->actionNamed(QStringLiteral("gridMode"))->isChecked()) << "nothing changed, nothing applied";
    window->applyAppSettings(true);
    EXPECT_TRUE(window->actionNamed(QStringLiteral("listMode"))->isChecked());
    // The close item is there only with the tray icon.
    EXPECT_FALSE(window->actionNamed(QStringLiteral("closeWindow"))->isVisible());
    // Here a setting really changes, so the unforced apply is enough to bring the close item out.
    settings->setBoolForKey(true, kstr("isShowingIconInMenubar").get());
    window->applyAppSettings(false);
    EXPECT_TRUE(window->actionNamed(QStringLiteral("closeWindow"))->isVisible());
    // Removing the key, instead of storing false, leaves no value of this test behind.
    settings->removeObjectForKey(kstr("isShowingIconInMenubar").get());
}

// A listed window whose title a test can change at will and which counts how often it was raised,
// so that a test can tell which window an entry acted on.
class FakeWindow : public VLWindowMenuItem {
public:
    explicit FakeWindow(const char* text) : title(QString::fromLatin1(text)) {}
    void bringToFront() override { fronts++; }
    QString windowTitle() override { return title; }
    // Changing the field notifies nobody, so the menu learns of a new title only by calling
    // windowTitle() again.
    QString title;
    int fronts = 0;
};

TEST_F(VLMainWindowMenus, TheWindowListStaysParallelAndItsSeparatorFollowsIt) {
    TestMainWindowController* c = makeController();
    c->createMainWindow();
    VLMainWindow* window = c->mainWindow();
    // These live on the stack and end with the test body, while the menu works with their
    // addresses. Each one that gets listed must be removed again before the end.
    FakeWindow first("First"), second("Second"), untitled("");
    // actions() counts hidden items too, so the separator is part of this number whether or not it
    // shows.
    const int before = window->windowMenu()->actions().size();
    EXPECT_TRUE(window->addWindowMenuEntry(&first));
    EXPECT_FALSE(window->addWindowMenuEntry(&first)) << "listed once";
    EXPECT_FALSE(window->addWindowMenuEntry(&untitled));
    EXPECT_TRUE(window->addWindowMenuEntry(&second));
    EXPECT_EQ(before + 2, window->windowMenu()->actions().size());
    // The last action from before the additions. With 5 actions at first, the new entries take
    // indexes 5 and 6 and the separator is at 4.
    QAction* separator = window->windowMenu()->actions().at(before - 1);
    EXPECT_TRUE(separator->isSeparator());
    EXPECT_TRUE(separator->isVisible());

    window->removeWindowMenuEntry(&first);
    // This one was refused above, so its removal must change nothing and must not take another
    // window's entry along.
    window->removeWindowMenuEntry(&untitled);
    second.title = QStringLiteral("Second renamed");
    // Emitting the signal by hand refreshes the titles as opening the menu would, without a popup
    // that waits for input.
    Q_EMIT window->windowMenu()->aboutToShow();
    QAction* entry = window->windowMenu()->actions().last();
    EXPECT_EQ(QStringLiteral("Second renamed"), entry->text());
    // With the first window gone, the remaining entry has moved up a place. If the entries and the
    // windows got out of step, this would raise the wrong window or none, which the two counters
    // reveal.
    entry->trigger();
    EXPECT_EQ(1, second.fronts);
    EXPECT_EQ(0, first.fronts);
    // Only the second window is still listed, so its count goes from 1 to 2.
    window->actionNamed(QStringLiteral("bringAllToFront"))->trigger();
    EXPECT_EQ(2, second.fronts);
    window->removeWindowMenuEntry(&second);
    // The separator is hidden with the last entry but stays in the menu, so the pointer remains
    // usable and the total returns to its first value at the end.
    EXPECT_FALSE(separator->isVisible());

    // Windows of other libraries (the file managers) come and go through the controller.
    c->windowOpened(&first);
    EXPECT_EQ(before + 1, window->windowMenu()->actions().size());
    EXPECT_TRUE(separator->isVisible());
    c->windowClosed(&first);
    EXPECT_EQ(before, window->windowMenu()->actions().size());
}

// Framework objects that stand for windows of other libraries: the file manager's is known by its
// class name; another object, even one that could be listed, is not taken.
template <const char* Name>
class NamedWindowObject : public KInherits<KObject, Name>, public FakeWindow {
public:
    NamedWindowObject() : FakeWindow("Files on far") {}
};
// Supplies a second class name, for an object that is otherwise built exactly like the file
// manager's.
K_CLASS_STATICS(OtherWindowObject);

TEST_F(VLMainWindowMenus, AFileManagerWindowIsListedByItsClassNameOnly) {
    TestMainWindowController* c = makeController();
    c->createMainWindow();
    VLMainWindow* window = c->mainWindow();
    const int before = window->windowMenuEntryCount();
    // It implements the menu item interface just as the accepted object does and differs only in
    // its class name. A check by interface alone would list it.
    auto impostor = kNew<NamedWindowObject<OtherWindowObject_statics::typeNameVal>>();
    c->viewerWindowOpened(impostor.get());
    EXPECT_EQ(before, window->windowMenuEntryCount());

    auto files = kNew<NamedWindowObject<VLFileManagerWindowObject_statics::typeNameVal>>();
    EXPECT_STREQ("VLFXWindow_name", files->className());
    // The menu item part is the second base class of the object. The title and the raise count of
    // 1 below show that the controller reached that part correctly from the object it was given.
    c->viewerWindowOpened(files.get());
    ASSERT_EQ(before + 1, window->windowMenuEntryCount());
    QAction* entry = window->windowMenu()->actions().last();
    Q_EMIT window->windowMenu()->aboutToShow();
    EXPECT_EQ(QStringLiteral("Files on far"), entry->text());
    entry->trigger();
    EXPECT_EQ(1, files->fronts);
    // Must come before the smart pointer lets the object go at the end of the test.
    c->viewerWindowClosed(files.get());
    EXPECT_EQ(before, window->windowMenuEntryCount());
}

K_CLASS_STATICS(QuietMultiViewerController);
// A multi-viewer's controller that takes every report and does nothing with it.
class QuietMultiViewerController : public KInheritsImplements1<KObject, MVLMultiViewerFrontDelegate,
                                                               QuietMultiViewerController_statics::typeNameVal> {
public:
    void itemSelectionChanged(int32_t) override {}
    void itemObserve(int32_t) override {}
    void itemControl(int32_t) override {}
    void itemCurtain(int32_t) override {}
    void itemRemove(int32_t) override {}
    void itemDoubleClicked(int32_t) override {}
    void itemScaleChanged(int32_t, float) override {}
    void droppedServers(KArray*) override {}
    void settingChanged(KString*, KNumber*) override {}
    // Hands out a plain pointer; the smart pointer member below keeps the dictionary alive as long
    // as this object.
    KDictionary* multiViewerSettings() override { return settings; }
    void viewerWantsToClose() override {}
    void sheetSkip() override {}
    void requestAnswered(const VLSessionAnswer&) override {}
    void sheetCancel() override {}
    void sheetCancelAll() override {}
    void securityDataReady(KDictionary*) override {}
    void sessionSelected(KDictionary*) override {}
    void sshKeyPassphraseReady(KDictionary*) override {}
    void sshPasswordReady(KDictionary*) override {}
    void vlpAuthDataReady(KDictionary*) override {}
    void vlpSessionSelected(KDictionary*) override {}
    KSmartPtr<KMutableDictionary> settings = kNew<KMutableDictionary>();
};

// The Window menu takes the multi-viewer and a session's viewer as the objects that stand for
// their windows: the multi-viewer is listed by its window's title, which the menu follows, and
// its entry brings the window back from the task bar. Other objects are not listed, nor is a
// viewer without a window.
TEST_F(VLMainWindowMenus, TheMultiViewerIsListedByItsWindowsTitleOtherObjectsAreNot) {
    TestMainWindowController* c = makeController();
    c->createMainWindow();
    VLMainWindow* window = c->mainWindow();
    const int before = window->windowMenuEntryCount();
    // Never activated, so it has no window to list. Together with null and a string it covers the
    // three refusals, none of which may change the count.
    KSmartPtr<VLQtViewer> idle = kNew<VLQtViewer>();
    KSmartPtr<KString> address = kstr("127.0.0.1");
    c->viewerWindowOpened(nullptr);
    c->viewerWindowOpened(address.get());
    c->viewerWindowOpened(idle.get());
    EXPECT_EQ(before, window->windowMenuEntryCount());

    KSmartPtr<QuietMultiViewerController> delegate = kNew<QuietMultiViewerController>();
    // Made by class name through the factory. The factory's result is a temporary that ends with
    // this statement, so from here on it is the local pointer that keeps the object.
    KSmartPtr<VLQtMultiViewer> front = kQueryClass<VLQtMultiViewer>(
        KClassFactory::shared()->createInstance(true, VLQtMultiViewer_statics::typeNameVal, 0).get());
    ASSERT_NE(nullptr, front);
    front->setDelegate(delegate.get());
    // The dictionary is filled before activate() receives it. It is also the one the delegate
    // returns from multiViewerSettings(), so both ways lead to the same values.
    delegate->settings->setObjectForKey(KNumber::numberWithInt(2), kstr("initialItemsCount").get());
    ASSERT_TRUE(front->activate(delegate->settings.get()));
    front->setItemCount(2, false);
    c->viewerWindowOpened(front.get());
    ASSERT_EQ(before + 1, window->windowMenuEntryCount());
    QAction* entry = window->windowMenu()->actions().last();
    EXPECT_EQ(front->window()->windowTitle(), entry->text());
    EXPECT_TRUE(entry->text().endsWith(QStringLiteral("(2)"))) << entry->text().toStdString();
    // The entry is not fetched again after this: the same action must change its text from "(2)"
    // to "(3)" once the menu is about to show.
    front->setItemCount(3, false);
    Q_EMIT window->windowMenu()->aboutToShow();
    EXPECT_TRUE(entry->text().endsWith(QStringLiteral("(3)"))) << entry->text().toStdString();
    front->window()->showMinimized();
    // Minimizing goes through the window system and may take effect later, hence the wait. It has
    // to succeed, or the check after the trigger would pass without the entry having done
    // anything.
    ASSERT_TRUE(pumpUntil([&] { return front->window()->isMinimized(); }));
    entry->trigger();
    EXPECT_TRUE(pumpUntil([&] { return !front->window()->isMinimized() && front->window()->isVisible(); }));
    // Taken off the menu first, then stopped, then released, so that no entry is left for a window
    // that is going away.
    c->viewerWindowClosed(front.get());
    EXPECT_EQ(before, window->windowMenuEntryCount());
    front->stop();
    front = nullptr;
    // processEvents() alone may leave deleteLater() requests waiting, so they are sent explicitly.
    // Several rounds are run because the work of one can post more for the next.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A hub page opens once per machine and action, in a window the Window menu lists until it is
// closed; the stored cloud computer names it.
TEST_F(VLMainWindowMenus, AHubPageOpensOnceInAWindowTheWindowMenuLists) {
#if VELMORA_TSAN
    GTEST_SKIP() << "the web view is not run under the thread checker (Chromium is not instrumented)";
#endif
    // Decided before a controller is made; GTEST_SKIP() returns from the test, so a skipped run
    // creates no window.
    if (!globalPolicyAllowsCloud())
        GTEST_SKIP() << "the policy of this machine forbids the cloud";
    TestMainWindowController* c = makeController();
    c->createMainWindow();
    VLMainWindow* window = c->mainWindow();
    VLServerViewController* page = window->serverPage();
    const int before = window->windowMenuEntryCount();

    c->startHubAction(kstr("m-17").get(), kstr("reports/overview").get());
    VLCloudPageWebViewWindow* hub = page->hubWindow(QStringLiteral("m-17"), QStringLiteral("reports/overview"));
    ASSERT_NE(nullptr, hub);
    // The title joins the machine and the action: "reports/overview" reads as Overview here, and
    // "manage/actions" as Actions further down.
    EXPECT_EQ(QStringLiteral("m-17 (Overview)"), hub->windowTitle()) << "no stored computer: the machine's UID";
    EXPECT_TRUE(pumpUntil([&] { return hub->isVisible(); }));
    ASSERT_EQ(before + 1, window->windowMenuEntryCount());
    EXPECT_EQ(QStringLiteral("m-17 (Overview)"), window->windowMenu()->actions().last()->text());

    c->startHubAction(kstr("m-17").get(), kstr("reports/overview").get());
    EXPECT_EQ(hub, page->hubWindow(QStringLiteral("m-17"), QStringLiteral("reports/overview")));
    EXPECT_EQ(before + 1, window->windowMenuEntryCount()) << "a second request raises the open window";

    // The same machine with another action must get a window of its own, since the page looks
    // windows up by the pair. That makes two entries.
    c->startHubAction(kstr("m-17").get(), kstr("manage/actions").get());
    VLCloudPageWebViewWindow* actions = page->hubWindow(QStringLiteral("m-17"), QStringLiteral("manage/actions"));
    ASSERT_NE(nullptr, actions);
    EXPECT_NE(hub, actions);
    EXPECT_EQ(QStringLiteral("m-17 (Actions)"), actions->windowTitle());
    EXPECT_EQ(before + 2, window->windowMenuEntryCount());

    // Becomes null when the window is destroyed, whereas the plain pointer would dangle. It has to
    // be set up before close().
    QPointer<VLCloudPageWebViewWindow> closed(hub);
    hub->close();
    // The page and the menu must forget the window as soon as close() returns, although the object
    // itself is deleted only later.
    EXPECT_EQ(nullptr, page->hubWindow(QStringLiteral("m-17"), QStringLiteral("reports/overview")));
    EXPECT_EQ(before + 1, window->windowMenuEntryCount());
    // The deletion is posted as an event, so each poll sends the waiting deletions itself before
    // looking at the pointer.
    EXPECT_TRUE(pumpUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return closed.isNull();
    })) << "a closed hub window is deleted";

    // The window goes with the main window; so does its menu entry.
    c->destroy();
    // The second hub window is still open when the controller is destroyed, so this covers
    // shutting down with a page open. The fixture's pointer is cleared at once, and nothing here
    // uses the controller afterwards.
    controller = nullptr;
}

}  // namespace
