/*
 * Turns a dictionary of scanner settings into a network scan, and the computers found into
 * connection settings for the server list. The type text in the settings decides the course: which
 * defaults are filled in, which framework scanner createScanner builds (Bonjour, a subnet sweep or
 * a union of several), which form fields appear and which of them are validated. isAvailable
 * builds the scanner on demand, and changing a setting first ends a running scan. servers() reads
 * the results from m_foundServers and converts them into a cached list in which known connections
 * keep their UIDs. The unified kind stands apart: it has a fixed UID and shares its LAN switch
 * with the application settings.
 */
#include "serverlist/VLNetScannerLocal.h"

#include "KNetIfaceList.h"
#include "KNetScannerUnion.h"
#include "application/KAppSettings.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "entries/RFBServerSettings.h"
#include "entries/VLCommonSettings.h"
#include "entries/VLGlobalPolicy.h"
#include "entries/VLServerInfo.h"
#include "entries/VLServerInfoConnection.h"
#include "net/KSocketAddress.h"
#include "serverlist/VLServerList.h"
#include "serverlist/VLServerStorage.h"
#include "system/KLocalize.h"

namespace {

const char kModule[] = "NetScannerLocal";
// Used as a key twice: in the scanner's own settings and in the application settings, where the
// unified scanner's choice is kept.
const char kUseLAN[] = "kNetScannerUnifiedUseLAN";
const char kIface[] = "kNetScannerSubnetIface";
const char kIfaceFriendly[] = "kNetScannerSubnetIfaceFriendlyName";
// A derived mark, not a choice of the user: updateInterfaceAvailability sets or removes it, and
// emptyListForm reads it to pick its message.
const char kIfaceUnavailable[] = "kNetScannerSubnetIfaceUnavailable";

// Takes the dictionary as an argument because uidFor needs the answer while the base class is
// being constructed, before m_settings exists. Null settings or a missing type match no kind.
bool sameKind(KDictionary* settings, const char* kind) {
    KSmartPtr<KString> type = settings ? settings->stringForKey(KSTR("kNetScannerType")) : nullptr;
    return type && type->isEqual(KSTR(kind));
}

// The unified scanner gets the same UID whatever the caller passes, so data stored under that UID
// is found again by the next instance.
KSmartPtr<KString> uidFor(KDictionary* settings, KString* uid) {
    if (sameKind(settings, "kNetScannerTypeUnified"))
        return KSTR("__unifiedScanner__");
    return uid;
}

// An object that is not a string counts as empty too, as does null, so validate reports a value of
// the wrong type like a missing one.
bool isEmptyText(KObject* value) {
    KString* text = kQueryClass<KString>(value);
    return !text || text->length() == 0;
}

// Null when the interface list cannot be obtained; callers check for it before they loop.
KSmartPtr<KMutableArray> usableInterfaces() {
    KSmartPtr<KNetIfaceList> list = KNetIfaceList::create();
    return list ? list->interfaces(false) : nullptr;
}

// A null value removes the placeholder instead of leaving "%1" in the text shown.
KSmartPtr<KString> replacePlaceholder(KString* text, KString* value) {
    return text->stringByReplacingOccurrencesOfString(KSTR("%1"), value ? KSmartPtr<KString>(value) : KSTR(""));
}

}  // namespace

// The given entries go into a dictionary of the scanner's own, so later changes made through
// setValueForKey do not alter the caller's dictionary. Null settings are accepted and leave a
// scanner without a type.
VLNetScannerLocal::VLNetScannerLocal(KDictionary* settings, VLServerList* serverList, KString* uid)
    : KInherits(serverList, uidFor(settings, uid)),
      m_settings(KMutableDictionary::mutableDictionary()),
      m_foundServers(KMutableArray::array()) {
    if (settings)
        m_settings->addEntriesFromDictionary(settings);
    // For the unified kind the application's stored switch replaces whatever the given settings
    // say, so a new instance follows the last saved choice.
    if (isKind("kNetScannerTypeUnified")) {
        KSmartPtr<KAppSettings> app = KAppSettings::defaultSettings();
        KSmartPtr<KObject> stored = app ? app->objectForKey(KSTR(kUseLAN)) : nullptr;
        KNumber* number = kQueryClass<KNumber>(stored);
        // Nothing stored means on. A stored number decides by its truth value, so 0 is off, and a
        // stored object that is not a number is off as well.
        const bool useLAN = stored ? (number && number->boolValue()) : true;
        m_settings->setObjectForKey(KNumber::numberWithBool(useLAN), KSTR(kUseLAN));
    }
    // Last, because it fills only the gaps: the values taken over above must already be in place.
    applyDefaults();
}

VLNetScannerLocal::~VLNetScannerLocal() = default;

// The constructor takes over the entries and the UID; the found computers and the cached list are
// not passed on, so the copy starts without results.
KSmartPtr<KObject> VLNetScannerLocal::copy() { return kNew<VLNetScannerLocal>(m_settings, m_serverList, m_uid); }

bool VLNetScannerLocal::isKind(const char* kind) { return sameKind(m_settings, kind); }

// Both kinds sweep the subnet of one chosen interface and so share its name, its availability mark
// and its form field; they differ in the probes makeInterfaceSweep switches on.
bool VLNetScannerLocal::isInterfaceKind() {
    return isKind("kNetScannerTypeLocalNetwork") || isKind("kNetScannerTypeNetBIOS");
}

KSmartPtr<KString> VLNetScannerLocal::scannerType() { return m_settings->stringForKey(KSTR("kNetScannerType")); }

KSmartPtr<KObject> VLNetScannerLocal::valueForKey(KString* key) {
    return key ? m_settings->objectForKey(key) : nullptr;
}

// Fills in missing values only, so it can run again after each change. This is also how a removed
// setting comes back: after setValueForKey(null) on the RFB port, the port is 5900 again.
void VLNetScannerLocal::applyDefaults() {
    auto setDefault = [this](const char* key, KObject* value) {
        if (!m_settings->objectForKey(KSTR(key)))
            m_settings->setObjectForKey(value, KSTR(key));
    };
    if (isKind("kNetScannerTypeNetworkRange")) {
        setDefault("kNetScannerSubnetIPStart", KSTR(""));
        setDefault("kNetScannerSubnetIPEnd", KSTR(""));
    } else if (isKind("kNetScannerTypeNetworkNetmask")) {
        setDefault("kNetScannerSubnetIPMask", KSTR(""));
        setDefault("kNetScannerSubnetMaskBits", KNumber::numberWithInt(24));
    } else if (isKind("kNetScannerTypeNetworkAddress")) {
        setDefault("kNetScannerSubnetIP", KSTR(""));
    }
    // Bonjour learns of computers from announced services and probes no ports, so its settings get
    // none of the port values below.
    if (isKind("kNetScannerTypeBonjour"))
        return;
    setDefault("kNetScannerSubnetScanRFB", KNumber::numberWithBool(true));
    setDefault("kNetScannerSubnetRFBPort", KNumber::numberWithInt(5900));
    setDefault("kNetScannerSubnetScanRDP", KNumber::numberWithBool(true));
    setDefault("kNetScannerSubnetRDPPort", KNumber::numberWithInt(3389));
    setDefault("kNetScannerSubnetScanSSH", KNumber::numberWithBool(true));
    setDefault("kNetScannerSubnetSSHPort", KNumber::numberWithInt(22));
}

// Fails only for a null key. A null value removes the setting, after which applyDefaults may put a
// default in its place.
KResult VLNetScannerLocal::setValueForKey(KObject* value, KString* key) {
    if (!key)
        return KResultFail;
    // Keeps this object alive to the end of the method, since stopping the scan and reporting its
    // end may run code that lets go of the scanner.
    KSmartPtr<VLNetScanner> keep(this);
    // The scan ends before any setting changes, so it never runs on while its parameters are being
    // replaced. This happens even if the new value turns out to equal the old one.
    if (frameworkScanner() && frameworkScanner()->isRunning()) {
        frameworkScanner()->stop();
        scannerFinished(frameworkScanner());
    }
    if (key->isEqual(KSTR(kIface)) && value) {
        // Choosing the same interface again leaves the stored friendly name and the unavailable
        // mark as they are.
        if (KObject::objectsEqual(value, m_settings->objectForKey(KSTR(kIface)))) {
            applyDefaults();
            return 0;
        }
        m_settings->setObjectForKey(value, KSTR(kIface));
        // The interface's friendly name, or its name when it gives none or is not there.
        KSmartPtr<KString> friendly = friendlyNameForInterface(kQueryClass<KString>(value));
        if (friendly)
            m_settings->setObjectForKey(friendly, KSTR(kIfaceFriendly));
        else
            m_settings->removeObjectForKey(KSTR(kIfaceFriendly));
        // The mark belonged to the previous interface. The next sweep that is built sets it again
        // if the new one is not there either.
        m_settings->removeObjectForKey(KSTR(kIfaceUnavailable));
    } else if (key->isEqual(KSTR(kIface))) {
        m_settings->removeObjectForKey(KSTR(kIface));
        m_settings->removeObjectForKey(KSTR(kIfaceFriendly));
    } else {
        if (value)
            m_settings->setObjectForKey(value, key);
        else
            m_settings->removeObjectForKey(key);
        // The LAN switch is also saved for the whole application, which is where the constructor
        // of the next unified scanner reads it.
        if (key->isEqual(KSTR(kUseLAN))) {
            if (KSmartPtr<KAppSettings> app = KAppSettings::defaultSettings()) {
                app->setObjectForKey(value, key);
                app->save();
            }
        }
    }
    // Needed after a removal as well as after a change of the type, since another type requires
    // other keys.
    applyDefaults();
    return 0;
}

// Asks for the interface list anew on each call, so an interface that has come or gone since the
// last call is noticed. The name must match exactly; the first match wins, and null means it is
// not present.
KSmartPtr<KDictionary> VLNetScannerLocal::interfaceWithName(KString* name) {
    if (!name)
        return nullptr;
    KSmartPtr<KMutableArray> interfaces = usableInterfaces();
    for (uint64_t i = 0; interfaces && i < interfaces->count(); ++i) {
        KDictionary* iface = kQueryClass<KDictionary>(interfaces->objectPointerAtIndex(i));
        if (iface && KString::stringsEqual(iface->stringForKey(KSTR(KNetIfaceName)), name))
            return KSmartPtr<KDictionary>(iface);
    }
    return nullptr;
}

// Falls back to the name itself, so the result is null only for a null name.
KSmartPtr<KString> VLNetScannerLocal::friendlyNameForInterface(KString* name) {
    KSmartPtr<KDictionary> iface = interfaceWithName(name);
    KSmartPtr<KString> friendly = iface ? iface->stringForKey(KSTR(KNetIfaceFriendlyName)) : nullptr;
    return friendly ? friendly : KSmartPtr<KString>(name);
}

int32_t VLNetScannerLocal::prefixLengthOfMask(KObject* netmask) {
    KSocketAddress* mask = kQueryClass<KSocketAddress>(netmask);
    if (!mask)
        return 0;
    const uint32_t value = mask->ipv4HostOrder();
    int32_t bits = 0;
    while (bits < 32 && (value & (0x80000000u >> bits)))
        ++bits;
    return bits;
}

// Brings the mark in line with the interfaces present now. The other kinds have no chosen
// interface and are left untouched, so the unified scanner can pass through makeInterfaceSweep
// without gaining the mark.
void VLNetScannerLocal::updateInterfaceAvailability() {
    if (!isInterfaceKind())
        return;
    if (interfaceWithName(m_settings->stringForKey(KSTR(kIface))))
        m_settings->removeObjectForKey(KSTR(kIfaceUnavailable));
    else
        m_settings->setObjectForKey(KNumber::numberWithBool(true), KSTR(kIfaceUnavailable));
}

KSmartPtr<KNetScannerBonjour> VLNetScannerLocal::makeBonjourScanner() {
    KSmartPtr<KNetScannerBonjour> bonjour = KNetScannerBonjour::create();
    if (!bonjour)
        return nullptr;
    KSmartPtr<KMutableArray> types = KMutableArray::array();
    types->addObject(KSTR("_rfb._tcp"));
    // The policy is read when the scanner is made; a change of it later reaches only a Bonjour
    // scanner made after that.
    if (globalPolicyAllowsCloud())
        types->addObject(KSTR("_velmoraagent._tcp"));
    types->addObject(KSTR("_vune._tcp"));
    types->addObject(KSTR("_vune._udp"));
    bonjour->setServiceTypes(types);
    return bonjour;
}

// Builds the sweep for the given interface or, when none is given, for the one named in the
// settings. The unified scanner passes each interface in turn; the two interface kinds pass null.
// Returns null when the interface is gone or has no address of family 1, and the caller then goes
// without this sweep.
KSmartPtr<KNetScannerSubnet> VLNetScannerLocal::makeInterfaceSweep(bool localNetworkOptions, KDictionary* given) {
    updateInterfaceAvailability();
    KSmartPtr<KDictionary> iface =
        given ? KSmartPtr<KDictionary>(given) : interfaceWithName(m_settings->stringForKey(KSTR(kIface)));
    if (!iface)
        return nullptr;
    KSocketAddress* address = kQueryClass<KSocketAddress>(iface->objectForKey(KSTR(KNetIfaceAddress)).get());
    if (!address || address->family() != 1)
        return nullptr;
    const int32_t prefix = prefixLengthOfMask(iface->objectForKey(KSTR(KNetIfaceNetmask)).get());
    KSmartPtr<KNetScannerSubnet> sweep = KNetScannerSubnet::initWithNetmask(address->string(), prefix);
    if (!sweep)
        return nullptr;
    // The local network kind looks for hosts by ICMP and resolves their names. The NetBIOS kind
    // and the unified scanner take the other branch, where NetBIOS takes the place of both.
    if (localNetworkOptions) {
        sweep->setUseICMP(true);
        sweep->setUseNetBIOS(false);
        sweep->setUsePortScan(true, false);
        sweep->setResolveHostNames(true);
    } else {
        sweep->setUseICMP(false);
        sweep->setUseNetBIOS(true);
        sweep->setUsePortScan(true, true);
        sweep->setResolveHostNames(false);
    }
    return sweep;
}

// Clears the four probes first, so that none stays on merely because a new sweep starts out with
// it; the switches and ports in the settings then decide.
void VLNetScannerLocal::applyProbeSettings(KNetScannerSubnet* sweep) {
    sweep->setScanRFB(false, 0);
    sweep->setScanSSH(false, 0);
    sweep->setScanRDP(false, 0);
    sweep->setScanAMT(false, 0);
    sweep->setScanRFB(boolForKey(KSTR("kNetScannerSubnetScanRFB")), intForKey(KSTR("kNetScannerSubnetRFBPort")));
    sweep->setScanRDP(boolForKey(KSTR("kNetScannerSubnetScanRDP")), intForKey(KSTR("kNetScannerSubnetRDPPort")));
}

// Combines Bonjour with one sweep for each suitable interface. Either part may be absent: policy
// can rule out Bonjour, and the user can turn off the LAN part.
KSmartPtr<KNetScanner> VLNetScannerLocal::makeUnion() {
    KSmartPtr<KMutableArray> members = KMutableArray::array();
    KSmartPtr<VLGlobalPolicy> policy = VLGlobalPolicy::sharedInstance();
    // The policy's local network switch is the one that allows Bonjour.
    if (!policy || policy->localNetworkScanEnabled()) {
        // The Bonjour member is kept in a field and reused by later unions for as long as the
        // field holds it, whereas the sweeps are built anew each time from the current interfaces.
        if (!m_bonjourScanner)
            m_bonjourScanner = makeBonjourScanner();
        if (m_bonjourScanner)
            members->addObject(m_bonjourScanner);
    }
    // The union then holds Bonjour alone, or nothing at all if the policy forbids that too.
    if (!boolForKey(KSTR(kUseLAN))) {
        logMessage(kModule, this, kLogDebug, "LAN scanner for unified is turned off");
        return KNetScannerUnion::initWithScanners(members);
    }
    bool swept = false;
    KSmartPtr<KNetIfaceList> list = KNetIfaceList::create();
    if (!list) {
        logMessage(kModule, this, kLogDebug, "Failed to obtain iface list");
    } else if (KSmartPtr<KMutableArray> interfaces = list->interfaces(false)) {
        KSmartPtr<KString> mobile = list->a3GIfaceName();
        for (uint64_t i = 0; i < interfaces->count(); ++i) {
            KDictionary* iface = kQueryClass<KDictionary>(interfaces->objectPointerAtIndex(i));
            KSocketAddress* address =
                iface ? kQueryClass<KSocketAddress>(iface->objectForKey(KSTR(KNetIfaceAddress)).get()) : nullptr;
            // Only private addresses are swept, so a computer with a public address does not probe
            // the hosts around it.
            if (!address || !address->isPrivate())
                continue;
            // The mobile data interface is left out even when its address is private.
            if (mobile && KString::stringsEqual(mobile, iface->stringForKey(KSTR(KNetIfaceName))))
                continue;
            KSmartPtr<KNetScannerSubnet> sweep = makeInterfaceSweep(false, iface);
            if (!sweep)
                continue;
            // Has to happen here for each sweep: createScanner applies these settings only to a
            // scanner that is itself a subnet sweep, and it will get the union.
            applyProbeSettings(sweep);
            members->addObject(sweep);
            swept = true;
        }
    }
    // With no interface to sweep, a sweep over an empty host list joins instead, so with the LAN
    // part on the union still has a subnet member.
    if (!swept)
        members->addObject(KNetScannerSubnet::initWithHosts(kNew<KArray>().get(), nullptr));
    return KNetScannerUnion::initWithScanners(members);
}

// Resets the state of the previous scanner, then builds the one for the current type. The settings
// are read here, at build time.
void VLNetScannerLocal::createScanner() {
    resetForNewScanner();
    KSmartPtr<KNetScanner> scanner;
    if (isKind("kNetScannerTypeBonjour")) {
        scanner = makeBonjourScanner();
    } else if (isInterfaceKind()) {
        scanner = makeInterfaceSweep(isKind("kNetScannerTypeLocalNetwork"), nullptr);
    } else if (isKind("kNetScannerTypeNetworkRange")) {
        scanner = KNetScannerSubnet::initWithRange(stringForKey(KSTR("kNetScannerSubnetIPStart")),
                                                   stringForKey(KSTR("kNetScannerSubnetIPEnd")));
    } else if (isKind("kNetScannerTypeNetworkNetmask")) {
        // Bits of another type than a number come only from outside the form: they sweep nothing.
        KNumber* bits = kQueryClass<KNumber>(m_settings->objectForKey(KSTR("kNetScannerSubnetMaskBits")).get());
        if (bits)
            scanner =
                KNetScannerSubnet::initWithNetmask(stringForKey(KSTR("kNetScannerSubnetIPMask")), bits->intValue());
    } else if (isKind("kNetScannerTypeNetworkAddress")) {
        scanner = KNetScannerSubnet::initWithAddress(stringForKey(KSTR("kNetScannerSubnetIP")));
    } else if (isKind("kNetScannerTypeUnified")) {
        scanner = makeUnion();
    }
    // An unknown type, a missing interface or unusable parameters end here without a scanner;
    // isAvailable then answers false.
    if (!scanner)
        return;
    // Applies to the interface, range, netmask and single address kinds. Bonjour has no probes,
    // and the members of a union were set up in makeUnion.
    if (KNetScannerSubnet* sweep = kQueryClass<KNetScannerSubnet>(scanner.get()))
        applyProbeSettings(sweep);
    setFrameworkScanner(scanner);
}

// Not a plain query: the first call builds the scanner, which for the interface kinds also updates
// the unavailable mark.
bool VLNetScannerLocal::isAvailable() {
    if (!frameworkScanner())
        createScanner();
    // Asked on each call, because the interface can disappear after its scanner was built.
    if (isInterfaceKind() && !interfaceWithName(m_settings->stringForKey(KSTR(kIface))))
        return false;
    return frameworkScanner() && frameworkScanner()->isAvailable();
}

bool VLNetScannerLocal::canRefresh() {
    if (isKind("kNetScannerTypeBonjour"))
        return false;
    // Only the sweeps of the unified scanner can be run again; with the LAN part off, just Bonjour
    // is left, which offers no refresh.
    if (isKind("kNetScannerTypeUnified"))
        return boolForKey(KSTR(kUseLAN));
    return true;
}

// The stored name comes first, so an interface that is no longer present still shows under the
// name it had when it was chosen.
KSmartPtr<KString> VLNetScannerLocal::interfaceFriendlyName() {
    KSmartPtr<KString> friendly = m_settings->stringForKey(KSTR(kIfaceFriendly));
    return friendly ? friendly : friendlyNameForInterface(m_settings->stringForKey(KSTR(kIface)));
}

KSmartPtr<KString> VLNetScannerLocal::displayName() {
    KSmartPtr<KString> shown = title();
    if (!isInterfaceKind())
        return shown;
    KSmartPtr<KString> friendly = interfaceFriendlyName();
    return KString::stringWithUTF8Format("%K - %K", shown.get(), friendly ? friendly.get() : KSTR("").get());
}

KSmartPtr<KString> VLNetScannerLocal::parametersDescription() {
    KSmartPtr<KMutableString> text = KMutableString::mutableString();
    auto textOf = [this](const char* key) { return m_settings->stringForKey(KSTR(key)); };
    if (isInterfaceKind()) {
        if (KSmartPtr<KString> friendly = interfaceFriendlyName())
            text->appendString(friendly);
        KSmartPtr<KDictionary> iface = interfaceWithName(textOf(kIface));
        if (iface) {
            KSocketAddress* address = kQueryClass<KSocketAddress>(iface->objectForKey(KSTR(KNetIfaceAddress)).get());
            KSmartPtr<KObject> netmask = iface->objectForKey(KSTR(KNetIfaceNetmask));
            if (address && netmask && address->string())
                text->appendString(KString::stringWithUTF8Format(" %s/%d", address->string()->UTF8String(),
                                                                 prefixLengthOfMask(netmask)));
        } else {
            text->appendString(KString::stringWithUTF8Format(
                " (%K)", klocalize("unavailable", "Local net iface is not available").get()));
        }
    } else if (isKind("kNetScannerTypeNetworkRange")) {
        KSmartPtr<KString> start = textOf("kNetScannerSubnetIPStart");
        KSmartPtr<KString> end = textOf("kNetScannerSubnetIPEnd");
        // A range with only one end filled in shows nothing rather than half a range.
        if (!isEmptyText(start) && !isEmptyText(end))
            text->appendString(KString::stringWithUTF8Format("%K - %K", start.get(), end.get()));
    } else if (isKind("kNetScannerTypeNetworkNetmask")) {
        KSmartPtr<KString> mask = textOf("kNetScannerSubnetIPMask");
        KNumber* bits = kQueryClass<KNumber>(m_settings->objectForKey(KSTR("kNetScannerSubnetMaskBits")).get());
        if (!isEmptyText(mask) && bits)
            text->appendString(KString::stringWithUTF8Format("%K/%d", mask.get(), bits->intValue()));
    } else if (isKind("kNetScannerTypeNetworkAddress")) {
        if (KSmartPtr<KString> address = textOf("kNetScannerSubnetIP"))
            text->appendString(address);
    }
    return text;
}

// The order of the tests decides which reason is shown. A missing interface outranks a search,
// since nothing could be found anyway, and a search outranks a scan in progress: searching for
// "mac" during a scan shows that nothing matched "mac", not "Scanning...".
KSmartPtr<VLNetScannerForm> VLNetScannerLocal::emptyListForm(KString* searchText, uint64_t) {
    KSmartPtr<KString> message;
    if (isKind("kNetScannerTypeBonjour"))
        message = klocalize("No bonjour computers have been found.", "Bonjour scanner no servers");
    else if (isInterfaceKind() && boolForKey(KSTR(kIfaceUnavailable)))
        message =
            klocalize("The network interface is unavailable.", "Local net scanner no interface message in server list");
    else if (searchText && searchText->length() != 0)
        message = replacePlaceholder(
            klocalize("We did not find computers matching '%1'.", "No computers found in scanner while searching"),
            searchText);
    else if (isScanning())
        message = klocalize("Scanning...", "Other scanners in progress");
    else
        message = klocalize("No computers were found.", "Other scanners no computers");
    return VLNetScannerForm::messageForm(message);
}

// Makes one settings object for each connection of a found computer, and one for a computer that
// lists none: a computer without connections and another with three give four entries. The same
// array is returned until m_serversChanged is set again.
KSmartPtr<KArray> VLNetScannerLocal::servers() {
    if (!m_serversChanged && m_serversCache)
        return m_serversCache;
    // Stays null without a server list or storage; the settings are then made without a keychain.
    KKeychain* keychain = nullptr;
    KSmartPtr<VLServerStorage> storage = m_serverList ? m_serverList->storage() : nullptr;
    if (storage)
        keychain = storage->cloudKeychain();
    KSmartPtr<KMutableArray> built = KMutableArray::array();
    for (uint64_t i = 0; i < m_foundServers->count(); ++i) {
        VLServerInfo* info = kQueryClass<VLServerInfo>(m_foundServers->objectPointerAtIndex(i));
        if (!info)
            continue;
        KSmartPtr<KMutableArray> connections = info->remoteDesktopConnections();
        const uint64_t count = connections ? connections->count() : 0;
        if (count == 0) {
            if (KSmartPtr<RFBServerSettings> settings =
                    RFBServerSettings::settingsWithServerInfo(info, nullptr, false, keychain))
                built->addObject(settings);
            continue;
        }
        for (uint64_t c = 0; c < count; ++c) {
            VLServerInfoConnection* connection =
                kQueryClass<VLServerInfoConnection>(connections->objectPointerAtIndex(c));
            // The flag says that the computer has several connections, so its entries can be told
            // apart from that of a computer with a single one.
            if (KSmartPtr<RFBServerSettings> settings =
                    RFBServerSettings::settingsWithServerInfo(info, connection, count > 1, keychain))
                built->addObject(settings);
        }
    }
    // A computer keeps its UID, and with it its selection and stored data, while its connection stays.
    for (uint64_t n = 0; m_serversCache && n < built->count(); ++n) {
        VLCommonSettings* fresh = kQueryClass<VLCommonSettings>(built->objectPointerAtIndex(n));
        KSmartPtr<VLServerInfo> freshInfo = fresh ? fresh->scannedServerInfo() : nullptr;
        KSmartPtr<VLServerInfoConnection> freshConnection = fresh ? fresh->scannedServerInfoConnection() : nullptr;
        if (!freshInfo)
            continue;
        for (uint64_t o = 0; o < m_serversCache->count(); ++o) {
            VLCommonSettings* old = kQueryClass<VLCommonSettings>(m_serversCache->objectPointerAtIndex(o));
            KSmartPtr<VLServerInfoConnection> oldConnection = old ? old->scannedServerInfoConnection() : nullptr;
            // Both the computer and the connection must be equal; the computer alone would not do,
            // since its several connections each have a UID of their own. Old entries without a
            // connection are not matched.
            if (!oldConnection || !KObject::objectsEqual(old->scannedServerInfo(), freshInfo) ||
                !KObject::objectsEqual(oldConnection, freshConnection))
                continue;
            fresh->setServerUid(old->stringForKey(KSTR("serverUid")));
            break;
        }
    }
    // Replaced only now that the UIDs have been carried over from the old list.
    m_serversCache = built;
    m_serversChanged = false;
    return m_serversCache;
}

// Returns the form as a list of setting keys and section headers. "kNetScannerModel" gives the
// whole form with headers, the two other kinds give one part without them, and a null or unknown
// kind gives an empty list. The unified scanner ignores the kind and offers just its LAN switch.
KSmartPtr<KArray> VLNetScannerLocal::formModel(KString* kind, KObject*) {
    KSmartPtr<KMutableArray> form = KMutableArray::array();
    if (isKind("kNetScannerTypeUnified")) {
        VLSettingsModel::addSectionHeader(form, klocalize("Settings", "Scanner settings section header"), 0, nullptr,
                                          nullptr);
        VLSettingsModel::addBoolItem(form, KSTR(kUseLAN), klocalize("Use LAN scanner", "Use LAN scanner"), false);
        return form;
    }
    // The type comes first for each kind here, followed by the fields that only this type uses;
    // for Bonjour the type is all there is.
    auto addMain = [this, &form]() {
        form->addObject(KSTR("kNetScannerType"));
        if (isInterfaceKind()) {
            form->addObject(KSTR(kIface));
        } else if (isKind("kNetScannerTypeNetworkRange")) {
            form->addObject(KSTR("kNetScannerSubnetIPStart"));
            form->addObject(KSTR("kNetScannerSubnetIPEnd"));
        } else if (isKind("kNetScannerTypeNetworkNetmask")) {
            form->addObject(KSTR("kNetScannerSubnetIPMask"));
            form->addObject(KSTR("kNetScannerSubnetMaskBits"));
        } else if (isKind("kNetScannerTypeNetworkAddress")) {
            form->addObject(KSTR("kNetScannerSubnetIP"));
        }
    };
    auto addAdditional = [&form]() {
        for (const char* key : {"kNetScannerSubnetScanRFB", "kNetScannerSubnetRFBPort", "kNetScannerSubnetScanRDP",
                                "kNetScannerSubnetRDPPort", "kNetScannerSubnetScanSSH", "kNetScannerSubnetSSHPort"})
            form->addObject(KSTR(key));
    };
    const bool bonjour = isKind("kNetScannerTypeBonjour");
    if (kind && kind->isEqual(KSTR("kNetScannerModel"))) {
        VLSettingsModel::addSectionHeader(form, klocalize("Scanner settings", "Scanner settings section header"), 0,
                                          nullptr, nullptr);
        addMain();
        // Bonjour has no ports to choose, so it gets neither the second header nor its fields.
        if (!bonjour) {
            VLSettingsModel::addSectionHeader(
                form, klocalize("Scan parameters", "Scanner settings parameters section header"), 0, nullptr, nullptr);
            addAdditional();
        }
    } else if (kind && kind->isEqual(KSTR("kNetScannerModelMainParams"))) {
        addMain();
    } else if (kind && kind->isEqual(KSTR("kNetScannerModelAdditionalParams")) && !bonjour) {
        addAdditional();
    }
    return form;
}

// An empty array means the settings are valid. The address fields are checked only for having
// text, not for being well-formed addresses; kinds without such fields never report an error.
KSmartPtr<KArray> VLNetScannerLocal::validate() {
    KSmartPtr<KMutableArray> errors = KMutableArray::array();
    auto check = [this, &errors](const char* key, const char* error) {
        if (isEmptyText(m_settings->objectForKey(KSTR(key)).get()))
            VLSettingsModel::addValidateError(errors, this, KSTR(key), KSTR(error));
    };
    if (isKind("kNetScannerTypeNetworkRange")) {
        check("kNetScannerSubnetIPStart", "kNetScannerErrorIPStart");
        check("kNetScannerSubnetIPEnd", "kNetScannerErrorIPEnd");
    } else if (isKind("kNetScannerTypeNetworkNetmask")) {
        check("kNetScannerSubnetIPMask", "kNetScannerErrorIPMask");
        KNumber* bits = kQueryClass<KNumber>(m_settings->objectForKey(KSTR("kNetScannerSubnetMaskBits")).get());
        // Accepts 8 to 32: 24 passes, while 7 and 33 are refused, as is a value that is missing or
        // not a number. At 8 bits the block already holds 16,777,216 addresses; at 32 it is a
        // single host.
        if (!bits || bits->intValue() < 8 || bits->intValue() > 32)
            VLSettingsModel::addValidateError(errors, this, KSTR("kNetScannerSubnetMaskBits"),
                                              KSTR("kNetScannerErrorMaskBits"));
    } else if (isKind("kNetScannerTypeNetworkAddress")) {
        check("kNetScannerSubnetIP", "kNetScannerErrorIP");
    }
    return errors;
}
