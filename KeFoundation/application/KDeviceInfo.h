// What the program knows of the computer it runs on: system, processor, user and machine
// names, and the two device identifiers kept in the application settings (one derived from a
// network interface's hardware address, one random). Any thread may ask.
#pragma once

#include "core/KDictionary.h"
#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "core/KResult.h"
#include "core/KString.h"

#include <cstdint>

class KAppSettings;
class KArray;
class KMutableArray;

K_CLASS_STATICS(KDeviceInfo);
K_CLASS_STATICS(KDeviceInfo_Linux);
K_CLASS_STATICS(KDeviceAudioSession);

enum : int32_t {
    KPlatformKindMacOS = 0,
    KPlatformKindIOS = 1,
    KPlatformKindAndroid = 2,
    KPlatformKindWindows = 3,
    KPlatformKindWindowsRT = 4,
    KPlatformKindWindowsPhone = 5,
    KPlatformKindLinux = 6,
    KPlatformKindFreeBSD = 7,
    KPlatformKindTVOS = 8,
    KPlatformKindWasm = 9,
};

class KDeviceInfo : public KInherits<KObject, KDeviceInfo_statics::typeNameVal> {
public:
    // The factory's shared instance, created on first use; null when none is registered.
    static KSmartPtr<KDeviceInfo> sharedInfo();

    virtual KSmartPtr<KString> additionalDeviceInfoString() { return nullptr; }
    virtual KSmartPtr<KDictionary> additionalDeviceInfoDict() { return nullptr; }
    // One line for the log: system, version, model, processor, cores, clock, locale.
    virtual KSmartPtr<KString> deviceInfoString();
    // "model", "deviceuid", "deviceuidsw", "serial", "osTag", "os", "os_version", "os_name",
    // "os_edition", "cpu_arch", "cpu_logical_cores", "cpu_physical_cores", "cpu_model",
    // "cpu_mhz", "locale", as far as known.
    virtual KSmartPtr<KMutableDictionary> deviceInfoDict();
    virtual KSmartPtr<KString> deviceUID() = 0;
    virtual KSmartPtr<KString> deviceUIDHardware() { return deviceUID(); }
    virtual KSmartPtr<KString> deviceUIDSoftware() { return nullptr; }
    virtual void resetDeviceUIDSoftware() {}
    virtual KSmartPtr<KString> deviceUIDSoftwareIfSupported() { return deviceUIDSoftware(); }
    virtual KSmartPtr<KString> serialNumber() = 0;
    virtual KSmartPtr<KString> modelName() = 0;
    virtual KSmartPtr<KString> machineName() { return nullptr; }
    // The six reserved operations: no caller uses them; they keep their places and answers.
    virtual KSmartPtr<KString> reservedText1() { return nullptr; }
    virtual KSmartPtr<KString> cpuModelName() { return nullptr; }
    virtual int32_t processorCount() = 0;
    virtual int32_t logicalCoreCount() { return processorCount(); }
    virtual int32_t physicalCoreCount() { return processorCount(); }
    virtual int32_t cpuMHz() = 0;
    virtual double processCPUUsage() { return 0.0; }
    virtual int32_t platformKind() = 0;
    virtual void osVersion(int32_t* major, int32_t* minor, int32_t* patch) = 0;
    virtual KSmartPtr<KString> osName();
    virtual KSmartPtr<KString> osVersionString();
    virtual KSmartPtr<KString> osFullName() { return nullptr; }
    virtual KSmartPtr<KString> reservedText2() { return osName(); }
    virtual KSmartPtr<KString> osEdition() { return nullptr; }
    virtual KSmartPtr<KString> osServicePack() { return nullptr; }
    virtual KSmartPtr<KString> platformTag();
    // True on macOS 10.minor or later.
    bool isMacOSOrLater(int32_t minor);
    virtual bool isMacOS10_6OrLater() { return isMacOSOrLater(6); }
    virtual bool isMacOS10_7OrLater() { return isMacOSOrLater(7); }
    virtual bool isMacOS10_8OrLater() { return isMacOSOrLater(8); }
    virtual bool isMacOS10_9OrLater() { return isMacOSOrLater(9); }
    virtual bool isMacOS10_10OrLater() { return isMacOSOrLater(10); }
    virtual bool isMacOS10_11OrLater() { return isMacOSOrLater(11); }
    virtual bool isMacOS10_12OrLater() { return isMacOSOrLater(12); }
    virtual bool isMacOS10_13OrLater() { return isMacOSOrLater(13); }
    virtual bool isMacOS10_14OrLater() { return isMacOSOrLater(14); }
    virtual bool isMacOS10_15OrLater() { return isMacOSOrLater(15); }
    virtual int32_t reservedNumber1() { return 0; }
    virtual int32_t reservedNumber2() { return 0; }
    virtual int32_t cpuArchitecture();
    virtual KSmartPtr<KString> cpuArchitectureName();
    virtual KSmartPtr<KString> userName() { return nullptr; }
    virtual KSmartPtr<KString> userFullName() { return nullptr; }
    virtual KResult reservedOperation() { return KResultNotImplemented; }
    virtual KSmartPtr<KString> reservedText3() { return nullptr; }

protected:
    KRecursiveMutex m_mutex;
};

class KDeviceInfo_Linux : public KInherits<KDeviceInfo, KDeviceInfo_Linux_statics::typeNameVal> {
public:
    KDeviceInfo_Linux();
    // For tests: the identifiers live in this store instead of the shared application settings.
    explicit KDeviceInfo_Linux(KAppSettings* settings);

    KSmartPtr<KString> deviceUID() override;
    KSmartPtr<KString> deviceUIDSoftware() override;
    void resetDeviceUIDSoftware() override;
    KSmartPtr<KString> serialNumber() override;
    KSmartPtr<KString> modelName() override;
    KSmartPtr<KString> machineName() override;
    KSmartPtr<KString> cpuModelName() override;
    int32_t processorCount() override;
    int32_t cpuMHz() override;
    double processCPUUsage() override;
    int32_t platformKind() override { return KPlatformKindLinux; }
    void osVersion(int32_t* major, int32_t* minor, int32_t* patch) override;
    KSmartPtr<KString> osName() override;
    KSmartPtr<KString> osFullName() override { return osName(); }
    KSmartPtr<KString> osEdition() override;
    KSmartPtr<KString> platformTag() override;
    KSmartPtr<KString> userName() override;
    KSmartPtr<KString> userFullName() override;

    // The 6-byte hardware addresses of the network interfaces other than loopback, in the
    // kernel's order, whether or not they have an address or are up; all-zero ones left out.
    // Not only those with an IPv4 address: a first start while the network is down would
    // otherwise make no identifier, and one while only another interface is connected a
    // different one, though the machine is the same.
    static KSmartPtr<KMutableArray> hardwareAddresses();
    // "linux-" and the six bytes in lower-case hex without leading zeros, as identifiers that
    // are already stored have it.
    static KSmartPtr<KString> identifierForHardwareAddress(const uint8_t address[6]);

    // What /proc/cpuinfo and /etc/os-release give; the constructor reads the system's.
    void parseCPUInfo(KString* cpuinfo);
    static KSmartPtr<KString> editionFromOSRelease(KString* osRelease);

private:
    KSmartPtr<KAppSettings> settings();
    void readSystem();

    KSmartPtr<KAppSettings> m_settings;  // null: the shared store
    int32_t m_processorCount = 1;
    int32_t m_cpuMHz = 0;
    KSmartPtr<KString> m_deviceUID;
    KSmartPtr<KString> m_hostName;
    KSmartPtr<KString> m_cpuModel;
    KSmartPtr<KString> m_osName;
    KSmartPtr<KString> m_osEdition;
    int32_t m_clockTicks = 100;
    int64_t m_lastCPUTicks = 0;
    double m_lastSampleTime = 0;
};

// The audio-session hook; this platform has nothing to set up.
class KDeviceAudioSession : public KInherits<KObject, KDeviceAudioSession_statics::typeNameVal> {
public:
    static KSmartPtr<KDeviceAudioSession> sharedSession();
    virtual KResult setup(int32_t mode, int32_t options) { return KResultOK; }
};
