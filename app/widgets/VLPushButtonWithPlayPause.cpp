/*
 * Paints a picture button from a state number, an animation frame and the pointer's position. The
 * state setters choose the state and start or stop the clock together, so the animation moves only
 * while busy or playing. Each tick advances the frame index and repaints at once. A paint draws
 * the style sheet's background first, then a border fitted around the icon, and last whatever the
 * state calls for.
 */
#include "widgets/VLPushButtonWithPlayPause.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyleOption>

VLPushButtonWithPlayPause::VLPushButtonWithPlayPause(QWidget* parent)
    : QPushButton(parent), m_state(0), m_index(0), m_blue(false), m_hovered(false) {
    setClock(VLAnimationClock::timerClock(this));
    m_clock->setInterval(90);
}

VLPushButtonWithPlayPause::~VLPushButtonWithPlayPause() = default;

void VLPushButtonWithPlayPause::setClock(std::unique_ptr<VLAnimationClock> clock) {
    // A new clock takes over the interval and running state of the old one, so a swap in
    // mid-animation goes on. The first call has no old clock and falls back to 90 ms, stopped.
    const int interval = m_clock ? m_clock->interval() : 90;
    const bool running = m_clock && m_clock->isActive();
    if (m_clock)
        m_clock->stop();
    m_clock = std::move(clock);
    m_clock->setTick([this] { timerTimeoutSlot(); });
    m_clock->setInterval(interval);
    if (running)
        m_clock->start();
}

void VLPushButtonWithPlayPause::setIdleState() {
    m_state = 0;
    // The frame index is kept, so the next busy or playing state goes on from the same frame.
    m_clock->stop();
    repaint();
}

void VLPushButtonWithPlayPause::setBusyState() {
    m_state = 1;
    // Busy runs the frames twice as fast as playing, 45 ms against 90. Both states set their own
    // interval, which replaces one given earlier through setInterval().
    m_clock->setInterval(45);
    m_clock->start();
    repaint();
}

void VLPushButtonWithPlayPause::setPausedState() {
    m_state = 2;
    m_clock->stop();
    repaint();
}

void VLPushButtonWithPlayPause::setPlayingState() {
    m_state = 3;
    m_clock->setInterval(90);
    m_clock->start();
    repaint();
}

void VLPushButtonWithPlayPause::setInterval(int milliseconds) {
    const bool running = m_clock->isActive();
    // A running clock is stopped and started again around the change, while a stopped one stays
    // stopped.
    m_clock->stop();
    m_clock->setInterval(milliseconds);
    if (running)
        m_clock->start();
}

void VLPushButtonWithPlayPause::setPlayPixmaps(const QPixmap& normal, const QPixmap& hover, const QPixmap& pressed) {
    // Slots 0 to 2 hold the play symbol and 3 to 5 the pause symbol, each as normal, hover,
    // pressed. paintEvent() relies on this order when it adds the look to the first slot.
    m_pixmaps[0] = normal;
    m_pixmaps[1] = hover;
    m_pixmaps[2] = pressed;
    repaint();
}

void VLPushButtonWithPlayPause::setPausePixmaps(const QPixmap& normal, const QPixmap& hover, const QPixmap& pressed) {
    m_pixmaps[3] = normal;
    m_pixmaps[4] = hover;
    m_pixmaps[5] = pressed;
    repaint();
}

void VLPushButtonWithPlayPause::setFrames(const QList<QPixmap>& frames) {
    m_frames = frames;
    // The frame shown may lie past the end of the new list, which the next paint would read.
    if (m_index >= m_frames.size())
        m_index = 0;
}

void VLPushButtonWithPlayPause::timerTimeoutSlot() {
    // An empty list would make the modulo below divide by zero.
    if (m_frames.isEmpty())
        return;
    m_index = (m_index + 1) % m_frames.size();
    repaint();
}

void VLPushButtonWithPlayPause::enterEvent(QEvent* event) {
    m_hovered = true;
    repaint();
}

void VLPushButtonWithPlayPause::leaveEvent(QEvent* event) {
    m_hovered = false;
    repaint();
}

void VLPushButtonWithPlayPause::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);

    const QString suffix = m_blue ? QStringLiteral("_blue.png") : QStringLiteral(".png");
    // Builds the path of one border piece, so the blue flag switches all eight together: "left"
    // becomes :images/left_blue.png or :images/left.png.
    auto piece = [&suffix](const char* name) {
        return QPixmap(QStringLiteral(":images/%1%2").arg(QLatin1String(name), suffix));
    };
    const QPixmap left = piece("left"), leftTop = piece("left_top"), top = piece("top"), rightTop = piece("right_top"),
                  right = piece("right"), rightDown = piece("right_down"), down = piece("down"),
                  leftDown = piece("left_down");
    const int iw = iconSize().width(), ih = iconSize().height();
    // The icon gets the room inside the border: with an icon size of 100 by 80 and corners of 10
    // by 10 it is asked for at 80 by 60.
    const QPixmap content =
        icon().pixmap(QSize(iw - leftTop.width() - rightTop.width(), ih - leftTop.height() - leftDown.height()),
                      QIcon::Normal, QIcon::Off);
    const int cw = content.width(), ch = content.height();
    // The border follows the size the icon really has. If it comes out 60 wide in that example, x0
    // is 50 - 30 - 10 = 10, and the picture with its border is still centred.
    const int x0 = iw / 2 - cw / 2 - leftTop.width(), y0 = ih / 2 - ch / 2 - leftTop.height();
    painter.drawPixmap(x0, y0, leftTop);
    // Edges are stretched to the content's width or height, while corners keep their size.
    painter.drawPixmap(x0 + leftTop.width(), y0,
                       top.scaled(cw, top.height(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    painter.drawPixmap(x0 + leftTop.width() + cw, y0, rightTop);
    painter.drawPixmap(x0, y0 + leftTop.height(),
                       left.scaled(left.width(), ch, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    painter.drawPixmap(x0 + leftTop.width() + cw, y0 + rightTop.height(),
                       right.scaled(right.width(), ch, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    painter.drawPixmap(x0, y0 + leftTop.height() + ch, leftDown);
    painter.drawPixmap(x0 + leftDown.width(), y0 + leftTop.height() + ch,
                       down.scaled(cw, down.height(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    painter.drawPixmap(x0 + leftDown.width() + cw, y0 + rightTop.height() + ch, rightDown);
    painter.drawPixmap(x0 + leftTop.width(), y0 + leftTop.height(), content);

    // Gives the offset within a group of three symbols; a disabled button doesn't get the hover
    // one.
    const int look = isDown() ? 2 : (m_hovered && isEnabled()) ? 1 : 0;
    const QRect box(0, 0, iw, ih);
    // Centres a pixmap in an area, and skips a null one, so symbols or frames not set yet draw
    // nothing.
    auto centred = [&painter](const QRect& area, const QPixmap& pixmap) {
        if (!pixmap.isNull())
            painter.drawPixmap(area.center() - QPoint(pixmap.width() / 2, pixmap.height() / 2), pixmap);
    };
    // The index is valid here because setFrames() resets one that is too large and a tick wraps
    // it.
    const QPixmap frame = m_frames.isEmpty() ? QPixmap() : m_frames.at(m_index);
    if (m_state == 2)
        centred(box, m_pixmaps[look]);
    else if (m_state == 3) {
        centred(event->rect(), m_pixmaps[3 + look]);
        centred(box, frame);
    } else if (m_state == 1)
        centred(box, frame);
}
