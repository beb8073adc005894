#include "ModelRegistry.h"

#include "KClassFactory.h"
#include "KeModulesRegistry.h"
#include "VLGlobalPolicyImpl.h"

void registerModelClasses() {
    registerKeModulesClasses();

    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    // Already there from an earlier call: the factory would refuse it loudly.
    if (factory->indexOfName(true, VLGlobalPolicyImpl_statics::typeNameVal) == KNotFound)
        factory->registerCreatorForInterface(VLGlobalPolicyImpl_statics::typeNameVal,
                                             VLGlobalPolicy_statics::typeNameVal, VLGlobalPolicyImpl::create, 1);
}
