/*
 * Sends known pixels to GL textures, whole and in part, and reads them back through a frame buffer
 * to compare them with the wanted picture; context loss, cube maps, the creators and the buffer
 * classes are tested as well. The pattern helpers give pixels that depend on their place, so a
 * shifted or swapped row shows up, and an empty text from firstDifference means that the two
 * pictures are equal. Texture tests run on a new surface for each context kind. The scratch rows
 * belong to the texture class and not to one texture, so the size read there reflects the uploads
 * made just before.
 */
#include "GLTestDisplay.h"

#include "gl/KGLOpenGLBuffers.h"
#include "gl/KGLOpenGLCalls.h"
#include "gl/KGLOpenGLStateManager.h"
#include "gl/KGLOpenGLTexture.h"
#include "imaging/KBitmap.h"
#include "scene/KGLStateManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Pixel (x, y) of the picture, as BGRA bytes in a 32-bit word.
uint32_t patternBGRA(int x, int y) {
    // Blue follows x, green y and red their sum: (13, 7) gives 40, 37 and 20, or 0xff142528. From
    // x = 85 the blue term no longer fits a byte and its upper bits mix into green; the wanted
    // values come from the same function and carry the same bits.
    return uint32_t(x * 3 + 1) | uint32_t(y * 5 + 2) << 8 | uint32_t((x + y) & 0xff) << 16 | 0xffu << 24;
}

// Swaps the lowest and the third byte and leaves green and alpha in place, so 0xff142528 becomes
// 0xff282514.
uint32_t bgraToRGBA(uint32_t bgra) { return (bgra & 0xff00ff00u) | (bgra & 0xffu) << 16 | (bgra >> 16 & 0xffu); }

// A bitmap of the picture with rows `padding` bytes longer than the pixels, stored top-down or
// bottom-up.
KSmartPtr<KBitmap> patternBitmap(int width, int height, int padding, bool flipped, bool blank = false) {
    const int64_t bytesPerRow = width * 4 + padding;
    // Padding keeps the value 0xee, so an upload that takes padding for pixels shows up in the
    // comparison.
    std::vector<uint8_t> bytes(size_t(bytesPerRow * height), 0xee);
    for (int y = 0; y < height; ++y) {
        // In a bottom-up bitmap the picture's top row is the last in memory: with 60 rows, y = 0
        // goes to memory row 59.
        const int memoryRow = flipped ? height - 1 - y : y;
        for (int x = 0; x < width; ++x) {
            const uint32_t value = blank ? 0 : patternBGRA(x, y);
            std::memcpy(&bytes[size_t(memoryRow * bytesPerRow + x * 4)], &value, 4);
        }
    }
    return KBitmap::bitmapWithPixels(KBitmapFormatBGRA32, width, height, bytesPerRow, flipped, bytes.data(), true);
}

// The texture's rows as GL holds them (row 0 first), RGBA, through a frame buffer.
std::vector<uint32_t> readTexture(KGLOpenGLTexture* texture) {
    KSmartPtr<KGLOpenGLFrameBuffer> frameBuffer = kNew<KGLOpenGLFrameBuffer>();
    frameBuffer->createWithOptions(false, false);
    frameBuffer->attachColorTexture(texture);
    // The caller's frame buffer is remembered and bound again at the end, so reading a texture
    // does not change where later calls draw.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer->frameBufferName());
    const KIntSize size = texture->size();
    std::vector<uint32_t> pixels(size_t(size.width * size.height), 0);
    // A non-fatal check, because gtest's fatal ones return without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(frameBuffer->isComplete());
    // A row of 4-byte pixels is a multiple of 4 at any width, so this alignment adds no gaps and
    // the rows fill the vector exactly.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, GLsizei(size.width), GLsizei(size.height), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    return pixels;
}

}  // namespace

// There is no state manager here: the tests make textures directly and rely on the surface's
// context being current.
class KGLOpenGLTextures : public ::testing::TestWithParam<GLContextKind> {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        m_surface.reset(new GLTestSurface(GetParam(), 16, 16));
        ASSERT_EQ(m_surface->failure(), "");
    }
    std::unique_ptr<GLTestSurface> m_surface;
};

TEST_P(KGLOpenGLTextures, DirtyRectangleOfALargerBitmapLandsExactly) {
    constexpr int kW = 100;
    constexpr int kH = 60;
    // The rectangles cover an inner part, the first and last pixel, a full-width band, a
    // full-height band that ends at the right edge, since 60 + 40 = 100, and a small odd-sized
    // part.
    const KIntRect rects[] = {{13, 7, 40, 25}, {0, 0, 1, 1},    {99, 59, 1, 1},
                              {0, 20, 100, 3}, {60, 0, 40, 60}, {5, 3, 7, 2}};
    for (bool flipped : {false, true}) {
        for (int padding : {0, 12}) {
            KSmartPtr<KGLOpenGLTexture> texture = kNew<KGLOpenGLTexture>();
            // Starts from a blank picture of the same size, so a pixel written outside a rectangle
            // differs from the zeros that are wanted there.
            ASSERT_EQ(texture->setContent(patternBitmap(kW, kH, padding, flipped, true)), 0);
            KSmartPtr<KBitmap> source = patternBitmap(kW, kH, padding, flipped);
            std::vector<uint32_t> wanted(size_t(kW * kH), 0);
            for (const KIntRect& rect : rects) {
                ASSERT_EQ(texture->updateFromBitmapInRect(source, rect), 0);
                // The rectangle counts from the picture's top left corner whichever way the rows
                // are stored. The wanted picture builds up over the rectangles, so each check also
                // covers the earlier updates.
                for (int64_t y = rect.y; y < rect.y + rect.height; ++y)
                    for (int64_t x = rect.x; x < rect.x + rect.width; ++x)
                        wanted[size_t(y * kW + x)] = bgraToRGBA(patternBGRA(int(x), int(y)));
                EXPECT_EQ(firstDifference(readTexture(texture), wanted, kW), "")
                    << (flipped ? "bottom-up" : "top-down") << ", padding " << padding << ", rectangle " << rect.x
                    << "," << rect.y << " " << rect.width << "x" << rect.height;
            }
            // A row length left set would make GL step through the next upload with the wrong row
            // size.
            GLint rowLength = -1;
            glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
            EXPECT_EQ(rowLength, 0) << "the row length is reset after each upload";
        }
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(KGLOpenGLTextures, WholeUploadsStoreThePictureTopRowFirst) {
    // A 3 x 2 bottom-up RGBA bitmap: its second row in memory is the picture's top row.
    const uint32_t memory[6] = {rgba(1, 0, 0), rgba(2, 0, 0), rgba(3, 0, 0),
                                rgba(4, 0, 0), rgba(5, 0, 0), rgba(6, 0, 0)};
    KSmartPtr<KGLOpenGLTexture> texture = kNew<KGLOpenGLTexture>();
    ASSERT_EQ(texture->uploadPixels(memory, KIntSize{3, 2}, KGLTextureFormatRGBA, 12, true), 0);
    EXPECT_EQ(texture->scratchSize(), 0u) << "the scratch rows are freed after a whole upload";
    const std::vector<uint32_t> flippedRows = {memory[3], memory[4], memory[5], memory[0], memory[1], memory[2]};
    EXPECT_EQ(firstDifference(readTexture(texture), flippedRows, 3), "");
    ASSERT_EQ(texture->uploadPixels(memory, KIntSize{3, 2}, KGLTextureFormatRGBA, 12, false), 0);
    EXPECT_EQ(firstDifference(readTexture(texture), std::vector<uint32_t>(memory, memory + 6), 3), "");

    // 16-bit rows of an odd width are repacked one pixel wider.
    KSmartPtr<KGLOpenGLTexture> small = kNew<KGLOpenGLTexture>();
    // Five 2-byte pixels make a row of 10 bytes, which is not a multiple of 4, the row alignment
    // GL uses by default.
    const uint16_t pixels565[5 * 3] = {};
    ASSERT_EQ(small->uploadPixels(pixels565, KIntSize{5, 3}, KGLTextureFormatRGB565, 10, false), 0);
    ASSERT_EQ(small->updatePixelsInRect(pixels565, KIntRect{0, 0, 5, 3}, KGLTextureFormatRGB565, 10, true), 0);
    // Rows grow from 10 to 12 bytes, or six pixels, and three of them make 36 bytes. A part's
    // upload keeps the scratch for the next one, while a whole upload frees it.
    EXPECT_EQ(small->scratchSize(), 6u * 2u * 3u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Rows that are reordered or repacked go to GL in strips: a picture of a remote screen's size,
// whole or in part, top-down or bottom-up, red first or blue first, lands exactly and leaves at
// most a strip's rows (256 KiB) in the scratch, not a second copy of the picture.
TEST_P(KGLOpenGLTextures, LargePicturesGoThroughAStripOfScratchRows) {
    constexpr int kW = 1000, kH = 700;
    // The picture takes 2,800,000 bytes, more than ten times this limit. With 4,000 bytes to a
    // row, a strip holds at most 65 rows, so the upload needs many strips and a mistake where two
    // of them meet would show.
    constexpr size_t kMostScratch = 256 * 1024;
    std::vector<uint32_t> wanted(size_t(kW * kH));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            wanted[size_t(y * kW + x)] = bgraToRGBA(patternBGRA(x, y));
    struct Case {
        int32_t format;
        bool flipped;
        int padding;
    };
    const Case cases[] = {{KGLTextureFormatRGBA, false, 0},
                          {KGLTextureFormatRGBA, true, 8},
                          {KGLTextureFormatBGRA, true, 0},
                          {KGLTextureFormatBGRA, false, 0}};
    for (const Case& each : cases) {
        const int64_t bytesPerRow = kW * 4 + each.padding;
        // The picture's rows in memory, in the case's order and byte order.
        std::vector<uint8_t> memory(size_t(bytesPerRow * kH), 0xee);
        for (int y = 0; y < kH; ++y) {
            const int row = each.flipped ? kH - 1 - y : y;
            for (int x = 0; x < kW; ++x) {
                // Both byte orders describe the same picture, so one wanted result serves every
                // case.
                const uint32_t value =
                    each.format == KGLTextureFormatRGBA ? wanted[size_t(y * kW + x)] : patternBGRA(x, y);
                std::memcpy(&memory[size_t(row * bytesPerRow + x * 4)], &value, 4);
            }
        }
        const std::string name = std::string(each.format == KGLTextureFormatRGBA ? "red first" : "blue first") +
                                 (each.flipped ? ", bottom-up" : ", top-down");
        KSmartPtr<KGLOpenGLTexture> texture = kNew<KGLOpenGLTexture>();
        ASSERT_EQ(texture->uploadPixels(memory.data(), KIntSize{kW, kH}, each.format, bytesPerRow, each.flipped), 0);
        EXPECT_EQ(texture->scratchSize(), 0u) << name;
        EXPECT_EQ(firstDifference(readTexture(texture), wanted, kW), "") << name << ", whole";

        // A blank texture, then a part of it and the whole picture as parts.
        std::vector<uint8_t> blank(memory.size(), 0);
        ASSERT_EQ(texture->uploadPixels(blank.data(), KIntSize{kW, kH}, each.format, bytesPerRow, each.flipped), 0);
        const KIntRect part{17, 101, 903, 555};
        // The upload starts at the part's lowest row in memory. Bottom-up, that is the part's last
        // row: 700 - 101 - 555 = 44. Top-down it is row 101.
        const int64_t firstRow = each.flipped ? kH - part.y - part.height : part.y;
        ASSERT_EQ(texture->updatePixelsInRect(&memory[size_t(firstRow * bytesPerRow + part.x * 4)], part, each.format,
                                              bytesPerRow, each.flipped),
                  0);
        std::vector<uint32_t> partly(wanted.size(), 0);
        for (int64_t y = part.y; y < part.y + part.height; ++y)
            for (int64_t x = part.x; x < part.x + part.width; ++x)
                partly[size_t(y * kW + x)] = wanted[size_t(y * kW + x)];
        EXPECT_EQ(firstDifference(readTexture(texture), partly, kW), "") << name << ", a part";
        ASSERT_EQ(
            texture->updatePixelsInRect(memory.data(), KIntRect{0, 0, kW, kH}, each.format, bytesPerRow, each.flipped),
            0);
        EXPECT_EQ(firstDifference(readTexture(texture), wanted, kW), "") << name << ", the whole as a part";
        // Part updates may leave rows in the scratch, so the check here is an upper limit and not
        // zero as it was after the whole upload.
        EXPECT_LE(texture->scratchSize(), kMostScratch) << name;
        GLint rowLength = -1;
        glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
        EXPECT_EQ(rowLength, 0) << name;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A remote screen drawn as tiles: updating every tile in part keeps one strip of scratch rows
// for all of them, not a copy of each tile (which would hold the screen twice).
TEST_P(KGLOpenGLTextures, TilesShareOneStripOfScratchRows) {
    // One tile takes 256 x 256 x 4 bytes, or 256 KiB, so sixteen copies would come to 4 MiB.
    constexpr int kTile = 256, kTiles = 16;
    std::vector<uint32_t> pixels(size_t(kTile * kTile));
    // With 256 pixels to a row, red is the column and green the row, so each pixel names its own
    // place.
    for (int i = 0; i < kTile * kTile; ++i)
        pixels[size_t(i)] = rgba(uint8_t(i), uint8_t(i >> 8), uint8_t(i * 7), 255);
    std::vector<KSmartPtr<KGLOpenGLTexture>> tiles;
    for (int i = 0; i < kTiles; ++i) {
        tiles.push_back(kNew<KGLOpenGLTexture>());
        // Storage is made before the heap is measured, so that it does not count towards what the
        // updates hold.
        ASSERT_EQ(tiles.back()->allocateWithSize(KIntSize{kTile, kTile}), 0);
    }
#ifdef __GLIBC__
    const struct mallinfo2 before = mallinfo2();
#endif
    // Red-first rows are reordered on desktop GL; bottom-up ones are repacked everywhere.
    for (const KSmartPtr<KGLOpenGLTexture>& tile : tiles)
        ASSERT_EQ(tile->updatePixelsInRect(pixels.data(), KIntRect{0, 0, kTile, kTile}, KGLTextureFormatRGBA, kTile * 4,
                                           true),
                  0);
    EXPECT_LE(KGLOpenGLTexture::scratchSize(), size_t(kTile * kTile * 4));
#ifdef __GLIBC__
    const struct mallinfo2 after = mallinfo2();
    // Large blocks may be mapped outside the heap proper and are counted separately, so both
    // figures are added.
    const size_t held = after.uordblks + after.hblkhd, heldBefore = before.uordblks + before.hblkhd;
    // Allows three tiles' worth, 768 KiB, to leave room for the strip and the driver's own memory,
    // yet far less than a copy of each tile would take.
    EXPECT_LT(held, heldBefore + size_t(kTile * kTile * 4 * 3))
        << "the tiles' uploads hold " << (held - heldBefore) / 1024 << " KiB more";
#endif
    // The pixels were sent as bottom-up rows, so the wanted picture has them in reverse order.
    std::vector<uint32_t> flipped(pixels.size());
    for (int y = 0; y < kTile; ++y)
        std::memcpy(&flipped[size_t(y * kTile)], &pixels[size_t((kTile - 1 - y) * kTile)], kTile * 4);
    EXPECT_EQ(firstDifference(readTexture(tiles.back()), flipped, kTile), "");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Desktop GL keeps red-first pictures blue first, the window's order; what is read back is the
// picture either way, for rows of any width (four pixels at a time and the rest).
TEST_P(KGLOpenGLTextures, RedFirstPicturesAreStoredBlueFirstOnDesktopGL) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    // GL ES version strings begin with these nine characters by specification, and desktop ones do
    // not.
    const bool desktop = std::strncmp(version, "OpenGL ES", 9) != 0;
    // Nine pixels are two groups of four and one left over, so each row goes through both the
    // grouped and the single step.
    constexpr int kW = 9, kH = 3;
    std::vector<uint32_t> pixels(size_t(kW * kH));
    // Alpha varies as well, so a reorder that lost it or moved it would be noticed.
    for (int i = 0; i < kW * kH; ++i)
        pixels[size_t(i)] = rgba(uint8_t(i * 9), uint8_t(i * 5 + 1), uint8_t(255 - i * 7), uint8_t(i * 3));
    KSmartPtr<KGLOpenGLTexture> texture = kNew<KGLOpenGLTexture>();
    ASSERT_EQ(texture->uploadPixels(pixels.data(), KIntSize{kW, kH}, KGLTextureFormatRGBA, kW * 4, false), 0);
    EXPECT_EQ(texture->storedBlueFirst(), desktop);
    EXPECT_EQ(firstDifference(readTexture(texture), pixels, kW), "");
    // A part of five pixels a row from a wider bitmap.
    std::vector<uint32_t> part(size_t(kW * 2));
    for (int i = 0; i < kW * 2; ++i)
        part[size_t(i)] = rgba(uint8_t(200 - i), uint8_t(i * 11), uint8_t(i * 13), 255);
    // Takes the first five of the nine pixels in each source row and puts them at columns 3 to 7
    // of rows 1 and 2. The stride stays that of the wider bitmap, so (3, 2) comes from source
    // pixel 9.
    ASSERT_EQ(texture->updatePixelsInRect(part.data(), KIntRect{3, 1, 5, 2}, KGLTextureFormatRGBA, kW * 4, false), 0);
    for (int y = 1; y < 3; ++y)
        for (int x = 3; x < 8; ++x)
            pixels[size_t(y * kW + x)] = part[size_t((y - 1) * kW + x - 3)];
    EXPECT_EQ(firstDifference(readTexture(texture), pixels, kW), "");
    EXPECT_EQ(texture->storedBlueFirst(), desktop);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The reorder takes sixteen, then four pixels at a time, then one: rows of every width around
// those steps, from a part of a wider bitmap at an odd column, keep every channel.
TEST_P(KGLOpenGLTextures, RedFirstRowsOfEveryWidthKeepTheirChannels) {
    constexpr int kStride = 80, kH = 2;
    std::vector<uint32_t> bitmap(size_t(kStride * kH));
    for (int i = 0; i < kStride * kH; ++i)
        bitmap[size_t(i)] = rgba(uint8_t(i * 37 + 1), uint8_t(i * 11 + 2), uint8_t(255 - i * 5), uint8_t(i * 3 + 4));
    // The widths sit at and around 4, 16 and their multiples: 20 is a sixteen and a four, 31
    // leaves three single pixels after a sixteen and three fours, and 1 and 3 never fill a group.
    for (const int width : {1, 3, 4, 5, 15, 16, 17, 20, 31, 32, 33, 63, 64, 67}) {
        SCOPED_TRACE("width " + std::to_string(width));
        KSmartPtr<KGLOpenGLTexture> texture = kNew<KGLOpenGLTexture>();
        // Starts at column 7 of the bitmap. The widest row ends before column 74, within the
        // stride of 80, so it never runs into the next row.
        ASSERT_EQ(
            texture->uploadPixels(bitmap.data() + 7, KIntSize{width, kH}, KGLTextureFormatRGBA, kStride * 4, false), 0);
        std::vector<uint32_t> wanted(size_t(width * kH));
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < width; ++x)
                wanted[size_t(y * width + x)] = bitmap[size_t(y * kStride + 7 + x)];
        EXPECT_EQ(firstDifference(readTexture(texture), wanted, width), "");
        // A part one row high and one pixel in, through the part's own path, from the bitmap's
        // second row at another odd column (the part stays inside the bitmap's row).
        const int partWidth = std::max(1, width - 1);
        ASSERT_EQ(texture->updatePixelsInRect(bitmap.data() + kStride + 9, KIntRect{width - partWidth, 0, partWidth, 1},
                                              KGLTextureFormatRGBA, kStride * 4, false),
                  0);
        for (int x = 0; x < partWidth; ++x)
            wanted[size_t(width - partWidth + x)] = bitmap[size_t(kStride + 9 + x)];
        EXPECT_EQ(firstDifference(readTexture(texture), wanted, width), "");
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(KGLOpenGLTextures, BadUploadsAreRefusedAndLeaveTheTexture) {
    KSmartPtr<KGLOpenGLTexture> texture = kNew<KGLOpenGLTexture>();
    const uint32_t pixels[16] = {};
    // A part needs storage to go into, and before a whole upload there is none. This is reported
    // as not ready, apart from the invalid-arguments result that a bad rectangle gets.
    EXPECT_EQ(texture->updatePixelsInRect(pixels, KIntRect{0, 0, 1, 1}, KGLTextureFormatRGBA, 4, false),
              KResultNotReady);
    EXPECT_EQ(texture->uploadPixels(pixels, KIntSize{2, 2}, KGLTextureFormatRGB555, 4, false), KResultFail);
    EXPECT_EQ(texture->uploadPixels(pixels, KIntSize{0, 2}, KGLTextureFormatRGBA, 0, false), KResultFail);
    // Neither refused upload, one for its format and one for its zero width, may leave a GL
    // texture behind.
    EXPECT_EQ(texture->textureName(), 0u);
    texture->setFilteringMode(1);
    EXPECT_EQ(texture->textureName(), 0u) << "a mode without storage is only stored";

    ASSERT_EQ(texture->uploadPixels(pixels, KIntSize{4, 4}, KGLTextureFormatRGBA, 16, false), 0);
    GLint filter = 0;
    // The query reads whichever texture is bound, so it relies on the upload leaving this one
    // bound.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR) << "the stored mode is applied at the upload";
    // On the 4 by 4 texture, (3, 3) with size 1 is the last pixel that fits. A width of 2 there,
    // or four rows from row 1, reaches 5 and is refused, as are a negative origin and an empty
    // width. A valid rectangle in another format gets a different result.
    struct Case {
        KIntRect rect;
        int32_t format;
        KResult result;
    } cases[] = {{{0, 0, 4, 4}, KGLTextureFormatRGBA, 0},
                 {{3, 3, 1, 1}, KGLTextureFormatRGBA, 0},
                 {{3, 3, 2, 1}, KGLTextureFormatRGBA, KResultInvalidArguments},
                 {{0, 1, 4, 4}, KGLTextureFormatRGBA, KResultInvalidArguments},
                 {{-1, 0, 1, 1}, KGLTextureFormatRGBA, KResultInvalidArguments},
                 {{0, 0, 0, 1}, KGLTextureFormatRGBA, KResultInvalidArguments},
                 {{0, 0, 1, 1}, KGLTextureFormatBGRA, KResultFail}};
    for (const Case& c : cases)
        EXPECT_EQ(texture->updatePixelsInRect(pixels, c.rect, c.format, 16, false), c.result)
            << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x" << c.rect.height;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A part must come in the format the whole texture was last made in: storage made empty is
// RGBA until a whole picture in another format replaces it.
TEST_P(KGLOpenGLTextures, PartsTakeTheFormatTheStorageWasLastMadeIn) {
    KSmartPtr<KGLOpenGLTexture> texture = kNew<KGLOpenGLTexture>();
    ASSERT_EQ(texture->allocateWithSize(KIntSize{4, 4}), 0);
    uint32_t picture[16];
    for (int i = 0; i < 16; ++i)
        picture[i] = patternBGRA(i % 4, i / 4);
    EXPECT_EQ(texture->updatePixelsInRect(picture, KIntRect{0, 0, 1, 1}, KGLTextureFormatBGRA, 16, false), KResultFail);
    EXPECT_EQ(texture->updatePixelsInRect(picture, KIntRect{0, 0, 1, 1}, KGLTextureFormatRGBA, 16, false), 0);

    // Replacing the whole picture changes the stored format too, so the part formats accepted and
    // refused from here on are the reverse of those above.
    ASSERT_EQ(texture->replacePixels(picture, KIntSize{4, 4}, KGLTextureFormatBGRA, 16, false), 0);
    const uint32_t part = 0xff102030u;
    EXPECT_EQ(texture->updatePixelsInRect(&part, KIntRect{2, 1, 1, 1}, KGLTextureFormatBGRA, 4, false), 0);
    EXPECT_EQ(texture->updatePixelsInRect(&part, KIntRect{1, 1, 1, 1}, KGLTextureFormatRGBA, 4, false), KResultFail);
    std::vector<uint32_t> wanted(16, 0);
    for (int i = 0; i < 16; ++i)
        wanted[size_t(i)] = bgraToRGBA(picture[i]);
    // Row 1, column 2 is index 6, the only pixel to change. The refused RGBA part at (1, 1) must
    // leave the picture's own value.
    wanted[1 * 4 + 2] = bgraToRGBA(part);
    EXPECT_EQ(firstDifference(readTexture(texture), wanted, 4), "");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(KGLOpenGLTextures, StorageTheDriverRefusesIsReported) {
    GLint maximum = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maximum);
    ASSERT_GT(maximum, 0);
    KSmartPtr<KGLOpenGLTexture> texture = kNew<KGLOpenGLTexture>();
    // Holds one pixel more than the largest texture side, so the source is long enough even if the
    // driver reads it before refusing.
    std::vector<uint32_t> row(size_t(maximum) + 1, 0);
    EXPECT_EQ(texture->uploadPixels(row.data(), KIntSize{maximum + 1, 1}, KGLTextureFormatRGBA, int64_t(row.size()) * 4,
                                    false),
              KResultFail);
    EXPECT_FALSE(texture->hasStorage());
    // Widened to 64 bits before doubling, so the size cannot overflow on the way to the check.
    EXPECT_EQ(texture->allocateWithSize(KIntSize{int64_t(maximum) * 2, 1}), KResultFail);
    EXPECT_FALSE(texture->hasStorage());
    // GL keeps an error until it is read. The texture has to collect the one its refused upload
    // raised, or a later check elsewhere would be blamed for it.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "the error was taken by the texture";
}

TEST_P(KGLOpenGLTextures, ContextLossRebuildsFromTheKeptBitmap) {
    KSmartPtr<KGLOpenGLTexture> texture = kNew<KGLOpenGLTexture>();
    KSmartPtr<KBitmap> bitmap = patternBitmap(5, 4, 4, false);
    ASSERT_EQ(texture->setContent(bitmap), 0);
    const std::vector<uint32_t> before = readTexture(texture);
    // GL names are void once their context is lost, so the name is dropped to 0. The reset then
    // uploads again from the bitmap given to setContent.
    texture->onLostContext();
    EXPECT_EQ(texture->textureName(), 0u);
    texture->onResetContext();
    ASSERT_NE(texture->textureName(), 0u);
    EXPECT_EQ(firstDifference(readTexture(texture), before, 5), "");

    // Without a bitmap only the size can be restored: the storage is made again at 8 by 2, and
    // nothing is asked of its pixels.
    KSmartPtr<KGLOpenGLTexture> empty = kNew<KGLOpenGLTexture>();
    ASSERT_EQ(empty->allocateWithSize(KIntSize{8, 2}), 0);
    empty->reloadAfterContextLoss();
    EXPECT_NE(empty->textureName(), 0u);
    EXPECT_EQ(empty->size().width, 8);
    EXPECT_TRUE(empty->hasStorage());
}

TEST_P(KGLOpenGLTextures, CreatorsSetModeFormatContentOrStorage) {
    KSmartPtr<KGLStateManager> manager = KGLStateManager::stateManagerForContext(m_surface->context());
    ASSERT_TRUE(manager);
    EXPECT_FALSE(KGLTexture::texture(nullptr)) << "no state manager, no texture";

    KSmartPtr<KGLTexture> plain = KGLTexture::texture(manager);
    ASSERT_TRUE(plain);
    // Creators that are given no filtering mode use 1, which is why the others pass 0 to show that
    // their argument counts.
    EXPECT_EQ(plain->filteringMode, 1);
    EXPECT_FALSE(plain->hasStorage());

    KSmartPtr<KBitmap> bitmap = patternBitmap(5, 4, 0, false);
    KSmartPtr<KGLTexture> content = KGLTexture::textureWithContentAndFilteringMode(manager, bitmap, 0);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->filteringMode, 0);
    EXPECT_TRUE(content->hasStorage());
    EXPECT_EQ(content->size().width, 5);
    // Reading back needs the OpenGL class, while the creators return the base class.
    KSmartPtr<KGLOpenGLTexture> gl = kQueryClass<KGLOpenGLTexture>(content.get());
    ASSERT_TRUE(gl);
    const std::vector<uint32_t> pixels = readTexture(gl);
    EXPECT_EQ(pixels[0], bgraToRGBA(patternBGRA(0, 0)));
    EXPECT_EQ(KGLTexture::textureWithContent(manager, bitmap)->filteringMode, 1);

    KSmartPtr<KGLTexture> sized = KGLTexture::textureWithSize(manager, KIntSize{8, 2});
    ASSERT_TRUE(sized);
    EXPECT_EQ(sized->size().width, 8);
    KSmartPtr<KGLTexture> formatted = KGLTexture::textureWithInternalFormatAndFilteringMode(manager, 4, 0);
    ASSERT_TRUE(formatted);
    EXPECT_EQ(formatted->internalFormat(), 4);
    EXPECT_EQ(formatted->filteringMode, 0);
    EXPECT_EQ(KGLTexture::textureWithInternalFormat(manager, 5)->internalFormat(), 5);

    // The smart pointers own the faces and the plain array only borrows them, so the faces must
    // stay in scope for the call.
    KSmartPtr<KBitmap> faces[6];
    KBitmap* pointers[6];
    for (int i = 0; i < 6; ++i) {
        faces[i] = patternBitmap(4, 4, 0, false);
        pointers[i] = faces[i];
    }
    KSmartPtr<KGLTexture> cube = KGLTexture::textureWithCubeMapContent(manager, pointers);
    ASSERT_TRUE(cube);
    EXPECT_TRUE(cube->hasStorage());
}

TEST_P(KGLOpenGLTextures, CubeMapTakesSixFacesAndRefusesAMissingOne) {
    KSmartPtr<KBitmap> faces[6];
    KBitmap* pointers[6];
    for (int i = 0; i < 6; ++i) {
        const uint32_t pixel = rgba(uint8_t(i * 40), 0, 0);
        faces[i] = KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, 1, 1, 4, false, &pixel, true);
        pointers[i] = faces[i].get();
    }
    KSmartPtr<KGLOpenGLTexture> texture = kNew<KGLOpenGLTexture>();
    ASSERT_EQ(texture->setCubeMapContent(pointers), 0);
    EXPECT_EQ(texture->target(), uint32_t(GL_TEXTURE_CUBE_MAP));
    EXPECT_TRUE(texture->hasStorage());
    GLint bound = 0;
    // GL keeps the cube map binding apart from the 2D one, so this also shows that the texture was
    // bound to the right target.
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &bound);
    EXPECT_EQ(GLuint(bound), texture->textureName());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // One missing face refuses the whole set. The storage from the earlier call is gone
    // afterwards, unlike after a refused part, which leaves the texture as it was.
    pointers[4] = nullptr;
    EXPECT_EQ(texture->setCubeMapContent(pointers), KResultFail);
    EXPECT_FALSE(texture->hasStorage());
}

INSTANTIATE_TEST_SUITE_P(EachKind, KGLOpenGLTextures, kEveryContextKind, contextKindTestName);

TEST(KGLOpenGLBuffers, VertexBufferReloadNeedsTheSameCounts) {
    REQUIRE_DISPLAY();
    GLTestSurface surface(GLContextKind::GLX, 8, 8);
    ASSERT_EQ(surface.failure(), "");
    // Two floats to a vertex, so six floats are three vertices. With null indices no index buffer
    // is made and its name stays 0.
    const float vertices[6] = {0, 0, 1, 0, 0, 1};
    KSmartPtr<KGLOpenGLVertexBuffer> buffer = kNew<KGLOpenGLVertexBuffer>();
    KGLVertexLayout layout;
    layout.components[0] = 2;
    layout.stride = 2;
    ASSERT_EQ(buffer->createWithLayout(layout, vertices, 6, nullptr, 3), 0);
    const uint32_t name = buffer->vertexBufferName();
    EXPECT_NE(name, 0u);
    EXPECT_EQ(buffer->indexBufferName(), 0u);
    // Four floats do not match the six the buffer was made with. The refused reload keeps the old
    // buffer under its old name, and a reload with equal counts succeeds.
    EXPECT_EQ(buffer->reload(vertices, 4, nullptr, 3), KResultFail);
    EXPECT_EQ(buffer->vertexBufferName(), name);
    EXPECT_EQ(buffer->reload(vertices, 6, nullptr, 3), 0);
    EXPECT_EQ(KGLOpenGLVertexBuffer::primitiveMode(6), uint32_t(GL_TRIANGLE_STRIP));
    EXPECT_EQ(KGLOpenGLVertexBuffer::primitiveMode(9), uint32_t(GL_POINTS));
}

TEST(KGLOpenGLBuffers, FrameBufferWithDepthKeepsItsRenderBufferForTheSameSize) {
    REQUIRE_DISPLAY();
    GLTestSurface surface(GLContextKind::GLX, 8, 8);
    ASSERT_EQ(surface.failure(), "");
    KSmartPtr<KGLOpenGLTexture> first = kNew<KGLOpenGLTexture>();
    KSmartPtr<KGLOpenGLTexture> second = kNew<KGLOpenGLTexture>();
    // Both textures have the same size, so depth and stencil buffers sized for the first also fit
    // the second.
    ASSERT_EQ(first->allocateWithSize(KIntSize{16, 8}), 0);
    ASSERT_EQ(second->allocateWithSize(KIntSize{16, 8}), 0);
    // Tries all four combinations of depth and stencil, since GL may accept one set of attachments
    // and find another incomplete.
    for (bool depth : {false, true}) {
        for (bool stencil : {false, true}) {
            KSmartPtr<KGLOpenGLFrameBuffer> frameBuffer = kNew<KGLOpenGLFrameBuffer>();
            frameBuffer->createWithOptions(depth, stencil);
            // The render buffers must have names right after creation, before a texture has given
            // them a size.
            EXPECT_EQ(frameBuffer->depthRenderBuffer() != 0, depth);
            EXPECT_EQ(frameBuffer->stencilRenderBuffer() != 0, stencil);
            ASSERT_EQ(frameBuffer->attachTexture(first), 0);
            EXPECT_TRUE(frameBuffer->isComplete()) << "depth " << depth << ", stencil " << stencil;
            // Swaps the colour texture in the same frame buffer, which must be complete again
            // without being created anew.
            ASSERT_EQ(frameBuffer->attachTexture(second), 0);
            EXPECT_TRUE(frameBuffer->isComplete()) << "depth " << depth << ", stencil " << stencil;
        }
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
