#include "chat/VLChatDialog.h"
#include "chat/VLChatValues.h"

#include "core/KDate.h"
#include "core/KEnumerator.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "crypto/KMD5.h"
#include "system/KDateFormatter.h"
#include "system/KLocalize.h"
#include "system/KTimer.h"

#include <ctime>

namespace {

const char* const kModule = "ChatDialog";

using vlchat::as;
using vlchat::valueOf;

KSmartPtr<KIndexSet> noPositions() { return KIndexSet::indexSet(); }

// Merges newly inserted positions into a result set: the held positions at or after the first
// new one move up by the number inserted.
void mergePositions(KMutableIndexSet* result, KIndexSet* inserted) {
    if (!inserted || inserted->count() == 0)
        return;
    result->shiftIndexesStartingAtIndex(inserted->firstIndex(), static_cast<int64_t>(inserted->count()));
    result->addIndexes(inserted);
}

bool isHighSurrogate(uint16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// The end of a cut at `end` moved back so that it does not split a surrogate pair: a piece cut at
// exactly its count of code units could end in half a character, which no peer can decode, so a
// piece may be one unit shorter.
uint64_t codePointEnd(KString* text, uint64_t end) {
    if (end > 0 && end < text->length() && isHighSurrogate(text->characterAtIndex(end - 1)))
        return end - 1;
    return end;
}

// Two dates are on different days when both exist and their local calendar days differ.
bool datesOnDifferentDays(KDate* a, KDate* b) {
    if (!a || !b)
        return false;
    const time_t ta = static_cast<time_t>(a->timeIntervalSince1970());
    const time_t tb = static_cast<time_t>(b->timeIntervalSince1970());
    tm da{};
    tm db{};
    localtime_r(&ta, &da);
    localtime_r(&tb, &db);
    return da.tm_year != db.tm_year || da.tm_mon != db.tm_mon || da.tm_mday != db.tm_mday;
}

// Messages are on different days when both have a date and their local calendar days differ.
bool onDifferentDays(KDictionary* first, KDictionary* second) {
    return datesOnDifferentDays(valueOf<KDate>(first, "ts"), valueOf<KDate>(second, "ts"));
}

// "from", followed by "[username]" when both exist; either alone; null without both.
KSmartPtr<KString> senderKey(KDictionary* message) {
    KString* from = valueOf<KString>(message, "from");
    KString* name = valueOf<KString>(message, "username");
    if (from && name)
        return KString::stringWithUTF8Format("%s[%s]", KString::UTF8String(from), KString::UTF8String(name));
    return from ? from : name;
}

}  // namespace

VLChatDialog::VLChatDialog(MVLChat* chat, KString* chatUID)
    : m_chat(chat),
      m_chatUID(chatUID),
      m_participants(KMutableArray::array()),
      m_title(KSTR("")),
      m_subtitle(KSTR("")),
      m_items(KMutableArray::array()),
      m_senderPositions(KMutableDictionary::dictionary()),
      m_messagesByUID(KMutableDictionary::dictionary()),
      m_outbox(KMutableArray::array()),
      m_outboxByTmpUID(KMutableDictionary::dictionary()),
      m_earlyStatuses(KMutableDictionary::dictionary()),
      m_unreadReceived(KMutableArray::array()) {}

VLChatDialog::~VLChatDialog() {
    if (m_typingTimer)
        m_typingTimer->invalidate();
}

KSmartPtr<KString> VLChatDialog::description() {
    return KString::stringWithFormat(KSTR("<VLChatDialog: %K, unread %llu\nparticipants %K>"), m_chatUID.get(),
                                     static_cast<unsigned long long>(m_unreadCount), m_participants.get());
}

std::vector<std::pair<uint64_t, uint64_t>> VLChatDialog::textPieces(KString* text) {
    std::vector<std::pair<uint64_t, uint64_t>> pieces;
    if (!text)
        return pieces;
    const uint64_t total = codePointEnd(text, std::min<uint64_t>(text->length(), kMaxTextUnits));
    uint64_t start = 0;
    while (start < total) {
        uint64_t end = codePointEnd(text, std::min(total, start + kPieceUnits));
        if (end == start)
            end = std::min(total, start + kPieceUnits);
        pieces.emplace_back(start, end - start);
        start = end;
    }
    return pieces;
}

KSmartPtr<KString> VLChatDialog::messageHash(KString* body, double referenceTime) {
    // The framework's "%f" writes a point whatever the locale's number format is; the C library's
    // would follow the locale that Qt takes from the environment (a comma in German).
    KSmartPtr<KString> joined = KString::stringWithUTF8Format("%s%f", KString::UTF8String(body), referenceTime);
    return md5HexString(joined, true);
}

void VLChatDialog::send(KDictionary* packet) {
    if (m_chat)
        m_chat->sendChatAction(packet);
}

void VLChatDialog::notifyInserted(KIndexSet* positions) {
    KSmartPtr<VLChatDialog> keep(this);
    for (auto& observer : std::vector<KSmartPtr<VLChatDialogInsertObserver>>(insertObservers))
        observer->perform(this, positions);
}

void VLChatDialog::updateFromChat(KDictionary* chatElement, KDictionary* participantUsers) {
    m_participants = KMutableArray::array();
    if (KArray* participants = valueOf<KArray>(chatElement, "participants")) {
        for (uint64_t i = 0; i < participants->count(); ++i)
            if (KDictionary* participant = as<KDictionary>(participants->objectPointerAtIndex(i)))
                m_participants->addObject(participant->mutableCopy());
    }
    m_participantUsers = participantUsers;
    m_group = m_participants->count() > 1;
    KNumber* counter = valueOf<KNumber>(chatElement, "counter");
    m_unreadCount = counter ? static_cast<uint64_t>(static_cast<uint32_t>(counter->longLongValue())) : 0;
    updateTitles();
}

KSmartPtr<KString> VLChatDialog::participantDisplayName(KDictionary* participant, KDictionary* participantUsers,
                                                        NameKind* kind) {
    KString* uid = valueOf<KString>(participant, "uid");
    KString* name = valueOf<KString>(participant, "name");
    KString* machine = valueOf<KString>(participant, "machineuid");
    if (name && machine) {
        if (kind)
            *kind = NameKind::Computer;
        return KString::stringWithUTF8Format("%s (%s)", KString::UTF8String(name), KString::UTF8String(machine));
    }
    KDictionary* user = uid && participantUsers ? as<KDictionary>(participantUsers->objectForKey(uid).get()) : nullptr;
    if (KString* userName = valueOf<KString>(user, "name"); userName && userName->length() != 0) {
        if (kind)
            *kind = NameKind::UserEntry;
        return userName;
    }
    if (kind)
        *kind = NameKind::UID;
    return uid ? KSmartPtr<KString>(uid) : KSmartPtr<KString>(KSTR(""));
}

void VLChatDialog::updateTitles() {
    m_title = KSTR("");
    m_subtitle = KSTR("");
    if (m_participants->count() == 0)
        return;
    if (m_group) {
        KSmartPtr<KMutableArray> names = KMutableArray::array();
        for (uint64_t i = 0; i < m_participants->count(); ++i)
            names->addObject(
                participantDisplayName(as<KDictionary>(m_participants->objectPointerAtIndex(i)), m_participantUsers));
        m_title = names->componentsJoinedByString(KSTR(", "));
        m_subtitle = groupSubtitle();
        return;
    }
    KDictionary* peer = as<KDictionary>(m_participants->objectPointerAtIndex(0));
    NameKind kind = NameKind::UID;
    m_title = participantDisplayName(peer, m_participantUsers, &kind);
    KString* uid = valueOf<KString>(peer, "uid");
    if (kind == NameKind::UserEntry && uid && uid->length() != 0)
        m_subtitle = uid;
}

namespace {

bool reportsDisconnected(MVLChat* chat) {
    MVLChatDelegate* delegate = chat ? chat->delegate() : nullptr;
    return delegate && !delegate->isConnected();
}

}  // namespace

KSmartPtr<KString> VLChatDialog::groupSubtitle() {
    const unsigned long members = static_cast<unsigned long>(m_participants->count());
    if (reportsDisconnected(m_chat))
        return KString::stringWithFormat(klocalize("Members: %lu", "Chat - group dialog subtitle"), members);
    unsigned long online = 0;
    for (uint64_t i = 0; i < m_participants->count(); ++i)
        if (!valueOf<KDate>(as<KDictionary>(m_participants->objectPointerAtIndex(i)), "lastseen"))
            ++online;
    return KString::stringWithFormat(klocalize("Members: %lu; online: %lu", "Chat - group dialog subtitle"), members,
                                     online);
}

KSmartPtr<KString> VLChatDialog::singleSubtitle() {
    const char* const comment = "Chat - single dialog subtitle";
    KDictionary* peer = m_participants->count() ? as<KDictionary>(m_participants->objectPointerAtIndex(0)) : nullptr;
    KSmartPtr<KObject> lastSeen = peer ? peer->objectForKey(KSTR("lastseen")) : nullptr;
    if (lastSeen) {
        if (KDate* date = as<KDate>(lastSeen.get())) {
            KSmartPtr<KDateFormatter> formatter = KDateFormatter::dateFormatter();
            KSmartPtr<KString> when = formatter ? formatter->stringFromDate(date) : nullptr;
            if (when)
                return KString::stringWithFormat(klocalize("Last seen %K", comment), when.get());
        } else {
            return klocalize("Never been online", comment);
        }
    }
    return reportsDisconnected(m_chat) ? klocalize("Offline", comment) : klocalize("Online", comment);
}

bool VLChatDialog::isPeerOnline() {
    if (reportsDisconnected(m_chat))
        return false;
    if (m_participants->count() != 1)
        return true;
    KDictionary* peer = as<KDictionary>(m_participants->objectPointerAtIndex(0));
    return !peer || !peer->objectForKey(KSTR("lastseen"));
}

KSmartPtr<KString> VLChatDialog::nameForParticipantUID(KString* uid) {
    if (!uid)
        return nullptr;
    for (uint64_t i = 0; i < m_participants->count(); ++i) {
        KDictionary* participant = as<KDictionary>(m_participants->objectPointerAtIndex(i));
        KString* participantUID = valueOf<KString>(participant, "uid");
        if (participantUID && participantUID->isEqual(uid))
            return participantDisplayName(participant, m_participantUsers);
    }
    return nullptr;
}

KSmartPtr<KDictionary> VLChatDialog::profileImage() {
    if (m_group || m_participants->count() == 0 || !m_participantUsers)
        return nullptr;
    KString* uid = valueOf<KString>(as<KDictionary>(m_participants->objectPointerAtIndex(0)), "uid");
    KDictionary* user = uid ? as<KDictionary>(m_participantUsers->objectForKey(uid).get()) : nullptr;
    return KSmartPtr<KDictionary>(valueOf<KDictionary>(user, "profileimage"));
}

int32_t VLChatDialog::compareLastSeen(VLChatDialog* other) {
    auto lastSeenOf = [](VLChatDialog* dialog) -> KSmartPtr<KObject> {
        KArray* participants = dialog ? dialog->m_participants.get() : nullptr;
        KDictionary* first =
            participants && participants->count() ? as<KDictionary>(participants->objectPointerAtIndex(0)) : nullptr;
        return first ? first->objectForKey(KSTR("lastseen")) : nullptr;
    };
    KSmartPtr<KObject> a = lastSeenOf(this);
    KSmartPtr<KObject> b = lastSeenOf(other);
    if (a && !b)
        return 1;
    if (!a && b)
        return -1;
    if (!a)
        return 0;
    KDate* dateA = as<KDate>(a.get());
    KDate* dateB = as<KDate>(b.get());
    if (dateA && dateB)
        return KDate::compare(dateA, dateB);
    if (dateA)
        return -1;
    if (dateB)
        return 1;
    return 0;
}

int32_t VLChatDialog::compare(VLChatDialog* other) {
    const int32_t order = compareLastSeen(other);
    if (order != 0)
        return order;
    const int64_t byUID = KString::compareStrings(m_chatUID, other ? other->m_chatUID.get() : nullptr, 0);
    return byUID < 0 ? -1 : (byUID > 0 ? 1 : 0);
}

bool VLChatDialog::handleQueryResult(KDictionary* element) {
    KString* query = valueOf<KString>(element, "query");
    if (!query)
        return false;
    if (query->isEqual(KSTR("set-unread-counts"))) {
        KDictionary* counts = valueOf<KDictionary>(element, "counts");
        KNumber* count = counts ? as<KNumber>(counts->objectForKey(m_chatUID).get()) : nullptr;
        if (!count)
            return false;
        const uint64_t previous = m_unreadCount;
        m_unreadCount = static_cast<uint64_t>(static_cast<uint32_t>(count->longLongValue()));
        // The dialog on show reads what arrives: only a lower count is news there.
        if (!m_autoRead || m_unreadCount < previous) {
            KSmartPtr<VLChatDialog> keep(this);
            for (auto& observer : std::vector<KSmartPtr<VLChatDialogUnreadObserver>>(unreadObservers))
                observer->perform(this, m_unreadCount);
        }
        return false;
    }
    if (query->isEqual(KSTR("set-user-status")) && m_participants->count() == 1) {
        KMutableDictionary* peer = as<KMutableDictionary>(m_participants->objectPointerAtIndex(0));
        KString* uid = valueOf<KString>(element, "uid");
        if (!peer || !uid || !uid->isEqual(valueOf<KString>(peer, "uid")))
            return false;
        KString* status = valueOf<KString>(element, "status");
        KDate* lastSeen = valueOf<KDate>(element, "lastseen");
        // An offline status without a time keeps the "lastseen" the peer had: a participant
        // without one counts as online, so removing it would show a peer who just left as online.
        if (status && status->isEqual(KSTR("online")))
            peer->removeObjectForKey(KSTR("lastseen"));
        else if (lastSeen)
            peer->setObjectForKey(lastSeen, KSTR("lastseen"));
        updateTitles();
        KSmartPtr<VLChatDialog> keep(this);
        for (auto& observer : std::vector<KSmartPtr<VLChatDialogObserver>>(changeObservers))
            observer->perform(this);
        return true;
    }
    return false;
}

bool VLChatDialog::handlePacket(KDictionary* packet) {
    KString* tag = valueOf<KString>(packet, "tag");
    KArray* content = valueOf<KArray>(packet, "content");
    if (!tag || !content)
        return false;
    if (tag->isEqual(KSTR("message")))
        return handleMessages(content);
    if (tag->isEqual(KSTR("presence")))
        handlePresence(content);
    return false;
}

KSmartPtr<KIndexSet> VLChatDialog::addMessage(KDictionary* message, bool outgoing, KNumber* tmpUID) {
    KSmartPtr<KMutableDictionary> copy(as<KMutableDictionary>(message->mutableCopy().get()));
    KNumber* uid = valueOf<KNumber>(copy, "uid");
    KString* hash = valueOf<KString>(copy, "hash");
    uint64_t at = 0;
    if (outgoing) {
        if (KSmartPtr<KString> self = m_chat ? m_chat->selfUID() : nullptr)
            copy->setObjectForKey(self, KSTR("from"));
        copy->setObjectForKey(KNumber::numberWithInt(VLChatMessagePending), KSTR("status"));
        copy->setObjectForKey(KDate::date(), KSTR("ts"));
        m_outbox->addObject(copy);
        m_outboxByTmpUID->setObjectForKey(copy, tmpUID);
    } else if (m_items->count() != 0) {
        if (!uid)
            return noPositions();
        // From the oldest towards the newest: the first held message older than the new one,
        // or one still pending, is the one it goes after.
        at = 0;
        for (uint64_t i = m_items->count(); i-- > 0;) {
            KDictionary* held = as<KDictionary>(m_items->objectPointerAtIndex(i));
            if (!held)
                continue;
            KString* heldHash = valueOf<KString>(held, "hash");
            if (hash && hash->length() != 0 && hash->isEqual(heldHash))
                return noPositions();
            KNumber* heldUID = valueOf<KNumber>(held, "uid");
            if (!heldUID) {
                at = i + 1;
                break;
            }
            if (heldUID->longLongValue() == uid->longLongValue())
                return noPositions();
            if (uid->longLongValue() < heldUID->longLongValue()) {
                at = i + 1;
                break;
            }
        }
    }
    KSmartPtr<KIndexSet> inserted = at == 0 ? insertItemAtFront(copy) : insertItemAfterIndex(copy, at - 1);
    updateSenderPositions(inserted, copy);
    if (uid)
        m_messagesByUID->setObjectForKey(copy, uid);
    return inserted;
}

KSmartPtr<KIndexSet> VLChatDialog::insertItemAtFront(KDictionary* message) {
    KSmartPtr<KMutableIndexSet> inserted = KMutableIndexSet::indexSetWithIndex(0);
    KDictionary* first = m_items->count() ? as<KDictionary>(m_items->objectPointerAtIndex(0)) : nullptr;
    if (first && onDifferentDays(first, message)) {
        m_items->insertObjectAtIndex(valueOf<KDate>(first, "ts"), 0);
        inserted->addIndex(1);
    }
    m_items->insertObjectAtIndex(message, 0);
    return inserted;
}

KSmartPtr<KIndexSet> VLChatDialog::insertItemAfterIndex(KDictionary* message, uint64_t position) {
    uint64_t at = position + 1;
    // A message of the day a separator right after its place already opens goes behind that
    // separator: a second separator of the same day in front of it would show the day twice.
    if (at < m_items->count()) {
        KDate* separator = as<KDate>(m_items->objectPointerAtIndex(at));
        KDate* ts = valueOf<KDate>(message, "ts");
        if (separator && ts && !datesOnDifferentDays(separator, ts)) {
            m_items->insertObjectAtIndex(message, at + 1);
            return KMutableIndexSet::indexSetWithIndex(at + 1);
        }
    }
    KSmartPtr<KMutableIndexSet> inserted = KMutableIndexSet::mutableIndexSet();
    KDictionary* older = at < m_items->count() ? as<KDictionary>(m_items->objectPointerAtIndex(at)) : nullptr;
    KDictionary* newer =
        position < m_items->count() ? as<KDictionary>(m_items->objectPointerAtIndex(position)) : nullptr;
    if (older && onDifferentDays(older, message))
        m_items->insertObjectAtIndex(valueOf<KDate>(older, "ts"), at);
    if (at >= m_items->count())
        m_items->addObject(message);
    else
        m_items->insertObjectAtIndex(message, at);
    uint64_t messageAt = at;
    if (newer && onDifferentDays(newer, message)) {
        m_items->insertObjectAtIndex(valueOf<KDate>(message, "ts"), at);
        inserted->addIndex(at);
        ++messageAt;
    }
    inserted->addIndex(messageAt);
    if (older && onDifferentDays(older, message))
        inserted->addIndex(messageAt + 1);
    return inserted;
}

void VLChatDialog::updateSenderPositions(KIndexSet* inserted, KDictionary* message) {
    if (!inserted || inserted->count() == 0)
        return;
    KSmartPtr<KEnumerator> sets = m_senderPositions->objectEnumerator();
    while (KSmartPtr<KObject> set = sets->nextObject())
        if (KMutableIndexSet* positions = as<KMutableIndexSet>(set.get()))
            positions->shiftIndexesStartingAtIndex(inserted->firstIndex(), static_cast<int64_t>(inserted->count()));
    KSmartPtr<KString> key = senderKey(message);
    if (!key)
        return;
    const uint64_t position = m_items->indexOfObject(message);
    KMutableIndexSet* positions = as<KMutableIndexSet>(m_senderPositions->objectForKey(key).get());
    if (positions)
        positions->addIndex(position);
    else
        m_senderPositions->setObjectForKey(KMutableIndexSet::indexSetWithIndex(position), key);
}

bool VLChatDialog::isLastOfSenderRun(uint64_t position) {
    KDictionary* message =
        position < m_items->count() ? as<KDictionary>(m_items->objectPointerAtIndex(position)) : nullptr;
    KSmartPtr<KString> key = senderKey(message);
    KIndexSet* positions = key ? as<KIndexSet>(m_senderPositions->objectForKey(key).get()) : nullptr;
    return !positions || !positions->containsIndex(position + 1);
}

bool VLChatDialog::handleMessages(KArray* content) {
    KSmartPtr<KMutableIndexSet> result = KMutableIndexSet::mutableIndexSet();
    KSmartPtr<KMutableArray> delivered = KMutableArray::array();
    KSmartPtr<KMutableArray> read = KMutableArray::array();
    KSmartPtr<KString> self = m_chat ? m_chat->selfUID() : nullptr;
    for (uint64_t i = 0; i < content->count(); ++i) {
        KDictionary* element = as<KDictionary>(content->objectPointerAtIndex(i));
        if (!element)
            continue;
        KSmartPtr<KIndexSet> inserted = addMessage(element, false, nullptr);
        if (inserted->count() == 0)
            continue;
        mergePositions(result, inserted);
        // Our own messages (from another device) and messages without a sender are not ours to
        // acknowledge.
        KString* from = valueOf<KString>(element, "from");
        KNumber* uid = valueOf<KNumber>(element, "uid");
        if (!from || !uid || (self && from->isEqual(self)))
            continue;
        KNumber* status = valueOf<KNumber>(element, "status");
        const int64_t value = status ? status->longLongValue() : 0;
        if (value == 0) {
            delivered->addObject(uid);
            read->addObject(uid);
        } else if (value == 1) {
            read->addObject(uid);
        }
    }
    if (result->count() != 0)
        notifyInserted(result);
    stopTyping();
    if (m_autoRead) {
        if (read->count() != 0) {
            logMessage(kModule, nullptr, kLogDebug, "auto-read flag is set, marking as read: %K.", read.get());
            sendRead(read);
        }
    } else {
        logMessage(kModule, nullptr, kLogDebug, "marking as delivered: %K.", delivered.get());
        sendDelivered(delivered);
        m_unreadReceived->addObjectsFromArray(read);
    }
    m_lastHistoryRequest = 0;
    return result->count() != 0;
}

void VLChatDialog::handlePresence(KArray* content) {
    for (uint64_t i = 0; i < content->count(); ++i) {
        KDictionary* element = as<KDictionary>(content->objectPointerAtIndex(i));
        KString* type = valueOf<KString>(element, "type");
        if (!type)
            continue;
        if (type->isEqual(KSTR("typing")))
            startTyping();
        else if (type->isEqual(KSTR("sent")))
            handleSent(element);
        else if (type->isEqual(KSTR("delivered")))
            setStatus(valueOf<KArray>(element, "uids"), VLChatMessageDelivered);
        else if (type->isEqual(KSTR("read")))
            setStatus(valueOf<KArray>(element, "uids"), VLChatMessageRead);
    }
}

void VLChatDialog::handleSent(KDictionary* element) {
    KArray* uids = valueOf<KArray>(element, "uids");
    KArray* tmpUIDs = valueOf<KArray>(element, "tmpuids");
    if (!uids || !tmpUIDs || uids->count() != tmpUIDs->count())
        return;
    KSmartPtr<KMutableIndexSet> positions = KMutableIndexSet::mutableIndexSet();
    KSmartPtr<KMutableDictionary> pairs = KMutableDictionary::dictionary();
    for (uint64_t i = 0; i < uids->count(); ++i) {
        KNumber* uid = as<KNumber>(uids->objectPointerAtIndex(i));
        KNumber* tmpUID = as<KNumber>(tmpUIDs->objectPointerAtIndex(i));
        if (!uid || !tmpUID)
            continue;
        KSmartPtr<KMutableDictionary> message(as<KMutableDictionary>(m_outboxByTmpUID->objectForKey(tmpUID).get()));
        if (message) {
            // The receiver's receipt may have overtaken the answer to our own request.
            KSmartPtr<KNumber> status(as<KNumber>(m_earlyStatuses->objectForKey(uid).get()));
            if (!status)
                status = KNumber::numberWithInt(VLChatMessageSent);
            message->setObjectForKey(uid, KSTR("uid"));
            message->setObjectForKey(status, KSTR("status"));
            m_earlyStatuses->removeObjectForKey(uid);
            m_messagesByUID->setObjectForKey(message, uid);
            m_outbox->removeObject(message);
            m_outboxByTmpUID->removeObjectForKey(tmpUID);
            const uint64_t position = m_items->indexOfObject(message);
            if (position != KNotFound)
                positions->addIndex(position);
        }
        pairs->setObjectForKey(uid, tmpUID);
    }
    if (m_outbox->count() == 0)
        m_earlyStatuses->removeAllObjects();
    if (positions->count() == 0)
        return;
    KSmartPtr<VLChatDialog> keep(this);
    for (auto& observer : std::vector<KSmartPtr<VLChatDialogStatusObserver>>(statusObservers))
        observer->perform(this, positions, pairs);
}

void VLChatDialog::setStatus(KArray* uids, int32_t status) {
    if (!uids)
        return;
    KSmartPtr<KMutableIndexSet> positions = KMutableIndexSet::mutableIndexSet();
    for (uint64_t i = 0; i < uids->count(); ++i) {
        KNumber* uid = as<KNumber>(uids->objectPointerAtIndex(i));
        KMutableDictionary* message = uid ? as<KMutableDictionary>(m_messagesByUID->objectForKey(uid).get()) : nullptr;
        if (!message) {
            // Possibly one of ours whose "sent" is still on its way.
            if (uid && m_outbox->count() != 0)
                m_earlyStatuses->setObjectForKey(KNumber::numberWithInt(status), uid);
            continue;
        }
        message->setObjectForKey(KNumber::numberWithInt(status), KSTR("status"));
        const uint64_t position = m_items->indexOfObject(message);
        if (position != KNotFound)
            positions->addIndex(position);
    }
    if (positions->count() == 0)
        return;
    KSmartPtr<VLChatDialog> keep(this);
    KSmartPtr<KDictionary> none = KMutableDictionary::dictionary();
    for (auto& observer : std::vector<KSmartPtr<VLChatDialogStatusObserver>>(statusObservers))
        observer->perform(this, positions, none);
}

namespace {

KSmartPtr<KDictionary> presencePacket(KString* chatUID, const char* type, KArray* uids) {
    KSmartPtr<KMutableDictionary> element = KMutableDictionary::dictionary();
    element->setObjectForKey(KString::stringWithUTF8String(type), KSTR("type"));
    if (uids)
        element->setObjectForKey(KArray::arrayWithArray(uids), KSTR("uids"));
    KSmartPtr<KMutableDictionary> packet = KMutableDictionary::dictionary();
    packet->setObjectForKey(chatUID, KSTR("chatuid"));
    packet->setObjectForKey(KSTR("presence"), KSTR("tag"));
    packet->setObjectForKey(KArray::arrayWithObject(element), KSTR("content"));
    return packet;
}

}  // namespace

void VLChatDialog::sendTyping() { send(presencePacket(m_chatUID, "typing", nullptr)); }

void VLChatDialog::sendDelivered(KArray* uids) {
    if (!uids || uids->count() == 0)
        return;
    send(presencePacket(m_chatUID, "delivered", uids));
    setStatus(uids, VLChatMessageDelivered);
}

void VLChatDialog::sendRead(KArray* uids) {
    if (!uids || uids->count() == 0)
        return;
    send(presencePacket(m_chatUID, "read", uids));
    setStatus(uids, VLChatMessageRead);
}

void VLChatDialog::markRead() {
    if (m_unreadReceived->count() == 0)
        return;
    KSmartPtr<KArray> uids = KArray::arrayWithArray(m_unreadReceived);
    logMessage(kModule, nullptr, kLogDebug, "dialog activated, marking as read: %K.", uids.get());
    m_unreadReceived->removeAllObjects();
    sendRead(uids);
}

void VLChatDialog::sendMessage(KString* text) {
    const std::vector<std::pair<uint64_t, uint64_t>> pieces = textPieces(text);
    if (pieces.empty())
        return;
    KSmartPtr<KMutableArray> content = KMutableArray::array();
    KSmartPtr<KMutableIndexSet> result = KMutableIndexSet::mutableIndexSet();
    for (const auto& piece : pieces) {
        KSmartPtr<KString> body = text->substringWithRange(piece.first, piece.second);
        KSmartPtr<KNumber> tmpUID = KNumber::numberWithUnsignedInt(++m_tmpUIDCounter);
        KSmartPtr<KMutableDictionary> element = KMutableDictionary::dictionary();
        element->setObjectForKey(KSTR("chat"), KSTR("type"));
        element->setObjectForKey(body, KSTR("body"));
        element->setObjectForKey(tmpUID, KSTR("tmpuid"));
        element->setObjectForKey(messageHash(body, KDate::timeIntervalSinceReferenceDate()), KSTR("hash"));
        content->addObject(element);
        mergePositions(result, addMessage(element, true, tmpUID));
    }
    notifyInserted(result);
    KSmartPtr<KMutableDictionary> packet = KMutableDictionary::dictionary();
    packet->setObjectForKey(m_chatUID, KSTR("chatuid"));
    packet->setObjectForKey(KSTR("message"), KSTR("tag"));
    packet->setObjectForKey(content, KSTR("content"));
    send(packet);
}

void VLChatDialog::requestHistory() {
    const double now = KDate::timeIntervalSinceReferenceDate();
    if (m_lastHistoryRequest != 0 && now - m_lastHistoryRequest <= kHistoryInterval)
        return;
    KSmartPtr<KMutableDictionary> query = KMutableDictionary::dictionary();
    query->setObjectForKey(KSTR("get-history"), KSTR("query"));
    query->setObjectForKey(m_chatUID, KSTR("chatuid"));
    if (m_items->count() == 0) {
        query->setObjectForKey(KNumber::numberWithInt(0), KSTR("from"));
    } else {
        for (uint64_t i = m_items->count(); i-- > 0;) {
            if (KNumber* uid = valueOf<KNumber>(as<KDictionary>(m_items->objectPointerAtIndex(i)), "uid")) {
                query->setObjectForKey(uid, KSTR("from"));
                break;
            }
        }
    }
    query->setObjectForKey(KNumber::numberWithInt(30), KSTR("count"));
    KSmartPtr<KMutableDictionary> packet = KMutableDictionary::dictionary();
    packet->setObjectForKey(KSTR("iq"), KSTR("tag"));
    packet->setObjectForKey(KArray::arrayWithObject(query), KSTR("content"));
    send(packet);
    m_lastHistoryRequest = now;
}

KSmartPtr<KDictionary> VLChatDialog::outboxPacket() {
    KSmartPtr<KMutableDictionary> packet = KMutableDictionary::dictionary();
    packet->setObjectForKey(m_chatUID, KSTR("chatuid"));
    packet->setObjectForKey(KSTR("message"), KSTR("tag"));
    packet->setObjectForKey(m_outbox, KSTR("content"));
    return packet;
}

void VLChatDialog::startTyping() {
    if (m_typingTimer)
        m_typingTimer->invalidate();
    m_typingTimer =
        KTimer::scheduledTimer(kSelector(this, &VLChatDialog::typingTimerFired), false, nullptr, kTypingSeconds);
    KSmartPtr<VLChatDialog> keep(this);
    for (auto& observer : std::vector<KSmartPtr<VLChatDialogTypingObserver>>(typingObservers))
        observer->perform(this, true);
}

void VLChatDialog::stopTyping() {
    if (m_typingTimer)
        m_typingTimer->invalidate();
    m_typingTimer = nullptr;
    KSmartPtr<VLChatDialog> keep(this);
    for (auto& observer : std::vector<KSmartPtr<VLChatDialogTypingObserver>>(typingObservers))
        observer->perform(this, false);
}

void VLChatDialog::typingTimerFired(KTimer*) { stopTyping(); }
