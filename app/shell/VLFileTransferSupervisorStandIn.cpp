#include "shell/VLFileTransferSupervisorStandIn.h"

#include "core/KLog.h"

void VLFileTransferSupervisorStandIn::showWindow() {
    logMessage("FileTransfer", this, 2, "the transfer window is not available yet.");
}
