// The settings editor's section list: group rows (headers without items of their own) can neither
// be selected nor reached with the cursor keys.
#pragma once

#include <QProxyStyle>
#include <QTreeView>

class VLTreeView : public QTreeView {
public:
    explicit VLTreeView(QWidget* parent = nullptr) : QTreeView(parent) {}

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
};

// Moving with the keys goes only to rows whose selection the move changes.
class VLTreeViewStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};
