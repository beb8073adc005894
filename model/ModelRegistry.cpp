#include "ModelRegistry.h"

#include "KeFoundationRegistry.h"
#include "KeModulesRegistry.h"
#include "RDPSettings.h"
#include "RFBKeymapStrings.h"
#include "RFBSettings.h"
#include "VLConnectorSSHImpl.h"
#include "VLGlobalPolicyImpl.h"
#include "VLKeyMapper.h"
#include "VLKeyboardManagerLinux.h"
#include "VLKeymap.h"
#include "VLPSettings.h"
#include "VLServerList.h"
#include "VLWindowServerInfo.h"
#include "core/KClassFactory.h"

#include <initializer_list>

namespace {

// In this order; an interface's default is the first of its lowest priority. An implementation
// of no interface has nullptr in its place. registerTable skips what an earlier call registered,
// so the program and each test main may call registerModelClasses.
const std::initializer_list<KClassRegistration> kRegistrations = {
    {VLGlobalPolicyImpl_statics::typeNameVal, VLGlobalPolicy_statics::typeNameVal, VLGlobalPolicyImpl::create, 1},
    {RDPSettings_statics::typeNameVal, RFBServerSettings_statics::typeNameVal, kCreateObject<RDPSettings>, 1},
    {RFBSettings_statics::typeNameVal, RFBServerSettings_statics::typeNameVal, kCreateObject<RFBSettings>, 1},
    {VLPSettings_statics::typeNameVal, RFBServerSettings_statics::typeNameVal, kCreateObject<VLPSettings>, 1},
    {VLConnectorSSHImpl_statics::typeNameVal, VLConnectorSSH_statics::typeNameVal, VLConnectorSSHImpl::create, 1},
    {VLKeymap_statics::typeNameVal, nullptr, kCreateObject<VLKeymap>, 1},
    {RFBKeymapStrings_statics::typeNameVal, nullptr, kCreateObject<RFBKeymapStrings>, 1},
    {VLKeyMapper_statics::typeNameVal, nullptr, kCreateObject<VLKeyMapper>, 1},
    {VLWindowServerInfo_statics::typeNameVal, nullptr, kCreateObject<VLWindowServerInfo>, 1},
    {VLKeyboardManagerLinux_statics::typeNameVal, VLKeyboardManager_statics::typeNameVal,
     kCreateObject<VLKeyboardManagerLinux>, 1},
    // Ahead of the application's stand-in, which registers for the same name at priority 1.
    {VLServerList_statics::typeNameVal, VLServerList_statics::typeNameVal, kCreateObject<VLServerList>, 0},
};

}  // namespace

void registerModelClasses() {
    // The whole foundation, as long as the model links all of it.
    registerKeFoundationClasses();
    registerKeModulesClasses();
    KClassFactory::shared()->registerTable(kRegistrations);
}
