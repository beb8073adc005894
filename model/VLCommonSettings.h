// The part every computer entry shares: the values dictionary and the name, identifier and
// category keys. This is the small form the server entries need today; the scanned-server
// links, notes and entry descriptions join it with the rest of the common keys.
#pragma once

#include "VLSettingsModel.h"

K_CLASS_STATICS(VLCommonSettings);

class VLCommonSettings : public KInherits<VLSettingsModel, VLCommonSettings_statics::typeNameVal> {
public:
    KSmartPtr<KObject> valueForKey(KString* key) override;
    KResult setValueForKey(KObject* value, KString* key) override;
    // The editor's forms are not built yet: no form and no items.
    KSmartPtr<KArray> formModel(KString* kind, KObject* options) override;

    // Every stored key of the entry; the persistent and device split lives in the subclasses.
    virtual KSmartPtr<KMutableDictionary> allProperties();

    KSmartPtr<KString> name();
    void setName(KString* name);
    KSmartPtr<KString> serverUid();
    void setServerUid(KString* uid);
    void generateServerUid();
    // "categories", or the single "categoryUID" of entries stored before categories existed.
    KSmartPtr<KArray> categories();
    void setCategories(KArray* categories);

    // Through setValueForKey: a server entry keeps the machine identifier inside its address.
    void setAgentMachineUID(KString* machineUID) { setValueForKey(machineUID, KSTR("agent.machineUID")); }

    // What discovery last reported about the computer; memory only, never stored.
    KSmartPtr<KObject> scannedServerInfo() { return m_values->objectForKey(KSTR("scannedServerInfo")); }
    void setScannedServerInfo(KObject* info) { m_values->setValueForKey(info, KSTR("scannedServerInfo")); }
    KSmartPtr<KObject> scannedServerInfoConnection() {
        return m_values->objectForKey(KSTR("scannedServerInfoConnection"));
    }
    void setScannedServerInfoConnection(KObject* connection) {
        m_values->setValueForKey(connection, KSTR("scannedServerInfoConnection"));
    }

    // A random identifier as 8-4-4-4-12 upper-case hexadecimal digits, without braces.
    static KSmartPtr<KString> newIdentifier();

protected:
    VLCommonSettings();

    KSmartPtr<KMutableDictionary> m_values;
};
