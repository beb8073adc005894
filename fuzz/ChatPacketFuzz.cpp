// Reads arbitrary bytes as a property list (binary, XML or JSON-like text, whatever the reader
// accepts) and hands the result to the chat model as an incoming packet, once as it is and once
// routed to the chat that the model knows, so that query results, messages and presence notices
// all reach their handlers. The model answers through a delegate that keeps nothing.
#include "FuzzQuiet.h"
#include "KeFoundationRegistry.h"
#include "chat/VLChat.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "serialization/KPropertyList.h"

#include <cstddef>
#include <cstdint>

namespace {

K_CLASS_STATICS(FuzzChatDelegate);
class FuzzChatDelegate : public KInheritsImplements1<KObject, MVLChatDelegate, FuzzChatDelegate_statics::typeNameVal> {
public:
    bool isConnected() override { return true; }
    bool isLoggedIn() override { return true; }
    int32_t sendChatAction(KDictionary* packet) override { return packet ? 0 : -1; }
};

KSmartPtr<KDictionary> chatList() {
    KSmartPtr<KMutableDictionary> peer = KMutableDictionary::dictionary();
    peer->setObjectForKey(KSTR("peer"), KSTR("uid"));
    KSmartPtr<KMutableDictionary> chat = KMutableDictionary::dictionary();
    chat->setObjectForKey(KSTR("c1"), KSTR("chatuid"));
    chat->setObjectForKey(KArray::arrayWithObject(peer), KSTR("participants"));
    KSmartPtr<KMutableDictionary> result = KMutableDictionary::dictionary();
    result->setObjectForKey(KSTR("set-chats"), KSTR("query"));
    result->setObjectForKey(KSTR("me"), KSTR("selfuid"));
    result->setObjectForKey(KArray::arrayWithObject(chat), KSTR("chats"));
    KSmartPtr<KMutableDictionary> packet = KMutableDictionary::dictionary();
    packet->setObjectForKey(KSTR("iq"), KSTR("tag"));
    packet->setObjectForKey(KArray::arrayWithObject(result), KSTR("content"));
    return packet;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    registerKeFoundationClasses();
    quietFuzzLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KSmartPtr<KObject> object = KPropertyList::propertyListWithBytes(data, size);
    KDictionary* packet = object ? kQueryClass<KDictionary>(object.get()) : nullptr;
    if (!packet)
        return 0;
    KSmartPtr<FuzzChatDelegate> delegate = kNew<FuzzChatDelegate>();
    KSmartPtr<VLChat> chat = kNew<VLChat>();
    chat->setDelegate(delegate);
    for (auto& observer : std::vector<KSmartPtr<VLChatStateObserver>>(delegate->stateObservers))
        observer->perform();
    chat->handleContent(chatList());
    chat->handleContent(packet);
    KSmartPtr<KMutableDictionary> routed(kQueryClass<KMutableDictionary>(packet->mutableCopy().get()));
    routed->setObjectForKey(KSTR("c1"), KSTR("chatuid"));
    chat->handleContent(routed);
    if (VLChatDialog* dialog = chat->dialogWithChatUID(KSTR("c1"))) {
        dialog->markRead();
        dialog->requestHistory();
        for (uint64_t i = 0; i < dialog->itemCount(); ++i)
            dialog->itemAtIndex(i);
        KSmartPtr<KDictionary> outbox = dialog->outboxPacket();
    }
    chat->setDelegate(nullptr);
    return 0;
}
