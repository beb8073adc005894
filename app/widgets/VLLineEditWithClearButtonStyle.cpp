/*
 * Narrows a line edit's text area and paints two pictures over its panel, leaving all other
 * elements to the base style. Layout and drawing read the same public fields, so the owner has to
 * fill in the rectangles, margins and flags before the style is used. Changing a field repaints
 * nothing by itself.
 */
#include "widgets/VLLineEditWithClearButtonStyle.h"

#include <QPainter>
#include <QStyleOptionFrame>

VLLineEditWithClearButtonStyle::VLLineEditWithClearButtonStyle(QStyle* base) : QProxyStyle(base) {}

QRect VLLineEditWithClearButtonStyle::subElementRect(SubElement element, const QStyleOption* option,
                                                     const QWidget* widget) const {
    QRect rect = QProxyStyle::subElementRect(element, option, widget);
    if (element != SE_LineEditContents)
        return rect;
    // With a left edge of 2, a 16 wide picture, margin 5 and spacing 4, text starts at 27; the
    // right edge stays put.
    rect.setLeft(rect.left() + searchRect.width() + searchLeftMargin + searchTextSpacing);
    rect.setRight(rect.right() - clearRect.width() - clearRightMargin - textClearSpacing);
    return rect;
}

void VLLineEditWithClearButtonStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                                   QPainter* painter, const QWidget* widget) const {
    if (element != PE_PanelLineEdit) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    if (const QStyleOptionFrame* frame = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
        // The option passed in is const, so the line width that asks for no frame goes into a
        // copy.
        QStyleOptionFrame flat(*frame);
        flat.lineWidth = 0;
        QProxyStyle::drawPrimitive(element, &flat, painter, widget);
    } else {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    painter->save();
    painter->drawPixmap(searchRect.topLeft(), pixmaps.value(3));
    // Picture 2 needs hover and press together; a press without hover gives 0.
    if (hasText)
        painter->drawPixmap(clearRect.topLeft(), pixmaps.value(hovered && pressed ? 2 : hovered ? 1 : 0));
    painter->restore();
}
