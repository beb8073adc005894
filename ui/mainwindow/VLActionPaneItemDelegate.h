// Paints the action pane's rows (the header with the name, protocols and online dot; the actions
// with their icons) and turns a left-button press and release on one row into its action.
// Main thread only.
#pragma once

#include <QFont>
#include <QItemDelegate>
#include <QMap>
#include <QPixmap>

class VLActionPaneItemDelegate : public QItemDelegate {
    Q_OBJECT

public:
    explicit VLActionPaneItemDelegate(QObject* parent = nullptr);
    ~VLActionPaneItemDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    static QFont headerFont();
    static QFont actionFont();
    static int headerTextWidth(int viewportWidth);
    int actionTextWidth(int viewportWidth) const;
    int iconWidth() const { return m_iconWidth; }
    bool hasIcon(int number) const { return m_icons.contains(number); }

private:
    void paintHeader(QPainter* painter, const QRect& rect, const QVariantMap& row) const;
    void paintAction(QPainter* painter, const QRect& rect, const QVariantMap& row) const;

    QMap<int, QPixmap> m_icons;
    int m_iconWidth;
    int m_iconHeight;
};
