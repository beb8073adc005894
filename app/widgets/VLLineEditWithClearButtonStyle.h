// The style of the search field: the text area leaves room for the search icon and the clear
// button, and the panel draws both (the clear button only while there is text).
#pragma once

#include <QMap>
#include <QPixmap>
#include <QProxyStyle>
#include <QRect>

class VLLineEditWithClearButtonStyle : public QProxyStyle {
    Q_OBJECT

public:
    explicit VLLineEditWithClearButtonStyle(QStyle* base);

    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;

    QMap<int, QPixmap> pixmaps;
    QRect searchRect, clearRect;
    int searchLeftMargin = 0, clearRightMargin = 0, searchTextSpacing = 0, textClearSpacing = 0;
    bool hasText = false, hovered = false, pressed = false;
};
