// The test binary's display: one Xvfb for all tests, on which one Qt application of the
// program's own class runs. Under CI a display that cannot be had fails the run.
#pragma once

#include <string>

class VLQApplication;

// Set up by the test main before the tests run.
const std::string& testDisplay();
VLQApplication* testApplication();
bool isCI();

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <functional>

// Runs the main thread's event loop until `done` answers true or the time is up.
inline bool pumpUntil(const std::function<bool()>& done, int milliseconds = 5000) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents();
    }
    return true;
}

inline void pumpFor(int milliseconds) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
