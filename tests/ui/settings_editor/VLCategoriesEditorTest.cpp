#include "settings_editor/VLCategoriesEditor.h"

#include "core/KString.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> namesOf(KArray* names) {
    std::vector<std::string> out;
    for (uint64_t i = 0; i < names->count(); ++i)
        out.push_back(kQueryClass<KString>(names->objectPointerAtIndex(i))->UTF8String());
    return out;
}

}  // namespace

TEST(VLCategoriesEditorTest, NamesAreAddedOnceWhateverTheirCase) {
    VLCategoriesEditor editor({QStringLiteral("Lab")}, {QStringLiteral("Lab"), QStringLiteral("Office")}, nullptr);
    EXPECT_EQ(QStringLiteral("Edit groups"), editor.windowTitle());
    ASSERT_EQ(2, editor.categoriesTable()->rowCount());
    EXPECT_EQ((std::vector<std::string>{"Lab"}), namesOf(editor.selectedCategories()));
    for (const QString& taken : {QStringLiteral("lab"), QStringLiteral("  Office "), QStringLiteral("   ")}) {
        editor.nameEdit()->setText(taken);
        EXPECT_FALSE(editor.addButton()->isEnabled()) << taken.toStdString();
    }
    editor.nameEdit()->setText(QStringLiteral(" Lab, east "));
    ASSERT_TRUE(editor.addButton()->isEnabled());
    QTest::mouseClick(editor.addButton(), Qt::LeftButton);
    EXPECT_EQ(3, editor.categoriesTable()->rowCount());
    EXPECT_TRUE(editor.nameEdit()->text().isEmpty());
    EXPECT_FALSE(editor.addButton()->isEnabled());
    EXPECT_EQ((std::vector<std::string>{"Lab", "Lab, east"}), namesOf(editor.selectedCategories()));
    // Return with text in the field neither adds nor closes.
    editor.show();
    editor.nameEdit()->setText(QStringLiteral("New"));
    QTest::keyClick(editor.nameEdit(), Qt::Key_Return);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(3, editor.categoriesTable()->rowCount());
    editor.nameEdit()->clear();
    QTest::keyClick(editor.nameEdit(), Qt::Key_Return);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(QDialog::Accepted, editor.result());
}

TEST(VLCategoriesEditorTest, UncheckedAndRepeatedNames) {
    VLCategoriesEditor editor({QStringLiteral("A")}, {QStringLiteral("A"), QStringLiteral("A")}, nullptr);
    EXPECT_EQ((std::vector<std::string>{"A"}), namesOf(editor.selectedCategories()));
    for (int row = 0; row < editor.categoriesTable()->rowCount(); ++row)
        editor.categoriesTable()->item(row, 0)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(namesOf(editor.selectedCategories()).empty());
    editor.show();
    QTest::keyClick(editor.categoriesTable(), Qt::Key_Escape);
    EXPECT_EQ(QDialog::Rejected, editor.result());
}
