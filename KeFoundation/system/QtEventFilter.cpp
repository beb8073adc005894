#include "system/QtEventFilter.h"

#include "core/KArray.h"
#include "core/KDebug.h"
#include "core/KSelector.h"
#include "system/KQtPendingEvent.h"
#include "system/KQtSelectorEvent.h"

#include <QEvent>
#include <QTimerEvent>

#include <climits>

namespace {

// Qt timers take whole milliseconds in an int; a delay beyond that is as good as never.
int timerMilliseconds(double seconds) {
    const double milliseconds = seconds * 1000.0;
    if (!(milliseconds < static_cast<double>(INT_MAX)))
        return INT_MAX;
    return static_cast<int>(milliseconds);
}

}  // namespace

QtEventFilter::QtEventFilter(QObject* parent) : QObject(parent), m_pending(KMutableArray::array()) {
    KQtSelectorEvent::eventType();
}

QtEventFilter::~QtEventFilter() {
    if (debugVerbose())
        debugPrint("[%p] destroy QtEventFilter", this);
    m_pending = nullptr;
}

bool QtEventFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != KQtSelectorEvent::eventType())
        return QObject::eventFilter(watched, event);
    KQtSelectorEvent* posted = static_cast<KQtSelectorEvent*>(event);
    KSelector* selector = posted->selector();
    if (!selector)
        return true;
    if (posted->delay() > 0) {
        // Coarse: Qt may batch the wake-ups of timers that need not be exact.
        const int timerId = startTimer(timerMilliseconds(posted->delay()), Qt::CoarseTimer);
        if (timerId)
            m_pending->addObject(kNew<KQtPendingEvent>(selector, timerId));
        return true;
    }
    selector->perform();
    return true;
}

bool QtEventFilter::event(QEvent* event) {
    // Other events (deferred deletion, queued calls) are the QObject's own.
    if (event->type() != QEvent::Timer)
        return QObject::event(event);
    const int timerId = static_cast<QTimerEvent*>(event)->timerId();
    for (uint64_t i = 0; i < m_pending->count(); ++i) {
        KSmartPtr<KQtPendingEvent> pending = m_pending->objectOfClassAtIndex<KQtPendingEvent>(i);
        if (!pending || pending->timerId() != timerId)
            continue;
        killTimer(timerId);
        m_pending->removeObjectAtIndex(i);
        pending->selector()->perform();
        return true;
    }
    return true;
}
