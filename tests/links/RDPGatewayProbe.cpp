// The link probe of the RD Gateway transport: its registration, and nothing else.
#include "RDPGatewayRegistry.h"

int main() {
    registerRDPGatewayClasses();
    return 0;
}
