#include "shell/VLDispatcher.h"

#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KLog.h"
#include "core/KString.h"
#include "serverlist/VLServerList.h"
#include "shell/VLMainWindowController.h"
#include "shell/VLMasterPasswordController.h"
#include "system/KLocalize.h"

#include <cstring>

KSmartPtr<VLDispatcher> VLDispatcher::sharedDispatcher() {
    KSmartPtr<KObject> object = KClassFactory::shared()->sharedInstance(true, VLDispatcher_statics::typeNameVal);
    return kQueryClass<VLDispatcher>(object.get());
}

bool VLDispatcher::isActivationDeferred() {
    if (m_startContinued)
        return false;
    KSmartPtr<VLMasterPasswordController> masterPassword = VLMasterPasswordController::sharedController();
    if (!masterPassword || !masterPassword->isMasterPasswordSet())
        return false;
    masterPassword->showRequester();
    return true;
}

void VLDispatcher::start() { logMessage("Dispatcher", this, kLogInfo, "initializing."); }

void VLDispatcher::continueStart() {
    logMessage("Dispatcher", this, kLogInfo, "start continued.");
    markStartContinued();
    // With no arguments to open, the start ends with the main window.
    if (KSmartPtr<VLMainWindowController> window = VLMainWindowController::sharedController())
        window->activate();
}

void VLDispatcher::terminate() { logMessage("Dispatcher", this, kLogInfo, "terminating: no connections."); }

bool VLDispatcher::processArguments(KArray* arguments) {
    // Arguments may hold connection URLs with credentials: only their number is logged.
    logMessage("Dispatcher", this, kLogDebug, "processing %d argument(s).", arguments ? int(arguments->count()) : 0);
    return false;
}

KSmartPtr<KObject> VLDispatcher::focusedViewer() { return nullptr; }

void VLDispatcher::clearConnectionHistory() {
    logMessage("Dispatcher", this, kLogDebug, "clearing connection history.");
    if (KSmartPtr<VLServerList> list = VLServerList::sharedServerList())
        list->clearHistory();
}

void VLDispatcher::openMultiViewer(KArray* servers) {
    logMessage("Dispatcher", this, kLogInfo, "no multi-viewer for %d entries.", servers ? int(servers->count()) : 0);
}

void VLDispatcher::removeMultiViewerController(KObject* /*controller*/) {}

KSmartPtr<KString> VLDispatcher::hubPageTitle(KString* path) {
    const char* const context = "[Desktop] Hub Page Window - window title";
    const char* text = path ? path->UTF8String() : "";
    if (std::strcmp(text, "reports/overview") == 0)
        return klocalize("Overview", context);
    if (std::strcmp(text, "manage/actions") == 0)
        return klocalize("Actions", context);
    if (std::strcmp(text, "manage/launcher") == 0)
        return klocalize("Launch", context);
    return path;
}
