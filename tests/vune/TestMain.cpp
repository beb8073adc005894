// The test binary starts the way the program does: the libraries' classes are registered before
// anything asks the class factory for them.
#include "KeFoundationRegistry.h"
#include "RDPRegistry.h"
#include "VNCRegistry.h"
#include "VUNERegistry.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    registerKeFoundationClasses();
    registerVUNEClasses();
    // The VNC and RDP connections of the sessions relayed through a VUNE server.
    registerVNCClasses();
    registerRDPClasses();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
