#include "widgets/VLTwoButtonsWidget.h"

#include "widgets/VLTextCutting.h"
#include "widgets/VLTheme.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QFont smallFont(QFont font) {
    font.setPointSize(8);
    return font;
}

}  // namespace

VLTwoButtonsWidget::VLTwoButtonsWidget(QWidget* parent)
    : QWidget(parent),
      m_leftIconSize(32, 32),
      m_rightIconSize(32, 32),
      m_leftPressed(false),
      m_rightPressed(false),
      m_hovered(false),
      m_leftTextColor(Qt::black),
      m_rightTextColor(Qt::black) {
    setMouseTracking(true);
}

QRect VLTwoButtonsWidget::leftButtonRect() const {
    const int split = (width() - 1) / 2;
    return QRect(0, 0, split, height());
}

QRect VLTwoButtonsWidget::rightButtonRect() const {
    const int split = (width() - 1) / 2;
    return QRect(split + 1, 0, split + 1, height());
}

void VLTwoButtonsWidget::setLeftIcon(const QIcon& icon, const QSize& size) {
    m_leftIcon = icon;
    if (size.width() >= 0 && size.height() >= 0)
        m_leftIconSize = size;
    relayout();
}

void VLTwoButtonsWidget::setRightIcon(const QIcon& icon, const QSize& size) {
    m_rightIcon = icon;
    if (size.width() >= 0 && size.height() >= 0)
        m_rightIconSize = size;
    relayout();
}

void VLTwoButtonsWidget::setLeftText(const QString& text) {
    m_leftText = text;
    relayout();
}

void VLTwoButtonsWidget::setRightText(const QString& text) {
    m_rightText = text;
    relayout();
}

void VLTwoButtonsWidget::setLeftColor(int state, const QColor& color) {
    m_leftColors[state] = color;
    update();
}

void VLTwoButtonsWidget::setRightColor(int state, const QColor& color) {
    m_rightColors[state] = color;
    update();
}

bool VLTwoButtonsWidget::isUnderMouse(const QRect& rect) const {
    return m_hovered && rect.contains(mapFromGlobal(QCursor::pos()));
}

QStringList VLTwoButtonsWidget::breakLines(const QString& text, int width) const {
    const QFontMetrics metrics(smallFont(font()));
    if (metrics.horizontalAdvance(text) <= width)
        return QStringList(text);
    const QString dots = QStringLiteral("...");
    QStringList lines;
    QString current;
    const QStringList words = text.split(QLatin1Char(' '));
    for (int i = 0; i < words.size();) {
        const QString& word = words[i];
        const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        if (metrics.horizontalAdvance(candidate) <= width) {
            current = candidate;
            ++i;
            continue;
        }
        if (lines.size() < 2) {
            if (current.isEmpty()) {
                // The word alone is too wide: as much of it as fits, then "...".
                lines.append(fillClusters(QString(), word, dots, metrics, width) + dots);
                ++i;
            } else {
                lines.append(current);
                current.clear();
            }
            continue;
        }
        const QString prefix = current.isEmpty() ? QString() : current + QLatin1Char(' ');
        lines.append(fillClusters(prefix, word, dots, metrics, width) + dots);
        return lines;
    }
    if (!current.isEmpty())
        lines.append(current);
    return lines;
}

void VLTwoButtonsWidget::relayout() {
    const int leftRoom = std::max(0, leftButtonRect().width() - m_leftIconSize.width() - 30);
    const int rightRoom = std::max(0, rightButtonRect().width() - m_rightIconSize.width() - 30);
    const int room = std::min(leftRoom, rightRoom);
    m_leftLines = breakLines(m_leftText, room);
    m_rightLines = breakLines(m_rightText, room);
    auto split = [](QStringList& lines) {
        const QString text = lines.value(0);
        const int blanks = text.count(QLatin1Char(' '));
        if (blanks == 0)
            return;
        // The blank nearest the middle of the blanks.
        int wanted = (blanks - 1) / 2, position = -1;
        for (int seen = 0; seen <= wanted; ++seen)
            position = text.indexOf(QLatin1Char(' '), position + 1);
        lines = QStringList{text.left(position), text.mid(position + 1)};
    };
    if (m_leftLines.size() == 1 && m_rightLines.size() != 1)
        split(m_leftLines);
    else if (m_rightLines.size() == 1 && m_leftLines.size() != 1)
        split(m_rightLines);
    update();
}

void VLTwoButtonsWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_leftPressed = isUnderMouse(leftButtonRect());
    m_rightPressed = isUnderMouse(rightButtonRect());
    update();
}

void VLTwoButtonsWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (m_leftPressed && isUnderMouse(leftButtonRect())) {
        m_leftPressed = m_rightPressed = false;
        update();
        Q_EMIT leftButtonTriggered();
    } else if (m_rightPressed) {
        m_leftPressed = m_rightPressed = false;
        update();
        if (isUnderMouse(rightButtonRect()))
            Q_EMIT rightButtonTriggered();
    } else {
        m_leftPressed = m_rightPressed = false;
        update();
    }
}

void VLTwoButtonsWidget::mouseMoveEvent(QMouseEvent* event) { update(); }

void VLTwoButtonsWidget::enterEvent(QEvent* event) {
    m_hovered = true;
    update();
}

void VLTwoButtonsWidget::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
}

void VLTwoButtonsWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void VLTwoButtonsWidget::paintButton(QPainter& painter, const QRect& rect, const QMap<int, QColor>& colors,
                                     const QIcon& icon, const QSize& iconSize, const QStringList& lines,
                                     const QColor& textColor, bool pressed, bool otherPressed) {
    if (rect.isEmpty())
        return;
    const bool under = isUnderMouse(rect);
    int state = 0;
    if (pressed && under)
        state = 2;
    else if (under && !otherPressed)
        state = 1;
    // A state without a colour of its own falls back to the normal colour, then to none.
    const QColor background = colors.value(state, colors.value(0, QColor(Qt::transparent)));
    painter.fillRect(rect, background);
    const double ratio = applicationDevicePixelRatio();
    const QPixmap pixmap = icon.isNull() ? QPixmap()
                                         : icon.pixmap(QSize(int(std::lround(iconSize.width() * ratio)),
                                                             int(std::lround(iconSize.height() * ratio))));
    int textLeft = rect.left() + 10;
    if (!pixmap.isNull()) {
        const int y = rect.top() + (rect.bottom() - rect.top() - iconSize.height() + 1) / 2;
        painter.drawPixmap(QRect(QPoint(rect.left() + 10, y), iconSize), pixmap);
        textLeft = rect.left() + iconSize.width() + 20;
    }
    painter.setFont(smallFont(painter.font()));
    const int lineHeight = painter.fontMetrics().height();
    const int n = lines.size();
    int baseline = rect.top() + (rect.bottom() - rect.top() - n * (lineHeight + 2) + 1) / 2 - 1 + lineHeight;
    painter.setPen(textColor);
    for (const QString& line : lines) {
        painter.drawText(QPoint(textLeft, baseline), line);
        baseline += n < 3 ? lineHeight + 2 : lineHeight + 1;
    }
}

void VLTwoButtonsWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::transparent);
    paintButton(painter, leftButtonRect(), m_leftColors, m_leftIcon, m_leftIconSize, m_leftLines, m_leftTextColor,
                m_leftPressed, m_rightPressed);
    const int split = (width() - 1) / 2;
    painter.fillRect(QRect(split, 0, 1, height()), QColor(QStringLiteral("#eaeaea")));
    paintButton(painter, rightButtonRect(), m_rightColors, m_rightIcon, m_rightIconSize, m_rightLines, m_rightTextColor,
                m_rightPressed, m_leftPressed);
    painter.setPen(QColor(QStringLiteral("#eaeaea")));
    painter.drawLine(event->rect().left(), 0, event->rect().right(), 0);
}
