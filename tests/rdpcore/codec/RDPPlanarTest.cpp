#include "RDPPlanar.h"
#include "RDPColor.h"
#include "RDPInterleaved.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct ContextFree {
    void operator()(rdp_planar_context* c) const { planar_context_free(c); }
};
using Context = std::unique_ptr<rdp_planar_context, ContextFree>;

Context makeContext(uint32_t flags, uint32_t w = 64, uint32_t h = 64) {
    return Context(planar_context_new(flags, w, h));
}

int decode(rdp_planar_context* c, const Bytes& src, Bytes& dst, int w, int h, bool vFlip = false) {
    uint8_t* p = dst.data();
    return planar_decompress(c, src.data(), static_cast<uint32_t>(src.size()), &p, FORMAT_XRGB32, w * 4, 0, 0, w, h,
                             vFlip);
}

TEST(RDPPlanarTest, DecodesTheDocumentsPlaneExample) {
    // A plane 6 pixels wide and 3 high: absolute values on the first row, deltas after it.
    const Bytes plane = {0x13, 0xFF, 0x20, 0xFE, 0xFD, 0x60, 0x01, 0x7D, 0xF5, 0xC2,
                         0x9A, 0x38, 0x60, 0x01, 0x67, 0x8B, 0xA3, 0x78, 0xAF};
    const Bytes expected = {255, 255, 255, 255, 254, 253, 254, 192, 132, 96, 75, 25, 253, 140, 62, 14, 135, 193};
    Bytes out(18, 0);
    EXPECT_EQ(planar_decode_plane_rle(plane.data(), plane.size(), out.data(), 1, 6, 6, 3), 19);
    EXPECT_EQ(out, expected);

    // The same plane as red, green and blue of a bitmap without alpha.
    Bytes bitmap = {0x30};
    for (int i = 0; i < 3; i++)
        bitmap.insert(bitmap.end(), plane.begin(), plane.end());
    auto c = makeContext(0);
    Bytes px(6 * 3 * 4, 0x11);
    ASSERT_EQ(decode(c.get(), bitmap, px, 6, 3), 1);
    for (int i = 0; i < 18; i++) {
        EXPECT_EQ(px[i * 4 + 0], expected[i]);
        EXPECT_EQ(px[i * 4 + 1], expected[i]);
        EXPECT_EQ(px[i * 4 + 2], expected[i]);
        EXPECT_EQ(px[i * 4 + 3], 0x11) << "RLE without alpha leaves the alpha bytes";
    }
}

TEST(RDPPlanarTest, ControlBytes) {
    struct Case {
        const char* name;
        int width;
        Bytes plane;
        Bytes expected;
    };
    const std::vector<Case> cases = {
        {"0x31 is a run of 19 without raw bytes", 20, {0x10, 0x07, 0x31}, Bytes(20, 0x07)},
        {"0x23 is two raw bytes and a run of 3", 5, {0x23, 0xAA, 0xBB}, {0xAA, 0xBB, 0xBB, 0xBB, 0xBB}},
        {"0x02 is a run of 32 from zero", 32, {0x02}, Bytes(32, 0)},
        {"0xF2 is a run of 47", 47, {0xF2}, Bytes(47, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out(static_cast<size_t>(c.width), 0x99);
        EXPECT_EQ(planar_decode_plane_rle(c.plane.data(), c.plane.size(), out.data(), 1, c.width, c.width, 1),
                  static_cast<int64_t>(c.plane.size()));
        EXPECT_EQ(out, c.expected);
    }
}

TEST(RDPPlanarTest, HostilePlanesFail) {
    struct Case {
        const char* name;
        int width;
        int height;
        Bytes plane;
    };
    const std::vector<Case> cases = {
        {"run past the row", 4, 1, {0x05}},
        {"raw bytes past the row", 2, 1, {0x30, 1, 2, 3}},
        {"raw bytes past the data", 4, 1, {0x40, 1, 2}},
        {"zero control bytes until the data ends", 40, 1, {0x02, 0x00}},
        {"second row missing", 2, 2, {0x20, 1, 2}},
        {"empty", 1, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out(static_cast<size_t>(c.width * c.height) + 8, 0x5A);
        EXPECT_EQ(planar_decode_plane_rle(c.plane.data(), c.plane.size(), out.data(), 1, c.width, c.width, c.height),
                  -1);
        for (size_t i = static_cast<size_t>(c.width * c.height); i < out.size(); i++)
            ASSERT_EQ(out[i], 0x5A);
    }
}

TEST(RDPPlanarTest, RawFormsAndHeaders) {
    auto c = makeContext(0);
    // 2 x 1 raw without alpha: red 1 2, green 3 4, blue 5 6.
    Bytes raw = {0x20, 1, 2, 3, 4, 5, 6};
    Bytes px(8, 0);
    ASSERT_EQ(decode(c.get(), raw, px, 2, 1), 1) << "without pad byte";
    EXPECT_EQ(px, (Bytes{5, 3, 1, 0xFF, 6, 4, 2, 0xFF}));
    raw.push_back(0);
    ASSERT_EQ(decode(c.get(), raw, px, 2, 1), 1) << "with pad byte";
    raw.push_back(0);
    EXPECT_EQ(decode(c.get(), raw, px, 2, 1), -1) << "two extra bytes";
    EXPECT_EQ(decode(c.get(), Bytes{0x20, 1, 2, 3, 4, 5}, px, 2, 1), -1) << "short";
    EXPECT_EQ(decode(c.get(), Bytes{0x08, 1, 2, 3, 4, 5, 6, 7, 8}, px, 2, 1), -1) << "CS without CLL";
    EXPECT_EQ(decode(c.get(), Bytes{0x29, 1, 2, 3, 4, 5, 6}, px, 2, 1), -1) << "CS with CLL";
    // Raw with alpha.
    EXPECT_EQ(decode(c.get(), Bytes{0x00, 9, 8, 1, 2, 3, 4, 5, 6}, px, 2, 1), 1);
    EXPECT_EQ(px, (Bytes{5, 3, 1, 9, 6, 4, 2, 8}));
}

TEST(RDPPlanarTest, VerticalFlipAndColourLoss) {
    auto c = makeContext(0);
    // 1 x 2 raw without alpha: the first row goes to the bottom with vFlip.
    const Bytes raw = {0x20, 1, 2, 3, 4, 5, 6};
    Bytes px(8, 0);
    ASSERT_EQ(decode(c.get(), raw, px, 1, 2, true), 1);
    EXPECT_EQ(px, (Bytes{6, 4, 2, 0xFF, 5, 3, 1, 0xFF}));

    // Colour loss level 1: planes Y, Co, Cg. Y = 100, Co = 0x10, Cg = 0xF0 gives R 132, G 84, B 100.
    const Bytes ycocg = {0x21, 100, 0x10, 0xF0};
    Bytes one(4, 0);
    ASSERT_EQ(decode(c.get(), ycocg, one, 1, 1), 1);
    EXPECT_EQ(one, (Bytes{100, 84, 132, 0xFF}));
}

TEST(RDPPlanarTest, ConvertsIntoOtherDestinationFormats) {
    auto c = makeContext(0);
    const Bytes raw = {0x20, 0xF8, 0xFC, 0xF8};  // red F8, green FC, blue F8
    Bytes px(2, 0);
    uint8_t* p = px.data();
    ASSERT_EQ(planar_decompress(c.get(), raw.data(), static_cast<uint32_t>(raw.size()), &p, FORMAT_RGB565, 2, 0, 0, 1,
                                1, false),
              1);
    EXPECT_EQ(px, (Bytes{0xFF, 0xFF}));
}

TEST(RDPPlanarTest, EncoderRowsAsTheDocumentsCodeThem) {
    auto c = makeContext(PLANAR_FORMAT_HEADER_RLE | PLANAR_FORMAT_HEADER_NA);
    // 20 pixels: red 0x55, green and blue 0.
    std::vector<uint32_t> row(20, 0x00550000u);
    uint32_t size = 0;
    uint8_t* out = planar_compress(c.get(), reinterpret_cast<const uint8_t*>(row.data()), FORMAT_XRGB32, 20, 1, 80,
                                   nullptr, &size);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(Bytes(out, out + size), (Bytes{0x30, 0x1F, 0x55, 0x04, 0x0F, 0x05, 0x0F, 0x05}));
    planar_buffer_free(out);

    std::vector<uint32_t> zeros(48, 0);
    out = planar_compress(c.get(), reinterpret_cast<const uint8_t*>(zeros.data()), FORMAT_XRGB32, 48, 1, 192, nullptr,
                          &size);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(Bytes(out, out + size), (Bytes{0x30, 0x0F, 0x12, 0x0F, 0x12, 0x0F, 0x12}));
    planar_buffer_free(out);

    EXPECT_EQ(planar_compress(c.get(), reinterpret_cast<const uint8_t*>(zeros.data()), FORMAT_RGB565, 48, 1, 96,
                              nullptr, &size),
              nullptr);
    EXPECT_EQ(planar_compress(c.get(), reinterpret_cast<const uint8_t*>(zeros.data()), FORMAT_XRGB32, 65, 1, 260,
                              nullptr, &size),
              nullptr)
        << "wider than the context";
}

// Pictures for the round trips: flat areas with edges (desktop) and noise (photo).
std::vector<uint32_t> picture(int w, int h, bool photo, bool alpha, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            uint32_t v;
            if (photo)
                v = rng() & 0xFFFFFF;
            else
                v = ((x / 7) % 3 == 0) ? 0x3366CC : (((y / 5) % 2) ? 0xFFFFFF : static_cast<uint32_t>(x * 3 + y));
            const uint32_t a = alpha ? (rng() & 0xFF) : 0xFF;
            px[static_cast<size_t>(y) * w + x] = (a << 24) | v;
        }
    }
    return px;
}

TEST(RDPPlanarTest, RoundTripsThroughTheEncoder) {
    struct Case {
        int w, h;
        bool photo, alpha, rle;
    };
    const std::vector<Case> cases = {{1, 1, false, false, true},  {64, 64, false, false, true},
                                     {63, 17, true, false, true}, {33, 9, false, true, true},
                                     {64, 64, true, true, true},  {5, 3, false, false, false},
                                     {16, 16, true, true, false}, {40, 2, false, true, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.w << "x" << k.h << " photo " << k.photo << " alpha " << k.alpha << " rle "
                                        << k.rle);
        const uint32_t flags = (k.rle ? PLANAR_FORMAT_HEADER_RLE : 0) | (k.alpha ? 0 : PLANAR_FORMAT_HEADER_NA);
        auto c = makeContext(flags);
        const std::vector<uint32_t> src = picture(k.w, k.h, k.photo, k.alpha, 7);
        uint32_t size = 0;
        uint8_t* enc = planar_compress(c.get(), reinterpret_cast<const uint8_t*>(src.data()),
                                       k.alpha ? FORMAT_ARGB32 : FORMAT_XRGB32, k.w, k.h, k.w * 4, nullptr, &size);
        ASSERT_NE(enc, nullptr);
        const Bytes stream(enc, enc + size);
        planar_buffer_free(enc);

        // The encoder emits the last row first: the flipped decode gives the source back.
        Bytes out(static_cast<size_t>(k.w * k.h * 4), 0xFF);
        ASSERT_EQ(decode(c.get(), stream, out, k.w, k.h, true), 1);
        EXPECT_EQ(0, std::memcmp(out.data(), src.data(), out.size()));

        // The bitmap decoder writes the first row at the bottom.
        Bytes viaBitmap(out.size(), 0xFF);
        ASSERT_EQ(bitmap_decompress(stream.data(), viaBitmap.data(), k.w, k.h, size, 32, 32, false), 1);
        EXPECT_EQ(0, std::memcmp(viaBitmap.data(), src.data(), out.size()));
    }
}

// A part of a run-length planar bitmap decoded straight into a frame buffer is that part of the
// whole bitmap decoded (rows top-down), opaque whatever the alpha plane says, in both byte
// orders, at the frame buffer's stride; nothing around it is touched. A stream cut short or with
// a byte too many, a part outside the bitmap and a raw bitmap write nothing.
TEST(RDPPlanarTest, BitmapPartsAreThoseOfTheWholeBitmapOpaque) {
    struct Part {
        int sx, sy, w, h;
    };
    constexpr int kFrameWidth = 80, kLeft = 3, kTop = 2;
    int checked = 0;
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {17, 5}, {64, 20}, {40, 9}})
        for (const bool alpha : {false, true})
            for (const bool invert : {false, true}) {
                SCOPED_TRACE(testing::Message() << w << "x" << h << " alpha " << alpha << " invert " << invert);
                auto c = makeContext(PLANAR_FORMAT_HEADER_RLE | (alpha ? 0 : PLANAR_FORMAT_HEADER_NA));
                const std::vector<uint32_t> src = picture(w, h, false, alpha, 5);
                uint32_t size = 0;
                uint8_t* enc = planar_compress(c.get(), reinterpret_cast<const uint8_t*>(src.data()),
                                               alpha ? FORMAT_ARGB32 : FORMAT_XRGB32, w, h, w * 4, nullptr, &size);
                ASSERT_NE(enc, nullptr);
                const Bytes stream(enc, enc + size);
                planar_buffer_free(enc);
                if (!(stream[0] & PLANAR_FORMAT_HEADER_RLE))
                    continue;
                Bytes whole(size_t(w) * h * 4);
                ASSERT_EQ(bitmap_decompress(stream.data(), whole.data(), w, h, size, 32, 32, invert), 1);
                const int64_t stride = int64_t(kFrameWidth) * 4;
                const size_t frameBytes = size_t(stride) * size_t(h + 2 * kTop);
                for (const Part& part :
                     {Part{0, 0, w, h}, Part{w / 3, h / 4, w - w / 3, std::max(1, h / 2)}, Part{w - 1, h - 1, 1, 1}}) {
                    SCOPED_TRACE(testing::Message()
                                 << "part " << part.sx << "," << part.sy << " " << part.w << "x" << part.h);
                    Bytes frame(frameBytes, 0x5A);
                    uint8_t* at = frame.data() + stride * kTop + kLeft * 4;
                    ASSERT_EQ(planar_bitmap_decompress_part(stream.data(), size, w, h, invert, part.sx, part.sy, part.w,
                                                            part.h, at, stride),
                              1);
                    Bytes expected(frameBytes, 0x5A);
                    for (int r = 0; r < part.h; r++)
                        for (int col = 0; col < part.w; col++) {
                            uint8_t* to = expected.data() + stride * (kTop + r) + (kLeft + col) * 4;
                            std::memcpy(to, whole.data() + (size_t(part.sy + r) * w + size_t(part.sx + col)) * 4, 4);
                            to[3] = 0xFF;
                        }
                    EXPECT_EQ(frame, expected);
                    ++checked;
                }
                const Bytes untouched(frameBytes, 0x5A);
                Bytes frame = untouched;
                uint8_t* at = frame.data() + stride * kTop + kLeft * 4;
                Bytes longer = stream;
                longer.push_back(0);
                EXPECT_EQ(planar_bitmap_decompress_part(stream.data(), size - 1, w, h, invert, 0, 0, w, h, at, stride),
                          0);
                EXPECT_EQ(planar_bitmap_decompress_part(longer.data(), uint32_t(longer.size()), w, h, invert, 0, 0, w,
                                                        h, at, stride),
                          0);
                EXPECT_EQ(planar_bitmap_decompress_part(stream.data(), size, w, h, invert, 1, 0, w, h, at, stride), 0);
                EXPECT_EQ(planar_bitmap_decompress_part(stream.data(), size, w, h, invert, 0, 1, w, h, at, stride), 0);
                EXPECT_EQ(frame, untouched);
            }
    EXPECT_GE(checked, 30);

    // A raw bitmap is not of that form.
    const Bytes raw = {0x20, 1, 2, 3, 0};
    Bytes pixel(4, 0x5A);
    EXPECT_EQ(planar_bitmap_decompress_part(raw.data(), uint32_t(raw.size()), 1, 1, false, 0, 0, 1, 1, pixel.data(), 4),
              0);
    EXPECT_EQ(pixel, Bytes(4, 0x5A));
}

// The planes decoded together land in the pixels as each plane decoded alone into its byte does,
// in both byte orders, bottom-up, at widths about the decoder's sixteen-byte steps, and without
// an alpha plane the pixels' alpha bytes stay.
TEST(RDPPlanarTest, PlanesTogetherMatchEachPlaneAlone) {
    const int widths[] = {1, 15, 16, 17, 31, 48, 63, 64};
    int coded = 0;
    for (const int w : widths)
        for (const bool alpha : {false, true})
            for (const bool redFirst : {false, true}) {
                SCOPED_TRACE(testing::Message() << "width " << w << " alpha " << alpha << " red first " << redFirst);
                const int h = 9;
                const uint32_t flags = PLANAR_FORMAT_HEADER_RLE | (alpha ? 0 : PLANAR_FORMAT_HEADER_NA);
                auto c = makeContext(flags);
                const std::vector<uint32_t> src = picture(w, h, false, alpha, 11);
                uint32_t size = 0;
                uint8_t* enc = planar_compress(c.get(), reinterpret_cast<const uint8_t*>(src.data()),
                                               alpha ? FORMAT_ARGB32 : FORMAT_XRGB32, w, h, w * 4, nullptr, &size);
                ASSERT_NE(enc, nullptr);
                const bool rle = (enc[0] & PLANAR_FORMAT_HEADER_RLE) != 0;
                const Bytes stream(enc + 1, enc + size);
                planar_buffer_free(enc);
                // The encoder sends a picture raw where run-length coding would not be smaller.
                if (!rle)
                    continue;
                ++coded;
                const int offsets[4] = {3, redFirst ? 0 : 2, 1, redFirst ? 2 : 0};
                const int64_t rowBytes = int64_t(w) * 4;
                Bytes alone(size_t(rowBytes * h), 0x5A), together(alone.size(), 0x5A);
                size_t pos = 0;
                for (int p = alpha ? 0 : 1; p < 4; p++) {
                    const int64_t used =
                        planar_decode_plane_rle(stream.data() + pos, stream.size() - pos,
                                                alone.data() + rowBytes * (h - 1) + offsets[p], 4, -rowBytes, w, h);
                    ASSERT_GT(used, 0);
                    pos += size_t(used);
                }
                EXPECT_EQ(int64_t(pos),
                          planar_decode_planes_rle(stream.data(), stream.size(), together.data() + rowBytes * (h - 1),
                                                   offsets, alpha ? 0 : 1, -rowBytes, w, h));
                EXPECT_EQ(alone, together);
                // A stream cut short fails and leaves the pixels as they were.
                Bytes untouched(alone.size(), 0x5A);
                EXPECT_EQ(-1, planar_decode_planes_rle(stream.data(), pos - 1, untouched.data() + rowBytes * (h - 1),
                                                       offsets, alpha ? 0 : 1, -rowBytes, w, h));
                EXPECT_EQ(Bytes(alone.size(), 0x5A), untouched);
            }
    EXPECT_GE(coded, 24);

    // A picture far larger than its few bytes could code fails before its planes are made.
    const Bytes few(64, 0x13);
    Bytes pixel(4, 0);
    const int offsets[4] = {3, 2, 1, 0};
    EXPECT_EQ(-1, planar_decode_planes_rle(few.data(), few.size(), pixel.data(), offsets, 1, 0, 60000, 60000));
}

TEST(RDPPlanarTest, ContextLifecycle) {
    EXPECT_EQ(planar_context_new(0, 0, 64), nullptr);
    EXPECT_EQ(planar_context_reset(nullptr), 0);
    planar_context_free(nullptr);
    auto c = makeContext(0x37, 8, 4);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->maxPlaneSize, 32u);
    EXPECT_TRUE(c->noAlpha);
    EXPECT_TRUE(c->rle);
    EXPECT_EQ(c->colorLossLevel, 7u);
    EXPECT_EQ(planar_context_reset(c.get()), 1);

    // A null destination gets a buffer of its own.
    const Bytes raw = {0x20, 1, 2, 3};
    uint8_t* p = nullptr;
    ASSERT_EQ(planar_decompress(c.get(), raw.data(), 4, &p, FORMAT_XRGB32, -1, 0, 0, 1, 1, false), 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[2], 1);
    planar_buffer_free(p);
}

}  // namespace
