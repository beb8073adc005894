/*
 * Checks how an RDPSettings entry turns a dictionary of link parameters into its own stored
 * values. The tests share one path: a fresh entry is built, a dictionary is applied to it, and the
 * raw values are read back as text, so that a key left alone can be told from a key set to false
 * or 0. Two tables hold the mappings, one for parameters that are taken and one for those that
 * must be refused. The tests that read the global log create a LogCapture before they apply
 * anything.
 */
#include "entries/RDPSettings.h"

#include "KKeychainMemory.h"
#include "ModelTestSupport.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"

#include "../KeFoundation/TestLogCapture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace {

// A null keychain is enough for the tests that look only at stored values; the logging test passes
// one in.
KSmartPtr<RDPSettings> urlEntry(KKeychain* keychain = nullptr) {
    return newEntryOfType<RDPSettings>("connectionTypeRDP", "pc", "pc.lan", keychain);
}

KSmartPtr<KMutableDictionary> textParameters(std::initializer_list<std::pair<const char*, const char*>> entries) {
    KSmartPtr<KMutableDictionary> parameters = KMutableDictionary::mutableDictionary();
    // The pairs are written name first, but setObjectForKey takes the object first, so the two are
    // swapped here. The values are stored as text even when they look like numbers: {"port",
    // "4000"} becomes the string 4000. Tests that need another class add it themselves afterwards.
    for (const auto& entry : entries)
        parameters->setObjectForKey(str(entry.second), str(entry.first));
    return parameters;
}

// The entry's values after the URL, as text: "(none)" for an absent key, "true" / "false" for
// the shared flags, digits for other numbers.
std::string stored(RDPSettings* entry, const char* key) {
    // Reads the raw dictionary and not an accessor such as boolForKey, which still gives an answer
    // when nothing is stored. Only this way can a row prove that a parameter wrote nothing.
    KSmartPtr<KObject> value = entry->values()->objectForKey(str(key));
    if (!value)
        return "(none)";
    // Compares identity, not value, and must come before the KNumber branch, which would print a
    // flag as digits. An expected "true" therefore also demands the shared flag object; some other
    // number holding 1 would come back as "1".
    if (value.get() == KNumber::trueNumber().get())
        return "true";
    if (value.get() == KNumber::falseNumber().get())
        return "false";
    if (KNumber* number = kQueryClass<KNumber>(value))
        return std::to_string(number->longLongValue());
    if (KString* text = kQueryClass<KString>(value))
        return text->UTF8String();
    // Matches no expected value in the tables, so a value of an unforeseen class fails the
    // comparison and does not pass as absent.
    return "?";
}

TEST(RDPSettingsURLTest, ParametersSetTheirKeys) {
    // Here value is what stored() must return, so "(none)" demands that the key was not written at
    // all.
    struct Expect {
        const char* key;
        const char* value;
    };
    struct Row {
        const char* name;
        // An initializer_list only refers to its elements. They live as long as rows because rows
        // is initialised in place as a local; a Row copied somewhere that outlives rows would
        // refer to dead arrays.
        std::initializer_list<std::pair<const char*, const char*>> parameters;
        std::initializer_list<Expect> expected;
    };
    // Several rows pin down dependencies between parameters. A password or domain without
    // rdpUsername is dropped, while even an empty dictionary stores tsgUseSameCredentials as true,
    // and rdgUsername turns it to false. A desktop size needs both sides as usable numbers:
    // 4294967296 is 2 to the power 32, which cut to 32 bits would be 0, and the whole size is
    // dropped. Flags go by their number, so "2" is true but "yes" and "true" are false. The h264
    // flag is inverted: "0" stores true under rdp.disableEGFXH264, and "1" stores nothing.
    const Row rows[] = {
        {"credentials",
         {{"rdpUsername", "alice"}, {"rdpPassword", "pw"}, {"rdpDomain", "CORP"}},
         {{"rdp.username", "alice"}, {"rdp.password", "pw"}, {"rdp.domain", "CORP"}}},
        {"password without user",
         {{"rdpPassword", "pw"}, {"rdpDomain", "CORP"}},
         {{"rdp.password", "(none)"}, {"rdp.domain", "(none)"}, {"rdp.username", "(none)"}}},
        {"no gateway user", {}, {{"rdp.tsgUseSameCredentials", "true"}, {"rdp.tsgEnabled", "(none)"}}},
        {"gateway user",
         {{"rdgUsername", "gu"}, {"rdgPassword", "gp"}, {"rdgDomain", "GD"}},
         {{"rdp.tsgUseSameCredentials", "false"},
          {"rdp.tsgUsername", "gu"},
          {"rdp.tsgPassword", "gp"},
          {"rdp.tsgDomain", "GD"}}},
        {"port text", {{"port", "4000"}}, {{"rdp.port", "4000"}}},
        {"port no number", {{"port", "rdp"}}, {{"rdp.port", "0"}}},
        {"desktop size",
         {{"rdpDesktopWidth", "1280"}, {"rdpDesktopHeight", "720"}},
         {{"rdp.desktopSizeProfile", "rdp.desktopSizeProfileCustom"},
          {"rdp.desktopWidth", "1280"},
          {"rdp.desktopHeight", "720"}}},
        {"desktop height no number",
         {{"rdpDesktopWidth", "1280"}, {"rdpDesktopHeight", "tall"}},
         {{"rdp.desktopSizeProfile", "(none)"}, {"rdp.desktopWidth", "(none)"}}},
        {"desktop width alone", {{"rdpDesktopWidth", "1280"}}, {{"rdp.desktopSizeProfile", "(none)"}}},
        {"desktop width beyond 32 bits",
         {{"rdpDesktopWidth", "4294967296"}, {"rdpDesktopHeight", "720"}},
         {{"rdp.desktopSizeProfile", "(none)"}}},
        {"bpp 16", {{"bpp", "16"}}, {{"rdp.colorDepth", "16"}}},
        {"bpp 24", {{"bpp", "24"}}, {{"rdp.colorDepth", "(none)"}}},
        {"wallpaper off",
         {{"wallpaper", "0"}},
         {{"rdp.enableWallpaper", "false"}, {"rdp.performanceProfile", "rdp.performanceProfileCustom"}}},
        {"experience flags",
         {{"fontSmoothing", "2"},
          {"desktopComposition", "1"},
          {"fullWindowDrag", "yes"},
          {"menuAnimations", "0"},
          {"theming", "1"},
          {"cursorShadow", "true"},
          {"cursorBlinking", "1"}},
         {{"rdp.enableFontSmoothing", "true"},
          {"rdp.enableDesktopComposition", "true"},
          {"rdp.enableFullWindowDrag", "false"},
          {"rdp.enableMenuAnimations", "false"},
          {"rdp.enableTheming", "true"},
          {"rdp.enableCursorShadow", "false"},
          {"rdp.enableCursorSettings", "true"},
          {"rdp.enableWallpaper", "(none)"},
          {"rdp.performanceProfile", "rdp.performanceProfileCustom"}}},
        {"no experience flag", {{"bpp", "32"}}, {{"rdp.performanceProfile", "(none)"}}},
        {"scale 150", {{"scale", "150"}}, {{"rdp.desktopScaleProfile", "rdp.desktopScaleProfile150"}}},
        {"scale auto", {{"scale", "auto"}}, {{"rdp.desktopScaleProfile", "rdp.desktopScaleProfileAuto"}}},
        {"scale 130", {{"scale", "130"}}, {{"rdp.desktopScaleProfile", "(none)"}}},
        {"gateway host",
         {{"rdgHost", "gw.example"}, {"rdgPort", "443"}},
         {{"rdp.tsgEnabled", "true"}, {"rdp.tsgHost", "gw.example"}, {"rdp.tsgPort", "443"}}},
        {"gateway host, port no number",
         {{"rdgHost", "gw.example"}, {"rdgPort", "https"}},
         {{"rdp.tsgEnabled", "true"}, {"rdp.tsgPort", "(none)"}}},
        {"gateway port alone", {{"rdgPort", "443"}}, {{"rdp.tsgEnabled", "(none)"}, {"rdp.tsgPort", "(none)"}}},
        {"sound remote", {{"sound", "remote"}}, {{"rdp.redirectSound", "rdp.redirectSoundPlayOnComputer"}}},
        {"sound medium", {{"sound", "medium"}}, {{"rdp.redirectSound", "rdp.redirectSoundQualityMedium"}}},
        {"sound loud", {{"sound", "loud"}}, {{"rdp.redirectSound", "(none)"}}},
        {"codecs",
         {{"nscodec", "1"}, {"remotefx", "0"}, {"rfxmode", "image"}},
         {{"rdp.enableNSCodec", "true"},
          {"rdp.enableRemoteFX", "false"},
          {"rdp.RemoteFXMode", "rdp.RemoteFXMode.image"}}},
        {"rfxmode other", {{"rfxmode", "movie"}}, {{"rdp.RemoteFXMode", "(none)"}}},
        {"h264 on", {{"h264", "1"}}, {{"rdp.disableEGFXH264", "(none)"}}},
        {"h264 off", {{"h264", "0"}}, {{"rdp.disableEGFXH264", "true"}}},
        {"retina alone", {{"retina", "1"}}, {{"rdp.optimizeForRetina", "true"}, {"rdp.enableEGFX", "(none)"}}},
        {"retina off with egfx",
         {{"retina", "0"}, {"egfx", "1"}},
         {{"rdp.optimizeForRetina", "false"}, {"rdp.enableEGFX", "true"}}},
        {"remote app",
         {{"remoteAppMode", "1"},
          {"remoteAppProgram", "||excel"},
          {"remoteAppCmdLine", "/r book.xlsx"},
          {"remoteAppWorkDir", "c:\\work"}},
         {{"rdp.remoteAppMode", "true"},
          {"rdp.remoteAppProgram", "||excel"},
          {"rdp.remoteAppCmdLine", "/r book.xlsx"},
          {"rdp.remoteAppWorkDir", "c:\\work"}}},
        {"shell",
         {{"altShell", "c:\\windows\\notepad.exe"}, {"shellWorkDir", "c:\\windows"}},
         {{"rdp.alternateShell", "c:\\windows\\notepad.exe"}, {"rdp.shellWorkingDirectory", "c:\\windows"}}},
        {"safe directions",
         {{"enableNLA", "1"}, {"ignoreCert", "0"}, {"printers", "0"}},
         {{"rdp.enableNLA", "true"}, {"rdp.ignoreCert", "false"}, {"rdp.redirectPrinters", "false"}}},
        {"redirectFiles none", {{"redirectFiles", "none"}}, {{"rdp.redirectFilesMode", "(none)"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new entry for each row keeps "(none)" meaningful, since no value can be left over from
        // the row before.
        KSmartPtr<RDPSettings> entry = urlEntry();
        entry->applyURLParameters(textParameters(row.parameters));
        // Only the listed keys are checked, so a key that must stay unwritten has to be listed
        // with "(none)".
        for (const Expect& expect : row.expected)
            EXPECT_EQ(expect.value, stored(entry, expect.key)) << expect.key;
    }
}

TEST(RDPSettingsURLTest, URLPortWinsAndValuesOfOtherClassesCountAsAbsent) {
    KSmartPtr<RDPSettings> entry = urlEntry();
    KSmartPtr<KMutableDictionary> parameters = textParameters({{"port", "4000"}});
    // urlPort is given as a number, unlike the text port beside it. With 4000 and 3390 both
    // present, 3390 must win.
    parameters->setObjectForKey(KNumber::numberWithInt(3390), KSTR("urlPort"));
    entry->applyURLParameters(parameters);
    EXPECT_EQ(3390, entry->port());

    KSmartPtr<RDPSettings> numbers = urlEntry();
    KSmartPtr<KMutableDictionary> mistyped = KMutableDictionary::mutableDictionary();
    // The number 1 would switch wallpaper and egfx on if it were accepted, so absence afterwards
    // shows that the class is checked before the value is used.
    for (const char* name : {"rdpUsername", "wallpaper", "bpp", "rdgHost", "scale", "egfx"})
        mistyped->setObjectForKey(KNumber::numberWithInt(1), str(name));
    numbers->applyURLParameters(mistyped);
    // The last two keys depend on other parameters: no flag was taken, so no custom performance
    // profile is set, and no port was given, so none is stored.
    for (const char* key : {"rdp.username", "rdp.enableWallpaper", "rdp.colorDepth", "rdp.tsgEnabled",
                            "rdp.desktopScaleProfile", "rdp.enableEGFX", "rdp.performanceProfile", "rdp.port"})
        EXPECT_EQ("(none)", stored(numbers, key)) << key;

    KSmartPtr<RDPSettings> none = urlEntry();
    // Null differs from an empty dictionary, which would store this flag as true: with null
    // nothing is written.
    none->applyURLParameters(nullptr);
    EXPECT_EQ("(none)", stored(none, "rdp.tsgUseSameCredentials"));
}

TEST(RDPSettingsURLTest, ApplyBoolParameterReportsWhetherItTookTheText) {
    KSmartPtr<RDPSettings> entry = urlEntry();
    KSmartPtr<KMutableDictionary> parameters = textParameters({{"a", "7"}, {"b", "nope"}});
    parameters->setObjectForKey(KNumber::trueNumber(), KSTR("c"));
    EXPECT_TRUE(entry->applyBoolParameter(parameters, "a", "rdp.compression"));
    EXPECT_EQ("true", stored(entry, "rdp.compression"));
    // The result tells whether text was found, not whether it meant on: "nope" returns true and
    // stores false, replacing the true left by "7".
    EXPECT_TRUE(entry->applyBoolParameter(parameters, "b", "rdp.compression"));
    EXPECT_EQ("false", stored(entry, "rdp.compression"));
    // The three refusals share one key, so the single check at the end covers a value of the wrong
    // class, a missing name and a null dictionary.
    EXPECT_FALSE(entry->applyBoolParameter(parameters, "c", "rdp.tsmfEnabled"));
    EXPECT_FALSE(entry->applyBoolParameter(parameters, "d", "rdp.tsmfEnabled"));
    EXPECT_FALSE(entry->applyBoolParameter(nullptr, "a", "rdp.tsmfEnabled"));
    EXPECT_EQ("(none)", stored(entry, "rdp.tsmfEnabled"));
}

// A link may come from anyone: it must not switch off certificate checks or network level
// authentication, nor share this computer's printers or files, without the user saying so.
TEST(RDPSettingsURLTest, UnsafeParametersAreDroppedWithAWarning) {
    struct Row {
        const char* name;
        const char* value;
        const char* key;
    };
    // These are the opposite directions of the values that the "safe directions" row expects to be
    // stored.
    const Row rows[] = {
        {"ignoreCert", "1", "rdp.ignoreCert"},
        {"enableNLA", "0", "rdp.enableNLA"},
        {"printers", "1", "rdp.redirectPrinters"},
        {"redirectFiles", "all", "rdp.redirectFilesMode"},
        {"redirectFiles", "home", "rdp.redirectFilesMode"},
        {"redirectFiles", "documents", "rdp.redirectFilesMode"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + "=" + row.value);
        // Made anew for each row. redirectFiles occurs in three rows, so a count of exactly one
        // holds only if lines from earlier rows are gone.
        LogCapture capture;
        KSmartPtr<RDPSettings> entry = urlEntry();
        entry->applyURLParameters(textParameters({{row.name, row.value}, {"bpp", "16"}}));
        EXPECT_EQ("(none)", stored(entry, row.key));
        // The rest of the URL is still taken.
        EXPECT_EQ("16", stored(entry, "rdp.colorDepth"));
        int warnings = 0;
        for (const LogLine& line : gLog)
            if (line.level == 1 && line.message.find(row.name) != std::string::npos)
                ++warnings;
        EXPECT_EQ(1, warnings);
    }
    KSmartPtr<RDPSettings> defaults = urlEntry();
    // With all three dropped, boolForKey falls back to the defaults: network level authentication
    // on, the other two off.
    defaults->applyURLParameters(textParameters({{"ignoreCert", "1"}, {"enableNLA", "0"}, {"printers", "1"}}));
    EXPECT_TRUE(defaults->boolForKey(KSTR("rdp.enableNLA")));
    EXPECT_FALSE(defaults->boolForKey(KSTR("rdp.ignoreCert")));
    EXPECT_FALSE(defaults->boolForKey(KSTR("rdp.redirectPrinters")));
}

TEST(RDPSettingsURLTest, SecretsFromTheURLAreNeverLogged) {
    LogCapture capture;
    KSmartPtr<KKeychain> keychain = kNew<KKeychainMemory>();
    KSmartPtr<RDPSettings> entry = urlEntry(keychain);
    // The secrets share the ending s3cret, so one search finds any of them, while the differing
    // beginnings show which one leaked.
    entry->applyURLParameters(textParameters({{"rdpUsername", "alice"},
                                              {"rdpPassword", "entry-s3cret"},
                                              {"rdgUsername", "gu"},
                                              {"rdgPassword", "gateway-s3cret"},
                                              {"sshTunnelUsername", "tu"},
                                              {"sshTunnelPassword", "tunnel-s3cret"},
                                              {"masterPassword", "kiosk-s3cret"},
                                              {"urlPassword", "userinfo-s3cret"},
                                              {"token", "cloud-s3cret"}}));
    // Proves that the passwords were really taken; otherwise their absence from the log would mean
    // nothing.
    EXPECT_EQ("entry-s3cret", stored(entry, "rdp.password"));
    EXPECT_EQ("gateway-s3cret", stored(entry, "rdp.tsgPassword"));
    // Describing the whole entry is a second way for stored passwords to reach the log, after the
    // applying itself.
    logObjectDescription("RDPSettingsURLTest", nullptr, kLogDebug, entry);
    bool named = false;
    // With an empty log the loop below would pass without checking anything.
    ASSERT_FALSE(gLog.empty());
    for (const LogLine& line : gLog) {
        EXPECT_EQ(std::string::npos, line.message.find("s3cret")) << line.message;
        if (line.message.find("rdpPassword") != std::string::npos)
            named = true;
    }
    // The parameter's name must still appear, so the log has to mention the password parameter
    // while leaving out its value.
    EXPECT_TRUE(named);
}

}  // namespace
