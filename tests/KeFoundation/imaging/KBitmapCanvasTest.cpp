// The canvas's software pixel paths against a plain reference, for every bitmap format and
// every source encoding, on random rectangles inside, at and past the edges of the bitmap.
#include "imaging/KBitmapCanvas.h"
#include "../KBitmapTestImage.h"
#include "imaging/KBitmapGeneric.h"
#include "imaging/KColor.h"
#include "imaging/MBitmapReadOnly.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Formats 0 and 2 hold four bytes a pixel, 1 and 3 hold two. Opaque red, as the fill test below
// pins it, is 0xff0000ff in 0, 0xffff0000 in 2, 0x7c00 in 1 (five bits a channel) and 0xf800 in 3
// (six bits of green).
const int32_t kFormats[] = {0, 1, 2, 3};
const int64_t kW = 37, kH = 23;

// A rectangle in bitmap pixels. Its size may be negative or zero, because the tests feed such
// values to the canvas on purpose.
struct Area {
    int64_t x, y, w, h;
    // The tests' rule for what the canvas must accept. Far edges are exclusive, so x + w == kW
    // still passes, and an empty area passes too, even at x == kW. A negative size fails wherever
    // it lies.
    bool inside() const { return x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= kW && y + h <= kH; }
};

// Mostly inside, often touching an edge, sometimes past one or with a negative size.
Area randomArea(std::mt19937& rng) {
    std::uniform_int_distribution<int> pick(0, 9);
    // x runs from -3 to 39, y from -3 to 25, w from 0 to 20 and h from 0 to 12. The remainder is
    // cast to a signed type before 3 is taken off; otherwise the small values would wrap round.
    // The braces fix the order of the draws, so a seed gives the same areas again.
    Area a{int64_t(rng() % (kW + 6)) - 3, int64_t(rng() % (kH + 6)) - 3, int64_t(rng() % 21), int64_t(rng() % 13)};
    // Each of the first four cases changes one field, so the other axis may still lie past an
    // edge. Case 3 is outside whatever the width, since x + w comes to kW + 1.
    switch (pick(rng)) {
    case 0:
        a.x = kW - a.w;
        break;  // flush with the right edge
    case 1:
        a.y = kH - a.h;
        break;  // flush with the bottom edge
    case 2:
        a.w = -a.w;
        break;  // negative size
    case 3:
        a.x = kW - a.w + 1;
        break;  // one past the right edge
    default:
        // Six picks in ten land here and are trimmed towards the bitmap. The start is raised to 0
        // first, because the width is then cut against that start. A start past the far edge still
        // ends up outside: x = 39 gives w = 37 - 39 = -2, which the canvas has to refuse.
        if (a.x < 0)
            a.x = 0;
        if (a.y < 0)
            a.y = 0;
        if (a.x + a.w > kW)
            a.w = kW - a.x;
        if (a.y + a.h > kH)
            a.h = kH - a.y;
    }
    return a;
}

// ---- Row transfers.

enum Kind { RGBA, BGRA, P32, P24, P8, P4, P565, P555 };
// Indexed by Kind, so the order must follow the enum.
const char* kKindNames[] = {"RGBA", "BGRA", "32bpp", "24bpp", "8bpp", "4bpp", "RGB565", "RGB555"};

// Bytes that w pixels take up without padding. 4bpp packs two pixels to a byte and rounds an odd
// width up: 13 pixels need 7 bytes. The width must not be negative; callers clamp it first.
int64_t rowBytesOf(Kind k, int64_t w) {
    switch (k) {
    case P24:
        return 3 * w;
    case P8:
        return w;
    case P4:
        return (w + 1) / 2;
    case P565:
    case P555:
        return 2 * w;
    default:
        return 4 * w;
    }
}

// The distance the canvas really moves between source rows, which may be less than the one passed
// in. Four-byte encodings round it down to a multiple of 4 and the 16-bit ones to a multiple of 2,
// so 43 becomes 40 for RGBA and 42 for RGB565. The reference has to find row i with this value,
// not with the caller's.
int64_t stepOf(Kind k, int64_t bytesPerRow) {
    switch (k) {
    case RGBA:
    case BGRA:
    case P32:
        return bytesPerRow & ~int64_t(3);
    case P565:
    case P555:
        return bytesPerRow & ~int64_t(1);
    default:
        return bytesPerRow;
    }
}

// The kinds for which the random test also asks for bottom-up rows. For the rest it passes false.
bool takesFlipped(Kind k) { return k == RGBA || k == BGRA || k == P565 || k == P555; }
// 24bpp has no path into the two-byte formats: the canvas must answer with something other than
// KResultOK and leave the pixels alone.
bool writes(Kind k, int32_t format) { return !(k == P24 && (format == 1 || format == 3)); }

// Source pixel j of a row, written at (x, y) of the reference.
void referencePixel(Kind k, const uint8_t* row, int64_t j, RefImage& ref, int64_t x, int64_t y) {
    bool wide = ref.bpp() == 4;
    switch (k) {
    case RGBA: {
        const uint8_t* p = row + 4 * j;
        ref.put(x, y, {p[0], p[1], p[2], p[3]});
        break;
    }
    case BGRA: {
        const uint8_t* p = row + 4 * j;
        ref.put(x, y, {p[2], p[1], p[0], p[3]});
        break;
    }
    // The bytes go into a four-byte bitmap just as they come, with no channel swap even for format
    // 2. The two-byte formats have to convert, and there the bytes are read as red, green, blue,
    // alpha.
    case P32: {
        const uint8_t* p = row + 4 * j;
        if (wide)
            std::memcpy(ref.at(x, y), p, 4);
        else
            ref.put(x, y, {p[0], p[1], p[2], p[3]});
        break;
    }
    case P24: {
        const uint8_t* p = row + 3 * j;
        // Writes four bytes straight into the pixel, so this case may be reached only for
        // four-byte formats; the caller asks writes() first. As with 32bpp, the order of the bytes
        // is kept whatever the format.
        uint8_t* d = ref.at(x, y);
        d[0] = p[0], d[1] = p[1], d[2] = p[2], d[3] = 255;
        break;
    }
    case P8: {
        uint32_t v = row[j];
        ref.put(x, y, rgb332(v));
        break;
    }
    case P4: {
        // The high half of the byte is the left pixel: 0x1f gives 1 and then 15.
        uint32_t n = (j % 2 == 0) ? row[j / 2] >> 4 : row[j / 2] & 15;
        ref.put(x, y, grey4(n));
        break;
    }
    case P565:
    case P555: {
        // Put together from single bytes, low byte first, so the row needs no alignment.
        uint32_t v = uint32_t(row[2 * j]) | uint32_t(row[2 * j + 1]) << 8;
        // A two-byte bitmap takes the word unchanged, even when the encodings differ: an RGB565
        // word put into format 1 is not converted.
        if (!wide) {
            ref.setRaw(x, y, v);
            break;
        }
        if (k == P565) {
            // The top bits of each channel are repeated below it so that full strength stays full:
            // 31 becomes 248 | 7 = 255, and green 63 becomes 252 | 3 = 255.
            uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
            ref.put(x, y, {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2, 255});
        } else {
            // RGB555 is shifted without filling the low bits, so 31 becomes 248, not 255. Bit 15
            // is ignored and alpha is set to 255.
            ref.put(x, y, {((v >> 10) & 31) << 3, ((v >> 5) & 31) << 3, (v & 31) << 3, 255});
        }
        break;
    }
    }
}

// Maps a Kind to its canvas call, so that the tests can loop over the encodings with one set of
// arguments.
KResult transfer(KBitmapCanvas* c, Kind k, const uint8_t* s, int64_t w, int64_t h, int64_t bpr, bool flipped, int64_t x,
                 int64_t y) {
    switch (k) {
    case RGBA:
        return c->putPixelsRGBA(s, w, h, bpr, flipped, x, y);
    case BGRA:
        return c->putPixelsBGRA(s, w, h, bpr, flipped, x, y);
    case P32:
        return c->putPixels32bpp(s, w, h, bpr, flipped, x, y);
    case P24:
        return c->putPixels24bpp(s, w, h, bpr, flipped, x, y);
    case P8:
        return c->putPixels8bpp(s, w, h, bpr, flipped, x, y);
    case P4:
        return c->putPixels4bpp(s, w, h, bpr, flipped, x, y);
    case P565:
        return c->putPixelsRGB565(s, w, h, bpr, flipped, x, y);
    case P555:
        return c->putPixelsRGB555(s, w, h, bpr, flipped, x, y);
    }
    return KResultFail;
}

// Bitmap and reference live through all 150 rounds and take the same writes, so each comparison
// also covers what earlier rounds left behind. Comparing the whole image shows stray writes
// outside the rectangle as well as wrong pixels inside it.
TEST(KBitmapCanvasTransfer, EverySourceEncodingIntoEveryFormat) {
    std::mt19937 rng(1);
    for (int32_t format : kFormats) {
        for (int kind = RGBA; kind <= P555; ++kind) {
            Kind k = Kind(kind);
            RefImage ref;
            KSmartPtr<KBitmap> bitmap = makeBitmap(format, kW, kH, rng, ref);
            KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(bitmap);
            for (int round = 0; round < 150; ++round) {
                Area a = randomArea(rng);
                int64_t rowBytes = rowBytesOf(k, a.w < 0 ? 0 : a.w);
                // Up to 7 bytes of padding, often not a multiple of the pixel size, to exercise
                // the rounding in stepOf. Five RGBA pixels take 20 bytes; a distance of 23 still
                // steps by 20, while 25 steps by 24.
                int64_t bpr = rowBytes + int64_t(rng() % 8);
                int64_t step = stepOf(k, bpr);
                if (step < rowBytes)
                    bpr = step = rowBytes + 4;  // keep the row distance valid here
                bool flipped = takesFlipped(k) && (rng() & 1);
                // Holds at least one row plus 8 bytes even when the height is zero or negative, so
                // source.data() points at real storage for the refused calls too.
                std::vector<uint8_t> source = randomBytes(rng, size_t(std::max<int64_t>(a.h, 1) * bpr + 8));
                KResult r = transfer(canvas, k, source.data(), a.w, a.h, bpr, flipped, a.x, a.y);
                SCOPED_TRACE(::testing::Message() << nameOf(format) << " <- " << kKindNames[k] << " at " << a.x << ","
                                                  << a.y << " " << a.w << "x" << a.h);
                // The rectangle is judged first: one that is outside must give
                // KResultInvalidArguments even where the format could not be written anyway. An
                // empty rectangle inside the bitmap counts as success if the encoding is
                // supported.
                if (!a.inside()) {
                    EXPECT_EQ(r, KResultInvalidArguments);
                } else if (!writes(k, format)) {
                    EXPECT_NE(r, KResultOK);
                } else {
                    EXPECT_EQ(r, KResultOK);
                    // When flipped, the first source row lands on the bottom row of the area: with
                    // y = 4 and h = 3, source rows 0, 1, 2 go to 6, 5, 4.
                    for (int64_t i = 0; i < a.h; ++i)
                        for (int64_t j = 0; j < a.w; ++j)
                            referencePixel(k, source.data() + i * step, j, ref, a.x + j,
                                           flipped ? a.y + a.h - 1 - i : a.y + i);
                }
                // Runs for refused calls as well, where the reference was not touched, so a call
                // that fails after writing part of its pixels is caught.
                ASSERT_EQ(differenceFrom(bitmap, ref), "");
            }
        }
    }
}

TEST(KBitmapCanvasTransfer, RefusesRowDistancesShorterThanARow) {
    std::mt19937 rng(2);
    for (int32_t format : kFormats) {
        RefImage ref;
        KSmartPtr<KBitmap> bitmap = makeBitmap(format, kW, kH, rng, ref);
        KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(bitmap);
        std::vector<uint8_t> source(4096);
        for (int kind = RGBA; kind <= P555; ++kind) {
            Kind k = Kind(kind);
            // Ten pixels make 40 bytes for RGBA, 30 for 24bpp and 5 for 4bpp. One byte less, 39,
            // rounds down to 36 for RGBA and is too short for a second row.
            int64_t rowBytes = rowBytesOf(k, 10);
            // One byte short (after rounding, for the kinds that round), and negative.
            for (int64_t bpr : {rowBytes - 1, int64_t(-64)})
                EXPECT_EQ(transfer(canvas, k, source.data(), 10, 3, bpr, false, 0, 0), KResultInvalidArguments)
                    << kKindNames[k] << " " << bpr;
            // A single row needs no row distance at all.
            EXPECT_EQ(transfer(canvas, k, source.data(), 10, 1, 0, false, 0, 0) == KResultOK, writes(k, format))
                << kKindNames[k];
            // A null source is an invalid argument for each kind, including 24bpp into the
            // two-byte formats, where a call with good arguments need only fail in some way.
            EXPECT_EQ(transfer(canvas, k, nullptr, 10, 2, rowBytes, false, 0, 0), KResultInvalidArguments);
        }
        // The large positions and sizes a hostile server may send.
        for (Area a : {Area{INT64_MAX, 0, 1, 1}, Area{0, 0, INT64_MAX, 1}, Area{-1, 0, 2, 1},
                       Area{kW - 1, kH - 1, INT64_MAX, INT64_MAX}, Area{INT64_MIN, INT64_MIN, 4, 4}})
            EXPECT_EQ(canvas->putPixelsRGBA(source.data(), a.w, a.h, 64, false, a.x, a.y), KResultInvalidArguments);
    }
}

// Fixed values written out by hand, independent of the random reference. The 8-bit pixel 0xff must
// come out as white with every channel full; in format 1 that is 0x7fff, with the top bit clear.
TEST(KBitmapCanvasTransfer, ValuesNamedForTheEncodings) {
    struct Case {
        int32_t format;
        uint32_t expected;
    } eightBit[] = {{0, 0xffffffffu}, {2, 0xffffffffu}, {1, 0x7fff}, {3, 0xffff}};
    for (auto c : eightBit) {
        KSmartPtr<KBitmap> b = KBitmap::bitmapWithFormat(c.format);
        ASSERT_EQ(b->resize(2, 1), KResultOK);
        KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(b);
        uint8_t v = 0xff;
        ASSERT_EQ(canvas->putPixels8bpp(&v, 1, 1, 1, false, 0, 0), KResultOK);
        // Cleared first because a two-byte format fills just the low half of the word; the
        // comparison needs the rest to be zero.
        uint32_t got = 0;
        std::memcpy(&got, b->pixels(), size_t(b->bytesPerPixel()));
        EXPECT_EQ(got, c.expected) << nameOf(c.format);
    }
    KSmartPtr<KBitmap> b = KBitmap::bitmapWithFormat(KBitmapFormatRGBA32);
    ASSERT_EQ(b->resize(2, 1), KResultOK);
    // Two pixels in one byte, high half first. A grey n becomes n * 17 in each colour channel, so
    // 1 gives 0x11 and 15 gives 0xff, both with full alpha.
    uint8_t grey = 0x1f;
    ASSERT_EQ(KBitmapCanvas::canvasWithBitmap(b)->putPixels4bpp(&grey, 2, 1, 1, false, 0, 0), KResultOK);
    const uint8_t expected[] = {0x11, 0x11, 0x11, 0xff, 0xff, 0xff, 0xff, 0xff};
    EXPECT_EQ(std::memcmp(b->pixels(), expected, 8), 0);
}

// ---- Fills.

TEST(KBitmapCanvasClip, IntersectsWithTheBitmap) {
    KSmartPtr<KBitmap> b = KBitmap::bitmapWithFormat(KBitmapFormatRGBA32);
    ASSERT_EQ(b->resize(100, 100), KResultOK);
    KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(b);
    struct Case {
        // clipRect changes its argument in place and returns whether anything is left. When
        // nothing is, the rectangle must become all zeros, not an empty one at its old place. The
        // huge cases guard the edge arithmetic: 99 + INT64_MAX does not fit in 64 bits, while
        // INT64_MIN + INT64_MAX is -1 and so ends left of the bitmap.
        KIntRect in, out;
        bool visible;
    } cases[] = {
        {{-5, 2, 10, 3}, {0, 2, 5, 3}, true},
        {{95, 0, 10, 1}, {95, 0, 5, 1}, true},
        {{150, 0, 10, 1}, {0, 0, 0, 0}, false},
        {{10, 10, 0, 5}, {0, 0, 0, 0}, false},
        {{10, 10, 5, -1}, {0, 0, 0, 0}, false},
        {{-20, -20, 10, 10}, {0, 0, 0, 0}, false},
        {{-1, -1, 102, 102}, {0, 0, 100, 100}, true},
        {{99, 99, INT64_MAX, INT64_MAX}, {99, 99, 1, 1}, true},
        {{INT64_MIN, 0, INT64_MAX, 1}, {0, 0, 0, 0}, false},
        {{100, 0, 1, 1}, {0, 0, 0, 0}, false},
    };
    for (auto c : cases) {
        KIntRect r = c.in;
        EXPECT_EQ(canvas->clipRect(r), c.visible) << c.in.x << "," << c.in.y;
        EXPECT_EQ(r, c.out) << c.in.x << "," << c.in.y << " " << c.in.width << "x" << c.in.height;
    }
}

// The order matters: the fill test loops from Fill to Fill555 and uses the value as an index into
// its table of names.
enum FillOp { Fill, FillPixel, FillBGRA, Fill8, Fill565, Fill555 };

// What the fill writes, as the reference's pixel; false when it writes nothing.
bool referenceFill(FillOp op, uint32_t v, RefImage& ref, int64_t x, int64_t y) {
    bool wide = ref.bpp() == 4;
    // A colour word carries red in its low byte and alpha in its high byte, so 0xff0000ff is
    // opaque red.
    Rgba asColor{v & 255, (v >> 8) & 255, (v >> 16) & 255, v >> 24};
    switch (op) {
    case Fill:
        ref.put(x, y, asColor);
        return true;
    case FillPixel:
        // The raw word goes into a four-byte pixel as it stands, so the same value shows different
        // colours in formats 0 and 2. A two-byte pixel cannot hold it, and the word is then
        // converted as a colour.
        if (wide)
            ref.setRaw(x, y, v);
        else
            ref.put(x, y, asColor);
        return true;
    case FillBGRA:
        ref.put(x, y, {(v >> 16) & 255, (v >> 8) & 255, v & 255, v >> 24});
        return true;
    case Fill8: {
        uint32_t b = v & 255;
        ref.put(x, y, rgb332(b));
        return true;
    }
    case Fill565:
    case Fill555: {
        // The same rules as for row transfers: two-byte formats store the word without converting
        // between 565 and 555, and four-byte formats widen it, with filled low bits for 565 and
        // plain shifts for 555.
        uint32_t p = v & 0xffff;
        if (!wide) {
            ref.setRaw(x, y, p);
            return true;
        }
        if (op == Fill565) {
            uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
            ref.put(x, y, {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2, 255});
        } else {
            ref.put(x, y, {((p >> 10) & 31) << 3, ((p >> 5) & 31) << 3, (p & 31) << 3, 255});
        }
        return true;
    }
    }
    return false;
}

TEST(KBitmapCanvasFill, EveryFillIntoEveryFormatClipped) {
    std::mt19937 rng(3);
    const char* names[] = {"fillRect",           "fillRectWithPixel", "fillRectBGRA",
                           "fillRectWithPixel8", "fillRectRGB565",    "fillRectRGB555"};
    for (int32_t format : kFormats) {
        for (int o = Fill; o <= Fill555; ++o) {
            FillOp op = FillOp(o);
            RefImage ref;
            KSmartPtr<KBitmap> bitmap = makeBitmap(format, kW, kH, rng, ref);
            KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(bitmap);
            for (int round = 0; round < 100; ++round) {
                Area a = randomArea(rng);
                if (round % 10 == 0)  // wholly outside, or hugely larger than the bitmap
                    a = round % 20 ? Area{kW + 4, 2, 5, 5} : Area{-1000, -1000, 3000, 3000};
                // One 32-bit value serves all six fills. The narrow ones are passed its low 8 or
                // 16 bits, and referenceFill masks it in the same way.
                uint32_t v = uint32_t(rng());
                KIntRect rect{a.x, a.y, a.w, a.h};
                switch (op) {
                case Fill:
                    canvas->fillRect(v, rect);
                    break;
                case FillPixel:
                    canvas->fillRectWithPixel(v, rect);
                    break;
                case FillBGRA:
                    canvas->fillRectBGRA(v, rect);
                    break;
                case Fill8:
                    canvas->fillRectWithPixel8(uint8_t(v), rect);
                    break;
                case Fill565:
                    canvas->fillRectRGB565(uint16_t(v), rect);
                    break;
                case Fill555:
                    canvas->fillRectRGB555(uint16_t(v), rect);
                    break;
                }
                // Fills clip where transfers refuse, so the reference walks the part shared with
                // the bitmap: x = -3 with w = 5 paints columns 0 and 1. A negative size puts the
                // end before the start, and the loops do not run.
                for (int64_t y = std::max<int64_t>(a.y, 0); y < std::min(a.y + a.h, kH); ++y)
                    for (int64_t x = std::max<int64_t>(a.x, 0); x < std::min(a.x + a.w, kW); ++x)
                        referenceFill(op, v, ref, x, y);
                ASSERT_EQ(differenceFrom(bitmap, ref), "")
                    << nameOf(format) << " " << names[op] << " " << a.x << "," << a.y << " " << a.w << "x" << a.h;
            }
        }
    }
}

TEST(KBitmapCanvasFill, OpaqueRedInEachFormat) {
    struct Case {
        int32_t format;
        uint32_t raw;
    } cases[] = {{0, 0xff0000ffu}, {2, 0xffff0000u}, {1, 0x7c00}, {3, 0xf800}};
    for (auto c : cases) {
        KSmartPtr<KBitmap> b = KBitmap::bitmapWithFormat(c.format);
        ASSERT_EQ(b->resize(3, 3), KResultOK);
        KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(b);
        canvas->clearWithColor(KColor::colorWithValue(0xff0000ff));
        uint32_t got = 0;
        // Reads the last pixel of the last row, which a clear that stopped a row or a column short
        // would miss.
        std::memcpy(&got, b->rowPointer(2) + 2 * b->bytesPerPixel(), size_t(b->bytesPerPixel()));
        EXPECT_EQ(got, c.raw) << nameOf(c.format);
    }
}

// Fills return nothing, so for them the test is that the calls come back without touching memory.
// Transfers have to report the failure, for a canvas with no bitmap and also for a bitmap that was
// never given a size.
TEST(KBitmapCanvasFill, EmptyBitmapsAndMissingBitmapsWriteNothing) {
    KSmartPtr<KBitmapCanvas> none = KBitmapCanvas::canvas();
    none->fillRect(0xffffffff, KIntRect{0, 0, 10, 10});
    none->clearWithColor(KColor::whiteColor());
    uint8_t byte = 0;
    EXPECT_EQ(none->putPixels8bpp(&byte, 1, 1, 1, false, 0, 0), KResultInvalidArguments);
    KSmartPtr<KBitmap> empty = KBitmap::bitmapWithFormat(KBitmapFormatRGBA32);
    KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(empty);
    canvas->fillRect(0xffffffff, KIntRect{0, 0, 10, 10});
    canvas->clearWithColor(KColor::whiteColor());
    EXPECT_EQ(canvas->putPixels8bpp(&byte, 1, 1, 1, false, 0, 0), KResultInvalidArguments);
}

// ---- Bit transfers.

TEST(KBitmapCanvasBits, MonochromeMostSignificantBitFirst) {
    std::mt19937 rng(4);
    for (int32_t format : kFormats) {
        RefImage ref;
        KSmartPtr<KBitmap> bitmap = makeBitmap(format, kW, kH, rng, ref);
        KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(bitmap);
        for (int round = 0; round < 100; ++round) {
            Area a = randomArea(rng);
            // Whole bytes per row, rounded up, plus 0 to 2 spare ones: 9 pixels need 2 bytes.
            // Unlike the transfers of wide pixels, this distance is used unrounded.
            int64_t bpr = (std::max<int64_t>(a.w, 0) + 7) / 8 + int64_t(rng() % 3);
            std::vector<uint8_t> mask = randomBytes(rng, size_t(std::max<int64_t>(a.h, 1) * bpr + 1));
            uint32_t fg = uint32_t(rng()), bg = uint32_t(rng());
            bool opaque = rng() & 1;
            KResult r = canvas->putMonochromeBits(mask.data(), a.w, a.h, bpr, fg, a.x, a.y, bg, opaque);
            EXPECT_EQ(r, a.inside() ? KResultOK : KResultInvalidArguments);
            if (a.inside())
                for (int64_t i = 0; i < a.h; ++i)
                    for (int64_t j = 0; j < a.w; ++j) {
                        // Each row starts on a new byte and the leftmost pixel is the top bit: j =
                        // 0 tests 0x80 of the first byte, j = 9 tests 0x40 of the second.
                        bool set = (mask[size_t(i * bpr + j / 8)] >> (7 - j % 8)) & 1;
                        // Without the opaque flag a clear bit leaves the pixel as it was; with it,
                        // the background colour is painted.
                        if (!set && !opaque)
                            continue;
                        uint32_t c = set ? fg : bg;
                        ref.put(a.x + j, a.y + i, {c & 255, (c >> 8) & 255, (c >> 16) & 255, c >> 24});
                    }
            ASSERT_EQ(differenceFrom(bitmap, ref), "") << nameOf(format) << " round " << round;
        }
    }
}

TEST(KBitmapCanvasBits, TwoColourAndMaskedPixelsNumberBitsThroughTheRows) {
    std::mt19937 rng(5);
    for (int32_t format : kFormats) {
        bool wide = bppOf(format) == 4;
        for (int op = 0; op < 3; ++op) {  // two colours, masked 8-bit, masked 32-bit
            RefImage ref;
            KSmartPtr<KBitmap> bitmap = makeBitmap(format, kW, kH, rng, ref);
            KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(bitmap);
            for (int round = 0; round < 80; ++round) {
                Area a = randomArea(rng);
                int64_t w = std::max<int64_t>(a.w, 0), h = std::max<int64_t>(a.h, 0);
                // Half the rounds use no step, so that the bits run on from row to row without a
                // gap. The rest add 0 to 4 bytes for each row.
                int64_t step = (rng() & 1) ? 0 : int64_t(rng() % 5);
                // The bits of the whole area plus one step per row, with a byte to spare so that
                // an empty area still has storage.
                std::vector<uint8_t> mask = randomBytes(rng, size_t(h * step + (w * h + 7) / 8 + 1));
                std::vector<uint8_t> pixels = randomBytes(rng, size_t(w * h * 4 + 4));
                uint32_t set = uint32_t(rng()), clear = uint32_t(rng());
                // Starts at a value no call should leave, which shows that the count is written
                // even when the rectangle is refused; it must then be 0.
                int64_t used = -1;
                KResult r;
                if (op == 0)
                    r = wide ? canvas->putTwoColorBits32(mask.data(), set, clear, a.w, a.h, step, a.x, a.y)
                             : canvas->putTwoColorBits16(mask.data(), uint16_t(set), uint16_t(clear), a.w, a.h, step,
                                                         a.x, a.y);
                else if (op == 1)
                    r = canvas->putMaskedPixels8bpp(mask.data(), pixels.data(), a.w, a.h, step, a.x, a.y, &used);
                else
                    r = canvas->putMaskedPixels32bpp(mask.data(), pixels.data(), a.w, a.h, step, a.x, a.y, &used);
                EXPECT_EQ(r, a.inside() ? KResultOK : KResultInvalidArguments);
                // Masked source pixels are packed: a set bit takes the next one, while a clear bit
                // takes none and leaves the destination alone. Bits 1, 0, 1 use source pixels 0
                // and 1, and the count reported is 2. It counts pixels, not bytes, for the 32-bit
                // form too.
                int64_t next = 0;
                if (a.inside())
                    for (int64_t i = 0; i < a.h; ++i)
                        for (int64_t j = 0; j < a.w; ++j) {
                            int64_t k = i * a.w + j;
                            // Bits are numbered through the whole area, lowest bit first, and do
                            // not restart at a row. With w = 5 and no step, the first pixel of row
                            // 1 is bit 5 of byte 0; with a step of 2 it is bit 5 of byte 2.
                            bool bit = (mask[size_t(i * step + k / 8)] >> (k % 8)) & 1;
                            int64_t x = a.x + j, y = a.y + i;
                            if (op == 0) {
                                // The two values are raw pixels, not colours, so nothing is
                                // converted for the format.
                                ref.setRaw(x, y, wide ? (bit ? set : clear) : (bit ? set : clear) & 0xffff);
                            } else if (bit && op == 1) {
                                uint32_t v = pixels[size_t(next++)];
                                ref.put(x, y, rgb332(v));
                            } else if (bit) {
                                const uint8_t* p = &pixels[size_t(4 * next++)];
                                if (wide)
                                    std::memcpy(ref.at(x, y), p, 4);
                                else
                                    ref.put(x, y, {p[0], p[1], p[2], p[3]});
                            }
                        }
                if (op != 0) {
                    EXPECT_EQ(used, a.inside() ? next : 0);
                }
                ASSERT_EQ(differenceFrom(bitmap, ref), "") << nameOf(format) << " op " << op;
            }
        }
    }
}

// ---- Read-back.

TEST(KBitmapCanvasRead, EveryFormatIntoEveryEncoding) {
    std::mt19937 rng(6);
    const char* names[] = {"RGBA", "BGRA", "RGB565", "RGB555"};
    for (int32_t format : kFormats) {
        RefImage ref;
        KSmartPtr<KBitmap> bitmap = makeBitmap(format, kW, kH, rng, ref);
        KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(bitmap);
        for (int op = 0; op < 4; ++op) {
            for (int round = 0; round < 60; ++round) {
                Area a = randomArea(rng);
                int64_t w = std::max<int64_t>(a.w, 0), h = std::max<int64_t>(a.h, 1);
                int64_t bpr = w * 4 + int64_t(rng() % 8);
                // The distance between output rows depends on both sides. RGBA and BGRA round it
                // down to whole four-byte words. A 16-bit read from a four-byte bitmap counts the
                // distance in four-byte units and moves two bytes for each: 43 gives 10 units, so
                // 20 bytes. From a two-byte bitmap it is just made even, 42.
                int64_t step = op < 2 ? bpr & ~int64_t(3) : (bppOf(format) == 4 ? bpr / 4 * 2 : bpr & ~int64_t(1));
                // Filled with a known byte, and expected starts as a copy, so writes into padding
                // or by a refused call show up.
                std::vector<uint8_t> out(size_t(h * bpr + 8), 0xee);
                std::vector<uint8_t> expected = out;
                KIntRect rect{a.x, a.y, a.w, a.h};
                KResult r = op == 0   ? canvas->readPixelsRGBA(rect, out.data(), bpr)
                            : op == 1 ? canvas->readPixelsBGRA(rect, out.data(), bpr)
                            : op == 2 ? canvas->readPixelsRGB565(rect, out.data(), bpr)
                                      : canvas->readPixelsRGB555(rect, out.data(), bpr);
                // A 16-bit read works from either four-byte format, but from a two-byte bitmap
                // only when the encodings match: RGB565 from format 3, RGB555 from format 1.
                bool supported = op < 2 || bppOf(format) == 4 || format == (op == 2 ? 3 : 1);
                SCOPED_TRACE(::testing::Message() << nameOf(format) << " -> " << names[op] << " " << a.x << "," << a.y
                                                  << " " << a.w << "x" << a.h);
                if (!a.inside()) {
                    EXPECT_EQ(r, KResultInvalidArguments);
                } else if (!supported) {
                    EXPECT_NE(r, KResultOK);
                } else {
                    EXPECT_EQ(r, KResultOK);
                    for (int64_t i = 0; i < a.h; ++i)
                        for (int64_t j = 0; j < a.w; ++j) {
                            Rgba c = ref.get(a.x + j, a.y + i);
                            uint8_t* d = expected.data() + i * step;
                            // Four-byte pixels are copied as stored for both calls, so the channel
                            // order of the result follows the bitmap's format, not the name of the
                            // call. Real reordering happens only when a two-byte pixel is widened.
                            if (op < 2 && bppOf(format) == 4) {
                                std::memcpy(d + 4 * j, ref.at(a.x + j, a.y + i), 4);
                            } else if (op < 2) {
                                uint32_t v = op == 0 ? c.r | c.g << 8 | c.b << 16 | c.a << 24
                                                     : c.b | c.g << 8 | c.r << 16 | c.a << 24;
                                std::memcpy(d + 4 * j, &v, 4);
                            } else {
                                // Matching two-byte pixels are copied raw. Four-byte ones are cut
                                // down by dropping low bits, without rounding: green 255 becomes
                                // 63 in RGB565 and 31 in RGB555.
                                uint16_t v = bppOf(format) == 2 ? uint16_t(ref.raw(a.x + j, a.y + i))
                                             : op == 2 ? uint16_t((c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3)
                                                       : uint16_t((c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3);
                                std::memcpy(d + 2 * j, &v, 2);
                            }
                        }
                }
                // Compares the whole buffer, padding and spare bytes included, after refused reads
                // as well.
                ASSERT_TRUE(out == expected);
            }
        }
    }
}

// Reading back widens as writing does: white in format 3 comes out full, but in format 1 each
// colour channel stops at 0xf8. The pixel is declared before the bitmap so that it outlives it,
// should the bitmap keep pointing at it.
TEST(KBitmapCanvasRead, WideningOfWhite) {
    struct Case {
        int32_t format;
        uint16_t v;
        uint32_t rgba;
    } cases[] = {{3, 0xffff, 0xffffffffu}, {1, 0x7fff, 0xfff8f8f8u}};
    for (auto c : cases) {
        uint16_t pixel = c.v;
        KSmartPtr<KBitmap> b = KBitmap::bitmapWithPixels(c.format, 1, 1, 2, false, &pixel, false);
        uint32_t out = 0;
        ASSERT_EQ(KBitmapCanvas::canvasWithBitmap(b)->readPixelsRGBA(KIntRect{0, 0, 1, 1}, &out, 4), KResultOK);
        EXPECT_EQ(out, c.rgba) << nameOf(c.format);
    }
}

TEST(KBitmapCanvasRead, BitmapWithRectCopiesTheArea) {
    std::mt19937 rng(7);
    for (int32_t format : kFormats) {
        RefImage ref;
        KSmartPtr<KBitmap> bitmap = makeBitmap(format, kW, kH, rng, ref);
        KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(bitmap);
        // Flush with the right edge, 32 + 5 = 37. The same width one column further on must give
        // no bitmap at all, not a clipped one.
        KSmartPtr<KBitmap> part = canvas->bitmapWithRect(KIntRect{kW - 5, 3, 5, 4});
        ASSERT_TRUE(part);
        EXPECT_EQ(part->format(), format);
        EXPECT_EQ(part->size().width, 5);
        for (int64_t i = 0; i < 4; ++i)
            EXPECT_EQ(std::memcmp(part->rowPointer(i), ref.at(kW - 5, 3 + i), size_t(5 * ref.bpp())), 0);
        EXPECT_FALSE(canvas->bitmapWithRect(KIntRect{kW - 4, 3, 5, 4}));
    }
}

// ---- Copies inside the bitmap.

TEST(KBitmapCanvasCopy, OverlappingRectanglesCopyAsThroughABuffer) {
    std::mt19937 rng(8);
    for (int32_t format : kFormats) {
        RefImage ref;
        KSmartPtr<KBitmap> bitmap = makeBitmap(format, kW, kH, rng, ref);
        KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(bitmap);
        for (int round = 0; round < 150; ++round) {
            Area a = randomArea(rng);
            // Near the source most of the time, so that the two overlap.
            int64_t dx = a.x + int64_t(rng() % 7) - 3, dy = a.y + int64_t(rng() % 7) - 3;
            // Source rows 2 to 11 go to 3 to 12. A plain copy from the top would overwrite row 3
            // before reading it and smear row 2 over the whole area. This case is forced so that
            // the test does not depend on the random draws for it.
            if (round == 0)
                a = Area{2, 2, 10, 10}, dx = 2, dy = 3;  // one row down onto itself
            KResult r = canvas->copyRect(dx, dy, KIntRect{a.x, a.y, a.w, a.h});
            // Source and destination must both fit. copyRect refuses the call if either does not,
            // and clips neither.
            Area d{dx, dy, a.w, a.h};
            EXPECT_EQ(r, a.inside() && d.inside() ? KResultOK : KResultInvalidArguments);
            if (a.inside() && d.inside()) {
                // The reference reads from a copy taken before the move, which is what copying
                // through a buffer means.
                RefImage before = ref;
                for (int64_t i = 0; i < a.h; ++i)
                    for (int64_t j = 0; j < a.w; ++j)
                        std::memcpy(ref.at(dx + j, dy + i), before.at(a.x + j, a.y + i), size_t(ref.bpp()));
            }
            ASSERT_EQ(differenceFrom(bitmap, ref), "") << nameOf(format) << " round " << round;
        }
    }
}

// Scrolls of the whole width, where rows of 32 pixels lie one after the other in memory (moved
// as one block) and where rows of kW pixels may not: up, down, and up by one onto itself.
TEST(KBitmapCanvasCopy, WholeRowScrollsCopyAsThroughABuffer) {
    std::mt19937 rng(10);
    for (int32_t format : kFormats)
        for (const int64_t width : {int64_t(32), kW}) {
            RefImage ref;
            KSmartPtr<KBitmap> bitmap = makeBitmap(format, width, kH, rng, ref);
            KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(bitmap);
            // Each scroll fits the 23 rows, so all must succeed: up by 5, down by 7, up by 1, and
            // rows 3 and 4 moved down by one. They run one after another on the same bitmap, each
            // starting from the result of the last.
            const struct {
                int64_t sourceY, height, destinationY;
            } scrolls[] = {{5, kH - 5, 0}, {0, kH - 7, 7}, {1, kH - 1, 0}, {3, 2, 4}};
            for (const auto& scroll : scrolls) {
                ASSERT_EQ(canvas->copyRect(0, scroll.destinationY, KIntRect{0, scroll.sourceY, width, scroll.height}),
                          KResultOK);
                RefImage before = ref;
                for (int64_t i = 0; i < scroll.height; ++i)
                    std::memcpy(ref.at(0, scroll.destinationY + i), before.at(0, scroll.sourceY + i),
                                size_t(width * ref.bpp()));
                ASSERT_EQ(differenceFrom(bitmap, ref), "") << nameOf(format) << " " << width << " wide, from "
                                                           << scroll.sourceY << " to " << scroll.destinationY;
            }
        }
}

TEST(KBitmapCanvasCopy, Block8x8AndAlphaMask) {
    std::mt19937 rng(9);
    for (int32_t format : kFormats) {
        RefImage ref;
        KSmartPtr<KBitmap> bitmap = makeBitmap(format, kW, kH, rng, ref);
        KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(bitmap);
        for (int round = 0; round < 60; ++round) {
            // The ranges reach a little past what fits. The last valid sx is 37 - 8 = 29, and the
            // draw runs from -1 to 30, so both edges get refused cases.
            int64_t sx = int64_t(rng() % (kW - 5)) - 1, sy = int64_t(rng() % (kH - 5)) - 1;
            int64_t dx = int64_t(rng() % (kW - 5)), dy = int64_t(rng() % (kH - 5));
            bool ok = Area{sx, sy, 8, 8}.inside() && Area{dx, dy, 8, 8}.inside();
            EXPECT_EQ(canvas->copyBlock8x8(sx, sy, dx, dy), ok ? KResultOK : KResultInvalidArguments);
            // Unlike copyRect, a block that overlaps itself vertically is not buffered. memmove
            // protects the pixels within a row, but later rows may read what earlier ones wrote:
            // moved straight down by one, the top row is repeated in all eight rows.
            if (ok)
                for (int64_t i = 0; i < 8; ++i)  // row by row from the top
                    std::memmove(ref.at(dx, dy + i), ref.at(sx, sy + i), size_t(8 * ref.bpp()));
            ASSERT_EQ(differenceFrom(bitmap, ref), "") << nameOf(format);
        }
        // 13 bits need 2 bytes, so a distance of 3 leaves a padding byte in each row. The distance
        // of 1 tried below is too short and must be refused.
        int64_t w = 13, h = 5, bpr = 3;
        std::vector<uint8_t> mask = randomBytes(rng, size_t(h * bpr));
        KResult r = canvas->setAlphaFromMask(mask.data(), bpr, w, h);
        // The mask lies over the top left corner, top bit first, and sets just the fourth byte of
        // a pixel, which is alpha in both four-byte formats. Two-byte formats have no alpha byte,
        // so the call must fail and change nothing.
        if (bppOf(format) == 4) {
            EXPECT_EQ(r, KResultOK);
            for (int64_t i = 0; i < h; ++i)
                for (int64_t j = 0; j < w; ++j)
                    ref.at(j, i)[3] = ((mask[size_t(i * bpr + j / 8)] >> (7 - j % 8)) & 1) ? 0xff : 0;
        } else {
            EXPECT_NE(r, KResultOK);
        }
        EXPECT_EQ(differenceFrom(bitmap, ref), "");
        EXPECT_EQ(canvas->setAlphaFromMask(mask.data(), 1, w, h), KResultInvalidArguments);
        EXPECT_EQ(canvas->setAlphaFromMask(mask.data(), bpr, kW + 1, 1), KResultInvalidArguments);
    }
}

// ---- Bitmaps that may not be written in place.

K_CLASS_STATICS(ReadOnlyBitmap);

// A bitmap marked with MBitmapReadOnly that records how the canvas hands changes back. The test
// must set snapshot after sizing and filling the bitmap, because an empty snapshot would compare
// as untouched whatever had happened.
class ReadOnlyBitmap
    : public KInheritsImplements1<KBitmapGeneric, MBitmapReadOnly, ReadOnlyBitmap_statics::typeNameVal> {
public:
    // The buffer must be a full image with the bitmap's own size and row distance, even if only a
    // few pixels changed.
    void replacePixels(const uint8_t* buffer, int64_t width, int64_t height, int64_t bytesPerRow) override {
        ++replacements;
        // Has to come before the copy below: it shows whether the canvas wrote to the pixels
        // directly before calling here.
        untouchedBeforeReplace = std::memcmp(pixels(), snapshot.data(), snapshot.size()) == 0;
        EXPECT_EQ(width, size().width);
        EXPECT_EQ(height, size().height);
        EXPECT_EQ(bytesPerRow, this->bytesPerRow());
        std::memcpy(pixels(), buffer, size_t(bufferLength()));
        // Taken again after each replacement, so that the next call is compared with the contents
        // it started from.
        snapshot.assign(pixels(), pixels() + bufferLength());
    }
    std::vector<uint8_t> snapshot;
    int replacements = 0;
    bool untouchedBeforeReplace = false;
};

TEST(KBitmapCanvasReadOnly, FillsAndTransfersGoThroughACopy) {
    KSmartPtr<ReadOnlyBitmap> b = kNew<ReadOnlyBitmap>();
    b->setFormat(KBitmapFormatRGBA32);
    ASSERT_EQ(b->resize(8, 4), KResultOK);
    std::memset(b->pixels(), 0, size_t(b->bufferLength()));
    b->snapshot.assign(b->pixels(), b->pixels() + b->bufferLength());
    KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(b.get());

    canvas->fillRect(0x11223344, KIntRect{1, 1, 2, 2});
    EXPECT_EQ(b->replacements, 1);
    EXPECT_TRUE(b->untouchedBeforeReplace);
    uint32_t v = 0;
    // Byte 8 of row 2 is pixel (2, 2), the bottom right corner of the filled square.
    std::memcpy(&v, b->rowPointer(2) + 8, 4);
    EXPECT_EQ(v, 0x11223344u);

    // Two pixels at x = 6 end flush with the 8-pixel width, on the last row. The second is pixel
    // 7, at byte 28. Placed at x = 7, the same row would reach past the edge.
    const uint32_t row[2] = {0xaabbccdd, 0x01020304};
    EXPECT_EQ(canvas->putPixelsRGBA(row, 2, 1, 8, false, 6, 3), KResultOK);
    EXPECT_EQ(b->replacements, 2);
    EXPECT_TRUE(b->untouchedBeforeReplace);
    std::memcpy(&v, b->rowPointer(3) + 28, 4);
    EXPECT_EQ(v, 0x01020304u);

    // Refused rectangles change nothing and hand nothing back.
    EXPECT_EQ(canvas->putPixelsRGBA(row, 2, 1, 8, false, 7, 3), KResultInvalidArguments);
    EXPECT_EQ(b->replacements, 2);

    // Only the RGBA fills and transfers take the copy: BGRA words go into the rows in place.
    EXPECT_EQ(canvas->putPixelsBGRA(row, 2, 1, 8, false, 0, 0), KResultOK);
    EXPECT_EQ(b->replacements, 2);
    // The source word 0xaabbccdd has blue 0xdd in its low byte. The bitmap keeps red there, so red
    // and blue change places and the word reads 0xaaddccbb.
    std::memcpy(&v, b->rowPointer(0), 4);
    EXPECT_EQ(v, 0xaaddccbbu);
}

}  // namespace
