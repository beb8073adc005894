// The link probe of the RDP session library: its registration, and nothing else.
#include "RDPRegistry.h"

int main() {
    registerRDPClasses();
    return 0;
}
