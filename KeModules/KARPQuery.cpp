#include "KARPQuery.h"

#include "core/KClassFactory.h"

KSmartPtr<KARPQuery> KARPQuery::create() {
    KSmartPtr<KObject> object = KClassFactory::shared()->createInstance(true, KARPQuery_statics::typeNameVal, 0);
    return kQueryClass<KARPQuery>(object);
}
