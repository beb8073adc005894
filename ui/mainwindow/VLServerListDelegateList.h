// Paints the list mode's rows (a small thumbnail, the name, the address and a strip of protocol
// tags, the star or the connection spinner on the right) and keeps the star button's hover and
// press states.
#pragma once

#include "mainwindow/VLServerListDelegateSupport.h"

#include <QFont>
#include <QMap>
#include <QPixmap>
#include <QVariantMap>

class VLServerListDelegateList : public VLServerListDelegateButtons {
    Q_OBJECT

public:
    explicit VLServerListDelegateList(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Where the star button is, and whether the point is on it.
    QMap<QString, bool> buttonsUnderPoint(const QRect& rect, const QPoint& point,
                                          const QVariantMap& cell) const override;

    // ---- Layout queries handed to the model.
    static QSize cellSizeHint();
    QFont nameFont() const { return m_nameFont; }
    QFont addressFont() const { return m_addressFont; }
    int starSlotWidth() const;
    int textReservedWidth(bool withStar) const;

    // ---- Tags (exposed for the tests and the benchmark).
    int tagHeight() const;
    int tagWidth(const QString& text) const;
    // The cached pixmap of a tag; "__isonline__" is the online dot.
    QPixmap tagPixmap(const QString& text, bool first, bool last) const;
    // How many tag pixmaps the process has made.
    static int tagCacheSize();

private:
    void paintThumbnail(QPainter* painter, const QRect& rect, const QVariantMap& cell) const;
    int drawTag(QPainter* painter, const QPoint& point, const QString& text, bool first, bool last) const;

    QFont m_nameFont;
    QFont m_addressFont;
    QFont m_tagFont;
};
