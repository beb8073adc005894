// Paints the list mode's rows (a small thumbnail, the name, the address and a strip of protocol
// tags, the star or the connection spinner on the right) and keeps the star button's hover and
// press states.
#pragma once

#include <QFont>
#include <QIcon>
#include <QItemDelegate>
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QVariantMap>

class VLServerListModel;

class VLServerListDelegateList : public QItemDelegate {
    Q_OBJECT

public:
    explicit VLServerListDelegateList(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // ---- The cell buttons' transient state.
    QVariantMap hoverState(const QRect& rect, const QPoint& point, const QVariantMap& cell) const;
    QVariantMap releaseState(const QRect& rect, const QPoint& point, const QVariantMap& cell, VLServerListModel* model,
                             const QModelIndex& index);
    QVariantMap pressState(const QRect& rect, const QPoint& point, const QVariantMap& cell, bool* starPressed);
    QMap<QString, bool> buttonsUnderPoint(const QRect& rect, const QPoint& point, const QVariantMap& cell) const;
    bool isButtonPressed() const { return m_buttonPressed; }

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
    QIcon icon(int key) const { return m_icons.value(key); }
    void paintThumbnail(QPainter* painter, const QRect& rect, const QVariantMap& cell) const;
    int drawTag(QPainter* painter, const QPoint& point, const QString& text, bool first, bool last) const;

    QMap<int, QIcon> m_icons;
    QList<QIcon> m_spinnerFrames;
    QFont m_nameFont;
    QFont m_addressFont;
    QFont m_tagFont;
    bool m_buttonPressed = false;
};
