// A label that cycles through twelve spinner pictures (one cycle in 800 ms) while something
// loads; hidden while stopped.
#pragma once

#include "widgets/VLAnimationClock.h"

#include <QIcon>
#include <QLabel>
#include <QList>
#include <QMutex>

#include <memory>

class VLSpinner : public QLabel {
    Q_OBJECT

public:
    explicit VLSpinner(QWidget* parent = nullptr);
    ~VLSpinner() override;

    // Starting a running spinner changes nothing.
    void start();
    void stop();
    int frameIndex() const { return m_index; }
    int frameCount() const { return m_frames.size(); }
    int duration() const { return m_duration; }
    VLAnimationClock* clock() const { return m_clock.get(); }
    // Replaces the timer behind the animation (tests).
    void setClock(std::unique_ptr<VLAnimationClock> clock);

public Q_SLOTS:
    // Shows the next frame.
    void timerTimeoutSlot();

private:
    QMutex m_mutex;
    QList<QIcon> m_frames;
    std::unique_ptr<VLAnimationClock> m_clock;
    int m_index;
    int m_duration;
};
