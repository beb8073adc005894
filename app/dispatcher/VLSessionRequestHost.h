// The one that holds a protocol connection whose questions go to the user: a dispatcher session
// (VLServerConnection), whose init dialog shows them, or a multi-viewer tile
// (VLMultiViewerConnection), whose multi-viewer queues them for its credential dialog. The
// protocols' adapters (VLSessionRequestAdapter.h) make their requests and replies through it.
// Main thread only.
#pragma once

#include "core/KObject.h"

#include <cstdint>

class RFBServerSettings;
class VLConnectorSSH;
class VLRemoteConnection;
class VLSessionRequest;

K_CLASS_STATICS(VLSessionRequestHost);

// What a request's adapter and reply need of the one that holds the asking protocol connection.
class VLSessionRequestHost : public KInherits<KObject, VLSessionRequestHost_statics::typeNameVal> {
public:
    // The protocol connection held now, and the count of those made so far: a reply answers only
    // the one that asked.
    virtual VLRemoteConnection* requestConnection() const = 0;
    virtual uint64_t requestConnectionSerial() const = 0;
    // The entry the session is for, and the SSH tunnel stage of its connector (null without one).
    virtual KSmartPtr<RFBServerSettings> requestSettings() const = 0;
    virtual VLConnectorSSH* requestTunnel() const = 0;
    // Shows the request to the user; a host that cannot cancels it.
    virtual void askUser(VLSessionRequest* request) = 0;
};
