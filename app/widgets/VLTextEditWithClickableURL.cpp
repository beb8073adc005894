#include "widgets/VLTextEditWithClickableURL.h"

#include <QMouseEvent>

VLTextEditWithClickableURL::VLTextEditWithClickableURL(const QString& text, QWidget* parent)
    : QTextEdit(text, parent), m_pressPosition(-1, -1) {}

void VLTextEditWithClickableURL::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_pressPosition = event->localPos().toPoint();
    QTextEdit::mousePressEvent(event);
}

void VLTextEditWithClickableURL::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (event->localPos().toPoint() == m_pressPosition) {
            const QString anchor = anchorAt(m_pressPosition);
            if (!anchor.isEmpty())
                Q_EMIT urlClicked(anchor);
        }
        m_pressPosition = QPoint(-1, -1);
    }
    QTextEdit::mouseReleaseEvent(event);
}
