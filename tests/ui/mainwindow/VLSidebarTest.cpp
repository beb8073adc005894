// The sidebar: one selection among the cloud, Zezor Evizov and nearby items and the stored
// groups, announced once per change by its identifier; the keyboard order; the items' texts.
#include "../UITestEnvironment.h"
#include "SideTestSupport.h"
#include "entries/VLGlobalPolicy.h"
#include "mainwindow/VLGroupListModel.h"
#include "mainwindow/VLGroupListTableView.h"
#include "mainwindow/VLGroupListViewController.h"
#include "mainwindow/VLSidebarItem.h"
#include "mainwindow/VLSidebarViewController.h"

#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace {

class SidebarTest : public SideServerListFixture {
protected:
    void SetUp() override {
        SideServerListFixture::SetUp();
        addGroups({{"G1", "Work"}, {"G2", "Home"}});
        sidebar.reset(new VLSidebarViewController(view, nullptr));
        QObject::connect(sidebar.get(), &VLSidebarViewController::scannerChanged,
                         [this](KString* uid) { changes.append(qstr(uid)); });
        sidebar->widget()->resize(220, 400);
        sidebar->widget()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sidebar->widget()));
        nearbyUID = qstr(list->nearbyScanner()->uid());
    }
    void TearDown() override {
        sidebar.reset();
        SideServerListFixture::TearDown();
    }
    QString current(bool* isGroup = nullptr) {
        KSmartPtr<KString> uid = sidebar->currentScannerUID(isGroup);
        return uid ? qstr(uid) : QStringLiteral("(null)");
    }

    // Opens the nearby item's menu by a right click, answers the texts of its items and chooses the
    // one whose text is `choice` (none for an empty choice).
    QStringList nearbyMenu(const QString& choice) {
        VLSidebarItem* item = sidebar->nearbyItem();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), item->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(item, &event);
        QStringList texts;
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return texts;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            texts << action->text();
            if (action->text() == choice)
                chosen = action;
        }
        menu->close();
        if (chosen)
            chosen->trigger();
        return texts;
    }

    std::unique_ptr<VLSidebarViewController> sidebar;
    QStringList changes;
    QString nearbyUID;
};

TEST_F(SidebarTest, OneSelectionAtATimeAnnouncedOnce) {
    const bool cloud = globalPolicyAllowsCloud();
    ASSERT_EQ(cloud, sidebar->cloudItem() != nullptr);
    ASSERT_EQ(cloud, sidebar->quickConnectItem() != nullptr);
    ASSERT_FALSE(nearbyUID.isEmpty());

    struct Step {
        const char* uid;
        QString expected;
        bool isGroup;
    };
    const std::vector<Step> steps = {
        {"G1", "G1", true},
        {"__sidebar_item_uid_cloud__", cloud ? "__sidebar_item_uid_cloud__" : "__allServers__", !cloud},
        {nullptr, nearbyUID, false},  // the nearby scanner's own UID
        {"G2", "G2", true},
        {"__sidebar_item_uid_qc__", cloud ? "__sidebar_item_uid_qc__" : "__allServers__", !cloud},
        {"__allServers__", "__allServers__", true},
        {"no-such-group", "__allServers__", true},
    };
    for (const Step& step : steps) {
        const QString uid = step.uid ? QString(step.uid) : nearbyUID;
        changes.clear();
        sidebar->selectScannerWithUID(kstr(uid.toUtf8().constData()));
        bool isGroup = false;
        EXPECT_EQ(step.expected, current(&isGroup)) << uid.toStdString();
        EXPECT_EQ(step.isGroup, isGroup) << uid.toStdString();
        // One announcement per selection.
        EXPECT_EQ(1, changes.size()) << uid.toStdString() << " " << changes.join(",").toStdString();
        if (!changes.isEmpty()) {
            EXPECT_EQ(step.expected, changes.last()) << uid.toStdString();
        }
        // Exactly one item checked, or none while a group is selected.
        int checked = 0;
        for (VLSidebarItem* item : {sidebar->cloudItem(), sidebar->quickConnectItem(), sidebar->nearbyItem()})
            checked += item && item->isChecked();
        EXPECT_EQ(step.isGroup ? 0 : 1, checked) << uid.toStdString();
        const QModelIndexList rows = sidebar->groupListPage()->tableView()->selectionModel()->selectedRows();
        EXPECT_EQ(step.isGroup ? 1 : 0, rows.size()) << uid.toStdString();
    }
    // Null is ignored.
    changes.clear();
    sidebar->selectScannerWithUID(nullptr);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_TRUE(sidebar->canEditCurrentGroup() == false);  // "All computers" cannot be renamed
    sidebar->selectScannerWithUID(kstr("G2"));
    EXPECT_TRUE(sidebar->canEditCurrentGroup());
}

TEST_F(SidebarTest, AGroupTheViewShowsNoSectionForIsNotSelected) {
    sidebar->selectScannerWithUID(kstr("G1"));
    // A group the view has not caught up with: the group list shows no section for it.
    view->detach();
    addGroups({{"G7", "Late"}});
    ASSERT_EQ(nullptr, view->scannerViewForScanner(list->scannerWithUID(kstr("G7"))).get());
    changes.clear();
    sidebar->selectScannerWithUID(kstr("G7"));
    EXPECT_TRUE(changes.isEmpty()) << changes.join(",").toStdString();
    EXPECT_EQ("(null)", current());
    EXPECT_TRUE(sidebar->groupListPage()->tableView()->selectionModel()->selectedRows().isEmpty());
}

TEST_F(SidebarTest, TheArrowKeysWalkFromTheItemsIntoTheGroups) {
    sidebar->selectScannerWithUID(kstr(nearbyUID.toUtf8().constData()));
    ASSERT_TRUE(sidebar->nearbyItem()->isChecked());
    changes.clear();
    QTest::keyClick(sidebar->nearbyItem(), Qt::Key_Down);
    EXPECT_EQ("__allServers__", current());
    EXPECT_EQ(QStringList{"__allServers__"}, changes);
    EXPECT_FALSE(sidebar->nearbyItem()->isChecked());
    // Up on "All computers" goes back to the nearby item.
    QTest::keyClick(sidebar->groupListPage()->tableView(), Qt::Key_Up);
    EXPECT_TRUE(sidebar->nearbyItem()->isChecked());
    EXPECT_EQ(nearbyUID, current());
    if (VLSidebarItem* top = sidebar->cloudItem()) {
        sidebar->selectScannerWithUID(kstr("__sidebar_item_uid_cloud__"));
        // Nothing above the top item: the key is not consumed and the selection stays.
        changes.clear();
        QTest::keyClick(top, Qt::Key_Up);
        EXPECT_TRUE(changes.isEmpty());
        EXPECT_TRUE(top->isChecked());
    }
}

TEST(SidebarItemTest, ACheckedItemStaysCheckedAndTheCountKeepsItsRoom) {
    VLSidebarItem item(VLSidebarItem::KindNearby, nullptr);
    item.setCheckable(true);
    item.resize(160, 22);
    item.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&item));
    const QString title = "Nearby computers of the whole building and the car park";
    item.setTitle(title);
    const QString full = item.elidedTitle();
    item.setCount(1000);
    item.setTitle(title);
    EXPECT_LT(item.elidedTitle().size(), full.size());
    EXPECT_LT(item.textRect().right(), 160 - 1 - 10);

    QSignalSpy toggled(&item, &QAbstractButton::toggled);
    QTest::mouseClick(&item, Qt::LeftButton);
    EXPECT_TRUE(item.isChecked());
    EXPECT_EQ(1, toggled.count());
    QTest::mouseClick(&item, Qt::LeftButton);
    EXPECT_TRUE(item.isChecked());
    EXPECT_EQ(1, toggled.count());

    // The cloud and Zezor Evizov titles use the full width.
    VLSidebarItem qc(VLSidebarItem::KindQuickConnect, nullptr);
    qc.resize(160, 22);
    qc.setCount(1000);
    EXPECT_EQ(160 - 1 - 10, qc.textRect().right());
    EXPECT_EQ(Qt::NoContextMenu, qc.contextMenuPolicy());
    VLSidebarSectionLabel heading("Stored", nullptr);
    EXPECT_EQ("STORED", heading.text());

    // Every item's pictures exist, normal and selected, at both resolutions.
    for (const char* name :
         {":/item_cloud", ":/images/new_design/sidebar/item_qc", ":/images/new_design/sidebar/item_nearby",
          ":/images/new_design/sidebar/group_stored", ":/images/new_design/sidebar/group_all_computers"})
        for (const char* tail : {".png", "_2x.png", "_selected.png", "_selected_2x.png"})
            EXPECT_FALSE(QPixmap(QString(name) + tail).isNull()) << name << tail;
}

// A repaint of part of an item (what a widget above it uncovers) draws that part as the whole
// item shows it: the picture and the texts keep their places.
TEST(SidebarItemTest, APartialRepaintDrawsThePartAsTheWholeItemShowsIt) {
    for (int kind : {VLSidebarItem::KindCloud, VLSidebarItem::KindNearby}) {
        SCOPED_TRACE(kind);
        VLSidebarItem item(kind, nullptr);
        item.resize(180, kind == VLSidebarItem::KindCloud ? 38 : 22);
        item.setTitle(QStringLiteral("Nearby computers of the building"));
        if (kind == VLSidebarItem::KindCloud)
            item.setSubtitle(QStringLiteral("someone@example.com"));
        item.setCount(kind == VLSidebarItem::KindNearby ? 12 : 0);
        QImage whole(item.size(), QImage::Format_ARGB32);
        whole.fill(Qt::transparent);
        item.render(&whole);
        for (const QRect part : {QRect(0, 0, 30, item.height()), QRect(60, 0, 50, item.height()),
                                 QRect(130, 0, 50, item.height()), QRect(20, 5, 100, 10)}) {
            QImage partial(item.size(), QImage::Format_ARGB32);
            partial.fill(Qt::transparent);
            item.render(&partial, part.topLeft(), QRegion(part));
            int differing = 0;
            for (int y = part.top(); y <= part.bottom(); ++y)
                for (int x = part.left(); x <= part.right(); ++x)
                    differing += partial.pixel(x, y) != whole.pixel(x, y);
            EXPECT_EQ(0, differing) << "part " << part.x() << "," << part.y() << " " << part.width() << "x"
                                    << part.height();
        }
    }
}

TEST_F(SidebarTest, TheNearbyMenuStopsARunningScanAndRefreshesAStoppedOne) {
    FakeNearbyScanner* nearby = kQueryClass<FakeNearbyScanner>(list->nearbyScanner().get());
    ASSERT_NE(nullptr, nearby);
    QStringList stateChanges;
    QObject::connect(sidebar.get(), &VLSidebarViewController::scannerChangedState,
                     [&](KString* uid) { stateChanges.append(qstr(uid)); });

    // A scanner that cannot refresh (Bonjour only) offers only the LAN switch.
    EXPECT_EQ((QStringList{"Use LAN scanner"}), nearbyMenu(QString()));

    nearby->refreshable = true;
    EXPECT_EQ((QStringList{"Refresh", "Use LAN scanner"}), nearbyMenu("Refresh"));
    EXPECT_EQ(1, nearby->refreshes);
    nearby->scanning = true;
    EXPECT_EQ((QStringList{"Stop", "Use LAN scanner"}), nearbyMenu("Stop"));
    EXPECT_EQ(1, nearby->stops);
    ASSERT_EQ(2, stateChanges.count());
    EXPECT_EQ(nearbyUID, stateChanges.at(1));

    // A scan that started or ended while the menu was open is left as it is.
    nearby->scanning = false;
    VLSidebarItem* item = sidebar->nearbyItem();
    QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(10, 10), item->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(item, &open);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(nullptr, menu);
    QAction* refresh = menu->actions().value(0);
    ASSERT_EQ("Refresh", refresh->text());
    menu->close();
    nearby->scanning = true;
    refresh->trigger();
    EXPECT_EQ(1, nearby->refreshes);
    EXPECT_EQ(1, nearby->stops);
    EXPECT_EQ(3, stateChanges.count());
}

TEST_F(SidebarTest, TheLANSwitchRescansTheNearbyScannerAndRetitlesItsItem) {
    FakeNearbyScanner* nearby = kQueryClass<FakeNearbyScanner>(list->nearbyScanner().get());
    ASSERT_NE(nullptr, nearby);
    QStringList stateChanges;
    QObject::connect(sidebar.get(), &VLSidebarViewController::scannerChangedState,
                     [&](KString* uid) { stateChanges.append(qstr(uid)); });
    EXPECT_EQ("Nearby (Bonjour)", sidebar->nearbyItem()->title());

    // Switched on from the menu: the setting, one new scan, the state change and the new title.
    nearbyMenu("Use LAN scanner");
    EXPECT_TRUE(nearby->boolForKey(kstr("kNetScannerUnifiedUseLAN")));
    EXPECT_EQ(1, nearby->refreshes);
    EXPECT_EQ(0, nearby->starts);
    EXPECT_EQ(QStringList{nearbyUID}, stateChanges);
    EXPECT_EQ("Nearby (Bonjour + LAN)", sidebar->nearbyItem()->title());

    // The value the setting already has changes nothing.
    sidebar->nearbyContextMenuLANAction(true);
    EXPECT_EQ(1, nearby->refreshes);
    EXPECT_EQ(1, stateChanges.count());

    sidebar->nearbyContextMenuLANAction(false);
    EXPECT_FALSE(nearby->boolForKey(kstr("kNetScannerUnifiedUseLAN")));
    EXPECT_EQ(2, nearby->refreshes);
    EXPECT_EQ(2, stateChanges.count());
    EXPECT_EQ("Nearby (Bonjour)", sidebar->nearbyItem()->title());
}

}  // namespace
