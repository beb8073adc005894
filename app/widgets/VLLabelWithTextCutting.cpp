/*
 * Stores the full text and shows a cut copy, recomputed when the text, the width source or the
 * label's own size changes.
 */
#include "widgets/VLLabelWithTextCutting.h"

#include "widgets/VLTextCutting.h"

VLLabelWithTextCutting::VLLabelWithTextCutting(QWidget* parent) : QLabel(parent), m_useParentWidth(false) {}

VLLabelWithTextCutting::VLLabelWithTextCutting(const QString& text, QWidget* parent)
    : QLabel(parent), m_useParentWidth(false) {
    setFullText(text);
}

void VLLabelWithTextCutting::setFullText(const QString& text) {
    m_fullText = text;
    cut();
}

void VLLabelWithTextCutting::setUseParentWidth(bool use) {
    m_useParentWidth = use;
    cut();
}

void VLLabelWithTextCutting::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    cut();
}

void VLLabelWithTextCutting::cut() {
    int available = width();
    // With the option on but no parent, the label's own width stays in use. The parent's width is
    // taken whole, without subtracting the label's position in it.
    if (m_useParentWidth)
        if (QWidget* parent = parentWidget())
            available = parent->width();
    setText(cutText(m_fullText, fontMetrics(), available));
}
