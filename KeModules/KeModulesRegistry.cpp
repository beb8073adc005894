#include "KeModulesRegistry.h"

#include "KClassFactory.h"
#include "KKeychainMemory.h"
#include "KeFoundationRegistry.h"

#include <initializer_list>

namespace {

struct Registration {
    const char* implementation;
    // Null: registered under its own name only.
    const char* interface;
    KClassCreator creator;
    int32_t priority;
};

// In this order; an interface's default is the first of its lowest priority.
const std::initializer_list<Registration> kRegistrations = {
    // Priority 2: the encrypted keychain file takes over "KKeychain" with priority 1 as soon
    // as it is registered, without this line having to go.
    {KKeychainMemory_statics::typeNameVal, KKeychain_statics::typeNameVal, kCreateObject<KKeychainMemory>, 2},
};

} // namespace

void registerKeModulesClasses() {
    registerKeFoundationClasses();
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    for (const Registration& registration : kRegistrations) {
        // Already there from an earlier call: the factory would refuse it loudly.
        if (factory->indexOfName(true, registration.implementation) != KNotFound)
            continue;
        if (registration.interface)
            factory->registerCreatorForInterface(registration.implementation, registration.interface,
                                                 registration.creator, registration.priority);
        else
            factory->registerCreator(registration.implementation, registration.creator);
    }
}
