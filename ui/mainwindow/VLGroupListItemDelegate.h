// Paints a group row (icon, name, entry count) and turns presses and releases into transient
// row states, clicks and context-menu requests.
#pragma once

#include <QFont>
#include <QIcon>
#include <QItemDelegate>
#include <QMap>
#include <QVariantMap>

class VLGroupListItemDelegate : public QItemDelegate {
    Q_OBJECT

public:
    explicit VLGroupListItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The application font with the theme's name size.
    static QFont font();
    int nameWidth(int rowWidth, bool withCount) const;
    QIcon iconForType(int type, bool selected) const;
    static QVariantMap hoverState();
    int countWidth() const { return m_countWidth; }

Q_SIGNALS:
    void updateHoverStatesRequested();

private:
    void addIcon(const QString& name, int type);

    QMap<int, QIcon> m_icons;
    QMap<int, QIcon> m_selectedIcons;
    int m_pressX = -1;
    int m_pressY = -1;
    int m_countWidth = 0;
};
