#include "KeFoundationRegistry.h"
#include "RDPRegistry.h"
#include "core/KClassFactory.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // The whole foundation, as the program registers it, then the RDP session and its stack.
    registerKeFoundationClasses();
    registerRDPClasses();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // A session's thread may still be closing its TLS stream when the last test returns. It is
    // joined here, as the program's own shut-down does: one that ended after OpenSSL's exit
    // handlers had run would leave its thread state behind as a leak.
    KClassFactory::shared()->terminate();
    return result;
}
