// Drives a settings editor sheet as a user does: the control of a settings key on the page shown,
// typing into a field, clicking a section of the section list.
#pragma once

#include "settings_editor/VLSettingsEditorSheet.h"
#include "settings_editor/VLSettingsEditorView.h"
#include "settings_editor/VLTreeView.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace settingseditor {

// The visible control of the key on the page shown now.
template <class Widget>
Widget* control(VLSettingsEditorSheet* sheet, const char* key) {
    for (Widget* widget : sheet->editorView()->findChildren<Widget*>())
        if (widget->property("VLModelKey").toString() == QLatin1String(key) && widget->isVisible())
            return widget;
    return nullptr;
}

inline void type(VLSettingsEditorSheet* sheet, const char* key, const QString& typed) {
    QLineEdit* edit = control<QLineEdit>(sheet, key);
    ASSERT_NE(nullptr, edit) << key;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, typed);
}

// Clicks the section row of that title in the tree; `pump` runs events until its condition holds.
template <class Pump>
void selectSection(VLSettingsEditorSheet* sheet, const QString& title, Pump pump) {
    VLTreeView* tree = sheet->editorView()->treeView();
    QAbstractItemModel* model = tree->model();
    std::function<QModelIndex(const QModelIndex&)> find = [&](const QModelIndex& parent) -> QModelIndex {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            QModelIndex index = model->index(row, 0, parent);
            if (index.data().toString() == title)
                return index;
            QModelIndex below = find(index);
            if (below.isValid())
                return below;
        }
        return QModelIndex();
    };
    QModelIndex index = find(QModelIndex());
    ASSERT_TRUE(index.isValid()) << title.toStdString();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(index).center());
    ASSERT_TRUE(pump([&] { return tree->selectionModel()->isSelected(index); }, 5000)) << title.toStdString();
}

}  // namespace settingseditor
