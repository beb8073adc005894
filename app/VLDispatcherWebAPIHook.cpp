#include "VLDispatcherWebAPIHook.h"

#include "core/KClassFactory.h"

KSmartPtr<VLDispatcherWebAPIHook> VLDispatcherWebAPIHook::sharedHook() {
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    if (factory->implementationCount(true, VLDispatcherWebAPIHook_statics::typeNameVal) <= 0)
        return nullptr;
    return kQueryClass<VLDispatcherWebAPIHook>(
        factory->sharedInstance(true, VLDispatcherWebAPIHook_statics::typeNameVal));
}
