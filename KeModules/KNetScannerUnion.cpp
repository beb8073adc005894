#include "KNetScannerUnion.h"

#include "core/KLog.h"
#include "core/KNull.h"

// The mDNS browser's class name: its records' names and services win in a merge.
K_CLASS_STATICS(KNetScannerBonjour);

namespace {

const char* const kModule = "KNetScannerUnion";

}  // namespace

KNetScannerUnion::KNetScannerUnion(KArray* scanners)
    : m_members(scanners ? KArray::arrayWithArray(scanners) : KSmartPtr<KArray>(kNew<KArray>())),
      m_memberResults(KMutableArray::array()),
      m_merged(KMutableArray::array()) {
    for (uint64_t i = 0; i < m_members->count(); ++i) {
        KNetScanner* member = kQueryClass<KNetScanner>(m_members->objectPointerAtIndex(i));
        if (!member)
            continue;
        member->startObservers.add(kThreadSelector(this, &KNetScannerUnion::scannerStarted, nullptr).get());
        member->serversObservers.add(kThreadSelector(this, &KNetScannerUnion::scannerFoundServers, nullptr).get());
        member->finishObservers.add(kThreadSelector(this, &KNetScannerUnion::scannerFinished, nullptr).get());
        m_memberResults->addObject(KNull::null());
    }
}

KNetScannerUnion::~KNetScannerUnion() {
    for (uint64_t i = 0; i < m_members->count(); ++i)
        if (KNetScanner* member = kQueryClass<KNetScanner>(m_members->objectPointerAtIndex(i)))
            member->removeHandlersOfTarget(this);
}

KSmartPtr<KNetScannerUnion> KNetScannerUnion::initWithScanners(KArray* scanners) {
    return kNew<KNetScannerUnion>(scanners);
}

bool KNetScannerUnion::isBonjour(KObject* scanner) {
    return scanner && scanner->queryClass(KNetScannerBonjour_statics::typeNameVal) != nullptr;
}

bool KNetScannerUnion::isAvailable() {
    for (uint64_t i = 0; i < m_members->count(); ++i) {
        KNetScanner* member = kQueryClass<KNetScanner>(m_members->objectPointerAtIndex(i));
        if (member && member->isAvailable())
            return true;
    }
    return false;
}

void KNetScannerUnion::start() {
    m_merged->removeAllObjects();
    m_running.clear();
    for (uint64_t i = 0; i < m_members->count(); ++i)
        if (KNetScanner* member = kQueryClass<KNetScanner>(m_members->objectPointerAtIndex(i)))
            member->start();
}

bool KNetScannerUnion::isRunning() { return !m_running.empty(); }

void KNetScannerUnion::stop() {
    for (uint64_t i = 0; i < m_members->count(); ++i)
        if (KNetScanner* member = kQueryClass<KNetScanner>(m_members->objectPointerAtIndex(i)))
            member->stop();
    m_running.clear();
}

void KNetScannerUnion::restart() {
    bool restartedOthers = false;
    for (uint64_t i = 0; i < m_members->count(); ++i) {
        KNetScanner* member = kQueryClass<KNetScanner>(m_members->objectPointerAtIndex(i));
        if (!member)
            continue;
        if (isBonjour(member)) {
            member->start();
        } else {
            member->restart();
            restartedOthers = true;
        }
    }
    if (!restartedOthers) {
        rebuildServers();
        reportServers(m_merged);
    }
}

void KNetScannerUnion::scannerStarted(KNetScanner* member) {
    const bool wasRunning = !m_running.empty();
    m_running.insert(member);
    if (!wasRunning)
        reportStart();
}

void KNetScannerUnion::scannerFinished(KNetScanner* member) {
    // A finish of a member that is not counted as running (a second finish, or one after stop)
    // changes nothing.
    if (m_running.erase(member) == 0)
        return;
    if (m_running.empty())
        reportFinish();
}

void KNetScannerUnion::scannerFoundServers(KNetScanner* member, KArray* servers) {
    const uint64_t index = m_members->indexOfObject(member);
    if (index >= m_members->count()) {
        logMessage(kModule, this, kLogDebug, "Scanner %K not found!!!", member);
        return;
    }
    m_memberResults->replaceObjectAtIndexWithObject(index, servers ? static_cast<KObject*>(servers)
                                                                   : static_cast<KObject*>(KNull::null().get()));
    rebuildServers();
    reportServers(m_merged);
}

KNetScannerServer* KNetScannerUnion::findServer(KArray* result, KArray* addresses, KString* name) {
    for (uint64_t i = 0; i < result->count(); ++i) {
        KNetScannerServer* record = kQueryClass<KNetScannerServer>(result->objectPointerAtIndex(i));
        if (!record)
            continue;
        KSmartPtr<KArray> own = record->addresses();
        if (own && addresses) {
            for (uint64_t a = 0; a < own->count(); ++a)
                if (addresses->containsObject(own->objectPointerAtIndex(a)))
                    return record;
        }
        KSmartPtr<KString> recordName = record->name();
        if (recordName && name && recordName->isEqual(name))
            return record;
    }
    return nullptr;
}

void KNetScannerUnion::rebuildServers() {
    KSmartPtr<KMutableArray> result = KMutableArray::array();
    for (uint64_t m = 0; m < m_members->count() && m < m_memberResults->count(); ++m) {
        KArray* list = kQueryClass<KArray>(m_memberResults->objectPointerAtIndex(m));
        if (!list)
            continue;
        const bool mDNS = isBonjour(m_members->objectPointerAtIndex(m));
        for (uint64_t s = 0; s < list->count(); ++s) {
            KNetScannerServer* source = kQueryClass<KNetScannerServer>(list->objectPointerAtIndex(s));
            if (!source)
                continue;
            KSmartPtr<KArray> addresses = source->addresses();
            KSmartPtr<KString> name = source->name();
            KSmartPtr<KArray> services = source->services();
            if (KNetScannerServer* match = findServer(result, addresses, name)) {
                if (!match->name() || mDNS)
                    match->setName(name);
                if (!match->netBIOSName())
                    match->setNetBIOSName(source->netBIOSName());
                for (uint64_t i = 0; i < services->count(); ++i)
                    if (KNetScannerService* service =
                            kQueryClass<KNetScannerService>(services->objectPointerAtIndex(i)))
                        match->mergeService(service, mDNS);
                continue;
            }
            if (services->count() == 0)
                continue;
            KSmartPtr<KNetScannerServer> record;
            if (addresses) {
                record = KNetScannerServer::initWithAddresses(addresses);
                record->setName(name);
            } else {
                record = KNetScannerServer::initWithString(name);
            }
            record->addServices(services);
            record->setNetBIOSName(source->netBIOSName());
            result->addObject(record);
        }
    }
    m_merged = result;
}
