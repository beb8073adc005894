/*
 * Paints the label as usual and then a line of the chosen colour over it, from edge to edge at
 * half the height, so any label text lies beneath the line.
 */
#include "widgets/VLLabelSeparator.h"

#include <QPainter>

VLLabelSeparator::VLLabelSeparator(QWidget* parent) : QLabel(parent), m_color(Qt::black) {}

void VLLabelSeparator::setColor(const QColor& color) {
    m_color = color;
    update();
}

void VLLabelSeparator::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    QPainter painter(this);
    painter.save();
    painter.setPen(QPen(QBrush(m_color), 0.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawLine(QPointF(0, lineY()), QPointF(width(), lineY()));
    painter.restore();
}
