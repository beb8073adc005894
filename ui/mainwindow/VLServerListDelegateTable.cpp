/*
 * Paints the table mode's cells and turns a press and release on the star into a click. What
 * stands beside the text comes from the model's user role, either a pixmap or true for the online
 * dot, and kInsetRole gives the space before it. paint draws that decoration itself, moves the
 * rectangle past it and leaves the text to QItemDelegate. The one piece of state is m_starPressed,
 * which a press on a star cell sets and nearly any other event clears.
 */
#include "mainwindow/VLServerListDelegateTable.h"

#include "mainwindow/VLServerListDelegateSupport.h"
#include "mainwindow/VLServerListModel.h"

#include <QEvent>
#include <QPainter>
#include <QPixmap>

#include <cmath>

using namespace VLServerListPictures;

namespace {

// The picture at its logical size: half its pixels on a high-density screen (rescaled to that
// size at the screen's ratio), else its pixels divided by the ratio.
QPixmap logicalPixmap(const QPixmap& source, QSize* logical) {
    // At ratio 2.0 a 32 x 32 picture has the logical size 16 x 16 and keeps 32 device pixels; at
    // 1.5 it is still 16 x 16 but is rescaled to 24.
    const double ratio = screenRatio();
    if (ratio > 1.0) {
        *logical = QSize(source.width() / 2, source.height() / 2);
        const QSize device(static_cast<int>(std::lround(logical->width() * ratio)),
                           static_cast<int>(std::lround(logical->height() * ratio)));
        QPixmap scaled = source.scaled(device, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        return scaled;
    }
    *logical = QSize(static_cast<int>(source.width() / ratio), static_cast<int>(source.height() / ratio));
    // The ratio is set on a copy because the source is const; QPixmap shares its pixels until
    // then, so this is cheap.
    QPixmap copy = source;
    copy.setDevicePixelRatio(ratio);
    return copy;
}

// A star cell is known by having a decoration and no text, the same test by which paint centres a
// picture.
bool isStarCell(const QModelIndex& index) {
    return index.data(Qt::UserRole).isValid() && index.data(Qt::DisplayRole).toString().isEmpty();
}

}  // namespace

VLServerListDelegateTable::VLServerListDelegateTable(QObject* parent) : QItemDelegate(parent) {}

void VLServerListDelegateTable::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    QStyleOptionViewItem copy = option;
    // Keeps QItemDelegate from drawing a focus frame around the single cell.
    copy.state &= ~QStyle::State_HasFocus;
    const QRect& r = option.rect;
    const QVariant display = index.data(Qt::DisplayRole);
    const QVariant deco = index.data(Qt::UserRole);
    if (deco.isValid() && display.toString().isEmpty()) {
        QSize size;
        const QPixmap pixmap = logicalPixmap(deco.value<QPixmap>(), &size);
        // QRect's right() is left + width - 1, hence the + 1. A 16-wide star in a 30-wide cell
        // starts 7 from the left.
        painter->drawPixmap(r.left() + (r.right() - r.left() + 1 - size.width()) / 2,
                            r.top() + (r.bottom() - r.top() + 1 - size.height()) / 2, pixmap);
        return;
    }
    const int indent = index.data(VLServerListModel::kInsetRole).toInt();
    if (indent > 0)
        copy.rect.setLeft(copy.rect.left() + indent);
    int d = 0;
    if (deco.isValid()) {
        const int x = copy.rect.left() + 3;
        if (deco.type() == QVariant::Pixmap) {
            QSize size;
            const QPixmap pixmap = logicalPixmap(deco.value<QPixmap>(), &size);
            painter->drawPixmap(x, r.top() + (r.bottom() - r.top() + 1 - size.height()) / 2, pixmap);
            d = size.width();
        } else if (deco.toBool()) {
            // Integer halves: a metric of 9 gives a radius of 4 and a dot 8 wide.
            const int radius = themeMetric(39) / 2;
            const QColor green = themeColor(23, 0);
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->setPen(green);
            painter->setBrush(green);
            painter->drawEllipse(
                QRectF(x, r.top() + (r.bottom() - r.top() + 1) * 0.5 - radius, 2 * radius, 2 * radius));
            painter->restore();
            d = 2 * radius;
        }
    }
    // With an inset of 8 and a 16-wide picture, the picture starts at 8 + 3 = 11 and the text's
    // rectangle at 8 + 4 + 16 = 28, just past it. Without a decoration the text's rectangle starts
    // at 12.
    copy.rect.setLeft(copy.rect.left() + indent / 2 + d);
    QItemDelegate::paint(painter, copy, index);
}

QSize VLServerListDelegateTable::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QVariant deco = index.data(Qt::UserRole);
    int decoration = 0;
    if (deco.type() == QVariant::Pixmap)
        decoration = deco.value<QPixmap>().width();
    else if (deco.isValid() && deco.toBool())
        decoration = themeMetric(39);
    // QItemDelegate takes the model's size hint where there is one, so a star column with a
    // 16-wide star asks for 30 + 8 + 16 = 54. The height is 25 for every row, whatever the font.
    return {QItemDelegate::sizeHint(option, index).width() + index.data(VLServerListModel::kInsetRole).toInt() +
                decoration,
            25};
}

bool VLServerListDelegateTable::editorEvent(QEvent* event, QAbstractItemModel* model,
                                            const QStyleOptionViewItem& option, const QModelIndex& index) {
    auto* listModel = qobject_cast<VLServerListModel*>(model);
    if (event->type() == QEvent::MouseButtonDblClick) {
        // Qt sends a release after the double click too; with the flag cleared it does not count
        // as another star click.
        m_starPressed = false;
        if (listModel)
            listModel->cellDoubleClicked(index);
        return false;
    }
    if (index.column() == VLServerListModel::StarColumn && isStarCell(index)) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_starPressed = true;
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            if (m_starPressed && listModel)
                listModel->starButtonClicked(index, QStringLiteral("star"));
            // Cleared on every release over a star cell, so one press gives at most one click.
            m_starPressed = false;
            return false;
        }
    }
    // Reached by events on other cells and by those on a star cell that are neither press nor
    // release; each of them cancels a started click.
    m_starPressed = false;
    return QItemDelegate::editorEvent(event, model, option, index);
}
