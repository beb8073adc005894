// Paints the grid mode's tiles (a large thumbnail, the name with the star, the address line with
// the online dot and the protocol names) and keeps the star button's hover and press states.
#pragma once

#include "mainwindow/VLServerListDelegateSupport.h"

#include <QFont>
#include <QMap>
#include <QVariantMap>

class VLServerListDelegateGrid : public VLServerListDelegateButtons {
    Q_OBJECT

public:
    explicit VLServerListDelegateGrid(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Where the star button is, and whether the point is on it.
    QMap<QString, bool> buttonsUnderPoint(const QRect& rect, const QPoint& point,
                                          const QVariantMap& cell) const override;

    // ---- Layout queries handed to the model.
    static QSize cellSize() { return {190, 195}; }
    static QFont nameFont();
    static QFont addressFont();
    int nameReservedWidth(bool withStar) const;
    int addressReservedWidth(bool online, bool cloud) const;
    static int protocolSpacing() { return 6; }
    static int protocolsGap() { return 10; }
};
