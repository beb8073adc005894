// The test binary starts the way the program does: the libraries' classes are registered before
// anything asks the class factory for them.
#include "KeFoundationRegistry.h"
#include "VNCRegistry.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // The whole foundation, as the program registers it (Qt's bitmaps, fonts and image decoders
    // among it), then the library under test.
    registerKeFoundationClasses();
    registerVNCClasses();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
