/*
 * Builds settings forms for VNC, RDP, VUNE, SSH and cloud computer entries and compares them, as
 * lists of text lines, with the expected items in their expected order. A typical test creates an
 * entry, sets a few keys on it, has formOf turn its form into strings, and then checks the whole
 * list, a slice between two header lines, or the presence of single items. Forms also depend on
 * state outside the entry: the shared server list's credential storage and the global policy.
 * Tests that change this state put it back, because it outlives the single test.
 */
#include "forms/VLDesktopModel.h"

#include "FormLines.h"
#include "ServerListFixture.h"
#include "entries/RDPSettings.h"
#include "entries/RFBProtocol.h"
#include "entries/RFBSettings.h"
#include "entries/VLCommonCredential.h"
#include "entries/VLGlobalPolicy.h"
#include "entries/VLPSettings.h"
#include "forms/VLKeyStrings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace formlines;

namespace {

// The six lines that open the form of a directly reached entry, with the agent choice last. Tests
// copy this list and append to it, and two also rely on its length: the item after it has index 6,
// or index 5 once the agent choice is gone. Adding a line here shifts both.
const std::vector<std::string> kConnectionPart = {
    "H0 Connection @computer", "S Basic connection settings @computer", "name", "categories", "privacy.storeThumbnail",
    "agent.useAgentKind"};

// The shared server list's storage, with one common credential in it while the fixture lives.
class SharedCredential {
public:
    // Uses the shared list as it finds it and starts it only when it is not yet running. The flag
    // remembers which case applied, so that the destructor does not stop a list that was already
    // running before this object.
    SharedCredential() {
        list = VLServerList::sharedServerList();
        started = list && !list->isStarted();
        if (started) {
            // The storage goes into the temporary folder, so credentials and entries of the test
            // run do not mix with data kept elsewhere. Names, folder and URL are all set before
            // start().
            list->setUp(folder.kpath("data"), VLServerStorageNames::defaultNames(), nullptr, nullptr,
                        str("com.kestal.velmoralinux"), str("vl-l"), str("1.0"));
            // A loopback address, so this URL does not lead the list to another machine.
            list->setGSURL(str("http://127.0.0.1:9/"));
            list->start();
        }
        // The credential is created even without a list or storage, so uid() can be called on it
        // in either case. It is only found by a form when it was also added to the storage, hence
        // the test's assertion on the list.
        credential = kNew<VLCommonCredential>(nullptr);
        if (list && list->storage())
            list->storage()->commonCredentials()->addObject(credential);
    }
    // Takes the credential out first, while the storage is still there, and stops the list
    // afterwards. A list that was running before keeps running, without the extra credential.
    ~SharedCredential() {
        if (list && list->storage())
            list->storage()->commonCredentials()->removeObject(credential);
        // Its folder goes with this object: a list started here stops here.
        if (started)
            list->stop();
    }
    // Declared first and therefore destroyed last: members go in reverse order, after the
    // destructor's body, so the folder still exists while the list stops and the two pointers are
    // released.
    TemporaryDirectory folder;
    KSmartPtr<VLServerList> list;
    KSmartPtr<VLCommonCredential> credential;
    // True only when the constructor started the list itself; it decides whether the destructor
    // stops it.
    bool started = false;
};

}  // namespace

// Looks providers up by their kind string, including an unknown string and null, and then asks an
// entry for a form of a kind that has no builder.
TEST(VLDesktopModelTest, ProvidersAreFoundByKind) {
    struct Row {
        const char* kind;
        bool desktop;
    };
    // Desktop and Live share one provider class; the two mobile and TV kinds, an unknown kind and
    // null must not yield it.
    const Row rows[] = {{"settingsModelKind.Desktop", true},
                        {"settingsModelKind.Live", true},
                        {"settingsModelKind.tvOS", false},
                        {"settingsModelKind.iOS", false},
                        {"nonsense", false},
                        {nullptr, false}};
    for (const Row& row : rows) {
        KSmartPtr<VLCommonModel> provider = VLCommonModel::modelForKind(str(row.kind), nullptr);
        // A false row says only that no VLDesktopModel came back. Whether there is another
        // provider or none is left open, which is why the checks that call into the provider are
        // guarded.
        EXPECT_EQ(row.desktop, kQueryClass<VLDesktopModel>(provider) != nullptr) << (row.kind ? row.kind : "null");
        if (provider) {
            // A provider must answer to both type names, the builder's and the common model's,
            // whichever class it has.
            EXPECT_NE(nullptr, provider->queryClass(VLSettingsModel::builderTypeName));
            EXPECT_NE(nullptr, provider->queryClass(VLCommonModel_statics::typeNameVal));
        }
    }
    // Fresh providers each time.
    EXPECT_NE(VLCommonModel::modelForKind(KSTR("settingsModelKind.Desktop"), nullptr).get(),
              VLCommonModel::modelForKind(KSTR("settingsModelKind.Desktop"), nullptr).get());
    // A kind nobody builds gives an empty form, not null.
    KSmartPtr<RFBSettings> vnc = newEntryOfType<RFBSettings>("connectionTypeVNC", "Box", "box.lan");
    KSmartPtr<KArray> form = vnc->formModel(KSTR("settingsModelKind.Unknown"), nullptr);
    ASSERT_NE(nullptr, form.get());
    EXPECT_EQ(0u, form->count());
    EXPECT_FALSE(VLCommonModel::isLiveKind(nullptr));
    EXPECT_FALSE(VLCommonModel::isLiveKind(KSTR("settingsModelKind.Desktop")));
    // Being live is not tied to the one kind named Live: the Android variant counts too, while
    // null and Desktop do not.
    EXPECT_TRUE(VLCommonModel::isLiveKind(KSTR("settingsModelKind.AndroidLive")));
}

// Follows one VNC entry through three forms: the desktop form in full, the settings part of the
// live form, and the form when the connection goes through the cloud.
TEST(VLDesktopModelTest, VNCEntryForm) {
    KSmartPtr<RFBSettings> vnc = newEntryOfType<RFBSettings>("connectionTypeVNC", "Box", "box.lan");
    // The two values select different parts of the form: the security type brings apple.username
    // and apple.password, the server type the apple.* items under Settings.
    vnc->setSecurityType(RFBSecurityAppleDH);
    vnc->setServerType(KSTR("apple"));
    std::vector<std::string> expected = kConnectionPart;
    for (const char* element :
         {"address", "port", "multiline:notes 'Notes'", "H0 VNC", "H1 Authentication @authentication",
          "S VNC authentication scheme @authentication", "commonCredentialUID:commonCredentialUID 'Use credentials'",
          "securityType", "apple.username", "apple.password", "H0 SSH tunnel  @ssh", "sshServer:ssh.tunnelUID",
          "H1 Settings @settings", "serverType", "apple.encryptionMode", "apple.keyboardModeSendClipboard",
          "apple.qualityLevel", "apple.serverScalingEnabled", "hideLocalCursor"})
        expected.push_back(element);
    // Compares the complete list, so an extra, missing or moved item fails here, and not only a
    // wrong one.
    EXPECT_EQ(expected, formOf(vnc));

    // The live form differs only in the VNC settings.
    std::vector<std::string> live = formOf(vnc, "settingsModelKind.Live");
    // Four of the six desktop items remain: serverType and apple.encryptionMode are not offered in
    // the live form.
    EXPECT_EQ((std::vector<std::string>{"H1 Settings @settings", "apple.keyboardModeSendClipboard",
                                        "apple.qualityLevel", "apple.serverScalingEnabled", "hideLocalCursor"}),
              slice(live, "H1 Settings @settings", ""));

    // Through the cloud: no address and no tunnel; the computer ID closes the agent items.
    vnc->setUseAgentKind(KSTR("agent.useCloud"));
    std::vector<std::string> cloud = formOf(vnc);
    EXPECT_FALSE(contains(cloud, "address"));
    EXPECT_FALSE(contains(cloud, "sshServer:ssh.tunnelUID"));
    // Index 6, the first place after the shared opening lines, is where the direct form has its
    // address.
    EXPECT_EQ("string:agent.machineUID 'Computer ID'", cloud[kConnectionPart.size()]);
}

// Runs one entry per row to show that the credential items follow the security type, while hostOS
// follows the server type.
TEST(VLDesktopModelTest, VNCAuthenticationAndServerKinds) {
    struct Row {
        int32_t securityType;
        const char* serverType;
        std::vector<std::string> authentication;  // after "securityType"
        bool hostOS;
    };
    // The first and last rows have the same security type and the same credential item but differ
    // in hostOS, so that item must come from the server type.
    const Row rows[] = {
        {RFBSecurityVncAuth, "serverType.auto", {"vncPassword"}, true},
        {RFBSecurityNone, "x11vnc", {}, false},
        {RFBSecurityUltraMSLogonII, "ultra", {"ultra.username", "ultra.password"}, false},
        {RFBSecurityTLSPlain, "realvnc", {"plain.username", "plain.password"}, true},
        {RFBSecurityVncAuth, "serverType.vine", {"vncPassword"}, false},
    };
    for (const Row& row : rows) {
        // A new entry for each row, so that no key set for one row can influence the form of the
        // next.
        KSmartPtr<RFBSettings> vnc = newEntryOfType<RFBSettings>("connectionTypeVNC", "Box", "box.lan");
        vnc->setSecurityType(row.securityType);
        vnc->setServerType(KSTR(row.serverType));
        std::vector<std::string> form = formOf(vnc);
        // The slice contains its start line but not its end line, so the expected list begins with
        // securityType itself. For RFBSecurityNone it is that single line, with no credential
        // items before the tunnel header.
        std::vector<std::string> expected = {"securityType"};
        expected.insert(expected.end(), row.authentication.begin(), row.authentication.end());
        EXPECT_EQ(expected, slice(form, "securityType", "H0 SSH tunnel  @ssh")) << row.serverType;
        EXPECT_EQ(row.hostOS, contains(form, "hostOS")) << row.serverType;
        EXPECT_TRUE(contains(form, "generic.preferredEncodings")) << row.serverType;
    }
}

// An entry that refers to a stored common credential must not ask for its own login data. Checked
// for VNC, RDP and VUNE entries, each of which uses different keys.
TEST(VLDesktopModelTest, ACommonCredentialInUseReplacesTheCredentialKeys) {
    SharedCredential shared;
    ASSERT_NE(nullptr, shared.list.get());
    KSmartPtr<RFBSettings> vnc = newEntryOfType<RFBSettings>("connectionTypeVNC", "Box", "box.lan");
    // With this type the form would normally ask for vncPassword, so its absence below is due to
    // the common credential. The later check with an unknown UID confirms it by bringing the item
    // back.
    vnc->setSecurityType(RFBSecurityVncAuth);
    vnc->setValueForKey(shared.credential->uid(), KSTR("commonCredentialUID"));
    std::vector<std::string> form = formOf(vnc);
    // The choice of the security type disappears as well, not just the password.
    EXPECT_FALSE(contains(form, "securityType"));
    EXPECT_FALSE(contains(form, "vncPassword"));
    // A UID the storage does not hold counts as none.
    vnc->setValueForKey(KSTR("0000-NOT-STORED"), KSTR("commonCredentialUID"));
    EXPECT_TRUE(contains(formOf(vnc), "vncPassword"));

    KSmartPtr<RDPSettings> rdp = newEntryOfType<RDPSettings>("connectionTypeRDP", "Office", "pc.lan");
    rdp->setValueForKey(shared.credential->uid(), KSTR("commonCredentialUID"));
    EXPECT_FALSE(contains(formOf(rdp), "rdp.username"));
    KSmartPtr<VLPSettings> vlp = newEntryOfType<VLPSettings>("connectionTypeVLP", "Mac", "mac.lan");
    vlp->setValueForKey(shared.credential->uid(), KSTR("commonCredentialUID"));
    EXPECT_FALSE(contains(formOf(vlp), "vlp.authType"));
}

// Checks the beginning and the end of a fresh RDP entry's form, and then how the SSH tunnel and
// the RD gateway exclude each other.
TEST(VLDesktopModelTest, RDPEntryForm) {
    KSmartPtr<RDPSettings> rdp = newEntryOfType<RDPSettings>("connectionTypeRDP", "Office", "pc.lan");
    std::vector<std::string> form = formOf(rdp);
    std::vector<std::string> expected = kConnectionPart;
    for (const char* element :
         {"address", "rdp.port", "multiline:notes 'Notes'", "H0 RDP", "H1 Authentication @authentication",
          "S RDP authentication parameters @authentication",
          "commonCredentialUID:commonCredentialUID 'Use credentials'", "rdp.username", "rdp.password", "rdp.domain",
          "H1 Gateway @rdg", "S Select either SSH tunnel or RD gateway @rdg", "sshServer:ssh.tunnelUID",
          "rdGatewayUID:rdpTsg.UID", "H1 Settings @settings"})
        expected.push_back(element);
    // Stops the test if the form is too short, since the next line takes an iterator
    // expected.size() places, here 21, past the beginning.
    ASSERT_GE(form.size(), expected.size());
    EXPECT_EQ(expected, std::vector<std::string>(form.begin(), form.begin() + static_cast<long>(expected.size())));
    EXPECT_EQ(
        (std::vector<std::string>{"H1 Startup @startup", "rdp.alternateShell", "rdp.shellWorkingDirectory", "hint"}),
        slice(form, "H1 Startup @startup", ""));
    // The first two are conditional RDP items, absent from a fresh entry;
    // RDPSectionsFollowTheirSwitches sets the values with which they appear. The cursor item
    // belongs to the VNC and VUNE forms.
    EXPECT_FALSE(contains(form, "rdp.enableWallpaper"));
    EXPECT_FALSE(contains(form, "rdp.RemoteFXMode"));
    EXPECT_FALSE(contains(form, "hideLocalCursor"));

    // A gateway locks the tunnel chooser, a tunnel the gateway chooser; no hints either way.
    rdp->setBoolForKey(true, KSTR("rdp.tsgEnabled"));
    form = formOf(rdp);
    EXPECT_TRUE(contains(form, "sshServer:ssh.tunnelUID disabled"));
    EXPECT_TRUE(contains(form, "rdGatewayUID:rdpTsg.UID"));
    // The gateway is switched off before the tunnel is set, so that only one of the two locks is
    // in effect at a time.
    rdp->setBoolForKey(false, KSTR("rdp.tsgEnabled"));
    rdp->setValueForKey(KSTR("TUNNEL-UID"), KSTR("ssh.tunnelUID"));
    form = formOf(rdp);
    EXPECT_TRUE(contains(form, "sshServer:ssh.tunnelUID"));
    EXPECT_TRUE(contains(form, "rdGatewayUID:rdpTsg.UID disabled"));
    // Element 0 of the slice is the disabled chooser itself. The Settings header directly after
    // it, as element 1, shows that no hint was put in between.
    EXPECT_EQ(slice(form, "rdGatewayUID:rdpTsg.UID disabled", "").at(1), "H1 Settings @settings");
}

// Sets the custom profiles, RemoteFX and the custom folder together, then checks that their
// dependent items stand directly within the right sections.
TEST(VLDesktopModelTest, RDPSectionsFollowTheirSwitches) {
    KSmartPtr<RDPSettings> rdp = newEntryOfType<RDPSettings>("connectionTypeRDP", "Office", "pc.lan");
    rdp->setValueForKey(KSTR("rdp.desktopSizeProfileCustom"), KSTR("rdp.desktopSizeProfile"));
    rdp->setValueForKey(KSTR("rdp.performanceProfileCustom"), KSTR("rdp.performanceProfile"));
    rdp->setBoolForKey(true, KSTR("rdp.enableRemoteFX"));
    rdp->setValueForKey(KSTR("rdp.redirectDisksMode.customFolder"), KSTR("rdp.redirectFilesMode"));
    std::vector<std::string> form = formOf(rdp);
    // The custom size profile is followed by width and height, and the custom folder mode by the
    // folder item, which closes the section.
    EXPECT_EQ((std::vector<std::string>{"H1 Settings @settings", "rdp.desktopSizeProfile", "rdp.desktopWidth",
                                        "rdp.desktopHeight", "rdp.desktopScaleProfile", "hint", "rdp.consoleSession",
                                        "rdp.redirectSound", "rdp.redirectSoundRecording", "rdp.redirectPrinters",
                                        "rdp.redirectFilesMode", "rdp.redirectDisksCustomFolder"}),
              slice(form, "H1 Settings @settings", "H1 Performance @performance"));
    EXPECT_EQ((std::vector<std::string>{"H1 Performance @performance",
                                        "S Settings which affect the performance of your RDP connection @performance",
                                        "rdp.performanceProfile", "rdp.compression", "rdp.colorDepth",
                                        "rdp.enableWallpaper", "rdp.enableFullWindowDrag", "rdp.enableMenuAnimations",
                                        "rdp.enableTheming", "rdp.enableCursorShadow", "rdp.enableCursorSettings",
                                        "rdp.enableFontSmoothing", "rdp.enableDesktopComposition", "rdp.enableNSCodec",
                                        "rdp.enableRemoteFX", "rdp.RemoteFXMode", "rdp.enableEGFX",
                                        "bool:rdp.optimizeForRetina 'Optimize for Retina displays'", "hint"}),
              slice(form, "H1 Performance @performance", "H1 Startup @startup"));
    // Several monitors override the size choice: the profile and the width go away although the
    // custom profile is still set, while the scale stays. The switch itself is not offered in the
    // form.
    rdp->setBoolForKey(true, KSTR("rdp.useMultimon"));
    form = formOf(rdp);
    EXPECT_FALSE(contains(form, "rdp.desktopSizeProfile"));
    EXPECT_FALSE(contains(form, "rdp.desktopWidth"));
    EXPECT_FALSE(contains(form, "rdp.useMultimon"));
    EXPECT_TRUE(contains(form, "rdp.desktopScaleProfile"));
}

// Checks the VUNE form for direct and local agent use and for two authentication types, then the
// much shorter form of an SSH entry.
TEST(VLDesktopModelTest, VUNEAndSSHEntryForms) {
    KSmartPtr<VLPSettings> vlp = newEntryOfType<VLPSettings>("connectionTypeVLP", "Mac", "mac.lan");
    std::vector<std::string> form = formOf(vlp);
    std::vector<std::string> expected = kConnectionPart;
    for (const char* element :
         {"address", "vlp.port", "select:vlp.protocol 'Protocol'", "multiline:notes 'Notes'", "H0 VUNE ^entry",
          "H1 Authentication ^entry @authentication", "S VUNE authentication scheme @authentication",
          "commonCredentialUID:commonCredentialUID 'Use credentials'", "vlp.authType"})
        expected.push_back(element);
    ASSERT_GE(form.size(), expected.size());
    EXPECT_EQ(expected, std::vector<std::string>(form.begin(), form.begin() + static_cast<long>(expected.size())));
    EXPECT_EQ((std::vector<std::string>{"H1 Settings ^entry @settings", "vlp.qualityLevel",
                                        "bool:vlp.enableSound 'Enable remote sound'", "vlp.keyboardMode",
                                        "hideLocalCursor", "alwaysShowCursor"}),
              slice(form, "H1 Settings ^entry @settings", ""));

    // Type 5 asks for a secret alone, type 6 for a user name as well. Both store it under
    // vlp.password, so only the title, Access code or Password, tells the user which one is meant.
    vlp->setIntForKey(5, KSTR("vlp.authType"));
    form = formOf(vlp);
    EXPECT_EQ((std::vector<std::string>{"vlp.authType", "password:vlp.password 'Access code'"}),
              slice(form, "vlp.authType", "H1 Settings ^entry @settings"));
    vlp->setIntForKey(6, KSTR("vlp.authType"));
    EXPECT_EQ((std::vector<std::string>{"vlp.authType", "vlp.username", "password:vlp.password 'Password'"}),
              slice(formOf(vlp), "vlp.authType", "H1 Settings ^entry @settings"));

    vlp->setUseAgentKind(KSTR("agent.useLocal"));
    form = formOf(vlp);
    // With the local agent, agent.port takes the place of vlp.port and the protocol choice is
    // dropped; address and notes stay. The slice starts at the last of the shared opening lines.
    EXPECT_EQ((std::vector<std::string>{"agent.useAgentKind", "address", "agent.port", "multiline:notes 'Notes'"}),
              slice(form, "agent.useAgentKind", "H0 VUNE ^entry"));
    EXPECT_TRUE(contains(formOf(vlp, "settingsModelKind.Live"), "alwaysShowCursor"));

    KSmartPtr<RFBServerSettings> ssh = newEntryOfType<RFBServerSettings>("connectionTypeSSH", "Shell", "sh.lan");
    // Reuses the variable for the complete SSH form: the six shared lines and the address, without
    // port, notes or authentication.
    expected = kConnectionPart;
    expected.push_back("address");
    EXPECT_EQ(expected, formOf(ssh));
}

// Switching the cloud off in the policy removes the agent choice from the form of an entry that
// was not changed itself.
TEST(VLDesktopModelTest, TheGlobalPolicyRemovesTheAgentItems) {
    KSmartPtr<VLGlobalPolicy> policy = VLGlobalPolicy::sharedInstance();
    ASSERT_NE(nullptr, policy.get());
    const bool before = policy->cloudEnabled();
    policy->setCloudEnabled(false);
    KSmartPtr<RFBSettings> vnc = newEntryOfType<RFBSettings>("connectionTypeVNC", "Box", "box.lan");
    std::vector<std::string> form = formOf(vnc);
    // Put back as soon as the form has been turned into text, because the policy object is shared
    // with the other tests. The strings already taken do not change with it.
    policy->setCloudEnabled(before);
    EXPECT_FALSE(contains(form, "agent.useAgentKind"));
    // The agent choice was the last of the six opening lines, so without it the address moves up
    // from index 6 to 5.
    EXPECT_EQ("address", form.at(5));
}

// Calls the section builders directly and without an entry, all into one array, so the order of
// the calls is the order of the expected lines.
TEST(VLDesktopModelTest, SectionBuilders) {
    KSmartPtr<KMutableArray> form = KMutableArray::array();
    VLFormProvider::addSSHTunnelSection(nullptr, form, true, false, true);
    VLFormProvider::addSSHTunnelSection(nullptr, form, true, false, false);
    VLFormProvider::addRDGatewaySection(nullptr, form, true, true, true);
    VLFormProvider::addComputerIDItem(form, true);
    // The two tunnel calls differ only in their last flag, and only the first one adds a hint. The
    // gateway call, with all flags set, adds a header, the disabled chooser and a hint, giving
    // seven lines in total with the computer ID.
    EXPECT_EQ((std::vector<std::string>{"sshServer:ssh.tunnelUID disabled", "hint", "sshServer:ssh.tunnelUID disabled",
                                        "H0 RD gateway", "rdGatewayUID:rdpTsg.UID disabled", "hint",
                                        "string:agent.machineUID 'Computer ID' disabled"}),
              lines(form));
    // Index 1 is the hint of the first tunnel call, right behind its chooser. A hint carries its
    // text under the id key, where other items have the key of their setting.
    KDictionary* hint = kQueryClass<KDictionary>(form->objectPointerAtIndex(1));
    EXPECT_EQ("You can only use SSH tunnel if the RD gateway is disabled.", textOf(hint->objectForKey(KSTR("id"))));
}

// Covers the resolution choice without a display list, with a matching display, and with a display
// number beyond the end of the list.
TEST(VLDesktopModelTest, DisplayResolutionChoice) {
    KSmartPtr<VLPSettings> vlp = newEntryOfType<VLPSettings>("connectionTypeVLP", "Mac", "mac.lan");
    // Makes one entry of a display list from its ID and sizes. Mode IDs start again at 1 in each
    // entry, so 1920 x 1080 gets 1 and 1024 x 768 gets 2 below; no sizes give an empty modes
    // array.
    auto withModes = [](uint32_t id, std::vector<std::pair<int32_t, int32_t>> sizes) {
        KSmartPtr<KMutableDictionary> entry = KMutableDictionary::mutableDictionary();
        entry->setObjectForKey(KNumber::numberWithUnsignedInt(id), KSTR("displayId"));
        KSmartPtr<KMutableArray> modes = KMutableArray::array();
        int32_t modeID = 1;
        for (auto size : sizes) {
            KSmartPtr<KMutableDictionary> mode = KMutableDictionary::mutableDictionary();
            mode->setObjectForKey(KNumber::numberWithInt(size.first), KSTR("width"));
            mode->setObjectForKey(KNumber::numberWithInt(size.second), KSTR("height"));
            mode->setObjectForKey(KNumber::numberWithInt(modeID++), KSTR("modeId"));
            modes->addObject(mode);
        }
        entry->setObjectForKey(modes, KSTR("modes"));
        return KSmartPtr<KObject>(entry);
    };
    // Each call fills a new array, so the item asked for is at index 0. The entry is captured by
    // reference, and a list set on it later is seen by the next call.
    auto choice = [&](const char* key) {
        KSmartPtr<KMutableArray> form = KMutableArray::array();
        VLFormProvider::addDisplayResolutionSelect(KSTR(key), vlp, form);
        // Returned in a smart pointer because the array that holds the item goes away at the end
        // of the call.
        return KSmartPtr<KDictionary>(kQueryClass<KDictionary>(form->objectPointerAtIndex(0)));
    };
    // No list: an empty choice with the plain title.
    KSmartPtr<KDictionary> item = choice("vlp.display0ModeID");
    EXPECT_EQ("Display resolution", textOf(item->objectForKey(KSTR("localizedTitle"))));
    EXPECT_EQ(0u, kQueryClass<KArray>(item->objectForKey(KSTR("values")))->count());

    // Entry 0 of the list stands for all displays; display 1 is entry 2.
    vlp->setDisplayList(
        arr({withModes(0, {}), withModes(1, {{1280, 720}}), withModes(2, {{1920, 1080}, {1024, 768}})}));
    item = choice("vlp.display1ModeID");
    // Keys count displays from 0 and titles from 1, so display1 is shown as Display 2.
    EXPECT_EQ("Display 2 resolution", textOf(item->objectForKey(KSTR("localizedTitle"))));
    EXPECT_EQ("vlp.display1ModeID", textOf(item->objectForKey(KSTR("id"))));
    // Two values show that entry 2 was used; entry 1 has just one mode and would give 1. The
    // friendly values must match the values in number.
    EXPECT_EQ(2u, kQueryClass<KArray>(item->objectForKey(KSTR("values")))->count());
    EXPECT_EQ(2u, kQueryClass<KArray>(item->objectForKey(KSTR("friendlyValues")))->count());
    // Display 5 would need entry 6 of a list that has three, and gets an empty choice instead.
    EXPECT_EQ(0u, kQueryClass<KArray>(choice("vlp.display5ModeID")->objectForKey(KSTR("values")))->count());
}

// Gives these tests a suite name of their own while taking the server list and the machine()
// helper from the fixture.
class VLDesktopModelCloudTest : public ServerListFixture {};

// A cloud computer can offer several connections, so its form has one common part and then a group
// for each kind of connection that has settings here.
TEST_F(VLDesktopModelCloudTest, CloudComputerForm) {
    KSmartPtr<VLCloudSettings> computer = VLCloudSettings::cloudSettingsWithServerInfo(
        machine("M7", "Lab", {{"connectionTypeVNC", 5900}, {"connectionTypeSSH", 22}, {"connectionTypeVLP", 5850}}),
        list);
    ASSERT_NE(nullptr, computer.get());
    std::vector<std::string> form = formOf(computer);
    // The common part has its own Computer header, and the notes stand there once instead of in
    // each group.
    std::vector<std::string> expected = {"H0 Computer @computer",
                                         "S Basic computer parameters @computer",
                                         "name",
                                         "categories",
                                         "privacy.storeThumbnail",
                                         "multiline:notes 'Notes'",
                                         "H0 VNC ^connectionTypeVNC",
                                         "H1 Authentication ^connectionTypeVNC @authentication",
                                         "S VNC/Screen Sharing authentication scheme @authentication",
                                         "commonCredentialUID:commonCredentialUID 'Use credentials'",
                                         "securityType"};
    ASSERT_GE(form.size(), expected.size());
    EXPECT_EQ(expected, std::vector<std::string>(form.begin(), form.begin() + static_cast<long>(expected.size())));
    // The VNC group is bound to the VNC connection, the VUNE group to the VUNE one; SSH adds nothing.
    EXPECT_TRUE(contains(form, "H1 Settings ^connectionTypeVNC @settings"));
    EXPECT_TRUE(contains(form, "H0 VUNE ^connectionTypeVLP"));
    // The last item of the VUNE settings also ends the whole form, so nothing follows that group.
    EXPECT_EQ("alwaysShowCursor", form.back());
    // How the machine is reached is not the user's choice here, so the address, port, agent and
    // tunnel items must be missing.
    for (const char* absent : {"address", "port", "agent.useAgentKind", "sshServer:ssh.tunnelUID"})
        EXPECT_FALSE(contains(form, absent)) << absent;

    KSmartPtr<VLCloudSettings> rdpOnly =
        VLCloudSettings::cloudSettingsWithServerInfo(machine("M8", "Desk", {{"connectionTypeRDP", 3389}}), list);
    form = formOf(rdpOnly);
    EXPECT_TRUE(contains(form, "H1 Performance ^connectionTypeRDP @performance"));
    EXPECT_TRUE(contains(form, "H1 Startup @startup"));
    // The RDP group keeps its performance and startup sections but loses the gateway section,
    // which a direct RDP entry has together with the tunnel chooser.
    EXPECT_FALSE(contains(form, "H1 Gateway @rdg"));
}
