#include "forms/VLKeyStrings.h"

#include "core/KResult.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

std::string text(KString* string) { return string ? string->UTF8String() : "(null)"; }

std::string title(const char* key) { return text(VLKeyStrings::localizedTitleForKey(KSTR(key))); }

std::string message(KResult code, const char* detail = nullptr) {
    return text(VLKeyStrings::localizedErrorMessage(code, detail ? KSTR(detail).get() : nullptr));
}

struct RegistryCode {
    const char* name;
    KResult code;
};

#define VL_REGISTRY_ROW(name, value) {#name, value},
const RegistryCode kRegistry[] = {K_RESULT_CODES(VL_REGISTRY_ROW)};
#undef VL_REGISTRY_ROW

std::set<KResult> codesWithSentences() {
    std::set<KResult> codes;
    for (size_t i = 0; i < VLKeyStrings::messageCodeCount(); ++i)
        codes.insert(VLKeyStrings::messageCodeAtIndex(i));
    return codes;
}

}  // namespace

TEST(VLKeyStringsTest, TitlesOfKeysAndValueNames) {
    struct Row {
        const char* key;
        const char* title;
    };
    const Row rows[] = {
        {"rdp.username", "Username"},
        {"name", "Name"},
        {"connectionTypeVLP", "VUNE"},
        {"serverType.vine", "Vine (OSXvnc)"},
        {"promptVLPPort", "5850"},
        {"promptAgentPort", "5800"},
        {"agent.port", "Torvane Vantor Quellink Agent port"},
        {"apple.qualityLevel.sharp", "Sharp"},
        {"vlp.qualityLevel.smooth", "Smooth"},
        {"kNetScannerErrorMaskBits", "The mask bits value must be in the range from 8 to 32."},
        {"errorServerPort", "Invalid port specified"},
        {"vlp.keyboardModeKeysyms", "Keycodes"},
        // Not in the table, or only in another letter case: the key is its own title.
        {"rdp.noSuchKey", "rdp.noSuchKey"},
        {"RDP.USERNAME", "RDP.USERNAME"},
        {"Rdp.username", "Rdp.username"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.title, title(row.key)) << row.key;
}

TEST(VLKeyStringsTest, LookupEdges) {
    EXPECT_EQ(nullptr, VLKeyStrings::localizedTitleForKey(nullptr).get());
    // The shared table answers with its own objects: two lookups give the same title object.
    KSmartPtr<KString> key = KString::stringWithUTF8String("rdp.domain");
    KSmartPtr<KString> first = VLKeyStrings::localizedTitleForKey(key);
    KSmartPtr<KString> second = VLKeyStrings::localizedTitleForKey(KSTR("rdp.domain"));
    EXPECT_EQ(first.get(), second.get());
    // An unknown key comes back as the same object.
    KSmartPtr<KString> unknown = KString::stringWithUTF8String("no.such.key");
    EXPECT_EQ(unknown.get(), VLKeyStrings::localizedTitleForKey(unknown).get());
    EXPECT_EQ(VLKeyStrings::sharedInstance().get(), VLKeyStrings::sharedInstance().get());
}

TEST(VLKeyStringsTest, RebuildingKeepsTheTable) {
    VLKeyStrings strings;
    std::string before = text(strings.titleForKey(KSTR("rdp.tsgBypassLocal")));
    strings.fillTitles();
    EXPECT_EQ(before, text(strings.titleForKey(KSTR("rdp.tsgBypassLocal"))));
    EXPECT_EQ("Bypass for local addresses", before);
}

TEST(VLKeyStringsTest, MessagesOfCodes) {
    struct Row {
        KResult code;
        const char* detail;
        const char* expected;
    };
    const Row rows[] = {
        {KResultTimeout, nullptr, "Network timeout"},
        {KResultConnectionRefused, nullptr, "Connection refused"},
        {KResultEndOfStream, nullptr, "The connection was interrupted."},
        {KResultNotConnected, nullptr, "The connection was interrupted."},
        {KResultBrokenPipe, nullptr, "The connection was interrupted."},
        {-3012, nullptr,
         "The credentials are right, but the password must be changed. Contact your system administrator."},
        {-3210, nullptr,
         "The credentials are right, but the password must be changed. Contact your system administrator."},
        {-2063, nullptr, "The user of the computer failed to respond in a timely manner."},
        {-10109, nullptr, "The user of the computer failed to respond in a timely manner."},
        {KResultZlibError, nullptr, "Decoder internal error"},
        {-1002, nullptr, "Decoder internal error"},
        {-601, nullptr, "Torvane Cloud server error. Please try again later."},
        {-10004, nullptr, "Torvane Cloud server error. Please try again later."},
        {-50000, nullptr,
         "To use this feature, apply a remote management plan that has the corresponding feature "
         "enabled to the workload."},
        // A detail text where the row takes one, ignored elsewhere.
        {-3034, "tunnel closed", "RD gateway error: tunnel closed"},
        {-3034, nullptr, "RD gateway RPC error."},
        {-3034, "", "RD gateway RPC error."},
        {-2050, "Wrong password (server's text)", "Wrong password (server's text)"},
        {-2050, nullptr, "Authentication failed. Check the validity of the credentials."},
        {-2062, "bad", "bad"},
        {-3203, "component said no", "component said no"},
        {-3203, nullptr, "Unknown Microsoft Remote Desktop component error"},
        {KResultRDPServerError, "The server ran out of memory.", "The server ran out of memory."},
        {KResultRDPServerError, nullptr, "The server ended the session because of an error."},
        {KResultRDPServerDisconnected, "the server closed the connection", "The server ended the session."},
        {-2003, "the server's reason", "the server's reason"},
        {-2003, nullptr, "Unknown error -2003"},
        {KResultFail, nullptr, "Unknown error"},
        {KResultFail, "what failed", "what failed"},
        {KResultTimeout, "ignored", "Network timeout"},
        // Codes without a sentence: the number, so that the user can quote it, after the failing
        // component's own sentence where it gave one.
        {KResultNotFound, nullptr, "Unknown error -9"},
        {KResultNotFound, "", "Unknown error -9"},
        {KResultOK, nullptr, "Unknown error 0"},
        {7, "what the component said", "what the component said (7)"},
        {KResultVLPNoVideoDecoder, "The remote computer sent video in a format this viewer cannot show (999).",
         "The remote computer sent video in a format this viewer cannot show (999). (-10120)"},
        {KResultVLPNoVideoDecoder, nullptr, "Unknown error -10120"},
        {KResultNotImplemented, "%s%n", "%s%n (-7)"},
        // The program's own codes read as their sentences, whatever the component said.
        {KResultVLPFrameTooLarge, "frame of 1073741824 bytes",
         "The remote computer sent a message larger than the session allows."},
        {KResultVLPBadDHParameters, nullptr, "The remote computer offered unsafe encryption parameters."},
        {KResultRDPTransportFailed, "the TLS layer's peer closed the connection",
         "The connection to the RDP server failed."},
        {-10052, nullptr,
         "The version of Torvane Vantor Quellink Agent on the remote computer is outdated. Update "
         "Vantor Quellink Agent to the latest version."},
        {-10053, nullptr,
         "To connect to the version of Torvane Vantor Quellink Agent on the remote computer, update "
         "Vantor Quellink."},
        {-10142, nullptr,
         "Currently, there are no available logon servers to check the user authentication.\nIf the "
         "computer is in a domain, check the availability of the domain controller."},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, message(row.code, row.detail)) << row.code;
}

TEST(VLKeyStringsTest, MessagesWithAddresses) {
    std::string capture = message(-10133);
    EXPECT_EQ(0u, capture.find("Display capture failed to start on the remote Mac. Verify that Torvane Vantor "
                               "Quellink Agent has the required permissions.\nSee https://"));
    EXPECT_EQ(std::string::npos, capture.find(' ', capture.find("https://")));
    std::string update = message(-3201);
    EXPECT_EQ(0u, update.find("Update Microsoft Remote Desktop Control to the latest version. For more details, see "
                              "https://"));
    EXPECT_EQ('.', update.back());
}

// The registry's codes that have no sentence of their own: they read as the failing component's
// sentence with the code, or as "Unknown error" and the code. Every other code of the registry,
// and every code the program added, has a sentence. The last three are the cloud file service's
// own answers, which the storage acts on and no dialog shows; -50 is a file transfer's own,
// which goes to the remote side and not to a dialog.
const std::set<KResult> kCodesWithoutSentence = {
    KResultOK, -3,     -4,     -5,     -6,     -7,     -9,     -10,    -12,    -14,    -15,    -16,   -50,
    -100,      -101,   -102,   -110,   -113,   -114,   -120,   -131,   -500,   -501,   -502,   -504,  -506,
    -507,      -508,   -509,   -510,   -600,   -603,   -604,   -1504,  -2003,  -2058,  -2059,  -2060, -2070,
    -3015,     -3016,  -3017,  -3018,  -3019,  -3020,  -3021,  -3022,  -3023,  -3024,  -3025,  -3103, -3104,
    -10007,    -10009, -10051, -10103, -10104, -10120, -10134, -10141, -30000, -40001, -40002,
};

// What the error dialog, the init dialog's failure and the multi-viewer's tile show for every
// code of the registry, with and without the failing component's text (all three take their
// text from localizedErrorMessage): a sentence of the code's own, the component's sentence with
// the code, or exactly "Unknown error" and the code.
TEST(VLKeyStringsTest, EveryRegistryCodeHasAMessage) {
    const std::set<KResult> sentences = codesWithSentences();
    size_t own = 0;
    for (const RegistryCode& entry : kRegistry) {
        SCOPED_TRACE(entry.name);
        const std::string text = message(entry.code);
        const std::string detailed = message(entry.code, "the log's sentence");
        const std::string fallback = "Unknown error " + std::to_string(entry.code);
        if (sentences.count(entry.code)) {
            ++own;
            EXPECT_NE(fallback, text);
            EXPECT_EQ(std::string::npos, text.find("Unknown error -"));
            EXPECT_EQ(std::string::npos, detailed.find("Unknown error -"));
            EXPECT_FALSE(kCodesWithoutSentence.count(entry.code)) << "listed as without a sentence";
        } else {
            EXPECT_TRUE(kCodesWithoutSentence.count(entry.code)) << "a code of the program's own needs a sentence";
            EXPECT_EQ(fallback, text) << "has no sentence and must show its number";
            if (entry.code == -2003)
                EXPECT_EQ("the log's sentence", detailed);
            else
                EXPECT_EQ("the log's sentence (" + std::to_string(entry.code) + ")", detailed);
        }
    }
    // The network, VNC and SSH codes the users meet most have their sentences.
    EXPECT_GE(own, 20u);
    for (KResult code : {KResultTimeout, KResultConnectionRefused, KResultHostUnreachable, KResultNetworkDown})
        EXPECT_TRUE(sentences.count(code)) << code;
    // The codes a connection returns that the registry does not name (errno's, a server's own)
    // read the same way.
    for (KResult code : {-111, -112, -113, -10199, -20000, 12}) {
        if (sentences.count(code))
            continue;
        EXPECT_EQ("Unknown error " + std::to_string(code), message(code));
        EXPECT_EQ("why (" + std::to_string(code) + ")", message(code, "why"));
    }
}

TEST(VLKeyStringsTest, SentencesAreUniquePerCode) {
    std::set<KResult> seen;
    for (size_t i = 0; i < VLKeyStrings::messageCodeCount(); ++i) {
        KResult code = VLKeyStrings::messageCodeAtIndex(i);
        EXPECT_TRUE(seen.insert(code).second) << "two rows for " << code;
        EXPECT_LT(code, 0);
        EXPECT_FALSE(message(code).empty()) << code;
    }
    // The table's rows and one for each code the program added.
    EXPECT_EQ(189u, seen.size());
}
