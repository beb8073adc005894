#include "AppRegistry.h"
#include "KeFoundationRegistry.h"
#include "ModelRegistry.h"
#include "RendererRegistry.h"
#include "chat/VLChat.h"
#include "core/KClassFactory.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "shell/VLActionsController.h"
#include "shell/VLAppSettingsController.h"
#include "shell/VLDispatcher.h"
#include "shell/VLDisplayManagerQt.h"
#include "shell/VLEventsHelperQt.h"
#include "shell/VLPlatformHelperLinux.h"
#include "shell/VLQtUpdaterDialogController.h"
#include "updater/KUpdater.h"
#include "widgets/VLTheme.h"

#include <initializer_list>

namespace {

// The dispatcher interface's own class is registered by its name; the connection dispatcher takes
// the interface over at priority 0. The main window, the viewer window and the file transfers'
// window are registered by ui/, which the program always links.
const std::initializer_list<KClassRegistration> kRegistrations = {
    {VLActionsController_statics::typeNameVal, nullptr, kCreateObject<VLActionsController>, 1},
    {VLDispatcher_statics::typeNameVal, nullptr, kCreateObject<VLDispatcher>, 1},
    {VLTheme_statics::typeNameVal, nullptr, kCreateObject<VLTheme>, 1},
    {VLChat_statics::typeNameVal, nullptr, kCreateObject<VLChat>, 1},
    {VLAppSettingsController_statics::typeNameVal, nullptr, VLAppSettingsController::create, 1},
    {KUpdater_statics::typeNameVal, nullptr, kCreateObject<KUpdater>, 1},
    {VLQtUpdaterDialogController_statics::typeNameVal, KUpdaterUIController_statics::typeNameVal,
     kCreateObject<VLQtUpdaterDialogController>, 1},
    {VLPlatformHelperLinux_statics::typeNameVal, VLPlatformHelper_statics::typeNameVal,
     kCreateObject<VLPlatformHelperLinux>, 1},
    {VLEventsHelperQt_statics::typeNameVal, VLEventsHelper_statics::typeNameVal, kCreateObject<VLEventsHelperQt>, 1},
    // The local monitors, for the sessions that need their layout.
    {VLDisplayManagerQt_statics::typeNameVal, VLDisplayManager_statics::typeNameVal, kCreateObject<VLDisplayManagerQt>,
     1},
    {VLConnectionDispatcher_statics::typeNameVal, VLDispatcher_statics::typeNameVal,
     kCreateObject<VLConnectionDispatcher>, 0},
};

}  // namespace

void registerAppClasses() {
    // The program uses every area of the foundation and of the model.
    registerKeFoundationClasses();
    registerModelClasses();
    registerRendererClasses();
    KClassFactory::shared()->registerTable(kRegistrations);
}
