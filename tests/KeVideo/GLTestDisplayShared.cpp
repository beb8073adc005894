// The GL tests' windows and contexts, shared with the video tests.
#include "../KeGL/GLTestDisplay.cpp"  // NOLINT(bugprone-suspicious-include)
