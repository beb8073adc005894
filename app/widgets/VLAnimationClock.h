// The ticking behind the animated widgets: a QTimer by default; tests hand in a clock of their
// own and move it by hand.
#pragma once

#include <functional>
#include <memory>

class QObject;

class VLAnimationClock {
public:
    virtual ~VLAnimationClock() = default;
    // Calls `tick` every `interval` milliseconds from start until stop.
    virtual void setTick(std::function<void()> tick) = 0;
    virtual void setInterval(int milliseconds) = 0;
    virtual int interval() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

    // A clock over a QTimer child of `owner`.
    static std::unique_ptr<VLAnimationClock> timerClock(QObject* owner);
};

// A clock that moves only when told: advance(ms) fires one tick per whole interval passed.
class VLManualAnimationClock : public VLAnimationClock {
public:
    void setTick(std::function<void()> tick) override { m_tick = std::move(tick); }
    void setInterval(int milliseconds) override { m_interval = milliseconds; }
    int interval() const override { return m_interval; }
    void start() override {
        m_active = true;
        m_elapsed = 0;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    void advance(int milliseconds) {
        if (!m_active || m_interval <= 0)
            return;
        m_elapsed += milliseconds;
        while (m_active && m_elapsed >= m_interval) {
            m_elapsed -= m_interval;
            if (m_tick)
                m_tick();
        }
    }

private:
    std::function<void()> m_tick;
    int m_interval = 0;
    int m_elapsed = 0;
    bool m_active = false;
};
