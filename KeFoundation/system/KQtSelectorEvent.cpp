#include "system/KQtSelectorEvent.h"

KQtSelectorEvent::KQtSelectorEvent(KSelector* selector, double delay)
    : QEvent(eventType()), m_selector(selector), m_delay(delay) {
    if (m_selector)
        m_selector->retainTarget();
}

KQtSelectorEvent::~KQtSelectorEvent() {
    if (m_selector)
        m_selector->releaseTarget();
}

QEvent::Type KQtSelectorEvent::eventType() {
    // Registered once for the life of the process; Qt's registration is thread-safe and so is
    // this initialisation.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}
