/*
 * Pairs one retainTarget at construction with one releaseTarget at destruction; a null selector
 * skips both.
 */
#include "system/KQtPendingEvent.h"

KQtPendingEvent::KQtPendingEvent(KSelector* selector, int32_t timerId) : m_selector(selector), m_timerId(timerId) {
    if (m_selector)
        m_selector->retainTarget();
}

KQtPendingEvent::~KQtPendingEvent() {
    if (m_selector)
        m_selector->releaseTarget();
}
