// A flat button with a colour background, an icon that can cycle through frames, and a text.
#pragma once

#include "widgets/VLAnimationClock.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QMutex>
#include <QPushButton>

#include <memory>

// The owner adds frames and a static icon, then drives the animation with the slots. The button
// owns its clock, and clock() only lends it out.
class VLPushButtonWithAnimatedIcon : public QPushButton {
    Q_OBJECT

public:
    explicit VLPushButtonWithAnimatedIcon(QWidget* parent = nullptr);
    ~VLPushButtonWithAnimatedIcon() override;

    void addFrame(const QIcon& icon);
    void addFrames(const QList<QIcon>& icons);
    void addFrameFromFile(const QString& path);
    void setStaticIcon(const QIcon& icon);
    void setCurrentFrame(int index);
    // Not const, because it locks the mutex.
    int currentFrame();
    // 0 or less means 2000 ms.
    void setDuration(int milliseconds);
    void setLabelText(const QString& text);
    void setFrameIconSize(const QSize& size);
    void setFrameIconSize(int width, int height) { setFrameIconSize(QSize(width, height)); }
    void setLeftMargin(int margin);
    void setRightMargin(int margin);
    void setSpacing(int spacing);
    // The colour setters only store the value, which shows at the next paint.
    void setNormalColor(const QColor& color) { m_normalColor = color; }
    void setPressedColor(const QColor& color) { m_pressedColor = color; }
    void setHoverColor(const QColor& color) { m_hoverColor = color; }
    int widthHint() const;
    int duration() const { return m_duration; }
    QIcon currentIcon() const { return m_currentIcon; }
    VLAnimationClock* clock() const { return m_clock.get(); }
    // Takes ownership. The clock must not be null, as it is used at once.
    void setClock(std::unique_ptr<VLAnimationClock> clock);

Q_SIGNALS:
    // Each call of the matching slot emits its signal, even if the animation was already in that
    // state.
    void imageSwitchingStarted();
    void imageSwitchingPaused();
    void imageSwitchingStopped();

public Q_SLOTS:
    void start();
    void pause();
    void stop();
    // Moves one frame on whether or not the clock is running.
    void timerTimeoutSlot();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void recomputeInterval();

    // Held while m_frames or m_index is used.
    QMutex m_mutex;
    QList<QIcon> m_frames;
    std::unique_ptr<VLAnimationClock> m_clock;
    QString m_text;
    // The first is what gets painted; the second is what it returns to when the animation halts.
    QIcon m_currentIcon, m_staticIcon;
    QSize m_iconSize;
    int m_leftMargin, m_rightMargin, m_spacing;
    QColor m_normalColor, m_pressedColor, m_hoverColor;
    // Stays below the number of frames, and is 0 while there are none.
    int m_index;
    int m_duration;
    bool m_hovered;
};
