/*
 * Feeds hand-built Tight rectangles to RFBDecoderTight and checks what reaches the framebuffer. A
 * test encodes its rectangles into one byte string, wraps it with sourceOver, attaches a new
 * decoder and calls decode once per rectangle. Deflate streams carry history, so encoding, joining
 * and decoding must keep the same order. Good input is judged by its pixels and in places by the
 * bytes consumed, bad input by the result code and the sentinel pixels left in place. JPEG
 * rectangles are compared with the image decoder's output, not with the source picture.
 */
#include "RFBDecoderTight.h"
#include "RFBTestEncoder.h"

#include "../KeFoundation/TestLogCapture.h"
#include "core/KMutableData.h"
#include "imaging/KImageDecoder.h"
#include "imaging/KImageEncoderJPEG.h"

using namespace rfbtest;

namespace {

// The decoder is new on each call, to match encoder streams that also start afresh.
KSmartPtr<RFBDecoderTight> attachedTight(Screen& screen, RFBNetworkSource* source) {
    KSmartPtr<RFBDecoderTight> decoder = kNew<RFBDecoderTight>();
    decoder->setSourceAndLayer(source, screen.layer);
    return decoder;
}

// A picture of exactly `colours` distinct wire values.
Picture palettePicture(const Format& f, int64_t w, int64_t h, uint32_t colours) {
    Picture p;
    p.width = w;
    p.height = h;
    for (int64_t i = 0; i < w * h; ++i) {
        // i * 7 / 3 runs 0, 2, 4, 7, 9, 11, so three colours give indices 0, 2, 1, 1, 0, 2. The
        // picture must be large enough to reach each index; one colour gives solid 0.
        const uint32_t c = uint32_t(i * 7 / 3) % colours;
        // Both multipliers are odd, so different c below 256 stay different after the mask. c *
        // 257 repeats one byte twice, so in 16 bits these pictures cannot show a byte-order
        // mistake; those of makePicture can.
        const uint32_t v = f.pixelFormat.bitsPerPixel == 8    ? c
                           : f.pixelFormat.bitsPerPixel == 16 ? (c * 257) & 0xFFFF
                                                              : (c * 0x010203) & 0xFFFFFF;
        p.pixels.push_back(v);
    }
    return p;
}

TEST(RFBDecoderTight, EveryFilterAndStreamInEveryPixelFormat) {
    for (const Format& f : allFormats()) {
        Screen screen(f.framebufferFormat, 200, 200);
        TightStreams streams;
        struct Rect {
            int64_t x, y;
            Picture p;
            Bytes wire;
        };
        std::vector<Rect> rects;
        // The statements below run in wire order. Moving one changes the history of the stream it
        // uses.
        auto add = [&](int64_t x, int64_t y, const Picture& p, Bytes wire) { rects.push_back({x, y, p, wire}); };
        Picture fill = palettePicture(f, 30, 20, 1);
        add(0, 0, fill, encodeTightFill(f, fill.pixels[0]));
        Picture a = makePicture(f, 60, 40);
        add(30, 0, a, encodeTightBasic(f, a, tightNoFilter, 0, streams));
        Picture b = makePicture(f, 50, 30, 2);
        add(90, 0, b, encodeTightBasic(f, b, tightCopy, 1, streams));
        int slot = 0;
        // Two colours send one bit per pixel, the others a byte, and 256 is the largest palette
        // the size byte can state. Slot doubles as the stream number, so the four streams are each
        // used.
        for (uint32_t colours : {2u, 3u, 17u, 256u}) {
            Picture p = palettePicture(f, 37, 23, colours);
            add(int64_t(slot % 2) * 40, 40 + int64_t(slot / 2) * 25, p,
                encodeTightBasic(f, p, tightPalette, slot, streams));
            ++slot;
        }
        Picture g = makePicture(f, 64, 70, 3);
        // In the 8-bit format this sends filter id 2 over unfiltered pixels, and the decoder is
        // expected to read them as such.
        add(0, 120, g, encodeTightBasic(f, g, tightGradient, 2, streams));
        Picture again = makePicture(f, 40, 30, 4);
        add(100, 150, again, encodeTightBasic(f, again, tightNoFilter, 0, streams));
        // Reset stream 0 and use it again from a fresh state; 0x0F at start resets nothing.
        Picture fresh = makePicture(f, 20, 20, 5);
        add(150, 100, fresh, encodeTightBasic(f, fresh, tightCopy, 0, streams, 0x01));
        // Two pixels are at most 6 bytes, below the limit of 12, so this goes out uncompressed in
        // each format.
        Picture tiny = makePicture(f, 2, 1, 6);
        add(190, 190, tiny, encodeTightBasic(f, tiny, tightNoFilter, 3, streams));

        Bytes wire;
        for (const Rect& r : rects)
            append(wire, r.wire);
        KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
        KSmartPtr<RFBDecoderTight> decoder = attachedTight(screen, source);
        for (const Rect& r : rects)
            ASSERT_EQ(0, decoder->decode(f.pixelFormat, r.x, r.y, r.p.width, r.p.height))
                << f.name << " at " << r.x << "," << r.y;
        // The rectangles do not overlap, so comparing after the last decode also catches one that
        // writes over an earlier one.
        for (const Rect& r : rects)
            EXPECT_TRUE(matches(screen, f, r.p, r.x, r.y)) << "at " << r.x << "," << r.y;
        EXPECT_EQ(wire.size(), bytesConsumed(source));
    }
}

TEST(RFBDecoderTight, ResetsOfInactiveStreamsAndSmallRectanglesSentRaw) {
    Format f = format32();
    Screen screen(f.framebufferFormat, 10, 10);
    TightStreams streams;
    Picture p = makePicture(f, 3, 3);
    // Asks for a reset of four streams that have not been used yet. The 27 bytes of pixels are
    // enough to be compressed.
    Bytes wire = encodeTightBasic(f, p, tightNoFilter, 0, streams, 0x0F);
    Picture q = makePicture(f, 2, 1, 9);
    Bytes raw = encodeTightBasic(f, q, tightNoFilter, 0, streams);
    // One control byte and two pixels of three bytes, with no length between them.
    EXPECT_EQ(1u + 6u, raw.size()) << "six bytes come uncompressed";
    append(wire, raw);
    KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
    KSmartPtr<RFBDecoderTight> decoder = attachedTight(screen, source);
    ASSERT_EQ(0, decoder->decode(f.pixelFormat, 0, 0, 3, 3));
    ASSERT_EQ(0, decoder->decode(f.pixelFormat, 5, 5, 2, 1));
    EXPECT_TRUE(matches(screen, f, p, 0, 0));
    EXPECT_TRUE(matches(screen, f, q, 5, 5));
}

TEST(RFBDecoderTight, LargeAndWideRectanglesDecodeInPieces) {
    for (const Format& f : {format32(), format16()}) {
        // 3000 wide: beyond the 2048 pixels a gradient row was once limited to.
        Screen screen(f.framebufferFormat, 3000, 400);
        TightStreams streams;
        // Filtered, this is 3000 * 60 * 3 = 540000 bytes in the 32-bit format and 360000 in the
        // 16-bit one; the noisy picture makes 918000 and 612000.
        Picture g = makePicture(f, 3000, 60, 11);
        Picture n = makeNoisyPicture(f, 900, 340, 64);
        Bytes wire = encodeTightBasic(f, g, tightGradient, 1, streams);
        append(wire, encodeTightBasic(f, n, tightCopy, 2, streams));
        KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
        KSmartPtr<RFBDecoderTight> decoder = attachedTight(screen, source);
        ASSERT_EQ(0, decoder->decode(f.pixelFormat, 0, 0, 3000, 60)) << f.name;
        ASSERT_EQ(0, decoder->decode(f.pixelFormat, 100, 60, 900, 340)) << f.name;
        EXPECT_TRUE(matches(screen, f, g, 0, 0));
        EXPECT_TRUE(matches(screen, f, n, 100, 60));
    }
}

TEST(RFBDecoderTight, HostileRectanglesFailWithoutWritingOutside) {
    Format f = format32();
    TightStreams streams;
    Picture p = makePicture(f, 8, 8);
    Bytes good = encodeTightBasic(f, p, tightNoFilter, 0, streams);
    Deflater shortStream;
    Bytes shortRows = {0x00};
    // The deflate data is valid but inflates to 168 bytes where the rectangle needs 192, and the
    // 9-row one gives 216. The row count must be what fails, not zlib.
    Bytes z = shortStream.compress(Bytes(size_t(3 * 8 * 7), 0x40));  // 7 of 8 rows
    appendCompactLength(shortRows, z.size());
    append(shortRows, z);
    Deflater longStream;
    Bytes extraRows = {0x00};
    z = longStream.compress(Bytes(size_t(3 * 8 * 9), 0x40));  // 9 rows
    appendCompactLength(extraRows, z.size());
    append(extraRows, z);
    struct Case {
        const char* what;
        Bytes wire;
        // -1 stands for any negative result; other values must match exactly. In this table -130
        // goes with data that zlib rejects and -1001 with a rectangle the decoder rejects.
        KResult want;
    } cases[] = {
        {"compression type 10", {0xA0, 1, 2, 3}, -1001},
        {"compression type 15", {0xF0, 1, 2, 3}, -1001},
        {"a palette of one colour", {0x40, 0x01, 0x00, 1, 2, 3}, -1001},
        {"an unknown filter", {0x40, 0x03}, -1001},
        {"a compact length of 0", {0x00, 0x00}, -1001},
        {"a JPEG length of 0", {0x90, 0x00}, -1001},
        {"rows end early", shortRows, -1001},
        {"more rows than the rectangle", extraRows, -1001},
        {"not zlib data", {0x00, 0x08, 1, 2, 3, 4, 5, 6, 7, 8}, -130},
        {"truncated data", Bytes(good.begin(), good.begin() + 6), -1},
    };
    for (const Case& c : cases) {
        // The rectangle sits in the middle with 8 sentinel pixels on each side. Its inside is not
        // checked, since rows may be drawn before the error is found.
        Screen screen(f.framebufferFormat, 24, 24);
        KSmartPtr<RFBNetworkSource> source = sourceOver(c.wire);
        const KResult r = attachedTight(screen, source)->decode(f.pixelFormat, 8, 8, 8, 8);
        if (c.want == -1)
            EXPECT_LT(r, 0) << c.what;
        else
            EXPECT_EQ(c.want, r) << c.what;
        EXPECT_TRUE(untouchedOutside(screen, 8, 8, 8, 8)) << c.what;
    }
}

// Inflated bytes past the rectangle's last whole row are dropped; the rows are drawn and the
// stream goes on in step with the next rectangle.
TEST(RFBDecoderTight, APartialRowAfterTheLastRowIsDropped) {
    Format f = format32();
    Screen screen(f.framebufferFormat, 24, 24);
    Deflater stream;
    Bytes wire = {0x00};
    // That is 197 bytes, 192 for the rows and 5 that fall short of a 24-byte row. A full extra row
    // is an error in the test above.
    Bytes z = stream.compress(Bytes(size_t(3 * 8 * 8 + 5), 0x40));  // 8 rows and 5 bytes more
    appendCompactLength(wire, z.size());
    append(wire, z);
    const size_t first = wire.size();
    wire.push_back(0x00);
    // The same Deflater goes on, so this piece depends on the decoder having inflated the first
    // one to its end, surplus included.
    z = stream.compress(Bytes(size_t(3 * 4 * 4), 0x80));
    appendCompactLength(wire, z.size());
    append(wire, z);
    KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
    KSmartPtr<RFBDecoderTight> decoder = attachedTight(screen, source);
    ASSERT_EQ(0, decoder->decode(f.pixelFormat, 8, 8, 8, 8));
    EXPECT_EQ(first, bytesConsumed(source));
    ASSERT_EQ(0, decoder->decode(f.pixelFormat, 0, 0, 4, 4));
    EXPECT_EQ(wire.size(), bytesConsumed(source));
    // Whole words are compared, alpha included, which matches would mask: three-byte pixels must
    // come out opaque.
    int wrong = 0;
    for (int64_t y = 0; y < 8; ++y)
        for (int64_t x = 0; x < 8; ++x)
            wrong += screen.word(8 + x, 8 + y) != 0xFF404040u;
    for (int64_t y = 0; y < 4; ++y)
        for (int64_t x = 0; x < 4; ++x)
            wrong += screen.word(x, y) != 0xFF808080u;
    EXPECT_EQ(0, wrong);
}

// A reset stream starts again with a header of its own, which is checked like the first.
TEST(RFBDecoderTight, AResetStreamsHeaderIsCheckedAgain) {
    Format f = format32();
    Picture p = makePicture(f, 8, 8);
    Picture q = makePicture(f, 8, 8, 2);
    // A zlib header is valid when its two bytes, read as a big-endian number, divide by 31. 0x789C
    // is 996 * 31 and 0x7820 is 992 * 31, so the latter passes that check and fails on its
    // dictionary bit; 0x789D leaves 1.
    struct Case {
        const char* what;
        uint8_t cmf, flg;
        KResult want;
        const char* logged;
    } cases[] = {
        {"a good header", 0x78, 0x9C, 0, ""},
        {"a preset dictionary", 0x78, 0x20, -130, "inflate() error [preset dictionary requested]."},
        {"check bits", 0x78, 0x9D, -130, "inflate() error [incorrect header check]."},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        Screen screen(f.framebufferFormat, 24, 24);
        TightStreams streams;
        Bytes wire = encodeTightBasic(f, p, tightNoFilter, 0, streams);
        Bytes second = encodeTightBasic(f, q, tightNoFilter, 0, streams, 0x01);
        // Control byte, a one-byte compact length, then the new stream's header.
        ASSERT_EQ(0x78, second[2]) << c.what;
        Bytes body = {c.cmf, c.flg};
        // With the dictionary bit set, zlib reads a four-byte dictionary id next. It is supplied
        // so that the request itself is what stops the stream.
        if (c.flg & 0x20)
            body.insert(body.end(), {0, 0, 0, 1});
        body.insert(body.end(), second.begin() + 4, second.end());
        // Just the control byte is kept: the dictionary id makes the body four bytes longer, so
        // the length is written anew.
        second.resize(1);
        appendCompactLength(second, body.size());
        append(second, body);
        append(wire, second);
        KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
        KSmartPtr<RFBDecoderTight> decoder = attachedTight(screen, source);
        ASSERT_EQ(0, decoder->decode(f.pixelFormat, 0, 0, 8, 8)) << c.what;
        EXPECT_EQ(c.want, decoder->decode(f.pixelFormat, 8, 8, 8, 8)) << c.what;
        EXPECT_TRUE(matches(screen, f, p, 0, 0)) << c.what;
        if (c.want == 0) {
            EXPECT_TRUE(matches(screen, f, q, 8, 8)) << c.what;
        }
        EXPECT_TRUE(untouchedOutside(screen, 0, 0, 16, 16)) << c.what;
        // A bad header is the data's fault, never taken for zlib refusing to set the stream up.
        std::string zlibLines;
        for (const LogLine& line : gLog)
            if (line.module == "RFBDecoderTight" && line.message.find("error") != std::string::npos)
                zlibLines += line.message;
        EXPECT_EQ(zlibLines, c.logged) << c.what;
    }
}

Bytes jpegOf(const Picture& p, float quality) {
    // The picture must hold 32-bit wire values, whose low byte is red, to be read as RGBA32. Alpha
    // is set to make them opaque.
    std::vector<uint32_t> rgba;
    for (uint32_t v : p.pixels)
        rgba.push_back(v | 0xFF000000u);
    KSmartPtr<KBitmap> bitmap =
        KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, p.width, p.height, 4 * p.width, false, rgba.data(), true);
    KSmartPtr<KMutableData> data = KMutableData::mutableData();
    KSmartPtr<KImageEncoderJPEG> encoder = kNew<KImageEncoderJPEG>();
    encoder->setQuality(quality);
    EXPECT_EQ(0, encoder->encodeBitmap(bitmap, data));
    const uint8_t* b = static_cast<const uint8_t*>(data->bytes());
    return Bytes(b, b + data->length());
}

TEST(RFBDecoderTight, JPEGRectanglesAreDrawnAsTheImageDecodersDecodeThem) {
    Format f = format32();
    Picture p = makePicture(f, 48, 40);
    Bytes jpeg = jpegOf(p, 0.9f);
    KSmartPtr<KData> data = KData::dataWithBytes(jpeg.data(), jpeg.size());
    // JPEG loses detail, so the yardstick is what KImageDecoder makes of the same bytes.
    KSmartPtr<KBitmap> reference = KBitmap::bitmapWithFormat(KBitmapFormatRGBA32);
    ASSERT_EQ(0, KImageDecoder::decodeImageData(data, reference));
    // The client format stays the same while the framebuffer's changes, which tests channel order
    // and the 16-bit conversion as well.
    for (int32_t fbFormat : {KBitmapFormatRGBA32, KBitmapFormatBGRA32, KBitmapFormatRGB565}) {
        Screen screen(fbFormat, 64, 64);
        Bytes wire = {0x90};
        appendCompactLength(wire, jpeg.size());
        append(wire, jpeg);
        KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
        ASSERT_EQ(0, attachedTight(screen, source)->decode(f.pixelFormat, 10, 12, 48, 40));
        KSmartPtr<RFBFramebuffer> expected = kNew<RFBFramebuffer>(0);
        expected->setInternalFormat(fbFormat);
        expected->setPhysicalSize(48, 40);
        expected->drawBitmapAtPoint(reference, 0, 0);
        int differences = 0;
        for (int64_t y = 0; y < 40; ++y)
            for (int64_t x = 0; x < 48; ++x) {
                Screen* s = &screen;
                const uint8_t* row = expected->bitmap()->rowPointer(y);
                // Starts at 0 so that a two-byte pixel leaves the upper half clear, as
                // Screen::word does.
                uint32_t want = 0;
                std::memcpy(&want, row + x * expected->bitmap()->bytesPerPixel(),
                            size_t(expected->bitmap()->bytesPerPixel()));
                differences += s->word(10 + x, 12 + y) != want;
            }
        EXPECT_EQ(0, differences);
        EXPECT_TRUE(untouchedOutside(screen, 10, 12, 48, 40));
    }
}

TEST(RFBDecoderTight, BadOrOversizedJPEGLeavesTheFramebufferAlone) {
    Format f = format32();
    Bytes notJpeg(100, 0x42);
    Bytes big = jpegOf(makePicture(f, 20, 20), 0.8f);
    for (const Bytes* payload : {&notJpeg, &big}) {
        Screen screen(f.framebufferFormat, 32, 32);
        Bytes wire = {0x90};
        appendCompactLength(wire, payload->size());
        append(wire, *payload);
        KSmartPtr<RFBNetworkSource> source = sourceOver(wire);
        // The oversized picture is 20 x 20 for a 10 x 10 rectangle.
        EXPECT_EQ(KResultFBInvalidMessage, attachedTight(screen, source)->decode(f.pixelFormat, 4, 4, 10, 10));
        // Even the inside of the rectangle must keep the sentinel, a stricter demand than in the
        // zlib cases above.
        EXPECT_TRUE(untouched(screen));
        // The payload is read to its end although it is refused, so a next rectangle would start
        // at the right byte.
        EXPECT_EQ(wire.size(), bytesConsumed(source));
    }
}

}  // namespace
