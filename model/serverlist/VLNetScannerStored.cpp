#include "serverlist/VLNetScannerStored.h"

#include "KNetScannerServer.h"
#include "KNetScannerService.h"
#include "KNetScannerSubnet.h"
#include "core/KLog.h"
#include "entries/RFBServerSettings.h"
#include "entries/VLSettingsModelValidateError.h"
#include "serverlist/VLNetScannerInet.h"
#include "serverlist/VLServerList.h"
#include "system/KLocalize.h"

namespace {

bool isAllServers(KString* uid) { return uid && uid->isEqual(KSTR("__allServers__")); }

}  // namespace

VLNetScannerStored::VLNetScannerStored(VLServerList* serverList, KString* uid, KString* name)
    : KInherits(serverList, uid), m_name(name ? KSmartPtr<KString>(name) : KSTR("")) {}

KSmartPtr<VLNetScannerStored> VLNetScannerStored::create(KString* uid, KString* name, VLServerList* serverList) {
    return kNew<VLNetScannerStored>(serverList, uid, name);
}

KSmartPtr<VLNetScanner> VLNetScannerStored::scannerWithSettings(KDictionary* settings, VLServerList* serverList) {
    KSmartPtr<KString> type = settings ? settings->stringForKey(KSTR("kNetScannerType")) : nullptr;
    if (!type || !KString::stringsEqual(type, KSTR("kNetScannerTypeStored")))
        return nullptr;
    return create(settings->stringForKey(KSTR("kNetScannerStoredCategoryUID")),
                  settings->stringForKey(KSTR("kNetScannerStoredCategoryName")), serverList);
}

KSmartPtr<KObject> VLNetScannerStored::copy() {
    KSmartPtr<VLNetScannerStored> copied = create(m_uid, m_name, m_serverList);
    copied->setName(m_name);
    return copied;
}

KSmartPtr<KObject> VLNetScannerStored::valueForKey(KString* key) {
    if (key && KString::stringsEqual(key, KSTR("kNetScannerStoredCategoryName")))
        return m_name;
    return nullptr;
}

KResult VLNetScannerStored::setValueForKey(KObject* value, KString* key) {
    if (!key || !KString::stringsEqual(key, KSTR("kNetScannerStoredCategoryName")))
        return KResultFail;
    // Anything but a string clears the name; the group's record then carries no name.
    m_name = kQueryClass<KString>(value);
    return 0;
}

KSmartPtr<KArray> VLNetScannerStored::formModel(KString* kind, KObject*) {
    KSmartPtr<KMutableArray> form = KMutableArray::array();
    if (isAllServers(m_uid) || !kind || !kind->isEqual(KSTR("kNetScannerModel")))
        return form;
    VLSettingsModel::addSectionHeader(form, klocalize("Group name", "Scanner settings category name"), 0, nullptr,
                                      nullptr);
    VLSettingsModel::addStringItem(form, KSTR("kNetScannerStoredCategoryName"), nullptr,
                                   klocalize("enter name", "Netscanner category name placeholder"), true, false);
    return form;
}

KSmartPtr<KArray> VLNetScannerStored::validate() {
    KSmartPtr<KMutableArray> errors = KMutableArray::array();
    if (!m_name || m_name->length() == 0)
        VLSettingsModel::addValidateError(errors, this, KSTR("kNetScannerStoredCategoryName"),
                                          KSTR("kNetScannerErrorCategoryName"));
    return errors;
}

bool VLNetScannerStored::canRefresh() {
    KSmartPtr<KArray> entries = servers();
    for (uint64_t i = 0; entries && i < entries->count(); ++i) {
        RFBServerSettings* entry = kQueryClass<RFBServerSettings>(entries->objectPointerAtIndex(i));
        if (entry && entry->isScreenConnectionType())
            return true;
    }
    return false;
}

bool VLNetScannerStored::isRemovable() { return !isAllServers(m_uid); }

KSmartPtr<VLNetScannerForm> VLNetScannerStored::emptyListForm(KString* searchText, uint64_t shownCount) {
    if (searchText && searchText->length() != 0) {
        KSmartPtr<KString> text =
            klocalize("We did not find computers matching '%1'.", "No computers found in scanner while searching");
        return VLNetScannerForm::messageForm(text->stringByReplacingOccurrencesOfString(KSTR("%1"), searchText));
    }
    if (shownCount != 0)
        return nullptr;
    KSmartPtr<KMutableArray> stored = m_serverList ? m_serverList->storedServers() : nullptr;
    KSmartPtr<KMutableArray> groups = m_serverList ? m_serverList->scanners() : nullptr;
    const bool nothingStored = (!stored || stored->count() == 0) && groups && groups->count() == 1;
    if (isAllServers(m_uid) || nothingStored) {
        KSmartPtr<VLNetScannerInet> cloud = m_serverList ? m_serverList->cloudScanner() : nullptr;
        // Logged in: with or without the machine list yet.
        const int32_t state = cloud ? cloud->cloudState() : 0;
        const bool loggedIn = state == 2 || state == 3;
        return VLNetScannerForm::formWithType(loggedIn ? KSTR("kNetScannerFormStoredMainLoggedNoComputers")
                                                       : KSTR("kNetScannerFormStoredMainNoComputers"));
    }
    return VLNetScannerForm::messageForm(
        klocalize("There are no computers in this group yet.", "No computers in group"));
}

void VLNetScannerStored::createScanner() {
    resetForNewScanner();
    KSmartPtr<KMutableArray> hosts = KMutableArray::array();
    KSmartPtr<KArray> entries = servers();
    for (uint64_t i = 0; entries && i < entries->count(); ++i) {
        RFBServerSettings* entry = kQueryClass<RFBServerSettings>(entries->objectPointerAtIndex(i));
        if (!entry)
            continue;
        KSmartPtr<KString> agent = entry->useAgentKind();
        KSmartPtr<KString> address = entry->address();
        // Only computers reached directly answer a probe of their own address.
        if (!agent || !agent->isEqual(KSTR("agent.useAgentNone")) || !address || address->length() == 0 ||
            !entry->isScreenConnectionType() || entry->sshTunnelUID() || entry->valueForKey(KSTR("rdpTsg.UID")))
            continue;
        KSmartPtr<KString> type = entry->stringForKey(KSTR("connectionType"));
        int32_t proto = -1;
        if (type && type->isEqual(KSTR("connectionTypeVNC"))) {
            proto = protoRFB;
        } else if (type && type->isEqual(KSTR("connectionTypeRDP"))) {
            proto = protoRDP;
        } else {
            logMessage("VLNetScannerStored", nullptr, kLogDebug, "cannot scan %K", static_cast<KObject*>(type.get()));
            continue;
        }
        KSmartPtr<KNetScannerServer> host = KNetScannerServer::initWithString(address);
        if (!host)
            continue;
        host->setName(address);
        host->addService(KNetScannerService::serviceWithType(proto, static_cast<uint64_t>(entry->port()), false, 0, 0));
        hosts->addObject(host);
    }
    KSmartPtr<KMutableDictionary> options = m_serverList ? m_serverList->connectionOptions() : nullptr;
    setFrameworkScanner(KNetScannerSubnet::initWithHosts(hosts, options));
}

KSmartPtr<KString> VLNetScannerStored::scannerType() { return KSTR("kNetScannerTypeStored"); }

KSmartPtr<KDictionary> VLNetScannerStored::scannerSettings() {
    KSmartPtr<KMutableDictionary> settings = KMutableDictionary::mutableDictionary();
    settings->setObjectForKey(KSTR("kNetScannerTypeStored"), KSTR("kNetScannerType"));
    if (m_uid)
        settings->setObjectForKey(m_uid, KSTR("kNetScannerStoredCategoryUID"));
    if (m_name)
        settings->setObjectForKey(m_name, KSTR("kNetScannerStoredCategoryName"));
    return settings;
}

KSmartPtr<KArray> VLNetScannerStored::servers() {
    return m_serverList ? m_serverList->storedServersInGroup(m_uid) : nullptr;
}

bool VLNetScannerStored::hasServers() { return m_serverList && m_serverList->groupHasServers(m_uid); }
