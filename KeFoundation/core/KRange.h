// A run of positions (characters, bytes, indexes): where it starts and how long it is.
#pragma once

#include <cstdint>

// Every search that returns an index or a range location answers this when nothing matched.
constexpr uint64_t KNotFound = 0x7fffffffffffffffULL;

struct KRange {
    uint64_t location;
    uint64_t length;

    static constexpr const char* typeEncoding() { return "{KRange=LL}"; }
    static constexpr KRange notFound() { return KRange{KNotFound, 0}; }

    constexpr bool isNotFound() const { return location == KNotFound; }
    // One past the last position; callers that take ranges from outside check with fitsIn first.
    constexpr uint64_t end() const { return location + length; }
    // Whether the whole range lies inside [0, total), without overflowing on hostile values.
    constexpr bool fitsIn(uint64_t total) const { return location <= total && length <= total - location; }
};

inline constexpr KRange KMakeRange(uint64_t location, uint64_t length) { return KRange{location, length}; }

inline constexpr bool operator==(const KRange& a, const KRange& b) {
    return a.location == b.location && a.length == b.length;
}
inline constexpr bool operator!=(const KRange& a, const KRange& b) { return !(a == b); }
