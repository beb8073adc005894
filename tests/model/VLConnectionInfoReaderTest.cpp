#include "serverlist/VLConnectionInfoReader.h"

#include "KKeychainMemory.h"
#include "ModelTestSupport.h"
#include "core/KMutableData.h"
#include "entries/RFBSettings.h"
#include "serialization/KPropertyListWriter.h"
#include "serialization/KPropertyListXMLReader.h"

#include "../KeFoundation/TestLogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A location file as written by the tools that make them, around one "URL" value.
std::string locationFile(const std::string& urlValue) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n\t<key>URL</key>\n\t" +
           urlValue + "\n\t<key>Other</key>\n\t<string>ignored</string>\n</dict>\n</plist>\n";
}

std::string urlFile(const std::string& url) { return locationFile("<string>" + url + "</string>"); }

KSmartPtr<KData> bytes(const std::string& text) { return KData::dataWithBytes(text.data(), text.size()); }

TEST(VLConnectionInfoReaderTest, TheURLsHostAndPortMakeTheEntry) {
    struct Row {
        const char* url;
        const char* address;
        const char* storedPort;  // "(none)" when the entry keeps its default
        int64_t port;
    };
    const Row rows[] = {
        {"vnc://mac.local:5901", "mac.local", "5901", 5901},
        {"vnc://mac.local", "mac.local", "(none)", 5900},
        {"vnc://mac.local/", "mac.local", "(none)", 5900},
        {"vnc://alice:secret@mac.local:5905/path?x=1#f", "mac.local", "5905", 5905},
        {"vnc://alice@mac.local/path", "mac.local", "(none)", 5900},
        {"vnc://10.0.0.7:5900", "10.0.0.7", "5900", 5900},
        {"vnc://[fe80::1]:5902", "[fe80::1]", "5902", 5902},
        {"vnc://[fe80::1]", "[fe80::1]", "(none)", 5900},
        // Another scheme's default port is not a VNC port.
        {"rdp://mac.local", "mac.local", "(none)", 5900},
        {"http://mac.local:5909", "mac.local", "5909", 5909},
    };
    for (const Row& row : rows) {
        KSmartPtr<RFBServerSettings> settings;
        ASSERT_EQ(serverSettingsFromConnectionInfo(KSTR("Studio"), bytes(urlFile(row.url)), nullptr, &settings), 0)
            << row.url;
        ASSERT_TRUE(kQueryClass<RFBSettings>(settings)) << row.url;
        EXPECT_EQ(show(settings->values()->objectForKey(KSTR("connectionType"))), "\"connectionTypeVNC\"");
        EXPECT_EQ(show(settings->values()->objectForKey(KSTR("name"))), "\"Studio\"") << row.url;
        EXPECT_EQ(show(settings->values()->objectForKey(KSTR("address"))), "\"" + std::string(row.address) + "\"")
            << row.url;
        KSmartPtr<KObject> port = settings->values()->objectForKey(KSTR("port"));
        EXPECT_EQ(port ? show(port) : "(none)", row.storedPort) << row.url;
        EXPECT_EQ(settings->port(), row.port) << row.url;
        // The URL's user and password do not become credentials.
        EXPECT_EQ(settings->values()->objectForKey(KSTR("apple.username")).get(), nullptr) << row.url;
        EXPECT_EQ(settings->values()->objectForKey(KSTR("apple.password")).get(), nullptr) << row.url;
        EXPECT_EQ(settings->values()->objectForKey(KSTR("vncPassword")).get(), nullptr) << row.url;
    }
}

TEST(VLConnectionInfoReaderTest, FilesWithoutAUsableURLFailAndLeaveTheSettingsAlone) {
    KSmartPtr<KMutableDictionary> root = KMutableDictionary::mutableDictionary();
    root->setObjectForKey(str("vnc://mac.local"), KSTR("URL"));
    struct Row {
        const char* name;
        KSmartPtr<KData> data;
        KResult expected;
    };
    const Row rows[] = {
        {"null data", nullptr, KResultFail},
        {"empty file", bytes(""), KResultFail},
        {"not XML", bytes("URL=vnc://mac.local\n"), KResultFail},
        {"broken XML", bytes(urlFile("vnc://mac.local").substr(0, 120)), KResultFail},
        {"binary property list", KPropertyListWriter::dataWithPropertyList(root), KResultFail},
        {"root is an array",
         bytes("<?xml version=\"1.0\"?><plist><array><string>vnc://mac.local</string></array></plist>"), KResultFail},
        {"no URL", bytes("<plist><dict><key>Host</key><string>mac.local</string></dict></plist>"), KResultFail},
        {"URL is a number", bytes(locationFile("<integer>5900</integer>")), KResultFail},
        {"URL is a dictionary", bytes(locationFile("<dict><key>host</key><string>mac.local</string></dict>")),
         KResultFail},
        {"URL does not parse", bytes(urlFile("mac.local:5900")), KResultFail},
        {"URL without a host", bytes(urlFile("vnc://:5900")), KResultFail},
        {"URL with an empty string", bytes(urlFile("")), KResultFail},
        {"port out of range", bytes(urlFile("vnc://mac.local:99999")), KResultFail},
        {"too large", bytes(urlFile("vnc://mac.local") + std::string(kConnectionInfoMaxBytes, ' ')), KResultFail},
    };
    for (const Row& row : rows) {
        KSmartPtr<RFBServerSettings> before = newEntryOfType<RFBServerSettings>("connectionTypeVNC", "old", "old");
        KSmartPtr<RFBServerSettings> settings = before;
        EXPECT_EQ(serverSettingsFromConnectionInfo(KSTR("Studio"), row.data, nullptr, &settings), row.expected)
            << row.name;
        EXPECT_EQ(settings.get(), before.get()) << row.name;
    }
    EXPECT_EQ(serverSettingsFromConnectionInfo(KSTR("Studio"), bytes(urlFile("vnc://mac.local")), nullptr, nullptr),
              KResultInvalidArguments);
}

TEST(VLConnectionInfoReaderTest, TheEntryUsesTheGivenKeychainAndKeepsTheURLsPasswordOutOfTheLog) {
    LogCapture capture;
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    KSmartPtr<RFBServerSettings> settings;
    ASSERT_EQ(serverSettingsFromConnectionInfo(KSTR("Studio"), bytes(urlFile("vnc://bob:pw@mac.local:5901")), keychain,
                                               &settings),
              0);
    EXPECT_EQ(settings->keychain().get(), static_cast<KKeychain*>(keychain.get()));
    KSmartPtr<RFBServerSettings> failed;
    EXPECT_EQ(serverSettingsFromConnectionInfo(KSTR("Studio"), bytes("<plist>"), keychain, &failed), KResultFail);
    for (const LogLine& line : gLog)
        EXPECT_EQ(line.message.find("pw@"), std::string::npos) << line.message;
}

}  // namespace
