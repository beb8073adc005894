// The network scanners and the stored groups as the server list and the settings editor see
// them: the defaults and validation of each kind, what setting a value changes, the texts, the
// forms, the computers listed from what was found, and which stored entries a group probes.
#include "serverlist/VLNetScannerLocal.h"
#include "KNetScannerServer.h"
#include "KNetScannerService.h"
#include "KNetScannerSubnet.h"
#include "KNetScannerUnion.h"
#include "ServerListFixture.h"
#include "application/KAppSettings.h"
#include "core/KNumber.h"
#include "core/KRunLoop.h"
#include "entries/VLSettingsModelValidateError.h"
#include "serverlist/VLNetScannerStored.h"

#include <chrono>
#include <string>
#include <vector>

// The statics stand before the class and outside the unnamed namespace because the base clause of
// FinishCounter already names FinishCounter_statics::typeNameVal.
K_CLASS_STATICS(FinishCounter);

namespace {

// Takes raw pointers, which callers often draw with get() from temporary smart pointers. Those
// temporaries live until the end of the calling full expression, so the pointers hold while the
// array is filled. The order of the list is kept, which matters where two arrays are paired by
// position.
KSmartPtr<KMutableArray> arrayOf(std::initializer_list<KObject*> objects) {
    KSmartPtr<KMutableArray> array = KMutableArray::array();
    for (KObject* object : objects)
        array->addObject(object);
    return array;
}

// Registered in a scanner's finishObservers. It counts instead of setting a flag, so a test can
// tell one finish from two.
class FinishCounter : public KInherits<KObject, FinishCounter_statics::typeNameVal> {
public:
    void finished(VLNetScanner*) { ++finishes; }
    int finishes = 0;
};

// The settings carry nothing but the kind, so any other value a test reads back was put there by
// the scanner itself or by a later setValueForKey. List and UID stay null unless the test is about
// stored entries or the UID.
KSmartPtr<VLNetScannerLocal> localScanner(const char* kind, VLServerList* list = nullptr, const char* uid = nullptr) {
    KSmartPtr<KMutableDictionary> settings = KMutableDictionary::mutableDictionary();
    settings->setObjectForKey(str(kind), KSTR("kNetScannerType"));
    return kNew<VLNetScannerLocal>(settings, list, str(uid));
}

// Flattens validation errors to "key:message" in the order reported, so one vector comparison
// checks keys, messages, order and count. A null array gives an empty vector, the same as no
// errors.
std::vector<std::string> errorKeys(KArray* errors) {
    std::vector<std::string> keys;
    for (uint64_t i = 0; errors && i < errors->count(); ++i) {
        VLSettingsModelValidateError* error =
            kQueryClass<VLSettingsModelValidateError>(errors->objectPointerAtIndex(i));
        keys.push_back(text(error->key()) + ":" + text(error->message()));
    }
    return keys;
}

// The key strings and section header texts of a form, in order.
std::vector<std::string> formLines(KArray* form) {
    std::vector<std::string> lines;
    for (uint64_t i = 0; form && i < form->count(); ++i) {
        KObject* item = form->objectPointerAtIndex(i);
        // A form mixes two sorts of items: a bare string is the line itself, a dictionary becomes
        // its type followed by a text. An item of neither class adds no line.
        if (KString* key = kQueryClass<KString>(item)) {
            lines.push_back(key->UTF8String());
        } else if (KDictionary* dictionary = kQueryClass<KDictionary>(item)) {
            KSmartPtr<KString> type = dictionary->stringForKey(KSTR("type"));
            KSmartPtr<KString> value = dictionary->stringForKey(KSTR("value"));
            KSmartPtr<KString> id = dictionary->stringForKey(KSTR("id"));
            // The value wins and the id is used only when there is no value. A dictionary with
            // type "sectionHeader" and value "Settings" becomes "sectionHeader Settings".
            lines.push_back(text(type) + " " + text(value ? value : id));
        }
    }
    return lines;
}

// Keeps a missing form apart from a form without a message: the first gives "(none)", the second
// its type followed by "|(null)".
std::string formText(VLNetScannerForm* form) {
    return form ? text(form->formType()) + "|" + text(form->message()) : "(none)";
}

// Holds the application-wide value of one key for the length of a test. The destructor writes it
// back even when an ASSERT leaves the test early, so a changed switch does not reach the tests
// that run afterwards.
class AppSetting {
public:
    explicit AppSetting(const char* key) : m_key(str(key)) {
        m_settings = KAppSettings::defaultSettings();
        // Null when the key has no value. The destructor then writes null back, which is also how
        // a test clears the setting.
        m_saved = m_settings ? m_settings->objectForKey(m_key) : nullptr;
    }
    ~AppSetting() {
        if (m_settings)
            m_settings->setObjectForKey(m_saved, m_key);
    }
    void set(KObject* value) { m_settings->setObjectForKey(value, m_key); }
    KSmartPtr<KObject> value() { return m_settings->objectForKey(m_key); }

private:
    KSmartPtr<KString> m_key;
    KSmartPtr<KAppSettings> m_settings;
    KSmartPtr<KObject> m_saved;
};

}  // namespace

// Each scanner is validated as created, with no address entered. Kinds that need an address must
// therefore report it, while Bonjour and the local network must validate without errors.
TEST(VLNetScannerLocalTest, EachKindGetsItsDefaultsAndValidation) {
    struct Case {
        const char* kind;
        std::vector<const char*> present;
        // Keys that must have no value at all. For an address this means the user has to enter it;
        // for Bonjour it means that the port and protocol options do not apply.
        std::vector<const char*> absent;
        std::vector<std::string> errors;
    };
    // The errors are compared as ordered vectors, so a network range must report its start before
    // its end.
    const Case cases[] = {
        {"kNetScannerTypeNetworkNetmask",
         {"kNetScannerSubnetIPMask", "kNetScannerSubnetMaskBits", "kNetScannerSubnetScanRFB",
          "kNetScannerSubnetRDPPort", "kNetScannerSubnetSSHPort"},
         {"kNetScannerSubnetIP"},
         {"kNetScannerSubnetIPMask:kNetScannerErrorIPMask"}},
        {"kNetScannerTypeNetworkRange",
         {"kNetScannerSubnetIPStart", "kNetScannerSubnetIPEnd"},
         {"kNetScannerSubnetIPMask"},
         {"kNetScannerSubnetIPStart:kNetScannerErrorIPStart", "kNetScannerSubnetIPEnd:kNetScannerErrorIPEnd"}},
        {"kNetScannerTypeNetworkAddress", {"kNetScannerSubnetIP"}, {}, {"kNetScannerSubnetIP:kNetScannerErrorIP"}},
        {"kNetScannerTypeBonjour",
         {},
         {"kNetScannerSubnetScanRFB", "kNetScannerSubnetRFBPort", "kNetScannerSubnetScanSSH"},
         {}},
        {"kNetScannerTypeLocalNetwork", {"kNetScannerSubnetScanRDP"}, {"kNetScannerSubnetIP"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        KSmartPtr<VLNetScannerLocal> scanner = localScanner(c.kind);
        for (const char* key : c.present)
            EXPECT_TRUE(scanner->valueForKey(str(key))) << key;
        for (const char* key : c.absent)
            EXPECT_FALSE(scanner->valueForKey(str(key))) << key;
        EXPECT_EQ(c.errors, errorKeys(scanner->validate()));
        EXPECT_EQ(1, scanner->group());
        EXPECT_EQ(std::string(c.kind), text(scanner->scannerType()));
    }
    // The loop above only checks that the defaults exist; here their values are pinned. 5900, 3389
    // and 22 are the usual ports of VNC, RDP and SSH.
    KSmartPtr<VLNetScannerLocal> netmask = localScanner("kNetScannerTypeNetworkNetmask");
    EXPECT_EQ(24, netmask->intForKey(KSTR("kNetScannerSubnetMaskBits")));
    EXPECT_EQ(5900, netmask->intForKey(KSTR("kNetScannerSubnetRFBPort")));
    EXPECT_EQ(3389, netmask->intForKey(KSTR("kNetScannerSubnetRDPPort")));
    EXPECT_EQ(22, netmask->intForKey(KSTR("kNetScannerSubnetSSHPort")));
    EXPECT_TRUE(netmask->boolForKey(KSTR("kNetScannerSubnetScanSSH")));
}

TEST(VLNetScannerLocalTest, MaskBitsOutsideEightToThirtyTwoAreReported) {
    struct Case {
        KSmartPtr<KObject> bits;
        bool reported;
    };
    // Both limits are tried from either side: 7 and 33 are reported, 8 and 32 are accepted. The
    // text "24" would be in range as a number but is reported too, because the value has to be a
    // number object.
    const Case cases[] = {{KNumber::numberWithInt(7), true},
                          {KNumber::numberWithInt(8), false},
                          {KNumber::numberWithInt(32), false},
                          {KNumber::numberWithInt(33), true},
                          {KSTR("24"), true}};
    for (const Case& c : cases) {
        KSmartPtr<VLNetScannerLocal> scanner = localScanner("kNetScannerTypeNetworkNetmask");
        // A fresh netmask scanner also reports its missing address. Filling that in first leaves
        // the mask bits as the only possible source of an error.
        scanner->setValueForKey(KSTR("10.1.2.0"), KSTR("kNetScannerSubnetIPMask"));
        scanner->setValueForKey(c.bits, KSTR("kNetScannerSubnetMaskBits"));
        EXPECT_EQ(c.reported ? std::vector<std::string>{"kNetScannerSubnetMaskBits:kNetScannerErrorMaskBits"}
                             : std::vector<std::string>{},
                  errorKeys(scanner->validate()))
            << text(c.bits->description());
    }
}

TEST(VLNetScannerLocalTest, NearbyScannerHasItsOwnUIDAndMirrorsTheLANSwitch) {
    // Declared before the scanners because they read and write this application setting; the guard
    // puts the former value back when the test ends.
    AppSetting useLAN("kNetScannerUnifiedUseLAN");
    // With no stored value the scanner has to fall back to its own default, which the check below
    // expects to be on.
    useLAN.set(nullptr);
    KSmartPtr<VLNetScannerLocal> nearby = localScanner("kNetScannerTypeUnified", nullptr, "GIVEN-UID");
    // The UID passed in is ignored: the nearby scanner has one fixed UID, whatever its creator
    // asks for.
    EXPECT_EQ("__unifiedScanner__", text(nearby->uid()));
    EXPECT_TRUE(nearby->boolForKey(KSTR("kNetScannerUnifiedUseLAN")));
    EXPECT_TRUE(nearby->canRefresh());

    // The switch is written through to the application settings. Later scanners of this kind
    // depend on that, since they are created without a value of their own.
    EXPECT_EQ(0, nearby->setValueForKey(KNumber::numberWithBool(false), KSTR("kNetScannerUnifiedUseLAN")));
    KNumber* stored = kQueryClass<KNumber>(useLAN.value().get());
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->boolValue());
    // Its settings hold only the kind, so the false read here can only have come through the
    // application setting. With the LAN switch off there is also nothing to refresh.
    KSmartPtr<VLNetScannerLocal> next = localScanner("kNetScannerTypeUnified");
    EXPECT_FALSE(next->boolForKey(KSTR("kNetScannerUnifiedUseLAN")));
    EXPECT_FALSE(next->canRefresh());
    EXPECT_EQ((std::vector<std::string>{"sectionHeader Settings", "bool kNetScannerUnifiedUseLAN"}),
              formLines(next->formModel(KSTR("kNetScannerModelMainParams"), nullptr)));

    // The copy does not share the settings.
    KSmartPtr<VLNetScannerLocal> copy = kQueryClass<VLNetScannerLocal>(next->copy().get());
    ASSERT_TRUE(copy);
    // Equality goes by content: the copy is a separate object with a separate settings dictionary,
    // and still compares equal.
    EXPECT_TRUE(copy->isEqual(next));
    copy->scannerSettings()->objectForKey(KSTR("kNetScannerType"));
    EXPECT_NE(copy->scannerSettings().get(), next->scannerSettings().get());
}

TEST(VLNetScannerLocalTest, SettingValuesKeepsTheDefaultsAndTheInterfaceFlag) {
    // Built by hand because localScanner sets only the kind. The unavailable flag starts as true,
    // so the test can see which changes keep it and which clear it.
    KSmartPtr<KMutableDictionary> settings = KMutableDictionary::mutableDictionary();
    settings->setObjectForKey(KSTR("kNetScannerTypeLocalNetwork"), KSTR("kNetScannerType"));
    settings->setObjectForKey(KSTR("velmora-none0"), KSTR("kNetScannerSubnetIface"));
    settings->setObjectForKey(KNumber::numberWithBool(true), KSTR("kNetScannerSubnetIfaceUnavailable"));
    KSmartPtr<VLNetScannerLocal> scanner = kNew<VLNetScannerLocal>(settings, nullptr, nullptr);

    // The same name changes nothing.
    EXPECT_EQ(0, scanner->setValueForKey(KSTR("velmora-none0"), KSTR("kNetScannerSubnetIface")));
    EXPECT_TRUE(scanner->boolForKey(KSTR("kNetScannerSubnetIfaceUnavailable")));
    // Another name is stored with its friendly name (for an interface that is not there, the name
    // itself) and clears the flag.
    EXPECT_EQ(0, scanner->setValueForKey(KSTR("velmora-none1"), KSTR("kNetScannerSubnetIface")));
    EXPECT_EQ("velmora-none1", text(scanner->stringForKey(KSTR("kNetScannerSubnetIface"))));
    EXPECT_FALSE(scanner->valueForKey(KSTR("kNetScannerSubnetIfaceUnavailable")));
    EXPECT_EQ("velmora-none1", text(scanner->stringForKey(KSTR("kNetScannerSubnetIfaceFriendlyName"))));
    // A removed port comes back as its default.
    EXPECT_EQ(0, scanner->setValueForKey(nullptr, KSTR("kNetScannerSubnetRFBPort")));
    EXPECT_EQ(5900, scanner->intForKey(KSTR("kNetScannerSubnetRFBPort")));
    // An interface that does not exist: no sweep, unavailable, and it says so.
    EXPECT_FALSE(scanner->isAvailable());
    EXPECT_FALSE(scanner->frameworkScanner());
    // The flag was cleared when the name changed, so it is set again by the lookups just above.
    // Those calls must come first, because the flag records their result.
    EXPECT_TRUE(scanner->boolForKey(KSTR("kNetScannerSubnetIfaceUnavailable")));
    EXPECT_EQ("Local Network - velmora-none1", text(scanner->displayName()));
    EXPECT_EQ("velmora-none1 (unavailable)", text(scanner->parametersDescription()));
    EXPECT_EQ("kNetScannerFormMessage|The network interface is unavailable.",
              formText(scanner->emptyListForm(KSTR("abc"), 0)));
    // The UID is not known in advance, so the expected text is built from the scanner's own.
    EXPECT_EQ("VLNetScanner: kNetScannerTypeLocalNetwork iface velmora-none1 UID " + text(scanner->uid()),
              text(scanner->description()));
    // No interface at all.
    EXPECT_EQ(0, scanner->setValueForKey(nullptr, KSTR("kNetScannerSubnetIface")));
    EXPECT_FALSE(scanner->valueForKey(KSTR("kNetScannerSubnetIface")));
}

TEST(VLNetScannerLocalTest, SettingAValueStopsARunningSweepAndTellsItFinished) {
    KSmartPtr<VLNetScannerLocal> scanner = localScanner("kNetScannerTypeNetworkAddress");
    KSmartPtr<FinishCounter> counter = kNew<FinishCounter>();
    // Added before the start, so that a finish at any later moment is counted.
    scanner->finishObservers.add(counter.get(), &FinishCounter::finished);
    // A port of loopback nobody listens on: the sweep runs for a moment.
    scanner->setValueForKey(KSTR("127.0.0.1"), KSTR("kNetScannerSubnetIP"));
    scanner->setValueForKey(KNumber::numberWithInt(9), KSTR("kNetScannerSubnetRFBPort"));
    scanner->setValueForKey(KNumber::numberWithBool(false), KSTR("kNetScannerSubnetScanRDP"));
    scanner->start();
    ASSERT_TRUE(scanner->frameworkScanner());
    // The sweep of a single loopback address may be over before the next value is set. This
    // remembers which case it was: a sweep still running must report exactly 1 finish when it is
    // stopped, one already over must add none.
    const bool running = scanner->isScanning();
    EXPECT_EQ(0, scanner->setValueForKey(KSTR("127.0.0.2"), KSTR("kNetScannerSubnetIP")));
    // Checked with no turn of the run loop in between, so the sweep has to be stopped inside
    // setValueForKey itself and not some time later.
    EXPECT_FALSE(scanner->isScanning());
    EXPECT_EQ(running ? 1 : 0, counter->finishes);
    EXPECT_EQ("127.0.0.2", text(scanner->parametersDescription()));
    scanner->invalidate();
}

TEST(VLNetScannerLocalTest, TextsAndFormsOfEachKind) {
    // Up to two values are set before the texts are read; a null key means there is nothing to
    // set. The second value is an object and not a string because the mask bits must be a number.
    struct Case {
        const char* kind;
        const char* key1;
        const char* value1;
        const char* key2;
        KSmartPtr<KObject> value2;
        const char* display;
        const char* parameters;
        std::vector<std::string> form;
    };
    // The options shared by the kinds that sweep addresses. They follow the kind's own lines under
    // a second header.
    const std::vector<std::string> additional = {"kNetScannerSubnetScanRFB", "kNetScannerSubnetRFBPort",
                                                 "kNetScannerSubnetScanRDP", "kNetScannerSubnetRDPPort",
                                                 "kNetScannerSubnetScanSSH", "kNetScannerSubnetSSHPort"};
    // Wraps a kind's own lines in the two headers and the shared options. For the unknown kind,
    // one line of its own becomes 1 + 1 + 1 + 6 = 9 lines.
    auto withAdditional = [&](std::vector<std::string> main) {
        std::vector<std::string> lines = {"sectionHeader Scanner settings"};
        lines.insert(lines.end(), main.begin(), main.end());
        lines.push_back("sectionHeader Scan parameters");
        lines.insert(lines.end(), additional.begin(), additional.end());
        return lines;
    };
    const Case cases[] = {
        {"kNetScannerTypeBonjour",
         nullptr,
         nullptr,
         nullptr,
         nullptr,
         "Bonjour",
         "",
         {"sectionHeader Scanner settings", "kNetScannerType"}},
        {"kNetScannerTypeNetworkRange", "kNetScannerSubnetIPStart", "10.9.0.1", "kNetScannerSubnetIPEnd",
         KSTR("10.9.0.20"), "Network Range", "10.9.0.1 - 10.9.0.20",
         withAdditional({"kNetScannerType", "kNetScannerSubnetIPStart", "kNetScannerSubnetIPEnd"})},
        {"kNetScannerTypeNetworkNetmask", "kNetScannerSubnetIPMask", "10.9.0.0", "kNetScannerSubnetMaskBits",
         KNumber::numberWithInt(16), "Network Netmask", "10.9.0.0/16",
         withAdditional({"kNetScannerType", "kNetScannerSubnetIPMask", "kNetScannerSubnetMaskBits"})},
        {"kNetScannerTypeNetworkAddress", "kNetScannerSubnetIP", "10.9.0.3", nullptr, nullptr, "Network Address",
         "10.9.0.3", withAdditional({"kNetScannerType", "kNetScannerSubnetIP"})},
        {"velmoraUnknownKind", nullptr, nullptr, nullptr, nullptr, "velmoraUnknownKind", "",
         withAdditional({"kNetScannerType"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        KSmartPtr<VLNetScannerLocal> scanner = localScanner(c.kind);
        if (c.key1)
            scanner->setValueForKey(str(c.value1), str(c.key1));
        if (c.key2)
            scanner->setValueForKey(c.value2, str(c.key2));
        // A kind without a known title shows its raw type string, which is what the last case
        // checks.
        EXPECT_EQ(c.display, text(scanner->displayName()));
        EXPECT_EQ(c.parameters, text(scanner->parametersDescription()));
        EXPECT_EQ(c.form, formLines(scanner->formModel(KSTR("kNetScannerModel"), nullptr)));
        // A model name the scanner does not know gives no lines, whatever the kind.
        EXPECT_TRUE(formLines(scanner->formModel(KSTR("velmoraOtherForm"), nullptr)).empty());
    }
    // An unknown kind still has a title and a form, so it can be shown and edited, but no
    // framework scanner is made for it and it counts as unavailable.
    KSmartPtr<VLNetScannerLocal> unknown = localScanner("velmoraUnknownKind");
    EXPECT_FALSE(unknown->isAvailable());
    EXPECT_FALSE(unknown->frameworkScanner());
    KSmartPtr<VLNetScannerLocal> bonjour = localScanner("kNetScannerTypeBonjour");
    // Bonjour has no sweep to repeat. In the next check the second argument is 0, so the search
    // text "abc" is not mentioned and the kind's own message appears.
    EXPECT_FALSE(bonjour->canRefresh());
    EXPECT_EQ("kNetScannerFormMessage|No bonjour computers have been found.",
              formText(bonjour->emptyListForm(KSTR("abc"), 0)));
    // With a non-zero second argument the message quotes the search text. That text contains "%1"
    // here, which must come through literally and not be taken for a placeholder.
    KSmartPtr<VLNetScannerLocal> range = localScanner("kNetScannerTypeNetworkRange");
    EXPECT_EQ("kNetScannerFormMessage|We did not find computers matching 'x%1'.",
              formText(range->emptyListForm(KSTR("x%1"), 4)));
    EXPECT_EQ("kNetScannerFormMessage|No computers were found.", formText(range->emptyListForm(KSTR(""), 0)));
    EXPECT_EQ("Torvane Cloud", text(VLNetScanner::titleForScannerType(KSTR("kNetScannerTypeInet"))));
    EXPECT_EQ("Nearby Computers", text(VLNetScanner::titleForScannerType(KSTR("kNetScannerTypeUnified"))));
}

TEST(VLNetScannerLocalTest, ScannersAreMadeFromTheirSettings) {
    // The factory picks the class by kNetScannerType. The two arrays pair by position, objects
    // first and keys second: "G-1" belongs to the category UID and "Office" to the category name.
    KSmartPtr<VLNetScanner> stored = VLNetScanner::scannerWithSettings(
        KDictionary::dictionaryWithObjectsForKeys(
            arrayOf({KSTR("kNetScannerTypeStored").get(), KSTR("G-1").get(), KSTR("Office").get()}).get(),
            arrayOf({KSTR("kNetScannerType").get(), KSTR("kNetScannerStoredCategoryUID").get(),
                     KSTR("kNetScannerStoredCategoryName").get()})
                .get()),
        nullptr);
    ASSERT_TRUE(kQueryClass<VLNetScannerStored>(stored.get()));
    EXPECT_EQ("G-1", text(stored->uid()));
    EXPECT_EQ("Office", text(stored->title()));
    KSmartPtr<VLNetScanner> nearby = VLNetScanner::scannerWithType(KSTR("kNetScannerTypeUnified"), nullptr);
    ASSERT_TRUE(kQueryClass<VLNetScannerLocal>(nearby.get()));
    EXPECT_EQ("__unifiedScanner__", text(nearby->uid()));
    // Settings that name no type give null, not a scanner of some default kind, so callers have to
    // check the result.
    EXPECT_FALSE(VLNetScanner::scannerWithSettings(KMutableDictionary::mutableDictionary(), nullptr));
}

// For tests that need a real server list: the fixture supplies list, and save() to put entries
// into it.
class VLNetScannerLocalListTest : public ServerListFixture {};

TEST_F(VLNetScannerLocalListTest, FoundComputersAreListedOncePerConnectionAndKeepTheirUIDs) {
    KSmartPtr<VLNetScannerLocal> scanner = localScanner("kNetScannerTypeBonjour", list);
    // Three computers with different numbers of usable connections: this one has VNC and RDP and
    // gives two entries, the next gives one, and the last, with SSH only, still gives one entry
    // but without a connection. Together that is 2 + 1 + 1 = 4.
    KSmartPtr<VLServerInfo> both = found("both.local.", "connectionTypeVNC", 5900);
    both->addConnection(KSTR("connectionTypeRDP"), 3389);
    KSmartPtr<VLServerInfo> one = found("one.local.", "connectionTypeVNC", 5901);
    KSmartPtr<VLServerInfo> none = kNew<VLServerInfo>(KSTR("none"), KSTR("none.local."));
    none->addConnection(KSTR("connectionTypeSSH"), 22);
    scanner->foundServers()->addObjectsFromArray(arrayOf({both.get(), one.get(), none.get()}).get());
    // servers() returns a cached array. Whoever changes foundServers directly has to set this
    // mark, or the old array would be returned again.
    scanner->setServersChanged(true);

    KSmartPtr<KArray> servers = scanner->servers();
    ASSERT_EQ(4u, servers->count());
    auto nameAt = [&](KArray* array, uint64_t i) {
        return text(kQueryClass<VLCommonSettings>(array->objectPointerAtIndex(i))->stringForKey(KSTR("name")));
    };
    auto uidAt = [&](KArray* array, uint64_t i) {
        return text(kQueryClass<VLCommonSettings>(array->objectPointerAtIndex(i))->stringForKey(KSTR("serverUid")));
    };
    EXPECT_NE(nameAt(servers, 0), nameAt(servers, 1));  // protocol tags tell the two apart
    EXPECT_EQ("one.local.", nameAt(servers, 2));
    EXPECT_FALSE(kQueryClass<VLCommonSettings>(servers->objectPointerAtIndex(3))->scannedServerInfoConnection());
    EXPECT_EQ(servers.get(), scanner->servers().get());  // cached until the found computers change
    EXPECT_TRUE(scanner->hasServers());

    // A new delivery with the same computers: the same UIDs, except for the one without connection.
    const std::vector<std::string> before = {uidAt(servers, 0), uidAt(servers, 1), uidAt(servers, 2)};
    scanner->foundServers()->removeAllObjects();
    // The order is reversed on purpose and one.local. is described anew. Its entry moves from
    // index 2 to 0 and the pair from 0 and 1 to 1 and 2, so UIDs that still match must follow the
    // computer and its connection, not the position.
    scanner->foundServers()->addObjectsFromArray(
        arrayOf({found("one.local.", "connectionTypeVNC", 5901).get(), both.get()}).get());
    scanner->setServersChanged(true);
    KSmartPtr<KArray> again = scanner->servers();
    ASSERT_EQ(3u, again->count());
    // Comparing pointers is meaningful because the test still holds the first array, so its
    // address cannot have been reused.
    EXPECT_NE(servers.get(), again.get());
    EXPECT_EQ(before[2], uidAt(again, 0));
    EXPECT_EQ(before[0], uidAt(again, 1));
    EXPECT_EQ(before[1], uidAt(again, 2));
}

TEST_F(VLNetScannerLocalListTest, AStoredGroupProbesOnlyItsDirectlyReachedScreenEntries) {
    // Entries join the group through its UID "G-probe". Each gets a loopback address of its own,
    // so the list of probed hosts tells exactly which entries were chosen.
    KSmartPtr<VLNetScanner> group = VLNetScannerStored::create(KSTR("G-probe"), KSTR("Probe"), list);
    list->addScanners(KMutableArray::arrayWithObject(group).get());
    save("connectionTypeVNC", "vnc", "127.77.0.1", 5901, {"G-probe"});
    save("connectionTypeRDP", "rdp", "127.77.0.2", 3390, {"G-probe"});
    // This entry and the next two use a probed protocol but are reached through a tunnel, a
    // gateway or an agent. That alone must keep them out of the sweep.
    KSmartPtr<RFBServerSettings> tunnelled = save("connectionTypeVNC", "tunnelled", "127.77.0.3", 0, {"G-probe"});
    tunnelled->setValueForKey(KSTR("TUNNEL-1"), KSTR("ssh.tunnelUID"));
    KSmartPtr<RFBServerSettings> gateway = save("connectionTypeRDP", "gateway", "127.77.0.4", 0, {"G-probe"});
    gateway->setValueForKey(KSTR("GATEWAY-1"), KSTR("rdpTsg.UID"));
    KSmartPtr<RFBServerSettings> agent = save("connectionTypeVNC", "agent", "127.77.0.5", 0, {"G-probe"});
    agent->setUseAgentKind(KSTR("agent.useCloud"));
    // The last two have plain addresses and are left out for their protocol instead.
    save("connectionTypeVLP", "vune", "127.77.0.6", 0, {"G-probe"});
    save("connectionTypeSSH", "ssh", "127.77.0.7", 0, {"G-probe"});

    // All seven entries stay listed in the group; the selection concerns only what gets probed.
    EXPECT_EQ(7u, group->servers()->count());
    EXPECT_TRUE(group->canRefresh());
    EXPECT_TRUE(group->isAvailable());
    EXPECT_TRUE(group->isRemovable());
    // The refresh builds the sweep from the entries as they are now, so the framework scanner is
    // fetched after it.
    kQueryClass<VLNetScannerStored>(group.get())->refresh();
    KNetScannerSubnet* sweep = kQueryClass<KNetScannerSubnet>(group->frameworkScanner().get());
    ASSERT_TRUE(sweep);
    // Only the choice of hosts is examined, so the sweep need not run to its end.
    group->stop();
    KSmartPtr<KArray> hosts = sweep->hosts();
    ASSERT_TRUE(hosts);
    std::vector<std::string> probed;
    for (uint64_t i = 0; i < hosts->count(); ++i) {
        KNetScannerServer* host = kQueryClass<KNetScannerServer>(hosts->objectPointerAtIndex(i));
        KSmartPtr<KArray> services = host->services();
        // An entry is probed on its own protocol and port only, hence exactly one service per
        // host.
        ASSERT_EQ(1u, services->count());
        KNetScannerService* service = kQueryClass<KNetScannerService>(services->objectPointerAtIndex(0));
        probed.push_back(text(host->name()) + " " + std::to_string(service->proto) + " " +
                         std::to_string(service->port));
    }
    // Each line is address, protocol number and port. The VNC entry has protocol 0 and the RDP
    // entry 2, both with the port they were saved with, in the order of saving.
    EXPECT_EQ((std::vector<std::string>{"127.77.0.1 0 5901", "127.77.0.2 2 3390"}), probed);
    group->invalidate();
}

TEST_F(VLNetScannerLocalListTest, StoredGroupNameFormsAndEmptyLists) {
    // A name of a single space passes validation; what fails further down is a name that is not a
    // string.
    KSmartPtr<VLNetScannerStored> group = VLNetScannerStored::create(KSTR("G-2"), KSTR(" "), list);
    EXPECT_TRUE(errorKeys(group->validate()).empty());
    // A stored group refuses keys of the sweeping kinds with -1.
    EXPECT_EQ(-1, group->setValueForKey(KSTR("x"), KSTR("kNetScannerSubnetIP")));
    // Setting and validating are separate steps: a number is accepted here with 0, and only
    // validate() reports it. Until a string is set again, name() is null and the saved record
    // leaves the name out.
    EXPECT_EQ(0, group->setValueForKey(KNumber::numberWithInt(3), KSTR("kNetScannerStoredCategoryName")));
    EXPECT_EQ((std::vector<std::string>{"kNetScannerStoredCategoryName:kNetScannerErrorCategoryName"}),
              errorKeys(group->validate()));
    EXPECT_FALSE(group->name());
    KSmartPtr<KDictionary> record = group->scannerSettings();
    EXPECT_EQ("G-2", text(record->stringForKey(KSTR("kNetScannerStoredCategoryUID"))));
    EXPECT_FALSE(record->objectForKey(KSTR("kNetScannerStoredCategoryName")));
    EXPECT_EQ(0, group->setValueForKey(KSTR("Office"), KSTR("kNetScannerStoredCategoryName")));
    EXPECT_EQ("Office", text(group->title()));
    EXPECT_EQ((std::vector<std::string>{"sectionHeader Group name", "string kNetScannerStoredCategoryName"}),
              formLines(group->formModel(KSTR("kNetScannerModel"), nullptr)));
    // The scanner of all servers is a fixed part of the list, so it offers no form to rename it
    // and cannot be removed.
    EXPECT_TRUE(formLines(list->allServersScanner()->formModel(KSTR("kNetScannerModel"), nullptr)).empty());
    EXPECT_FALSE(list->allServersScanner()->isRemovable());
    // The group has no entries so far, and so nothing to probe.
    EXPECT_FALSE(group->canRefresh());

    // The same second argument with and without a search text: "abc" gives the message about no
    // matches, an empty text gives no form at all.
    EXPECT_EQ("kNetScannerFormMessage|We did not find computers matching 'abc'.",
              formText(group->emptyListForm(KSTR("abc"), 3)));
    EXPECT_EQ("(none)", formText(group->emptyListForm(KSTR(""), 3)));
    // Asked before the save below, while this test has not stored any computer yet.
    EXPECT_EQ("kNetScannerFormStoredMainNoComputers|(null)",
              formText(list->allServersScanner()->emptyListForm(nullptr, 0)));
    list->addScanners(KMutableArray::arrayWithObject(group).get());
    // Saved without a group, so the list has a computer while this group stays empty. That is the
    // case for the group's own message.
    save("connectionTypeVNC", "elsewhere", "127.77.0.9");
    EXPECT_EQ("kNetScannerFormMessage|There are no computers in this group yet.",
              formText(group->emptyListForm(nullptr, 0)));

    // A group without entries to probe still starts and finishes a scan.
    KSmartPtr<FinishCounter> counter = kNew<FinishCounter>();
    group->finishObservers.add(counter.get(), &FinishCounter::finished);
    group->refresh();
    // The finish arrives while the main run loop is turned, so the test turns it in short steps
    // and gives up after 10 seconds. The steady clock keeps that limit independent of changes to
    // the system time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (counter->finishes == 0 && std::chrono::steady_clock::now() < end)
        KRunLoop::mainRunLoop()->runForTimeInterval(0.02);
    EXPECT_EQ(1, counter->finishes);
}
