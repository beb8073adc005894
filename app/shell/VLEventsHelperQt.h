// The events helper over Qt: the modifiers come from the state Qt keeps from the last input
// event. The input lock and Caps Lock belong to the platform keyboard manager, which on Linux
// locks nothing and reports Caps Lock off; until it is registered here these answer the same.
#pragma once

#include "shell/VLEventsHelper.h"

K_CLASS_STATICS(VLEventsHelperQt);

class VLEventsHelperQt : public KInherits<VLEventsHelper, VLEventsHelperQt_statics::typeNameVal> {
public:
    void enableGlobalInputLock() override;
    void disableGlobalInputLock() override;
    bool isAltKeyPressed() override;
    bool isControlKeyPressed() override;
    bool capsLockState() override;
};
