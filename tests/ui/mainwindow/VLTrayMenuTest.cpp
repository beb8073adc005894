// The tray menu: its items, the Connect submenu with and without history (under trayer as the
// desktop's tray), the quit item's text, and the icon once the application began to quit.
#include "MainWindowTestSupport.h"

#include "../../support/TestSkips.h"
#include "mainwindow/VLTrayMenu.h"
#include "preferences/VLAppSettingsDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QSystemTrayIcon>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A separator becomes "-", so one list comparison checks the items' order and the separators'
// places together, as in Connect, Preferences, Show computer list, -, Quit.
QStringList texts(QMenu* menu) {
    QStringList found;
    for (QAction* action : menu->actions())
        found.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return found;
}

TEST(VLTrayMenu, TheMenuOffersConnectPreferencesTheListAndQuit) {
    registerMainWindowClasses();
    VLQtTrayMenuController tray;
    ASSERT_NE(nullptr, tray.menu());
    const QStringList items = texts(tray.menu());
    // Fatal on purpose: with fewer than five items the indexes below would read past the end of
    // the list.
    ASSERT_EQ(5, items.size()) << items.join(QStringLiteral("|")).toStdString();
    EXPECT_EQ(QStringLiteral("Connect"), items[0]);
    EXPECT_EQ(QStringLiteral("Preferences"), items[1]);
    EXPECT_EQ(QStringLiteral("Show computer list"), items[2]);
    EXPECT_EQ(QStringLiteral("-"), items[3]);
    EXPECT_TRUE(items[4].startsWith(QStringLiteral("Quit "))) << items[4].toStdString();
    // "Quit " is itself five characters long, so a sixth proves that some text follows it.
    EXPECT_GT(items[4].size(), 5);
    EXPECT_EQ(tray.quitAction(), tray.menu()->actions().at(4));
    EXPECT_EQ(tray.trayIcon()->contextMenu(), tray.menu());
}

TEST(VLTrayMenu, WithoutHistoryTheConnectMenuSaysSo) {
    registerMainWindowClasses();
    VLQtTrayMenuController tray;
    QMenu menu;
    // An item from before the fill shows whether filling replaces the menu's content or merely
    // appends to it.
    menu.addAction(QStringLiteral("stale"));
    tray.fillConnectMenu(&menu);
    // Whatever the shared history holds, the stale item is gone and the menu ends as told.
    const QStringList items = texts(&menu);
    ASSERT_FALSE(items.isEmpty());
    EXPECT_FALSE(items.contains(QStringLiteral("stale")));
    // A single item can only be the notice, as a history brings at least an entry, the separator
    // and Clear history. The other branch thus has two items or more, which keeps the index size -
    // 2 valid.
    if (items.size() == 1) {
        EXPECT_EQ(QStringLiteral("There is no history."), items[0]);
        EXPECT_FALSE(menu.actions().at(0)->isEnabled());
    } else {
        EXPECT_EQ(QStringLiteral("Clear history"), items.last());
        EXPECT_EQ(QStringLiteral("-"), items[items.size() - 2]);
        EXPECT_EQ(1, items.count(QStringLiteral("-"))) << "the only separator is above Clear history";
    }
    // No expectation follows: a null menu has to be tolerated, and the test passes if the call
    // returns.
    tray.fillConnectMenu(nullptr);
}

// OK in the preferences shows or hides the program's tray icon at once, not at the next start.
TEST(VLTrayMenu, OKInThePreferencesShowsAndHidesTheIconAtOnce) {
    registerMainWindowClasses();
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    settings->setBoolForKey(false, kstr("isShowingIconInMenubar").get());
    KSmartPtr<VLTrayMenuController> tray = VLTrayMenuController::sharedController();
    ASSERT_NE(nullptr, tray);
    // The controller is shared, so an earlier user may have left its icon visible. Hidden is the
    // known start for the first round.
    tray->setVisible(false);
    // Shown comes first because the icon starts hidden: each round then has to change the state,
    // and an OK without effect fails at once.
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        auto* dialog = new VLAppSettingsDialog(nullptr, settings.get());
        auto* box = qobject_cast<QCheckBox*>(dialog->control("trayIconCheckBox"));
        ASSERT_NE(nullptr, box);
        box->setChecked(shown);
        dialog->okAction();
        // No events are pumped between OK and this check, so the icon has to change within
        // okAction itself.
        EXPECT_EQ(shown, tray->qtController()->trayIcon()->isVisible());
        EXPECT_EQ(shown, settings->boolForKey(kstr("isShowingIconInMenubar").get()));
        delete dialog;
    }
    settings->removeObjectForKey(kstr("isShowingIconInMenubar").get());
}

TEST(VLTrayMenu, AfterTheQuitBeganActivationDoesNothing) {
    registerMainWindowClasses();
    VLQtTrayMenuController tray;
    tray.appAboutToQuit();
    EXPECT_EQ(nullptr, tray.menu());
    EXPECT_EQ(nullptr, tray.connectMenu());
    // Both menus are null by now, so these two calls check that a late click or signal copes
    // without them.
    tray.trayIconActivatedSlot(QSystemTrayIcon::Trigger);
    tray.connectMenuIsAboutToShow();
}

}  // namespace

namespace {

TEST(VLTrayMenuWithHost, TheIconShowsInTheTrayAndItsMenuListsRecentConnections) {
    if (access("/usr/bin/trayer", X_OK) != 0)
        SKIP_OR_FAIL_IN_CI() << "trayer is not installed";
    registerMainWindowClasses();
    TrayHost host;
    // The tray host needs a moment to take over the display's tray, and the icon is created only
    // after that.
    ASSERT_TRUE(pumpUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 15000)) << "no tray on the display";

    TemporaryDirectory folder;
    KSmartPtr<VLServerList> list = uitest::startedSharedServerList(folder.kpath("data"));
    ASSERT_NE(nullptr, list);
    // Entries left in the shared list would otherwise take the first place, where this test
    // expects its own.
    list->clearHistory();
    KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
        kstr("connectionTypeVNC").get(), kstr("Recent box").get(), kstr("10.3.0.1").get(), nullptr);
    // The uid has to exist before the next two calls: the history is given nothing but the uid,
    // and the name in the menu comes from the saved entry.
    entry->generateServerUid();
    list->saveServerSettings(entry.get());
    list->addToHistory(entry->serverUid().get());

    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    // Set before the controller is built, which reads it then: the icon is expected visible with
    // no setVisible call.
    settings->setBoolForKey(true, kstr("isShowingIconInMenubar").get());
    VLQtTrayMenuController tray;
    EXPECT_TRUE(tray.trayIcon()->isVisible());
    // Emitting the signal by hand refills the submenu as opening it would, without a popup on the
    // screen.
    Q_EMIT tray.connectMenu()->aboutToShow();
    const QStringList items = texts(tray.connectMenu());
    // Three is the least with one connection: its entry, the separator and Clear history.
    ASSERT_GE(items.size(), 3) << items.join(QStringLiteral("|")).toStdString();
    EXPECT_TRUE(items[0].startsWith(QStringLiteral("Recent box"))) << items[0].toStdString();
    // The item carries the uid as a property, so it identifies its connection even where two share
    // a name.
    EXPECT_EQ(QString::fromStdString(stdText(entry->serverUid().get())),
              tray.connectMenu()->actions().at(0)->property("RFBServerUID").toString());
    EXPECT_EQ(QStringLiteral("Clear history"), items.last());

    tray.connectMenu()->actions().last()->trigger();
    // The submenu is rebuilt when it is about to show, so the cleared history is read after a
    // second signal.
    Q_EMIT tray.connectMenu()->aboutToShow();
    EXPECT_EQ(QStringList{QStringLiteral("There is no history.")}, texts(tray.connectMenu()));

    settings->removeObjectForKey(kstr("isShowingIconInMenubar").get());
    list->removeServersWithUIDs(KArray::arrayWithObject(entry->serverUid().get()).get());
}

}  // namespace
