// The chat window: the dialog list on the left and the open dialog's history on the right. It
// binds the chat model to the cloud connection, chooses the dialog shown (the one the user picks,
// or the computer's that the main window asked for, as soon as it exists), pops the window up or
// alerts it when a message arrives, and marks the shown dialog read while the window is active.
//
// Made once by the main window; Qt main thread only.
#pragma once

#include "chat/MVLChat.h"
#include "chat/VLChat.h"
#include "chat/VLChatSelectorBridge.h"
#include "core/KString.h"

#include <QObject>
#include <QString>

class QWidget;
class VLDialogListViewController;
class VLHistoryListViewController;

class VLChatWindowController : public QObject, public VLChatWindowEvents {
    Q_OBJECT
public:
    // The delegate is the cloud scanner's chat interface; it must outlive the controller.
    VLChatWindowController(MVLChatDelegate* delegate, QObject* parent);
    // On a chat model of the caller's own in place of the shared one.
    VLChatWindowController(VLChat* chat, MVLChatDelegate* delegate, QObject* parent);
    ~VLChatWindowController() override;

    void setAutoShowingChatWindow(bool autoShowing) { m_autoShowing = autoShowing; }
    void showChatWindow();
    // Selects the computer's dialog, or waits for it to exist.
    void chatWithComputer(KString* machineUID);

    // From the bridge.
    void chatDidReceiveMessage(VLChatDialog* dialog, KDictionary* description) override;
    void chatDidUpdate(VLChat* chat) override;

    QWidget* window() const { return m_window; }
    VLDialogListViewController* dialogList() const { return m_dialogList; }
    VLHistoryListViewController* history() const { return m_history; }
    KSmartPtr<VLChat> chat() const { return m_chat; }
    KSmartPtr<KString> pendingMachineUID() const { return m_pendingMachineUID; }

public Q_SLOTS:
    void selectedDialogChangedSlot(const QString& dialogUid);
    void escapePressedSignalSlot();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void announceDialog(VLChatDialog* dialog);
    void requestAttention(bool attention);
    bool isWindowActive() const;

    KSmartPtr<VLChat> m_chat;
    KSmartPtr<VLChatSelectorBridge> m_bridge;
    KSmartPtr<KString> m_pendingMachineUID;
    bool m_wasOnline = true;
    QWidget* m_window = nullptr;
    VLDialogListViewController* m_dialogList = nullptr;
    VLHistoryListViewController* m_history = nullptr;
    bool m_autoShowing = true;
};
