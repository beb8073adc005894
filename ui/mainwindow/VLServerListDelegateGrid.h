// Paints the grid mode's tiles (a large thumbnail, the name with the star, the address line with
// the online dot and the protocol names) and keeps the star button's hover and press states.
#pragma once

#include <QFont>
#include <QIcon>
#include <QItemDelegate>
#include <QList>
#include <QMap>
#include <QVariantMap>

class VLServerListModel;

class VLServerListDelegateGrid : public QItemDelegate {
    Q_OBJECT

public:
    explicit VLServerListDelegateGrid(QObject* parent = nullptr);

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
    static QSize cellSize() { return {190, 195}; }
    static QFont nameFont();
    static QFont addressFont();
    int nameReservedWidth(bool withStar) const;
    int addressReservedWidth(bool online, bool cloud) const;
    static int protocolSpacing() { return 6; }
    static int protocolsGap() { return 10; }

private:
    QIcon icon(int key) const { return m_icons.value(key); }

    QMap<int, QIcon> m_icons;
    QList<QIcon> m_spinnerFrames;
    bool m_buttonPressed = false;
};
