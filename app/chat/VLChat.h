// The process-wide model of the cloud account's chats: the dialogs, the users taking part, the
// own uid and the connection state as the chat sees it. It speaks to the cloud only through its
// MVLChatDelegate: packets leave through sendChatAction and every packet that arrives comes to
// handleContent.
//
// Going offline empties the dialog list; dialogs with messages still waiting for their "sent"
// acknowledgement are kept aside, their messages are resent once after the next login, and the
// dialog object comes back when the chat list names it again.
//
// Main thread only, no locks; observers are called synchronously inside the operations.
#pragma once

#include "chat/MVLChat.h"
#include "chat/VLChatDialog.h"
#include "core/KArray.h"
#include "core/KDictionary.h"

#include <cstdint>
#include <vector>

class VLChat;

typedef KSelectorMethod<VLChat*> VLChatUpdateObserver;
typedef KSelectorMethod<VLChat*, uint64_t> VLChatUnreadTotalObserver;
// (dialog, new-message description).
typedef KSelectorMethod<VLChatDialog*, KDictionary*> VLChatMessageObserver;

K_CLASS_STATICS(VLChat);

class VLChat : public KInheritsImplements1<KObject, MVLChat, VLChat_statics::typeNameVal> {
public:
    VLChat();
    ~VLChat() override;
    VLChat(const VLChat&) = delete;
    VLChat& operator=(const VLChat&) = delete;

    // The shared model of the class factory, or null.
    static KSmartPtr<VLChat> sharedChat();

    MVLChatDelegate* delegate() override { return m_delegate; }
    KSmartPtr<KString> selfUID() override { return m_selfUID; }
    int32_t sendChatAction(KDictionary* packet) override;

    // Not retained; whoever sets it sets null before the delegate goes away.
    void setDelegate(MVLChatDelegate* delegate);
    bool isOffline() const { return m_offline; }

    VLChatDialog* dialogWithChatUID(KString* chatUID);
    VLChatDialog* dialogWithMachineUID(KString* machineUID);
    VLChatDialog* dialogWithParticipantUID(KString* uid);
    VLChatDialog* firstDialogWithUnreadMessages();
    KSmartPtr<KMutableArray> dialogsMatchingFilter(KString* filter);
    KSmartPtr<KMutableArray> singleDialogPeerUIDs();
    KSmartPtr<KArray> sortedDialogs() { return m_sortedDialogs; }
    KSmartPtr<KDictionary> users() { return m_users; }
    void selectDialogWithUID(KString* chatUID);
    void clearSelectedDialog();
    KSmartPtr<VLChatDialog> selectedDialog() { return m_selectedDialog; }

    void requestChats();
    void requestUndelivered();
    void resendPendingMessages();
    void recountUnread();
    void handleContent(KDictionary* packet);
    void delegateStateChanged();

    // Ascending order: online first peers first, then by last-seen date, then by chatuid.
    static int32_t dialogComparator(VLChatDialog* first, VLChatDialog* second);

    std::vector<KSmartPtr<VLChatUpdateObserver>> updateObservers;
    std::vector<KSmartPtr<VLChatUnreadTotalObserver>> unreadTotalObservers;
    std::vector<KSmartPtr<VLChatMessageObserver>> messageObservers;

private:
    void unbindDelegate();
    void handleQueryResults(KArray* content);
    void applyChats(KDictionary* element);
    void updateUsers(KDictionary* users);
    void sortDialogs(KMutableArray* dialogs);
    void notifyUpdate();
    void sendQuery(const char* query);

    MVLChatDelegate* m_delegate = nullptr;
    KSmartPtr<KString> m_selfUID;
    bool m_offline = true;
    KSmartPtr<KMutableDictionary> m_dialogsByChatUID;
    KSmartPtr<KMutableArray> m_sortedDialogs;
    KSmartPtr<KMutableDictionary> m_users;
    KSmartPtr<VLChatDialog> m_selectedDialog;
    // Dialogs with pending messages kept across going offline, by chatuid.
    KSmartPtr<KMutableDictionary> m_keptDialogs;
};
