// The test binary's display: one Xvfb for all tests, on which one Qt application of the
// program's own class runs.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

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

// Ends a modal message box that nobody answers, and fails the test with its text: the tests
// answer the boxes they open at once (ModalDialogAnswer, above), so one still up after
// `seconds` was opened by something the test does not drive (a controller an earlier test of
// the binary left behind), and would hold the test in the box's event loop until ctest's
// time-out. Looked for every 100 ms while this object lives.
class UnansweredMessageBoxGuard {
public:
    explicit UnansweredMessageBoxGuard(int seconds = 30) : m_limit(qint64(seconds) * 1000) {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box != m_box.data()) {
                m_box = box;
                m_shown.start();
                return;
            }
            if (!box || m_shown.elapsed() < m_limit)
                return;
            ADD_FAILURE() << "a modal message box nobody answers, closed after " << m_limit / 1000 << " s: \""
                          << box->windowTitle().toStdString() << "\": \"" << box->text().toStdString() << "\"";
            m_box = nullptr;
            box->reject();
        });
        m_poll.start(100);
    }

private:
    qint64 m_limit;
    QTimer m_poll;
    QPointer<QMessageBox> m_box;
    QElapsedTimer m_shown;
};
