// The preferences window under Xvfb, over a settings file of the test's own: its tabs and their
// row labels, what every control of the General, Security, Viewer and Network tabs shows and
// what OK stores for it (Cancel stores nothing), the controls that act at once, the HTTP API
// link's form and the single window the Preferences command opens.
#include "preferences/VLAppSettingsDialog.h"

#include "application/KAppSettingsGeneric.h"
#include "core/KNumber.h"
#include "core/KSelector.h"
#include "core/KString.h"
#include "entries/VLGlobalPolicy.h"
#include "keyboard/VLKeyMapper.h"
#include "system/KNotification.h"
#include "system/KNotificationCenter.h"

#include "../../KeFoundation/TemporaryDirectory.h"
#include "../AppTestEnvironment.h"
#include "KProxySettings.h"
#include "preferences/VLProxyEditor.h"
#include "shell/VLAppSettingsController.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

// Has to come before the class: the base class below takes
// PreferencesChangeCounter_statics::typeNameVal as a template argument, so that name must already
// exist when the class is declared.
K_CLASS_STATICS(PreferencesChangeCounter);
// Counts the "VLAppSettingsChanged" notifications the fixture subscribes it to. The tests use the
// number to tell "stored and told once" (1) from "nothing happened" (0).
class PreferencesChangeCounter : public KInherits<KObject, PreferencesChangeCounter_statics::typeNameVal> {
public:
    void changed(KNotification*) { ++count; }
    // Runs on for the whole test, so a test that measures one action sets it back to 0 just before
    // that action.
    int count = 0;
};

namespace {

// Makes a string for a settings key, and also for string values such as "sync.folder". The result
// owns the string, so `key(x).get()` is valid until the end of the full expression it stands in;
// do not keep the raw pointer beyond that.
KSmartPtr<KString> key(const char* name) { return KString::stringWithUTF8String(name); }

// Each test gets a fresh folder, store and counter. The members are public because the free
// helpers and the lambdas in ControlCase work on a fixture passed to them from outside.
struct PreferencesFixture : ::testing::Test {
    // Declared first and therefore destroyed last: the store, whose file lies in this folder, goes
    // before the folder does.
    TemporaryDirectory folder;
    KSmartPtr<KAppSettingsGeneric> settings = kNew<KAppSettingsGeneric>();
    KSmartPtr<PreferencesChangeCounter> counter = kNew<PreferencesChangeCounter>();
    // The Keyboard tab's key mapper saves into the test's settings and tells a center of its own.
    KSmartPtr<KNotificationCenter> keyboardCenter = kNew<KNotificationCenter>();

    // Prepares the process-wide hooks before a test builds its first dialog, since the dialogs are
    // constructed inside the tests and take their surroundings from these static setters.
    void SetUp() override {
        ASSERT_TRUE(testApplication());
        // The folder is new, so there is no file to read yet. The call still matters: it gives the
        // store the path that synchronize() later writes to, and the tests read the file back from
        // there.
        settings->loadFromFile(folder.kpath("appsettings.plist").get());
        VLAppSettingsDialog::setKeyMapperForTesting(kNew<VLKeyMapper>(settings.get(), keyboardCenter.get()).get());
        ::mkdir(folder.path("home").c_str(), 0700);
        // Sends the "start with the system" switch to a home inside the test folder, so that
        // toggling it does not touch the autostart entries of the user running the tests.
        VLAppSettingsDialog::setAutostartHomeForTesting(folder.kpath("home").get());
        KNotificationCenter::defaultCenter()->addObserver(kSelector(counter.get(), &PreferencesChangeCounter::changed),
                                                          KString::constantString("VLAppSettingsChanged"), nullptr);
    }
    // Undoes what outlives the fixture: the default notification center would keep an observer
    // that is about to be destroyed, and the static hooks would leak into the next test. The
    // keychain state query is not reset here, so a test that sets it must clear it itself.
    void TearDown() override {
        KNotificationCenter::defaultCenter()->removeObserver(counter.get(), nullptr, nullptr);
        VLAppSettingsDialog::setAutostartHomeForTesting(nullptr);
        VLAppSettingsDialog::setWebAPIRunningQuery(nullptr);
        VLAppSettingsDialog::setKeyMapperForTesting(nullptr);
    }
    void setBool(const char* name, bool value) { KAppSettings::setBoolForKey(settings.get(), value, key(name).get()); }
    bool getBool(const char* name) { return KAppSettings::boolForKey(settings.get(), key(name).get()); }
    // The entry is named after the running executable: started as /build/app_tests, the path ends
    // in .config/autostart/app_tests.desktop. It covers only the "home" folder from SetUp, not
    // another home a test switches to.
    std::string autostartFile() {
        return folder.path("home/.config/autostart/") + basename(program_invocation_name) + ".desktop";
    }
};

// Looks a control up by name and checks its class. A missing name and a wrong class both come out
// as null and are reported with the name. It uses EXPECT because gtest's ASSERT macros work only
// in functions that return void.
template <typename T>
T* widget(VLAppSettingsDialog& dialog, const char* name) {
    auto* found = qobject_cast<T*>(dialog.control(name));
    EXPECT_TRUE(found) << name;
    return found;
}

// Answers the next modal message box with `button` once it is up.
void answerNextMessageBox(QMessageBox::StandardButton button, bool* seen) {
    // Must be called before the action that opens the box, because that action blocks until the
    // box closes. The zero timer then fires inside the box's own event loop. The wait checks for a
    // QMessageBox and not just for a modal widget, since the preferences window is modal too.
    // `seen` has to outlive the timer.
    QTimer::singleShot(0, [button, seen] {
        pumpUntil([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; }, 3000);
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            *seen = true;
            // The box has to offer this button: QMessageBox::button() returns null for one it does
            // not have.
            box->button(button)->click();
        }
    });
}

TEST_F(PreferencesFixture, TheFrameHoldsItsTabsInOrderAndEveryPaneOpens) {
    VLAppSettingsDialog dialog(nullptr, settings.get());
    dialog.show();
    ASSERT_TRUE(pumpUntil([&] { return dialog.isVisible(); }));
    EXPECT_TRUE(dialog.windowTitle().endsWith(QStringLiteral(" preferences")));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_TRUE(dialog.isModal());
    // Nine tabs, which holds only while the policy allows the cloud; without it the Sync tab is
    // left out and eight remain.
    const QStringList titles = {"General",     "Security",    "Viewer",      "Keyboard", "Sync",
                                "Credentials", "SSH tunnels", "RD gateways", "Network"};
    // ASSERT and not EXPECT, because the loop below uses the positions of `titles` as tab indexes.
    ASSERT_EQ(dialog.tabWidget()->count(), titles.size());
    for (int i = 0; i < titles.size(); ++i) {
        EXPECT_EQ(dialog.tabWidget()->tabText(i), titles[i]);
        // A tab page becomes visible only when it is the current one, so each page is selected
        // before its labels are measured.
        dialog.tabWidget()->setCurrentIndex(i);
        QWidget* page = dialog.paneNamed(titles[i]);
        ASSERT_TRUE(page);
        EXPECT_TRUE(pumpUntil([&] { return page->isVisible(); })) << titles[i].toStdString();
        // Every row label of every tab has the one common width.
        int rowLabels = 0;
        // Row labels are recognised by their final colon. Other labels on a page, such as
        // summaries and status texts, do not end in one and may have any width.
        for (QLabel* label : page->findChildren<QLabel*>())
            if (label->text().endsWith(QLatin1Char(':'))) {
                EXPECT_EQ(label->width(), dialog.labelWidth()) << label->text().toStdString();
                ++rowLabels;
            }
        // Without this the width check would also pass on a page where no row label was found at
        // all.
        EXPECT_GT(rowLabels, 0) << titles[i].toStdString();
    }
    // The common width takes the widest label text of the dialog plus 10.
    const QFontMetrics metrics(dialog.font());
    // Measured over all tabs together: if the widest title takes 120 pixels, the common width has
    // to be at least 130 on every tab.
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text().endsWith(QLatin1Char(':'))) {
            EXPECT_GE(dialog.labelWidth(), metrics.horizontalAdvance(label->text()) + 10);
        }
    }
    EXPECT_GE(dialog.minimumWidth(), 550);
    EXPECT_GE(dialog.minimumHeight(), 445);
}

// The dialog is never shown here, so the positions checked below can only come from a layout pass
// made while it was constructed.
TEST_F(PreferencesFixture, PagesNeverShownHaveTheirRowsLaidOutBeforeTheWindowOpens) {
    VLAppSettingsDialog dialog(nullptr, settings.get());
    ASSERT_FALSE(dialog.isVisible());
    // The Network tab is not the current one: its rows stand one below the other all the same.
    QWidget* summary = dialog.control("proxySummaryLabel");
    QWidget* configure = dialog.control("proxyConfigureButton");
    ASSERT_TRUE(summary && configure);
    // Confirms the premise: the button is not on the current page, so its row was not laid out
    // merely by being on the front tab.
    EXPECT_FALSE(configure->isVisibleTo(dialog.tabWidget()->currentWidget()));
    // A child widget that was never laid out stays at y 0. Both would then be at 0 and the strict
    // comparison would fail.
    EXPECT_GT(configure->y(), summary->y());
    EXPECT_EQ(configure->width(), configure->sizeHint().width()) << "its fixed width";
    // The Keyboard tab's table fills the room its page left for it.
    auto* table = dialog.findChild<QWidget*>(QStringLiteral("mappingsTable"));
    QWidget* description = dialog.control("modeDescriptionLabel");
    ASSERT_TRUE(table && description);
    EXPECT_GT(table->y(), description->y());
}

// One row per control: the widget, its setting, how the test changes it, the value OK stores.
struct ControlCase {
    const char* widget;
    // Also read by storeStartingValues(), which first writes false under this key for every row.
    const char* key;
    // Receives the dialog as an argument, so the same row can be applied to the dialog that is
    // cancelled and to the one that is confirmed.
    std::function<void(VLAppSettingsDialog&)> change;
    std::function<bool(PreferencesFixture&)> stored;
};

// Inverts the box instead of setting a value, so the outcome depends on the starting value: the
// tray icon starts on and ends off, while the other check boxes start off and end on.
void check(VLAppSettingsDialog& dialog, const char* name) { widget<QCheckBox>(dialog, name)->toggle(); }
// Selects by the item's data, not by its text or position. findData() gives -1 when no item
// carries the data, and the combo box is then left without a selection, so `data` has to match an
// existing item.
void pick(VLAppSettingsDialog& dialog, const char* name, const QVariant& data) {
    QComboBox* combo = widget<QComboBox>(dialog, name);
    combo->setCurrentIndex(combo->findData(data));
}

// Builds the table anew on every call; rows keep no state between calls. Both
// storeStartingValues() and the OK and Cancel test walk it, so a row added here is covered by
// both.
std::vector<ControlCase> controlCases() {
    auto boolIs = [](const char* name, bool value) {
        // Only the pointer `name` is captured, and the lambda lives on after this function
        // returns. The names must therefore be string literals.
        return [name, value](PreferencesFixture& f) { return f.getBool(name) == value; };
    };
    // For settings that hold a number. It also reads the connection mode, which
    // storeStartingValues() writes through setIntForKey().
    auto intIs = [](const char* name, int64_t value) {
        return [name, value](PreferencesFixture& f) {
            return KAppSettings::int64ForKey(f.settings.get(), key(name).get()) == value;
        };
    };
    // Every expected value differs from the starting one: for example 2 against 0 for the
    // connection mode, 120 against 15 for the idle close and "testing" against "standard" for the
    // channel. A control that stores nothing is therefore caught. Keep that difference when adding
    // a row.
    return {
        {"trayIconCheckBox", "isShowingIconInMenubar", [](auto& d) { check(d, "trayIconCheckBox"); },
         boolIs("isShowingIconInMenubar", false)},
        {"serverListAtStartCheckBox", "isShowingServerListAtStart",
         [](auto& d) { check(d, "serverListAtStartCheckBox"); }, boolIs("isShowingServerListAtStart", true)},
        {"verboseLogsCheckBox", "verboseLogs", [](auto& d) { check(d, "verboseLogsCheckBox"); },
         boolIs("verboseLogs", true)},
        {"chatWindowCheckBox", "isAutoShowingChatWindow", [](auto& d) { check(d, "chatWindowCheckBox"); },
         boolIs("isAutoShowingChatWindow", true)},
        {"betaUpdatesCheckBox", "appcastChannel", [](auto& d) { check(d, "betaUpdatesCheckBox"); },
         [](PreferencesFixture& f) {
             // The key may have no string, so the pointer is tested before it is read; a missing
             // channel counts as not stored instead of crashing the test.
             KSmartPtr<KString> channel = KAppSettings::stringForKey(f.settings.get(), key("appcastChannel").get());
             return channel && std::string(channel->UTF8String()) == "testing";
         }},
        {"saveCredentialsCheckBox", "kVLSettingsKeySaveCredentialsByDefault",
         [](auto& d) { check(d, "saveCredentialsCheckBox"); }, boolIs("kVLSettingsKeySaveCredentialsByDefault", true)},
        {"confirmViewerCloseCheckBox", "shouldConfirmViewerClose",
         [](auto& d) { check(d, "confirmViewerCloseCheckBox"); }, boolIs("shouldConfirmViewerClose", true)},
        {"connectionModeCombo", "kVLSettingsKeyDefaultConnectionMode",
         [](auto& d) { pick(d, "connectionModeCombo", 2); }, intIs("kVLSettingsKeyDefaultConnectionMode", 2)},
        {"controlModeCombo", "assistMode", [](auto& d) { pick(d, "controlModeCombo", true); },
         boolIs("assistMode", true)},
        {"minimizeModeCombo", "pauseViewerOnHide", [](auto& d) { pick(d, "minimizeModeCombo", true); },
         boolIs("pauseViewerOnHide", true)},
        {"maximizeModeCombo", "win.fullscreenByMaximization", [](auto& d) { pick(d, "maximizeModeCombo", true); },
         boolIs("win.fullscreenByMaximization", true)},
        {"clipboardIndicatorCheckBox", "isClipboardNotifierEnabled",
         [](auto& d) { check(d, "clipboardIndicatorCheckBox"); }, boolIs("isClipboardNotifierEnabled", true)},
        {"keyboardIndicatorCheckBox", "isInputLockIndicatorEnabled",
         [](auto& d) { check(d, "keyboardIndicatorCheckBox"); }, boolIs("isInputLockIndicatorEnabled", true)},
        {"clipboardSyncCheckBox", "isDefaultSyncClipboard", [](auto& d) { check(d, "clipboardSyncCheckBox"); },
         boolIs("isDefaultSyncClipboard", true)},
        {"keyboardFocusCombo", "isViewerAutofocusEnabled", [](auto& d) { pick(d, "keyboardFocusCombo", 1); },
         boolIs("isViewerAutofocusEnabled", true)},
        {"backgroundCombo", "viewer.blackBackground", [](auto& d) { pick(d, "backgroundCombo", true); },
         boolIs("viewer.blackBackground", true)},
        {"autoreconnectCheckBox", "enableAutoreconnect", [](auto& d) { check(d, "autoreconnectCheckBox"); },
         boolIs("enableAutoreconnect", true)},
        {"hwDecodersCheckBox", "disableHWDecoders", [](auto& d) { check(d, "hwDecodersCheckBox"); },
         boolIs("disableHWDecoders", true)},
        {"autocloseCombo", "viewerAutocloseTimeout", [](auto& d) { pick(d, "autocloseCombo", qint64(120)); },
         intIs("viewerAutocloseTimeout", 120)},
        {"uploadConnInfoCheckBox", "uploadConnInfo", [](auto& d) { check(d, "uploadConnInfoCheckBox"); },
         boolIs("uploadConnInfo", true)},
        {"p2pUDPCheckBox", "isP2PUDPEnabled", [](auto& d) { check(d, "p2pUDPCheckBox"); },
         boolIs("isP2PUDPEnabled", true)},
        {"p2pLocalTCPCheckBox", "isP2PLocalTCPEnabled", [](auto& d) { check(d, "p2pLocalTCPCheckBox"); },
         boolIs("isP2PLocalTCPEnabled", true)},
    };
}

// The starting values: everything off but the tray icon, idle close after 15 minutes, observe mode.
void storeStartingValues(PreferencesFixture& f) {
    // Runs first because it writes a false under every key, even those that hold a number or a
    // string. The lines after it replace these with values of the right type; placed before the
    // loop they would be overwritten. A new row whose setting is not a plain "off" needs its own
    // line below.
    for (const ControlCase& entry : controlCases())
        f.setBool(entry.key, false);
    f.setBool("isShowingIconInMenubar", true);
    KAppSettings::setIntForKey(f.settings.get(), 0, key("kVLSettingsKeyDefaultConnectionMode").get());
    KAppSettings::setInt64ForKey(f.settings.get(), 15, key("viewerAutocloseTimeout").get());
    f.settings->setObjectForKey(key("standard").get(), key("appcastChannel").get());
    // Writes the file as well, so that a test can compare its bytes before and after an action.
    f.settings->synchronize();
}

TEST_F(PreferencesFixture, EveryTabTitleShowsWithoutScrollArrows) {
    // A font wider than the default, as a user's desktop may choose.
    const QFont before = QApplication::font();
    // 0 stands for the font as it is; 14 is a point size that is set for the second round.
    for (int size : {0, 14}) {
        if (size > 0) {
            QFont larger = before;
            larger.setPointSize(size);
            QApplication::setFont(larger);
        }
        // Constructed after the font was set, because the dialog works out its widths from the
        // font in force at that time.
        VLAppSettingsDialog dialog(nullptr, settings.get());
        dialog.show();
        ASSERT_TRUE(pumpUntil([&] { return dialog.isVisible(); }));
        // The condition is never true, so this simply runs the event loop until the limit of 50 is
        // used up and lets outstanding layout work finish before anything is measured.
        pumpUntil([] { return false; }, 50);
        QTabBar* bar = dialog.tabWidget()->tabBar();
        for (int i = 0; i < bar->count(); ++i) {
            const QRect tab = bar->tabRect(i);
            // When the titles need more room than the bar has, the last tabs lie beyond the bar's
            // rectangle and are reached by scrolling.
            EXPECT_TRUE(bar->rect().contains(tab)) << "size " << size << ": " << bar->tabText(i).toStdString();
            // Compared in the dialog's coordinates as well, since a bar that is itself wider than
            // the window would pass the check above.
            EXPECT_LE(bar->mapTo(&dialog, tab.topRight()).x(), dialog.width()) << bar->tabText(i).toStdString();
            // Catches the other way of making titles fit: squeezing the tabs until their text is
            // shortened.
            EXPECT_GE(tab.width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)))
                << "the title is not cut: " << bar->tabText(i).toStdString();
        }
        // QTabBar keeps its scroll buttons as children even while they are hidden, so the check is
        // for visibility and not for existence.
        for (QToolButton* arrow : bar->findChildren<QToolButton*>())
            EXPECT_FALSE(arrow->isVisible()) << "size " << size << ": a scroll arrow shows";
        EXPECT_GE(dialog.width(), 550);
    }
    // The application font is shared by the whole process; the tests that follow expect the one
    // that was there before.
    QApplication::setFont(before);
}

TEST_F(PreferencesFixture, OKStoresEveryControlInItsSettingAndCancelStoresNone) {
    storeStartingValues(*this);
    // The raw bytes of the file, so that any rewrite with other contents shows, not only a change
    // to a setting the test knows.
    const std::string before = folder.read("appsettings.plist");
    ASSERT_FALSE(before.empty());

    // Cancel after changing every control: the file and the store are as they were.
    {
        // Created on the heap so that it can be deleted before the comparisons below: neither
        // Cancel nor the destructor may store anything.
        auto* dialog = new VLAppSettingsDialog(nullptr, settings.get());
        dialog->show();
        // The tray and list boxes influence each other here: unchecking the tray checks the list,
        // and toggling the list off again leaves the tray to come back on. That does not matter
        // for Cancel, but it is why the OK half below changes a single control per dialog.
        for (const ControlCase& entry : controlCases())
            entry.change(*dialog);
        dialog->cancelButton()->click();
        EXPECT_FALSE(dialog->isVisible());
        delete dialog;
        EXPECT_EQ(folder.read("appsettings.plist"), before);
        // Shows two things at once: storing the starting values does not announce a change, and
        // neither does Cancel.
        EXPECT_EQ(counter->count, 0);
        EXPECT_TRUE(getBool("isShowingIconInMenubar"));
        EXPECT_EQ(KAppSettings::int64ForKey(settings.get(), key("viewerAutocloseTimeout").get()), 15);
    }

    // One control at a time: OK stores that control's setting, writes the file and tells once.
    for (const ControlCase& entry : controlCases()) {
        // Needed in every round, because OK stores all controls and not just the changed one. The
        // first row turns the tray off, which checks the list box, and OK stores both. Without the
        // reset the next row would toggle the list from on to off and miss its expected true.
        storeStartingValues(*this);
        counter->count = 0;
        VLAppSettingsDialog dialog(nullptr, settings.get());
        dialog.show();
        // Checked before the change is applied, because the change functions use the widget
        // without testing it.
        ASSERT_TRUE(dialog.control(entry.widget)) << entry.widget;
        entry.change(dialog);
        dialog.okButton()->click();
        EXPECT_FALSE(dialog.isVisible()) << entry.widget;
        EXPECT_TRUE(entry.stored(*this)) << entry.widget << " -> " << entry.key;
        // One announcement for the whole OK, although it writes many settings.
        EXPECT_EQ(counter->count, 1) << entry.widget;
        // The file holds the change: a fresh store read from it agrees.
        KSmartPtr<KAppSettingsGeneric> reread = kNew<KAppSettingsGeneric>();
        reread->loadFromFile(folder.kpath("appsettings.plist").get());
        // Compared as plain objects, so that the same lines serve booleans, numbers and strings.
        KSmartPtr<KObject> now = settings->objectForKey(key(entry.key).get());
        KSmartPtr<KObject> onDisk = reread->objectForKey(key(entry.key).get());
        ASSERT_TRUE(now && onDisk) << entry.key;
        EXPECT_TRUE(now->isEqual(onDisk.get())) << entry.key;
    }
}

TEST_F(PreferencesFixture, ValuesWithoutTheirItemAndTheTrayAndListPair) {
    storeStartingValues(*this);
    // Neither value has an item in its combo box, and the two boxes react differently: 7 minutes
    // falls back to "For 30 minutes", while connection mode 5 leaves the box with no selection.
    KAppSettings::setInt64ForKey(settings.get(), 7, key("viewerAutocloseTimeout").get());
    KAppSettings::setIntForKey(settings.get(), 5, key("kVLSettingsKeyDefaultConnectionMode").get());
    VLAppSettingsDialog dialog(nullptr, settings.get());
    EXPECT_EQ(widget<QComboBox>(dialog, "autocloseCombo")->currentText(), QStringLiteral("For 30 minutes"));
    EXPECT_EQ(widget<QComboBox>(dialog, "connectionModeCombo")->currentIndex(), -1);
    EXPECT_FALSE(widget<QCheckBox>(dialog, "autoUpdateCheckBox")->isEnabled());

    // The tray icon and the computer list at start are never both off; checking changes nothing.
    auto* tray = widget<QCheckBox>(dialog, "trayIconCheckBox");
    auto* list = widget<QCheckBox>(dialog, "serverListAtStartCheckBox");
    ASSERT_TRUE(tray->isChecked());
    ASSERT_FALSE(list->isChecked());
    // The sequence runs through the rule: tray off switches the list on; tray on again leaves the
    // list on; list off is accepted because the tray is on; tray off then has to switch the list
    // on once more. Only switching off the last one that is on has a side effect.
    tray->setChecked(false);
    EXPECT_TRUE(list->isChecked());
    tray->setChecked(true);
    EXPECT_TRUE(list->isChecked());
    list->setChecked(false);
    EXPECT_TRUE(tray->isChecked());
    tray->setChecked(false);
    EXPECT_TRUE(list->isChecked());

    // OK stores what the boxes show, not what was there before: 7 becomes 30, and the connection
    // mode without a selection becomes 0.
    dialog.okButton()->click();
    EXPECT_EQ(KAppSettings::int64ForKey(settings.get(), key("viewerAutocloseTimeout").get()), 30);
    EXPECT_EQ(KAppSettings::intForKey(settings.get(), key("kVLSettingsKeyDefaultConnectionMode").get()), 0);
}

TEST_F(PreferencesFixture, TheAutostartSwitchActsAtOnceAndAFailureIsTold) {
    storeStartingValues(*this);
    {
        VLAppSettingsDialog dialog(nullptr, settings.get());
        auto* startup = widget<QCheckBox>(dialog, "startupCheckBox");
        // The test's home is empty, so there is no entry to find and the switch starts off.
        EXPECT_FALSE(startup->isChecked());
        struct stat info {};
        EXPECT_EQ(::stat(folder.path("home/.config/autostart").c_str(), &info), 0) << "the folder is made on opening";
        // The entry has to exist right after this line, before the dialog is closed in either way.
        startup->setChecked(true);
        EXPECT_FALSE(
            folder.read("home/.config/autostart/" + std::string(basename(program_invocation_name)) + ".desktop")
                .empty());
        dialog.cancelButton()->click();
    }
    EXPECT_EQ(::access(autostartFile().c_str(), F_OK), 0) << "Cancel keeps the entry";
    {
        VLAppSettingsDialog dialog(nullptr, settings.get());
        auto* startup = widget<QCheckBox>(dialog, "startupCheckBox");
        // A new dialog over the same home: the entry left behind by the first one is what makes
        // the switch start checked.
        EXPECT_TRUE(startup->isChecked());
        startup->setChecked(false);
        EXPECT_NE(::access(autostartFile().c_str(), F_OK), 0);
    }
    // A home whose autostart "folder" is a file cannot take the entry: the user is told and
    // the switch goes back.
    ::mkdir(folder.path("blocked").c_str(), 0700);
    ::mkdir(folder.path("blocked/.config").c_str(), 0700);
    // A plain file in the folder's place makes creating the entry fail for every user, including
    // root, which a folder without write permission would not.
    ASSERT_TRUE(folder.write("blocked/.config/autostart", "not a folder"));
    // Set before the dialog is built, since opening it already tries to make the autostart folder.
    // TearDown() clears the override.
    VLAppSettingsDialog::setAutostartHomeForTesting(folder.kpath("blocked").get());
    {
        VLAppSettingsDialog dialog(nullptr, settings.get());
        bool told = false;
        // Armed before the switch is touched: setChecked() returns only after the message box has
        // been answered.
        answerNextMessageBox(QMessageBox::Ok, &told);
        widget<QCheckBox>(dialog, "startupCheckBox")->setChecked(true);
        EXPECT_TRUE(told);
        EXPECT_FALSE(widget<QCheckBox>(dialog, "startupCheckBox")->isChecked());
    }
}

TEST_F(PreferencesFixture, ResetAnsweredNoChangesNothing) {
    storeStartingValues(*this);
    const std::string before = folder.read("appsettings.plist");
    VLAppSettingsDialog dialog(nullptr, settings.get());
    bool asked = false;
    // Answers the confirmation with No; the click below does not return until that has happened.
    answerNextMessageBox(QMessageBox::No, &asked);
    widget<QPushButton>(dialog, "resetPasswordsButton")->click();
    EXPECT_TRUE(asked);
    // Nothing was written and, by the next check, nothing was announced: a declined reset leaves
    // no trace.
    EXPECT_EQ(folder.read("appsettings.plist"), before);
    EXPECT_EQ(counter->count, 0);
}

TEST_F(PreferencesFixture, SummariesOfTheProxyAndTheHTTPInterface) {
    // Types 2 and 3 have a text of their own. 0, 1, the unknown 7 and a missing setting all read
    // as the system settings.
    const struct {
        int type;
        bool present;
        const char* text;
    } proxies[] = {{0, true, "Use system settings"}, {1, true, "Use system settings"},
                   {2, true, "Custom SOCKS"},        {3, true, "Custom HTTPS"},
                   {7, true, "Use system settings"}, {0, false, "Use system settings"}};
    for (const auto& entry : proxies) {
        // The row without a setting has to remove the key, because the row before it left a 7 in
        // the store.
        if (entry.present)
            KAppSettings::setIntForKey(settings.get(), entry.type, key("proxyType").get());
        else
            settings->removeObjectForKey(key("proxyType").get());
        VLAppSettingsDialog dialog(nullptr, settings.get());
        EXPECT_EQ(widget<QLabel>(dialog, "proxySummaryLabel")->text(), QString::fromUtf8(entry.text)) << entry.type;
    }

    // Only an IPv6 literal is bracketed; a name, an IPv4 address or a malformed text stands as it is.
    const struct {
        const char* address;
        const char* url;
    } urls[] = {{"::1", "http://[::1]:8181"},
                {"fe80::1", "http://[fe80::1]:8181"},
                {"2001:db8::5", "http://[2001:db8::5]:8181"},
                {"::ffff:127.0.0.1", "http://[::ffff:127.0.0.1]:8181"},
                {"127.0.0.1", "http://127.0.0.1:8181"},
                {"localhost", "http://localhost:8181"},
                {"::zz", "http://::zz:8181"}};
    for (const auto& entry : urls)
        EXPECT_EQ(VLAppSettingsDialog::apiURL(QString::fromUtf8(entry.address), 8181), QString::fromUtf8(entry.url))
            << entry.address;
    // The highest port there is; held in a signed 16-bit number it would come out as -1.
    EXPECT_EQ(VLAppSettingsDialog::apiURL(QStringLiteral("::1"), 65535), QStringLiteral("http://[::1]:65535"));

    // The HTTP interface's summary is worked out when a dialog is constructed, so each of the
    // following cases sets its state first and then builds a new dialog.
    setBool("webapi.isEnabled", false);
    {
        VLAppSettingsDialog dialog(nullptr, settings.get());
        EXPECT_EQ(widget<QLabel>(dialog, "apiSummaryLabel")->text(), QStringLiteral("Disabled"));
    }
    setBool("webapi.isEnabled", true);
    settings->setObjectForKey(key("::1").get(), key("webapi.address").get());
    KAppSettings::setInt64ForKey(settings.get(), 8181, key("webapi.port").get());
    {
        // On, but no dispatcher's switch runs the interface.
        VLAppSettingsDialog dialog(nullptr, settings.get());
        EXPECT_EQ(widget<QLabel>(dialog, "apiSummaryLabel")->text(), QStringLiteral("Error"));
    }
    // Replaces the question "is the interface running?" with a fixed answer. Only a yes turns the
    // summary into a link; a no, like having no query at all, gives "Error".
    VLAppSettingsDialog::setWebAPIRunningQuery([] { return true; });
    {
        VLAppSettingsDialog dialog(nullptr, settings.get());
        EXPECT_EQ(widget<QLabel>(dialog, "apiSummaryLabel")->text(),
                  QStringLiteral("<a href=\"http://[::1]:8181\">http://[::1]:8181</a>"));
    }
    VLAppSettingsDialog::setWebAPIRunningQuery([] { return false; });
    {
        VLAppSettingsDialog dialog(nullptr, settings.get());
        EXPECT_EQ(widget<QLabel>(dialog, "apiSummaryLabel")->text(), QStringLiteral("Error"));
    }
}

TEST_F(PreferencesFixture, APolicyWithoutCloudOrSavedCredentialsLeavesTheirRowsOut) {
    // The policy object is shared by the whole process, so the test remembers both values, changes
    // them and puts them back.
    KSmartPtr<VLGlobalPolicy> policy = VLGlobalPolicy::sharedInstance();
    ASSERT_TRUE(policy);
    const bool cloud = policy->cloudEnabled();
    const bool save = policy->saveCredentialsEnabled();
    // Set before the dialog is built, because construction decides which rows and tabs exist.
    policy->setCloudEnabled(false);
    policy->setSaveCredentialsEnabled(false);
    storeStartingValues(*this);
    // storeStartingValues() has just turned these off. They are switched on so that the checks at
    // the end can tell "turned off by OK" from "left as it was".
    setBool("isP2PUDPEnabled", true);
    setBool("isP2PLocalTCPEnabled", true);
    setBool("kVLSettingsKeySaveCredentialsByDefault", true);
    setBool("uploadConnInfo", true);
    {
        VLAppSettingsDialog dialog(nullptr, settings.get());
        // control() gives null for a name the dialog has no widget for, which is how a row that
        // was left out is recognised.
        EXPECT_FALSE(dialog.control("gatewaySummaryLabel"));
        EXPECT_FALSE(dialog.control("gatewayConfigureButton"));
        EXPECT_FALSE(dialog.control("p2pUDPCheckBox"));
        EXPECT_FALSE(dialog.control("saveCredentialsCheckBox"));
        EXPECT_FALSE(dialog.paneNamed(QStringLiteral("Sync")));
        EXPECT_EQ(dialog.tabWidget()->count(), 8);
        EXPECT_TRUE(dialog.control("proxySummaryLabel"));
        // Pressed while the policy is still restrictive, since the policy in force at OK affects
        // what is stored.
        dialog.okButton()->click();
    }
    policy->setCloudEnabled(cloud);
    policy->setSaveCredentialsEnabled(save);
    // The two cloud connections are switched off although the dialog had no box for them. Saving
    // credentials and uploading connection info, just as absent, keep their values.
    EXPECT_FALSE(getBool("isP2PUDPEnabled"));
    EXPECT_FALSE(getBool("isP2PLocalTCPEnabled"));
    EXPECT_TRUE(getBool("kVLSettingsKeySaveCredentialsByDefault")) << "left as it was";
    EXPECT_TRUE(getBool("uploadConnInfo")) << "left as it was";
}

// The direct connections depend on the policy at two moments. Forbidden at OK: they go off,
// whatever the window showed. Forbidden on opening but allowed at OK: there are no boxes to read,
// so the stored values stay.
TEST_F(PreferencesFixture, OKAsksThePolicyAgainWhenItChangedWhileTheWindowWasOpen) {
    KSmartPtr<VLGlobalPolicy> policy = VLGlobalPolicy::sharedInstance();
    ASSERT_TRUE(policy);
    const bool cloud = policy->cloudEnabled();
    storeStartingValues(*this);

    // Opened with the cloud allowed, forbidden before OK: the cloud connections go off and the
    // upload switch is not stored.
    policy->setCloudEnabled(true);
    setBool("uploadConnInfo", false);
    {
        VLAppSettingsDialog dialog(nullptr, settings.get());
        widget<QCheckBox>(dialog, "p2pUDPCheckBox")->setChecked(true);
        widget<QCheckBox>(dialog, "p2pLocalTCPCheckBox")->setChecked(true);
        widget<QCheckBox>(dialog, "uploadConnInfoCheckBox")->setChecked(true);
        // Changed between the clicks on the boxes and OK, so the boxes are still there and checked
        // when OK finds the cloud forbidden.
        policy->setCloudEnabled(false);
        dialog.okButton()->click();
        EXPECT_EQ(dialog.tabWidget()->count(), 9) << "the tabs stay as they were built";
    }
    EXPECT_FALSE(getBool("isP2PUDPEnabled"));
    EXPECT_FALSE(getBool("isP2PLocalTCPEnabled"));
    EXPECT_FALSE(getBool("uploadConnInfo"));

    // Opened with the cloud forbidden, allowed before OK: the window has no switches to read, so
    // the stored choices stay.
    setBool("isP2PUDPEnabled", true);
    setBool("isP2PLocalTCPEnabled", true);
    setBool("uploadConnInfo", true);
    {
        VLAppSettingsDialog dialog(nullptr, settings.get());
        EXPECT_FALSE(dialog.control("p2pUDPCheckBox"));
        policy->setCloudEnabled(true);
        dialog.okButton()->click();
    }
    policy->setCloudEnabled(cloud);
    EXPECT_TRUE(getBool("isP2PUDPEnabled"));
    EXPECT_TRUE(getBool("isP2PLocalTCPEnabled"));
    EXPECT_TRUE(getBool("uploadConnInfo"));
}

TEST_F(PreferencesFixture, TheSyncTabStopsFollowingTheSettingsOnceThePolicyForbidsTheCloud) {
    KSmartPtr<VLGlobalPolicy> policy = VLGlobalPolicy::sharedInstance();
    ASSERT_TRUE(policy);
    const bool cloud = policy->cloudEnabled();
    storeStartingValues(*this);
    policy->setCloudEnabled(true);
    settings->setObjectForKey(key("sync.folder").get(), key("syncMethod").get());
    VLAppSettingsDialog dialog(nullptr, settings.get());
    auto* locally = widget<QRadioButton>(dialog, "syncLocallyRadio");
    auto* inCloud = widget<QRadioButton>(dialog, "syncCloudRadio");
    ASSERT_TRUE(locally->isChecked());
    // Stands in for a change made elsewhere: it alters the store and then posts the notification
    // the open Sync tab listens for. Without the post the tab would have no reason to look again.
    auto announce = [this](const char* method) {
        settings->setObjectForKey(key(method).get(), key("syncMethod").get());
        KNotificationCenter::defaultCenter()->postNotificationName(KString::constantString("VLAppSettingsChanged"),
                                                                   nullptr, nullptr);
    };
    announce("sync.vlcloud");
    EXPECT_TRUE(inCloud->isChecked()) << "allowed: the tab follows the stored method";
    // The dialog stays open; only the policy changes. The tab must consult it on each notification
    // and not just when it is built.
    policy->setCloudEnabled(false);
    announce("sync.folder");
    // Restored before the checks, which is fine because the tab has already reacted, or not,
    // during the announcement.
    policy->setCloudEnabled(cloud);
    // The tab and the store now differ on purpose: the store says "sync.folder" and the tab still
    // shows the cloud.
    EXPECT_TRUE(inCloud->isChecked()) << "forbidden: the tab is left as it was";
    EXPECT_FALSE(locally->isChecked());
}

// Fills the proxy editor that comes up next and closes it with OK or Cancel.
void answerProxyEditor(bool accept, bool* seen) {
    QTimer::singleShot(0, [accept, seen] {
        // Waits for the editor's own class: the preferences window is modal and already up, so
        // waiting for just any modal widget would end at once with the wrong one.
        pumpUntil([] { return qobject_cast<VLProxyEditor*>(QApplication::activeModalWidget()) != nullptr; }, 3000);
        auto* editor = qobject_cast<VLProxyEditor*>(QApplication::activeModalWidget());
        if (!editor)
            return;
        *seen = true;
        editor->socksProxyRadio()->setChecked(true);
        // Sent as key presses, so the text takes the same way through the fields as a user's
        // typing.
        QTest::keyClicks(editor->hostEdit(), QStringLiteral("socks.example"));
        QTest::keyClicks(editor->portEdit(), QStringLiteral("1080"));
        if (accept)
            editor->okButton()->click();
        else
            editor->reject();
    });
}

TEST_F(PreferencesFixture, TheNetworkTabOpensTheProxyEditorAndShowsItsChoice) {
    KAppSettings::setIntForKey(settings.get(), 1, key("proxyType").get());
    VLAppSettingsDialog dialog(nullptr, settings.get());
    dialog.show();
    auto* summary = widget<QLabel>(dialog, "proxySummaryLabel");
    EXPECT_EQ(summary->text(), QStringLiteral("Use system settings"));
    bool seen = false;
    answerProxyEditor(false, &seen);
    // Blocks until the scheduled answer has closed the editor, so the summary can be checked on
    // the next line.
    widget<QPushButton>(dialog, "proxyConfigureButton")->click();
    EXPECT_TRUE(seen);
    EXPECT_EQ(summary->text(), QStringLiteral("Use system settings")) << "a cancelled editor changes nothing";
    EXPECT_EQ(KAppSettings::intForKey(settings.get(), key("proxyType").get()), 1);
    // Cleared so that the value left by the first, cancelled editor cannot pass for the second one
    // being seen.
    seen = false;
    answerProxyEditor(true, &seen);
    widget<QPushButton>(dialog, "proxyConfigureButton")->click();
    EXPECT_TRUE(seen);
    EXPECT_EQ(summary->text(), QStringLiteral("Custom SOCKS"));
    // The editor stored at once; the preferences' Cancel does not undo it.
    dialog.cancelButton()->click();
    // Type 2, which is what the summary "Custom SOCKS" stands for, is in the store even after
    // Cancel.
    EXPECT_EQ(KAppSettings::intForKey(settings.get(), key("proxyType").get()), 2);
    // The current proxy settings are static and outlive the fixture. TearDown() does not clear
    // them, so this test does.
    KProxySettings::setCurrent(nullptr);
}

TEST_F(PreferencesFixture, TheNetworkTabSetsEachCloudRowOffWithASpacerAndAnEmptyRow) {
    KSmartPtr<VLGlobalPolicy> policy = VLGlobalPolicy::sharedInstance();
    ASSERT_TRUE(policy);
    const bool cloud = policy->cloudEnabled();
    // The form is built to suit the policy, so each round sets the policy first and constructs its
    // own dialog.
    for (const bool allowed : {true, false}) {
        policy->setCloudEnabled(allowed);
        VLAppSettingsDialog dialog(nullptr, settings.get());
        QWidget* pane = dialog.paneNamed(QStringLiteral("Network"));
        ASSERT_TRUE(pane);
        auto* form = pane->findChild<QFormLayout*>();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->fieldGrowthPolicy(), QFormLayout::AllNonFixedFieldsGrow);
        if (!allowed) {
            EXPECT_EQ(form->rowCount(), 1) << "only the proxy row";
            continue;
        }
        // proxy, spacer, empty row, gateway, spacer, empty row, cloud connections
        ASSERT_EQ(form->rowCount(), 7);
        // Rows 1 and 4 hold the spacers, and the row after each, 2 and 5, is the empty one.
        for (const int row : {1, 4}) {
            QLayoutItem* spacer = form->itemAt(row, QFormLayout::FieldRole);
            ASSERT_TRUE(spacer && spacer->spacerItem()) << row;
            EXPECT_EQ(spacer->sizeHint(), QSize(1, 3));
            // A form row counts as empty only if it has neither a label nor a field nor an item
            // across both columns, so all three roles are asked.
            for (const auto role : {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole})
                EXPECT_FALSE(form->itemAt(row + 1, role)) << "row " << row + 1 << " is empty";
        }
        for (const auto& [row, label] :
             std::vector<std::pair<int, const char*>>{{0, "Proxy:"}, {3, "Gateway:"}, {6, "Cloud connections:"}}) {
            auto* title = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget());
            ASSERT_TRUE(title) << row;
            EXPECT_EQ(title->text(), QString::fromUtf8(label));
            EXPECT_EQ(title->alignment(), Qt::AlignRight | Qt::AlignTop);
        }
    }
    policy->setCloudEnabled(cloud);
}

TEST_F(PreferencesFixture, ThePreferencesCommandOpensOneWindow) {
    KSmartPtr<VLAppSettingsController> controller = kNew<VLAppSettingsController>();
    // The command reuses a window that is already open, so the test makes sense only if none is
    // left from before.
    ASSERT_FALSE(VLAppSettingsDialog::sharedDialog());
    // Returns while the window is open, although the window is modal; the rest of the test depends
    // on getting control back here.
    controller->showPreferences();
    VLAppSettingsDialog* first = VLAppSettingsDialog::sharedDialog();
    ASSERT_TRUE(first);
    EXPECT_TRUE(pumpUntil([first] { return first->isVisible(); }));
    const QSize size = first->size();
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(first->minimumSize(), size) << "the size after showing is fixed";
    EXPECT_EQ(first->maximumSize(), size);
    controller->showPreferences();
    EXPECT_EQ(VLAppSettingsDialog::sharedDialog(), first) << "the second call only raises the first";
    first->cancelButton()->click();
    // The shared pointer is cleared as soon as Cancel is clicked, so the command could open a new
    // window before the old object is gone.
    EXPECT_FALSE(VLAppSettingsDialog::sharedDialog());
    // The object still exists at this point because its deletion is deferred. QPointer turns null
    // when it is destroyed, which lets the test watch for that without touching a dead pointer.
    QPointer<VLAppSettingsDialog> gone(first);
    EXPECT_TRUE(pumpUntil([&gone] { return gone.isNull(); })) << "deleted through the event loop";
}

TEST_F(PreferencesFixture, TheStorageMethodActsAtOnceAndTheKeychainBlockFollowsIt) {
    storeStartingValues(*this);
    // A method that neither radio button stands for: both must stay unchecked instead of one being
    // picked as a default.
    settings->setObjectForKey(key("sync.elsewhere").get(), key("syncMethod").get());
    {
        VLAppSettingsDialog dialog(nullptr, settings.get());
        EXPECT_FALSE(widget<QRadioButton>(dialog, "syncLocallyRadio")->isChecked()) << "no button for the value";
        EXPECT_FALSE(widget<QRadioButton>(dialog, "syncCloudRadio")->isChecked());
    }
    settings->setObjectForKey(key("sync.vlcloud").get(), key("syncMethod").get());
    settings->synchronize();
    // State 6 is the one in which credentials are synchronized, so the block starts out active and
    // the change to "Locally" is visible.
    VLAppSettingsDialog::setCloudKeychainStateQuery([] { return 6; });
    VLAppSettingsDialog dialog(nullptr, settings.get());
    dialog.show();
    auto* locally = widget<QRadioButton>(dialog, "syncLocallyRadio");
    auto* cloud = widget<QRadioButton>(dialog, "syncCloudRadio");
    auto* enabled = widget<QRadioButton>(dialog, "keychainEnabledRadio");
    auto* disabled = widget<QRadioButton>(dialog, "keychainDisabledRadio");
    auto* status = widget<QLabel>(dialog, "keychainStatusLabel");
    EXPECT_TRUE(cloud->isChecked());
    EXPECT_EQ(status->text(), QStringLiteral("Credentials synchronized with cloud."));
    EXPECT_TRUE(enabled->isChecked());
    EXPECT_TRUE(enabled->isEnabled());

    // Picking "Locally" is stored, written and told at once; the keychain block goes inert.
    counter->count = 0;
    // click() acts as a user would and emits clicked(), which setChecked() does not.
    locally->click();
    KSmartPtr<KString> method = KAppSettings::stringForKey(settings.get(), key("syncMethod").get());
    ASSERT_TRUE(method);
    EXPECT_STREQ(method->UTF8String(), "sync.folder");
    EXPECT_EQ(counter->count, 1);
    // A second store read from disk proves that the choice reached the file without OK.
    KSmartPtr<KAppSettingsGeneric> reread = kNew<KAppSettingsGeneric>();
    reread->loadFromFile(folder.kpath("appsettings.plist").get());
    KSmartPtr<KString> onDisk = KAppSettings::stringForKey(reread.get(), key("syncMethod").get());
    ASSERT_TRUE(onDisk);
    EXPECT_STREQ(onDisk->UTF8String(), "sync.folder");
    // The query still answers 6, yet the block is inert: with the local method the keychain's own
    // state no longer counts.
    EXPECT_FALSE(enabled->isEnabled());
    EXPECT_FALSE(disabled->isEnabled());
    EXPECT_TRUE(disabled->isChecked());
    EXPECT_EQ(status->text(), QStringLiteral("Enable synchronizing credentials between your devices"));
    dialog.cancelButton()->click();
    method = KAppSettings::stringForKey(settings.get(), key("syncMethod").get());
    EXPECT_STREQ(method->UTF8String(), "sync.folder") << "Cancel does not undo it";
    // Not part of TearDown(), so the test has to remove its query itself.
    VLAppSettingsDialog::setCloudKeychainStateQuery(nullptr);
}

TEST_F(PreferencesFixture, TheKeychainBlockShowsEveryStateAndSwitchingOffIsStored) {
    // Each row gives the state, the text, whether the radio buttons can be used, and which of them
    // is checked. State 2 is the only one with neither checked; 9 stands for a state without a
    // text of its own, which gets the general invitation.
    const struct {
        int32_t state;
        bool loggedIn;
        const char* status;
        bool radios, enabledChecked, disabledChecked;
    } cases[] = {
        {0, false, "Log in to synchronize credentials between your devices.", false, false, true},
        {1, false, "No cloud connection", false, false, true},
        {2, false, "Synchronizing...", false, false, false},
        {3, false, "Cloud credentials storage is disabled.", true, false, true},
        {4, false, "Password is not set.", true, false, true},
        {5, false, "Invalid password.", true, false, true},
        {6, false, "Credentials synchronized with cloud.", true, true, false},
        {7, false, "You are using an old version; please upgrade.", true, false, true},
        {9, false, "Enable synchronizing credentials between your devices", true, false, true},
    };
    settings->setObjectForKey(key("sync.vlcloud").get(), key("syncMethod").get());
    for (const auto& entry : cases) {
        // The query captures `entry` by reference. That works because it refers to a row of
        // `cases`, which lives until the end of the test, and each round installs its own query
        // before building its dialog.
        VLAppSettingsDialog::setCloudKeychainStateQuery([&entry] { return entry.state; });
        VLAppSettingsDialog dialog(nullptr, settings.get());
        EXPECT_EQ(widget<QLabel>(dialog, "keychainStatusLabel")->text().toStdString(), entry.status) << entry.state;
        EXPECT_EQ(widget<QRadioButton>(dialog, "keychainEnabledRadio")->isEnabled(), entry.radios) << entry.state;
        EXPECT_EQ(widget<QRadioButton>(dialog, "keychainEnabledRadio")->isChecked(), entry.enabledChecked)
            << entry.state;
        EXPECT_EQ(widget<QRadioButton>(dialog, "keychainDisabledRadio")->isChecked(), entry.disabledChecked)
            << entry.state;
    }
    // State 0 again, now logged in, asked of the static function directly: the radio buttons
    // become usable, whereas the table's first row, not logged in, has them inert.
    const VLAppSettingsDialog::KeychainBlock loggedIn = VLAppSettingsDialog::keychainBlockForState(0, true);
    EXPECT_TRUE(loggedIn.radios);
    EXPECT_TRUE(loggedIn.remove);

    // Switching the keychain off stores it at once; state 7 takes Enabled without a dialog (so does
    // state 5, after a wrong pass phrase: the Sync tab's own tests).
    setBool("isCloudKeychainEnabled", true);
    VLAppSettingsDialog::setCloudKeychainStateQuery([] { return 6; });
    {
        VLAppSettingsDialog dialog(nullptr, settings.get());
        widget<QRadioButton>(dialog, "keychainDisabledRadio")->click();
        EXPECT_FALSE(getBool("isCloudKeychainEnabled"));
    }
    // The block above stored false, so the value is set back to true; otherwise the check below
    // would see that leftover.
    setBool("isCloudKeychainEnabled", true);
    VLAppSettingsDialog::setCloudKeychainStateQuery([] { return 7; });
    {
        VLAppSettingsDialog dialog(nullptr, settings.get());
        // In state 7 the "Disabled" button is the checked one, so this click really does ask for a
        // change. The status text must stay the same afterwards.
        widget<QRadioButton>(dialog, "keychainEnabledRadio")->click();
        EXPECT_TRUE(getBool("isCloudKeychainEnabled")) << "nothing stored";
        EXPECT_EQ(widget<QLabel>(dialog, "keychainStatusLabel")->text(),
                  QStringLiteral("You are using an old version; please upgrade."));
    }
    VLAppSettingsDialog::setCloudKeychainStateQuery(nullptr);
}

}  // namespace
