// The test binary registers the program's classes, as the entry does, before any test asks the
// class factory for them.
#include "AppRegistry.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    registerAppClasses();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
