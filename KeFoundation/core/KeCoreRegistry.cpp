#include "core/KeCoreRegistry.h"

#include "core/KClassFactory.h"
#include "core/KMultipleHandleWaitPosix.h"
#include "core/KNull.h"
#include "core/KString.h"
#include "core/KTimeZone.h"

#include <initializer_list>

namespace {

// In this order; an interface's default is the first of its lowest priority.
const std::initializer_list<KClassRegistration> kRegistrations = {
    {KNull_statics::typeNameVal, nullptr, kCreateObject<KNull>, 1},
    {KMultipleHandleWaitPosix_statics::typeNameVal, KMultipleHandleWait_statics::typeNameVal,
     kCreateObject<KMultipleHandleWaitPosix>, 1},
    {KTimeZonePosix_statics::typeNameVal, KTimeZone_statics::typeNameVal, kCreateObject<KTimeZonePosix>, 1},
};

}  // namespace

void registerKeCoreClasses() { KClassFactory::shared()->registerTable(kRegistrations); }
