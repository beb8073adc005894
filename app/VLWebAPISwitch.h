// The local HTTP control interface as the dispatcher's start sees it: once the start continues
// (after the master password), the interface follows its settings. Whoever builds the interface
// registers an implementation under this name; without one the start goes on without it.
#pragma once

#include "core/KObject.h"

K_CLASS_STATICS(VLWebAPISwitch);

class VLWebAPISwitch : public KInherits<KObject, VLWebAPISwitch_statics::typeNameVal> {
public:
    // The class factory's shared switch, or null when none is registered.
    static KSmartPtr<VLWebAPISwitch> sharedSwitch();

    // Starts or stops the interface as "webapi.isEnabled" says.
    virtual void applySettings() = 0;
};
