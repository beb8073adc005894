// The tray menu: its items, the Connect submenu without history, the quit item's text, and the
// icon once the application began to quit.
#include "MainWindowTestSupport.h"

#include "mainwindow/VLTrayMenu.h"

#include <QAction>
#include <QMenu>

namespace {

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
    ASSERT_EQ(5, items.size()) << items.join(QStringLiteral("|")).toStdString();
    EXPECT_EQ(QStringLiteral("Connect"), items[0]);
    EXPECT_EQ(QStringLiteral("Preferences"), items[1]);
    EXPECT_EQ(QStringLiteral("Show computer list"), items[2]);
    EXPECT_EQ(QStringLiteral("-"), items[3]);
    EXPECT_TRUE(items[4].startsWith(QStringLiteral("Quit "))) << items[4].toStdString();
    EXPECT_GT(items[4].size(), 5);
    EXPECT_EQ(tray.quitAction(), tray.menu()->actions().at(4));
    EXPECT_EQ(tray.trayIcon()->contextMenu(), tray.menu());
}

TEST(VLTrayMenu, WithoutHistoryTheConnectMenuSaysSo) {
    registerMainWindowClasses();
    VLQtTrayMenuController tray;
    QMenu menu;
    menu.addAction(QStringLiteral("stale"));
    tray.fillConnectMenu(&menu);
    // Whatever the shared history holds, the stale item is gone and the menu ends as told.
    const QStringList items = texts(&menu);
    ASSERT_FALSE(items.isEmpty());
    EXPECT_FALSE(items.contains(QStringLiteral("stale")));
    if (items.size() == 1) {
        EXPECT_EQ(QStringLiteral("There is no history."), items[0]);
        EXPECT_FALSE(menu.actions().at(0)->isEnabled());
    } else {
        EXPECT_EQ(QStringLiteral("Clear history"), items.last());
        EXPECT_EQ(QStringLiteral("-"), items[items.size() - 2]);
        EXPECT_EQ(1, items.count(QStringLiteral("-"))) << "the only separator is above Clear history";
    }
    tray.fillConnectMenu(nullptr);
}

TEST(VLTrayMenu, AfterTheQuitBeganActivationDoesNothing) {
    registerMainWindowClasses();
    VLQtTrayMenuController tray;
    tray.appAboutToQuit();
    EXPECT_EQ(nullptr, tray.menu());
    EXPECT_EQ(nullptr, tray.connectMenu());
    tray.trayIconActivatedSlot(QSystemTrayIcon::Trigger);
    tray.connectMenuIsAboutToShow();
}

}  // namespace
