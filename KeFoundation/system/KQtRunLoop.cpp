/*
 * Turns selector calls into events posted to the Qt application object, with a delay of -1
 * standing for no timer. Both hooks ignore a null selector and meet in postToApplication; only an
 * immediate call on the main thread bypasses the queue.
 */
#include "system/KQtRunLoop.h"

#include "core/KMainThread.h"
#include "core/KSelector.h"
#include "core/KThread.h"
#include "system/KQtSelectorEvent.h"

#include <QCoreApplication>

namespace {

void postToApplication(KSelector* selector, double delay) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    // Qt owns a posted event and deletes it, hence the plain new.
    QCoreApplication::postEvent(application, new KQtSelectorEvent(selector, delay), Qt::NormalEventPriority);
}

}  // namespace

void installQtRunLoopHooks() { setMainThreadHooks(qtPerformSelectorOnMainThread, qtPerformSelectorAfterDelay); }

void qtPerformSelectorOnMainThread(KSelector* selector, bool immediate) {
    if (!selector)
        return;
    if (immediate && KThread::isMainThread()) {
        selector->perform();
        return;
    }
    postToApplication(selector, -1);
}

void qtPerformSelectorAfterDelay(KSelector* selector, double seconds) {
    if (!selector)
        return;
    postToApplication(selector, seconds > 0 ? seconds : -1);
}
