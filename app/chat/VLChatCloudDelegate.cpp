#include "chat/VLChatCloudDelegate.h"

#include "cloud/VLGSConnection.h"
#include "cloud/VLGSMessage.h"
#include "core/KArray.h"
#include "core/KEnumerator.h"

#include <vector>

namespace {

template <class T>
T* valueOf(KDictionary* dictionary, const char* key) {
    KSmartPtr<KObject> value = dictionary ? dictionary->objectForKey(KString::constantString(key)) : nullptr;
    return value ? kQueryClass<T>(static_cast<MObject*>(value.get())) : nullptr;
}

}  // namespace

VLChatCloudDelegate::VLChatCloudDelegate(VLGSConnection* connection) : m_connection(connection) {
    if (m_connection)
        m_connection->addStateObserver(kSelector(this, &VLChatCloudDelegate::connectionStateChanged));
}

VLChatCloudDelegate::~VLChatCloudDelegate() {
    if (m_connection)
        m_connection->removeStateObserversWithTarget(this);
    for (const auto& message : m_queue)
        message->cancel();
    if (m_poll)
        m_poll->cancel();
}

bool VLChatCloudDelegate::isConnected() { return m_connection && m_connection->isConnected(); }

bool VLChatCloudDelegate::isLoggedIn() { return isConnected() && m_connection->loginState() == VLGSLoginStateLoggedIn; }

int32_t VLChatCloudDelegate::sendChatAction(KDictionary* packet) {
    if (!packet || !m_connection)
        return -1;
    KSmartPtr<KMutableDictionary> body = KMutableDictionary::dictionary();
    KSmartPtr<KEnumerator> keys = packet->keyEnumerator();
    while (KSmartPtr<KObject> key = keys->nextObject())
        body->setObjectForKey(packet->objectForKey(key), key);
    body->setObjectForKey(KSTR("send"), KSTR("action"));
    KSmartPtr<VLGSMessage> message = m_connection->createMessage(KSTR("chat"), body, false);
    message->replyObservers.emplace_back(kSelector(this, &VLChatCloudDelegate::replied));
    message->failureObservers.emplace_back(kSelector(this, &VLChatCloudDelegate::failed));
    m_queue.push_back(message);
    if (!m_inFlight)
        sendNext();
    return 0;
}

void VLChatCloudDelegate::sendNext() {
    m_inFlight = !m_queue.empty();
    if (m_inFlight)
        m_queue.front()->send();
}

void VLChatCloudDelegate::replied(VLGSMessage* message, KDictionary* reply) {
    KSmartPtr<VLChatCloudDelegate> keep(this);
    if (!m_queue.empty() && m_queue.front().get() == message)
        m_queue.pop_front();
    sendNext();
    deliver(reply);
}

void VLChatCloudDelegate::failed(VLGSMessage* message, KResult) {
    // A failed request delivers nothing; what it carried of pending messages goes again after
    // the next login.
    if (!m_queue.empty() && m_queue.front().get() == message)
        m_queue.pop_front();
    sendNext();
}

void VLChatCloudDelegate::deliver(KDictionary* packet) {
    if (!packet)
        return;
    KSmartPtr<KDictionary> keep(packet);
    for (auto& observer : std::vector<KSmartPtr<VLChatContentObserver>>(contentObservers))
        observer->perform(packet);
}

KSmartPtr<KDictionary> VLChatCloudDelegate::unreadCountsPacket(KDictionary* answer) {
    KDictionary* counters = valueOf<KDictionary>(answer, "counters");
    if (!counters)
        return nullptr;
    KSmartPtr<KMutableDictionary> element = KMutableDictionary::dictionary();
    element->setObjectForKey(KSTR("set-unread-counts"), KSTR("query"));
    element->setObjectForKey(counters, KSTR("counts"));
    KSmartPtr<KMutableDictionary> packet = KMutableDictionary::dictionary();
    packet->setObjectForKey(KSTR("iq"), KSTR("tag"));
    packet->setObjectForKey(KArray::arrayWithObject(element), KSTR("content"));
    return packet;
}

void VLChatCloudDelegate::connectionStateChanged(VLGSConnection*) {
    KSmartPtr<VLChatCloudDelegate> keep(this);
    if (isLoggedIn())
        startPolling();
    else if (m_poll) {
        m_poll->cancel();
        m_poll = nullptr;
    }
    if (!isConnected()) {
        // Requests of a connection that went away will not be answered.
        for (const auto& message : m_queue)
            message->cancel();
        m_queue.clear();
        m_inFlight = false;
    }
    for (auto& observer : std::vector<KSmartPtr<VLChatStateObserver>>(stateObservers))
        observer->perform();
}

void VLChatCloudDelegate::startPolling() {
    if (m_poll || !m_connection)
        return;
    m_poll = m_connection->createMessage(KSTR("machinelistupdate"), KMutableDictionary::dictionary(), true);
    m_poll->replyObservers.emplace_back(kSelector(this, &VLChatCloudDelegate::polled));
    m_poll->failureObservers.emplace_back(kSelector(this, &VLChatCloudDelegate::pollFailed));
    m_poll->send();
}

void VLChatCloudDelegate::polled(VLGSMessage*, KDictionary* reply) {
    KSmartPtr<VLChatCloudDelegate> keep(this);
    m_poll = nullptr;
    KString* type = valueOf<KString>(reply, "msgtype");
    if (type && type->isEqual(KSTR("chat")))
        deliver(reply);
    else if (type && type->isEqual(KSTR("badges_update")))
        deliver(unreadCountsPacket(reply));
    if (isLoggedIn())
        startPolling();
}

void VLChatCloudDelegate::pollFailed(VLGSMessage*, KResult) { m_poll = nullptr; }
