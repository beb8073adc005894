#include "RDPRegistry.h"

#include "RDPCodecRegistry.h"
#include "RDPGatewayRegistry.h"
#include "connection/ModelConnectionRegistry.h"

void registerRDPClasses() {
    registerModelConnectionClasses();
    registerRDPGatewayClasses();
    registerRDPCodecClasses();
}
