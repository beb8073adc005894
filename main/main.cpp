#include "RDPRegistry.h"
#include "UIRegistry.h"
#include "VNCRegistry.h"
#include "VUNERegistry.h"
#include "shell/VLAppEntry.h"

int main(int argc, char** argv) {
    // The windows and everything below them first; then the protocol stacks, which the dispatcher
    // finds through the class factory.
    registerUIClasses();
    registerVNCClasses();
    registerRDPClasses();
    registerVUNEClasses();
    return velmoraMain(argc, argv);
}
