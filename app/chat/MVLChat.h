// The chat model's two interfaces: MVLChat, what a dialog reaches of its model, and
// MVLChatDelegate, the cloud side that carries the chat packets. Main thread only.
#pragma once

#include "core/KDictionary.h"
#include "core/KObject.h"
#include "core/KSelector.h"
#include "core/KString.h"

#include <cstdint>
#include <vector>

class MVLChatDelegate;

K_CLASS_STATICS(MVLChat);
K_CLASS_STATICS(MVLChatDelegate);

class MVLChat : public MObject {
    K_INTERFACE(MVLChat, MObject)
public:
    // Null when none is set.
    virtual MVLChatDelegate* delegate() = 0;
    // Null before the first chat list arrived.
    virtual KSmartPtr<KString> selfUID() = 0;
    // Hands the packet to the delegate unchanged; -1 without a delegate.
    virtual int32_t sendChatAction(KDictionary* packet) = 0;
};

typedef KSelectorMethod<> VLChatStateObserver;
typedef KSelectorMethod<KDictionary*> VLChatContentObserver;

class MVLChatDelegate : public MObject {
    K_INTERFACE(MVLChatDelegate, MObject)
public:
    virtual bool isConnected() = 0;
    // Connected and logged in.
    virtual bool isLoggedIn() = 0;
    // -1 for a null packet, else 0 once the packet is queued.
    virtual int32_t sendChatAction(KDictionary* packet) = 0;

    // After every change of the connection or login state.
    std::vector<KSmartPtr<VLChatStateObserver>> stateObservers;
    // With every chat packet that arrives.
    std::vector<KSmartPtr<VLChatContentObserver>> contentObservers;
};
