// The local keyboard as the dispatcher and the actions ask about it: the Alt and Control
// modifiers, Caps Lock, and the global input lock while a connection has the focus.
#pragma once

#include "core/KObject.h"

K_CLASS_STATICS(VLEventsHelper);

class VLEventsHelper : public KInherits<KObject, VLEventsHelper_statics::typeNameVal> {
public:
    // The class factory's shared helper, or null.
    static KSmartPtr<VLEventsHelper> sharedHelper();

    virtual void enableGlobalInputLock() = 0;
    virtual void disableGlobalInputLock() = 0;
    virtual bool isAltKeyPressed() = 0;
    virtual bool isControlKeyPressed() = 0;
    virtual bool capsLockState() = 0;
};
