// What a user types into the viewer window (xdotool on the test display, managed by openbox)
// arrives on the server as typed, and no key is left held there: capitals, shifted symbols,
// AltGr characters and repeated characters typed at full speed, control combinations whose
// Ctrl comes up before the letter, Shift let go before its letter, and keys still down when the
// window loses the keyboard. Against TigerVNC's Xvnc (smart and raw keyboard modes), and xrdp
// and FreeRDP's shadow server in every keyboard mode, every printable US character among the rows
// (each X display read back by a window of the test's own that has the display's focus, and
// XQueryKeymap), and the tests' VUNE server (the messages it receives, wheel and pointer too).
// Before Xlib (through the viewer test support), whose macros break these headers.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QWheelEvent>

#include "UITestEnvironment.h"
#include "VUNEViewerFixture.h"
#include "ViewerTestSupport.h"

#include "../KeFoundation/PeerRun.h"
#include "../support/ShadowPeer.h"
#include "../support/TestSkips.h"
#include "../support/VNCSessionPeers.h"
#include "../support/WindowFocus.h"
#include "../support/XrdpPeer.h"
#include "../support/XrdpScreen.h"
#include "../vnc/VNCPeers.h"

#include "RDPRegistry.h"
#include "VLQtViewer.h"
#include "VLQtViewerFrame.h"
#include "dispatcher/VLConnection.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "dispatcher/VLInitDialogController.h"
#include "dispatcher/VLQtInitDialogController.h"
#include "dispatcher/VLServerConnection.h"
#include "entries/RDPSettings.h"
#include "entries/RFBServerSettings.h"

#include "ServerTypingWindow.h"

#include <pwd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TypingPeers : VNCPeers {};

void startTypingPeers(TypingPeers& peers) { prepareVNCPeers(peers, "typingpeers", peerPortBase() + 3, "none", "", ""); }
void stopTypingPeers(TypingPeers& peers) { stopVNCPeers(peers); }

using TypingPeersRun = SharedPeerRun<TypingPeers, startTypingPeers, stopTypingPeers>;
TypingPeers& typingPeers() { return TypingPeersRun::get(); }
::testing::Environment* const kTypingPeersEnvironment = TypingPeersRun::registerEnvironment();

const int kSessionWait = 60000;

std::string xdotool(const std::string& arguments) {
    return "DISPLAY='" + testDisplay() + "' timeout 20 xdotool " + arguments + " >/dev/null 2>&1";
}

// In single quotes for the shell.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The test display's keyboard layout, for one row; back to plain US when it ends.
struct LocalLayout {
    explicit LocalLayout(const char* layout) : set(layout && *layout) {
        if (set)
            change(layout);
    }
    ~LocalLayout() {
        if (set)
            change("us");
    }
    // The program learns of the new keymap through its X events: they run before the typing.
    static void change(const std::string& layout) {
        EXPECT_EQ(std::system(("setxkbmap -display '" + testDisplay() + "' " + layout + " >/dev/null 2>&1").c_str()), 0)
            << layout;
        pumpUntil([] { return false; }, 700);
    }
    bool set;
};

// One thing a user types, the xdotool command that types it, the layout of the local keyboard
// (empty: US) and what the server must see typed. The servers' keyboards are US.
struct TypedRow {
    const char* what;
    std::string command;
    const char* localLayout;
    std::string expected;
};

std::vector<TypedRow> typedRows() {
    const std::string shell = "echo Hello_From_Viewer $((6*7))";
    const std::string shifted = "~!@#$%^&*()_+{}|:\"<>?ABCXYZ";
    const std::string plain = "`1234567890-=[]\\;',./abcxyz";
    const std::string repeats = "aa__((++<<>>~~||\"\"AA";
    const std::string letters = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    return {
        {"capitals, shifted symbols and repeats typed at full speed", "type --delay 0 " + quoted(shell), "", shell},
        {"every shifted symbol of the US keyboard", "type --delay 0 " + quoted(shifted), "", shifted},
        {"every plain symbol and digit", "type --delay 0 " + quoted(plain), "", plain},
        {"doubled characters", "type --delay 0 " + quoted(repeats), "", repeats},
        {"every letter in both cases and the space", "type --delay 0 " + quoted(letters), "", letters},
        // us(altgr-intl): AltGr+e é, AltGr+5 €, AltGr+s ß, AltGr+y ü.
        {"AltGr characters", "type --delay 0 " + quoted("\xC3\xA9\xE2\x82\xAC\xC3\x9F\xC3\xBC"), "us\\(altgr-intl\\)",
         "\xC3\xA9\xE2\x82\xAC\xC3\x9F\xC3\xBC"},
        // xdotool lets Ctrl go before the letter.
        {"control combinations", "key ctrl+c ctrl+a ctrl+x", "", "\x03\x01\x18"},
        {"Shift let go before its letter", "keydown shift keydown a keyup shift keyup a", "", "A"},
    };
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : " ") + name;
    return text.empty() ? "none" : text;
}

// Types each row into the active viewer and checks the server's display after it: the text
// arrived whole and, once it has, no key is held there.
void typeRowsAndCheck(ServerTypingWindow& typed, const std::function<void()>& beforeEach = {},
                      const std::function<std::string(const TypedRow&)>& expectedOf = {}) {
    for (const TypedRow& row : typedRows()) {
        SCOPED_TRACE(row.what);
        const std::string expected = expectedOf ? expectedOf(row) : row.expected;
        LocalLayout layout(row.localLayout);
        if (beforeEach)
            beforeEach();
        typed.read();
        typed.text.clear();
        EXPECT_EQ(std::system(xdotool(row.command).c_str()), 0);
        EXPECT_TRUE(pumpUntil(
            [&] {
                typed.read();
                return typed.text == expected;
            },
            10000))
            << "typed on the server: \"" << typed.text << "\"";
        // Nothing more comes after it.
        pumpUntil([] { return false; }, expected.empty() ? 1500 : 300);
        typed.read();
        EXPECT_EQ(typed.text, expected);
        pumpUntil([&] { return typed.heldKeys().empty(); }, 5000);
        EXPECT_EQ(joined(typed.heldKeys()), "none") << "keys left held on the server";
    }
}

// The frame active and the session area clicked, so that the keyboard goes to the session.
void activateSession(VLQtViewerFrame* frame, VLServerConnection* server) {
    std::string why;
    EXPECT_TRUE(windowfocus::focus(testDisplay(), frame->winId(), pumpUntil, &why)) << why;
    EXPECT_TRUE(pumpUntil([&] { return server->hasFocus(); }, 10000)) << "the session never got the focus";
    EXPECT_EQ(
        std::system(
            xdotool("mousemove --window " + std::to_string(frame->session()->winId()) + " 10 10 click 1").c_str()),
        0);
    pumpUntil([] { return false; }, 300);
}

// ---- VNC: TigerVNC's Xvnc in each keyboard mode.

class VLQtViewerTypingOnVNC : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (!typingPeers().ready)
            SKIP_OR_FAIL_IN_CI() << typingPeers().skipReason;
        if (typingPeers().port("TIGERVNC_NONE_PORT") <= 0)
            SKIP_OR_FAIL_IN_CI() << "TigerVNC did not start, see " << peerStartLog(typingPeers().runDirectory);
        if (std::system("command -v xdotool >/dev/null && command -v setxkbmap >/dev/null") != 0)
            SKIP_OR_FAIL_IN_CI() << "xdotool and setxkbmap are needed by the test";
        m_serverDisplay = typingPeers().value("TIGERVNC_NONE_DISPLAY");
        KSmartPtr<RFBSettings> entry = vncSessionEntry("typing", typingPeers().port("TIGERVNC_NONE_PORT"), true);
        ASSERT_NO_FATAL_FAILURE(openShownViewer(entry.get(), kSessionWait, m_dispatcher, m_record, m_viewer));
        ASSERT_TRUE(
            pumpUntil([&] { return server()->state() == kVLServerConnectionFramebufferFetched; }, kSessionWait));
        QAction* mode = frame()->actionForKey("keyboardModeSet:" + std::to_string(GetParam()));
        ASSERT_NE(mode, nullptr);
        mode->trigger();
        ASSERT_TRUE(pumpUntil([&] { return server()->keyboardMode() == GetParam(); }, 5000));
    }
    void TearDown() override {
        if (m_viewer && !m_viewer->frames().empty())
            if (QAction* mode = frame()->actionForKey("keyboardModeSet:0"))
                mode->trigger();
        closeShownViewer(m_dispatcher, m_record, m_viewer);
    }

    VLQtViewerFrame* frame() const { return m_viewer->frames().front(); }
    VLServerConnection* server() const { return m_record->serverConnection(); }

    std::string m_serverDisplay;
    KSmartPtr<VLConnectionDispatcher> m_dispatcher;
    KSmartPtr<VLConnection> m_record;
    KSmartPtr<VLQtViewer> m_viewer;
};

std::string modeName(const ::testing::TestParamInfo<int>& info) {
    return info.param == 0 ? "Smart" : (info.param == 1 ? "Raw" : "RawAllShortcuts");
}

}  // namespace

TEST_P(VLQtViewerTypingOnVNC, WhatIsTypedArrivesAndNoKeyStaysHeld) {
    ServerTypingWindow typed(m_serverDisplay);
    ASSERT_NE(typed.window, 0u);
    activateSession(frame(), server());
    typeRowsAndCheck(typed, [&] { typed.focus(); });
}

// Keys still down when the window loses the keyboard come up on the server then, and not with
// the next keys typed.
TEST_P(VLQtViewerTypingOnVNC, KeysHeldWhenTheWindowLosesTheKeyboardAreLetGo) {
    ServerTypingWindow typed(m_serverDisplay);
    ASSERT_NE(typed.window, 0u);
    activateSession(frame(), server());
    EXPECT_EQ(std::system(xdotool("keydown ctrl keydown x keydown Tab").c_str()), 0);
    EXPECT_TRUE(pumpUntil([&] { return typed.heldKeys().size() >= 3; }, 10000)) << joined(typed.heldKeys());
    // Another window takes the keyboard while the keys are down.
    QWidget other;
    other.setWindowTitle(QStringLiteral("another window"));
    other.resize(200, 100);
    other.show();
    std::string why;
    EXPECT_TRUE(windowfocus::focus(testDisplay(), other.winId(), pumpUntil, &why)) << why;
    EXPECT_TRUE(pumpUntil([&] { return !server()->hasFocus(); }, 10000));
    EXPECT_TRUE(pumpUntil([&] { return typed.heldKeys().empty(); }, 10000))
        << "held on the server: " << joined(typed.heldKeys());
    EXPECT_EQ(std::system(xdotool("keyup Tab keyup x keyup ctrl").c_str()), 0);
    other.hide();
    // Back in the viewer, keys go down and up again as typed.
    activateSession(frame(), server());
    typed.focus();
    typed.read();
    typed.text.clear();
    EXPECT_EQ(std::system(xdotool("type --delay 0 xX").c_str()), 0);
    EXPECT_TRUE(pumpUntil(
        [&] {
            typed.read();
            return typed.text == "xX";
        },
        10000))
        << typed.text;
    pumpUntil([&] { return typed.heldKeys().empty(); }, 5000);
    EXPECT_EQ(joined(typed.heldKeys()), "none");
}

INSTANTIATE_TEST_SUITE_P(Modes, VLQtViewerTypingOnVNC, ::testing::Values(0, 1), modeName);

// A VNC server gets no sideways wheel: the viewer sends nothing for a tilted wheel's turns
// (buttons 6 and 7 on the viewer's display) to a server whose security type does not take them,
// while the vertical wheel still goes as button 4. What reaches the server's X display is read
// by a client of the test's own there, on the root window.
namespace {
class VLQtViewerWheelOnVNC : public VLQtViewerTypingOnVNC {};
}  // namespace

TEST_P(VLQtViewerWheelOnVNC, TheSidewaysWheelSendsNothingAndTheVerticalOneStillGoes) {
    Display* display = XOpenDisplay(m_serverDisplay.c_str());
    ASSERT_NE(display, nullptr) << m_serverDisplay;
    struct Closing {
        Display* display;
        ~Closing() { XCloseDisplay(display); }
    } closing{display};
    activateSession(frame(), server());
    XSelectInput(display, DefaultRootWindow(display), ButtonPressMask);
    XSync(display, False);
    EXPECT_FALSE(server()->connection()->supportsHorizontalScroll());
    const std::string area = std::to_string(frame()->session()->winId());
    EXPECT_EQ(std::system(xdotool("mousemove --window " + area + " 40 40 click 6 click 7 click 4").c_str()), 0);
    std::vector<unsigned> pressed;
    EXPECT_TRUE(pumpUntil(
        [&] {
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == ButtonPress)
                    pressed.push_back(event.xbutton.button);
            }
            return std::find(pressed.begin(), pressed.end(), 4u) != pressed.end();
        },
        10000))
        << "the vertical wheel did not arrive";
    EXPECT_EQ(pressed, std::vector<unsigned>{4u});
}

INSTANTIATE_TEST_SUITE_P(Smart, VLQtViewerWheelOnVNC, ::testing::Values(0), modeName);

// ---- RDP: xrdp's X session and the shadow server's shared screen, in every keyboard mode.

namespace {

struct RDPTypingCase {
    bool shadow;  // FreeRDP's shadow server, else xrdp
    int mode;     // the keyboard mode: 0 smart, 1 raw, 2 raw with every shortcut
};

void PrintTo(const RDPTypingCase& c, std::ostream* out) {
    *out << (c.shadow ? "shadow" : "xrdp") << " mode " << c.mode;
}

class VLQtViewerTypingOnRDP : public ::testing::TestWithParam<RDPTypingCase> {
protected:
    void SetUp() override {
        if (GetParam().shadow) {
            SKIP_WITHOUT_SHADOW_PEER();
        } else {
            SKIP_WITHOUT_XRDP_PEER();
        }
        if (std::system("command -v xdotool >/dev/null && command -v setxkbmap >/dev/null") != 0)
            SKIP_OR_FAIL_IN_CI() << "xdotool and setxkbmap are needed by the test";
        registerRDPClasses();
        const PeerVariables& peer = GetParam().shadow ? static_cast<const PeerVariables&>(shadowPeer())
                                                      : static_cast<const PeerVariables&>(xrdpPeer());
        KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
            KSTR("connectionTypeRDP"), KSTR("typing"), KSTR("127.0.0.1"), nullptr);
        ASSERT_TRUE(kQueryClass<RDPSettings>(entry));
        entry->setIntForKey(peer.port(GetParam().shadow ? "SHADOW_TLS_PORT" : "XRDP_TLS_PORT"), KSTR("rdp.port"));
        entry->setValueForKey(KString::stringWithUTF8String(peer.value("PEER_USER").c_str()), KSTR("rdp.username"));
        entry->setValueForKey(KString::stringWithUTF8String(peer.value("PEER_PASSWORD").c_str()), KSTR("rdp.password"));
        m_dispatcher = kNew<VLConnectionDispatcher>();
        m_record = m_dispatcher->openConnection(entry, 0);
        ASSERT_TRUE(m_record);
        // The self-signed certificate is accepted in the init dialog.
        ASSERT_TRUE(pumpUntil(
            [&] {
                if (server()->state() == kVLServerConnectionFramebufferFetched)
                    return true;
                auto* init = m_record->initDialogController();
                if (init && init->formName() == "rdpCertificate" && init->qtDialog()->dialog()->isVisible())
                    if (QPushButton* accept =
                            init->qtDialog()->dialog()->findChild<QPushButton*>(QStringLiteral("initDialogAction")))
                        accept->click();
                return false;
            },
            kSessionWait));
        ASSERT_TRUE(pumpUntil([&] { return kQueryClass<VLQtViewer>(m_record->viewer()) != nullptr; }, kSessionWait));
        m_viewer = kQueryClass<VLQtViewer>(m_record->viewer());
        ASSERT_TRUE(pumpUntil([&] { return !m_viewer->frames().empty() && frame()->isVisible(); }, kSessionWait));
        QAction* mode = frame()->actionForKey("keyboardModeSet:" + std::to_string(GetParam().mode));
        ASSERT_NE(mode, nullptr);
        mode->trigger();
        ASSERT_TRUE(pumpUntil([&] { return server()->keyboardMode() == GetParam().mode; }, 5000));
        if (GetParam().shadow) {
            m_sessionDisplay = shadowPeer().display();
            return;
        }
        // The X session of this connection, opened as its user.
        const struct passwd* account = getpwnam(peer.value("PEER_USER").c_str());
        ASSERT_NE(account, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return !xrdpscreen::sessionDisplay(xrdpPeer()).empty(); }, kSessionWait));
        m_sessionDisplay = xrdpscreen::sessionDisplay(xrdpPeer());
        setenv("XAUTHORITY", (std::string(account->pw_dir) + "/.Xauthority").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XAUTHORITY");
        if (m_viewer && !m_viewer->frames().empty())
            if (QAction* mode = frame()->actionForKey("keyboardModeSet:0"))
                mode->trigger();
        closeShownViewer(m_dispatcher, m_record, m_viewer);
    }

    VLQtViewerFrame* frame() const { return m_viewer->frames().front(); }
    VLServerConnection* server() const { return m_record->serverConnection(); }

    std::string m_sessionDisplay;
    KSmartPtr<VLConnectionDispatcher> m_dispatcher;
    KSmartPtr<VLConnection> m_record;
    KSmartPtr<VLQtViewer> m_viewer;
};

std::string rdpCaseName(const ::testing::TestParamInfo<RDPTypingCase>& info) {
    return std::string(info.param.shadow ? "Shadow" : "Xrdp") +
           modeName(::testing::TestParamInfo<int>(info.param.mode, info.index));
}

}  // namespace

// Both servers' keyboards are US ones. Until xrdp has attached the connection to the X session,
// keys go to xrdp itself: a probe key is typed until the session sees it.
TEST_P(VLQtViewerTypingOnRDP, WhatIsTypedArrivesAndNoKeyStaysHeld) {
    ServerTypingWindow typed(m_sessionDisplay);
    ASSERT_NE(typed.window, 0u) << "cannot open " << m_sessionDisplay;
    activateSession(frame(), server());
    EXPECT_TRUE(pumpUntil(
        [&] {
            typed.focus();
            std::system(xdotool("key q").c_str());
            return pumpUntil(
                [&] {
                    typed.read();
                    return typed.text.find('q') != std::string::npos;
                },
                500);
        },
        30000))
        << "the session never saw a key";
    // A US keyboard has no key for the AltGr characters: xrdp types nothing for them, and neither
    // does the shadow server for the raw modes' keys; the smart mode's characters it types as the
    // letters without their accents ("eu" for "é€ßü").
    const bool shadowSmart = GetParam().shadow && GetParam().mode == 0;
    typeRowsAndCheck(
        typed, [&] { typed.focus(); },
        [&](const TypedRow& row) {
            if (row.localLayout && *row.localLayout)
                return std::string(shadowSmart ? "eu" : "");
            return row.expected;
        });
}

INSTANTIATE_TEST_SUITE_P(Modes, VLQtViewerTypingOnRDP,
                         ::testing::Values(RDPTypingCase{false, 0}, RDPTypingCase{false, 1}, RDPTypingCase{false, 2},
                                           RDPTypingCase{true, 0}, RDPTypingCase{true, 1}, RDPTypingCase{true, 2}),
                         rdpCaseName);

// ---- VUNE: what the tests' server receives.

namespace {

class VLQtViewerTypingOnVUNE : public VUNEViewerFixture {
protected:
    // Until the server's log has stopped growing for a second, at most a minute.
    void settleLog() {
        size_t count = m_peer.lines("input-").size();
        pumpUntil(
            [&] {
                pumpUntil([] { return false; }, 1000);
                const size_t now = m_peer.lines("input-").size();
                const bool still = now == count;
                count = now;
                return still;
            },
            60000);
    }

    // A touchpad's small motion up, as Qt reports it: an eighth of a notch (15 eighths of a
    // degree, 2 pixels), at (5, 6) of the session's window.
    static void sendTouchpadStep(VLQtViewerFrame* frame) {
        VLQtViewerWindow* window = frame->session();
        const QPointF at(5, 6);
        QWheelEvent event(at, QPointF(window->mapToGlobal(at.toPoint())), QPoint(0, 2), QPoint(0, 15), Qt::NoButton,
                          Qt::NoModifier, Qt::ScrollUpdate, false);
        QCoreApplication::sendEvent(window, &event);
    }

    // One such step, then the wheel lines that arrived.
    std::vector<std::string> touchpadStep(VLQtViewerFrame* frame) {
        const size_t before = m_peer.lines("input-wheel").size();
        sendTouchpadStep(frame);
        pumpUntil([&] { return m_peer.lines("input-wheel").size() > before; }, 10000);
        const std::vector<std::string> wheel = m_peer.lines("input-wheel");
        return std::vector<std::string>(wheel.begin() + std::ptrdiff_t(std::min(before, wheel.size())), wheel.end());
    }

    // The keys the server was told are down and never told are up again.
    std::vector<std::string> keysLeftDown() {
        std::vector<std::string> down;
        for (const std::string& line : m_peer.lines("input-key")) {
            const size_t at = line.find("keysym=");
            if (at == std::string::npos)
                continue;
            std::istringstream fields(line.substr(at + 7));
            std::string keysym, state;
            fields >> keysym >> state;
            auto found = std::find(down.begin(), down.end(), keysym);
            if (state == "down=1" && found == down.end())
                down.push_back(keysym);
            else if (state == "down=0" && found != down.end())
                down.erase(found);
        }
        return down;
    }
};

}  // namespace

TEST_F(VLQtViewerTypingOnVUNE, EveryKeySentDownIsSentUpAndTheWheelGoesAsWheelMessages) {
    if (std::system("command -v xdotool >/dev/null") != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is needed by the test";
    ASSERT_NO_FATAL_FAILURE(openViewer("typing", 0, kSessionWait));
    if (IsSkipped())
        return;
    VLQtViewerFrame* frame = m_viewer->frames().front();
    activateSession(frame, server());
    // The click of the activation shows that input reaches the server.
    EXPECT_TRUE(pumpUntil([&] { return !m_peer.lines("input-mouse").empty(); }, 20000)) << m_peer.logText();
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode == 0 ? "smart" : "raw");
        QAction* action = frame->actionForKey("keyboardModeSet:" + std::to_string(mode));
        ASSERT_NE(action, nullptr);
        action->trigger();
        ASSERT_TRUE(pumpUntil([&] { return server()->keyboardMode() == mode; }, 5000));
        for (const TypedRow& row : typedRows()) {
            SCOPED_TRACE(row.what);
            LocalLayout layout(row.localLayout);
            const size_t before = m_peer.lines("input-").size();
            EXPECT_EQ(std::system(xdotool(row.command).c_str()), 0);
            // Input arrived, and then settles (nothing more for a second) with nothing down.
            EXPECT_TRUE(pumpUntil([&] { return m_peer.lines("input-").size() > before; }, 10000));
            settleLog();
            EXPECT_EQ(joined(keysLeftDown()), "none") << m_peer.logText();
        }
    }
    // The wheel goes as wheel messages, a notch at a time, never as buttons 4 and 5, in the fine
    // units the server announces (120 a notch); a plain motion of the pointer goes with the move
    // flag clear.
    const std::string area = std::to_string(frame->session()->winId());
    const size_t movesBefore = m_peer.lines("input-mouse").size();
    settleLog();
    EXPECT_EQ(std::system(xdotool("mousemove --window " + area + " 3 4 mousemove --window " + area + " 9 7").c_str()),
              0);
    EXPECT_TRUE(pumpUntil([&] { return m_peer.lines("input-mouse").size() > movesBefore; }, 10000));
    EXPECT_EQ(std::system(xdotool("click 4 click 5 click 5").c_str()), 0);
    settleLog();
    EXPECT_GE(m_peer.lines("input-wheel").size(), 3u) << m_peer.logText();
    const std::vector<std::string> wheel = m_peer.lines("input-wheel");
    ASSERT_GE(wheel.size(), 3u);
    EXPECT_NE(wheel[wheel.size() - 3].find("dy=120 "), std::string::npos) << wheel[wheel.size() - 3];
    EXPECT_NE(wheel[wheel.size() - 2].find("dy=-120 "), std::string::npos) << wheel[wheel.size() - 2];
    // A touchpad's eighth of a notch goes as it came, not as a whole notch.
    const std::vector<std::string> step = touchpadStep(frame);
    ASSERT_EQ(step.size(), 1u) << m_peer.logText();
    EXPECT_NE(step[0].find("dy=15 "), std::string::npos) << step[0];
    const std::vector<std::string> moves = m_peer.lines("input-mouse");
    for (size_t i = movesBefore; i < moves.size(); ++i) {
        const std::string& line = moves[i];
        EXPECT_EQ(line.find("buttons=8"), std::string::npos) << line;
        EXPECT_EQ(line.find("buttons=16"), std::string::npos) << line;
        EXPECT_NE(line.find("move=0"), std::string::npos) << line;
    }
}

// A server that does not announce fine wheel deltas gets a twelfth of the window system's: 10 a
// notch.
TEST_F(VLQtViewerTypingOnVUNE, TheWheelGoesInCoarseUnitsToAServerWithoutFineDeltas) {
    if (std::system("command -v xdotool >/dev/null") != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is needed by the test";
    m_options.inputTypes = "12,13";
    ASSERT_NO_FATAL_FAILURE(openViewer("coarse-wheel", 0, kSessionWait));
    if (IsSkipped())
        return;
    VLQtViewerFrame* frame = m_viewer->frames().front();
    activateSession(frame, server());
    EXPECT_TRUE(pumpUntil([&] { return !m_peer.lines("input-mouse").empty(); }, 20000)) << m_peer.logText();
    const std::string area = std::to_string(frame->session()->winId());
    EXPECT_EQ(std::system(xdotool("mousemove --window " + area + " 5 6").c_str()), 0);
    settleLog();
    const size_t before = m_peer.lines("input-wheel").size();
    EXPECT_EQ(std::system(xdotool("click 4 click 5").c_str()), 0);
    EXPECT_TRUE(pumpUntil([&] { return m_peer.lines("input-wheel").size() >= before + 2; }, 10000)) << m_peer.logText();
    const std::vector<std::string> wheel = m_peer.lines("input-wheel");
    ASSERT_GE(wheel.size(), before + 2);
    EXPECT_NE(wheel[before].find("dy=10 "), std::string::npos) << wheel[before];
    EXPECT_NE(wheel[before + 1].find("dy=-10 "), std::string::npos) << wheel[before + 1];
    // A touchpad's eighths of a notch add up: the eighth that completes the notch sends it.
    settleLog();
    const size_t stepsBefore = m_peer.lines("input-wheel").size();
    for (int i = 0; i < 7; ++i)
        sendTouchpadStep(frame);
    settleLog();
    EXPECT_EQ(m_peer.lines("input-wheel").size(), stepsBefore) << m_peer.logText();
    const std::vector<std::string> step = touchpadStep(frame);
    ASSERT_EQ(step.size(), 1u) << m_peer.logText();
    EXPECT_NE(step[0].find("dy=10 "), std::string::npos) << step[0];
}

// A tilted wheel's turns left and right (X buttons 6 and 7, which Qt reports as the wheel's x
// part) go as wheel messages with the horizontal delta and no vertical one, left positive as Qt
// gives it; a touchpad's diagonal motion goes as one message for each axis.
TEST_F(VLQtViewerTypingOnVUNE, TheSidewaysWheelGoesAsWheelMessagesWithTheHorizontalDelta) {
    if (std::system("command -v xdotool >/dev/null") != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is needed by the test";
    ASSERT_NO_FATAL_FAILURE(openViewer("sideways-wheel", 0, kSessionWait));
    if (IsSkipped())
        return;
    VLQtViewerFrame* frame = m_viewer->frames().front();
    activateSession(frame, server());
    EXPECT_TRUE(pumpUntil([&] { return !m_peer.lines("input-mouse").empty(); }, 20000)) << m_peer.logText();
    const std::string area = std::to_string(frame->session()->winId());
    EXPECT_EQ(std::system(xdotool("mousemove --window " + area + " 5 6").c_str()), 0);
    settleLog();
    const size_t before = m_peer.lines("input-wheel").size();
    EXPECT_EQ(std::system(xdotool("click 6 click 7").c_str()), 0);
    EXPECT_TRUE(pumpUntil([&] { return m_peer.lines("input-wheel").size() >= before + 2; }, 10000)) << m_peer.logText();
    std::vector<std::string> wheel = m_peer.lines("input-wheel");
    ASSERT_GE(wheel.size(), before + 2);
    EXPECT_NE(wheel[before].find("dx=120 dy=0 "), std::string::npos) << wheel[before];
    EXPECT_NE(wheel[before + 1].find("dx=-120 dy=0 "), std::string::npos) << wheel[before + 1];

    // Down and to the left at once: both parts arrive, each in its own message.
    settleLog();
    const size_t diagonalBefore = m_peer.lines("input-wheel").size();
    VLQtViewerWindow* window = frame->session();
    const QPointF at(5, 6);
    QWheelEvent diagonal(at, QPointF(window->mapToGlobal(at.toPoint())), QPoint(4, -2), QPoint(30, -15), Qt::NoButton,
                         Qt::NoModifier, Qt::ScrollUpdate, false);
    QCoreApplication::sendEvent(window, &diagonal);
    EXPECT_TRUE(pumpUntil([&] { return m_peer.lines("input-wheel").size() >= diagonalBefore + 2; }, 10000))
        << m_peer.logText();
    wheel = m_peer.lines("input-wheel");
    ASSERT_GE(wheel.size(), diagonalBefore + 2);
    EXPECT_NE(wheel[diagonalBefore].find("dx=0 dy=-15 "), std::string::npos) << wheel[diagonalBefore];
    EXPECT_NE(wheel[diagonalBefore + 1].find("dx=30 dy=0 "), std::string::npos) << wheel[diagonalBefore + 1];
    // No wheel turn went as buttons (6 and 7 would be 32 and 64).
    for (const std::string& line : m_peer.lines("input-mouse")) {
        EXPECT_EQ(line.find("buttons=32"), std::string::npos) << line;
        EXPECT_EQ(line.find("buttons=64"), std::string::npos) << line;
    }
}

// To a server without fine deltas the sideways wheel goes, like the vertical one, at 10 a notch.
TEST_F(VLQtViewerTypingOnVUNE, TheSidewaysWheelGoesInCoarseUnitsToAServerWithoutFineDeltas) {
    if (std::system("command -v xdotool >/dev/null") != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is needed by the test";
    m_options.inputTypes = "12,13";
    ASSERT_NO_FATAL_FAILURE(openViewer("coarse-sideways-wheel", 0, kSessionWait));
    if (IsSkipped())
        return;
    VLQtViewerFrame* frame = m_viewer->frames().front();
    activateSession(frame, server());
    EXPECT_TRUE(pumpUntil([&] { return !m_peer.lines("input-mouse").empty(); }, 20000)) << m_peer.logText();
    const std::string area = std::to_string(frame->session()->winId());
    EXPECT_EQ(std::system(xdotool("mousemove --window " + area + " 5 6").c_str()), 0);
    settleLog();
    const size_t before = m_peer.lines("input-wheel").size();
    EXPECT_EQ(std::system(xdotool("click 7 click 6").c_str()), 0);
    EXPECT_TRUE(pumpUntil([&] { return m_peer.lines("input-wheel").size() >= before + 2; }, 10000)) << m_peer.logText();
    const std::vector<std::string> wheel = m_peer.lines("input-wheel");
    ASSERT_GE(wheel.size(), before + 2);
    EXPECT_NE(wheel[before].find("dx=-10 dy=0 "), std::string::npos) << wheel[before];
    EXPECT_NE(wheel[before + 1].find("dx=10 dy=0 "), std::string::npos) << wheel[before + 1];
}
