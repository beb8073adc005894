#include "mainwindow/VLStorageDialogControllerQt.h"

#include "application/KAppSettings.h"
#include "core/KLog.h"
#include "core/KString.h"
#include "mainwindow/VLStorageDialogWindow.h"
#include "serverlist/VLServerList.h"

namespace {

const char kModule[] = "StorageDlgCtrl";

}  // namespace

VLStorageDialogControllerQt::VLStorageDialogControllerQt() { logMessage(kModule, this, kLogDebug, "ctor."); }

VLStorageDialogControllerQt::~VLStorageDialogControllerQt() { logMessage(kModule, this, kLogDebug, "dtor."); }

bool VLStorageDialogControllerQt::offerStorageImport() {
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    if (settings && settings->boolForKey(KString::constantString("doNotShowStorageImportDialog").get()))
        return true;
    KSmartPtr<VLServerList> list = VLServerList::sharedServerList();
    if (!list || !list->needsLocalStorageImport())
        return false;
    VLStorageDialogWindow::showWindow();
    return true;
}
