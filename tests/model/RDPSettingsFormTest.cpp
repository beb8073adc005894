/*
 * Checks what RDPSettings tells the editor about its fields and which errors it reports before
 * use. The form tests ask one entry for the description of a key and compare the returned
 * dictionary with a table row: type, prompt, or choices with their labels. The validation test
 * builds a new entry for each row, changes it through the row's function and compares the
 * flattened error list. Small helpers turn model objects into standard strings and vectors, so
 * that rows stay plain literals and a missing object can be expected like any other value.
 */
#include "entries/RDPSettings.h"

#include "ModelTestSupport.h"
#include "entries/VLSettingsModelValidateError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Name and address are filled in, so validate() has nothing to report until a row changes the
// entry. The "new entry" row of the validation test relies on this.
KSmartPtr<RDPSettings> validEntry() { return newEntryOfType<RDPSettings>("connectionTypeRDP", "Office", "pc.lan"); }

// A null object and an object of another class both come out as "(null)". Rows use that text to
// expect a missing value.
std::string textOf(KObject* object) {
    KString* text = kQueryClass<KString>(object);
    return text ? text->UTF8String() : "(null)";
}

// Null or a non-array gives an empty vector. Numbers are written in decimal, so a stored 16
// becomes "16" and can share a table with text values; the difference in class is lost here and
// has to be checked separately.
std::vector<std::string> textsOf(KObject* object) {
    std::vector<std::string> texts;
    KArray* array = kQueryClass<KArray>(object);
    for (uint64_t i = 0; array && i < array->count(); ++i) {
        KObject* item = array->objectPointerAtIndex(i);
        KNumber* number = kQueryClass<KNumber>(item);
        texts.push_back(number ? std::to_string(number->intValue()) : textOf(item));
    }
    return texts;
}

// Each boolean key of the entry is a switch in the editor, and nothing more.
TEST(RDPSettingsFormTest, EveryBooleanKeyIsASwitch) {
    const char* const switches[] = {
        "rdp.enableWallpaper",
        "rdp.enableFullWindowDrag",
        "rdp.enableMenuAnimations",
        "rdp.enableTheming",
        "rdp.enableCursorShadow",
        "rdp.enableCursorSettings",
        "rdp.enableFontSmoothing",
        "rdp.enableDesktopComposition",
        "rdp.enableNSCodec",
        "rdp.enableRemoteFX",
        "rdp.enableEGFX",
        "rdp.enableUSBDR",
        "rdp.useMultimon",
        "rdp.consoleSession",
        "rdp.redirectSoundRecording",
        "rdp.redirectPrinters",
        "rdp.compression",
        "rdp.tsgEnabled",
        "rdp.tsgUseSameCredentials",
        "rdp.remoteAppMode",
        "rdp.tsmfEnabled",
        "rdp.tsgBypassLocal",
        "rdp.disableEGFXH264",
        "rdp.disableExtRAIL",
        "rdp.disableRAILMultiwindow",
    };
    KSmartPtr<RDPSettings> entry = validEntry();
    for (const char* key : switches) {
        SCOPED_TRACE(key);
        // A failed description stops the test at ASSERT_FALSE, because the lines after it
        // dereference the item.
        KSmartPtr<KDictionary> item = entry->formDescription(str(key));
        ASSERT_FALSE(item.isNull());
        EXPECT_EQ("bool", textOf(item->objectForKey(KSTR("type"))));
        // One entry means that the type stands alone, with no prompt or other attribute beside it.
        EXPECT_EQ(1u, item->count());
    }
}

TEST(RDPSettingsFormTest, PromptedAndPlainItems) {
    struct Row {
        const char* key;
        const char* type;
        const char* prompt;  // null: no "promptValue"
    };
    const Row rows[] = {
        {"rdp.port", "int", "promptPortRDP"},
        {"rdp.tsgPort", "int", "promptTSGPort"},
        {"rdp.tsgHost", "string", "promptAddress"},
        {"rdp.domain", "string", "promptRDPDomain"},
        {"rdp.tsgDomain", "string", "promptRDPDomain"},
        {"rdp.username", "string", "promptRDPUsername"},
        {"rdp.tsgUsername", "string", "promptRDPUsername"},
        {"rdp.password", "password", "promptRDPPassword"},
        {"rdp.tsgPassword", "password", "promptRDPPassword"},
        {"rdp.desktopWidth", "int", "promptRDPDesktopWidth"},
        {"rdp.desktopHeight", "int", "promptRDPDesktopHeight"},
        {"rdp.alternateShell", "string", "For example, c:\\windows\\notepad.exe"},
        {"rdp.shellWorkingDirectory", "string", "For example, c:\\windows"},
        {"rdp.remoteAppProgram", "string", nullptr},
        {"rdp.remoteAppWorkDir", "string", nullptr},
        {"rdp.redirectDisksCustomFolder", "folderpath", nullptr},
        {"rdp.redirectDisksCustomFolderBookmark", "sandboxFolderBookmark", nullptr},
        {"rdp.enableWallpaper", "bool", nullptr},
        {"rdp.tsgEnabled", "bool", nullptr},
        {"rdp.disableRAILMultiwindow", "bool", nullptr},
    };
    KSmartPtr<RDPSettings> entry = validEntry();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        KSmartPtr<KDictionary> item = entry->formDescription(str(row.key));
        ASSERT_FALSE(item.isNull());
        EXPECT_EQ(row.type, textOf(item->objectForKey(KSTR("type"))));
        // A row without a prompt expects "(null)", which is what textOf gives for the absent key.
        EXPECT_EQ(row.prompt ? row.prompt : "(null)", textOf(item->objectForKey(KSTR("promptValue"))));
        // The count catches attributes the row doesn't name: type plus prompt makes 2, type alone
        // makes 1.
        EXPECT_EQ(row.prompt ? 2u : 1u, item->count());
    }
    // Tested apart from the table because this description also carries a maxLength, which a row
    // can't express and which the count of 1 for an item without prompt would reject.
    KSmartPtr<KDictionary> commandLine = entry->formDescription(KSTR("rdp.remoteAppCmdLine"));
    ASSERT_FALSE(commandLine.isNull());
    EXPECT_EQ("string", textOf(commandLine->objectForKey(KSTR("type"))));
    EXPECT_EQ(16000, commandLine->intForKey(KSTR("maxLength")));

    // Keys without an RDP description go to the common entry's, which knows some of them.
    for (const char* key : {"rdp.optimizeForRetina", "rdp.enableNLA", "rdp.needStoreAuth", "rdp.tsgNeedStoreAuth"})
        EXPECT_TRUE(entry->formDescription(str(key)).isNull()) << key;
    // The address has no "rdp." prefix and is described all the same, which shows that the lookup
    // goes on past the RDP keys. A null key has to give null as well.
    KSmartPtr<KDictionary> address = entry->formDescription(KSTR("address"));
    ASSERT_FALSE(address.isNull());
    EXPECT_EQ("promptAddress", textOf(address->objectForKey(KSTR("promptValue"))));
    EXPECT_TRUE(entry->formDescription(nullptr).isNull());
    // A new dictionary on every call.
    EXPECT_NE(entry->formDescription(KSTR("rdp.port")).get(), entry->formDescription(KSTR("rdp.port")).get());
}

TEST(RDPSettingsFormTest, SelectionsListValuesAndLabelsInOrder) {
    struct Row {
        const char* key;
        std::vector<std::string> values;
        std::vector<std::string> labels;  // empty: no "friendlyValues"
    };
    // Values and labels belong together by position: the second size value, the full screen
    // profile, is shown as "Full screen". Inserting a value without its label at the same index
    // would shift the labels after it. The keyboard mode has values without labels.
    const Row rows[] = {
        {"rdp.desktopSizeProfile",
         {"rdp.desktopSizeProfileAutofit", "rdp.desktopSizeProfileFullscreen", "rdp.desktopSizeProfile2048x1536",
          "rdp.desktopSizeProfile1920x1080", "rdp.desktopSizeProfile1440x900", "rdp.desktopSizeProfile1334x750",
          "rdp.desktopSizeProfile1280x1024", "rdp.desktopSizeProfile1280x800", "rdp.desktopSizeProfile1136x640",
          "rdp.desktopSizeProfile1024x768", "rdp.desktopSizeProfile1024x640", "rdp.desktopSizeProfile960x640",
          "rdp.desktopSizeProfile800x600", "rdp.desktopSizeProfileCustom"},
         {"Autofit", "Full screen", "2048 x 1536", "1920 x 1080", "1440 x 900", "1334 x 750", "1280 x 1024",
          "1280 x 800", "1136 x 640", "1024 x 768", "1024 x 640", "960 x 640", "800 x 600", "Custom"}},
        {"rdp.desktopScaleProfile",
         {"rdp.desktopScaleProfileAuto", "rdp.desktopScaleProfile100", "rdp.desktopScaleProfile125",
          "rdp.desktopScaleProfile150", "rdp.desktopScaleProfile175", "rdp.desktopScaleProfile200"},
         {"Auto", "100%", "125%", "150%", "175%", "200%"}},
        {"rdp.performanceProfile",
         {"rdp.performanceProfileAuto", "rdp.performanceProfile3G", "rdp.performanceProfileBroadband",
          "rdp.performanceProfileLAN", "rdp.performanceProfileCustom"},
         {"Auto", "3G", "Broadband", "LAN", "Custom"}},
        {"rdp.redirectSound",
         {"rdp.redirectSoundNone", "rdp.redirectSoundPlayOnComputer", "rdp.redirectSoundQualityDynamic",
          "rdp.redirectSoundQualityMedium", "rdp.redirectSoundQualityHigh"},
         {"None", "Play on computer", "Dynamic quality", "Medium quality", "High quality"}},
        {"rdp.redirectFilesMode",
         {"rdp.redirectDisksMode.none", "rdp.redirectDisksMode.allDisks", "rdp.redirectDisksMode.home",
          "rdp.redirectDisksMode.documents", "rdp.redirectDisksMode.customFolder"},
         {"None", "All files", "Home folder", "Documents folder", "Custom folder"}},
        {"rdp.RemoteFXMode", {"rdp.RemoteFXMode.video", "rdp.RemoteFXMode.image"}, {"Video", "Image"}},
        {"rdp.colorDepth", {"16", "32"}, {"16 bits", "32 bits"}},
        {"rdp.keyboardMode", {"vnc.keyboardModeUnicode", "vnc.keyboardModeKeysyms"}, {}},
    };
    KSmartPtr<RDPSettings> entry = validEntry();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        KSmartPtr<KDictionary> item = entry->formDescription(str(row.key));
        ASSERT_FALSE(item.isNull());
        EXPECT_EQ("select", textOf(item->objectForKey(KSTR("type"))));
        EXPECT_EQ(row.values, textsOf(item->objectForKey(KSTR("values"))));
        EXPECT_EQ(row.labels, textsOf(item->objectForKey(KSTR("friendlyValues"))));
        // textsOf gives an empty vector both for a missing array and for an empty one, so the
        // comparison above can't tell them apart. Without labels the key itself must be absent.
        EXPECT_EQ(row.labels.empty(), item->objectForKey(KSTR("friendlyValues")).isNull());
    }
    // textsOf has already turned the depths into text, so a stored string "16" would have passed
    // the table. This looks at the class of the first value, which must be a number.
    KSmartPtr<KDictionary> depth = entry->formDescription(KSTR("rdp.colorDepth"));
    KArray* depths = kQueryClass<KArray>(depth->objectForKey(KSTR("values")));
    ASSERT_NE(nullptr, depths);
    EXPECT_NE(nullptr, kQueryClass<KNumber>(depths->objectPointerAtIndex(0)));
}

// Plain copy of one validation error, so that whole lists can be compared with ==.
struct ErrorText {
    std::string key;
    std::string message;
    bool operator==(const ErrorText& other) const { return key == other.key && message == other.message; }
};

// Lets the test framework print readable errors when two lists differ. It sits in the same
// namespace as ErrorText, where argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const ErrorText& error) {
    return out << error.key << ": " << error.message;
}

// Flattens the result of validate() in its order. A null array counts as no errors.
std::vector<ErrorText> errorsOf(RDPSettings* entry) {
    std::vector<ErrorText> texts;
    KSmartPtr<KArray> errors = entry->validate();
    for (uint64_t i = 0; errors && i < errors->count(); ++i) {
        VLSettingsModelValidateError* error =
            kQueryClass<VLSettingsModelValidateError>(errors->objectPointerAtIndex(i));
        // EXPECT records the failure and carries on, so the null check after it is still needed.
        // ASSERT can't be used here because the function returns a value.
        EXPECT_NE(nullptr, error);
        if (!error)
            continue;
        // The error must point back to the very entry that was validated, not to a copy.
        EXPECT_EQ(static_cast<VLSettingsModel*>(entry), error->model().get());
        texts.push_back({textOf(error->key()), textOf(error->message())});
    }
    return texts;
}

TEST(RDPSettingsFormTest, ValidationChecksPortFolderAndCarriedGateway) {
    struct Row {
        const char* name;
        // A plain function pointer is enough because the row lambdas capture nothing.
        void (*setUp)(RDPSettings*);
        std::vector<ErrorText> expected;
    };
    // Ports 0 and 65536 are refused and 65535 is accepted. 4294967297 is 2^32 + 1 and would become
    // the valid port 1 if cut to 32 bits, so the expected error shows that the whole number is
    // checked. A folder mode stored as a number gives no error.
    const Row rows[] = {
        {"new entry", [](RDPSettings*) {}, {}},
        {"no name, port 0",
         [](RDPSettings* e) {
             e->setName(nullptr);
             e->setPort(0);
         },
         {{"name", "errorServerName"}, {"rdp.port", "errorServerPort"}}},
        {"port 65536", [](RDPSettings* e) { e->setPort(65536); }, {{"rdp.port", "errorServerPort"}}},
        {"port beyond 32 bits", [](RDPSettings* e) { e->setPort(4294967297LL); }, {{"rdp.port", "errorServerPort"}}},
        {"port 65535", [](RDPSettings* e) { e->setPort(65535); }, {}},
        {"custom folder missing",
         [](RDPSettings* e) {
             // The mode asks for a folder while no folder key is set, and the error is reported on
             // the folder key, not on the mode.
             e->setValueForKey(KSTR("rdp.redirectDisksMode.customFolder"), KSTR("rdp.redirectFilesMode"));
         },
         {{"rdp.redirectDisksCustomFolder", "errorRedirectFolder"}}},
        {"custom folder empty",
         [](RDPSettings* e) {
             e->setValueForKey(KSTR("rdp.redirectDisksMode.customFolder"), KSTR("rdp.redirectFilesMode"));
             e->setValueForKey(KSTR(""), KSTR("rdp.redirectDisksCustomFolder"));
         },
         {{"rdp.redirectDisksCustomFolder", "errorRedirectFolder"}}},
        {"custom folder given",
         [](RDPSettings* e) {
             e->setValueForKey(KSTR("rdp.redirectDisksMode.customFolder"), KSTR("rdp.redirectFilesMode"));
             e->setValueForKey(KSTR("/home/u/share"), KSTR("rdp.redirectDisksCustomFolder"));
         },
         {}},
        {"mode of another class", [](RDPSettings* e) { e->setIntForKey(4, KSTR("rdp.redirectFilesMode")); }, {}},
        {"gateway without host, port 0",
         [](RDPSettings* e) {
             e->setBoolForKey(true, KSTR("rdp.tsgEnabled"));
             // Both gateway errors are expected from one call, host before port, so the first
             // doesn't end the check.
             e->setIntForKey(0, KSTR("rdp.tsgPort"));
         },
         {{"rdp.tsgHost", "Enter RD gateway host."}, {"rdp.tsgPort", "Invalid port specified"}}},
        {"gateway port beyond 32 bits",
         [](RDPSettings* e) {
             e->setBoolForKey(true, KSTR("rdp.tsgEnabled"));
             e->setValueForKey(KSTR("gw"), KSTR("rdp.tsgHost"));
             // The low 32 bits of this sum are 443, a valid port. It must be refused on its full
             // value.
             e->setLongLongForKey(4294967296LL + 443, KSTR("rdp.tsgPort"));
         },
         {{"rdp.tsgPort", "Invalid port specified"}}},
        {"gateway without port",
         [](RDPSettings* e) {
             // The port is left unset here and passes, unlike a stored 0. The check has to tell a
             // missing port from a zero one.
             e->setBoolForKey(true, KSTR("rdp.tsgEnabled"));
             e->setValueForKey(KSTR("gw"), KSTR("rdp.tsgHost"));
         },
         {}},
        {"gateway switched off",
         [](RDPSettings* e) {
             e->setBoolForKey(false, KSTR("rdp.tsgEnabled"));
             // The same port 0 is an error when the gateway is on. With the switch off, neither it
             // nor the missing host is reported.
             e->setIntForKey(0, KSTR("rdp.tsgPort"));
         },
         {}},
        {"named gateway entry",
         [](RDPSettings* e) { e->setValueForKey(KSTR("8A1B2C3D-0000-0000-0000-000000000000"), KSTR("rdpTsg.UID")); },
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new entry for each row keeps one row's changes out of the next.
        KSmartPtr<RDPSettings> entry = validEntry();
        row.setUp(entry);
        EXPECT_EQ(row.expected, errorsOf(entry));
    }
}

}  // namespace
