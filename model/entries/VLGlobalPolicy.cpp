#include "entries/VLGlobalPolicy.h"

#include "core/KClassFactory.h"

KSmartPtr<VLGlobalPolicy> VLGlobalPolicy::sharedInstance() { return sharedInstanceInFactory(KClassFactory::shared()); }

KSmartPtr<VLGlobalPolicy> VLGlobalPolicy::sharedInstanceInFactory(KClassFactory* factory) {
    if (!factory)
        return nullptr;
    KSmartPtr<KObject> shared = factory->sharedInstance(true, VLGlobalPolicy_statics::typeNameVal);
    return kQueryClass<VLGlobalPolicy>(shared);
}

bool globalPolicyAllowsCloud() { return globalPolicyAllowsCloud(VLGlobalPolicy::sharedInstance()); }

bool globalPolicyAllowsCloud(VLGlobalPolicy* policy) { return policy ? policy->cloudEnabled() : true; }
