#include "ConnectivityRegistry.h"

#include "KeModulesRegistry.h"
#include "VLConnectorTunnel.h"
#include "core/KClassFactory.h"

void registerConnectivityClasses() {
    registerKeModulesClasses();
    KClassFactory::shared()->registerTable({
        {VLConnectorTunnelImpl_statics::typeNameVal, VLConnectorTunnel_statics::typeNameVal,
         kCreateObject<VLConnectorTunnelImpl>, 1},
    });
}
