// The right pane of the chat window: the open dialog's title and subtitle, its history and the
// message entry with the send button. It sends what the user types (Enter sends, Shift+Enter
// breaks the line), at most one typing notice a second, grows the entry up to five lines, copies
// the history's selection, and shows a hint in place of the pane while no dialog is open.
#pragma once

#include "core/KDate.h"
#include "core/KObject.h"

#include <QObject>
#include <QPoint>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class VLChatDialog;
class VLChatSelectorBridge;
class VLHistoryListModel;
class VLHistoryListTableView;
class VLInvitationWidget;

class VLHistoryListViewController : public QObject {
    Q_OBJECT
public:
    VLHistoryListViewController(VLChatSelectorBridge* bridge, QObject* parent);
    ~VLHistoryListViewController() override;

    VLInvitationWidget* widget() const { return m_rootWidget; }
    // Shows a dialog, or with null hides the pane behind the hint.
    void setDialog(VLChatDialog* dialog);
    void setOffline(bool offline);

    VLHistoryListTableView* tableView() const { return m_tableView; }
    VLHistoryListModel* model() const { return m_model; }
    QPlainTextEdit* messageEdit() const { return m_messageEdit; }
    QPushButton* sendButton() const { return m_sendButton; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* subtitleLabel() const { return m_subtitleLabel; }
    QWidget* footerWidget() const { return m_footerWidget; }
    int editLineHeight() const { return m_editLineHeight; }

Q_SIGNALS:
    void escapePressedSignal();

public Q_SLOTS:
    void updateLayoutSlot();
    void scrollToBottomSlot();
    void scrollToPositionSlot(int pos);
    void dialogChangedTitleSubtitleSlot(const QString& title, const QString& subtitle);
    void messageTextChangedSlot();
    void sendMessageButtonClickedSlot(bool checked);
    void focusChangedSlot(QWidget* from, QWidget* to);
    void contextMenuRequestedSlot(QPoint pos);
    void copySelectionSlot();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sendMessage();
    void setChatVisible(bool visible);

    VLHistoryListTableView* m_tableView;
    VLHistoryListModel* m_model;
    VLInvitationWidget* m_rootWidget;
    QWidget* m_headerWidget;
    QWidget* m_footerWidget;
    QPlainTextEdit* m_messageEdit;
    QPushButton* m_sendButton;
    QLabel* m_titleLabel;
    QLabel* m_subtitleLabel;
    int m_editLineHeight = 0;
    KSmartPtr<KDate> m_lastTypingSent;
    bool m_suppressScrollToBottom = false;
    bool m_suppressTyping = false;
};
