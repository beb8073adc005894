// A property a fuzz target checks on what the code under it made: a failed one stops the run
// with its line, so that libFuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void fuzzCheck(bool condition, int line) {
    if (!condition) {
        std::fprintf(stderr, "check at line %d failed\n", line);
        std::abort();
    }
}
