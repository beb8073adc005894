#include "application/KDeviceInfo.h"
#include "application/KAppSettingsGeneric.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KGUID.h"
#include "core/KString.h"

#include "../../KeModules/NetworkNamespaces.h"
#include "../TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string text(KString* string) { return string ? string->UTF8String() : "<null>"; }

KSmartPtr<KAppSettings> freshStore() { return kNew<KAppSettingsGeneric>(); }

TEST(KDeviceInfo, HardwareIdentifierText) {
    const uint8_t a[6] = {0x02, 0x00, 0x5e, 0x10, 0x00, 0x0a};
    EXPECT_EQ(text(KDeviceInfo_Linux::identifierForHardwareAddress(a)), "linux-205e100a");
    // Bytes below 16 give one digit, so two addresses can share a text.
    const uint8_t b[6] = {0x01, 0x23, 0x04, 0x05, 0x06, 0x07};
    const uint8_t c[6] = {0x12, 0x03, 0x04, 0x05, 0x06, 0x07};
    EXPECT_EQ(text(KDeviceInfo_Linux::identifierForHardwareAddress(b)),
              text(KDeviceInfo_Linux::identifierForHardwareAddress(c)));
}

TEST(KDeviceInfo, StoredIdentifierIsKeptAndStableAcrossRuns) {
    KSmartPtr<KAppSettings> store = freshStore();
    store->setObjectForKey(KSTR("linux-stored"), KSTR("__kdeviceinfouid__"));
    EXPECT_EQ(text(kNew<KDeviceInfo_Linux>(store)->deviceUID()), "linux-stored");

    KSmartPtr<KMutableArray> addresses = KDeviceInfo_Linux::hardwareAddresses();
    ASSERT_TRUE(addresses);
    if (addresses->count() == 0)
        GTEST_SKIP() << "this machine has no network device with a hardware address";
    // A first run derives the identifier and keeps it in the settings; the next run, with the
    // saved file, reads it back.
    TemporaryDirectory directory;
    KSmartPtr<KAppSettings> first = freshStore();
    ASSERT_EQ(first->loadFromFile(directory.kpath("appsettings.plist")), KResultOK);
    KSmartPtr<KString> uid = kNew<KDeviceInfo_Linux>(first)->deviceUID();
    EXPECT_EQ(text(uid).rfind("linux-", 0), 0u) << text(uid);
    EXPECT_EQ(text(first->stringForKey(KSTR("__kdeviceinfouid__"))), text(uid));
    ASSERT_EQ(first->save(), KResultOK);
    KSmartPtr<KAppSettings> second = freshStore();
    ASSERT_EQ(second->loadFromFile(directory.kpath("appsettings.plist")), KResultOK);
    EXPECT_EQ(text(kNew<KDeviceInfo_Linux>(second)->deviceUID()), text(uid));
    // Without a stored value the same machine derives the same identifier.
    EXPECT_EQ(text(kNew<KDeviceInfo_Linux>(freshStore())->deviceUID()), text(uid));
}

struct Namespaces {
    std::string skipReason;
    std::string withDevice, otherDevice, loopbackOnly;
    Namespaces() {
        if (geteuid() != 0) {
            skipReason = "network namespaces need root";
            return;
        }
        const std::string id = std::to_string(getpid());
        withDevice = "velmora-devinfo-" + id + "-a";
        otherDevice = "velmora-devinfo-" + id + "-b";
        loopbackOnly = "velmora-devinfo-" + id + "-l";
        // One veth pair, one end in each namespace, with addresses of the test's choosing; the
        // links stay down and get no IPv4 address.
        const std::string commands[] = {
            "ip netns add " + withDevice,
            "ip netns add " + otherDevice,
            "ip netns add " + loopbackOnly,
            "ip -n " + withDevice + " link add eth0 address 02:00:5e:10:00:0a type veth peer name eth0 netns " +
                otherDevice + " address 02:00:5e:10:00:0b",
            "ip -n " + loopbackOnly + " link set lo up",
        };
        for (const std::string& command : commands)
            if (run(command) == "<failed>") {
                skipReason = "could not set up the namespaces: " + command;
                return;
            }
    }
    ~Namespaces() {
        for (const std::string* name : {&withDevice, &otherDevice, &loopbackOnly})
            if (!name->empty())
                run("ip netns del " + *name);
    }
};

TEST(KDeviceInfo, DiffersAcrossMachinesAndNeedsNoIPv4Address) {
    Namespaces namespaces;
    if (!namespaces.skipReason.empty()) {
        if (std::getenv("CI"))
            FAIL() << namespaces.skipReason;
        GTEST_SKIP() << namespaces.skipReason;
    }
    struct Row {
        const std::string* space;
        const char* uid;
    };
    const Row rows[] = {
        {&namespaces.withDevice, "linux-205e100a"},
        {&namespaces.otherDevice, "linux-205e100b"},
        {&namespaces.loopbackOnly, "<unknownlinuxuidsw>"},
    };
    for (const Row& row : rows) {
        std::string got, again;
        KSmartPtr<KAppSettings> store = freshStore();
        ASSERT_TRUE(inNamespace(*row.space, [&] {
            KSmartPtr<KDeviceInfo_Linux> info = kNew<KDeviceInfo_Linux>(store);
            got = text(info->deviceUID());
            again = text(info->deviceUID());
        }));
        EXPECT_EQ(got, row.uid) << *row.space;
        EXPECT_EQ(again, row.uid) << *row.space;
        // The stand-in is never stored, so that a later run with a device finds it.
        if (std::string(row.uid) == "<unknownlinuxuidsw>")
            EXPECT_FALSE(store->objectForKey(KSTR("__kdeviceinfouid__")));
        else
            EXPECT_EQ(text(store->stringForKey(KSTR("__kdeviceinfouid__"))), row.uid);
    }
}

TEST(KDeviceInfo, IdentifiersAreTheSameForEveryThread) {
    TemporaryDirectory directory;
    KSmartPtr<KAppSettings> store = freshStore();
    ASSERT_EQ(store->loadFromFile(directory.kpath("appsettings.plist")), KResultOK);
    KSmartPtr<KDeviceInfo_Linux> info = kNew<KDeviceInfo_Linux>(store);
    std::vector<std::string> software(8), hardware(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            software[i] = text(info->deviceUIDSoftware());
            hardware[i] = text(info->deviceUID());
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(std::set<std::string>(software.begin(), software.end()).size(), 1u);
    EXPECT_EQ(std::set<std::string>(hardware.begin(), hardware.end()).size(), 1u);
    EXPECT_TRUE(KGUID::GUIDWithString(KString::stringWithUTF8String(software[0].c_str())));
    EXPECT_EQ(software[0].size(), 36u);
    // Created, stored and saved at once.
    KSmartPtr<KAppSettings> reloaded = freshStore();
    ASSERT_EQ(reloaded->loadFromFile(directory.kpath("appsettings.plist")), KResultOK);
    EXPECT_EQ(text(reloaded->stringForKey(KSTR("__kdeviceinfouidsw__"))), software[0]);
    info->resetDeviceUIDSoftware();
    EXPECT_NE(text(info->deviceUIDSoftware()), software[0]);
}

TEST(KDeviceInfo, SystemFacts) {
    KSmartPtr<KDeviceInfo_Linux> info = kNew<KDeviceInfo_Linux>(freshStore());
    info->parseCPUInfo(KSTR("processor\t: 0\nmodel name\t: Test CPU\ncpu MHz\t\t: 2400.9\n\nprocessor\t: 1\n"));
    EXPECT_EQ(info->processorCount(), 2);
    EXPECT_EQ(info->cpuMHz(), 2400);
    EXPECT_EQ(text(info->cpuModelName()), " Test CPU");
    info->parseCPUInfo(nullptr);
    EXPECT_EQ(info->processorCount(), 1);
    EXPECT_EQ(info->cpuMHz(), 0);

    struct Row {
        const char* osRelease;
        const char* edition;  // null: none
    };
    const Row rows[] = {
        {"NAME=x\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME=Plain\nID=\"x\"\n", "lain\nID="},
        {"PRETTY_NAME=Plain\n", nullptr},
        {"ID=debian\n", nullptr},
        {"PRETTY_NAME=", nullptr},
    };
    for (const Row& row : rows) {
        KSmartPtr<KString> edition =
            KDeviceInfo_Linux::editionFromOSRelease(KString::stringWithUTF8String(row.osRelease));
        EXPECT_EQ(text(edition), row.edition ? row.edition : "<null>") << row.osRelease;
    }

    EXPECT_EQ(text(info->osVersionString()), "0.0.0");
    EXPECT_FALSE(info->isMacOSOrLater(6));
    EXPECT_FALSE(info->isMacOS10_6OrLater());
    EXPECT_FALSE(info->isMacOS10_15OrLater());
    EXPECT_EQ(text(info->platformTag()), "linux");
    EXPECT_EQ(text(info->serialNumber()), "<unknownlinuxserial>");
    EXPECT_EQ(text(info->osName()).rfind("Linux ", 0), 0u);
    EXPECT_FALSE(info->userName()->length() == 0);
    KSmartPtr<KMutableDictionary> dict = info->deviceInfoDict();
    EXPECT_EQ(text(dict->stringForKey(KSTR("os_version"))), "0.0.0");
    EXPECT_EQ(text(dict->stringForKey(KSTR("osTag"))), "linux");
    EXPECT_EQ(text(dict->stringForKey(KSTR("model"))), "<unknownmodel>");
    EXPECT_FALSE(dict->objectForKey(KSTR("deviceuidhw")));
    EXPECT_TRUE(dict->objectForKey(KSTR("deviceuidsw")));
    EXPECT_EQ(text(info->deviceInfoString()).find("<unknownmodel> cpus: "), text(info->osName()).size() + 7);
    double first = info->processCPUUsage();
    EXPECT_GE(first, 0.0);
    EXPECT_GE(info->processCPUUsage(), 0.0);
    EXPECT_TRUE(KDeviceInfo::sharedInfo());
    EXPECT_EQ(KDeviceAudioSession::sharedSession()->setup(2, 0), KResultOK);
}

// A device that reports what it is told, for the checks that build on platform and version.
class ReportedDevice : public KDeviceInfo {
public:
    ReportedDevice(int32_t kind, int32_t major, int32_t minor) : m_kind(kind), m_major(major), m_minor(minor) {}
    KSmartPtr<KString> deviceUID() override { return KSTR("uid"); }
    KSmartPtr<KString> serialNumber() override { return KSTR("serial"); }
    KSmartPtr<KString> modelName() override { return KSTR("model"); }
    int32_t processorCount() override { return 1; }
    int32_t cpuMHz() override { return 0; }
    int32_t platformKind() override { return m_kind; }
    void osVersion(int32_t* major, int32_t* minor, int32_t* patch) override {
        if (major)
            *major = m_major;
        if (minor)
            *minor = m_minor;
        if (patch)
            *patch = 7;
    }

private:
    int32_t m_kind, m_major, m_minor;
};

// Each check asks for macOS 10.m or later, m from 6 to 15, in the order the checks are declared.
std::vector<bool> macOSChecks(KDeviceInfo* info) {
    return {info->isMacOS10_6OrLater(),  info->isMacOS10_7OrLater(),  info->isMacOS10_8OrLater(),
            info->isMacOS10_9OrLater(),  info->isMacOS10_10OrLater(), info->isMacOS10_11OrLater(),
            info->isMacOS10_12OrLater(), info->isMacOS10_13OrLater(), info->isMacOS10_14OrLater(),
            info->isMacOS10_15OrLater()};
}

TEST(KDeviceInfo, MacOSChecksFollowPlatformAndVersion) {
    struct Row {
        int32_t kind, major, minor;
        int trueUpTo;  // the checks for 10.6 up to 10.trueUpTo are true, the later ones false
    };
    const Row rows[] = {
        {KPlatformKindMacOS, 10, 9, 9},  {KPlatformKindMacOS, 10, 5, 5}, {KPlatformKindMacOS, 10, 15, 15},
        {KPlatformKindMacOS, 11, 0, 15}, {KPlatformKindMacOS, 9, 20, 5}, {KPlatformKindLinux, 10, 15, 5},
        {KPlatformKindIOS, 14, 0, 5},
    };
    for (const Row& row : rows) {
        KSmartPtr<ReportedDevice> device = kNew<ReportedDevice>(row.kind, row.major, row.minor);
        const std::vector<bool> checks = macOSChecks(device);
        for (int m = 6; m <= 15; m++)
            EXPECT_EQ(checks[size_t(m - 6)], m <= row.trueUpTo)
                << "kind " << row.kind << " " << row.major << "." << row.minor << ", check 10." << m;
    }
}

}  // namespace
