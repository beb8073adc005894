#include "crypto/KeCryptoRegistry.h"

#include "core/KClassFactory.h"
#include "crypto/KRandomStreamApple.h"
#include "streams/KeStreamsRegistry.h"

#include <initializer_list>

namespace {

// In this order; an interface's default is the first of its lowest priority.
const std::initializer_list<KClassRegistration> kRegistrations = {
    {KRandomStreamApple_statics::typeNameVal, KRandomStream_statics::typeNameVal, kCreateObject<KRandomStreamApple>, 1},
};

}  // namespace

void registerKeCryptoClasses() {
    registerKeStreamsClasses();
    KClassFactory::shared()->registerTable(kRegistrations);
}
