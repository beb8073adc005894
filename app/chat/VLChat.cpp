#include "chat/VLChat.h"
#include "chat/VLChatValues.h"

#include "core/KClassFactory.h"
#include "core/KDate.h"
#include "core/KEnumerator.h"
#include "core/KLog.h"
#include "core/KNumber.h"

#include <algorithm>

namespace {

const char* const kModule = "Chat";

using vlchat::as;
using vlchat::valueOf;

template <class Observers>
void removeTarget(Observers& observers, const KObject* target) {
    observers.erase(std::remove_if(observers.begin(), observers.end(),
                                   [target](const auto& selector) { return selector->targetIsEqual(target); }),
                    observers.end());
}

// The dialogs of a dictionary in a stable order (by chatuid), so that walks do not depend on
// hashing.
std::vector<KSmartPtr<VLChatDialog>> dialogsOf(KDictionary* dictionary) {
    std::vector<KSmartPtr<VLChatDialog>> dialogs;
    KSmartPtr<KEnumerator> values = dictionary->objectEnumerator();
    while (KSmartPtr<KObject> value = values->nextObject())
        if (VLChatDialog* dialog = as<VLChatDialog>(value.get()))
            dialogs.emplace_back(dialog);
    std::sort(dialogs.begin(), dialogs.end(), [](const KSmartPtr<VLChatDialog>& a, const KSmartPtr<VLChatDialog>& b) {
        return KString::compareStrings(a->chatUID(), b->chatUID(), 0) < 0;
    });
    return dialogs;
}

KDictionary* firstParticipant(VLChatDialog* dialog) {
    KSmartPtr<KArray> participants = dialog->participants();
    return participants && participants->count() != 0 ? as<KDictionary>(participants->objectPointerAtIndex(0))
                                                      : nullptr;
}

}  // namespace

VLChat::VLChat()
    : m_dialogsByChatUID(KMutableDictionary::dictionary()),
      m_sortedDialogs(KMutableArray::array()),
      m_users(KMutableDictionary::dictionary()),
      m_keptDialogs(KMutableDictionary::dictionary()) {}

VLChat::~VLChat() { unbindDelegate(); }

KSmartPtr<VLChat> VLChat::sharedChat() {
    KSmartPtr<KObject> shared = KClassFactory::shared()->sharedInstance(true, VLChat_statics::typeNameVal);
    return KSmartPtr<VLChat>(kQueryClass<VLChat>(shared.get()));
}

int32_t VLChat::sendChatAction(KDictionary* packet) { return m_delegate ? m_delegate->sendChatAction(packet) : -1; }

void VLChat::unbindDelegate() {
    if (!m_delegate)
        return;
    removeTarget(m_delegate->stateObservers, this);
    removeTarget(m_delegate->contentObservers, this);
}

void VLChat::setDelegate(MVLChatDelegate* delegate) {
    unbindDelegate();
    m_delegate = delegate;
    if (!m_delegate)
        return;
    m_delegate->stateObservers.emplace_back(kSelector(this, &VLChat::delegateStateChanged));
    m_delegate->contentObservers.emplace_back(kSelector(this, &VLChat::handleContent));
}

VLChatDialog* VLChat::dialogWithChatUID(KString* chatUID) {
    return chatUID ? as<VLChatDialog>(m_dialogsByChatUID->objectForKey(chatUID).get()) : nullptr;
}

VLChatDialog* VLChat::dialogWithMachineUID(KString* machineUID) {
    for (const auto& dialog : dialogsOf(m_dialogsByChatUID)) {
        KSmartPtr<KArray> participants = dialog->participants();
        for (uint64_t i = 0; i < participants->count(); ++i)
            if (KString::stringsEqual(
                    valueOf<KString>(as<KDictionary>(participants->objectPointerAtIndex(i)), "machineuid"),
                    machineUID) &&
                machineUID)
                return dialog.get();
    }
    return nullptr;
}

VLChatDialog* VLChat::dialogWithParticipantUID(KString* uid) {
    for (const auto& dialog : dialogsOf(m_dialogsByChatUID)) {
        KSmartPtr<KArray> participants = dialog->participants();
        for (uint64_t i = 0; i < participants->count(); ++i)
            if (uid && KString::stringsEqual(
                           valueOf<KString>(as<KDictionary>(participants->objectPointerAtIndex(i)), "uid"), uid))
                return dialog.get();
    }
    return nullptr;
}

VLChatDialog* VLChat::firstDialogWithUnreadMessages() {
    for (const auto& dialog : dialogsOf(m_dialogsByChatUID))
        if (dialog->unreadCount() != 0)
            return dialog.get();
    return nullptr;
}

KSmartPtr<KMutableArray> VLChat::dialogsMatchingFilter(KString* filter) {
    KSmartPtr<KMutableArray> found = KMutableArray::array();
    for (uint64_t i = 0; i < m_sortedDialogs->count(); ++i) {
        VLChatDialog* dialog = as<VLChatDialog>(m_sortedDialogs->objectPointerAtIndex(i));
        if (!filter || filter->length() == 0 ||
            dialog->title()->rangeOfStringWithOptions(filter, KStringCaseInsensitiveSearch).location != KNotFound)
            found->addObject(dialog);
    }
    return found;
}

KSmartPtr<KMutableArray> VLChat::singleDialogPeerUIDs() {
    KSmartPtr<KMutableArray> uids = KMutableArray::array();
    for (const auto& dialog : dialogsOf(m_dialogsByChatUID)) {
        if (dialog->participants()->count() != 1)
            continue;
        KString* uid = valueOf<KString>(firstParticipant(dialog), "uid");
        if (uid && !uids->containsObject(uid))
            uids->addObject(uid);
    }
    return uids;
}

void VLChat::selectDialogWithUID(KString* chatUID) {
    for (const auto& dialog : dialogsOf(m_dialogsByChatUID))
        dialog->setAutoRead(false);
    if (VLChatDialog* dialog = dialogWithChatUID(chatUID))
        m_selectedDialog = dialog;
}

void VLChat::clearSelectedDialog() {
    for (const auto& dialog : dialogsOf(m_dialogsByChatUID))
        dialog->setAutoRead(false);
    m_selectedDialog = nullptr;
}

void VLChat::sendQuery(const char* query) {
    KSmartPtr<KDictionary> element =
        KDictionary::dictionaryWithObjectForKey(KString::stringWithUTF8String(query), KSTR("query"));
    KSmartPtr<KMutableDictionary> packet = KMutableDictionary::dictionary();
    packet->setObjectForKey(KSTR("iq"), KSTR("tag"));
    packet->setObjectForKey(KArray::arrayWithObject(element), KSTR("content"));
    sendChatAction(packet);
}

void VLChat::requestChats() { sendQuery("get-chats"); }

void VLChat::requestUndelivered() { sendQuery("get-undelivered"); }

void VLChat::resendPendingMessages() {
    // The dialogs kept from before going offline, then any current ones, each once.
    std::vector<KSmartPtr<VLChatDialog>> dialogs = dialogsOf(m_keptDialogs);
    for (const auto& dialog : dialogsOf(m_dialogsByChatUID))
        if (std::find(dialogs.begin(), dialogs.end(), dialog) == dialogs.end())
            dialogs.push_back(dialog);
    std::vector<KSmartPtr<KDictionary>> packets;
    for (const auto& dialog : dialogs)
        if (dialog->hasPendingMessages())
            packets.push_back(dialog->outboxPacket());
    for (const auto& packet : packets)
        sendChatAction(packet);
}

void VLChat::recountUnread() {
    uint64_t total = 0;
    for (const auto& dialog : dialogsOf(m_dialogsByChatUID))
        if (!dialog->isAutoRead())
            total += dialog->unreadCount();
    KSmartPtr<VLChat> keep(this);
    for (auto& observer : std::vector<KSmartPtr<VLChatUnreadTotalObserver>>(unreadTotalObservers))
        observer->perform(this, total);
}

void VLChat::notifyUpdate() {
    KSmartPtr<VLChat> keep(this);
    for (auto& observer : std::vector<KSmartPtr<VLChatUpdateObserver>>(updateObservers))
        observer->perform(this);
}

void VLChat::delegateStateChanged() {
    if (!m_delegate)
        return;
    const bool connected = m_delegate->isConnected();
    const bool loggedInNow = m_delegate->isLoggedIn();
    logMessage(kModule, this, kLogDebug, "state changed: connected %d, logged in %d.", connected ? 1 : 0,
               loggedInNow ? 1 : 0);
    const bool loggedIn = connected && loggedInNow;
    const bool justLoggedIn = loggedIn && m_offline;
    m_offline = !loggedIn;
    if (m_offline) {
        logMessage(kModule, this, kLogDebug, "clearing all dialogs.");
        // Messages not yet acknowledged as sent stay with their dialog until the next login.
        for (const auto& dialog : dialogsOf(m_dialogsByChatUID))
            if (dialog->hasPendingMessages())
                m_keptDialogs->setObjectForKey(dialog, dialog->chatUID());
        m_dialogsByChatUID = KMutableDictionary::dictionary();
        m_sortedDialogs = KMutableArray::array();
        m_users = KMutableDictionary::dictionary();
    }
    if (justLoggedIn) {
        logMessage(kModule, this, kLogDebug, "just logged in, updating dialogs and resending messages.");
        requestChats();
        resendPendingMessages();
        return;
    }
    notifyUpdate();
}

void VLChat::handleContent(KDictionary* packet) {
    if (!packet)
        return;
    KSmartPtr<VLChat> keep(this);
    if (KString* chatUID = valueOf<KString>(packet, "chatuid")) {
        KSmartPtr<VLChatDialog> dialog(dialogWithChatUID(chatUID));
        if (!dialog) {
            logMessage(kModule, nullptr, kLogDebug, "no dialog with id: %K, dialogs: %d.", chatUID,
                       static_cast<int>(m_dialogsByChatUID->count()));
            return;
        }
        if (!dialog->handlePacket(packet))
            return;
        KArray* content = valueOf<KArray>(packet, "content");
        KDictionary* last = content && content->count() != 0 ? as<KDictionary>(content->lastObject().get()) : nullptr;
        KNumber* status = valueOf<KNumber>(last, "status");
        KString* from = valueOf<KString>(last, "from");
        KString* body = valueOf<KString>(last, "body");
        if (!status || !from || !body)
            return;
        KSmartPtr<KMutableDictionary> description = KMutableDictionary::dictionary();
        // The sender's name may be missing; the key is then absent.
        if (KString* username = valueOf<KString>(last, "username"))
            description->setObjectForKey(username, KSTR("kMessageDescriptionUsernameKey"));
        description->setObjectForKey(body, KSTR("kMessageDescriptionTextKey"));
        description->setObjectForKey(from, KSTR("kMessageDescriptionFromKey"));
        description->setObjectForKey(KNumber::numberWithBool(status->longLongValue() == 0),
                                     KSTR("kMessageDescriptionIsNewKey"));
        for (auto& observer : std::vector<KSmartPtr<VLChatMessageObserver>>(messageObservers))
            observer->perform(dialog, description);
        return;
    }
    KString* tag = valueOf<KString>(packet, "tag");
    KArray* content = valueOf<KArray>(packet, "content");
    if (tag && tag->isEqual(KSTR("iq")) && content)
        handleQueryResults(content);
}

void VLChat::handleQueryResults(KArray* content) {
    for (uint64_t i = 0; i < content->count(); ++i) {
        KDictionary* element = as<KDictionary>(content->objectPointerAtIndex(i));
        KString* query = valueOf<KString>(element, "query");
        if (!query)
            continue;
        if (query->isEqual(KSTR("set-chats"))) {
            applyChats(element);
            recountUnread();
            notifyUpdate();
            requestUndelivered();
            continue;
        }
        bool consumed = false;
        for (const auto& dialog : dialogsOf(m_dialogsByChatUID))
            if ((consumed = dialog->handleQueryResult(element)))
                break;
        if (query->isEqual(KSTR("set-unread-counts")))
            recountUnread();
        if (consumed) {
            sortDialogs(m_sortedDialogs);
            notifyUpdate();
        }
    }
}

void VLChat::updateUsers(KDictionary* users) {
    m_users = KMutableDictionary::dictionary();
    if (!users)
        return;
    KSmartPtr<KEnumerator> keys = users->keyEnumerator();
    while (KSmartPtr<KObject> key = keys->nextObject()) {
        KString* uid = as<KString>(key.get());
        KDictionary* info = valueOf<KDictionary>(as<KDictionary>(users->objectForKey(key).get()), "info");
        if (!uid || !info)
            continue;
        KString* name = valueOf<KString>(info, "name");
        KDictionary* image = valueOf<KDictionary>(info, "profileimage");
        if (!name && !image)
            continue;
        KSmartPtr<KMutableDictionary> entry = KMutableDictionary::dictionary();
        if (name)
            entry->setObjectForKey(name, KSTR("name"));
        if (image)
            entry->setObjectForKey(image, KSTR("profileimage"));
        m_users->setObjectForKey(entry, uid);
    }
}

void VLChat::applyChats(KDictionary* element) {
    m_selfUID = valueOf<KString>(element, "selfuid");
    updateUsers(valueOf<KDictionary>(element, "users"));
    KSmartPtr<KMutableDictionary> byChatUID = KMutableDictionary::dictionary();
    KSmartPtr<KMutableArray> dialogs = KMutableArray::array();
    if (KArray* chats = valueOf<KArray>(element, "chats")) {
        for (uint64_t i = 0; i < chats->count(); ++i) {
            KDictionary* chatElement = as<KDictionary>(chats->objectPointerAtIndex(i));
            KString* chatUID = valueOf<KString>(chatElement, "chatuid");
            if (!chatUID)
                continue;
            KSmartPtr<VLChatDialog> dialog(dialogWithChatUID(chatUID));
            if (!dialog)
                dialog = as<VLChatDialog>(m_keptDialogs->objectForKey(chatUID).get());
            if (!dialog)
                dialog = kNew<VLChatDialog>(this, chatUID);
            m_keptDialogs->removeObjectForKey(chatUID);
            KSmartPtr<KMutableDictionary> participantUsers = KMutableDictionary::dictionary();
            if (KArray* participants = valueOf<KArray>(chatElement, "participants"))
                for (uint64_t p = 0; p < participants->count(); ++p) {
                    KString* uid = valueOf<KString>(as<KDictionary>(participants->objectPointerAtIndex(p)), "uid");
                    KSmartPtr<KObject> user = uid ? m_users->objectForKey(uid) : nullptr;
                    if (user)
                        participantUsers->setObjectForKey(user, uid);
                }
            dialog->updateFromChat(chatElement, participantUsers);
            byChatUID->setObjectForKey(dialog, chatUID);
            dialogs->addObject(dialog);
        }
    }
    sortDialogs(dialogs);
    // Kept dialogs of chats the list no longer names go, like the other dropped dialogs.
    m_keptDialogs = KMutableDictionary::dictionary();
    m_dialogsByChatUID = byChatUID;
    m_sortedDialogs = dialogs;
}

int32_t VLChat::dialogComparator(VLChatDialog* first, VLChatDialog* second) { return first->compare(second); }

void VLChat::sortDialogs(KMutableArray* dialogs) {
    std::vector<KSmartPtr<VLChatDialog>> sorted;
    for (uint64_t i = 0; i < dialogs->count(); ++i)
        sorted.emplace_back(as<VLChatDialog>(dialogs->objectPointerAtIndex(i)));
    std::stable_sort(
        sorted.begin(), sorted.end(),
        [](const KSmartPtr<VLChatDialog>& a, const KSmartPtr<VLChatDialog>& b) { return dialogComparator(a, b) < 0; });
    dialogs->removeAllObjects();
    for (const auto& dialog : sorted)
        dialogs->addObject(dialog);
}
