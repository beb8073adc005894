#include "connection/MVLPLayerFactory.h"
#include "connection/VLPLayer.h"

#include "core/KClassFactory.h"

KSmartPtr<MVLPLayerFactory> MVLPLayerFactory::sharedFactory() {
    KSmartPtr<KObject> object = KClassFactory::shared()->sharedInstance(true, MVLPLayerFactory_statics::typeNameVal);
    return kQueryClass<MVLPLayerFactory>(object);
}

KSmartPtr<VLPLayer> MVLPLayerFactory::videoLayer() { return nullptr; }
