// A proxy style for table headers: no sort arrow on the sections of the first list, and the
// labels of the sections of the second list inset and elided on the right. Given no base, it
// draws over the application's style without owning it.
#pragma once

#include <QList>
#include <QProxyStyle>

class VLHeaderProxyStyle : public QProxyStyle {
    Q_OBJECT

public:
    explicit VLHeaderProxyStyle(QStyle* base);

    void setSectionsWithoutArrow(const QList<int>& sections) { m_sectionsWithoutArrow = sections; }
    void setPaddedSections(const QList<int>& sections) { m_paddedSections = sections; }
    void setLabelInset(int inset) { m_labelInset = inset; }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

private:
    QList<int> m_sectionsWithoutArrow;
    QList<int> m_paddedSections;
    int m_labelInset = 0;
};
