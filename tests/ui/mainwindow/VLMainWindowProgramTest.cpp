// The program itself, driven by the keyboard: started twice in one home, computers added through
// the HTTP interface are listed in a table sorted by name descending, the row chosen by typing is
// the one the next start shows selected, and Enter there opens that computer, not the one that
// stood at its place before the sort; Edit > Preferences... chosen with Return while Alt is held
// opens the advanced settings. The window's size and the table's scroll position, left by the
// user, come back at the next start, however the program ended: its menu's Quit, the desktop's
// logout (SIGTERM), or its window closed by the window manager. A computer opened is in the File
// menu's recent connections of the next start, and opens from there. The sort and the view mode
// chosen with the View menu's shortcuts hold at the next start. With the tray icon shown, closing
// the last window only hides it, and the program goes on.
#include "MainWindowTestSupport.h"

#include "../../support/TestSkips.h"
#include "ProgramDriving.h"

#include "core/KDictionary.h"
#include "core/KNumber.h"

#include "../../app/WindowManagerRequests.h"

#include <QSystemTrayIcon>

#include <cstdlib>
#include <string>

namespace {

const char kAuth[] = "api:restart-pw";
const int kPort = 18391;

// Settings that open the HTTP interface (through which the tests add computers) and show the
// table, sorted by `sortType`.
KSmartPtr<KMutableDictionary> interfaceSettings(int sortType) {
    KSmartPtr<KMutableDictionary> values = KMutableDictionary::dictionary();
    auto set = [&](const char* name, KObject* value) { values->setObjectForKey(value, kstr(name).get()); };
    set("webapi.isEnabled", KNumber::numberWithBool(true));
    set("webapi.address", kstr("127.0.0.1"));
    set("webapi.port", KNumber::numberWithInt(kPort));
    set("webapi.authUsername", kstr("api"));
    set("webapi.authPassword", kstr("restart-pw"));
    set("mac.serverListMode", KNumber::numberWithInt(0));
    set("mac.serversSortType", KNumber::numberWithInt(sortType));
    return values;
}

// The UID the interface answers for a new VNC entry of that name, "" on failure.
std::string addEntry(const std::string& name, const std::string& address = "127.0.0.1") {
    const std::string answer = shellOutput(
        "curl -s -m 5 -u '" + std::string(kAuth) +
        "' -X PUT -H 'Content-Type: application/json' -d '{\"protocol\":\"vnc\",\"name\":\"" + name +
        "\",\"address\":\"" + address + "\",\"port\":1}' http://127.0.0.1:" + std::to_string(kPort) + "/connection");
    const std::string key = "\"uid\":\"";
    const size_t at = answer.find(key);
    if (at == std::string::npos)
        return "";
    const size_t start = at + key.size();
    return answer.substr(start, answer.find('"', start) - start);
}

// The first "action: " line of the log that names one of the UIDs, "" without one.
std::string firstActionOn(const ProgramRun& program, const std::vector<std::string>& uids) {
    const std::string text = readWhole(program.log());
    size_t at = 0;
    while ((at = text.find("action: ", at)) != std::string::npos) {
        const std::string line = text.substr(at, text.find('\n', at) - at);
        for (const std::string& uid : uids)
            if (line.find(uid) != std::string::npos && line.find("storing") == std::string::npos)
                return uid;
        at += 8;
    }
    return "";
}

// The program started in a home of its own with the interface open, once its computer list shows.
void startListed(ProgramRun& program, int sortType) {
    ASSERT_TRUE(program.startWith({"--klog:stderr=debug"}, interfaceSettings(sortType).get()));
    ASSERT_TRUE(pumpUntil([&] { return logHas(program, "starting WebAPI."); }, 60000)) << logTail(program);
    ASSERT_TRUE(pumpUntil([&] { return !listWindow(program).empty(); }, 30000)) << "no computer list";
}

// Selects the computer of that UID by typing the start of its name, wherever the focus is in the
// list (the sidebar takes it when the interface adds a computer), until the choice is stored.
// Until the list shows the new rows the letters find nothing; each try waits out the second after
// which typed letters start a new search.
void chooseByTyping(const ProgramRun& program, const std::string& keys, const std::string& uid) {
    const auto stored = [&] {
        const std::string text = readWhole(program.log());
        const size_t at = text.rfind("storing servers");
        return at != std::string::npos && text.find(uid, at) != std::string::npos &&
               text.find(uid, at) < text.find('\n', at);
    };
    ASSERT_TRUE(pumpUntil(
        [&] {
            pressKeys(program, keys);
            return pumpUntil(stored, 1500);
        },
        30000))
        << logTail(program);
}

// The built program on the test display, with a window manager to activate, resize and close
// its windows.
class VLMainWindowProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string(testpaths::velmoraExecutable()).empty())
            SKIP_OR_FAIL_IN_CI() << "the program is not built";
        if (!hasWindowManager())
            SKIP_OR_FAIL_IN_CI() << "activating, resizing and closing the windows needs the window manager";
    }
};

TEST_F(VLMainWindowProgram, TheSelectionAndEnterFollowTheSortedRowsAfterARestart) {
    ProgramRun program;
    ASSERT_NO_FATAL_FAILURE(startListed(program, 5));

    // Named so that the descending order is the reverse of the order of adding.
    std::vector<std::string> uids;
    for (const char* name : {"Imported-xrdp", "Lab Xvnc", "Office VUNE"}) {
        uids.push_back(addEntry(name));
        ASSERT_FALSE(uids.back().empty()) << name << "\n" << readWhole(program.log()).substr(0, 3000);
    }
    const std::string office = uids[2];
    // Typed letters select "Office VUNE", first in descending order; the choice is stored.
    ASSERT_NO_FATAL_FAILURE(chooseByTyping(program, "o f f", office));

    // The choice is in the settings file before the program ends.
    const std::string settingsFile = program.folder + "/home/.config/Torvane Vantor Quellink/appsettings.plist";
    ASSERT_TRUE(pumpUntil([&] { return readWhole(settingsFile).find(office) != std::string::npos; }, 10000))
        << logTail(program);
    ASSERT_TRUE(program.restartWith({"--klog:stderr=debug"}));
    ASSERT_TRUE(pumpUntil([&] { return !listWindow(program).empty(); }, 60000))
        << readWhole(program.log()).substr(0, 3000);
    ASSERT_TRUE(pumpUntil([&] { return logHas(program, "activating main window."); }, 30000));
    // Enter on the restored selection opens the stored computer.
    EXPECT_TRUE(pumpUntil(
        [&] {
            if (firstActionOn(program, uids).empty())
                pressKeys(program, "Return");
            return !firstActionOn(program, uids).empty();
        },
        30000))
        << logTail(program);
    EXPECT_EQ(office, firstActionOn(program, uids)) << "Lab Xvnc " << uids[1] << ", Imported-xrdp " << uids[0];
}

// The height of the visible window whose title ends in " preferences", 0 while there is none.
int preferencesHeight(const ProgramRun& program) {
    const std::string geometry =
        shellOutput("DISPLAY='" + testDisplay() + "' xdotool search --all --onlyvisible --pid " +
                    std::to_string(program.pid) + " --name ' preferences$' getwindowgeometry 2>/dev/null");
    const size_t at = geometry.find("Geometry: ");
    const size_t by = at == std::string::npos ? at : geometry.find('x', at);
    return by == std::string::npos ? 0 : std::atoi(geometry.c_str() + by + 1);
}

TEST_F(VLMainWindowProgram, ControlHeldWhileReturnChoosesPreferencesOpensTheAdvancedSettings) {
    ProgramRun program;
    ASSERT_TRUE(program.startWith({"--klog:stderr=debug"}, nullptr));
    ASSERT_TRUE(pumpUntil([&] { return !listWindow(program).empty(); }, 60000)) << logTail(program);
    ASSERT_TRUE(pumpUntil([&] { return logHas(program, "activating main window."); }, 30000));
    // Alt alone puts the menu bar under the keyboard; Right is Edit, Down opens it on "Select all"
    // ("Rename group..." is off for all computers), Down again is "Preferences...".
    for (const bool control : {false, true}) {
        SCOPED_TRACE(control ? "with Control" : "without Control");
        pressKeys(program, "alt Right Down Down");
        if (control)
            std::system(xdotool("keydown ctrl").c_str());
        std::system(xdotool("key Return").c_str());
        if (control)
            std::system(xdotool("keyup ctrl").c_str());
        ASSERT_TRUE(pumpUntil([&] { return preferencesHeight(program) > 0; }, 15000)) << logTail(program);
        if (control)
            EXPECT_LT(preferencesHeight(program), 300) << "the advanced settings, a low window";
        else
            EXPECT_GT(preferencesHeight(program), 350) << "the preferences with their tabs";
        // Escape in the dialog, which has the focus, closes it.
        EXPECT_TRUE(pumpUntil(
            [&] {
                std::system(xdotool("key Escape").c_str());
                return pumpUntil([&] { return preferencesHeight(program) == 0; }, 1000);
            },
            15000))
            << "Escape closes it";
    }
}

// The size of the program's computer list as the X server has it, "" while there is none.
std::string listSize(const ProgramRun& program) {
    const std::string window = listWindow(program);
    if (window.empty())
        return "";
    const std::string geometry =
        shellOutput("DISPLAY='" + testDisplay() + "' xdotool getwindowgeometry " + window + " 2>/dev/null");
    const size_t at = geometry.find("Geometry: ");
    return at == std::string::npos ? "" : geometry.substr(at + 10, geometry.find('\n', at) - at - 10);
}

// The number after the last `prefix` in the log, -1 without one.
int lastNumberAfter(const ProgramRun& program, const std::string& prefix) {
    const std::string text = readWhole(program.log());
    const size_t at = text.rfind(prefix);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + prefix.size());
}

const char kSavedOffset[] = "saving last server table offset: ";
const char kRestoredOffset[] = "restoring table offset to [";

struct EndOfRun {
    const char* how;
    // Ends the program as the user or the desktop does; false when it did not end.
    std::function<bool(ProgramRun&)> end;
};

TEST_F(VLMainWindowProgram, TheWindowsSizeAndTheTablesScrollPositionComeBackAfterTheProgramEnded) {
    const std::vector<EndOfRun> rows = {
        {"the File menu's Quit",
         [](ProgramRun& program) {
             // Alt puts the menu bar under the keyboard on File, Down opens it, Up wraps to its
             // last item, Quit.
             pressKeys(program, "alt Down Up Return");
             return program.waitForEnd(30000);
         }},
        {"the desktop's logout", [](ProgramRun& program) { return program.running(); }},
        {"the window manager's close",
         [](ProgramRun& program) {
             // The last window closed, nothing of the program could be reached again: it ends.
             askClose(testDisplay(), std::stoul(listWindow(program)));
             return program.waitForEnd(30000);
         }},
    };
    for (const EndOfRun& row : rows) {
        SCOPED_TRACE(row.how);
        ProgramRun program;
        ASSERT_NO_FATAL_FAILURE(startListed(program, 0));
        // More computers than the table shows at once; "Zulu" is the last row by name.
        std::string zulu;
        for (int i = 0; i < 40; ++i) {
            const std::string name = i == 39 ? std::string("Zulu") : "Host " + std::to_string(10 + i);
            const std::string uid = addEntry(name);
            ASSERT_FALSE(uid.empty()) << name << "\n" << logTail(program);
            zulu = uid;
        }
        // The user makes the window larger...
        const std::string size = "900x560";
        ASSERT_TRUE(pumpUntil(
            [&] {
                std::system(xdotool("windowsize " + listWindow(program) + " 900 560").c_str());
                return pumpUntil([&] { return listSize(program) == size; }, 1000);
            },
            15000))
            << listSize(program);
        // ...and chooses the last computer by typing its name, which scrolls the table to it.
        ASSERT_NO_FATAL_FAILURE(chooseByTyping(program, "z u l", zulu));

        ASSERT_TRUE(row.end(program)) << logTail(program);
        ASSERT_TRUE(program.restartWith({"--klog:stderr=debug"}));
        // The program that ended wrote where the table stood.
        const std::string firstLog = program.folder + "/program.log";
        const std::string firstText = readWhole(firstLog);
        const size_t savedAt = firstText.rfind(kSavedOffset);
        ASSERT_NE(savedAt, std::string::npos)
            << "the ended program saved no table offset\n"
            << firstText.substr(firstText.size() > 6000 ? firstText.size() - 6000 : 0);
        const int saved = std::atoi(firstText.c_str() + savedAt + std::string(kSavedOffset).size());
        EXPECT_GT(saved, 0) << "the table was scrolled to its last row";

        ASSERT_TRUE(pumpUntil([&] { return !listWindow(program).empty(); }, 60000)) << logTail(program);
        EXPECT_TRUE(pumpUntil([&] { return listSize(program) == size; }, 15000))
            << "the window came back at " << listSize(program);
        ASSERT_TRUE(pumpUntil([&] { return lastNumberAfter(program, kRestoredOffset) >= 0; }, 30000))
            << logTail(program);
        EXPECT_EQ(saved, lastNumberAfter(program, kRestoredOffset));
        // Where the table stands once the computers are listed is what this run saves at its end.
        ASSERT_TRUE(pumpUntil([&] { return logHas(program, "event loop running."); }, 30000));
        const std::string restarted = program.log();
        ASSERT_TRUE(program.restartWith({"--klog:stderr=debug"}));
        const std::string secondText = readWhole(restarted);
        const size_t againAt = secondText.rfind(kSavedOffset);
        ASSERT_NE(againAt, std::string::npos)
            << secondText.substr(secondText.size() > 6000 ? secondText.size() - 6000 : 0);
        EXPECT_EQ(saved, std::atoi(secondText.c_str() + againAt + std::string(kSavedOffset).size()))
            << "the table did not stand where it was restored";
    }
}

TEST_F(VLMainWindowProgram, AComputerOpenedIsARecentConnectionOfTheNextStart) {
    ProgramRun program;
    ASSERT_NO_FATAL_FAILURE(startListed(program, 0));
    const std::string lab = addEntry("Lab Xvnc"), office = addEntry("Office VUNE");
    ASSERT_FALSE(lab.empty() || office.empty()) << logTail(program);
    const std::string opening = "connecting to server with serverUID ";
    // "Office VUNE" chosen by typing and, at the next start, opened with Enter; nothing answers on
    // its port, so the connecting dialog shows the error until the desktop's logout ends the
    // program.
    ASSERT_NO_FATAL_FAILURE(chooseByTyping(program, "o f f", office));
    // The next start gives the table the keyboard, on the chosen row.
    ASSERT_TRUE(program.restartWith({"--klog:stderr=debug"}));
    ASSERT_TRUE(pumpUntil([&] { return !listWindow(program).empty(); }, 60000)) << logTail(program);
    ASSERT_TRUE(pumpUntil([&] { return logHas(program, "activating main window."); }, 30000));
    ASSERT_TRUE(pumpUntil(
        [&] {
            if (firstActionOn(program, {lab, office}).empty())
                pressKeys(program, "Return");
            return !firstActionOn(program, {lab, office}).empty();
        },
        30000))
        << logTail(program);
    ASSERT_EQ(office, firstActionOn(program, {lab, office}));
    ASSERT_TRUE(program.restartWith({"--klog:stderr=debug"}));
    ASSERT_TRUE(pumpUntil([&] { return !listWindow(program).empty(); }, 60000)) << logTail(program);
    ASSERT_TRUE(pumpUntil([&] { return logHas(program, "event loop running."); }, 30000));
    // File > Recent connections > its first item: Alt puts the menu bar under the keyboard on
    // File, Down opens it on "New connection", two more reach "Recent connections", Right opens
    // it on its first item.
    EXPECT_TRUE(pumpUntil(
        [&] {
            pressKeys(program, "Escape Escape alt Down Down Down Right Return");
            return pumpUntil([&] { return logHas(program, opening); }, 2000);
        },
        30000))
        << logTail(program);
    EXPECT_TRUE(logHas(program, opening + office + ".")) << logTail(program);
    EXPECT_FALSE(logHas(program, opening + lab + ".")) << logTail(program);
}

TEST_F(VLMainWindowProgram, TheSortAndTheViewChosenFromTheKeyboardHoldAfterARestart) {
    ProgramRun program;
    ASSERT_NO_FATAL_FAILURE(startListed(program, 0));
    // By address the order is Bravo, Charlie, Alpha; by name Alpha comes first.
    const std::string alpha = addEntry("Alpha", "127.0.0.3"), bravo = addEntry("Bravo", "127.0.0.1"),
                      charlie = addEntry("Charlie", "127.0.0.2");
    ASSERT_FALSE(alpha.empty() || bravo.empty() || charlie.empty()) << logTail(program);
    ASSERT_NO_FATAL_FAILURE(chooseByTyping(program, "c h a", charlie));
    // Sort by address, then the grid, through the View menu's shortcuts.
    const std::string grid = "setting view mode to [2]";
    ASSERT_TRUE(pumpUntil(
        [&] {
            pressKeys(program, "ctrl+shift+2 ctrl+3");
            return pumpUntil([&] { return logHas(program, grid); }, 2000);
        },
        15000))
        << logTail(program);

    ASSERT_TRUE(program.restartWith({"--klog:stderr=debug"}));
    ASSERT_TRUE(pumpUntil([&] { return !listWindow(program).empty(); }, 60000)) << logTail(program);
    EXPECT_TRUE(pumpUntil([&] { return logHas(program, grid); }, 30000)) << "not in the grid\n" << logTail(program);
    ASSERT_TRUE(pumpUntil([&] { return logHas(program, "activating main window."); }, 30000));
    // Home goes to the first computer in the order shown: the first by address.
    ASSERT_NO_FATAL_FAILURE(chooseByTyping(program, "Home", bravo));
}

}  // namespace

TEST_F(VLMainWindowProgram, WithTheTrayIconShownClosingTheLastWindowOnlyHidesIt) {
    if (access("/usr/bin/trayer", X_OK) != 0)
        SKIP_OR_FAIL_IN_CI() << "trayer is not installed (Debian package trayer)";
    TrayHost host;
    ASSERT_TRUE(pumpUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 15000)) << "no tray on the display";
    KSmartPtr<KMutableDictionary> settings = interfaceSettings(0);
    settings->setObjectForKey(KNumber::numberWithBool(true), kstr("isShowingIconInMenubar").get());
    ProgramRun program;
    ASSERT_TRUE(program.startWith({"--klog:stderr=debug"}, settings.get()));
    ASSERT_TRUE(pumpUntil([&] { return !listWindow(program).empty(); }, 60000)) << logTail(program);
    ASSERT_TRUE(pumpUntil([&] { return logHas(program, "event loop running."); }, 30000)) << logTail(program);

    askClose(testDisplay(), std::stoul(listWindow(program)));
    ASSERT_TRUE(pumpUntil([&] { return logHas(program, "the last window was closed: the tray icon stays."); }, 30000))
        << logTail(program);
    EXPECT_TRUE(program.running()) << logTail(program);
    EXPECT_TRUE(listWindow(program).empty()) << "the computer list still shows";
}
