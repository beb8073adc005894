// Paints the rows of the "File Transfers" list (icon, description, status line, progress bar and
// two round buttons) and turns the mouse over a row into the buttons' behaviour: the stop button
// asks for an active transfer to stop, the lookup button shows the item in the desktop's file
// manager. The buttons are pictures; their states (0 normal, 1 hover, 2 pressed) live in the
// row's map under "_stopButton" and "_lookupButton", which the list model stores.
#pragma once

#include <QItemDelegate>
#include <QPixmap>
#include <QVariantMap>

class VLFTListDelegateList : public QItemDelegate {
    Q_OBJECT
public:
    explicit VLFTListDelegateList(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    QVariantMap handleMouseMove(const QRect& rect, const QPoint& position, const QVariantMap& map) const;
    QVariantMap handleMousePress(const QRect& rect, const QPoint& position, const QVariantMap& map) const;
    QVariantMap handleMouseRelease(const QRect& rect, const QPoint& position, const QVariantMap& map,
                                   QAbstractItemModel* model, const QModelIndex& index) const;

    QPoint lookupButtonOrigin(const QRect& rect) const;
    QPoint stopButtonOrigin(const QRect& rect) const;
    bool isOverLookupButton(const QPoint& position, const QRect& rect) const;
    bool isOverStopButton(const QPoint& position, const QRect& rect) const;
    static bool isPointInCircle(const QPoint& point, const QPoint& centre, int radius);
    static bool isTransferActive(int state) { return state >= 0 && state <= 2; }
    // The description cut to `width` pixels of `metrics`, ending in "..." when it does not fit.
    static QString shortened(const QString& text, const QFontMetrics& metrics, int width);

private:
    static QSize logicalSize(const QPixmap& pixmap);
    static QRect contentRect(const QRect& rect);

    QPixmap m_stopPixmap;
    QPixmap m_stopPressedPixmap;
    QPixmap m_stopHoverPixmap;
    QPixmap m_lookupPixmap;
    QPixmap m_lookupPressedPixmap;
    QPixmap m_lookupHoverPixmap;
};
