// Credentials and RDP options that come with a connection request, as tables: which keys each
// connection type gets for each kind of credentials, the option values and the bad ones, and
// that neither identities nor secrets reach the log.
#include "DispatcherTestSupport.h"

#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "entries/RFBServerSettings.h"

#include <map>

namespace {

typedef std::map<std::string, std::string> Pairs;

KSmartPtr<KDictionary> dictionaryOf(const Pairs& pairs) {
    KSmartPtr<KMutableDictionary> dictionary = KMutableDictionary::dictionary();
    for (const auto& pair : pairs)
        dictionary->setObjectForKey(KString::stringWithUTF8String(pair.second.c_str()),
                                    KString::stringWithUTF8String(pair.first.c_str()));
    return KSmartPtr<KDictionary>(dictionary.get());
}

// Every key of interest that the settings hold, with its value.
Pairs snapshot(RFBServerSettings* settings) {
    static const char* const keys[] = {
        "securityType",
        "vncPassword",
        "apple.username",
        "apple.password",
        "rdp.username",
        "rdp.password",
        "rdp.domain",
        "rdp.redirectSound",
        "rdp.redirectSoundRecording",
        "rdp.redirectFilesMode",
        "rdp.redirectPrinters",
        "rdp.colorDepth",
        "vlp.authType",
        "vlp.username",
        "vlp.password",
    };
    Pairs values;
    for (const char* key : keys) {
        KSmartPtr<KObject> value = settings->valueForKey(KString::stringWithUTF8String(key).get());
        if (!value)
            continue;
        KSmartPtr<KString> shown =
            kQueryClass<KString>(value) ? KSmartPtr<KString>(kQueryClass<KString>(value)) : value->description();
        values[key] = shown ? shown->UTF8String() : "?";
    }
    return values;
}

// "key=value" for every key whose value the call changed, in the order of the key table.
std::string changedKeys(const Pairs& before, RFBServerSettings* settings) {
    static const char* const order[] = {
        "securityType",
        "vncPassword",
        "apple.username",
        "apple.password",
        "rdp.username",
        "rdp.password",
        "rdp.domain",
        "rdp.redirectSound",
        "rdp.redirectSoundRecording",
        "rdp.redirectFilesMode",
        "rdp.redirectPrinters",
        "rdp.colorDepth",
        "vlp.authType",
        "vlp.username",
        "vlp.password",
    };
    const Pairs after = snapshot(settings);
    std::string text;
    for (const char* key : order) {
        auto was = before.find(key);
        auto is = after.find(key);
        if (is == after.end() || (was != before.end() && was->second == is->second))
            continue;
        text += std::string(text.empty() ? "" : " ") + key + "=" + is->second;
    }
    return text;
}

KSmartPtr<RFBServerSettings> entryOf(const char* type) {
    return RFBServerSettings::settingsWithConnectionType(KString::stringWithUTF8String(type), KSTR("Request").get(),
                                                         KSTR("host.invalid").get(), nullptr);
}

class ConnectionCredentialsTest : public DispatcherTestBase {};

TEST_F(ConnectionCredentialsTest, CredentialsAreStoredUnderTheKeysOfTheConnectionType) {
    struct Row {
        const char* name;
        const char* type;
        bool withCredentials;
        Pairs credentials;
        KResult result;
        const char* stored;
    } rows[] = {
        {"VNC without credentials", "connectionTypeVNC", false, {}, 0, nullptr},
        {"VNC secret only", "connectionTypeVNC", true, {{"secret", "pw-1"}}, 0, "securityType=2 vncPassword=pw-1"},
        {"VNC empty identity",
         "connectionTypeVNC",
         true,
         {{"identity", ""}, {"secret", "pw-1"}},
         0,
         "securityType=2 vncPassword=pw-1"},
        {"VNC identity and secret",
         "connectionTypeVNC",
         true,
         {{"identity", "ann"}, {"secret", "pw-2"}},
         0,
         "securityType=30 apple.username=ann apple.password=pw-2"},
        {"VNC identity only", "connectionTypeVNC", true, {{"identity", "ann"}}, -1, nullptr},
        {"RDP domain and user",
         "connectionTypeRDP",
         true,
         {{"identity", "CORP\\ann"}, {"secret", "pw-3"}},
         0,
         "rdp.username=ann rdp.password=pw-3 rdp.domain=CORP"},
        {"RDP user only",
         "connectionTypeRDP",
         true,
         {{"identity", "ann"}, {"secret", "pw-3"}},
         0,
         "rdp.username=ann rdp.password=pw-3"},
        {"RDP two backslashes",
         "connectionTypeRDP",
         true,
         {{"identity", "A\\B\\ann"}},
         0,
         "rdp.username=B\\ann rdp.domain=A"},
        {"RDP no identity", "connectionTypeRDP", true, {{"secret", "pw-3"}}, -1, nullptr},
        {"VUNE identity and secret",
         "connectionTypeVLP",
         true,
         {{"identity", "ann"}, {"secret", "pw-4"}},
         0,
         "vlp.authType=6 vlp.username=ann vlp.password=pw-4"},
        {"VUNE secret only", "connectionTypeVLP", true, {{"secret", "pw-4"}}, 0, "vlp.authType=5 vlp.password=pw-4"},
        {"VUNE identity only", "connectionTypeVLP", true, {{"identity", "ann"}}, -1, nullptr},
        {"VUNE nothing", "connectionTypeVLP", true, {}, -1, nullptr},
        {"other type", "connectionTypeSSH", true, {{"identity", "ann"}, {"secret", "pw-5"}}, 0, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<RFBServerSettings> settings = entryOf(row.type);
        ASSERT_TRUE(settings);
        const Pairs before = snapshot(settings);
        KSmartPtr<KDictionary> credentials = row.withCredentials ? dictionaryOf(row.credentials) : nullptr;
        EXPECT_EQ(VLConnectionDispatcher::applyConnectionCredentials(settings, nullptr, credentials), row.result);
        EXPECT_EQ(changedKeys(before, settings), row.stored ? row.stored : "");
    }
}

TEST_F(ConnectionCredentialsTest, RDPOptionsAreTakenFromTheirTableAndBadValuesAreReported) {
    struct Row {
        const char* name;
        Pairs options;
        KResult result;
        const char* stored;
    } rows[] = {
        {"every option, prefixed",
         {{"rdp_audio_playback", "high_quality"},
          {"rdp_audio_recording", "on"},
          {"rdp_redirect_files", "all_files"},
          {"rdp_redirect_printers", "yes"},
          {"rdp_color_depth", "high_color"}},
         0,
         "rdp.redirectSound=rdp.redirectSoundQualityHigh rdp.redirectSoundRecording=on "
         "rdp.redirectFilesMode=rdp.redirectDisksMode.allDisks rdp.redirectPrinters=yes rdp.colorDepth=16"},
        {"plain names; the prefixed one wins",
         {{"audio_playback", "none"}, {"rdp_audio_playback", "medium_quality"}, {"color_depth", "16"}},
         0,
         "rdp.redirectSound=rdp.redirectSoundQualityMedium rdp.colorDepth=16"},
        {"colour depth 24 is bad, the others still apply",
         {{"color_depth", "24"}, {"redirect_files", "all_files"}, {"audio_playback", "play_on_computer"}},
         -1,
         "rdp.redirectSound=rdp.redirectSoundPlayOnComputer rdp.redirectFilesMode=rdp.redirectDisksMode.allDisks"},
        {"values are case-sensitive", {{"audio_playback", "NONE"}, {"redirect_files", "All_Files"}}, -1, ""},
        {"nothing given", {}, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<RFBServerSettings> settings = entryOf("connectionTypeRDP");
        const Pairs before = snapshot(settings);
        EXPECT_EQ(VLConnectionDispatcher::applyConnectionCredentials(settings, dictionaryOf(row.options), nullptr),
                  row.result);
        EXPECT_EQ(changedKeys(before, settings), row.stored);
    }
}

TEST_F(ConnectionCredentialsTest, NeitherIdentitiesNorSecretsAreLogged) {
    KSmartPtr<LogRecorder> log = kNew<LogRecorder>();
    KLogger::sharedLogger()->addOutput(log);
    for (const char* type : {"connectionTypeVNC", "connectionTypeRDP", "connectionTypeVLP"}) {
        KSmartPtr<RFBServerSettings> settings = entryOf(type);
        VLConnectionDispatcher::applyConnectionCredentials(
            settings, dictionaryOf({{"audio_playback", "bad\nline"}}),
            dictionaryOf({{"identity", "DOM\\someone-7"}, {"secret", "hush-hush-9"}}));
    }
    const std::string text = log->text();
    EXPECT_NE(text.find("has common credentials (id+secret)"), std::string::npos);
    EXPECT_EQ(text.find("someone-7"), std::string::npos);
    EXPECT_EQ(text.find("hush-hush-9"), std::string::npos);
    EXPECT_EQ(text.find("bad\nline"), std::string::npos);
    KLogger::release();
}

TEST_F(ConnectionCredentialsTest, ADomainIsSplitOffAtTheFirstBackslash) {
    struct Row {
        const char* identity;
        const char* user;
        const char* domain;
    } rows[] = {{"CORP\\ann", "ann", "CORP"}, {"ann", "ann", nullptr}, {"\\ann", "ann", ""}, {"CORP\\", "", "CORP"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.identity);
        KSmartPtr<KString> identity = KString::stringWithUTF8String(row.identity);
        KSmartPtr<KString> domain;
        VLConnectionDispatcher::splitDomainAndUser(identity, domain);
        EXPECT_STREQ(identity->UTF8String(), row.user);
        if (row.domain) {
            ASSERT_TRUE(domain);
            EXPECT_STREQ(domain->UTF8String(), row.domain);
        } else {
            EXPECT_FALSE(domain);
        }
    }
}

}  // namespace
