#include "VLWebAPISwitch.h"

#include "core/KClassFactory.h"

KSmartPtr<VLWebAPISwitch> VLWebAPISwitch::sharedSwitch() {
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    if (factory->implementationCount(true, VLWebAPISwitch_statics::typeNameVal) <= 0)
        return nullptr;
    return kQueryClass<VLWebAPISwitch>(factory->sharedInstance(true, VLWebAPISwitch_statics::typeNameVal));
}
