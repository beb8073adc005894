// The local HTTP control interface as the dispatcher's start sees it: once the start continues
// (after the master password), the interface is started from its settings. The interface's own
// switch is reached through an implementation registered under this name; without one the start
// goes on without the interface.
#pragma once

#include "core/KObject.h"

K_CLASS_STATICS(VLDispatcherWebAPIHook);

class VLDispatcherWebAPIHook : public KInherits<KObject, VLDispatcherWebAPIHook_statics::typeNameVal> {
public:
    // The class factory's shared switch, or null when none is registered.
    static KSmartPtr<VLDispatcherWebAPIHook> sharedHook();

    // Starts or stops the interface as "webapi.isEnabled" says.
    virtual void startWebAPI() = 0;
};
