#include "mainwindow/VLGroupListTableView.h"

#include "mainwindow/VLGroupListItemDelegate.h"
#include "mainwindow/VLGroupListModel.h"
#include "mainwindow/VLServerListView.h"

#include "core/KLog.h"
#include "serverlist/VLNetScannerStored.h"
#include "serverlist/VLServerList.h"
#include "system/KLocalize.h"

#include <QAction>
#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

const char kVLGroupListMimeType[] = "application/vlscanners";
const char kVLServerListMimeType[] = "application/vlservers";

namespace {

const char kModule[] = "GroupListTable";

QPoint rounded(const QPointF& point) { return QPoint(int(std::lround(point.x())), int(std::lround(point.y()))); }

// A scroll bar of the view's own, shown only while the rows do not fit.
class VLGroupListScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;
};

}  // namespace

bool vlReadServerDragPayload(const QByteArray& bytes, VLServerDragPayload* payload) {
    QDataStream stream(bytes);
    QString source;
    qint32 count = 0;
    stream >> source >> count;
    if (stream.status() != QDataStream::Ok || count < 0 || count > kVLMaxDroppedServers)
        return false;
    // Each UID takes at least its four length bytes: a count beyond what the bytes can hold is a lie.
    if (qint64(count) * 4 > qint64(bytes.size()))
        return false;
    QList<QString> servers;
    servers.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        QString uid;
        stream >> uid;
        if (stream.status() != QDataStream::Ok)
            return false;
        servers.append(uid);
    }
    payload->sourceUID = source;
    payload->servers = servers;
    return true;
}

VLGroupListTableView::VLGroupListTableView(QWidget* parent) : VLTableViewWithProperTab(parent) {
    setMouseTracking(true);
    setShowGrid(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setAcceptDrops(true);
    installEventFilter(this);

    auto* bar = new VLGroupListScrollBar(Qt::Vertical, this);
    bar->hide();
    connect(bar, &QScrollBar::rangeChanged, bar, [bar](int, int max) { bar->setVisible(max > 0); });
    setVerticalScrollBar(bar);
    connect(bar, &QScrollBar::valueChanged, this, &VLGroupListTableView::verticalScrollBarValueChanged);

    horizontalHeader()->setStretchLastSection(true);

    m_delegate = new VLGroupListItemDelegate();
    connect(m_delegate, &VLGroupListItemDelegate::updateHoverStatesRequested, this,
            &VLGroupListTableView::updateHoverStates);
    setItemDelegate(m_delegate);

    m_scrollTimer = new QTimer(this);

    m_refreshAction = new QAction(klocalizeQString("Refresh", "[qt] Refresh - scanner context menu"), this);
    connect(m_refreshAction, &QAction::triggered, this, &VLGroupListTableView::refreshToggleSlot);
    m_stopAction = new QAction(klocalizeQString("Stop", "[qt] Refresh - scanner context menu"), this);
    connect(m_stopAction, &QAction::triggered, this, &VLGroupListTableView::refreshToggleSlot);
    m_renameAction = new QAction(klocalizeQString("Rename...", "[qt] Rename - scanner context menu"), this);
    connect(m_renameAction, &QAction::triggered, this, &VLGroupListTableView::renameSlot);
    m_deleteAction = new QAction(klocalizeQString("Delete", "[qt] Delete - scanner context menu"), this);
    connect(m_deleteAction, &QAction::triggered, this, &VLGroupListTableView::deleteSlot);
    m_separator = new QAction(this);
    m_separator->setSeparator(true);
    m_renameAction->setEnabled(false);
    m_deleteAction->setEnabled(false);
    addAction(m_renameAction);
    addAction(m_deleteAction);
}

VLGroupListTableView::~VLGroupListTableView() {
    stopScrollTimer();
    setItemDelegate(nullptr);
    delete m_delegate;
}

void VLGroupListTableView::setModel(QAbstractItemModel* model) { VLTableViewWithProperTab::setModel(model); }

VLGroupListModel* VLGroupListTableView::groupModel() const { return qobject_cast<VLGroupListModel*>(model()); }

int VLGroupListTableView::rowCount() const { return model() ? model()->rowCount() : 0; }

// ---- Hover.

void VLGroupListTableView::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & Qt::LeftButton) && m_hasPressPos) {
        startGroupDrag(rounded(event->localPos()));
        return;
    }
    VLGroupListModel* groups = groupModel();
    if (!groups)
        return;
    const QModelIndex idx = indexAt(rounded(event->localPos()));
    if (idx.row() != m_hoveredRow) {
        if (m_hoveredRow != -1)
            groups->clearCellTransientState(m_hoveredRow, 0);
        m_hoveredRow = idx.row();
    }
    if (idx.isValid())
        groups->setCellTransientState(idx.row(), idx.column(), VLGroupListItemDelegate::hoverState());
}

void VLGroupListTableView::leaveEvent(QEvent* event) {
    if (m_hoveredRow != -1 && groupModel())
        groupModel()->clearCellTransientState(m_hoveredRow, 0);
    VLTableViewWithProperTab::leaveEvent(event);
}

void VLGroupListTableView::updateHoverStates() {
    VLGroupListModel* groups = groupModel();
    if (!groups)
        return;
    const QModelIndex idx = indexAt(viewport()->mapFromGlobal(QCursor::pos()));
    for (int row = 0; row < groups->rowCount(); ++row)
        groups->clearCellTransientState(row, 0);
    m_hoveredRow = idx.row();
    if (idx.isValid())
        for (int row = 0; row < groups->rowCount(); ++row)
            groups->setCellTransientState(row, idx.column(),
                                          {{QStringLiteral("_entireCell"), row == idx.row() ? 1 : 0}});
    groups->reload();
}

void VLGroupListTableView::verticalScrollBarValueChanged(int) {
    QMouseEvent move(QEvent::MouseMove, viewport()->mapFromGlobal(QCursor::pos()), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    mouseMoveEvent(&move);
}

// ---- Selection.

void VLGroupListTableView::keyboardSearch(const QString& search) { (void)search; }

void VLGroupListTableView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (vlCanEditGroupsCheck()()) {
            m_pressPos = rounded(event->localPos());
            m_hasPressPos = true;
        }
        setFocus(Qt::OtherFocusReason);
    }
    VLTableViewWithProperTab::mousePressEvent(event);
}

void VLGroupListTableView::mouseReleaseEvent(QMouseEvent* event) {
    m_hasPressPos = false;
    VLTableViewWithProperTab::mouseReleaseEvent(event);
}

QItemSelectionModel::SelectionFlags VLGroupListTableView::selectionCommand(const QModelIndex& index,
                                                                           const QEvent*) const {
    if (index.row() < 0 || index.row() >= rowCount())
        return QItemSelectionModel::NoUpdate;
    m_saveSelectionFlag = true;
    return VLTableViewWithProperTab::selectionCommand(index, nullptr);
}

void VLGroupListTableView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    logMessage(kModule, this, kLogDebug, "selection changed.");
    if (VLGroupListModel* groups = groupModel())
        groups->selectionChanged(selected.indexes(), deselected.indexes());
    if (m_saveSelectionFlag) {
        logMessage(kModule, this, kLogDebug, "user generated, save selection.");
        saveSelection();
        m_saveSelectionFlag = false;
    }
}

void VLGroupListTableView::saveSelection() {
    logMessage(kModule, this, kLogDebug, "saving current selection.");
    if (VLGroupListModel* groups = groupModel())
        groups->saveSelection();
}

void VLGroupListTableView::selectScannerView(VLNetScannerView* view) {
    VLGroupListModel* groups = groupModel();
    if (!groups)
        return;
    m_saveSelectionFlag = true;
    if (view) {
        KSmartPtr<VLNetScanner> scanner = view->scanner();
        const QModelIndex index = groups->indexForUID(scanner ? scanner->uid() : nullptr);
        if (index.isValid()) {
            selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            if (index.row() == rowCount() - 1)
                scrollToBottom();
            else
                scrollTo(index);
        }
    } else {
        clearSelectionAndNotify();
    }
    m_saveSelectionFlag = false;
}

void VLGroupListTableView::clearSelectionAndNotify() {
    logMessage(kModule, this, kLogDebug, "clearing selection.");
    const QItemSelection kept = selectionModel() ? selectionModel()->selection() : QItemSelection();
    // Quiet while clearing, so that the handler below runs once, with the selection kept.
    const QSignalBlocker blocker(selectionModel());
    clearSelection();
    selectionChanged(QItemSelection(), kept);
}

void VLGroupListTableView::restoreSelection() {
    VLGroupListModel* groups = groupModel();
    if (!groups || !selectionModel())
        return;
    const QModelIndexList indexes = groups->savedSelectionIndexes();
    for (const QModelIndex& index : indexes)
        selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (!indexes.isEmpty())
        selectionModel()->setCurrentIndex(indexes.last(), QItemSelectionModel::NoUpdate);
}

void VLGroupListTableView::resizeEvent(QResizeEvent* event) {
    const int w = viewport()->width();
    if (VLGroupListModel* groups = groupModel())
        groups->setNameWidths(m_delegate->nameWidth(w, true), m_delegate->nameWidth(w, false));
    VLTableViewWithProperTab::resizeEvent(event);
    restoreSelection();
}

void VLGroupListTableView::updateGeometries() {
    VLTableViewWithProperTab::updateGeometries();
    verticalScrollBar()->setSingleStep(10);
}

// ---- Dragging a group within the list.

void VLGroupListTableView::startGroupDrag(const QPoint& pos) {
    if ((pos - m_pressPos).manhattanLength() <= QApplication::startDragDistance())
        return;
    VLGroupListModel* groups = groupModel();
    const QModelIndex idx = indexAt(m_pressPos);
    if (!groups || !idx.isValid())
        return;
    m_sourceRow = idx.row();
    if (idx.data(kVLGroupListRowRole).toMap().value(kVLGroupListKeyScannerType).toInt() == 1)
        return;
    groups->setGroupMoveActive(true);
    m_targetRow = m_sourceRow;
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << qint32(m_sourceRow);
    }
    auto* mime = new QMimeData();
    mime->setData(QString::fromLatin1(kVLGroupListMimeType), bytes);
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    m_groupDrag = true;
    drag->exec(Qt::MoveAction);
    m_groupDrag = false;
    const int from = m_sourceRow;
    const int to = m_targetRow;
    endDrag();
    finishGroupMove(from, to);
    updateHoverStates();
    m_hasPressPos = false;
}

void VLGroupListTableView::endDrag() {
    stopScrollTimer();
    if (VLGroupListModel* groups = groupModel()) {
        groups->setGroupMoveActive(false);
        groups->setServerDropActive(false);
    }
}

void VLGroupListTableView::finishGroupMove(int from, int to) {
    VLGroupListModel* groups = groupModel();
    if (!groups)
        return;
    from = groups->validRow(from);
    to = groups->validRow(to);
    if (to == -1) {
        KSmartPtr<VLServerList> list = groups->serverList();
        KSmartPtr<KMutableArray> scanners = list ? list->scanners() : nullptr;
        to = scanners ? int(scanners->count()) - 1 : -1;
    }
    if (from != to)
        Q_EMIT moveRowSignal(from, to);
}

void VLGroupListTableView::moveDraggedGroupTo(int row) {
    if (row < 0 || row == m_targetRow)
        return;
    if (VLGroupListModel* groups = groupModel())
        groups->temporaryMove(m_sourceRow, row);
    m_targetRow = row;
}

bool VLGroupListTableView::isOwnGroupPayload(const QMimeData* mime, QObject* source) const {
    return mime && source == this && mime->hasFormat(QString::fromLatin1(kVLGroupListMimeType));
}

// ---- Drag and drop events.

void VLGroupListTableView::dragEnterEvent(QDragEnterEvent* event) {
    logMessage(kModule, this, kLogDebug, "drag enter event.");
    VLGroupListModel* groups = groupModel();
    const QMimeData* mime = event->mimeData();
    if (groups && isOwnGroupPayload(mime, event->source())) {
        event->accept();
        groups->setGroupMoveActive(true);
    } else if (groups && mime && mime->hasFormat(QString::fromLatin1(kVLServerListMimeType))) {
        event->accept();
        groups->setServerDropActive(true);
    } else {
        event->ignore();
    }
}

void VLGroupListTableView::dragMoveEvent(QDragMoveEvent* event) {
    VLGroupListModel* groups = groupModel();
    const QMimeData* mime = event->mimeData();
    if (!groups || !mime) {
        event->ignore();
        return;
    }
    if (isOwnGroupPayload(mime, event->source())) {
        if (!rect().contains(mapFromGlobal(QCursor::pos()))) {
            stopScrollTimer();
            event->ignore();
            return;
        }
        int row = rowAt(event->pos().y());
        const QModelIndex target = indexAt(event->pos());
        if (!target.isValid() ||
            target.data(kVLGroupListRowRole).toMap().value(kVLGroupListKeyScannerType).toInt() == 1) {
            stopScrollTimer();
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        if (row < 0 || row >= rowCount())
            row = rowCount() - 1;
        moveDraggedGroupTo(row);
        autoScrollDecision(event->pos(), mime);
        return;
    }
    if (mime->hasFormat(QString::fromLatin1(kVLServerListMimeType))) {
        const int row = rowAt(event->pos().y());
        VLServerDragPayload payload;
        const bool read = vlReadServerDragPayload(mime->data(QString::fromLatin1(kVLServerListMimeType)), &payload);
        const QVariantMap map = indexAt(event->pos()).data(kVLGroupListRowRole).toMap();
        const QString targetUID = map.value(kVLGroupListKeyScannerUID).toString();
        const int targetType = map.value(kVLGroupListKeyScannerType).toInt();
        if (read && !targetUID.isEmpty() && !payload.sourceUID.isEmpty() && targetType != 1 &&
            targetUID != payload.sourceUID) {
            event->acceptProposedAction();
            groups->setHighlightedRow(row);
            autoScrollDecision(event->pos(), mime);
        } else {
            event->ignore();
            groups->setHighlightedRow(-1);
            stopScrollTimer();
        }
        return;
    }
    event->ignore();
}

void VLGroupListTableView::dragLeaveEvent(QDragLeaveEvent*) {
    logMessage(kModule, this, kLogDebug, "drag leave event.");
    stopScrollTimer();
}

void VLGroupListTableView::dropEvent(QDropEvent* event) {
    VLGroupListModel* groups = groupModel();
    const QMimeData* mime = event->mimeData();
    if (!groups || !mime) {
        event->ignore();
        return;
    }
    if (isOwnGroupPayload(mime, event->source())) {
        event->acceptProposedAction();
        return;
    }
    if (!mime->hasFormat(QString::fromLatin1(kVLServerListMimeType))) {
        event->ignore();
        return;
    }
    VLServerDragPayload payload;
    const bool read = vlReadServerDragPayload(mime->data(QString::fromLatin1(kVLServerListMimeType)), &payload);
    const QModelIndex index = indexAt(event->pos());
    const QString targetUID = index.data(kVLGroupListRowRole).toMap().value(kVLGroupListKeyScannerUID).toString();
    if (!read) {
        logMessage(kModule, this, kLogDebug, "refusing a drop whose payload does not read or holds too many entries.");
    }
    if (!read || !index.isValid() || targetUID.isEmpty() || targetUID == payload.sourceUID ||
        payload.servers.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    Q_EMIT serversDroppedSignal(payload.servers, payload.sourceUID, targetUID);
    updateHoverStates();
    groups->setServerDropActive(false);
}

// ---- Auto-scroll.

void VLGroupListTableView::autoScrollDecision(const QPoint& pos, const QMimeData* payload) {
    const int y = pos.y();
    const int h = height();
    const int m = autoScrollMargin();
    if (y < m)
        startScrollUpTimer(payload);
    else if (y > h - m)
        startScrollDownTimer(payload);
    else
        stopScrollTimer();
}

void VLGroupListTableView::startScrollUpTimer(const QMimeData* payload) { startScrollTimer(payload, true); }

void VLGroupListTableView::startScrollDownTimer(const QMimeData* payload) { startScrollTimer(payload, false); }

void VLGroupListTableView::startScrollTimer(const QMimeData* payload, bool up) {
    if (m_scrollTimer->isActive())
        return;
    delete m_scrollPayload;
    m_scrollPayload = new QMimeData();
    for (const QString& format : payload->formats())
        m_scrollPayload->setData(format, payload->data(format));
    connect(m_scrollTimer, &QTimer::timeout, this,
            up ? &VLGroupListTableView::scrollUpSlot : &VLGroupListTableView::scrollDownSlot);
    m_scrollTimer->start(300);
}

void VLGroupListTableView::stopScrollTimer() {
    if (!m_scrollTimer || !m_scrollTimer->isActive())
        return;
    m_scrollTimer->stop();
    disconnect(m_scrollTimer, &QTimer::timeout, this, nullptr);
    delete m_scrollPayload;
    m_scrollPayload = nullptr;
}

bool VLGroupListTableView::canScrollOntoRow(int row) const {
    if (!m_scrollPayload || row < 0 || row >= rowCount())
        return false;
    const QVariantMap map = model()->index(row, 0).data(kVLGroupListRowRole).toMap();
    if (m_groupDrag)
        return map.value(kVLGroupListKeyScannerType).toInt() != 1;
    VLServerDragPayload payload;
    if (!vlReadServerDragPayload(m_scrollPayload->data(QString::fromLatin1(kVLServerListMimeType)), &payload))
        return false;
    const QString uid = map.value(kVLGroupListKeyScannerUID).toString();
    return !uid.isEmpty() && !payload.sourceUID.isEmpty() && uid != payload.sourceUID;
}

void VLGroupListTableView::scrollUpSlot() {
    const int row = rowAt(0) - 1;
    if (!canScrollOntoRow(row)) {
        stopScrollTimer();
        return;
    }
    scrollTo(model()->index(row, 0));
    if (m_groupDrag)
        moveDraggedGroupTo(row);
    else if (VLGroupListModel* groups = groupModel())
        groups->setHighlightedRow(row);
}

void VLGroupListTableView::scrollDownSlot() {
    int row = rowAt(height());
    if (row == m_targetRow)
        ++row;
    if (!canScrollOntoRow(row)) {
        stopScrollTimer();
        return;
    }
    if (row >= rowCount())
        return;
    scrollTo(model()->index(row, 0));
    if (m_groupDrag)
        moveDraggedGroupTo(row);
    else if (VLGroupListModel* groups = groupModel())
        groups->setHighlightedRow(row);
}

// ---- Context menu.

void VLGroupListTableView::showContextMenu(QPoint pos) {
    VLGroupListModel* groups = groupModel();
    if (!groups)
        return;
    const bool rename = groups->canRenameSelected();
    const bool remove = groups->canDeleteSelected();
    const int refresh = groups->refreshState();
    QMenu menu(this);
    if (refresh != 0) {
        menu.addAction(refresh == 2 ? m_stopAction : m_refreshAction);
        menu.addAction(m_separator);
    }
    if (rename)
        menu.addAction(m_renameAction);
    if (remove)
        menu.addAction(m_deleteAction);
    m_renameAction->setEnabled(rename);
    m_deleteAction->setEnabled(remove);
    if (menu.actions().isEmpty())
        return;
    menu.exec(viewport()->mapToGlobal(pos));
}

void VLGroupListTableView::renameSlot() {
    KSmartPtr<VLNetScannerStored> group = groupModel() ? groupModel()->selectedStoredGroup() : nullptr;
    Q_EMIT renameCategorySignal(group.get());
}

void VLGroupListTableView::deleteSlot() {
    KSmartPtr<VLNetScannerStored> group = groupModel() ? groupModel()->selectedStoredGroup() : nullptr;
    Q_EMIT removeScannerSignal(group.get());
}

void VLGroupListTableView::refreshToggleSlot() {
    KSmartPtr<VLNetScannerStored> group = groupModel() ? groupModel()->selectedStoredGroup() : nullptr;
    Q_EMIT toggleScannerRefreshSignal(group.get(), sender() == m_refreshAction);
}

// ---- Keyboard removal.

bool VLGroupListTableView::canDeleteByKey() const {
    // The keys remove a group only where the menu's Delete would: with the permission to edit
    // groups, never "All computers".
    VLGroupListModel* groups = groupModel();
    return groups && groups->canDeleteSelected();
}

bool VLGroupListTableView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        m_deleteDown = key->key() == Qt::Key_Delete;
        m_backspaceDown = key->key() == Qt::Key_Backspace;
    } else if (watched == this && event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool removal = false;
        if (m_backspaceDown && key->key() == Qt::Key_Backspace) {
            m_backspaceDown = false;
            removal = true;
        } else if (m_deleteDown && key->key() == Qt::Key_Delete) {
            m_deleteDown = false;
            removal = true;
        }
        if (removal && canDeleteByKey()) {
            KSmartPtr<VLNetScannerStored> group = groupModel()->selectedStoredGroup();
            Q_EMIT removeScannerSignal(group.get());
        }
    }
    return VLTableViewWithProperTab::eventFilter(watched, event);
}
