// The item model behind the chat window's message history: one column, row 0 the typing row and
// row i + 1 item i of the dialog (newest first), each a QVariantMap whose text is already wrapped
// to the current width with its header, time, state and heights, so that the painter only draws.
// It also animates the spinner of messages being sent, asks the dialog for older history while
// the user scrolls near the top, and tells the view where to scroll after the content changed.
#pragma once

#include "chat/VLChatDialog.h"
#include "chat/VLChatSelectorBridge.h"
#include "system/KDateFormatter.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <QVector>

#include <cstdint>
#include <set>

// The selected part of one message: its row key, the first and last selected line and, where a
// line is selected only in part, the columns and body offsets of that part (both inclusive).
struct VLHistorySelectionAnchor {
    QString messageUid;
    int32_t topLine = 0;
    bool hasTopRange = false;
    int32_t topFirstChar = 0;
    int32_t topLastChar = 0;
    int32_t topFirstOffset = 0;
    int32_t topLastOffset = 0;
    int32_t bottomLine = 0;
    bool hasBottomRange = false;
    int32_t bottomFirstChar = 0;
    int32_t bottomLastChar = 0;
    int32_t bottomFirstOffset = 0;
    int32_t bottomLastOffset = 0;

    bool isSet() const { return !messageUid.isNull(); }
};

class VLHistoryListModel : public QAbstractTableModel, public VLChatHistoryEvents {
    Q_OBJECT
public:
    VLHistoryListModel(VLChatSelectorBridge* bridge, QObject* parent);
    ~VLHistoryListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void setDialog(VLChatDialog* dialog);
    KSmartPtr<VLChatDialog> dialog() { return m_dialog; }

    // From the bridge.
    void dialogDidInsertRows(VLChatDialog* dialog, KIndexSet* positions) override;
    void dialogDidUpdateRows(VLChatDialog* dialog, KIndexSet* positions, KDictionary* idChanges) override;
    void updateTitleSubtitle(VLChatDialog* dialog) override;
    void setTyping(VLChatDialog* dialog, bool typing) override;

    void sendMessage(const QString& text);
    void sendTyping();

    // Geometry, set by the controller and the view.
    void setTextFont(const QFont& font, int32_t lineHeight, int32_t lineSpacing);
    void setHeaderFont(const QFont& font);
    void setVerticalGaps(int32_t nonFirstTextTop, int32_t firstTextTop, int32_t bottomGap);
    void setTextLeft(int32_t x) { m_textLeft = x; }
    void setMargins(int32_t headerMargin, int32_t textMargin);
    void setViewportWidth(int32_t width);
    void setViewportHeight(int32_t height) { m_viewportHeight = height; }
    void setContentHeight(int32_t height);
    void scrollValueChanged(int32_t value);
    void scrollRangeChanged(int32_t maximum);

    // Where the view laid each row out: content y of its top edge and its height, by row.
    void setRowGeometry(const QVector<int>& tops, const QVector<int>& heights);

    // Text selection with the mouse across messages; points in content coordinates (viewport y
    // plus the scroll value), row the row under the point or -1.
    void setPressPoint(const QPoint& point, int row);
    void setDragPoint(const QPoint& point, int row);
    void setSelection(const VLHistorySelectionAnchor& top, const VLHistorySelectionAnchor& bottom);
    void reapplySelection();
    void clearSelection(bool repaint);
    void resetSelection();
    bool hasSelection() const;
    // After the lines were wrapped anew: the anchors follow their body offsets.
    void relayoutSelection();
    // Puts the selected text on the clipboard, a header line per message.
    void copySelection();
    // The text copySelection puts on the clipboard; empty without a selection.
    QString selectedText() const;
    VLHistorySelectionAnchor topAnchor() const { return m_topAnchor; }
    VLHistorySelectionAnchor bottomAnchor() const { return m_bottomAnchor; }

    int32_t textWidth() const { return m_textWidth; }
    int32_t headerWidth() const { return m_headerWidth; }
    bool historyRequestPending() const { return m_historyRequestPending; }

    // Lines that laid end to end give the text again; breaks after the last space that fits,
    // or before the first character that does not when there is none.
    static QStringList wrapText(const QString& text, int width, const QFont& font);
    static QString elideText(const QString& text, int width, const QFont& font);
    // A message row's key in rowByUid and in the selection's anchors: its uid, else its temporary
    // id told apart from the uids (the dialog counts temporary ids from 1, as the service may
    // count uids).
    static QString rowKey(const QVariantMap& row);

public Q_SLOTS:
    void spinnerTimerFired();

Q_SIGNALS:
    void contextMenuRequested(QPoint pos);
    void updateLayout();
    void scrollToBottomRequested();
    void scrollToPosition(int pos);
    void dialogChangedTitleSubtitle(QString title, QString subtitle);

private:
    QVariantMap buildRow(uint64_t item);
    void rebuildRows();
    void reload();
    void relayoutRows();
    void updateWidths();
    void requestHistory(bool initial);
    void emitTitleSubtitle();

    struct LinePosition {
        int line;
        int part;
    };
    struct CharRange {
        int first = -1;
        int last = -1;
        int firstOffset = -1;
        int lastOffset = -1;
        bool isEmpty() const { return first < 0; }
    };
    int rowTop(int row) const;
    int rowBottom(int row) const;
    int rowForKey(const QString& key) const;
    LinePosition lineAtPoint(int row, int y, bool downward) const;
    CharRange charRangeAtPoint(int row, int line, int x, bool isTop, bool sameLine) const;
    CharRange wholeLine(int row, int line) const;
    void markRow(int row, const VLHistorySelectionAnchor& anchor);
    void unmarkRow(int row, int top, int bottom);
    void renameAnchors(const QString& from, const QString& to);

    KSmartPtr<VLChatDialog> m_dialog;
    KSmartPtr<VLChatSelectorBridge> m_bridge;
    KSmartPtr<KDateFormatter> m_dateFormatter;
    KSmartPtr<KDateFormatter> m_timeFormatter;
    std::set<int64_t> m_firstMessageUids;
    std::set<int64_t> m_firstMessageTmpuids;
    QTimer* m_spinnerTimer = nullptr;
    int32_t m_rowCount = 0;
    int32_t m_scrollValue = 0;
    int32_t m_scrollMaximum = 0;
    int32_t m_contentHeight = 0;
    int32_t m_previousContentHeight = 0;
    int32_t m_viewportWidth = 0;
    int32_t m_headerWidth = 0;
    int32_t m_textWidth = 0;
    int32_t m_headerMargin = 0;
    int32_t m_textMargin = 0;
    int32_t m_viewportHeight = 0;
    QFont m_textFont;
    QFont m_headerFont;
    int32_t m_lineHeight = 0;
    int32_t m_lineSpacing = 0;
    int32_t m_textLeft = 0;
    int32_t m_nonFirstExtraHeight = 0;
    int32_t m_firstExtraHeight = 0;
    int32_t m_nonFirstTextTop = 0;
    int32_t m_firstTextTop = 0;
    int32_t m_bottomGap = 0;
    bool m_historyRequestPending = false;
    QList<QVariantMap> m_rows;
    QMap<QString, int> m_rowByUid;
    QVector<int> m_rowTops;
    QVector<int> m_rowHeights;

    QPoint m_pressPoint{-1, -1};
    QPoint m_dragPoint{-1, -1};
    int32_t m_pressRow = -1;
    int32_t m_dragRow = -1;
    VLHistorySelectionAnchor m_topAnchor;
    VLHistorySelectionAnchor m_bottomAnchor;
    VLHistorySelectionAnchor m_previousTopAnchor;
    VLHistorySelectionAnchor m_previousBottomAnchor;
};
