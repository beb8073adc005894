/*
 * Runs encoded bytes through a network source into the raw and MVS rectangle decoders and checks
 * the returned result, the pixels on the screen and the number of bytes taken. The tests build the
 * bytes first, put a source over them, hand source and layer to a fresh decoder and then call
 * decode with a rectangle. The byte count matters because rectangles follow one another on the
 * stream without a separator, so one byte too many would shift what comes next.
 */
#include "RFBDecoderMVS.h"
#include "RFBDecoderRaw.h"
#include "RFBTestEncoder.h"

using namespace rfbtest;

namespace {

TEST(RFBDecoderRaw, DecodesEveryPixelFormat) {
    for (const Format& f : allFormats()) {
        Screen screen(f.framebufferFormat, 40, 30);
        Picture p = makePicture(f, 23, 17);
        Bytes wire = encodeRaw(f, p);
        Picture q = makePicture(f, 5, 4, 9);
        // The second picture follows the first directly, so it decodes correctly just when the
        // first call stops at its own last byte. It also touches the screen's far corner: 35 + 5 =
        // 40 and 26 + 4 = 30.
        append(wire, encodeRaw(f, q));
        KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
        KSmartPtr<RFBDecoderRaw> decoder = kNew<RFBDecoderRaw>();
        decoder->setSourceAndLayer(source, screen.layer);
        ASSERT_EQ(0, decoder->decode(f.pixelFormat, 3, 2, 23, 17)) << f.name;
        ASSERT_EQ(0, decoder->decode(f.pixelFormat, 35, 26, 5, 4)) << f.name;
        EXPECT_TRUE(matches(screen, f, p, 3, 2));
        EXPECT_TRUE(matches(screen, f, q, 35, 26));
        EXPECT_EQ(wire.size(), bytesConsumed(source));
    }
}

TEST(RFBDecoderRaw, EmptyRectanglesAndOtherDepthsReadNothing) {
    Format f = format32();
    Screen screen(f.framebufferFormat, 8, 8);
    Bytes wire(64, 0xAB);
    KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
    KSmartPtr<RFBDecoderRaw> decoder = kNew<RFBDecoderRaw>();
    decoder->setSourceAndLayer(source, screen.layer);
    EXPECT_EQ(0, decoder->decode(f.pixelFormat, 0, 0, 0, 5));
    EXPECT_EQ(0, decoder->decode(f.pixelFormat, 2, 2, 5, 0));
    RFBPixelFormat bpp24 = f.pixelFormat;
    bpp24.bitsPerPixel = 24;
    EXPECT_EQ(KResultFBUnsupportedDepth, decoder->decode(bpp24, 0, 0, 2, 2));
    EXPECT_EQ(0u, bytesConsumed(source));
    EXPECT_TRUE(untouched(screen));
}

TEST(RFBDecoderRaw, HostileRectanglesFailBeforeWriting) {
    Format f = format32();
    // On an 8 by 8 screen, 5 + 4 = 9 passes the right edge and 7 + 2 = 9 the bottom. 65535 squared
    // times 4 bytes is 17179344900, more than 32 bits hold. The last case starts left of the
    // screen.
    struct Case {
        int64_t x, y, w, h;
    } cases[] = {{5, 0, 4, 1}, {0, 7, 1, 2}, {0, 0, 65535, 65535}, {-1, 0, 1, 1}};
    for (const Case& c : cases) {
        Screen screen(f.framebufferFormat, 8, 8);
        // 64 bytes cover the small cases, so their failure comes from the rectangle and not from
        // missing data.
        Bytes wire(4 * 16, 0x11);
        KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
        KSmartPtr<RFBDecoderRaw> decoder = kNew<RFBDecoderRaw>();
        decoder->setSourceAndLayer(source, screen.layer);
        EXPECT_EQ(KResultFBInvalidMessage, decoder->decode(f.pixelFormat, c.x, c.y, c.w, c.h));
        EXPECT_EQ(0u, bytesConsumed(source));
        EXPECT_TRUE(untouched(screen));
    }
}

TEST(RFBDecoderRaw, TruncatedDataFailsWithTheReadResult) {
    Format f = format16();
    Screen screen(f.framebufferFormat, 8, 8);
    // A 4 by 4 rectangle at two bytes a pixel needs 32 bytes. Ten hold one row and one pixel more,
    // yet not even the complete row may reach the screen.
    Bytes wire(10, 0x22);
    KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
    KSmartPtr<RFBDecoderRaw> decoder = kNew<RFBDecoderRaw>();
    decoder->setSourceAndLayer(source, screen.layer);
    EXPECT_LT(decoder->decode(f.pixelFormat, 0, 0, 4, 4), 0);
    EXPECT_TRUE(untouched(screen));
}

TEST(RFBDecoderMVS, FramesThePacketAndRefusesOversizedOnes) {
    Format f = format32();
    Screen screen(f.framebufferFormat, 8, 8);
    Bytes wire;
    appendU32(wire, 100000001);
    KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
    KSmartPtr<RFBDecoderMVS> decoder = kNew<RFBDecoderMVS>();
    decoder->setSourceAndLayer(source, screen.layer);
    // The refused depth must leave the length unread, because the next call on the same source
    // still needs it.
    EXPECT_EQ(KResultFBUnsupportedDepth, decoder->decode(format16().pixelFormat, 0, 0, 8, 8));
    EXPECT_EQ(0u, bytesConsumed(source));
    EXPECT_EQ(KResultFBInvalidMessage, decoder->decode(f.pixelFormat, 0, 0, 8, 8));
    EXPECT_EQ(4u, bytesConsumed(source));
}

// Full-width rectangles read straight into the framebuffer in one piece, wide ones row by row,
// narrow ones through the scratch area; all land exactly in their rectangle.
TEST(RFBDecoderRaw, FullWidthWideAndNarrowRectanglesLandExactly) {
    // The first case spans all 1104 columns, the second ends at 70 + 1030 = 1100 and leaves four
    // free on the right, the third ends at 1101 + 3 = 1104.
    struct Case {
        const char* what;
        int64_t x, y, w, h;
    } cases[] = {
        {"full width", 0, 1, 1104, 3},
        {"wide", 70, 2, 1030, 3},
        {"narrow at the right edge", 1101, 9, 3, 2},
    };
    for (const Format& f : allFormats())
        for (const Case& c : cases) {
            Screen screen(f.framebufferFormat, 1104, 12);
            Picture p = makePicture(f, c.w, c.h);
            Bytes wire = encodeRaw(f, p);
            KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
            KSmartPtr<RFBDecoderRaw> decoder = kNew<RFBDecoderRaw>();
            decoder->setSourceAndLayer(source, screen.layer);
            ASSERT_EQ(0, decoder->decode(f.pixelFormat, c.x, c.y, c.w, c.h)) << f.name << " " << c.what;
            EXPECT_TRUE(matches(screen, f, p, c.x, c.y)) << f.name << " " << c.what;
            EXPECT_TRUE(untouchedOutside(screen, c.x, c.y, c.w, c.h)) << f.name << " " << c.what;
            EXPECT_EQ(wire.size(), bytesConsumed(source)) << f.name << " " << c.what;
        }
}

TEST(RFBDecoderRaw, TruncatedFullWidthDataFailsAndStaysInItsRectangle) {
    Format f = format32();
    Screen screen(f.framebufferFormat, 16, 8);
    // Two full rows of 64 bytes and 6 bytes of the third, where four rows need 256.
    Bytes wire(16 * 4 * 2 + 6, 0x22);
    KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
    KSmartPtr<RFBDecoderRaw> decoder = kNew<RFBDecoderRaw>();
    decoder->setSourceAndLayer(source, screen.layer);
    EXPECT_EQ(KResultEndOfStream, decoder->decode(f.pixelFormat, 0, 2, 16, 4));
    // Rows read straight into the frame buffer may already be there when the data ends, so just
    // the surroundings must be unchanged.
    EXPECT_TRUE(untouchedOutside(screen, 0, 2, 16, 4));
}

}  // namespace
