// The test binary starts the way the program does: the library's classes are registered before
// anything asks the class factory for them.
#include "KeFoundationRegistry.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    registerKeFoundationClasses();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
