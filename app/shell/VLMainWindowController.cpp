#include "shell/VLMainWindowController.h"

#include "core/KClassFactory.h"
#include "core/KLog.h"

namespace {

void logMainWindowNotAvailable(const VLMainWindowController* controller, const char* what) {
    logMessage("MainWindowController", controller, kLogInfo, "%s: the main window is not available yet.", what);
}

}  // namespace

KSmartPtr<VLMainWindowController> VLMainWindowController::sharedController() {
    KSmartPtr<KObject> object =
        KClassFactory::shared()->sharedInstance(true, VLMainWindowController_statics::typeNameVal);
    return kQueryClass<VLMainWindowController>(object.get());
}

void VLMainWindowController::createMainWindow() {}
void VLMainWindowController::cloudLogin() { logMainWindowNotAvailable(this, "cloud login"); }
void VLMainWindowController::addGroup() { logMainWindowNotAvailable(this, "new group"); }
void VLMainWindowController::importConnectionFiles() { logMainWindowNotAvailable(this, "import"); }
void VLMainWindowController::importLocalStorage() { logMainWindowNotAvailable(this, "storage import"); }
void VLMainWindowController::newServer(KString*) { logMainWindowNotAvailable(this, "new server"); }
void VLMainWindowController::openRecording() { logMainWindowNotAvailable(this, "open recording"); }
void VLMainWindowController::renameSelectedGroup() { logMainWindowNotAvailable(this, "rename group"); }
void VLMainWindowController::editSelectedServer() { logMainWindowNotAvailable(this, "edit server"); }
void VLMainWindowController::renameServer() {}
void VLMainWindowController::focusSearchField() { logMainWindowNotAvailable(this, "search"); }
void VLMainWindowController::showChatWindow() { logMainWindowNotAvailable(this, "chat"); }

KSmartPtr<KString> VLMainWindowController::currentScannerUID() { return nullptr; }

void VLMainWindowController::duplicateServer(RFBServerSettings*) {}
void VLMainWindowController::connectionHistoryUpdated() {}
void VLMainWindowController::connectionStateChanged(KString*) {}
void VLMainWindowController::windowOpened(VLWindowMenuItem*) {}
void VLMainWindowController::windowClosed(VLWindowMenuItem*) {}
void VLMainWindowController::viewerWindowOpened(KObject*) {}
void VLMainWindowController::viewerWindowClosed(KObject*) {}
void VLMainWindowController::editServer(VLCommonSettings*) {}
void VLMainWindowController::removeServers(KArray*) {}
void VLMainWindowController::removeFromGroup(KArray*) {}

void VLMainWindowController::startHubAction(KString*, KString*) {}
void VLMainWindowController::startChatWithServer(KString*) {}
void VLMainWindowController::makeNewConnection(RFBServerSettings*) {}
