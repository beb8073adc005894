/*
 * Lays out the text again on each paint, drawing centred lines until the next one would not fit,
 * then elides that last line. The elided state is a result of painting, so after setText it keeps
 * its old value until the repaint.
 */
#include "widgets/VLElidedLabel.h"

#include <QPainter>
#include <QTextLayout>

VLElidedLabel::VLElidedLabel(const QString& text, QWidget* parent) : QFrame(parent), m_elided(false), m_text(text) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void VLElidedLabel::setText(const QString& text) {
    m_text = text;
    update();
}

void VLElidedLabel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QFontMetrics metrics = painter.fontMetrics();
    const int lineSpacing = metrics.lineSpacing();
    int y = 0;
    bool elided = false;
    QTextLayout layout(m_text, painter.font());
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width());
        const QString lineText = m_text.mid(line.textStart(), line.textLength());
        const int advance = metrics.horizontalAdvance(lineText);
        // Stops when no full line would fit below this one: with height 40 and spacing 16, y = 0
        // passes (40 >= 32) and y = 16 stops (40 < 48). A word too wide to wrap stops it as well.
        if (height() < y + 2 * lineSpacing || advance > width()) {
            // The last line that fits, elided to the width; the label is elided when text follows
            // it or the line itself had to be cut.
            const QString last = metrics.elidedText(lineText, Qt::ElideRight, width());
            painter.drawText(QPoint((width() - metrics.horizontalAdvance(last)) / 2 + 3, y + metrics.ascent()), last);
            elided = layout.createLine().isValid() || last != lineText;
            break;
        }
        line.draw(&painter, QPoint((width() - advance) / 2 + 3 - int(line.x()), y));
        y += lineSpacing;
    }
    layout.endLayout();
    if (elided != m_elided) {
        m_elided = elided;
        Q_EMIT elisionChanged(elided);
    }
}
