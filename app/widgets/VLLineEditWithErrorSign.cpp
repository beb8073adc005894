/*
 * Keeps one flag, one icon size and the uncut placeholder, and derives the rest from them. Showing
 * or hiding the sign changes the style sheet's padding, cuts the placeholder again and asks for a
 * repaint, in which the frame and the icon go on top of the normal line edit. The icon is rendered
 * ahead of time, so painting only copies a pixmap.
 */
#include "widgets/VLLineEditWithErrorSign.h"

#include "widgets/VLTextCutting.h"
#include "widgets/VLTheme.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOption>

VLLineEditWithErrorSign::VLLineEditWithErrorSign(QWidget* parent)
    : QLineEdit(parent),
      m_errorShown(false),
      m_icon(iconNamed(QStringLiteral("error"), QStringLiteral(":images/"), false)),
      m_iconSize(16, 16) {
    setStyleSheet(QStringLiteral("QLineEdit { padding: 1px; }"));
    renderPixmap();
    // The field filters its own events, which is how eventFilter() sees its focus changes.
    installEventFilter(this);
}

void VLLineEditWithErrorSign::showErrorSign() {
    m_errorShown = true;
    // A 16 wide icon gives 19 pixels of padding, so typed text ends before the icon, which sits 3
    // pixels from the edge.
    setStyleSheet(QStringLiteral(" QLineEdit { padding: 1px; padding-right: %1px; }").arg(m_iconSize.width() + 3));
    cutPlaceholder();
    update();
}

void VLLineEditWithErrorSign::hideErrorSign() {
    m_errorShown = false;
    setStyleSheet(QStringLiteral(" QLineEdit { padding: 1px; }"));
    cutPlaceholder();
    update();
}

void VLLineEditWithErrorSign::setPlaceholderFullText(const QString& text) {
    // The full text is kept because the placeholder property holds the cut one, from which a wider
    // field could not get the rest back.
    m_fullPlaceholder = text;
    cutPlaceholder();
}

void VLLineEditWithErrorSign::setErrorIcon(const QIcon& icon) {
    m_icon = icon;
    renderPixmap();
    update();
}

void VLLineEditWithErrorSign::setErrorIconSize(const QSize& size) {
    m_iconSize = size;
    renderPixmap();
    cutPlaceholder();
    update();
}

void VLLineEditWithErrorSign::renderPixmap() {
    const double ratio = applicationDevicePixelRatio();
    const QSize pixels(int(m_iconSize.width() * ratio), int(m_iconSize.height() * ratio));
    // An icon may hand out a smaller pixmap than asked for, so the result is scaled to the exact
    // size: 16 at ratio 1.5 gives 24 pixels.
    m_pixmap =
        m_icon.pixmap(pixels, QIcon::Normal, QIcon::Off).scaled(pixels, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    m_pixmap.setDevicePixelRatio(ratio);
}

void VLLineEditWithErrorSign::cutPlaceholder() {
    // A field 200 wide leaves 179 for the placeholder while a 16 wide icon shows, and 200
    // otherwise.
    const int available = width() - (m_errorShown ? m_iconSize.width() + 5 : 0);
    setPlaceholderText(cutText(m_fullPlaceholder, fontMetrics(), available));
}

QPoint VLLineEditWithErrorSign::errorIconPosition() const {
    // An icon as tall as the field or taller starts at the top, which avoids a negative offset.
    const int y = m_iconSize.height() < height() ? (height() - m_iconSize.height()) / 2 : 0;
    return QPoint(width() - m_iconSize.width() - 3, y);
}

void VLLineEditWithErrorSign::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    cutPlaceholder();
}

void VLLineEditWithErrorSign::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    if (m_errorShown) {
        painter.save();
        painter.setPen(QPen(QBrush(Qt::red), 0.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawRect(QRectF(0, 0, width() - 0.5, height() - 0.5));
        painter.drawPixmap(errorIconPosition(), m_pixmap);
        painter.restore();
    }
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

bool VLLineEditWithErrorSign::eventFilter(QObject* watched, QEvent* event) {
    // Selected once the focus change is done: a click that gives the focus places the cursor
    // afterwards and would drop a selection made now.
    if (watched == this && event->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(this, "selectAll", Qt::QueuedConnection);
    return QLineEdit::eventFilter(watched, event);
}
