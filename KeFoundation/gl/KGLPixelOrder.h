// Red-first 32-bit pixels to blue-first ones and back (green and alpha stay): the order of a
// texture's storage or of a window's pixels against the order GL hands them in.
#pragma once

#include <cstdint>

// `destination` may be `source` itself.
void kglSwapRedAndBlue(uint8_t* destination, const uint8_t* source, int64_t pixels);
