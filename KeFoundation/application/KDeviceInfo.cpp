#include "application/KDeviceInfo.h"

#include "application/KAppSettings.h"
#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KGUID.h"
#include "core/KLockedValue.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "system/KCPUInfo.h"
#include "system/KLocale.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <pwd.h>
#include <sys/time.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* const kUIDKey = "__kdeviceinfouid__";
const char* const kSoftwareUIDKey = "__kdeviceinfouidsw__";
const char* const kUnknownUID = "<unknownlinuxuidsw>";

KSmartPtr<KString> readText(const char* path) {
    return KString::stringWithContentsOfFile(KString::stringWithUTF8String(path), KStringEncodingUTF8);
}

// The text after "key:" up to the next line feed, its leading blank kept.
std::string valueOf(const std::string& text, const std::string& key) {
    size_t at = text.find(key + ":");
    if (at == std::string::npos)
        return std::string();
    size_t from = at + key.size() + 1;
    size_t end = text.find('\n', from);
    if (end == std::string::npos)
        return std::string();
    return text.substr(from, end - from);
}

double now() {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return double(tv.tv_sec) + double(tv.tv_usec) / 1e6;
}

}  // namespace

// ---- KDeviceInfo

KSmartPtr<KDeviceInfo> KDeviceInfo::sharedInfo() {
    return kQueryClass<KDeviceInfo>(KClassFactory::shared()->sharedInstance(true, KDeviceInfo_statics::typeNameVal));
}

KSmartPtr<KString> KDeviceInfo::osName() {
    static const char* const names[] = {"Mac OS X",      "iOS",   "Android", "Windows", "Windows RT",
                                        "Windows Phone", "Linux", "FreeBSD", "tvOS",    "wasm"};
    int32_t kind = platformKind();
    if (kind < 0 || kind > 9)
        return nullptr;
    return KString::stringWithUTF8String(names[kind]);
}

KSmartPtr<KString> KDeviceInfo::platformTag() {
    static const char* const tags[] = {"macOS",        "iOS",   "android", "windows", "windowsrt",
                                       "windowsphone", "linux", "freebsd", "tvOS",    "wasm"};
    int32_t kind = platformKind();
    return KString::stringWithUTF8String(kind >= 0 && kind <= 9 ? tags[kind] : "unknown");
}

KSmartPtr<KString> KDeviceInfo::osVersionString() {
    int32_t major = 0, minor = 0, patch = 0;
    osVersion(&major, &minor, &patch);
    return KString::stringWithUTF8Format("%d.%d.%d", major, minor, patch);
}

bool KDeviceInfo::isMacOSOrLater(int32_t wanted) {
    if (platformKind() != KPlatformKindMacOS)
        return false;
    int32_t major = 0, minor = 0;
    osVersion(&major, &minor, nullptr);
    return major > 10 || (major == 10 && minor >= wanted);
}

int32_t KDeviceInfo::cpuArchitecture() {
    KSmartPtr<KCPUInfo> info = KCPUInfo::sharedInfo();
    return info ? info->architecture() : 0;
}

KSmartPtr<KString> KDeviceInfo::cpuArchitectureName() {
    int32_t architecture = cpuArchitecture();
    return architecture >= 1 && architecture <= 4 ? KCPUInfo::nameOfArchitecture(architecture) : KSTR("Unknown");
}

KSmartPtr<KString> KDeviceInfo::deviceInfoString() {
    KSmartPtr<KMutableString> text = KMutableString::mutableString();
    text->appendUTF8Format("%K %K", osName().get(), osVersionString().get());
    if (KSmartPtr<KString> model = modelName())
        text->appendUTF8Format(" %K", model.get());
    text->appendUTF8(" cpus: ");
    if (KSmartPtr<KString> cpu = cpuModelName())
        text->appendUTF8Format("%K ", cpu.get());
    text->appendUTF8Format("%K ", cpuArchitectureName().get());
    text->appendUTF8Format("l:%d p:%d", logicalCoreCount(), physicalCoreCount());
    if (cpuMHz() > 0)
        text->appendUTF8Format(" %d MHz", cpuMHz());
    if (KSmartPtr<KString> serial = serialNumber())
        text->appendUTF8Format(" s/n: %K", serial.get());
    if (KSmartPtr<KString> locale = KLocale::currentLanguageCode())
        text->appendUTF8Format(" locale: %K", locale.get());
    if (KSmartPtr<KString> more = additionalDeviceInfoString())
        text->appendUTF8Format(" %K", more.get());
    return text;
}

KSmartPtr<KMutableDictionary> KDeviceInfo::deviceInfoDict() {
    KSmartPtr<KMutableDictionary> info = KMutableDictionary::mutableDictionary();
    auto set = [&](KObject* value, const char* key) {
        if (value)
            info->setObjectForKey(value, KString::stringWithUTF8String(key));
    };
    set(modelName(), "model");
    KSmartPtr<KString> uid = deviceUID();
    set(uid, "deviceuid");
    KSmartPtr<KString> software = deviceUIDSoftware();
    if (software && !software->isEqual(uid))
        set(software, "deviceuidsw");
    KSmartPtr<KString> hardware = deviceUIDHardware();
    if (hardware && !hardware->isEqual(uid))
        set(hardware, "deviceuidhw");
    set(serialNumber(), "serial");
    set(platformTag(), "osTag");
    set(osName(), "os");
    set(osVersionString(), "os_version");
    set(osFullName(), "os_name");
    set(osEdition(), "os_edition");
    set(osServicePack(), "os_servicepack");
    set(cpuArchitectureName(), "cpu_arch");
    set(KNumber::numberWithInt(logicalCoreCount()), "cpu_logical_cores");
    set(KNumber::numberWithInt(physicalCoreCount()), "cpu_physical_cores");
    set(cpuModelName(), "cpu_model");
    if (cpuMHz() > 0)
        set(KNumber::numberWithInt(cpuMHz()), "cpu_mhz");
    set(KLocale::currentLanguageCode(), "locale");
    if (KSmartPtr<KDictionary> more = additionalDeviceInfoDict())
        info->addEntriesFromDictionary(more);
    return info;
}

// ---- KDeviceInfo_Linux

KDeviceInfo_Linux::KDeviceInfo_Linux() { readSystem(); }

KDeviceInfo_Linux::KDeviceInfo_Linux(KAppSettings* settings) : m_settings(settings) { readSystem(); }

void KDeviceInfo_Linux::readSystem() {
    m_osName = KSTR("Linux");
    // sysconf answers -1 when it cannot tell; the kernel's usual 100 keeps the usage figure
    // positive instead of dividing by a negative tick rate.
    long ticks = sysconf(_SC_CLK_TCK);
    m_clockTicks = ticks > 0 ? int32_t(ticks) : 100;
    parseCPUInfo(readText("/proc/cpuinfo"));
    struct utsname names;
    if (uname(&names) != 0)
        return;
    m_hostName = KString::stringWithUTF8String(names.nodename);
    m_osEdition = editionFromOSRelease(readText("/etc/os-release"));
    KSmartPtr<KMutableString> os = KMutableString::mutableString();
    os->appendUTF8Format("%s %s %s %s %s", names.sysname, names.nodename, names.release, names.version, names.machine);
    if (m_osEdition)
        os->appendUTF8Format(" %K", m_osEdition.get());
    m_osName = os;
}

void KDeviceInfo_Linux::parseCPUInfo(KString* cpuinfo) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_processorCount = 0;
    m_cpuMHz = 0;
    m_cpuModel = nullptr;
    std::string text = cpuinfo ? cpuinfo->stdString(KStringEncodingUTF8) : std::string();
    for (size_t at = text.find("processor\t:"); at != std::string::npos; at = text.find("processor\t:", at + 1))
        ++m_processorCount;
    std::string mhz = valueOf(text, "cpu MHz\t\t");
    float value = 0;
    if (!mhz.empty() && std::sscanf(mhz.c_str(), "%f", &value) == 1)
        m_cpuMHz = int32_t(value);
    std::string model = valueOf(text, "model name\t");
    if (!model.empty())
        m_cpuModel = KString::stringWithUTF8String(model.c_str());
    if (m_processorCount == 0)
        m_processorCount = 1;
}

KSmartPtr<KString> KDeviceInfo_Linux::editionFromOSRelease(KString* osRelease) {
    if (!osRelease)
        return nullptr;
    std::string text = osRelease->stdString(KStringEncodingUTF8);
    size_t at = text.find("PRETTY_NAME=");
    if (at == std::string::npos)
        return nullptr;
    size_t from = at + std::strlen("PRETTY_NAME=") + 1;  // past the opening quotation mark
    if (from > text.size())
        return nullptr;
    size_t close = text.find('"', from);
    if (close == std::string::npos)
        return nullptr;
    return KString::stringWithUTF8String(text.substr(from, close - from).c_str());
}

KSmartPtr<KAppSettings> KDeviceInfo_Linux::settings() {
    return m_settings ? m_settings : KAppSettings::defaultSettings();
}

// Every non-loopback interface's link-layer address, whether or not it has an IPv4 address: the
// identifier then does not hang on which networks are up at the first start, and a cabled card
// that is unplugged still counts. All-zero addresses (tunnels and the like) are shared by many
// machines and are left out.
KSmartPtr<KMutableArray> KDeviceInfo_Linux::hardwareAddresses() {
    struct ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return nullptr;
    KSmartPtr<KMutableArray> addresses = KMutableArray::array();
    for (struct ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        const struct sockaddr_ll* link = reinterpret_cast<const struct sockaddr_ll*>(entry->ifa_addr);
        if (link->sll_halen < 6)
            continue;
        static const uint8_t zero[6] = {0};
        if (std::memcmp(link->sll_addr, zero, 6) == 0)
            continue;
        addresses->addObject(KData::dataWithBytes(link->sll_addr, 6));
    }
    freeifaddrs(list);
    return addresses;
}

KSmartPtr<KString> KDeviceInfo_Linux::identifierForHardwareAddress(const uint8_t a[6]) {
    return KString::stringWithUTF8Format("linux-%x%x%x%x%x%x", a[0], a[1], a[2], a[3], a[4], a[5]);
}

KSmartPtr<KString> KDeviceInfo_Linux::deviceUID() {
    // Callers come from any thread; the cache and the first store are made under the mutex, so
    // that all of them see one identifier. Lock order: this mutex before the settings' own.
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_deviceUID)
        return m_deviceUID;
    KSmartPtr<KAppSettings> store = settings();
    if (store) {
        if (KSmartPtr<KString> stored = store->stringForKey(KSTR(kUIDKey))) {
            m_deviceUID = stored;
            return m_deviceUID;
        }
    }
    KSmartPtr<KMutableArray> addresses = hardwareAddresses();
    KData* first = addresses && addresses->count() ? kQueryClass<KData>(addresses->objectPointerAtIndex(0)) : nullptr;
    if (!first)
        return KSTR(kUnknownUID);
    m_deviceUID = identifierForHardwareAddress(static_cast<const uint8_t*>(first->bytes()));
    if (store)
        store->setObjectForKey(m_deviceUID, KSTR(kUIDKey));
    return m_deviceUID;
}

KSmartPtr<KString> KDeviceInfo_Linux::deviceUIDSoftware() {
    KSmartPtr<KAppSettings> store = settings();
    if (!store)
        return nullptr;
    // Two threads that both find no identifier must not make two.
    KLocker<KRecursiveMutex> lock(m_mutex);
    KSmartPtr<KString> uid = store->stringForKey(KSTR(kSoftwareUIDKey));
    if (uid)
        return uid;
    resetDeviceUIDSoftware();
    return store->stringForKey(KSTR(kSoftwareUIDKey));
}

void KDeviceInfo_Linux::resetDeviceUIDSoftware() {
    KSmartPtr<KAppSettings> store = settings();
    if (!store)
        return;
    KLocker<KRecursiveMutex> lock(m_mutex);
    store->setObjectForKey(KGUID::randomGUID()->stringValue(), KSTR(kSoftwareUIDKey));
    store->save();
}

KSmartPtr<KString> KDeviceInfo_Linux::serialNumber() { return KSTR("<unknownlinuxserial>"); }

KSmartPtr<KString> KDeviceInfo_Linux::modelName() { return KSTR("<unknownmodel>"); }

KSmartPtr<KString> KDeviceInfo_Linux::machineName() { return kLockedValue(m_mutex, m_hostName); }

KSmartPtr<KString> KDeviceInfo_Linux::cpuModelName() { return kLockedValue(m_mutex, m_cpuModel); }

int32_t KDeviceInfo_Linux::processorCount() { return kLockedValue(m_mutex, m_processorCount); }

int32_t KDeviceInfo_Linux::cpuMHz() { return kLockedValue(m_mutex, m_cpuMHz); }

double KDeviceInfo_Linux::processCPUUsage() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(getpid()));
    KSmartPtr<KString> stat = readText(path);
    if (!stat)
        return -1;
    // The command name in parentheses may hold blanks; the fields after it are fixed.
    std::string text = stat->stdString(KStringEncodingUTF8);
    size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    unsigned long user = 0, system = 0;
    if (std::sscanf(text.c_str() + close + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) !=
        2)
        return -1;
    int64_t total = int64_t(user + system);
    double t = now();
    double elapsed = (t - m_lastSampleTime) * m_clockTicks;
    // Two samples within the clock's resolution measure no time: no usage rather than a division by zero.
    double usage = elapsed > 0 ? double(total - m_lastCPUTicks) / elapsed * 100.0 : 0.0;
    m_lastCPUTicks = total;
    m_lastSampleTime = t;
    return usage;
}

void KDeviceInfo_Linux::osVersion(int32_t* major, int32_t* minor, int32_t* patch) {
    if (major)
        *major = 0;
    if (minor)
        *minor = 0;
    if (patch)
        *patch = 0;
}

KSmartPtr<KString> KDeviceInfo_Linux::osName() { return kLockedValue(m_mutex, m_osName); }

KSmartPtr<KString> KDeviceInfo_Linux::osEdition() { return kLockedValue(m_mutex, m_osEdition); }

KSmartPtr<KString> KDeviceInfo_Linux::platformTag() { return KSTR("linux"); }

// The reentrant look-up: any thread may ask.
static KSmartPtr<KString> passwordField(bool fullName) {
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found) {
        if (fullName && entry.pw_gecos && *entry.pw_gecos)
            return KString::stringWithUTF8String(entry.pw_gecos);
        if (entry.pw_name && *entry.pw_name)
            return KString::stringWithUTF8String(entry.pw_name);
    }
    return KString::stringWithUTF8Format("%u", unsigned(getuid()));
}

KSmartPtr<KString> KDeviceInfo_Linux::userName() { return passwordField(false); }

KSmartPtr<KString> KDeviceInfo_Linux::userFullName() { return passwordField(true); }

// ---- KDeviceAudioSession

KSmartPtr<KDeviceAudioSession> KDeviceAudioSession::sharedSession() {
    KSmartPtr<KDeviceAudioSession> made = kQueryClass<KDeviceAudioSession>(
        KClassFactory::shared()->createInstance(true, KDeviceAudioSession_statics::typeNameVal, 0));
    return made ? made : kNew<KDeviceAudioSession>();
}
