/*
 * Checks the pixel routines that are reached through the function table pixel_ops_get returns.
 * Small inputs with hand-worked results pin down rounding, clamping, channel order and the special
 * shift counts and constants. Where the sizes are awkward (odd planes, widths with a remainder),
 * buffers carry spare bytes of a known value so that a stray write shows up. The last test takes a
 * second route: it runs the table's YUV 4:2:0 conversion and the generic function on the same
 * input and compares whole output buffers, so it needs no expected values of its own.
 */
#include "RDPPrimitives.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

const pixel_ops* ops() { return pixel_ops_get(); }

TEST(RDPPrimitivesTest, TableIsBuiltOnceAndComplete) {
    const pixel_ops* a = pixel_ops_get();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, pixel_ops_get());
    // Reads the table as a plain array of pointers. This holds only while each member before
    // cpuFlags is exactly one pointer wide; a member of another type placed there would break the
    // loop's indexing.
    const void* const* entries = reinterpret_cast<const void* const*>(a);
    for (size_t i = 0; i < offsetof(pixel_ops, cpuFlags) / sizeof(void*); i++)
        EXPECT_NE(entries[i], nullptr) << "entry " << i;
    // A deliberately small buffer: whatever flags the processor has, the text and its terminator
    // must fit in the size passed, so the length is at most 7.
    char text[8];
    pixel_ops_cpu_flags_text(text, sizeof(text));
    EXPECT_LT(std::strlen(text), sizeof(text));
}

// The first pixel is laid over the second by the first one's alpha. The mixed case fits a weight
// of (0x80 + 1) / 256, rounded down: red 255 * 129 / 256 = 128 (0x80), blue 255 - 128.5 = 126
// (0x7E), alpha 128 * 129 / 256 = 64 (0x40). Alpha 0xFF must give the first pixel unchanged and
// alpha 0 the second, with no rounding loss.
TEST(RDPPrimitivesTest, AlphaCompose) {
    struct Case {
        uint32_t p1, p2, expected;
    };
    const std::vector<Case> cases = {
        {0x80FF0000u, 0x000000FFu, 0x4080007Eu},
        {0xFF123456u, 0x00ABCDEFu, 0xFF123456u},
        {0x00123456u, 0x77ABCDEFu, 0x77ABCDEFu},
    };
    for (const Case& c : cases) {
        uint32_t out = 0;
        ops()->alpha_compose(reinterpret_cast<const uint8_t*>(&c.p1), 4, reinterpret_cast<const uint8_t*>(&c.p2), 4,
                             reinterpret_cast<uint8_t*>(&out), 4, 1, 1);
        EXPECT_EQ(out, c.expected) << std::hex << c.p1;
    }
}

TEST(RDPPrimitivesTest, YCbCrAndYCoCg) {
    struct Case {
        int16_t y, cb, cr;
        uint8_t b, g, r;
    };
    // With no chroma, luma from -4096 to 4095 maps to a byte as (y + 4096) / 32: 0 gives 128
    // (0x80), 4095 gives 255 and -4096 gives 0. The fourth output byte must be 0xFF although the
    // input has no alpha.
    const std::vector<Case> cases = {
        {0, 0, 0, 0x80, 0x80, 0x80}, {4095, 0, 0, 0xFF, 0xFF, 0xFF}, {-4096, 0, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        const int16_t* planes[3] = {&c.y, &c.cb, &c.cr};
        uint8_t px[4] = {};
        const rdp_size size = {1, 1};
        ops()->ycbcr_to_bgrx(planes, 2, px, 4, &size);
        EXPECT_EQ(px[0], c.b);
        EXPECT_EQ(px[1], c.g);
        EXPECT_EQ(px[2], c.r);
        EXPECT_EQ(px[3], 0xFF);
    }
    // The reverse direction uses the same scale: white is 255 * 32 - 4096 = 4064, not 4095, and
    // black is -4096. cb and cr start at 1 so that their expected 0 proves they were written.
    int16_t r = 255, g = 255, b = 255, y = 0, cb = 1, cr = 1;
    const int16_t* rgb[3] = {&r, &g, &b};
    int16_t* const ycc[3] = {&y, &cb, &cr};
    const rdp_size one = {1, 1};
    ops()->rgb_to_ycbcr_planes(rgb, 2, ycc, 2, &one);
    EXPECT_EQ(y, 4064);
    EXPECT_EQ(cb, 0);
    EXPECT_EQ(cr, 0);
    r = g = b = 0;
    ops()->rgb_to_ycbcr_planes(rgb, 2, ycc, 2, &one);
    EXPECT_EQ(y, -4096);

    // The first two bytes are signed: 0xF0 is -16 and 0x10 is 16, with 100 as luma. Then 100 + 16
    // = 116, and 116 - 16 = 100, 100 - 16 = 84 and 116 + 16 = 132 are the three colour bytes in
    // order.
    const uint8_t src[4] = {0xF0, 0x10, 100, 0x33};
    uint8_t dst[4] = {};
    ops()->ycocg_to_rgb(src, 4, dst, 4, 1, 1, 1, false, false);
    EXPECT_EQ(dst[0], 100);
    EXPECT_EQ(dst[1], 84);
    EXPECT_EQ(dst[2], 132);
    EXPECT_EQ(dst[3], 0xFF);
    // With both flags set, the first colour byte becomes 132 instead of 100, so the order is
    // reversed, and the fourth byte is taken from the source instead of being 0xFF.
    ops()->ycocg_to_rgb(src, 4, dst, 4, 1, 1, 1, true, true);
    EXPECT_EQ(dst[0], 132);
    EXPECT_EQ(dst[3], 0x33);
}

TEST(RDPPrimitivesTest, ArraysFillsAndShifts) {
    std::vector<int32_t> words(1000, 0);
    ops()->set_int32(0x5A5A1234, words.data(), words.size());
    for (int32_t w : words)
        ASSERT_EQ(w, 0x5A5A1234);
    // A length of 10 beside the 1000 above covers a fill too short to be dominated by large
    // blocks.
    std::vector<int32_t> few(10, 0);
    ops()->set_int32(-1, few.data(), few.size());
    EXPECT_EQ(few, std::vector<int32_t>(10, -1));

    // The true sums, 40000 and -40000, do not fit 16 bits and must stop at the limits instead of
    // wrapping round.
    const int16_t a[2] = {30000, -30000}, b[2] = {10000, -10000};
    int16_t sum[2];
    ops()->add_int16_saturate(a, b, sum, 2);
    EXPECT_EQ(sum[0], 32767);
    EXPECT_EQ(sum[1], -32768);

    const uint32_t src[2] = {0xF0F0F0F0u, 0x0F0F0F0Fu};
    uint32_t dst[2] = {1, 2};
    // A real AND with 0 would store 0. The expected 1 shows that this constant is treated as "do
    // nothing", so callers cannot use it to clear an array.
    ops()->and_uint32(src, 0, dst, 2);
    EXPECT_EQ(dst[0], 1u) << "constant 0 leaves the destination";
    ops()->or_uint32(src, 0x0000000Fu, dst, 2);
    EXPECT_EQ(dst[0], 0xF0F0F0FFu);

    const int16_t v[2] = {-64, 64};
    int16_t out[2] = {7, 7};
    // The sign of the count gives the direction: -3 shifts right, keeping the sign (-64 becomes
    // -8), and 2 shifts left (64 becomes 256). A count of 0 returns without copying, unlike
    // shl_int16 below, whose effective count of 0 still copies the source.
    ops()->shift_int16(v, 0, out, 2);
    EXPECT_EQ(out[0], 7) << "shift 0 writes nothing";
    ops()->shift_int16(v, -3, out, 2);
    EXPECT_EQ(out[0], -8);
    EXPECT_EQ(out[1], 8);
    ops()->shift_int16(v, 2, out, 2);
    EXPECT_EQ(out[1], 256);
    // The count is taken modulo 32: a shift of 32 copies, one of 33 shifts by 1.
    int16_t copied[2] = {7, 7};
    ops()->shl_int16(v, 32, copied, 2);
    EXPECT_EQ(copied[0], -64);
    EXPECT_EQ(copied[1], 64);
    const uint16_t u[2] = {0x8000, 6};
    uint16_t halved[2] = {0, 0};
    ops()->shr_uint16(u, 33, halved, 2);
    EXPECT_EQ(halved[0], 0x4000);
    EXPECT_EQ(halved[1], 3);
    const int16_t s[3] = {-5, 0, 9};
    int16_t sign[3];
    ops()->sign_int16(s, sign, 3);
    EXPECT_EQ(sign[0], -1);
    EXPECT_EQ(sign[1], 0);
    EXPECT_EQ(sign[2], 1);
}

TEST(RDPPrimitivesTest, Yuv444SplitAndCombineStayInsideOddPlanes) {
    // 3 x 3 planes (odd sizes) with guard bytes after each plane.
    const uint32_t W = 3, H = 3;
    std::vector<uint8_t> y(W * H + 8, 10), u(W * H + 8, 100), v(W * H + 8, 200);
    std::vector<uint8_t> my(W * H + 8, 0xEE), mu(4 + 8, 0xEE), mv(4 + 8, 0xEE);
    // Rows in the auxiliary first plane: the height raised to the next multiple of 16, so 3 gives
    // 3 + 16 - 3 = 16. A height that is already a multiple gets 16 more rows.
    const uint32_t P = H + 16 - (H % 16);
    std::vector<uint8_t> ay(W * P + 8, 0xEE), au(4 + 8, 0xEE), av(4 + 8, 0xEE);
    const uint8_t* src[3] = {y.data(), u.data(), v.data()};
    const uint32_t steps[3] = {W, W, W};
    uint8_t* const mainDst[3] = {my.data(), mu.data(), mv.data()};
    // The chroma planes are 2 x 2, since 3 / 2 rounds up; their 4 bytes are followed by 8 guard
    // bytes.
    const uint32_t halfSteps[3] = {W, 2, 2};
    uint8_t* const auxDst[3] = {ay.data(), au.data(), av.data()};
    const rdp_size size = {W, H};
    ops()->yuv444_split_to_yuv420(src, steps, mainDst, halfSteps, auxDst, halfSteps, &size);
    // Entry 3 is the bottom right chroma sample. It belongs to pixel (2, 2), which has no right or
    // lower neighbour, so averaging a full 2 x 2 block there would read outside the plane's
    // pixels.
    EXPECT_EQ(mu[0], 100);
    EXPECT_EQ(mu[3], 100);
    for (size_t i = W * H; i < my.size(); i++)
        ASSERT_EQ(my[i], 0xEE);
    for (size_t i = 4; i < mu.size(); i++)
        ASSERT_EQ(mu[i], 0xEE);

    std::vector<uint8_t> dy(W * H + 8, 0xEE), du(W * H + 8, 0xEE), dv(W * H + 8, 0xEE);
    uint8_t* const dst[3] = {dy.data(), du.data(), dv.data()};
    const uint8_t* mainSrc[3] = {my.data(), mu.data(), mv.data()};
    const uint8_t* auxSrc[3] = {ay.data(), au.data(), av.data()};
    // Takes the split's own output as input, so the values below hold only if both halves agree on
    // the plane layout.
    ops()->yuv420_combine_to_yuv444(mainSrc, halfSteps, auxSrc, halfSteps, dst, steps, &size);
    EXPECT_EQ(dy[0], 10);
    EXPECT_EQ(du[0], 100);
    for (size_t i = W * H; i < du.size(); i++)
        ASSERT_EQ(du[i], 0xEE);

    // Equal colour bytes make a grey picture, whose chroma is the neutral 128.
    std::vector<uint8_t> bgrx(W * H * 4, 0x80);
    std::vector<uint8_t> cy(W * H + 8, 0xEE), cu(4 + 8, 0xEE), cv(4 + 8, 0xEE);
    uint8_t* const yuv[3] = {cy.data(), cu.data(), cv.data()};
    ops()->bgrx_to_yuv420(bgrx.data(), W * 4, yuv, halfSteps, &size);
    EXPECT_EQ(cu[0], 128);
    for (size_t i = 4; i < cu.size(); i++)
        ASSERT_EQ(cu[i], 0xEE);
}

}  // namespace

// The table's YUV 4:2:0 conversion (vector instructions where the processor has them) gives the
// plain form's bytes for every width, including the pixels after the last full block, every
// extreme of luma and chroma, and odd heights; it writes nothing past each row's pixels.
TEST(RDPPrimitivesTest, Yuv420ToBgrxMatchesThePlainForm) {
    const pixel_ops* ops = pixel_ops_get();
    uint32_t seed = 12345;
    // A generator with a fixed seed, so a failure repeats with the same bytes. The multiplication
    // wraps modulo 2^32, which is defined for unsigned values.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return uint8_t(seed >> 16);
    };
    const struct {
        uint32_t width, height;
        int fill;  // -1: random bytes, else every plane this value
    } cases[] = {{1, 1, -1},    {15, 3, -1}, {16, 2, -1},  {17, 5, -1},  {33, 4, -1}, {64, 7, -1},
                 {1920, 2, -1}, {48, 2, 0},  {48, 2, 255}, {48, 2, 128}, {31, 3, 1}};
    for (const auto& c : cases) {
        const uint32_t chromaWidth = (c.width + 1) / 2;
        // Three different paddings, so that using one plane's step for another, or the width for a
        // step, reads wrong bytes.
        const uint32_t steps[3] = {c.width + 3, chromaWidth + 5, chromaWidth + 1};
        std::vector<uint8_t> planes[3];
        for (int p = 0; p < 3; ++p) {
            planes[p].resize(size_t(steps[p]) * ((p == 0 ? c.height : (c.height + 1) / 2)));
            for (uint8_t& byte : planes[p])
                byte = c.fill < 0 ? next() : uint8_t(c.fill);
        }
        // Extreme chroma pairs in the random cases.
        if (c.fill < 0 && planes[1].size() > 2) {
            // Index 1 exists even at width 1, where the third plane's step is 1 + 1 = 2; there it
            // lies in the padding and has no effect on the picture.
            planes[1][0] = 0;
            planes[2][0] = 255;
            planes[1][1] = 255;
            planes[2][1] = 0;
        }
        const uint8_t* src[3] = {planes[0].data(), planes[1].data(), planes[2].data()};
        // The 8 spare bytes of each row start as 0xAA in both buffers. The comparison covers them
        // too, so a vector store running past the last pixel differs from the plain result.
        const uint32_t dstStep = c.width * 4 + 8;
        std::vector<uint8_t> plain(size_t(dstStep) * c.height, 0xAA);
        std::vector<uint8_t> table(plain);
        const rdp_size size{c.width, c.height};
        EXPECT_EQ(pixel_ops_yuv420_to_bgrx_generic(src, steps, plain.data(), dstStep, &size), 0);
        EXPECT_EQ(ops->yuv420_to_bgrx(src, steps, table.data(), dstStep, &size), 0);
        EXPECT_EQ(table, plain) << c.width << " x " << c.height << " fill " << c.fill;
    }
}
