// The test binary's display: one Xvfb for all tests, on which one Qt application of the
// program's own class runs.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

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

// Answers the first modal dialog of class D that shows while this object lives, by calling
// `answer` with it from the event loop (looked for every 50 ms), so that a test can run code that
// opens a dialog and waits in it.
template <class D>
class ModalDialogAnswer {
public:
    explicit ModalDialogAnswer(std::function<void(D*)> answer) {
        QObject::connect(&m_poll, &QTimer::timeout, [this, answer] {
            auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            m_poll.stop();
            answer(dialog);
        });
        m_poll.start(50);
    }
    void stop() { m_poll.stop(); }

private:
    QTimer m_poll;
};
