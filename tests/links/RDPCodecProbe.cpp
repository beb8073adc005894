// The link probe of the RDP codecs: its registration, and nothing else.
#include "RDPCodecRegistry.h"

int main() {
    registerRDPCodecClasses();
    return 0;
}
