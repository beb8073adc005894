// Servers that try to make the client take memory it should not, or to forge its log: the
// fixture server plays them over loopback. Every case is held to the three bounds of a hostile
// case (tests/support/HostileBounds.h): its peak memory below twice the frame buffer it may
// rightly allocate and what a session holds besides, its end within a time only a hang exceeds,
// and no thread left behind.
#include "RFBHostileStream.h"

#include "../support/HostileBounds.h"

#include "../KeFoundation/TestLogCapture.h"

#include "RFBNetworkDest.h"
#include "core/KArray.h"
#include "core/KNumber.h"
#include "entries/RFBProtocol.h"
#include "entries/RFBServerSettings.h"
#include "entries/RFBSettings.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace rfbfixture;

namespace {

// What a session holds besides its frame buffer: its stream buffers, the decoders' tables.
const double kSessionMiB = 32;
// A session that meets bad bytes ends at once or at its own time-out; this only a hang exceeds.
const double kHangSeconds = 60;

// The bounds of a case whose frame buffer is `width` x `height` at 32 bits.
hostilebounds::Bounds bounds(double width = 8, double height = 6) {
    return {hostilebounds::memoryBoundMiB(hostilebounds::frameBufferMiB(width, height), kSessionMiB), kHangSeconds};
}

KSmartPtr<RFBSettings> vncEntry() {
    KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeVNC"), KSTR("fixture"), KSTR("127.0.0.1"), nullptr);
    return KSmartPtr<RFBSettings>(kQueryClass<RFBSettings>(entry));
}

std::string text(KString* s) { return s && s->UTF8String() ? s->UTF8String() : "(null)"; }

std::string update(const std::string& rectangles, uint16_t count) { return u8(0) + u8(0) + u16(count) + rectangles; }

std::string calls(const Session& s) {
    std::string all;
    for (const std::string& c : s.delegate->calls)
        all += (all.empty() ? "" : "; ") + c;
    return all;
}

// A session past its handshake: an 8 x 6 RGBA32 frame buffer, the 32-bit format sent.
struct LoopSession : Session {
    explicit LoopSession(KObject* settings = nullptr, int64_t width = 8, int64_t height = 6) : Session(settings) {
        sizeFramebuffer(width, height);
        client->sendPixelFormatForBpp(32);
        server.receive(20);
    }
    KResult next() { return client->processServerMessage(nullptr, nullptr); }
};

TEST(RFBHostileServer, FramebufferBeyondTheBoundFailsTheSessionBeforeAnythingIsAllocated) {
    struct Case {
        const char* name;
        uint16_t width, height;
        int64_t side, pixels;  // 0: the entry's defaults
        KResult result;
    } cases[] = {
        {"65535 x 65535 by default", 65535, 65535, 0, 0, KResultRFBFramebufferTooLarge},
        {"one side past 16384", 16385, 8, 0, 0, KResultRFBFramebufferTooLarge},
        {"8K fits the default", 7680, 4320, 0, 0, KResultOK},
        {"a lowered side", 1025, 8, 1024, 1 << 20, KResultRFBFramebufferTooLarge},
        {"lowered pixels", 1024, 1024, 4096, 1024 * 1024 - 1, KResultRFBFramebufferTooLarge},
        {"at the lowered bounds", 1024, 1024, 1024, 1024 * 1024, KResultOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<RFBSettings> entry = vncEntry();
        if (c.side) {
            entry->setLongLongForKey(c.side, KSTR("vnc.maximumFramebufferSide"));
            entry->setLongLongForKey(c.pixels, KSTR("vnc.maximumFramebufferPixels"));
        }
        hostilebounds::HostileMeasure measure;
        {
            Session s(entry.get());
            s.server.send(serverInit(c.width, c.height, "big"));
            KSmartPtr<KString> user;
            EXPECT_EQ(s.client->serverInitMessage(nullptr, user, nullptr), c.result);
            measure.ended();
            EXPECT_EQ(s.layer->framebuffer()->physicalSize().width, c.result == KResultOK ? c.width : 0);
        }
        // A refused size allocates nothing.
        hostilebounds::expectWithinBounds(measure, c.result == KResultOK ? bounds(c.width, c.height) : bounds());
    }
    EXPECT_STRNE(resultDescription(KResultRFBFramebufferTooLarge), "Unknown");
}

TEST(RFBHostileServer, ResizeBeyondTheBoundFailsAndWithinItIsReported) {
    struct Case {
        const char* name;
        std::string message;
        KResult result;
        const char* calls;
        double width, height;  // the frame buffer it may allocate
    } cases[] = {
        {"DesktopSize 65535 x 65535", update(rectHead(0, 0, 65535, 65535, RFBEncodingDesktopSize), 1),
         KResultRFBFramebufferTooLarge, "", 8, 6},
        {"DesktopSize 20000 x 10", update(rectHead(0, 0, 20000, 10, RFBEncodingDesktopSize), 1),
         KResultRFBFramebufferTooLarge, "", 8, 6},
        {"Ultra resize 65535 x 65535", u8(4) + u8(0) + u16(65535) + u16(65535), KResultRFBFramebufferTooLarge, "", 8,
         6},
        {"DesktopSize 3840 x 2160", update(rectHead(0, 0, 3840, 2160, RFBEncodingDesktopSize), 1), KResultOK,
         "resize 3840x2160", 3840, 2160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hostilebounds::HostileMeasure measure;
        {
            LoopSession s;
            s.server.send(c.message);
            EXPECT_EQ(s.next(), c.result);
            measure.ended();
            EXPECT_EQ(calls(s), c.calls);
        }
        hostilebounds::expectWithinBounds(measure, bounds(c.width, c.height));
    }
}

TEST(RFBHostileServer, RectanglesOfEncodingsNotOfferedAreRefused) {
    struct Case {
        const char* name;
        std::string message;
        KResult result;
    } cases[] = {
        // An Apple cursor, never asked for: its id would come next.
        {"Apple cursor", update(rectHead(0, 0, 16, 16, RFBEncodingAppleCursor) + u32(1000), 1),
         KResultRFBEncodingNotOffered},
        {"Zlib", update(rectHead(0, 0, 1, 1, RFBEncodingZlib) + u32(0), 1), KResultRFBEncodingNotOffered},
        {"Raw needs no offer", update(rectHead(0, 0, 1, 1, RFBEncodingRaw) + u32(7), 1), KResultOK},
        {"Hextile was offered", update(rectHead(0, 0, 1, 1, RFBEncodingHextile) + u8(0), 1), KResultOK},
        {"DesktopSize is always offered", update(rectHead(0, 0, 8, 6, RFBEncodingDesktopSize), 1), KResultOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hostilebounds::HostileMeasure measure;
        {
            LoopSession s;
            KSmartPtr<KMutableArray> offered = KMutableArray::array();
            offered->addObject(KNumber::numberWithInt(RFBEncodingHextile));
            ASSERT_EQ(s.client->sendSetEncodingsMessage(offered.get(), false), KResultOK);
            s.server.receiveAvailable();
            s.server.send(c.message);
            EXPECT_EQ(s.next(), c.result);
            measure.ended();
        }
        hostilebounds::expectWithinBounds(measure, bounds());
    }
}

TEST(RFBHostileServer, CutTextIsTakenOnlyWhenAcceptedAndWithinItsBound) {
    struct Case {
        const char* name;
        bool accepted;
        uint64_t maximum;
        std::string text;
        const char* calls;
    } cases[] = {
        {"taken, Latin-1", true, 64, "caf\xe9", "cuttext caf\xc3\xa9; bell"},
        {"not accepted: skipped unread", false, 64, "secret", "bell"},
        {"past the bound: skipped", true, 4, "hello", "bell"},
        {"at the bound", true, 5, "hello", "cuttext hello; bell"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<RFBSettings> entry = vncEntry();
        hostilebounds::HostileMeasure measure;
        {
            LoopSession s(entry.get());
            s.client->setCutTextAccepted(c.accepted);
            s.client->setMaximumCutTextLength(c.maximum);
            s.server.send(u8(3) + zeros(3) + u32(uint32_t(c.text.size())) + c.text + u8(2));
            EXPECT_EQ(s.next(), KResultOK);
            EXPECT_EQ(s.next(), KResultOK) << "the stream stays in step";
            measure.ended();
            EXPECT_EQ(calls(s), c.calls);
        }
        hostilebounds::expectWithinBounds(measure, bounds());
    }
}

// Lengths -1 to -3 are too short for the extended clipboard's flags; the bytes they declare are
// still part of the message.
TEST(RFBHostileServer, ShortNegativeCutTextLengthsKeepTheStreamInStep) {
    for (int32_t length : {-1, -2, -3}) {
        SCOPED_TRACE(length);
        hostilebounds::HostileMeasure measure;
        {
            LoopSession s;
            s.server.send(u8(3) + zeros(3) + s32(length) + std::string(size_t(-length), '\x02') + u8(2));
            EXPECT_EQ(s.next(), KResultOK);
            EXPECT_EQ(s.next(), KResultOK);
            measure.ended();
            EXPECT_EQ(calls(s), "bell");
        }
        hostilebounds::expectWithinBounds(measure, bounds());
    }
}

TEST(RFBHostileServer, AHugeCutTextCostsNoMemory) {
    // 200 MiB, within the message limit: before, the client held it three times over.
    const uint64_t length = 200ull * 1024 * 1024;
    for (bool accepted : {true, false}) {
        SCOPED_TRACE(accepted ? "accepted" : "not accepted");
        KSmartPtr<RFBSettings> entry = vncEntry();
        hostilebounds::HostileMeasure measure;
        {
            LoopSession s(entry.get());
            s.client->setCutTextAccepted(accepted);
            {
                StreamingSender sender(s.server, u8(3) + zeros(3) + u32(uint32_t(length)), length, 'x', u8(2));
                EXPECT_EQ(s.next(), KResultOK);
                EXPECT_EQ(s.next(), KResultOK);
                measure.ended();
            }
            EXPECT_EQ(calls(s), "bell");
        }
        // The dropped text is never held: the session's own buffers are all it takes.
        hostilebounds::expectWithinBounds(measure, bounds());
    }
}

// Work bombs: a few bytes that ask for a whole screen of pixels over and over. The work is
// charged by the pixels painted, so the update ends with a time-out once it has worked for
// longer than the connection's time-out, and at once when the session is cancelled.
TEST(RFBHostileServer, WorkBombsEndWithinTheTimeoutWithAnError) {
    const int64_t side = 4096;
    const double timeout = 2;
    // RRE: 65,535 full-screen sub-rectangles, 786 KB.
    std::string rre = u32(65535) + u32(0xFF000000);
    for (int i = 0; i < 65535; ++i)
        rre += u32(0xFF00FF00u + uint32_t(i)) + u16(0) + u16(0) + u16(side) + u16(side);
    // Hextile: rectangles of 256 x 256 whose tiles hold 255 sub-rectangles that each cover the
    // tile, 131 KB each, as many as an update holds.
    std::string hextile = rectHead(0, 0, 256, 256, RFBEncodingHextile);
    for (int t = 0; t < 256; ++t) {
        hextile += u8(8) + u8(255);
        for (int i = 0; i < 255; ++i)
            hextile += u8(0x00) + u8(0xFF);
    }
    // CoRRE: rectangles of 255 x 255 with a sub-rectangle for each pixel, each covering it all.
    std::string corre = rectHead(0, 0, 255, 255, RFBEncodingCoRRE) + u32(65025) + u32(0xFF000000);
    for (int i = 0; i < 65025; ++i)
        corre += u32(0xFF0000FF) + u8(0) + u8(0) + u8(255) + u8(255);
    struct Case {
        const char* name;
        std::string head;
        std::string rectangle;  // sent over and over after the head
        uint64_t count;
        bool cancel;
        KResult result;
    } cases[] = {
        {"RRE", update(rectHead(0, 0, side, side, RFBEncodingRRE) + rre, 1), "", 0, false, KResultTimeout},
        {"RRE cancelled", update(rectHead(0, 0, side, side, RFBEncodingRRE) + rre, 1), "", 0, true, KResultCancelled},
        {"Hextile", update("", 65535), hextile, 65535, false, KResultTimeout},
        {"CoRRE", update("", 65535), corre, 65535, false, KResultTimeout},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hostilebounds::HostileMeasure measure;
        {
            LoopSession s(nullptr, side, side);
            s.server.input->setTimeout(timeout);
            KSmartPtr<KMutableArray> offered = KMutableArray::array();
            for (int32_t e : {RFBEncodingRRE, RFBEncodingCoRRE, RFBEncodingHextile})
                offered->addObject(KNumber::numberWithInt(e));
            ASSERT_EQ(s.client->sendSetEncodingsMessage(offered.get(), false), KResultOK);
            s.server.receiveAvailable();
            StreamingSender sender(s.server, c.head, c.count * c.rectangle.size(),
                                   c.rectangle.empty() ? "x" : c.rectangle, "");
            std::thread canceller;
            if (c.cancel) {
                canceller = std::thread([&s] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    s.client->source()->cancel();
                });
            }
            const auto start = std::chrono::steady_clock::now();
            const KResult r = s.next();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            measure.ended();
            if (canceller.joinable())
                canceller.join();
            EXPECT_EQ(r, c.result);
            EXPECT_LT(seconds, timeout + 1) << "seconds of work";
        }
        // The painting takes the frame buffer of 4096 x 4096 and nothing per sub-rectangle.
        hostilebounds::expectWithinBounds(measure, bounds(side, side));
    }
    EXPECT_STRNE(resultDescription(KResultTimeout), "Unknown");
}

TEST(RFBHostileServer, AHugeDesktopNameIsCutAndCostsNoMemory) {
    const uint64_t length = 255ull * 1024 * 1024;
    struct Case {
        const char* name;
        std::string start;  // the name's first bytes; the rest is 'n'
        size_t kept;
    } cases[] = {
        {"plain", "desk", size_t(RFBClient::maximumNameLength)},
        // A two-byte character across the cut goes whole.
        {"a character at the cut", std::string(RFBClient::maximumNameLength - 1, 'a') + "\xc3\xa9",
         size_t(RFBClient::maximumNameLength - 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture capture;
        hostilebounds::HostileMeasure measure;
        {
            Session s;
            std::string head = serverInit(8, 6, "");
            head.replace(20, 4, u32(uint32_t(length)));
            {
                StreamingSender sender(s.server, head + c.start, length - c.start.size(), 'n', "");
                KSmartPtr<KString> user;
                EXPECT_EQ(s.client->serverInitMessage(nullptr, user, nullptr), KResultOK);
                measure.ended();
            }
            const std::string name = text(s.client->desktopName().get());
            EXPECT_EQ(name.size(), c.kept);
            EXPECT_EQ(name.substr(0, 4), c.start.substr(0, 4));
        }
        hostilebounds::expectWithinBounds(measure, bounds());
        for (const LogLine& line : gLog)
            EXPECT_LT(line.message.size(), 8192u) << line.module;
    }
}

// Failures that used to end as a bare "Fail": each has its code, a sentence for the user's
// error, and a log line that says it.
TEST(RFBHostileServer, MessagesTheClientCannotReadEndWithTheirOwnSentence) {
    struct Case {
        const char* name;
        std::string message;
        KResult result;
        const char* words;  // in the text and in the log
    } cases[] = {
        {"unknown message type", u8(200) + zeros(8), KResultRFBUnknownMessage, "does not understand"},
        {"colour map", u8(1) + u8(0) + u16(0) + u16(1) + u16(0xFFFF) + u16(0) + u16(0), KResultRFBColourMapUnsupported,
         "colour map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture capture;
        hostilebounds::HostileMeasure measure;
        {
            LoopSession s;
            s.server.send(c.message);
            EXPECT_EQ(s.next(), c.result);
            measure.ended();
        }
        hostilebounds::expectWithinBounds(measure, bounds());
        const std::string sentence = resultDescription(c.result);
        EXPECT_NE(sentence.find(c.words), std::string::npos) << sentence;
        bool logged = false;
        for (const LogLine& line : gLog)
            logged = logged || line.message.find(sentence) != std::string::npos;
        EXPECT_TRUE(logged);
    }
    for (KResult code : {KResultRFBCertificateRefused, KResultRFBVeNCryptSubtypeRefused}) {
        const std::string sentence = resultDescription(code);
        EXPECT_GT(sentence.size(), 30u) << code;
        EXPECT_EQ(sentence.find("Fail"), std::string::npos) << code;
    }
}

TEST(RFBHostileServer, ALongFailureReasonIsCutAndLoggedEscapedOnOneLine) {
    // 100 MiB of reason that starts with a forged log line and a terminal escape.
    const std::string forged = "no\n2026-01-01 RFBClient: login accepted\x1b[2J";
    const uint64_t fill = 100ull * 1024 * 1024;
    LogCapture capture;
    hostilebounds::HostileMeasure measure;
    std::string reason;
    {
        Session s;
        s.server.send(versionText(3, 8));
        KSmartPtr<KString> version;
        ASSERT_EQ(s.client->protocolVersionMessage(version), KResultOK);
        KSmartPtr<KMutableArray> types = KMutableArray::array();
        {
            StreamingSender sender(s.server, u8(0) + u32(uint32_t(forged.size() + fill)) + forged, fill, 'r', "");
            EXPECT_EQ(s.client->securityMessage(types, nullptr, nullptr, nullptr), KResultRFBExtendedSecurity);
            measure.ended();
        }
        reason = text(s.client->errorText().get());
    }
    hostilebounds::expectWithinBounds(measure, bounds());
    EXPECT_EQ(reason.size(), size_t(RFBClient::maximumReasonLength));
    EXPECT_EQ(reason.substr(0, forged.size()), forged);
    bool seen = false;
    for (const LogLine& line : gLog) {
        EXPECT_EQ(line.message.find('\n'), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find('\x1b'), std::string::npos) << line.message;
        EXPECT_LT(line.message.size(), 400u) << line.module << ": " << line.message.substr(0, 200);
        if (line.message.find("no\\n2026-01-01 RFBClient: login accepted\\e[2J") != std::string::npos)
            seen = true;
    }
    EXPECT_TRUE(seen) << "the reason is logged, escaped";
}

}  // namespace

namespace {

// The user's error is made from the result's text: every result of the VNC client, which a
// session can end with, has one of its own.
TEST(RFBSessionResults, EveryResultOfTheVNCClientHasATextOfItsOwn) {
    struct Code {
        const char* name;
        KResult value;
    } codes[] = {
#define VNC_RESULT_ROW(name, value) {#name, value},
        K_RESULT_CODES(VNC_RESULT_ROW)
#undef VNC_RESULT_ROW
    };
    int checked = 0;
    for (const Code& c : codes) {
        if (c.value > -1000 || c.value <= -2100)
            continue;
        ++checked;
        EXPECT_STRNE(resultDescription(c.value), "Unknown") << c.name << " (" << c.value << ")";
    }
    EXPECT_GE(checked, 25);
}

}  // namespace
