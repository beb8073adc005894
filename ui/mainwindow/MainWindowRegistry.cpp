#include "mainwindow/MainWindowRegistry.h"

#include "UIRegistry.h"
#include "core/KClassFactory.h"
#include "mainwindow/VLMainWindowControllerQt.h"
#include "mainwindow/VLStorageDialogControllerQt.h"
#include "mainwindow/VLTrayMenu.h"

#include <initializer_list>

namespace {

// The main-window controller at priority 0, ahead of the shell's stand-in; the tray menu under its
// own name; the storage import offer's controller for the dispatcher.
const std::initializer_list<KClassRegistration> kMainWindowControllerRegistrations = {
    {VLMainWindowControllerQt_statics::typeNameVal, VLMainWindowController_statics::typeNameVal,
     kCreateObject<VLMainWindowControllerQt>, 0},
    {VLTrayMenuController_statics::typeNameVal, nullptr, kCreateObject<VLTrayMenuController>, 1},
    {VLStorageDialogControllerQt_statics::typeNameVal, VLStorageDialogController_statics::typeNameVal,
     kCreateObject<VLStorageDialogControllerQt>, 0},
};

}  // namespace

void registerMainWindowClasses() {
    registerUIClasses();
    KClassFactory::shared()->registerTable(kMainWindowControllerRegistrations);
}
