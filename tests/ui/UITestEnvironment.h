// The test binary's display: one Xvfb for all tests, on which one Qt application of the
// program's own class runs.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <functional>
#include <string>

const std::string& testDisplay();
bool isCI();
// Whether openbox manages the test display (frames, activation, full screen).
bool hasWindowManager();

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
