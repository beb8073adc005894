// Until the file transfers exist: there is no transfer window to show.
#pragma once

#include "shell/VLFileTransferSupervisor.h"

K_CLASS_STATICS(VLFileTransferSupervisorStandIn);

class VLFileTransferSupervisorStandIn
    : public KInherits<VLFileTransferSupervisor, VLFileTransferSupervisorStandIn_statics::typeNameVal> {
public:
    void revealItemAtIndex(int32_t) override {}
    void showWindow() override;
};
