// A stored group shown as a scanner: "All computers" (UID "__allServers__") or a group the user
// made. It lists the group's stored entries as they are.
#pragma once

#include "serverlist/VLNetScanner.h"

K_CLASS_STATICS(VLNetScannerStored);

class VLNetScannerStored : public KInherits<VLNetScanner, VLNetScannerStored_statics::typeNameVal> {
public:
    VLNetScannerStored(VLServerList* serverList, KString* uid, KString* name);

    // A null UID gets a fresh one; a null name is the empty string.
    static KSmartPtr<VLNetScannerStored> create(KString* uid, KString* name, VLServerList* serverList);
    // The scanner a settings dictionary describes; null for a kind this program cannot make. The
    // stored group is the only kind made from settings, so the base scanner need not know it.
    static KSmartPtr<VLNetScanner> scannerWithSettings(KDictionary* settings, VLServerList* serverList);

    KSmartPtr<KObject> copy() override;
    KSmartPtr<KObject> valueForKey(KString* key) override;
    KResult setValueForKey(KObject* value, KString* key) override;
    KSmartPtr<KArray> formModel(KString* kind, KObject* options) override;
    // One error for an empty name; a name of blanks is a name.
    KSmartPtr<KArray> validate() override;

    KSmartPtr<KString> scannerType() override;
    int32_t group() override { return 0; }
    KSmartPtr<KDictionary> scannerSettings() override;
    KSmartPtr<KString> name() override { return m_name; }
    void setName(KString* name) { m_name = name; }
    bool isAvailable() override { return true; }
    // Whether the group holds an entry of a screen type (VNC, RDP or VUNE).
    bool canRefresh() override;
    KSmartPtr<KString> title() override { return m_name; }
    KSmartPtr<VLNetScannerForm> emptyListForm(KString* searchText, uint64_t shownCount) override;
    bool isRemovable() override;
    KSmartPtr<KArray> servers() override;
    bool hasServers() override;

protected:
    // A sweep that checks whether each directly reached VNC or RDP entry answers on its own port.
    void createScanner() override;

private:
    KSmartPtr<KString> m_name;
};
