/*
 * Wraps a QTimer in the clock interface, so a caller sets a tick and an interval and the Qt event
 * loop then delivers the ticks.
 */
#include "widgets/VLAnimationClock.h"

#include <QTimer>

namespace {

class TimerClock : public VLAnimationClock {
public:
    explicit TimerClock(QObject* owner) : m_timer(new QTimer(owner)) {}
    void setTick(std::function<void()> tick) override {
        // Drops the earlier tick first; without this, each call would add another callback to the
        // same timeout.
        QObject::disconnect(m_timer, &QTimer::timeout, nullptr, nullptr);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(tick));
    }
    void setInterval(int milliseconds) override { m_timer->setInterval(milliseconds); }
    int interval() const override { return m_timer->interval(); }
    void start() override { m_timer->start(); }
    void stop() override { m_timer->stop(); }
    bool isActive() const override { return m_timer->isActive(); }

private:
    QTimer* m_timer;  // owned by its Qt parent
};

}  // namespace

std::unique_ptr<VLAnimationClock> VLAnimationClock::timerClock(QObject* owner) {
    return std::unique_ptr<VLAnimationClock>(new TimerClock(owner));
}
