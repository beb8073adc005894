/*
 * Asks the class factory for the registered random stream and casts it to the stream type.
 */
#include "crypto/KRandomStream.h"

#include "core/KClassFactory.h"

KSmartPtr<KRandomStream> KRandomStream::defaultStream() {
    KSmartPtr<KObject> object = KClassFactory::shared()->createInstance(true, KRandomStream_statics::typeNameVal, 0);
    return KSmartPtr<KRandomStream>(kQueryClass<KRandomStream>(object));
}
