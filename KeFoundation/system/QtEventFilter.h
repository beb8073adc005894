// The main-thread end of the bridge between framework work and the Qt event loop. Installed as
// an event filter on the application object, it takes the custom KQtSelectorEvents posted there
// and performs their closures, at once or after a coarse Qt timer for delayed calls.
//
// Lives on the main thread and is used there only, so its pending list needs no lock. Needs no
// moc: it only overrides QObject's virtual event handlers.
#pragma once

#include "core/KObject.h"

#include <QObject>

class KMutableArray;
class QEvent;

class QtEventFilter : public QObject {
public:
    explicit QtEventFilter(QObject* parent = nullptr);
    // Delayed calls that have not fired are dropped and their targets released.
    ~QtEventFilter() override;
    QtEventFilter(const QtEventFilter&) = delete;
    QtEventFilter& operator=(const QtEventFilter&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    // The delayed calls' timers fire here.
    bool event(QEvent* event) override;

private:
    KSmartPtr<KMutableArray> m_pending;  // KQtPendingEvent, in the order they were started
};
