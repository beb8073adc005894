// A chat model fed by hand: a delegate that records what the model sends and delivers packets
// to it, and a "set-chats" list of single dialogs with named peers, online or last seen.
#pragma once

#include "chat/VLChat.h"
#include "chat/VLChatDialog.h"
#include "core/KArray.h"
#include "core/KDate.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"

#include <string>
#include <vector>

namespace chattest {

K_CLASS_STATICS(HandDelegate);
class HandDelegate : public KInheritsImplements1<KObject, MVLChatDelegate, HandDelegate_statics::typeNameVal> {
public:
    bool isConnected() override { return true; }
    bool isLoggedIn() override { return true; }
    int32_t sendChatAction(KDictionary* packet) override {
        if (!packet)
            return -1;
        sent.emplace_back(packet);
        return 0;
    }
    void loggedIn() {
        for (auto& observer : std::vector<KSmartPtr<VLChatStateObserver>>(stateObservers))
            observer->perform();
    }
    void deliver(KDictionary* packet) {
        for (auto& observer : std::vector<KSmartPtr<VLChatContentObserver>>(contentObservers))
            observer->perform(packet);
    }
    std::vector<KSmartPtr<KDictionary>> sent;
};

inline KSmartPtr<KString> text(const std::string& value) { return KString::stringWithUTF8String(value.c_str()); }

inline KSmartPtr<KMutableDictionary> dict() { return KMutableDictionary::dictionary(); }

inline void put(KMutableDictionary* d, const char* key, KObject* value) {
    d->setObjectForKey(value, KString::stringWithUTF8String(key));
}

struct Peer {
    std::string chatUID;
    std::string name;
    bool online;
    int64_t unread;
};

// A chat model with one single dialog per peer, logged in as "me".
class HandChat {
public:
    explicit HandChat(const std::vector<Peer>& peers) {
        chat->setDelegate(delegate);
        delegate->loggedIn();
        KSmartPtr<KMutableArray> chats = KMutableArray::array();
        KSmartPtr<KMutableDictionary> users = dict();
        for (const Peer& peer : peers) {
            KSmartPtr<KMutableDictionary> participant = dict();
            const std::string uid = "u-" + peer.chatUID;
            put(participant, "uid", text(uid));
            if (!peer.online)
                put(participant, "lastseen", KNumber::numberWithLongLong(1700000000));
            KSmartPtr<KMutableArray> participants = KMutableArray::array();
            participants->addObject(participant);
            KSmartPtr<KMutableDictionary> element = dict();
            put(element, "chatuid", text(peer.chatUID));
            put(element, "participants", participants);
            put(element, "counter", KNumber::numberWithLongLong(peer.unread));
            chats->addObject(element);
            KSmartPtr<KMutableDictionary> info = dict();
            put(info, "name", text(peer.name));
            KSmartPtr<KMutableDictionary> user = dict();
            put(user, "info", info);
            put(users, uid.c_str(), user);
        }
        KSmartPtr<KMutableDictionary> result = dict();
        put(result, "query", KSTR("set-chats"));
        put(result, "selfuid", KSTR("me"));
        put(result, "users", users);
        put(result, "chats", chats);
        deliver("iq", "", result);
    }
    ~HandChat() { chat->setDelegate(nullptr); }

    void deliver(const char* tag, const std::string& chatUID, KDictionary* element) {
        KSmartPtr<KMutableArray> content = KMutableArray::array();
        content->addObject(element);
        KSmartPtr<KMutableDictionary> packet = dict();
        put(packet, "tag", KString::stringWithUTF8String(tag));
        put(packet, "content", content);
        if (!chatUID.empty())
            put(packet, "chatuid", text(chatUID));
        delegate->deliver(packet);
    }
    void typing(const std::string& chatUID) {
        KSmartPtr<KMutableDictionary> element = dict();
        put(element, "type", KSTR("typing"));
        deliver("presence", chatUID, element);
    }
    void message(const std::string& chatUID, int64_t uid, const std::string& body) {
        KSmartPtr<KMutableDictionary> element = dict();
        put(element, "uid", KNumber::numberWithLongLong(uid));
        put(element, "from", text("u-" + chatUID));
        put(element, "body", text(body));
        put(element, "status", KNumber::numberWithLongLong(0));
        deliver("message", chatUID, element);
    }
    VLChatDialog* dialog(const std::string& chatUID) { return chat->dialogWithChatUID(text(chatUID)); }

    KSmartPtr<VLChat> chat = kNew<VLChat>();
    KSmartPtr<HandDelegate> delegate = kNew<HandDelegate>();
};

}  // namespace chattest
