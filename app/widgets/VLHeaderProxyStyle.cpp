/*
 * Intercepts two header drawing calls and passes all others to the base style unchanged. Sections
 * are matched by the logical index in the style option, so the lists are to be filled with logical
 * indexes, not visual positions.
 */
#include "widgets/VLHeaderProxyStyle.h"

#include <QStyleOptionHeader>

VLHeaderProxyStyle::VLHeaderProxyStyle(QStyle* base) : QProxyStyle(base) {}

void VLHeaderProxyStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                       const QWidget* widget) const {
    if (element == PE_IndicatorHeaderArrow)
        if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option))
            if (m_sectionsWithoutSortIndicator.contains(header->section))
                return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void VLHeaderProxyStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const {
    if (element == CE_HeaderLabel)
        if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option))
            if (m_indentedSections.contains(header->section)) {
                // The option is const and belongs to the caller, so the changes go into a copy.
                QStyleOptionHeader indented = *header;
                indented.rect.setLeft(indented.rect.left() + m_labelIndent);
                // Moving the left edge has already narrowed the rectangle, so the text is elided
                // to the reduced width: 100 wide with an indent of 10 leaves 90.
                indented.text = indented.fontMetrics.elidedText(indented.text, Qt::ElideRight, indented.rect.width());
                QProxyStyle::drawControl(element, &indented, painter, widget);
                return;
            }
    QProxyStyle::drawControl(element, option, painter, widget);
}
