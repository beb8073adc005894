#include "core/KNull.h"

#include "core/KClassFactory.h"

// The creator is registered with the other foundation classes (registerKeFoundationClasses).
KSmartPtr<KNull> KNull::null() {
    KSmartPtr<KObject> object = KClassFactory::shared()->sharedInstance(true, KNull_statics::typeNameVal);
    return KSmartPtr<KNull>(kQueryClass<KNull>(object));
}
