#include "RDPGatewayRegistry.h"

#include "RDPCoreRegistry.h"

void registerRDPGatewayClasses() { registerRDPCoreClasses(); }
