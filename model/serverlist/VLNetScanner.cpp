#include "serverlist/VLNetScanner.h"

#include "KNetScanner.h"
#include "core/KDate.h"
#include "entries/VLCommonSettings.h"
#include "serverlist/VLFoundServers.h"
#include "serverlist/VLNetScannerLocal.h"
#include "serverlist/VLNetScannerStored.h"
#include "system/KLocalize.h"
#include "system/KTimer.h"

KSmartPtr<VLNetScannerForm> VLNetScannerForm::messageForm(KString* message) {
    return kNew<VLNetScannerForm>(KSTR("kNetScannerFormMessage"), message);
}

KSmartPtr<VLNetScannerForm> VLNetScannerForm::formWithType(KString* type) {
    return kNew<VLNetScannerForm>(type, nullptr);
}

KSmartPtr<VLNetScannerForm> VLNetScannerForm::formWithTypeAndMessage(KString* type, KString* message) {
    return kNew<VLNetScannerForm>(type, message);
}

KSmartPtr<VLNetScanner> VLNetScanner::scannerWithSettings(KDictionary* settings, VLServerList* serverList) {
    KSmartPtr<KString> kind = settings ? settings->stringForKey(KSTR("kNetScannerType")) : nullptr;
    if (!kind)
        return nullptr;
    if (kind->isEqual(KSTR("kNetScannerTypeStored")))
        return VLNetScannerStored::create(settings->stringForKey(KSTR("kNetScannerStoredCategoryUID")),
                                          settings->stringForKey(KSTR("kNetScannerStoredCategoryName")), serverList);
    return kNew<VLNetScannerLocal>(settings, serverList, nullptr);
}

KSmartPtr<VLNetScanner> VLNetScanner::scannerWithType(KString* kind, VLServerList* serverList) {
    KSmartPtr<KMutableDictionary> settings = KMutableDictionary::mutableDictionary();
    if (kind)
        settings->setObjectForKey(kind, KSTR("kNetScannerType"));
    return scannerWithSettings(settings, serverList);
}

KSmartPtr<KString> VLNetScanner::titleForScannerType(KString* kind) {
    struct Title {
        const char* kind;
        const char* title;
    };
    static const Title titles[] = {
        {"kNetScannerTypeStored", "Stored"},
        {"kNetScannerTypeQC", "Zezor Evizov"},
        {"kNetScannerTypeBonjour", "Bonjour"},
        {"kNetScannerTypeLocalNetwork", "Local Network"},
        {"kNetScannerTypeNetBIOS", "NetBIOS"},
        {"kNetScannerTypeNetworkRange", "Network Range"},
        {"kNetScannerTypeNetworkNetmask", "Network Netmask"},
        {"kNetScannerTypeNetworkAddress", "Network Address"},
        {"kNetScannerTypeUnified", "Nearby Computers"},
    };
    if (!kind)
        return nullptr;
    // The cloud's name is a brand: never translated.
    if (kind->isEqual(KSTR("kNetScannerTypeInet")))
        return KSTR("Torvane Cloud");
    for (const Title& title : titles)
        if (kind->isEqual(KSTR(title.kind)))
            return klocalize(title.title, "Scanner type title");
    return kind;
}

VLNetScanner::VLNetScanner(VLServerList* serverList, KString* uid)
    : m_serverList(serverList), m_uid(uid ? KSmartPtr<KString>(uid) : VLCommonSettings::newIdentifier()) {}

VLNetScanner::~VLNetScanner() {
    if (m_frameworkScanner) {
        m_frameworkScanner->stop();
        m_frameworkScanner->removeHandlersOfTarget(this);
    }
    if (m_deliveryTimer)
        m_deliveryTimer->invalidate();
}

bool VLNetScanner::isEqual(KObject* other) {
    VLNetScanner* scanner = kQueryClass<VLNetScanner>(other);
    if (!scanner)
        return false;
    if (!m_uid || !scanner->m_uid)
        return !m_uid && !scanner->m_uid;
    return KString::stringsEqual(m_uid, scanner->m_uid);
}

KSmartPtr<KString> VLNetScanner::description() {
    KSmartPtr<KString> kind = scannerType();
    if (kind && (kind->isEqual(KSTR("kNetScannerTypeLocalNetwork")) || kind->isEqual(KSTR("kNetScannerTypeNetBIOS"))))
        return KString::stringWithUTF8Format("VLNetScanner: %K iface %K UID %K", kind.get(),
                                             stringForKey(KSTR("kNetScannerSubnetIface")).get(), m_uid.get());
    return KString::stringWithUTF8Format("VLNetScanner: %K UUID %K", kind.get(), m_uid.get());
}

KSmartPtr<KString> VLNetScanner::parametersDescription() { return KSTR(""); }
KSmartPtr<KString> VLNetScanner::title() { return titleForScannerType(scannerType()); }
KSmartPtr<KString> VLNetScanner::displayName() { return title(); }
KSmartPtr<VLNetScannerForm> VLNetScanner::emptyListForm(KString*, uint64_t) { return nullptr; }

void VLNetScanner::resetForNewScanner() {
    m_lastUpdateTime = 0;
    m_pendingServers = nullptr;
    setFrameworkScanner(nullptr);
}

KSmartPtr<KObject> VLNetScanner::valueForKey(KString*) { return nullptr; }
KResult VLNetScanner::setValueForKey(KObject*, KString*) { return KResultFail; }
KSmartPtr<KArray> VLNetScanner::validate() { return nullptr; }
void VLNetScanner::createScanner() {}

void VLNetScanner::setFrameworkScanner(KNetScanner* scanner) {
    if (m_frameworkScanner == scanner)
        return;
    if (m_frameworkScanner) {
        m_frameworkScanner->stop();
        m_frameworkScanner->removeHandlersOfTarget(this);
    }
    m_frameworkScanner = scanner;
    if (!scanner)
        return;
    scanner->startObservers.add(kThreadSelector(this, &VLNetScanner::scannerStarted, nullptr).get());
    scanner->serversObservers.add(kThreadSelector(this, &VLNetScanner::scannerFoundServers, nullptr).get());
    scanner->finishObservers.add(kThreadSelector(this, &VLNetScanner::scannerFinished, nullptr).get());
}

void VLNetScanner::start() {
    if (m_frameworkScanner && m_frameworkScanner->isRunning())
        return;
    createScanner();
    if (m_frameworkScanner)
        m_frameworkScanner->start();
}

void VLNetScanner::stop() {
    if (m_frameworkScanner)
        m_frameworkScanner->stop();
    m_pendingServers = nullptr;
}

void VLNetScanner::refresh() {
    KSmartPtr<KString> type = scannerType();
    if (type && type->isEqual(KSTR("kNetScannerTypeBonjour")))
        return;
    createScanner();
    if (m_frameworkScanner) {
        m_frameworkScanner->restart();
        return;
    }
    KSmartPtr<VLNetScanner> keep(this);
    startObservers.notifyAll(this);
    serversObservers.notifyAll(this, kNew<KArray>().get());
    finishObservers.notifyAll(this);
}

bool VLNetScanner::isScanning() { return m_frameworkScanner && m_frameworkScanner->isRunning(); }

void VLNetScanner::scannerStarted(KNetScanner*) {
    KSmartPtr<VLNetScanner> keep(this);
    startObservers.notifyAll(this);
    m_lastUpdateTime = KDate::timeIntervalSinceReferenceDate();
}

void VLNetScanner::scannerFoundServers(KNetScanner*, KArray* servers) {
    if (serversObservers.count() == 0)
        return;
    KSmartPtr<VLNetScanner> keep(this);
    KSmartPtr<KMutableArray> infos = VLFoundServers::serverInfosForHosts(servers);
    const double now = KDate::timeIntervalSinceReferenceDate();
    if (now - m_lastUpdateTime > 1.0) {
        m_lastUpdateTime = now;
        m_pendingServers = nullptr;
        serversObservers.notifyAll(this, static_cast<KArray*>(infos.get()));
        return;
    }
    if (m_deliveryTimer)
        m_deliveryTimer->invalidate();
    m_deliveryTimer = KTimer::scheduledTimer(kSelector(this, &VLNetScanner::timerFired).get(), false, nullptr, 1.0);
    m_pendingServers = infos;
}

void VLNetScanner::timerFired(KTimer*) { deliverPendingServers(); }

void VLNetScanner::deliverPendingServers() {
    if (serversObservers.count() == 0 || !m_pendingServers)
        return;
    KSmartPtr<VLNetScanner> keep(this);
    KSmartPtr<KArray> pending = m_pendingServers;
    m_pendingServers = nullptr;
    m_lastUpdateTime = KDate::timeIntervalSinceReferenceDate();
    serversObservers.notifyAll(this, pending.get());
}

void VLNetScanner::scannerFinished(KNetScanner*) {
    KSmartPtr<VLNetScanner> keep(this);
    deliverPendingServers();
    if (m_deliveryTimer)
        m_deliveryTimer->invalidate();
    finishObservers.notifyAll(this);
}

void VLNetScanner::invalidate() {
    stop();
    setFrameworkScanner(nullptr);
    startObservers.removeAll();
    serversObservers.removeAll();
    finishObservers.removeAll();
}

KSmartPtr<KString> VLNetScanner::name() { return nullptr; }
KSmartPtr<KArray> VLNetScanner::servers() { return nullptr; }
bool VLNetScanner::hasServers() { return false; }
KSmartPtr<KMutableArray> VLNetScanner::foundServers() { return nullptr; }
void VLNetScanner::setServersChanged(bool) {}
