// One chat as the client holds it: participants, title, the unread count the service reports,
// the peer's typing state and the messages, newest first. It turns the packets the model routes
// to it into changes of the list and of the messages' status, acknowledges received messages
// and builds the packets for sending text, typing notices and history requests.
//
// Main thread only; observers are called synchronously inside the operation that changed it.
#pragma once

#include "chat/MVLChat.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KIndexSet.h"
#include "core/KObject.h"
#include "core/KSelector.h"
#include "core/KString.h"

#include <cstdint>
#include <utility>
#include <vector>

class KTimer;
class VLChatDialog;

// Message status values.
enum VLChatMessageStatus : int32_t {
    VLChatMessageSent = 0,
    VLChatMessageDelivered = 1,
    VLChatMessageRead = 2,
    VLChatMessagePending = 3,
};

typedef KSelectorMethod<VLChatDialog*> VLChatDialogObserver;
typedef KSelectorMethod<VLChatDialog*, KIndexSet*> VLChatDialogInsertObserver;
// (dialog, changed positions, tmpuid -> uid of the messages that just got their uid).
typedef KSelectorMethod<VLChatDialog*, KIndexSet*, KDictionary*> VLChatDialogStatusObserver;
typedef KSelectorMethod<VLChatDialog*, uint64_t> VLChatDialogUnreadObserver;
typedef KSelectorMethod<VLChatDialog*, bool> VLChatDialogTypingObserver;

K_CLASS_STATICS(VLChatDialog);

class VLChatDialog : public KInherits<KObject, VLChatDialog_statics::typeNameVal> {
public:
    // Longest text sent, and the size of one message element, in UTF-16 code units.
    static constexpr uint64_t kMaxTextUnits = 128000;
    static constexpr uint64_t kPieceUnits = 4000;
    static constexpr double kTypingSeconds = 5.0;
    static constexpr double kHistoryInterval = 10.0;

    VLChatDialog(MVLChat* chat, KString* chatUID);
    ~VLChatDialog() override;
    VLChatDialog(const VLChatDialog&) = delete;
    VLChatDialog& operator=(const VLChatDialog&) = delete;

    KSmartPtr<KString> description() override;

    KSmartPtr<KString> chatUID() { return m_chatUID; }
    // The model, retained for the caller.
    KSmartPtr<MVLChat> chat() { return KSmartPtr<MVLChat>(m_chat); }
    KSmartPtr<KString> title() { return m_title; }
    KSmartPtr<KString> subtitle() { return m_subtitle; }
    uint64_t unreadCount() const { return m_unreadCount; }
    KSmartPtr<KArray> participants() { return m_participants; }
    bool isGroup() const { return m_group; }
    bool isTyping() const { return m_typingTimer != nullptr; }
    bool hasPendingMessages() { return m_outbox->count() != 0; }
    bool isAutoRead() const { return m_autoRead; }
    void setAutoRead(bool autoRead) { m_autoRead = autoRead; }
    uint64_t itemCount() { return m_items->count(); }
    // A message dictionary or a day separator (a KDate); position 0 is the newest.
    KSmartPtr<KObject> itemAtIndex(uint64_t position) { return m_items->objectAtIndex(position); }

    // "Members: n; online: m" while connected, "Members: n" otherwise.
    KSmartPtr<KString> groupSubtitle();
    // "Last seen <date>", "Never been online", "Offline" or "Online" for the first participant.
    KSmartPtr<KString> singleSubtitle();
    bool isPeerOnline();
    // Where a participant's shown name comes from.
    enum class NameKind { UID = 0, UserEntry = 1, Computer = 2 };
    // A computer's "name (machineuid)", else the name of the participant's user entry when it has
    // one, else its uid.
    static KSmartPtr<KString> participantDisplayName(KDictionary* participant, KDictionary* participantUsers,
                                                     NameKind* kind = nullptr);
    // The shown name of the participant with that uid; null when no participant has it.
    KSmartPtr<KString> nameForParticipantUID(KString* uid);
    // False while the next item is a message of the same sender.
    bool isLastOfSenderRun(uint64_t position);
    // The single peer's "profileimage" from the user directory; null for a group or without one.
    KSmartPtr<KDictionary> profileImage();
    // The dialog order, ascending: by the first participants' "lastseen" (online ones first, then
    // the oldest), then by chatuid. -1, 0 or +1.
    int32_t compare(VLChatDialog* other);
    // The "lastseen" part of that order alone.
    int32_t compareLastSeen(VLChatDialog* other);
    // From one "set-chats" element and the user entries of its participants (may be null).
    void updateFromChat(KDictionary* chatElement, KDictionary* participantUsers);
    // A query result element; true when this dialog consumed it.
    bool handleQueryResult(KDictionary* element);
    // A packet with this dialog's chatuid; true when messages were added.
    bool handlePacket(KDictionary* packet);
    void sendMessage(KString* text);
    void sendTyping();
    void sendDelivered(KArray* uids);
    void sendRead(KArray* uids);
    void markRead();
    void requestHistory();
    // The pending messages as one "message" packet.
    KSmartPtr<KDictionary> outboxPacket();

    // The pieces (start, length) an outgoing text is sent in: at most kMaxTextUnits code units
    // in pieces of at most kPieceUnits, never cutting a surrogate pair.
    static std::vector<std::pair<uint64_t, uint64_t>> textPieces(KString* text);
    // 32 upper-case hex digits: MD5 of the body followed by the time ("%f" seconds since 2001).
    static KSmartPtr<KString> messageHash(KString* body, double referenceTime);

    std::vector<KSmartPtr<VLChatDialogObserver>> changeObservers;
    std::vector<KSmartPtr<VLChatDialogInsertObserver>> insertObservers;
    std::vector<KSmartPtr<VLChatDialogStatusObserver>> statusObservers;
    std::vector<KSmartPtr<VLChatDialogUnreadObserver>> unreadObservers;
    std::vector<KSmartPtr<VLChatDialogTypingObserver>> typingObservers;

private:
    KSmartPtr<KIndexSet> addMessage(KDictionary* message, bool outgoing, KNumber* tmpUID);
    KSmartPtr<KIndexSet> insertItemAtFront(KDictionary* message);
    KSmartPtr<KIndexSet> insertItemAfterIndex(KDictionary* message, uint64_t position);
    void updateSenderPositions(KIndexSet* inserted, KDictionary* message);
    bool handleMessages(KArray* content);
    void handlePresence(KArray* content);
    void handleSent(KDictionary* element);
    void setStatus(KArray* uids, int32_t status);
    void send(KDictionary* packet);
    void startTyping();
    void stopTyping();
    void typingTimerFired(KTimer* timer);
    void updateTitles();
    void notifyInserted(KIndexSet* positions);

    MVLChat* const m_chat;
    KSmartPtr<KString> m_chatUID;
    KSmartPtr<KMutableArray> m_participants;
    KSmartPtr<KDictionary> m_participantUsers;
    bool m_group = false;
    KSmartPtr<KString> m_title;
    KSmartPtr<KString> m_subtitle;
    uint64_t m_unreadCount = 0;
    KSmartPtr<KMutableArray> m_items;
    // Sender key -> positions of that sender's messages.
    KSmartPtr<KMutableDictionary> m_senderPositions;
    KSmartPtr<KMutableDictionary> m_messagesByUID;
    KSmartPtr<KMutableArray> m_outbox;
    KSmartPtr<KMutableDictionary> m_outboxByTmpUID;
    // Receipts (uid -> status) that came, through the update channel, before the "sent" telling
    // which pending message has that uid; the "sent" applies them.
    KSmartPtr<KMutableDictionary> m_earlyStatuses;
    KSmartPtr<KMutableArray> m_unreadReceived;
    uint32_t m_tmpUIDCounter = 0;
    double m_lastHistoryRequest = 0;
    KSmartPtr<KTimer> m_typingTimer;
    bool m_autoRead = false;
};
