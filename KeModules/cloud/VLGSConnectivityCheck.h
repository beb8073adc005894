// Whether a cloud address works with given settings: a private connection (not the shared one)
// is set up, started, and the first state it reaches other than Connecting is reported to the
// result observers, after which the connection is disconnected. Main thread only.
#pragma once

#include "cloud/VLGSConnection.h"
#include "core/KObject.h"
#include "core/KSelector.h"

#include <vector>

// Performed with the connection state reached.
typedef KSelectorMethod<int32_t> VLGSConnectivityResultObserver;

K_CLASS_STATICS(VLGSConnectivityCheck);

class VLGSConnectivityCheck : public KInherits<KObject, VLGSConnectivityCheck_statics::typeNameVal> {
public:
    VLGSConnectivityCheck();
    ~VLGSConnectivityCheck() override;

    // A new private connection, set up with these values (VLGSConnection::setupWithURL); the
    // setup's outcome is not passed on.
    void configure(KURL* url, KString* productId, KString* productName, KString* productVersion, int32_t mode,
                   KDictionary* registerExtras, KString* deviceUID, KString* deviceUIDSoftware);
    // connectIfNeeded on the connection, then the check observes its states.
    void start();

    KSmartPtr<VLGSConnection> connection();

    std::vector<KSmartPtr<VLGSConnectivityResultObserver>> resultObservers;

private:
    void connectionStateChanged(VLGSConnection* connection);

    KSmartPtr<VLGSConnection> m_connection;
};
