// The cloud gateway connector: reaches an agent registered in the cloud service instead of at a
// network address. It asks the cloud for a rendezvous ticket ("clientconnect": relay list, token
// and key) and runs the peer connection set-up on a worker thread of its own ("Hyper"), whose run
// loop carries the whole set-up and, once it is up, keeps serving it. The outcome is reported
// once, through the success or the failure observers, on the thread that learnt it.
//
// The cloud requests live on the main thread (the cloud connection is main-thread only): connect
// hands the request to it, and cancel withdraws it there. After cancel nothing is reported.
//
// Registered in the class factory for "VLConnectorGS".
#pragma once

#include "VLHyperConnectionImpl.h"

#include "connection/MVLHyperConnection.h"
#include "connection/VLConnectorGS.h"
#include "core/KRecursiveMutex.h"

#include <cstdint>
#include <vector>

class KDictionary;
class KRunLoop;
class KThread;
class VLGSConnection;
class VLGSMessage;

K_CLASS_STATICS(VLConnectorGSPath);

// The peer connection set-up as the connector makes it: the set-up itself, which the VUNE client
// asks for its key, and the path kind the connection base reports (1 TCP, 2 UDP, 3 relayed).
class VLConnectorGSPath
    : public KInheritsImplements1<VLHyperConnectionImpl, MVLHyperConnection, VLConnectorGSPath_statics::typeNameVal> {
public:
    using Base =
        KInheritsImplements1<VLHyperConnectionImpl, MVLHyperConnection, VLConnectorGSPath_statics::typeNameVal>;
    using Base::Base;

    int32_t transportKind() override;
};

K_CLASS_STATICS(VLConnectorGSImpl);

class VLConnectorGSImpl : public KInheritsImplements1<KObject, VLConnectorGS, VLConnectorGSImpl_statics::typeNameVal> {
public:
    VLConnectorGSImpl();
    ~VLConnectorGSImpl() override;

    // VLConnectorGS
    void connect(KString* machineUID, KString* gatewayURL, KString* connectToken, bool vlpFlag, bool tcpEnabled,
                 bool udpEnabled) override;
    void removeAllHandlers() override;
    void cancel() override;
    KSmartPtr<KObject> hyperConnection() override;
    KSmartPtr<KDictionary> tunnelInfoDictionary() override;

    // Sends "clientconnect" on the shared cloud connection; on the main thread only (connect
    // brings it there).
    void sendClientConnect() override;

    // ---- The reports, open for tests.
    void clientConnectSucceeded(VLGSMessage* message, KDictionary* reply);
    void clientConnectFailed(VLGSMessage* message, KResult code);
    void hyperEstablished(VLHyperConnectionImpl* connection, KInputStream* input, KOutputStream* output);
    void hyperFailed(VLHyperConnectionImpl* connection, int32_t code);

    // The machine UID the request names (trimmed), and the cloud connection it goes through.
    KSmartPtr<KString> targetMachineUID();
    // Tests hand a cloud connection of their own; null takes the shared one at connect.
    void setCloudConnection(VLGSConnection* connection);

private:
    void threadMain();
    void cancelRequestOnMainThread();
    // With the mutex held; lets go of it around the join.
    void stopWorkerThreadLocked();
    void fail(int32_t code);

    // Guards every field below.
    KRecursiveMutex m_mutex;
    KSmartPtr<KRunLoop> m_runLoop;
    KSmartPtr<KString> m_targetMachineUID;
    KSmartPtr<KString> m_connectToken;
    bool m_tcpEnabled = true;
    bool m_udpEnabled = true;
    bool m_vlpFlag = false;
    KSmartPtr<VLGSConnection> m_cloudConnection;
    KSmartPtr<VLConnectorGSPath> m_hyper;
    KSmartPtr<VLGSMessage> m_request;
    // The request cancel withdraws on the main thread.
    KSmartPtr<VLGSMessage> m_cancelledRequest;
    bool m_cancelled = false;
    KSmartPtr<KThread> m_thread;
    KSmartPtr<KInputStream> m_inputStream;
    KSmartPtr<KOutputStream> m_outputStream;
    // What the path was when it came up, read on its own thread.
    KSmartPtr<KDictionary> m_tunnelInfo;
};
