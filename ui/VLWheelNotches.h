#pragma once

#include <cstdint>

// How many whole notches (positive or negative) a wheel turn of `eighths` eighths of a degree
// makes, 120 a notch, with `remainder` the part of a notch the turns before kept back, which it
// then keeps: a touchpad's small steps add up until they make a notch, and a turn the other way
// starts again from nothing.
inline int64_t vlWheelNotches(int64_t* remainder, int64_t eighths) {
    if ((eighths > 0 && *remainder < 0) || (eighths < 0 && *remainder > 0))
        *remainder = 0;
    *remainder += eighths;
    const int64_t notches = *remainder / 120;
    *remainder -= notches * 120;
    return notches;
}
