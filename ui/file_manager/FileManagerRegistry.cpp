#include "file_manager/FileManagerRegistry.h"

#include "AppRegistry.h"
#include "core/KClassFactory.h"
#include "file_manager/UIProgress.h"
#include "file_manager/VLFXWindow.h"
#include "file_manager/VLQtFileTransferSupervisor.h"

#include <initializer_list>

namespace {

const std::initializer_list<KClassRegistration> kFileManagerRegistrations = {
    // At priority 1, ahead of the shell's stand-in at 2.
    {VLQtFileTransferSupervisor_statics::typeNameVal, VLFileTransferSupervisor_statics::typeNameVal,
     kCreateObject<VLQtFileTransferSupervisor>, 1},
    // The clipboard downloads' save dialog, progress window and error box.
    {VLFileDownloadUIQt_statics::typeNameVal, MVLFileDownloadUI_statics::typeNameVal, kCreateObject<VLFileDownloadUIQt>,
     1},
    // A new window controller for every file manager a connection makes.
    {VLFXWindowController_statics::typeNameVal, MVLFXWindowController_statics::typeNameVal,
     kCreateObject<VLFXWindowController>, 0},
};

}  // namespace

void registerFileManagerClasses() {
    registerAppClasses();
    KClassFactory::shared()->registerTable(kFileManagerRegistrations);
}
