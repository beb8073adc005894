#include "RDPGatewayLayer.h"

#include "connection/VLGatewayBypass.h"
#include "core/KClassFactory.h"

KSmartPtr<RDPGatewayLayer> RDPGatewayLayer::create() {
    KSmartPtr<KObject> object = KClassFactory::shared()->createInstance(true, RDPGatewayLayer_statics::typeNameVal, 0);
    return KSmartPtr<RDPGatewayLayer>(kQueryClass<RDPGatewayLayer>(object));
}

bool rdpGatewayBypassesHost(const std::string& host) { return VLGatewayBypassesHost(host); }
