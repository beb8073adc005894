// The platform keyboard manager: what the viewers and the events helper ask of the local
// keyboard whatever the window system. The class factory holds one under "VLKeyboardManager".
#pragma once

#include "core/KObject.h"

K_CLASS_STATICS(VLKeyboardManager);

class VLKeyboardManager : public KInherits<KObject, VLKeyboardManager_statics::typeNameVal> {
public:
    // Each viewer calls it once, before it first shows its window.
    virtual void prepareForViewer() = 0;
    virtual void setGlobalInputLock(bool locked) = 0;
    // Asked when a connection gets the focus; the answer becomes its Caps Lock state.
    virtual bool isCapsLockOn() = 0;
    // The name the events helper knows the question by.
    bool capsLockState() { return isCapsLockOn(); }

    // The class factory's manager, retained; null when none is registered.
    static KSmartPtr<VLKeyboardManager> sharedInstance();
};
