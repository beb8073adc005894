// The test binary registers the program's classes exactly as the program's entry does.
#include "VLProgramClasses.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    registerProgramClasses();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
