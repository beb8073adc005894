#include "connection/ModelConnectionRegistry.h"

#include "connection/RFBKeymapStrings.h"
#include "connection/VLConnectorSSHImpl.h"
#include "connection/VLKeymap.h"
#include "core/KClassFactory.h"
#include "entries/ModelEntriesRegistry.h"
#include "imaging/KeImagingRegistry.h"
#include "scene/KeSceneRegistry.h"

#include <initializer_list>

namespace {

const std::initializer_list<KClassRegistration> kRegistrations = {
    {VLConnectorSSHImpl_statics::typeNameVal, VLConnectorSSH_statics::typeNameVal, VLConnectorSSHImpl::create, 1},
    {VLKeymap_statics::typeNameVal, nullptr, kCreateObject<VLKeymap>, 1},
    {RFBKeymapStrings_statics::typeNameVal, nullptr, kCreateObject<RFBKeymapStrings>, 1},
};

}  // namespace

void registerModelConnectionClasses() {
    registerModelEntriesClasses();
    registerKeImagingClasses();
    registerKeSceneClasses();
    KClassFactory::shared()->registerTable(kRegistrations);
}
