/*
 * Paints the style sheet's background first, then the icon and the text from left to right. The
 * setters only store their values. Each paint also records the icon's size and the text's left
 * edge, so those two hold what the last paint used.
 */
#include "widgets/VLStyledPushButtonWithPixmap.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyleOption>

VLStyledPushButtonWithPixmap::VLStyledPushButtonWithPixmap(QWidget* parent) : QPushButton(parent) {}

void VLStyledPushButtonWithPixmap::setIcon(const QIcon& icon, const QSize& size) {
    m_icon = icon;
    setIconSize(size);
}

// Both overloads hide the base button's setter, so the size given here is kept apart from the base
// class's own icon size.
void VLStyledPushButtonWithPixmap::setIconSize(const QSize& size) { setIconSize(size.width(), size.height()); }

void VLStyledPushButtonWithPixmap::setIconSize(int width, int height) {
    m_iconWidth = width;
    m_iconHeight = height;
}

void VLStyledPushButtonWithPixmap::enterEvent(QEvent* event) {
    m_isHovered = true;
    repaint();
}

void VLStyledPushButtonWithPixmap::leaveEvent(QEvent* event) {
    m_isHovered = false;
    repaint();
}

void VLStyledPushButtonWithPixmap::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    painter.save();
    const QSize size = (m_iconWidth != 0 || m_iconHeight != 0) ? QSize(m_iconWidth, m_iconHeight) : QSize(32, 32);
    const QPixmap pixmap = m_icon.isNull() ? QPixmap() : m_icon.pixmap(size, QIcon::Normal, QIcon::Off);
    const double ratio = pixmap.isNull() ? 1.0 : pixmap.devicePixelRatio();
    // The pixmap's size is in device pixels: 64 at ratio 2 takes 32 in the layout.
    const int iconWidth = pixmap.isNull() ? 0 : int(pixmap.width() / ratio);
    const int iconHeight = pixmap.isNull() ? 0 : int(pixmap.height() / ratio);
    m_lastIconSize = QSize(iconWidth, iconHeight);
    const QRect area = event->rect();
    const int y = iconHeight >= height() ? area.top() : area.top() + (height() - iconHeight) / 2;
    if (!pixmap.isNull())
        painter.drawPixmap(area.left() + 10, y, pixmap);
    // With the area starting at 0, a 32 wide icon puts the text at 58, and no icon puts it at 26.
    m_lastTextLeft = area.left() + 10 + iconWidth + 16;
    painter.drawText(QRect(QPoint(m_lastTextLeft, 0), QPoint(width() - 1, height() - 1)), Qt::AlignVCenter, m_text);
    painter.restore();
}
