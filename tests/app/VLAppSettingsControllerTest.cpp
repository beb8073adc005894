// The application settings controller and the advanced settings window it opens: the setters
// write the settings file and tell every observer once before they return, the preferences open
// on the list tab asked for, a change made outside the program is told again, cancel detaches
// the controller; the advanced window shows the update switch and the updater's values, OK stores
// the switch and applies the update channel, Cancel stores nothing, and there is one window at a
// time. The entry editor's "Edit ..." rows open the preferences on their own tab.
#include "shell/VLAppSettingsController.h"

#include "AppTestDoubles.h"
#include "AppTestEnvironment.h"
#include "application/KAppSettings.h"
#include "application/KAppSettingsGeneric.h"
#include "core/KNull.h"
#include "core/KSelector.h"
#include "core/KString.h"
#include "entries/RFBServerSettings.h"
#include "preferences/VLAdvancedSettingsDialog.h"
#include "preferences/VLAppSettingsDialog.h"
#include "settings_editor/VLSettingsEditorSheet.h"
#include "settings_editor/VLSettingsEditorView.h"
#include "settings_editor/VLTreeView.h"
#include "shell/VLPlatformHelper.h"
#include "system/KNotification.h"
#include "system/KNotificationCenter.h"
#include "updater/KUpdater.h"

#include "../KeFoundation/TemporaryDirectory.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

K_CLASS_STATICS(SettingsChangeCounter);
class SettingsChangeCounter : public KInherits<KObject, SettingsChangeCounter_statics::typeNameVal> {
public:
    void changed(KNotification*) { ++count; }
    int count = 0;
};

namespace {

KSmartPtr<KString> key(const char* name) { return KString::stringWithUTF8String(name); }

// The shared settings store over a file of the test's own, and a counter of "VLAppSettingsChanged".
struct SettingsControllerTest : ::testing::Test {
    TemporaryDirectory folder;
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    KSmartPtr<SettingsChangeCounter> counter = kNew<SettingsChangeCounter>();

    void SetUp() override {
        ASSERT_TRUE(testApplication());
        ASSERT_TRUE(settings);
        settings->loadFromFile(folder.kpath("appsettings.plist").get());
        // The platform helper sets the updater up when it is first made: made here, it does not
        // overwrite what a test sets on the updater when a window first asks for it.
        ASSERT_TRUE(VLPlatformHelper::sharedHelper());
        KNotificationCenter::defaultCenter()->addObserver(kSelector(counter.get(), &SettingsChangeCounter::changed),
                                                          KString::constantString("VLAppSettingsChanged"), nullptr);
    }
    void TearDown() override {
        KNotificationCenter::defaultCenter()->removeObserver(counter.get(), nullptr, nullptr);
        for (const char* name : {"adv.disableCheckForUpdates", "appcastChannel"})
            settings->removeObjectForKey(key(name).get());
        // The updater as the other tests know it, its automatic checks off: no test reaches the
        // maker's server.
        if (KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper())
            helper->applyAppcastChannel();
        if (KSmartPtr<KUpdater> updater = KUpdater::sharedUpdater())
            updater->setAutoCheck(false);
        closeOpenWindows();
    }
    static void closeOpenWindows() {
        if (VLAppSettingsDialog* open = VLAppSettingsDialog::sharedDialog()) {
            QPointer<VLAppSettingsDialog> gone(open);
            open->cancelButton()->click();
            pumpUntil([&gone] { return gone.isNull(); });
        }
        if (VLAdvancedSettingsDialog* open = VLAdvancedSettingsDialog::sharedDialog()) {
            QPointer<VLAdvancedSettingsDialog> gone(open);
            open->close();
            pumpUntil([&gone] { return gone.isNull(); });
        }
    }
    // The settings file as it is on disk now.
    KSmartPtr<KAppSettingsGeneric> onDisk() {
        KSmartPtr<KAppSettingsGeneric> reread = kNew<KAppSettingsGeneric>();
        reread->loadFromFile(folder.kpath("appsettings.plist").get());
        return reread;
    }
    // The advanced window opened as the controller opens it, shown.
    VLAdvancedSettingsDialog* openAdvanced(VLAppSettingsController* controller) {
        controller->showAdvancedPreferences();
        VLAdvancedSettingsDialog* dialog = VLAdvancedSettingsDialog::sharedDialog();
        EXPECT_TRUE(dialog);
        if (dialog) {
            EXPECT_TRUE(pumpUntil([dialog] { return dialog->isVisible(); }));
        }
        return dialog;
    }
    // Closes the window with one of its buttons and waits until the event loop deleted it.
    static void closeWith(VLAdvancedSettingsDialog* dialog, QPushButton* button) {
        QPointer<VLAdvancedSettingsDialog> gone(dialog);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(VLAdvancedSettingsDialog::sharedDialog());
        EXPECT_TRUE(pumpUntil([&gone] { return gone.isNull(); })) << "deleted through the event loop";
    }
};

TEST_F(SettingsControllerTest, IsACancellableObjectOfItsOwnName) {
    KSmartPtr<VLAppSettingsController> controller = kNew<VLAppSettingsController>();
    EXPECT_STREQ(controller->className(), "VLAppSettingsController");
    for (const char* name : {VLAppSettingsController_statics::typeNameVal, KObject_statics::typeNameVal,
                             MCancellable_statics::typeNameVal, MObject_statics::typeNameVal})
        EXPECT_TRUE(controller->queryClass(name)) << name;
}

TEST_F(SettingsControllerTest, TheSettersWriteTheFileAndTellOnceBeforeTheyReturn) {
    KSmartPtr<VLAppSettingsController> controller = kNew<VLAppSettingsController>();
    struct Case {
        const char* key;
        bool isBool;
        int32_t value;
    };
    // The second of a pair stores the value that is there already: written and told all the same.
    const Case cases[] = {
        {"mac.serverListMode", false, 2}, {"mac.serverListMode", false, 2}, {"mac.serversSortType", false, 4},
        {"mac.showScannerList", true, 0}, {"mac.showScannerList", true, 0}, {"isShowingOSColumn", true, 1},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(std::string(entry.key) + "=" + std::to_string(entry.value));
        // What the file held before the call may differ: the value is put back on disk first.
        settings->removeObjectForKey(key(entry.key).get());
        settings->synchronize();
        counter->count = 0;
        if (entry.isBool)
            controller->setBoolSetting(key(entry.key).get(), entry.value != 0);
        else
            controller->setIntegerSetting(key(entry.key).get(), entry.value);
        EXPECT_EQ(counter->count, 1);
        KSmartPtr<KAppSettingsGeneric> file = onDisk();
        ASSERT_TRUE(file->hasKey(key(entry.key).get())) << "written before the call returned";
        if (entry.isBool)
            EXPECT_EQ(KAppSettings::boolForKey(file.get(), key(entry.key).get()), entry.value != 0);
        else
            EXPECT_EQ(KAppSettings::intForKey(file.get(), key(entry.key).get()), entry.value);
    }
    for (const char* name : {"mac.serverListMode", "mac.serversSortType", "mac.showScannerList", "isShowingOSColumn"})
        settings->removeObjectForKey(key(name).get());
}

TEST_F(SettingsControllerTest, AnOutsideChangeIsToldOnceAndCancelDetaches) {
    KSmartPtr<VLAppSettingsController> controller = kNew<VLAppSettingsController>();
    KSmartPtr<SettingsChangeCounter> second = kNew<SettingsChangeCounter>();
    KSmartPtr<KNotificationCenter> center = KNotificationCenter::defaultCenter();
    center->addObserver(kSelector(second.get(), &SettingsChangeCounter::changed),
                        KString::constantString("VLAppSettingsChanged"), nullptr);
    center->postNotificationName(key("kKAppSettingsDidChangeExternallyNotification").get(), KNull::null().get(),
                                 nullptr);
    EXPECT_EQ(counter->count, 1);
    EXPECT_EQ(second->count, 1);

    controller->cancel();
    center->postNotificationName(key("kKAppSettingsDidChangeExternallyNotification").get(), KNull::null().get(),
                                 nullptr);
    EXPECT_EQ(counter->count, 1) << "a cancelled controller passes nothing on";
    center->removeObserver(second.get(), nullptr, nullptr);
}

TEST_F(SettingsControllerTest, ThePreferencesOpenOnTheListTabAskedFor) {
    KSmartPtr<VLAppSettingsController> controller = kNew<VLAppSettingsController>();
    controller->showPreferences();
    VLAppSettingsDialog* dialog = VLAppSettingsDialog::sharedDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->tabWidget()->currentIndex(), 0) << "General first";
    const struct {
        void (VLAppSettingsController::*show)();
        const char* tab;
    } cases[] = {
        {&VLAppSettingsController::showRDGatewaysPreferences, "RD gateways"},
        {&VLAppSettingsController::showSSHTunnelsPreferences, "SSH tunnels"},
        {&VLAppSettingsController::showCredentialsPreferences, "Credentials"},
        {&VLAppSettingsController::showSSHTunnelsPreferences, "SSH tunnels"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.tab);
        (controller.get()->*entry.show)();
        EXPECT_EQ(VLAppSettingsDialog::sharedDialog(), dialog) << "the open window, raised";
        QTabWidget* tabs = dialog->tabWidget();
        EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QString::fromUtf8(entry.tab)) << "current when the call returns";
    }
    closeOpenWindows();
    // Closed, the next call opens a new window on its tab.
    controller->showRDGatewaysPreferences();
    dialog = VLAppSettingsDialog::sharedDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->tabWidget()->tabText(dialog->tabWidget()->currentIndex()), QStringLiteral("RD gateways"));
}

TEST_F(SettingsControllerTest, TheAdvancedWindowShowsTheUpdateSettings) {
    KSmartPtr<VLAppSettingsController> controller = kNew<VLAppSettingsController>();
    KSmartPtr<KUpdater> updater = KUpdater::sharedUpdater();
    ASSERT_TRUE(updater);
    updater->setAppcastURL(key("https://updates.example/appcast.xml").get());
    updater->setCheckInterval(86400);
    VLAdvancedSettingsDialog* dialog = openAdvanced(controller.get());
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(VLAppSettingsDialog::sharedDialog()) << "not the preferences";
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Torvane Vantor Quellink preferences"));
    EXPECT_GE(dialog->width(), 500);
    EXPECT_TRUE(dialog->checkForUpdatesCheckBox()->isChecked()) << "a missing setting reads as checks on";
    EXPECT_EQ(dialog->checkForUpdatesCheckBox()->text(), QStringLiteral("Check for updates"));
    EXPECT_EQ(dialog->appcastURLEdit()->text(), QStringLiteral("https://updates.example/appcast.xml"));
    EXPECT_EQ(dialog->checkIntervalEdit()->text(), QStringLiteral("86400"));
    EXPECT_FALSE(dialog->appcastURLEdit()->isEnabled());
    EXPECT_FALSE(dialog->checkIntervalEdit()->isEnabled());

    // The row labels, one width: the wider text and 10, right-aligned.
    const QFontMetrics metrics(dialog->font());
    const int width = std::max(metrics.horizontalAdvance(QStringLiteral("Appcast Url:")),
                               metrics.horizontalAdvance(QStringLiteral("Check Interval:"))) +
                      10;
    EXPECT_EQ(dialog->labelWidth(), width);
    for (const char* name : {"__appcasturl__", "__checkinterval__"}) {
        auto* label = dialog->findChild<QLabel*>(QString::fromUtf8(name));
        ASSERT_TRUE(label) << name;
        EXPECT_EQ(label->width(), width) << name;
        EXPECT_EQ(label->alignment(), Qt::AlignRight | Qt::AlignVCenter) << name;
    }
    std::vector<QString> labels;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        labels.push_back(label->text());
    EXPECT_NE(std::find(labels.begin(), labels.end(), QStringLiteral("seconds (0 - default interval)")), labels.end());

    // The channel buttons are shown and can never be pressed.
    std::vector<std::pair<QString, int>> channels;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (!button->property("__propertyaction__").isValid())
            continue;
        channels.emplace_back(button->text(), button->property("__propertyaction__").toInt());
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    const std::vector<std::pair<QString, int>> expected = {{QStringLiteral("Standard"), 0},
                                                           {QStringLiteral("Custom"), 2}};
    EXPECT_EQ(channels, expected);
    EXPECT_EQ(VLAdvancedSettingsDialog::sharedDialog(), dialog) << "pressing them did nothing";

    // Asked again, the open window is raised.
    controller->showAdvancedPreferences();
    EXPECT_EQ(VLAdvancedSettingsDialog::sharedDialog(), dialog);
    EXPECT_EQ(QApplication::topLevelWidgets().count(dialog), 1);
    closeWith(dialog, dialog->cancelButton());
}

TEST_F(SettingsControllerTest, OKStoresTheSwitchAndAppliesTheChannelCancelDoesNeither) {
    KSmartPtr<VLAppSettingsController> controller = kNew<VLAppSettingsController>();
    KSmartPtr<KUpdater> updater = KUpdater::sharedUpdater();
    ASSERT_TRUE(updater);
    settings->setObjectForKey(key("testing").get(), key("appcastChannel").get());
    settings->synchronize();
    updater->setCheckInterval(86400);

    // Cancel, with the box unchecked: nothing stored, the channel not applied.
    VLAdvancedSettingsDialog* dialog = openAdvanced(controller.get());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->checkIntervalEdit()->text(), QStringLiteral("86400"));
    dialog->checkForUpdatesCheckBox()->click();
    const int applied = appcastChannelApplications();
    closeWith(dialog, dialog->cancelButton());
    EXPECT_EQ(appcastChannelApplications(), applied);
    EXPECT_FALSE(settings->hasKey(key("adv.disableCheckForUpdates").get()));
    EXPECT_FALSE(onDisk()->hasKey(key("adv.disableCheckForUpdates").get()));
    EXPECT_EQ(updater->checkInterval(), 86400);
    EXPECT_EQ(counter->count, 0);

    // OK with it unchecked: stored inverted and written, the testing channel's interval applied,
    // the automatic checks still on; no change is told.
    updater->setAutoCheck(true);
    dialog = openAdvanced(controller.get());
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->checkForUpdatesCheckBox()->isChecked()) << "Cancel kept nothing";
    dialog->checkForUpdatesCheckBox()->click();
    closeWith(dialog, dialog->okButton());
    EXPECT_EQ(appcastChannelApplications(), applied + 1);
    EXPECT_TRUE(KAppSettings::boolForKey(settings.get(), key("adv.disableCheckForUpdates").get()));
    EXPECT_TRUE(KAppSettings::boolForKey(onDisk().get(), key("adv.disableCheckForUpdates").get()));
    EXPECT_TRUE(updater->isAutoCheck());
    EXPECT_EQ(counter->count, 0);

    // The next opening shows both.
    dialog = openAdvanced(controller.get());
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->checkForUpdatesCheckBox()->isChecked());
    EXPECT_EQ(dialog->checkIntervalEdit()->text(), QStringLiteral("1800"));

    // Checked again and OK: false is stored.
    dialog->checkForUpdatesCheckBox()->click();
    closeWith(dialog, dialog->okButton());
    EXPECT_TRUE(onDisk()->hasKey(key("adv.disableCheckForUpdates").get()));
    EXPECT_FALSE(KAppSettings::boolForKey(onDisk().get(), key("adv.disableCheckForUpdates").get()));
    updater->setAutoCheck(false);
}

TEST_F(SettingsControllerTest, TheWindowsCloseButtonStoresNothing) {
    KSmartPtr<VLAppSettingsController> controller = kNew<VLAppSettingsController>();
    VLAdvancedSettingsDialog* dialog = openAdvanced(controller.get());
    ASSERT_TRUE(dialog);
    dialog->checkForUpdatesCheckBox()->click();
    const int applied = appcastChannelApplications();
    QPointer<VLAdvancedSettingsDialog> gone(dialog);
    dialog->close();
    EXPECT_FALSE(VLAdvancedSettingsDialog::sharedDialog());
    EXPECT_TRUE(pumpUntil([&gone] { return gone.isNull(); }));
    EXPECT_EQ(appcastChannelApplications(), applied);
    EXPECT_FALSE(settings->hasKey(key("adv.disableCheckForUpdates").get()));
}

// The editor's selectors of shared items end in an entry that opens the preferences on the tab of
// those items; choosing it stores nothing.
TEST_F(SettingsControllerTest, TheEntryEditorsEditRowsOpenTheirOwnTab) {
    const struct {
        const char* connectionType;
        const char* key;
        const char* call;
    } cases[] = {
        {"connectionTypeVNC", "ssh.tunnelUID", "settings.showSSHTunnelsPreferences"},
        {"connectionTypeRDP", "rdpTsg.UID", "settings.showRDGatewaysPreferences"},
        {"connectionTypeVNC", "commonCredentialUID", "settings.showCredentialsPreferences"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.key);
        KSmartPtr<RFBServerSettings> server =
            RFBServerSettings::settingsWithConnectionType(key(entry.connectionType).get(), nullptr, nullptr, nullptr);
        server->generateServerUid();
        VLSettingsEditorSheet sheet(server, true, false, nullptr);
        sheet.editorView()->reloadSections();
        sheet.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet, 10000));
        // The section whose page holds the selector.
        VLTreeView* tree = sheet.editorView()->treeView();
        QAbstractItemModel* model = tree->model();
        std::vector<QModelIndex> sections;
        // Taken by value: the vector grows under a reference to one of its own elements.
        std::function<void(QModelIndex)> collect = [&](QModelIndex parent) {
            for (int row = 0; row < model->rowCount(parent); ++row) {
                const QModelIndex child = model->index(row, 0, parent);
                sections.push_back(child);
                collect(child);
            }
        };
        collect(QModelIndex());
        QComboBox* selector = nullptr;
        auto find = [&] {
            for (QComboBox* combo : sheet.editorView()->findChildren<QComboBox*>())
                if (combo->property("VLModelKey").toString() == QLatin1String(entry.key) && combo->isVisible())
                    return combo;
            return static_cast<QComboBox*>(nullptr);
        };
        for (const QModelIndex& section : sections) {
            tree->setCurrentIndex(section);
            pumpFor(50);
            if ((selector = find()))
                break;
        }
        ASSERT_TRUE(selector) << "no page holds the selector";
        const int last = selector->count() - 1;
        ASSERT_GE(last, 2);
        EXPECT_TRUE(selector->itemText(last).startsWith(QStringLiteral("Edit ")))
            << selector->itemText(last).toStdString();
        appCalls().clear();
        selector->setCurrentIndex(last);
        QApplication::processEvents();
        EXPECT_EQ(appCalls(), std::vector<std::string>{entry.call});
        EXPECT_FALSE(server->stringForKey(key(entry.key).get())) << "nothing stored";
        sheet.close();
    }
}

}  // namespace
