/*
 * Loads its pictures once, then shows the next one on each clock tick. Starting and stopping also
 * show and hide the label, so the owner needs no visibility calls of its own.
 */
#include "widgets/VLSpinner.h"

#include "widgets/VLTheme.h"

#include <QMutexLocker>

VLSpinner::VLSpinner(QWidget* parent) : QLabel(parent), m_index(0), m_duration(800) {
    setFixedSize(20, 20);
    // The list must be filled before setClock(), which divides by its size: 800 / 12 gives 66 ms a
    // frame.
    for (int i = 1; i <= 12; ++i)
        m_frames.append(iconNamed(QStringLiteral("spinner%1").arg(i),
                                  QStringLiteral(":/images/new_design/server_list/spinner/"), false));
    setClock(VLAnimationClock::timerClock(this));
}

VLSpinner::~VLSpinner() = default;

void VLSpinner::setClock(std::unique_ptr<VLAnimationClock> clock) {
    if (m_clock)
        m_clock->stop();
    m_clock = std::move(clock);
    m_clock->setTick([this] { timerTimeoutSlot(); });
    m_clock->setInterval(m_duration / m_frames.size());
}

void VLSpinner::start() {
    QMutexLocker locker(&m_mutex);
    if (m_clock->isActive())
        return;
    m_index = 0;
    m_clock->start();
    show();
}

void VLSpinner::stop() {
    QMutexLocker locker(&m_mutex);
    hide();
    m_clock->stop();
}

void VLSpinner::timerTimeoutSlot() {
    QMutexLocker locker(&m_mutex);
    m_index = (m_index + 1) % m_frames.size();
    const double ratio = applicationDevicePixelRatio();
    // At ratio 1.5 this asks for 30 pixels, which the ratio set below shows as 20.
    QPixmap pixmap = m_frames.at(m_index).pixmap(QSize(int(20 * ratio), int(20 * ratio)), QIcon::Normal, QIcon::Off);
    pixmap.setDevicePixelRatio(ratio);
    setPixmap(pixmap);
    setFixedSize(20, 20);
}
