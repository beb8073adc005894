#include "KNetScannerServer.h"

#include "KNetScannerServiceRFB.h"
#include "core/KDate.h"
#include "core/KLockedValue.h"
#include "net/KSocketAddressResolver.h"

typedef KLocker<KRecursiveMutex> Lock;

KNetScannerServer::KNetScannerServer() : m_services(KMutableArray::array()) {}

template <typename Match>
KNetScannerService* KNetScannerServer::findServiceLocked(const Match& match, uint64_t* index) {
    for (uint64_t i = 0; i < m_services->count(); ++i) {
        KNetScannerService* service = kQueryClass<KNetScannerService>(m_services->objectPointerAtIndex(i));
        if (service && match(service)) {
            if (index)
                *index = i;
            return service;
        }
    }
    return nullptr;
}

KSmartPtr<KNetScannerServer> KNetScannerServer::initWithString(KString* text) {
    KSmartPtr<KNetScannerServer> server = kNew<KNetScannerServer>();
    KSmartPtr<KSocketAddress> address = text ? KSocketAddress::addressWithString(text) : nullptr;
    if (address)
        server->m_addresses = KMutableArray::arrayWithObject(address);
    else
        server->m_name = text;
    return server;
}

KSmartPtr<KNetScannerServer> KNetScannerServer::initWithAddress(KSocketAddress* address) {
    KSmartPtr<KNetScannerServer> server = kNew<KNetScannerServer>();
    server->m_addresses = KMutableArray::array();
    if (address)
        server->m_addresses->addObject(address);
    return server;
}

KSmartPtr<KNetScannerServer> KNetScannerServer::initWithAddresses(KArray* addresses) {
    KSmartPtr<KNetScannerServer> server = kNew<KNetScannerServer>();
    server->setAddresses(addresses);
    return server;
}

KSmartPtr<KString> KNetScannerServer::description() {
    Lock lock(m_lock);
    KSmartPtr<KMutableString> text = KMutableString::mutableString();
    text->appendUTF8Format("KNetScannerServer ");
    if (m_name)
        text->appendUTF8Format("%K", m_name.get());
    if (m_addresses)
        text->appendUTF8Format("[a %K]", m_addresses.get());
    for (uint64_t i = 0; i < m_services->count(); ++i) {
        KNetScannerService* service = kQueryClass<KNetScannerService>(m_services->objectPointerAtIndex(i));
        text->appendUTF8Format(" SVC %K;", service ? service : nullptr);
    }
    return text;
}

KSmartPtr<KString> KNetScannerServer::name() { return kLockedValue(m_lock, m_name); }

void KNetScannerServer::setName(KString* name) { kSetLockedValue(m_lock, m_name, name); }

KSmartPtr<KString> KNetScannerServer::displayName() {
    Lock lock(m_lock);
    if (m_name)
        return m_name;
    if (m_addresses && m_addresses->count() > 0)
        if (KSocketAddress* address = kQueryClass<KSocketAddress>(m_addresses->objectPointerAtIndex(0)))
            return address->string();
    return nullptr;
}

KSmartPtr<KArray> KNetScannerServer::addresses() {
    Lock lock(m_lock);
    if (!m_addresses)
        return nullptr;
    return KArray::arrayWithArray(m_addresses);
}

KSmartPtr<KSocketAddress> KNetScannerServer::firstAddress() {
    Lock lock(m_lock);
    if (!m_addresses || m_addresses->count() == 0)
        return nullptr;
    return m_addresses->objectOfClassAtIndex<KSocketAddress>(0);
}

void KNetScannerServer::setAddress(KSocketAddress* address) {
    Lock lock(m_lock);
    if (!m_addresses)
        m_addresses = KMutableArray::array();
    m_addresses->removeAllObjects();
    if (address)
        m_addresses->addObject(address);
}

void KNetScannerServer::setAddresses(KArray* addresses) {
    Lock lock(m_lock);
    m_addresses = addresses ? KMutableArray::arrayWithArray(addresses) : KMutableArray::array();
}

KSmartPtr<KArray> KNetScannerServer::services() {
    Lock lock(m_lock);
    return KArray::arrayWithArray(m_services);
}

uint64_t KNetScannerServer::serviceCount() {
    Lock lock(m_lock);
    return m_services->count();
}

void KNetScannerServer::addService(KNetScannerService* service) {
    Lock lock(m_lock);
    if (service)
        m_services->addObject(service);
}

void KNetScannerServer::addServices(KArray* services) {
    Lock lock(m_lock);
    m_services->addObjectsFromArray(services);
}

bool KNetScannerServer::mergeService(KNetScannerService* service, bool force) {
    if (!service)
        return false;
    Lock lock(m_lock);
    uint64_t index = 0;
    if (KNetScannerService* present = findServiceLocked(
            [service](KNetScannerService* s) { return s->proto == service->proto && s->port == service->port; },
            &index)) {
        KNetScannerServiceRFB* rfb = kQueryClass<KNetScannerServiceRFB>(present);
        if (!force && !(rfb && rfb->major == 0))
            return false;
        m_services->removeObjectAtIndex(index);
    }
    m_services->addObject(service);
    return true;
}

KSmartPtr<KNetScannerService> KNetScannerServer::serviceWithProto(int32_t proto) {
    Lock lock(m_lock);
    return KSmartPtr<KNetScannerService>(
        findServiceLocked([proto](KNetScannerService* service) { return service->proto == proto; }));
}

KSmartPtr<KNetScannerService> KNetScannerServer::serviceWithProtoAndPort(int32_t proto, uint64_t port) {
    Lock lock(m_lock);
    return KSmartPtr<KNetScannerService>(findServiceLocked(
        [proto, port](KNetScannerService* service) { return service->proto == proto && service->port == port; }));
}

void KNetScannerServer::removeServiceWithProto(int32_t proto) {
    Lock lock(m_lock);
    uint64_t index = 0;
    if (findServiceLocked([proto](KNetScannerService* service) { return service->proto == proto; }, &index))
        m_services->removeObjectAtIndex(index);
}

void KNetScannerServer::removeService(KNetScannerService* service) {
    Lock lock(m_lock);
    if (service)
        m_services->removeObject(service);
}

KSmartPtr<KString> KNetScannerServer::serviceName() {
    Lock lock(m_lock);
    KNetScannerService* named =
        findServiceLocked([](KNetScannerService* service) { return bool(service->serviceName); });
    if (!named)
        return nullptr;
    return named->serviceName;
}

bool KNetScannerServer::isAlive() { return kLockedValue(m_lock, m_alive); }

void KNetScannerServer::markAlive() { kSetLockedValue(m_lock, m_alive, true); }

bool KNetScannerServer::isReachable() { return kLockedValue(m_lock, m_reachable); }

void KNetScannerServer::setReachable(bool reachable) { kSetLockedValue(m_lock, m_reachable, reachable); }

bool KNetScannerServer::isResolvable() { return kLockedValue(m_lock, m_resolvable); }

void KNetScannerServer::setResolvable(bool resolvable) { kSetLockedValue(m_lock, m_resolvable, resolvable); }

bool KNetScannerServer::isNetBIOSAnswered() { return kLockedValue(m_lock, m_netBIOSAnswered); }

void KNetScannerServer::markNetBIOSAnswered() { kSetLockedValue(m_lock, m_netBIOSAnswered, true); }

KSmartPtr<KString> KNetScannerServer::netBIOSName() { return kLockedValue(m_lock, m_netBIOSName); }

void KNetScannerServer::setNetBIOSName(KString* name) { kSetLockedValue(m_lock, m_netBIOSName, name); }

KSmartPtr<KString> KNetScannerServer::netBIOSSecondName() { return kLockedValue(m_lock, m_netBIOSSecondName); }

void KNetScannerServer::setNetBIOSSecondName(KString* name) { kSetLockedValue(m_lock, m_netBIOSSecondName, name); }

KSmartPtr<KData> KNetScannerServer::macAddress() { return kLockedValue(m_lock, m_mac); }

void KNetScannerServer::setMACAddress(KData* mac) { kSetLockedValue(m_lock, m_mac, mac); }

uint32_t KNetScannerServer::sightingCount() { return kLockedValue(m_lock, m_sightings); }

double KNetScannerServer::lastSighting() { return kLockedValue(m_lock, m_lastSighting); }

void KNetScannerServer::addSighting() {
    Lock lock(m_lock);
    ++m_sightings;
    m_lastSighting = KDate::timeIntervalSinceReferenceDate();
}

uint32_t KNetScannerServer::secondCount() { return kLockedValue(m_lock, m_secondCount); }

void KNetScannerServer::addSecondCount() {
    Lock lock(m_lock);
    ++m_secondCount;
}

KSmartPtr<KSocketAddressResolver> KNetScannerServer::resolver() { return kLockedValue(m_lock, m_resolver); }

void KNetScannerServer::setResolver(KSocketAddressResolver* resolver) { kSetLockedValue(m_lock, m_resolver, resolver); }
