// The widget tests' display: the test main starts a private Xvfb and says here whether it is up.
#pragma once

#include "TestSkips.h"

#include <string>

// Set by the test main: empty when the display is up.
extern std::string gDisplayFailure;

#define REQUIRE_DISPLAY()                                                                                              \
    do {                                                                                                               \
        if (!gDisplayFailure.empty())                                                                                  \
            SKIP_OR_FAIL_IN_CI() << gDisplayFailure;                                                                   \
    } while (0)
