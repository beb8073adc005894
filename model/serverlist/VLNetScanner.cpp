#include "serverlist/VLNetScanner.h"

#include "entries/VLCommonSettings.h"

VLNetScanner::VLNetScanner(VLServerList* serverList, KString* uid)
    : m_serverList(serverList), m_uid(uid ? KSmartPtr<KString>(uid) : VLCommonSettings::newIdentifier()) {}

VLNetScanner::~VLNetScanner() = default;

bool VLNetScanner::isEqual(KObject* other) {
    VLNetScanner* scanner = kQueryClass<VLNetScanner>(other);
    if (!scanner)
        return false;
    if (!m_uid || !scanner->m_uid)
        return !m_uid && !scanner->m_uid;
    return KString::stringsEqual(m_uid, scanner->m_uid);
}

KSmartPtr<KString> VLNetScanner::description() {
    return KString::stringWithUTF8Format("VLNetScanner: %K UUID %K", scannerType().get(), m_uid.get());
}

KSmartPtr<KObject> VLNetScanner::valueForKey(KString*) { return nullptr; }
KResult VLNetScanner::setValueForKey(KObject*, KString*) { return KResultFail; }
KSmartPtr<KArray> VLNetScanner::validate() { return nullptr; }
void VLNetScanner::start() {}
void VLNetScanner::stop() {}

void VLNetScanner::invalidate() {
    stop();
    startObservers.removeAll();
    serversObservers.removeAll();
    finishObservers.removeAll();
}

KSmartPtr<KString> VLNetScanner::name() { return nullptr; }
KSmartPtr<KArray> VLNetScanner::servers() { return nullptr; }
bool VLNetScanner::hasServers() { return false; }
KSmartPtr<KMutableArray> VLNetScanner::foundServers() { return nullptr; }
void VLNetScanner::setServersChanged(bool) {}
