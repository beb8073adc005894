// The program itself, left by the user with the menu's Quit and started again in the same home:
// the computer table's column widths dragged by the header, the group chosen in the sidebar, the
// sidebar's width dragged by its handle and the window maximized come back as the user left them;
// so do, in the table, the list and the grid, two computers chosen (also when a filter left in
// place hid one of them), the group panel hidden and the OS column turned off.
#include "MainWindowTestSupport.h"

#include "../../support/TestSkips.h"
#include "../../support/WindowFocus.h"
#include "../ProgramRun.h"
#include "ProgramDriving.h"

#include "core/KDictionary.h"
#include "core/KNumber.h"

#include "../../app/WindowManagerRequests.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

const char kAuth[] = "api:restart-pw";
const int kPort = 18393;

// The computer list's position and size on the screen, as the X server has them; all 0 while
// there is none.
struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

Geometry listGeometry(const ProgramRun& program) {
    Geometry geometry;
    const std::string window = listWindow(program);
    if (window.empty())
        return geometry;
    const std::string text =
        shellOutput("DISPLAY='" + testDisplay() + "' xdotool getwindowgeometry " + window + " 2>/dev/null");
    const size_t at = text.find("Position: "), size = text.find("Geometry: ");
    if (at == std::string::npos || size == std::string::npos)
        return geometry;
    std::sscanf(text.c_str() + at + 10, "%d,%d", &geometry.x, &geometry.y);
    std::sscanf(text.c_str() + size + 10, "%dx%d", &geometry.width, &geometry.height);
    return geometry;
}

// Whether the window manager has the computer list maximized both ways.
bool listMaximized(const ProgramRun& program) {
    const std::string window = listWindow(program);
    if (window.empty())
        return false;
    const std::string state =
        shellOutput("DISPLAY='" + testDisplay() + "' xprop -id " + window + " _NET_WM_STATE 2>/dev/null");
    return state.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos &&
           state.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
}

// A drag with the left button from one point of a window to another, in steps, as a hand moves.
void drag(const std::string& window, int fromX, int fromY, int toX, int toY) {
    const auto moveTo = [&](int x, int y) {
        std::system(
            xdotool("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y)).c_str());
    };
    moveTo(fromX, fromY);
    std::system(xdotool("mousedown 1").c_str());
    for (int step = 1; step <= 8; ++step)
        moveTo(fromX + (toX - fromX) * step / 8, fromY + (toY - fromY) * step / 8);
    std::system(xdotool("mouseup 1").c_str());
}

// Settings that open the HTTP interface (through which the tests add computers and groups) and
// show the computers in that view mode (the table unless told).
KSmartPtr<KMutableDictionary> interfaceSettings(int mode = 0) {
    KSmartPtr<KMutableDictionary> values = KMutableDictionary::dictionary();
    auto set = [&](const char* name, KObject* value) { values->setObjectForKey(value, kstr(name).get()); };
    set("webapi.isEnabled", KNumber::numberWithBool(true));
    set("webapi.address", kstr("127.0.0.1"));
    set("webapi.port", KNumber::numberWithInt(kPort));
    set("webapi.authUsername", kstr("api"));
    set("webapi.authPassword", kstr("restart-pw"));
    set("mac.serverListMode", KNumber::numberWithInt(mode));
    set("mac.serversSortType", KNumber::numberWithInt(0));
    return values;
}

// The UID the interface answers for a new resource (`what`: "connection", "group"), "" on failure.
std::string addThrough(const std::string& what, const std::string& body) {
    const std::string answer =
        shellOutput("curl -s -m 5 -u '" + std::string(kAuth) + "' -X PUT -H 'Content-Type: application/json' -d '" +
                    body + "' http://127.0.0.1:" + std::to_string(kPort) + "/" + what);
    const std::string key = "\"uid\":\"";
    const size_t at = answer.find(key);
    if (at == std::string::npos)
        return "";
    const size_t start = at + key.size();
    return answer.substr(start, answer.find('"', start) - start);
}

// The rest of the last line of the log that holds `prefix`, after it; "" without one.
std::string lastAfter(const std::string& text, const std::string& prefix) {
    const size_t at = text.rfind(prefix);
    if (at == std::string::npos)
        return "";
    const size_t start = at + prefix.size();
    return text.substr(start, text.find('\n', start) - start);
}

// The program started with the interface open, once its computer list shows and takes keys.
void startListed(ProgramRun& program, int mode = 0) {
    ASSERT_TRUE(program.startWith({"--klog:stderr=debug"}, interfaceSettings(mode).get()));
    ASSERT_TRUE(pumpUntil([&] { return logHas(program, "starting WebAPI."); }, 60000)) << logTail(program);
    ASSERT_TRUE(pumpUntil([&] { return !listWindow(program).empty(); }, 30000)) << "no computer list";
    ASSERT_TRUE(pumpUntil([&] { return logHas(program, "event loop running."); }, 30000)) << logTail(program);
}

// The File menu's Quit, from the keyboard: Alt puts the menu bar under the keyboard on File, Down
// opens it, Up wraps to its last item, Quit.
void quit(ProgramRun& program) {
    pressKeys(program, "alt Down Up Return");
    ASSERT_TRUE(program.waitForEnd(30000)) << logTail(program);
}

// The same home started again, once its computer list shows.
void startAgain(ProgramRun& program) {
    ASSERT_TRUE(program.restartWith({"--klog:stderr=debug"}));
    ASSERT_TRUE(pumpUntil([&] { return !listWindow(program).empty(); }, 60000)) << logTail(program);
    ASSERT_TRUE(pumpUntil([&] { return logHas(program, "event loop running."); }, 30000)) << logTail(program);
}

// The computer list as the screen shows it, a null image while there is none.
QImage listShot(const ProgramRun& program, const std::string& name) {
    const std::string window = listWindow(program), path = program.folder + "/" + name + ".png";
    if (window.empty() ||
        std::system(
            ("DISPLAY='" + testDisplay() + "' import -window " + window + " '" + path + "' >/dev/null 2>&1").c_str()) !=
            0)
        return QImage();
    return QImage(QString::fromStdString(path));
}

// Where the table's header shows the edge between its first two columns, in the window: the
// middle of the highest line, right of the sidebar, darker than the header on both its sides and
// taller than the menu bar's letters; (-1, -1) without one.
std::pair<int, int> firstColumnEdge(const QImage& shot, int panelWidth) {
    const int tall = 13;
    if (shot.isNull() || shot.width() <= panelWidth + 10)
        return {-1, -1};
    const auto darker = [&](int x, int row) {
        return qGray(shot.pixel(x, row)) + 15 < qGray(shot.pixel(x - 3, row)) &&
               qGray(shot.pixel(x, row)) + 15 < qGray(shot.pixel(x + 3, row));
    };
    for (int top = 0; top + tall < shot.height(); ++top)
        for (int x = panelWidth + 4; x + 3 < shot.width(); ++x) {
            int bottom = top;
            while (bottom < shot.height() && darker(x, bottom))
                ++bottom;
            if (bottom - top >= tall)
                return {x, (top + bottom) / 2};
        }
    return {-1, -1};
}

// The widths of the last "saved column widths" line of a log, empty without one.
std::vector<int> savedColumnWidths(const std::string& text) {
    const std::string list = lastAfter(text, "saved column widths: [[");
    std::vector<int> widths;
    for (size_t at = 0; at < list.size() && list[at] != ']';) {
        widths.push_back(std::atoi(list.c_str() + at));
        at = list.find_first_of(",]", at);
        if (at == std::string::npos || list[at] == ']')
            break;
        at += 2;
    }
    return widths;
}

const char kSavedWindow[] = "saving window state: size [";

class VLMainWindowRestartProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string(testpaths::velmoraExecutable()).empty())
            SKIP_OR_FAIL_IN_CI() << "the program is not built";
        if (!hasWindowManager())
            SKIP_OR_FAIL_IN_CI() << "dragging, maximizing and activating the windows needs the window manager";
    }
};

TEST_F(VLMainWindowRestartProgram, TheChosenGroupThePanelsWidthAndTheMaximizedWindowComeBack) {
    ProgramRun program;
    ASSERT_NO_FATAL_FAILURE(startListed(program));
    const std::string work = addThrough("group", "{\"name\":\"Work\"}");
    ASSERT_FALSE(work.empty()) << logTail(program);
    ASSERT_FALSE(
        addThrough("connection", "{\"protocol\":\"vnc\",\"name\":\"Lab\",\"address\":\"127.0.0.1\",\"port\":1}")
            .empty());
    const std::string chosen = "saving last scanner uid [" + work + "].";
    // The group is the sidebar's last stored item, below all computers: Down from all computers
    // in the sidebar, which takes the keyboard at the start, until it is chosen.
    ASSERT_TRUE(pumpUntil(
        [&] {
            pressKeys(program, "Down");
            return pumpUntil([&] { return logHas(program, chosen); }, 1000);
        },
        20000))
        << logTail(program);

    // The sidebar's handle, at the panel's right edge half-way down, dragged 120 pixels right.
    const Geometry before = listGeometry(program);
    ASSERT_GT(before.width, 0);
    const std::string shown = "scanner list shown [1]";
    drag(listWindow(program), 200, before.height / 2, 320, before.height / 2);
    ASSERT_TRUE(pumpUntil([&] { return logHas(program, shown); }, 10000)) << logTail(program);

    askMaximize(testDisplay(), std::stoul(listWindow(program)));
    ASSERT_TRUE(pumpUntil([&] { return listMaximized(program); }, 15000)) << "not maximized";
    ASSERT_NO_FATAL_FAILURE(quit(program));
    const std::string firstRun = readWhole(program.log());
    const std::string saved = lastAfter(firstRun, kSavedWindow);
    ASSERT_FALSE(saved.empty()) << logTail(program);
    const size_t panelAt = saved.find("scanner panel [");
    ASSERT_NE(panelAt, std::string::npos) << saved;
    const int panel = std::atoi(saved.c_str() + panelAt + 15);
    EXPECT_NEAR(320, panel, 4) << saved;

    ASSERT_NO_FATAL_FAILURE(startAgain(program));
    EXPECT_TRUE(pumpUntil([&] { return listMaximized(program); }, 15000)) << "the window came back not maximized";
    EXPECT_TRUE(logHas(program, "last scanner uid: [" + work + "].")) << logTail(program);
    EXPECT_TRUE(logHas(program, "switch to scanner with uid [" + work + "].")) << logTail(program);
    // The restarted window, left alone, ends with what it was given.
    ASSERT_NO_FATAL_FAILURE(quit(program));
    const std::string again = lastAfter(readWhole(program.log()), kSavedWindow);
    EXPECT_NE(again.find("scanner panel [" + std::to_string(panel) + "]"), std::string::npos) << again;
    EXPECT_EQ(lastAfter(firstRun, "saving last scanner uid ["),
              lastAfter(readWhole(program.log()), "saving last scanner uid ["));
}

TEST_F(VLMainWindowRestartProgram, AColumnWidenedByDraggingItsHeaderComesBack) {
    ProgramRun program;
    ASSERT_NO_FATAL_FAILURE(startListed(program));
    // With a computer the table shows, in place of the empty list's notes.
    ASSERT_FALSE(
        addThrough("connection", "{\"protocol\":\"vnc\",\"name\":\"Lab\",\"address\":\"127.0.0.1\",\"port\":1}")
            .empty());
    const int panel = 200;
    std::pair<int, int> edge;
    ASSERT_TRUE(pumpUntil(
        [&] {
            edge = firstColumnEdge(listShot(program, "before"), panel);
            return edge.first > 0;
        },
        15000))
        << "no header edge on the screen";
    // The edge dragged 80 pixels right widens the first column by as much.
    const int widened = 80;
    drag(listWindow(program), edge.first, edge.second, edge.first + widened, edge.second);
    std::pair<int, int> dragged;
    ASSERT_TRUE(pumpUntil(
        [&] {
            dragged = firstColumnEdge(listShot(program, "dragged"), panel);
            return dragged.first >= edge.first + widened - 2;
        },
        15000))
        << "the edge stands at " << dragged.first << ", was " << edge.first;
    ASSERT_NO_FATAL_FAILURE(quit(program));
    const std::vector<int> saved = savedColumnWidths(readWhole(program.log()));
    ASSERT_FALSE(saved.empty()) << logTail(program);

    ASSERT_NO_FATAL_FAILURE(startAgain(program));
    std::pair<int, int> restored;
    EXPECT_TRUE(pumpUntil(
        [&] {
            restored = firstColumnEdge(listShot(program, "restored"), panel);
            return restored.first == dragged.first;
        },
        15000))
        << "the edge came back at " << restored.first << ", left at " << dragged.first;
    ASSERT_NO_FATAL_FAILURE(quit(program));
    EXPECT_EQ(saved, savedColumnWidths(readWhole(program.log())));
}

// The rows of the table that the list shows selected, as the bands of a window's lines whose
// middle stretch right of `left` is the table's selection colour (focused or not).
std::vector<std::pair<int, int>> selectedBands(const QImage& shot, int left) {
    std::vector<std::pair<int, int>> bands;
    if (shot.isNull() || shot.width() <= left + 40)
        return bands;
    const QRgb focused = QColor(QStringLiteral("#c3d3e0")).rgb(), unfocused = QColor(QStringLiteral("#d3d7d9")).rgb();
    for (int row = 0; row < shot.height(); ++row) {
        int hits = 0, total = 0;
        for (int x = left + 10; x < shot.width() - 10; x += 2, ++total) {
            const QRgb pixel = shot.pixel(x, row) | 0xff000000u;
            hits += pixel == focused || pixel == unfocused;
        }
        const bool selected = hits * 2 > total;
        if (selected && (bands.empty() || bands.back().second != row - 1))
            bands.push_back({row, row});
        else if (selected)
            bands.back().second = row;
    }
    return bands;
}

void leaveAndComeBack(int mode, const char* extend) {
    ProgramRun program;
    ASSERT_NO_FATAL_FAILURE(startListed(program, mode));
    std::vector<std::string> uids;
    for (const char* name : {"Alpha", "Bravo", "Charlie", "Delta"}) {
        uids.push_back(addThrough("connection", std::string("{\"protocol\":\"vnc\",\"name\":\"") + name +
                                                    "\",\"address\":\"127.0.0.1\",\"port\":1}"));
        ASSERT_FALSE(uids.back().empty()) << logTail(program);
    }
    // Whether the last stored choice is the computers of these indexes, and only they.
    const auto storedAre = [&](std::initializer_list<size_t> chosen) {
        const std::string last = lastAfter(readWhole(program.log()), "storing servers");
        for (size_t index = 0; index < uids.size(); ++index)
            if ((std::find(chosen.begin(), chosen.end(), index) != chosen.end()) !=
                (last.find(uids[index]) != std::string::npos))
                return false;
        return true;
    };
    // The group panel hidden from the keyboard leaves the keys to the table.
    pressKeys(program, "ctrl+alt+s");
    ASSERT_TRUE(pumpUntil([&] { return logHas(program, "hide scanners."); }, 10000)) << logTail(program);
    ASSERT_TRUE(pumpUntil(
        [&] {
            pressKeys(program, "b r");
            return pumpUntil([&] { return storedAre({1}); }, 1500);
        },
        30000))
        << logTail(program);
    pressKeys(program, extend);
    ASSERT_TRUE(pumpUntil([&] { return storedAre({1, 2}); }, 10000)) << logTail(program);
    // View > Columns > the OS column, its first item, turned off.
    pressKeys(program, "alt Right Right Down Down Down Down Right Return");
    ASSERT_TRUE(pumpUntil([&] { return logHas(program, "show OS column: 0"); }, 10000)) << logTail(program);
    // The list as the user leaves it, once two shots in a row agree; the table's chosen rows in its
    // selection colour.
    QImage left, previous;
    ASSERT_TRUE(pumpUntil(
        [&] {
            previous = left;
            left = listShot(program, "left");
            return !left.isNull() && left == previous;
        },
        15000))
        << "the list does not settle";
    if (mode == 0) {
        ASSERT_FALSE(selectedBands(left, 0).empty()) << "no row shows selected";
    }

    // A filter that shows Bravo alone, left in place at the end, takes Charlie out of the view
    // but not out of the choice.
    pressKeys(program, "ctrl+f");
    ASSERT_TRUE(pumpUntil([&] { return logHas(program, "search servers."); }, 10000)) << logTail(program);
    pressKeys(program, "b r");
    ASSERT_TRUE(pumpUntil([&] { return logHas(program, "search string changed."); }, 10000)) << logTail(program);
    ASSERT_NO_FATAL_FAILURE(quit(program));
    EXPECT_TRUE(storedAre({1, 2})) << lastAfter(readWhole(program.log()), "storing servers");

    // The next start shows the list as it was before the filter: both chosen, no panel, no OS
    // column.
    ASSERT_NO_FATAL_FAILURE(startAgain(program));
    QImage restored;
    EXPECT_TRUE(pumpUntil(
        [&] {
            restored = listShot(program, "restored");
            return restored == left;
        },
        15000))
        << "the list came back otherwise than it was left; see " << program.folder;
    ASSERT_NO_FATAL_FAILURE(quit(program));
    // Left alone, the restarted program keeps the choice as it found it.
    const std::string kept = readWhole(program.folder + "/home/.config/Torvane Vantor Quellink/appsettings.plist");
    EXPECT_NE(kept.find(uids[1]), std::string::npos);
    EXPECT_NE(kept.find(uids[2]), std::string::npos);
    EXPECT_EQ(kept.find(uids[0]), std::string::npos);
}

// In each view mode: two computers chosen, the group panel and the OS column hidden, and a filter
// that hides one of the two left in place at the end.
TEST_F(VLMainWindowRestartProgram, TwoChosenComputersAFilterHidOneOfComeBackWithTheHiddenPanelAndColumn) {
    struct Case {
        const char* view;
        int mode;
        const char* extend;  // the key that adds the next computer to the choice
    };
    for (const Case& view :
         {Case{"table", 0, "shift+Down"}, Case{"list", 1, "shift+Down"}, Case{"grid", 2, "shift+Right"}}) {
        SCOPED_TRACE(view.view);
        ASSERT_NO_FATAL_FAILURE(leaveAndComeBack(view.mode, view.extend));
    }
}

}  // namespace
