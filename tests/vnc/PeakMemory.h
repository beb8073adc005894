// The process's peak resident memory and its threads, for tests that bound what a peer can make
// the client take and check that it leaves no thread behind (the measures of the hostile cases,
// tests/support/HostileBounds.h, by their older names).
#pragma once

#include "../support/HostileBounds.h"

#include <fstream>

// Reset writes "5" to clear_refs, so a test measures its own peak and not that of the tests
// before it in the same process.
inline void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The peak resident set since the last reset, in MiB.
inline double peakMemoryMiB() { return hostilebounds::residentMiB("VmHWM"); }

inline int processThreadCount() { return hostilebounds::threadCount(); }
