// A proxy style for table headers: no sort arrow on the sections of the first list, and the
// labels of the sections of the second list indented and elided on the right. Given no base, it
// draws over the application's style without owning it.
#pragma once

#include <QList>
#include <QProxyStyle>

class VLHeaderProxyStyle : public QProxyStyle {
    Q_OBJECT

public:
    explicit VLHeaderProxyStyle(QStyle* base);

    void setSectionsWithoutSortIndicator(const QList<int>& sections) { m_sectionsWithoutSortIndicator = sections; }
    void setIndentedSections(const QList<int>& sections) { m_indentedSections = sections; }
    void setLabelIndent(int indent) { m_labelIndent = indent; }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

private:
    QList<int> m_sectionsWithoutSortIndicator;
    QList<int> m_indentedSections;
    int m_labelIndent = 0;
};
