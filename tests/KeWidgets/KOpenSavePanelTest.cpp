#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "widgets/KOpenSavePanelLinux.h"

#include "../KeFoundation/TemporaryDirectory.h"
#include "PrivateDisplay.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>
#include <string>

namespace {

std::string text(KString* string) { return string ? string->UTF8String() : "<null>"; }
KSmartPtr<KString> S(const std::string& t) { return KString::stringWithUTF8String(t.c_str()); }

KSmartPtr<KArray> strings(std::initializer_list<const char*> items) {
    KSmartPtr<KMutableArray> array = KMutableArray::array();
    for (const char* item : items)
        array->addObject(KString::stringWithUTF8String(item));
    return array;
}

// Answers the next modal file dialog: `answer` looks at it and accepts or rejects it.
void answerDialog(std::function<void(QFileDialog*)> answer) {
    auto attempts = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    // Each timer runs a copy of the poll; the stored one refers to itself, so the last copy
    // clears it to let the poll go.
    *poll = [answer, attempts, poll] {
        QFileDialog* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            answer(dialog);
            *poll = nullptr;
            return;
        }
        // A loaded machine can take many seconds to show a file dialog: look for a minute.
        if (++*attempts < 2400)
            QTimer::singleShot(25, *poll);
        else
            *poll = nullptr;
    };
    QTimer::singleShot(25, *poll);
}

TEST(KOpenSavePanel, FiltersAndInitialSelection) {
    REQUIRE_DISPLAY();
    KSmartPtr<KOpenPanel_Linux> open = kQueryClass<KOpenPanel_Linux>(KOpenPanel::openPanel());
    KSmartPtr<KSavePanel_Linux> save = kQueryClass<KSavePanel_Linux>(KSavePanel::savePanel());
    ASSERT_TRUE(open && save);
    EXPECT_TRUE(kQueryClass<KOpenSavePanel>(open));
    EXPECT_FALSE(open->canBeginSheet());
    EXPECT_FALSE(save->canBeginSheet());
    open->setAllowedFileTypes(strings({"Images"}), strings({"PNG", ".txt"}));
    save->setAllowedFileTypes(strings({"Images"}), strings({"PNG", ".txt"}));
    EXPECT_EQ(open->filterString().toStdString(), "Images (*.png);;txt (*.txt)");
    EXPECT_EQ(save->filterString().toStdString(), "Images (*.PNG);;txt (*.txt)");
    open->setAllowedFileTypes(nullptr, nullptr);
    EXPECT_TRUE(open->filterString().isEmpty());

    save->setDirectory(S("/data/rec"));
    EXPECT_TRUE(save->initialSelection().isEmpty());  // a directory alone selects nothing
    save->setFileName(S("Record"), S("txt"));
    EXPECT_EQ(save->initialSelection().toStdString(), "/data/rec/Record.txt");
    save->setFileName(S("Record"), S(".mov"));
    EXPECT_EQ(save->initialSelection().toStdString(), "/data/rec/Record.mov");
    save->setFileName(S("Record"), S(""));
    EXPECT_EQ(save->initialSelection().toStdString(), "/data/rec/Record");
}

TEST(KOpenSavePanel, OpenPanelAnsweredByTheUser) {
    REQUIRE_DISPLAY();
    TemporaryDirectory directory;
    directory.write("a.png", "x");
    directory.write("b.png", "y");
    KSmartPtr<KOpenPanel> panel = KOpenPanel::openPanel();
    panel->setTitle(S("Pick images"));
    panel->setMessage(S("Look here:"));
    panel->setDirectory(S(directory.path("")));
    panel->setAllowedFileTypes(strings({"Images"}), strings({"png"}));
    panel->setAllowsMultipleSelection(true);
    panel->setOptions(
        KDictionary::dictionaryWithObjectForKey(KNumber::numberWithBool(true), S("canCreateDirectories")));
    QString seenTitle, seenLabel, seenFilter;
    QFileDialog::FileMode seenMode = QFileDialog::AnyFile;
    answerDialog([&](QFileDialog* dialog) {
        seenTitle = dialog->windowTitle();
        seenLabel = dialog->labelText(QFileDialog::LookIn);
        seenFilter = dialog->nameFilters().join(";;");
        seenMode = dialog->fileMode();
        dialog->selectFile("\"a.png\" \"b.png\"");
        static_cast<QDialog*>(dialog)->accept();  // as the Open or Save button does
    });
    KSmartPtr<KArray> paths = panel->runModal();
    EXPECT_EQ(seenTitle.toStdString(), "Pick images");
    EXPECT_EQ(seenLabel.toStdString(), "Look here:");
    EXPECT_EQ(seenFilter.toStdString(), "Images (*.png)");
    EXPECT_EQ(seenMode, QFileDialog::ExistingFiles);
    ASSERT_TRUE(paths);
    ASSERT_EQ(paths->count(), 2u);
    EXPECT_EQ(text(kQueryClass<KString>(paths->objectPointerAtIndex(0))), directory.path("a.png"));
    EXPECT_EQ(text(kQueryClass<KString>(paths->objectPointerAtIndex(1))), directory.path("b.png"));

    // Cancelling gives null, and directories can be chosen.
    panel->setCanChooseDirectories(true);
    answerDialog([&](QFileDialog* dialog) {
        seenMode = dialog->fileMode();
        dialog->reject();
    });
    EXPECT_FALSE(panel->runModal());
    EXPECT_EQ(seenMode, QFileDialog::Directory);
    answerDialog([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(panel->runModalForFirstPath());
}

TEST(KOpenSavePanel, SavePanelAnsweredByTheUser) {
    REQUIRE_DISPLAY();
    TemporaryDirectory directory;
    KSmartPtr<KSavePanel> panel = KSavePanel::savePanel();
    panel->setDirectory(S(directory.path("")));
    panel->setFileName(S("Record"), S("txt"));
    QString preselected;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    answerDialog([&](QFileDialog* dialog) {
        QStringList selected = dialog->selectedFiles();
        preselected = selected.isEmpty() ? QString() : selected.first();
        mode = dialog->acceptMode();
        static_cast<QDialog*>(dialog)->accept();  // as the Open or Save button does
    });
    KSmartPtr<KString> path = panel->runModal();
    EXPECT_EQ(mode, QFileDialog::AcceptSave);
    EXPECT_EQ(preselected.toStdString(), directory.path("Record.txt"));
    EXPECT_EQ(text(path), directory.path("Record.txt"));
    answerDialog([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(panel->runModal());
}

}  // namespace
