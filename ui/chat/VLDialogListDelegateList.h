// Paints the rows of the chat window's dialog list from their row maps (background by state,
// separator, group or presence mark, name, subtitle, typing icon, unread counter) and turns a
// press and release on one cell into that row's click. It also gives the fonts and reserved
// widths with which the model cuts the texts, so that painted and measured texts agree.
#pragma once

#include <QFont>
#include <QIcon>
#include <QItemDelegate>
#include <QMap>

class VLDialogListDelegateList : public QItemDelegate {
    Q_OBJECT
public:
    enum IconId {
        CounterLeft = 100,
        CounterCenter = 101,
        CounterRight = 102,
        TypingIcon = 103,
        GroupIcon = 104,
        OfflineMark = 105,
        OnlineMark = 106,
    };

    explicit VLDialogListDelegateList(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    QIcon iconForId(int id, bool white) const;

    static QFont subtitleFont();
    static QFont nameFont();
    static int typingIconReserve() { return 23; }
    static int counterReserve();
    static int textInset() { return 46; }

Q_SIGNALS:
    void updateHoverStatesRequested();

private:
    void loadIcon(int id, const QString& name);

    QMap<int, QIcon> m_icons;
    QMap<int, QIcon> m_whiteIcons;
};
