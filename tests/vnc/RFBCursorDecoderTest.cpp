/*
 * Feeds the two cursor decoders wire bytes built by hand and checks the bitmap, the hotspot and
 * the number of bytes taken. Each test lines up its messages in one buffer, wraps it in a source,
 * gives the decoder that source with the layer of a 4 by 4 screen, and calls decode with the
 * rectangle's values. Where decode is called several times on one source, the messages must stand
 * in the order of the calls. The byte counts matter as much as the pixels, because a decoder that
 * reads too little or too much puts the next message out of step.
 */
#include "RFBDecoderAppleCursor.h"
#include "RFBDecoderCursor.h"
#include "RFBTestEncoder.h"

#include "PeakMemory.h"

using namespace rfbtest;

namespace {

// Reads one 4-byte pixel as the host's word. On a little-endian host red is the low byte and alpha
// the high one: bytes 01 02 03 FF give 0xFF030201. Nothing checks x and y, so they must lie inside
// the bitmap.
uint32_t cursorWord(KBitmap* b, int64_t x, int64_t y) {
    uint32_t v;
    std::memcpy(&v, b->rowPointer(y) + 4 * x, 4);
    return v;
}

TEST(RFBDecoderCursor, RichCursorsInEveryPixelFormatWithTheirMask) {
    for (const Format& f : allFormats()) {
        Screen screen(f.framebufferFormat, 4, 4);
        Picture p = makePicture(f, 11, 7);
        Bytes wire = encodeRaw(f, p);
        // Mask rows of 2 bytes: every pixel visible except column 3 and the last row.
        for (int64_t y = 0; y < 7; ++y) {
            // The highest bit is the leftmost pixel. 0xEF is 1110 1111, whose clear bit is column
            // 3; in 0xE0 the three set bits are columns 8 to 10 and the other five are padding.
            wire.push_back(y == 6 ? 0x00 : 0xEF);
            wire.push_back(y == 6 ? 0x00 : 0xE0);
        }
        KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
        KSmartPtr<RFBDecoderCursor> decoder = kNew<RFBDecoderCursor>(KBitmapFormatRGBA32);
        decoder->setSourceAndLayer(source, screen.layer);
        ASSERT_EQ(0, decoder->decode(f.pixelFormat, 5, 6, 11, 7)) << f.name;
        EXPECT_EQ(5, decoder->hotspot().x);
        EXPECT_EQ(6, decoder->hotspot().y);
        KSmartPtr<KBitmap> bitmap = decoder->cursorBitmap();
        ASSERT_EQ(11, bitmap->size().width);
        ASSERT_EQ(7, bitmap->size().height);
        for (int64_t y = 0; y < 7; ++y)
            for (int64_t x = 0; x < 11; ++x) {
                const uint32_t got = cursorWord(bitmap, x, y);
                // A hidden pixel has to be zero as a whole word; clear alpha with colour left
                // behind would fail.
                if (x == 3 || y == 6) {
                    EXPECT_EQ(0u, got) << f.name << " " << x << "," << y;
                    continue;
                }
                EXPECT_EQ(0xFF000000u, got & 0xFF000000u) << f.name;
                // The cursor is 32-bit whatever the session's depth: compare through a 32-bit word.
                const uint32_t v = p.at(x, y);
                uint32_t want;
                if (f.pixelFormat.bitsPerPixel == 8) {
                    // BGR233 widened by repeating each channel's bits.
                    const uint32_t r = v & 7, g = (v >> 3) & 7, b = v >> 6;
                    // For example, a 3-bit 5 becomes 160 + 20 + 2 = 182, and a 2-bit blue of 2
                    // becomes 2 * 0x55 = 170.
                    want = (r << 5 | r << 2 | r >> 1) | (g << 5 | g << 2 | g >> 1) << 8 | (b * 0x55) << 16;
                } else if (f.pixelFormat.bitsPerPixel == 16) {
                    const uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
                    // The top bits fill the gap below, so 31 becomes 255 and a 6-bit 32 becomes
                    // 130.
                    want = (r << 3 | r >> 2) | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2) << 16;
                } else {
                    want = v;
                }
                EXPECT_EQ(want, got & 0xFFFFFF) << f.name << " " << x << "," << y;
            }
        EXPECT_TRUE(untouched(screen)) << "cursors stay out of the framebuffer";
        // Pixels and mask are both taken to the last byte: at 32 bits per pixel, 308 bytes of
        // pixels and 14 of mask.
        EXPECT_EQ(wire.size(), bytesConsumed(source));
    }
}

// Sixteen-bit cursor pixels are 5-6-5 only on a 5-6-5 framebuffer; on any other they are 5-5-5.
TEST(RFBDecoderCursor, SixteenBitCursorsFollowTheFramebuffersLayout) {
    const uint16_t pixel = 0x7C1F;  // 5-5-5: full red and blue; 5-6-5: red 15, green 32, blue 31
    auto widen5 = [](uint32_t c) { return c << 3 | c >> 2; };
    // The 5-5-5 channels are only shifted up, with zeros below: 31 gives 248, and the whole pixel
    // 0xF800F8. The 5-6-5 value repeats the top bits instead and comes to 0xFF827B.
    const uint32_t as555 = ((pixel >> 10) & 31) << 3 | ((pixel >> 5) & 31) << 11 | (pixel & 31) << 19;
    const uint32_t g6 = (pixel >> 5) & 63;
    const uint32_t as565 = widen5(pixel >> 11) | (g6 << 2 | g6 >> 4) << 8 | widen5(pixel & 31) << 16;
    const struct {
        int32_t framebufferFormat;
        uint32_t want;
    } cases[] = {
        {KBitmapFormatRGB565, as565},
        {KBitmapFormatRGB555, as555},
        {KBitmapFormatRGBA32, as555},
    };
    // The wire bytes and the pixel format passed to decode are the same in every round; only the
    // framebuffer's format changes, so it alone accounts for the different colours.
    for (const auto& c : cases) {
        Screen screen(c.framebufferFormat, 4, 4);
        // The pixel with its low byte first, then a single mask byte whose top bit shows the one
        // pixel.
        Bytes wire = {uint8_t(pixel & 0xFF), uint8_t(pixel >> 8), 0x80};
        KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
        KSmartPtr<RFBDecoderCursor> decoder = kNew<RFBDecoderCursor>(KBitmapFormatRGBA32);
        decoder->setSourceAndLayer(source, screen.layer);
        ASSERT_EQ(0, decoder->decode(format16().pixelFormat, 0, 0, 1, 1)) << c.framebufferFormat;
        EXPECT_EQ(0xFF000000u | c.want, cursorWord(decoder->cursorBitmap(), 0, 0)) << c.framebufferFormat;
    }
}

TEST(RFBDecoderCursor, EmptyAndOversizedCursors) {
    Format f = format32();
    Screen screen(f.framebufferFormat, 4, 4);
    // Left empty on purpose: both calls have to be settled from the size alone, without reading.
    Bytes wire;
    KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
    KSmartPtr<RFBDecoderCursor> decoder = kNew<RFBDecoderCursor>(KBitmapFormatRGBA32);
    decoder->setSourceAndLayer(source, screen.layer);
    // One zero side is enough for an empty cursor. It counts as success and leaves a bitmap of
    // width 0, not a null one.
    EXPECT_EQ(0, decoder->decode(f.pixelFormat, 0, 0, 0, 8));
    EXPECT_EQ(0, decoder->cursorBitmap()->size().width);
    // At 4 bytes a pixel this would be about 16 GiB.
    EXPECT_EQ(KResultFBInvalidMessage, decoder->decode(f.pixelFormat, 0, 0, 65535, 65535));
    EXPECT_EQ(0u, bytesConsumed(source));
}

Bytes appleHeader(uint32_t id) {
    Bytes out;
    appendU32(out, id);
    return out;
}

// Pixels R, G, B, ignored, then the alpha bytes; sync-flushed, not finished, as the server sends.
Bytes appleCursorData(int64_t w, int64_t h, uint32_t seed) {
    Bytes raw;
    // With seed 7, pixel 2 is 14, 9, 7, 0x99. The constant fourth byte would show up in the result
    // if a decoder took it for alpha.
    for (int64_t i = 0; i < w * h; ++i)
        raw.insert(raw.end(), {uint8_t(i * seed), uint8_t(i + seed), uint8_t(seed), 0x99});
    for (int64_t i = 0; i < w * h; ++i)
        raw.push_back(uint8_t(i * 3));
    // A new deflater for each cursor, so each one is a compressed stream that can be read without
    // those before it.
    Deflater d;
    Bytes z = d.compress(raw);
    Bytes out;
    // The length counts the compressed bytes only, not itself.
    appendU32(out, uint32_t(z.size()));
    append(out, z);
    return out;
}

TEST(RFBDecoderAppleCursor, PredefinedCursors) {
    Format f = format32();
    Screen screen(f.framebufferFormat, 4, 4);
    Bytes wire = appleHeader(2);
    append(wire, appleHeader(7));
    append(wire, appleHeader(999));
    KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
    KSmartPtr<RFBDecoderAppleCursor> decoder = kNew<RFBDecoderAppleCursor>(KBitmapFormatRGBA32);
    decoder->setSourceAndLayer(source, screen.layer);
    // The messages here are bare ids, 4 bytes each, sent with an empty rectangle.
    ASSERT_EQ(0, decoder->decode(f.pixelFormat, 0, 0, 0, 0));
    KSmartPtr<KBitmap> b = decoder->cursorBitmap();
    EXPECT_EQ(16, b->size().width);
    EXPECT_EQ(4, decoder->hotspot().x);
    EXPECT_EQ(5, decoder->hotspot().y);
    for (int64_t y = 0; y < 16; ++y)
        for (int64_t x = 0; x < 16; ++x)
            EXPECT_EQ(0u, cursorWord(b, x, y) >> 24) << "transparent";
    // Ids 7 and 999 in turn.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(0, decoder->decode(f.pixelFormat, 0, 0, 0, 0));
        EXPECT_EQ(24, decoder->cursorBitmap()->size().width) << "unknown ids show the arrow";
        EXPECT_EQ(4, decoder->hotspot().x);
    }
    KIntPoint hotspot{0, 0};
    KSmartPtr<KBitmap> arrow = decoder->predefinedCursorBitmap(0, &hotspot);
    ASSERT_NE(nullptr, arrow);
    // The caller gets a bitmap of its own, separate from the one the decoder currently shows.
    EXPECT_NE(decoder->cursorBitmap().get(), arrow.get());
    EXPECT_EQ(24, arrow->size().height);
    EXPECT_EQ(0xFF000000u, cursorWord(arrow, 4, 4)) << "the arrow's tip is its outline";
}

TEST(RFBDecoderAppleCursor, CompressedCursorsAreShownCachedAndReused) {
    Format f = format32();
    Screen screen(f.framebufferFormat, 4, 4);
    Bytes wire = appleHeader(1000);
    append(wire, appleCursorData(5, 3, 7));
    const uint64_t firstLength = wire.size();
    append(wire, appleHeader(1000));  // cached: only the id
    append(wire, appleHeader(1001));  // never cached, length 0
    appendU32(wire, 0);
    append(wire, appleHeader(1002));  // a header but no data
    appendU32(wire, 0);
    KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
    KSmartPtr<RFBDecoderAppleCursor> decoder = kNew<RFBDecoderAppleCursor>(KBitmapFormatRGBA32);
    decoder->setSourceAndLayer(source, screen.layer);
    ASSERT_EQ(0, decoder->decode(f.pixelFormat, 2, 1, 5, 3));
    EXPECT_EQ(firstLength, bytesConsumed(source));
    // An ASSERT in here leaves only the lambda, so the test itself goes on after a failed check.
    auto check = [&](const char* what) {
        KSmartPtr<KBitmap> b = decoder->cursorBitmap();
        ASSERT_EQ(5, b->size().width) << what;
        EXPECT_EQ(2, decoder->hotspot().x) << what;
        EXPECT_EQ(1, decoder->hotspot().y) << what;
        for (int64_t i = 0; i < 15; ++i) {
            // Pixel 2 should be 0x0607090E: red 14, green 9, blue 7, alpha 6. Red is larger than
            // alpha, so colours are expected as sent and not multiplied by it.
            const uint32_t want =
                uint32_t(uint8_t(i * 7)) | uint32_t(uint8_t(i + 7)) << 8 | 7u << 16 | uint32_t(uint8_t(i * 3)) << 24;
            EXPECT_EQ(want, cursorWord(b, i % 5, i / 5)) << what << " pixel " << i;
        }
    };
    check("sent");
    // The rectangle is all zeros this time, so the size and the hotspot 2,1 that check looks for
    // must come from the cache.
    ASSERT_EQ(0, decoder->decode(f.pixelFormat, 0, 0, 0, 0));
    EXPECT_EQ(firstLength + 4, bytesConsumed(source));
    check("cached");
    ASSERT_EQ(0, decoder->decode(f.pixelFormat, 0, 0, 0, 0));
    // Four bytes for the cached id, then eight for id 1001 and its zero length.
    EXPECT_EQ(firstLength + 12, bytesConsumed(source));
    EXPECT_EQ(24, decoder->cursorBitmap()->size().width);
    // A rectangle with a real size does not help when the length is 0: the arrow is shown again.
    ASSERT_EQ(0, decoder->decode(f.pixelFormat, 3, 3, 8, 8));
    EXPECT_EQ(24, decoder->cursorBitmap()->size().width);
    EXPECT_EQ(wire.size(), bytesConsumed(source));
}

// A server can send a new 16 MiB cursor under a new id in a few kilobytes: the cache keeps a
// bounded number and size of them, and the least recently used go first.
TEST(RFBDecoderAppleCursor, TheCacheIsBoundedAndKeepsTheRecentlyUsed) {
    Format f = format32();
    Screen screen(f.framebufferFormat, 4, 4);
    const int64_t side = RFBDecoderAppleCursor::kMaximumCursorSize;
    // Five bytes a pixel: four of colour and one of alpha.
    Bytes zeros(size_t(5 * side * side), 0);
    Deflater d;
    const Bytes compressed = d.compress(zeros);
    const Bytes packed(compressed.begin(), compressed.end());
    // Assigning an empty value gives the large buffer back, where clear() could keep its capacity.
    zeros = Bytes();
    Bytes wire;
    const uint32_t count = 100;
    for (uint32_t id = 1000; id < 1000 + count; ++id) {
        append(wire, appleHeader(id));
        appendU32(wire, uint32_t(packed.size()));
        append(wire, packed);
        // Using 1000 again after each new cursor keeps it the most recently used but one, though
        // it was the first to go in.
        append(wire, appleHeader(1000));  // the first stays in use
    }
    append(wire, appleHeader(1000));
    append(wire, appleHeader(1001));
    appendU32(wire, 0);  // no longer cached: a header with no data, the arrow
    KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
    KSmartPtr<RFBDecoderAppleCursor> decoder = kNew<RFBDecoderAppleCursor>(KBitmapFormatRGBA32);
    decoder->setSourceAndLayer(source, screen.layer);
    // Reset after the wire is built, so that only the decoding counts towards the peak.
    resetPeakMemory();
    const double before = peakMemoryMiB();
    for (uint32_t i = 0; i < count; ++i) {
        ASSERT_EQ(0, decoder->decode(f.pixelFormat, 1, 1, side, side)) << i;
        ASSERT_EQ(0, decoder->decode(f.pixelFormat, 0, 0, 0, 0)) << i;
        ASSERT_EQ(side, decoder->cursorBitmap()->size().width) << "1000 is still cached after " << i;
    }
    EXPECT_LE(decoder->cachedCursorCount(), RFBDecoderAppleCursor::kMaximumCachedCursors);
    EXPECT_LE(decoder->cachedCursorBytes(), RFBDecoderAppleCursor::kMaximumCachedBytes);
    // Keeping all of them would take 1600 MiB, so staying below 600 shows that evicted bitmaps are
    // really released.
    EXPECT_LT(peakMemoryMiB() - before, 600) << "MiB taken by 100 cursors of 16 MiB each";
    ASSERT_EQ(0, decoder->decode(f.pixelFormat, 0, 0, 0, 0));
    EXPECT_EQ(side, decoder->cursorBitmap()->size().width);
    // Id 1001 was used once and never again. Were it still cached, decode would take only the id,
    // and the four bytes of length would be missing from the final count.
    ASSERT_EQ(0, decoder->decode(f.pixelFormat, 0, 0, 0, 0));
    EXPECT_EQ(24, decoder->cursorBitmap()->size().width) << "the oldest unused one went out";
    EXPECT_EQ(wire.size(), bytesConsumed(source));
}

TEST(RFBDecoderAppleCursor, BadCompressedDataFails) {
    Format f = format32();
    struct Case {
        const char* what;
        Bytes payload;
        int64_t w, h;
        KResult want;
    } cases[] = {
        {"not zlib", {0, 0, 0, 4, 1, 2, 3, 4}, 2, 2, -1},
        {"inflates short", appleCursorData(2, 2, 1), 4, 4, -1},
        {"far too large", {0, 0, 0, 4, 1, 2, 3, 4}, 40000, 40000, -1001},
    };
    // The 2 by 2 data inflates to 20 bytes where a 4 by 4 cursor needs 80. The last case has the
    // same payload as the first but expects another result, so the size must be refused before the
    // data is judged.
    for (const Case& c : cases) {
        Screen screen(f.framebufferFormat, 4, 4);
        Bytes wire = appleHeader(1500);
        append(wire, c.payload);
        KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
        KSmartPtr<RFBDecoderAppleCursor> decoder = kNew<RFBDecoderAppleCursor>(KBitmapFormatRGBA32);
        decoder->setSourceAndLayer(source, screen.layer);
        EXPECT_EQ(c.want, decoder->decode(f.pixelFormat, 1, 1, c.w, c.h)) << c.what;
    }
}

}  // namespace
