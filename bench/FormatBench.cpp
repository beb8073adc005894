// The format engine against the C library's snprintf on the same formats, side by side.
// Baselines: snprintf into a stack buffer (the cheapest possible formatting, no string object),
// and snprintf followed by KString::stringWithUTF8String (what producing a framework string
// would cost without the engine). Measured: KString::stringWithUTF8Format (a new string per
// call) and appendUTF8Format into one reused KMutableString (the logger's pattern).
#include "core/KString.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Conversions dominate: text, an int, zero-padded hex and a real.
#define MIXED_FORMAT "%s %d %08x %.3f"
// One macro standing for four arguments, whose order and types have to follow MIXED_FORMAT: a C
// string, an int, an unsigned and a double. snprintf reads them as varargs, so a mismatch is
// undefined behaviour, not a conversion. With these values the result is "remote-host 4242
// 0000beef 3.142", 31 characters: the hex is padded from four digits to eight and the real is
// rounded up in its third decimal.
#define MIXED_ARGS "remote-host", 4242, 0xbeefu, 3.14159

// Literal text dominates, as in most log lines.
#define TEXT_FORMAT                                                                                                    \
    "Connection to %s was closed by the remote computer after %d seconds without any traffic; "                        \
    "the viewer will try to reconnect in %d seconds unless the session is ended by the user."
// Fills %s, %d and %d in that order. The result is 185 characters, 170 of them literal text and
// only 15 from the arguments, and so well inside the 512-byte buffers below.
#define TEXT_ARGS "remote-host", 300, 5

// ARGS arrives as one macro name and is expanded only after the parameters have been matched, so
// its commas separate the arguments of the inner calls and not those of this macro. In the two
// snprintf cases, output past 511 characters would be cut, and the KString would then be built
// from less text than the engine formats. Where a KString is made inside the loop, its release at
// the end of the iteration is timed too. The reused string is created before the loop and emptied
// on each pass, so its text never accumulates. A // comment inside the body would swallow the
// spliced lines after it.
#define FORMAT_BENCHMARKS(Name, FORMAT, ARGS)                                                                          \
    void BM_##Name##_snprintf(benchmark::State& state) {                                                               \
        char buffer[512];                                                                                              \
        for (auto _ : state) {                                                                                         \
            int n = std::snprintf(buffer, sizeof(buffer), FORMAT, ARGS);                                               \
            benchmark::DoNotOptimize(buffer);                                                                          \
            benchmark::DoNotOptimize(n);                                                                               \
        }                                                                                                              \
    }                                                                                                                  \
    BENCHMARK(BM_##Name##_snprintf);                                                                                   \
                                                                                                                       \
    void BM_##Name##_snprintfThenKString(benchmark::State& state) {                                                    \
        char buffer[512];                                                                                              \
        for (auto _ : state) {                                                                                         \
            std::snprintf(buffer, sizeof(buffer), FORMAT, ARGS);                                                       \
            KSmartPtr<KString> s = KString::stringWithUTF8String(buffer);                                              \
            benchmark::DoNotOptimize(s.get());                                                                         \
        }                                                                                                              \
    }                                                                                                                  \
    BENCHMARK(BM_##Name##_snprintfThenKString);                                                                        \
                                                                                                                       \
    void BM_##Name##_stringWithUTF8Format(benchmark::State& state) {                                                   \
        for (auto _ : state) {                                                                                         \
            KSmartPtr<KString> s = KString::stringWithUTF8Format(FORMAT, ARGS);                                        \
            benchmark::DoNotOptimize(s.get());                                                                         \
        }                                                                                                              \
    }                                                                                                                  \
    BENCHMARK(BM_##Name##_stringWithUTF8Format);                                                                       \
                                                                                                                       \
    void BM_##Name##_appendToReusedString(benchmark::State& state) {                                                   \
        KSmartPtr<KMutableString> s = KMutableString::mutableString();                                                 \
        for (auto _ : state) {                                                                                         \
            s->removeAllCharacters();                                                                                  \
            s->appendUTF8Format(FORMAT, ARGS);                                                                         \
            benchmark::DoNotOptimize(s->characters());                                                                 \
        }                                                                                                              \
    }                                                                                                                  \
    BENCHMARK(BM_##Name##_appendToReusedString);

// Defines and registers four benchmarks, from BM_Mixed_snprintf to BM_Mixed_appendToReusedString.
// The first argument is pasted into identifiers, so it must be unique among these lines. No
// semicolon is needed, as the macro's last line ends with one.
FORMAT_BENCHMARKS(Mixed, MIXED_FORMAT, MIXED_ARGS)
FORMAT_BENCHMARKS(TextHeavy, TEXT_FORMAT, TEXT_ARGS)

}  // namespace

// Expands to main, so it stays outside the unnamed namespace and appears once per executable. The
// benchmarks are already registered by then, through static initialisation;
// --benchmark_filter=Mixed, for example, runs just the four with that name.
BENCHMARK_MAIN();
