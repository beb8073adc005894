#include "RFBDecoderZRLE.h"
#include "RFBTestEncoder.h"

using namespace rfbtest;

namespace {

KSmartPtr<RFBDecoderZRLE> attachedZRLE(Screen& screen, RFBNetworkSource* source) {
    KSmartPtr<RFBDecoderZRLE> decoder = kNew<RFBDecoderZRLE>();
    decoder->setSourceAndLayer(source, screen.layer);
    return decoder;
}

TEST(RFBDecoderZRLE, DecodesEveryTileKindInEveryPixelFormatAcrossRectangles) {
    for (const Format& f : allFormats()) {
        Screen screen(f.framebufferFormat, 240, 260);
        // 65 wide: a 64-pixel and a 1-pixel tile per row.
        Picture a = makePicture(f, 65, 90);
        Picture b = makeNoisyPicture(f, 230, 160, 64);
        Deflater deflater;
        int tileIndex = 0;
        Bytes wire = encodeZRLE(f, a, deflater, tileIndex);
        append(wire, encodeZRLE(f, b, deflater, tileIndex));
        KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
        KSmartPtr<RFBDecoderZRLE> decoder = attachedZRLE(screen, source);
        ASSERT_EQ(0, decoder->decode(f.pixelFormat, 0, 0, 65, 90)) << f.name;
        ASSERT_EQ(0, decoder->decode(f.pixelFormat, 5, 95, 230, 160)) << f.name;
        EXPECT_TRUE(matches(screen, f, a, 0, 0));
        EXPECT_TRUE(matches(screen, f, b, 5, 95));
        EXPECT_EQ(wire.size(), bytesConsumed(source));
    }
}

TEST(RFBDecoderZRLE, LongRunsAndPaletteEdgeCases) {
    Format f = format32();
    Screen screen(f.framebufferFormat, 64, 64);
    Bytes runs = {128};
    appendCPixel(runs, f, 0x0000FF);
    runs.insert(runs.end(), {255, 255, 3});  // 1 + 255 + 255 + 3 = 514 pixels
    appendCPixel(runs, f, 0x00FF00);
    appendRunLength(runs, 4096 - 514);
    // A 9-pixel-wide two-colour tile: two index bytes per row.
    Bytes packed = {2};
    appendCPixel(packed, f, 0x111111);
    appendCPixel(packed, f, 0x222222);
    for (int row = 0; row < 2; ++row)
        packed.insert(packed.end(), {0x80, 0x80});
    // Palette RLE with one colour (129).
    Bytes single = {129};
    appendCPixel(single, f, 0x333333);
    single.push_back(0x80);
    appendRunLength(single, 4);
    Deflater deflater;
    Bytes wire;
    for (const Bytes* tiles : {&runs, &packed, &single}) {
        Bytes z = deflater.compress(*tiles);
        appendU32(wire, uint32_t(z.size()));
        append(wire, z);
    }
    KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
    KSmartPtr<RFBDecoderZRLE> decoder = attachedZRLE(screen, source);
    ASSERT_EQ(0, decoder->decode(f.pixelFormat, 0, 0, 64, 64));
    EXPECT_EQ(0x0000FFu, screen.word(513 % 64, 513 / 64) & 0xFFFFFF);
    EXPECT_EQ(0x00FF00u, screen.word(514 % 64, 514 / 64) & 0xFFFFFF);
    ASSERT_EQ(0, decoder->decode(f.pixelFormat, 0, 0, 9, 2));
    EXPECT_EQ(0x222222u, screen.word(0, 1) & 0xFFFFFF);
    EXPECT_EQ(0x111111u, screen.word(7, 1) & 0xFFFFFF);
    EXPECT_EQ(0x222222u, screen.word(8, 1) & 0xFFFFFF);
    ASSERT_EQ(0, decoder->decode(f.pixelFormat, 10, 10, 2, 2));
    EXPECT_EQ(0x333333u, screen.word(11, 11) & 0xFFFFFF);
}

TEST(RFBDecoderZRLE, RawSixteenBitTilesAreCopiedWordForWord) {
    Format f = format16();
    Screen screen(f.framebufferFormat, 4, 1);
    Bytes tiles = {0};
    for (uint32_t v : {0x0001u, 0x8000u, 0xFFFFu, 0x1234u})
        appendPixel(tiles, f, v);
    Deflater deflater;
    Bytes z = deflater.compress(tiles);
    Bytes wire;
    appendU32(wire, uint32_t(z.size()));
    append(wire, z);
    KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
    ASSERT_EQ(0, attachedZRLE(screen, source)->decode(f.pixelFormat, 0, 0, 4, 1));
    EXPECT_EQ(0x8000u, screen.word(1, 0));
    EXPECT_EQ(0x1234u, screen.word(3, 0));
}

// Palette, run and palette-run tiles of 16-bit words land in a 16-bit frame buffer as the
// words the server sent, in either byte order.
TEST(RFBDecoderZRLE, SixteenBitPaletteAndRunTilesAreStoredWordForWord) {
    for (const Format& f : {format16(), format16BigEndian()}) {
        SCOPED_TRACE(f.name);
        Screen screen(f.framebufferFormat, 5, 1);
        // Two colours packed one bit a pixel: 0x8000 0x1234 0x1234 0x8000 0x1234.
        Bytes packed = {2};
        appendPixel(packed, f, 0x8000u);
        appendPixel(packed, f, 0x1234u);
        packed.push_back(0x68);
        // A plain run of 0xFFFF for two pixels, then one of 0x0001 for three.
        Bytes runs = {128};
        appendPixel(runs, f, 0xFFFFu);
        appendRunLength(runs, 2);
        appendPixel(runs, f, 0x0001u);
        appendRunLength(runs, 3);
        // A palette run: 0xF81F once, then 0x07E0 for four.
        Bytes paletteRuns = {130};
        appendPixel(paletteRuns, f, 0xF81Fu);
        appendPixel(paletteRuns, f, 0x07E0u);
        paletteRuns.push_back(0x00);
        paletteRuns.push_back(0x81);
        appendRunLength(paletteRuns, 4);
        const struct {
            const Bytes* tile;
            std::vector<uint32_t> words;
        } cases[] = {{&packed, {0x8000, 0x1234, 0x1234, 0x8000, 0x1234}},
                     {&runs, {0xFFFF, 0xFFFF, 0x0001, 0x0001, 0x0001}},
                     {&paletteRuns, {0xF81F, 0x07E0, 0x07E0, 0x07E0, 0x07E0}}};
        Deflater deflater;
        Bytes wire;
        for (const auto& each : cases) {
            Bytes z = deflater.compress(*each.tile);
            appendU32(wire, uint32_t(z.size()));
            append(wire, z);
        }
        KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
        KSmartPtr<RFBDecoderZRLE> decoder = attachedZRLE(screen, source);
        for (const auto& each : cases) {
            ASSERT_EQ(0, decoder->decode(f.pixelFormat, 0, 0, 5, 1));
            for (int64_t x = 0; x < 5; ++x)
                EXPECT_EQ(each.words[size_t(x)], screen.word(x, 0)) << x;
        }
    }
}

// Tiles written straight into the frame buffer's rows (32- and 16-bit, and the byte-swapped
// formats that are not) at every width that takes another store path: narrower than one store,
// odd sizes, tiles cut at the rectangle's edge. Every pixel lands, and none outside.
TEST(RFBDecoderZRLE, TilesOfEveryWidthLandInsideTheirRectangle) {
    const struct {
        int64_t w, h;
    } sizes[] = {{1, 1},   {2, 70}, {3, 9},   {7, 5},   {8, 8},  {9, 2},
                 {15, 17}, {17, 3}, {63, 65}, {64, 64}, {65, 3}, {130, 67}};
    for (const Format& f : {format16(), format16BigEndian(), format32(), format32BigEndian()}) {
        for (const auto& size : sizes) {
            SCOPED_TRACE(std::string(f.name) + " " + std::to_string(size.w) + "x" + std::to_string(size.h));
            Screen screen(f.framebufferFormat, 140, 75);
            Deflater deflater;
            int tileIndex = 0;
            // Every tile kind, each with few and many colours: four rectangles rotate them.
            Bytes wire;
            std::vector<Picture> pictures;
            for (uint32_t seed = 1; seed <= 4; ++seed) {
                pictures.push_back(makeNoisyPicture(f, size.w, size.h, 64, seed));
                append(wire, encodeZRLE(f, pictures.back(), deflater, tileIndex));
            }
            KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
            KSmartPtr<RFBDecoderZRLE> decoder = attachedZRLE(screen, source);
            for (const Picture& picture : pictures) {
                ASSERT_EQ(0, decoder->decode(f.pixelFormat, 3, 2, size.w, size.h));
                EXPECT_TRUE(matches(screen, f, picture, 3, 2));
                EXPECT_TRUE(untouchedOutside(screen, 3, 2, size.w, size.h));
            }
            EXPECT_EQ(wire.size(), bytesConsumed(source));
        }
    }
}

// Runs longer than what is left of their tile are cut at its last pixel, in both kinds of run
// tile and both pixel sizes; what follows in the stream is the next rectangle's.
TEST(RFBDecoderZRLE, RunsPastTheTileAreCutAtItsEnd) {
    for (const Format& f : {format16(), format32()}) {
        SCOPED_TRACE(f.name);
        Screen screen(f.framebufferFormat, 20, 10);
        const uint32_t first = wireValue(f, 200, 40, 8), second = wireValue(f, 16, 240, 96);
        // A plain run of 3 and one of 1,000 over a 9 x 3 tile.
        Bytes plain = {128};
        appendCPixel(plain, f, first);
        appendRunLength(plain, 3);
        appendCPixel(plain, f, second);
        appendRunLength(plain, 1000);
        // Palette runs: one pixel, then a run of 600 from index 1.
        Bytes palette = {130};
        appendCPixel(palette, f, second);
        appendCPixel(palette, f, first);
        palette.push_back(0x00);
        palette.push_back(0x81);
        appendRunLength(palette, 600);
        Deflater deflater;
        Bytes wire = lengthPrefixed(deflater.compress(plain));
        append(wire, lengthPrefixed(deflater.compress(palette)));
        KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
        KSmartPtr<RFBDecoderZRLE> decoder = attachedZRLE(screen, source);
        ASSERT_EQ(0, decoder->decode(f.pixelFormat, 2, 1, 9, 3));
        for (int64_t i = 0; i < 27; ++i)
            EXPECT_EQ(expectedWord(f, i < 3 ? first : second), screen.word(2 + i % 9, 1 + i / 9) & 0xFFFFFF) << i;
        EXPECT_TRUE(untouchedOutside(screen, 2, 1, 9, 3));
        ASSERT_EQ(0, decoder->decode(f.pixelFormat, 10, 5, 5, 4));
        for (int64_t i = 0; i < 20; ++i)
            EXPECT_EQ(expectedWord(f, i < 1 ? second : first), screen.word(10 + i % 5, 5 + i / 5) & 0xFFFFFF) << i;
        EXPECT_EQ(wire.size(), bytesConsumed(source));
    }
}

TEST(RFBDecoderZRLE, HostileRectanglesFailCleanly) {
    Format f = format32();
    struct Case {
        const char* what;
        Bytes tiles;
        bool garbage;
        KResult want;
    } cases[] = {
        {"raw tile data runs past the inflated bytes", Bytes{0, 1, 2, 3}, false, -1001},
        {"palette runs past the inflated bytes", Bytes{5, 1, 2, 3}, false, -1001},
        {"packed indices run past the inflated bytes", Bytes{2, 1, 2, 3, 4, 5, 6}, false, -1001},
        {"a run length that never ends", Bytes{128, 1, 2, 3, 255, 255}, false, -1001},
        {"no tile at all", Bytes{}, false, -1001},
        {"not zlib data", Bytes{1, 2, 3, 4, 5, 6, 7, 8}, true, -130},
    };
    for (const Case& c : cases) {
        Screen screen(f.framebufferFormat, 16, 16);
        Deflater deflater;
        Bytes z = c.garbage ? c.tiles : deflater.compress(c.tiles);
        Bytes wire;
        appendU32(wire, uint32_t(z.size()));
        append(wire, z);
        KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
        EXPECT_EQ(c.want, attachedZRLE(screen, source)->decode(f.pixelFormat, 4, 4, 8, 8)) << c.what;
        EXPECT_TRUE(untouched(screen)) << c.what;
    }
}

// The stream's header split across rectangles, a stream the server finishes (its trailer is
// taken with it) and a header asking for a preset dictionary, which nothing can supply.
TEST(RFBDecoderZRLE, StreamHeaderAndTrailerAcrossRectangles) {
    Format f = format32();
    Picture a = makePicture(f, 20, 10);
    int tileIndex = 0;
    const Bytes tiles = encodeZRLETiles(f, a, tileIndex);
    {
        Screen screen(f.framebufferFormat, 32, 32);
        Deflater deflater;
        const Bytes z = deflater.compress(tiles, Z_FINISH);
        Bytes wire = lengthPrefixed(Bytes(z.begin(), z.begin() + 1));
        append(wire, lengthPrefixed(Bytes(z.begin() + 1, z.end())));
        KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
        KSmartPtr<RFBDecoderZRLE> decoder = attachedZRLE(screen, source);
        ASSERT_EQ(0, decoder->decode(f.pixelFormat, 0, 0, 0, 0));
        EXPECT_TRUE(untouched(screen));
        ASSERT_EQ(0, decoder->decode(f.pixelFormat, 3, 4, 20, 10));
        EXPECT_TRUE(matches(screen, f, a, 3, 4));
        EXPECT_EQ(wire.size(), bytesConsumed(source));
    }
    {
        Screen screen(f.framebufferFormat, 32, 32);
        Deflater deflater;
        Bytes z = deflater.compress(tiles);
        z[1] = 0x20;  // 0x7820 passes the check bits
        z.insert(z.begin() + 2, {0, 0, 0, 1});
        Bytes wire = lengthPrefixed(z);
        KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
        EXPECT_EQ(KResultZlibError, attachedZRLE(screen, source)->decode(f.pixelFormat, 3, 4, 20, 10));
        EXPECT_TRUE(untouched(screen));
    }
}

TEST(RFBDecoderZRLE, AnnouncedLengthsAreCapped) {
    Format f = format32();
    Screen screen(f.framebufferFormat, 16, 16);
    Bytes wire;
    appendU32(wire, 0xFFFFFFFF);
    KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
    EXPECT_EQ(KResultFBInvalidMessage, attachedZRLE(screen, source)->decode(f.pixelFormat, 0, 0, 16, 16));
    EXPECT_EQ(4u, bytesConsumed(source));
}

// A rectangle whose tiles inflate to far more than is held at once, tiles cut at every window
// edge among them, and the next rectangle on the same stream after it.
TEST(RFBDecoderZRLE, LargeRectanglesDecodeWindowByWindowAndKeepTheStreamInStep) {
    for (const Format& f : {format32(), format16()}) {
        Screen screen(f.framebufferFormat, 1000, 520);
        Picture a = makeNoisyPicture(f, 1000, 400, 64);
        Picture b = makePicture(f, 130, 100);
        Deflater deflater;
        int tileIndex = 0;
        int counted = 0;
        EXPECT_GT(encodeZRLETiles(f, a, counted).size(), 500000u) << f.name;
        Bytes wire = encodeZRLE(f, a, deflater, tileIndex);
        append(wire, encodeZRLE(f, b, deflater, tileIndex));
        KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
        KSmartPtr<RFBDecoderZRLE> decoder = attachedZRLE(screen, source);
        ASSERT_EQ(0, decoder->decode(f.pixelFormat, 0, 0, 1000, 400)) << f.name;
        ASSERT_EQ(0, decoder->decode(f.pixelFormat, 7, 410, 130, 100)) << f.name;
        EXPECT_TRUE(matches(screen, f, a, 0, 0)) << f.name;
        EXPECT_TRUE(matches(screen, f, b, 7, 410)) << f.name;
        EXPECT_EQ(wire.size(), bytesConsumed(source)) << f.name;
    }
}

// A run whose length bytes alone are larger than the rectangle's pixels: the tile still decodes.
TEST(RFBDecoderZRLE, ATileLongerThanItsPixelsIsReadWhole) {
    for (const Format& f : {format32(), format16()}) {
        Screen screen(f.framebufferFormat, 64, 64);
        const uint32_t colour = wireValue(f, 0, 255, 0);
        Bytes tiles = {128};
        appendCPixel(tiles, f, colour);
        tiles.insert(tiles.end(), 40000, 255);
        tiles.push_back(0);
        Deflater deflater;
        Bytes wire = lengthPrefixed(deflater.compress(tiles));
        KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
        ASSERT_EQ(0, attachedZRLE(screen, source)->decode(f.pixelFormat, 0, 0, 64, 64)) << f.name;
        Picture solid;
        solid.width = solid.height = 64;
        solid.pixels.assign(64 * 64, colour);
        EXPECT_TRUE(matches(screen, f, solid, 0, 0)) << f.name;
        EXPECT_EQ(wire.size(), bytesConsumed(source)) << f.name;
    }
}

}  // namespace
