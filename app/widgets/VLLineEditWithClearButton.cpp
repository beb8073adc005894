/*
 * Draws and runs a line edit with two icons by splitting the work: the widget tracks geometry,
 * hover, press and text state, and a private style object receives copies of them for drawing.
 * Mouse moves set the hover flags, and press and release act on those flags rather than on their
 * own positions. Whenever a flag or rectangle changes here, it has to be copied to the style, or
 * the drawing falls behind the behaviour.
 */
#include "widgets/VLLineEditWithClearButton.h"

#include "widgets/VLLineEditWithClearButtonStyle.h"
#include "widgets/VLTheme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>

namespace {

int roundHalfUp(double value) { return int(std::floor(value + 0.5)); }

}  // namespace

VLLineEditWithClearButton::VLLineEditWithClearButton(QWidget* parent)
    : QLineEdit(parent),
      m_style(new VLLineEditWithClearButtonStyle(nullptr)),
      m_searchLeftMargin(0),
      m_clearRightMargin(0),
      m_searchTextSpacing(0),
      m_textClearSpacing(0),
      m_hovered(false),
      m_pressed(false),
      m_overSearchIcon(false),
      m_hasText(false),
      m_cursorSet(false) {
    // QWidget::setStyle does not take ownership, so the parent link is what deletes the style with
    // the widget.
    m_style->setParent(this);
    setStyle(m_style);
    setFixedHeight(28);
    loadIcons();
    connect(this, &QLineEdit::textChanged, this, &VLLineEditWithClearButton::textChangedSlot);
    installEventFilter(this);
    // Without tracking, move events arrive only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
}

// The override cursor belongs to the whole application, so an arrow still pushed here would
// outlive the field.
VLLineEditWithClearButton::~VLLineEditWithClearButton() {
    if (m_cursorSet)
        QApplication::restoreOverrideCursor();
}

void VLLineEditWithClearButton::loadIcons() {
    // The position in this array is the pixmap key: 0 to 2 are the clear button's states and 3 is
    // the search icon, which layoutIcons relies on.
    static const char* const kNames[] = {"search_cancel", "search_cancel_hovered", "search_cancel_pressed",
                                         "search_icon"};
    const double ratio = applicationDevicePixelRatio();
    // Size in device pixels: a ratio of 1.5 gives 18, and setting the ratio on the pixmap below
    // makes it 12 logical pixels again.
    const int side = roundHalfUp(12 * ratio);
    for (int index = 0; index < 4; ++index) {
        const QIcon icon = iconNamed(QString::fromLatin1(kNames[index]),
                                     QStringLiteral(":/images/new_design/main_window/search_field"), false);
        QPixmap pixmap = icon.pixmap(QSize(side, side), QIcon::Normal, QIcon::Off)
                             .scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        pixmap.setDevicePixelRatio(ratio);
        m_pixmaps[index] = pixmap;
    }
    m_style->pixmaps = m_pixmaps;
}

void VLLineEditWithClearButton::setIconMargins(int searchLeftMargin, int clearRightMargin) {
    m_searchLeftMargin = m_style->searchLeftMargin = searchLeftMargin;
    m_clearRightMargin = m_style->clearRightMargin = clearRightMargin;
    layoutIcons();
}

void VLLineEditWithClearButton::setTextSpacing(int searchTextSpacing, int textClearSpacing) {
    m_searchTextSpacing = m_style->searchTextSpacing = searchTextSpacing;
    m_textClearSpacing = m_style->textClearSpacing = textClearSpacing;
    layoutIcons();
}

// Recomputes both icon rectangles from the current size and margins, and hands them to the style.
// The same rectangles serve for hit testing in mouseMoveEvent, so the drawn and the active areas
// agree.
void VLLineEditWithClearButton::layoutIcons() {
    auto logical = [this](int index) {
        const QPixmap& pixmap = m_pixmaps[index];
        const double ratio = pixmap.devicePixelRatio() > 0 ? pixmap.devicePixelRatio() : 1.0;
        return QSize(roundHalfUp(pixmap.width() / ratio), roundHalfUp(pixmap.height() / ratio));
    };
    const QSize search = logical(3), clear = logical(0);
    m_searchRect = QRect(m_searchLeftMargin, (height() - search.height()) / 2, search.width(), search.height());
    const int right = width() - 2 - m_clearRightMargin;
    // The right value is the last pixel covered, hence the + 1: width 200, margin 4 and a 12 pixel
    // icon give right = 194 and a left edge of 183.
    m_clearRect = QRect(right - clear.width() + 1, (height() - clear.height()) / 2, clear.width(), clear.height());
    m_style->searchRect = m_searchRect;
    m_style->clearRect = m_clearRect;
    update();
}

void VLLineEditWithClearButton::copyFlagsToStyle() {
    m_style->hasText = m_hasText;
    m_style->hovered = m_hovered;
    m_style->pressed = m_pressed;
}

void VLLineEditWithClearButton::textChangedSlot(const QString& text) {
    m_hasText = !text.isEmpty();
    copyFlagsToStyle();
    updateCursor();
    update();
}

// Keeps at most one cursor of this field on the application's override stack, with m_cursorSet
// recording whether a restore is owed.
void VLLineEditWithClearButton::updateCursor() {
    const bool arrow = (m_hasText && m_hovered) || m_overSearchIcon;
    if (arrow && !m_cursorSet) {
        const QCursor* current = QApplication::overrideCursor();
        // When an arrow override is already in place, nothing is pushed and m_cursorSet stays
        // false, so the field never pops a cursor it did not set.
        if (!current || current->shape() != Qt::ArrowCursor) {
            QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
            m_cursorSet = true;
        }
    } else if (!arrow && m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
}

void VLLineEditWithClearButton::resizeEvent(QResizeEvent* event) {
    layoutIcons();
    QLineEdit::resizeEvent(event);
}

void VLLineEditWithClearButton::mouseMoveEvent(QMouseEvent* event) {
    const QPoint position = event->localPos().toPoint();
    const bool hovered = m_clearRect.contains(position);
    const bool overSearch = m_searchRect.contains(position);
    // Acts only on a crossing of the icon's edge, which spares a repaint for every mouse move.
    if (hovered != m_hovered) {
        m_hovered = hovered;
        copyFlagsToStyle();
        updateCursor();
        update();
    }
    if (overSearch != m_overSearchIcon) {
        m_overSearchIcon = overSearch;
        updateCursor();
    }
    QLineEdit::mouseMoveEvent(event);
}

void VLLineEditWithClearButton::mousePressEvent(QMouseEvent* event) {
    if (m_hovered) {
        m_pressed = true;
        copyFlagsToStyle();
        update();
    }
}

void VLLineEditWithClearButton::mouseReleaseEvent(QMouseEvent* event) {
    // Clears only if the press began on the button and the pointer is still over it, so dragging
    // off before release cancels. clear() emits textChanged, which brings m_hasText up to date
    // through textChangedSlot.
    if (m_hovered && m_pressed)
        clear();
    m_pressed = false;
    copyFlagsToStyle();
}

// No move event reports the pointer outside the widget, so the hover flags are reset here and a
// pushed arrow cursor is given back.
void VLLineEditWithClearButton::leaveEvent(QEvent* event) {
    m_hovered = false;
    m_overSearchIcon = false;
    copyFlagsToStyle();
    updateCursor();
    QLineEdit::leaveEvent(event);
}

// The field filters its own events, so this runs before its normal handlers. The events are only
// observed and still go on to the base class.
bool VLLineEditWithClearButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this) {
        // Selected once the focus change is done, after the line edit's own focus handling.
        if (event->type() == QEvent::FocusIn)
            QMetaObject::invokeMethod(this, "selectAll", Qt::QueuedConnection);
        else if (event->type() == QEvent::KeyRelease) {
            QKeyEvent* key = static_cast<QKeyEvent*>(event);
            // Only a plain Escape clears; with Shift, Ctrl or another modifier held, the text
            // stays.
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier)
                clear();
        }
    }
    return QLineEdit::eventFilter(watched, event);
}
