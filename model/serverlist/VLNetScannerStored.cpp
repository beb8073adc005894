#include "serverlist/VLNetScannerStored.h"

#include "serverlist/VLServerList.h"

VLNetScannerStored::VLNetScannerStored(KString* uid, KString* name, VLServerList* serverList)
    : KInherits(serverList, uid), m_name(name ? KSmartPtr<KString>(name) : KSTR("")) {}

KSmartPtr<VLNetScannerStored> VLNetScannerStored::create(KString* uid, KString* name, VLServerList* serverList) {
    return kNew<VLNetScannerStored>(uid, name, serverList);
}

KSmartPtr<VLNetScanner> VLNetScannerStored::scannerWithSettings(KDictionary* settings, VLServerList* serverList) {
    KSmartPtr<KString> type = settings ? settings->stringForKey(KSTR("kNetScannerType")) : nullptr;
    if (!type || !KString::stringsEqual(type, KSTR("kNetScannerTypeStored")))
        return nullptr;
    return create(settings->stringForKey(KSTR("kNetScannerStoredCategoryUID")),
                  settings->stringForKey(KSTR("kNetScannerStoredCategoryName")), serverList);
}

KSmartPtr<KObject> VLNetScannerStored::copy() { return create(m_uid, m_name, m_serverList); }

KSmartPtr<KObject> VLNetScannerStored::valueForKey(KString* key) {
    if (key && KString::stringsEqual(key, KSTR("kNetScannerStoredCategoryName")))
        return m_name;
    return nullptr;
}

KResult VLNetScannerStored::setValueForKey(KObject* value, KString* key) {
    if (!key || !KString::stringsEqual(key, KSTR("kNetScannerStoredCategoryName")))
        return KResultFail;
    KString* name = kQueryClass<KString>(value);
    m_name = name ? KSmartPtr<KString>(name) : KSTR("");
    return 0;
}

KSmartPtr<KArray> VLNetScannerStored::formModel(KString*, KObject*) { return KMutableArray::array(); }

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
