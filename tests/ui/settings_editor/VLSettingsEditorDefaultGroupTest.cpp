// A new entry starts in the group the user selected in the main window: the shared main window
// over the shared server list, a group clicked in its sidebar, a new computer made from its menu
// and saved through the settings editor; the editor's single group selector takes the same group.
#include "../../KeFoundation/TemporaryDirectory.h"
#include "../TestServerList.h"
#include "../UITestEnvironment.h"
#include "SettingsEditorDriver.h"
#include "core/KArray.h"
#include "entries/RFBServerSettings.h"
#include "mainwindow/MainWindowRegistry.h"
#include "mainwindow/VLGroupListTableView.h"
#include "mainwindow/VLGroupListViewController.h"
#include "mainwindow/VLMainWindow.h"
#include "mainwindow/VLMainWindowControllerQt.h"
#include "mainwindow/VLSidebarViewController.h"
#include "serverlist/VLNetScannerStored.h"
#include "serverlist/VLServerList.h"
#include "serverlist/VLServerStorageNames.h"
#include "settings_editor/VLSettingsEditorSheet.h"
#include "settings_editor/VLSettingsEditorView.h"
#include "system/KLocalize.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using settingseditor::control;
using settingseditor::type;

namespace {

KSmartPtr<KString> kstr(const char* text) { return KString::stringWithUTF8String(text); }
std::string text(KString* string) { return string ? string->UTF8String() : "(null)"; }

// A VNC entry whose form shows the single group selector under its name.
K_CLASS_STATICS(OneGroupEntry);
class OneGroupEntry : public KInherits<RFBServerSettings, OneGroupEntry_statics::typeNameVal> {
public:
    KSmartPtr<KArray> formModel(KString* kind, KObject* options) override {
        KSmartPtr<KArray> form = RFBServerSettings::formModel(kind, options);
        KSmartPtr<KMutableArray> withGroup = KMutableArray::array();
        for (uint64_t i = 0; form && i < form->count(); ++i) {
            withGroup->addObject(form->objectPointerAtIndex(i));
            if (KString* key = kQueryClass<KString>(form->objectPointerAtIndex(i)); key && text(key) == "name")
                withGroup->addObject(KSTR("categoryUID"));
        }
        return withGroup;
    }
};

class VLSettingsEditorDefaultGroup : public ::testing::Test {
protected:
    void SetUp() override {
        registerMainWindowClasses();
        ASSERT_TRUE(folder.valid());
        list = uitest::startedSharedServerList(folder.kpath("data"));
        ASSERT_NE(nullptr, list.get());
        for (const char* name : {"Lab", "Office"}) {
            KSmartPtr<VLNetScanner> group = groupNamed(name);
            if (!group) {
                group = VLNetScannerStored::create(nullptr, kstr(name).get(), list.get());
                list->addScanners(KArray::arrayWithObject(group.get()).get());
            }
            groups.push_back(text(group->uid().get()));
        }
        list->saveGroups();
        controller = kQueryClass<VLMainWindowControllerQt>(VLMainWindowController::sharedController().get());
        ASSERT_NE(nullptr, controller.get()) << "the main window's controller is the shared one";
        controller->activate();
        window = controller->mainWindow();
        ASSERT_NE(nullptr, window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 10000));
    }
    // The shared controller lives as long as the program: its window is only hidden between tests.
    void TearDown() override {
        if (window)
            window->hide();
    }

    KSmartPtr<VLNetScanner> groupNamed(const char* name) {
        KSmartPtr<KMutableArray> scanners = list->scanners();
        for (uint64_t i = 0; scanners && i < scanners->count(); ++i) {
            VLNetScanner* scanner = kQueryClass<VLNetScanner>(scanners->objectPointerAtIndex(i));
            if (scanner && scanner->group() == 0 && text(scanner->name().get()) == name)
                return scanner;
        }
        return nullptr;
    }

    // Clicks the group's row in the sidebar, as a user selects it.
    void clickGroup(const QString& name) {
        QAbstractItemView* table = window->sidebar()->groupListPage()->tableView();
        QAbstractItemModel* model = table->model();
        QModelIndex row;
        for (int i = 0; i < model->rowCount() && !row.isValid(); ++i)
            if (model->index(i, 0).data().toString() == name)
                row = model->index(i, 0);
        ASSERT_TRUE(row.isValid()) << name.toStdString();
        table->scrollTo(row);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(row).center());
        ASSERT_TRUE(pumpUntil([&] {
            return text(controller->currentScannerUID().get()) != "(null)" &&
                   list->scannerWithUID(controller->currentScannerUID().get()) &&
                   qStringFromKString(list->scannerWithUID(controller->currentScannerUID().get())->name().get()) ==
                       name;
        })) << name.toStdString();
    }

    KSmartPtr<VLCommonSettings> storedNamed(const char* name) {
        KSmartPtr<KArray> servers = list->storedServers();
        for (uint64_t i = 0; servers && i < servers->count(); ++i) {
            VLCommonSettings* entry = kQueryClass<VLCommonSettings>(servers->objectPointerAtIndex(i));
            if (entry && text(entry->name().get()) == name)
                return entry;
        }
        return nullptr;
    }

    TemporaryDirectory folder;
    KSmartPtr<VLServerList> list;
    std::vector<std::string> groups;
    KSmartPtr<VLMainWindowControllerQt> controller;
    VLMainWindow* window = nullptr;
};

TEST_F(VLSettingsEditorDefaultGroup, ANewComputerMadeFromTheMenuIsSavedInTheSelectedGroup) {
    clickGroup(QStringLiteral("Office"));
    QAction* newVNC = window->actionNamed(QStringLiteral("newVNC"));
    ASSERT_NE(nullptr, newVNC);
    bool filled = false;
    QString shownGroups;
    QTimer::singleShot(0, [&] {
        auto* sheet = qobject_cast<VLSettingsEditorSheet*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, sheet);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet, 10000));
        type(sheet, "name", QStringLiteral("Office printer"));
        type(sheet, "address", QStringLiteral("printer.example"));
        if (QPushButton* row = control<QPushButton>(sheet, "categories"))
            shownGroups = row->property("VLCategories").toStringList().join(QStringLiteral("|"));
        filled = true;
        ASSERT_TRUE(pumpUntil([&] { return sheet->saveButton()->isEnabled(); }));
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    });
    newVNC->trigger();
    ASSERT_TRUE(pumpUntil([&] { return filled && storedNamed("Office printer"); }, 10000));
    EXPECT_EQ("Office", shownGroups.toStdString()) << "the groups row shows the selected group";
    KSmartPtr<KArray> saved = storedNamed("Office printer")->categories();
    ASSERT_EQ(1u, saved->count());
    EXPECT_EQ(groups[1], text(kQueryClass<KString>(saved->objectPointerAtIndex(0))));
    // The window stays on the group, which now lists the computer.
    EXPECT_EQ(groups[1], text(controller->currentScannerUID().get()));
}

TEST_F(VLSettingsEditorDefaultGroup, TheSingleGroupSelectorStartsOnTheSelectedGroupForNewEntriesOnly) {
    clickGroup(QStringLiteral("Lab"));
    struct Case {
        bool isNew;
        const char* stored;  // the entry's group before the editor opens; null: none
        std::string expected;
    };
    const Case cases[] = {
        {true, nullptr, groups[0]},
        {true, "office", groups[0]},
        {false, "office", groups[1]},
    };
    for (const Case& item : cases) {
        KSmartPtr<OneGroupEntry> entry = kNew<OneGroupEntry>();
        entry->setValueForKey(KSTR("connectionTypeVNC"), KSTR("connectionType"));
        entry->setName(kstr("One group"));
        entry->generateServerUid();
        if (item.stored)
            entry->setValueForKey(kstr(groups[1].c_str()), KSTR("categoryUID"));
        VLSettingsEditorSheet sheet(entry, item.isNew, false, nullptr);
        sheet.editorView()->reloadSections();
        sheet.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet, 10000));
        QComboBox* selector = control<QComboBox>(&sheet, "categoryUID");
        ASSERT_NE(nullptr, selector);
        const std::string name = item.expected == groups[0] ? "Lab" : "Office";
        EXPECT_EQ(name, selector->currentText().toStdString()) << item.isNew;
        // Taken at once, without the user touching the selector.
        EXPECT_EQ(item.expected, text(kQueryClass<KString>(entry->valueForKey(KSTR("categoryUID")).get())))
            << item.isNew;
    }
    // A selected item that is no stored group leaves a new entry's group alone.
    window->selectScannerWithUID(kstr("__sidebar_item_uid_qc__"));
    KSmartPtr<OneGroupEntry> entry = kNew<OneGroupEntry>();
    entry->setValueForKey(KSTR("connectionTypeVNC"), KSTR("connectionType"));
    entry->generateServerUid();
    entry->setValueForKey(kstr(groups[1].c_str()), KSTR("categoryUID"));
    VLSettingsEditorSheet sheet(entry, true, false, nullptr);
    sheet.editorView()->reloadSections();
    EXPECT_EQ(groups[1], text(kQueryClass<KString>(entry->valueForKey(KSTR("categoryUID")).get())));
}

}  // namespace
