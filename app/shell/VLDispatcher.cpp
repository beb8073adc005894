#include "shell/VLDispatcher.h"

#include "core/KClassFactory.h"

KSmartPtr<VLDispatcher> VLDispatcher::sharedDispatcher() {
    KSmartPtr<KObject> object = KClassFactory::shared()->sharedInstance(true, VLDispatcher_statics::typeNameVal);
    return kQueryClass<VLDispatcher>(object.get());
}
