/*
 * Checks the ClearCodec decoder and the alpha block decoder against messages built in memory. A
 * test builds a picture, has the cleartest helpers turn it into a layer (residual runs, bands or
 * subcodecs), wraps that in a message, decodes it into a Surface and compares pixels. The decoder
 * context carries a sequence number, two bar caches and a glyph cache from one message to the
 * next. Tests of that memory therefore share one context and count their messages up, while tables
 * of independent cases make a new context for each entry. Refused input is checked by its exact
 * return code as well as by pixels that must stay untouched.
 */
#include "RDPClearCodec.h"
#include "ClearTestEncoder.h"
#include "NSCodecTestEncoder.h"
#include "RDPColor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

namespace {

using cleartest::Bytes;
using cleartest::Picture;

// Lets unique_ptr release the context through the codec's own free function, so a test that leaves
// early on a failed ASSERT still frees it.
struct ContextFree {
    void operator()(CLEAR_CONTEXT* c) const { clear_context_free(c); }
};
using Context = std::unique_ptr<CLEAR_CONTEXT, ContextFree>;

// Every call gives a context that has seen no message: it accepts any first sequence number and
// its caches hold nothing. Sharing or replacing the context is how a test decides whether state
// carries over.
Context makeContext() { return Context(clear_context_new(0)); }

// A surface of 0x00RRGGBB words in XRGB32 memory order, filled with a colour no test picture
// uses, so that a pixel left unwritten shows.
struct Surface {
    uint32_t width, height;
    std::vector<uint32_t> px;
    Surface(uint32_t w, uint32_t h) : width(w), height(h), px(size_t(w) * h, 0xDEADBEEF) {}
    // Here w and h are the size of the destination rectangle, while the row step comes from the
    // surface's own width. The two differ in most calls that use an offset, so mixing them up
    // would shear the picture. The result is the decoder's code: 1 for success, negative for a
    // refusal.
    int decode(CLEAR_CONTEXT* c, const Bytes& msg, uint32_t x, uint32_t y, uint32_t w, uint32_t h,
               uint32_t format = FORMAT_XRGB32) {
        // The decoder takes the address of the destination pointer, so a named local variable is
        // needed to point at.
        auto* base = reinterpret_cast<uint8_t*>(px.data());
        return clear_decompress(c, msg.data(), static_cast<uint32_t>(msg.size()), &base, format, width * 4, x, y, w, h);
    }
    // The area at x, y equals the picture.
    void expectPicture(const Picture& p, uint32_t x0, uint32_t y0) const {
        // A failed ASSERT returns from this helper only. The calling test goes on with its later
        // checks, and the first wrong pixel is the one reported.
        for (uint32_t y = 0; y < p.height; ++y)
            for (uint32_t x = 0; x < p.width; ++x)
                ASSERT_EQ(px[size_t(y0 + y) * width + x0 + x], p.at(x, y)) << "at " << x << ", " << y;
    }
};

// Text-like pictures: a background with a few colours in strokes, so that runs, bars and
// palettes all have something to do.
Picture textPicture(uint32_t w, uint32_t h, uint32_t seed) {
    // Neither w nor h may be 0, because both are used as divisors below. The top byte of every
    // colour is 0, which lets expectPicture compare whole words with what the decoder writes for
    // XRGB32.
    Picture p{w, h, std::vector<uint32_t>(size_t(w) * h, 0x00F0F0F0)};
    // The generator's sequence is fixed by the C++ standard, so a seed gives the same picture on
    // every platform and a failure can be repeated.
    std::mt19937 rng(seed);
    const uint32_t ink[] = {0x00101010, 0x00202080, 0x00C00000, 0x0000A000};
    for (int stroke = 0; stroke < 40; ++stroke) {
        // The declarators are evaluated from left to right, so the order of the random draws is
        // fixed too. Reordering them would change every picture.
        const uint32_t x = rng() % w, y = rng() % h, len = 1 + rng() % 12, color = ink[rng() % 4];
        const bool vertical = rng() % 2;
        for (uint32_t i = 0; i < len; ++i) {
            // Strokes wrap round instead of being cut off. With w = 60, a horizontal stroke of
            // length 4 from x = 58 paints columns 58, 59, 0 and 1 of the same row, so the index
            // stays inside px.
            const uint32_t xx = vertical ? x : (x + i) % w, yy = vertical ? (y + i) % h : y;
            p.px[size_t(yy) * w + xx] = color;
        }
    }
    return p;
}

TEST(RDPClearCodecTest, EachLayerDrawsItsKnownPicture) {
    const Picture pic = textPicture(60, 40, 1);
    // Messages are built before the loop, each for a 60 by 40 rectangle.
    struct Case {
        const char* name;
        Bytes message;
    };
    // Band limits are inclusive: 0 to 59 is 60 columns and 0 to 39 is 40 rows. In the last case
    // the residual layer paints 2400 pixels in a colour the picture lacks, the band then covers
    // columns 10 to 49 and the subcodecs columns 0 to 9 and 50 to 59. The picture comes out only
    // if the later layers are drawn on top and leave no gap.
    const Case cases[] = {
        {"residual runs", cleartest::message(0, 0, cleartest::residual(pic), {}, {})},
        {"one band of new bars", cleartest::message(0, 0, {}, cleartest::band(pic, 0, 59, 0, 39, 0x00F0F0F0), {})},
        {"bands with different backgrounds", cleartest::message(0, 0, {},
                                                                [&] {
                                                                    Bytes b =
                                                                        cleartest::band(pic, 0, 29, 0, 39, 0x00F0F0F0);
                                                                    // The second half names an ink colour as its
                                                                    // background, so the common 0x00F0F0F0 pixels must
                                                                    // be carried as bar pixels. Each band has to use its
                                                                    // own background for this to match.
                                                                    const Bytes b2 =
                                                                        cleartest::band(pic, 30, 59, 0, 39, 0x00101010);
                                                                    b.insert(b.end(), b2.begin(), b2.end());
                                                                    return b;
                                                                }(),
                                                                {})},
        {"uncompressed subcodec",
         cleartest::message(0, 0, {}, {},
                            cleartest::subcodecs({{0, 0, 60, 40, 0, cleartest::uncompressed(pic, 0, 0, 60, 40)}}))},
        {"palette subcodecs side by side",
         cleartest::message(0, 0, {}, {},
                            cleartest::subcodecs({{0, 0, 25, 40, 2, cleartest::rlex(pic, 0, 0, 25, 40)},
                                                  {25, 0, 35, 40, 2, cleartest::rlex(pic, 25, 0, 35, 40)}}))},
        {"all three layers over each other",
         cleartest::message(0, 0, cleartest::residual(Picture{60, 40, std::vector<uint32_t>(2400, 0x00123456)}),
                            cleartest::band(pic, 10, 49, 0, 39, 0x00F0F0F0),
                            cleartest::subcodecs({{0, 0, 10, 40, 0, cleartest::uncompressed(pic, 0, 0, 10, 40)},
                                                  {50, 0, 10, 40, 2, cleartest::rlex(pic, 50, 0, 10, 40)}}))},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // All these messages have sequence number 0, which a context that has already decoded one
        // of them would not take again.
        auto c = makeContext();
        Surface s(80, 50);
        ASSERT_EQ(s.decode(c.get(), k.message, 7, 5, 60, 40), 1);
        s.expectPicture(pic, 7, 5);
        EXPECT_EQ(s.px[0], 0xDEADBEEFu) << "nothing outside the rectangle";
        // The rectangle covers columns 7 to 66 and rows 5 to 44. This is the pixel at 67, 45,
        // diagonally past its last corner, as px[0] lies before its first.
        EXPECT_EQ(s.px[size_t(45) * 80 + 67], 0xDEADBEEFu);
    }
}

TEST(RDPClearCodecTest, CachedBarsRedrawAPicture) {
    // The first message makes one short bar and one bar per column; the second draws the same
    // columns from the bar cache, the third builds new bars from the short-bar cache.
    const Picture pic = textPicture(20, 30, 2);
    auto c = makeContext();
    Surface first(20, 30);
    ASSERT_EQ(first.decode(c.get(), cleartest::message(0, 0, {}, cleartest::band(pic, 0, 19, 0, 29, 0x00F0F0F0), {}), 0,
                           0, 20, 30),
              1);
    first.expectPicture(pic, 0, 0);
    // One entry per column went into each cache, so column x now sits at index x in both. The two
    // messages below rely on that numbering.
    EXPECT_EQ(c->VBarStorageCursor, 20u);
    EXPECT_EQ(c->ShortVBarStorageCursor, 20u);

    // A band written by hand: first and last column, first and last row, background colour, then
    // one entry per column. The background is black here, yet the light picture must come back,
    // because a cached bar holds the full column including its background pixels.
    Bytes fromBars;
    cleartest::putU16(fromBars, 0);
    cleartest::putU16(fromBars, 19);
    cleartest::putU16(fromBars, 0);
    cleartest::putU16(fromBars, 29);
    cleartest::putColor(fromBars, 0);
    for (uint32_t x = 0; x < 20; ++x)
        cleartest::putU16(fromBars, 0x8000 | x);
    Surface second(20, 30);
    // Sequence number 1 follows the 0 of the first message, and the new surface ensures that the
    // pixels come from this message.
    ASSERT_EQ(second.decode(c.get(), cleartest::message(0, 1, {}, fromBars, {}), 0, 0, 20, 30), 1);
    second.expectPicture(pic, 0, 0);

    // Short-bar hits need each column's yOn again: where the first band's bar started.
    Bytes fromShortBars;
    cleartest::putU16(fromShortBars, 0);
    cleartest::putU16(fromShortBars, 19);
    cleartest::putU16(fromShortBars, 0);
    cleartest::putU16(fromShortBars, 29);
    // A short bar holds only the pixels from its first to its last ink, so this time the band must
    // name the real background for the decoder to fill in above and below.
    cleartest::putColor(fromShortBars, 0x00F0F0F0);
    for (uint32_t x = 0; x < 20; ++x) {
        uint32_t yOn = 0;
        // Counts the background pixels at the top of the column. If the first ink is in row 4, yOn
        // is 4. A column without ink stops at 30, one past the last row, and is sent as 0 because
        // there is nothing to place.
        while (yOn < 30 && pic.at(x, yOn) == 0x00F0F0F0)
            ++yOn;
        // Bit 0x4000 marks a short-bar hit, with the cache index in the bits below it. The byte
        // after it is yOn.
        cleartest::putU16(fromShortBars, 0x4000 | x);
        fromShortBars.push_back(uint8_t(yOn == 30 ? 0 : yOn));
    }
    Surface third(20, 30);
    ASSERT_EQ(third.decode(c.get(), cleartest::message(0, 2, {}, fromShortBars, {}), 0, 0, 20, 30), 1);
    third.expectPicture(pic, 0, 0);

    // A short-bar hit on an entry never filled gives a bar of background only.
    Bytes empty;
    cleartest::putU16(empty, 0);
    cleartest::putU16(empty, 0);
    cleartest::putU16(empty, 0);
    cleartest::putU16(empty, 3);
    cleartest::putColor(empty, 0x00345678);
    // Only entries 0 to 19 were filled, so 9000 is empty. The band is one column of rows 0 to 3,
    // and all four pixels must take its background, even with a yOn of 1.
    cleartest::putU16(empty, 0x4000 | 9000);
    empty.push_back(1);
    Surface fourth(1, 4);
    ASSERT_EQ(fourth.decode(c.get(), cleartest::message(0, 3, {}, empty, {}), 0, 0, 1, 4), 1);
    EXPECT_EQ(fourth.px, std::vector<uint32_t>(4, 0x00345678));
}

TEST(RDPClearCodecTest, GlyphsAreStoredAndHit) {
    // The glyph is 16 by 12, or 192 pixels, and is stored under index 3999, the highest index
    // accepted: 4000 is refused in the malformed cases below.
    const Picture pic = textPicture(16, 12, 3);
    auto c = makeContext();
    Surface s(40, 20);
    ASSERT_EQ(s.decode(c.get(),
                       cleartest::message(CLEARCODEC_FLAG_GLYPH_INDEX, 0, cleartest::residual(pic), {}, {}, 3999), 2, 3,
                       16, 12),
              1);
    // A hit copies the cached pixels, whatever follows in the message.
    Bytes hit = cleartest::message(CLEARCODEC_FLAG_GLYPH_INDEX | CLEARCODEC_FLAG_GLYPH_HIT, 1, {}, {}, {}, 3999);
    // In a message that is not a glyph hit, surplus bytes are an error (-1058 below).
    hit.insert(hit.end(), {1, 2, 3, 4, 5});
    ASSERT_EQ(s.decode(c.get(), hit, 20, 6, 16, 12), 1);
    s.expectPicture(pic, 20, 6);
    // A hit may draw a smaller rectangle than the glyph, not a larger one.
    const uint8_t hitFlags = CLEARCODEC_FLAG_GLYPH_INDEX | CLEARCODEC_FLAG_GLYPH_HIT;
    // 16 by 13 asks for 208 pixels from an entry of 192. The sequence numbers keep counting, 2 and
    // then 3, although this message is refused.
    EXPECT_EQ(s.decode(c.get(), cleartest::message(hitFlags, 2, {}, {}, {}, 3999), 20, 6, 16, 13),
              kClearGlyphEntryTooSmall);
    // Nothing was stored at index 17, so there are no pixels to copy whatever the size asked for.
    EXPECT_EQ(s.decode(c.get(), cleartest::message(hitFlags, 3, {}, {}, {}, 17), 0, 0, 4, 4),
              kClearGlyphHitOnEmptyEntry);
}

TEST(RDPClearCodecTest, NSCodecSubcodecMatchesTheNSCodecDecoder) {
    std::vector<uint8_t> bgra(24 * 16 * 4);
    std::mt19937 rng(4);
    for (auto& b : bgra)
        b = uint8_t(rng());
    // Coding may lose colour detail, so the expected pixels are what the NSCodec decoder itself
    // makes of the same bytes, not the random input.
    nsctest::Options o;
    o.colorLoss = 1;
    o.subsample = false;
    const Bytes nsc = nsctest::message(nsctest::makePlanes(bgra.data(), 24, 16, o), o);
    NSC_CONTEXT* ref = nsc_context_new();
    ASSERT_EQ(nsc_decode_message(ref, 32, 24, 16, nsc.data(), static_cast<uint32_t>(nsc.size())), 1);

    for (uint32_t format : {FORMAT_XRGB32, FORMAT_XBGR32}) {
        SCOPED_TRACE(format);
        auto c = makeContext();
        Surface s(30, 20);
        // The subcodec lies at 3, 2 inside a rectangle that starts at 1, 1, so its pixel x, y
        // lands at x + 4, y + 3 on the surface. Both offsets must be added for the comparison
        // below to match.
        ASSERT_EQ(s.decode(c.get(), cleartest::message(0, 0, {}, {}, cleartest::subcodecs({{3, 2, 24, 16, 1, nsc}})), 1,
                           1, 28, 18, format),
                  1);
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 24; ++x) {
                // The reference bitmap has rows of 24 pixels without padding, while the surface
                // has rows of 30.
                const uint8_t* want = ref->BitmapData + (size_t(y) * 24 + x) * 4;
                const auto* got = reinterpret_cast<const uint8_t*>(&s.px[size_t(y + 3) * 30 + x + 4]);
                if (format == FORMAT_XRGB32) {
                    ASSERT_EQ(0, std::memcmp(got, want, 4)) << x << ", " << y;
                } else {
                    // For the other byte order, bytes 0 and 2 trade places and the fourth byte is
                    // written as 0xFF instead of being taken from the reference.
                    ASSERT_EQ(got[0], want[2]);
                    ASSERT_EQ(got[1], want[1]);
                    ASSERT_EQ(got[2], want[0]);
                    ASSERT_EQ(got[3], 0xFF);
                }
            }
    }
    nsc_context_free(ref);
}

TEST(RDPClearCodecTest, BlueHighDestinationsSwapRedAndBlue) {
    const Picture pic = textPicture(10, 10, 5);
    auto c = makeContext();
    Surface s(10, 10);
    ASSERT_EQ(
        s.decode(c.get(), cleartest::message(0, 0, cleartest::residual(pic), {}, {}), 0, 0, 10, 10, FORMAT_XBGR32), 1);
    for (size_t i = 0; i < pic.px.size(); ++i) {
        const uint32_t v = pic.px[i];
        // Swaps the lowest and third bytes and keeps green: 0x00202080 becomes 0x00802020. The top
        // byte is expected to be 0 here, whereas the NSCodec path above gives 0xFF for the same
        // format.
        ASSERT_EQ(s.px[i], (v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16 & 0xFF));
    }
}

TEST(RDPClearCodecTest, SequenceNumbersFollowEachOther) {
    // The body is valid for each message, so the sequence number alone decides the result.
    const Bytes body = cleartest::residual(Picture{2, 2, std::vector<uint32_t>(4, 0x00010203)});
    auto c = makeContext();
    Surface s(2, 2);
    EXPECT_EQ(s.decode(c.get(), cleartest::message(0, 255, body, {}, {}), 0, 0, 2, 2), 1) << "any first number";
    // The number is one byte wide and wraps, so 0 is the successor of 255.
    EXPECT_EQ(s.decode(c.get(), cleartest::message(0, 0, body, {}, {}), 0, 0, 2, 2), 1) << "255 then 0";
    EXPECT_EQ(s.decode(c.get(), cleartest::message(0, 1, body, {}, {}), 0, 0, 2, 2), 1);
    // The last number accepted was 1, so only 2 would follow. The 3 shows that a gap is refused
    // too, not just a repeat.
    EXPECT_EQ(s.decode(c.get(), cleartest::message(0, 3, body, {}, {}), 0, 0, 2, 2), kClearSequenceMismatch);
    clear_context_reset(c.get());
    EXPECT_EQ(s.decode(c.get(), cleartest::message(0, 77, body, {}, {}), 0, 0, 2, 2), 1) << "any after a reset";
}

TEST(RDPClearCodecTest, RefusesMalformedMessages) {
    // Gives the fixed part of a band with no bars after it. Used alone it tests the limits that
    // are checked before the first bar is read.
    auto bandHeader = [](uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1) {
        Bytes b;
        cleartest::putU16(b, x0);
        cleartest::putU16(b, x1);
        cleartest::putU16(b, y0);
        cleartest::putU16(b, y1);
        cleartest::putColor(b, 0);
        return b;
    };
    // Takes the band by value, so each case extends its own copy. In a new bar's header the low
    // byte is yOn and yOff sits above it: 0x050A means yOn 10 and yOff 5, which is refused, and
    // 0x0200 means rows 0 and 1, which need six colour bytes where the case supplies four.
    auto withBar = [](Bytes b, uint16_t header, const Bytes& rest = {}) {
        cleartest::putU16(b, header);
        b.insert(b.end(), rest.begin(), rest.end());
        return b;
    };
    const Picture one{4, 4, std::vector<uint32_t>(16, 0x00112233)};
    // A run needs two more bytes: one with the stop index in its low two bits and the suffix above
    // them, then the run length. The run starts at palette entry stop minus suffix.
    Bytes rlexSegment = {3, 1, 1, 1, 2, 2, 2, 3, 3, 3};  // three colours, two-bit stop indexes
    struct Case {
        const char* name;
        Bytes message;
        int code;
    };
    // The rectangle is 4 by 4, so residual runs must add up to exactly 16: 17 is too many and 15
    // too few. A length byte of 0xFF announces a 16-bit length, and 0xFFFF there announces a
    // 32-bit one, hence the three truncated forms. Rows 0 to 52 make 53, one above the highest
    // band allowed.
    const Case cases[] = {
        {"one byte", {0}, -1003},
        {"glyph hit without index", {CLEARCODEC_FLAG_GLYPH_HIT, 0}, -1006},
        {"glyph index missing", {CLEARCODEC_FLAG_GLYPH_INDEX, 0, 5}, -1008},
        {"glyph index 4000", {CLEARCODEC_FLAG_GLYPH_INDEX, 0, 0xA0, 0x0F}, -1009},
        {"composition header missing", {0, 0, 1, 0, 0, 0}, -1012},
        {"residual count past the message", [] {
             Bytes m = cleartest::message(0, 0, {}, {}, {});
             // The three layer sizes follow the flags and sequence bytes, at offsets 2, 6 and 10.
             // This claims nine residual bytes where none follow.
             m[2] = 9;
             return m;
         }(),
         -1013},
        {"residual run incomplete", cleartest::message(0, 0, {1, 2, 3}, {}, {}), -1015},
        {"residual extension incomplete", cleartest::message(0, 0, {1, 2, 3, 0xFF, 1}, {}, {}), -1016},
        {"residual 32-bit extension incomplete", cleartest::message(0, 0, {1, 2, 3, 0xFF, 0xFF, 0xFF, 1}, {}, {}),
         -1017},
        {"residual runs past the rectangle", cleartest::message(0, 0, {1, 2, 3, 17}, {}, {}), -1018},
        {"residual runs short of the rectangle", cleartest::message(0, 0, {1, 2, 3, 15}, {}, {}), -1019},
        {"band header incomplete", cleartest::message(0, 0, {}, {0, 0, 0}, {}), -1021},
        {"xEnd below xStart", cleartest::message(0, 0, {}, bandHeader(2, 1, 0, 0), {}), -1022},
        {"yEnd below yStart", cleartest::message(0, 0, {}, bandHeader(0, 0, 2, 1), {}), -1023},
        {"bar header incomplete", cleartest::message(0, 0, {}, bandHeader(0, 0, 0, 3), {}), -1024},
        {"band 53 rows high", cleartest::message(0, 0, {}, bandHeader(0, 0, 0, 52), {}), -1025},
        {"band right of the rectangle", cleartest::message(0, 0, {}, withBar(bandHeader(4, 4, 0, 0), 0), {}), -1026},
        {"band below the rectangle", cleartest::message(0, 0, {}, withBar(bandHeader(0, 0, 3, 4), 0), {}), -1026},
        {"short bar hit without yOn", cleartest::message(0, 0, {}, withBar(bandHeader(0, 0, 0, 3), 0x4000), {}),
         -1027},
        {"short bar yOff below yOn", cleartest::message(0, 0, {}, withBar(bandHeader(0, 0, 0, 3), 0x050A), {}),
         -1029},
        {"short bar pixels incomplete",
         cleartest::message(0, 0, {}, withBar(bandHeader(0, 0, 0, 3), 0x0200, {1, 2, 3, 4}), {}), -1031},
        {"cached bar of another height", cleartest::message(0, 0, {}, withBar(bandHeader(0, 0, 0, 3), 0x8005), {}),
         -1038},
        {"subcodec count past the message", [] {
             Bytes m = cleartest::message(0, 0, {}, {}, {});
             // Offset 10 is the low byte of the subcodec layer's size.
             m[10] = 1;
             return m;
         }(),
         -1039},
        {"subcodec header incomplete", cleartest::message(0, 0, {}, {}, {0, 0, 0, 0}), -1040},
        {"subcodec data incomplete", [&] {
             Bytes s = cleartest::subcodecs({{0, 0, 1, 1, 0, {1, 2, 3}}});
             // Drops a byte before the message is wrapped, so the layer's size is right and only
             // the subcodec's own length reaches too far.
             s.pop_back();
             return cleartest::message(0, 0, {}, {}, s);
         }(),
         -1041},
        {"subcodec wider than the rectangle",
         cleartest::message(0, 0, {}, {}, cleartest::subcodecs({{1, 0, 4, 1, 0, Bytes(12)}})), -1042},
        {"subcodec taller than the rectangle",
         cleartest::message(0, 0, {}, {}, cleartest::subcodecs({{0, 3, 1, 2, 0, Bytes(6)}})), -1043},
        {"uncompressed of the wrong size",
         cleartest::message(0, 0, {}, {}, cleartest::subcodecs({{0, 0, 2, 2, 0, Bytes(11)}})), -1045},
        {"bad NSCodec data", cleartest::message(0, 0, {}, {}, cleartest::subcodecs({{0, 0, 2, 2, 1, Bytes(5)}})),
         -1046},
        {"palette of 128 colours",
         cleartest::message(0, 0, {}, {}, cleartest::subcodecs({{0, 0, 1, 1, 2, Bytes(1 + 128 * 3, 0x80)}})), -1047},
        {"palette segment incomplete", [&] {
             Bytes d = rlexSegment;
             // Supplies the stop and suffix byte but no run length.
             d.push_back(0);
             return cleartest::message(0, 0, {}, {}, cleartest::subcodecs({{0, 0, 1, 1, 2, d}}));
         }(),
         -1048},
        {"palette start index outside", [&] {
             Bytes d = rlexSegment;
             // Start is 0 - 3, below the first palette entry.
             d.insert(d.end(), {0x0C, 0});  // stop 0, suffix 3
             return cleartest::message(0, 0, {}, {}, cleartest::subcodecs({{0, 0, 1, 1, 2, d}}));
         }(),
         -1051},
        {"palette stop index outside", [&] {
             Bytes d = rlexSegment;
             // Start is 3 - 1 = 2, which is valid, but the palette ends at index 2, so the stop is
             // what fails.
             d.insert(d.end(), {0x07, 0});  // stop 3, suffix 1
             return cleartest::message(0, 0, {}, {}, cleartest::subcodecs({{0, 0, 1, 1, 2, d}}));
         }(),
         -1052},
        {"palette run past the rectangle", [&] {
             Bytes d = rlexSegment;
             // Two pixels of run in a subcodec of one pixel.
             d.insert(d.end(), {0x00, 2});
             return cleartest::message(0, 0, {}, {}, cleartest::subcodecs({{0, 0, 1, 1, 2, d}}));
         }(),
         -1053},
        {"palette suffix past the rectangle", [&] {
             Bytes d = rlexSegment;
             d.insert(d.end(), {0x06, 0});  // stop 2, suffix 1: two pixels
             return cleartest::message(0, 0, {}, {}, cleartest::subcodecs({{0, 0, 1, 1, 2, d}}));
         }(),
         -1054},
        {"palette runs short of the rectangle",
         cleartest::message(0, 0, {}, {}, cleartest::subcodecs({{0, 0, 2, 1, 2, [&] {
                                                                     Bytes d = rlexSegment;
                                                                     // Run length 0 still writes the single suffix pixel,
                                                                     // leaving the second of two pixels undrawn.
                                                                     d.insert(d.end(), {0x00, 0});
                                                                     return d;
                                                                 }()}})),
         -1055},
        {"unknown subcodec", cleartest::message(0, 0, {}, {}, cleartest::subcodecs({{0, 0, 1, 1, 3, {}}})), -1056},
        {"bytes left over", [&] {
             Bytes m = cleartest::message(0, 0, cleartest::residual(one), {}, {});
             m.push_back(0);
             return m;
         }(),
         -1058},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A new context keeps sequence numbers and cache entries of one case from changing the
        // code the next one gets.
        auto c = makeContext();
        Surface s(6, 6);
        EXPECT_EQ(s.decode(c.get(), k.message, 1, 1, 4, 4), k.code);
        // The rectangle leaves a border one pixel wide on the 6 by 6 surface, and these four
        // indexes are its corners. Pixels inside are not checked, since a message may be refused
        // after part of it was drawn.
        for (uint32_t i : {0u, 5u, 30u, 35u})
            EXPECT_EQ(s.px[i], 0xDEADBEEFu) << "nothing outside the rectangle";
    }

    auto c = makeContext();
    Surface s(4, 4);
    // Two different null cases: no pointer variable at all, and below it a variable that holds
    // null. The two bytes of message only keep the length from being the reason.
    EXPECT_EQ(
        clear_decompress(c.get(), reinterpret_cast<const uint8_t*>("ab"), 2, nullptr, FORMAT_XRGB32, 16, 0, 0, 4, 4),
        -1001);
    uint8_t* none = nullptr;
    EXPECT_EQ(
        clear_decompress(c.get(), reinterpret_cast<const uint8_t*>("ab"), 2, &none, FORMAT_XRGB32, 16, 0, 0, 4, 4),
        -1002);
    // The destination is valid here. It is the 16-bit format that leads to this code.
    EXPECT_EQ(s.decode(c.get(), cleartest::message(0, 0, {}, {}, {}), 0, 0, 4, 4, FORMAT_RGB565),
              kClearNullDestination);
    // The surface has room for 16 pixels only, so this width has to be refused before anything is
    // drawn.
    EXPECT_EQ(s.decode(c.get(), cleartest::message(0, 0, {}, {}, {}), 0, 0, 65536, 1), kClearTooLarge);
}

TEST(RDPClearCodecTest, PaletteRunsWriteTheirSuffix) {
    // Three colours: two-bit stop indexes. Byte 0x06 is stop 2 with suffix 1: the run of
    // palette[1], then palette[1] and palette[2].
    const Bytes d = {3, 0x10, 0, 0, 0x20, 0, 0, 0x30, 0, 0, 0x06, 2};
    auto c = makeContext();
    Surface s(4, 1);
    ASSERT_EQ(
        s.decode(c.get(), cleartest::message(0, 0, {}, {}, cleartest::subcodecs({{0, 0, 4, 1, 2, d}})), 0, 0, 4, 1), 1);
    EXPECT_EQ(s.px, (std::vector<uint32_t>{0x20, 0x20, 0x20, 0x30}));
}

TEST(RDPClearCodecTest, AlphaBlocksWriteTheirRectangle) {
    // One alpha byte per pixel, 8 to a row. The step of 32 passed below is that of the matching
    // 32-bit surface, 8 pixels of 4 bytes.
    std::vector<uint8_t> plane(8 * 6, 0xFF);
    // Raw, two rows below the top.
    Bytes raw = {0x4C, 0x41, 0, 0};
    for (int i = 0; i < 6; ++i)
        raw.push_back(uint8_t(i * 10));
    EXPECT_EQ(
        alpha_decompress(raw.data(), static_cast<uint32_t>(raw.size()), plane.data(), 1, 2, 3, 2, 32, FORMAT_ARGB32),
        1);
    // The values 0 to 50 fill columns 1 to 3 of rows 2 and 3. Row 3 therefore begins with the
    // fourth value, 30, and column 4 keeps its 0xFF.
    EXPECT_EQ(plane[2 * 8 + 1], 0);
    EXPECT_EQ(plane[2 * 8 + 3], 20);
    EXPECT_EQ(plane[3 * 8 + 1], 30);
    EXPECT_EQ(plane[3 * 8 + 4], 0xFF);
    // Runs: one longer than the rest of a row goes on at the rectangle's left of the next.
    const Bytes runs = {0x4C, 0x41, 1, 0, 0x11, 4, 0x22, 0xFF, 2, 0};
    EXPECT_EQ(
        alpha_decompress(runs.data(), static_cast<uint32_t>(runs.size()), plane.data(), 4, 0, 3, 2, 32, FORMAT_ARGB32),
        1);
    EXPECT_EQ(plane[4], 0x11);
    EXPECT_EQ(plane[6], 0x11);
    EXPECT_EQ(plane[7], 0xFF);
    EXPECT_EQ(plane[8 + 4], 0x11);
    EXPECT_EQ(plane[8 + 5], 0x22);
    EXPECT_EQ(plane[8 + 6], 0x22);
    EXPECT_EQ(plane[8 + 7], 0xFF);
    EXPECT_EQ(plane[2 * 8 + 4], 0xFF);

    struct Case {
        const char* name;
        Bytes block;
        uint32_t format;
    };
    // The rectangle has 6 pixels, so 5 raw bytes or a run of 7 do not fit. The 16-bit case carries
    // a block that would otherwise be valid, which leaves the format as the only cause.
    const Case bad[] = {
        {"wrong signature", {0x4C, 0x42, 0, 0, 1, 2, 3, 4, 5, 6}, FORMAT_ARGB32},
        {"16-bit surface", {0x4C, 0x41, 0, 0, 1, 2, 3, 4, 5, 6}, FORMAT_RGB565},
        {"raw of the wrong size", {0x4C, 0x41, 0, 0, 1, 2, 3, 4, 5}, FORMAT_ARGB32},
        {"runs past the rectangle", {0x4C, 0x41, 1, 0, 0x11, 7}, FORMAT_ARGB32},
        {"run length missing", {0x4C, 0x41, 1, 0, 0x11}, FORMAT_ARGB32},
        {"run extension cut short", {0x4C, 0x41, 1, 0, 0x11, 0xFF, 1}, FORMAT_ARGB32},
    };
    for (const Case& k : bad) {
        SCOPED_TRACE(k.name);
        std::vector<uint8_t> p(8 * 6, 0xFF);
        EXPECT_EQ(
            alpha_decompress(k.block.data(), static_cast<uint32_t>(k.block.size()), p.data(), 0, 0, 3, 2, 32, k.format),
            -1);
        // Row 2 is the first row below the rectangle and must stay untouched.
        EXPECT_EQ(p[2 * 8], 0xFF);
    }
}

}  // namespace
