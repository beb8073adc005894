// Paints the rows of the chat history from their row maps: message rows (background and colours
// by delivery state, header, the lines with their selection, time, spinner or error mark), the
// typing row and date rows. It gives each row its height, turns a right click into the model's
// context menu request and offers the fonts and layout numbers the model wraps and lays out with.
#pragma once

#include <QFont>
#include <QIcon>
#include <QItemDelegate>
#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>

class VLHistoryListDelegateList : public QItemDelegate {
    Q_OBJECT
public:
    enum { ErrorIcon = 103 };

    explicit VLHistoryListDelegateList(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    QFont textFont() const { return m_textFont; }
    QFont headerFont() const { return m_headerFont; }
    QFont timeFont() const { return m_timeFont; }
    int lineHeight() const;
    int lineSpacing() const { return 1; }
    int headerHeight() const;
    int timeHeight() const;
    int textLeft() const { return 30; }
    int bottomGap() const { return 14; }
    int textTop(bool isFirst) const;
    int headerMargin() const;
    int textMargin() const { return headerMargin() + 10; }

    QIcon iconForId(int id) const { return m_icons.value(id); }
    QIcon spinnerFrame(int frame) const {
        return frame >= 0 && frame < m_spinnerFrames.size() ? m_spinnerFrames.at(frame) : QIcon();
    }

private:
    void paintMessage(QPainter* painter, const QStyleOptionViewItem& option, const QVariantMap& row) const;
    void paintTyping(QPainter* painter, const QStyleOptionViewItem& option, const QVariantMap& row) const;
    void paintDate(QPainter* painter, const QStyleOptionViewItem& option, const QVariantMap& row) const;

    QString m_typingText;
    QMap<int, QIcon> m_icons;
    QList<QIcon> m_spinnerFrames;
    int32_t m_rightPressX = -1;
    int32_t m_rightPressY = -1;
    QFont m_textFont;
    QFont m_headerFont;
    QFont m_timeFont;
    QFont m_typingFont;
};
