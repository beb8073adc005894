/*
 * Paints a whole button by hand, with an icon that steps through frames on the ticks of a
 * replaceable clock. Each tick moves the index on and copies that frame into m_currentIcon, which
 * painting and the width hint read; pausing or stopping puts the static icon back there. The tick
 * interval is worked out again whenever a frame is added, the duration changes or the clock is
 * replaced.
 */
#include "widgets/VLPushButtonWithAnimatedIcon.h"

#include "widgets/VLTheme.h"

#include <QFile>
#include <QMutexLocker>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>

VLPushButtonWithAnimatedIcon::VLPushButtonWithAnimatedIcon(QWidget* parent)
    : QPushButton(parent),
      m_iconSize(20, 20),
      m_leftMargin(10),
      m_rightMargin(10),
      m_spacing(10),
      m_index(0),
      m_duration(800),
      m_hovered(false) {
    setClock(VLAnimationClock::timerClock(this));
}

VLPushButtonWithAnimatedIcon::~VLPushButtonWithAnimatedIcon() = default;

void VLPushButtonWithAnimatedIcon::setClock(std::unique_ptr<VLAnimationClock> clock) {
    // The first call, from the constructor, finds no clock yet. Later calls stop the old one
    // before the assignment destroys it, and the new one stays stopped until start().
    if (m_clock)
        m_clock->stop();
    m_clock = std::move(clock);
    m_clock->setTick([this] { timerTimeoutSlot(); });
    recomputeInterval();
}

void VLPushButtonWithAnimatedIcon::recomputeInterval() {
    // This takes the mutex itself, and the mutex is not recursive, so a caller that still held it
    // would deadlock.
    QMutexLocker locker(&m_mutex);
    // Without frames there is nothing to divide by. Otherwise the division drops the remainder:
    // 800 ms over 12 frames gives 66 ms a frame.
    if (!m_frames.isEmpty() && m_clock)
        m_clock->setInterval(m_duration / m_frames.size());
}

void VLPushButtonWithAnimatedIcon::addFrame(const QIcon& icon) {
    if (icon.isNull())
        return;
    {
        // The block ends the lock before recomputeInterval() takes it again.
        QMutexLocker locker(&m_mutex);
        m_frames.append(icon);
    }
    recomputeInterval();
}

void VLPushButtonWithAnimatedIcon::addFrames(const QList<QIcon>& icons) {
    for (const QIcon& icon : icons)
        addFrame(icon);
}

void VLPushButtonWithAnimatedIcon::addFrameFromFile(const QString& path) {
    // A missing file is skipped here, and one that can't be read as a picture gives a null icon,
    // which addFrame() drops.
    if (QFile::exists(path))
        addFrame(QIcon(QPixmap(path)));
}

void VLPushButtonWithAnimatedIcon::setStaticIcon(const QIcon& icon) {
    m_staticIcon = icon;
    m_currentIcon = icon;
}

void VLPushButtonWithAnimatedIcon::setCurrentFrame(int index) {
    QMutexLocker locker(&m_mutex);
    // Negative numbers count as 0 and large ones wrap round: 14 with 12 frames gives 2.
    if (!m_frames.isEmpty())
        m_index = std::max(index, 0) % m_frames.size();
}

int VLPushButtonWithAnimatedIcon::currentFrame() {
    QMutexLocker locker(&m_mutex);
    return m_index;
}

void VLPushButtonWithAnimatedIcon::setDuration(int milliseconds) {
    m_duration = milliseconds <= 0 ? 2000 : milliseconds;
    recomputeInterval();
}

void VLPushButtonWithAnimatedIcon::setLabelText(const QString& text) {
    m_text = text;
    update();
}

void VLPushButtonWithAnimatedIcon::setFrameIconSize(const QSize& size) {
    m_iconSize = size;
    update();
}

void VLPushButtonWithAnimatedIcon::setLeftMargin(int margin) {
    m_leftMargin = std::max(margin, 0);
    update();
}

void VLPushButtonWithAnimatedIcon::setRightMargin(int margin) {
    m_rightMargin = std::max(margin, 0);
    update();
}

void VLPushButtonWithAnimatedIcon::setSpacing(int spacing) {
    m_spacing = std::max(spacing, 0);
    update();
}

int VLPushButtonWithAnimatedIcon::widthHint() const {
    // The spacing counts even without an icon, as paintEvent() also leaves it before the text.
    // Default margins and spacing, a 20 wide icon and 50 of text give 100.
    int hint = m_leftMargin + m_rightMargin + m_spacing;
    if (!m_text.isEmpty())
        hint += fontMetrics().horizontalAdvance(m_text);
    if (!m_currentIcon.isNull())
        hint += m_iconSize.isNull() ? 20 : m_iconSize.width();
    return hint;
}

void VLPushButtonWithAnimatedIcon::start() {
    update();
    m_clock->start();
    Q_EMIT imageSwitchingStarted();
}

void VLPushButtonWithAnimatedIcon::pause() {
    m_clock->stop();
    // The index is left alone, so a later start() goes on from the frame where the pause came.
    m_currentIcon = m_staticIcon;
    update();
    Q_EMIT imageSwitchingPaused();
}

void VLPushButtonWithAnimatedIcon::stop() {
    m_clock->stop();
    {
        QMutexLocker locker(&m_mutex);
        m_index = 0;
    }
    m_currentIcon = m_staticIcon;
    update();
    Q_EMIT imageSwitchingStopped();
}

void VLPushButtonWithAnimatedIcon::timerTimeoutSlot() {
    QMutexLocker locker(&m_mutex);
    // Without frames the current icon stays as it is, and the modulo below never divides by zero.
    if (m_frames.isEmpty())
        return;
    m_index = (m_index + 1) % m_frames.size();
    m_currentIcon = m_frames.at(m_index);
    update();
}

void VLPushButtonWithAnimatedIcon::enterEvent(QEvent* event) {
    m_hovered = true;
    update();
}

void VLPushButtonWithAnimatedIcon::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
}

void VLPushButtonWithAnimatedIcon::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.save();
    // Pressed wins over hovered, and a disabled button doesn't take the hover colour.
    const QColor background = isDown() ? m_pressedColor : (m_hovered && isEnabled()) ? m_hoverColor : m_normalColor;
    // A colour never set paints nothing, so an unstyled button shows its parent, not black.
    if (background.isValid())
        painter.fillRect(event->rect(), background);
    const double ratio = applicationDevicePixelRatio();
    const QSize logical = m_iconSize.isNull() ? QSize(20, 20) : m_iconSize;
    QPixmap pixmap;
    if (!m_currentIcon.isNull()) {
        // The icon is asked for in device pixels and then marked with the ratio, so 20 at ratio
        // 1.5 becomes 30 pixels drawn 20 wide.
        pixmap = m_currentIcon.pixmap(QSize(int(logical.width() * ratio), int(logical.height() * ratio)), QIcon::Normal,
                                      QIcon::Off);
        pixmap.setDevicePixelRatio(ratio);
    }
    // A pixmap's width counts device pixels, so it is divided back into the logical units used for
    // the layout.
    const int iconWidth = pixmap.isNull() ? 0 : int(pixmap.width() / ratio);
    const int iconHeight = pixmap.isNull() ? 0 : int(pixmap.height() / ratio);
    if (!pixmap.isNull())
        painter.drawPixmap(m_leftMargin, iconHeight < height() ? (height() - iconHeight) / 2 + 1 : 0, pixmap);
    // By default the text starts at 40 beside a 20 wide icon and at 20 without one. Both corner
    // points belong to the rectangle, hence the 1 taken off width and height.
    painter.drawText(
        QRect(QPoint(iconWidth + m_leftMargin + m_spacing, 0), QPoint(width() - 1 - m_rightMargin, height() - 1)),
        Qt::AlignLeft | Qt::AlignVCenter, m_text);
    painter.restore();
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
