#include "chat/VLHistoryListTableView.h"

#include "chat/VLHistoryBottomToTop.h"
#include "chat/VLHistoryListDelegateList.h"
#include "chat/VLHistoryListModel.h"
#include "system/KLocalize.h"

#include <QAction>
#include <QCursor>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

VLHistoryListTableView::VLHistoryListTableView(QWidget* parent)
    : QTableView(parent),
      m_delegate(new VLHistoryListDelegateList()),
      m_autoScrollTimer(new QTimer(this)),
      m_copyAction(new QAction(klocalizeQString("Copy", "[Qt] Chat - context menu"), this)) {
    m_autoScrollTimer->setSingleShot(false);
    setAttribute(Qt::WA_MouseTracking, true);
    setShowGrid(false);
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setItemDelegate(m_delegate);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            &VLHistoryListTableView::verticalScrollBarValueChanged);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &VLHistoryListTableView::verticalScrollBarRangeChanged);
    connect(m_copyAction, &QAction::triggered, this, &VLHistoryListTableView::copySelection);
    addAction(m_copyAction);
}

VLHistoryListTableView::~VLHistoryListTableView() {
    setItemDelegate(nullptr);
    delete m_delegate;
}

void VLHistoryListTableView::setHistoryModel(VLHistoryListModel* model) {
    m_history = model;
    if (setHeaderBottomToTop(verticalHeader(), true)) {
        setModel(model);
        return;
    }
    if (!m_reversed)
        m_reversed = new VLReversedRowsModel(this);
    m_reversed->setSourceModel(model);
    setModel(m_reversed);
}

int VLHistoryListTableView::historyRow(int viewRow) const {
    if (viewRow < 0 || !m_history)
        return -1;
    return m_reversed ? m_history->rowCount() - 1 - viewRow : viewRow;
}

int VLHistoryListTableView::viewRow(int historyRow) const { return this->historyRow(historyRow); }

int VLHistoryListTableView::historyRowAt(int x, int y) const {
    const QModelIndex index = indexAt(QPoint(x, y));
    return index.isValid() ? historyRow(index.row()) : -1;
}

bool VLHistoryListTableView::isAutoScrolling() const { return m_autoScrollTimer->isActive(); }

void VLHistoryListTableView::beginDragSelection(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const int x = qRound(event->localPos().x());
    const int y = qRound(event->localPos().y());
    const int row = historyRowAt(x, y);
    const int scroll = verticalScrollBar()->value();
    m_pressPoint = QPoint(x, y + scroll);
    m_lastDragY = y + scroll;
    m_buttonDown = true;
    m_moved = false;
    if (m_history)
        m_history->setPressPoint(m_pressPoint, row);
    setFocus(Qt::OtherFocusReason);
}

void VLHistoryListTableView::mousePressEvent(QMouseEvent* event) {
    beginDragSelection(event);
    QAbstractItemView::mousePressEvent(event);
}

void VLHistoryListTableView::mouseDoubleClickEvent(QMouseEvent* event) {
    beginDragSelection(event);
    QAbstractItemView::mouseDoubleClickEvent(event);
}

void VLHistoryListTableView::mouseMoveEvent(QMouseEvent* event) {
    if (event->type() != QEvent::MouseMove)
        return;
    m_moved = true;
    if (!m_buttonDown)
        return;
    const int x = qRound(event->localPos().x());
    const int y = qRound(event->localPos().y());
    const int row = historyRowAt(x, y);
    const int contentY = y + verticalScrollBar()->value();
    if (m_history)
        m_history->setDragPoint(QPoint(x, contentY), row);
    const int margin = autoScrollMargin();
    const bool movingUp = contentY < m_lastDragY;
    if (y < 2 * margin && movingUp) {
        startScrollUp();
    } else if (y <= height() - 2 * margin || movingUp) {
        const QPoint cursor = mapFromGlobal(QCursor::pos());
        if (QRect(0, 0, width() - 1, height() - 1).contains(cursor))
            stopAutoScroll();
    } else {
        startScrollDown();
    }
    m_lastDragY = contentY;
}

void VLHistoryListTableView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressPoint = QPoint(-1, -1);
        m_lastDragY = -1;
        m_buttonDown = false;
        stopAutoScroll();
        if (!m_moved && m_history)
            m_history->resetSelection();
    }
    QAbstractItemView::mouseReleaseEvent(event);
}

void VLHistoryListTableView::startScrollUp() {
    if (m_autoScrollTimer->isActive())
        return;
    connect(m_autoScrollTimer, &QTimer::timeout, this, &VLHistoryListTableView::scrollUp);
    m_autoScrollTimer->start(100);
}

void VLHistoryListTableView::startScrollDown() {
    if (m_autoScrollTimer->isActive())
        return;
    connect(m_autoScrollTimer, &QTimer::timeout, this, &VLHistoryListTableView::scrollDown);
    m_autoScrollTimer->start(100);
}

void VLHistoryListTableView::stopAutoScroll() {
    if (!m_autoScrollTimer->isActive())
        return;
    disconnect(m_autoScrollTimer, nullptr, nullptr, nullptr);
    m_autoScrollTimer->stop();
}

void VLHistoryListTableView::scrollUp() {
    QScrollBar* bar = verticalScrollBar();
    const int value = bar->value();
    if (value <= 0) {
        stopAutoScroll();
        return;
    }
    bar->setValue(value < 16 ? 0 : value - 15);
}

void VLHistoryListTableView::scrollDown() {
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(std::min(bar->value() + 15, bar->maximum()));
}

void VLHistoryListTableView::verticalScrollBarValueChanged(int value) {
    // In the viewport's coordinates, as the view's own mouse events are.
    QMouseEvent move(QEvent::MouseMove, viewport()->mapFromGlobal(QCursor::pos()), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    mouseMoveEvent(&move);
    if (m_history)
        m_history->scrollValueChanged(value);
}

void VLHistoryListTableView::verticalScrollBarRangeChanged(int, int max) {
    if (m_history)
        m_history->scrollRangeChanged(max);
}

void VLHistoryListTableView::resizeEvent(QResizeEvent* event) {
    QAbstractItemView::resizeEvent(event);
    const int width = viewport()->width();
    if (m_history) {
        m_history->setViewportWidth(width);
        m_history->setViewportHeight(event->size().height());
    }
    layoutRows();
    setColumnWidth(0, width);
    if (m_history)
        m_history->relayoutSelection();
}

void VLHistoryListTableView::layoutRows() {
    resizeRowsToContents();
    if (!m_history)
        return;
    const int rows = m_history->rowCount();
    QVector<int> tops(rows);
    QVector<int> heights(rows);
    QHeaderView* header = verticalHeader();
    for (int row = 0; row < rows; ++row) {
        const int shown = viewRow(row);
        tops[row] = header->sectionPosition(shown);
        heights[row] = header->sectionSize(shown);
    }
    m_history->setRowGeometry(tops, heights);
    m_history->setContentHeight(header->length());
}

void VLHistoryListTableView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (hint == QAbstractItemView::EnsureVisible)
        return;
    QTableView::scrollTo(index, hint);
}

void VLHistoryListTableView::updateGeometries() {
    QTableView::updateGeometries();
    verticalScrollBar()->setSingleStep(10);
}

void VLHistoryListTableView::showContextMenu(const QPoint& pos) {
    m_copyAction->setEnabled(m_history && m_history->hasSelection());
    QMenu menu(this);
    menu.addAction(m_copyAction);
    // The painter reports the click where the viewport's mouse event had it; mapped through the
    // view itself, the menu would open off by the view's border.
    menu.exec(viewport()->mapToGlobal(pos));
}
