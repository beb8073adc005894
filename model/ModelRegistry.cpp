#include "ModelRegistry.h"

#include "KClassFactory.h"
#include "KeModulesRegistry.h"
#include "RDPSettings.h"
#include "RFBSettings.h"
#include "VLPSettings.h"
#include "VLGlobalPolicyImpl.h"

void registerModelClasses() {
    registerKeModulesClasses();

    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    // Already there from an earlier call: the factory would refuse it loudly.
    if (factory->indexOfName(true, VLGlobalPolicyImpl_statics::typeNameVal) == KNotFound)
        factory->registerCreatorForInterface(VLGlobalPolicyImpl_statics::typeNameVal,
                                             VLGlobalPolicy_statics::typeNameVal, VLGlobalPolicyImpl::create, 1);
    if (factory->indexOfName(true, RDPSettings_statics::typeNameVal) == KNotFound)
        factory->registerCreatorForInterface(RDPSettings_statics::typeNameVal, RFBServerSettings_statics::typeNameVal,
                                             kCreateObject<RDPSettings>, 1);
    if (factory->indexOfName(true, RFBSettings_statics::typeNameVal) == KNotFound)
        factory->registerCreatorForInterface(RFBSettings_statics::typeNameVal, RFBServerSettings_statics::typeNameVal,
                                             kCreateObject<RFBSettings>, 1);
    if (factory->indexOfName(true, VLPSettings_statics::typeNameVal) == KNotFound)
        factory->registerCreatorForInterface(VLPSettings_statics::typeNameVal, RFBServerSettings_statics::typeNameVal,
                                             kCreateObject<VLPSettings>, 1);
}
