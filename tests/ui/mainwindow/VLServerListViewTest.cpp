// The sections of the main window's computer list: what a search shows, the orders, and which
// sections the view model announces.
#include "LogRecorder.h"
#include "SideTestSupport.h"
#include "VLServerListTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A group whose computers the test hands over.
K_CLASS_STATICS(ListedScanner);
// The view reads the computers through servers(), which hands out the mutable array itself, so the
// tests fill listed before they give the scanner to a view.
class ListedScanner : public KInherits<FakeNearbyScanner, ListedScanner_statics::typeNameVal> {
public:
    ListedScanner(VLServerList* list, const char* uid) : KInherits(list, kstr(uid)) {}
    KSmartPtr<KArray> servers() override { return listed; }
    KSmartPtr<KMutableArray> listed = KMutableArray::array();
};

// Most tests here build one VLNetScannerView over entries that are not saved in the server list,
// so what is shown depends on the entries and the order given alone. The last test works on the
// fixture's listView with a saved computer instead.
class VLServerListViewTest : public VLServerListTestFixture {
protected:
    // The entry is made without being saved to the server list, so it gets its UID here.
    KSmartPtr<RFBServerSettings> entry(const char* type, const char* name, const char* address) {
        KSmartPtr<RFBServerSettings> made =
            RFBServerSettings::settingsWithConnectionType(str(type), str(name), str(address), keychain);
        made->generateServerUid();
        return made;
    }

    // The section over the entries, in the order given.
    KSmartPtr<VLNetScannerView> section(const std::vector<KSmartPtr<RFBServerSettings>>& entries,
                                        int32_t type = VLServerSortByName, bool descending = false) {
        // The member holds the scanner of the latest call; another call in the same test replaces
        // it.
        scanner = kNew<ListedScanner>(list.get(), "listed");
        for (const auto& e : entries)
            scanner->listed->addObject(e);
        KSmartPtr<VLNetScannerView> view = kNew<VLNetScannerView>();
        // The order is set while the section has no scanner yet, so the entries given by
        // setScanner come in under it and no test has to sort afterwards.
        view->setSortType(type, descending);
        view->setScanner(scanner.get());
        return view;
    }

    // Reads the names in the order shown, as UTF-8 bytes. A null array gives an empty list, but
    // each object in the array has to be a VLCommonSettings, since the query's result is used
    // unchecked.
    static std::vector<std::string> namesOf(VLNetScannerView* view) {
        std::vector<std::string> names;
        KSmartPtr<KArray> servers = view->servers();
        for (uint64_t i = 0; servers && i < servers->count(); ++i)
            names.push_back(kQueryClass<VLCommonSettings>(servers->objectPointerAtIndex(i))->name()->UTF8String());
        return names;
    }

    KSmartPtr<ListedScanner> scanner;
};

TEST_F(VLServerListViewTest, TheSearchMatchesAddressNameOrMachineAndNeverATunnelServer) {
    KSmartPtr<RFBServerSettings> macMini = entry("connectionTypeVNC", "Mac mini", "10.0.0.5");
    KSmartPtr<RFBServerSettings> imac = entry("connectionTypeVNC", "imac", "studio.local");
    // Holds "mac" and "gate" in both name and address, so its absence from those two searches can
    // come only from its SSH type. The empty search still lists it.
    KSmartPtr<RFBServerSettings> gate = entry("connectionTypeSSH", "mac gate", "gate.mac.example");
    // Three spaces in a row tell a literal search from a trimmed one: "   " finds this name, but
    // not "Mac mini" with its single space. A section searches for the text exactly as it gets it.
    KSmartPtr<RFBServerSettings> spaced = entry("connectionTypeRDP", "a   b", "pc.example");
    KSmartPtr<RFBServerSettings> agent = entry("connectionTypeVNC", "desk", "192.168.1.9");
    agent->setAgentMachineUID(str("m-17"));
    KSmartPtr<VLNetScannerView> view = section({macMini, imac, gate, spaced, agent});

    const struct {
        const char* search;
        std::vector<std::string> shown;
    } cases[] = {
        {"", {"a   b", "desk", "imac", "mac gate", "Mac mini"}},
        {"MAC", {"imac", "Mac mini"}},
        {"STUDIO", {"imac"}},
        {"10.0.0", {"Mac mini"}},
        {"   ", {"a   b"}},
        // An entry reached through the cloud agent holds the machine in its address.
        {"m-17", {"desk"}},
        {"gate", {}},
    };
    // One section serves all the searches, so each has to start from the full list: "10.0.0"
    // brings back Mac mini, which "STUDIO" had just hidden.
    for (const auto& c : cases) {
        view->setSearchString(str(c.search));
        EXPECT_EQ(namesOf(view), c.shown) << "search \"" << c.search << "\"";
    }
}

TEST_F(VLServerListViewTest, AddressesSortByKindThenValueInEitherDirection) {
    KSmartPtr<RFBServerSettings> agent = entry("connectionTypeVNC", "agent", "192.168.1.1");
    agent->setAgentMachineUID(str("m-1"));
    KSmartPtr<VLNetScannerView> view = section(
        {entry("connectionTypeVNC", "ten", "10.0.0.10"), agent, entry("connectionTypeVNC", "name", "server.local"),
         entry("connectionTypeVNC", "far", "192.168.1.2"), entry("connectionTypeVNC", "nine", "10.0.0.9")},
        VLServerSortByAddress);
    const std::vector<std::string> ascending = {"name", "nine", "ten", "far", "agent"};
    EXPECT_EQ(namesOf(view), ascending);
    EXPECT_TRUE(view->setSortType(VLServerSortByAddress, true));
    // Descending is the exact mirror, so the kinds swap places too and the agent entry leads.
    EXPECT_EQ(namesOf(view), std::vector<std::string>(ascending.rbegin(), ascending.rend()));
}

// Names compare unit by unit, each UTF-16 unit lower-cased on its own: the two halves of a
// character outside the BMP stay as they are, so its upper- and lower-case forms differ.
TEST_F(VLServerListViewTest, NamesCompareByTheirUnitsEachLowerCasedOnItsOwn) {
    const char* upperDeseret = "\xF0\x90\x90\x80"
                               "z";  // U+10400, then z
    // The literal is split because a hex escape takes in every hex digit after it: written
    // together, the "a" would become part of \xA8.
    const char* lowerDeseret = "\xF0\x90\x90\xA8"
                               "a";  // U+10428, its lower case, then a
    KSmartPtr<VLNetScannerView> view =
        section({entry("connectionTypeVNC", lowerDeseret, "x"), entry("connectionTypeVNC", "beta", "x"),
                 entry("connectionTypeVNC", upperDeseret, "x"), entry("connectionTypeVNC", "Alpha", "x")});
    // In UTF-16 the two letters are D801 DC00 and D801 DC28. Left as they are, DC00 sorts before
    // DC28 and the letters after them are not reached. Were the pair lower-cased as one character,
    // they would tie and "a" would come before "z", the other way round.
    EXPECT_EQ(namesOf(view), std::vector<std::string>({"Alpha", "beta", upperDeseret, lowerDeseret}));
}

TEST_F(VLServerListViewTest, UserNamesSortWithTheComputersWithoutOneFirstInBothDirections) {
    auto rdp = [this](const char* name, const char* user) {
        KSmartPtr<RFBServerSettings> made = entry("connectionTypeRDP", name, "pc.example");
        // A null user leaves the key unset, which makes the computer one without a user name.
        if (user)
            made->setValueForKey(str(user), str("rdp.username"));
        return made;
    };
    KSmartPtr<VLNetScannerView> view = section(
        {rdp("b", "zoe"), rdp("none2", nullptr), rdp("a", "adam"), rdp("none1", nullptr)}, VLServerSortByUserName);
    EXPECT_EQ(namesOf(view), std::vector<std::string>({"none1", "none2", "a", "b"}));
    view->setSortType(VLServerSortByUserName, true);
    // The group without a user name stays in front, but the order inside it turns: none1, none2
    // becomes none2, none1. The others go from adam, zoe to zoe, adam.
    EXPECT_EQ(namesOf(view), std::vector<std::string>({"none2", "none1", "b", "a"}));
}

TEST_F(VLServerListViewTest, ComputersOfAnotherSystemLeadTheSystemOrder) {
    auto vnc = [this](const char* name, const char* os) {
        KSmartPtr<RFBServerSettings> made = entry("connectionTypeVNC", name, "pc.example");
        kQueryClass<RFBSettings>(made)->setHostOS(str(os));
        return made;
    };
    KSmartPtr<VLNetScannerView> view = section(
        {vnc("win", "windows"), vnc("other", "other"), vnc("mac", "macosx"), vnc("tux", "linux")}, VLServerSortByOS);
    // This is neither the order of the names nor that of the system strings, by which linux would
    // lead and macosx would come before windows.
    EXPECT_EQ(namesOf(view), std::vector<std::string>({"other", "tux", "win", "mac"}));
}

TEST_F(VLServerListViewTest, AnOrderAlreadyInForceLeavesTheArrayAloneAndAReloadEmptiesTheOldOne) {
    KSmartPtr<VLNetScannerView> view =
        section({entry("connectionTypeVNC", "Charlie", "c"), entry("connectionTypeVNC", "Alpha", "a"),
                 entry("connectionTypeVNC", "Beta", "b")});
    // Keeps a reference to the section's array, to show below that sorting reorders this same
    // object and that dropping the scanner empties it for whoever still holds it.
    KSmartPtr<KArray> held = view->servers();
    // Name ascending is what section() has already set, so nothing changes and the call returns
    // false.
    EXPECT_FALSE(view->setSortType(VLServerSortByName, false));
    EXPECT_TRUE(view->setSortType(VLServerSortByName, true));
    EXPECT_FALSE(view->setSortType(VLServerSortByName, true));
    EXPECT_EQ(held.get(), view->servers().get());
    EXPECT_EQ(namesOf(view), std::vector<std::string>({"Charlie", "Beta", "Alpha"}));

    view->setScanner(nullptr);
    EXPECT_EQ(0u, held->count());
    EXPECT_EQ(0u, view->servers()->count());
}

TEST_F(VLServerListViewTest, ANewSectionHoldsAnEmptyArrayAndOneMadeOverAScannerItsComputers) {
    KSmartPtr<VLNetScannerView> empty = kNew<VLNetScannerView>();
    ASSERT_TRUE(empty->servers());
    EXPECT_EQ(0u, empty->servers()->count());
    // The direction does change here, but with no computers there is nothing to reorder, so the
    // result is false, unlike the same call on a filled section.
    EXPECT_FALSE(empty->setSortType(VLServerSortByName, true));
    empty->reload();
    ASSERT_TRUE(empty->servers());
    EXPECT_EQ(0u, empty->servers()->count());

    scanner = kNew<ListedScanner>(list.get(), "listed");
    scanner->listed->addObject(entry("connectionTypeVNC", "Beta", "b"));
    scanner->listed->addObject(entry("connectionTypeVNC", "Alpha", "a"));
    // Made with its scanner, the section loads at once and sorts by name ascending without a call
    // to setSortType or reload.
    KSmartPtr<VLNetScannerView> over = kNew<VLNetScannerView>(scanner.get());
    EXPECT_EQ(namesOf(over), std::vector<std::string>({"Alpha", "Beta"}));
}

// The sections the view model announced, by scanner UID.
K_CLASS_STATICS(Announcements);
// Records what the view model's three observer lists report: changed sections and started scans by
// UID, in order of arrival, and a plain count of reloads.
class Announcements : public KInherits<KObject, Announcements_statics::typeNameVal> {
public:
    void changed(VLServerListView*, VLNetScannerView* section) { sections.push_back(uidOf(section)); }
    void started(VLServerListView*, VLNetScannerView* section) { starts.push_back(uidOf(section)); }
    void reloaded(VLServerListView*) { ++reloads; }
    // A section without a scanner is recorded as an empty string, so the announcement still
    // counts.
    static std::string uidOf(VLNetScannerView* section) {
        return section->scanner() ? section->scanner()->uid()->UTF8String() : std::string();
    }
    std::vector<std::string> sections;
    std::vector<std::string> starts;
    int reloads = 0;
};

TEST_F(VLServerListViewTest, TheViewModelTrimsTheSearchAndAnnouncesOnlyWhatChanged) {
    save("connectionTypeVNC", "mac", "10.0.0.1");
    listView = kNew<VLServerListView>(list.get());
    KSmartPtr<Announcements> announced = kNew<Announcements>();
    Announcements& heard = *announced;
    listView->sectionChangedObservers.add(announced.get(), &Announcements::changed);
    listView->sectionScanStartedObservers.add(announced.get(), &Announcements::started);
    listView->sectionsReloadedObservers.add(announced.get(), &Announcements::reloaded);
    // Counted before the search, so the check below holds however many sections there are: each
    // announces the new text once.
    const uint64_t sections = listView->sections()->count();
    ASSERT_GE(sections, 2u);  // All computers and the nearby computers

    listView->setSearchString(str(" mac "));
    EXPECT_EQ(sections, heard.sections.size());
    EXPECT_EQ("mac", qtext(listView->scannerViewForScanner(list->allServersScanner())->searchString()).toStdString());
    heard.sections.clear();
    // The sections already hold the trimmed "mac", so none changes and none is announced, while
    // the view model's own text goes from " mac " to "mac".
    listView->setSearchString(str("mac"));
    EXPECT_TRUE(heard.sections.empty());
    EXPECT_EQ("mac", qtext(listView->searchString()).toStdString());

    // A rebuild gives the new sections the text as it was given.
    listView->setSearchString(str(" mac "));
    // The notification makes the view model rebuild its sections, so the section is looked up
    // again below rather than kept from before.
    list->scannersChangedObservers.notifyAll(list.get());
    EXPECT_EQ(1, heard.reloads);
    EXPECT_EQ(" mac ", qtext(listView->scannerViewForScanner(list->allServersScanner())->searchString()).toStdString());

    // A scanner without a section is logged and announced to nobody.
    heard.sections.clear();
    // The log may already hold such a line, so the search below starts at the length it has now.
    const size_t logged = programLog().text().size();
    KSmartPtr<ListedScanner> stranger = kNew<ListedScanner>(list.get(), "stranger");
    list->scannerServersChangedObservers.notifyAll(list.get(), stranger.get());
    list->scannerStartedObservers.notifyAll(list.get(), stranger.get());
    EXPECT_TRUE(heard.sections.empty());
    EXPECT_TRUE(heard.starts.empty());
    EXPECT_NE(std::string::npos, programLog().text().find("View not found for scanner", logged));

    // The counterpart to the stranger: a scanner that has a section does get its start announced,
    // once.
    list->scannerStartedObservers.notifyAll(list.get(), list->allServersScanner().get());
    EXPECT_EQ(std::vector<std::string>({"__allServers__"}), heard.starts);
}

}  // namespace
