// The link probe of the RDP core: its registration, and nothing else.
#include "RDPCoreRegistry.h"

int main() {
    registerRDPCoreClasses();
    return 0;
}
