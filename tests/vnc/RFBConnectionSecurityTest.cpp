// The security negotiation of the VNC session against the fixture server: for each protocol
// version and offered list, the type the client picks, what it sends and what it reports.
#include "RFBConnectionTestRenderer.h"

#include "core/KLog.h"
#include "core/KResult.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace rfbfixture;

namespace {

// One row scripts both ends of a handshake: the fixture server sends `offered` in the form the
// protocol version asks for, the entry holds `entryType` and the password, and the rest is what
// the client must answer.
struct NegotiationCase {
    const char* name;
    int minor;                     // 3.minor; 889 for Apple
    std::vector<int32_t> offered;  // for 3.3 the one type the server names
    int32_t entryType;             // -1: none
    const char* vncPassword;       // null: none
    int32_t expectedType;          // the byte the client sends, or the type used at 3.3
    // Whether the server sends a SecurityResult. Where it is false the server stays silent after
    // the type is settled, so a client that waited for one could not finish with KResultOK.
    bool expectSecurityResult;
};

}  // namespace

// The test plays the server by hand, so each send and receive must come in protocol order. A
// receive checks the client's exact bytes before the server goes on.
TEST(RFBConnectionSecurity, OfferedListsChooseTheTypeForEveryVersion) {
    const NegotiationCase cases[] = {
        {"3.8 None only, entry names none", 8, {1}, -1, nullptr, 1, true},
        {"3.8 None only, entry names an unoffered type", 8, {1}, 2, "secret1", 1, true},
        {"3.8 VNC auth with password", 8, {2}, 2, "secret1", 2, true},
        {"3.8 both, entry chose VNC auth", 8, {1, 2}, 2, "secret1", 2, true},
        {"3.8 both, entry chose None", 8, {2, 1}, 1, nullptr, 1, true},
        {"3.7 None: no SecurityResult", 7, {1}, -1, nullptr, 1, false},
        {"3.7 VNC auth", 7, {2, 1}, 2, "secret1", 2, true},
        {"3.3 server picks VNC auth", 3, {2}, 2, "secret1", 2, true},
        {"3.3 server picks None", 3, {1}, -1, nullptr, 1, false},
    };
    for (const NegotiationCase& c : cases) {
        SCOPED_TRACE(c.name);
        NegotiationHarness h;
        // With -1 the setter is not called at all, so the settings keep whatever type they start
        // with.
        if (c.entryType >= 0)
            h.settings->setSecurityType(c.entryType);
        if (c.vncPassword)
            h.settings->setVncPassword(KString::stringWithUTF8String(c.vncPassword));
        h.start();

        // The server speaks first. A ProtocolVersion message is 12 bytes, "RFB 003.008\n" for 3.8,
        // and the client must answer with the same version.
        h.server.send(versionText(3, c.minor));
        const std::string answer = h.server.receive(12);
        EXPECT_EQ(answer, versionText(3, c.minor));
        // At 3.3 the server decides and sends its one type as 32 bits, and the client answers
        // nothing. From 3.7 on it sends a count byte and one byte per type, so {2, 1} goes out as
        // 2, 2, 1, and the client answers with one byte.
        if (c.minor == 3) {
            h.server.send(u32(uint32_t(c.offered[0])));
        } else {
            std::string list = u8(uint32_t(c.offered.size()));
            for (int32_t t : c.offered)
                list += u8(uint32_t(t));
            h.server.send(list);
            EXPECT_EQ(h.server.receive(1), u8(uint32_t(c.expectedType)));
        }
        // VNC authentication: the server sends a 16-byte challenge and gets 16 bytes back,
        // computed from the challenge and the password. The password itself does not travel.
        if (c.expectedType == 2) {
            const std::string challenge = "0123456789abcdef";
            h.server.send(challenge);
            EXPECT_EQ(h.server.receive(16), vncAuthResponse(challenge, c.vncPassword));
        }
        if (c.expectSecurityResult)
            h.server.send(u32(0));
        EXPECT_EQ(h.finish(), KResultOK);
        // The type really used is written back to the settings, even over another choice: in the
        // second row the entry names 2, only 1 is offered, and the settings end at 1.
        EXPECT_EQ(h.settings->securityType(), c.expectedType);
        EXPECT_EQ(h.authCodes, std::vector<int32_t>{});
        // Nothing more was written: no stray security byte at 3.3, no extra reads.
        EXPECT_EQ(h.server.receiveAvailable(0.05), "");
    }
}

// A failure shows in one of two ways. The first two blocks end as KResultCancelled with the real
// code in authCodes, while the reconnect block gets its code straight from finish().
TEST(RFBConnectionSecurity, FailuresAreReportedThroughTheInitialisationList) {
    {
        SCOPED_TRACE("wrong password");
        NegotiationHarness h;
        h.settings->setSecurityType(2);
        h.settings->setVncPassword(KSTR("secret1"));
        h.start();
        h.server.send(versionText(3, 8));
        h.server.receive(12);
        h.server.send(u8(1) + u8(2));
        h.server.receive(1);
        h.server.send("0123456789abcdef");
        h.server.receive(16);
        // A SecurityResult of 1 means failure. At 3.8 a reason follows it, here the length 6 and
        // the six letters of "denied".
        h.server.send(u32(1) + u32(6) + "denied");
        EXPECT_EQ(h.finish(), KResultCancelled);
        EXPECT_EQ(h.authCodes, std::vector<int32_t>{KResultRFBAuthFailed});
    }
    {
        SCOPED_TRACE("a password is needed and nobody can be asked");
        NegotiationHarness h;
        // Neither a password nor an askAnswer is set, so type 2 counts as unusable although the
        // server offers it.
        h.start();
        h.server.send(versionText(3, 8));
        h.server.receive(12);
        h.server.send(u8(1) + u8(2));
        EXPECT_EQ(h.finish(), KResultCancelled);
        EXPECT_EQ(h.authCodes, std::vector<int32_t>{KResultRFBSecurityTypeNotOffered});
    }
    {
        SCOPED_TRACE("a reconnect never asks");
        NegotiationHarness h;
        // Set before start(), so the session is already marked as reconnecting when the offered
        // list arrives.
        h.connection->setReconnectingForTest(true);
        h.start();
        h.server.send(versionText(3, 8));
        h.server.receive(12);
        h.server.send(u8(1) + u8(2));
        EXPECT_EQ(h.finish(), KResultRFBAskDuringReconnect);
    }
}

// The entry holds no password, so the offered list goes to askAnswer, and what it passes to
// setCredentials decides the byte sent: 2, although 1 stands first in the list.
TEST(RFBConnectionSecurity, TheUserIsAskedAndAnswersWithCredentials) {
    NegotiationHarness h;
    h.askAnswer = [](RFBConnection* connection, KArray* offered) {
        EXPECT_EQ(offered->count(), 2u);
        connection->setCredentials(2, nullptr, KSTR("typed1"), false);
    };
    h.start();
    h.server.send(versionText(3, 8));
    h.server.receive(12);
    h.server.send(u8(2) + u8(1) + u8(2));
    EXPECT_EQ(h.server.receive(1), u8(2));
    h.server.send("fedcba9876543210");
    EXPECT_EQ(h.server.receive(16), vncAuthResponse("fedcba9876543210", "typed1"));
    h.server.send(u32(0));
    EXPECT_EQ(h.finish(), KResultOK);
    EXPECT_EQ(h.asked, 1);
}

// The harness is given a common credential here. In these rows a user name picks 113 out of {16,
// 113} and finds no match in {2}, while an empty name matches the password-only type 2 but not
// type 1.
TEST(RFBConnectionSecurity, CommonCredentialPicksByUserName) {
    struct Case {
        std::vector<int32_t> offered;
        const char* user;
        int32_t expected;  // 0: no match
    } cases[] = {
        {{16, 113}, "alice", 113},
        {{2}, "", 2},
        {{1}, "", 0},
        {{2}, "alice", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        NegotiationHarness h(c.user, "pw1");
        h.start();
        h.server.send(versionText(3, 8));
        h.server.receive(12);
        std::string list = u8(uint32_t(c.offered.size()));
        for (int32_t t : c.offered)
            list += u8(uint32_t(t));
        h.server.send(list);
        // Without a match no type byte is awaited, so the round ends here, with the reason in
        // authCodes.
        if (c.expected == 0) {
            EXPECT_EQ(h.finish(), KResultCancelled);
            EXPECT_EQ(h.authCodes, std::vector<int32_t>{KResultRFBCredentialNoMatch});
            continue;
        }
        EXPECT_EQ(h.server.receive(1), u8(uint32_t(c.expected)));
        // Only the choice matters, so the server hangs up before any authentication. The result of
        // finish() is ignored for that reason, but the call still has to come before the settings
        // are read.
        h.server.close();
        h.finish();
        EXPECT_EQ(h.settings->securityType(), c.expected);
        // A type chosen through the common credential must not mark the entry as having a login to
        // store.
        EXPECT_FALSE(h.settings->needStoreAuth());
    }
}

namespace {

// start() returns while the negotiation goes on, so the sink can be called on another thread than
// the one reading the log.
std::mutex gRefusalLogMutex;
std::vector<std::string> gRefusalLog;

// The sink is a plain function without state of its own, so its lines go to the globals. A null
// message is kept as an empty line, since a std::string must not be built from null.
void keepRefusalLine(int32_t, const char*, const void*, const char* message) {
    std::lock_guard<std::mutex> lock(gRefusalLogMutex);
    gRefusalLog.emplace_back(message ? message : "");
}

}  // namespace

TEST(RFBConnectionSecurity, VeNCryptIsPreferredAndItsX509SubtypesFirst) {
    // Installed before the harness exists, to catch the whole session. The checks up to the
    // restore are EXPECTs, which carry on after a failure, so the previous sink is put back either
    // way.
    const KLogSink previous = setLogSink(keepRefusalLine);
    NegotiationHarness h;
    h.settings->setSecurityType(2);
    h.settings->setVncPassword(KSTR("secret1"));
    h.start();
    h.server.send(versionText(3, 8));
    h.server.receive(12);
    // TLS (18) and VeNCrypt (19) both offered: VeNCrypt, whose X.509 types check the server.
    h.server.send(u8(3) + u8(18) + u8(19) + u8(2));
    EXPECT_EQ(h.server.receive(1), u8(19));
    // The server names VeNCrypt version 0.2 as two bytes, and the client must send the same two
    // back.
    h.server.send(u8(0) + u8(2));
    EXPECT_EQ(h.server.receive(2), u8(0) + u8(2));
    // A 0 accepts the version, then come the count 3 and three 32-bit sub-types. 258 is listed
    // first, yet the client must take 261, the X.509 one with VNC authentication inside.
    h.server.send(u8(0) + u8(3) + u32(258) + u32(261) + u32(257));
    EXPECT_EQ(h.server.receive(4), u32(261));
    h.server.send(u8(0));  // refused: the attempt ends before any TLS
    EXPECT_EQ(h.finish(), KResultRFBVeNCryptSubtypeRefused);
    setLogSink(previous);
    // The whole line is compared, newline included: 261 is the refused sub-type and the 0 in
    // brackets the server's answer.
    std::lock_guard<std::mutex> lock(gRefusalLogMutex);
    EXPECT_NE(std::find(gRefusalLog.begin(), gRefusalLog.end(), "Server refused VeNCrypt authentication 261 (0).\n"),
              gRefusalLog.end());
}

TEST(RFBConnectionSecurity, VeNCryptRefusals) {
    struct Case {
        const char* name;
        // In the second row the bytes read as version 0.2, 0 for accepted, a count of 2, then 263
        // and 300. The last row stops at the byte after the version, where 1 refuses it.
        std::string afterVersion;  // what the server sends after ProtocolVersion and the list
        KResult expected;
    } cases[] = {
        {"version 0.1", u8(0) + u8(1), KResultRFBVeNCryptVersion},
        {"only unknown sub-types", u8(0) + u8(2) + u8(0) + u8(2) + u32(263) + u32(300), KResultRFBVeNCryptNoSubtype},
        {"zero sub-types", u8(0) + u8(2) + u8(0) + u8(0), KResultFail},
        {"version refused", u8(0) + u8(2) + u8(1), KResultRFBVeNCryptVersion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NegotiationHarness h;
        h.start();
        h.server.send(versionText(3, 8));
        h.server.receive(12);
        h.server.send(u8(1) + u8(19));
        EXPECT_EQ(h.server.receive(1), u8(19));
        // Sent in one piece although the client answers in between: the stream keeps the bytes
        // until the client reads them, and its answers are left unread.
        h.server.send(c.afterVersion);
        EXPECT_EQ(h.finish(), c.expected);
    }
}

namespace {

std::mutex gSecretLogMutex;
std::string gSecretLog;

// Messages are joined into one string so that a single search covers them all. The newline keeps
// the end of one and the start of the next from forming a false match.
void keepLogLine(int32_t, const char*, const void*, const char* message) {
    std::lock_guard<std::mutex> lock(gSecretLogMutex);
    gSecretLog += message ? message : "";
    gSecretLog += '\n';
}

}  // namespace

TEST(RFBConnectionSecurity, PasswordsAreNeverLogged) {
    const KLogSink previous = setLogSink(keepLogLine);
    {
        // A common credential, a typed password and a failed login: every path that handles one.
        NegotiationHarness h("", "commonSecret9");
        h.start();
        h.server.send(versionText(3, 8));
        h.server.receive(12);
        h.server.send(u8(1) + u8(2));
        h.server.receive(1);
        h.server.send("0123456789abcdef");
        h.server.receive(16);
        h.server.send(u32(1) + u32(4) + "nope");
        EXPECT_EQ(h.finish(), KResultCancelled);
    }
    {
        NegotiationHarness h;
        // Sub-type 256 has no TLS around it. Without this consent the session would end before the
        // password was sent, and that path would go untested.
        h.settings->setAllowsUnencryptedPasswords(true);
        h.askAnswer = [](RFBConnection* connection, KArray*) {
            // The answer names 259, but the sub-type sent below is 256, the only one the server
            // offers.
            connection->setCredentials(259, KSTR("bob"), KSTR("typedSecret7"), true);
        };
        h.start();
        h.server.send(versionText(3, 8));
        h.server.receive(12);
        h.server.send(u8(1) + u8(19));
        h.server.receive(1);
        h.server.send(u8(0) + u8(2));
        h.server.receive(2);
        h.server.send(u8(0) + u8(1) + u32(256));
        EXPECT_EQ(h.server.receive(4), u32(256));
        // Plain without TLS: the lengths and the credentials follow the choice at once.
        EXPECT_EQ(h.server.receive(8 + 3 + 12), u32(3) + u32(12) + "bob" + "typedSecret7");
        h.server.send(u32(0));
        EXPECT_EQ(h.finish(), KResultOK);
    }
    // Both harnesses are gone by now, so anything logged while they were torn down is in the text
    // too.
    setLogSink(previous);
    std::lock_guard<std::mutex> lock(gSecretLogMutex);
    // An empty log would pass both searches below without proving anything.
    EXPECT_NE(gSecretLog, "");
    EXPECT_EQ(gSecretLog.find("commonSecret9"), std::string::npos);
    EXPECT_EQ(gSecretLog.find("typedSecret7"), std::string::npos);
}

// A server (or anything on the path) that offers VeNCrypt Plain alone would get the password in
// clear: refused, with nothing sent, unless the entry allows unencrypted passwords.
TEST(RFBConnectionSecurity, PlainWithoutTLSIsRefusedUnlessTheEntryAllowsIt) {
    // Both rounds play the same server up to the sub-type offer; only the entry's consent differs.
    for (bool allowed : {false, true}) {
        NegotiationHarness h;
        h.settings->setAllowsUnencryptedPasswords(allowed);
        h.askAnswer = [](RFBConnection* connection, KArray*) {
            connection->setCredentials(259, KSTR("bob"), KSTR("typedSecret7"), true);
        };
        h.start();
        h.server.send(versionText(3, 8));
        h.server.receive(12);
        h.server.send(u8(1) + u8(19));
        h.server.receive(1);
        h.server.send(u8(0) + u8(2));
        h.server.receive(2);
        h.server.send(u8(0) + u8(1) + u32(256));
        if (!allowed) {
            EXPECT_EQ(h.finish(), KResultRFBUnencryptedPassword);
            // The type byte and the version were already received above, so anything still waiting
            // here would be the sub-type or the credentials.
            EXPECT_EQ(h.server.receiveAvailable(), "") << "neither the choice nor the password is sent";
            EXPECT_STRNE(resultDescription(KResultRFBUnencryptedPassword), "Unknown");
            continue;
        }
        EXPECT_EQ(h.server.receive(4), u32(256));
        EXPECT_EQ(h.server.receive(8 + 3 + 12), u32(3) + u32(12) + "bob" + "typedSecret7");
        h.server.send(u32(0));
        EXPECT_EQ(h.finish(), KResultOK);
    }
}

// The server's own failure message is kept whole up to the client's cap, control characters and
// all, for the user's error (which cuts and escapes it); the code it ends with has a text.
TEST(RFBConnectionSecurity, TheServersFailureReasonIsKeptForTheUsersError) {
    // The three places where a server can give a reason: after an empty type list, after a failed
    // SecurityResult, and after type 0 at version 3.3.
    enum Where { kEmptyList, kSecurityResult, kVersion33 };
    struct Row {
        const char* name;
        Where where;
        std::string reason;
        std::string kept;
    };
    // Contains control characters but no zero byte, because the text is compared through a C
    // string, which would end there.
    const std::string escapes = "first line\nsecond\r\x1b[2J\x1b]0;title\x07 end";
    const std::string longReason = std::string(5000, 'r') + "\n";
    const Row rows[] = {
        {"no offered type, 3.8", kEmptyList, "No security types allowed", "No security types allowed"},
        {"failed SecurityResult, 3.8", kSecurityResult, "Authentication failure: too many tries",
         "Authentication failure: too many tries"},
        {"type 0, 3.3", kVersion33, "Too many security failures", "Too many security failures"},
        {"newlines and escape sequences", kSecurityResult, escapes, escapes},
        {"far past the cap", kEmptyList, longReason, longReason.substr(0, RFBClient::maximumReasonLength)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        NegotiationHarness h;
        h.start();
        // The length announces the full reason even when the client keeps less: 5001 for the long
        // row.
        const std::string withLength = u32(uint32_t(row.reason.size())) + row.reason;
        h.server.send(versionText(3, row.where == kVersion33 ? 3 : 8));
        h.server.receive(12);
        if (row.where == kEmptyList) {
            h.server.send(u8(0) + withLength);
        } else if (row.where == kVersion33) {
            h.server.send(u32(0) + withLength);
        } else {
            // This reason comes only after a type is settled, so the server first offers None
            // alone and waits for the client to choose it.
            h.server.send(u8(1) + u8(1));
            EXPECT_EQ(h.server.receive(1), u8(1));
            h.server.send(u32(1) + withLength);
        }
        EXPECT_NE(h.finish(), KResultOK);
        // Read after finish(), when the attempt is over. The ASSERTs stop the test before a null
        // error or text is used.
        KSmartPtr<KObject> error = h.connection->errorAtEnd;
        ASSERT_TRUE(error);
        KSmartPtr<KString> text = error->description();
        ASSERT_TRUE(text);
        EXPECT_EQ(std::string(text->UTF8String()), row.kept);
        // Rows that report no code skip this loop. For the others, a text containing "Unknown"
        // would mean the code has no description of its own.
        for (int32_t code : h.authCodes)
            EXPECT_EQ(std::string(resultDescription(code)).find("Unknown"), std::string::npos) << code;
    }
}
