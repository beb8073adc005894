// The viewer preferences a user sets in the Preferences dialog, each by its key, seen in a real
// viewer window on a TigerVNC Xvnc started on 127.0.0.1: the background around the desktop is gray
// or black (a pixel read from the screen), and closing the window asks first when asked to. The
// table below gives the others, a row for each value: the mode a new session starts in (keys
// typed with xdotool reach the server's window or not), the automatic clipboard sync (the
// toolbar's switch, and a text copied on the server with xclip reaching the local clipboard or
// not), the clipboard's progress notices, full screen on maximising, the connection suspended
// while the window is minimised (a window drawn on the server reaching the session's picture or
// not) and keys sent only while the pointer is over the window. Beside it: the password dialog's
// save switch (a server with a VNC password), a session closed after a minute left alone, a new
// session in its profile's keyboard mode, and the program started without an address showing its
// computer list or not. The close question's buttons speak each of the program's languages.
// Before Xlib (through the viewer test support), whose macros break these headers.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "../ProgramRun.h"
#include "../UITestEnvironment.h"
#include "../ViewerTestSupport.h"

#include "../../KeFoundation/PeerRun.h"
#include "../../support/TestSkips.h"
#include "../../support/VNCSessionPeers.h"
#include "../../support/WindowFocus.h"
#include "../../vnc/VNCPeers.h"

#include "VLGLFrameBufferLayer.h"
#include "VLGLLayerHolder.h"
#include "VLGLRenderer.h"
#include "application/KAppSettings.h"
#include "connection/RFBFramebuffer.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KNull.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "dispatcher/VLInitDialogController.h"
#include "dispatcher/VLQtInitDialogController.h"
#include "dispatcher/VLServerConnection.h"
#include "imaging/KBitmap.h"
#include "keyboard/VLKeyMapper.h"
#include "shell/VLAppTranslators.h"
#include "system/KNotificationCenter.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct PreferencePeers : VNCPeers {};

void startPreferencePeers(PreferencePeers& peers) {
    prepareVNCPeers(peers, "viewerprefpeers", peerPortBase() + 10, "none vncauth", "nopw", "");
}
void stopPreferencePeers(PreferencePeers& peers) { stopVNCPeers(peers); }

using PreferencePeersRun = SharedPeerRun<PreferencePeers, startPreferencePeers, stopPreferencePeers>;
PreferencePeers& preferencePeers() { return PreferencePeersRun::get(); }
::testing::Environment* const kPreferencePeersEnvironment = PreferencePeersRun::registerEnvironment();

const int kSessionWait = 60000;

KSmartPtr<KString> key(const char* name) { return KString::stringWithUTF8String(name); }

class VLViewerPreferences : public ::testing::Test {
protected:
    void SetUp() override {
        if (!preferencePeers().ready)
            SKIP_OR_FAIL_IN_CI() << preferencePeers().skipReason;
        m_port = preferencePeers().port("TIGERVNC_NONE_PORT");
        if (m_port <= 0)
            SKIP_OR_FAIL_IN_CI() << "Xvnc did not start, see " << peerStartLog(preferencePeers().runDirectory);
        m_settings = KAppSettings::defaultSettings();
        ASSERT_TRUE(m_settings);
    }
    void TearDown() override {
        closeShownViewer(m_dispatcher, m_record, m_viewer);
        // A set-up that failed before the settings were had leaves none to clean.
        if (!m_settings)
            return;
        for (const char* name : kViewerKeys)
            m_settings->removeObjectForKey(key(name).get());
    }

    // Every key these tests set, taken away after each.
    static constexpr const char* kViewerKeys[] = {
        "viewer.blackBackground", "shouldConfirmViewerClose",   "kVLSettingsKeyDefaultConnectionMode",
        "isDefaultSyncClipboard", "isClipboardNotifierEnabled", "win.fullscreenByMaximization",
        "pauseViewerOnHide",      "isViewerAutofocusEnabled",   "kVLSettingsKeySaveCredentialsByDefault",
        "viewerAutocloseTimeout"};

    void open() {
        ASSERT_NO_FATAL_FAILURE(openShownViewer(vncSessionEntry("prefs", m_port, true).get(), kSessionWait,
                                                m_dispatcher, m_record, m_viewer));
    }
    // The session's first window; null once the viewer has closed its windows (a session that
    // ended meanwhile), which a test reports instead of reading through.
    VLQtViewerFrame* frame() const {
        const std::vector<VLQtViewerFrame*> frames = m_viewer ? m_viewer->frames() : std::vector<VLQtViewerFrame*>();
        return frames.empty() ? nullptr : frames.front();
    }

    // The message box up now, or null.
    static QMessageBox* question() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

    int m_port = 0;
    KSmartPtr<KAppSettings> m_settings;
    KSmartPtr<VLConnectionDispatcher> m_dispatcher;
    KSmartPtr<VLConnection> m_record;
    KSmartPtr<VLQtViewer> m_viewer;
};

TEST_F(VLViewerPreferences, TheBackgroundAroundTheDesktopIsTheChosenColour) {
    const struct {
        const char* choice;  // as the Preferences' "Viewer background color:" names it
        bool black;          // what it stores under "viewer.blackBackground"
        uint32_t shown;
    } rows[] = {{"Gray", false, 0x808080u}, {"Black", true, 0x000000u}};
    for (const auto& row : rows) {
        m_settings->setBoolForKey(row.black, key("viewer.blackBackground").get());
        ASSERT_NO_FATAL_FAILURE(open());
        // A window much wider than the server's 4:3 desktop: the fitted desktop leaves the
        // background at its left and right.
        VLQtViewerWindow* session = frame()->session();
        frame()->resize(1200, 600);
        // The desktop, fitted, is about 760 pixels wide: the rest of a row across the middle is
        // background, on one side or both.
        int background = 0;
        uint32_t edge = 0;
        EXPECT_TRUE(pumpUntil(
            [&] {
                // The frame takes the desktop's size once the first picture comes: wider again.
                if (session->width() < 1100)
                    frame()->resize(1200, 600);
                int width = 0, height = 0;
                const std::vector<uint32_t> shown = grabSessionArea(session, &width, &height);
                background = 0;
                for (int x = 0; height > 0 && x < width; ++x)
                    background += shown[size_t(height / 2) * size_t(width) + size_t(x)] == row.shown ? 1 : 0;
                edge = width > 10 ? shown[size_t(height / 2) * size_t(width) + size_t(width - 10)] : 0;
                return width >= 1100 && background >= 300;
            },
            10000))
            << row.choice << ": " << background << " pixels of the colour in the middle row, " << std::hex << edge
            << " near its right end";
        closeShownViewer(m_dispatcher, m_record, m_viewer);
    }
}

// A colour chosen while a viewer is open reaches it at once, as the preferences' OK tells it.
TEST_F(VLViewerPreferences, AnOpenViewerTakesTheNewBackgroundAtOnce) {
    m_settings->setBoolForKey(false, key("viewer.blackBackground").get());
    ASSERT_NO_FATAL_FAILURE(open());
    VLQtViewerWindow* session = frame()->session();
    frame()->resize(1200, 600);
    const auto middleRowShows = [&](uint32_t colour) {
        if (session->width() < 1100)
            frame()->resize(1200, 600);
        int width = 0, height = 0;
        const std::vector<uint32_t> shown = grabSessionArea(session, &width, &height);
        int count = 0;
        for (int x = 0; height > 0 && x < width; ++x)
            count += shown[size_t(height / 2) * size_t(width) + size_t(x)] == colour ? 1 : 0;
        return width >= 1100 && count >= 300;
    };
    ASSERT_TRUE(pumpUntil([&] { return middleRowShows(0x808080u); }, 10000)) << "gray first";
    for (const bool black : {true, false}) {
        SCOPED_TRACE(black ? "black" : "gray again");
        m_settings->setBoolForKey(black, key("viewer.blackBackground").get());
        KNotificationCenter::defaultCenter()->postNotificationName(
            KString::constantString("VLAppSettingsChanged").get(), KNull::null().get(), nullptr);
        EXPECT_TRUE(pumpUntil([&] { return middleRowShows(black ? 0x000000u : 0x808080u); }, 10000));
    }
    closeShownViewer(m_dispatcher, m_record, m_viewer);
}

TEST_F(VLViewerPreferences, ClosingAViewerAsksWhenThePreferenceSaysSo) {
    // "Ask for confirmation when closing a viewer" off: the window closes at once.
    m_settings->setBoolForKey(false, key("shouldConfirmViewerClose").get());
    ASSERT_NO_FATAL_FAILURE(open());
    frame()->close();
    EXPECT_TRUE(pumpUntil([&] { return m_dispatcher->connections()->count() == 0; }, 10000));
    EXPECT_EQ(nullptr, question());
    closeShownViewer(m_dispatcher, m_record, m_viewer);

    // On: the question comes, No keeps the session, Yes ends it.
    m_settings->setBoolForKey(true, key("shouldConfirmViewerClose").get());
    ASSERT_NO_FATAL_FAILURE(open());
    const std::string title = m_viewer->windowTitle().toStdString();
    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        // The question runs its own event loop: a timer inside it reads and answers it.
        std::string asked;
        bool askedOnce = false;
        int step = 0;
        QTimer answerer;
        answerer.setInterval(50);
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            QMessageBox* box = question();
            if (!box)
                return;
            if (step == 0) {
                asked = box->text().toStdString();
                // A second close while it asks asks nothing more.
                frame()->close();
                step = 1;
            } else if (step == 1) {
                askedOnce = true;
                for (QWidget* widget : QApplication::topLevelWidgets())
                    if (widget != box && qobject_cast<QMessageBox*>(widget) && widget->isVisible())
                        askedOnce = false;
                box->button(answer)->click();
                step = 2;
                answerer.stop();
            }
        });
        answerer.start();
        frame()->close();
        ASSERT_TRUE(pumpUntil([&] { return step == 2; }, 8000)) << "no question";
        EXPECT_EQ("Do you want to close the connection to " + title + "?", asked);
        EXPECT_TRUE(askedOnce);
        if (answer == QMessageBox::No) {
            // Time for a wrong close of the session: none may come.
            pumpUntil([] { return false; }, 500);
            EXPECT_EQ(1u, m_dispatcher->connections()->count()) << "No keeps the session";
            EXPECT_FALSE(m_viewer->frames().empty());
        } else {
            EXPECT_TRUE(pumpUntil([&] { return m_dispatcher->connections()->count() == 0; }, 10000));
        }
    }
}

// The close question in each of the program's languages, loaded as the program loads them: its
// Yes and No buttons are Qt's own standard buttons, which speak the language only through Qt's
// catalog beside the program's.
TEST_F(VLViewerPreferences, TheCloseQuestionsButtonsSpeakTheLanguage) {
    const struct {
        const char* code;
        const char* yes;
        const char* no;
    } rows[] = {
        {"de", "&Ja", "&Nein"},           {"es", "&Sí", "&No"}, {"fr", "&Oui", "&Non"}, {"it", "&Sì", "&No"},
        {"ja", "はい(&Y)", "いいえ(&N)"},
    };
    m_settings->setBoolForKey(true, key("shouldConfirmViewerClose").get());
    ASSERT_NO_FATAL_FAILURE(open());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        VLAppTranslators translators;
        ASSERT_TRUE(translators.load(QString(), QString::fromLatin1(row.code)));
        EXPECT_TRUE(translators.qtLoaded()) << "Qt's catalog (Debian's qttranslations5-l10n) is missing";
        translators.install();
        QString title, yes, no;
        QTimer answerer;
        answerer.setInterval(50);
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            QMessageBox* box = question();
            if (!box || !box->button(QMessageBox::Yes) || !box->button(QMessageBox::No))
                return;
            title = box->windowTitle();
            yes = box->button(QMessageBox::Yes)->text();
            no = box->button(QMessageBox::No)->text();
            answerer.stop();
            box->button(QMessageBox::No)->click();
        });
        answerer.start();
        frame()->close();
        ASSERT_TRUE(pumpUntil([&] { return !yes.isEmpty(); }, 8000)) << "no question";
        EXPECT_EQ(yes.toStdString(), row.yes);
        EXPECT_EQ(no.toStdString(), row.no);
        EXPECT_NE(title.toStdString(), "Close viewer") << "the program's own text is English";
        // No keeps the session for the next language.
        pumpUntil([] { return false; }, 200);
        ASSERT_EQ(1u, m_dispatcher->connections()->count());
    }
}

// "Security: Offer to save credentials by default": the password dialog's "Remember credentials"
// starts checked or not as it says (a server that asks for a VNC password).
TEST_F(VLViewerPreferences, ThePasswordDialogsSaveSwitchStartsAsThePreferenceSays) {
    const int port = preferencePeers().port("TIGERVNC_VNCAUTH_PORT");
    if (port <= 0)
        SKIP_OR_FAIL_IN_CI() << "Xvnc with a VNC password did not start, see "
                             << peerStartLog(preferencePeers().runDirectory);
    for (const bool saving : {true, false}) {
        SCOPED_TRACE(saving ? "offered" : "not offered");
        m_settings->setBoolForKey(saving, key("kVLSettingsKeySaveCredentialsByDefault").get());
        m_dispatcher = kNew<VLConnectionDispatcher>();
        m_record = m_dispatcher->openConnection(vncSessionEntry("prefs-password", port).get(), 0);
        ASSERT_TRUE(m_record);
        QCheckBox* save = nullptr;
        ASSERT_TRUE(pumpUntil(
            [&] {
                VLInitDialogController* controller = m_record->initDialogController();
                QDialog* dialog = controller && controller->qtDialog() ? controller->qtDialog()->dialog() : nullptr;
                save = dialog && dialog->isVisible() && controller->formName() == "vncPassword"
                           ? dialog->findChild<QCheckBox*>(QStringLiteral("requesterSave"))
                           : nullptr;
                return save != nullptr;
            },
            kSessionWait))
            << "no password dialog with its save switch";
        EXPECT_EQ(saving, save->isChecked());
        closeShownViewer(m_dispatcher, m_record, m_viewer);
    }
}

// "Close when idle: For 1 minute": a session left alone for a minute ends, its window with it.
// ("Never", the value of every other test here, keeps them open.)
TEST_F(VLViewerPreferences, ASessionLeftAloneClosesAfterTheChosenMinutes) {
    m_settings->setInt64ForKey(1, key("viewerAutocloseTimeout").get());
    ASSERT_NO_FATAL_FAILURE(open());
    const auto opened = std::chrono::steady_clock::now();
    const auto windowShown = [&] {
        const std::vector<VLQtViewerFrame*> frames = m_viewer->frames();
        return std::any_of(frames.begin(), frames.end(), [](VLQtViewerFrame* each) { return each->isVisible(); });
    };
    EXPECT_TRUE(pumpUntil([&] { return !windowShown() || m_dispatcher->connections()->count() == 0; }, 100000))
        << "still open";
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - opened);
    EXPECT_GE(seconds.count(), 55) << "closed before the minute was over";
}

// "General: Show computer list at startup": the program started without an address (as the
// desktop starts it at login) shows its computer list, or only its tray icon.
TEST(VLViewerPreferencesProgram, TheComputerListShowsAtStartOnlyWhenThePreferenceSaysSo) {
    if (std::string(testpaths::velmoraExecutable()).empty())
        SKIP_OR_FAIL_IN_CI() << "the program is not built";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is missing";
    const auto listShown = [] {
        return !shellOutput("DISPLAY='" + testDisplay() +
                            "' xdotool search --onlyvisible --name ' - Computer list$' 2>/dev/null")
                    .empty();
    };
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "not shown");
        // The list of the program of the round before goes with that program's end, which the X
        // server may take a moment to process: a list seen now is none of this program's.
        ASSERT_TRUE(pumpUntil([&] { return !listShown(); }, 20000))
            << "a computer list is shown before the program starts (of an earlier program or test):" << [] {
                   std::string ours;
                   for (QWidget* widget : QApplication::topLevelWidgets())
                       if (widget->isVisible() && widget->windowTitle().endsWith(QStringLiteral(" - Computer list")))
                           ours += std::string(" this process's ") + widget->metaObject()->className() + " \"" +
                                   widget->windowTitle().toStdString() + "\"";
                   return ours.empty() ? std::string(" none of this process's") : ours;
               }();
        KSmartPtr<KMutableDictionary> values = KMutableDictionary::dictionary();
        values->setObjectForKey(KNumber::numberWithBool(shown), key("isShowingServerListAtStart").get());
        // The Preferences never let both go: without the list the tray icon stays.
        values->setObjectForKey(KNumber::numberWithBool(!shown), key("isShowingIconInMenubar").get());
        ProgramRun program;
        ASSERT_TRUE(program.startWith({"--klog:stderr=debug"}, values.get()));
        // The program has decided once it logs what it does at start without an address.
        const std::string decided = std::string("showing main window at startup [") + (shown ? "1" : "0") + "]";
        EXPECT_TRUE(pumpUntil(
            [&] { return readWhole(program.folder + "/program.log").find(decided) != std::string::npos; }, 60000))
            << readWhole(program.folder + "/program.log").substr(0, 2000);
        if (shown) {
            EXPECT_TRUE(pumpUntil(listShown, 30000)) << "no computer list";
        } else {
            EXPECT_FALSE(pumpUntil(listShown, 3000)) << "the computer list came anyway";
            int status = 0;
            EXPECT_EQ(0, ::waitpid(program.pid, &status, WNOHANG)) << "the program ended";
        }
    }
}

// "Keyboard: Input mode" of the session's keyboard profile: a new session starts in it, and its
// toolbar shows it.
TEST_F(VLViewerPreferences, ANewSessionStartsInItsProfilesKeyboardMode) {
    KSmartPtr<VLKeyMapper> mapper = VLKeyMapper::sharedInstance();
    ASSERT_TRUE(mapper);
    ASSERT_NO_FATAL_FAILURE(open());
    KSmartPtr<KString> profile = m_record->serverConnection()->keyboardProfileName();
    ASSERT_TRUE(profile);
    closeShownViewer(m_dispatcher, m_record, m_viewer);
    const int32_t before = mapper->modeForProfile(profile);
    for (const int32_t mode : {1, 2, 0}) {
        SCOPED_TRACE(mode);
        mapper->setModeForProfile(profile, mode, true);
        ASSERT_NO_FATAL_FAILURE(open());
        EXPECT_EQ(mode, m_record->serverConnection()->keyboardMode());
        QAction* shown = frame()->actionForKey("keyboardModeSet:" + std::to_string(mode));
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(pumpUntil([&] { return shown->isChecked(); }, 5000));
        closeShownViewer(m_dispatcher, m_record, m_viewer);
    }
    mapper->setModeForProfile(profile, before, true);
}

// ---- The table: a preference's key, a value as the Preferences dialog stores it, and what the
// user meets in the viewer window with it.

class VLViewerPreferenceRows;

struct PreferenceRow {
    const char* name;  // the test's name
    const char* key;
    const char* choice;  // as the Preferences' Viewer tab shows it
    bool isInt;          // stored with setIntForKey, else as a bool
    int value;
    void (VLViewerPreferenceRows::*effect)(bool);
    bool expected;  // the argument of the effect: whether it is met
};

void PrintTo(const PreferenceRow& row, std::ostream* out) { *out << row.key << " = " << row.value; }

class VLViewerPreferenceRows : public VLViewerPreferences, public ::testing::WithParamInterface<PreferenceRow> {
public:
    // "When connected use:": observing, the toolbar's Observe is on and typed keys stay local.
    void sessionObserves(bool observing) {
        ServerKeyWindow keys(serverDisplay());
        ASSERT_NE(keys.window, 0u);
        QAction* observe = frame()->actionForKey("observeMode");
        ASSERT_NE(observe, nullptr);
        EXPECT_EQ(observing, observe->isChecked());
        EXPECT_EQ(observing, server()->observeMode());
        activate();
        std::vector<unsigned long> seen;
        EXPECT_EQ(0, std::system(xdotool("key q").c_str()));
        EXPECT_EQ(!observing, keys.waitForPress(XK_q, observing ? 1500 : 10000, seen)) << seen.size() << " keys seen";
    }

    // "Clipboard: Automatically synchronize clipboard": the toolbar's Sync Clipboard shows it, and a
    // text copied on the server comes to the local clipboard only with it.
    void clipboardSyncs(bool syncing) {
        requireXclip();
        QAction* sync = frame()->actionForKey("clipboardAutosync");
        ASSERT_NE(sync, nullptr);
        EXPECT_EQ(syncing, sync->isChecked());
        EXPECT_EQ(syncing, m_viewer->clipboardAutoSyncEnabled());
        QGuiApplication::clipboard()->setText(QStringLiteral("local before"), QClipboard::Clipboard);
        const std::string copied = "copied on the server " + std::to_string(::getpid()) + (syncing ? " on" : " off");
        copyOnServer(copied);
        const bool arrived =
            pumpUntil([&] { return QGuiApplication::clipboard()->text(QClipboard::Clipboard).toStdString() == copied; },
                      syncing ? 20000 : 3000);
        EXPECT_EQ(syncing, arrived) << QGuiApplication::clipboard()->text(QClipboard::Clipboard).toStdString();
    }

    // "Indicators: Clipboard transfer": sending the clipboard shows its progress, or nothing.
    void clipboardProgressShown(bool shown) {
        requireXclip();
        const std::string sent = "sent to the server " + std::to_string(::getpid()) + (shown ? " shown" : " hidden");
        QGuiApplication::clipboard()->setText(QString::fromStdString(sent), QClipboard::Clipboard);
        ASSERT_NE(frame(), nullptr) << "the session's window is gone";
        QAction* send = frame()->actionForKey("clipboardSend");
        ASSERT_NE(send, nullptr);
        ASSERT_TRUE(send->isEnabled());
        std::vector<std::string> notices;
        const auto note = [&] {
            VLQtViewerFrame* window = frame();
            if (!window)
                return;
            const std::string text = window->notice().toStdString();
            if (!text.empty() && (notices.empty() || notices.back() != text))
                notices.push_back(text);
        };
        send->trigger();
        std::string remote;
        EXPECT_TRUE(pumpUntil(
            [&] {
                note();
                remote = runPumping("DISPLAY='" + serverDisplay() + "' timeout 5 xclip -o -selection clipboard");
                note();
                return remote == sent;
            },
            20000))
            << remote;
        pumpUntil(
            [&] {
                note();
                return false;
            },
            300);
        EXPECT_NE(frame(), nullptr) << "the session ended during the transfer";
        std::string all;
        for (const std::string& each : notices)
            all += "[" + each + "]";
        if (shown)
            EXPECT_FALSE(notices.empty()) << "no notice of the transfer";
        else
            EXPECT_TRUE(notices.empty()) << all;
    }

    // "When maximized: Enable full screen mode": a maximised window goes full screen.
    void maximisingGoesFullScreen(bool fullScreen) {
        if (!hasWindowManager())
            SKIP_OR_FAIL_IN_CI() << "no window manager on the test display";
        frame()->showMaximized();
        if (fullScreen) {
            EXPECT_TRUE(pumpUntil([&] { return frame()->isFullScreen(); }, 10000)) << "not full screen";
            QAction* action = frame()->actionForKey("fullScreen");
            ASSERT_NE(action, nullptr);
            EXPECT_TRUE(action->isChecked());
            // Leaving full screen keeps it left.
            action->trigger();
            EXPECT_TRUE(pumpUntil([&] { return !frame()->isFullScreen(); }, 10000));
            // Time for a wrong return to full screen: none may come.
            pumpUntil([] { return false; }, 500);
            EXPECT_FALSE(frame()->isFullScreen());
        } else {
            EXPECT_TRUE(pumpUntil([&] { return frame()->isMaximized(); }, 10000)) << "not maximised";
            // Time for a wrong switch to full screen: none may come.
            pumpUntil([] { return false; }, 1000);
            EXPECT_FALSE(frame()->isFullScreen());
            frame()->showNormal();
        }
    }

    // "When minimized: Suspend connection": while the window is minimised what changes on the
    // server does not reach the session's picture; it comes once the window is back.
    void minimisedSessionRests(bool resting) {
        if (!hasWindowManager())
            SKIP_OR_FAIL_IN_CI() << "no window manager on the test display";
        ASSERT_TRUE(pumpUntil(
            [&] { return server()->state() == kVLServerConnectionFramebufferFetched && pictureAt(100, 50) != 0; },
            20000))
            << "no picture";
        // The window as the user has it once it opened: active, its own activation over (the window
        // manager would bring a window minimised before that back).
        activate();
        pumpUntil([] { return false; }, 300);
        frame()->showMinimized();
        ASSERT_TRUE(pumpUntil([&] { return frame()->isMinimized(); }, 10000)) << "not minimised";
        // A window of the server's own over that point of its screen: an update the session had
        // asked for before it rested may still bring it.
        ServerKeyWindow first(serverDisplay(), 0x3366CCu);
        ASSERT_NE(first.window, 0u);
        pumpUntil([] { return false; }, 1500);
        const uint32_t before = pictureAt(100, 50);
        // Then another one, in another colour, over it.
        ServerKeyWindow second(serverDisplay(), 0xCC6633u);
        ASSERT_NE(second.window, 0u);
        const bool arrived = pumpUntil([&] { return pictureAt(100, 50) != before; }, resting ? 3000 : 15000);
        EXPECT_EQ(!resting, arrived) << "while minimised";
        EXPECT_TRUE(frame()->isMinimized()) << "the window came back by itself";
        frame()->showNormal();
        EXPECT_TRUE(pumpUntil([&] { return pictureAt(100, 50) != before; }, 15000)) << "after the window came back";
    }

    // "Send keyboard events: When the mouse is over the focused window": with the pointer beside
    // the window a typed key stays local; over it, it goes.
    void keysNeedThePointerOverTheWindow(bool needed) {
        ServerKeyWindow keys(serverDisplay());
        ASSERT_NE(keys.window, 0u);
        activate();
        const QRect outer = frame()->frameGeometry();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QPoint beside = outer.right() + 20 < screen.right() ? QPoint(screen.right() - 5, outer.center().y())
                                                                  : QPoint(outer.center().x(), screen.bottom() - 5);
        ASSERT_FALSE(outer.contains(beside)) << "no room beside the window";
        EXPECT_EQ(0, std::system(xdotool("mousemove " + std::to_string(beside.x()) + " " + std::to_string(beside.y()) +
                                         " key q")
                                     .c_str()));
        std::vector<unsigned long> seen;
        EXPECT_EQ(!needed, keys.waitForPress(XK_q, needed ? 1500 : 10000, seen)) << "pointer beside the window";
        const QPoint over = frame()->mapToGlobal(QPoint(frame()->width() / 2, frame()->height() / 2));
        EXPECT_EQ(
            0,
            std::system(
                xdotool("mousemove " + std::to_string(over.x()) + " " + std::to_string(over.y()) + " key w").c_str()));
        EXPECT_TRUE(keys.waitForPress(XK_w, 10000, seen)) << "pointer over the window";
    }

protected:
    // The way of the main window's Connect and of an address: through the dispatcher's wishes,
    // which the preferences complete.
    void openAsTheUserDoes() {
        m_dispatcher = kNew<VLConnectionDispatcher>();
        m_dispatcher->establishConnectionWithArguments(vncSessionEntry("prefs", m_port, true).get(), false, false,
                                                       false);
        ASSERT_EQ(1u, m_dispatcher->connections()->count());
        m_record = kQueryClass<VLConnection>(m_dispatcher->connections()->objectAtIndex(0));
        ASSERT_TRUE(m_record);
        ASSERT_TRUE(pumpUntil([&] { return kQueryClass<VLQtViewer>(m_record->viewer()) != nullptr; }, kSessionWait));
        m_viewer = kQueryClass<VLQtViewer>(m_record->viewer());
        ASSERT_TRUE(pumpUntil([&] { return !m_viewer->frames().empty() && m_viewer->frames().front()->isVisible(); },
                              kSessionWait));
    }
    std::string serverDisplay() const { return preferencePeers().value("TIGERVNC_NONE_DISPLAY"); }
    VLServerConnection* server() const { return m_record->serverConnection(); }
    static std::string xdotool(const std::string& arguments) {
        return "DISPLAY='" + testDisplay() + "' timeout 10 xdotool " + arguments;
    }
    void activate() {
        std::string why;
        EXPECT_TRUE(windowfocus::focus(testDisplay(), frame()->winId(), pumpUntil, &why)) << why;
        EXPECT_TRUE(pumpUntil([&] { return server()->hasFocus(); }, 10000)) << "the session never got the focus";
    }
    static void requireXclip() {
        if (std::system("command -v xclip >/dev/null 2>&1") != 0)
            SKIP_OR_FAIL_IN_CI() << "xclip is missing";
    }
    void copyOnServer(const std::string& text) {
        std::system(("printf '%s' '" + text + "' | DISPLAY='" + serverDisplay() +
                     "' timeout 20 xclip -quiet -selection clipboard -i >/dev/null 2>&1 &")
                        .c_str());
    }
    // A pixel of the session's own copy of the remote screen, as the connection last received it
    // (0 before a picture).
    uint32_t pictureAt(int x, int y) {
        VLGLLayerHolder* holder = frame()->session()->renderer()->layerHolder();
        KSmartPtr<KArray> layers = holder ? holder->valueForKey11() : nullptr;
        for (uint64_t i = 0; layers && i < layers->count(); ++i) {
            VLGLFrameBufferLayer* layer = kQueryClass<VLGLFrameBufferLayer>(layers->objectPointerAtIndex(i));
            KSmartPtr<RFBFramebuffer> buffer = layer ? layer->frameBuffer() : nullptr;
            if (!buffer)
                continue;
            buffer->lock();
            KBitmap* bitmap = buffer->bitmap();
            uint32_t pixel = 0;
            if (bitmap && bitmap->pixels() && x < bitmap->size().width && y < bitmap->size().height &&
                bitmap->bytesPerRow() >= 4 * bitmap->size().width)
                std::memcpy(&pixel,
                            static_cast<const uint8_t*>(bitmap->pixels()) + size_t(y) * size_t(bitmap->bytesPerRow()) +
                                size_t(x) * 4,
                            4);
            buffer->unlock();
            return pixel;
        }
        return 0;
    }
};

TEST_P(VLViewerPreferenceRows, ShowsItsEffectInTheViewer) {
    const PreferenceRow& row = GetParam();
    SCOPED_TRACE(std::string(row.key) + " = " + row.choice);
    if (row.isInt)
        m_settings->setIntForKey(row.value, key(row.key).get());
    else
        m_settings->setBoolForKey(row.value != 0, key(row.key).get());
    ASSERT_NO_FATAL_FAILURE(openAsTheUserDoes());
    (this->*row.effect)(row.expected);
}

const PreferenceRow kPreferenceRows[] = {
    {"ObserveMode", "kVLSettingsKeyDefaultConnectionMode", "Observe mode", true, 0,
     &VLViewerPreferenceRows::sessionObserves, true},
    {"ControlMode", "kVLSettingsKeyDefaultConnectionMode", "Control mode", true, 1,
     &VLViewerPreferenceRows::sessionObserves, false},
    {"ClipboardSyncOff", "isDefaultSyncClipboard", "Automatically synchronize clipboard: off", false, 0,
     &VLViewerPreferenceRows::clipboardSyncs, false},
    {"ClipboardSyncOn", "isDefaultSyncClipboard", "Automatically synchronize clipboard: on", false, 1,
     &VLViewerPreferenceRows::clipboardSyncs, true},
    {"ClipboardIndicatorOff", "isClipboardNotifierEnabled", "Clipboard transfer: off", false, 0,
     &VLViewerPreferenceRows::clipboardProgressShown, false},
    {"ClipboardIndicatorOn", "isClipboardNotifierEnabled", "Clipboard transfer: on", false, 1,
     &VLViewerPreferenceRows::clipboardProgressShown, true},
    {"MaximizedFullScreen", "win.fullscreenByMaximization", "Enable full screen mode", false, 1,
     &VLViewerPreferenceRows::maximisingGoesFullScreen, true},
    {"MaximizedNothing", "win.fullscreenByMaximization", "Do nothing", false, 0,
     &VLViewerPreferenceRows::maximisingGoesFullScreen, false},
    {"MinimizedSuspend", "pauseViewerOnHide", "Suspend connection", false, 1,
     &VLViewerPreferenceRows::minimisedSessionRests, true},
    {"MinimizedNothing", "pauseViewerOnHide", "Do nothing", false, 0, &VLViewerPreferenceRows::minimisedSessionRests,
     false},
    {"KeysWithThePointerOver", "isViewerAutofocusEnabled", "When the mouse is over the focused window", false, 1,
     &VLViewerPreferenceRows::keysNeedThePointerOverTheWindow, true},
    {"KeysWhenFocused", "isViewerAutofocusEnabled", "When the window is focused", false, 0,
     &VLViewerPreferenceRows::keysNeedThePointerOverTheWindow, false},
};

INSTANTIATE_TEST_SUITE_P(Preferences, VLViewerPreferenceRows, ::testing::ValuesIn(kPreferenceRows),
                         [](const ::testing::TestParamInfo<PreferenceRow>& row) {
                             return std::string(row.param.name);
                         });

}  // namespace
