/*
 * Adds RDPGatewayHTTP to the shared class factory under RDPGatewayLayer's type name, after the
 * core's own classes.
 */
#include "RDPGatewayRegistry.h"

#include "RDPCoreRegistry.h"
#include "RDPGatewayHTTP.h"

#include "core/KClassFactory.h"

void registerRDPGatewayClasses() {
    registerRDPCoreClasses();
    KClassFactory::shared()->registerTable({
        {RDPGatewayHTTP_statics::typeNameVal, RDPGatewayLayer_statics::typeNameVal, kCreateObject<RDPGatewayHTTP>, 1},
    });
}
