// The kinds a keyed binary field header carries in its low three bits. The encoder and the
// decoder share them: they are the wire format.
#pragma once

#include <cstdint>

enum : uint32_t {
    kKindInteger = 0,
    kKindFloat = 1,
    kKindDouble = 2,
    kKindBytes = 3,
    kKindString = 4,
    kKindNull = 5,
    kKindNested = 6,
    kKindUnused = 7,
};
