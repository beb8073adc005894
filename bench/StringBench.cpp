// String look-ups and conversions. Each conversion runs beside a baseline: a straightforward
// validating loop into std::u16string / std::string, as code without the framework would write.
#include "core/KString.h"
#include "core/KStringEncoding.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Whole phrases are appended until 64 KiB is reached, so the text ends slightly above it: 924
// phrases of 71 bytes make 65,604 bytes.
std::string asciiText() {
    std::string text;
    while (text.size() < 64 * 1024)
        text += "The quick brown fox jumps over the lazy dog; GET /index.html HTTP/1.1\r\n";
    return text;
}

std::string mixedText() {
    std::string text;
    // Appending whole phrases never cuts a multi-byte sequence, so the text stays valid UTF-8 with
    // sequences of one to four bytes. The first literal is split before the "e" because a hex
    // escape takes in all hex digits that follow, and the letter would become part of \x9f.
    while (text.size() < 64 * 1024)
        text += "Gr\xc3\xbc\xc3\x9f"
                "e aus K\xc3\xb6ln, "                                            // Latin
                "\xe4\xb8\xad\xe6\x96\x87\xe6\x96\x87\xe6\x9c\xac\xe3\x80\x82 "  // CJK
                "\xf0\x9f\x98\x80\xf0\x9f\x9a\x80 "                              // emoji
                "plain words between ";
    return text;
}

// The baseline decoder: one byte at a time, the same validity rules as ours.
bool baselineDecode(const std::string& in, std::u16string& out) {
    out.clear();
    // One unit per input byte is enough: even a four-byte sequence yields just two units. Since
    // clear() keeps the capacity, repeated calls with the same string do not allocate again.
    out.reserve(in.size());
    const uint8_t* p = reinterpret_cast<const uint8_t*>(in.data());
    size_t n = in.size();
    for (size_t i = 0; i < n;) {
        // The lead byte's high bits give the sequence length, and its remaining bits start the
        // code point. Stray continuation bytes (0x80 to 0xBF) and bytes from 0xF8 up match no case
        // and fail. After a failure, out keeps what was decoded before it.
        uint32_t b = p[i];
        uint32_t cp;
        size_t len;
        if (b < 0x80) {
            cp = b;
            len = 1;
        } else if ((b & 0xe0) == 0xc0) {
            cp = b & 0x1f;
            len = 2;
        } else if ((b & 0xf0) == 0xe0) {
            cp = b & 0x0f;
            len = 3;
        } else if ((b & 0xf8) == 0xf0) {
            cp = b & 0x07;
            len = 4;
        } else {
            return false;
        }
        // A sequence cut off by the end of the input is refused before its missing bytes would be
        // read.
        if (i + len > n)
            return false;
        for (size_t k = 1; k < len; k++) {
            if ((p[i + k] & 0xc0) != 0x80)
                return false;
            // Each continuation byte adds six bits. E4 B8 AD goes 0x4, 0x138, 0x4E2D.
            cp = (cp << 6) | (p[i + k] & 0x3f);
        }
        // Indexed by sequence length, this is the smallest code point that needs that many bytes.
        // It refuses overlong forms: C0 80 decodes to 0, which is below 0x80. The test below also
        // refuses values past 0x10FFFF and encoded surrogates.
        static const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < minimum[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
            return false;
        if (cp >= 0x10000) {
            // Above 0xFFFF, the 20 bits left after subtracting 0x10000 are split into two halves
            // of ten. U+1F600 leaves 0xF600, which gives D83D and DE00.
            out.push_back(static_cast<char16_t>(0xd800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xdc00 + ((cp - 0x10000) & 0x3ff)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return true;
}

// Turns UTF-16 into UTF-8 and returns false at the first unpaired surrogate, leaving the bytes
// encoded so far in out.
bool baselineEncode(const std::u16string& in, std::string& out) {
    out.clear();
    // Three bytes per unit is the worst case; a surrogate pair takes four bytes for two units.
    out.reserve(in.size() * 3);
    for (size_t i = 0; i < in.size(); i++) {
        uint32_t u = in[i];
        if (u >= 0xd800 && u <= 0xdbff) {
            if (i + 1 >= in.size() || in[i + 1] < 0xdc00 || in[i + 1] > 0xdfff)
                return false;
            // The increment consumes the low surrogate, and the loop's own increment then moves
            // past the pair. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            u = 0x10000 + ((u - 0xd800) << 10) + (in[++i] - 0xdc00u);
        } else if (u >= 0xdc00 && u <= 0xdfff) {
            return false;
        }
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
        } else if (u < 0x800) {
            // U+00FC becomes C3 BC: the upper bits 3 go into the lead byte, the lower six bits
            // 0x3C into the continuation byte.
            out.push_back(static_cast<char>(0xc0 | (u >> 6)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3f)));
        } else if (u < 0x10000) {
            out.push_back(static_cast<char>(0xe0 | (u >> 12)));
            out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3f)));
        } else {
            out.push_back(static_cast<char>(0xf0 | (u >> 18)));
            out.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3f)));
        }
    }
    return true;
}

// Both texts are built on the first call and live until the program ends, so the returned
// reference stays valid. Kind 0 is the ASCII text; any other value gives the mixed one.
const std::string& textFor(int kind) {
    static const std::string ascii = asciiText();
    static const std::string mixed = mixedText();
    return kind == 0 ? ascii : mixed;
}

void labelFor(benchmark::State& state) { state.SetLabel(state.range(0) == 0 ? "ascii" : "mixed"); }

// ---------------------------------------------------------------------------------------------

const char kHitLiteral[] = "ServerConnection";

void BM_ConstantStringHit(benchmark::State& state) {
    // A table of realistic size, so that the binary search has some depth to it.
    static std::vector<std::string> names;
    // Keeps a reference to each of the 512 strings between calls. The benchmark function can be
    // called several times while the iteration count is being settled, so the tables are static
    // and filled once.
    static std::vector<KSmartPtr<KString>> held;
    if (names.empty()) {
        names.reserve(512);
        for (int i = 0; i < 512; i++)
            names.push_back("literal" + std::to_string(i));
        // All names are in place before the first c_str() is handed over. The vector does not grow
        // after that, so the pointers stay valid, even for short names stored inside the string
        // objects.
        for (const std::string& name : names)
            held.push_back(KString::constantString(name.c_str()));
    }
    // The first request for this literal is made before timing starts, so its cost stays out of
    // the loop.
    KString::constantString(kHitLiteral);
    for (auto _ : state) {
        KSmartPtr<KString> s = KString::constantString(kHitLiteral);
        benchmark::DoNotOptimize(s.get());
    }
}
BENCHMARK(BM_ConstantStringHit);

void BM_UTF8ToUTF16_Baseline(benchmark::State& state) {
    const std::string& text = textFor(static_cast<int>(state.range(0)));
    // Reused across rounds, so after the first one the loop times decoding without allocation, as
    // the codec benchmark does with its preallocated buffer.
    std::u16string out;
    for (auto _ : state) {
        bool ok = baselineDecode(text, out);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    labelFor(state);
}
BENCHMARK(BM_UTF8ToUTF16_Baseline)->Arg(0)->Arg(1);

void BM_UTF8ToUTF16_Codec(benchmark::State& state) {
    const std::string& text = textFor(static_cast<int>(state.range(0)));
    // Room for one unit per input byte, the most that UTF-8 can expand to in UTF-16.
    std::vector<uint16_t> out(text.size());
    for (auto _ : state) {
        uint64_t written = 0;
        bool ok = convertUTF8ToUTF16(reinterpret_cast<const uint8_t*>(text.data()), text.size(), out.data(), &written);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    labelFor(state);
}
BENCHMARK(BM_UTF8ToUTF16_Codec)->Arg(0)->Arg(1);

void BM_UTF8ToUTF16_StringFactory(benchmark::State& state) {
    const std::string& text = textFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Unlike the codec benchmark, this makes and releases a string object in each round, so
        // the gap between the two shows what the object adds.
        KSmartPtr<KString> s = KString::stringWithBytes(text.data(), text.size(), KStringEncodingUTF8);
        benchmark::DoNotOptimize(s.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    labelFor(state);
}
BENCHMARK(BM_UTF8ToUTF16_StringFactory)->Arg(0)->Arg(1);

void BM_UTF16ToUTF8_Baseline(benchmark::State& state) {
    const std::string& text = textFor(static_cast<int>(state.range(0)));
    std::u16string units;
    // The units to encode are prepared untimed. The result needs no check because both texts are
    // valid UTF-8.
    baselineDecode(text, units);
    std::string out;
    for (auto _ : state) {
        bool ok = baselineEncode(units, out);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(out.data());
    }
    // The rate counts the UTF-8 bytes, not the UTF-16 units read, so that both directions are
    // reported on the same scale.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    labelFor(state);
}
BENCHMARK(BM_UTF16ToUTF8_Baseline)->Arg(0)->Arg(1);

void BM_UTF16ToUTF8_Codec(benchmark::State& state) {
    const std::string& text = textFor(static_cast<int>(state.range(0)));
    std::u16string units;
    baselineDecode(text, units);
    // This exceeds the three bytes per unit that UTF-8 can need at most, so the output always
    // fits.
    std::vector<uint8_t> out(units.size() * 6 + 6);
    for (auto _ : state) {
        uint64_t consumed = 0;
        uint64_t written = 0;
        bool ok = convertUTF16ToUTF8(reinterpret_cast<const uint16_t*>(units.data()), units.size(), true, out.data(),
                                     &consumed, &written);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    labelFor(state);
}
BENCHMARK(BM_UTF16ToUTF8_Codec)->Arg(0)->Arg(1);

void BM_UTF16ToUTF8_UTF8String(benchmark::State& state) {
    // Each round changes the string, so every UTF8String converts instead of hitting the cache.
    const std::string& text = textFor(static_cast<int>(state.range(0)));
    KSmartPtr<KMutableString> s = KMutableString::mutableStringWithBytes(text.data(), text.size(), KStringEncodingUTF8);
    for (auto _ : state) {
        // One character replaces one, so the length stays the same however many rounds run. The
        // ASCII text already begins with "T"; in the mixed text the first round turns "G" into
        // "T".
        s->replaceCharactersInRange(0, 1, KSTR("T"));
        benchmark::DoNotOptimize(s->UTF8String());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    labelFor(state);
}
BENCHMARK(BM_UTF16ToUTF8_UTF8String)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
