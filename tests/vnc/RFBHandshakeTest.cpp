/*
 * Drives the RFB client through its connection handshake against a scripted server: the tests send
 * the server's bytes before the client's reading calls, then compare the results, the client's
 * state and whatever it wrote back. The steps run in protocol order, because each one depends on
 * what the one before it left in the client. The version read first decides whether security
 * arrives as one 32-bit word or as a counted list, whether a choice is written back and whether a
 * result follows. ServerInit then sets the size, name and pixel format, and for Apple servers also
 * the flags, commands and session data. Malformed, oversized and empty inputs are run beside the
 * ordinary ones.
 */
#include "RFBFixtureServer.h"

#include "../KeFoundation/TestLogCapture.h"

#include "RFBNetworkDest.h"
#include "core/KArray.h"
#include "core/KNumber.h"
#include "entries/RFBServerSettings.h"
#include "entries/RFBSettings.h"

#include <gtest/gtest.h>

using namespace rfbfixture;

namespace {

// Gives the tests the settings view of a freshly made VNC server entry. The version step writes
// the server type, host system and encodings into this object, so a test that checks those marks
// keeps its own pointer to it.
KSmartPtr<RFBSettings> vncEntry() {
    KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeVNC"), KSTR("fixture"), KSTR("127.0.0.1"), nullptr);
    return KSmartPtr<RFBSettings>(kQueryClass<RFBSettings>(entry));
}

// Joins the numbers with commas, so one string comparison covers both content and order: 1, 2 and
// 19 become "1,2,19". A null array gives the same empty text as an empty one. The elements must be
// KNumber objects, because the queried pointer is used directly.
std::string numbersText(KArray* array) {
    std::string text;
    for (uint64_t i = 0; array && i < array->count(); ++i) {
        KSmartPtr<KObject> element = array->objectAtIndex(i);
        text += (i ? "," : "") + std::to_string(kQueryClass<KNumber>(element)->intValue());
    }
    return text;
}

// A missing string reads as "(null)" and an empty one as "", so the expectations can tell "no
// reason was given" or "no name was set" from a text that is present but has no characters.
std::string text(KString* s) { return s && s->UTF8String() ? s->UTF8String() : "(null)"; }

// The version step: what the engine answers, how it reads the security steps, what it writes
// into the entry.
TEST(RFBHandshake, VersionStepAnswersAtMost38AndMarksTheEntry) {
    // One server greeting and all that should follow from it. `answered` is the client's reply and
    // stays empty for refused versions; `reason` is whether a failed security result is expected
    // to carry a text; `old` marks the 3.3 style of security step. The malformed greetings are
    // twelve bytes long like the real ones, so they fail on their content and not for want of
    // data.
    struct Case {
        const char* name;
        std::string version;
        KResult result;
        std::string answered;
        bool reason;
        bool old;
        const char* serverType;
        const char* encodings;
    } cases[] = {
        {"3.3", versionText(3, 3), KResultOK, versionText(3, 3), false, true, "serverType.auto", "7,16,6,8,5,4,2,1"},
        {"3.5 is 3.3", versionText(3, 5), KResultOK, versionText(3, 3), false, true, "serverType.auto",
         "7,16,6,8,5,4,2,1"},
        {"3.7", versionText(3, 7), KResultOK, versionText(3, 7), false, false, "serverType.auto", "7,16,6,8,5,4,2,1"},
        {"3.8", versionText(3, 8), KResultOK, versionText(3, 8), true, false, "serverType.auto", "7,16,6,8,5,4,2,1"},
        {"3.9 is 3.8", versionText(3, 9), KResultOK, versionText(3, 8), true, false, "serverType.auto",
         "7,16,6,8,5,4,2,1"},
        {"Apple 3.889", versionText(3, 889), KResultOK, versionText(3, 889), false, false, "apple", "1011,6,16"},
        {"4.1 is 3.8", versionText(4, 1), KResultOK, versionText(3, 8), true, false, "realvnc", "7,16,6,8,5,4,2,1"},
        {"3.2", versionText(3, 2), KResultRFBVersionUnsupported, "", false, false, "serverType.auto", ""},
        {"2.9", versionText(2, 9), KResultRFBVersionUnsupported, "", false, false, "serverType.auto", ""},
        {"not RFB", std::string("SSH-2.0-Open"), KResultRFBVersionInvalid, "", false, false, "serverType.auto", ""},
        // Exactly three digits each, a dot and the newline: signs, spaces and short forms are not versions.
        {"signs", std::string("RFB -01.-01\n"), KResultRFBVersionInvalid, "", false, false, "serverType.auto", ""},
        {"plus signs", std::string("RFB +03.+08\n"), KResultRFBVersionInvalid, "", false, false, "serverType.auto", ""},
        {"spaces", std::string("RFB  03.  8\n"), KResultRFBVersionInvalid, "", false, false, "serverType.auto", ""},
        {"no newline", std::string("RFB 003.008 "), KResultRFBVersionInvalid, "", false, false, "serverType.auto", ""},
        {"no minor", std::string("RFB 003\n    "), KResultRFBVersionInvalid, "", false, false, "serverType.auto", ""},
    };
    // Each case gets its own entry and session, since the version step marks the entry and a
    // server type left by the Apple row would spoil the rows after it.
    for (const Case& c : cases) {
        KSmartPtr<RFBSettings> entry = vncEntry();
        Session s(entry.get());
        s.server.send(c.version);
        KSmartPtr<KString> versionOut;
        EXPECT_EQ(s.client->protocolVersionMessage(versionOut), c.result) << c.name;
        EXPECT_EQ(text(entry->serverType().get()), c.serverType) << c.name;
        EXPECT_EQ(numbersText(entry->supportedEncodings().get()), c.encodings) << c.name;
        // A refused greeting must leave the output string null, and the checks above have already
        // shown that the entry keeps the automatic server type and gets no encodings. There is no
        // answer to look at, so the case ends here.
        if (c.result != KResultOK) {
            EXPECT_TRUE(versionOut.isNull()) << c.name;
            continue;
        }
        // The output is the server's own text, not the agreed version: for 3.5 it still says 3.5,
        // while the reply checked below says 3.3.
        EXPECT_EQ(text(versionOut.get()), c.version) << c.name;
        EXPECT_EQ(s.client->reasonInSecurityResult(), c.reason) << c.name;
        EXPECT_EQ(s.client->isOldProtocol(), c.old) << c.name;
        ASSERT_EQ(s.client->sendProtocolVersion(), KResultOK) << c.name;
        EXPECT_EQ(s.server.receive(12), c.answered) << c.name;
    }
}

// The minor number 889 is enough to mark the host: no security or ServerInit bytes are sent before
// the entry is checked.
TEST(RFBHandshake, AppleVersionMarksTheHostAsMac) {
    KSmartPtr<RFBSettings> entry = vncEntry();
    Session s(entry.get());
    s.server.send(versionText(3, 889));
    KSmartPtr<KString> version;
    ASSERT_EQ(s.client->protocolVersionMessage(version), KResultOK);
    EXPECT_EQ(text(entry->storedHostOS().get()), "macosx");
    EXPECT_TRUE(entry->isAppleServer());
}

// One security step after a 3.x greeting. `types` is the list the caller should get, in server
// order. The three flags report offers apart from that list: a server offering 18 sets offered18,
// yet 18 does not appear among the types. errorText is "(null)" where no reason is to be kept.
struct SecurityCase {
    const char* name;
    int minor;
    std::string bytes;
    KResult result;
    const char* types;
    bool offered17, offered18, offered19;
    const char* errorText;
};

TEST(RFBHandshake, SecurityListsOfOldAndNewServers) {
    const std::string management = "Management application is open.";
    // A 3.3 server sends a single 32-bit type, newer ones a count byte and then the types. Zero in
    // either place means refusal, followed by a length and a reason. Types the client does not
    // keep are dropped: 2, 5, 16, 18 leaves "2", and 200 vanishes from the long list. The word
    // 0xFFFFFFFA comes out as type 113 with offered17 set. The management text has a result of its
    // own and leaves no error text.
    const SecurityCase cases[] = {
        {"3.3 None", 3, u32(1), KResultOK, "1", false, false, false, "(null)"},
        {"3.3 VncAuth", 3, u32(2), KResultOK, "2", false, false, false, "(null)"},
        {"3.3 MS-Logon", 3, u32(0xFFFFFFFA), KResultOK, "113", true, false, false, "(null)"},
        {"3.3 unknown type", 3, u32(5), KResultFail, "", false, false, false, "(null)"},
        {"3.3 failure with reason", 3, u32(0) + u32(4) + "busy", KResultRFBExtendedSecurity, "", false, false, false,
         "busy"},
        {"3.8 list", 8, u8(4) + u8(2) + u8(5) + u8(16) + u8(18), KResultOK, "2", false, true, false, "(null)"},
        {"3.8 all kept types", 8,
         u8(10) + u8(1) + u8(2) + u8(19) + u8(30) + u8(31) + u8(32) + u8(34) + u8(113) + u8(17) + u8(200), KResultOK,
         "1,2,19,30,31,32,34,113", true, false, true, "(null)"},
        {"3.8 management app", 8, u8(0) + u32(uint32_t(management.size())) + management, KResultRFBManagementAppOpen,
         "", false, false, false, "(null)"},
        {"3.7 reason", 7, u8(0) + u32(9) + "try later", KResultRFBExtendedSecurity, "", false, false, false,
         "try later"},
    };
    for (const SecurityCase& c : cases) {
        Session s;
        s.server.send(versionText(3, c.minor) + c.bytes);
        KSmartPtr<KString> version;
        ASSERT_EQ(s.client->protocolVersionMessage(version), KResultOK) << c.name;
        KSmartPtr<KMutableArray> types = KMutableArray::array();
        // The stale 99 and the flag that starts out true show that the outputs are reset, not
        // added to. The failing rows expect an empty list and false flags as well, so the reset
        // has to happen on refusal too.
        types->addObject(KNumber::numberWithInt(99).get());
        bool o17 = true, o18 = false, o19 = false;
        EXPECT_EQ(s.client->securityMessage(types.get(), &o17, &o18, &o19), c.result) << c.name;
        EXPECT_EQ(numbersText(types.get()), c.types) << c.name;
        EXPECT_EQ(o17, c.offered17) << c.name;
        EXPECT_EQ(o18, c.offered18) << c.name;
        EXPECT_EQ(o19, c.offered19) << c.name;
        EXPECT_EQ(text(s.client->errorText().get()), c.errorText) << c.name;
    }
}

// The announced length, 0xFFFFFFFF, is far above the limit of 4096 and no reason bytes follow it.
// The client must reject the length itself, before growing its buffer, and report invalid data
// instead of the usual refusal with a reason. The null flag pointers show that a caller may leave
// those outputs out.
TEST(RFBHandshake, ReasonLongerThanTheLimitFailsTheSessionWithoutAllocating) {
    Session s;
    s.client->setMaximumMessageLength(4096);
    s.server.send(versionText(3, 8) + u8(0) + u32(0xFFFFFFFF));
    KSmartPtr<KString> version;
    ASSERT_EQ(s.client->protocolVersionMessage(version), KResultOK);
    KSmartPtr<KMutableArray> types = KMutableArray::array();
    EXPECT_EQ(s.client->securityMessage(types.get(), nullptr, nullptr, nullptr), KResultRFBInvalidServerData);
    EXPECT_LE(s.client->source()->networkBufferSize(), 4096u);
}

// A text exactly as long as the buffer needs one byte more for its terminating zero.
TEST(RFBHandshake, ReasonFillingTheBufferKeepsItsTerminatorInside) {
    Session s;
    // The string's size and the length sent ahead of it must stay equal; otherwise the client
    // would wait for more bytes or leave some unread.
    const std::string reason(2048, 'r');
    s.server.send(versionText(3, 8) + u8(0) + u32(2048) + reason);
    KSmartPtr<KString> version;
    ASSERT_EQ(s.client->protocolVersionMessage(version), KResultOK);
    KSmartPtr<KMutableArray> types = KMutableArray::array();
    EXPECT_EQ(s.client->securityMessage(types.get(), nullptr, nullptr, nullptr), KResultRFBExtendedSecurity);
    // The reason is kept up to its bound; the rest is read and dropped.
    EXPECT_EQ(text(s.client->errorText().get()), reason.substr(0, RFBClient::maximumReasonLength));
    // Room for the longest kept reason plus its zero byte. Without the extra one, the terminator
    // would land just past the end of the buffer.
    EXPECT_GE(s.client->source()->networkBufferSize(), RFBClient::maximumReasonLength + 1);
}

// The whole handshake as the controller drives it, for servers of every version speaking None.
TEST(RFBHandshake, NoneConnectsWithEveryVersion) {
    // The version decides who speaks next when the type is None. At 3.3 the server dictates the
    // type, so the client writes no choice and no result comes. At 3.7 the choice is written but
    // still no result follows. At 3.8 both happen, and 4.0 behaves like 3.8.
    struct Case {
        int major, minor;
        std::string securityBytes;
        bool sendsChoice;
        bool sendsResult;
    } cases[] = {
        {3, 3, u32(1), false, false},
        {3, 7, u8(1) + u8(1), true, false},
        {3, 8, u8(2) + u8(2) + u8(1), true, true},
        {4, 0, u8(1) + u8(1), true, true},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.major) + "." + std::to_string(c.minor);
        Session s;
        s.server.send(versionText(c.major, c.minor));
        KSmartPtr<KString> version;
        ASSERT_EQ(s.client->protocolVersionMessage(version), KResultOK) << label;
        ASSERT_EQ(s.client->sendProtocolVersion(), KResultOK) << label;
        // Takes the version reply off the wire, so that the later look at all available bytes sees
        // the security choice alone.
        s.server.receive(12);
        s.server.send(c.securityBytes);
        KSmartPtr<KMutableArray> types = KMutableArray::array();
        ASSERT_EQ(s.client->securityMessage(types.get(), nullptr, nullptr, nullptr), KResultOK) << label;
        EXPECT_NE(numbersText(types.get()).find('1'), std::string::npos) << label;
        // Only the newer protocol has a choice byte. Sent to a 3.3 server, it would be taken for
        // the ClientInit byte that comes next.
        if (!s.client->isOldProtocol()) {
            ASSERT_EQ(s.client->dest()->sendSecurity(1), KResultOK);
        }
        EXPECT_EQ(s.server.receiveAvailable(), c.sendsChoice ? u8(1) : "") << label;
        // The caller has to ask before reading a result. Waiting for one at 3.3 or 3.7 would
        // swallow the first four bytes of ServerInit and put all later reads out of step.
        EXPECT_EQ(s.client->securityResultExpected(1), c.sendsResult) << label;
        if (c.sendsResult) {
            s.server.send(u32(0));
            // Two outcomes are kept apart: the return value says whether the message could be
            // read, `auth` holds the server's verdict. Starting at -99 shows that the verdict was
            // really stored.
            int32_t auth = -99;
            ASSERT_EQ(s.client->securityResultMessage(&auth), KResultOK) << label;
            EXPECT_EQ(auth, KResultOK) << label;
        }
        ASSERT_EQ(s.client->dest()->sendClientInit(1), KResultOK);
        EXPECT_EQ(s.server.receive(1), u8(1)) << label;
        s.server.send(serverInit(640, 480, "fixture desktop"));
        // Starts out true, so the false expected below proves that an ordinary ServerInit clears
        // it.
        bool select = true;
        KSmartPtr<KString> user;
        ASSERT_EQ(s.client->serverInitMessage(&select, user, nullptr), KResultOK) << label;
        EXPECT_FALSE(select);
        EXPECT_EQ(s.client->width(), 640);
        EXPECT_EQ(s.client->height(), 480);
        EXPECT_EQ(text(s.client->desktopName().get()), "fixture desktop") << label;
        EXPECT_EQ(s.client->pixelFormat().bitsPerPixel, 32);
        EXPECT_EQ(s.client->pixelFormat().redShift, 16);
        // Reading ServerInit also sizes the framebuffer and the layer's frame; the test makes no
        // separate call for that.
        EXPECT_EQ(s.layer->framebuffer()->physicalSize().width, 640);
        EXPECT_EQ(s.layer->frame(), (KIntRect{0, 0, 640, 480}));
    }
}

// One zero dimension is enough for refusal, even with a valid height of 480. The size must be
// checked before the framebuffer is resized, hence the width that is still 0 afterwards.
TEST(RFBHandshake, ServerInitRefusesAZeroSizeWithoutTouchingTheFramebuffer) {
    Session s;
    s.server.send(serverInit(0, 480, "x"));
    KSmartPtr<KString> user;
    EXPECT_EQ(s.client->serverInitMessage(nullptr, user, nullptr), KResultRFBInvalidServerData);
    EXPECT_EQ(s.layer->framebuffer()->physicalSize().width, 0);
}

TEST(RFBHandshake, ServerInitNameBeyondTheLimitFails) {
    Session s;
    s.client->setMaximumMessageLength(1024);
    // The message is put together by hand so that the name length can lie. Size and pixel format
    // are valid, which leaves the length, above the limit of 1024, as the only cause of the
    // failure.
    s.server.send(u16(8) + u16(8) + serverPixelFormat() + u32(0xFFFFFFFF));
    KSmartPtr<KString> user;
    EXPECT_EQ(s.client->serverInitMessage(nullptr, user, nullptr), KResultRFBInvalidServerData);
}

TEST(RFBHandshake, EmptyDesktopNameIsAnOrdinaryName) {
    Session s;
    // The bytes after the message show that a name length of zero consumes nothing more: if the
    // client read even one byte too many, "next" would not come back whole.
    s.server.send(serverInit(16, 16, "") + "next");
    KSmartPtr<KString> user;
    bool select = true;
    ASSERT_EQ(s.client->serverInitMessage(&select, user, nullptr), KResultOK);
    EXPECT_FALSE(select);
    EXPECT_EQ(text(s.client->desktopName().get()), "");
    char next[4];
    ASSERT_EQ(s.client->source()->readFully(next, 4), KResultOK);
    EXPECT_EQ(std::string(next, 4), "next");
}

// Packs the Apple data into the desktop name field: two zero bytes, the flags, a 16-byte command
// bitmap, the real name and a closing zero. For "Mac mini" that makes 2 + 4 + 16 + 8 + 1 = 31
// bytes. The array parameter is only a pointer, so the caller must supply all 16 bytes.
std::string appleName(uint32_t flags, const uint8_t commands[16], const std::string& desktop) {
    return u16(0) + u32(flags) + bytes(commands, 16) + desktop + u8(0);
}

// A fixed record of 76 bytes: 12 bytes of fields, then the user name padded with zeros. That
// leaves 64 bytes for the name, and a longer one is cut off by the resize.
std::string sessionInfo(uint16_t version, uint32_t allowed, const std::string& user) {
    std::string record = u16(0) + u16(version) + u32(allowed) + u32(0) + user;
    record.resize(76, '\0');
    return record;
}

TEST(RFBHandshake, AppleExtendedServerInitReadsFlagsCommandsAndSessionInfo) {
    KSmartPtr<RFBSettings> entry = vncEntry();
    Session s(entry.get());
    uint8_t commands[16] = {};
    // Commands are numbered from the highest bit of each byte. Number 20 falls in byte 2 (20 / 8)
    // with mask 0x80 >> 4 = 0x08; number 4 has the same mask in byte 0.
    commands[20 / 8] |= 0x80 >> (20 % 8);  // Apple_ChangeSessionVisibility2
    commands[4 / 8] |= 0x80 >> (4 % 8);
    const std::string name = appleName(0x6, commands, "Mac mini");
    s.server.send(serverInit(1280, 800, name) + sessionInfo(1, 3, "alice"));
    // Both start as the opposite of what is expected, so the checks fail if the client leaves
    // either one untouched.
    bool select = false, consoleOnly = true;
    KSmartPtr<KString> user;
    ASSERT_EQ(s.client->serverInitMessage(&select, user, &consoleOnly), KResultOK);
    EXPECT_TRUE(select);
    EXPECT_FALSE(consoleOnly);
    EXPECT_EQ(text(user.get()), "alice");
    EXPECT_EQ(text(s.client->desktopName().get()), "Mac mini");
    EXPECT_FALSE(s.client->isObserveOnly());
    EXPECT_TRUE(s.client->mayControl());
    EXPECT_TRUE(s.client->isCommandSupported(20));
    EXPECT_TRUE(s.client->isCommandSupported(4));
    EXPECT_FALSE(s.client->isCommandSupported(11));
    // The bitmap has 16 * 8 = 128 bits, so 200 lies outside it and must read as unsupported
    // instead of reaching past the end.
    EXPECT_FALSE(s.client->isCommandSupported(200));
    EXPECT_TRUE(entry->isAppleDisplayTypeSupported());
    // None of 11, 12 and 13: a 10.4 server.
    EXPECT_TRUE(entry->isAppleServer10_4());
}

TEST(RFBHandshake, AppleSessionInfoWithoutPermissionsIsInvalid) {
    Session s(vncEntry().get());
    uint8_t commands[16] = {0xFF, 0xFF};
    // The name block is well formed and the version field is the same as in the accepted record
    // above; the zero in the allowed field is what makes the message invalid.
    s.server.send(serverInit(100, 100, appleName(0x4, commands, "m")) + sessionInfo(1, 0, "bob"));
    KSmartPtr<KString> user;
    bool select = false;
    EXPECT_EQ(s.client->serverInitMessage(&select, user, nullptr), KResultRFBInvalidServerData);
}

TEST(RFBHandshake, SessionSelectAcknowledgementStaysInStepWhateverItsLength) {
    struct Case {
        const char* name;
        uint16_t length;
        int status;
    } cases[] = {{"80 bytes", 80, 0}, {"longer", 120, 3}, {"shorter", 10, 2}};
    for (const Case& c : cases) {
        Session s;
        std::string payload = u16(0) + u8(uint32_t(c.status)) + u8(0) + sessionInfo(1, 1, "carol");
        // The full payload is 4 + 76 = 80 bytes. Resizing pads it with 'z' up to 120 or cuts it to
        // 10, which leaves only six bytes of the session record. The status sits in the third
        // byte, so it survives in all three cases.
        payload.resize(c.length, 'z');
        s.server.send(u16(c.length) + payload + "tail");
        int32_t status = -1;
        ASSERT_EQ(s.client->processSessionSelectAckMessage(&status), KResultOK) << c.name;
        EXPECT_EQ(status, c.status) << c.name;
        // Reading "tail" intact proves that the client consumed just the announced length,
        // skipping the surplus of the long message and not reading beyond the short one.
        char tail[4];
        ASSERT_EQ(s.client->source()->readFully(tail, 4), KResultOK) << c.name;
        EXPECT_EQ(std::string(tail, 4), "tail") << c.name;
    }
}

TEST(RFBHandshake, PixelFormatForEachDepthAndBitmapFormat) {
    // The two format numbers go to the client's constructor and matter only at their own depth:
    // format16 picks RGB555 (1) or RGB565 (3), format32 picks RGBA32 (0) or BGRA32 (2). `wire` is
    // the expected message in hex, 20 bytes. Depth 8 succeeds although its internal format is
    // formatNone; depth 24 fails and must write nothing.
    struct Case {
        int32_t format16, format32, bpp;
        KResult result;
        const char* wire;
        int32_t internalFormat;
    } cases[] = {
        {3, 0, 8, KResultOK, "0000000008080001000700070003000306000000", RFBClient::formatNone},
        {1, 0, 16, KResultOK,
         "000000001010000100"
         "1f001f001f0a0500000000",
         RFBClient::formatRGB555},
        {3, 0, 16, KResultOK,
         "000000001010000100"
         "1f003f001f0b0500000000",
         RFBClient::formatRGB565},
        {3, 0, 32, KResultOK, "000000002018000100ff00ff00ff000810000000", RFBClient::formatRGBA32},
        {3, 2, 32, KResultOK, "000000002018000100ff00ff00ff100800000000", RFBClient::formatBGRA32},
        {3, 0, 24, KResultFail, "", RFBClient::formatNone},
    };
    for (const Case& c : cases) {
        Server server;
        KSmartPtr<FixtureLayer> layer = kNew<FixtureLayer>();
        // The client is built directly here because the formats under test are constructor
        // arguments and change with every case.
        KSmartPtr<RFBClient> client = kNew<RFBClient>(c.format16, c.format32, layer.get(), nullptr, nullptr);
        client->setStreams(server.input.get(), server.output.get());
        EXPECT_EQ(client->sendPixelFormatForBpp(c.bpp), c.result) << c.bpp;
        EXPECT_EQ(hex(server.receiveAvailable()), c.wire) << c.bpp;
        EXPECT_EQ(client->internalFormat(), c.internalFormat) << c.bpp;
        if (c.result == KResultOK) {
            EXPECT_EQ(client->pixelFormat().bitsPerPixel, c.bpp);
        }
    }
}

}  // namespace
