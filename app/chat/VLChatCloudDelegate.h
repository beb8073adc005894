// The chat's carriage over the cloud connection: each packet becomes one "chat" request (the
// packet's entries plus "action" = "send"), sent one at a time in order; the answer of every
// successful request, and each "chat" or "badges_update" answer of the "machinelistupdate" long
// poll kept open while logged in, reach the content observers as packets. Connection and login
// changes reach the state observers.
//
// Main thread only, like the connection.
#pragma once

#include "chat/MVLChat.h"
#include "core/KResult.h"

#include <deque>

class VLGSConnection;
class VLGSMessage;

K_CLASS_STATICS(VLChatCloudDelegate);

class VLChatCloudDelegate
    : public KInheritsImplements1<KObject, MVLChatDelegate, VLChatCloudDelegate_statics::typeNameVal> {
public:
    explicit VLChatCloudDelegate(VLGSConnection* connection);
    ~VLChatCloudDelegate() override;
    VLChatCloudDelegate(const VLChatCloudDelegate&) = delete;
    VLChatCloudDelegate& operator=(const VLChatCloudDelegate&) = delete;

    bool isConnected() override;
    bool isLoggedIn() override;
    int32_t sendChatAction(KDictionary* packet) override;

    // The packet a "badges_update" answer stands for; null without a "counters" dictionary.
    static KSmartPtr<KDictionary> unreadCountsPacket(KDictionary* answer);

private:
    void connectionStateChanged(VLGSConnection* connection);
    void sendNext();
    void replied(VLGSMessage* message, KDictionary* reply);
    void failed(VLGSMessage* message, KResult code);
    void startPolling();
    void polled(VLGSMessage* message, KDictionary* reply);
    void pollFailed(VLGSMessage* message, KResult code);
    void deliver(KDictionary* packet);

    KSmartPtr<VLGSConnection> m_connection;
    std::deque<KSmartPtr<VLGSMessage>> m_queue;
    bool m_inFlight = false;
    KSmartPtr<VLGSMessage> m_poll;
};
