#include "mainwindow/VLGroupListTableView.h"

#include "mainwindow/VLGroupListItemDelegate.h"
#include "mainwindow/VLGroupListModel.h"

const char kVLGroupListMimeType[] = "application/vlscanners";
const char kVLServerListMimeType[] = "application/vlservers";

bool vlReadServerDragPayload(const QByteArray&, VLServerDragPayload*) { return false; }

VLGroupListTableView::VLGroupListTableView(QWidget* parent) : VLTableViewWithProperTab(parent) {}
VLGroupListTableView::~VLGroupListTableView() = default;
void VLGroupListTableView::setModel(QAbstractItemModel* model) { VLTableViewWithProperTab::setModel(model); }
VLGroupListModel* VLGroupListTableView::groupModel() const { return qobject_cast<VLGroupListModel*>(model()); }
void VLGroupListTableView::selectScannerView(VLNetScannerView*) {}
void VLGroupListTableView::showContextMenu(QPoint) {}
bool VLGroupListTableView::canDeleteByKey() const { return false; }
void VLGroupListTableView::verticalScrollBarValueChanged(int) {}
void VLGroupListTableView::scrollUpSlot() {}
void VLGroupListTableView::scrollDownSlot() {}
void VLGroupListTableView::deleteSlot() {}
void VLGroupListTableView::renameSlot() {}
void VLGroupListTableView::refreshToggleSlot() {}
void VLGroupListTableView::updateHoverStates() {}
bool VLGroupListTableView::eventFilter(QObject* watched, QEvent* event) {
    return VLTableViewWithProperTab::eventFilter(watched, event);
}
void VLGroupListTableView::mousePressEvent(QMouseEvent* event) { VLTableViewWithProperTab::mousePressEvent(event); }
void VLGroupListTableView::mouseReleaseEvent(QMouseEvent* event) { VLTableViewWithProperTab::mouseReleaseEvent(event); }
void VLGroupListTableView::mouseMoveEvent(QMouseEvent*) {}
void VLGroupListTableView::leaveEvent(QEvent* event) { VLTableViewWithProperTab::leaveEvent(event); }
void VLGroupListTableView::resizeEvent(QResizeEvent* event) { VLTableViewWithProperTab::resizeEvent(event); }
void VLGroupListTableView::dragEnterEvent(QDragEnterEvent*) {}
void VLGroupListTableView::dragMoveEvent(QDragMoveEvent*) {}
void VLGroupListTableView::dragLeaveEvent(QDragLeaveEvent*) {}
void VLGroupListTableView::dropEvent(QDropEvent*) {}
void VLGroupListTableView::selectionChanged(const QItemSelection&, const QItemSelection&) {}
void VLGroupListTableView::updateGeometries() { VLTableViewWithProperTab::updateGeometries(); }
QItemSelectionModel::SelectionFlags VLGroupListTableView::selectionCommand(const QModelIndex& index,
                                                                           const QEvent* event) const {
    return VLTableViewWithProperTab::selectionCommand(index, event);
}
void VLGroupListTableView::saveSelection() {}
void VLGroupListTableView::restoreSelection() {}
void VLGroupListTableView::clearSelectionAndNotify() {}
void VLGroupListTableView::moveDraggedGroupTo(int) {}
void VLGroupListTableView::finishGroupMove(int, int) {}
void VLGroupListTableView::startScrollUpTimer(const QMimeData*) {}
void VLGroupListTableView::startScrollDownTimer(const QMimeData*) {}
void VLGroupListTableView::startScrollTimer(const QMimeData*, bool) {}
void VLGroupListTableView::stopScrollTimer() {}
void VLGroupListTableView::endDrag() {}
bool VLGroupListTableView::canScrollOntoRow(int) const { return false; }
void VLGroupListTableView::autoScrollDecision(const QPoint&, const QMimeData*) {}
void VLGroupListTableView::startGroupDrag(const QPoint&) {}
bool VLGroupListTableView::isOwnGroupPayload(const QMimeData*, QObject*) const { return false; }
int VLGroupListTableView::rowCountOfModel() const { return model() ? model()->rowCount() : 0; }
