// Apple's display-info and user-info pseudo-rectangles and its server messages against the
// fixture server, hostile lengths among them.
#include "RFBAppleFixture.h"

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"

#include <gtest/gtest.h>
#include <zlib.h>

using namespace rfbfixture;

namespace {

K_CLASS_STATICS(DisplayDelegate);

// Records what the display and message reports carry, beside the recording delegate's lines.
class DisplayDelegate : public KInherits<RecordingDelegate, DisplayDelegate_statics::typeNameVal> {
public:
    std::string displays;
    std::string userName;
    int64_t pictureWidth = -1;
    // payload and sessionId are shared by the drag, clipboard and file copy reports, and payload
    // by the file request too. Each report overwrites the last, so a test has to check them before
    // it sends the next message.
    std::string payload;
    uint32_t sessionId = 0;

    // A key that is missing or not a number shows as "-". "%g" keeps six significant digits, so an
    // id just below 2^32 prints as 4.29497e+09, which is how the entry for the whole desktop
    // appears in the expected texts.
    static std::string number(KDictionary* d, const char* key) {
        KNumber* n = kQueryClass<KNumber>(d->objectForKey(KString::stringWithUTF8String(key).get()));
        if (!n)
            return "-";
        const double v = n->doubleValue();
        char text[32];
        std::snprintf(text, sizeof text, "%g", v);
        return text;
    }

    // The base class is called first so that "displayinfo" still lands in calls; this override
    // then writes the values out. Assigning head drops the text of an earlier report, and each
    // display is appended as one bracket: id, place, size, scaled place, scaled size, and
    // scale/displayScale.
    KResult rfbClientDidReceiveDisplayInfo(RFBClient* c, int64_t w, int64_t h, KArray* list, bool second, int64_t sw,
                                           int64_t sh, uint32_t id) override {
        RecordingDelegate::rfbClientDidReceiveDisplayInfo(c, w, h, list, second, sw, sh, id);
        char head[96];
        std::snprintf(head, sizeof head, "%lldx%lld v%d scaled %lldx%lld current %08x:", (long long)w, (long long)h,
                      second ? 2 : 1, (long long)sw, (long long)sh, id);
        displays = head;
        for (uint64_t i = 0; i < list->count(); ++i) {
            KDictionary* d = kQueryClass<KDictionary>(list->objectAtIndex(i));
            displays += " [" + number(d, "displayId") + " " + number(d, "x") + "," + number(d, "y") + " " +
                        number(d, "width") + "x" + number(d, "height") + " s" + number(d, "scaledX") + "," +
                        number(d, "scaledY") + " " + number(d, "scaledWidth") + "x" + number(d, "scaledHeight") + " " +
                        number(d, "scale") + "/" + number(d, "displayScale") + "]";
        }
        return 0;
    }
    KResult rfbClientDidReceiveUserInfo(RFBClient* c, KString* name, KBitmap* picture) override {
        RecordingDelegate::rfbClientDidReceiveUserInfo(c, name, picture);
        userName = text(name);
        // -1 stands for a report without a picture, and it is also the starting value, so only
        // userName tells whether a report came at all.
        pictureWidth = picture ? picture->size().width : -1;
        return 0;
    }
    KResult rfbClientDidReceiveDragEvent(RFBClient* c, uint32_t id, KData* data) override {
        RecordingDelegate::rfbClientDidReceiveDragEvent(c, id, data);
        sessionId = id;
        payload = bytes(data->bytes(), data->length());
        return 0;
    }
    KResult rfbClientDidReceiveClipboard(RFBClient* c, uint32_t id, KData* data) override {
        RecordingDelegate::rfbClientDidReceiveClipboard(c, id, data);
        sessionId = id;
        payload = bytes(data->bytes(), data->length());
        return 0;
    }
    KResult rfbClientDidReceiveFileCopy(RFBClient* c, uint32_t id, uint16_t command, KData* data) override {
        RecordingDelegate::rfbClientDidReceiveFileCopy(c, id, command, data);
        sessionId = id;
        // The command is put in front of the data, so command 4 with "abc" becomes "4:abc".
        payload = std::to_string(command) + ":" + bytes(data->bytes(), data->length());
        return 0;
    }
    KResult rfbClientDidReceiveFileRequest(RFBClient* c, KString* path) override {
        RecordingDelegate::rfbClientDidReceiveFileRequest(c, path);
        payload = text(path);
        return 0;
    }
};

// A session whose client reports to a DisplayDelegate and takes messages of at most 1 MiB (1 <<
// 20), the limit that the tests with oversized lengths go beyond.
struct ExtSession : Session {
    KSmartPtr<DisplayDelegate> display = kNew<DisplayDelegate>();
    ExtSession() {
        sizeFramebuffer(8, 6);
        client->sendPixelFormatForBpp(32);
        // Takes the 20 bytes of the SetPixelFormat message just sent (type, 3 bytes of padding, 16
        // of format) off the server's side, so that they are not left in front of what a test
        // reads.
        server.receive(20);
        client->setDelegate(static_cast<MRFBClientDelegate*>(display.get()));
        client->setMaximumMessageLength(1 << 20);
    }
    // display is a member of this struct and goes before the base part does, so the delegate is
    // taken off the client while both still exist.
    ~ExtSession() { client->setDelegate(nullptr); }
    KResult next() { return client->processServerMessage(nullptr, nullptr); }
    std::string calls() {
        std::string all;
        for (const std::string& c : display->calls)
            all += (all.empty() ? "" : "; ") + c;
        return all;
    }
    // The stream is still in step: a bell that follows is read as one.
    void expectInStep(const char* name) {
        display->calls.clear();
        server.send(u8(2));
        EXPECT_EQ(next(), KResultOK) << name;
        EXPECT_EQ(calls(), "bell") << name;
    }
};

// compressBound gives the largest size the result can have; compress then puts the real size into
// length, and the string is cut to it.
std::string deflated(const std::string& data) {
    uLongf length = compressBound(uLong(data.size()));
    std::string out(length, '\0');
    compress(reinterpret_cast<Bytef*>(&out[0]), &length, reinterpret_cast<const Bytef*>(data.data()),
             uLong(data.size()));
    out.resize(length);
    return out;
}

TEST(RFBAppleDisplayInfo, FirstFormListsTheDesktopThenEachDisplay) {
    ExtSession s;
    bool wasUpdate = false, infoSeen = false;
    s.server.send(
        framebufferUpdate(displayInfoRect(8, 6, 1280, 800, 1, {{7, 1920, 1080}, {9, 1280, 800}, {11, 1280, 800}}), 1));
    ASSERT_EQ(s.client->processServerMessage(&wasUpdate, &infoSeen), KResultOK);
    EXPECT_TRUE(infoSeen);
    EXPECT_EQ(s.calls(), "screenlock 1; displayinfo");
    // The current display is the last whose size is the message's.
    EXPECT_EQ(s.display->displays, "1280x800 v1 scaled 8x6 current 0000000b: [4.29497e+09 -,- 0x0 s-,- -x- -/-]"
                                   " [7 -,- 1920x1080 s-,- -x- -/-] [9 -,- 1280x800 s-,- -x- -/-]"
                                   " [11 -,- 1280x800 s-,- -x- -/-]");
    s.expectInStep("after DisplayInfo");
}

TEST(RFBAppleDisplayInfo, EmptyRectangleAndUnmatchedSizes) {
    ExtSession s;
    // Width 0: the records are read and nothing, not even the lock bit, is reported.
    s.server.send(framebufferUpdate(displayInfoRect(0, 6, 100, 100, 1, {{1, 100, 100}}), 1));
    ASSERT_EQ(s.next(), KResultOK);
    EXPECT_EQ(s.calls(), "");
    s.server.send(framebufferUpdate(displayInfoRect(8, 6, 640, 480, 0, {{1, 100, 100}}), 1));
    ASSERT_EQ(s.next(), KResultOK);
    // The lock bit 1 of the empty rectangle left no trace: this 0 is reported as the first state
    // known.
    EXPECT_EQ(s.calls(), "screenlock 0; displayinfo");
    // No display is 640x480, so the current one is ffffffff, an id that matches none of those
    // listed.
    EXPECT_NE(s.display->displays.find("current ffffffff"), std::string::npos) << s.display->displays;
}

TEST(RFBAppleDisplayInfo, SecondFormCarriesPlacesScalesAndTheShownDisplay) {
    ExtSession s;
    // Each record has displayScale, scale and id, then two boxes as top, left, bottom, right. For
    // display 6, -100, 1440, 980, 3360 gives the place 1440,-100 and the size 1920x1080 (3360 -
    // 1440 by 980 + 100); the scaled box 0, 720, 540, 1680 gives 720,0 and 960x540.
    const std::vector<AppleDisplay2> displays = {{2.0, 0.5, 5, 0, 0, 900, 1440, 0, 0, 450, 720},
                                                 {1.0, 1.0, 6, -100, 1440, 980, 3360, 0, 720, 540, 1680}};
    s.server.send(framebufferUpdate(displayInfo2Rect(3360, 1080, 1680, 540, 6, 0, displays), 1));
    ASSERT_EQ(s.next(), KResultOK);
    EXPECT_EQ(s.calls(), "screenlock 0; displayinfo");
    // The size reported is that of the shown display 6, 1920x1080, while the 3360x1080 of the
    // message goes to the entry for the whole desktop.
    EXPECT_EQ(s.display->displays,
              "1920x1080 v2 scaled 960x540 current 00000006: [4.29497e+09 -,- 3360x1080 s-,- 1680x540 -/-]"
              " [5 0,0 1440x900 s0,0 720x450 0.5/2] [6 1440,-100 1920x1080 s720,0 960x540 1/1]");
    // The same lock bit again is not reported again.
    s.display->calls.clear();
    s.server.send(framebufferUpdate(displayInfo2Rect(3360, 1080, 1680, 540, 6, 0, displays), 1));
    ASSERT_EQ(s.next(), KResultOK);
    EXPECT_EQ(s.calls(), "displayinfo");
    s.expectInStep("after DisplayInfo2");
}

TEST(RFBAppleUserInfo, NamesPicturesAndLimits) {
    {
        ExtSession s;
        const std::string pixels = std::string(2 * 2 * 4, '\x7f');
        // The name's length counts bytes, not characters: 1 + 2 for the umlaut + 2 + 1 for the
        // trailing space is 6. The space has to survive. After the name come the size of the
        // picture data, its encoding and the data, here 2 x 2 pixels of 4 bytes, deflated.
        s.server.send(framebufferUpdate(rectHead(0, 0, 2, 2, RFBEncodingAppleUserInfo) + u16(6) + "J\xc3\xb6rg " +
                                            u32(uint32_t(deflated(pixels).size())) + u32(RFBAppleUserInfoZlib) +
                                            deflated(pixels),
                                        1));
        ASSERT_EQ(s.next(), KResultOK);
        EXPECT_EQ(s.display->userName, "J\xc3\xb6rg ");
        EXPECT_EQ(s.display->pictureWidth, 2);
        s.expectInStep("zlib picture");
    }
    {
        // Size 0 with a width: the name, no picture; an unknown encoding is read past.
        ExtSession s;
        s.server.send(
            framebufferUpdate(rectHead(0, 0, 4, 4, RFBEncodingAppleUserInfo) + u16(1) + "a" + u32(0) + u32(0), 1));
        ASSERT_EQ(s.next(), KResultOK);
        EXPECT_EQ(s.display->pictureWidth, -1);
        // Encoding 9 is one the client doesn't know. Its 5 bytes still have to be consumed, or the
        // bell that follows would be read from among them.
        s.server.send(framebufferUpdate(
            rectHead(0, 0, 4, 4, RFBEncodingAppleUserInfo) + u16(1) + "b" + u32(5) + u32(9) + "xxxxx", 1));
        ASSERT_EQ(s.next(), KResultOK);
        EXPECT_EQ(s.display->userName, "b");
        EXPECT_EQ(s.display->pictureWidth, -1);
        s.expectInStep("unknown encoding");
    }
    // Each rectangle goes just past one bound: 1025 against 1024 for width and name, 2 MiB
    // (0x200000) against the session's 1 MiB, and 17 bytes against the 2 x 2 x 4 = 16 of a raw
    // picture. The first three send nothing of the data they announce, so the refusal has to come
    // from the numbers alone.
    struct Case {
        const char* name;
        std::string rect;
    } refused[] = {
        {"wider than 1024", rectHead(0, 0, 1025, 10, RFBEncodingAppleUserInfo)},
        {"name above 1024", rectHead(0, 0, 0, 0, RFBEncodingAppleUserInfo) + u16(1025)},
        {"picture data above the limit",
         rectHead(0, 0, 4, 4, RFBEncodingAppleUserInfo) + u16(0) + u32(0x200000) + u32(0)},
        {"raw picture larger than its pixels",
         rectHead(0, 0, 2, 2, RFBEncodingAppleUserInfo) + u16(0) + u32(17) + u32(0) + zeros(17)},
    };
    for (const Case& c : refused) {
        ExtSession s;
        s.server.send(framebufferUpdate(c.rect, 1));
        EXPECT_EQ(s.next(), KResultRFBInvalidServerData) << c.name;
        EXPECT_EQ(s.display->userName, "") << c.name;
    }
}

TEST(RFBAppleMessages, MiscStatusCodes) {
    // calls is what the delegate must have recorded for the code. 99 is a code the client doesn't
    // know: it is read like the others and reports nothing.
    struct Case {
        uint16_t code;
        const char* calls;
    } cases[] = {{1, "localuserclosed"},  {2, "pasteboardchanged"}, {3, "pasteboardneeded"},
                 {4, "tickle"},           {5, "sleep 1"},           {6, "sleep 0"},
                 {11, "cursorvisible 0"}, {12, "cursorvisible 1"},  {99, ""}};
    for (const Case& c : cases) {
        ExtSession s;
        s.server.send(u8(RFBServerAppleMiscStatus) + zeros(5) + u16(c.code));
        ASSERT_EQ(s.next(), KResultOK) << c.code;
        EXPECT_EQ(s.calls(), c.calls) << c.code;
        EXPECT_EQ(s.client->localUserClosed(), c.code == 1);
        // The server's user ended the session: nothing more is read.
        if (c.code == RFBAppleMiscStatusLocalUserClosedConnection)
            EXPECT_EQ(s.next(), KResultRFBRemoteUserClosed);
        else
            s.expectInStep("misc status");
    }
}

TEST(RFBAppleMessages, ClipboardDragFileRequestAndFileCopyArriveWhole) {
    ExtSession s;
    const std::string scrap = "pasteboard \xe2\x82\xac data";
    // The clipboard and drag messages share one layout: type, 3 bytes of padding, session id,
    // inflated size, deflated size, data. Both sizes are needed, the first for the result and the
    // second to find the end of the message.
    s.server.send(u8(RFBServerAppleClipboardResponse) + zeros(3) + u32(0x1234) + u32(uint32_t(scrap.size())) +
                  u32(uint32_t(deflated(scrap).size())) + deflated(scrap));
    ASSERT_EQ(s.next(), KResultOK);
    // The delegate is told that a clipboard is coming before it gets the data, and the order is
    // part of the check.
    EXPECT_EQ(s.calls(), "willclipboard; clipboard");
    EXPECT_EQ(s.display->payload, scrap);
    EXPECT_EQ(s.display->sessionId, 0x1234u);
    s.expectInStep("clipboard");

    s.server.send(u8(RFBServerAppleDragEvent) + zeros(3) + u32(77) + u32(uint32_t(scrap.size())) +
                  u32(uint32_t(deflated(scrap).size())) + deflated(scrap));
    ASSERT_EQ(s.next(), KResultOK);
    EXPECT_EQ(s.display->payload, scrap);
    EXPECT_EQ(s.display->sessionId, 77u);
    s.expectInStep("drag");

    const std::string path = "/Users/me/Desktop/a b.txt";
    // The three bytes after the type are not zero here, which shows that their values don't
    // matter. The path is sent as it is, not deflated, and its length counts bytes.
    s.server.send(u8(RFBServerAppleFileRequest) + u8(1) + u8(2) + u8(3) + u32(5) + u32(uint32_t(path.size())) + path);
    ASSERT_EQ(s.next(), KResultOK);
    EXPECT_EQ(s.display->payload, path);
    s.expectInStep("file request");

    // The length counts what follows it: a head of 8 bytes (2 unused, 2 for the command, 4 for the
    // session id) and 3 of data. Anything below 8 can't be valid.
    s.server.send(u8(RFBServerAppleFileCopy) + u8(0) + u32(8 + 3) + u16(0) + u16(4) + u32(42) + "abc");
    ASSERT_EQ(s.next(), KResultOK);
    EXPECT_EQ(s.display->payload, "4:abc");
    EXPECT_EQ(s.display->sessionId, 42u);
    s.expectInStep("file copy");

    // Empty scraps and empty paths are read and report nothing.
    s.server.send(u8(RFBServerAppleDragEvent) + zeros(3) + u32(1) + u32(0) + u32(2) + "zz");
    ASSERT_EQ(s.next(), KResultOK);
    s.server.send(u8(RFBServerAppleClipboardResponse) + zeros(3) + u32(1) + u32(0) + u32(2) + "zz");
    ASSERT_EQ(s.next(), KResultOK);
    s.server.send(u8(RFBServerAppleFileRequest) + zeros(3) + u32(1) + u32(0));
    ASSERT_EQ(s.next(), KResultOK);
    s.expectInStep("empty ones");
}

// A clipboard scrap whose stream inflates far past its announced size is cut at that size: a
// small message cannot make the client inflate and hold gigabytes.
TEST(RFBAppleMessages, AClipboardScrapIsNeverInflatedPastItsAnnouncedSize) {
    ExtSession s;
    // 8 MiB of one letter deflate to a few kilobytes, far below the session's limit, so the
    // message is accepted and it is the announced 16 bytes that bound the result.
    const std::string bomb = deflated(std::string(8 << 20, 'x'));
    s.server.send(u8(RFBServerAppleClipboardResponse) + zeros(3) + u32(9) + u32(16) + u32(uint32_t(bomb.size())) +
                  bomb);
    ASSERT_EQ(s.next(), KResultOK);
    EXPECT_EQ(s.display->payload, std::string(16, 'x'));
    // The deflated bytes left over after the cut must be consumed as well, or the bell would be
    // read from the middle of them.
    s.expectInStep("clipboard bomb");
}

TEST(RFBAppleMessages, HostileLengthsEndTheSessionWithAClearError) {
    // The expected result tells the stages apart: a bad announced length gives
    // KResultRFBInvalidServerData, a deflated size above the limit KResultOverflow, and data that
    // can't be inflated KResultFail. "abcd" is no zlib stream, since the low four bits of its
    // first byte, 0x61, are 1 where zlib requires 8.
    struct Case {
        const char* name;
        std::string bytes;
        KResult result;
    } cases[] = {
        {"file copy shorter than its own head", u8(RFBServerAppleFileCopy) + u8(0) + u32(7) + u16(0) + u16(1) + u32(1),
         KResultRFBInvalidServerData},
        {"file copy above the maximum", u8(RFBServerAppleFileCopy) + u8(0) + u32(0xFFFFFFFF) + u16(0) + u16(1) + u32(1),
         KResultRFBInvalidServerData},
        {"clipboard claiming 4 GiB",
         u8(RFBServerAppleClipboardResponse) + zeros(3) + u32(1) + u32(0xFFFFFFF0) + u32(4) + "abcd",
         KResultRFBInvalidServerData},
        {"drag data claiming 4 GiB",
         u8(RFBServerAppleDragEvent) + zeros(3) + u32(1) + u32(0xFFFFFFF0) + u32(4) + "abcd",
         KResultRFBInvalidServerData},
        {"compressed drag data above the maximum",
         u8(RFBServerAppleDragEvent) + zeros(3) + u32(1) + u32(4) + u32(0x7FFFFFFF), KResultOverflow},
        {"drag data that does not inflate", u8(RFBServerAppleDragEvent) + zeros(3) + u32(1) + u32(4) + u32(4) + "abcd",
         KResultFail},
        {"clipboard that does not inflate",
         u8(RFBServerAppleClipboardResponse) + zeros(3) + u32(1) + u32(4) + u32(4) + "abcd", KResultFail},
        {"file request path above the maximum", u8(RFBServerAppleFileRequest) + zeros(3) + u32(1) + u32(0x7FFFFFFF),
         KResultRFBInvalidServerData},
    };
    for (const Case& c : cases) {
        ExtSession s;
        s.server.send(c.bytes);
        EXPECT_EQ(s.next(), c.result) << c.name;
        // Nothing may reach the delegate before the lengths and the data have passed, not even a
        // part of the payload.
        EXPECT_EQ(s.display->payload, "") << c.name;
    }
}

}  // namespace
