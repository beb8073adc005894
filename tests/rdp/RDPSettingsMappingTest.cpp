// The entry's "rdp." keys as the core settings of an attempt: one row per key or profile, the
// desktop size and scale rules, and the user-name split.
#include "RDPSettingsMapping.h"
#include "RDPTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace rdptest;

namespace {

// Pairs of entry key and boxed value are written into a fresh entry, which goes through the size
// rules first and the core mapping second; a table row then compares one text made from the
// resulting fields. The other two tests skip that path: one hands view sizes and scales straight
// to the size rules, the other calls the user-name split on plain strings. All three are tables
// whose row name or input labels a failure.
struct Value {
    const char* key;
    KSmartPtr<KObject> value;
};

// Booleans, numbers and strings are boxed to the same base pointer type, so one list can mix them.
// The smart pointer built from the raw pointer holds its own reference after the temporary is
// gone.
KSmartPtr<KObject> b(bool v) { return KSmartPtr<KObject>(KNumber::numberWithBool(v).get()); }
KSmartPtr<KObject> n(int32_t v) { return KSmartPtr<KObject>(KNumber::numberWithInt(v).get()); }
KSmartPtr<KObject> s(const char* v) { return KSmartPtr<KObject>(KString::stringWithUTF8String(v).get()); }

// Every call starts from a new entry, so a key set by one row can't reach the next. The values
// have to be in the entry before the size is worked out, because both mapping steps read them from
// there.
rdpSettings mapped(const std::vector<Value>& values, uint32_t options = 0) {
    KSmartPtr<RDPSettings> entry = rdpEntry("server.example", 3389);
    for (const Value& value : values)
        entry->setValueForKey(value.value.get(), KString::stringWithUTF8String(value.key));
    rdpSettings core;
    // Default inputs stand for a session without a view: with no size keys the result is 1024 x
    // 768, while a custom profile of 1600 and 900 gives 1600 x 900.
    RDPDesktopSize size = RDPSettingsMapping::desktopSizeAndScale(entry.get(), RDPDesktopSizeInputs());
    // The size is computed separately and passed in, so the width, height and scale fields in the
    // result come from the step above.
    RDPSettingsMapping::applyCoreSettings(entry.get(), nullptr, options, size, &core);
    return core;
}

// Words keep joined fields readable in a failure: two switches print as "truefalse" where
// std::to_string would give "10".
std::string yes(bool v) { return v ? "true" : "false"; }

}  // namespace

TEST(RDPSettingsMapping, EntryKeysBecomeCoreFields) {
    struct Row {
        const char* name;
        // An empty list tests what the mapping gives for an entry as rdpEntry makes it.
        std::vector<Value> values;
        // Option bits of the attempt, separate from the entry. An entry key wins over its bit:
        // rdp.ignoreCert set to false together with kOptionIgnoreCertificate still expects
        // "false".
        uint32_t options;
        // Turns the fields a row cares about into one string, so a row can check several related
        // fields with a single comparison.
        std::function<std::string(const rdpSettings&)> field;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {"address", {}, 0, [](const rdpSettings& c) { return c.serverHostname; }, "server.example"},
        {"port", {{"rdp.port", n(3390)}}, 0, [](const rdpSettings& c) { return std::to_string(c.serverPort); }, "3390"},
        {"user and password",
         {{"rdp.username", s("alice")}, {"rdp.password", s("pw")}},
         0,
         [](const rdpSettings& c) {
             // The domain sits between the last two bars, so "alice|pw||true" also proves that a
             // name without a backslash leaves it empty.
             return c.username + "|" + c.password + "|" + c.domain + "|" + yes(c.autoLogonEnabled);
         },
         "alice|pw||true"},
        {"domain split",
         {{"rdp.username", s("CORP\\bob")}, {"rdp.password", s("pw")}},
         0,
         [](const rdpSettings& c) { return c.domain + "|" + c.username; },
         "CORP|bob"},
        {"user without password is no auto-logon",
         {{"rdp.username", s("alice")}},
         0,
         [](const rdpSettings& c) { return yes(c.autoLogonEnabled); },
         "false"},
        {"NLA default", {}, 0, [](const rdpSettings& c) { return yes(c.nlaSecurity); }, "true"},
        {"NLA off", {{"rdp.enableNLA", b(false)}}, 0, [](const rdpSettings& c) { return yes(c.nlaSecurity); }, "false"},
        {"colour depth",
         {{"rdp.colorDepth", n(16)}},
         0,
         [](const rdpSettings& c) { return std::to_string(c.colorDepth); },
         "16"},
        {"console session",
         {{"rdp.consoleSession", b(true)}},
         0,
         [](const rdpSettings& c) { return yes(c.consoleSession); },
         "true"},
        {"alternate shell",
         {{"rdp.alternateShell", s("cmd.exe")}, {"rdp.shellWorkingDirectory", s("C:\\")}},
         0,
         [](const rdpSettings& c) { return c.alternateShell + "|" + c.shellWorkingDirectory; },
         "cmd.exe|C:\\"},
        {"visual switches by default",
         {},
         0,
         [](const rdpSettings& c) {
             // The entry's keys say enable while these four core fields say disable, so "false"
             // means the effect stays on. The two after the bar keep their sense: font smoothing
             // is on by default and desktop composition is off.
             return yes(c.disableWallpaper) + yes(c.disableFullWindowDrag) + yes(c.disableMenuAnimations) +
                    yes(c.disableThemes) + "|" + yes(c.allowFontSmoothing) + yes(c.allowDesktopComposition);
         },
         "falsefalsefalsefalse|truefalse"},
        {"visual switches negated",
         {{"rdp.enableWallpaper", b(false)}, {"rdp.enableTheming", b(false)}, {"rdp.enableFontSmoothing", b(false)}},
         0,
         [](const rdpSettings& c) {
             // The same false in the entry comes out as true for the two disable fields and as
             // false for font smoothing, which is not inverted.
             return yes(c.disableWallpaper) + yes(c.disableThemes) + yes(c.allowFontSmoothing);
         },
         "truetruefalse"},
        {"auto profile",
         {{"rdp.performanceProfile", s("rdp.performanceProfileAuto")}},
         0,
         [](const rdpSettings& c) {
             // The two sevens belong to different fields, the performance flags and the connection
             // type, so a change to one must not be copied to the other.
             return std::to_string(c.performanceFlags) + "|" + std::to_string(c.connectionType) + "|" +
                    yes(c.networkAutoDetect);
         },
         "7|7|true"},
        {"3G profile",
         {{"rdp.performanceProfile", s("rdp.performanceProfile3G")}},
         0,
         [](const rdpSettings& c) {
             // The flags are compared in decimal: 15 is 0x0F, the four lowest bits.
             return std::to_string(c.performanceFlags) + "|" + std::to_string(c.connectionType);
         },
         "15|1"},
        {"LAN profile",
         {{"rdp.performanceProfile", s("rdp.performanceProfileLAN")}},
         0,
         [](const rdpSettings& c) {
             // 384 is 0x180, that is 0x100 | 0x80, with none of the low bits that the 3G profile
             // sets.
             return std::to_string(c.performanceFlags) + "|" + std::to_string(c.connectionType);
         },
         "384|6"},
        {"broadband profile",
         {{"rdp.performanceProfile", s("rdp.performanceProfileBroadband")}},
         0,
         [](const rdpSettings& c) {
             // Only bit 0x01 is left here. The custom row that follows builds its flags from
             // single switches instead: 0x80 | 0x01 | 0x20 is 161.
             return std::to_string(c.performanceFlags) + "|" + std::to_string(c.connectionType);
         },
         "1|4"},
        {"custom profile",
         {{"rdp.performanceProfile", s("rdp.performanceProfileCustom")},
          {"rdp.enableWallpaper", b(false)},
          {"rdp.enableCursorShadow", b(false)}},
         0,
         [](const rdpSettings& c) { return std::to_string(c.performanceFlags); },
         std::to_string(0x80 | 0x01 | 0x20)},
        {"RemoteFX over the 3G profile",
         {{"rdp.performanceProfile", s("rdp.performanceProfile3G")},
          {"rdp.enableRemoteFX", b(true)},
          {"rdp.colorDepth", n(16)}},
         0,
         [](const rdpSettings& c) {
             // RemoteFX overrides other choices of the entry: the 3G profile's flags drop from 15
             // to 0 and the colour depth rises from 16 to 32. The lone 1 among the words is
             // frameAcknowledge, which is a number.
             return std::to_string(c.performanceFlags) + "|" + yes(c.remoteFxCodec) + yes(c.bitmapCacheV3Enabled) +
                    yes(c.fastPathOutput) + std::to_string(c.frameAcknowledge) + yes(c.largePointer) + "|" +
                    std::to_string(c.colorDepth) + "|" + std::to_string(c.remoteFxCodecMode);
         },
         "0|truetruetrue1true|32|0"},
        {"RemoteFX image mode",
         {{"rdp.enableRemoteFX", b(true)}, {"rdp.RemoteFXMode", s("rdp.RemoteFXMode.image")}},
         0,
         [](const rdpSettings& c) { return std::to_string(c.remoteFxCodecMode); },
         "2"},
        {"NSCodec",
         {{"rdp.enableNSCodec", b(true)}},
         0,
         [](const rdpSettings& c) { return yes(c.nsCodec) + yes(c.bitmapCacheV3Enabled); },
         "truetrue"},
        {"graphics pipeline",
         {{"rdp.enableEGFX", b(true)}, {"rdp.colorDepth", n(16)}},
         0,
         [](const rdpSettings& c) {
             // The pipeline also raises the depth from 16 to 32, and it turns frame markers on
             // although the row passes no option bit for them.
             return yes(c.supportGraphicsPipeline) + yes(c.largePointer) + yes(c.frameMarkerCommandEnabled) + "|" +
                    std::to_string(c.colorDepth);
         },
         "truetruetrue|32"},
        {"compression",
         {{"rdp.compression", b(true)}},
         0,
         [](const rdpSettings& c) { return yes(c.compressionEnabled); },
         "true"},
        {"multi-monitor",
         {{"rdp.useMultimon", b(true)}},
         0,
         [](const rdpSettings& c) { return yes(c.useMultimon); },
         "true"},
        {"frame marker option",
         {},
         RDPSettingsMapping::kOptionFrameMarker,
         [](const rdpSettings& c) { return yes(c.frameMarkerCommandEnabled); },
         "true"},
        {"certificate checked by default",
         {},
         0,
         [](const rdpSettings& c) { return yes(c.ignoreCertificate); },
         "false"},
        {"ignore-certificate option",
         {},
         RDPSettingsMapping::kOptionIgnoreCertificate,
         [](const rdpSettings& c) { return yes(c.ignoreCertificate); },
         "true"},
        {"the entry overrides the option",
         {{"rdp.ignoreCert", b(false)}},
         RDPSettingsMapping::kOptionIgnoreCertificate,
         [](const rdpSettings& c) { return yes(c.ignoreCertificate); },
         "false"},
        {"the entry asks to ignore",
         {{"rdp.ignoreCert", b(true)}},
         0,
         [](const rdpSettings& c) { return yes(c.ignoreCertificate); },
         "true"},
        {"custom size",
         {{"rdp.desktopSizeProfile", s("rdp.desktopSizeProfileCustom")},
          {"rdp.desktopWidth", n(1600)},
          {"rdp.desktopHeight", n(900)}},
         0,
         [](const rdpSettings& c) { return std::to_string(c.desktopWidth) + "x" + std::to_string(c.desktopHeight); },
         "1600x900"},
        {"autofit without a view",
         {},
         0,
         [](const rdpSettings& c) {
             // Reads as width x height @ desktop scale / device scale; 0/0 is what an entry
             // without a scale profile gives.
             return std::to_string(c.desktopWidth) + "x" + std::to_string(c.desktopHeight) + "@" +
                    std::to_string(c.desktopScaleFactor) + "/" + std::to_string(c.deviceScaleFactor);
         },
         "1024x768@0/0"},
        {"scale profile 150",
         {{"rdp.desktopScaleProfile", s("rdp.desktopScaleProfile150")}},
         0,
         [](const rdpSettings& c) {
             // A fixed profile sets the desktop scale to its percentage, and the device scale
             // becomes 100 instead of 0.
             return std::to_string(c.desktopScaleFactor) + "/" + std::to_string(c.deviceScaleFactor);
         },
         "150/100"},
    };
    for (const Row& row : rows) {
        const rdpSettings core = mapped(row.values, row.options);
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the name
        // tells which row it was.
        EXPECT_EQ(row.field(core), row.expected) << row.name;
    }
}

TEST(RDPSettingsMapping, DesktopSizeFromTheViewAndScales) {
    struct Row {
        const char* name;
        const char* sizeProfile;
        const char* scaleProfile;
        // Stored as rdp.optimizeForRetina. With view 1000 x 700 and scales 1.5 and 2.0, false
        // gives 1500 x 1050 and true gives 2000 x 1400.
        bool retina;
        // In the order view width, view height, desktop scale, device scale. A view of 0 x 0 means
        // there is none, and 1024 x 768 takes its place.
        RDPDesktopSizeInputs inputs;
        int64_t width, height;
        // Percentages, where 0/0 means no scale is set. Enlarging the desktop and setting a scale
        // are separate: the retina autofit profile doubles 1280 x 800 to 2560 x 1600 and keeps
        // 0/0, while the fixed 125 profile leaves 800 x 600 alone and gives 125/100.
        int32_t desktopScale, deviceScale;
    };
    const Row rows[] = {
        {"retina autofit uses the device scale",
         "rdp.desktopSizeProfileAutofitRetina",
         nullptr,
         false,
         {1280, 800, 1.0, 2.0},
         2560,
         1600,
         0,
         0},
        {"autofit uses the desktop scale",
         "rdp.desktopSizeProfileAutofit",
         nullptr,
         false,
         {1000, 700, 1.5, 2.0},
         1500,
         1050,
         0,
         0},
        {"retina optimisation picks the device scale and sends it",
         "rdp.desktopSizeProfileAutofit",
         nullptr,
         true,
         {1000, 700, 1.5, 2.0},
         2000,
         1400,
         200,
         100},
        {"no view: 1024 x 768 times the scale",
         "rdp.desktopSizeProfileAutofit",
         nullptr,
         false,
         {0, 0, 1.0, 1.0},
         1024,
         768,
         0,
         0},
        {"auto scale with retina autofit",
         "rdp.desktopSizeProfileAutofit",
         "rdp.desktopScaleProfileAuto",
         true,
         {800, 600, 1.0, 2.0},
         1600,
         1200,
         200,
         100},
        {"auto scale without retina",
         "rdp.desktopSizeProfileAutofit",
         "rdp.desktopScaleProfileAuto",
         false,
         {800, 600, 1.0, 2.0},
         800,
         600,
         0,
         0},
        {"fixed 125",
         "rdp.desktopSizeProfileAutofit",
         "rdp.desktopScaleProfile125",
         false,
         {800, 600, 1.0, 1.0},
         800,
         600,
         125,
         100},
        {"full screen takes the entry's size",
         "rdp.desktopSizeProfileFullscreen",
         nullptr,
         false,
         {800, 600, 1.0, 1.0},
         1024,
         768,
         0,
         0},
    };
    for (const Row& row : rows) {
        KSmartPtr<RDPSettings> entry = rdpEntry();
        setText(entry.get(), "rdp.desktopSizeProfile", row.sizeProfile);
        // A null profile leaves the key untouched, which covers an entry where no scale was
        // chosen.
        if (row.scaleProfile)
            setText(entry.get(), "rdp.desktopScaleProfile", row.scaleProfile);
        // Written for false as well, so a row doesn't depend on the default of this key.
        entry->setBoolForKey(row.retina, KSTR("rdp.optimizeForRetina"));
        const RDPDesktopSize size = RDPSettingsMapping::desktopSizeAndScale(entry.get(), row.inputs);
        EXPECT_EQ(size.width, row.width) << row.name;
        EXPECT_EQ(size.height, row.height) << row.name;
        EXPECT_EQ(size.desktopScaleFactor, row.desktopScale) << row.name;
        EXPECT_EQ(size.deviceScaleFactor, row.deviceScale) << row.name;
    }
}

TEST(RDPSettingsMapping, UserNameSplit) {
    struct Row {
        // A name is split at its first backslash, and only if the domain is empty and there is
        // text on both sides. So "A\B\C" gives domain A and user B\C, "\alice" and "CORP\" stay
        // whole, and a given domain HOME leaves "CORP\alice" as it is.
        const char* user;
        const char* domain;
        const char* expectedUser;
        const char* expectedDomain;
    };
    const Row rows[] = {
        {"CORP\\alice", "", "alice", "CORP"}, {"\\alice", "", "\\alice", ""},
        {"CORP\\", "", "CORP\\", ""},         {"CORP\\alice", "HOME", "CORP\\alice", "HOME"},
        {"alice", "", "alice", ""},           {"", "", "", ""},
        {"A\\B\\C", "", "B\\C", "A"},
    };
    for (const Row& row : rows) {
        // The split rewrites both strings in place, so it works on copies and the row keeps its
        // input for the failure text.
        std::string user = row.user;
        std::string domain = row.domain;
        // User first, domain second: both are plain strings, so swapped arguments would still
        // compile.
        RDPConnection::splitUserName(user, domain);
        EXPECT_EQ(user, row.expectedUser) << row.user << " / " << row.domain;
        EXPECT_EQ(domain, row.expectedDomain) << row.user << " / " << row.domain;
    }
}
