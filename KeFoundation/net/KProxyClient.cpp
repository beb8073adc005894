#include "net/KProxyClient.h"

#include "core/KClassFactory.h"

KSmartPtr<KProxyClient> KProxyClient::proxyClientForProxy(KProxyInfo* proxy) {
    if (!proxy)
        return nullptr;
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    const int32_t count = factory->implementationCount(true, KProxyClient_statics::typeNameVal);
    for (int32_t i = 0; i < count; ++i) {
        KSmartPtr<KObject> object = factory->createInstance(true, KProxyClient_statics::typeNameVal, i);
        KSmartPtr<KProxyClient> client = kQueryClass<KProxyClient>(object);
        if (client && client->supportsProxy(proxy))
            return client;
    }
    return nullptr;
}
