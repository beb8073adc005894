// The cloud gateway connector as the remote connector sees it: it sets up the path to an agent
// through the cloud service on a worker of its own and reports the outcome once, through one of
// its two handler lists (connected, failed), on that worker. The implementation lives with the
// peer-to-peer and relay code and registers itself in the class factory under "VLConnectorGS";
// a program without one cannot make cloud connections.
#pragma once

#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "core/KSelector.h"

#include <cstdint>
#include <vector>

class KDictionary;
class KInputStream;
class KOutputStream;
class KString;
class VLConnectorGS;

// (sender, input stream, output stream) once the path is up.
typedef KSelectorMethod<VLConnectorGS*, KInputStream*, KOutputStream*> VLConnectorGSSuccessObserver;
// (sender, result code) when it could not be set up.
typedef KSelectorMethod<VLConnectorGS*, int32_t> VLConnectorGSFailureObserver;

// One handler list of the connector; it owns its handlers. Callers append to it directly. The
// connector performs the list on its worker and on the cloud's reply thread while the caller may
// empty it from its own (removeAllHandlers, before it cancels), so the list keeps a lock of its
// own and is performed from a copy.
template <class Handler>
class VLConnectorGSHandlers {
public:
    void push_back(Handler* handler) {
        if (!handler)
            return;
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_handlers.emplace_back(handler);
    }
    void clear() {
        std::vector<KSmartPtr<Handler>> released;
        KLocker<KRecursiveMutex> lock(m_mutex);
        released.swap(m_handlers);
    }
    size_t size() const {
        KLocker<KRecursiveMutex> lock(m_mutex);
        return m_handlers.size();
    }
    // The handlers as they are now, in list order.
    std::vector<KSmartPtr<Handler>> snapshot() const {
        KLocker<KRecursiveMutex> lock(m_mutex);
        return m_handlers;
    }

private:
    mutable KRecursiveMutex m_mutex;
    std::vector<KSmartPtr<Handler>> m_handlers;
};

K_CLASS_STATICS(VLConnectorGS);

class VLConnectorGS : public MObject {
    K_INTERFACE(VLConnectorGS, MObject)
public:
    // Starts the cloud "clientconnect" and the path set-up and returns at once. The gateway URL
    // is not used; the token and vlpFlag are only kept.
    virtual void connect(KString* machineUID, KString* gatewayURL, KString* connectToken, bool vlpFlag, bool tcpEnabled,
                         bool udpEnabled) = 0;
    // Empties both handler lists; a report that begins afterwards reaches no handler.
    virtual void removeAllHandlers() = 0;
    // Once; later calls do nothing.
    virtual void cancel() = 0;
    // The established path object, or null.
    virtual KSmartPtr<KObject> hyperConnection() = 0;
    // Sends the cloud request of a connect; connect alone calls it.
    virtual void sendClientConnect() = 0;
    // What the established path is ("mode": "tunnel", "tcp", "kudp", "wslocal" or "unknown";
    // "token"), or null without one. The path object is its worker thread's and keeps no lock, so
    // the connector reads this there when the path comes up and answers callers on other threads
    // from that copy.
    virtual KSmartPtr<KDictionary> tunnelInfoDictionary() = 0;

    // Performed once the path is up, with (connector, input stream, output stream).
    VLConnectorGSHandlers<VLConnectorGSSuccessObserver> connectedHandlers;
    // Performed on any failure of the cloud request or of the path set-up, with (connector, code).
    VLConnectorGSHandlers<VLConnectorGSFailureObserver> failedHandlers;
};
