/*
 * Feeds H.264 access units to the AVC420 and AVC444 decoders and compares the painted surface, or
 * the 4:4:4 planes behind it, with ffmpeg's decoding of the same stream. The expected pixels come
 * from ffmpeg's YUV frames through the `pixel_ops` conversions, so decoded pictures are held to
 * exact equality and not to a tolerance. A decoder context keeps state from one unit to the next,
 * so units go in stream order unless the stream was made of IDR pictures only. The last test needs
 * no ffmpeg: it decodes what the encoder side produced and accepts a bounded loss.
 */
#include "RDPH264.h"

#include "H264TestStreams.h"
#include "RDPPrimitives.h"
#include "TestSkips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// `unique_ptr` calls its deleter only for a non-null pointer, so a context that could not be made
// never reaches `h264_context_free`.
struct ContextFree {
    void operator()(H264_CONTEXT* c) const { h264_context_free(c); }
};
using Context = std::unique_ptr<H264_CONTEXT, ContextFree>;

// Both are multiples of 16, so the picture is whole macroblocks (10 by 6), and both are even, so a
// chroma plane is exactly 80 by 48. One 4:2:0 frame is 160 * 96 * 3 / 2 = 23040 bytes.
constexpr uint32_t kW = 160, kH = 96;

// Makes a decoder (`true` would make an encoder) and gives it the picture size that rectangles are
// later checked against. The result is empty when no context could be made, so callers test it
// before use.
Context newContext() {
    Context c(h264_context_new(false));
    if (c)
        h264_context_reset(c.get(), kW, kH);
    return c;
}

// The tests pair `units[n]` with the n-th frame of `oracle`, so the stream must hold one access
// unit per picture, in the order ffmpeg writes the frames.
struct Streams {
    h264test::StreamDirectory dir;
    std::vector<std::string> units;  // access units
    std::string oracle;              // ffmpeg's 4:2:0 frames back to back
};

// `frames` pictures of the test pattern, every one an IDR when `intraOnly` (so that two streams
// can share one decoder in any order).
bool makeStreams(Streams& s, int frames, bool intraOnly, const std::string& extra = "") {
    const std::string stream = s.dir.file("s.h264");
    // The encoder options are one string in which each option brings its own leading colon, so
    // `extra` must start with a colon as well.
    if (!h264test::makeStream(stream, kW, kH, frames, "baseline", (intraOnly ? ":keyint=1" : "") + extra))
        return false;
    s.units = h264test::splitAccessUnits(h264test::readFile(stream));
    s.oracle = h264test::oracleDecode(stream, s.dir.file("s.yuv"));
    // The exact size matters because `oracleBgrx` indexes the buffer without a check: 8 frames
    // must give 8 * 23040 = 184320 bytes, and a decode that stopped early fails here. The number
    // of units is not compared with `frames`; a test that relies on it asserts it.
    return !s.units.empty() && s.oracle.size() == size_t(frames) * kW * kH * 3 / 2;
}

// Frame `n` of the oracle in B, G, R, X through the same conversion the codec uses.
std::vector<uint8_t> oracleBgrx(const Streams& s, int n) {
    // Frame 1 starts at byte 23040. Its luma takes 15360 bytes, so U starts at 38400, and U takes
    // 3840, so V starts at 42240.
    const uint8_t* base = reinterpret_cast<const uint8_t*>(s.oracle.data()) + size_t(n) * kW * kH * 3 / 2;
    const uint8_t* planes[3] = {base, base + kW * kH, base + kW * kH + kW * kH / 4};
    const uint32_t strides[3] = {kW, kW / 2, kW / 2};
    std::vector<uint8_t> out(size_t(kW) * kH * 4);
    const rdp_size size{kW, kH};
    pixel_ops_get()->yuv420_to_bgrx(planes, strides, out.data(), kW * 4, &size);
    return out;
}

// Peak signal-to-noise ratio in decibels over the B, G and R bytes; `b` must be at least as long
// as `a`. If every colour byte were off by one, the mean square error would be 1 and the result
// about 48.1.
double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        // The fourth byte of a pixel is filler, not colour. It is left out of the sum, and the
        // divisor below counts only three quarters of the bytes to match.
        if (i % 4 == 3)
            continue;
        const double d = double(a[i]) - double(b[i]);
        sum += d * d;
    }
    // Without this the division below would have a zero divisor. It also gives the result an exact
    // meaning: infinity says that no colour byte differs, which is how the tests ask for equality.
    if (sum == 0)
        return std::numeric_limits<double>::infinity();
    return 10 * std::log10(255.0 * 255.0 / (sum / (double(a.size()) * 3 / 4)));
}

// A view into the string, with no copy: it holds only while the string lives and is not changed.
const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// The stream is not limited to IDR pictures, so a later picture may be predicted from earlier
// ones. All units therefore go through one context in order, and a fault in one picture can show
// in those after it.
TEST(RDPH264Test, AVC420PicturesMatchTheOracle) {
    if (!h264test::haveFFmpeg())
        SKIP_OR_FAIL_IN_CI() << "ffmpeg with libx264 is missing";
    Streams s;
    ASSERT_TRUE(makeStreams(s, 8, false));
    Context c = newContext();
    ASSERT_NE(c, nullptr) << "the OpenH264 back end did not start";
    EXPECT_STREQ(c->backend->name, "OpenH264");
    // Left, top, right, bottom, with right and bottom exclusive: this one covers the whole
    // picture.
    const RECTANGLE_16 all{0, 0, kW, kH};
    std::vector<uint8_t> surface(size_t(kW) * kH * 4, 0);
    // With a unit missing or split in two, the loop would compare pictures with the wrong oracle
    // frames.
    ASSERT_EQ(s.units.size(), 8u);
    for (size_t n = 0; n < s.units.size(); ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(avc420_decompress(c.get(), bytes(s.units[n]), uint32_t(s.units[n].size()), surface.data(), 0, kW * 4,
                                    kW, kH, &all, 1),
                  1);
        // H.264 decoding is exact: the same YUV as ffmpeg's, so the same pixels.
        EXPECT_EQ(psnr(surface, oracleBgrx(s, int(n))), std::numeric_limits<double>::infinity());
    }
}

// Main-profile pictures (CABAC; the library may hold the newest one back for reordering) are
// drawn with their own unit, never one unit late: the last change a server sends shows too.
TEST(RDPH264Test, AVC420PicturesOfReorderingProfilesAreDrawnWithTheirOwnUnit) {
    if (!h264test::haveFFmpeg())
        SKIP_OR_FAIL_IN_CI() << "ffmpeg with libx264 is missing";
    Streams s;
    const std::string stream = s.dir.file("main.h264");
    // `makeStreams` is fixed to the baseline profile, so this test fills `Streams` itself and
    // repeats the size checks below.
    ASSERT_TRUE(h264test::makeStream(stream, kW, kH, 5, "main", ":cabac=1"));
    s.units = h264test::splitAccessUnits(h264test::readFile(stream));
    s.oracle = h264test::oracleDecode(stream, s.dir.file("main.yuv"));
    ASSERT_EQ(s.units.size(), 5u);
    ASSERT_EQ(s.oracle.size(), size_t(5) * kW * kH * 3 / 2);
    Context c = newContext();
    ASSERT_NE(c, nullptr);
    const RECTANGLE_16 all{0, 0, kW, kH};
    for (size_t n = 0; n < s.units.size(); ++n) {
        SCOPED_TRACE(n);
        // A new zeroed surface for each unit: a call that reports success but draws nothing leaves
        // zeros, and cannot pass on what an earlier unit drew.
        std::vector<uint8_t> surface(size_t(kW) * kH * 4, 0);
        ASSERT_EQ(avc420_decompress(c.get(), bytes(s.units[n]), uint32_t(s.units[n].size()), surface.data(), 0, kW * 4,
                                    kW, kH, &all, 1),
                  1);
        EXPECT_EQ(psnr(surface, oracleBgrx(s, int(n))), std::numeric_limits<double>::infinity());
    }
}

// The stream is all IDR, so the second unit decodes without relying on the first, whose call ends
// in an error.
TEST(RDPH264Test, AVC420RectanglesAreCheckedAndOnlyTheyAreDrawn) {
    if (!h264test::haveFFmpeg())
        SKIP_OR_FAIL_IN_CI() << "ffmpeg with libx264 is missing";
    Streams s;
    ASSERT_TRUE(makeStreams(s, 2, true));
    Context c = newContext();
    ASSERT_NE(c, nullptr);
    // Parameter sets alone give no picture: success, nothing drawn.
    const std::string sets = h264test::parameterSets(s.units[0]);
    // The fill value marks what was not painted: a pixel that still reads 0x77 in its colour bytes
    // counts as untouched.
    std::vector<uint8_t> surface(size_t(kW) * kH * 4, 0x77);
    const RECTANGLE_16 all{0, 0, kW, kH};
    EXPECT_EQ(
        avc420_decompress(c.get(), bytes(sets), uint32_t(sets.size()), surface.data(), 0, kW * 4, kW, kH, &all, 1), 1);
    EXPECT_EQ(surface, std::vector<uint8_t>(surface.size(), 0x77));

    // The first rectangle is drawn, the second passes the context's width and ends the call.
    const RECTANGLE_16 rects[] = {{16, 8, 48, 40}, {100, 0, kW + 2, 16}};
    EXPECT_EQ(avc420_decompress(c.get(), bytes(s.units[0]), uint32_t(s.units[0].size()), surface.data(), 0, kW * 4, kW,
                                kH, rects, 2),
              H264_ERROR_CONVERSION);
    const std::vector<uint8_t> want = oracleBgrx(s, 0);
    for (uint32_t y = 0; y < kH; ++y)
        for (uint32_t x = 0; x < kW; ++x) {
            const size_t i = (size_t(y) * kW + x) * 4;
            const bool drawn = x >= 16 && x < 48 && y >= 8 && y < 40;
            // Only the three colour bytes are compared. The temporary vector lives until the end
            // of the full expression, so the pointer into it is valid during `memcmp`.
            ASSERT_EQ(0, std::memcmp(&surface[i], drawn ? &want[i] : &std::vector<uint8_t>(4, 0x77)[0], 3))
                << x << ", " << y;
        }
    // A rectangle below a smaller destination is refused too.
    EXPECT_EQ(avc420_decompress(c.get(), bytes(s.units[1]), uint32_t(s.units[1].size()), surface.data(), 0, kW * 4, kW,
                                kH / 2, &all, 1),
              H264_ERROR_CONVERSION);
    // A null context is reported with a code of its own, distinct from the one for a rectangle
    // that does not fit.
    EXPECT_EQ(avc420_decompress(nullptr, bytes(s.units[1]), 1, surface.data(), 0, kW * 4, kW, kH, &all, 1),
              H264_ERROR_ARGUMENT);
}

// Rectangles that start on an odd column or row take each pixel's own chroma sample: they draw
// exactly what the whole picture has there.
TEST(RDPH264Test, AVC420RectanglesOnOddPositionsMatchTheWholePicture) {
    if (!h264test::haveFFmpeg())
        SKIP_OR_FAIL_IN_CI() << "ffmpeg with libx264 is missing";
    Streams s;
    ASSERT_TRUE(makeStreams(s, 1, true));
    const std::vector<uint8_t> want = oracleBgrx(s, 0);
    // Each case has an odd edge: a block with all four edges odd, single pixels, a one-column
    // strip of full height and a one-row strip of full width. Pixel (33, 10) must take chroma
    // sample (16, 5), and pixel (1, 1) sample (0, 0).
    const RECTANGLE_16 cases[] = {{17, 9, 49, 41}, {1, 1, 2, 2}, {3, 0, 4, 96}, {0, 5, 160, 6}, {33, 10, 34, 11}};
    for (const RECTANGLE_16& r : cases) {
        SCOPED_TRACE(std::to_string(r.left) + "," + std::to_string(r.top));
        // A new context and surface for each rectangle, so nothing drawn for one case can hide a
        // miss in the next.
        Context c = newContext();
        ASSERT_NE(c, nullptr);
        std::vector<uint8_t> surface(size_t(kW) * kH * 4, 0x77);
        ASSERT_EQ(avc420_decompress(c.get(), bytes(s.units[0]), uint32_t(s.units[0].size()), surface.data(), 0, kW * 4,
                                    kW, kH, &r, 1),
                  1);
        for (uint32_t y = 0; y < kH; ++y)
            for (uint32_t x = 0; x < kW; ++x) {
                const size_t i = (size_t(y) * kW + x) * 4;
                const bool drawn = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                ASSERT_EQ(0, std::memcmp(&surface[i], drawn ? &want[i] : &std::vector<uint8_t>(4, 0x77)[0], 3))
                    << x << ", " << y;
            }
    }
}

// Works on the 4:4:4 planes that the context keeps between calls. The second argument picks the
// pictures: 0 for both, 1 for the main one, 2 for the auxiliary one. With 1 or 2 the single
// picture goes in the first data slot and the second stays null.
TEST(RDPH264Test, AVC444CombinesEachPictureIntoItsBoxOnly) {
    if (!h264test::haveFFmpeg())
        SKIP_OR_FAIL_IN_CI() << "ffmpeg with libx264 is missing";
    Streams s;
    ASSERT_TRUE(makeStreams(s, 2, true));
    Context c = newContext();
    ASSERT_NE(c, nullptr);
    std::vector<uint8_t> surface(size_t(kW) * kH * 4, 0);
    const RECTANGLE_16 box{16, 16, 80, 64};

    // The main picture alone: the box's luma, and its chroma doubled, go into the 4:4:4 planes;
    // nothing outside the box (an inclusive box would write one more column and row).
    ASSERT_EQ(avc444_decompress(c.get(), 1, &box, 1, bytes(s.units[0]), uint32_t(s.units[0].size()), nullptr, 0,
                                nullptr, 0, surface.data(), 0, kW * 4, kW, kH),
              1);
    ASSERT_NE(c->yuv444Planes[0], nullptr);
    // A plane has 16 rows more than the destination is high, here 112 rows for 96.
    EXPECT_EQ(c->yuv444Sizes[0], c->yuv444Strides[0] * (kH + 16));
    const uint8_t* oracle = bytes(s.oracle);
    // Plane rows are addressed with the context's own stride, which need not equal the picture
    // width.
    const uint32_t stride = c->yuv444Strides[0];
    for (uint32_t y = 0; y < kH; ++y)
        for (uint32_t x = 0; x < kW; ++x) {
            const bool in = x >= 16 && x < 80 && y >= 16 && y < 64;
            const uint8_t yv = c->yuv444Planes[0][size_t(y) * stride + x];
            const uint8_t uv = c->yuv444Planes[1][size_t(y) * stride + x];
            if (in) {
                ASSERT_EQ(yv, oracle[size_t(y) * kW + x]) << x << ", " << y;
                // Doubling means that four pixels share a sample: (16, 16) to (17, 17) all read U
                // sample (8, 8), at oracle byte 15360 + 8 * 80 + 8 = 16008.
                ASSERT_EQ(uv, oracle[kW * kH + size_t(y / 2) * (kW / 2) + x / 2]) << x << ", " << y;
            } else {
                ASSERT_EQ(yv, 0) << "luma outside the box at " << x << ", " << y;
                ASSERT_EQ(uv, 0) << "chroma outside the box at " << x << ", " << y;
            }
        }

    // Then the auxiliary picture alone, into the same planes: luma stays the main picture's.
    std::vector<uint8_t> lumaBefore(c->yuv444Planes[0], c->yuv444Planes[0] + c->yuv444Sizes[0]);
    ASSERT_EQ(avc444_decompress(c.get(), 2, &box, 1, bytes(s.units[1]), uint32_t(s.units[1].size()), nullptr, 0,
                                nullptr, 0, surface.data(), 0, kW * 4, kW, kH),
              1);
    EXPECT_EQ(std::vector<uint8_t>(c->yuv444Planes[0], c->yuv444Planes[0] + c->yuv444Sizes[0]), lumaBefore);
    // Odd chroma rows come from the auxiliary luma now; nothing below the box was written.
    bool changed = false;
    // The comparison is with the main picture's doubled U samples, which filled these rows after
    // the first call. One differing value is enough, since the two pictures may agree in places.
    for (uint32_t y = 17; y < 64; y += 2)
        for (uint32_t x = 16; x < 80; ++x)
            changed |= c->yuv444Planes[1][size_t(y) * stride + x] != oracle[kW * kH + size_t(y / 2) * (kW / 2) + x / 2];
    EXPECT_TRUE(changed);
    // Row 64 is the first one past the box's exclusive bottom edge, so an off-by-one in the
    // combination would show here.
    for (uint32_t x = 0; x < kW; ++x)
        EXPECT_EQ(c->yuv444Planes[2][size_t(64) * stride + x], 0);

    // A new destination height makes new, zeroed planes.
    ASSERT_EQ(avc444_decompress(c.get(), 1, &box, 1, bytes(s.units[0]), uint32_t(s.units[0].size()), nullptr, 0,
                                nullptr, 0, surface.data(), 0, kW * 4, kW, kH - 16),
              1);
    // The destination is now 80 rows high, and 80 + 16 is again 96, hence `kH`.
    EXPECT_EQ(c->yuv444Sizes[0], stride * kH);
    EXPECT_EQ(c->yuv444Planes[0][0], 0);
    // 3 is none of the three accepted selections, so the call fails.
    EXPECT_EQ(avc444_decompress(c.get(), 3, &box, 1, bytes(s.units[0]), 1, nullptr, 0, nullptr, 0, surface.data(), 0,
                                kW * 4, kW, kH),
              -1);
}

TEST(RDPH264Test, AVC444BothPicturesMatchTheOraclesCombination) {
    if (!h264test::haveFFmpeg())
        SKIP_OR_FAIL_IN_CI() << "ffmpeg with libx264 is missing";
    Streams s;
    ASSERT_TRUE(makeStreams(s, 2, true));
    Context c = newContext();
    ASSERT_NE(c, nullptr);
    // Two rectangles: the combination covers their bounding box, the conversion each of them.
    const RECTANGLE_16 rects[] = {{0, 0, 64, 32}, {96, 48, kW, kH}};
    std::vector<uint8_t> surface(size_t(kW) * kH * 4, 0);
    // A rectangle whose edges lie off the chroma pairs and off the auxiliary view's 16-row bands
    // is combined as the whole picture would be.
    const RECTANGLE_16 odd{5, 21, 77, 63};
    std::vector<uint8_t> oddSurface(size_t(kW) * kH * 4, 0);
    {
        // A context of its own, so that its planes hold only what this one rectangle combined and
        // nothing is borrowed from the larger call below.
        Context o = newContext();
        ASSERT_NE(o, nullptr);
        ASSERT_EQ(avc444_decompress(o.get(), 0, &odd, 1, bytes(s.units[0]), uint32_t(s.units[0].size()), &odd, 1,
                                    bytes(s.units[1]), uint32_t(s.units[1].size()), oddSurface.data(), 0, kW * 4, kW,
                                    kH),
                  1);
    }
    ASSERT_EQ(avc444_decompress(c.get(), 0, rects, 2, bytes(s.units[0]), uint32_t(s.units[0].size()), rects, 2,
                                bytes(s.units[1]), uint32_t(s.units[1].size()), surface.data(), 0, kW * 4, kW, kH),
              1);

    // The same steps on ffmpeg's pictures: frame 0 as the main view, frame 1 as the auxiliary.
    auto view = [&](int n, const uint8_t* planes[3]) {
        const uint8_t* base = bytes(s.oracle) + size_t(n) * kW * kH * 3 / 2;
        planes[0] = base, planes[1] = base + kW * kH, planes[2] = base + kW * kH + kW * kH / 4;
    };
    const uint8_t* mainPlanes[3];
    const uint8_t* auxPlanes[3];
    view(0, mainPlanes);
    view(1, auxPlanes);
    const uint32_t strides420[3] = {kW, kW / 2, kW / 2};
    // The planes are 160 * 112 = 17920 bytes each, with the same 16 spare rows as the context's
    // planes.
    std::vector<uint8_t> full(size_t(kW) * (kH + 16) * 3, 0);
    uint8_t* planes444[3] = {full.data(), full.data() + kW * (kH + 16), full.data() + 2 * kW * (kH + 16)};
    const uint32_t strides444[3] = {kW, kW, kW};
    const rdp_size size{kW, kH};
    const pixel_ops* ops = pixel_ops_get();
    // The main view has to come first: it fills the chroma by doubling, and the auxiliary view
    // then replaces part of it. In the reverse order the doubling would overwrite the auxiliary
    // samples.
    ASSERT_EQ(ops->yuv420_combine_to_yuv444(mainPlanes, strides420, nullptr, nullptr, planes444, strides444, &size), 0);
    ASSERT_EQ(ops->yuv420_combine_to_yuv444(nullptr, nullptr, auxPlanes, strides420, planes444, strides444, &size), 0);
    std::vector<uint8_t> want(size_t(kW) * kH * 4, 0);
    const uint8_t* src444[3] = {planes444[0], planes444[1], planes444[2]};
    ASSERT_EQ(ops->yuv444_to_bgrx(src444, strides444, want.data(), kW * 4, &size), 0);
    for (uint32_t y = 0; y < kH; ++y)
        for (uint32_t x = 0; x < kW; ++x) {
            const size_t i = (size_t(y) * kW + x) * 4;
            // The bounding box of the two rectangles is the whole picture, so pixel (70, 40) is
            // combined in the planes but lies in neither rectangle and must stay 0 on the surface.
            const bool drawn = (x < 64 && y < 32) || (x >= 96 && y >= 48);
            for (int ch = 0; ch < 3; ++ch)
                ASSERT_EQ(surface[i + ch], drawn ? want[i + ch] : 0) << x << ", " << y;
            const bool inOdd = x >= odd.left && x < odd.right && y >= odd.top && y < odd.bottom;
            for (int ch = 0; ch < 3; ++ch)
                ASSERT_EQ(oddSurface[i + ch], inOdd ? want[i + ch] : 0) << "odd rectangle at " << x << ", " << y;
        }
}

TEST(RDPH264Test, EncoderStreamsDecodeCloseToTheirPicture) {
    Context enc(h264_context_new(true));
    ASSERT_NE(enc, nullptr);
    h264_context_reset(enc.get(), kW, kH);
    enc->rateControlMode = 1;
    enc->qp = 20;
    std::vector<uint8_t> picture(size_t(kW) * kH * 4);
    for (uint32_t y = 0; y < kH; ++y)
        for (uint32_t x = 0; x < kW; ++x) {
            uint8_t* p = &picture[(size_t(y) * kW + x) * 4];
            // Smooth ramps, which a lossy encoder keeps well: blue rises with x to 253, green with
            // y to 252, red along the diagonal. The largest x + y is 159 + 95 = 254, so the red
            // ramp never wraps into a hard edge.
            p[0] = uint8_t(x * 255 / kW), p[1] = uint8_t(y * 255 / kH), p[2] = uint8_t((x + y) & 0xFF), p[3] = 0xFF;
        }
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(avc420_compress(enc.get(), picture.data(), 0, kW * 4, kW, kH, &data, &size), 1);
    ASSERT_GT(size, 0u);
    // The bytes are copied out, so the decoder's input does not depend on the buffer behind
    // `data`, which the test does not free.
    const std::string stream(reinterpret_cast<const char*>(data), size);
    Context dec = newContext();
    std::vector<uint8_t> out(picture.size(), 0);
    const RECTANGLE_16 all{0, 0, kW, kH};
    ASSERT_EQ(avc420_decompress(dec.get(), bytes(stream), size, out.data(), 0, kW * 4, kW, kH, &all, 1), 1);
    // 30 dB allows a mean square error of 255 * 255 / 1000, about 65, or roughly 8 levels per
    // channel.
    EXPECT_GT(psnr(out, picture), 30.0);
}

}  // namespace
