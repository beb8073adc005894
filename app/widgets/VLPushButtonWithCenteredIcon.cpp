/*
 * Lets the normal push button paint first and then lays its own icon on top. The icon is rendered
 * in device pixels but placed in logical units.
 */
#include "widgets/VLPushButtonWithCenteredIcon.h"

#include "widgets/VLTheme.h"

#include <QPainter>
#include <QStyleOption>

#include <cmath>

VLPushButtonWithCenteredIcon::VLPushButtonWithCenteredIcon(QWidget* parent) : QPushButton(parent) {}

void VLPushButtonWithCenteredIcon::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    if (m_icon.isNull())
        return;
    const double ratio = applicationDevicePixelRatio();
    const QSize size = iconSize();
    // Rounding keeps the nearest size: 15 at ratio 1.25 is 18.75 and gives 19, where a plain cast
    // gives 18.
    const QSize pixels(int(std::lround(size.width() * ratio)), int(std::lround(size.height() * ratio)));
    // A disabled button shows its icon's disabled picture, as Qt's own buttons do.
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    QPixmap pixmap =
        m_icon.pixmap(pixels, mode, QIcon::Off).scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(ratio);
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    painter.save();
    // Centred by the logical icon size: 20 in a width of 100 starts at 40.
    painter.drawPixmap(option.rect.left() + (option.rect.width() - size.width()) / 2,
                       option.rect.top() + (option.rect.height() - size.height()) / 2, pixmap);
    painter.restore();
}
