#include "file_manager/FileManagerRegistry.h"

#include "core/KClassFactory.h"
#include "file_manager/VLFXWindow.h"
#include "file_manager/VLQtFileTransferSupervisor.h"

#include <initializer_list>

namespace {

// At priority 0, ahead of the shell's stand-in.
const std::initializer_list<KClassRegistration> kFileManagerRegistrations = {
    {VLQtFileTransferSupervisor_statics::typeNameVal, VLFileTransferSupervisor_statics::typeNameVal,
     kCreateObject<VLQtFileTransferSupervisor>, 0},
    // A new window controller for every file manager a connection makes.
    {VLFXWindowController_statics::typeNameVal, MVLFXWindowController_statics::typeNameVal,
     kCreateObject<VLFXWindowController>, 0},
};

}  // namespace

void registerFileManagerClasses() { KClassFactory::shared()->registerTable(kFileManagerRegistrations); }
