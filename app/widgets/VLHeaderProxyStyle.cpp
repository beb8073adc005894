#include "widgets/VLHeaderProxyStyle.h"

#include <QStyleOptionHeader>

VLHeaderProxyStyle::VLHeaderProxyStyle(QStyle* base) : QProxyStyle(base) {}

void VLHeaderProxyStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                       const QWidget* widget) const {
    if (element == PE_IndicatorHeaderArrow)
        if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option))
            if (m_sectionsWithoutArrow.contains(header->section))
                return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void VLHeaderProxyStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const {
    if (element == CE_HeaderLabel)
        if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option))
            if (m_paddedSections.contains(header->section)) {
                QStyleOptionHeader inset = *header;
                inset.rect.setLeft(inset.rect.left() + m_labelInset);
                inset.text = inset.fontMetrics.elidedText(inset.text, Qt::ElideRight, inset.rect.width());
                QProxyStyle::drawControl(element, &inset, painter, widget);
                return;
            }
    QProxyStyle::drawControl(element, option, painter, widget);
}
