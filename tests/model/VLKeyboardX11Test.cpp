// The keyboard against a real X server: Xvfb with layouts set by setxkbmap, key events made
// by xdotool, the keyboard code running in a real Qt window of the test tool keyboardprobe,
// libxkbcommon as the oracle of the keysyms, and a second X client that must get the keys the
// grab no longer takes.
#include "TestPaths.h"
#include "X11TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using x11test::ChildProcess;
using x11test::XvfbServer;

const std::map<std::string, uint32_t> kModifierKeysyms = {
    {"modifier_shift", 0xFFE1},      {"modifier_shift_right", 0xFFE2}, {"modifier_ctrl", 0xFFE3},
    {"modifier_ctrl_right", 0xFFE4}, {"modifier_alt", 0xFFE9},         {"modifier_alt_right", 0xFFEA},
    {"modifier_win", 0xFFEB},        {"modifier_win_right", 0xFFEC},
};

// What the probe's dispatcher got, as "p|r KEYSYM" lines: in raw mode every key reaches it as a
// keysym, a modifier name or a Caps Lock change.
std::vector<std::string> keysymsSent(const std::vector<std::string>& lines) {
    std::vector<std::string> sent;
    for (const std::string& line : lines) {
        std::istringstream words(line);
        std::string kind, what, direction;
        words >> kind >> what >> direction;
        char text[32] = "";
        if (kind == "key")
            std::snprintf(text, sizeof text, "%s %s", direction == "down" ? "p" : "r", what.c_str());
        else if (kind == "mod" && kModifierKeysyms.count(what))
            std::snprintf(text, sizeof text, "%s %x", direction == "down" ? "p" : "r", kModifierKeysyms.at(what));
        else if (kind == "caps")
            std::snprintf(text, sizeof text, "%s ffe5", what == "down" ? "p" : "r");
        else
            continue;
        // The probe prints keysyms with at least four digits.
        std::string entry = text;
        const size_t space = entry.find(' ');
        std::string keysym = entry.substr(space + 1);
        while (keysym.size() > 1 && keysym[0] == '0')
            keysym.erase(0, 1);
        sent.push_back(entry.substr(0, space) + " " + keysym);
    }
    return sent;
}

// The oracle's keysyms for the key events the probe received, as "p|r KEYSYM" lines.
std::vector<std::string> oracleKeysyms(const XvfbServer& server, const std::vector<std::string>& lines,
                                       std::string* raw) {
    std::string events;
    for (const std::string& line : x11test::linesStartingWith(lines, "raw "))
        events += line.substr(4) + "\n";
    *raw = events;
    const std::string input = "/tmp/velmora-xkb-oracle-" + std::to_string(::getpid());
    std::ofstream(input) << events;
    const std::string script = std::string(testpaths::dataDirectory()) + "/../model/data/xkb_oracle.py";
    const std::string out = ::run("python3 " + script + " " + server.display() + " < " + input);
    std::remove(input.c_str());
    std::vector<std::string> expected;
    std::istringstream rows(out);
    std::string kind, keycode, keysyms;
    while (rows >> kind >> keycode >> keysyms)
        expected.push_back(kind + " " + keysyms);
    if (out == "<failed>")
        expected.push_back("<oracle failed>");
    return expected;
}

class KeyboardX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!server.start(&why)) {
            if (x11test::isCI())
                FAIL() << why;
            GTEST_SKIP() << why;
        }
        for (const char* tool : {"xdotool", "setxkbmap", "xkbcomp"}) {
            if (server.run(std::string("command -v ") + tool) == "<failed>") {
                if (x11test::isCI())
                    FAIL() << tool << " is missing";
                GTEST_SKIP() << tool << " is missing";
            }
        }
    }

    std::unique_ptr<ChildProcess> startProbe(const std::string& mode) {
        std::unique_ptr<ChildProcess> probe(new ChildProcess);
        EXPECT_TRUE(probe->start({x11test::probePath(), mode}, server.display()));
        EXPECT_TRUE(probe->waitFor("ready")) << mode << " probe never became ready";
        probe->takeLines();
        return probe;
    }
    // What the probe printed until every event before now was handled.
    std::vector<std::string> sync(ChildProcess& probe) {
        probe.send("sync");
        EXPECT_TRUE(probe.waitFor("synced"));
        std::vector<std::string> lines = probe.takeLines();
        if (!lines.empty() && lines.back() == "synced")
            lines.pop_back();
        return lines;
    }
    void keys(const std::string& sequence) { ASSERT_NE("<failed>", server.run("xdotool " + sequence)) << sequence; }
    void layout(const std::string& arguments) {
        ASSERT_NE("<failed>", server.run("setxkbmap " + arguments)) << arguments;
    }

    void checkLayouts(ChildProcess& probe, const std::string& mode);

    XvfbServer server;
};

// The lines of a probe without its raw key events.
std::vector<std::string> dispatched(const std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    for (const std::string& line : lines)
        if (line.rfind("raw ", 0) != 0)
            kept.push_back(line);
    return kept;
}

struct LayoutCase {
    const char* setxkbmap;
    const char* keys;  // an xdotool command line of key codes
};

// Every layout gets the letter and digit rows, Shift, AltGr (key code 108), the key left of 1
// and the one beside the left Shift; Caps Lock and Num Lock each go on and off again, so that
// the next layout starts from a plain state.
const std::string kCommonKeys =
    "key --delay 0 24 25 26 27 28 29 30 31 32 33 34 35 38 39 40 41 42 43 44 45 46 47 48 51 52 53 54 55 56 57 58 59 "
    "60 61 10 11 12 13 14 15 16 17 18 19 20 21 49 94 "
    "50+24 50+38 50+10 50+11 50+49 50+94 108+24 108+26 108+11 108+12 108+20 108+38 108+46 108+58 "
    "66 38 24 50+38 66 38 "
    "77 87 88 89 83 84 85 79 80 81 90 91 77 87 90 91";

const LayoutCase kLayouts[] = {
    {"-layout us", ""},
    {"-layout de", "key --delay 0 21 38 50+21 50+38 34 35 48 47"},   // dead acute and grave, umlauts
    {"-layout fr", "key --delay 0 34 24 50+34 26 108+34 24 10 11"},  // dead circumflex and diaeresis
    {"-layout gb", "key --delay 0 51 50+11 50+12 108+49"},
    {"-layout ru", "key --delay 0 24 25 50+24 47 48"},
    {"-model jp106 -layout jp", "key --delay 0 97 132 49 50+49 100 101 102"},
    // Two groups in one keymap. xdotool locks the group in which it finds a keysym before it
    // sends the key, so the German letters switch to the second group and key codes back.
    {"-layout us,de -option grp:shifts_toggle",
     "key --delay 0 29 52 adiaeresis 29 52 Odiaeresis ssharp 21 dead_acute 29 50+62 29 52"},
    {"-layout de -variant nodeadkeys", "key --delay 0 21 38 49"},
};

void KeyboardX11Test::checkLayouts(ChildProcess& probe, const std::string& mode) {
    for (const LayoutCase& layoutCase : kLayouts) {
        SCOPED_TRACE(mode + " " + layoutCase.setxkbmap);
        server.run("setxkbmap -option");
        ASSERT_NE("<failed>", server.run(std::string("setxkbmap ") + layoutCase.setxkbmap));
        ASSERT_NE("<failed>", server.run("xdotool " + kCommonKeys));
        if (*layoutCase.keys) {
            ASSERT_NE("<failed>", server.run(std::string("xdotool ") + layoutCase.keys));
        }
        const std::vector<std::string> lines = sync(probe);
        std::string raw;
        const std::vector<std::string> expected = oracleKeysyms(server, lines, &raw);
        ASSERT_GT(expected.size(), 150u) << "the probe received too few keys:\n" << raw;
        const std::vector<std::string> sent = keysymsSent(lines);
        EXPECT_EQ(expected, sent);
        for (size_t i = 0; i < std::max(expected.size(), sent.size()); ++i) {
            const std::string want = i < expected.size() ? expected[i] : "-";
            const std::string got = i < sent.size() ? sent[i] : "-";
            if (want != got) {
                ADD_FAILURE() << "first difference at event " << i << ": oracle " << want << ", keyboard " << got;
                break;
            }
        }
    }
}

TEST_F(KeyboardX11Test, TheGrabsKeysymsAreThoseOfXkbcommonForEveryLayoutAndState) {
    std::unique_ptr<ChildProcess> probe = startProbe("grab");
    probe->send("focus");
    probe->send("begin");
    sync(*probe);
    checkLayouts(*probe, "grab");
}

TEST_F(KeyboardX11Test, TheQtTranslationsKeysymsAreThoseOfXkbcommonForEveryLayoutAndState) {
    std::unique_ptr<ChildProcess> probe = startProbe("qt");
    checkLayouts(*probe, "qt");
}

// In smart mode letters go as text: the text of the layout and state, Latin-1 or not, also
// after the layout changed under the running program.
TEST_F(KeyboardX11Test, TheGrabTypesTheTextOfTheLayout) {
    layout("-layout de");
    std::unique_ptr<ChildProcess> probe = startProbe("grab");
    probe->send("focus");
    probe->send("smart");
    probe->send("begin");
    sync(*probe);
    keys("key --delay 0 38 50+38 108+24 29 48 50+10");
    EXPECT_EQ((std::vector<std::string>{"text a", "mod modifier_shift down", "text A", "mod modifier_shift up",
                                        "text @", "text z", "text \xC3\xA4", "mod modifier_shift down", "text !",
                                        "mod modifier_shift up"}),
              dispatched(sync(*probe)));
    layout("-layout ru");
    keys("key --delay 0 47 50+47");
    EXPECT_EQ((std::vector<std::string>{"text \xD0\xB6", "mod modifier_shift down", "text \xD0\x96",
                                        "mod modifier_shift up"}),
              dispatched(sync(*probe)));
}

// ---- The grab: a second client holds the focus and must get every key the grab does not take.

class KeyboardGrabTest : public KeyboardX11Test {
protected:
    void SetUp() override {
        KeyboardX11Test::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        layout("-layout us");
        listener = startProbe("listen");
        listener->send("focus");
        sync(*listener);
    }
    // The key codes the second client received, as "p 64" and "r 64".
    std::vector<std::string> listenerKeys() {
        std::vector<std::string> received;
        for (const std::string& line : x11test::linesStartingWith(sync(*listener), "raw "))
            received.push_back(line.substr(4, line.rfind(' ') - 4));
        return received;
    }

    std::unique_ptr<ChildProcess> listener;
};

// Tab goes down and up while Alt is held: xdotool's own "64+23" lets go of Alt first, and the
// grab that Alt's press started ends with Alt's release.
const char kAltTabKeys[] = "keydown 64 key 23 keyup 64";
const std::vector<std::string> kAltTab = {"p 64", "p 23", "r 23", "r 64"};

TEST_F(KeyboardGrabTest, WhileActiveTheGrabTakesSystemShortcutsAndLeavesOtherKeys) {
    std::unique_ptr<ChildProcess> grabber = startProbe("grab");
    grabber->send("begin");
    sync(*grabber);
    keys(std::string(kAltTabKeys) + " key --delay 0 133 keydown 37 key 46 keyup 37 key 38");
    // Tab, l and the a key after their modifiers came with the grab; a alone goes to the focus.
    EXPECT_EQ((std::vector<std::string>{"p 38", "r 38"}), listenerKeys());
    EXPECT_EQ((std::vector<std::string>{"mod modifier_alt down", "key ff09 down", "key ff09 up", "mod modifier_alt up",
                                        "mod modifier_win down", "mod modifier_win up", "mod modifier_ctrl down",
                                        "key 006c down", "key 006c up", "mod modifier_ctrl up"}),
              dispatched(sync(*grabber)));
}

TEST_F(KeyboardGrabTest, KeysTheProfileKeepsLocalAreNotGrabbed) {
    std::unique_ptr<ChildProcess> grabber = startProbe("grab");
    // The "winVUNE" profile keeps the right-hand Alt, Control and Super keys on this computer.
    for (const char* name : {"modifier_win_right", "modifier_alt_right", "modifier_ctrl_right"})
        grabber->send(std::string("local ") + name);
    grabber->send("begin");
    sync(*grabber);
    keys("key --delay 0 134 105 64");
    EXPECT_EQ((std::vector<std::string>{"p 134", "r 134", "p 105", "r 105"}), listenerKeys());
}

TEST_F(KeyboardGrabTest, ModifiersHeldWhenTheGrabBeginsAreReportedFirst) {
    std::unique_ptr<ChildProcess> grabber = startProbe("grab");
    keys("keydown 37");
    listenerKeys();
    grabber->send("begin");
    EXPECT_EQ(std::vector<std::string>{"mod modifier_ctrl down"}, sync(*grabber));
    keys("keyup 37");
}

// Every way a grab ends gives the desktop its keys back: the second client gets Alt+Tab after.
TEST_F(KeyboardGrabTest, EveryPathReleasesTheGrab) {
    struct Path {
        const char* name;
        std::vector<const char*> commands;
        bool takesFocusFirst;
    };
    const Path paths[] = {
        {"the viewer ends the grab", {"end"}, false},
        {"the session ends", {"endall"}, false},
        {"the window is hidden", {"hide"}, false},
        {"the window is closed", {"close"}, false},
        {"the manager goes away", {"delete"}, false},
        {"the window loses the focus", {}, true},
        {"the program crashes and its crash handler keeps it alive", {"crash"}, false},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        std::unique_ptr<ChildProcess> grabber = startProbe("grab");
        if (path.takesFocusFirst) {
            grabber->send("focus");
            sync(*grabber);
        }
        grabber->send("begin");
        sync(*grabber);
        keys(kAltTabKeys);
        if (!path.takesFocusFirst) {
            EXPECT_EQ(std::vector<std::string>{}, listenerKeys()) << "the grab did not take Alt+Tab";
        }
        sync(*grabber);

        if (path.takesFocusFirst)
            listener->send("focus");
        for (const char* command : path.commands)
            grabber->send(command);
        if (std::string(path.commands.empty() ? "" : path.commands[0]) == "crash") {
            ASSERT_TRUE(grabber->waitFor("crashed"));
        } else {
            // The focus change and the unmap and destroy notifications arrive as events.
            sync(*listener);
            sync(*grabber);
            grabber->send("state");
            ASSERT_TRUE(grabber->waitFor("grabbed "));
            EXPECT_EQ("grabbed 0", grabber->takeLines().back());
        }
        listenerKeys();
        keys(kAltTabKeys);
        EXPECT_EQ(kAltTab, listenerKeys());
        if (std::string(path.commands.empty() ? "" : path.commands[0]) == "crash") {
            EXPECT_TRUE(grabber->isRunning()) << "the crashed probe should still be alive";
        }
    }
}

}  // namespace
