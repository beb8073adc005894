#include "chat/VLInvitationWidget.h"

#include <QPainter>
#include <QPalette>
#include <QTextOption>

VLInvitationWidget::VLInvitationWidget(QWidget* parent) : QWidget(parent, Qt::WindowFlags()) {
    QFont small = font();
    small.setPointSizeF(8.0);
    setFont(small);
    QPalette colours = palette();
    colours.setBrush(foregroundRole(), QBrush(QColor(QStringLiteral("#9ea0af"))));
    setPalette(colours);
}

VLInvitationWidget::~VLInvitationWidget() = default;

void VLInvitationWidget::setText(const QString& text) {
    m_text = text;
    update();
}

void VLInvitationWidget::setLineColor(const QColor& color) {
    m_lineColor = color;
    update();
}

void VLInvitationWidget::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    const QRectF whole(0, 0, width(), height());
    painter.fillRect(whole, m_lineColor);
    const QRectF inside = whole.adjusted(1, 0, 0, 0);
    // The brush itself, not only its colour: a theme's gradient or texture brush answers black
    // as its colour and would paint the pane black.
    painter.fillRect(inside, palette().brush(backgroundRole()));
    if (!m_text.isNull())
        painter.drawText(inside, m_text, QTextOption(Qt::AlignCenter));
    painter.end();
}
