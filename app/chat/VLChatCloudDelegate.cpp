#include "chat/VLChatCloudDelegate.h"

#include "cloud/VLGSConnection.h"
#include "serverlist/VLNetScannerInet.h"

#include <vector>

VLChatCloudDelegate::VLChatCloudDelegate(VLNetScannerInet* scanner) : m_scanner(scanner) { observe(); }

VLChatCloudDelegate::VLChatCloudDelegate(VLGSConnection* connection) {
    if (!connection)
        return;
    m_scanner = kNew<VLNetScannerInet>(nullptr, connection);
    m_ownsScanner = true;
    observe();
    m_scanner->start();
}

VLChatCloudDelegate::~VLChatCloudDelegate() {
    if (!m_scanner)
        return;
    m_scanner->stateObservers.remove(this);
    m_scanner->chatObservers.remove(this);
    if (m_ownsScanner)
        m_scanner->stop();
}

void VLChatCloudDelegate::observe() {
    if (!m_scanner)
        return;
    m_scanner->stateObservers.add(this, &VLChatCloudDelegate::scannerStateChanged);
    m_scanner->chatObservers.add(this, &VLChatCloudDelegate::scannerChat);
}

bool VLChatCloudDelegate::isConnected() { return m_scanner && m_scanner->isConnected(); }

bool VLChatCloudDelegate::isLoggedIn() { return m_scanner && m_scanner->isLoggedIn(); }

int32_t VLChatCloudDelegate::sendChatAction(KDictionary* packet) {
    if (!packet || !m_scanner)
        return -1;
    return m_scanner->sendChatAction(packet);
}

void VLChatCloudDelegate::scannerChat(VLNetScannerInet*, KDictionary* packet) {
    // A failed chat request comes without an answer and delivers nothing; its pending messages go
    // again after the next login.
    if (!packet)
        return;
    KSmartPtr<VLChatCloudDelegate> keep(this);
    KSmartPtr<KDictionary> held(packet);
    for (auto& observer : std::vector<KSmartPtr<VLChatContentObserver>>(contentObservers))
        observer->perform(packet);
}

void VLChatCloudDelegate::scannerStateChanged(VLNetScannerInet*) {
    KSmartPtr<VLChatCloudDelegate> keep(this);
    for (auto& observer : std::vector<KSmartPtr<VLChatStateObserver>>(stateObservers))
        observer->perform();
}
