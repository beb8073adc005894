#include "ConnectivityRegistry.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // The cloud path below VUNE and what it links, as the program registers them.
    registerConnectivityClasses();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
