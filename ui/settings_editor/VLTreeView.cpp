#include "settings_editor/VLTreeView.h"

#include "settings_editor/VLSettingsTreeModel.h"

namespace {

bool isSection(const QModelIndex& index) {
    KMutableDictionary* node = VLSettingsTreeModel::nodeOfIndex(index);
    KSmartPtr<KObject> items = node ? node->objectForKey(KSTR("__items__")) : nullptr;
    KArray* array = kQueryClass<KArray>(items);
    return array && array->count() > 0;
}

}  // namespace

QItemSelectionModel::SelectionFlags VLTreeView::selectionCommand(const QModelIndex& index, const QEvent* event) const {
    if (!isSection(index))
        return QItemSelectionModel::NoUpdate;
    return QTreeView::selectionCommand(index, event);
}

QModelIndex VLTreeView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex start = currentIndex();
    QModelIndex next = QTreeView::moveCursor(action, modifiers);
    // Pass over group rows; a move that finds no section row beyond them stays where it began.
    for (int guard = 0; next.isValid() && selectionCommand(next) == QItemSelectionModel::NoUpdate; ++guard) {
        if (guard > model()->rowCount() * 4 + 8)
            return start;
        QModelIndex before = next;
        setCurrentIndex(next);
        next = QTreeView::moveCursor(action, modifiers);
        if (next == before)
            return start;
    }
    return next;
}

int VLTreeViewStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                               QStyleHintReturn* returnData) const {
    if (hint == QStyle::SH_ItemView_MovementWithoutUpdatingSelection)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
