// Partial presents: a part of the back buffer reaches the window alone, at its place, and the back
// buffer stays as it was drawn; EGL windows get there through KGLX11DamagePresenter, with and
// without shared memory. Moves of the window's own pixels come before the parts.
#include "GLTestDisplay.h"

#include "gl/KGLOpenGLCalls.h"
#include "gl/KGLOpenGLEGLContext.h"
#include "gl/KGLOpenGLQtContext.h"
#include "gl/KGLX11DamagePresenter.h"

#include <gtest/gtest.h>

#include <X11/Xlib-xcb.h>

#include <functional>
#include <string>

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 64;

// A picture whose every cell (12 x 8 pixels) has its own colour, so that a part put at a wrong
// place, upside down or in the wrong byte order shows; `seed` tells two pictures apart.
uint32_t cellColour(int column, int row, int seed) {
    return rgba(uint8_t(column * 29 + seed * 71), uint8_t(row * 31 + seed * 17), uint8_t(200 - column * 7 - row * 5));
}

// Cells counted from the window's top row, as the grabs have them.
void drawCells(int seed) {
    glEnable(GL_SCISSOR_TEST);
    for (int row = 0; row < kHeight / 8; ++row)
        for (int column = 0; column < kWidth / 12; ++column) {
            const uint32_t colour = cellColour(column, row, seed);
            glScissor(column * 12, kHeight - 8 * (row + 1), 12, 8);
            glClearColor(float(colour & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                         float((colour >> 16) & 0xFF) / 255.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    glDisable(GL_SCISSOR_TEST);
    glFinish();
}

std::vector<uint32_t> cells(int seed) {
    std::vector<uint32_t> pixels(size_t(kWidth * kHeight));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels[size_t(y * kWidth + x)] = cellColour(x / 12, y / 8, seed);
    return pixels;
}

struct Part {
    const char* name;
    int32_t x, y, width, height;  // window pixels, origin at the bottom left
};

const Part kParts[] = {
    {"inside", 13, 9, 30, 21},           {"top rows", 0, kHeight - 3, kWidth, 3},
    {"bottom row", 0, 0, kWidth, 1},     {"one column", 50, 0, 1, kHeight},
    {"past the corner", 80, 50, 40, 40}, {"from below the origin", -10, -10, 20, 20},
    {"whole", 0, 0, kWidth, kHeight},    {"empty", 5, 5, 0, 10},
    {"outside", kWidth + 5, 0, 10, 10},
};

// The window after the old picture was shown whole and the new one was put in the part.
std::vector<uint32_t> expectedWindow(const Part& part) {
    std::vector<uint32_t> pixels = cells(1);
    const std::vector<uint32_t> fresh = cells(2);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int up = kHeight - 1 - y;
            if (x >= part.x && x < part.x + part.width && up >= part.y && up < part.y + part.height)
                pixels[size_t(y * kWidth + x)] = fresh[size_t(y * kWidth + x)];
        }
    return pixels;
}

// For each part: the old picture shown whole, the new one drawn whole, then only the part put.
void checkParts(GLTestSurface& surface, const std::function<bool(const Part&)>& present) {
    for (const Part& part : kParts) {
        SCOPED_TRACE(part.name);
        drawCells(1);
        ASSERT_EQ(surface.context()->swapBuffers(), 0);
        drawCells(2);
        ASSERT_TRUE(present(part));
        std::vector<uint32_t> window;
        ASSERT_TRUE(surface.grabWindow(&window));
        EXPECT_EQ(firstDifference(window, expectedWindow(part), kWidth), "");
        // The back buffer holds the new picture whole, for the next frame to draw over.
        EXPECT_EQ(firstDifference(readFrameBuffer(kWidth, kHeight), cells(2), kWidth, 0xFF000000u), "");
    }
}

class KGLPartialPresentKinds : public ::testing::TestWithParam<GLContextKind> {};

TEST_P(KGLPartialPresentKinds, APresentedPartReachesTheWindowAloneAndTheBackBufferStays) {
    REQUIRE_DISPLAY();
    GLTestSurface surface(GetParam(), kWidth, kHeight);
    ASSERT_EQ(surface.failure(), "");
    ASSERT_TRUE(surface.context()->presentsPartially());
    checkParts(surface, [&](const Part& part) {
        return surface.context()->presentRect(part.x, part.y, part.width, part.height) == 0;
    });
}

// GLX windows through GLX_MESA_copy_sub_buffer (Qt's GLX integration in these tests), EGL ones
// through the presenter.
INSTANTIATE_TEST_SUITE_P(EachKind, KGLPartialPresentKinds, ::testing::Values(GLContextKind::EGL, GLContextKind::Qt),
                         contextKindTestName);

// The window's pixels moved in order (window pixels, y up, as the moves are given) over the
// picture shown whole, then the part put from the back buffer; top-down as the grabs have it.
std::vector<uint32_t> movedWindow(const std::vector<KGLDamageMove>& moves, const KIntRect& part) {
    std::vector<uint32_t> pixels = cells(1);
    const std::vector<uint32_t> fresh = cells(2);
    for (const KGLDamageMove& move : moves) {
        const std::vector<uint32_t> before = pixels;
        for (int64_t row = 0; row < move.source.height; ++row)
            for (int64_t column = 0; column < move.source.width; ++column) {
                const int64_t fromY = kHeight - 1 - (move.source.y + row),
                              toY = kHeight - 1 - (move.destination.y + row);
                pixels[size_t(toY * kWidth + move.destination.x + column)] =
                    before[size_t(fromY * kWidth + move.source.x + column)];
            }
    }
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int up = kHeight - 1 - y;
            if (x >= part.x && x < part.x + part.width && up >= part.y && up < part.y + part.height)
                pixels[size_t(y * kWidth + x)] = fresh[size_t(y * kWidth + x)];
        }
    return pixels;
}

// Moves shift the window's own pixels, in order and over themselves, before the parts are put:
// a scroll up by one band of cells, then a block moved left over where it lay; the new bottom
// band is put after them.
// Through the Qt context (GLX's sub-buffer copies in these tests); the presenter of an EGL window,
// as the program's windows have it, below.
TEST(KGLPartialPresentMoves, MovesShiftTheWindowsPixelsBeforeThePartsArePut) {
    REQUIRE_DISPLAY();
    GLTestSurface surface(GLContextKind::Qt, kWidth, kHeight);
    ASSERT_EQ(surface.failure(), "");
    ASSERT_TRUE(surface.context()->movesWindowPixels());
    const std::vector<KGLDamageMove> moves = {{{0, 0, kWidth, kHeight - 8}, {0, 8, kWidth, kHeight - 8}},
                                              {{24, 16, 36, 16}, {17, 13, 36, 16}}};
    const KIntRect part{0, 0, kWidth, 8};
    drawCells(1);
    ASSERT_EQ(surface.context()->swapBuffers(), 0);
    drawCells(2);
    ASSERT_EQ(surface.context()->presentMovesAndRects(moves.data(), moves.size(), &part, 1), 0);
    std::vector<uint32_t> window;
    ASSERT_TRUE(surface.grabWindow(&window));
    EXPECT_EQ(firstDifference(window, movedWindow(moves, part), kWidth), "");
}

TEST(KGLX11DamagePresenter, MovesThePixelsThenPutsTheParts) {
    REQUIRE_DISPLAY();
    const std::vector<KGLDamageMove> moves = {{{0, 0, kWidth, kHeight - 8}, {0, 8, kWidth, kHeight - 8}},
                                              {{24, 16, 36, 16}, {17, 13, 36, 16}}};
    const KIntRect part{0, 0, kWidth, 8};
    std::vector<uint32_t> window;
    for (const bool sharedMemory : {true, false}) {
        SCOPED_TRACE(sharedMemory ? "EGL, shared memory" : "EGL, inside the request");
        GLTestSurface egl(GLContextKind::EGL, kWidth, kHeight);
        ASSERT_EQ(egl.failure(), "");
        KGLX11DamagePresenter presenter(XGetXCBConnection(egl.nativeDisplay()), uint32_t(egl.nativeWindow()),
                                        sharedMemory, DisplayString(egl.nativeDisplay()));
        ASSERT_TRUE(presenter.usable());
        ASSERT_TRUE(presenter.movesPixels());
        drawCells(1);
        ASSERT_EQ(egl.context()->swapBuffers(), 0);
        drawCells(2);
        ASSERT_TRUE(presenter.presentMovesAndParts(moves.data(), moves.size(), &part, 1, kWidth, kHeight));
        ASSERT_TRUE(egl.grabWindow(&window));
        EXPECT_EQ(firstDifference(window, movedWindow(moves, part), kWidth), "");
        EXPECT_EQ(presenter.pixelsMoved(), uint64_t((kHeight - 8) * kWidth + 36 * 16));
        EXPECT_EQ(presenter.pixelsPut(), uint64_t(kWidth * 8));
    }
}

// A move whose source another window hides has nothing to copy there: the present fails, and
// puts nothing, so that the caller draws and presents the whole frame.
TEST(KGLPartialPresentMoves, AMoveFromAHiddenPartFails) {
    REQUIRE_DISPLAY();
    GLTestSurface surface(GLContextKind::Qt, kWidth, kHeight);
    ASSERT_EQ(surface.failure(), "");
    ASSERT_TRUE(surface.context()->movesWindowPixels());
    drawCells(1);
    ASSERT_EQ(surface.context()->swapBuffers(), 0);
    Display* display = surface.nativeDisplay();
    XSetWindowAttributes attributes;
    attributes.override_redirect = True;
    const Window cover = XCreateWindow(display, surface.nativeWindow(), 0, 0, 20, 20, 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWOverrideRedirect, &attributes);
    XMapRaised(display, cover);
    XSync(display, False);
    // The cover lies at the window's top-left corner: window pixels y up from kHeight - 20.
    const KGLDamageMove move{{0, kHeight - 20, 20, 20}, {40, 10, 20, 20}};
    const KIntRect part{0, 0, 4, 4};
    EXPECT_LT(surface.context()->presentMovesAndRects(&move, 1, &part, 1), 0);
    // Without the cover the same move is made.
    XDestroyWindow(display, cover);
    XSync(display, False);
    drawCells(1);
    ASSERT_EQ(surface.context()->swapBuffers(), 0);
    EXPECT_EQ(surface.context()->presentMovesAndRects(&move, 1, &part, 1), 0);
}

// Both ways of reading the rows back (red first, then swapped, is what Mesa's software
// rasteriser gets for a 24-bit window), each through shared memory and inside the request, from
// an OpenGL ES context (rows bottom up) and a desktop one (rows top down through
// GL_MESA_pack_invert, as the program's windows have them).
TEST(KGLX11DamagePresenter, PutsThePartThroughSharedMemoryOrInsideTheRequest) {
    REQUIRE_DISPLAY();
    using Order = KGLX11DamagePresenter::ReadOrder;
    for (const GLContextKind kind : {GLContextKind::EGL, GLContextKind::GLX})
        for (const Order order : {Order::BlueFirst, Order::RedFirst})
            for (const bool sharedMemory : {true, false}) {
                SCOPED_TRACE(std::string(contextKindName(kind)) +
                             (order == Order::BlueFirst ? ", blue first, " : ", red first, ") +
                             (sharedMemory ? "shared memory" : "inside the request"));
                GLTestSurface surface(kind, kWidth, kHeight);
                ASSERT_EQ(surface.failure(), "");
                KGLX11DamagePresenter presenter(XGetXCBConnection(surface.nativeDisplay()),
                                                uint32_t(surface.nativeWindow()), sharedMemory);
                ASSERT_TRUE(presenter.usable());
                presenter.setReadOrder(order);
                checkParts(surface, [&](const Part& part) {
                    return presenter.present(part.x, part.y, part.width, part.height, kWidth, kHeight);
                });
                // Xvfb offers MIT-SHM: the pixels then never travel in the requests; otherwise exactly the
                // parts' pixels do.
                EXPECT_EQ(presenter.usesSharedMemory(), sharedMemory);
                uint64_t partBytes = 0;
                for (const Part& part : kParts) {
                    const int64_t width = std::min(part.x + part.width, kWidth) - std::max(part.x, 0);
                    const int64_t height = std::min(part.y + part.height, kHeight) - std::max(part.y, 0);
                    if (width > 0 && height > 0)
                        partBytes += uint64_t(width * height * 4);
                }
                EXPECT_EQ(presenter.bytesSentInline(), sharedMemory ? 0 : partBytes);
                EXPECT_EQ(presenter.sharedPutCount(), sharedMemory ? presenter.putCount() : 0);
                EXPECT_EQ(presenter.readsBlueFirst(), order == Order::BlueFirst);
            }
}

// Two small parts far apart (opposite corners) reach the window each alone: the window between
// them keeps the old picture, and through the requests only the two parts' pixels travel, not
// the area that bounds them.
void checkTwoParts(GLTestSurface& surface, const std::function<bool(const KIntRect*, size_t)>& present) {
    const KIntRect parts[2] = {{2, 3, 10, 6}, {kWidth - 15, kHeight - 9, 12, 7}};
    drawCells(1);
    ASSERT_EQ(surface.context()->swapBuffers(), 0);
    drawCells(2);
    ASSERT_TRUE(present(parts, 2));
    std::vector<uint32_t> wanted = cells(1);
    const std::vector<uint32_t> fresh = cells(2);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (const KIntRect& part : parts) {
                const int up = kHeight - 1 - y;
                if (x >= part.x && x < part.x + part.width && up >= part.y && up < part.y + part.height)
                    wanted[size_t(y * kWidth + x)] = fresh[size_t(y * kWidth + x)];
            }
    std::vector<uint32_t> window;
    ASSERT_TRUE(surface.grabWindow(&window));
    EXPECT_EQ(firstDifference(window, wanted, kWidth), "");
}

TEST_P(KGLPartialPresentKinds, PartsFarApartReachTheWindowEachAlone) {
    REQUIRE_DISPLAY();
    GLTestSurface surface(GetParam(), kWidth, kHeight);
    ASSERT_EQ(surface.failure(), "");
    checkTwoParts(surface, [&](const KIntRect* parts, size_t count) {
        return surface.context()->presentRects(parts, count) == 0;
    });
}

TEST(KGLX11DamagePresenter, PartsFarApartCostTheirOwnPixelsNotTheAreaBetween) {
    REQUIRE_DISPLAY();
    for (const bool sharedMemory : {true, false}) {
        SCOPED_TRACE(sharedMemory ? "shared memory" : "inside the request");
        GLTestSurface surface(GLContextKind::EGL, kWidth, kHeight);
        ASSERT_EQ(surface.failure(), "");
        KGLX11DamagePresenter presenter(XGetXCBConnection(surface.nativeDisplay()), uint32_t(surface.nativeWindow()),
                                        sharedMemory);
        ASSERT_TRUE(presenter.usable());
        checkTwoParts(surface, [&](const KIntRect* parts, size_t count) {
            return presenter.presentParts(parts, count, kWidth, kHeight);
        });
        EXPECT_EQ(presenter.putCount(), 2u);
        EXPECT_EQ(presenter.bytesSentInline(), sharedMemory ? 0u : uint64_t((10 * 6 + 12 * 7) * 4));
    }
}

// A present of a whole large window writes its pixels into the shared segment (or the read-back
// rows); the small presents after it do not keep that copy of the window, and still put the
// right pixels.
TEST(KGLX11DamagePresenter, ASmallPresentAfterAWholeWindowsHoldsNoCopyOfTheWindow) {
    REQUIRE_DISPLAY();
    const int width = 1024, height = 768;
    for (const bool sharedMemory : {true, false}) {
        SCOPED_TRACE(sharedMemory ? "shared memory" : "inside the request");
        GLTestSurface surface(GLContextKind::EGL, width, height);
        ASSERT_EQ(surface.failure(), "");
        KGLX11DamagePresenter presenter(XGetXCBConnection(surface.nativeDisplay()), uint32_t(surface.nativeWindow()),
                                        sharedMemory);
        ASSERT_TRUE(presenter.usable());
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        ASSERT_TRUE(presenter.present(0, 0, width, height, width, height));
        if (sharedMemory) {
            EXPECT_GE(presenter.bytesHeld(), size_t(width) * height * 4);
        }
        glEnable(GL_SCISSOR_TEST);
        glScissor(10, 10, 20, 20);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        glFinish();
        ASSERT_TRUE(presenter.present(10, 10, 20, 20, width, height));
        EXPECT_LE(presenter.bytesHeld(), KGLX11DamagePresenter::kKeptBytes);
        std::vector<uint32_t> window;
        ASSERT_TRUE(surface.grabWindow(&window));
        // Rows from the top: the blue part's bottom-left pixel, and red outside it.
        EXPECT_EQ(window[size_t((height - 11) * width + 10)] & 0xFFFFFFu, rgba(0, 0, 255) & 0xFFFFFFu);
        EXPECT_EQ(window[size_t((height - 5) * width + 5)] & 0xFFFFFFu, rgba(255, 0, 0) & 0xFFFFFFu);
    }
}

// A window whose pixels are not 32-bit blue, green, red (a 16-bit visual) gets no presenter: the
// context swaps whole.
TEST(KGLX11DamagePresenter, AWindowOfAnotherPixelLayoutIsNotUsable) {
    REQUIRE_DISPLAY();
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // A pixmap is a drawable without a visual: neither is what the presenter can put into.
    const Pixmap pixmap = XCreatePixmap(display, DefaultRootWindow(display), 8, 8, 8);
    XSync(display, False);
    {
        KGLX11DamagePresenter presenter(XGetXCBConnection(display), uint32_t(pixmap));
        EXPECT_FALSE(presenter.usable());
        EXPECT_FALSE(presenter.present(0, 0, 4, 4, 8, 8));
    }
    KGLX11DamagePresenter none(nullptr, 0);
    EXPECT_FALSE(none.usable());
    XFreePixmap(display, pixmap);
    XCloseDisplay(display);
}

}  // namespace
