#include "shell/VLFileTransferSupervisorStandIn.h"

#include "core/KLog.h"

void VLFileTransferSupervisorStandIn::showWindow() {
    logMessage("FileTransfer", this, kLogInfo, "the transfer window is not available yet.");
}
