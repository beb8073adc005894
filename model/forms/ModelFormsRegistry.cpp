#include "forms/ModelFormsRegistry.h"

#include "core/KClassFactory.h"
#include "entries/ModelEntriesRegistry.h"
#include "forms/VLDesktopModel.h"
#include "forms/VLKeyStrings.h"
#include "forms/VLKioskModel.h"
#include "forms/VLMobileModel.h"
#include "forms/VLTVModel.h"
#include "serverlist/ModelServerListRegistry.h"

#include <initializer_list>

namespace {

const std::initializer_list<KClassRegistration> kRegistrations = {
    {VLKeyStrings_statics::typeNameVal, nullptr, VLKeyStrings::create, 1},
    // The form providers, in the order they are offered; their model kinds do not overlap.
    {VLDesktopModel_statics::typeNameVal, VLCommonModel_statics::typeNameVal, kCreateObject<VLDesktopModel>, 1},
    {VLTVModel_statics::typeNameVal, VLCommonModel_statics::typeNameVal, kCreateObject<VLTVModel>, 1},
    {VLMobileModel_statics::typeNameVal, VLCommonModel_statics::typeNameVal, kCreateObject<VLMobileModel>, 1},
    {VLKioskModel_statics::typeNameVal, VLCommonModel_statics::typeNameVal, kCreateObject<VLKioskModel>, 1},
};

}  // namespace

void registerModelFormsClasses() {
    registerModelEntriesClasses();
    registerModelServerListClasses();
    KClassFactory::shared()->registerTable(kRegistrations);
}
