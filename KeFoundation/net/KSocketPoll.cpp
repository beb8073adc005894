/*
 * Creates the poll through the shared class factory by type name and queries the result for its
 * class.
 */
#include "net/KSocketPoll.h"

#include "core/KClassFactory.h"

KSmartPtr<KSocketPoll> KSocketPoll::socketPoll() {
    KSmartPtr<KObject> object = KClassFactory::shared()->createInstance(true, KSocketPoll_statics::typeNameVal, 0);
    return KSmartPtr<KSocketPoll>(kQueryClass<KSocketPoll>(object));
}
