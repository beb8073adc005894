#include "cloud/VLGSConnectivityCheck.h"

VLGSConnectivityCheck::VLGSConnectivityCheck() = default;

VLGSConnectivityCheck::~VLGSConnectivityCheck() {
    if (m_connection) {
        m_connection->removeStateObserversWithTarget(this);
        m_connection->disconnect();
    }
}

void VLGSConnectivityCheck::configure(KURL* url, KString* productId, KString* productName, KString* productVersion,
                                      int32_t mode, KDictionary* registerExtras, KString* deviceUID,
                                      KString* deviceUIDSoftware) {
    if (m_connection) {
        m_connection->removeStateObserversWithTarget(this);
        m_connection->disconnect();
    }
    m_connection = kNew<VLGSConnection>();
    m_connection->setupWithURL(url, productId, productName, productVersion, mode, registerExtras, deviceUID,
                               deviceUIDSoftware);
}

void VLGSConnectivityCheck::start() {
    if (!m_connection)
        return;
    m_connection->connectIfNeeded();
    m_connection->addStateObserver(kSelector(this, &VLGSConnectivityCheck::connectionStateChanged));
    // A connection that could not start (its setup was refused) has nothing to wait for.
    if (!m_connection->isStarted())
        connectionStateChanged(m_connection);
}

KSmartPtr<VLGSConnection> VLGSConnectivityCheck::connection() { return m_connection; }

void VLGSConnectivityCheck::connectionStateChanged(VLGSConnection* connection) {
    const int32_t state = connection->connState();
    if (state == VLGSConnectionStateConnecting)
        return;
    KSmartPtr<VLGSConnectivityCheck> self(this);
    KSmartPtr<VLGSConnection> held(connection);
    connection->disconnect();
    const auto observers = resultObservers;
    for (const auto& observer : observers)
        observer->perform(state);
}
