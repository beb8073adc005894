/*
 * Notes each splitter move in a flag and waits for the mouse release that ends the drag, seen
 * through an event filter on the handles.
 */
#include "widgets/VLSplitter.h"

#include <QEvent>

VLSplitter::VLSplitter(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent), m_isMoving(false) {
    connect(this, &QSplitter::splitterMoved, this, &VLSplitter::splitterMoveSlot);
}

void VLSplitter::splitterMoveSlot(int pos, int index) { m_isMoving = true; }

QSplitterHandle* VLSplitter::createHandle() {
    QSplitterHandle* made = QSplitter::createHandle();
    made->installEventFilter(this);
    return made;
}

bool VLSplitter::eventFilter(QObject* watched, QEvent* event) {
    // A release without a move before it emits nothing.
    if (watched == handle(1) && event->type() == QEvent::MouseButtonRelease && m_isMoving) {
        m_isMoving = false;
        Q_EMIT splitterMoveStopped();
    }
    return QObject::eventFilter(watched, event);
}
