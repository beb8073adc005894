// One host found by a scanner: its name, addresses, services and what the sweep learnt of it.
// Scanner threads write it while the main thread reads it, so every accessor takes the host's
// recursive lock; the service list is handed out as a snapshot.
#pragma once

#include "KNetScannerService.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "core/KString.h"
#include "net/KSocketAddress.h"

#include <cstdint>

class KSocketAddressResolver;

K_CLASS_STATICS(KNetScannerServer);

class KNetScannerServer : public KInherits<KObject, KNetScannerServer_statics::typeNameVal> {
public:
    KNetScannerServer();

    // An address text becomes the one address (no name); any other text becomes the name.
    static KSmartPtr<KNetScannerServer> initWithString(KString* text);
    static KSmartPtr<KNetScannerServer> initWithAddress(KSocketAddress* address);
    // The list is a copy of the array; the address objects are shared.
    static KSmartPtr<KNetScannerServer> initWithAddresses(KArray* addresses);

    KSmartPtr<KString> description() override;

    KSmartPtr<KString> name();
    void setName(KString* name);
    // The name, else the first address as text, else null.
    KSmartPtr<KString> displayName();

    // A copy of the address list, as a scanner thread may change the list while another thread
    // reads it; null when the host has none.
    KSmartPtr<KArray> addresses();
    // Null without addresses.
    KSmartPtr<KSocketAddress> firstAddress();
    void setAddress(KSocketAddress* address);
    void setAddresses(KArray* addresses);

    // A snapshot of the service list, in the order added.
    KSmartPtr<KArray> services();
    uint64_t serviceCount();
    void addService(KNetScannerService* service);
    void addServices(KArray* services);
    // Adds the service unless one of the same kind and port is there; a present one is replaced
    // when forced, or when it is an RFB service whose version is not known yet. True when added.
    bool mergeService(KNetScannerService* service, bool force);
    KSmartPtr<KNetScannerService> serviceWithProto(int32_t proto);
    KSmartPtr<KNetScannerService> serviceWithProtoAndPort(int32_t proto, uint64_t port);
    // The first service of the kind.
    void removeServiceWithProto(int32_t proto);
    // Every element equal to the service.
    void removeService(KNetScannerService* service);
    // The mDNS instance name of the first service that has one.
    KSmartPtr<KString> serviceName();

    bool isAlive();
    void markAlive();
    bool isReachable();
    void setReachable(bool reachable);
    bool isResolvable();
    void setResolvable(bool resolvable);
    bool isNetBIOSAnswered();
    void markNetBIOSAnswered();
    KSmartPtr<KString> netBIOSName();
    void setNetBIOSName(KString* name);
    KSmartPtr<KString> netBIOSSecondName();
    void setNetBIOSSecondName(KString* name);
    KSmartPtr<KData> macAddress();
    void setMACAddress(KData* mac);

    uint32_t sightingCount();
    double lastSighting();
    // One more sighting, stamped now.
    void addSighting();
    uint32_t secondCount();
    void addSecondCount();

    KSmartPtr<KSocketAddressResolver> resolver();
    void setResolver(KSocketAddressResolver* resolver);

private:
    // Under the lock: the first service that match accepts (its index in index), or null.
    template <typename Match>
    KNetScannerService* findServiceLocked(const Match& match, uint64_t* index = nullptr);

    KRecursiveMutex m_lock;
    KSmartPtr<KString> m_name;
    KSmartPtr<KMutableArray> m_services;
    KSmartPtr<KMutableArray> m_addresses;
    bool m_alive = false;
    uint32_t m_sightings = 0;
    double m_lastSighting = 0;
    uint32_t m_secondCount = 0;
    bool m_netBIOSAnswered = false;
    KSmartPtr<KString> m_netBIOSName;
    KSmartPtr<KData> m_mac;
    KSmartPtr<KString> m_netBIOSSecondName;
    bool m_reachable = false;
    bool m_resolvable = true;
    KSmartPtr<KSocketAddressResolver> m_resolver;
};
