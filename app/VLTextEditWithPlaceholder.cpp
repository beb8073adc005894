#include "VLTextEditWithPlaceholder.h"

VLTextEditWithPlaceholder::VLTextEditWithPlaceholder(QWidget* parent)
    : QTextEdit(parent), m_normalTextColor(textColor()), m_showsPlaceholder(true), m_updating(false) {
    connect(this, &QTextEdit::textChanged, this, &VLTextEditWithPlaceholder::textChangedSlot);
}

void VLTextEditWithPlaceholder::setPlaceholderText(const QString& text) {
    m_placeholderText = text;
    if (m_showsPlaceholder && !hasFocus())
        showPlaceholder();
}

void VLTextEditWithPlaceholder::showPlaceholder() {
    m_updating = true;
    m_normalTextColor = textColor();
    setTextColor(Qt::gray);
    setPlainText(m_placeholderText);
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
    setTextColor(m_normalTextColor);
    m_updating = true;
    const QString text = toPlainText();
    setPlainText(text);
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
