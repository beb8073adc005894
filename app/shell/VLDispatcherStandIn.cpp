#include "shell/VLDispatcherStandIn.h"

#include "core/KArray.h"
#include "core/KLog.h"
#include "shell/VLMainWindowController.h"

void VLDispatcherStandIn::start() { logMessage("Dispatcher", this, kLogInfo, "starting."); }

void VLDispatcherStandIn::continueStart() {
    logMessage("Dispatcher", this, kLogInfo, "start continued.");
    markStartContinued();
    // With no arguments to open, the start ends with the main window.
    if (KSmartPtr<VLMainWindowController> window = VLMainWindowController::sharedController())
        window->activate();
}

void VLDispatcherStandIn::terminate() { logMessage("Dispatcher", this, kLogInfo, "terminating: no connections."); }

void VLDispatcherStandIn::processArguments(KArray* arguments) {
    // Arguments may hold connection URLs with credentials: only their number is logged.
    logMessage("Dispatcher", this, kLogInfo, "processing %d argument(s).", arguments ? int(arguments->count()) : 0);
}

KSmartPtr<KObject> VLDispatcherStandIn::focusedViewer() { return nullptr; }

void VLDispatcherStandIn::openMultiViewer(KArray* servers) {
    logMessage("Dispatcher", this, kLogInfo, "no multi-viewer for %d entries.", servers ? int(servers->count()) : 0);
}

void VLDispatcherStandIn::removeMultiViewerController(KObject* /*controller*/) {}
