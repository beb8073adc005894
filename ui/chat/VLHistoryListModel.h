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

#include <cstdint>
#include <set>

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

    int32_t textWidth() const { return m_textWidth; }
    int32_t headerWidth() const { return m_headerWidth; }
    bool historyRequestPending() const { return m_historyRequestPending; }

    // Lines that laid end to end give the text again; breaks after the last space that fits,
    // or before the first character that does not when there is none.
    static QStringList wrapText(const QString& text, int width, const QFont& font);
    static QString elideText(const QString& text, int width, const QFont& font);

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
};
