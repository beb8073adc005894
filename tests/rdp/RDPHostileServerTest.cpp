// Servers that send PDUs cut short or longer than they say, at each phase of the connection and
// in the session: the scripted server plays them (tests/peers/rdp-scripted-server.py, "accept"
// with "hostile" and the "hostile" step), and each session must end within its bound with a code
// of its own, or go on where the PDU is one a client skips, take no more memory than a normal
// session does plus twice its frame buffer, and leave no thread of its own behind.
#include "../support/HostileBounds.h"
#include "RDPScriptedServer.h"
#include "RDPTestSupport.h"
#include "Sanitizers.h"
#include "TestSkips.h"

#include <gtest/gtest.h>

#include <chrono>
#include <dirent.h>
#include <string>
#include <thread>
#include <vector>

using namespace rdptest;

namespace {

const int kHostileWidth = 800;
const int kHostileHeight = 600;
const double kFrameBufferMiB = hostilebounds::frameBufferMiB(kHostileWidth, kHostileHeight);
// What a hostile case may take beyond a normal session's peak: twice the frame buffer. Under the
// checkers every byte costs more (the address checker's red zones, and its quarantine that keeps
// each freed chunk of the server's traffic; the thread checker's shadow of every byte touched).
const double kHostileBoundMiB = hostilebounds::memoryBoundMiB(kFrameBufferMiB, 0);

// What one session against a scenario did.
struct HostileRun {
    bool started = false;
    bool finished = false;
    double seconds = 0;  // from the start to its end
    std::vector<int32_t> codes;
    int64_t paints = 0;
    double grownMiB = 0;  // peak resident memory over that before the session
    int threadsLeft = 0;  // threads that were not there before the session
    std::string serverLog;
    std::string error;
};

// Runs a session against `scenario`; `during` is called once the session started (it may
// drive it) and returns when the test has seen what it waits for. The session is cancelled
// when it has not ended `limit` seconds after its start.
HostileRun runHostile(const std::string& scenario, double limit,
                      const std::function<void(RDPScriptedServer&, RDPConnection*)>& during = nullptr,
                      bool pipeline = false) {
    HostileRun run;
    RDPScriptedServer server;
    if (!server.start(scenario)) {
        run.error = server.failure();
        return run;
    }
    run.started = true;
    hostilebounds::HostileMeasure measure;
    {
        ObservedSession session;
        KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", server.port());
        setText(entry.get(), "rdp.username", "peer");
        setText(entry.get(), "rdp.password", "secret");
        setCustomDesktopSize(entry.get(), kHostileWidth, kHostileHeight);
        entry->setBoolForKey(pipeline, KSTR("rdp.enableEGFX"));
        const auto start = std::chrono::steady_clock::now();
        startObservedSession(&session, entry.get());
        if (!session.rdp)
            return run;
        if (during)
            during(server, session.rdp);
        run.finished = waitUntil([&] { return session.rdp->isFinished(); }, limit);
        measure.ended();
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.codes = session.observer->finishedList();
        run.paints = session.rdp->paintCount();
        endSession(session);
    }
    run.grownMiB = measure.grownMiB();
    // The connection's threads end as it is released; a moment for the last of them to exit.
    run.threadsLeft = measure.threadsLeft();
    // The server logs a hostile PDU once its write returned, which can be after the session
    // already ended on those bytes: its line is waited for, not read at once.
    if (scenario.find("\"hostile\"") != std::string::npos)
        server.waitForLine("sent hostile", 5);
    run.serverLog = logOf(server);
    return run;
}

std::string acceptStep(const char* hostile, const char* size = R"("width": 800, "height": 600)") {
    return std::string(R"({"step": "accept", )") + size +
           (hostile && *hostile ? std::string(R"(, "hostile": ")") + hostile + "\"" : std::string()) + "}";
}

// A normal session's peak, measured once: a bitmap, then the server's close.
double normalSessionGrowthMiB() {
    static double grown = -1;
    if (grown < 0) {
        const HostileRun run = runHostile("[" + acceptStep(nullptr) + R"(,
            {"step": "bitmap", "width": 64, "height": 64}, {"step": "wait", "seconds": 1}, {"step": "close"}])",
                                          20);
        grown = run.finished ? run.grownMiB : 0;
    }
    return grown;
}

}  // namespace

// Each phase of the connection sequence: the PDU of that phase cut short, or longer inside
// than the PDU that carries it. The connection fails at once with its phase's code.
TEST(RDPHostileServer, AHostilePDUInTheConnectionSequenceEndsItWithThePhasesCode) {
    struct Case {
        const char* kind;
        int32_t code;
    } cases[] = {
        {"x224-truncated", KResultRDPProtocolError},          {"x224-overlong", KResultRDPProtocolError},
        {"mcs-truncated", KResultRDPMCSConnectFailed},        {"mcs-overlong", KResultRDPMCSConnectFailed},
        {"mcs-channel-count", KResultRDPMCSConnectFailed},    {"attach-truncated", KResultRDPMCSConnectFailed},
        {"join-truncated", KResultRDPChannelJoinFailed},      {"join-unasked", KResultRDPChannelJoinFailed},
        {"licensing-truncated", KResultRDPProtocolError},     {"licensing-overlong", KResultRDPLicensingFailed},
        {"demand-active-truncated", KResultRDPProtocolError}, {"demand-active-overlong-set", KResultRDPProtocolError},
        {"demand-active-short-set", KResultRDPProtocolError}, {"demand-active-set-count", KResultRDPProtocolError},
    };
    const double normal = normalSessionGrowthMiB();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The sequence fails at once: its own time-out (30 s) is never waited for.
        const double bound = 10;
        const HostileRun run = runHostile("[" + acceptStep(c.kind) + "]", bound + 1);
        if (!run.started) {
            SKIP_OR_FAIL_IN_CI() << run.error;
            return;
        }
        EXPECT_NE(run.serverLog.find("sent hostile kind=" + std::string(c.kind)), std::string::npos) << run.serverLog;
        ASSERT_TRUE(run.finished) << run.serverLog;
        EXPECT_LT(run.seconds, bound + 1);
        EXPECT_EQ(run.codes, std::vector<int32_t>{c.code}) << resultDescription(run.codes.empty() ? 0 : run.codes[0]);
        EXPECT_EQ(run.paints, 0);
        EXPECT_LE(run.grownMiB, normal + kHostileBoundMiB) << "MiB over a normal session's " << normal;
        EXPECT_LE(run.threadsLeft, 0);
    }
}

namespace {

// The code a session ends with when the server closes it: that of the sessions that go on.
int32_t closedSessionCode() {
    static int32_t code = 1;
    if (code == 1) {
        const HostileRun run = runHostile("[" + acceptStep(nullptr) + R"(, {"step": "close"}])", 20);
        code = run.codes.empty() ? 0 : run.codes[0];
    }
    return code;
}

struct SessionCase {
    const char* name;
    std::string steps;  // after the accept and a first bitmap
    int32_t code;       // 0: the session goes on unharmed
};

// Runs the session cases: each sends a first bitmap, then its steps. A case whose session goes
// on is followed by a second bitmap and must take input after it.
// `ending` is the step that ends a session that went on, `endCode` the code it ends with (by
// default the server's close and its code).
void runSessionCases(const std::vector<SessionCase>& cases, const std::string& prefix = "", bool pipeline = false,
                     const std::string& ending = R"({"step": "close"})", int32_t endCode = 1) {
    if (endCode == 1)
        endCode = closedSessionCode();
    const double normal = normalSessionGrowthMiB();
    for (const SessionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const bool goesOn = c.code == 0;
        const std::string tail = goesOn ? R"(, {"step": "bitmap", "width": 16, "height": 16, "color": "#00ff00"},
            {"step": "wait-for", "prefix": "input mouse", "count": 1, "timeout": 20}, )" +
                                              ending + "]"
                                        : R"(, {"step": "wait", "seconds": 10}, {"step": "close"}])";
        const std::string scenario = "[" + acceptStep(nullptr) +
                                     R"(, {"step": "bitmap", "width": 16, "height": 16}, )" + prefix + c.steps + tail;
        bool aliveAfter = false;
        double afterHostile = 0;
        const HostileRun run = runHostile(
            scenario, 25,
            [&](RDPScriptedServer& server, RDPConnection* rdp) {
                if (!server.waitForLine("sent hostile", 30))
                    return;
                const auto sent = std::chrono::steady_clock::now();
                if (goesOn) {
                    if (!server.waitForLines("sent bitmap", 2, 10))
                        return;
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    aliveAfter = !rdp->isFinished();
                    rdp->sendPointerEvent(0, 10, 10, false);
                } else {
                    waitUntil([&] { return rdp->isFinished(); }, 15);
                    afterHostile = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
                }
            },
            pipeline);
        if (!run.started) {
            SKIP_OR_FAIL_IN_CI() << run.error;
            return;
        }
        ASSERT_NE(run.serverLog.find("sent hostile"), std::string::npos) << run.serverLog;
        ASSERT_TRUE(run.finished) << run.serverLog;
        if (goesOn) {
            EXPECT_TRUE(aliveAfter) << run.serverLog;
            EXPECT_NE(run.serverLog.find("input mouse"), std::string::npos) << run.serverLog;
            EXPECT_EQ(run.codes, std::vector<int32_t>{endCode}) << run.serverLog;
        } else {
            // A PDU the client cannot read ends the session at once.
            EXPECT_LT(afterHostile, 2.0);
            EXPECT_EQ(run.codes, std::vector<int32_t>{c.code})
                << resultDescription(run.codes.empty() ? 0 : run.codes[0]) << "\n"
                << run.serverLog;
        }
        EXPECT_LE(run.grownMiB, normal + kHostileBoundMiB) << "MiB over a normal session's " << normal;
        EXPECT_LE(run.threadsLeft, 0);
    }
}

std::string hostile(const char* kind, const std::string& fields = "") {
    return std::string(R"({"step": "hostile", "kind": ")") + kind + "\"" + (fields.empty() ? "" : ", " + fields) + "}";
}

}  // namespace

// Updates of the active session, fast-path and slow-path: bitmaps, palettes, pointers and
// orders of hostile sizes and lengths.
TEST(RDPHostileServer, HostileUpdatesEndTheSessionWithAProtocolErrorOrAreSkipped) {
    const int32_t bad = KResultRDPProtocolError;
    runSessionCases({
        {"truncated share data", hostile("truncated-share-data"), bad},
        {"overlong fast-path", hostile("overlong-fast-path"), bad},
        {"bogus order", hostile("bogus-order"), bad},
        // An order naming a cache entry that is not there is dropped, and so is a bitmap that
        // cannot be one; a bitmap whose data does not decode is drawn black.
        {"MemBlt from a cache cell never advertised", hostile("order-memblt-cell"), 0},
        {"MemBlt from an offscreen surface past the cache", hostile("order-memblt-offscreen"), 0},
        {"colour table past the cache", hostile("order-color-table-index"), 0},
        {"bitmap 65535 x 65535", hostile("bitmap-huge"), 0},
        {"bitmap longer than its update", hostile("bitmap-overlong"), bad},
        {"65535 bitmaps said, one given", hostile("bitmap-count"), bad},
        {"slow-path bitmaps said, one given", hostile("bitmap-count", R"("slow-path": true)"), bad},
        // The body's size in the compression header is not what the decoder goes by.
        {"interleaved body past its bitmap", hostile("bitmap-compressed-overlong"), 0},
        {"interleaved run past the bitmap", hostile("bitmap-interleaved-run"), 0},
        {"planar without planes", hostile("bitmap-planar-short"), 0},
        {"bitmap turned inside out", hostile("bitmap-inverted"), 0},
        {"bitmap of 7 bits a pixel", hostile("bitmap-depth"), 0},
        {"palette of 2^32 - 1 colours", hostile("palette-overlong"), bad},
        // A pointer shape that does not fit is dropped, and the pointer stays as it was.
        {"pointer 65535 x 65535", hostile("pointer-huge"), 0},
        {"large pointer 65535 x 65535", hostile("pointer-large-huge"), bad},
        {"pointer masks shorter than stated", hostile("pointer-short-masks"), 0},
        {"pointer masks past the update", hostile("pointer-overlong-masks"), bad},
        {"cached pointer past the cache", hostile("pointer-cached-index"), 0},
        {"pointer hotspot outside it", hostile("pointer-hotspot"), 0},
    });
}

// Surface bits of each codec the session takes them in (none, NSCodec, RemoteFX) with hostile
// sizes and lengths, and static channel chunks longer than their message or on channels never
// joined.
TEST(RDPHostileServer, HostileSurfaceBitsAndChannelChunksEndTheSessionOrAreSkipped) {
    const int32_t bad = KResultRDPProtocolError;
    const std::string nscHeader = "ffffffff"
                                  "ffffffff"
                                  "ffffffff"
                                  "ffffffff"
                                  "03010000";
    runSessionCases({
        // Surface bits that the renderer cannot draw are dropped.
        {"raw 65535 x 65535", hostile("surface-bits", R"("width": 65535, "height": 65535, "hex": "00000000")"), 0},
        {"raw shorter than its rectangle", hostile("surface-bits", R"("width": 64, "height": 64, "hex": "00000000")"),
         0},
        {"raw at 7 bits a pixel", hostile("surface-bits", R"("bpp": 7, "width": 2, "height": 2, "hex": "0000000000")"),
         0},
        // Clipped to the desktop, which it misses.
        {"raw past the desktop",
         hostile("surface-bits", R"("width": 16, "height": 16, "rect": [65000, 65000, 65016, 65016], "hex": ")" +
                                     std::string(16 * 16 * 4 * 2, '0') + "\""),
         0},
        {"data length past the update", hostile("surface-bits", R"("length": 1000000, "hex": "00")"), bad},
        {"NSCodec planes past the data",
         hostile("surface-bits", R"("codec": 1, "width": 64, "height": 64, "hex": ")" + nscHeader + "\""), 0},
        {"NSCodec cut in its header",
         hostile("surface-bits", R"("codec": 1, "width": 64, "height": 64, "hex": "0102")"), 0},
        // A RemoteFX message that cannot be read paints nothing.
        {"RemoteFX block past the data",
         hostile("surface-bits", R"("codec": 3, "width": 64, "height": 64, "hex": "c0ccffffffff")"), 0},
        {"RemoteFX cut in a block header",
         hostile("surface-bits", R"("codec": 3, "width": 64, "height": 64, "hex": "c0cc")"), 0},
        {"a codec never offered", hostile("surface-bits", R"("codec": 9, "hex": "00112233")"), 0},
        // Channel messages that do not fit are dropped, costing no more than their chunks.
        {"channel message of 2^32 - 1 bytes", hostile("channel-overlong"), 0},
        {"channel chunk longer than its message", hostile("channel-overlong", R"("total": 8, "bytes": 64)"), 0},
        {"channel chunks past their message",
         hostile("channel-overlong", R"("total": 65536, "flags": 1, "bytes": 1600)") + ", " +
             hostile("channel-overlong", R"("total": 65536, "flags": 0, "bytes": 1600, "count": 2000)"),
         0},
        {"a channel never joined", hostile("channel-unopened"), 0},
    });
}

// The graphics pipeline: surfaces of hostile sizes, fills and copies with ids never created and
// rectangles outside their surfaces, cache slots past the cache, each codec's data cut short,
// a cache import reply longer than the cache, PDUs of lengths that do not fit. A surface too
// large ends the session with its code; the others are dropped with the pipeline's status, and
// the session's own failure later (a share data PDU cut short) still ends it with its code.
TEST(RDPHostileServer, HostileGraphicsPipelinePDUsEndTheSessionOrAreSkipped) {
    const std::string open = R"({"step": "dvc-caps", "version": 3},
        {"step": "wait-for", "prefix": "dvc-caps-response", "timeout": 20},
        {"step": "dvc-create", "id": 7, "name": "Microsoft::Windows::RDS::Graphics"},
        {"step": "wait-for", "prefix": "gfx-caps-advertise", "timeout": 20},
        {"step": "gfx-caps-confirm", "id": 7, "version": 524292},
        {"step": "gfx-reset", "id": 7, "width": 800, "height": 600},
        {"step": "gfx-create-surface", "id": 7, "surface": 1, "width": 64, "height": 64}, )";
    auto gfx = [](const std::string& step, const std::string& fields) {
        return R"({"step": ")" + step + R"(", "id": 7, )" + fields + "}, " +
               hostile("gfx-pdu", R"("id": 7, "cmd": 12, "hex": "00000000")");
    };
    runSessionCases(
        {
            {"surface 65535 x 65535", gfx("gfx-create-surface", R"("surface": 2, "width": 65535, "height": 65535)"),
             KResultRDPSurfaceTooLarge},
            {"fill of a surface never created", gfx("gfx-solid-fill", R"("surface": 99, "rect": [0, 0, 8, 8])"), 0},
            {"fill outside its surface", gfx("gfx-solid-fill", R"("surface": 1, "rect": [0, 0, 65535, 65535])"), 0},
            {"copy from a surface never created",
             gfx("gfx-surface-to-surface", R"("src": 99, "dst": 1, "rect": [0, 0, 8, 8])"), 0},
            {"copy outside its source",
             gfx("gfx-surface-to-surface", R"("src": 1, "dst": 1, "rect": [0, 0, 65535, 65535])"), 0},
            {"copy to outside its destination",
             gfx("gfx-surface-to-surface", R"("src": 1, "dst": 1, "rect": [0, 0, 8, 8], "points": [[65000, 65000]])"),
             0},
            {"cache slot past the cache",
             gfx("gfx-surface-to-cache", R"("surface": 1, "slot": 65535, "rect": [0, 0, 8, 8])"), 0},
            {"cache slot never filled", gfx("gfx-cache-to-surface", R"("surface": 1, "slot": 77, "points": [[0, 0]])"),
             0},
            {"uncompressed cut short",
             gfx("gfx-wire", R"("surface": 1, "codec": 0, "rect": [0, 0, 64, 64], "hex": "00000000")"), 0},
            {"planar cut short", gfx("gfx-wire", R"("surface": 1, "codec": 10, "rect": [0, 0, 64, 64], "hex": "10")"),
             0},
            {"ClearCodec cut short",
             gfx("gfx-wire", R"("surface": 1, "codec": 8, "rect": [0, 0, 64, 64], "hex": "00ffffffff")"), 0},
            {"RemoteFX cut short",
             gfx("gfx-wire", R"("surface": 1, "codec": 3, "rect": [0, 0, 64, 64], "hex": "c0ccffffffff")"), 0},
            {"Progressive cut short", gfx("gfx-wire2", R"("surface": 1, "codec": 9, "hex": "c0ccffffffff")"), 0},
            {"cache import reply past the cache", hostile("gfx-pdu", R"("id": 7, "cmd": 17, "hex": "ffff0000")"), 0},
            {"PDU longer than its message",
             hostile("gfx-pdu", R"("id": 7, "cmd": 11, "length": 1048576, "hex": "0000000001000000")"), 0},
            {"PDU shorter than its header",
             hostile("gfx-pdu", R"("id": 7, "cmd": 11, "length": 4, "hex": "0000000001000000")"), 0},
        },
        open, true, hostile("truncated-share-data"), KResultRDPProtocolError);
    // A channel's status is not the session's end: the server's close after one reads as any
    // other close.
    runSessionCases({{"a channel's status, then the server's close",
                      gfx("gfx-solid-fill", R"("surface": 99, "rect": [0, 0, 8, 8])"), 0}},
                    open, true);
}

// A Demand Active whose desktop is 65535 pixels wide: the session keeps the frame buffer it
// asked for and goes on until the server closes it.
TEST(RDPHostileServer, AHostileDesktopSizeCostsNoMemory) {
    const double normal = normalSessionGrowthMiB();
    for (const char* size : {R"("width": 65535, "height": 65535)", R"("width": 65535, "height": 1)"}) {
        SCOPED_TRACE(size);
        const HostileRun run = runHostile("[" + acceptStep(nullptr, size) + R"(,
            {"step": "bitmap", "width": 16, "height": 16}, {"step": "wait", "seconds": 3}, {"step": "close"}])",
                                          11);
        if (!run.started) {
            SKIP_OR_FAIL_IN_CI() << run.error;
            return;
        }
        ASSERT_TRUE(run.finished) << run.serverLog;
        EXPECT_GT(run.paints, 0);
        EXPECT_EQ(run.codes, std::vector<int32_t>{closedSessionCode()});
        EXPECT_LE(run.grownMiB, normal + kHostileBoundMiB) << "MiB over a normal session's " << normal;
        EXPECT_LE(run.threadsLeft, 0);
    }
}
