/*
 * Pins down the VNC entry: when factories create it, its defaults, the keys it converts on write,
 * credentials, URLs, displays and files. Values live in one dictionary; typed getters check their
 * class and fall back to defaults, while setters write either straight into it or through the
 * entry, which also runs the defaults pass. The security type selects the one login that goes into
 * or comes out of the keychain item, so it is set before credentials are saved or loaded. Secrets
 * must stay out of both files and the log.
 */
#include "entries/RFBSettings.h"

#include "KKeychainMemory.h"
#include "ModelTestSupport.h"
#include "core/KLog.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"

#include "../KeFoundation/TestLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

KSmartPtr<KNumber> num(int32_t value) { return KNumber::numberWithInt(value); }

// Gives the shared boolean numbers, which show() prints as true and false where num() gives
// digits.
KSmartPtr<KObject> flag(bool value) { return value ? KNumber::trueNumber() : KNumber::falseNumber(); }

KSmartPtr<RFBSettings> vncEntry(KKeychain* keychain = nullptr) {
    return newEntryOfType<RFBSettings>("connectionTypeVNC", "Mac", "mac.local", keychain);
}

// Setting the type has side effects that a test inherits: the host OS becomes "macosx", and an 8
// bit depth is no longer accepted as it is.
KSmartPtr<RFBSettings> appleEntry() {
    KSmartPtr<RFBSettings> entry = vncEntry();
    entry->setServerType(KSTR("apple"));
    return entry;
}

// Reads the raw dictionary. A default that valueForKey would answer comes back as null here, which
// is how the tests tell a stored value from an answered one.
KSmartPtr<KObject> stored(RFBSettings* entry, const char* key) { return entry->values()->objectForKey(KSTR(key)); }

bool hasKey(KDictionary* dictionary, const char* key) { return !dictionary->objectForKey(KSTR(key)).isNull(); }

// Joins the keys in list order without sorting, because the test that uses it checks the order.
std::string keysOf(KArray* keys) {
    std::string text;
    for (uint64_t i = 0; i < keys->count(); ++i)
        text += std::string(i ? "," : "") + keys->stringAtIndex(i)->UTF8String();
    return text;
}

// ---- Class, factories and defaults.

TEST(RFBSettingsTest, FactoriesChooseTheVNCClass) {
    KSmartPtr<RFBSettings> made = vncEntry();
    ASSERT_FALSE(made.isNull());
    EXPECT_STREQ("RFBSettings", made->className());
    for (const char* name : {RFBSettings_statics::typeNameVal, RFBServerSettings_statics::typeNameVal,
                             VLCommonSettings_statics::typeNameVal, VLSettingsModel_statics::typeNameVal,
                             VLSettingsModel::builderTypeName})
        EXPECT_EQ(static_cast<void*>(made.get()), made->queryClass(name)) << name;

    KSmartPtr<KMutableDictionary> values = KMutableDictionary::mutableDictionary();
    // Here the class is chosen from connectionType inside the dictionary. The security type is
    // added to show that the values arrive in the new entry too.
    values->setObjectForKey(KSTR("connectionTypeVNC"), KSTR("connectionType"));
    values->setObjectForKey(num(2), KSTR("securityType"));
    KSmartPtr<RFBServerSettings> read = RFBServerSettings::settingsFromDictionary(values, nullptr, false);
    RFBSettings* readVNC = kQueryClass<RFBSettings>(read);
    ASSERT_NE(nullptr, readVNC);
    EXPECT_EQ(2, readVNC->securityType());

    // A copy has to be a VNC entry again; as a plain base entry it would lose the conversions and
    // the credential handling of this class.
    KSmartPtr<KObject> copied = made->copy();
    EXPECT_NE(nullptr, kQueryClass<RFBSettings>(copied));

    // An unknown type is treated like another protocol's type and does not fall back to VNC. The
    // match is also case-sensitive, as the refusal of "connectionTypevnc" below shows.
    for (const char* type : {"connectionTypeRDP", "connectionTypeVLP", "connectionTypeSSH", "connectionTypeUnknown"}) {
        KSmartPtr<RFBServerSettings> other =
            RFBServerSettings::settingsWithConnectionType(KSTR(type), str("x"), str("h"), nullptr);
        EXPECT_EQ(nullptr, kQueryClass<RFBSettings>(other)) << type;
    }
    KSmartPtr<RFBServerSettings> untyped =
        RFBServerSettings::settingsWithConnectionType(nullptr, str("x"), str("h"), nullptr);
    EXPECT_EQ(nullptr, kQueryClass<RFBSettings>(untyped));
    EXPECT_FALSE(made->acceptsConnectionType(nullptr));
    EXPECT_FALSE(made->acceptsConnectionType(KSTR("connectionTypevnc")));
}

TEST(RFBSettingsTest, NewEntryAnswersTheDefaultsWithoutStoringThem) {
    struct Row {
        const char* key;
        const char* value;
    };
    // A null row means that reading by key gives nothing, but the typed getter may still supply a
    // number: port() answers 5900 and ardPort() 3283. The active display default 4294967295 is
    // 0xFFFFFFFF, all 32 bits set, so it must be handled as unsigned; read as a signed int it
    // would be -1.
    const Row rows[] = {
        {"securityType", "-1"},
        {"serverType", "\"serverType.auto\""},
        {"hostOS", "\"other\""},
        {"needStoreAuth", "true"},
        {"generic.preferredEncodings",
         "[[\"Zlib\",true],[\"ZRLE\",true],[\"ZlibHex\",true],[\"Tight\",true],[\"Hextile\",true],"
         "[\"CoRRE\",true],[\"RRE\",true]]"},
        {"generic.preferredBpp", "16"},
        {"vnc.keyboardMode", "\"vnc.keyboardModeUnicode\""},
        {"vnc.keyboardType", "\"vnc.keyboardTypeANSI\""},
        {"wantsCursorBitmap", "true"},
        {"wantsCursorPosition", "true"},
        {"apple.qualityLevel", "\"apple.qualityLevelHigh\""},
        {"apple.serverScalingEnabled", "true"},
        {"apple.encryptionMode", "\"apple.encryptionMode.passwordsAndKeys\""},
        {"apple.autoUpdateFramebuffer", "true"},
        {"apple.keyboardModeSendClipboard", "false"},
        {"apple.displayType", "\"apple.hardwareDisplay\""},
        {"apple.activeDisplayID", "4294967295"},
        {"clipboard.isAutoSyncEnabled", "true"},
        {"port", "null"},
        {"ard.port", "null"},
        {"vncPassword", "null"},
        {"supportedSecurityTypes", "null"},
        {"apple.display.list", "null"},
        {"apple.displayTypeSupported", "null"},
        {"isDraggingAvailable", "null"},
    };
    KSmartPtr<RFBSettings> entry = vncEntry();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(row.value, show(entry->valueForKey(KSTR(row.key))));
        // "hostOS" is the exception because the defaults pass has already written it while the
        // entry was created.
        if (std::string(row.key) != "hostOS") {
            EXPECT_TRUE(stored(entry, row.key).isNull()) << "a default is answered, not written";
        }
    }
    EXPECT_EQ(-1, entry->securityType());
    // The default -1 counts as a security type, so this is true although nothing is stored.
    EXPECT_TRUE(entry->hasSecurityType());
    EXPECT_EQ(5900, entry->port());
    EXPECT_EQ(3283, entry->ardPort());
    EXPECT_EQ(16, entry->preferredBppValue());
    EXPECT_EQ(0xFFFFFFFFu, entry->activeDisplayID());
    EXPECT_TRUE(entry->needStoreAuth());
    EXPECT_TRUE(entry->isClipboardAutoSyncEnabled());
    EXPECT_STREQ("VNC", entry->protocolName()->UTF8String());
    // A key without a default gives null, so callers have to expect that.
    EXPECT_TRUE(entry->defaultValueForKeyInternal(KSTR("notes")).isNull());

    // Each request builds a new default list: changing one does not change the next.
    KSmartPtr<KMutableArray> first(
        kQueryClass<KMutableArray>(entry->defaultValueForKeyInternal(KSTR("generic.preferredEncodings"))));
    ASSERT_FALSE(first.isNull());
    first->removeAllObjects();
    EXPECT_EQ(7u, kQueryClass<KArray>(entry->defaultValueForKeyInternal(KSTR("generic.preferredEncodings")))->count());
}

TEST(RFBSettingsTest, EncodingTable) {
    struct Row {
        int32_t number;
        const char* name;
    };
    // Eight encodings translate in both directions. The default preference list has seven of them:
    // "Ultra" is known here and may be chosen, but is not in that list.
    const Row rows[] = {{2, "RRE"},   {4, "CoRRE"},   {5, "Hextile"}, {6, "Zlib"},
                        {7, "Tight"}, {8, "ZlibHex"}, {9, "Ultra"},   {16, "ZRLE"}};
    for (const Row& row : rows) {
        EXPECT_STREQ(row.name, RFBSettings::nameOfEncoding(row.number)->UTF8String());
        EXPECT_EQ(row.number, RFBSettings::encodingName(str(row.name)));
    }
    // -1 must stay without a name, because encodingName returns it for a name it does not know.
    // That is what lets an unknown name written to the preferences vanish again on reading.
    for (int32_t number : {-1, 0, 1, 3, 17, -239})
        EXPECT_TRUE(RFBSettings::nameOfEncoding(number).isNull()) << number;
    // Names match exactly: lower case, a trailing blank and the empty text all give -1, as null
    // does below.
    for (const char* name : {"zrle", "ZRLE ", "", "Raw"})
        EXPECT_EQ(-1, RFBSettings::encodingName(str(name))) << name;
    EXPECT_EQ(-1, RFBSettings::encodingName(nullptr));
}

// ---- The three keys the class converts on write.

TEST(RFBSettingsTest, PreferredEncodingsAreStoredAsNumbersAndReadAsNames) {
    struct Row {
        const char* name;
        KSmartPtr<KObject> written;
        const char* stored;
        const char* read;
    };
    // Writing turns each name into its number and reading turns it back, so Tight off and Hextile
    // on are stored as [[7,false],[5,true]]. An unknown name is stored as -1 and skipped on
    // reading. In the malformed row, the bare text, the one-element list and the pair whose second
    // part is "yes" are dropped; the pair starting with the number 6 has no name and becomes
    // [-1,true]; the last pair becomes [2,true].
    const Row rows[] = {
        {"two", arr({arr({str("Tight"), flag(false)}), arr({str("Hextile"), flag(true)})}), "[[7,false],[5,true]]",
         "[[\"Tight\",false],[\"Hextile\",true]]"},
        {"caseMatters", arr({arr({str("tight"), flag(true)})}), "[[-1,true]]", "[]"},
        {"ultraAllowed", arr({arr({str("Ultra"), flag(true)}), arr({str("ZRLE"), flag(false)})}),
         "[[9,true],[16,false]]", "[[\"Ultra\",true],[\"ZRLE\",false]]"},
        {"empty", arr({}), "[]", "[]"},
        // Malformed pairs from a damaged file are dropped rather than stored half-made.
        {"malformedPairs",
         arr({str("Zlib"), arr({str("Zlib")}), arr({num(6), flag(true)}), arr({str("RRE"), str("yes")}),
              arr({str("RRE"), flag(true)})}),
         "[[-1,true],[2,true]]", "[[\"RRE\",true]]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<RFBSettings> entry = vncEntry();
        EXPECT_EQ(0, entry->setValueForKey(row.written, KSTR("generic.preferredEncodings")));
        EXPECT_EQ(row.stored, show(stored(entry, "generic.preferredEncodings")));
        EXPECT_EQ(row.read, show(entry->valueForKey(KSTR("generic.preferredEncodings"))));
        // The typed getter has to return the same names as the read by key, not the stored
        // numbers.
        EXPECT_EQ(row.read, show(entry->preferredEncodings().get()));
    }

    KSmartPtr<RFBSettings> entry = vncEntry();
    KSmartPtr<KMutableArray> mine = KMutableArray::arrayWithArray(arr({arr({str("Tight"), flag(true)})}));
    entry->setPreferredEncodings(mine);
    // The entry has built its own list of numbers, so emptying the caller's array must not reach
    // the stored one.
    mine->removeAllObjects();
    EXPECT_EQ("[[7,true]]", show(stored(entry, "generic.preferredEncodings")));
    entry->setPreferredEncodings(nullptr);
    EXPECT_TRUE(stored(entry, "generic.preferredEncodings").isNull());
    entry->setValueForKey(str("Tight"), KSTR("generic.preferredEncodings"));
    EXPECT_TRUE(stored(entry, "generic.preferredEncodings").isNull()) << "a non-list removes the key";
    // With the key gone the seven defaults answer again. An empty list is different: it is stored,
    // and reads back as empty.
    EXPECT_EQ(7u, entry->preferredEncodings()->count());
}

TEST(RFBSettingsTest, PreferredBppKeepsOnlyDepthsTheClientCanAskFor) {
    struct Row {
        const char* name;
        bool apple;
        KSmartPtr<KObject> written;
        const char* stored;
        int32_t read;
    };
    // The depths 8, 16 and 32 are stored as given. Anything else, such as 24, 0, a string or null,
    // removes the key, after which the getter answers 16. On an Apple server an 8 is replaced by
    // 16 and that 16 is stored.
    const Row rows[] = {
        {"eight", false, num(8), "8", 8},
        {"sixteen", false, num(16), "16", 16},
        {"thirtyTwo", false, num(32), "32", 32},
        {"twentyFour", false, num(24), "null", 16},
        {"zero", false, num(0), "null", 16},
        {"string", false, str("32"), "null", 16},
        {"null", false, nullptr, "null", 16},
        {"eightOnApple", true, num(8), "16", 16},
        {"thirtyTwoOnApple", true, num(32), "32", 32},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<RFBSettings> entry = row.apple ? appleEntry() : vncEntry();
        // A valid depth is stored first, so a row expecting null proves that a bad value removes
        // the old depth and is not merely ignored.
        entry->setPreferredBpp(num(32));
        EXPECT_EQ(0, entry->setValueForKey(row.written, KSTR("generic.preferredBpp")));
        EXPECT_EQ(row.stored, show(stored(entry, "generic.preferredBpp")));
        EXPECT_EQ(row.read, entry->preferredBppValue());
    }

    // Becoming an Apple server corrects a depth stored before.
    KSmartPtr<RFBSettings> entry = vncEntry();
    entry->setPreferredBpp(num(8));
    // The order matters: the depth has to be stored before the type changes. The other way round,
    // the write of 8 would be corrected at once and this path would not run.
    entry->setServerType(KSTR("apple"));
    EXPECT_EQ(16, entry->preferredBppValue());
}

TEST(RFBSettingsTest, ServerTypeSetsTheHostOSItImplies) {
    struct Row {
        KSmartPtr<KObject> type;
        const char* storedType;
        const char* hostOS;
    };
    // x11vnc implies linux, while apple and serverType.vine imply macosx. A type that is not
    // recognised, such as "X11VNC", is stored as it is and leaves the host OS alone. A number or
    // null removes the type and also leaves the host OS alone.
    const Row rows[] = {
        {str("x11vnc"), "\"x11vnc\"", "\"linux\""},
        {str("apple"), "\"apple\"", "\"macosx\""},
        {str("serverType.vine"), "\"serverType.vine\"", "\"macosx\""},
        {str("realvnc"), "\"realvnc\"", "\"windows\""},
        {str("ultra"), "\"ultra\"", "\"windows\""},
        {str("X11VNC"), "\"X11VNC\"", "\"windows\""},
        {num(3), "null", "\"windows\""},
        {nullptr, "null", "\"windows\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(show(row.type));
        KSmartPtr<RFBSettings> entry = vncEntry();
        entry->setServerType(KSTR("realvnc"));
        // Set after the server type, because writing a type can replace the host OS. Each row then
        // starts from "windows".
        entry->setHostOS(KSTR("windows"));
        EXPECT_EQ(0, entry->setValueForKey(row.type, KSTR("serverType")));
        EXPECT_EQ(row.storedType, show(stored(entry, "serverType")));
        EXPECT_EQ(row.hostOS, show(stored(entry, "hostOS")));
    }
}

TEST(RFBSettingsTest, AppleServerNeedsTheExactTypeOnAVNCEntry) {
    struct Row {
        const char* connectionType;
        const char* serverType;
        bool apple;
    };
    // Both keys have to match exactly: the last row has the right server type but not a VNC
    // connection, so it is not an Apple server.
    const Row rows[] = {
        {"connectionTypeVNC", "apple", true},
        {"connectionTypeVNC", "Apple", false},
        {"connectionTypeVNC", "serverType.auto", false},
        {"connectionTypeVNC", nullptr, false},
        {"connectionTypeRDP", "apple", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.connectionType) + "/" + (row.serverType ? row.serverType : "none"));
        KSmartPtr<RFBSettings> entry = vncEntry();
        if (row.serverType)
            entry->values()->setObjectForKey(str(row.serverType), KSTR("serverType"));
        // Changed in the dictionary of an existing entry, since the factory would have made an
        // object of another class for RDP. The object stays an RFBSettings, which is why
        // isAppleServer has to check the connection type itself.
        entry->values()->setObjectForKey(str(row.connectionType), KSTR("connectionType"));
        EXPECT_EQ(row.apple, entry->isAppleServer());
        EXPECT_STREQ(row.apple ? "Screen Sharing" : "VNC", entry->protocolName()->UTF8String());
        EXPECT_EQ(row.apple, entry->isAppleServerAfter10_4());
        // The flag stands on its own: isAppleServer10_4() answers true even in the rows that are
        // not Apple servers. isAppleServerAfter10_4() needs an Apple server and the flag not set,
        // so it turns false in the Apple row too.
        entry->setAppleServer10_4(true);
        EXPECT_TRUE(entry->isAppleServer10_4());
        EXPECT_FALSE(entry->isAppleServerAfter10_4());
    }
}

// ---- Direct and virtual writes.

TEST(RFBSettingsTest, SettersWriteDirectlyOrThroughTheEntry) {
    // A virtual write runs the defaults pass, which puts a removed "hostOS" back; a direct write
    // leaves it missing. Credential setters also mark the keychain item for the next save.
    struct Row {
        const char* name;
        std::function<void(RFBSettings*)> write;
        const char* key;
        const char* stored;
        // Similar setters differ here: setArdPort goes through the entry, setPort writes directly.
        // Changing a setter from one way to the other changes whether the defaults pass runs.
        bool virtualWrite;
        // User names and passwords count, and so does needStoreAuth, because it decides whether an
        // item may be kept.
        bool credential;
    };
    // Some numbers test ranges. A security type of -7 ends with nothing stored, so the getter goes
    // on answering -1. The ARD port 5000000000 needs more than 32 bits, and the display id
    // 4000000000 lies above 2147483647, the largest signed 32-bit value, so a narrower or signed
    // type would alter them.
    const Row rows[] = {
        {"securityType", [](RFBSettings* e) { e->setSecurityType(2); }, "securityType", "2", false, false},
        {"negativeSecurityType", [](RFBSettings* e) { e->setSecurityType(-7); }, "securityType", "null", false, false},
        {"supportedSecurityTypes",
         [](RFBSettings* e) {
             e->setSupportedSecurityTypes(arr({num(2), num(30)}));
         },
         "supportedSecurityTypes", "[2,30]", false, false},
        {"serverType", [](RFBSettings* e) { e->setServerType(KSTR("ultra")); }, "serverType", "\"ultra\"", true, false},
        {"appleServer10_4", [](RFBSettings* e) { e->setAppleServer10_4(true); }, "apple.appleServer10_4", "true", false,
         false},
        {"vncPassword", [](RFBSettings* e) { e->setVncPassword(KSTR("s3cret")); }, "vncPassword", "\"s3cret\"", false,
         true},
        {"appleLogin", [](RFBSettings* e) { e->setAppleUsername(KSTR("ann"), KSTR("pw")); }, "apple.username",
         "\"ann\"", false, true},
        {"applePassword", [](RFBSettings* e) { e->setApplePassword(KSTR("pw")); }, "apple.password", "\"pw\"", false,
         true},
        {"ultraLogin", [](RFBSettings* e) { e->setUltraUsername(KSTR("bob"), KSTR("pw")); }, "ultra.password", "\"pw\"",
         false, true},
        {"plainLogin", [](RFBSettings* e) { e->setPlainCredentials(KSTR("cy"), KSTR("pw")); }, "plain.username",
         "\"cy\"", false, true},
        {"plainPassword", [](RFBSettings* e) { e->setPlainPassword(KSTR("pw")); }, "plain.password", "\"pw\"", false,
         true},
        {"preferredEncodings",
         [](RFBSettings* e) {
             e->setPreferredEncodings(arr({arr({str("ZRLE"), flag(true)})}));
         },
         "generic.preferredEncodings", "[[16,true]]", true, false},
        {"supportedEncodings", [](RFBSettings* e) { e->setSupportedEncodings(arr({num(16)})); }, "supportedEncodings",
         "[16]", false, false},
        {"preferredBpp", [](RFBSettings* e) { e->setPreferredBpp(num(32)); }, "generic.preferredBpp", "32", true,
         false},
        {"qualityLevel", [](RFBSettings* e) { e->setAppleQualityLevel(KSTR("apple.qualityLevelMedium")); },
         "apple.qualityLevel", "\"apple.qualityLevelMedium\"", true, false},
        {"scaling", [](RFBSettings* e) { e->setAppleServerScalingEnabled(false); }, "apple.serverScalingEnabled",
         "false", false, false},
        {"autoUpdate", [](RFBSettings* e) { e->setAppleAutoUpdateFramebuffer(false); }, "apple.autoUpdateFramebuffer",
         "false", false, false},
        {"sendClipboard", [](RFBSettings* e) { e->setAppleKeyboardModeSendClipboard(true); },
         "apple.keyboardModeSendClipboard", "true", false, false},
        {"displayTypeSupported", [](RFBSettings* e) { e->setAppleDisplayTypeSupported(true); },
         "apple.displayTypeSupported", "true", false, false},
        {"displayType", [](RFBSettings* e) { e->setAppleDisplayType(KSTR("apple.virtualDisplay")); },
         "apple.displayType", "\"apple.virtualDisplay\"", false, false},
        {"displayTypeNull", [](RFBSettings* e) { e->setAppleDisplayType(nullptr); }, "apple.displayType", "null", false,
         false},
        {"encryptionMode", [](RFBSettings* e) { e->setAppleEncryptionMode(KSTR("apple.encryptionMode.allData")); },
         "apple.encryptionMode", "\"apple.encryptionMode.allData\"", false, false},
        {"cursorBitmap", [](RFBSettings* e) { e->setWantsCursorBitmap(false); }, "wantsCursorBitmap", "false", false,
         false},
        {"cursorPosition", [](RFBSettings* e) { e->setWantsCursorPosition(false); }, "wantsCursorPosition", "false",
         false, false},
        {"fileTransfer", [](RFBSettings* e) { e->setFileTransferAvailable(true); },
         "fileTransfer.isFileTransferAvailable", "true", false, false},
        {"dragging", [](RFBSettings* e) { e->setDraggingAvailable(true); }, "isDraggingAvailable", "true", false,
         false},
        {"keyboardMode", [](RFBSettings* e) { e->setVncKeyboardMode(KSTR("vnc.keyboardModeKeysyms")); },
         "vnc.keyboardMode", "\"vnc.keyboardModeKeysyms\"", false, false},
        {"ardPort", [](RFBSettings* e) { e->setArdPort(5000000000LL); }, "ard.port", "5000000000", true, false},
        {"port", [](RFBSettings* e) { e->setPort(5901); }, "port", "5901", false, false},
        {"displayList", [](RFBSettings* e) { e->setDisplayList(arr({})); }, "apple.display.list", "[]", false, false},
        {"activeDisplay", [](RFBSettings* e) { e->setActiveDisplayID(4000000000u); }, "apple.activeDisplayID",
         "4000000000", false, false},
        {"needStoreAuth", [](RFBSettings* e) { e->setNeedStoreAuth(false); }, "needStoreAuth", "false", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<RFBSettings> entry = vncEntry();
        entry->values()->removeObjectForKey(KSTR("hostOS"));
        // Creating the entry must not raise the mark, or the credential column would no longer say
        // anything about the setter.
        ASSERT_FALSE(entry->credentialsChanged());
        row.write(entry);
        EXPECT_EQ(row.stored, show(stored(entry, row.key)));
        EXPECT_EQ(row.virtualWrite, !stored(entry, "hostOS").isNull());
        EXPECT_EQ(row.credential, entry->credentialsChanged());
    }
}

TEST(RFBSettingsTest, TypedGettersReadThroughTheEntry) {
    KSmartPtr<RFBSettings> entry = vncEntry();
    // authUsername() picks its key by security type: 30 gives apple.username, 113 ultra.username
    // and 259 plain.username. The type therefore has to be set before each check.
    entry->setSecurityType(30);
    entry->setAppleUsername(KSTR("ann"), nullptr);
    EXPECT_STREQ("ann", entry->authUsername()->UTF8String());
    EXPECT_TRUE(entry->applePassword().isNull());
    entry->setSecurityType(113);
    entry->setUltraUsername(KSTR("bob"), KSTR("pw"));
    EXPECT_STREQ("bob", entry->authUsername()->UTF8String());
    entry->setSecurityType(259);
    entry->setPlainCredentials(KSTR("cy"), KSTR("pw"));
    EXPECT_STREQ("cy", entry->authUsername()->UTF8String());
    entry->setSecurityType(2);
    // Type 2 is a password without a user name, so the answer is null even though three names are
    // still stored.
    EXPECT_TRUE(entry->authUsername().isNull());

    EXPECT_FALSE(entry->hasVncPassword());
    // An empty password is treated as no password.
    entry->setVncPassword(KSTR(""));
    EXPECT_FALSE(entry->hasVncPassword());
    entry->setVncPassword(KSTR("x"));
    EXPECT_TRUE(entry->hasVncPassword());

    // Values of another class read as absent.
    entry->values()->setObjectForKey(str("5901"), KSTR("port"));
    entry->values()->setObjectForKey(str("x"), KSTR("supportedSecurityTypes"));
    entry->values()->setObjectForKey(num(1), KSTR("apple.display.list"));
    // The text "5901" is not parsed, so port() falls back to 5900. URL parameters are different:
    // there a port may arrive as text.
    EXPECT_EQ(5900, entry->port());
    EXPECT_TRUE(entry->supportedSecurityTypes().isNull());
    EXPECT_TRUE(entry->displayList().isNull());
    EXPECT_TRUE(entry->displayNames().isNull());
    entry->values()->setObjectForKey(KNumber::numberWithLongLong(70000), KSTR("port"));
    // The getter hands out a number beyond 65535 unchanged; the range is checked in validate(),
    // not here.
    EXPECT_EQ(70000, entry->port());
}

// ---- Credentials.

TEST(RFBSettingsTest, CredentialKeysExtendTheBaseList) {
    KSmartPtr<RFBSettings> entry = vncEntry();
    // User names are on this list beside the passwords, and credential values such as
    // apple.username are kept out of the entry and device files.
    std::string keys = keysOf(entry->credentialKeys());
    EXPECT_NE(std::string::npos, keys.find("ssh.tunnelPassword,"));
    EXPECT_NE(std::string::npos,
              keys.find("vncPassword,apple.username,apple.password,ultra.username,ultra.password,plain.username,"
                        "plain.password"));
    EXPECT_EQ(0u, keys.find("ssh.")) << "the base's keys come first";
}

// Writes a payload as "key=value" pairs for comparison. A null dictionary gives "no item", an
// empty one gives an empty text, and a value that is not a string appears as "?", so a value of
// the wrong class cannot pass as a missing one.
std::string payloadText(KDictionary* payload) {
    if (!payload)
        return "no item";
    KSmartPtr<KMutableArray> keys = payload->allKeys();
    // The keys are sorted because the order of allKeys() is nothing a test should rely on.
    keys->sortUsingFunction([](KObject* a, KObject* b) -> int64_t {
        return KString::compareStrings(kQueryClass<KString>(a), kQueryClass<KString>(b), 0);
    });
    std::string text;
    for (uint64_t i = 0; i < keys->count(); ++i) {
        KSmartPtr<KString> key = keys->stringAtIndex(i);
        KSmartPtr<KString> value = payload->stringForKey(key);
        text += std::string(i ? ";" : "") + key->UTF8String() + "=" + (value ? value->UTF8String() : "?");
    }
    return text;
}

TEST(RFBSettingsTest, KeychainItemPerSecurityType) {
    struct Row {
        const char* name;
        int32_t type;
        std::function<void(RFBSettings*)> setup;
        const char* payload;  // keys=values, sorted; "no item" when nothing is stored
        const char* account;
    };
    // Fills all four logins at once, so a row shows that the security type alone picks the one to
    // save and the others stay out of the item.
    auto all = [](RFBSettings* e) {
        e->setVncPassword(KSTR("v-pw"));
        e->setAppleUsername(KSTR("ann"), KSTR("a-pw"));
        e->setUltraUsername(KSTR("bob"), KSTR("u-pw"));
        e->setPlainCredentials(KSTR("cy"), KSTR("p-pw"));
    };
    // Types 259 and 262 share the plain login, but only 259 also gives the item an account name.
    // Types 1, -1, 31 and 32 save nothing. The Apple row without a password and the ultra row
    // without a user name save nothing either, so half a login does not reach the keychain.
    const Row rows[] = {
        {"vnc", 2, all, "vncPassword=v-pw", nullptr},
        {"apple", 30, all, "applePassword=a-pw;appleUsername=ann", "ann"},
        {"ultra", 113, all, "ultraPassword=u-pw;ultraUsername=bob", "bob"},
        {"plain", 259, all, "plainPassword=p-pw;plainUsername=cy", "cy"},
        {"plainAlternate", 262, all, "plainPassword=p-pw;plainUsername=cy", nullptr},
        {"none", 1, all, "no item", nullptr},
        {"ask", -1, all, "no item", nullptr},
        {"neverStored31", 31, all, "no item", nullptr},
        {"neverStored32", 32, all, "no item", nullptr},
        {"appleWithoutPassword", 30, [](RFBSettings* e) { e->setAppleUsername(KSTR("ann"), nullptr); }, "no item",
         nullptr},
        {"ultraWithoutUser", 113, [](RFBSettings* e) { e->setUltraPassword(KSTR("u-pw")); }, "no item", nullptr},
        {"vncWithoutPassword", 2, [](RFBSettings* e) { e->setVncPassword(nullptr); }, "no item", nullptr},
        {"userChoseNotToStore", 2,
         [all](RFBSettings* e) {
             all(e);
             e->setNeedStoreAuth(false);
         },
         "no item", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
        KSmartPtr<RFBSettings> entry = vncEntry(keychain);
        entry->setSecurityType(row.type);
        row.setup(entry);
        KSmartPtr<KMutableDictionary> payload = KMutableDictionary::mutableDictionary();
        entry->saveCredentialsInternal(payload);
        // An empty payload here corresponds to no item in the keychain, so both are written as "no
        // item" and the two checks can share one expected text.
        EXPECT_EQ(row.payload, payload->count() ? payloadText(payload) : "no item");

        entry->saveKeychainCredentials();
        // The item is filed under the entry's serverUid and its data is a property list, which is
        // parsed again here to compare what was really written.
        KSmartPtr<KData> data = keychain->dataForService(entry->serverUid());
        KSmartPtr<KObject> item = data ? KPropertyList::propertyListWithData(data) : nullptr;
        EXPECT_EQ(row.payload, payloadText(kQueryClass<KDictionary>(item)));
        // Rows without an item are done: the comparison above has already seen "no item", and
        // there is nothing to read back.
        if (!data)
            continue;
        KSmartPtr<KDictionary> attributes = keychain->attributesForService(entry->serverUid());
        KSmartPtr<KString> account = attributes ? attributes->stringForKey(KSTR("account")) : nullptr;
        // "(none)" stands in for a missing account on both sides. The vnc and 262 rows have an
        // item but no account name in it.
        EXPECT_STREQ(row.account ? row.account : "(none)", account ? account->UTF8String() : "(none)");

        // The entry read back at the next start finds its secrets again in the item.
        KSmartPtr<RFBServerSettings> reread =
            RFBServerSettings::settingsFromDictionary(entry->persistentDictionary(), entry->deviceDictionary(), false);
        // The keychain is attached after the entry has been read. The two dictionaries hold no
        // secrets but bring back the same serverUid, and through it the new entry finds the item.
        reread->setKeychain(keychain);
        KSmartPtr<KMutableDictionary> again = KMutableDictionary::mutableDictionary();
        reread->fillCredentialsDictionary(again);
        EXPECT_EQ(row.payload, payloadText(again));
    }
}

TEST(RFBSettingsTest, LoadedPayloadPerSecurityType) {
    KSmartPtr<KMutableDictionary> payload = KMutableDictionary::mutableDictionary();
    // The payload holds the logins of the four kinds at once, and each value names the key it came
    // from, so a mixed-up mapping shows in the result. Payload names differ from entry keys:
    // "appleUsername" is loaded into "apple.username", while "vncPassword" is the same in both.
    for (const char* key : {"vncPassword", "appleUsername", "applePassword", "ultraUsername", "ultraPassword",
                            "plainUsername", "plainPassword"})
        payload->setObjectForKey(str((std::string("from-") + key).c_str()), KSTR(key));
    struct Row {
        int32_t type;
        const char* loaded;
    };
    // Only the login of the current type is taken, although the payload offers the others too.
    // Types 259 and 262 both read the plain login, matching what saving does.
    const Row rows[] = {
        {2, "vncPassword=from-vncPassword"},
        {30, "apple.password=from-applePassword;apple.username=from-appleUsername"},
        {113, "ultra.password=from-ultraPassword;ultra.username=from-ultraUsername"},
        {259, "plain.password=from-plainPassword;plain.username=from-plainUsername"},
        {262, "plain.password=from-plainPassword;plain.username=from-plainUsername"},
        {1, ""},
        {-1, ""},
        {31, ""},
    };
    // Listed in alphabetical order to match the expected texts, in which a password comes before
    // its user name.
    const char* secretKeys[] = {"apple.password", "apple.username", "plain.password", "plain.username",
                                "ultra.password", "ultra.username", "vncPassword"};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        KSmartPtr<RFBSettings> entry = vncEntry();
        entry->setSecurityType(row.type);
        entry->loadCredentialsInternal(payload);
        std::string text;
        for (const char* key : secretKeys) {
            KSmartPtr<KString> value = kQueryClass<KString>(stored(entry, key).get());
            if (value)
                text += std::string(text.empty() ? "" : ";") + key + "=" + value->UTF8String();
        }
        EXPECT_EQ(row.loaded, text);
        // Values that are loaded raise the changed mark just as the setters do. A type that has no
        // stored login writes nothing and leaves the mark down.
        EXPECT_EQ(std::string(row.loaded).size() > 0, entry->credentialsChanged());
    }

    // A user name without its password clears a password held in memory.
    KSmartPtr<RFBSettings> entry = vncEntry();
    entry->setSecurityType(30);
    entry->setApplePassword(KSTR("old"));
    KSmartPtr<KMutableDictionary> userOnly = KMutableDictionary::mutableDictionary();
    userOnly->setObjectForKey(str("ann"), KSTR("appleUsername"));
    // A number where text is expected counts as a missing password. The old password has to go,
    // since keeping it would pair "ann" with a password that was not saved for that name.
    userOnly->setObjectForKey(num(5), KSTR("applePassword"));
    entry->loadCredentialsInternal(userOnly);
    EXPECT_EQ("\"ann\"", show(stored(entry, "apple.username")));
    EXPECT_TRUE(stored(entry, "apple.password").isNull());
    // A null payload has to be accepted; this checks that the call returns.
    entry->loadCredentialsInternal(nullptr);
}

TEST(RFBSettingsTest, NeedStoreAuthFollowsTheFlagAndTheSecurityType) {
    struct Row {
        int32_t type;
        bool flag;
        bool expected;
    };
    // The answer is true only if the flag is set and the type allows storing. Types 31 and 32
    // answer false even with the flag on, while -1 follows the flag.
    const Row rows[] = {{2, true, true},  {2, false, false}, {31, true, false}, {32, true, false},
                        {30, true, true}, {-1, true, true},  {-1, false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.type) + (row.flag ? " store" : " don't store"));
        KSmartPtr<RFBSettings> entry = vncEntry();
        entry->setSecurityType(row.type);
        entry->setNeedStoreAuth(row.flag);
        EXPECT_EQ(row.expected, entry->needStoreAuth());
    }
}

TEST(RFBSettingsTest, DontStoreChoiceSurvivesTheDeviceFile) {
    // The user turns storing off and the entry is written and read back, as at the next start;
    // a password typed afterwards must not go to the keychain.
    KSmartPtr<RFBSettings> entry = vncEntry();
    entry->setSecurityType(2);
    entry->setNeedStoreAuth(false);
    KSmartPtr<KMutableDictionary> device = entry->deviceDictionary();
    // The choice belongs to the device file and is absent from the persistent one, so an entry
    // rebuilt without its device dictionary would answer the default, which is to store.
    EXPECT_EQ("false", show(device->objectForKey(KSTR("needStoreAuth"))));
    EXPECT_FALSE(hasKey(entry->persistentDictionary(), "needStoreAuth"));

    // This goes through the written bytes and not just the dictionaries, so it also shows that the
    // false value survives being serialized and parsed.
    KSmartPtr<KObject> persistentFile = KPropertyList::propertyListWithData(entry->persistentData());
    KSmartPtr<KObject> deviceFile = KPropertyList::propertyListWithData(entry->deviceData());
    KSmartPtr<RFBServerSettings> reread = RFBServerSettings::settingsFromDictionary(
        kQueryClass<KDictionary>(persistentFile), kQueryClass<KDictionary>(deviceFile), true);
    RFBSettings* vnc = kQueryClass<RFBSettings>(reread);
    ASSERT_NE(nullptr, vnc);
    EXPECT_FALSE(vnc->needStoreAuth());
    // The password is set after reading, when the flag from the device file must already be in
    // force.
    vnc->setVncPassword(KSTR("typed-later"));
    KSmartPtr<KMutableDictionary> payload = KMutableDictionary::mutableDictionary();
    vnc->fillCredentialsDictionary(payload);
    EXPECT_TRUE(payload->objectForKey(KSTR("vncPassword")).isNull());
    // The two are equal although the reread entry holds a typed password that the first one lacks,
    // so a secret in memory does not count in the comparison.
    EXPECT_TRUE(entry->isEqual(reread));

    // Turning storing back on is kept the same way.
    vnc->setNeedStoreAuth(true);
    KSmartPtr<RFBServerSettings> again =
        RFBServerSettings::settingsFromDictionary(vnc->persistentDictionary(), vnc->deviceDictionary(), true);
    EXPECT_TRUE(again->needStoreAuth());
    // The storing flag does count: it is true in the entry read last and still false in the first
    // one.
    EXPECT_FALSE(entry->isEqual(again));
}

TEST(RFBSettingsTest, ClearingCredentialsKeepsTheUserNames) {
    // Fills the logins of the four kinds while the type is 30, because clearing has to reach the
    // passwords of types that are not in use as well.
    auto filled = []() {
        KSmartPtr<RFBSettings> entry = vncEntry();
        entry->setSecurityType(30);
        entry->setVncPassword(KSTR("v"));
        entry->setAppleUsername(KSTR("ann"), KSTR("a"));
        entry->setUltraUsername(KSTR("bob"), KSTR("u"));
        entry->setPlainCredentials(KSTR("cy"), KSTR("p"));
        return entry;
    };
    // Lists in a fixed order the keys that still have a stored value. The security type is among
    // them because clearing removes it too.
    auto secretsLeft = [](RFBSettings* entry) {
        std::string text;
        for (const char* key : {"securityType", "vncPassword", "apple.username", "apple.password", "ultra.username",
                                "ultra.password", "plain.username", "plain.password"})
            if (!stored(entry, key).isNull())
                text += std::string(text.empty() ? "" : ",") + key;
        return text;
    };
    KSmartPtr<RFBSettings> cleared = filled();
    // The passwords and the stored security type go, the user names stay. With the type gone,
    // securityType() falls back to -1.
    cleared->clearAuthInfo();
    EXPECT_EQ("apple.username,ultra.username,plain.username", secretsLeft(cleared));
    EXPECT_EQ(-1, cleared->securityType());

    KSmartPtr<RFBSettings> kept = filled();
    // Storing is on and type 30 may be stored, so nothing counts as unstored and the eight values
    // remain.
    kept->clearUnstoredAuthInfo();
    EXPECT_EQ("securityType,vncPassword,apple.username,apple.password,ultra.username,ultra.password,plain.username,"
              "plain.password",
              secretsLeft(kept));

    KSmartPtr<RFBSettings> unstored = filled();
    // With storing turned off, the same call has the effect of clearAuthInfo on these keys.
    unstored->setNeedStoreAuth(false);
    unstored->clearUnstoredAuthInfo();
    EXPECT_EQ("apple.username,ultra.username,plain.username", secretsLeft(unstored));

    KSmartPtr<RFBSettings> neverStored = filled();
    // The flag is still on here, but type 31 is not stored, so the passwords are cleared all the
    // same. The decision follows needStoreAuth(), not the flag alone.
    neverStored->setSecurityType(31);
    neverStored->clearUnstoredAuthInfo();
    EXPECT_EQ("apple.username,ultra.username,plain.username", secretsLeft(neverStored));
}

// ---- Connection URLs.

TEST(RFBSettingsTest, URLParametersPickPortAndOneLogin) {
    struct Row {
        const char* name;
        std::function<void(KMutableDictionary*)> fill;
        // 5900 is what port() answers when nothing is stored, so in this column it means that no
        // port was taken from the parameters.
        int64_t port;
        int32_t securityType;
        const char* secrets;  // stored credential values in key order
    };
    auto set = [](KMutableDictionary* p, const char* key, KObject* value) { p->setObjectForKey(value, KSTR(key)); };
    // "urlPort" goes before "port", and a port may be text or a number. Text that is not a number
    // gives 0, which validate() then reports, while an object of another class is ignored and
    // leaves the default.
    const Row rows[] = {
        {"nothing", [](KMutableDictionary*) {}, 5900, -1, ""},
        {"urlPortText", [set](KMutableDictionary* p) { set(p, "urlPort", str("5901")); }, 5901, -1, ""},
        {"portNumber", [set](KMutableDictionary* p) { set(p, "port", num(5902)); }, 5902, -1, ""},
        {"urlPortWins",
         [set](KMutableDictionary* p) {
             set(p, "urlPort", str("5903"));
             set(p, "port", num(5904));
         },
         5903, -1, ""},
        {"portNotANumber", [set](KMutableDictionary* p) { set(p, "urlPort", str("vnc")); }, 0, -1, ""},
        {"portOfAnotherClass", [set](KMutableDictionary* p) { set(p, "urlPort", arr({})); }, 5900, -1, ""},
        {"vncWinsOverApple",
         [set](KMutableDictionary* p) {
             set(p, "vncPassword", str("v"));
             set(p, "appleUsername", str("ann"));
             set(p, "applePassword", str("a"));
         },
         5900, 2, "vncPassword=v"},
        {"apple",
         [set](KMutableDictionary* p) {
             set(p, "appleUsername", str("ann"));
             set(p, "applePassword", str("a"));
         },
         5900, 30, "apple.username=ann;apple.password=a"},
        {"applePasswordAlone", [set](KMutableDictionary* p) { set(p, "applePassword", str("a")); }, 5900, -1, ""},
        {"ultra", [set](KMutableDictionary* p) { set(p, "ultraUsername", str("bob")); }, 5900, 113,
         "ultra.username=bob"},
        {"unix",
         [set](KMutableDictionary* p) {
             set(p, "unixUsername", str("cy"));
             set(p, "unixPassword", str("p"));
         },
         5900, 259, "plain.username=cy;plain.password=p"},
        {"plainNamesAreNotURLNames", [set](KMutableDictionary* p) { set(p, "plainUsername", str("cy")); }, 5900, -1,
         ""},
        {"numberForAText", [set](KMutableDictionary* p) { set(p, "vncPassword", num(1234)); }, 5900, -1, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<RFBSettings> entry = vncEntry();
        KSmartPtr<KMutableDictionary> parameters = KMutableDictionary::mutableDictionary();
        row.fill(parameters);
        // One login is taken and sets the matching type: 2 for a VNC password, 30 for Apple, 113
        // for ultra and 259 for unix, whose values land in the plain keys. A VNC password wins
        // over an Apple login. An Apple password without a user name is ignored, but an ultra user
        // name alone is enough. A number in place of text counts as absent.
        entry->applyURLParameters(parameters);
        EXPECT_EQ(row.port, entry->port());
        EXPECT_EQ(row.securityType, entry->securityType());
        std::string text;
        for (const char* key : {"vncPassword", "apple.username", "apple.password", "ultra.username", "ultra.password",
                                "plain.username", "plain.password"}) {
            KSmartPtr<KString> value = kQueryClass<KString>(stored(entry, key).get());
            if (value)
                text += std::string(text.empty() ? "" : ";") + key + "=" + value->UTF8String();
        }
        EXPECT_EQ(row.secrets, text);
    }
    KSmartPtr<RFBSettings> entry = vncEntry();
    // Null parameters are accepted and leave the port at its default.
    entry->applyURLParameters(nullptr);
    EXPECT_EQ(5900, entry->port());
}

TEST(RFBSettingsTest, URLLoginReplacesTheStoredOneInTheKeychain) {
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    KSmartPtr<RFBSettings> entry = vncEntry(keychain);
    // The item planted below holds a VNC password, which is loaded only while the entry has this
    // type.
    entry->setSecurityType(2);
    KSmartPtr<KMutableDictionary> payload = KMutableDictionary::mutableDictionary();
    payload->setObjectForKey(str("stored"), KSTR("vncPassword"));
    KSmartPtr<KMutableDictionary> attributes = KMutableDictionary::mutableDictionary();
    // The item goes into the keychain behind the entry's back, so the entry has not loaded it when
    // the URL arrives.
    keychain->setItemForService(entry->serverUid(), attributes, KPropertyListWriter::dataWithPropertyList(payload));

    KSmartPtr<KMutableDictionary> parameters = KMutableDictionary::mutableDictionary();
    parameters->setObjectForKey(str("from-url"), KSTR("vncPassword"));
    entry->applyURLParameters(parameters);
    // The load has to come before the URL's password is written. If it were left for later, the
    // first read of a secret would load the item and could put "stored" back over "from-url".
    EXPECT_TRUE(entry->credentialsLoaded());
    EXPECT_STREQ("from-url", entry->vncPassword()->UTF8String());
}

// ---- Displays.

TEST(RFBSettingsTest, DisplayNamesAndChoice) {
    KSmartPtr<RFBSettings> entry = vncEntry();
    EXPECT_TRUE(entry->displayNames().isNull());
    EXPECT_FALSE(entry->hasDisplayChoice());

    // The first place in the list is named "Combined" and the others are counted from 1. These
    // names use a colon before the size, whereas the form's labels put the size in brackets.
    entry->setDisplayList(arr({display(0, 3840, 1080), display(69733378, 1920, 1080), display(69733379, 1920, 1080)}));
    EXPECT_EQ("[\"Combined: 3840x1080\",\"Display 1: 1920x1080\",\"Display 2: 1920x1080\"]",
              show(entry->displayNames().get()));
    EXPECT_TRUE(entry->hasDisplayChoice());
    entry->setActiveDisplayID(69733379);
    // The index is the position in the list: id 69733379 sits at 2, counting the combined entry as
    // 0.
    EXPECT_EQ(2u, entry->activeDisplayIndex());
    entry->selectDisplayAtIndex(1);
    // Selecting by index stores the id found at that position, not the index itself.
    EXPECT_EQ(69733378u, entry->activeDisplayID());

    entry->setDisplayList(arr({display(0, 2560, 1440), display(7, 2560, 1440)}));
    // A combined entry and one display leave nothing to choose, so two entries give false while
    // the three above gave true.
    EXPECT_FALSE(entry->hasDisplayChoice());

    // One name per entry, also for an entry that is not a display dictionary.
    KSmartPtr<KMutableDictionary> sizeless = KMutableDictionary::mutableDictionary();
    entry->setDisplayList(arr({sizeless, str("junk")}));
    // The form leaves out entries that cannot be chosen, but here they keep a name, so that a
    // position in the names is also the position selectDisplayAtIndex expects.
    EXPECT_EQ("[\"Combined: 0x0\",\"Display 1: 0x0\"]", show(entry->displayNames().get()));

    entry->setDisplayList(nullptr);
    EXPECT_TRUE(stored(entry, "apple.display.list").isNull());
}

// ---- Files and logs.

TEST(RFBSettingsTest, EntryAndDeviceFilesAreReadableAndHoldNoSecret) {
    KSmartPtr<RFBSettings> entry = vncEntry();
    entry->setPort(5901);
    entry->setArdPort(3284);
    entry->setSecurityType(30);
    entry->setServerType(KSTR("apple"));
    entry->setVncKeyboardMode(KSTR("vnc.keyboardModeKeysyms"));
    entry->setWantsCursorBitmap(false);
    entry->setPreferredEncodings(arr({arr({str("ZRLE"), flag(true)}), arr({str("Tight"), flag(false)})}));
    entry->setPreferredBpp(num(32));
    entry->setActiveDisplayID(69733378);
    entry->setNeedStoreAuth(false);
    entry->setHideLocalCursor(true);
    entry->setSupportedSecurityTypes(arr({num(30), num(2)}));
    // Each secret has its own text, so a leak into a file shows which login it came from.
    const char* secrets[] = {"VncSecret-1", "AppleSecret-2", "UltraSecret-3", "PlainSecret-4", "TunnelSecret-5"};
    entry->setVncPassword(str(secrets[0]));
    entry->setAppleUsername(KSTR("AppleUser"), str(secrets[1]));
    entry->setUltraUsername(KSTR("UltraUser"), str(secrets[2]));
    entry->setPlainCredentials(KSTR("PlainUser"), str(secrets[3]));
    entry->setSSHTunnelPassword(str(secrets[4]));

    KSmartPtr<KMutableDictionary> persistent = entry->persistentDictionary();
    KSmartPtr<KMutableDictionary> device = entry->deviceDictionary();
    // These describe the server and the connection and go into the persistent dictionary. The
    // second group below, with depth, encodings, active display and the storing choice, goes into
    // the one for the device.
    for (const char* key : {"port", "ard.port", "securityType", "serverType", "hostOS", "vnc.keyboardMode",
                            "wantsCursorBitmap", "droid.keyboardType", "serverKeyboardLayout"})
        EXPECT_TRUE(hasKey(persistent, key)) << key;
    for (const char* key : {"generic.preferredEncodings", "generic.preferredBpp", "apple.activeDisplayID",
                            "needStoreAuth", "hideLocalCursor"})
        EXPECT_TRUE(hasKey(device, key)) << key;
    // These belong in neither dictionary. The list of supported types is no secret but is still
    // left out, and a user name is treated like a password.
    for (const char* key : {"supportedSecurityTypes", "apple.username", "vncPassword"}) {
        EXPECT_FALSE(hasKey(persistent, key)) << key;
        EXPECT_FALSE(hasKey(device, key)) << key;
    }

    TemporaryDirectory directory;
    // Without a directory the file checks below would say nothing, so the test stops here.
    ASSERT_TRUE(directory.valid());
    std::vector<const char*> absent(std::begin(secrets), std::end(secrets));
    // The user name has to be absent from the files' text as well, not just its password.
    absent.push_back("AppleUser");
    expectEntryFile(directory, "entry.plist", entry->persistentData(), persistent, absent);
    expectEntryFile(directory, "device.plist", entry->deviceData(), device, absent);
}

TEST(RFBSettingsTest, SecretsAreLoggedOnlyByTheirKey) {
    KSmartPtr<RFBSettings> entry = vncEntry();
    entry->setVncPassword(KSTR("VncSecret-1"));
    entry->setAppleUsername(KSTR("ann"), KSTR("AppleSecret-2"));
    entry->setUltraUsername(KSTR("bob"), KSTR("UltraSecret-3"));
    entry->setPlainCredentials(KSTR("cy"), KSTR("PlainSecret-4"));
    // The capture starts after the setters, so the two lines expected below come from the two log
    // calls alone.
    LogCapture capture;
    // An entry can reach the log in two ways, as a %K argument or through logObjectDescription,
    // and both have to hide the secrets. The cast hands %K a KObject pointer instead of one to the
    // derived class.
    logMessage("RFBSettingsTest", entry.get(), kLogWarn, "entry %K", static_cast<KObject*>(entry.get()));
    logObjectDescription("RFBSettingsTest", entry.get(), kLogWarn, entry.get());
    ASSERT_EQ(2u, gLog.size());
    for (const LogLine& line : gLog) {
        for (const char* secret : {"VncSecret-1", "AppleSecret-2", "UltraSecret-3", "PlainSecret-4"})
            EXPECT_EQ(std::string::npos, line.message.find(secret)) << line.message;
        // The key names must remain, so that a log still shows which passwords are set.
        for (const char* key : {"vncPassword", "apple.password", "ultra.password", "plain.password"})
            EXPECT_NE(std::string::npos, line.message.find(key)) << key;
        EXPECT_NE(std::string::npos, line.message.find("Mac")) << "the rest of the entry is shown";
    }
}

}  // namespace
