#include "shell/VLMainWindowController.h"

#include "core/KClassFactory.h"

KSmartPtr<VLMainWindowController> VLMainWindowController::sharedController() {
    KSmartPtr<KObject> object =
        KClassFactory::shared()->sharedInstance(true, VLMainWindowController_statics::typeNameVal);
    return kQueryClass<VLMainWindowController>(object.get());
}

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
