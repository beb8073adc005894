/*
 * Feeds hand-written or encoded RRE, CoRRE and Hextile rectangles to their decoders and compares
 * the painted framebuffer with what should be there. A test builds a screen, lays the message out
 * as bytes, puts a source over them, attaches a decoder to both and calls decode() with the
 * rectangle's position and size. The source is a stream, so rectangles must be decoded in the
 * order their bytes were appended. Many tests also compare the bytes consumed with the bytes sent,
 * because one byte too many or too few would put the next rectangle out of step.
 */
#include "RFBDecoderCoRRE.h"
#include "RFBDecoderHextile.h"
#include "RFBDecoderRRE.h"
#include "RFBTestEncoder.h"

#include "../KeFoundation/ScriptedInputStream.h"

#include <chrono>
#include <thread>

using namespace rfbtest;

namespace {

// Sets the source and layer before the decoder is handed out, so a test can call decode() on the
// result at once. The concrete type is returned because the Hextile tests keep it, while the RRE
// tests convert it to the base pointer to choose a decoder at run time.
template <class D>
KSmartPtr<D> attached(Screen& screen, RFBNetworkSource* source) {
    KSmartPtr<D> decoder = kNew<D>();
    decoder->setSourceAndLayer(source, screen.layer);
    return decoder;
}

TEST(RFBDecoderRRE, RREAndCoRREDecodeEveryPixelFormat) {
    for (const Format& f : allFormats()) {
        // Two-byte coordinates go to the RRE decoder and one-byte coordinates to CoRRE; the 100 x
        // 80 picture is small enough for its positions and sizes to fit in a byte.
        for (int coordinateBytes : {2, 1}) {
            Screen screen(f.framebufferFormat, 120, 90);
            Picture p = makePicture(f, 100, 80);
            Picture q = makePicture(f, 7, 5, 3);
            Bytes wire = encodeRRE(f, p, coordinateBytes);
            // The second rectangle follows directly on the same wire, so it decodes correctly only
            // if the first one stopped exactly at its end.
            append(wire, encodeRRE(f, q, coordinateBytes));
            KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
            KSmartPtr<RFBDecoder> decoder;
            if (coordinateBytes == 2)
                decoder = attached<RFBDecoderRRE>(screen, source);
            else
                decoder = attached<RFBDecoderCoRRE>(screen, source);
            ASSERT_EQ(0, decoder->decode(f.pixelFormat, 10, 5, 100, 80)) << f.name;
            // Ends exactly at the framebuffer's corner: 113 + 7 = 120 and 85 + 5 = 90.
            ASSERT_EQ(0, decoder->decode(f.pixelFormat, 113, 85, 7, 5)) << f.name;
            EXPECT_TRUE(matches(screen, f, p, 10, 5));
            EXPECT_TRUE(matches(screen, f, q, 113, 85));
            // This is the box around both rectangles, from 10, 5 to 120, 90.
            EXPECT_TRUE(untouchedOutside(screen, 10, 5, 110, 85));
            EXPECT_EQ(wire.size(), bytesConsumed(source));
        }
    }
}

TEST(RFBDecoderRRE, ACountOfZeroFillsTheBackground) {
    Format f = format16();
    Screen screen(f.framebufferFormat, 10, 10);
    Bytes wire;
    appendU32(wire, 0);
    // The background pixel follows the count even when no sub-rectangle does, so these bytes are
    // the whole message.
    appendPixel(wire, f, 0x1234);
    KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
    ASSERT_EQ(0, attached<RFBDecoderRRE>(screen, source)->decode(f.pixelFormat, 2, 2, 3, 3));
    // Pixel 4, 4 is the last one of the 3 x 3 rectangle at 2, 2, so the fill has to reach its far
    // corner.
    EXPECT_EQ(0x1234u, screen.word(4, 4));
    EXPECT_TRUE(untouchedOutside(screen, 2, 2, 3, 3));
}

TEST(RFBDecoderRRE, HostileCountsAndSubrectanglesFailWithoutWriting) {
    Format f = format32();
    struct Case {
        const char* what;
        // An RRE record here takes 4 bytes of colour and 4 x 2 of coordinates. 0x40000000 records
        // of 12 bytes are 0x300000000 bytes, which is 0 in 32 bits, so a wrapped size would look
        // as if nothing more had to be read.
        uint32_t count;
        int coordinateBytes;
        uint32_t sx, sy, sw, sh;
    } cases[] = {
        {"count near 2^32 (the record block would wrap in 32 bits)", 0x40000000, 2, 0, 0, 1, 1},
        {"count far beyond the data", 0xFFFFFFFF, 1, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        Screen screen(f.framebufferFormat, 40, 40);
        Bytes wire;
        // The wire holds a single record whatever the count says, so decoding must run short of
        // data.
        appendU32(wire, c.count);
        appendPixel(wire, f, 0x00FF00);
        appendPixel(wire, f, 0x0000FF);
        const uint32_t coords[4] = {c.sx, c.sy, c.sw, c.sh};
        for (uint32_t v : coords)
            c.coordinateBytes == 2 ? appendU16(wire, v) : appendU8(wire, v);
        KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
        KSmartPtr<RFBDecoder> decoder;
        if (c.coordinateBytes == 2)
            decoder = attached<RFBDecoderRRE>(screen, source);
        else
            decoder = attached<RFBDecoderCoRRE>(screen, source);
        const KResult r = decoder->decode(f.pixelFormat, 20, 20, 10, 10);
        EXPECT_LT(r, 0) << c.what;
        // Not even the background may be painted: the failure has to come before the first write
        // to the framebuffer.
        EXPECT_TRUE(untouched(screen)) << c.what;
    }
}

// Where each pixel of a screen should be after a rectangle with one sub-rectangle: the
// sub-rectangle's colour where it lies inside the framebuffer, the background in the rest of the
// rectangle, and nothing written anywhere else.
::testing::AssertionResult paintedClipped(const Screen& screen, KIntRect rectangle, KIntRect subrectangle,
                                          uint32_t backgroundWord, uint32_t foregroundWord) {
    const KIntSize size = screen.framebuffer->size();
    // The right and bottom edges are exclusive, so rectangles that touch share no pixel.
    auto inside = [](KIntRect r, int64_t x, int64_t y) {
        return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
    };
    for (int64_t y = 0; y < size.height; ++y)
        for (int64_t x = 0; x < size.width; ++x) {
            // The sub-rectangle is tested first because it is painted over the background and may
            // reach beyond the rectangle. Only framebuffer pixels are visited, which does the
            // clipping: a 60000 x 60000 sub-rectangle at 25, 25 on a 40 x 40 screen is expected in
            // columns and rows 25 to 39.
            const uint32_t expected = inside(subrectangle, x, y) ? foregroundWord
                                      : inside(rectangle, x, y)  ? backgroundWord
                                                                 : screen.sentinelWord();
            if (screen.word(x, y) != expected)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << "," << y << ") is " << screen.word(x, y) << ", not " << expected;
        }
    return ::testing::AssertionSuccess();
}

TEST(RFBDecoderRRE, SubrectanglesReachingOutsideTheirRectangleAreClippedToTheFramebuffer) {
    Format f = format32();
    struct Case {
        const char* what;
        int coordinateBytes;
        int64_t screen;
        KIntRect rectangle;
        // Position and size as sent, relative to the rectangle. In the first case 20 + 6 = 26 with
        // width 5 covers columns 26 to 30, one past the rectangle's last column, 29, and that
        // pixel is expected to be painted too.
        uint32_t sx, sy, sw, sh;
    } cases[] = {
        {"RRE past the rectangle's right edge", 2, 40, {20, 20, 10, 10}, 6, 0, 5, 1},
        {"RRE past the rectangle's bottom", 2, 40, {20, 20, 10, 10}, 0, 9, 1, 2},
        {"RRE past the framebuffer's corner", 2, 40, {20, 20, 10, 10}, 5, 5, 60000, 60000},
        {"CoRRE of 255 x 255 at 250, 250 in a small rectangle", 1, 300, {0, 0, 10, 10}, 250, 250, 255, 255},
        {"CoRRE wholly outside the framebuffer", 1, 40, {20, 20, 10, 10}, 200, 200, 10, 10},
    };
    for (const Case& c : cases) {
        Screen screen(f.framebufferFormat, c.screen, c.screen);
        Bytes wire;
        appendU32(wire, 1);
        appendPixel(wire, f, 0x00FF00);
        appendPixel(wire, f, 0x0000FF);
        const uint32_t coords[4] = {c.sx, c.sy, c.sw, c.sh};
        for (uint32_t v : coords)
            c.coordinateBytes == 2 ? appendU16(wire, v) : appendU8(wire, v);
        KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
        KSmartPtr<RFBDecoder> decoder;
        if (c.coordinateBytes == 2)
            decoder = attached<RFBDecoderRRE>(screen, source);
        else
            decoder = attached<RFBDecoderCoRRE>(screen, source);
        const KIntRect& r = c.rectangle;
        ASSERT_EQ(0, decoder->decode(f.pixelFormat, r.x, r.y, r.width, r.height)) << c.what;
        // Clipping affects only the painting; the record's bytes are still read in full.
        EXPECT_EQ(wire.size(), bytesConsumed(source)) << c.what;
        // The colours as the framebuffer holds them, from a screen painted by plain fills.
        Screen reference(f.framebufferFormat, 2, 1);
        Bytes background, foreground;
        appendPixel(background, f, 0x00FF00);
        appendPixel(foreground, f, 0x0000FF);
        const uint32_t backgroundWord = decoder->pixelValue(background.data());
        const uint32_t foregroundWord = decoder->pixelValue(foreground.data());
        reference.framebuffer->fillRectWithPixel(backgroundWord, 0, 0, 1, 1);
        reference.framebuffer->fillRectWithPixel(foregroundWord, 1, 0, 1, 1);
        // Moves the sub-rectangle to screen coordinates, widened to 64 bits before adding so that
        // the sum is signed and cannot wrap.
        const KIntRect sub{r.x + int64_t(c.sx), r.y + int64_t(c.sy), int64_t(c.sw), int64_t(c.sh)};
        EXPECT_TRUE(paintedClipped(screen, r, sub, reference.word(0, 0), reference.word(1, 0))) << c.what;
    }
}

TEST(RFBDecoderHextile, SubrectanglesReachingOutsideTheirTileAreClippedToTheFramebuffer) {
    Format f = format16();
    struct Case {
        const char* what;
        KIntRect rectangle;
        // Each byte packs two 4-bit values: x and y, then width - 1 and height - 1. 0xF0 with 0x10
        // is x 15, y 0, 2 wide and 1 high, so in a tile at 8, 8 it covers columns 23 and 24.
        uint8_t xy, wh;
        KIntRect painted;
    } cases[] = {
        // A 16 x 16 rectangle at 8, 8 on a 32 x 32 screen: the sub-rectangle reaches past the
        // tile into the framebuffer beside it.
        {"past the right of a full tile", {8, 8, 16, 16}, 0xF0, 0x10, {23, 8, 2, 1}},
        {"past the bottom of a short tile", {8, 8, 16, 5}, 0x04, 0x01, {8, 12, 1, 2}},
        {"past the right of a narrow tile", {8, 8, 3, 16}, 0x20, 0x10, {10, 8, 2, 1}},
        // At the framebuffer's corner: only what lies inside it is painted.
        {"past the framebuffer's corner", {24, 24, 8, 8}, 0x44, 0xFF, {28, 28, 4, 4}},
    };
    for (const Case& c : cases) {
        Screen screen(f.framebufferFormat, 32, 32);
        // The bits announce a background, a foreground and sub-rectangles, and their data must
        // follow in that order: two pixels, the count, then the packed bytes.
        Bytes wire = {8 | 4 | 2};
        appendPixel(wire, f, 0x1111);
        appendPixel(wire, f, 0xFFFF);
        appendU8(wire, 1);
        appendU8(wire, c.xy);
        appendU8(wire, c.wh);
        KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
        const KIntRect& r = c.rectangle;
        ASSERT_EQ(0, attached<RFBDecoderHextile>(screen, source)->decode(f.pixelFormat, r.x, r.y, r.width, r.height))
            << c.what;
        EXPECT_EQ(wire.size(), bytesConsumed(source)) << c.what;
        EXPECT_TRUE(paintedClipped(screen, r, c.painted, 0x1111, 0xFFFF)) << c.what;
    }
}

TEST(RFBDecoderHextile, DecodesEveryPixelFormatWithEverySubencoding) {
    for (const Format& f : allFormats()) {
        Screen screen(f.framebufferFormat, 100, 120);
        // 81 x 97: narrow last tiles in both directions.
        Picture p = makePicture(f, 81, 97);
        Picture q = makePicture(f, 17, 16, 4);
        // Shared by both encodings because Hextile colours carry over from one rectangle to the
        // next; the same decoder must therefore take both, in this order.
        HextileState state;
        Bytes wire = encodeHextile(f, p, state);
        append(wire, encodeHextile(f, q, state));
        KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
        KSmartPtr<RFBDecoderHextile> decoder = attached<RFBDecoderHextile>(screen, source);
        ASSERT_EQ(0, decoder->decode(f.pixelFormat, 1, 2, 81, 97)) << f.name;
        ASSERT_EQ(0, decoder->decode(f.pixelFormat, 83, 104, 17, 16)) << f.name;
        EXPECT_TRUE(matches(screen, f, p, 1, 2));
        EXPECT_TRUE(matches(screen, f, q, 83, 104));
        EXPECT_EQ(wire.size(), bytesConsumed(source));
    }
}

TEST(RFBDecoderHextile, ColoursCarryOverBetweenTilesAndRectangles) {
    Format f = format32();
    Screen screen(f.framebufferFormat, 64, 16);
    Bytes wire;
    // Tile 1: background 0x11, coloured subrectangle 0x22 at (0,0) 1x1.
    appendU8(wire, 2 | 8 | 16);
    appendPixel(wire, f, 0x11);
    appendU8(wire, 1);
    appendPixel(wire, f, 0x22);
    appendU8(wire, 0x00);
    appendU8(wire, 0x00);
    // Tile 2: subrectangles without colours and without a foreground: the last coloured one.
    appendU8(wire, 8);
    appendU8(wire, 1);
    // Position 1, 1 within the second tile, which starts at column 16, so the pixel checked below
    // is 17, 1.
    appendU8(wire, 0x11);
    appendU8(wire, 0x00);
    // Tile 3: raw with the background bit: only the pixels, the background stays 0x11.
    appendU8(wire, 1 | 2);
    // A full raw tile is 16 x 16 = 256 pixels. If the decoder also read a background pixel here,
    // it would end one pixel out of step.
    for (int i = 0; i < 256; ++i)
        appendPixel(wire, f, 0x33);
    // Tile 4 (second rectangle): nothing but the background of the earlier tiles.
    appendU8(wire, 0);
    KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
    KSmartPtr<RFBDecoderHextile> decoder = attached<RFBDecoderHextile>(screen, source);
    // Width 48 takes the first three tiles; the fourth is left on the wire for the next call.
    ASSERT_EQ(0, decoder->decode(f.pixelFormat, 0, 0, 48, 16));
    ASSERT_EQ(0, decoder->decode(f.pixelFormat, 48, 0, 16, 16));
    EXPECT_EQ(0x22u, screen.word(0, 0) & 0xFFFFFF);
    EXPECT_EQ(0x11u, screen.word(1, 0) & 0xFFFFFF);
    EXPECT_EQ(0x22u, screen.word(17, 1) & 0xFFFFFF);
    EXPECT_EQ(0x11u, screen.word(16, 0) & 0xFFFFFF);
    EXPECT_EQ(0x33u, screen.word(40, 8) & 0xFFFFFF);
    EXPECT_EQ(0x11u, screen.word(60, 15) & 0xFFFFFF);
    EXPECT_EQ(wire.size(), bytesConsumed(source));
}

TEST(RFBDecoderHextile, TwentyFourBitsReadOneBytePerPixelValue) {
    Format f = format8();
    RFBPixelFormat bpp24 = format32().pixelFormat;
    bpp24.bitsPerPixel = 24;
    Screen screen(f.framebufferFormat, 16, 16);
    // A background bit and a single byte of colour. Reading three bytes for the 24-bit pixel would
    // run past the end of the wire and fail.
    Bytes wire = {2, 0xFF};
    KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
    ASSERT_EQ(0, attached<RFBDecoderHextile>(screen, source)->decode(bpp24, 0, 0, 16, 16));
    EXPECT_EQ(2u, bytesConsumed(source));
}

TEST(RFBDecoderHextile, TruncatedTilesAndRectanglesPastTheEdgeFail) {
    Format f = format32();
    Screen screen(f.framebufferFormat, 32, 32);
    // A raw tile of 16 x 16 at 32 bits needs 1024 bytes after its first byte, and only two are
    // there.
    Bytes wire = {1, 0, 0};
    KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
    KSmartPtr<RFBDecoderHextile> decoder = attached<RFBDecoderHextile>(screen, source);
    // 20 + 16 = 36 goes past the 32-pixel framebuffer. The refusal comes before anything is read,
    // which leaves the wire whole for the second call.
    EXPECT_EQ(KResultFBInvalidMessage, decoder->decode(f.pixelFormat, 20, 20, 16, 16));
    EXPECT_EQ(0u, bytesConsumed(source));
    EXPECT_LT(decoder->decode(f.pixelFormat, 0, 0, 16, 16), 0);
    EXPECT_TRUE(untouched(screen));
}

// The frame buffer's lock is held for the rectangle, but not while the next tile's bytes are
// awaited: what arrived is painted, and the renderer may take the lock while the server is slow.
TEST(RFBDecoderHextile, TheFramebufferIsFreeWhileARectangleWaitsForItsNextTile) {
    Format f = format32();
    Screen screen(f.framebufferFormat, 32, 16);
    Bytes first;
    appendU8(first, RFBDecoderHextile::subencodingBackgroundSpecified);
    appendPixel(first, f, 0x00112233);
    KSmartPtr<ScriptedInputStream> scripted = kNew<ScriptedInputStream>();
    scripted->addBytes(std::string(first.begin(), first.end()));
    scripted->addRead(KResultNoData);
    scripted->blockUntilCancelled = true;
    KSmartPtr<RFBNetworkSource> source = RFBNetworkSource::sourceWithStream(scripted.get());
    KSmartPtr<RFBDecoderHextile> decoder = attached<RFBDecoderHextile>(screen, source);
    KResult result = KResultOK;
    std::thread reader([&] { result = decoder->decode(f.pixelFormat, 0, 0, 32, 16); });
    // Waits at most 3000 x 10 ms, about 30 seconds, for the reader to reach its blocking read;
    // checking earlier could find the first tile not yet painted.
    for (int i = 0; i < 3000 && !scripted->waitStarted(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(scripted->waitStarted());
    // Must succeed while decode() is still waiting on the other thread; holding the lock also
    // keeps the two pixel reads below apart from any painting.
    EXPECT_TRUE(screen.framebuffer->mutex().tryLock());
    EXPECT_EQ(screen.word(15, 15), expectedWord(f, 0x00112233));
    EXPECT_EQ(screen.word(16, 0), screen.sentinelWord());
    screen.framebuffer->mutex().unlock();
    // Ends the blocked read; without it the join below would never return.
    source->cancel();
    reader.join();
    // Read only after the join, since the reader thread writes it.
    EXPECT_EQ(result, KResultCancelled);
}

}  // namespace
