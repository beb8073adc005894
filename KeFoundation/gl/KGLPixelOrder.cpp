#include "gl/KGLPixelOrder.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Red-first pixels to blue-first ones (green and alpha stay), four at a time in a vector the
// compiler maps to the machine's registers.
void swapRedAndBlueVector(uint8_t* destination, const uint8_t* source, int64_t pixels) {
    using Pixels = uint32_t __attribute__((vector_size(16)));
    const auto swapped = [](auto value) {
        return (value & 0xFF00FF00u) | ((value >> 16) & 0xFFu) | ((value & 0xFFu) << 16);
    };
    int64_t i = 0;
    for (; i + 4 <= pixels; i += 4) {
        Pixels value;
        std::memcpy(&value, source + i * 4, sizeof value);
        value = swapped(value);
        std::memcpy(destination + i * 4, &value, sizeof value);
    }
    for (; i < pixels; ++i) {
        uint32_t value = 0;
        std::memcpy(&value, source + i * 4, 4);
        value = swapped(value);
        std::memcpy(destination + i * 4, &value, 4);
    }
}

#if defined(__x86_64__)
// The same with one byte shuffle per four pixels (SSSE3), sixteen pixels a step.
__attribute__((target("ssse3"))) void swapRedAndBlueShuffled(uint8_t* destination, const uint8_t* source,
                                                             int64_t pixels) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    int64_t i = 0;
    for (; i + 16 <= pixels; i += 16) {
        const auto* from = reinterpret_cast<const __m128i*>(source + i * 4);
        auto* to = reinterpret_cast<__m128i*>(destination + i * 4);
        const __m128i a = _mm_loadu_si128(from), b = _mm_loadu_si128(from + 1);
        const __m128i c = _mm_loadu_si128(from + 2), d = _mm_loadu_si128(from + 3);
        _mm_storeu_si128(to, _mm_shuffle_epi8(a, order));
        _mm_storeu_si128(to + 1, _mm_shuffle_epi8(b, order));
        _mm_storeu_si128(to + 2, _mm_shuffle_epi8(c, order));
        _mm_storeu_si128(to + 3, _mm_shuffle_epi8(d, order));
    }
    for (; i + 4 <= pixels; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i * 4),
                         _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i * 4)), order));
    swapRedAndBlueVector(destination + i * 4, source + i * 4, pixels - i);
}
#endif

using SwapRedAndBlue = void (*)(uint8_t*, const uint8_t*, int64_t);

// The byte shuffle where the processor has it (nearly every x86-64 one), else the vector code.
SwapRedAndBlue chooseSwapRedAndBlue() {
#if defined(__x86_64__)
    if (__builtin_cpu_supports("ssse3"))
        return swapRedAndBlueShuffled;
#endif
    return swapRedAndBlueVector;
}

}  // namespace

void kglSwapRedAndBlue(uint8_t* destination, const uint8_t* source, int64_t pixels) {
    static const SwapRedAndBlue swap = chooseSwapRedAndBlue();
    swap(destination, source, pixels);
}
