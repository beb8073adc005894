// The main-window controller: the stored sizes it makes the window with, its life cycle, the
// removal questions with their connection checks, new entries and groups, and the sign-in tokens.
#include "MainWindowTestSupport.h"

#include "core/KClassFactory.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "dispatcher/VLConnection.h"
#include "mainwindow/VLCloudPagePolicy.h"
#include "mainwindow/VLMainWindowEntryEditor.h"

#include "serverlist/VLCloudSettings.h"
#include "system/KNotificationCenter.h"
#include <QLineEdit>
#include <QSpinBox>

#include <QApplication>

#include <cstdlib>

namespace {

// The clamp is static and works in place through three pointers, so it needs neither a window nor
// settings. Each value is raised to its own minimum without regard to the others: {-5, 900, 151}
// becomes {500, 900, 151}, where only the width changes.
TEST(VLMainWindowControllerSizes, ClampsStoredSizesToTheMinimums) {
    struct Case {
        int width, height, panel;
        int wantWidth, wantHeight, wantPanel;
    };
    // The rows stand on both sides of each limit: far below it, one below, exactly on it and above
    // it. A comparison that is off by one shows in the second or third row.
    const Case cases[] = {
        {0, 0, 0, 500, 400, 150},         {499, 399, 149, 500, 400, 150}, {500, 400, 150, 500, 400, 150},
        {1200, 800, 320, 1200, 800, 320}, {-5, 900, 151, 500, 900, 151},
    };
    for (const Case& c : cases) {
        int width = c.width, height = c.height, panel = c.panel;
        VLMainWindowControllerQt::clampWindowSizes(&width, &height, &panel);
        EXPECT_EQ(c.wantWidth, width) << c.width;
        EXPECT_EQ(c.wantHeight, height) << c.height;
        EXPECT_EQ(c.wantPanel, panel) << c.panel;
    }
}

// The class has to be registered before the factory is asked for it by name. The first query
// already gives null when nothing was made or the object is of another class, so the assertion
// covers both before the pointer is used.
TEST(VLMainWindowControllerRegistry, TheFactoryGivesTheQtMainWindowController) {
    registerMainWindowClasses();
    // The factory's first choice for the name, as the program's shared controller is made. (This
    // binary's shared one may be older: the sessions and multi-viewers of the tests before tell the
    // main window of their windows, before these tests register the main window's classes.)
    KSmartPtr<VLMainWindowController> made = kQueryClass<VLMainWindowController>(
        KClassFactory::shared()->createInstance(true, VLMainWindowController_statics::typeNameVal, 0).get());
    ASSERT_NE(nullptr, made);
    EXPECT_NE(nullptr, kQueryClass<VLMainWindowControllerQt>(made.get()));
    // It leaves the notifications to the tests' own controllers.
    made->destroy();
}

using VLMainWindowControllerLife = MainWindowFixture;

// Follows the sizes on their whole way: from the settings into the window at the first activation,
// changed by the user's resize, and back into the settings when the controller is destroyed. The
// values are stored before the controller is made, because the window takes them when it is
// created.
TEST_F(VLMainWindowControllerLife, OpensOnceWithTheStoredSizeAndWritesItAtTheEnd) {
    settings->setIntForKey(900, kstr("mac.mainWindowWidth").get());
    settings->setIntForKey(620, kstr("mac.mainWindowHeight").get());
    settings->setIntForKey(230, kstr("mac.scannerPanelWidth").get());
    TestMainWindowController* c = makeController();
    // Making the controller opens nothing; the window comes with the first activation.
    EXPECT_EQ(nullptr, c->mainWindow());
    c->activate();
    VLMainWindow* window = c->mainWindow();
    ASSERT_NE(nullptr, window);
    // The window is shown through the event loop, so its size is compared only once it is visible.
    ASSERT_TRUE(pumpUntil([&] { return window->isVisible(); }));
    EXPECT_EQ(QSize(900, 620), window->size());
    EXPECT_EQ(230, window->scannerPanelWidth());
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" - Computer list")))
        << window->windowTitle().toStdString();
    c->activate();
    EXPECT_EQ(window, c->mainWindow()) << "a second activation makes no second window";

    // The new size differs from the loaded 900 by 620, so the values read at the end prove that
    // the live size was written and not the loaded one. The panel is not touched, and its 230 must
    // come back unchanged.
    window->resize(1010, 700);
    // The size must have arrived in the window before destroy() reads it, or the old one could be
    // stored.
    ASSERT_TRUE(pumpUntil([&] { return window->size() == QSize(1010, 700); }));
    c->destroy();
    EXPECT_EQ(nullptr, c->mainWindow());
    EXPECT_EQ(1010, settings->intForKey(kstr("mac.mainWindowWidth").get()));
    EXPECT_EQ(700, settings->intForKey(kstr("mac.mainWindowHeight").get()));
    EXPECT_EQ(230, settings->intForKey(kstr("mac.scannerPanelWidth").get()));
    // Once destroyed, the forwarding does nothing and activation makes no new window.
    c->applyAppSettings();
    // Any identifier will do here: with the window gone, the call has nothing to pass it on to and
    // must simply return.
    c->connectionStateChanged(kstr("x").get());
    c->activate();
    EXPECT_EQ(nullptr, c->mainWindow());
}

TEST_F(VLMainWindowControllerLife, TooSmallStoredSizesGiveTheMinimumWindow) {
    settings->setIntForKey(100, kstr("mac.mainWindowWidth").get());
    settings->setIntForKey(100, kstr("mac.mainWindowHeight").get());
    TestMainWindowController* c = makeController();
    c->activate();
    ASSERT_NE(nullptr, c->mainWindow());
    // The window's own minimum is the panel plus 550 wide and 300 high; the stored minimum 400.
    EXPECT_EQ(700, c->mainWindow()->width());
    EXPECT_EQ(400, c->mainWindow()->height());
    EXPECT_EQ(150, c->mainWindow()->scannerPanelWidth());
}

// Each round stores one identifier, makes a window and reads which item it starts on. A real group
// is taken up again, while the cloud item, the QC item, the nearby scanner and a missing value all
// lead to the group of all computers.
TEST_F(VLMainWindowControllerLife, StartsOnAStoredGroupButNeverOnThePseudoItems) {
    const std::string group = addGroup("Office");
    KSmartPtr<VLNetScanner> nearby = list->nearbyScanner();
    const std::string all = stdText(list->allServersScanner()->uid().get());
    struct Case {
        std::string stored;
        std::string expected;
    };
    std::vector<Case> cases = {
        {group, group}, {"__sidebar_item_uid_cloud__", all}, {"__sidebar_item_uid_qc__", all}, {"", all}};
    // The nearby scanner or its identifier may be absent, so its case joins the table only when
    // there is something to store.
    if (nearby && nearby->uid())
        cases.push_back({stdText(nearby->uid().get()), all});
    for (const Case& item : cases) {
        // The empty case removes the key and does not store an empty text, so it covers a start
        // with no earlier choice at all.
        if (item.stored.empty())
            settings->removeObjectForKey(kstr("lastScannerUID").get());
        else
            settings->setObjectForKey(kstr(item.stored.c_str()).get(), kstr("lastScannerUID").get());
        TestMainWindowController* c = makeController();
        c->createMainWindow();
        EXPECT_EQ(item.expected, stdText(c->currentScannerUID().get())) << item.stored;
        // This round's controller ends and the fixture's pointer to it is cleared before the next
        // one is made, so that each window starts from the value stored for its own round.
        c->destroy();
        controller = nullptr;
    }
}

// Declares the type name that the base class template takes as its argument below, so it has to
// stand before the class.
K_CLASS_STATICS(CloudListHeard);
// Hears the cloud-list reports on the main thread, after every observer registered before it.
class CloudListHeard : public KInherits<KObject, CloudListHeard_statics::typeNameVal> {
public:
    // The arguments do not matter; only the fact of the call is counted. The count just grows, so
    // a test waits by comparing it with the value it had before the report.
    void heard(VLServerList*, bool) { ++count; }
    int count = 0;
};

// A cloud machine list updates the window's cloud status; the sidebar keeps what the user chose
// (the computers themselves reach their sections on their own).
TEST_F(VLMainWindowControllerLife, ACloudListLeavesTheSidebarSelectionAsItWas) {
    const std::string group = addGroup("Office");
    KSmartPtr<VLNetScanner> nearby = list->nearbyScanner();
    ASSERT_TRUE(nearby && nearby->uid());
    TestMainWindowController* c = makeController();
    c->createMainWindow();
    VLMainWindow* window = c->mainWindow();
    ASSERT_NE(nullptr, window);
    KSmartPtr<CloudListHeard> heard = kNew<CloudListHeard>();
    // Added after the window was made, since the count is a useful signal only if the window's own
    // observers stand earlier in the list and have had their turn.
    list->cloudListObservers.add(kThreadSelector(heard.get(), &CloudListHeard::heard, nullptr).get());
    // Both kinds of choice are tried, a scanner and a stored group, because either could be lost
    // if the report selected something of its own.
    for (const std::string& shown : {stdText(nearby->uid().get()), group}) {
        window->selectScannerWithUID(kstr(shown.c_str()).get());
        ASSERT_EQ(shown, stdText(c->currentScannerUID().get()));
        const int before = heard->count;
        // The list is reported as received but holds no machines, so no computer is added that
        // could confuse the check.
        list->cloudMachineListReceived(true, KMutableArray::array().get());
        // The report arrives through the event loop. Comparing the selection right after the call
        // would pass even if the window changed it a moment later.
        ASSERT_TRUE(pumpUntil([&] { return heard->count > before; }));
        EXPECT_EQ(shown, stdText(c->currentScannerUID().get()));
    }
    // Takes the listener off the list's observers again, so that later reports do not go to an
    // object of a finished test.
    list->cloudListObservers.remove(heard.get());
}

using VLMainWindowControllerRemove = MainWindowFixture;

// The names are single letters made from the loop index, so the expected text can be read off the
// table. The alert is recorded and answered by the test controller, which lets the wording be
// checked without a dialog.
TEST_F(VLMainWindowControllerRemove, QuestionsListAtMostThreeNames) {
    struct Case {
        int count;
        std::string names;
    };
    // Three names still fit without dots, and five give the first three and then ", ...". The
    // single entry is there for the title, which says "computer" for one and "computers" for more.
    const Case cases[] = {{1, "A"}, {2, "A, B"}, {3, "A, B, C"}, {5, "A, B, C, ..."}};
    for (const Case& item : cases) {
        KSmartPtr<KMutableArray> uids = KMutableArray::array();
        for (int i = 0; i < item.count; i++) {
            const std::string name(1, static_cast<char>('A' + i));
            uids->addObject(save(name.c_str(), "10.0.0.1")->serverUid().get());
        }
        TestMainWindowController* c = makeController();
        // The answer is the index of the button the test controller presses in the next alert: 0
        // is the first one, here Remove, and 1 is the second, Cancel.
        c->answer = 1;
        c->removeServers(uids.get());
        ASSERT_EQ(1u, c->alerts.size());
        EXPECT_EQ("Do you want to remove " + item.names + "?", c->alerts[0].text);
        EXPECT_EQ(item.count == 1 ? "Remove computer" : "Remove computers", c->alerts[0].title);
        EXPECT_EQ("Remove", c->alerts[0].first);
        EXPECT_EQ("Cancel", c->alerts[0].second);
        EXPECT_EQ(3, c->alerts[0].style);
        // Cancelled: everything stays.
        EXPECT_NE(nullptr, list->storedServerWithUID(kQueryClass<KString>(uids->objectPointerAtIndex(0))));
        // The cancelled question left the entries stored, so they are removed directly in the
        // list. Otherwise they would still be there in the next round.
        list->removeServersWithUIDs(uids.get());
        c->destroy();
        controller = nullptr;
    }
}

// A selection is removed as a whole or not at all: one live connection stops it before the
// question is asked. After the connection is gone, the same selection is removed by a single
// confirmed question.
TEST_F(VLMainWindowControllerRemove, EveryEntryOfTheSelectionIsCheckedForALiveConnection) {
    KSmartPtr<KMutableArray> uids = KMutableArray::array();
    std::vector<std::string> names;
    for (int i = 0; i < 5; i++) {
        const std::string name = "PC" + std::to_string(i);
        uids->addObject(save(name.c_str(), "10.0.0.2")->serverUid().get());
    }
    // The connected entry is the fifth on purpose. The question names at most three, so a check
    // that stopped at the named entries would miss this one.
    const std::string fifth = stdText(kQueryClass<KString>(uids->objectPointerAtIndex(4)));
    TestMainWindowController* c = makeController();
    c->connected.insert(fifth);
    c->removeServers(uids.get());
    ASSERT_EQ(1u, c->alerts.size());
    EXPECT_EQ("Failed to remove the computers because one of the selected computers is connected.", c->alerts[0].text);
    EXPECT_EQ("OK", c->alerts[0].first);
    EXPECT_EQ(2, c->alerts[0].style);
    // The test controller notes each identifier it is asked about. As the connected entry comes
    // last, finding it takes all five checks.
    EXPECT_EQ(5u, c->checkedForConnections.size());
    EXPECT_EQ(5u, list->storedServers()->count()) << "nothing is removed while one is connected";

    c->connected.clear();
    // Clearing the recorded alerts makes the next count of one stand for the second attempt alone.
    c->alerts.clear();
    c->answer = 0;
    c->removeServers(uids.get());
    ASSERT_EQ(1u, c->alerts.size());
    EXPECT_EQ(0u, list->storedServers()->count());
}

// Two identifiers are passed, but only one belongs to a stored entry. The unknown one is dropped
// before the wording is chosen, so the title and the message speak of one computer.
TEST_F(VLMainWindowControllerRemove, OneConnectedEntryIsRefusedAndUnknownUIDsAreNotCounted) {
    KSmartPtr<VLCommonSettings> entry = save("Solo", "10.0.0.3");
    TestMainWindowController* c = makeController();
    c->connected.insert(stdText(entry->serverUid().get()));
    KSmartPtr<KMutableArray> uids = KMutableArray::array();
    uids->addObject(entry->serverUid().get());
    uids->addObject(kstr("no-such-entry").get());
    c->removeServers(uids.get());
    ASSERT_EQ(1u, c->alerts.size());
    EXPECT_EQ("Remove computer", c->alerts[0].title);
    EXPECT_EQ("Failed to remove the computer because it is connected. Disconnect the computer and try again.",
              c->alerts[0].text);
    c->alerts.clear();
    // When no stored entry is left, because the identifier is unknown or the selection is empty,
    // the method returns without any question.
    c->removeServers(KArray::arrayWithObject(kstr("no-such-entry").get()).get());
    c->removeServers(KMutableArray::array().get());
    EXPECT_TRUE(c->alerts.empty());
}

using VLMainWindowControllerEntries = MainWindowFixture;

// The new entry gets its group before the editor opens, so the editor callback can read it there.
// The callback then returns false, which cancels the editor and leaves the list empty for the next
// case.
TEST_F(VLMainWindowControllerEntries, ANewEntryBelongsToTheSelectedStoredGroupOnly) {
    const std::string group = addGroup("Lab");
    const std::string all = stdText(list->allServersScanner()->uid().get());
    struct Case {
        std::string selection;
        std::string group;
    };
    // The cloud and QC items are not stored groups that could hold a computer, so an entry made
    // while one of them is selected goes to the group of all computers.
    const Case cases[] = {{group, group}, {"__sidebar_item_uid_cloud__", all}, {"__sidebar_item_uid_qc__", all}};
    for (const Case& item : cases) {
        TestMainWindowController* c = makeController();
        c->createMainWindow();
        c->mainWindow()->setCurrentScannerUID(kstr(item.selection.c_str()).get());
        std::string groups;
        // Starts as false, so the later check shows two things at once: that the editor was run
        // and that it was told the entry is new.
        bool edited = false;
        c->editor = [&](VLCommonSettings* entry, bool isNew) {
            edited = isNew;
            // All categories are joined, each followed by a semicolon. A second, unwanted group
            // would therefore show up as "first;second;" and fail the comparison, where looking at
            // the first category alone would not.
            KSmartPtr<KArray> categories = entry->categories();
            for (uint64_t i = 0; categories && i < categories->count(); i++)
                groups += stdText(kQueryClass<KString>(categories->objectPointerAtIndex(i))) + ";";
            return false;
        };
        c->newServer(kstr("connectionTypeVNC").get());
        EXPECT_TRUE(edited);
        EXPECT_EQ(item.group + ";", groups) << item.selection;
        EXPECT_EQ(0u, list->storedServers()->count()) << "a cancelled editor stores nothing";
        c->destroy();
        controller = nullptr;
    }
}

// The steps build on each other: the entry saved by the first editor is the one edited next
// without saving and then duplicated, so the expected counts and names depend on this order.
TEST_F(VLMainWindowControllerEntries, AnAcceptedEditorSavesUnlessAskedNotToAndDuplicatesGetAFreeName) {
    TestMainWindowController* c = makeController();
    c->createMainWindow();
    c->editor = [](VLCommonSettings* entry, bool) {
        entry->setName(kstr("Render box").get());
        return true;
    };
    c->newServer(kstr("connectionTypeVNC").get());
    ASSERT_EQ(1u, list->storedServers()->count());
    KSmartPtr<VLCommonSettings> saved = kQueryClass<VLCommonSettings>(list->storedServers()->objectPointerAtIndex(0));
    EXPECT_EQ("Render box", stdText(saved->stringForKey(kstr("name").get()).get()));

    // The callback accepts and also changes the name. If the flag were ignored, the stored name
    // would read "Changed", so the old name afterwards proves that the accepted entry was not
    // stored.
    c->editor = [](VLCommonSettings* entry, bool) {
        entry->setBoolForKey(true, kstr("settings.doNotSaveSettings").get());
        entry->setName(kstr("Changed").get());
        return true;
    };
    c->editServer(saved.get());
    EXPECT_EQ("Render box",
              stdText(list->storedServerWithUID(saved->serverUid().get())->stringForKey(kstr("name").get()).get()));

    // Duplicating asks for the concrete settings class, so the general entry is queried for it
    // first.
    c->duplicateServer(kQueryClass<RFBServerSettings>(saved.get()));
    ASSERT_EQ(2u, list->storedServers()->count());
    KSmartPtr<VLCommonSettings> copy = kQueryClass<VLCommonSettings>(list->storedServers()->objectPointerAtIndex(1));
    // The name "Render box" is taken, so the copy gets a number after it. It must also get an
    // identifier of its own, because the list finds its entries by identifier and could not tell
    // the two apart.
    EXPECT_EQ("Render box 1", stdText(copy->stringForKey(kstr("name").get()).get()));
    EXPECT_FALSE(copy->serverUid()->isEqual(saved->serverUid().get()));
}

// The saved entry should be visible and selected afterwards. It is in Lab only: with Lab shown the
// window stays there, but with Office shown it has to move to all computers, where the entry can
// be found.
TEST_F(VLMainWindowControllerEntries, ASavedEntryIsShownInTheSelectedGroupOrElseInAllComputers) {
    const std::string lab = addGroup("Lab");
    const std::string office = addGroup("Office");
    KSmartPtr<VLCommonSettings> entry = save("Bench", "10.0.0.4", {lab});
    const std::string uid = stdText(entry->serverUid().get());
    const std::string all = stdText(list->allServersScanner()->uid().get());
    TestMainWindowController* c = makeController();
    c->activate();
    VLMainWindow* window = c->mainWindow();
    ASSERT_NE(nullptr, window);
    // Accepting without a change is enough to go through the whole path of saving and showing.
    c->editor = [](VLCommonSettings*, bool) { return true; };
    struct Case {
        std::string shown;
        std::string after;
    };
    for (const Case& item : {Case{lab, lab}, Case{office, all}}) {
        window->selectScannerWithUID(kstr(item.shown.c_str()).get());
        ASSERT_EQ(item.shown, stdText(c->currentScannerUID().get()));
        // The entry is looked up again in each round, so that the edit starts from what the list
        // stores at that time and not from the object of an earlier save.
        c->editServer(list->storedServerWithUID(entry->serverUid().get()).get());
        EXPECT_EQ(item.after, stdText(c->currentScannerUID().get())) << item.shown;
        KSmartPtr<KArray> selected = window->selectedServerUIDs();
        // A missing selection counts as zero, so the assertion fails with a message and the array
        // is not read through a null pointer.
        ASSERT_EQ(1u, selected ? selected->count() : 0u) << item.shown;
        EXPECT_EQ(uid, stdText(kQueryClass<KString>(selected->objectPointerAtIndex(0)))) << item.shown;
    }
}

// Two ways lead out of a finished editor. With a pending connection the controller only passes the
// connection and the outcome on; without one it stores the accepted entry itself.
TEST_F(VLMainWindowControllerEntries, AnEditorForAPendingConnectionHandsItsOutcomeOnAndSavesNothing) {
    TestMainWindowController* c = makeController();
    c->createMainWindow();
    // The connection is never started. It serves only as an identity, compared by pointer when the
    // outcome comes out at the other end.
    KSmartPtr<VLConnection> pending = kNew<VLConnection>(nullptr, nullptr, 0);
    KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
        kstr("connectionTypeVNC").get(), kstr("Pending").get(), kstr("10.0.0.7").get(), keychain.get());
    // The entry has not gone through the list, so it is given its identifier here.
    entry->generateServerUid();
    // The outcome reaches the controller as the editor's delegate, as the editor's opener calls it.
    auto* delegate = kQueryClass<VLServerSettingsControllerDelegate>(static_cast<VLMainWindowController*>(c));
    ASSERT_NE(nullptr, delegate);
    // A refusal must be handed on just like an acceptance, since a connection is waiting for
    // either answer.
    for (bool accepted : {true, false}) {
        c->pendingOutcomes.clear();
        KSmartPtr<VLServerSettingsController> editor =
            kNew<VLServerSettingsController>(entry.get(), false, pending.get());
        delegate->settingsEditorDidFinish(editor.get(), accepted);
        ASSERT_EQ(1u, c->pendingOutcomes.size());
        EXPECT_EQ(pending.get(), c->pendingOutcomes[0].first);
        EXPECT_EQ(accepted, c->pendingOutcomes[0].second);
        EXPECT_EQ(0u, list->storedServers()->count()) << "the dispatcher saves, not the controller";
    }
    // The same entry and the same accepted outcome, now without a pending connection. The only
    // difference is who saves, so the count going from 0 to 1 shows the choice between the two
    // ways.
    KSmartPtr<VLServerSettingsController> editor = kNew<VLServerSettingsController>(entry.get(), false, nullptr);
    delegate->settingsEditorDidFinish(editor.get(), true);
    EXPECT_EQ(1u, list->storedServers()->count()) << "without a pending connection the entry is saved";
}

// The main window's editor runs have no pending connection and edit a copy, also of a new entry:
// what the editor changed is stored only when it was saved.
TEST_F(VLMainWindowControllerEntries, TheEditorRunsOnACopyWithoutAPendingConnection) {
    KSmartPtr<VLCommonSettings> stored = save("Bench", "10.0.0.4", {});
    TestMainWindowController* c = makeController();
    c->createMainWindow();
    // The name is changed first and the editor is cancelled afterwards. Had the editor been given
    // the stored entry itself, the change would remain in the list despite the cancel.
    c->editor = [](VLCommonSettings* entry, bool) {
        entry->setName(kstr("Changed").get());
        return false;
    };
    c->editServer(list->storedServerWithUID(stored->serverUid().get()).get());
    ASSERT_EQ(1u, c->editorsShown.size());
    VLServerSettingsController* run = c->editorsShown[0].get();
    EXPECT_EQ(nullptr, run->pendingConnection());
    EXPECT_FALSE(run->isNew());
    // Compares the objects and not their contents: the editor must hold another object than the
    // one in the list.
    EXPECT_NE(list->storedServerWithUID(stored->serverUid().get()).get(), run->settings().get());
    EXPECT_EQ("Bench",
              stdText(list->storedServerWithUID(stored->serverUid().get())->stringForKey(kstr("name").get()).get()));

    c->newServer(kstr("connectionTypeRDP").get());
    ASSERT_EQ(2u, c->editorsShown.size());
    EXPECT_TRUE(c->editorsShown[1]->isNew());
    EXPECT_EQ(nullptr, c->editorsShown[1]->pendingConnection());
    EXPECT_EQ(1u, list->storedServers()->count()) << "a cancelled new entry is not stored";
}

// The entry starts in two groups. With all computers shown there is no group to take it out of, so
// both stay; with Lab shown only Lab goes, and the entry itself remains stored in Office.
TEST_F(VLMainWindowControllerEntries, RemoveFromGroupTakesOnlyTheSelectedGroup) {
    const std::string lab = addGroup("Lab");
    const std::string office = addGroup("Office");
    KSmartPtr<VLCommonSettings> entry = save("Both", "10.0.0.9", {lab, office});
    TestMainWindowController* c = makeController();
    c->createMainWindow();
    KSmartPtr<KArray> uids = KArray::arrayWithObject(entry->serverUid().get());
    c->mainWindow()->setCurrentScannerUID(list->allServersScanner()->uid().get());
    c->removeFromGroup(uids.get());
    EXPECT_EQ(2u, list->storedServerWithUID(entry->serverUid().get())->categories()->count());
    c->mainWindow()->setCurrentScannerUID(kstr(lab.c_str()).get());
    c->removeFromGroup(uids.get());
    KSmartPtr<KArray> left = list->storedServerWithUID(entry->serverUid().get())->categories();
    ASSERT_EQ(1u, left->count());
    EXPECT_EQ(office, stdText(kQueryClass<KString>(left->objectPointerAtIndex(0))));
}

// Goes through three cases with one controller: the last group, where nothing is even asked, then
// a group with a long name, cancelled and confirmed, and then a scanner, which gets its own title.
TEST_F(VLMainWindowControllerEntries, RemovingAGroupAsksWithItsNameCutAndNeverRemovesTheLastOne) {
    TestMainWindowController* c = makeController();
    c->createMainWindow();
    c->mainWindow()->setCurrentScannerUID(list->allServersScanner()->uid().get());
    c->removeSelectedScanner();
    EXPECT_TRUE(c->alerts.empty()) << "the only group stays";

    const std::string longName(150, 'g');
    const std::string group = addGroup(longName.c_str());
    c->mainWindow()->setCurrentScannerUID(kstr(group.c_str()).get());
    c->answer = 1;
    c->removeSelectedScanner();
    ASSERT_EQ(1u, c->alerts.size());
    EXPECT_EQ("Remove group", c->alerts[0].title);
    // The name has 150 letters and is cut to its first 101, followed by three dots and then the
    // question mark of the sentence.
    EXPECT_EQ("Do you really want to remove " + longName.substr(0, 101) + "...?", c->alerts[0].text);
    EXPECT_NE(nullptr, list->groupScannerWithUID(kstr(group.c_str()).get()));
    // The group is still selected after the cancel, so the same call asks again and this time
    // removes it.
    c->answer = 0;
    c->removeSelectedScanner();
    EXPECT_EQ(nullptr, list->groupScannerWithUID(kstr(group.c_str()).get()));

    // A network scanner has no name of its own: the question names it as the sidebar does.
    KSmartPtr<VLNetScanner> nearby = list->nearbyScanner();
    ASSERT_TRUE(nearby);
    c->mainWindow()->setCurrentScannerUID(nearby->uid().get());
    c->answer = 1;
    c->removeSelectedScanner();
    // The alerts were not cleared in between: the two questions about the group are numbers 0 and
    // 1, which makes the scanner's question number 2.
    ASSERT_EQ(3u, c->alerts.size());
    EXPECT_EQ("Remove scanner", c->alerts[2].title);
    EXPECT_EQ("Do you really want to remove Nearby Computers?", c->alerts[2].text);
}

using VLMainWindowControllerSignIn = MainWindowFixture;

// Each round asks for the sign-in parameters, which issues a nonce, builds a reply from the table
// and posts it as the notification the controller listens to. The result is read right after
// posting, so the reply has to be handled within that call.
TEST_F(VLMainWindowControllerSignIn, TokensCountOnlyWithTheIssuedNonce) {
    struct Case {
        const char* name;
        bool withNonce;
        const char* nonce;  // null: the issued one
        const char* status;
        const char* access;
        const char* refresh;
        const char* failure;  // empty: accepted without an alert
    };
    // The first row is a complete reply and each other row spoils one thing in it. The number in
    // the message tells which check refused it: 1 for a missing status, 2 for a missing token, 3
    // for the nonce.
    const Case cases[] = {
        {"accepted", true, nullptr, "0", "a", "r", ""},
        {"no nonce", false, nullptr, "0", "a", "r", "Bad server response (3)"},
        {"other nonce", true, "0123", "0", "a", "r", "Bad server response (3)"},
        {"server error", true, nullptr, "3", "a", "r", "Server error: 3"},
        {"one token", true, nullptr, "0", "a", nullptr, "Bad server response (2)"},
        {"no status", true, nullptr, nullptr, "a", "r", "Bad server response (1)"},
    };
    TestMainWindowController* c = makeController();
    for (const Case& item : cases) {
        // Asked for anew in every round, because a nonce that was used for one reply cannot serve
        // for the next.
        KSmartPtr<KMutableDictionary> parameters = c->webAuthParameters();
        KSmartPtr<KObject> issued = parameters->objectForKey(kstr(VLCloudPagePolicy::kNonceParameter).get());
        ASSERT_NE(nullptr, issued);
        KSmartPtr<KMutableDictionary> tokens = KMutableDictionary::dictionary();
        if (item.withNonce)
            tokens->setObjectForKey(item.nonce ? kstr(item.nonce).get() : issued.get(),
                                    kstr(VLCloudPagePolicy::kNonceParameter).get());
        // A null in the table leaves the key out of the reply altogether, which is a different
        // case from a key with an empty value.
        if (item.status)
            tokens->setObjectForKey(kstr(item.status).get(), kstr("status").get());
        if (item.access)
            tokens->setObjectForKey(kstr(item.access).get(), kstr("access_token").get());
        if (item.refresh)
            tokens->setObjectForKey(kstr(item.refresh).get(), kstr("refresh_token").get());
        c->alerts.clear();
        KNotificationCenter::defaultCenter()->postNotificationName(kstr("gsauthTokens").get(), tokens.get(), nullptr);
        EXPECT_EQ(std::string(item.failure), c->lastSignInFailure()) << item.name;
        // The first character tells whether a failure is expected: it is the ending zero for an
        // empty text, giving no alert, and any other text gives exactly one.
        EXPECT_EQ(item.failure[0] ? 1u : 0u, c->alerts.size()) << item.name;
    }
    // A nonce is good once: the same tokens again are refused.
    KSmartPtr<KMutableDictionary> parameters = c->webAuthParameters();
    // One and the same dictionary is posted twice below. Nothing in it changes between the two, so
    // the refusal of the second can come only from the nonce having been used.
    KSmartPtr<KMutableDictionary> tokens = KMutableDictionary::dictionary();
    tokens->setObjectForKey(parameters->objectForKey(kstr(VLCloudPagePolicy::kNonceParameter).get()).get(),
                            kstr(VLCloudPagePolicy::kNonceParameter).get());
    tokens->setObjectForKey(kstr("0").get(), kstr("status").get());
    tokens->setObjectForKey(kstr("a").get(), kstr("access_token").get());
    tokens->setObjectForKey(kstr("r").get(), kstr("refresh_token").get());
    KNotificationCenter::defaultCenter()->postNotificationName(kstr("gsauthTokens").get(), tokens.get(), nullptr);
    EXPECT_EQ("", c->lastSignInFailure());
    KNotificationCenter::defaultCenter()->postNotificationName(kstr("gsauthTokens").get(), tokens.get(), nullptr);
    EXPECT_EQ("Bad server response (3)", c->lastSignInFailure());
}

// The cloud's pages are asked for in the language of the environment, as the framework reads it
// (not Qt's locale, which is fixed when the application starts and names no language for "C").
TEST_F(VLMainWindowControllerSignIn, TheCloudPagesAskInTheLanguageOfTheEnvironment) {
    struct Case {
        const char* lang;
        const char* code;
    };
    // The language is what stands before the first separator, so "ja_JP.UTF-8" gives "ja" and
    // "fr-CA" gives "fr". "C" and an empty value name no language and fall back to "en".
    const Case cases[] = {{"ja_JP.UTF-8", "ja"}, {"fr-CA", "fr"}, {"C.UTF-8", "en"}, {"", "en"}};
    const char* before = std::getenv("LANG");
    // The value is copied at once, since the pointer from getenv may no longer hold the old text
    // after setenv has changed the variable.
    const std::string saved = before ? before : "";
    TestMainWindowController* c = makeController();
    for (const Case& item : cases) {
        // The variable changes while the controller stays the same, so the language must be read
        // at each request and not kept from when the controller was made.
        setenv("LANG", item.lang, 1);
        KSmartPtr<KMutableDictionary> parameters = c->webAuthParameters();
        EXPECT_EQ(item.code, stdText(parameters->stringForKey(kstr("lang").get()).get())) << item.lang;
    }
    // The environment belongs to the whole process and outlives this test. A variable that was not
    // set before is removed again, as an empty one would not be the same state.
    if (before)
        setenv("LANG", saved.c_str(), 1);
    else
        unsetenv("LANG");
}

}  // namespace

namespace {

using VLMainWindowEntryEditorTest = MainWindowFixture;

// The editor widget is used directly, without being run as a dialog. A null address must give an
// empty field, and what is typed reaches the entry only through apply().
TEST_F(VLMainWindowEntryEditorTest, ANewComputerWithoutAddressOpensAndTakesTheFields) {
    KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
        kstr("connectionTypeVNC").get(), kstr("New computer").get(), nullptr, keychain.get());
    VLMainWindowEntryEditor editor(entry.get(), true, nullptr);
    EXPECT_EQ(QStringLiteral("New computer"), editor.nameField()->text());
    EXPECT_TRUE(editor.addressField()->text().isEmpty());
    // The blanks around the name are there to be trimmed: the entry must get "Build host".
    editor.nameField()->setText(QStringLiteral("  Build host "));
    editor.addressField()->setText(QStringLiteral("10.2.0.7"));
    editor.portField()->setValue(5902);
    editor.apply();
    EXPECT_EQ("Build host", stdText(entry->stringForKey(kstr("name").get()).get()));
    EXPECT_EQ("10.2.0.7", stdText(entry->address().get()));
    EXPECT_EQ(5902, entry->port());
    // An emptied name keeps the one the computer had.
    editor.nameField()->clear();
    // The name kept is the one from the first apply(), "Build host", and not the "New computer"
    // the editor was opened with.
    editor.apply();
    EXPECT_EQ("Build host", stdText(entry->stringForKey(kstr("name").get()).get()));
}

}  // namespace
