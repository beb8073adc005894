// The cloud gateway connector as the remote connector sees it: it sets up the path to an agent
// through the cloud service on a worker of its own and reports the outcome once, through one of
// its two handler lists (connected, failed), on that worker. The implementation lives with the
// peer-to-peer and relay code and registers itself in the class factory under "VLConnectorGS";
// a program without one cannot make cloud connections.
#pragma once

#include "core/KObject.h"
#include "core/KSelector.h"

#include <cstdint>

class KDictionary;
class KInputStream;
class KOutputStream;
class KString;
class VLConnectorGS;

// (sender, input stream, output stream) once the path is up.
typedef KSelectorMethod<VLConnectorGS*, KInputStream*, KOutputStream*> VLConnectorGSSuccessObserver;
// (sender, result code) when it could not be set up.
typedef KSelectorMethod<VLConnectorGS*, int32_t> VLConnectorGSFailureObserver;

K_CLASS_STATICS(VLConnectorGS);

class VLConnectorGS : public MObject {
    K_INTERFACE(VLConnectorGS, MObject)
public:
    virtual void addConnectedHandler(VLConnectorGSSuccessObserver* observer) = 0;
    virtual void addFailedHandler(VLConnectorGSFailureObserver* observer) = 0;
    virtual void removeAllHandlers() = 0;
    // Starts the cloud "clientconnect" and the path set-up and returns at once.
    virtual void connect(KString* machineUID, KString* gatewayURL, KString* connectToken, bool fileTransferOnly,
                         bool localTCPAllowed, bool udpAllowed) = 0;
    // Once; later calls do nothing.
    virtual void cancel() = 0;
    // The established path object, or null.
    virtual KSmartPtr<KObject> hyperConnection() = 0;
    // Sends the cloud request of a connect; connect alone calls it.
    virtual void sendClientConnect() = 0;
    // What the established path is ("mode": "tunnel", "tcp", "kudp", "wslocal" or "unknown";
    // "token"), or null without one.
    virtual KSmartPtr<KDictionary> tunnelInfoDictionary() = 0;
};
