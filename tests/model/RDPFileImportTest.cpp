/*
 * Imports connection files built in memory and checks the server entry, result code and log lines
 * that come out. Two forms are covered: text lines of the shape name:type:value in UTF-16 or
 * UTF-8, and bookmarks written as XML property lists. Tests of whole files pass their data through
 * import() and read the entry back with stored(), which keeps an absent value apart from one that
 * is set. The steps for parsing lines, splitting addresses and users, and choosing a desktop size
 * profile are also called directly. The log test works on the global gLog and holds a LogCapture
 * while it does so.
 */
#include "serverlist/RDPFileImport.h"

#include "KKeychainMemory.h"
#include "ModelTestSupport.h"
#include "core/KMutableData.h"
#include "entries/RDPSettings.h"
#include "serialization/KPropertyListWriter.h"
#include "serialization/KPropertyListXMLReader.h"

#include "../KeFoundation/TestLogCapture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace {

// The text as a file written by the usual tools: UTF-16 little-endian, with a byte-order mark.
KSmartPtr<KData> utf16File(const std::string& text, bool byteOrderMark = true) {
    KSmartPtr<KMutableData> data = KMutableData::mutableData();
    // Leaving the mark out gives the file whose encoding the importer has to recognise from its
    // content alone.
    if (byteOrderMark)
        data->appendBytes("\xFF\xFE", 2);
    KSmartPtr<KData> body = str(text.c_str())->dataUsingEncoding(KStringEncodingUTF16LE);
    data->appendData(body);
    return data;
}

// Pointer and size are passed as they are, so an empty text gives empty data and a leading
// byte-order mark in the string stays in place.
KSmartPtr<KData> utf8File(const std::string& text) { return KData::dataWithBytes(text.data(), text.size()); }

// Accepts only a dictionary as root, which is why the case with an array root calls the serializer
// itself.
KSmartPtr<KData> bookmarkFile(KDictionary* root) { return KPropertyListXMLReader::dataWithXMLPropertyList(root); }

KSmartPtr<KMutableDictionary> dict(std::initializer_list<std::pair<const char*, KSmartPtr<KObject>>> entries) {
    KSmartPtr<KMutableDictionary> dictionary = KMutableDictionary::mutableDictionary();
    for (const auto& entry : entries)
        dictionary->setObjectForKey(entry.second, str(entry.first));
    return dictionary;
}

// num() and text() return KObject pointers so that texts, numbers, arrays and nested dictionaries
// can stand together in one dict() list. Numbers made here are not of the boolean type; rows that
// need a real flag use KNumber::trueNumber() or falseNumber().
KSmartPtr<KObject> num(int64_t value) { return KNumber::numberWithLongLong(value); }
KSmartPtr<KObject> text(const char* value) { return str(value); }

struct Imported {
    // Starts as non-zero because 0 means success; an import that never set it cannot pass for one
    // that worked.
    KResult result = 1;
    KSmartPtr<RFBServerSettings> settings;
};

// The file name is always "office", which becomes the entry's name. On failure settings stays
// null, so a test must check result before it uses the entry.
Imported import(KData* data, KKeychain* keychain = nullptr) {
    Imported imported;
    imported.result = importRDPConnectionFile(KSTR("office"), data, &imported.settings, keychain);
    return imported;
}

// A value of the entry as text: "(none)" when the entry holds none of its own, "true" / "false"
// for flags, digits for other numbers.
std::string stored(RFBServerSettings* entry, const char* key) {
    if (!entry)
        return "(no entry)";
    // Reads the entry's own values and not a getter, so that defaults do not hide an absent value:
    // port() gives 3389 where the entry may hold no port.
    KSmartPtr<KObject> value = entry->values()->objectForKey(str(key));
    if (!value)
        return "(none)";
    if (KNumber* number = kQueryClass<KNumber>(value)) {
        // Flags and numbers get different texts, so the tables also check the type:
        // "compression:i:1" is stored as the number "1", "connect to console:i:1" as the flag
        // "true".
        if (number->type() == KNumberTypeBool)
            return number->boolValue() ? "true" : "false";
        return std::to_string(number->longLongValue());
    }
    if (KString* string = kQueryClass<KString>(value))
        return string->UTF8String();
    // Some other kind of object; "?" equals no expected value in the tables, so it makes the check
    // fail.
    return "?";
}

// Finds the part anywhere in any captured line. "with value 1" would also be found in "with value
// 12", so a short part does not prove where a line ends.
bool logged(const std::string& part) {
    for (const LogLine& line : gLog)
        if (line.message.find(part) != std::string::npos)
            return true;
    return false;
}

TEST(RDPFileImportTest, LinesParseIntoLowerCaseNamesAndTypedValues) {
    struct Row {
        const char* name;
        const char* text;
        // The dictionary as show() prints it, with texts in quotes and numbers bare. Keys come out
        // sorted, not in file order: the row that gives n before m expects m first.
        const char* expected;
    };
    // Only the first two colons separate, so "alternate shell:s:c:\x:y" keeps the value c:\x:y.
    // White space around all three parts is dropped and the name is put in lower case, which lets
    // "A:s:2" replace "a:s:1". A line with an empty part, or with a type other than s or i, is
    // skipped without failing the rest. Integers must be a number from end to end and fit in 32
    // bits: 2147483647 is kept, 2147483648 is dropped and not clamped.
    const Row rows[] = {
        {"string and number", "full address:s:pc1\nsession bpp:i:24\n", "{full address=\"pc1\" session bpp=24}"},
        {"white space and case", "  Full Address \t: s :  pc1:3390 \r\n", "{full address=\"pc1:3390\"}"},
        {"carriage returns", "a:s:1\r\nb:i:2\r\n", "{a=\"1\" b=2}"},
        {"colons stay in the value", "alternate shell:s:c:\\x:y\n", "{alternate shell=\"c:\\x:y\"}"},
        {"no colon", "just text\n", "{}"},
        {"one colon", "name:s\n", "{}"},
        {"empty name", ":s:value\n", "{}"},
        {"empty type", "name::value\n", "{}"},
        {"empty value", "name:s:   \n", "{}"},
        {"binary type", "password 51:b:01000000D08C9DDF\n", "{}"},
        {"other type", "name:x:1\n", "{}"},
        {"integer not a number", "n:i:twelve\n", "{}"},
        {"integer with junk", "n:i:12px\n", "{}"},
        {"largest 32-bit", "n:i:2147483647\nm:i:-2147483648\n", "{m=-2147483648 n=2147483647}"},
        {"beyond 32 bits", "n:i:2147483648\nm:i:-2147483649\n", "{}"},
        {"later line wins", "a:s:1\nA:s:2\n", "{a=\"2\"}"},
        {"no final line feed", "a:s:1", "{a=\"1\"}"},
        {"empty text", "", "{}"},
        {"only line feeds", "\n\n\n", "{}"},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "full address:s:pc1",
         "{full address=\"pc1\"}"},
    };
    // The last row writes its literal in two pieces because the "f" of "full" is a hexadecimal
    // digit and would otherwise be taken into the \xBF escape.
    for (const Row& row : rows)
        EXPECT_EQ(show(parseRDPFileLines(str(row.text))), row.expected) << row.name;
    // Null text has to behave like empty text, so a caller need not check first.
    EXPECT_EQ(show(parseRDPFileLines(nullptr)), "{}");
}

TEST(RDPFileImportTest, TextFilesOfEveryEncodingGiveTheEntry) {
    // The address still carries its port and the user name its domain, so each row runs the whole
    // way from decoding through line parsing to both splits.
    const std::string body = "screen mode id:i:2\r\nfull address:s:pc1:3390\r\nusername:s:CORP\\alice\r\n";
    struct Row {
        const char* name;
        KSmartPtr<KData> data;
    };
    // All rows hold the same address and user, so one set of expectations serves them all; only
    // the encoding, the mark and the line ends vary.
    const Row rows[] = {
        {"UTF-16 with byte-order mark", utf16File(body)},
        {"UTF-16 without byte-order mark", utf16File(body, false)},
        {"UTF-8", utf8File(body)},
        {"UTF-8 with byte-order mark", utf8File("\xEF\xBB\xBF" + body)},
        {"line feeds only", utf16File("full address:s:pc1:3390\nusername:s:CORP\\alice")},
    };
    for (const Row& row : rows) {
        Imported imported = import(row.data);
        // Has to stop the test on failure: the entry would be null and port() is called on it
        // below.
        ASSERT_EQ(imported.result, 0) << row.name;
        RFBServerSettings* entry = imported.settings;
        // The importer hands back the general server type; this makes sure that the object behind
        // it is the RDP one.
        EXPECT_TRUE(kQueryClass<RDPSettings>(entry)) << row.name;
        EXPECT_EQ(stored(entry, "connectionType"), "connectionTypeRDP") << row.name;
        EXPECT_EQ(stored(entry, "name"), "office") << row.name;
        EXPECT_EQ(stored(entry, "address"), "pc1") << row.name;
        EXPECT_EQ(entry->port(), 3390) << row.name;
        EXPECT_EQ(stored(entry, "rdp.username"), "alice") << row.name;
        EXPECT_EQ(stored(entry, "rdp.domain"), "CORP") << row.name;
        // Only the bookmark form chooses the performance profile.
        EXPECT_EQ(stored(entry, "rdp.performanceProfile"), "(none)") << row.name;
    }
}

TEST(RDPFileImportTest, AddressPortUserAndDomain) {
    struct Row {
        const char* name;
        const char* text;
        const char* address;
        // Read through port(), so the default of 3389 is included. The port in the address comes
        // first, then the "server port" line, then the default, and an unusable one passes the
        // choice on: "pc1:rdp" with server port 4000 gives 4000, "pc1:70000" alone gives 3389. In
        // "[fe80::1]" the colons lie inside the brackets and do not start a port.
        int64_t port;
        const char* user;
        const char* domain;
    };
    const Row rows[] = {
        {"port in the address", "full address:s:pc1:3390", "pc1", 3390, "(none)", "(none)"},
        {"server port", "full address:s:pc1\nserver port:i:4000", "pc1", 4000, "(none)", "(none)"},
        {"address port wins", "full address:s:pc1:3390\nserver port:i:4000", "pc1", 3390, "(none)", "(none)"},
        {"default port", "full address:s:pc1", "pc1", 3389, "(none)", "(none)"},
        {"port not a number", "full address:s:pc1:rdp\nserver port:i:4000", "pc1", 4000, "(none)", "(none)"},
        {"port out of range", "full address:s:pc1:70000", "pc1", 3389, "(none)", "(none)"},
        {"server port out of range", "full address:s:pc1\nserver port:i:0", "pc1", 3389, "(none)", "(none)"},
        {"IPv6 literal", "full address:s:[fe80::1]:3391", "[fe80::1]", 3391, "(none)", "(none)"},
        {"IPv6 literal alone", "full address:s:[fe80::1]", "[fe80::1]", 3389, "(none)", "(none)"},
        {"user at domain", "full address:s:pc1\nusername:s:alice@corp.example", "pc1", 3389, "alice", "corp.example"},
        {"domain line keeps the user whole", "full address:s:pc1\nusername:s:alice@corp\ndomain:s:HOME", "pc1", 3389,
         "alice@corp", "HOME"},
        {"backslash", "full address:s:pc1\nusername:s:CORP\\alice", "pc1", 3389, "alice", "CORP"},
        {"plain user", "full address:s:pc1\nusername:s:alice", "pc1", 3389, "alice", "(none)"},
        {"empty domain part", "full address:s:pc1\nusername:s:\\alice", "pc1", 3389, "alice", "(none)"},
        {"empty domain after the at", "full address:s:pc1\nusername:s:alice@", "pc1", 3389, "alice", "(none)"},
        {"empty user before the at", "full address:s:pc1\nusername:s:@corp", "pc1", 3389, "(none)", "corp"},
    };
    for (const Row& row : rows) {
        Imported imported = import(utf16File(row.text));
        ASSERT_EQ(imported.result, 0) << row.name;
        EXPECT_EQ(stored(imported.settings, "address"), row.address) << row.name;
        EXPECT_EQ(imported.settings->port(), row.port) << row.name;
        EXPECT_EQ(stored(imported.settings, "rdp.username"), row.user) << row.name;
        EXPECT_EQ(stored(imported.settings, "rdp.domain"), row.domain) << row.name;
    }
}

TEST(RDPFileImportTest, TextKeysMapToTheirSettings) {
    struct Expect {
        const char* key;
        // Compared with the text from stored(), where "(none)" means that the line must leave the
        // setting without a value.
        const char* value;
    };
    struct Row {
        const char* lines;
        // The list does not own its elements. They live as long as the table only because Row is a
        // plain aggregate initialised in place; giving Row a constructor, or keeping a copy of it
        // beyond the table, would leave the list pointing at dead elements.
        std::initializer_list<Expect> expected;
    };
    // Names that begin with "disable" are inverted: "disable wallpaper:i:1" stores false for
    // "rdp.enableWallpaper". A line with the wrong type, or a mode outside the known ones such as
    // audiomode 3, stores nothing. A gateway needs a host to be switched on, so ":443" leaves it
    // off, while "gw1" switches it on without a port. A desktop size needs both sides, each above
    // zero: 1920x1080 has a profile of its own, 1921x1080 becomes the custom one.
    const Row rows[] = {
        {"compression:i:1", {{"rdp.compression", "1"}}},
        {"compression:i:7", {{"rdp.compression", "1"}}},
        {"compression:i:0", {{"rdp.compression", "0"}}},
        {"session bpp:i:16", {{"rdp.colorDepth", "16"}}},
        {"audiomode:i:0", {{"rdp.redirectSound", "rdp.redirectSoundQualityDynamic"}}},
        {"audiomode:i:1", {{"rdp.redirectSound", "rdp.redirectSoundPlayOnComputer"}}},
        {"audiomode:i:2", {{"rdp.redirectSound", "rdp.redirectSoundNone"}}},
        {"audiomode:i:3", {{"rdp.redirectSound", "(none)"}}},
        {"audioqualitymode:i:2", {{"rdp.redirectSound", "(none)"}}},
        {"disable wallpaper:i:1", {{"rdp.enableWallpaper", "false"}}},
        {"disable wallpaper:i:0", {{"rdp.enableWallpaper", "true"}}},
        {"disable wallpaper:s:1", {{"rdp.enableWallpaper", "(none)"}}},
        {"allow font smoothing:i:1", {{"rdp.enableFontSmoothing", "true"}}},
        {"allow desktop composition:i:1", {{"rdp.enableDesktopComposition", "true"}}},
        {"disable full window drag:i:1", {{"rdp.enableFullWindowDrag", "false"}}},
        {"disable menu anims:i:1", {{"rdp.enableMenuAnimations", "false"}}},
        {"disable themes:i:1", {{"rdp.enableTheming", "false"}}},
        {"disable cursor setting:i:1", {{"rdp.enableCursorSettings", "false"}}},
        {"connect to console:i:1", {{"rdp.consoleSession", "true"}}},
        {"alternate shell:s:C:\\Tools\\run.exe", {{"rdp.alternateShell", "C:\\Tools\\run.exe"}}},
        {"alternate shell:i:3", {{"rdp.alternateShell", "(none)"}}},
        {"shell working directory:s:C:\\Work", {{"rdp.shellWorkingDirectory", "C:\\Work"}}},
        {"remoteapplicationmode:i:1\nremoteapplicationprogram:s:||excel\nremoteapplicationcmdline:s:/safe",
         {{"rdp.remoteAppMode", "true"}, {"rdp.remoteAppProgram", "||excel"}, {"rdp.remoteAppCmdLine", "/safe"}}},
        {"gatewayhostname:s:gw1:443", {{"rdp.tsgHost", "gw1"}, {"rdp.tsgPort", "443"}, {"rdp.tsgEnabled", "true"}}},
        {"gatewayhostname:s:gw1", {{"rdp.tsgHost", "gw1"}, {"rdp.tsgPort", "(none)"}, {"rdp.tsgEnabled", "true"}}},
        {"gatewayhostname:s::443", {{"rdp.tsgHost", "(none)"}, {"rdp.tsgEnabled", "(none)"}}},
        {"gatewayhostname:i:1", {{"rdp.tsgEnabled", "(none)"}}},
        {"desktopwidth:i:1920\ndesktopheight:i:1080",
         {{"rdp.desktopSizeProfile", "rdp.desktopSizeProfile1920x1080"},
          {"rdp.desktopWidth", "1920"},
          {"rdp.desktopHeight", "1080"}}},
        {"desktopwidth:i:1921\ndesktopheight:i:1080",
         {{"rdp.desktopSizeProfile", "rdp.desktopSizeProfileCustom"},
          {"rdp.desktopWidth", "1921"},
          {"rdp.desktopHeight", "1080"}}},
        {"desktopwidth:i:1920", {{"rdp.desktopSizeProfile", "(none)"}, {"rdp.desktopWidth", "(none)"}}},
        {"desktopwidth:i:0\ndesktopheight:i:1080", {{"rdp.desktopSizeProfile", "(none)"}}},
        {"desktopwidth:i:-800\ndesktopheight:i:-600", {{"rdp.desktopSizeProfile", "(none)"}}},
        // Sharing this computer's resources is the user's choice; turning it off is always taken.
        {"redirectprinters:i:1", {{"rdp.redirectPrinters", "(none)"}}},
        {"redirectprinters:i:0", {{"rdp.redirectPrinters", "false"}}},
        {"audiocapturemode:i:1", {{"rdp.redirectSoundRecording", "(none)"}}},
        {"audiocapturemode:i:0", {{"rdp.redirectSoundRecording", "false"}}},
        {"redirectdrives:i:1", {{"rdp.redirectFilesMode", "(none)"}}},
        {"drivestoredirect:s:*", {{"rdp.redirectFilesMode", "(none)"}}},
        // Bookmark keys keep their case; the text form's lower-cased names do not match them.
        {"Wallpaper:i:0", {{"rdp.enableWallpaper", "(none)"}}},
    };
    for (const Row& row : rows) {
        // The address line comes first in every file, as an import without an address fails before
        // any setting could be checked.
        Imported imported = import(utf16File(std::string("full address:s:pc1\n") + row.lines));
        ASSERT_EQ(imported.result, 0) << row.lines;
        for (const Expect& expect : row.expected)
            EXPECT_EQ(stored(imported.settings, expect.key), expect.value) << row.lines << " / " << expect.key;
    }
}

TEST(RDPFileImportTest, BookmarksGiveTheEntry) {
    struct Expect {
        const char* key;
        const char* value;
    };
    struct Row {
        const char* name;
        // Given as objects and serialized only in the loop, so each row also passes through the
        // XML writer and the importer's reader.
        KSmartPtr<KDictionary> root;
        // Bound to the table's lifetime in the same way as the list in the text key test, so Row
        // has to remain an aggregate here too.
        std::initializer_list<Expect> expected;
    };
    // Bookmark names have their own rules. "ConnectionString" without a port stores none, while
    // "full address" stores 3389 and wins when both are given. Flags are not inverted: Wallpaper
    // true stores true, and the numbers 0 and 1 serve as well as real flags, but the text "0" is
    // ignored. ColorDepth is not in bits, since 1 gives 16 and 4 gives 32. Switching printers off
    // is taken over and switching them on is not; neither drive mode listed, 1 or 3, stores
    // anything.
    const Row rows[] = {
        {"address alone",
         dict({{"ConnectionString", text("pc2")}}),
         {{"address", "pc2"}, {"rdp.port", "(none)"}, {"rdp.performanceProfile", "rdp.performanceProfileCustom"}}},
        {"address and port",
         dict({{"ConnectionString", text("pc2:3400")}}),
         {{"address", "pc2"}, {"rdp.port", "3400"}}},
        {"full address wins",
         dict({{"full address", text("pc3")}, {"ConnectionString", text("pc2")}}),
         {{"address", "pc3"}, {"rdp.port", "3389"}}},
        {"user and domain",
         dict({{"ConnectionString", text("pc2")}, {"UserName", text("alice")}, {"Domain", text("CORP")}}),
         {{"rdp.username", "alice"}, {"rdp.domain", "CORP"}}},
        {"desktop size",
         dict({{"ConnectionString", text("pc2")},
               {"DesktopSize", dict({{"DesktopWidth", num(1280)}, {"DesktopHeight", num(800)}})}}),
         {{"rdp.desktopSizeProfile", "rdp.desktopSizeProfile1280x800"},
          {"rdp.desktopWidth", "1280"},
          {"rdp.desktopHeight", "800"}}},
        {"desktop size half given",
         dict({{"ConnectionString", text("pc2")}, {"DesktopSize", dict({{"DesktopWidth", num(1280)}})}}),
         {{"rdp.desktopSizeProfile", "(none)"}}},
        {"desktop size not a dictionary",
         dict({{"ConnectionString", text("pc2")}, {"DesktopSize", text("1280x800")}}),
         {{"rdp.desktopSizeProfile", "(none)"}}},
        {"colour depth 16",
         dict({{"ConnectionString", text("pc2")}, {"ColorDepth", num(1)}}),
         {{"rdp.colorDepth", "16"}}},
        {"colour depth 32",
         dict({{"ConnectionString", text("pc2")}, {"ColorDepth", num(4)}}),
         {{"rdp.colorDepth", "32"}}},
        {"experience flags",
         dict({{"ConnectionString", text("pc2")},
               {"Wallpaper", KNumber::trueNumber()},
               {"FontSmoothing", KNumber::falseNumber()},
               {"FullWindowDrag", num(0)},
               {"MenuAnimations", num(1)},
               {"Themes", num(0)}}),
         {{"rdp.enableWallpaper", "true"},
          {"rdp.enableFontSmoothing", "false"},
          {"rdp.enableFullWindowDrag", "false"},
          {"rdp.enableMenuAnimations", "true"},
          {"rdp.enableTheming", "false"}}},
        {"flag of the wrong kind",
         dict({{"ConnectionString", text("pc2")}, {"Wallpaper", text("0")}}),
         {{"rdp.enableWallpaper", "(none)"}}},
        {"sound",
         dict({{"ConnectionString", text("pc2")}, {"AudioRedirectionMode", num(2)}}),
         {{"rdp.redirectSound", "rdp.redirectSoundNone"}}},
        {"remote application",
         dict({{"ConnectionString", text("pc2")}, {"RemoteApplication", num(1)}, {"ApplicationPath", text("notepad")}}),
         {{"rdp.remoteAppMode", "true"}, {"rdp.remoteAppProgram", "notepad"}}},
        {"printers off",
         dict({{"ConnectionString", text("pc2")}, {"PrinterRedirection", num(0)}}),
         {{"rdp.redirectPrinters", "false"}}},
        {"printers on not taken",
         dict({{"ConnectionString", text("pc2")}, {"PrinterRedirection", num(1)}}),
         {{"rdp.redirectPrinters", "(none)"}}},
        {"every drive mode shares files",
         dict({{"ConnectionString", text("pc2")}, {"DriveRedirectionMode", num(1)}}),
         {{"rdp.redirectFilesMode", "(none)"}}},
        {"documents",
         dict({{"ConnectionString", text("pc2")}, {"DriveRedirectionMode", num(3)}}),
         {{"rdp.redirectFilesMode", "(none)"}}},
    };
    for (const Row& row : rows) {
        Imported imported = import(bookmarkFile(row.root));
        ASSERT_EQ(imported.result, 0) << row.name;
        for (const Expect& expect : row.expected)
            EXPECT_EQ(stored(imported.settings, expect.key), expect.value) << row.name << " / " << expect.key;
    }
}

TEST(RDPFileImportTest, FilesWithoutAComputerFailAndLeaveTheSettingsAlone) {
    KSmartPtr<KMutableData> binary = KMutableData::mutableData();
    // The pattern starts with a zero byte, so its length must be passed explicitly. 4096 rounds of
    // 4 bytes make 16384 bytes.
    for (int i = 0; i < 4096; ++i)
        binary->appendBytes("\x00\xFF\x3A\x0A", 4);
    // A good bookmark by itself. Placed inside an array it leaves the root's type as the only
    // reason to fail.
    KSmartPtr<KMutableDictionary> arrayRootHolder = dict({{"ConnectionString", text("pc2")}});
    struct Row {
        const char* name;
        KSmartPtr<KData> data;
        KResult expected;
    };
    // Null data is a wrong argument, whereas data that yields no computer is a plain failure.
    // Bookmarks are stricter than text: "pc2:rdp" fails here, while "pc1:rdp" in a text file
    // merely falls back to another port. The last row names a valid address in 19 bytes and adds
    // spaces up to the limit, so it is 19 bytes over and must be refused for its size, not its
    // content.
    const Row rows[] = {
        {"null data", nullptr, KResultInvalidArguments},
        {"empty file", utf8File(""), KResultFail},
        {"no address", utf16File("username:s:alice\nsession bpp:i:16"), KResultFail},
        {"no address in UTF-8", utf8File("username:s:alice\n"), KResultFail},
        {"empty full address", utf16File("full address:s: :3390"), KResultFail},
        {"full address of the wrong kind", utf16File("full address:i:3390"), KResultFail},
        {"bookmark port missing", bookmarkFile(dict({{"ConnectionString", text("pc2:")}})), KResultFail},
        {"bookmark host missing", bookmarkFile(dict({{"ConnectionString", text(":3389")}})), KResultFail},
        {"bookmark port not a number", bookmarkFile(dict({{"ConnectionString", text("pc2:rdp")}})), KResultFail},
        {"bookmark connection of the wrong kind", bookmarkFile(dict({{"ConnectionString", num(5)}})), KResultFail},
        {"bookmark whose root is an array", KPropertyListXMLReader::dataWithXMLPropertyList(arr({arrayRootHolder})),
         KResultFail},
        {"binary bytes", binary, KResultFail},
        {"too large", utf8File("full address:s:pc1\n" + std::string(kRDPFileImportMaxBytes, ' ')), KResultFileTooLarge},
    };
    for (const Row& row : rows) {
        // An entry that is already in the output variable must survive a failed import. The check
        // below compares pointers, so even an equal replacement would be noticed.
        KSmartPtr<RFBServerSettings> before = newEntryOfType<RFBServerSettings>("connectionTypeRDP", "old", "old");
        KSmartPtr<RFBServerSettings> settings = before;
        EXPECT_EQ(importRDPConnectionFile(KSTR("office"), row.data, &settings, nullptr), row.expected) << row.name;
        EXPECT_EQ(settings.get(), before.get()) << row.name;
    }
    // The data is good here, so the error can come only from the null output pointer.
    EXPECT_EQ(importRDPConnectionFile(KSTR("office"), utf8File("full address:s:pc1"), nullptr, nullptr),
              KResultInvalidArguments);
}

TEST(RDPFileImportTest, HugeValuesAndManyLinesStayValues) {
    const std::string shell(200000, 'x');
    std::string file = "full address:s:pc1\nalternate shell:s:" + shell + "\n";
    // These names match no setting; ten thousand of them must neither fail the import nor disturb
    // the values read before them.
    for (int i = 0; i < 10000; ++i)
        file += "line" + std::to_string(i) + ":i:" + std::to_string(i) + "\n";
    // Makes sure that the size limit is not what this test meets. The text is 357818 characters;
    // two bytes each and the 2-byte mark give 715638 bytes.
    ASSERT_LT(file.size() * 2 + 2, size_t(kRDPFileImportMaxBytes));
    Imported imported = import(utf16File(file));
    ASSERT_EQ(imported.result, 0);
    // Compares all 200000 characters, so a value cut short would be noticed.
    EXPECT_EQ(stored(imported.settings, "rdp.alternateShell"), shell);
    EXPECT_EQ(stored(imported.settings, "address"), "pc1");
}

TEST(RDPFileImportTest, UnknownKeysAreLoggedWithoutSecretsOrControlCharacters) {
    LogCapture capture;
    // One value for each way of logging: a number, a text with a line feed, an array, a name that
    // marks a secret and a user name. "ConnectionString" is there because the import would fail
    // without an address.
    KSmartPtr<KDictionary> bookmark = dict({{"ConnectionString", text("pc2")},
                                            {"TileCount", num(12)},
                                            {"Comment", text("line one\nforged line")},
                                            {"Groups", arr({text("a")})},
                                            {"GatewayPassword", text("hunter2")},
                                            {"UserName", text("alice")}});
    ASSERT_EQ(import(bookmarkFile(bookmark)).result, 0);
    EXPECT_TRUE(logged("unknown parameter TileCount with value 12"));
    // The expected text holds a backslash and the letter n, not a line feed. Escaping it stops a
    // value from the file from starting what looks like a log line of its own.
    EXPECT_TRUE(logged("unknown parameter Comment with value line one\\nforged line"));
    // An array has no value text to show, so the line ends in this fixed word instead.
    EXPECT_TRUE(logged("unknown parameter Groups fook"));
    EXPECT_TRUE(logged("unknown parameter GatewayPassword with value <REDACTED>"));
    // "unknown parameter" does not mean that the value was ignored: UserName and ConnectionString
    // are both applied to the entry and still logged this way.
    EXPECT_TRUE(logged("unknown parameter UserName with value <REDACTED>"));
    EXPECT_TRUE(logged("unknown parameter ConnectionString with value pc2"));
    // Looks at every captured line, since the secret or the user name could also slip into a
    // message other than those checked above.
    for (const LogLine& line : gLog) {
        EXPECT_EQ(line.message.find("hunter2"), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find("alice"), std::string::npos) << line.message;
        // rfind with position 0 can match only at the start, so this is a prefix test. Module and
        // level are checked for these lines alone.
        if (line.message.rfind("unknown parameter", 0) == 0) {
            EXPECT_EQ(line.module, "RDPFileImport");
            EXPECT_EQ(line.level, 3);
        }
    }

    // Lines from the bookmark import must go first, or they could satisfy or break the checks on
    // the text form.
    gLog.clear();
    ASSERT_EQ(import(utf16File("full address:s:pc1\nredirectprinters:i:1\nDriveRedirectionMode:i:1\n")).result, 0);
    // A name that is known but refused gets its own message, so the log tells a setting left to
    // the user from a name that nothing handles.
    EXPECT_TRUE(logged("file parameter redirectprinters not applied"));
    EXPECT_FALSE(logged("unknown parameter redirectprinters"));
    // The text form lower-cases the bookmark's name, which then names nothing known.
    EXPECT_TRUE(logged("unknown parameter driveredirectionmode with value 1"));
}

TEST(RDPFileImportTest, CredentialsGoToTheEntrysKeychain) {
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    Imported imported = import(utf16File("full address:s:pc1\nusername:s:CORP\\alice"), keychain);
    ASSERT_EQ(imported.result, 0);
    // The entry has to hold the very keychain passed to the import, because saving below goes
    // through it. The cast gives both sides the same pointer type.
    EXPECT_EQ(imported.settings->keychain().get(), static_cast<KKeychain*>(keychain.get()));
    // Domain and user name are stored apart and joined again with a backslash here. The outer
    // quotes come from show().
    EXPECT_EQ(show(imported.settings->authUsername()), "\"CORP\\alice\"");
    // Must come before the reread, which builds the entry again with the same keychain and expects
    // to find the user name.
    imported.settings->saveKeychainCredentials();
    KSmartPtr<RFBServerSettings> back = rereadEntry(imported.settings.get(), keychain);
    EXPECT_EQ(show(back->authUsername()), "\"CORP\\alice\"");
}

TEST(RDPFileImportTest, AddressAndUserSplitting) {
    struct AddressRow {
        const char* text;
        const char* host;
        // "kept" means that the port passed in must be left as it was.
        const char* port;
    };
    // The host is cut at the first colon, or after the closing bracket of an IPv6 literal. The
    // port changes only if the whole rest is a number from 1 to 65535: "pc1:33:90" gives host pc1
    // and keeps the port because "33:90" is no number. "[::1" has no closing bracket, so the first
    // colon counts and only "[" remains. An empty host is returned as such; refusing it is left to
    // the import.
    const AddressRow addresses[] = {
        {"pc1", "pc1", "kept"},        {"pc1:3390", "pc1", "3390"},     {"pc1:", "pc1", "kept"},
        {":3390", "", "3390"},         {"pc1:33:90", "pc1", "kept"},    {"pc1:0", "pc1", "kept"},
        {"pc1:65535", "pc1", "65535"}, {"[::1]:3390", "[::1]", "3390"}, {"[::1", "[", "kept"},
    };
    for (const AddressRow& row : addresses) {
        KSmartPtr<KString> host;
        // 7 marks a port that was not touched, and the check below turns it into "kept". No row
        // may therefore use 7 as its port.
        KSmartPtr<KNumber> port = KNumber::numberWithInt(7);
        splitRDPFullAddress(str(row.text), &host, &port);
        EXPECT_EQ(show(host), "\"" + std::string(row.host) + "\"") << row.text;
        EXPECT_EQ(port->intValue() == 7 ? std::string("kept") : std::to_string(port->intValue()), row.port) << row.text;
    }

    struct UserRow {
        const char* domain;
        const char* user;
        const char* expectedDomain;
        const char* expectedUser;
    };
    // The "@" is tried before the backslash, so "a@b\c" becomes user a in domain "b\c". An empty
    // domain counts as none and allows the split, whereas "HOME" blocks it and keeps the user
    // whole. A null user stays null and an empty one stays empty.
    const UserRow users[] = {
        {nullptr, "alice@corp", "corp", "alice"},
        {nullptr, "CORP\\alice", "CORP", "alice"},
        {nullptr, "a@b\\c", "b\\c", "a"},
        {"", "CORP\\alice", "CORP", "alice"},
        {"HOME", "CORP\\alice", "HOME", "CORP\\alice"},
        {nullptr, "alice", nullptr, "alice"},
        {"HOME", nullptr, "HOME", nullptr},
        {nullptr, "", nullptr, ""},
    };
    for (const UserRow& row : users) {
        // Both variables are input and output: the split reads the domain to decide and then
        // replaces the two in place.
        KSmartPtr<KString> domain = str(row.domain);
        KSmartPtr<KString> user = str(row.user);
        splitRDPUserDomain(&domain, &user);
        // Expected values take the same route through str() and show(), so null needs no separate
        // check.
        EXPECT_EQ(show(domain), show(str(row.expectedDomain))) << (row.user ? row.user : "(null)");
        EXPECT_EQ(show(user), show(str(row.expectedUser))) << (row.user ? row.user : "(null)");
    }
}

TEST(RDPFileImportTest, DesktopSizeProfiles) {
    struct Row {
        int32_t width;
        int32_t height;
        const char* profile;
    };
    // Width and height must match a profile in this order: 800x600 has one, 600x800 does not.
    // Sizes without a profile, such as 2732x2048, become the custom one.
    const Row rows[] = {
        {2048, 1536, "rdp.desktopSizeProfile2048x1536"}, {1440, 900, "rdp.desktopSizeProfile1440x900"},
        {1280, 1024, "rdp.desktopSizeProfile1280x1024"}, {1136, 640, "rdp.desktopSizeProfile1136x640"},
        {1024, 768, "rdp.desktopSizeProfile1024x768"},   {1024, 640, "rdp.desktopSizeProfile1024x640"},
        {960, 640, "rdp.desktopSizeProfile960x640"},     {800, 600, "rdp.desktopSizeProfile800x600"},
        {600, 800, "rdp.desktopSizeProfileCustom"},      {2732, 2048, "rdp.desktopSizeProfileCustom"},
    };
    for (const Row& row : rows) {
        // A new entry for each row, so a profile or size left by the row before cannot make a
        // check pass.
        KSmartPtr<RDPSettings> entry = newEntryOfType<RDPSettings>("connectionTypeRDP", "pc", "pc");
        rdpDesktopSizeProfile(row.width, row.height, entry);
        EXPECT_EQ(stored(entry, "rdp.desktopSizeProfile"), row.profile) << row.width << "x" << row.height;
        KIntSize size{};
        // The size must come back unchanged for named and custom profiles alike. For 600x800 the
        // profile's name says nothing about the size, so both numbers have to be kept in the
        // entry.
        ASSERT_EQ(entry->desktopSize(&size), 0) << row.width << "x" << row.height;
        EXPECT_EQ(size.width, row.width);
        EXPECT_EQ(size.height, row.height);
    }
}

}  // namespace
