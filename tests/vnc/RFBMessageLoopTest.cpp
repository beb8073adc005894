/*
 * Drives a client session against a scripted server: each test queues raw protocol bytes, has the
 * client process one message per call to next(), and compares the delegate's recorded calls, the
 * pixels and the result code with what it expects. The call log is cumulative, so a test that
 * checks a second message either clears it or expects both entries. A session starts in its
 * initial phase, where updates are reported as progress until the picture is complete. Tests about
 * later behaviour therefore call resetInitialUpdate(true) first. The last tests turn to the
 * client's own output: update requests, encoding lists, formats and message names.
 */
#include "RFBFixtureServer.h"

#include "RFBNetworkDest.h"
#include "core/KArray.h"
#include "core/KNumber.h"
#include "scene/KGLDamageRegion.h"

#include <gtest/gtest.h>

using namespace rfbfixture;

namespace {

// A session after its handshake: a w x h RGBA32 framebuffer, the client's 32-bit format sent.
struct LoopSession : Session {
    LoopSession(int64_t width = 8, int64_t height = 6) {
        sizeFramebuffer(width, height);
        client->sendPixelFormatForBpp(32);
        // Takes the 20 bytes of the pixel format message off the server's side, so that tests
        // comparing what the client sends, such as FullUpdateRequestCoversTheDesktop, start at the
        // first byte of their own message.
        server.receive(20);
    }
    KResult next(bool* update = nullptr, bool* info = nullptr) { return client->processServerMessage(update, info); }
    uint32_t pixel(int64_t x, int64_t y) {
        uint32_t v;
        std::memcpy(&v, layer->framebuffer()->bitmap()->rowPointer(y) + 4 * x, 4);
        return v;
    }
    // Joins the log in call order with "; ", so one string comparison checks the calls, their
    // arguments, their order and that nothing else was reported.
    std::string calls() {
        std::string all;
        for (const std::string& c : delegate->calls)
            all += (all.empty() ? "" : "; ") + c;
        return all;
    }
};

// The value goes out in the host's byte order and pixel() reads it back the same way, so a test
// can compare the two words directly.
std::string rawPixels(int64_t count, uint32_t value) {
    std::string out;
    for (int64_t i = 0; i < count; ++i)
        out += bytes(&value, 4);
    return out;
}

// Message type 0, a padding byte, the rectangle count, then the rectangles. The count is not
// derived from the string, which lets a test announce more rectangles than it sends.
std::string update(const std::string& rectangles, uint16_t count) { return u8(0) + u8(0) + u16(count) + rectangles; }

TEST(RFBMessageLoop, EmptyUpdateReportsNothing) {
    LoopSession s;
    s.server.send(update("", 0));
    bool wasUpdate = false;
    EXPECT_EQ(s.next(&wasUpdate), KResultOK);
    EXPECT_TRUE(wasUpdate);
    EXPECT_EQ(s.calls(), "");
}

TEST(RFBMessageLoop, FirstFullPictureIsReportedAsProgressThenComplete) {
    LoopSession s(8, 6);
    // Two halves of 8 x 3 = 24 pixels each. Progress carries the area gathered so far, not the
    // latest rectangle: 0,0,8,3 after the first, 0,0,8,6 after the second, and then the completion
    // with the same bounds.
    s.server.send(update(
        rectHead(0, 0, 8, 3, 0) + rawPixels(24, 0xff0000ff) + rectHead(0, 3, 8, 3, 0) + rawPixels(24, 0xff00ff00), 2));
    ASSERT_EQ(s.next(), KResultOK);
    EXPECT_EQ(s.calls(), "update progress 0,0,8,3; update progress 0,0,8,6; update complete 0,0,8,6");
    EXPECT_TRUE(s.client->initialUpdateDone());
    EXPECT_TRUE(s.layer->framebuffer()->isComplete());
    EXPECT_EQ(s.pixel(0, 0), 0xff0000ffu);
    EXPECT_EQ(s.pixel(7, 5), 0xff00ff00u);

    // Afterwards one report per update, no progress.
    s.delegate->calls.clear();
    // Starts the dirty rectangle afresh, so that the report expected below covers just the one
    // pixel at (2, 2).
    s.layer->framebuffer()->clearDirtyRect();
    s.server.send(update(rectHead(2, 2, 1, 1, 0) + rawPixels(1, 0xffffffff), 1));
    ASSERT_EQ(s.next(), KResultOK);
    EXPECT_EQ(s.calls(), "update complete 2,2,1,1");
}

TEST(RFBMessageLoop, InitialPictureCompletenessAllowsTwoPixelsAndNeedsTheOrigin) {
    // On an 8 x 6 framebuffer, a picture from the origin counts as complete from 6 x 4 upwards. A
    // width of 5 is one too few, and a rectangle at (1, 0) fails even though it reaches the right
    // and bottom edges.
    struct Case {
        const char* name;
        uint16_t x, y, w, h;
        bool complete;
    } cases[] = {
        {"two short on each side", 0, 0, 8, 6, true},
        {"w - 2, h - 2", 0, 0, 6, 4, true},
        {"w - 3", 0, 0, 5, 6, false},
        {"starts at (1, 0)", 1, 0, 7, 6, false},
    };
    for (const Case& c : cases) {
        // A new session for each case, because completing the picture ends the initial phase that
        // is under test.
        LoopSession s(8, 6);
        s.server.send(update(rectHead(c.x, c.y, c.w, c.h, 0) + rawPixels(c.w * c.h, 1), 1));
        ASSERT_EQ(s.next(), KResultOK) << c.name;
        EXPECT_EQ(s.client->initialUpdateDone(), c.complete) << c.name;
        EXPECT_EQ(s.calls().find("update complete") != std::string::npos, c.complete) << c.name;
    }
}

TEST(RFBMessageLoop, DesktopSizeAloneReportsAResizeButNoPicture) {
    LoopSession s(8, 6);
    s.server.send(update(rectHead(0, 0, 1024, 768, -223), 1));
    ASSERT_EQ(s.next(), KResultOK);
    EXPECT_EQ(s.calls(), "resize 1024x768");
    // The same size as the desktop is no change.
    s.delegate->calls.clear();
    // The client still measures against 8 x 6 here: had the announced 1024 x 768 become its
    // reference, this rectangle would count as another resize.
    s.server.send(update(rectHead(0, 0, 8, 6, -223), 1));
    ASSERT_EQ(s.next(), KResultOK);
    EXPECT_EQ(s.calls(), "");
}

TEST(RFBMessageLoop, ResizeHandlerResultBecomesTheMessageResult) {
    LoopSession s(8, 6);
    // An arbitrary value that no ordinary path returns, so seeing it come out of next() shows that
    // the delegate's answer is passed on unchanged.
    s.delegate->resizeAnswer = -42;
    s.server.send(u8(4) + u8(0) + u16(100) + u16(50));
    EXPECT_EQ(s.next(), -42);
    EXPECT_EQ(s.calls(), "resize 100x50");
}

TEST(RFBMessageLoop, LastRectEndsTheUpdateWhichIsReportedAsUsual) {
    LoopSession s(8, 6);
    // With the initial phase marked as done, a 2 x 2 patch of the 8 x 6 picture is reported as one
    // complete update. Otherwise it would be far too small to count as complete.
    s.client->resetInitialUpdate(true);
    // The count announces five; LastRect says no more follow, so the next byte is a new message.
    s.server.send(update(rectHead(0, 0, 2, 2, 0) + rawPixels(4, 7) + rectHead(0, 0, 0, 0, -224), 5) + u8(2));
    ASSERT_EQ(s.next(), KResultOK);
    EXPECT_EQ(s.calls(), "update complete 0,0,2,2");
    ASSERT_EQ(s.next(), KResultOK);
    EXPECT_EQ(s.calls(), "update complete 0,0,2,2; bell");
}

TEST(RFBMessageLoop, UnknownEncodingFailsTheUpdateAfterEarlierRectangles) {
    LoopSession s(8, 6);
    s.client->resetInitialUpdate(true);
    // The first rectangle is already painted when the second one's encoding is refused. The pixel
    // stays at 5, since nothing is rolled back, but the delegate hears of no update.
    s.server.send(update(rectHead(0, 0, 1, 1, 0) + rawPixels(1, 5) + rectHead(0, 0, 1, 1, 0x7777), 2));
    EXPECT_EQ(s.next(), KResultFail);
    EXPECT_EQ(s.calls(), "");
    EXPECT_EQ(s.pixel(0, 0), 5u);
}

// The dispatch checks every place before a decoder reads a byte of its payload.
TEST(RFBMessageLoop, RectanglesOutsideTheFramebufferFailWithMalformed) {
    // Measured against 8 x 6: the raw rectangle at x 7 ends at 9, and the one at y 5 ends at 7. In
    // the last CopyRect case the destination fits, but the source spans x 6 to 10, so it can be
    // judged once its four position bytes are read. Several cases send no payload, so a decoder
    // that started on one would find no bytes to read.
    struct Case {
        const char* name;
        std::string rect;
    } cases[] = {
        {"raw past the right edge", rectHead(7, 0, 2, 1, 0) + rawPixels(2, 0)},
        {"raw past the bottom", rectHead(0, 5, 1, 2, 0)},
        {"huge hextile", rectHead(0, 0, 65535, 65535, 5)},
        {"rre far away", rectHead(60000, 60000, 10, 10, 2)},
        {"copyrect target outside", rectHead(4, 4, 8, 8, 1) + u16(0) + u16(0)},
        {"copyrect source outside", rectHead(0, 0, 4, 4, 1) + u16(6) + u16(0)},
        {"mvs outside", rectHead(0, 0, 9, 1, 1011) + u32(4)},
    };
    for (const Case& c : cases) {
        LoopSession s(8, 6);
        s.client->resetInitialUpdate(true);
        s.server.send(update(c.rect, 1));
        EXPECT_EQ(s.next(), KResultFBInvalidMessage) << c.name;
        EXPECT_EQ(s.calls(), "") << c.name;
    }
}

TEST(RFBMessageLoop, CopyRectMovesPixelsInsideTheFramebuffer) {
    LoopSession s(8, 6);
    s.client->resetInitialUpdate(true);
    // The copy's source is painted by the rectangle just before it, so the rectangles must take
    // effect in order. The report is the union of (0, 0, 2, 1) and (5, 4, 2, 1), which ends at x 7
    // and y 5.
    s.server.send(
        update(rectHead(0, 0, 2, 1, 0) + rawPixels(2, 0x11223344) + rectHead(5, 4, 2, 1, 1) + u16(0) + u16(0), 2));
    ASSERT_EQ(s.next(), KResultOK);
    EXPECT_EQ(s.pixel(5, 4), 0x11223344u);
    EXPECT_EQ(s.pixel(6, 4), 0x11223344u);
    EXPECT_EQ(s.calls(), "update complete 0,0,7,5");
}

// A CopyRect reaches the frame buffer's readers as the move it is: its destination is in the
// dirty rectangle the delegate hears of, but not in what must be read again, unless something
// painted under its source before it in the same update.
TEST(RFBMessageLoop, CopyRectIsReportedAsAMove) {
    // Each case scrolls the picture up by one line, from rows 1 to 5 into rows 0 to 4. In the last
    // one, the paint at (2, 3) is carried to (2, 2), so both places must be read again: the old
    // pixels there cannot be obtained by replaying the move on a reader's earlier copy.
    struct Case {
        const char* name;
        std::string rects;
        int count;
        std::vector<KIntRect> painted;
    } cases[] = {
        {"a copy alone", rectHead(0, 0, 8, 5, 1) + u16(0) + u16(1), 1, {}},
        {"a copy, then the new line",
         rectHead(0, 0, 8, 5, 1) + u16(0) + u16(1) + rectHead(0, 5, 8, 1, 0) + rawPixels(8, 7),
         2,
         {{0, 5, 8, 1}}},
        {"a paint under the source, then the copy",
         rectHead(2, 3, 2, 1, 0) + rawPixels(2, 9) + rectHead(0, 0, 8, 5, 1) + u16(0) + u16(1),
         2,
         {{2, 3, 2, 1}, {2, 2, 2, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopSession s(8, 6);
        s.client->resetInitialUpdate(true);
        auto fb = s.layer->framebuffer();
        fb->clearDirtyRect();
        s.server.send(update(c.rects, c.count));
        ASSERT_EQ(s.next(), KResultOK);
        ASSERT_EQ(fb->moves().size(), 1u);
        EXPECT_EQ(fb->moves()[0].source, (KIntRect{0, 1, 8, 5}));
        EXPECT_EQ(fb->moves()[0].destination, (KIntRect{0, 0, 8, 5}));
        std::vector<KIntRect> painted = fb->paintedRects();
        // Bounds and total area are compared instead of the lists, so the test does not depend on
        // the order or the splitting of the painted rectangles.
        KIntRect bounds = kglDamageBounds(painted), wanted = kglDamageBounds(c.painted);
        EXPECT_EQ(bounds, wanted);
        EXPECT_EQ(kglDamageTotalArea(painted), kglDamageTotalArea(c.painted));
        EXPECT_TRUE(kglDamageContains(fb->dirtyRect(), KIntRect{0, 0, 8, 5}));
    }
}

TEST(RFBMessageLoop, PointerPositionsGoToTheDelegate) {
    LoopSession s;
    // The position travels in the rectangle's own x and y, with no size and no payload. The
    // second, (9, 9), lies outside the 8 x 6 framebuffer and is still passed on, unlike a
    // rectangle that paints.
    s.server.send(update(rectHead(3, 4, 0, 0, -232) + rectHead(9, 9, 0, 0, 1100), 2));
    ASSERT_EQ(s.next(), KResultOK);
    EXPECT_EQ(s.calls(), "cursor 3,4; cursor 9,9");
}

TEST(RFBMessageLoop, RichCursorGoesToTheDelegateAndNotIntoThePicture) {
    LoopSession s;
    // A 2 x 2 cursor has 16 bytes of pixels and then a mask of one byte per row, where 0xc0 marks
    // both pixels as opaque. The empty cursor has neither, so any byte read for it would be
    // missing from the stream.
    s.server.send(update(rectHead(1, 1, 2, 2, -239) + rawPixels(4, 0xffffffff) + u8(0xc0) + u8(0xc0), 1) +
                  update(rectHead(0, 0, 0, 0, -239), 1));
    ASSERT_EQ(s.next(), KResultOK);
    // An empty cursor is no shape to show.
    ASSERT_EQ(s.next(), KResultOK);
    EXPECT_EQ(s.calls(), "shape rich");
    EXPECT_EQ(s.layer->framebuffer()->dirtyRect(), (KIntRect{0, 0, 0, 0}));
}

TEST(RFBMessageLoop, ServerMessagesOfEveryTypeHaveAClearOutcome) {
    // Type 15 ends in the general failure while 99 and 255 give the unknown-message code, so
    // callers can tell them apart. The colour map message has a code of its own.
    struct Case {
        const char* name;
        std::string bytes;
        KResult result;
        const char* calls;
    } cases[] = {
        {"bell", u8(2), KResultOK, "bell"},
        {"set colour map entries", u8(1) + zeros(5), KResultRFBColourMapUnsupported, ""},
        {"resize frame buffer 15", u8(15), KResultFail, ""},
        {"ultra resize", u8(4) + u8(0) + u16(20) + u16(10), KResultOK, "resize 20x10"},
        {"unknown type", u8(99), KResultRFBUnknownMessage, ""},
        {"unknown type 255", u8(255), KResultRFBUnknownMessage, ""},
        {"apple misc status", u8(20) + zeros(5) + u16(4), KResultOK, "tickle"},
    };
    for (const Case& c : cases) {
        LoopSession s;
        s.server.send(c.bytes);
        EXPECT_EQ(s.next(), c.result) << c.name;
        EXPECT_EQ(s.calls(), c.calls) << c.name;
    }
}

// What follows a cut text must be read from its own first byte, whatever the length said.
TEST(RFBMessageLoop, ServerCutTextStaysInStepForEveryLength) {
    // A bell follows each message as a marker: if the client consumed one byte too many or too
    // few, the second next() would not find type 2. Negative lengths announce the extended form,
    // whose absolute value includes four bytes of flags: -7 is the flags plus "abc", hence "ultra
    // 5 3". Messages over the limit are dropped for the delegate but still have to be read to
    // their end.
    const std::string bell = u8(2);
    struct Case {
        const char* name;
        std::string message;
        uint64_t limit;
        bool ultraReads;
        const char* calls;
    } cases[] = {
        {"utf-8 text", u8(3) + zeros(3) + s32(6) + "gr\xc3\xbc\xc3\x9f", 1 << 20, true, "cuttext gr\xc3\xbc\xc3\x9f"},
        {"text that decodes nowhere is dropped", u8(3) + zeros(3) + s32(3) + "a\xe9z", 1 << 20, true, ""},
        {"empty", u8(3) + zeros(3) + s32(0), 1 << 20, true, "cuttext "},
        // Too short for the extended clipboard's flags: the two bytes it declares are dropped.
        {"length -2", u8(3) + zeros(3) + s32(-2) + "zz", 1 << 20, true, ""},
        {"ultra clipboard read by the delegate", u8(3) + zeros(3) + s32(-7) + u32(5) + "abc", 1 << 20, true,
         "ultra 5 3"},
        {"ultra flags all ones skipped", u8(3) + zeros(3) + s32(-9) + u32(0xFFFFFFFF) + "vwxyz", 1 << 20, true, ""},
        {"text beyond the limit dropped", u8(3) + zeros(3) + s32(3000) + std::string(3000, 'x'), 1024, true, ""},
        {"ultra beyond the limit skipped", u8(3) + zeros(3) + s32(-2004) + u32(1) + std::string(2000, 'y'), 1024, true,
         ""},
    };
    for (const Case& c : cases) {
        LoopSession s;
        s.client->setMaximumMessageLength(c.limit);
        s.delegate->readUltraBytes = c.ultraReads;
        s.server.send(c.message + bell);
        EXPECT_EQ(s.next(), KResultOK) << c.name;
        EXPECT_EQ(s.next(), KResultOK) << c.name;
        EXPECT_EQ(s.calls(), std::string(c.calls) + (*c.calls ? "; " : "") + "bell") << c.name;
    }
}

TEST(RFBMessageLoop, UltraClipboardWithoutADelegateIsSkipped) {
    LoopSession s;
    s.client->setDelegate(nullptr);
    s.server.send(u8(3) + zeros(3) + s32(-8) + u32(1) + "1234" + u8(2));
    EXPECT_EQ(s.next(), KResultOK);
    // The delegate returns before the second message, so that the bell is recorded and proves that
    // all eight declared bytes were skipped.
    s.client->setDelegate(static_cast<MRFBClientDelegate*>(s.delegate.get()));
    EXPECT_EQ(s.next(), KResultOK);
    EXPECT_EQ(s.calls(), "bell");
}

TEST(RFBMessageLoop, HostileLengthsEndCleanlyWhenTheServerGoesAway) {
    // INT32_MIN is the special one: its magnitude, 2147483648, does not fit in an int32_t, so
    // negating it in that type would overflow.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut text of 2 GiB", u8(3) + zeros(3) + s32(0x7FFFFFFF) + "abc"},
        {"ultra clipboard of INT32_MIN", u8(3) + zeros(3) + s32(INT32_MIN) + u32(1) + "abc"},
        {"update cut short", update(rectHead(0, 0, 8, 6, 0) + rawPixels(3, 0), 1)},
        {"hextile cut short", update(rectHead(0, 0, 8, 6, 5) + u8(1), 1)},
    };
    for (const Case& c : cases) {
        LoopSession s;
        s.server.send(c.bytes);
        // Closing before next() turns the bytes that were promised but not sent into an end of
        // stream instead of a wait. Which error results is left open; it just has to be negative.
        s.server.close();
        const KResult r = s.next();
        EXPECT_LT(r, 0) << c.name;
    }
}

TEST(RFBMessageLoop, FullUpdateRequestCoversTheDesktop) {
    LoopSession s(8, 6);
    // Deliberately unlike the 8 x 6 framebuffer: an empty rectangle asks for the renderer's
    // desktop, and 0x0780 by 0x0438 is 1920 by 1080. The second request has a size and goes out as
    // given, with the incremental flag set.
    s.renderer->desktop = KIntRect{0, 0, 1920, 1080};
    ASSERT_EQ(s.client->requestFramebufferUpdate(false, KIntRect{0, 0, 0, 0}), KResultOK);
    ASSERT_EQ(s.client->requestFramebufferUpdate(true, KIntRect{1, 2, 3, 4}), KResultOK);
    EXPECT_EQ(hex(s.server.receive(20)), "03000000000007800438"
                                         "03010001000200030004");
}

TEST(RFBMessageLoop, SetEncodingsAddsTheEngineEncodings) {
    // The expected bytes are type 2, padding, a count and four bytes per encoding. The count
    // includes the additions: three listed plus -223 and -23 makes 5. A listed -223 is not added
    // again, whereas -23 is appended in all three cases. The Apple flag also puts 1101 (0x44d)
    // ahead of those two.
    struct Case {
        bool apple;
        std::vector<int32_t> list;
        const char* hex;
    } cases[] = {
        {false,
         {16, 5, 0},
         "020000050000001000000005"
         "00000000ffffff21ffffffe9"},
        {false, {-223, -23}, "02000003ffffff21ffffffe9ffffffe9"},
        {true, {1011, 1102}, "02000005000003f30000044e0000044dffffff21ffffffe9"},
    };
    for (const Case& c : cases) {
        LoopSession s;
        KSmartPtr<KMutableArray> list = KMutableArray::array();
        for (int32_t e : c.list)
            list->addObject(KNumber::numberWithInt(e).get());
        ASSERT_EQ(s.client->sendSetEncodingsMessage(list.get(), c.apple), KResultOK);
        EXPECT_EQ(hex(s.server.receiveAvailable()), c.hex);
    }
}

TEST(RFBMessageLoop, ResetInitialUpdateClearsTheFramebufferState) {
    LoopSession s(4, 4);
    s.server.send(update(rectHead(0, 0, 4, 4, 0) + rawPixels(16, 1), 1));
    ASSERT_EQ(s.next(), KResultOK);
    ASSERT_TRUE(s.layer->framebuffer()->isComplete());
    // False returns the session to its initial phase, so the next picture has to become complete
    // again before it is reported as such.
    s.client->resetInitialUpdate(false);
    EXPECT_FALSE(s.client->initialUpdateDone());
    EXPECT_FALSE(s.layer->framebuffer()->isComplete());
    EXPECT_EQ(s.layer->framebuffer()->dirtyRect(), (KIntRect{0, 0, 0, 0}));
}

TEST(RFBMessageLoop, FramebufferFormatFollowsTheDepth) {
    // A plain Session, since LoopSession would already have sent a pixel format. The width checked
    // at the end shows that changing the format keeps the framebuffer's size.
    Session s;
    s.layer->framebuffer()->setPhysicalSize(4, 4);
    ASSERT_EQ(s.client->setFramebufferBpp(16), KResultOK);
    EXPECT_EQ(s.layer->framebuffer()->internalFormat(), RFBClient::formatRGB565);
    ASSERT_EQ(s.client->setFramebufferBpp(32), KResultOK);
    EXPECT_EQ(s.layer->framebuffer()->internalFormat(), RFBClient::formatRGBA32);
    EXPECT_EQ(s.layer->framebuffer()->size().width, 4);
}

TEST(RFBMessageLoop, WaitForServerDataAnswersWhenBytesArrive) {
    LoopSession s;
    // Nothing has been sent yet, so this wait runs out and gives KResultNoData instead of a
    // connection error.
    EXPECT_EQ(s.client->waitForServerData(0.05), KResultNoData);
    s.server.send(u8(2));
    EXPECT_EQ(s.client->waitForServerData(2), KResultOK);
}

TEST(RFBMessageLoop, MessageNamesOfBothDirections) {
    // Each direction has its own numbering, so the lookups are separate: 3 from the server is cut
    // text, while the client's 3 is the update request checked above. Numbers without a name give
    // "Unknown", not null.
    EXPECT_STREQ(RFBClient::rfbClientMessageName(20), "Apple_ChangeSessionVisibility2");
    EXPECT_STREQ(RFBClient::rfbClientMessageName(15), "Unknown");
    EXPECT_STREQ(RFBClient::rfbServerMessageName(3), "RFB_ServerCutText");
    EXPECT_STREQ(RFBClient::rfbServerMessageName(33), "Unknown");
}

}  // namespace
