#include "serverlist/ModelServerListRegistry.h"

#include "core/KClassFactory.h"
#include "entries/ModelEntriesRegistry.h"
#include "serverlist/VLServerList.h"

#include <initializer_list>

namespace {

const std::initializer_list<KClassRegistration> kRegistrations = {
    // Ahead of the application's stand-in, which registers for the same name at priority 1.
    {VLServerList_statics::typeNameVal, VLServerList_statics::typeNameVal, kCreateObject<VLServerList>, 0},
};

}  // namespace

void registerModelServerListClasses() {
    registerModelEntriesClasses();
    KClassFactory::shared()->registerTable(kRegistrations);
}
