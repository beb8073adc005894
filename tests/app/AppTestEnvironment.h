// The test binary's display: one Xvfb for all tests, on which one Qt application of the
// program's own class runs. Under CI a display that cannot be had fails the run.
#pragma once

#include <string>

class VLQApplication;

// Set up by the test main before the tests run.
const std::string& testDisplay();
VLQApplication* testApplication();
bool isCI();
