/*
 * Maps three interface names to the classes that implement them here and gives that table to the
 * shared class factory.
 */
#include "application/KeApplicationRegistry.h"

#include "application/KAppSettingsGeneric.h"
#include "application/KDeviceInfo.h"
#include "application/KInstanceCheckerLinux.h"
#include "core/KClassFactory.h"
#include "serialization/KeSerializationRegistry.h"

#include <initializer_list>

namespace {

// In this order; an interface's default is the first of its lowest priority.
const std::initializer_list<KClassRegistration> kRegistrations = {
    {KAppSettingsGeneric_statics::typeNameVal, KAppSettings_statics::typeNameVal, kCreateObject<KAppSettingsGeneric>,
     1},
    {KInstanceCheckerLinux_statics::typeNameVal, KInstanceChecker_statics::typeNameVal,
     kCreateObject<KInstanceCheckerLinux>, 1},
    {KDeviceInfo_Linux_statics::typeNameVal, KDeviceInfo_statics::typeNameVal, kCreateObject<KDeviceInfo_Linux>, 1},
};

}  // namespace

// The serialization classes are registered before this table. Its entries carry creation functions
// rather than objects, so building the table creates no service.
void registerKeApplicationClasses() {
    registerKeSerializationClasses();
    KClassFactory::shared()->registerTable(kRegistrations);
}
