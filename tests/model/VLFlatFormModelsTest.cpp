// The kiosk, mobile and TV form providers: flat forms of level-0 headers without icons.
#include "FormLines.h"
#include "ServerListFixture.h"
#include "entries/RDPSettings.h"
#include "entries/RFBProtocol.h"
#include "entries/RFBSettings.h"
#include "entries/VLPSettings.h"
#include "forms/VLKioskModel.h"
#include "forms/VLMobileModel.h"
#include "forms/VLTVModel.h"

#include <gtest/gtest.h>

using namespace formlines;

namespace {

// Turns a list of option names into the dictionary that the form builders take as their options.
// Each name maps to the true number, and an empty list gives an empty dictionary. It is filled as
// a mutable dictionary and handed out through the read-only base type.
KSmartPtr<KDictionary> options(std::initializer_list<const char*> keys) {
    KSmartPtr<KMutableDictionary> dictionary = KMutableDictionary::mutableDictionary();
    for (const char* key : keys)
        dictionary->setObjectForKey(KNumber::trueNumber(), KSTR(key));
    return dictionary;
}

}  // namespace

// Looks up each kind string with no options and checks which provider class answers. The static
// type is the common VLCommonModel, so queryClass with the class name tells the providers apart:
// it returns non-null just for names the object answers to.
TEST(VLFlatFormModelsTest, ProvidersOfTheKinds) {
    struct Row {
        const char* kind;
        const char* provider;
    };
    const Row rows[] = {
        {"settingsModelKind.iOSVNCKiosk", VLKioskModel_statics::typeNameVal},
        {"settingsModelKind.WinRDPKiosk", VLKioskModel_statics::typeNameVal},
        {"settingsModelKind.AndroidKiosk", VLKioskModel_statics::typeNameVal},
        {"settingsModelKind.iOS", VLMobileModel_statics::typeNameVal},
        {"settingsModelKind.AndroidLive", VLMobileModel_statics::typeNameVal},
        {"settingsModelKind.tvOS", VLTVModel_statics::typeNameVal},
    };
    for (const Row& row : rows) {
        KSmartPtr<VLCommonModel> provider = VLCommonModel::modelForKind(KSTR(row.kind), nullptr);
        // This has to be an ASSERT, because the two checks after it dereference the provider. The
        // kind is printed since the row is not visible in the failure otherwise.
        ASSERT_NE(nullptr, provider.get()) << row.kind;
        EXPECT_NE(nullptr, provider->queryClass(row.provider)) << row.kind;
        // Besides its own class name, each provider must answer to the builder type name,
        // whichever of the three classes it is.
        EXPECT_NE(nullptr, provider->queryClass(VLSettingsModel::builderTypeName)) << row.kind;
    }
}

// One kiosk form carries the fields of both protocols, so the tests build it from a VNC entry and
// from an RDP entry and expect the same opening sections. The optional parts are then switched on
// to see which lines they add.
TEST(VLFlatFormModelsTest, KioskFormHoldsVNCAndRDPTogether) {
    KSmartPtr<RFBSettings> vnc = newEntryOfType<RFBSettings>("connectionTypeVNC", "Box", "box.lan");
    // Even with this security type set, the first authentication section expected below holds just
    // the securityType line. No user name or password line may appear between it and the SSH
    // section.
    vnc->setSecurityType(RFBSecurityTLSPlain);
    std::vector<std::string> form = formOf(vnc, "settingsModelKind.iOSVNCKiosk");
    // The first thirteen lines fix the order of the sections. "H0 Authentication" occurs twice on
    // purpose: the first belongs to the VNC part and holds securityType, the second follows
    // rdp.port and holds domain, user name and password. Anything that searches the form by this
    // header finds the VNC one first.
    EXPECT_EQ((std::vector<std::string>{"H0 Connection", "address", "port", "H0 Authentication", "securityType",
                                        "H0 SSH tunnel", "bool:ssh.useTunnel 'Use SSH tunnel'", "rdp.port",
                                        "H0 Authentication", "rdp.domain", "rdp.username", "rdp.password",
                                        "H0 RDP settings"}),
              std::vector<std::string>(form.begin(), form.begin() + 13));
    // These two lines are specific to the Android kiosk: the loop further down requires both of
    // them in the AndroidKiosk form.
    EXPECT_FALSE(contains(form, "kiosk.keepWIFI"));
    EXPECT_FALSE(contains(form, "kiosk.longTapForDrag"));
    EXPECT_EQ("kiosk.hideMouseCursor", form.back());

    // While the tunnel switch was off, the form went straight from the switch to rdp.port. With it
    // on and public key authentication chosen, six more lines must appear between the two.
    vnc->setBoolForKey(true, KSTR("ssh.useTunnel"));
    vnc->setValueForKey(KSTR("ssh.tunnelAuthType.publickey"), KSTR("ssh.tunnelAuthType"));
    vnc->setBoolForKey(true, KSTR("kiosk.fitAndLockScreen"));
    form = formOf(vnc, "settingsModelKind.AndroidKiosk");
    // As the expected lists show, slice keeps its start line and leaves out its end line. So the
    // switch is part of the result and rdp.port is not.
    EXPECT_EQ((std::vector<std::string>{"bool:ssh.useTunnel 'Use SSH tunnel'", "ssh.tunnelHost", "ssh.tunnelPort",
                                        "ssh.tunnelUsername", "ssh.tunnelAuthType", "ssh.tunnelPrivateKeyPathContent",
                                        "ssh.tunnelPublicKeyPassphrase"}),
              slice(form, "bool:ssh.useTunnel 'Use SSH tunnel'", "rdp.port"));
    for (const char* android :
         {"droid.keyboardType", "kiosk.droidImmersiveMode", "kiosk.keepWIFI", "kiosk.longTapForDrag"})
        EXPECT_TRUE(contains(form, android)) << android;

    KSmartPtr<RDPSettings> rdp = newEntryOfType<RDPSettings>("connectionTypeRDP", "Office", "pc.lan");
    // The entry is now an RDP one, yet the first authentication section is still the one with
    // securityType. The layout of the kiosk form follows the kind and not the protocol of the
    // entry.
    form = formOf(rdp, "settingsModelKind.WinRDPKiosk");
    EXPECT_EQ((std::vector<std::string>{"H0 Authentication", "securityType"}),
              slice(form, "H0 Authentication", "H0 SSH tunnel"));
}

// Covers the full mobile form of an entry, the form without the category line, and the reduced
// form that is embedded as a submodel. An RDP entry then fixes where the keyboard and tunnel
// sections sit.
TEST(VLFlatFormModelsTest, MobileEntryForms) {
    KSmartPtr<RFBSettings> vnc = newEntryOfType<RFBSettings>("connectionTypeVNC", "Box", "box.lan");
    std::vector<std::string> form = formOf(vnc, "settingsModelKind.iOS");
    EXPECT_EQ((std::vector<std::string>{"H0 Common", "name", "categories", "privacy.storeThumbnail", "H0 Connection",
                                        "address", "port", "H0 Authentication"}),
              std::vector<std::string>(form.begin(), form.begin() + 8));
    EXPECT_FALSE(contains(form, "agent.useAgentKind"));
    // Counting back from end() pins the notes as the closing section, however many protocol lines
    // come before them.
    EXPECT_EQ((std::vector<std::string>{"H0 Notes (optional)", "multiline:notes"}),
              std::vector<std::string>(form.end() - 2, form.end()));
    // The form built without options has the "categories" line among its first eight, so its
    // absence here is the effect of the option alone.
    EXPECT_FALSE(
        contains(formOf(vnc, "settingsModelKind.iOS", options({"kRFBServerSettingsModelOption_HideCategorySelector"})),
                 "categories"));

    KSmartPtr<VLPSettings> vlp = newEntryOfType<VLPSettings>("connectionTypeVLP", "Mac", "mac.lan");
    // With this value in vlp.authType the password line gets its own title. The mobile form writes
    // 'Access code' and the TV form 'Access Code', and since the lines are compared as exact text,
    // the two spellings must not be unified in one place only.
    vlp->setIntForKey(5, KSTR("vlp.authType"));
    // The OnlySubmodel option leaves out what the surrounding form already shows. The result
    // starts directly at the authentication section, without the port and without the closing
    // notes. The cloud form tested at the end of this file passes the same option to its
    // submodels.
    form = formOf(vlp, "settingsModelKind.Android", options({"kRFBServerSettingsModelOption_OnlySubmodel"}));
    EXPECT_EQ("H0 Authentication", form.front());
    EXPECT_FALSE(contains(form, "vlp.port"));
    EXPECT_FALSE(contains(form, "multiline:notes"));
    EXPECT_TRUE(contains(form, "password:vlp.password 'Access code'"));

    KSmartPtr<RDPSettings> rdp = newEntryOfType<RDPSettings>("connectionTypeRDP", "Office", "pc.lan");
    rdp->setValueForKey(KSTR("vnc.keyboardModeKeysyms"), KSTR("rdp.keyboardMode"));
    form = formOf(rdp, "settingsModelKind.Android");
    // The slice runs over two sections, up to the gateway header. It therefore also checks that
    // the tunnel section comes directly after the keyboard section, with nothing between them.
    EXPECT_EQ((std::vector<std::string>{"H0 Keyboard", "rdp.keyboardMode", "serverKeyboardLayout", "droid.keyboardType",
                                        "H0 SSH tunnel  @ssh", "sshServer:ssh.tunnelUID"}),
              slice(form, "H0 Keyboard", "H0 RD gateway"));
}

// The live kinds give the form shown during a session: a leading section of action buttons, then
// the settings of the connection. Buttons beyond Disconnect appear when an option asks for them.
TEST(VLFlatFormModelsTest, MobileLiveForms) {
    KSmartPtr<RFBSettings> vnc = newEntryOfType<RFBSettings>("connectionTypeVNC", "Box", "box.lan");
    std::vector<std::string> form = formOf(vnc, "settingsModelKind.iOSLive");
    // The action section has a header with an empty title, which is why its line reads "H0 " with
    // a trailing space.
    EXPECT_EQ((std::vector<std::string>{"H0 ", "button:disconnect 'Disconnect' destructive", "H0 VNC settings"}),
              std::vector<std::string>(form.begin(), form.begin() + 3));
    // The options name showConnInfo first, but the zoom button must come first in the form. The
    // builder sets the order of the buttons, not the caller. The range starts at 2 to pass over
    // the empty header and the Disconnect button.
    form = formOf(vnc, "settingsModelKind.iOSLive", options({"showConnInfo", "zoom11"}));
    EXPECT_EQ((std::vector<std::string>{"button:zoom11 'Zoom to 1:1'", "button:showConnInfo 'Show connection info'",
                                        "H0 VNC settings"}),
              std::vector<std::string>(form.begin() + 2, form.begin() + 5));
    EXPECT_EQ("kVLAppSettingMouseScrollSensitivity", form.back());

    KSmartPtr<VLPSettings> vlp = newEntryOfType<VLPSettings>("connectionTypeVLP", "Mac", "mac.lan");
    // Builds one record of a display list. A display without modes still gets a "modes" key with
    // an empty array, so the case under test is an empty list and not a missing key.
    auto displayWithModes = [](uint32_t id, bool withModes) {
        KSmartPtr<KMutableDictionary> entry = KMutableDictionary::mutableDictionary();
        entry->setObjectForKey(KNumber::numberWithUnsignedInt(id), KSTR("displayId"));
        KSmartPtr<KMutableArray> modes = KMutableArray::array();
        if (withModes) {
            KSmartPtr<KMutableDictionary> mode = KMutableDictionary::mutableDictionary();
            mode->setObjectForKey(KNumber::numberWithInt(1920), KSTR("width"));
            mode->setObjectForKey(KNumber::numberWithInt(1080), KSTR("height"));
            mode->setObjectForKey(KNumber::numberWithInt(3), KSTR("modeId"));
            modes->addObject(mode);
        }
        entry->setObjectForKey(modes, KSTR("modes"));
        return KSmartPtr<KObject>(entry);
    };
    // Three displays go in and two resolution selectors come out: the one with id 0 has no modes
    // and gets no selector. For the other two, the setting key counts from 0 and the visible title
    // from 1, so vlp.display0ModeID is labelled 'Display 1 resolution'.
    vlp->setDisplayList(arr({displayWithModes(0, false), displayWithModes(1, true), displayWithModes(2, true)}));
    form = formOf(vlp, "settingsModelKind.AndroidLive");
    EXPECT_EQ((std::vector<std::string>{"H0 Connection", "vlp.activeDisplayID",
                                        "select:vlp.display0ModeID 'Display 1 resolution'",
                                        "select:vlp.display1ModeID 'Display 2 resolution'", "vlp.qualityLevel"}),
              slice(form, "H0 Connection", "vlp.keyboardMode"));
    EXPECT_EQ("alwaysShowCursor", form.back());
}

// The TV form has no section of common fields in front: the name stands inside the connection
// section, and the category line is missing without an option having to hide it.
TEST(VLFlatFormModelsTest, TVEntryForms) {
    KSmartPtr<RFBSettings> vnc = newEntryOfType<RFBSettings>("connectionTypeVNC", "Box", "box.lan");
    // With the cloud agent kind chosen, the expected lines show a disabled computer ID between the
    // agent choice and the port, and no address line.
    vnc->setUseAgentKind(KSTR("agent.useCloud"));
    std::vector<std::string> form = formOf(vnc, "settingsModelKind.tvOS");
    EXPECT_EQ((std::vector<std::string>{"H0 Connection", "name", "agent.useAgentKind",
                                        "string:agent.machineUID 'Computer ID' disabled", "port"}),
              std::vector<std::string>(form.begin(), form.begin() + 5));
    EXPECT_FALSE(contains(form, "categories"));

    KSmartPtr<VLPSettings> vlp = newEntryOfType<VLPSettings>("connectionTypeVLP", "Mac", "mac.lan");
    vlp->setIntForKey(5, KSTR("vlp.authType"));
    form = formOf(vlp, "settingsModelKind.tvOS");
    EXPECT_EQ((std::vector<std::string>{"vlp.authType", "password:vlp.password 'Access Code'", "vlp.qualityLevel"}),
              slice(form, "vlp.authType", "bool:vlp.enableScaling 'Server scaling'"));

    KSmartPtr<RDPSettings> rdp = newEntryOfType<RDPSettings>("connectionTypeRDP", "Office", "pc.lan");
    // With the gateway enabled, the tunnel chooser must be disabled and followed by a hint, while
    // the gateway chooser stays usable. The custom rows of the next test check the lock in the
    // other direction.
    rdp->setBoolForKey(true, KSTR("rdp.tsgEnabled"));
    form = formOf(rdp, "settingsModelKind.tvOS");
    EXPECT_EQ((std::vector<std::string>{"H0 SSH tunnel  @ssh", "sshServer:ssh.tunnelUID disabled", "hint",
                                        "H0 RD gateway", "rdGatewayUID:rdpTsg.UID"}),
              slice(form, "H0 SSH tunnel  @ssh", "H0 Advanced"));
    EXPECT_FALSE(contains(form, "commonCredentialUID:commonCredentialUID 'Use credentials'"));
}

// The RDP sections that the mobile and TV entry forms have in common: the desktop with its
// hint, the performance switches of the custom profile, and the tunnel and gateway choosers that
// lock each other, each with its header and hint.
TEST(VLFlatFormModelsTest, MobileAndTVShareTheRDPDesktopPerformanceAndPathSections) {
    struct Row {
        const char* kind;
        // Selects the custom desktop size and performance profiles and also a chosen SSH tunnel,
        // so one flag drives the differences in all three sections.
        bool custom;
        // The wording is kept per row because the mobile kinds write "Desktop scale" and the TV
        // kind "Desktop Scale", and the comparison is exact.
        const char* desktopHint;
    };
    const Row rows[] = {
        {"settingsModelKind.iOS", false,
         "Note: Autofit and Desktop scale are only available on non-server Windows editions starting from Windows "
         "8.1."},
        {"settingsModelKind.Android", true,
         "Note: Autofit and Desktop scale are only available on non-server Windows editions starting from Windows "
         "8.1."},
        {"settingsModelKind.tvOS", false,
         "Note: Autofit and Desktop Scale are only available on non-server Windows editions starting from Windows "
         "8.1."},
        {"settingsModelKind.tvOS", true,
         "Note: Autofit and Desktop Scale are only available on non-server Windows editions starting from Windows "
         "8.1."},
    };
    for (const Row& row : rows) {
        // tvOS occurs in two rows, so the kind alone would not tell which of them failed.
        SCOPED_TRACE(std::string(row.kind) + (row.custom ? " custom" : ""));
        KSmartPtr<RDPSettings> rdp = newEntryOfType<RDPSettings>("connectionTypeRDP", "Office", "pc.lan");
        std::vector<std::string> desktop = {"H0 Desktop", "rdp.desktopSizeProfile", "rdp.desktopScaleProfile", "hint"};
        std::vector<std::string> performance = {"H0 Performance", "rdp.performanceProfile", "rdp.compression",
                                                "rdp.colorDepth", "rdp.enableEGFX"};
        if (row.custom) {
            rdp->setValueForKey(KSTR("rdp.desktopSizeProfileCustom"), KSTR("rdp.desktopSizeProfile"));
            rdp->setValueForKey(KSTR("rdp.performanceProfileCustom"), KSTR("rdp.performanceProfile"));
            rdp->setValueForKey(KSTR("ssh-1"), KSTR("ssh.tunnelUID"));
            // The size fields go after the size profile and before the scale profile. The desktop
            // section grows from four lines to six, with the hint still last.
            desktop.insert(desktop.begin() + 2, {"rdp.desktopWidth", "rdp.desktopHeight"});
            // Inserting at end() - 1 places the eleven switches of the custom profile before
            // rdp.enableEGFX, which stays the last line. The section then has 5 + 11 = 16 lines.
            performance.insert(performance.end() - 1,
                               {"rdp.enableWallpaper", "rdp.enableFullWindowDrag", "rdp.enableMenuAnimations",
                                "rdp.enableTheming", "rdp.enableCursorShadow", "rdp.enableCursorSettings",
                                "rdp.enableFontSmoothing", "rdp.enableDesktopComposition", "rdp.enableNSCodec",
                                "rdp.enableRemoteFX", "rdp.RemoteFXMode"});
        }
        // The elements are kept next to their text lines because the lines reduce a hint to the
        // word "hint". Its wording has to be read from the element itself.
        KSmartPtr<KArray> elements = rdp->formModel(KSTR(row.kind), nullptr);
        std::vector<std::string> form = lines(elements, rdp);
        EXPECT_EQ(desktop, slice(form, "H0 Desktop", "H0 Performance"));
        EXPECT_EQ(performance, slice(form, "H0 Performance", "H0 Audio"));
        std::vector<std::string> paths = {"H0 SSH tunnel  @ssh", "sshServer:ssh.tunnelUID", "H0 RD gateway",
                                          "rdGatewayUID:rdpTsg.UID"};
        if (row.custom) {
            // A chosen tunnel locks the gateway, so the gateway line is the one marked disabled,
            // and the hint follows it.
            paths.back() += " disabled";
            paths.push_back("hint");
        }
        EXPECT_EQ(paths, slice(form, "H0 SSH tunnel  @ssh", "H0 Advanced"));
        const auto desktopAt = std::find(form.begin(), form.end(), "H0 Desktop");
        ASSERT_NE(desktopAt, form.end());
        // The hint is the last line of the desktop section, so its index is the header's position
        // plus 3 for a plain row and plus 5 for a custom one. Using it on the elements relies on
        // lines giving one text line per element, in the same order.
        const uint64_t hintAt = static_cast<uint64_t>(desktopAt - form.begin()) + desktop.size() - 1;
        KDictionary* hint = kQueryClass<KDictionary>(elements->objectPointerAtIndex(hintAt));
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(row.desktopHint, textOf(hint->objectForKey(KSTR("value"))));
    }
}

class VLFlatFormModelsCloudTest : public ServerListFixture {};

TEST_F(VLFlatFormModelsCloudTest, MobileCloudFormHasASubmodelPerConnection) {
    // The computer offers VNC on 5900 and VLP on 5850, and an SSH connection is added by hand
    // below. The form must give one submodel line for each of the three, in this order. The SSH
    // line comes without a title.
    KSmartPtr<VLCloudSettings> computer = VLCloudSettings::cloudSettingsWithServerInfo(
        machine("M9", "Lab", {{"connectionTypeVNC", 5900}, {"connectionTypeVLP", 5850}}), list);
    ASSERT_NE(nullptr, computer.get());
    // A connection of a type without a title of its own.
    computer->connections()->addObject(kNew<VLServerInfoConnection>(KSTR("connectionTypeSSH"), 22));
    KSmartPtr<KArray> form = computer->formModel(KSTR("settingsModelKind.iOS"), nullptr);
    std::vector<std::string> text = lines(form);
    EXPECT_EQ(
        (std::vector<std::string>{"H0 Common", "name", "categories", "privacy.storeThumbnail", "H0 Connection",
                                  "submodel:subsettingsVNC 'VNC settings'", "submodel:subsettingsVUNE 'VUNE settings'",
                                  "submodel:subsettingsSSH", "H0 Notes (optional)", "multiline:notes"}),
        text);
    // Index 5 is the first submodel: four lines of the common section and the connection header
    // come before it.
    KDictionary* vnc = kQueryClass<KDictionary>(form->objectPointerAtIndex(5));
    // The smart pointer holds a reference to the options while the raw pointer taken from it is in
    // use.
    KSmartPtr<KObject> submodelOptions = vnc->objectForKey(KSTR("modelOptions"));
    KDictionary* submodel = kQueryClass<KDictionary>(submodelOptions);
    ASSERT_NE(nullptr, submodel);
    EXPECT_NE(nullptr, submodel->objectForKey(KSTR("kRFBServerSettingsModelOption_OnlySubmodel")).get());
    EXPECT_NE(nullptr, kQueryClass<RFBServerSettings>(vnc->objectForKey(KSTR("value"))));
    // The kiosk and TV layouts build nothing for a cloud computer.
    EXPECT_EQ(0u, computer->formModel(KSTR("settingsModelKind.tvOS"), nullptr)->count());
}
