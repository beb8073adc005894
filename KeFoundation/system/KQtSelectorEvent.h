// The Qt event that carries a closure to the main thread: posted to the application object and
// taken there by QtEventFilter.
#pragma once

#include "core/KObject.h"
#include "core/KSelector.h"

#include <QEvent>

class KQtSelectorEvent : public QEvent {
public:
    // Retains the closure and its target until the event is destroyed (after delivery, or with
    // the application's queue). A delay above 0 asks for a timer; -1 performs on delivery.
    KQtSelectorEvent(KSelector* selector, double delay);
    ~KQtSelectorEvent() override;
    KQtSelectorEvent(const KQtSelectorEvent&) = delete;
    KQtSelectorEvent& operator=(const KQtSelectorEvent&) = delete;

    // The process's custom event type, registered with Qt on first use.
    static QEvent::Type eventType();

    KSelector* selector() const { return m_selector; }
    double delay() const { return m_delay; }

private:
    const KSmartPtr<KSelector> m_selector;
    const double m_delay;
};
