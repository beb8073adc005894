/*
 * Keeps the full text apart from the displayed text and cuts it afresh on each new text or resize,
 * so widening the box brings characters back.
 */
#include "widgets/VLCheckBoxWithTextCutting.h"

#include "widgets/VLTextCutting.h"

VLCheckBoxWithTextCutting::VLCheckBoxWithTextCutting(QWidget* parent) : QCheckBox(parent) {}

void VLCheckBoxWithTextCutting::setFullText(const QString& text) {
    m_fullText = text;
    cut();
}

void VLCheckBoxWithTextCutting::resizeEvent(QResizeEvent* event) {
    QCheckBox::resizeEvent(event);
    cut();
}

// Against the whole width, indicator included.
void VLCheckBoxWithTextCutting::cut() { setText(cutText(m_fullText, fontMetrics(), width())); }
