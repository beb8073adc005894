// What the preferences window stores survives the program: the window changes a control of every
// kind on the General, Viewer, Network and Keyboard tabs and OK writes them into the settings
// file of a home; the program then starts and ends in that home, and a new window over the file
// shows every change again.
#include "preferences/VLAppSettingsDialog.h"

#include "../AppTestEnvironment.h"
#include "../ProgramRun.h"
#include "TestPaths.h"

#include "../../KeFoundation/TemporaryDirectory.h"

#include "application/KAppSettingsGeneric.h"
#include "core/KString.h"
#include "keyboard/VLKeyMapper.h"
#include "system/KNotificationCenter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// After Qt: Xlib's macros clash with Qt's names.
#include <X11/Xlib.h>

namespace {

// Relative to the temporary folder, whose "home" part is passed to the program as HOME. The
// program and openSettings() must meet at this same path, or the test would read a file that the
// program never touched.
const char kFolder[] = "home/.config/Torvane Vantor Quellink";
const char kWindowTitle[] = "Torvane Vantor Quellink - Computer list";

// `shows` tests for the changed value, not the first one. The test relies on it three times: it
// must be false before the change, true after it, and true again in a new window.
struct Change {
    const char* control;
    std::function<void(QWidget*)> change;
    std::function<bool(QWidget*)> shows;
};

void check(QWidget* widget, bool on) { static_cast<QCheckBox*>(widget)->setChecked(on); }
bool checked(QWidget* widget) { return static_cast<QCheckBox*>(widget)->isChecked(); }
// findData gives -1 for a value the box does not offer, and index -1 clears the selection. The
// test therefore asks `shows` right after each change whether the choice took. The cast is
// unchecked, so the named control must really be a combo box.
void choose(QWidget* widget, const QVariant& data) {
    auto* combo = static_cast<QComboBox*>(widget);
    combo->setCurrentIndex(combo->findData(data));
}
QVariant chosen(QWidget* widget) { return static_cast<QComboBox*>(widget)->currentData(); }

// Each control away from its first-start value, and how the window shows it afterwards. The
// computer list stays shown at start, so that the program's next start shows its main window.
const std::vector<Change>& changes() {
    // Built on the first call and returned by reference, so the loop that makes the changes and
    // the one that looks for them work from the same entries.
    static const std::vector<Change> all = {
        {"trayIconCheckBox", [](QWidget* w) { check(w, true); }, [](QWidget* w) { return checked(w); }},
        {"chatWindowCheckBox", [](QWidget* w) { check(w, false); }, [](QWidget* w) { return !checked(w); }},
        {"betaUpdatesCheckBox", [](QWidget* w) { check(w, true); }, [](QWidget* w) { return checked(w); }},
        {"verboseLogsCheckBox", [](QWidget* w) { check(w, true); }, [](QWidget* w) { return checked(w); }},
        {"confirmViewerCloseCheckBox", [](QWidget* w) { check(w, true); }, [](QWidget* w) { return checked(w); }},
        {"connectionModeCombo", [](QWidget* w) { choose(w, 2); }, [](QWidget* w) { return chosen(w) == 2; }},
        {"controlModeCombo", [](QWidget* w) { choose(w, false); },
         [](QWidget* w) { return chosen(w) == QVariant(false); }},
        {"minimizeModeCombo", [](QWidget* w) { choose(w, true); },
         [](QWidget* w) { return chosen(w) == QVariant(true); }},
        {"maximizeModeCombo", [](QWidget* w) { choose(w, true); },
         [](QWidget* w) { return chosen(w) == QVariant(true); }},
        {"clipboardIndicatorCheckBox", [](QWidget* w) { check(w, false); }, [](QWidget* w) { return !checked(w); }},
        {"keyboardIndicatorCheckBox", [](QWidget* w) { check(w, false); }, [](QWidget* w) { return !checked(w); }},
        {"clipboardSyncCheckBox", [](QWidget* w) { check(w, false); }, [](QWidget* w) { return !checked(w); }},
        {"keyboardFocusCombo", [](QWidget* w) { choose(w, 1); }, [](QWidget* w) { return chosen(w) == 1; }},
        {"backgroundCombo", [](QWidget* w) { choose(w, true); },
         [](QWidget* w) { return chosen(w) == QVariant(true); }},
        {"autoreconnectCheckBox", [](QWidget* w) { check(w, false); }, [](QWidget* w) { return !checked(w); }},
        {"hwDecodersCheckBox", [](QWidget* w) { check(w, true); }, [](QWidget* w) { return checked(w); }},
        {"autocloseCombo", [](QWidget* w) { choose(w, qint64(60)); },
         [](QWidget* w) { return chosen(w) == QVariant(qint64(60)); }},
        {"saveCredentialsCheckBox", [](QWidget* w) { check(w, false); }, [](QWidget* w) { return !checked(w); }},
        {"uploadConnInfoCheckBox", [](QWidget* w) { check(w, false); }, [](QWidget* w) { return !checked(w); }},
        {"p2pUDPCheckBox", [](QWidget* w) { check(w, false); }, [](QWidget* w) { return !checked(w); }},
        {"p2pLocalTCPCheckBox", [](QWidget* w) { check(w, false); }, [](QWidget* w) { return !checked(w); }},
    };
    return all;
}

class PreferencesRestart : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testApplication());
        // "run" becomes the program's XDG_RUNTIME_DIR, which must be open to its owner alone;
        // hence the mode 0700 that follows.
        ASSERT_EQ(0, std::system(("mkdir -p '" + m_folder.path(kFolder) + "' '" + m_folder.path("run") + "'").c_str()));
        ::chmod(m_folder.path("run").c_str(), 0700);
    }
    // The key mapper is shared by all dialogs through a static setter. Clearing it keeps a later
    // test from meeting a mapper over this test's settings.
    void TearDown() override { VLAppSettingsDialog::setKeyMapperForTesting(nullptr); }

    std::string settingsPath() const { return m_folder.path(kFolder) + "/appsettings.plist"; }
    // The settings file as a fresh store, with the Keyboard tab's key mapper over it.
    KSmartPtr<KAppSettingsGeneric> openSettings() {
        // A new store each time, so its values come from the file and not from an earlier window's
        // memory. The key mapper is replaced with it, because the Keyboard tab would otherwise
        // work on the settings of the previous store. Call this before building the dialog.
        KSmartPtr<KAppSettingsGeneric> settings = kNew<KAppSettingsGeneric>();
        settings->loadFromFile(KString::stringWithUTF8String(settingsPath().c_str()).get());
        VLAppSettingsDialog::setKeyMapperForTesting(kNew<VLKeyMapper>(settings.get(), m_keyboardCenter.get()).get());
        return settings;
    }
    std::vector<std::string> environment() const {
        // HOME and the runtime folder point into the temporary folder, which keeps the program
        // away from the real user's settings. XDG_CONFIG_HOME is not in the list; its default is
        // .config below HOME, where kFolder lies.
        std::vector<std::string> entries = {"PATH=/usr/bin:/bin", "HOME=" + m_folder.path("home"),
                                            "XDG_RUNTIME_DIR=" + m_folder.path("run"), "LANG=C",
                                            "DISPLAY=" + testDisplay()};
        for (const std::string& entry : childSanitizerEnvironment())
            entries.push_back(entry);
        return entries;
    }
    // Errors are discarded, so a search that finds no window gives an empty string, which the
    // caller takes as "not yet".
    std::string xdotool(const std::string& arguments) const {
        return firstLineOf("DISPLAY='" + testDisplay() + "' xdotool " + arguments + " 2>/dev/null");
    }
    // One start of the program in the home, ended as the user ends it: its main window closed.
    void runProgramOnce() {
        ProgramRun run(testpaths::velmoraExecutable(), {"--klog:stderr=debug"}, environment(),
                       m_folder.path("run.log"));
        ASSERT_TRUE(run.waitForOutput("event loop running.", 60)) << run.output();
        std::string window;
        // Polls every 50 ms for up to 600 tries, about 30 seconds, and gives up early if the
        // program has ended. The title is anchored at both ends, so a window whose title merely
        // contains it does not match.
        for (int tries = 0; tries < 600 && run.running() && window.empty(); ++tries) {
            window = xdotool(std::string("search --onlyvisible --name '^") + kWindowTitle + "$'");
            if (window.empty())
                usleep(50000);
        }
        ASSERT_FALSE(window.empty()) << run.output();
        Display* display = XOpenDisplay(testDisplay().c_str());
        ASSERT_NE(nullptr, display);
        // Sends the message a window manager sends when the user clicks the close button. The
        // program thus leaves through its normal shutdown, including whatever it saves there,
        // which killing the process would skip. Format 32 means that the data is read as longs,
        // with the protocol atom first and the time second.
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = std::stoul(window);
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
        // XSendEvent may leave the request in the client's buffer; it has to reach the server
        // before the wait for the program's end.
        XFlush(display);
        XCloseDisplay(display);
        ASSERT_EQ(0, run.wait(60)) << run.output();
    }

    TemporaryDirectory m_folder;
    KSmartPtr<KNotificationCenter> m_keyboardCenter = kNew<KNotificationCenter>();
};

}  // namespace

TEST_F(PreferencesRestart, EveryChangeOKStoresIsShownAgainAfterTheProgramRan) {
    // A first start writes the defaults the window opens with.
    runProgramOnce();
    {
        // The block ends the store and the window before the program starts again, so nothing but
        // the file carries the changes over.
        KSmartPtr<KAppSettingsGeneric> settings = openSettings();
        VLAppSettingsDialog dialog(nullptr, settings.get());
        dialog.show();
        for (const Change& change : changes()) {
            QWidget* control = dialog.control(change.control);
            ASSERT_NE(nullptr, control) << change.control;
            // A control that already shows the target value would pass at the end even if nothing
            // were stored. This stops the test when a default moves to a value in the table.
            ASSERT_FALSE(change.shows(control)) << change.control << " already shows the change";
            change.change(control);
            ASSERT_TRUE(change.shows(control)) << change.control;
        }
        // The Keyboard tab: raw keys for the Windows/Linux profile.
        auto* profiles = static_cast<QComboBox*>(dialog.control("keyboardProfileCombo"));
        ASSERT_NE(nullptr, profiles);
        // The radio buttons show the input mode of the selected profile, so the profile is chosen
        // before the mode is read or changed.
        profiles->setCurrentIndex(profiles->findData(QStringLiteral("winVUNE")));
        auto* raw = static_cast<QRadioButton*>(dialog.control("rawKeysRadio"));
        ASSERT_FALSE(raw->isChecked());
        raw->setChecked(true);
        dialog.okButton()->click();
    }

    // This start reads the stored values and may write the file again on its way out, so a value
    // that the program drops or resets is caught below.
    runProgramOnce();

    KSmartPtr<KAppSettingsGeneric> settings = openSettings();
    VLAppSettingsDialog dialog(nullptr, settings.get());
    // EXPECT rather than ASSERT, so that one run names every control that lost its change.
    for (const Change& change : changes())
        EXPECT_TRUE(change.shows(dialog.control(change.control))) << change.control << " lost its change";
    auto* profiles = static_cast<QComboBox*>(dialog.control("keyboardProfileCombo"));
    profiles->setCurrentIndex(profiles->findData(QStringLiteral("winVUNE")));
    EXPECT_TRUE(static_cast<QRadioButton*>(dialog.control("rawKeysRadio"))->isChecked())
        << "the keyboard profile lost its input mode";
    // The other profile must still show its own mode. This catches a mode that is stored once for
    // all profiles, which the check above would not notice.
    profiles->setCurrentIndex(profiles->findData(QStringLiteral("macVUNE")));
    EXPECT_TRUE(static_cast<QRadioButton*>(dialog.control("smartKeyboardRadio"))->isChecked())
        << "another profile took the change";
}
