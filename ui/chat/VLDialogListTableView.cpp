#include "chat/VLDialogListTableView.h"

#include "chat/VLChatDialog.h"
#include "chat/VLDialogListDelegateList.h"
#include "chat/VLDialogListModel.h"
#include "system/KLocalize.h"

#include <QCursor>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

VLDialogListTableView::VLDialogListTableView(QWidget* parent)
    : QTableView(parent), m_delegate(new VLDialogListDelegateList()) {
    setAttribute(Qt::WA_MouseTracking, true);
    setShowGrid(false);
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setItemDelegate(m_delegate);
    connect(m_delegate, &VLDialogListDelegateList::updateHoverStatesRequested, this,
            &VLDialogListTableView::updateHoverStates);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            &VLDialogListTableView::verticalScrollBarValueChanged);
    installEventFilter(this);
}

VLDialogListTableView::~VLDialogListTableView() {
    setItemDelegate(nullptr);
    delete m_delegate;
}

VLDialogListModel* VLDialogListTableView::listModel() const { return qobject_cast<VLDialogListModel*>(model()); }

void VLDialogListTableView::selectRowForDialog(VLChatDialog* dialog) {
    if (!dialog) {
        clearSelectionAndNotify();
        return;
    }
    VLDialogListModel* list = listModel();
    if (!list || !selectionModel())
        return;
    const QModelIndex index = list->indexForDialogUid(qStringFromKString(dialog->chatUID()));
    m_selectionByView = true;
    if (!index.isValid()) {
        selectionModel()->clearSelection();
    } else {
        selectionModel()->select(index, QItemSelectionModel::Select);
        if (index.row() == list->rowCount() - 1)
            scrollToBottom();
        else
            scrollTo(index, QAbstractItemView::EnsureVisible);
    }
    m_selectionByView = false;
}

void VLDialogListTableView::clearSelectionAndNotify() {
    if (!selectionModel()) {
        clearSelection();
        return;
    }
    const QItemSelection previous = selectionModel()->selection();
    clearSelection();
    selectionChanged(QItemSelection(), previous);
}

void VLDialogListTableView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    VLDialogListModel* list = listModel();
    if (list && selectionModel())
        list->applySelection(selected.indexes(), deselected.indexes());
    if (m_selectionByView) {
        if (list)
            list->rememberSelection();
        m_selectionByView = false;
    }
}

QItemSelectionModel::SelectionFlags VLDialogListTableView::selectionCommand(const QModelIndex& index,
                                                                            const QEvent*) const {
    if (model() && (index.row() < 0 || index.row() >= model()->rowCount()))
        return QItemSelectionModel::NoUpdate;
    m_selectionByView = true;
    return QTableView::selectionCommand(index, nullptr);
}

void VLDialogListTableView::mouseMoveEvent(QMouseEvent* event) {
    if (event->type() != QEvent::MouseMove)
        return;
    VLDialogListModel* list = listModel();
    const QModelIndex index = indexAt(event->localPos().toPoint());
    if (index.row() != m_hoveredRow) {
        if (list && m_hoveredRow >= 0)
            list->resetCellState(m_hoveredRow, 0);
        m_hoveredRow = index.row();
    }
    if (!index.isValid() || !list)
        return;
    QVariantMap row = index.data().toMap();
    row.insert(QStringLiteral("_entireCell"), 1);
    list->mergeCellState(index.row(), index.column(), row);
}

void VLDialogListTableView::leaveEvent(QEvent* event) {
    if (VLDialogListModel* list = listModel())
        if (m_hoveredRow >= 0)
            list->resetCellState(m_hoveredRow, 0);
    QTableView::leaveEvent(event);
}

void VLDialogListTableView::verticalScrollBarValueChanged(int) {
    const QPoint pos = viewport()->mapFromGlobal(QCursor::pos());
    QMouseEvent move(QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    mouseMoveEvent(&move);
}

void VLDialogListTableView::updateHoverStates() {
    VLDialogListModel* list = listModel();
    if (!list)
        return;
    const QPoint pos = viewport()->mapFromGlobal(QCursor::pos());
    const QModelIndex index = indexAt(pos);
    const int rows = list->rowCount();
    for (int row = 0; row < rows; ++row)
        list->resetCellState(row, 0);
    if (!QRect(0, 0, width(), height()).contains(pos))
        return;
    m_hoveredRow = index.row();
    if (index.row() >= 0 && index.column() >= 0) {
        for (int row = 0; row < rows; ++row) {
            QVariantMap state;
            state.insert(QStringLiteral("_entireCell"), row == index.row() ? 1 : 0);
            list->mergeCellState(row, index.column(), state);
        }
    }
    list->update();
}

void VLDialogListTableView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        setFocus(Qt::OtherFocusReason);
    if (!indexAt(event->localPos().toPoint()).isValid())
        clearSelectionAndNotify();
    QTableView::mousePressEvent(event);
}

bool VLDialogListTableView::eventFilter(QObject* object, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        Q_EMIT escapePressedSignal();
    return QTableView::eventFilter(object, event);
}

void VLDialogListTableView::resizeEvent(QResizeEvent* event) {
    const int width = viewport()->width();
    if (VLDialogListModel* list = listModel())
        list->setTableWidth(width);
    setColumnWidth(0, width);
    QTableView::resizeEvent(event);
    reselectRememberedRows();
    Q_EMIT resizeSignal();
}

void VLDialogListTableView::reselectRememberedRows() {
    VLDialogListModel* list = listModel();
    if (!list || !selectionModel())
        return;
    QModelIndex last;
    for (int row : list->rowsToReselect()) {
        last = list->index(row, 0);
        selectionModel()->select(last, QItemSelectionModel::Select);
    }
    if (m_reselectCurrent && last.isValid())
        selectionModel()->setCurrentIndex(last, QItemSelectionModel::Select);
}

void VLDialogListTableView::updateGeometries() {
    QTableView::updateGeometries();
    verticalScrollBar()->setSingleStep(10);
}
