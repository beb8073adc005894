/*
 * Builds compressed server messages, runs them through the Zlib and ZlibHex decoders, and compares
 * the painted screen and the result code with what was encoded. Bytes flow one way: pixels or
 * hand-made bodies are deflated, framed with a length, appended to a wire, wrapped in a source and
 * read back by decode. A Deflater and its decoder each hold one zlib stream that runs on across
 * rectangles, so decode calls must follow the order in which the packets were appended, on the
 * same decoder. The sol-mono-zip bodies are the exception: they are compressed with zlibWhole,
 * apart from any Deflater.
 */
#include "RFBDecoderZlib.h"
#include "RFBDecoderZlibHex.h"
#include "RFBTestEncoder.h"

using namespace rfbtest;

namespace {

// Creates a new decoder on each call, and with it a new inflate state. A test that continues a
// stream must therefore keep the returned pointer for all its rectangles; calling decode directly
// on the result suits only a wire that starts its own stream.
KSmartPtr<RFBDecoderZlib> attachedZlib(Screen& screen, RFBNetworkSource* source, int32_t mode) {
    KSmartPtr<RFBDecoderZlib> decoder = kNew<RFBDecoderZlib>();
    decoder->setSourceAndLayer(source, screen.layer);
    decoder->setMode(mode);
    return decoder;
}

TEST(RFBDecoderZlib, StandardRectanglesContinueOneStreamInEveryPixelFormat) {
    for (const Format& f : allFormats()) {
        Screen screen(f.framebufferFormat, 100, 100);
        Picture a = makePicture(f, 60, 45);
        Picture b = makePicture(f, 33, 50, 5);
        Picture c = makePicture(f, 10, 3, 6);
        Deflater deflater;
        Bytes wire = lengthPrefixed(deflater.compress(encodeRaw(f, a)));
        // More compressed data than the rows take: the rest is drained, the stream stays in step.
        Bytes extra = encodeRaw(f, b);
        // The filler follows the 33 x 50 rows inside the same compressed packet, so the rectangle
        // is complete before its data is.
        extra.insert(extra.end(), 300, 0x77);
        append(wire, lengthPrefixed(deflater.compress(extra)));
        // This third packet is what exposes a decoder that stops at the last row of b: its deflate
        // data continues after the 300 filler bytes and would not inflate to c if they had been
        // skipped.
        append(wire, lengthPrefixed(deflater.compress(encodeRaw(f, c))));
        KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
        KSmartPtr<RFBDecoderZlib> decoder = attachedZlib(screen, source, RFBDecoderZlib::modeStandard);
        ASSERT_EQ(0, decoder->decode(f.pixelFormat, 0, 0, 60, 45)) << f.name;
        ASSERT_EQ(0, decoder->decode(f.pixelFormat, 67, 50, 33, 50)) << f.name;
        ASSERT_EQ(0, decoder->decode(f.pixelFormat, 2, 90, 10, 3)) << f.name;
        EXPECT_TRUE(matches(screen, f, a, 0, 0));
        EXPECT_TRUE(matches(screen, f, b, 67, 50));
        EXPECT_TRUE(matches(screen, f, c, 2, 90));
        // Equality means that no packet left bytes behind, not even the one with the filler, and
        // that nothing was read beyond the last one.
        EXPECT_EQ(wire.size(), bytesConsumed(source));
    }
}

TEST(RFBDecoderZlib, SixteenBitRowsIntoAThirtyTwoBitFramebufferAreWidened) {
    Format f = format16();
    Screen screen(KBitmapFormatRGBA32, 4, 1);
    Deflater deflater;
    Bytes raw;
    for (uint32_t v : {0xFFFFu, 0xF800u, 0x07E0u, 0x001Fu})
        appendPixel(raw, f, v);
    Bytes wire = lengthPrefixed(deflater.compress(raw));
    KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
    ASSERT_EQ(0, attachedZlib(screen, source, RFBDecoderZlib::modeStandard)->decode(f.pixelFormat, 0, 0, 4, 1));
    EXPECT_EQ(0xFFFFFFFFu, screen.word(0, 0));
    // A 32-bit word here has red in its low byte and opaque alpha in its top byte. So 0xF800,
    // which is five full red bits and no green or blue, reads back as 0xFF0000FF, and the pure
    // blue 0x001F as 0xFFFF0000.
    EXPECT_EQ(0xFF0000FFu, screen.word(1, 0));
    EXPECT_EQ(0xFF00FF00u, screen.word(2, 0));
    EXPECT_EQ(0xFFFF0000u, screen.word(3, 0));
}

TEST(RFBDecoderZlib, MonochromeAndGreyModes) {
    Format f = format32();
    Screen screen(KBitmapFormatRGBA32, 20, 10);
    Deflater deflater;
    // 10 x 2 monochrome: rows of 2 bytes, most significant bit first.
    Bytes mono = {0xA0, 0x40, 0x00, 0xC0};
    Bytes wire = lengthPrefixed(deflater.compress(mono));
    // Compressed by the same Deflater, so this packet has no zlib header of its own and can only
    // be read by the decoder that read the first one.
    append(wire, lengthPrefixed(deflater.compress({0x80, 0x00, 0x00, 0x40})));
    // The grey packet goes to a new decoder further down, which expects a stream from its
    // beginning, hence a second Deflater.
    Deflater greyDeflater;
    // 3 x 2 grey: rows of 2 bytes, high nibble first.
    Bytes grey = {0xF0, 0x80, 0x12, 0x30};
    Bytes greyWire = lengthPrefixed(greyDeflater.compress(grey));

    KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
    KSmartPtr<RFBDecoderZlib> decoder = attachedZlib(screen, source, RFBDecoderZlib::modeMono);
    ASSERT_EQ(0, decoder->decode(f.pixelFormat, 0, 0, 10, 2));
    // A set bit paints white and a clear bit black, whatever the 32-bit pixel format passed to
    // decode. Row 0 is 0xA0 0x40, bits 10100000 01000000: pixels 0, 2 and 9 are white. The last
    // six bits of each row only pad it to a whole byte.
    EXPECT_EQ(0xFFFFFFFFu, screen.word(0, 0));
    EXPECT_EQ(0xFF000000u, screen.word(1, 0));
    EXPECT_EQ(0xFFFFFFFFu, screen.word(2, 0));
    EXPECT_EQ(0xFFFFFFFFu, screen.word(9, 0));
    EXPECT_EQ(0xFFFFFFFFu, screen.word(8, 1));
    EXPECT_EQ(0xFF000000u, screen.word(7, 1));
    ASSERT_EQ(0, decoder->decode(f.pixelFormat, 10, 5, 10, 2)) << "the stream goes on";
    EXPECT_EQ(0xFFFFFFFFu, screen.word(10, 5));
    // The last byte, 0x40, is the second byte of row 1; its set bit is pixel 8 + 1 = 9, which
    // lands at x = 10 + 9 and y = 5 + 1.
    EXPECT_EQ(0xFFFFFFFFu, screen.word(19, 6));

    KSmartPtr<RFBNetworkSource> greySource = sourceOver(greyWire);
    ASSERT_EQ(0, attachedZlib(screen, greySource, RFBDecoderZlib::modeGray4)->decode(f.pixelFormat, 0, 8, 3, 2));
    // 4-bit levels widened by repetition: 15 is white.
    EXPECT_EQ(0xFFFFFFFFu, screen.word(0, 8));
    EXPECT_EQ(0xFF000000u, screen.word(1, 8));
    // The first row, 0xF0 0x80, holds the levels 15, 0 and 8 and one padding nibble. Level 8
    // becomes 0x88 in each colour channel.
    EXPECT_EQ(0xFF888888u, screen.word(2, 8));
    EXPECT_EQ(0xFF111111u, screen.word(0, 9));
    EXPECT_EQ(0xFF222222u, screen.word(1, 9));
    EXPECT_EQ(0xFF333333u, screen.word(2, 9));
}

TEST(RFBDecoderZlib, BigEndian555WordsBecome565) {
    Format f = format16();
    for (int32_t fbFormat : {KBitmapFormatRGB565, KBitmapFormatRGBA32}) {
        Screen screen(fbFormat, 3, 1);
        Deflater deflater;
        // The words are 0x7FFF, 0x7C00 and 0x001F, high byte first. This mode reads them that way
        // even though the pixel format passed in is the little-endian 16-bit one.
        Bytes words = {0x7F, 0xFF, 0x7C, 0x00, 0x00, 0x1F};
        Bytes wire = lengthPrefixed(deflater.compress(words));
        KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
        ASSERT_EQ(0, attachedZlib(screen, source, RFBDecoderZlib::modeRGB555)->decode(f.pixelFormat, 0, 0, 3, 1));
        if (fbFormat == KBitmapFormatRGB565) {
            // Green grows from five bits to six by a shift, which leaves its lowest bit clear: 31
            // becomes 62, so full white turns into 0xF800 + 0x07C0 + 0x001F = 0xFFDF and not
            // 0xFFFF.
            EXPECT_EQ(0xFFDFu, screen.word(0, 0));
            EXPECT_EQ(0xF800u, screen.word(1, 0));
            EXPECT_EQ(0x001Fu, screen.word(2, 0));
        } else {
            EXPECT_EQ(0xFF0000FFu, screen.word(1, 0));
        }
    }
}

// The sol-mono-zip body of one sub-rectangle.
void appendSolHeader(Bytes& out, uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t type) {
    // The header takes 12 bytes: four 16-bit fields and a 32-bit type. What follows it depends on
    // the type, so the caller must append the matching payload before the next header.
    appendU16(out, x);
    appendU16(out, y);
    appendU16(out, w);
    appendU16(out, h);
    appendU32(out, type);
}

TEST(RFBDecoderZlib, SolMonoZipSubrectanglesOfEveryType) {
    for (const Format& f : {format8(), format16(), format32()}) {
        Screen screen(f.framebufferFormat, 32, 16);
        const uint32_t red = wireValue(f, 255, 0, 0), blue = wireValue(f, 0, 0, 255),
                       white = wireValue(f, 255, 255, 255);
        Bytes body;
        appendSolHeader(body, 0, 0, 4, 4, RFBDecoderZlib::solidSubrectangle);
        appendPixel(body, f, red);
        appendSolHeader(body, 4, 0, 3, 3, 0x12345678);  // unknown: nothing follows
        appendSolHeader(body, 4, 0, 3, 3, RFBDecoderZlib::twoColourSubrectangle);
        // Nine pixels get a 16-byte mask here and four pixels an 8-byte one below: the pixel count
        // rounded up to a multiple of eight, taken as bytes. The colours come after the whole
        // mask, so a shorter one would shift everything behind it.
        Bytes mask(16, 0);
        // Bits count from the least significant one. In a sub-rectangle 3 wide, pixel 4 is column
        // 1 of row 1, so it lands at (5, 1). Clear bits take the first colour, blue, and set bits
        // the second, white.
        mask[0] = 0x11;  // pixels 0 and 4
        append(body, mask);
        appendPixel(body, f, blue);
        appendPixel(body, f, white);
        appendSolHeader(body, 8, 0, 2, 2, RFBDecoderZlib::maskedSubrectangle);
        Bytes mask2(8, 0);
        mask2[0] = 0x09;  // pixels 0 and 3
        append(body, mask2);
        // A masked sub-rectangle carries one pixel value for each set bit, in pixel order: white
        // for pixel 0 at (8, 0) and red for pixel 3 at (9, 1).
        appendPixel(body, f, white);
        appendPixel(body, f, red);
        appendSolHeader(body, 10, 10, 2, 1, RFBDecoderZlib::rawSubrectangle);
        appendPixel(body, f, blue);
        appendPixel(body, f, red);
        Bytes z = zlibWhole(body);
        Bytes wire = lengthPrefixed(z);
        KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
        KSmartPtr<RFBDecoderZlib> decoder = attachedZlib(screen, source, RFBDecoderZlib::modeSolMonoZip);
        // x = 5 sub-rectangles, y + 65536 width = the inflated size.
        ASSERT_EQ(0, decoder->decode(f.pixelFormat, 5, int64_t(body.size()), 0, 0)) << f.name;
        // Compares one screen word with a wire value converted to the framebuffer's format. For
        // 32-bit pixels the top byte is masked off, since it holds no colour.
        auto is = [&](int64_t x, int64_t y, uint32_t v) {
            uint32_t got = screen.word(x, y);
            if (f.pixelFormat.bitsPerPixel == 32)
                got &= 0xFFFFFF;
            return got == expectedWord(f, v);
        };
        EXPECT_TRUE(is(3, 3, red)) << f.name;
        EXPECT_TRUE(is(4, 0, white)) << f.name;
        EXPECT_TRUE(is(5, 0, blue)) << f.name;
        EXPECT_TRUE(is(5, 1, white)) << f.name;
        EXPECT_TRUE(is(8, 0, white)) << f.name;
        // Pixel 1 of the masked sub-rectangle has a clear bit, so the framebuffer must keep what
        // it held before.
        EXPECT_EQ(screen.sentinelWord(), screen.word(9, 0)) << f.name;
        EXPECT_TRUE(is(9, 1, red)) << f.name;
        EXPECT_TRUE(is(10, 10, blue)) << f.name;
        EXPECT_TRUE(is(11, 10, red)) << f.name;
        EXPECT_EQ(wire.size(), bytesConsumed(source));
    }
}

TEST(RFBDecoderZlib, SolMonoZipLargerThanAnnouncedIsDroppedAndOutsideTheScreenFails) {
    Format f = format32();
    Bytes body;
    appendSolHeader(body, 0, 0, 4, 4, RFBDecoderZlib::rawSubrectangle);
    // A 4 x 4 raw sub-rectangle at four bytes a pixel needs exactly these 64 bytes, which makes
    // the whole body 12 + 64 = 76 bytes.
    body.insert(body.end(), 64, 0x44);
    {
        Screen screen(f.framebufferFormat, 16, 16);
        Bytes wire = lengthPrefixed(zlibWhole(body));
        KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
        // Announced size 0: the body does not fit in 0 + 500 bytes... it does (76), so announce
        // nothing and pad the body beyond 500.
        Bytes big = body;
        big.insert(big.end(), 600, 0);
        Bytes bigWire = lengthPrefixed(zlibWhole(big));
        KSmartPtr<RFBNetworkSource> bigSource = sourceOver(bigWire);
        // An oversized body, 676 bytes here, is not an error: decode returns 0 and paints nothing,
        // although the sub-rectangle at its start is well formed.
        EXPECT_EQ(0,
                  attachedZlib(screen, bigSource, RFBDecoderZlib::modeSolMonoZip)->decode(f.pixelFormat, 1, 0, 0, 0));
        EXPECT_TRUE(untouched(screen));
    }
    {
        Screen screen(f.framebufferFormat, 16, 16);
        Bytes outside;
        // The sub-rectangle would end at 14 + 4 = 18 on a screen of 16. It is refused as a whole,
        // so even the 2 x 2 pixels that would fit stay unpainted.
        appendSolHeader(outside, 14, 14, 4, 4, RFBDecoderZlib::rawSubrectangle);
        outside.insert(outside.end(), 64, 0x44);
        Bytes wire = lengthPrefixed(zlibWhole(outside));
        KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
        EXPECT_EQ(KResultFBInvalidMessage, attachedZlib(screen, source, RFBDecoderZlib::modeSolMonoZip)
                                               ->decode(f.pixelFormat, 1, int64_t(outside.size()), 0, 0));
        EXPECT_TRUE(untouched(screen));
    }
    {
        Screen screen(f.framebufferFormat, 16, 16);
        Bytes wire = lengthPrefixed(zlibWhole(body));
        KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
        // Two sub-rectangles announced, one sent: the second header runs past the inflated bytes.
        EXPECT_EQ(KResultFBInvalidMessage, attachedZlib(screen, source, RFBDecoderZlib::modeSolMonoZip)
                                               ->decode(f.pixelFormat, 2, int64_t(body.size()), 0, 0));
    }
}

TEST(RFBDecoderZlib, HostilePacketsFailCleanly) {
    Format f = format32();
    struct Case {
        const char* what;
        int32_t mode;
        // Also selects the input: empty stands for ten compressed bytes, a single byte for three
        // compressed bytes, and anything longer is sent as it is. Both short forms are valid zlib
        // but too small for 8 x 8 pixels, which need 256 bytes in standard mode, 128 in the 555
        // mode and 8 in mono.
        Bytes z;
        KResult want;
    } cases[] = {
        {"rows end early", RFBDecoderZlib::modeStandard, {}, -1001},
        {"not zlib", RFBDecoderZlib::modeStandard, {9, 9, 9, 9, 9, 9}, -130},
        {"mono short", RFBDecoderZlib::modeMono, {1}, -130},
        {"1002 rows end early", RFBDecoderZlib::modeRGB555, {}, -1001},
    };
    for (Case& c : cases) {
        Deflater deflater;
        if (c.z.empty())
            c.z = deflater.compress(Bytes(10, 1));
        else if (c.z.size() == 1)
            c.z = deflater.compress(Bytes(3, 1));
        Screen screen(f.framebufferFormat, 16, 16);
        Bytes wire = lengthPrefixed(c.z);
        KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
        // The 555 mode is paired with a 16-bit pixel format; the other modes here use the 32-bit
        // one.
        RFBPixelFormat pf = c.mode == RFBDecoderZlib::modeRGB555 ? format16().pixelFormat : f.pixelFormat;
        EXPECT_EQ(c.want, attachedZlib(screen, source, c.mode)->decode(pf, 4, 4, 8, 8)) << c.what;
        // Only the outside is checked, because rows decoded before the data ran out may already be
        // on the screen.
        EXPECT_TRUE(untouchedOutside(screen, 4, 4, 8, 8)) << c.what;
    }
    Screen screen(f.framebufferFormat, 16, 16);
    Bytes wire;
    appendU32(wire, 0x7FFFFFFF);
    KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
    EXPECT_EQ(KResultFBInvalidMessage,
              attachedZlib(screen, source, RFBDecoderZlib::modeStandard)->decode(f.pixelFormat, 0, 0, 8, 8));
    // The rectangle is 17 pixels wide on a screen of 16, so its bounds alone must make it fail.
    // The wire holds nothing but the one length.
    EXPECT_EQ(KResultFBInvalidMessage,
              attachedZlib(screen, source, RFBDecoderZlib::modeMono)->decode(f.pixelFormat, 0, 0, 17, 8));
    EXPECT_EQ(-1, attachedZlib(screen, source, 9)->decode(f.pixelFormat, 0, 0, 8, 8));
}

// The session's stream begins with a two-byte zlib header, which may arrive a byte at a time.
TEST(RFBDecoderZlib, StreamHeaderSplitAcrossRectangles) {
    Format f = format32();
    Screen screen(f.framebufferFormat, 16, 16);
    Picture a = makePicture(f, 8, 8);
    Deflater deflater;
    const Bytes z = deflater.compress(encodeRaw(f, a));
    // An empty rectangle carries the first byte only; the next one the rest.
    Bytes wire = lengthPrefixed(Bytes(z.begin(), z.begin() + 1));
    append(wire, lengthPrefixed(Bytes(z.begin() + 1, z.end())));
    KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
    KSmartPtr<RFBDecoderZlib> decoder = attachedZlib(screen, source, RFBDecoderZlib::modeStandard);
    // An empty rectangle still has a packet to read. The decoder must take its single byte and
    // remember it, because the second header byte arrives only with the next call.
    ASSERT_EQ(0, decoder->decode(f.pixelFormat, 0, 0, 0, 0));
    EXPECT_TRUE(untouched(screen));
    ASSERT_EQ(0, decoder->decode(f.pixelFormat, 4, 4, 8, 8));
    EXPECT_TRUE(matches(screen, f, a, 4, 4));
    EXPECT_EQ(wire.size(), bytesConsumed(source));
}

TEST(RFBDecoderZlib, BadStreamHeadersFailTheRectangle) {
    Format f = format32();
    Picture a = makePicture(f, 8, 8);
    Deflater deflater;
    const Bytes z = deflater.compress(encodeRaw(f, a));
    // Each header passes zlib's check bits unless that is the fault shown.
    struct Case {
        const char* what;
        // The two header bytes. Read as one big-endian number they must divide by 31: 0x7820 is
        // 30752 = 31 * 992, while 0x789D leaves 1. The low nibble of the first byte is the method,
        // 8 for deflate; its high nibble plus 8 is the base-2 logarithm of the window, so 0x88
        // asks for 2^16 bytes. Bit 0x20 of the second byte announces a preset dictionary.
        uint8_t cmf, flg;
    } cases[] = {
        {"check bits", 0x78, 0x9D},
        {"compression method 9", 0x79, 0x18},
        {"window of 64 KiB", 0x88, 0x1C},
        {"preset dictionary", 0x78, 0x20},
    };
    for (const Case& c : cases)
        ASSERT_EQ(c.flg != 0x9D, (c.cmf * 256 + c.flg) % 31 == 0) << c.what;
    for (const Case& c : cases) {
        Bytes bad = {c.cmf, c.flg};
        if (c.flg & 0x20)
            bad.insert(bad.end(), {0, 0, 0, 1});  // the dictionary's id
        // The deflate data after the header is the intact original, so the header is the only
        // cause for a failure.
        bad.insert(bad.end(), z.begin() + 2, z.end());
        for (int32_t mode : {RFBDecoderZlib::modeStandard, RFBDecoderZlib::modeMono}) {
            Screen screen(f.framebufferFormat, 16, 16);
            Bytes wire;
            if (mode == RFBDecoderZlib::modeStandard) {
                // The first byte alone in an empty rectangle, the rest in the next: the fault
                // shows once the second byte is there.
                wire = lengthPrefixed(Bytes(bad.begin(), bad.begin() + 1));
                append(wire, lengthPrefixed(Bytes(bad.begin() + 1, bad.end())));
            } else {
                wire = lengthPrefixed(bad);
            }
            KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
            KSmartPtr<RFBDecoderZlib> decoder = attachedZlib(screen, source, mode);
            if (mode == RFBDecoderZlib::modeStandard) {
                // This succeeds even for 0x79 and 0x88, where the first byte is already wrong: the
                // header is judged once both bytes are there.
                ASSERT_EQ(0, decoder->decode(f.pixelFormat, 0, 0, 0, 0)) << c.what;
                EXPECT_EQ(KResultZlibError, decoder->decode(f.pixelFormat, 4, 4, 8, 8)) << c.what;
            } else {
                // One mono row of 8 pixels needs a single byte, far less than the stream holds, so
                // a shortage of data cannot be what fails here.
                EXPECT_EQ(KResultZlibError, decoder->decode(f.pixelFormat, 4, 4, 8, 1)) << c.what;
            }
            EXPECT_TRUE(untouched(screen)) << c.what;
        }
    }
}

TEST(RFBDecoderZlibHex, DecodesEveryPixelFormatOnBothStreams) {
    for (const Format& f : allFormats()) {
        Screen screen(f.framebufferFormat, 100, 100);
        Picture a = makePicture(f, 70, 61);
        Picture b = makePicture(f, 20, 30, 8);
        HextileState state;
        // Raw tiles and hextile tiles are compressed as two separate streams. Both, like the
        // hextile state, are carried from a to b, so one decoder must read the two rectangles in
        // this order.
        Deflater rawStream, hextileStream;
        Bytes wire = encodeZlibHex(f, a, state, rawStream, hextileStream);
        append(wire, encodeZlibHex(f, b, state, rawStream, hextileStream));
        KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
        KSmartPtr<RFBDecoderZlibHex> decoder = kNew<RFBDecoderZlibHex>();
        decoder->setSourceAndLayer(source, screen.layer);
        ASSERT_EQ(0, decoder->decode(f.pixelFormat, 0, 0, 70, 61)) << f.name;
        ASSERT_EQ(0, decoder->decode(f.pixelFormat, 80, 70, 20, 30)) << f.name;
        EXPECT_TRUE(matches(screen, f, a, 0, 0));
        EXPECT_TRUE(matches(screen, f, b, 80, 70));
        EXPECT_EQ(wire.size(), bytesConsumed(source));
    }
}

TEST(RFBDecoderZlibHex, CompressedBodiesAreReadOnlyWithinTheirBytes) {
    Format f = format16();
    struct Case {
        const char* what;
        Bytes body;
        // Hextile subencoding bits: 2 means a background colour follows, 4 a foreground colour, 8
        // a count of subrectangles. Bit 64, added when the wire is built, marks the body as
        // compressed.
        uint8_t sub;
        KResult want;
    } cases[] = {
        {"subrectangles without colour use the foreground", {0x34, 0x12, 0xCD, 0xAB, 1, 0x11, 0x00}, 2 | 4 | 8, 0},
        {"the count promises more records than were inflated", {0x34, 0x12, 5, 0x00, 0x00}, 2 | 8, -1001},
        {"the background runs past the inflated bytes", {0x34}, 2, -1001},
        // From the tile's last column two pixels wide: the one inside the framebuffer is painted.
        {"a subrectangle past the framebuffer's edge is clipped", {0x34, 0x12, 1, 0xF0, 0x10}, 2 | 8, 0},
    };
    for (const Case& c : cases) {
        Screen screen(f.framebufferFormat, 32, 32);
        Deflater deflater;
        Bytes z = deflater.compress(c.body);
        // A compressed tile is its subencoding byte, a 16-bit length and the zlib data, with no
        // 32-bit length in front of the rectangle.
        Bytes wire = {uint8_t(c.sub | 64)};
        appendU16(wire, uint32_t(z.size()));
        append(wire, z);
        KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
        KSmartPtr<RFBDecoderZlibHex> decoder = kNew<RFBDecoderZlibHex>();
        decoder->setSourceAndLayer(source, screen.layer);
        EXPECT_EQ(c.want, decoder->decode(f.pixelFormat, 16, 16, 16, 16)) << c.what;
        EXPECT_TRUE(untouchedOutside(screen, 16, 16, 16, 16)) << c.what;
        if (c.want == 0 && (c.sub & 4)) {
            // The record 0x11 0x00 means position (1, 1) and size 1 x 1, as width and height are
            // stored less one. From the tile's origin at 16 that is (17, 17), painted in the
            // foreground 0xABCD; its neighbour keeps the background.
            EXPECT_EQ(0xABCDu, screen.word(17, 17)) << c.what;
            EXPECT_EQ(0x1234u, screen.word(18, 18)) << c.what;
        } else if (c.want == 0) {
            // The record 0xF0 0x10 starts at column 15 and is 2 wide, covering x = 31 and x = 32
            // on a screen of 32. This body sends no foreground, and the new decoder paints with 0.
            EXPECT_EQ(0u, screen.word(31, 16)) << c.what;
            EXPECT_EQ(0x1234u, screen.word(30, 16)) << c.what;
        }
    }
}

// A server that finishes the stream sends its four-byte trailer in the same piece: the piece is
// taken whole, trailer and all.
TEST(RFBDecoderZlibHex, AFinishedStreamIsTakenWithItsTrailer) {
    Format f = format16();
    Screen screen(f.framebufferFormat, 32, 32);
    Deflater deflater;
    Bytes z = deflater.compress({0x34, 0x12}, Z_FINISH);  // a background only
    Bytes wire = {uint8_t(2 | 64)};
    appendU16(wire, uint32_t(z.size()));
    append(wire, z);
    KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
    KSmartPtr<RFBDecoderZlibHex> decoder = kNew<RFBDecoderZlibHex>();
    decoder->setSourceAndLayer(source, screen.layer);
    ASSERT_EQ(0, decoder->decode(f.pixelFormat, 16, 16, 16, 16));
    EXPECT_EQ(0x1234u, screen.word(16, 16));
    // With a background and no subrectangles the whole 16 x 16 tile has one colour, so its two
    // opposite corners stand for the fill.
    EXPECT_EQ(0x1234u, screen.word(31, 31));
    EXPECT_TRUE(untouchedOutside(screen, 16, 16, 16, 16));
}

}  // namespace
