// A player's picture button: idle (0), busy with the animation (1), paused with the play symbol
// (2) or playing with the pause symbol over the animation (3), inside a frame of nine pictures.
#pragma once

#include "widgets/VLAnimationClock.h"

#include <QList>
#include <QPixmap>
#include <QPushButton>

#include <memory>

class VLPushButtonWithPlayPause : public QPushButton {
    Q_OBJECT

public:
    explicit VLPushButtonWithPlayPause(QWidget* parent = nullptr);
    ~VLPushButtonWithPlayPause() override;

    void setIdleState();
    void setBusyState();
    void setPausedState();
    void setPlayingState();
    int state() const { return m_state; }
    void setInterval(int milliseconds);
    void setPlayPixmaps(const QPixmap& normal, const QPixmap& hover, const QPixmap& pressed);
    void setPausePixmaps(const QPixmap& normal, const QPixmap& hover, const QPixmap& pressed);
    // A shorter list than the one shown starts again from its first frame.
    void setFrames(const QList<QPixmap>& frames);
    void setBlue(bool blue) { m_blue = blue; }
    int frameIndex() const { return m_index; }
    VLAnimationClock* clock() const { return m_clock.get(); }
    void setClock(std::unique_ptr<VLAnimationClock> clock);

public Q_SLOTS:
    void timerTimeoutSlot();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_state;
    QPixmap m_pixmaps[7];
    std::unique_ptr<VLAnimationClock> m_clock;
    QList<QPixmap> m_frames;
    int m_index;
    bool m_blue, m_hovered;
};
