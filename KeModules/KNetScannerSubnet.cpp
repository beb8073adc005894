#include "KNetScannerSubnet.h"

#include "KNetScannerNetBIOS.h"
#include "KNetScannerServiceARD.h"
#include "KNetScannerServiceRFB.h"
#include "core/KClassFactory.h"
#include "core/KLockedValue.h"
#include "net/KSocketAddressResolver.h"
#include "net/KSocketHostResolver.h"

#include <arpa/inet.h>

typedef KLocker<KRecursiveMutex> Lock;

namespace {

uint32_t hostOrder(KSocketAddress* address) {
    return address && address->family() == KSocketAddressFamilyIPv4 ? address->ipv4HostOrder() : 0;
}

KSmartPtr<KNetScannerIPRange> stageFromFactory(const char* name) {
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    KSmartPtr<KObject> object = factory ? factory->createInstance(false, name, 0) : nullptr;
    return KSmartPtr<KNetScannerIPRange>(kQueryClass<KNetScannerIPRange>(object));
}

}  // namespace

KNetScannerSubnet::KNetScannerSubnet() { setDefaults(); }

KNetScannerSubnet::~KNetScannerSubnet() {
    Lock lock(m_mutex);
    stopAll();
}

KSmartPtr<KNetScannerSubnet> KNetScannerSubnet::initWithRange(KString* first, KString* last) {
    KSmartPtr<KNetScannerSubnet> sweep = kNew<KNetScannerSubnet>();
    sweep->m_mode = ModeRange;
    sweep->m_firstText = first;
    sweep->m_lastText = last;
    return sweep;
}

KSmartPtr<KNetScannerSubnet> KNetScannerSubnet::initWithNetmask(KString* address, int32_t prefixLength) {
    KSmartPtr<KNetScannerSubnet> sweep = kNew<KNetScannerSubnet>();
    sweep->m_mode = ModeNetmask;
    sweep->m_firstText = address;
    sweep->m_prefixLength = prefixLength;
    return sweep;
}

KSmartPtr<KNetScannerSubnet> KNetScannerSubnet::initWithAddress(KString* address) {
    KSmartPtr<KNetScannerSubnet> sweep = kNew<KNetScannerSubnet>();
    sweep->m_mode = ModeAddress;
    sweep->m_firstText = address;
    return sweep;
}

KSmartPtr<KNetScannerSubnet> KNetScannerSubnet::initWithHosts(KArray* hosts, KDictionary* hostTable) {
    KSmartPtr<KNetScannerSubnet> sweep = kNew<KNetScannerSubnet>();
    sweep->m_mode = ModeHosts;
    sweep->m_hosts = hosts ? KArray::arrayWithArray(hosts) : KSmartPtr<KArray>(kNew<KArray>());
    sweep->m_hostTable = hostTable;
    return sweep;
}

void KNetScannerSubnet::setProbeLocked(bool& scanField, int32_t& portField, bool scan, int32_t port) {
    Lock lock(m_mutex);
    scanField = scan;
    portField = port;
}

void KNetScannerSubnet::setDefaults() {
    Lock lock(m_mutex);
    m_useICMP = true;
    m_useNetBIOS = false;
    m_usePortScan = true;
    m_answeredOnly = false;
    m_resolveHostNames = true;
    m_scanRFB = m_scanSSH = m_scanRDP = m_scanAMT = m_scanARD = false;
    m_rfbPort = 5900;
    m_sshPort = 22;
    m_rdpPort = 3389;
    m_amtPort = 16992;
    m_ardPort = 3283;
}

void KNetScannerSubnet::setUseICMP(bool use) { kSetLockedValue(m_mutex, m_useICMP, use); }
void KNetScannerSubnet::setUseNetBIOS(bool use) { kSetLockedValue(m_mutex, m_useNetBIOS, use); }
void KNetScannerSubnet::setUsePortScan(bool use, bool answeredOnly) {
    Lock lock(m_mutex);
    m_usePortScan = use;
    m_answeredOnly = answeredOnly;
}
void KNetScannerSubnet::setResolveHostNames(bool resolve) { kSetLockedValue(m_mutex, m_resolveHostNames, resolve); }
void KNetScannerSubnet::setScanRFB(bool scan, int32_t port) { setProbeLocked(m_scanRFB, m_rfbPort, scan, port); }
void KNetScannerSubnet::setScanSSH(bool scan, int32_t port) { setProbeLocked(m_scanSSH, m_sshPort, scan, port); }
void KNetScannerSubnet::setScanRDP(bool scan, int32_t port) { setProbeLocked(m_scanRDP, m_rdpPort, scan, port); }
void KNetScannerSubnet::setScanAMT(bool scan, int32_t port) { setProbeLocked(m_scanAMT, m_amtPort, scan, port); }
void KNetScannerSubnet::setScanARD(bool scan, int32_t port) { setProbeLocked(m_scanARD, m_ardPort, scan, port); }

KSmartPtr<KArray> KNetScannerSubnet::hosts() { return kLockedValue(m_mutex, m_hosts); }

bool KNetScannerSubnet::isRunning() { return kLockedValue(m_mutex, m_running); }

void KNetScannerSubnet::stop() {
    Lock lock(m_mutex);
    stopAll();
}

void KNetScannerSubnet::restart() {
    Lock lock(m_mutex);
    stopAll();
    start();
}

void KNetScannerSubnet::start() {
    Lock lock(m_mutex);
    m_running = true;
    reportStart();
    m_stagesStarted = false;
    m_icmpRunning = m_netBIOSRunning = m_portRunning = m_ardRunning = false;
    m_results.clear();
    m_reported.clear();
    m_reverse.clear();
    m_pendingReverse = m_settled = m_resolved = 0;
    m_first = m_last = nullptr;
    switch (m_mode) {
    case ModeRange:
        resolveEndpoint(m_firstText, true);
        resolveEndpoint(m_lastText, false);
        advance();
        break;
    case ModeNetmask:
    case ModeAddress:
        resolveEndpoint(m_firstText, true);
        advance();
        break;
    default: {
        m_forward.clear();
        bool lookups = false;
        const uint64_t count = m_hosts ? m_hosts->count() : 0;
        for (uint64_t i = 0; i < count; ++i) {
            KSmartPtr<KNetScannerServer> host = m_hosts->objectOfClassAtIndex<KNetScannerServer>(i);
            if (!host)
                continue;
            if (host->firstAddress()) {
                ++m_settled;
                ++m_resolved;
                continue;
            }
            KSmartPtr<KString> name = host->name();
            name = name ? name->stringByTrimmingWhitespace() : nullptr;
            KSmartPtr<KSocketAddress> fromTable =
                m_hostTable && name ? KSocketAddressResolver::addressFromHostTable(name, m_hostTable) : nullptr;
            if (fromTable) {
                host->setAddress(fromTable);
                ++m_settled;
                ++m_resolved;
                continue;
            }
            KSmartPtr<KSocketAddressResolver> resolver = KSocketAddressResolver::create();
            if (!resolver || !name) {
                ++m_settled;
                host->setResolvable(false);
                continue;
            }
            host->setResolver(resolver);
            m_forward[resolver.get()] = host;
            resolver->addObserver(kSelector(this, &KNetScannerSubnet::resolverFinished));
            resolver->resolveAsynchronously(name);
            lookups = true;
        }
        if (!lookups)
            runStages();
        break;
    }
    }
}

void KNetScannerSubnet::resolveEndpoint(KString* text, bool first) {
    KSmartPtr<KSocketAddress> address = text ? KSocketAddress::addressWithString(text) : nullptr;
    if (address) {
        (first ? m_first : m_last) = address;
        ++m_settled;
        ++m_resolved;
        return;
    }
    KSmartPtr<KSocketAddressResolver> resolver = KSocketAddressResolver::create();
    if (!resolver || !text) {
        ++m_settled;
        return;
    }
    (first ? m_firstResolver : m_lastResolver) = resolver;
    resolver->addObserver(kSelector(this, &KNetScannerSubnet::resolverFinished));
    resolver->resolveAsynchronously(text);
}

void KNetScannerSubnet::advance() {
    if (m_stagesStarted || !m_running)
        return;
    switch (m_mode) {
    case ModeRange:
        if (m_first && m_last) {
            // A range with an IPv6 end cannot be counted out: it is not swept (its ends are no
            // IPv4 numbers, and 0.0.0.0 would stand in for them).
            if (m_first->family() == KSocketAddressFamilyIPv4 && m_last->family() == KSocketAddressFamilyIPv4)
                buildHosts(hostOrder(m_first), hostOrder(m_last));
            else
                m_hosts = kNew<KArray>();
            runStages();
        } else if (m_settled >= 2) {
            finishSweep();
        }
        break;
    case ModeNetmask:
        if (m_first) {
            const uint32_t c = hostOrder(m_first);
            const uint32_t k = uint32_t(32 - m_prefixLength) % 32;
            const uint32_t mask = (1u << k) - 1;
            // An IPv6 network is not swept: its addresses cannot be counted out.
            if (m_first->family() == KSocketAddressFamilyIPv4)
                buildHosts((c & ~mask) + 1, (c | mask) - 1);
            else
                m_hosts = kNew<KArray>();
            runStages();
        } else if (m_settled >= 1) {
            finishSweep();
        }
        break;
    case ModeAddress:
        if (m_first) {
            buildHostsFromAddress(m_first);
            runStages();
        } else if (m_settled >= 1) {
            finishSweep();
        }
        break;
    default:
        if (m_resolved > 0)
            runStages();
        else if (m_settled >= int32_t(m_hosts ? m_hosts->count() : 0))
            finishSweep();
        break;
    }
}

void KNetScannerSubnet::buildHostsFromAddress(KSocketAddress* address) {
    if (address->family() == KSocketAddressFamilyIPv4) {
        buildHosts(address->ipv4HostOrder(), address->ipv4HostOrder());
        return;
    }
    // An IPv6 address is probed as itself (an IPv4 number would name another computer).
    KSmartPtr<KMutableArray> hosts = KMutableArray::array();
    KSmartPtr<KNetScannerServer> host = KNetScannerServer::initWithAddress(address);
    if (m_scanRFB)
        host->addService(KNetScannerService::serviceWithType(protoRFB, uint64_t(m_rfbPort), false, 0, 0));
    if (m_scanSSH)
        host->addService(KNetScannerService::serviceWithType(protoSSH, uint64_t(m_sshPort), false, 0, 0));
    if (m_scanRDP)
        host->addService(KNetScannerService::serviceWithType(protoRDP, uint64_t(m_rdpPort), false, 0, 0));
    hosts->addObject(host);
    m_hosts = hosts;
}

void KNetScannerSubnet::buildHosts(uint32_t first, uint32_t last) {
    if (last > first + m_addressCap)
        last = first + m_addressCap;
    KSmartPtr<KMutableArray> hosts = KMutableArray::array();
    for (uint64_t n = first; first <= last && n <= last; ++n) {
        KSmartPtr<KNetScannerServer> host =
            KNetScannerServer::initWithAddress(KSocketAddress::addressWithIPv4(htonl(uint32_t(n))));
        if (m_scanRFB)
            host->addService(KNetScannerService::serviceWithType(protoRFB, uint64_t(m_rfbPort), false, 0, 0));
        if (m_scanSSH)
            host->addService(KNetScannerService::serviceWithType(protoSSH, uint64_t(m_sshPort), false, 0, 0));
        if (m_scanRDP)
            host->addService(KNetScannerService::serviceWithType(protoRDP, uint64_t(m_rdpPort), false, 0, 0));
        hosts->addObject(host);
    }
    m_hosts = hosts;
}

void KNetScannerSubnet::runStages() {
    if (!m_hosts || m_hosts->count() == 0) {
        finishSweep();
        return;
    }
    if (m_useICMP) {
        KSmartPtr<KNetScannerIPRange> icmp = stageFromFactory("KNetScannerICMP");
        if (icmp && icmp->isAvailable()) {
            m_icmp = icmp;
            icmp->setHosts(m_hosts);
            m_icmpRunning = true;
            icmp->foundObservers.push_back(kSelector(this, &KNetScannerSubnet::foundICMP));
            icmp->finishedObservers.push_back(kSelector(this, &KNetScannerSubnet::icmpFinished));
            icmp->start();
        }
    }
    if (m_useNetBIOS) {
        KSmartPtr<KNetScannerNetBIOS> netBIOS = kNew<KNetScannerNetBIOS>();
        if (netBIOS->isAvailable()) {
            m_netBIOS = netBIOS;
            netBIOS->setHosts(m_hosts);
            m_netBIOSRunning = true;
            netBIOS->foundObservers.push_back(kSelector(this, &KNetScannerSubnet::foundNetBIOS));
            netBIOS->finishedObservers.push_back(kSelector(this, &KNetScannerSubnet::netBIOSFinished));
            netBIOS->start();
        }
    }
    if (m_usePortScan) {
        m_portRunning = true;
        KSmartPtr<KNetScannerPort> port = kNew<KNetScannerPort>(m_answeredOnly);
        m_port = port;
        port->setHosts(m_hosts);
        port->foundObservers.push_back(kSelector(this, &KNetScannerSubnet::foundPlain));
        port->finishedObservers.push_back(kSelector(this, &KNetScannerSubnet::portFinished));
        port->start();
    }
    if (m_scanARD) {
        KSmartPtr<KNetScannerIPRange> ard = stageFromFactory("KNetScannerARD");
        if (ard) {
            m_ard = ard;
            m_ardRunning = true;
            ard->setHosts(m_hosts);
            ard->foundObservers.push_back(kSelector(this, &KNetScannerSubnet::foundPlain));
            ard->finishedObservers.push_back(kSelector(this, &KNetScannerSubnet::ardFinished));
            ard->start();
        }
    }
    m_stagesStarted = true;
    // With every stage switched off or unavailable no stage will ever report its end: finish now
    // rather than leave the sweep running for good.
    checkDone();
}

void KNetScannerSubnet::foundPlain(KNetScannerIPRange*, KNetScannerServer* host) {
    Lock lock(m_mutex);
    if (m_running)
        mergeHost(host, false, false);
}

void KNetScannerSubnet::foundICMP(KNetScannerIPRange*, KNetScannerServer* host) {
    Lock lock(m_mutex);
    if (m_running)
        mergeHost(host, true, false);
}

void KNetScannerSubnet::foundNetBIOS(KNetScannerIPRange*, KNetScannerServer* host) {
    Lock lock(m_mutex);
    if (m_running)
        mergeHost(host, false, true);
}

void KNetScannerSubnet::icmpFinished(KNetScannerIPRange*) {
    Lock lock(m_mutex);
    m_icmpRunning = false;
    if (KNetScannerPort* port = kQueryClass<KNetScannerPort>(m_port))
        port->setEarlierStagesDone();
    if (m_running)
        checkDone();
}

void KNetScannerSubnet::netBIOSFinished(KNetScannerIPRange*) {
    Lock lock(m_mutex);
    m_netBIOSRunning = false;
    if (KNetScannerPort* port = kQueryClass<KNetScannerPort>(m_port))
        port->setEarlierStagesDone();
    if (m_running)
        checkDone();
}

void KNetScannerSubnet::portFinished(KNetScannerIPRange*) {
    Lock lock(m_mutex);
    m_portRunning = false;
    if (m_running)
        checkDone();
}

void KNetScannerSubnet::ardFinished(KNetScannerIPRange*) {
    Lock lock(m_mutex);
    m_ardRunning = false;
    if (m_running)
        checkDone();
}

void KNetScannerSubnet::mergeHost(KNetScannerServer* reported, bool fromICMP, bool fromNetBIOS) {
    if (!reported)
        return;
    KSmartPtr<KNetScannerServer> result;
    auto found = m_results.find(reported);
    if (found != m_results.end()) {
        result = found->second;
    } else {
        result = KNetScannerServer::initWithAddress(reported->firstAddress());
        KSmartPtr<KString> name = reported->name();
        if (name)
            result->setName(name);
        m_results[reported] = result;
        m_reported[reported] = reported;
        KSmartPtr<KSocketAddress> address = reported->firstAddress();
        if (!name && m_resolveHostNames && address) {
            KSmartPtr<KSocketHostResolver> resolver = KSocketHostResolver::hostResolverWithAddress(address);
            if (resolver) {
                ++m_pendingReverse;
                m_reverse[result.get()] = resolver;
                resolver->addObserver(kSelector(this, &KNetScannerSubnet::reverseLookupFinished));
                resolver->start();
            }
        }
    }
    KSmartPtr<KArray> services = reported->services();
    for (uint64_t i = 0; i < services->count(); ++i) {
        KSmartPtr<KNetScannerService> service = services->objectOfClassAtIndex<KNetScannerService>(i);
        if (!service || !service->valid || result->serviceWithProtoAndPort(service->proto, service->port))
            continue;
        KSmartPtr<KNetScannerService> copy =
            KNetScannerService::serviceWithType(service->proto, service->port, true, 0, 0);
        KNetScannerServiceRFB* rfbFrom = kQueryClass<KNetScannerServiceRFB>(service);
        KNetScannerServiceRFB* rfbTo = kQueryClass<KNetScannerServiceRFB>(copy);
        if (rfbFrom && rfbTo)
            rfbTo->initWithVersion(rfbFrom->major, rfbFrom->minor);
        KNetScannerServiceARD* ardFrom = kQueryClass<KNetScannerServiceARD>(service);
        KNetScannerServiceARD* ardTo = kQueryClass<KNetScannerServiceARD>(copy);
        if (ardFrom && ardTo) {
            uint8_t a = 0, b = 0, c = 0;
            ardFrom->getVersion(&a, &b, &c);
            ardTo->setVersion(a, b, c);
        }
        result->addService(copy);
    }
    if (fromICMP)
        result->setReachable(true);
    if (fromNetBIOS) {
        KSmartPtr<KString> netBIOSName = reported->netBIOSName();
        if (netBIOSName && netBIOSName->length() > 0)
            result->setNetBIOSName(netBIOSName);
    }
    KSmartPtr<KMutableArray> all = KMutableArray::array();
    for (auto& entry : m_results)
        all->addObject(entry.second);
    reportServers(all);
}

void KNetScannerSubnet::reverseLookupFinished(KSocketHostResolver* resolver, KSocketAddress*, KString* name) {
    Lock lock(m_mutex);
    if (!m_running)
        return;
    for (auto& entry : m_reverse) {
        if (entry.second.get() != resolver)
            continue;
        if (name)
            for (auto& result : m_results)
                if (result.second.get() == entry.first)
                    result.second->setName(name);
        break;
    }
    --m_pendingReverse;
    checkDone();
}

void KNetScannerSubnet::resolverFinished(KSocketAddressResolver* resolver, KString*, KArray* addresses) {
    Lock lock(m_mutex);
    if (!m_running)
        return;
    ++m_settled;
    KSmartPtr<KSocketAddress> first =
        addresses && addresses->count() > 0 ? addresses->objectOfClassAtIndex<KSocketAddress>(0) : nullptr;
    if (resolver == m_firstResolver.get()) {
        m_first = first;
    } else if (resolver == m_lastResolver.get()) {
        m_last = first;
    } else {
        auto found = m_forward.find(resolver);
        if (found != m_forward.end()) {
            if (first) {
                ++m_resolved;
                found->second->setAddresses(addresses);
            } else {
                found->second->setResolvable(false);
            }
        }
    }
    advance();
}

void KNetScannerSubnet::checkDone() {
    if (!m_icmpRunning && !m_netBIOSRunning && !m_portRunning && !m_ardRunning && m_pendingReverse <= 0)
        finishSweep();
}

void KNetScannerSubnet::finishSweep() {
    if (!m_running)
        return;
    m_running = false;
    reportFinish();
}

void KNetScannerSubnet::stopStage(KSmartPtr<KNetScannerIPRange>& stage) {
    KSmartPtr<KNetScannerIPRange> held = stage;
    if (!held)
        return;
    m_mutex.unlock();
    held->stop();
    m_mutex.lock();
    if (stage == held)
        stage = nullptr;
}

void KNetScannerSubnet::stopAll() {
    m_running = false;
    if (m_firstResolver)
        m_firstResolver->cancel();
    if (m_lastResolver)
        m_lastResolver->cancel();
    m_firstResolver = m_lastResolver = nullptr;
    stopStage(m_icmp);
    m_icmpRunning = false;
    stopStage(m_netBIOS);
    m_netBIOSRunning = false;
    stopStage(m_port);
    m_portRunning = false;
    stopStage(m_ard);
    m_ardRunning = false;
    for (auto& entry : m_forward)
        entry.first->cancel();
    m_forward.clear();
    for (auto& entry : m_reverse)
        entry.second->cancel();
    m_reverse.clear();
    m_results.clear();
    m_reported.clear();
}
