// A key the viewer types, as the session hands it over, against the tests' scripted server, as
// the keyboard events it reads: in the smart keyboard mode the key's text (sendString), which a
// server that takes Unicode input gets as Unicode events (with a held Shift let go around them)
// and any other as the scancodes of the text's keys; in the raw modes the key's keysym without
// text (sendXKeysym), always as its scancode; a key whose text lies beyond the 16-bit range sends
// its whole surrogate pair.
#include "RDPScriptedServer.h"
#include "RDPTestSupport.h"
#include "TestSkips.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace rdptest;

namespace {

// The result is compared as a whole string with the server's log, so the zero padding counts: 'A'
// pressed is "input unicode code=0x0041 down=1".
std::string unicodeLine(uint32_t code, bool down) {
    char line[64];
    std::snprintf(line, sizeof line, "input unicode code=0x%04x down=%d", code, down ? 1 : 0);
    return line;
}

// The extended flag is fixed at 0, so a key that arrives with the right scancode but marked as
// extended does not match.
std::string scancodeLine(uint32_t scancode, bool down) {
    char line[64];
    std::snprintf(line, sizeof line, "input key sc=0x%02x down=%d extended=0", scancode, down ? 1 : 0);
    return line;
}

std::vector<std::string> pressOf(uint32_t scancode) {
    return {scancodeLine(scancode, true), scancodeLine(scancode, false)};
}

// Keeps the order of the parts, since the events are compared in the order they arrive.
std::vector<std::string> joinedLines(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const std::vector<std::string>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Set 1 scancodes of the US keyboard.
const uint32_t kScanA = 0x1e, kScanZ = 0x2c, kScan1 = 0x02, kScanSpace = 0x39, kScanSlash = 0x35, kScanShift = 0x2a,
               kScanReturn = 0x1c;

}  // namespace

// Each row sets what the server announces and the entry's keyboard mode, types through the
// session, and lists the key events the server must log. Every row has its own server and
// connection, so a modifier or key state from one cannot leak into the next.
TEST(RDPTypingScripted, AKeysTextGoesAsUnicodeOnlyInTheUnicodeModeToAServerThatTakesIt) {
    std::vector<std::string> everyCharacter;
    std::string printable;
    // Space (0x20) to tilde (0x7E), 95 characters and so 190 events. The text and its expected
    // events grow in the same loop, which keeps them in step.
    for (uint32_t c = 0x20; c < 0x7F; ++c) {
        printable += char(c);
        everyCharacter.push_back(unicodeLine(c, true));
        everyCharacter.push_back(unicodeLine(c, false));
    }
    // The input flags go into the server's accept step as they stand. 0x3d and 0x2d differ only in
    // 0x10, the bit that announces Unicode input.
    struct Row {
        const char* name;
        const char* inputFlags;
        const char* keyboardMode;
        std::function<void(VLRemoteConnection*)> type;
        std::vector<std::string> expected;
    } rows[] = {
        {"smart: every printable character, one key's text at a time", "0x3d", "vnc.keyboardModeUnicode",
         [&](VLRemoteConnection* session) {
             for (char c : printable) {
                 const char text[2] = {c, 0};
                 EXPECT_EQ(session->sendString(KString::stringWithUTF8String(text).get(), 0, 0), KResultOK) << text;
             }
         },
         everyCharacter},
        {"smart: a held Shift is let go around the text",
         "0x3d",
         "vnc.keyboardModeUnicode",
         [](VLRemoteConnection* session) {
             // This call accounts for the first expected event, Shift down. The sendString after
             // it yields the next four: Shift up, the character down and up, Shift down again. The
             // last call gives the final Shift up.
             EXPECT_EQ(session->changeKeyModifierState(KSTR("modifier_shift"), true), KResultOK);
             EXPECT_EQ(session->sendString(KSTR("!"), 0, 0), KResultOK);
             EXPECT_EQ(session->changeKeyModifierState(KSTR("modifier_shift"), false), KResultOK);
         },
         {scancodeLine(kScanShift, true), scancodeLine(kScanShift, false), unicodeLine('!', true),
          unicodeLine('!', false), scancodeLine(kScanShift, true), scancodeLine(kScanShift, false)}},
        {"a key's text beyond the 16-bit range goes as its whole surrogate pair",
         "0x3d",
         "vnc.keyboardModeUnicode",
         [](VLRemoteConnection* session) {
             // U+1F600 and the text after it, which the key does not type.
             KSmartPtr<KString> text = KString::stringWithUTF8String("\xF0\x9F\x98\x80x");
             // The keysym argument holds only the low 16 bits of U+1F600, so the full character
             // has to come from the text. Less 0x10000 it is 0xF600, whose upper ten bits (0x3D)
             // give 0xD83D and lower ten (0x200) give 0xDE00. No event may appear for the trailing
             // "x".
             EXPECT_EQ(session->sendXKeysym(0xF600, text.get(), true, 0), KResultOK);
             // The release carries the same text as the press, and both halves are expected to go
             // up, in the order they went down.
             EXPECT_EQ(session->sendXKeysym(0xF600, text.get(), false, 0), KResultOK);
         },
         {unicodeLine(0xD83D, true), unicodeLine(0xDE00, true), unicodeLine(0xD83D, false),
          unicodeLine(0xDE00, false)}},
        {"smart: a server without Unicode input gets the text's keys", "0x2d", "vnc.keyboardModeUnicode",
         [](VLRemoteConnection* session) { EXPECT_EQ(session->sendString(KSTR("a1A"), 0, 0), KResultOK); },
         joinedLines({pressOf(kScanA),
                      pressOf(kScan1),
                      {scancodeLine(kScanShift, true), scancodeLine(kScanA, true), scancodeLine(kScanA, false),
                       scancodeLine(kScanShift, false)}})},
        {"smart: the keysym keyboard mode types the text's keys", "0x3d", "vnc.keyboardModeKeysyms",
         [](VLRemoteConnection* session) { EXPECT_EQ(session->sendString(KSTR("z /"), 0, 0), KResultOK); },
         joinedLines({pressOf(kScanZ), pressOf(kScanSpace), pressOf(kScanSlash)})},
        {"raw: keysyms go as their scancodes, also where Unicode is taken", "0x3d", "vnc.keyboardModeUnicode",
         [](VLRemoteConnection* session) {
             // 0xFF0D is the X keysym of Return, expected as scancode 0x1c. The casts give the
             // list's elements one type, without which the loop would not compile.
             for (uint16_t keysym : {uint16_t('a'), uint16_t('1'), uint16_t(' '), uint16_t(0xFF0D)}) {
                 EXPECT_EQ(session->sendXKeysym(keysym, nullptr, true, 0), KResultOK) << keysym;
                 EXPECT_EQ(session->sendXKeysym(keysym, nullptr, false, 0), KResultOK) << keysym;
             }
         },
         joinedLines({pressOf(kScanA), pressOf(kScan1), pressOf(kScanSpace), pressOf(kScanReturn)})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RDPScriptedServer server;
        // The pointer move after the keys shows that everything before it has arrived.
        const std::string scenario = std::string(R"([{"step": "accept", "input-flags": ")") + row.inputFlags +
                                     R"("}, {"step": "bitmap", "width": 16, "height": 16},
                              {"step": "wait-for", "prefix": "input mouse x=5 y=6", "timeout": 30},
                              {"step": "wait", "seconds": 1}, {"step": "close"}])";
        if (!server.start(scenario)) {
            // The return leaves the whole test, so the rows after this one do not run either.
            SKIP_OR_FAIL_IN_CI() << server.failure();
            return;
        }
        // The port is known only once the server has started, so the entry is made after it.
        KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", server.port());
        setText(entry.get(), "rdp.username", "peer");
        setText(entry.get(), "rdp.password", "secret");
        setText(entry.get(), "rdp.keyboardMode", row.keyboardMode);
        setCustomDesktopSize(entry.get(), 800, 600);
        ObservedSession session;
        // A fatal assertion inside the helper returns only from the helper. Without this wrapper
        // the test would go on with a connection that may be null.
        ASSERT_NO_FATAL_FAILURE(startObservedSession(&session, entry.get()));
        // Declared after the session and the server, so it is destroyed first: the connection
        // thread ends while the observer and the server still exist, also when an assertion below
        // leaves early. It must follow the start, because its destructor uses the pointer without
        // a check.
        SessionEnding ending{session.rdp};
        ASSERT_TRUE(waitUntil([&] { return session.observer->firstFrames >= 1; }, 30)) << logOf(server);

        // Input the server logged while the session was being set up is not part of what the row
        // types, so the comparison starts behind it.
        const size_t before = server.lines("input ").size();
        row.type(session.connection.get());
        // The position must match the prefix in the scenario's wait-for step, which holds the
        // server open until this event and then for one more second.
        EXPECT_EQ(session.rdp->sendPointerEvent(0, 5, 6, false), KResultOK);
        ASSERT_TRUE(server.waitForLine("input mouse x=5 y=6", 20)) << logOf(server);
        std::vector<std::string> got;
        const std::vector<std::string> inputs = server.lines("input ");
        // Only key and Unicode lines are kept, which drops the closing pointer move and other
        // kinds of input.
        for (size_t i = before; i < inputs.size(); ++i)
            if (inputs[i].rfind("input key", 0) == 0 || inputs[i].rfind("input unicode", 0) == 0)
                got.push_back(inputs[i]);
        // Comparing the whole list makes a missing, an additional or a reordered event fail. The
        // check is not fatal, so the remaining rows still run.
        EXPECT_EQ(got, row.expected) << logOf(server);
    }
}
