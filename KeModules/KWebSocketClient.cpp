#include "KWebSocketClient.h"

#include "core/KClassFactory.h"

KSmartPtr<KWebSocketClient> KWebSocketClient::create() {
    KSmartPtr<KObject> made = KClassFactory::shared()->createInstance(false, KWebSocketClient_statics::typeNameVal, 0);
    return KSmartPtr<KWebSocketClient>(kQueryClass<KWebSocketClient>(made));
}
