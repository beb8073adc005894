#include "widgets/VLTextEditWithPlaceholder.h"

#include <QTextCharFormat>
#include <QTextCursor>

VLTextEditWithPlaceholder::VLTextEditWithPlaceholder(QWidget* parent)
    : QTextEdit(parent), m_normalTextColor(textColor()), m_showsPlaceholder(true), m_updating(false) {
    connect(this, &QTextEdit::textChanged, this, &VLTextEditWithPlaceholder::textChangedSlot);
}

void VLTextEditWithPlaceholder::setPlaceholderText(const QString& text) {
    m_placeholderText = text;
    if (m_showsPlaceholder && !hasFocus())
        showPlaceholder();
}

void VLTextEditWithPlaceholder::setTextInColor(const QString& text, const QColor& color) {
    setPlainText(text);
    // Every character in the colour, and the colour for what is typed next.
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setForeground(color);
    cursor.mergeCharFormat(format);
    cursor.clearSelection();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
    setTextColor(color);
}

void VLTextEditWithPlaceholder::showPlaceholder() {
    m_updating = true;
    // Shown twice in a row, the second look would take the placeholder's own grey for the
    // normal colour.
    if (textColor() != QColor(Qt::gray))
        m_normalTextColor = textColor();
    setTextInColor(m_placeholderText, Qt::gray);
    m_updating = false;
}

void VLTextEditWithPlaceholder::hidePlaceholder() {
    m_updating = true;
    setTextColor(m_normalTextColor);
    clear();
    m_updating = false;
}

void VLTextEditWithPlaceholder::textChangedSlot() {
    if (m_updating)
        return;
    m_showsPlaceholder = document()->blockCount() < 2 && toPlainText().isEmpty();
    if (hasFocus())
        return;
    if (m_showsPlaceholder) {
        showPlaceholder();
        return;
    }
    // Text put in from outside while unfocused is drawn in the normal colour.
    m_updating = true;
    setTextInColor(toPlainText(), m_normalTextColor);
    m_updating = false;
}

void VLTextEditWithPlaceholder::focusInEvent(QFocusEvent* event) {
    if (m_showsPlaceholder)
        hidePlaceholder();
    QTextEdit::focusInEvent(event);
}

void VLTextEditWithPlaceholder::focusOutEvent(QFocusEvent* event) {
    if (m_showsPlaceholder)
        showPlaceholder();
    QTextEdit::focusOutEvent(event);
}
