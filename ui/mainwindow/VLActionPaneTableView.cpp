#include "mainwindow/VLActionPaneTableView.h"

#include "mainwindow/VLActionPaneItemDelegate.h"
#include "mainwindow/VLActionPaneModel.h"
#include "mainwindow/VLThemeValues.h"

#include "system/KLocalize.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {}  // namespace

VLActionPaneTableView::VLActionPaneTableView(QWidget* parent) : QTableView(parent) {
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setShowGrid(false);
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setDragEnabled(false);
    setDropIndicatorShown(false);
    setAutoScroll(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->hide();
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
}

VLActionPaneTableView::~VLActionPaneTableView() = default;

void VLActionPaneTableView::mouseMoveEvent(QMouseEvent* event) {
    if (auto* pane = qobject_cast<VLActionPaneModel*>(model())) {
        const QPoint position(int(std::lround(event->localPos().x())), int(std::lround(event->localPos().y())));
        pane->setHoveredRow(indexAt(position));
    }
    QTableView::mouseMoveEvent(event);
}

void VLActionPaneTableView::leaveEvent(QEvent* event) {
    if (auto* pane = qobject_cast<VLActionPaneModel*>(model()))
        pane->setHoveredRow(QModelIndex());
    QTableView::leaveEvent(event);
}

void VLActionPaneTableView::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    auto* pane = qobject_cast<VLActionPaneModel*>(model());
    if (!pane || pane->rowCount() > 0)
        return;
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.setPen(sharedThemeColor(24, 0));
    painter.drawLine(area.topLeft(), area.topRight());
    QFont font = QApplication::font();
    font.setPixelSize(std::max(1, sharedThemeMetric(23)));
    painter.setFont(font);
    painter.setPen(sharedThemeColor(15, 0));
    KString* message = pane->emptyMessage();
    painter.drawText(area, Qt::AlignCenter, message ? qStringFromKString(message) : QString());
}

void VLActionPaneTableView::resizeEvent(QResizeEvent* event) {
    auto* pane = qobject_cast<VLActionPaneModel*>(model());
    auto* delegate = qobject_cast<VLActionPaneItemDelegate*>(itemDelegate());
    if (pane && delegate) {
        const int width = viewport()->width();
        pane->setTextWidths(VLActionPaneItemDelegate::headerTextWidth(width), delegate->actionTextWidth(width));
    }
    QTableView::resizeEvent(event);
}
