// A group scanner that looks at the network: Bonjour, a sweep of one interface's network (plain
// or by NetBIOS names), a network range, a network with a mask, one address, or the nearby
// computers ("kNetScannerTypeUnified": Bonjour and, when switched on, a NetBIOS sweep of every
// private local network). Its values are its settings dictionary; it turns them into a framework
// scanner at every build and lists what the server list collected from it as settings objects.
#pragma once

#include "KNetScannerBonjour.h"
#include "KNetScannerSubnet.h"
#include "serverlist/VLNetScanner.h"

K_CLASS_STATICS(VLNetScannerLocal);

class VLNetScannerLocal : public KInherits<VLNetScanner, VLNetScannerLocal_statics::typeNameVal> {
public:
    // The settings are copied; the nearby scanner's UID is always "__unifiedScanner__", any other
    // kind takes the UID given or a fresh one. Missing keys get their defaults.
    VLNetScannerLocal(KDictionary* settings, VLServerList* serverList, KString* uid);
    ~VLNetScannerLocal() override;

    KSmartPtr<KObject> copy() override;
    KSmartPtr<KObject> valueForKey(KString* key) override;
    // Stops a running scan first (its observers are told it finished); 0.
    KResult setValueForKey(KObject* value, KString* key) override;
    KSmartPtr<KArray> formModel(KString* kind, KObject* options) override;
    KSmartPtr<KArray> validate() override;

    KSmartPtr<KString> scannerType() override;
    int32_t group() override { return 1; }
    KSmartPtr<KDictionary> scannerSettings() override { return m_settings; }
    bool isAvailable() override;
    KSmartPtr<KString> parametersDescription() override;
    bool canRefresh() override;
    KSmartPtr<KString> displayName() override;
    KSmartPtr<VLNetScannerForm> emptyListForm(KString* searchText, uint64_t shownCount) override;
    bool hasServers() override { return m_foundServers->count() != 0; }
    // One settings object per remote-desktop connection of each found computer (one without a
    // connection for a computer that offers none); a computer keeps its "serverUid" across
    // rebuilds while its connection stays.
    KSmartPtr<KArray> servers() override;
    // Written by the server list.
    KSmartPtr<KMutableArray> foundServers() override { return m_foundServers; }
    void setServersChanged(bool changed) override { m_serversChanged = changed; }

    // The usable interface of that name, null when there is none.
    static KSmartPtr<KDictionary> interfaceWithName(KString* name);
    // The interface's friendly name, else the name itself.
    static KSmartPtr<KString> friendlyNameForInterface(KString* name);
    // The number of leading one bits of an IPv4 mask (0 without one).
    static int32_t prefixLengthOfMask(KObject* netmask);

protected:
    void createScanner() override;

private:
    bool isKind(const char* kind);
    bool isInterfaceKind();
    void applyDefaults();
    void updateInterfaceAvailability();
    KSmartPtr<KString> interfaceFriendlyName();
    KSmartPtr<KNetScannerBonjour> makeBonjourScanner();
    KSmartPtr<KNetScannerSubnet> makeInterfaceSweep(bool localNetworkOptions, KDictionary* iface);
    void applyProbeSettings(KNetScannerSubnet* sweep);
    KSmartPtr<KNetScanner> makeUnion();

    KSmartPtr<KMutableDictionary> m_settings;
    KSmartPtr<KNetScannerBonjour> m_bonjourScanner;
    KSmartPtr<KMutableArray> m_foundServers;
    KSmartPtr<KArray> m_serversCache;
    bool m_serversChanged = true;
};
