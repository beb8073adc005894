/*
 * Covers what a settings form gets from a VNC entry: the description of a field, asked for by key,
 * and the error list from validate(). formDescription answers for the VNC keys and takes common
 * ones from the base. The depth and display choices depend on the entry's state, so those tests
 * set the server type or the display list before asking. Results are compared as the text show()
 * makes of them, in which dictionary keys appear in alphabetical order.
 */
#include "entries/RFBSettings.h"

#include "ModelTestSupport.h"
#include "entries/VLSettingsModelValidateError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The name is not empty, which keeps the common name check of validate() quiet unless a row
// replaces it.
KSmartPtr<RFBSettings> vncEntry() { return newEntryOfType<RFBSettings>("connectionTypeVNC", "Mac", "mac.local"); }

TEST(RFBSettingsFormTest, DescriptionOfEveryVNCKey) {
    struct Row {
        const char* key;
        const char* description;
    };
    // In a select, "values" holds what is stored and "friendlyValues", where present, holds the
    // labels, matched by position: in securityType 30 is the fifth value and "macOS login (Apple
    // only)" the fifth label. Inserting a value without its label would shift the labels after it.
    // The active display is an empty select, not null, as long as no display list is set.
    const Row rows[] = {
        {"port", "{promptValue=\"promptPort\" type=\"int\"}"},
        {"ard.port", "{promptValue=\"promptARDPort\" type=\"int\"}"},
        {"serverType",
         "{type=\"select\" values=[\"serverType.auto\",\"apple\",\"ultra\",\"x11vnc\",\"realvnc\",\"serverType.vine\","
         "\"other\"]}"},
        {"apple.qualityLevel",
         "{type=\"select\" values=[\"apple.qualityLevelBlackAndWhite\",\"apple.qualityLevelGrayscale\","
         "\"apple.qualityLevelMedium\",\"apple.qualityLevelHigh\",\"apple.qualityLevelHighest\"]}"},
        {"securityType",
         "{friendlyValues=[\"Ask if needed\",\"No security\",\"VNC password\",\"MS logon (UltraVNC only)\","
         "\"macOS login (Apple only)\",\"Unix Login (VeNCrypt)\"] type=\"select\" values=[-1,1,2,113,30,259]}"},
        {"vncPassword", "{promptValue=\"promptPassword\" type=\"password\"}"},
        {"apple.username", "{promptValue=\"promptAppleUsername\" type=\"string\"}"},
        {"apple.password", "{promptValue=\"promptApplePassword\" type=\"password\"}"},
        {"ultra.username", "{promptValue=\"promptUltraUsername\" type=\"string\"}"},
        {"ultra.password", "{promptValue=\"promptUltraPassword\" type=\"password\"}"},
        {"plain.username", "{promptValue=\"username\" type=\"string\"}"},
        {"plain.password", "{promptValue=\"password\" type=\"password\"}"},
        {"generic.preferredEncodings", "{type=\"multiselect\"}"},
        {"generic.preferredBpp",
         "{friendlyValues=[\"8 bits\",\"16 bits\",\"32 bits\"] type=\"select\" values=[8,16,32]}"},
        {"apple.displayType", "{type=\"select\" values=[\"apple.hardwareDisplay\",\"apple.virtualDisplay\"]}"},
        {"apple.activeDisplayID", "{friendlyValues=[] type=\"select\" values=[]}"},
        {"apple.encryptionMode",
         "{friendlyValues=[\"Passwords & key presses\",\"All data (slower)\"] type=\"select\" "
         "values=[\"apple.encryptionMode.passwordsAndKeys\",\"apple.encryptionMode.allData\"]}"},
        {"vnc.keyboardMode", "{type=\"select\" values=[\"vnc.keyboardModeUnicode\",\"vnc.keyboardModeKeysyms\"]}"},
        {"vnc.keyboardType", "{friendlyValues=[\"US (ANSI)\",\"European (ISO)\"] type=\"select\" "
                             "values=[\"vnc.keyboardTypeANSI\",\"vnc.keyboardTypeISO\"]}"},
        {"apple.autoUpdateFramebuffer", "{type=\"bool\"}"},
        {"apple.keyboardModeSendClipboard", "{type=\"bool\"}"},
        {"apple.serverScalingEnabled", "{type=\"bool\"}"},
        // Keys of the common entry come from the base.
        {"address", "{promptValue=\"promptAddress\" type=\"string\"}"},
        {"hideLocalCursor", "{type=\"bool\"}"},
        {"Port", "null"},
        {"wantsCursorBitmap", "null"},
    };
    KSmartPtr<RFBSettings> entry = vncEntry();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        // The last two rows expect null for different reasons: keys are case-sensitive, so "Port"
        // is unknown, while wantsCursorBitmap is a real setting that has no form field.
        EXPECT_EQ(row.description, show(entry->formDescription(KSTR(row.key)).get()));
    }
    EXPECT_TRUE(entry->formDescription(nullptr).isNull());

    // "name" is described by the common entry, whatever that description is.
    EXPECT_EQ(show(entry->RFBServerSettings::formDescription(KSTR("name")).get()),
              show(entry->formDescription(KSTR("name")).get()));

    // Each call builds a new description.
    EXPECT_NE(entry->formDescription(KSTR("port")).get(), entry->formDescription(KSTR("port")).get());
}

TEST(RFBSettingsFormTest, DepthChoicesLeaveOutEightBitsForAppleServers) {
    struct Row {
        const char* serverType;
        const char* values;
    };
    // Only the exact text "apple" removes the 8 bit choice; "Apple" counts as some other server.
    // The write path keeps the same rule, turning an 8 written to an Apple entry into 16.
    const Row rows[] = {
        {"apple", "[16,32]|[\"16 bits\",\"32 bits\"]"},
        {"Apple", "[8,16,32]|[\"8 bits\",\"16 bits\",\"32 bits\"]"},
        {"x11vnc", "[8,16,32]|[\"8 bits\",\"16 bits\",\"32 bits\"]"},
        {"serverType.auto", "[8,16,32]|[\"8 bits\",\"16 bits\",\"32 bits\"]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.serverType);
        KSmartPtr<RFBSettings> entry = vncEntry();
        entry->setServerType(str(row.serverType));
        KSmartPtr<KDictionary> item = entry->formDescription(KSTR("generic.preferredBpp"));
        // Joining both lists into one text makes the row fail if a value is dropped without its
        // label.
        EXPECT_EQ(row.values, show(item->objectForKey(KSTR("values")).get()) + "|" +
                                  show(item->objectForKey(KSTR("friendlyValues")).get()));
    }
}

TEST(RFBSettingsFormTest, ActiveDisplayChoicesFollowTheDisplayList) {
    struct Row {
        const char* name;
        KSmartPtr<KArray> displays;
        const char* values;
        const char* labels;
    };
    // The two dictionaries are damaged in different ways. One has a width but no displayId, so
    // there is nothing to store when it is chosen and it is left out. The other has an id but no
    // size, so it stays and is labelled 0x0.
    KSmartPtr<KMutableDictionary> withoutID = KMutableDictionary::mutableDictionary();
    withoutID->setObjectForKey(KNumber::numberWithInt(800), KSTR("width"));
    KSmartPtr<KMutableDictionary> withoutSize = KMutableDictionary::mutableDictionary();
    withoutSize->setObjectForKey(KNumber::numberWithUnsignedInt(9), KSTR("displayId"));
    // Labels are numbered by position in the list, not by displayId: position 0 is "Combined" and
    // position 3 of the damaged list is "Display 3", although it is only the second choice
    // offered. The id 4294967294 checks that ids stay unsigned; as a signed 32-bit number it would
    // read -2.
    const Row rows[] = {
        {"none", nullptr, "[]", "[]"},
        {"empty", arr({}), "[]", "[]"},
        {"two", arr({display(0, 2560, 1440), display(69733378, 2560, 1440)}), "[0,69733378]",
         "[\"Combined (2560x1440)\",\"Display 1 (2560x1440)\"]"},
        {"three", arr({display(0, 3840, 1080), display(1, 1920, 1080), display(4294967294u, 1920, 1080)}),
         "[0,1,4294967294]", "[\"Combined (3840x1080)\",\"Display 1 (1920x1080)\",\"Display 2 (1920x1080)\"]"},
        // What cannot be chosen is left out; the others keep their place in the list's numbering.
        {"damaged", arr({display(0, 100, 100), withoutID, str("junk"), withoutSize}), "[0,9]",
         "[\"Combined (100x100)\",\"Display 3 (0x0)\"]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<RFBSettings> entry = vncEntry();
        // The first row passes null here, which has to give the same empty select as an empty
        // list.
        entry->setDisplayList(row.displays);
        KSmartPtr<KDictionary> item = entry->formDescription(KSTR("apple.activeDisplayID"));
        EXPECT_EQ("\"select\"", show(item->objectForKey(KSTR("type")).get()));
        EXPECT_EQ(row.values, show(item->objectForKey(KSTR("values")).get()));
        EXPECT_EQ(row.labels, show(item->objectForKey(KSTR("friendlyValues")).get()));
    }
}

// Flattens the list to "key:message" pairs in list order, so a row checks which errors came and in
// what order. An object of another class, or an error that points to another model, returns a text
// no row expects.
std::string errorsOf(KArray* errors, RFBSettings* entry) {
    std::string text;
    for (uint64_t i = 0; i < errors->count(); ++i) {
        VLSettingsModelValidateError* error =
            kQueryClass<VLSettingsModelValidateError>(errors->objectPointerAtIndex(i));
        if (!error)
            return "not an error object";
        if (error->model().get() != static_cast<VLSettingsModel*>(entry))
            return "error of another model";
        text += std::string(i ? "," : "") + error->key()->UTF8String() + ":" + error->message()->UTF8String();
    }
    return text;
}

TEST(RFBSettingsFormTest, ValidateChecksThePortAfterTheCommonChecks) {
    struct Row {
        const char* name;
        KSmartPtr<KObject> port;
        const char* entryName;
        const char* errors;
    };
    // Ports 1 to 65535 pass, both ends included. An absent port passes too, because port() then
    // answers 5900, and a port of another class counts as absent.
    const Row rows[] = {
        {"noPort", nullptr, "Mac", ""},
        {"one", KNumber::numberWithInt(1), "Mac", ""},
        {"highest", KNumber::numberWithInt(65535), "Mac", ""},
        {"zero", KNumber::numberWithInt(0), "Mac", "port:errorServerPort"},
        {"tooHigh", KNumber::numberWithInt(65536), "Mac", "port:errorServerPort"},
        {"negative", KNumber::numberWithInt(-5900), "Mac", "port:errorServerPort"},
        // Its low 32 bits are 1: a truncated check would pass it.
        {"beyond32Bits", KNumber::numberWithLongLong(4294967297LL), "Mac", "port:errorServerPort"},
        {"commonFirst", KNumber::numberWithInt(0), "", "name:errorServerName,port:errorServerPort"},
        {"textPortIsNoPort", str("5901"), "Mac", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<RFBSettings> entry = vncEntry();
        entry->setName(str(row.entryName));
        // Written to the dictionary rather than with setPort, so that rows can plant null or a
        // string as well.
        entry->values()->setValueForKey(row.port, KSTR("port"));
        KSmartPtr<KArray> errors = entry->validate();
        // An entry without errors gives an empty list, not null, so a caller can count the result
        // directly.
        ASSERT_FALSE(errors.isNull());
        EXPECT_EQ(row.errors, errorsOf(errors, entry));
    }

    // A port that a URL could not give as a number ends up 0 and is caught here.
    KSmartPtr<RFBSettings> entry = vncEntry();
    KSmartPtr<KMutableDictionary> parameters = KMutableDictionary::mutableDictionary();
    // The letter o spoils the number. The text is not cut to 59, which would be a valid port and
    // pass unnoticed.
    parameters->setObjectForKey(str("59o1"), KSTR("urlPort"));
    entry->applyURLParameters(parameters);
    EXPECT_EQ("port:errorServerPort", errorsOf(entry->validate(), entry));
}

}  // namespace
