#include "mainwindow/VLServerListTableView.h"

#include "core/KArray.h"
#include "core/KString.h"
#include "mainwindow/VLServerListDelegateGrid.h"
#include "mainwindow/VLServerListDelegateList.h"
#include "mainwindow/VLServerListDelegateTable.h"
#include "mainwindow/VLServerListModel.h"

#include <QMenu>
#include <QMimeData>

const char kVLServersMimeType[] = "application/vlservers";
const char kVLTableColumnsStateSetting[] = "tableColumnsState";

VLHeaderProxyStyle::VLHeaderProxyStyle(QStyle* base) : QProxyStyle(base) {}
void VLHeaderProxyStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                       const QWidget* widget) const {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
void VLHeaderProxyStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const {
    QProxyStyle::drawControl(element, option, painter, widget);
}

VLServerListTableView::VLServerListTableView(QWidget* parent) : VLTableViewWithProperTab(parent) {
    m_listDelegate = new VLServerListDelegateList();
    m_gridDelegate = new VLServerListDelegateGrid();
    m_tableDelegate = new VLServerListDelegateTable();
}
VLServerListTableView::~VLServerListTableView() {
    setItemDelegate(nullptr);
    delete m_listDelegate;
    delete m_gridDelegate;
    delete m_tableDelegate;
}
void VLServerListTableView::setViewMode(int mode, bool) { m_viewMode = mode; }
void VLServerListTableView::selectServers(KArray*) {}
void VLServerListTableView::selectServer(KString*) {}
void VLServerListTableView::restoreSelection() {}
void VLServerListTableView::saveColumnWidths() {}
void VLServerListTableView::restoreColumnWidths() {}
void VLServerListTableView::applyColumnSizeHints() {}
void VLServerListTableView::applyColumnVisibility() {}
void VLServerListTableView::fitColumns(int) {}
void VLServerListTableView::restoreSortOrder() {}
VLServerListModel* VLServerListTableView::serverListModel() const { return qobject_cast<VLServerListModel*>(model()); }
QByteArray VLServerListTableView::dragPayload(KString*, const QList<QString>&) { return {}; }
QMimeData* VLServerListTableView::dragMimeData() const { return nullptr; }
QPixmap VLServerListTableView::dragPixmap(int) const { return {}; }
void VLServerListTableView::setModel(QAbstractItemModel* model) { QTableView::setModel(model); }
int VLServerListTableView::sizeHintForColumn(int column) const { return QTableView::sizeHintForColumn(column); }
void VLServerListTableView::keyboardSearch(const QString&) {}
void VLServerListTableView::selectAll() { QTableView::selectAll(); }
void VLServerListTableView::sortIndicatorChangedSlot(int, Qt::SortOrder) {}
void VLServerListTableView::columnResized(int, int, int) {}
void VLServerListTableView::selectAllSlot() { Q_EMIT selectAllSignal(); }
void VLServerListTableView::contextMenuActionSlot() {}
void VLServerListTableView::contextMenuRequestedSlot(const QPoint&) {}
void VLServerListTableView::scrollBarSliderPressed() { m_scrollToSelection = true; }
bool VLServerListTableView::eventFilter(QObject* object, QEvent* event) {
    return QTableView::eventFilter(object, event);
}
void VLServerListTableView::mousePressEvent(QMouseEvent* event) { QTableView::mousePressEvent(event); }
void VLServerListTableView::mouseReleaseEvent(QMouseEvent* event) { QTableView::mouseReleaseEvent(event); }
void VLServerListTableView::mouseMoveEvent(QMouseEvent*) {}
void VLServerListTableView::leaveEvent(QEvent* event) { QTableView::leaveEvent(event); }
void VLServerListTableView::resizeEvent(QResizeEvent* event) { QTableView::resizeEvent(event); }
void VLServerListTableView::dragEnterEvent(QDragEnterEvent* event) { event->ignore(); }
void VLServerListTableView::dragMoveEvent(QDragMoveEvent* event) { event->ignore(); }
void VLServerListTableView::dragLeaveEvent(QDragLeaveEvent*) {}
void VLServerListTableView::dropEvent(QDropEvent* event) { event->ignore(); }
void VLServerListTableView::showEvent(QShowEvent* event) {
    m_shown = true;
    QTableView::showEvent(event);
}
void VLServerListTableView::updateGeometries() { QTableView::updateGeometries(); }
QItemSelectionModel::SelectionFlags VLServerListTableView::selectionCommand(const QModelIndex& index,
                                                                            const QEvent* event) const {
    return QTableView::selectionCommand(index, event);
}
void VLServerListTableView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTableView::selectionChanged(selected, deselected);
}
void VLServerListTableView::closeContextMenu() {}
void VLServerListTableView::scrollToIndex(const QModelIndex&) {}
QItemSelectionModel::SelectionFlags VLServerListTableView::modeSelectionFlags() const {
    return QItemSelectionModel::Select;
}
bool VLServerListTableView::isDelegateButtonPressed() const { return false; }
