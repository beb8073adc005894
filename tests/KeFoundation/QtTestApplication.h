// The Qt side of the tests that need the main-thread bridge: one QGuiApplication per process
// (Qt allows no second one, so an application made by another test is reused), the bridge's
// event filter installed on it, and a scope that installs the Qt hooks for one test and puts
// the previous ones back.
#pragma once

#include "core/KMainThread.h"
#include "system/KQtRunLoop.h"
#include "system/QtEventFilter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>

#include <functional>

inline QCoreApplication* testApplication() {
    static QCoreApplication* application = [] {
        if (QCoreApplication* existing = QCoreApplication::instance())
            return existing;
        static int argc = 1;
        static char name[] = "KeFoundationTests";
        static char* argv[] = {name, nullptr};
        // A GUI application, so that fonts, painters and image readers work too; the offscreen
        // platform needs no display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return static_cast<QCoreApplication*>(new QGuiApplication(argc, argv));
    }();
    return application;
}

inline QtEventFilter* testEventFilter() {
    static QtEventFilter* filter = [] {
        QtEventFilter* made = new QtEventFilter(testApplication());
        testApplication()->installEventFilter(made);
        return made;
    }();
    return filter;
}

// Runs the main thread's event loop until `done` answers true or the time is up; answers `done`.
inline bool pumpEventsUntil(const std::function<bool()>& done, int milliseconds = 5000) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

inline void pumpEventsFor(int milliseconds) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

class QtBridgeScope {
public:
    QtBridgeScope() : m_perform(mainThreadPerformHook()), m_delayed(mainThreadDelayedHook()) {
        testEventFilter();
        installQtRunLoopHooks();
    }
    ~QtBridgeScope() {
        // Calls a test left posted are delivered before the hooks change back.
        QCoreApplication::sendPostedEvents();
        setMainThreadHooks(m_perform, m_delayed);
    }
    QtBridgeScope(const QtBridgeScope&) = delete;
    QtBridgeScope& operator=(const QtBridgeScope&) = delete;

private:
    KMainThreadPerformHook m_perform;
    KMainThreadDelayedHook m_delayed;
};
