// A double click on a computer of the main window's list opens a real session: TigerVNC's Xvnc
// from the peer scripts on 127.0.0.1, reached through the shared dispatcher and server list the
// way the program reaches them; its row then shows the connection active, the Window menu lists
// its viewer by the window's title, and the Actions menu's Disconnect ends it.
#include "MainWindowTestSupport.h"

#include "../../support/TestSkips.h"
#include "../../support/VNCSessionPeers.h"
#include "../../vnc/VNCPeers.h"
#include "VLQtViewer.h"
#include "VLQtViewerFrame.h"
#include "dispatcher/VLConnection.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "mainwindow/VLServerListModel.h"
#include "mainwindow/VLServerListTableView.h"
#include "mainwindow/VLServerViewController.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>

namespace {

// The session's viewer window is shown.
bool viewerShown(VLConnectionDispatcher* dispatcher, KString* serverUID) {
    KSmartPtr<VLConnection> record = dispatcher->connectionForServerUid(serverUID);
    KSmartPtr<VLQtViewer> viewer = record ? kQueryClass<VLQtViewer>(record->viewer()) : nullptr;
    return viewer && !viewer->frames().empty() && viewer->frames().front()->isVisible();
}

TEST(VLMainWindowSession, ADoubleClickOnAComputerOpensItsSession) {
    VNCPeers peers;
    startVNCSessionPeers(peers, "mwsession", "none");
    if (!peers.ready) {
        stopVNCPeers(peers);
        SKIP_OR_FAIL_IN_CI() << peers.skipReason;
    }
    registerMainWindowClasses();
    KSmartPtr<VLConnectionDispatcher> dispatcher =
        kQueryClass<VLConnectionDispatcher>(VLDispatcher::sharedDispatcher().get());
    ASSERT_NE(nullptr, dispatcher);
    // The shared list over a folder of the test's own (the tests' helper names no data folder);
    // the dispatcher takes it as it is.
    TemporaryDirectory folder;
    KSmartPtr<VLServerList> list = uitest::startedSharedServerList(folder.kpath("data"));
    ASSERT_NE(nullptr, list);
    dispatcher->start();
    ASSERT_TRUE(list->isStarted());

    KSmartPtr<RFBSettings> entry = vncSessionEntry("Xvnc on loopback", peers.port("TIGERVNC_NONE_PORT"));
    entry->generateServerUid();
    list->saveServerSettings(entry.get());
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    settings->setIntForKey(0, kstr("mac.serverListMode").get());
    settings->removeObjectForKey(kstr("lastScannerUID").get());
    settings->removeObjectForKey(kstr("lastServerUids").get());

    KSmartPtr<TestMainWindowController> controller = kNew<TestMainWindowController>(list.get());
    controller->activate();
    VLMainWindow* window = controller->mainWindow();
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(pumpUntil([&] { return window->isVisible(); }));
    VLServerViewController* page = window->serverPage();
    int row = -1;
    KSmartPtr<VLNetScannerView> section = page->model()->currentScannerView();
    KSmartPtr<KArray> shown = section ? section->servers() : nullptr;
    for (uint64_t i = 0; shown && i < shown->count(); ++i) {
        KSmartPtr<VLCommonSettings> server = VLServerListModel::serverAtIndex(shown.get(), i);
        if (server && server->serverUid() && server->serverUid()->isEqual(entry->serverUid().get()))
            row = static_cast<int>(i);
    }
    ASSERT_GE(row, 0) << "the list shows the stored computer";

    VLServerListTableView* table = page->tableView();
    const QRect cell = table->visualRect(page->model()->index(row, 1));
    ASSERT_TRUE(cell.isValid());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_TRUE(pumpUntil([&] { return dispatcher->hasConnectionForServer(entry->serverUid().get()); }, 10000));
    EXPECT_TRUE(pumpUntil([&] { return viewerShown(dispatcher.get(), entry->serverUid().get()); }, 60000))
        << "the session's window shows";

    // The Window menu lists the session's viewer by its window's title and follows a new title.
    {
        KSmartPtr<VLConnection> record = dispatcher->connectionForServerUid(entry->serverUid().get());
        KSmartPtr<VLQtViewer> viewer = record ? kQueryClass<VLQtViewer>(record->viewer()) : nullptr;
        ASSERT_NE(nullptr, viewer);
        VLQtViewerFrame* frame = viewer->frames().front();
        const int listed = window->windowMenuEntryCount();
        controller->viewerWindowOpened(viewer.get());
        ASSERT_EQ(listed + 1, window->windowMenuEntryCount());
        QAction* item = window->windowMenu()->actions().last();
        EXPECT_EQ(frame->windowTitle(), item->text());
        EXPECT_FALSE(item->text().isEmpty());
        frame->setWindowTitle(QStringLiteral("Xvnc, renamed"));
        Q_EMIT window->windowMenu()->aboutToShow();
        EXPECT_EQ(QStringLiteral("Xvnc, renamed"), item->text());
        controller->viewerWindowClosed(viewer.get());
        EXPECT_EQ(listed, window->windowMenuEntryCount());
    }

    // The row's status follows the live connection, and the Actions menu ends it.
    const auto status = [&] {
        const QModelIndex index = page->model()->indexForServerUID(entry->serverUid().get());
        return page->model()->data(index.siblingAtColumn(VLServerListModel::StatusColumn)).toString().toStdString();
    };
    EXPECT_TRUE(pumpUntil([&] { return status() == "Active"; }, 10000)) << status();

    // A connected entry's actions offer no removal: Delete asks nothing and keeps it.
    page->selectServers(KArray::arrayWithObject(entry->serverUid().get()).get());
    ASSERT_TRUE(pumpUntil([&] {
        KSmartPtr<KMutableArray> ids = page->model()->actionIdentifiers();
        return ids && ids->containsObject(kstr("control").get()) && !ids->containsObject(kstr("edit").get());
    })) << "the actions of a live entry";
    EXPECT_FALSE(page->model()->actionIdentifiers()->containsObject(kstr("remove").get()));
    controller->answer = 0;
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_TRUE(controller->alerts.empty()) << "nothing to remove, nothing asked";
    EXPECT_NE(nullptr, list->storedServerWithUID(entry->serverUid().get()));
    QAction* disconnect = nullptr;
    EXPECT_TRUE(pumpUntil(
        [&] {
            disconnect = window->findChild<QAction*>(QStringLiteral("disconnect"));
            return disconnect && disconnect->isEnabled();
        },
        5000))
        << "the Actions menu offers Disconnect";
    if (disconnect) {
        disconnect->trigger();
        EXPECT_TRUE(pumpUntil([&] { return !dispatcher->hasConnectionForServer(entry->serverUid().get()); }, 10000))
            << "Disconnect ends the connection";
        EXPECT_TRUE(pumpUntil([&] { return status() == "--" || status() == "Online"; }, 10000)) << status();
        EXPECT_EQ(nullptr, window->findChild<QAction*>(QStringLiteral("disconnect")));
    }

    dispatcher->terminate();
    controller->destroy();
    controller = nullptr;
    list->removeServersWithUIDs(KArray::arrayWithObject(entry->serverUid().get()).get());
    stopVNCPeers(peers);
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
