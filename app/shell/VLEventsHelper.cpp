#include "shell/VLEventsHelper.h"

#include "core/KClassFactory.h"

KSmartPtr<VLEventsHelper> VLEventsHelper::sharedHelper() {
    KSmartPtr<KObject> object = KClassFactory::shared()->sharedInstance(true, VLEventsHelper_statics::typeNameVal);
    return kQueryClass<VLEventsHelper>(object.get());
}
