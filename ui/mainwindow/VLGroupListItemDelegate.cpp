#include "mainwindow/VLGroupListItemDelegate.h"

#include "mainwindow/VLGroupListModel.h"
#include "mainwindow/VLSidebarItem.h"
#include "mainwindow/VLThemeValues.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QString kEntireCell = QStringLiteral("_entireCell");

QPoint rounded(const QPointF& point) { return QPoint(int(std::lround(point.x())), int(std::lround(point.y()))); }

}  // namespace

VLGroupListItemDelegate::VLGroupListItemDelegate(QObject* parent) : QItemDelegate(parent) {
    vlLoadSidebarPictures();
    addIcon(QStringLiteral("group_all_computers"), 1);
    addIcon(QStringLiteral("group_stored"), 0);
    m_countWidth = QFontMetrics(font()).horizontalAdvance(QStringLiteral("999+"));
}

void VLGroupListItemDelegate::addIcon(const QString& name, int type) {
    const QString folder = QStringLiteral(":/images/new_design/sidebar/");
    m_icons.insert(type, iconNamed(name, folder, false));
    m_selectedIcons.insert(type, iconNamed(name + QStringLiteral("_selected"), folder, false));
}

QFont VLGroupListItemDelegate::font() {
    QFont font = QApplication::font();
    font.setPixelSize(std::max(1, sharedThemeMetric(10)));
    return font;
}

int VLGroupListItemDelegate::nameWidth(int rowWidth, bool withCount) const {
    int width = rowWidth - sharedThemeMetric(11) - sharedThemeMetric(12) - sharedThemeMetric(13) -
                std::max(sharedThemeMetric(4), sharedThemeMetric(1));
    if (withCount)
        width -= sharedThemeMetric(14) + m_countWidth;
    return width;
}

QIcon VLGroupListItemDelegate::iconForType(int type, bool selected) const {
    return (selected ? m_selectedIcons : m_icons).value(type);
}

QVariantMap VLGroupListItemDelegate::hoverState() { return {{kEntireCell, 1}}; }

QSize VLGroupListItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return QSize(-1, sharedThemeMetric(0));
}

void VLGroupListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    painter->save();
    const QRect rect = option.rect;
    painter->setClipRect(rect);
    const QVariantMap row = index.data(kVLGroupListRowRole).toMap();
    const bool selected = option.state & QStyle::State_Selected;
    const int temporary = row.value(QStringLiteral("temporarySelected")).toInt();
    const int entireCell = row.value(kEntireCell).toInt();
    const bool noHover = row.value(QStringLiteral("doNotUseHover")).toBool();

    int state = 0;
    if (selected)
        state = 1;
    else if (entireCell == 1)
        state = 2;
    if (noHover)
        state = 0;
    if (temporary == 10)
        state = 1;
    else if (temporary == 11)
        state = 0;
    painter->fillRect(rect, sharedThemeColor(1, uint16_t(state)));

    const bool selectedLook = (selected && temporary != 11) || temporary == 10;
    const QColor textColor = sharedThemeColor(4, selectedLook ? 1 : 0);

    const double ratio = applicationDevicePixelRatio();
    const int side = int(std::floor(sharedThemeMetric(1) * ratio + 0.5));
    const QIcon icon = iconForType(row.value(kVLGroupListKeyScannerType).toInt(), selectedLook);
    QPixmap pixmap = (!icon.isNull() && side > 0) ? icon.pixmap(side, side) : QPixmap();
    if (!pixmap.isNull()) {
        pixmap = pixmap.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        pixmap.setDevicePixelRatio(ratio);
        const int h = int(pixmap.height() / pixmap.devicePixelRatio());
        const int x = rect.left() + sharedThemeMetric(11) +
                      (std::max(sharedThemeMetric(4), sharedThemeMetric(1)) - sharedThemeMetric(1)) / 2;
        painter->drawPixmap(x, rect.top() + (rect.height() - h) / 2, pixmap);
    }

    painter->setFont(font());
    painter->setPen(textColor);
    const int nameLeft = rect.left() + sharedThemeMetric(11) + std::max(sharedThemeMetric(4), sharedThemeMetric(1)) +
                         sharedThemeMetric(13);
    const QRect nameRect(QPoint(nameLeft, rect.top()), QPoint(rect.right() - sharedThemeMetric(12), rect.bottom()));
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, row.value(kVLGroupListKeyName).toString());

    const int count = row.value(kVLGroupListKeyServerCount).toInt();
    if (count > 0) {
        QFont countFont = painter->font();
        countFont.setPixelSize(std::max(1, sharedThemeMetric(2)));
        painter->setFont(countFont);
        const QString text = count > 999 ? QStringLiteral("999+") : QString::number(count);
        const QRect countRect(QPoint(rect.right() - sharedThemeMetric(12) - m_countWidth, rect.top()),
                              QPoint(rect.right() - sharedThemeMetric(12) - 1, rect.bottom()));
        painter->drawText(countRect, Qt::AlignRight | Qt::AlignVCenter, text);
    }
    painter->restore();
}

bool VLGroupListItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem&,
                                          const QModelIndex& index) {
    auto* groups = qobject_cast<VLGroupListModel*>(model);
    if (!groups || !index.isValid())
        return false;
    const QVariantMap row = index.data(kVLGroupListRowRole).toMap();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            const QPoint pos = rounded(mouse->localPos());
            m_pressX = pos.x();
            m_pressY = pos.y();
        } else {
            m_pressX = m_pressY = -1;
        }
        QVariantMap state = row;
        state.insert(kEntireCell, 2);
        groups->setCellTransientState(index.row(), index.column(), state);
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        QVariantMap state = row;
        state.insert(kEntireCell, 1);
        const QString uid = row.value(kVLGroupListKeyScannerUID).toString();
        if (row.value(kEntireCell).toInt() == 2)
            groups->scannerCellClicked(index);
        const QPoint pos = rounded(mouse->localPos());
        if (mouse->button() == Qt::RightButton && m_pressX >= 0 && pos == QPoint(m_pressX, m_pressY))
            Q_EMIT groups->contextMenuRequested(pos);
        m_pressX = m_pressY = -1;
        const QVariantMap now = groups->index(index.row(), index.column()).data(kVLGroupListRowRole).toMap();
        if (now.value(kVLGroupListKeyScannerUID).toString() == uid)
            groups->setCellTransientState(index.row(), index.column(), state);
        Q_EMIT updateHoverStatesRequested();
        break;
    }
    case QEvent::Leave:
        m_pressX = m_pressY = -1;
        break;
    default:
        break;
    }
    return false;
}
