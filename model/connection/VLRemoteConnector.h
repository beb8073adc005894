// The network path of one session attempt: a direct TCP connection (through the process-wide
// proxy when one is set), an RD Gateway or SSH tunnel server as the first hop, or the cloud
// gateway path. Every TCP attempt is preceded by a Wake-on-LAN packet when the entry's MAC
// address is known, and a connection to the entry or its SSH tunnel server teaches it that
// address.
//
// The connector owns no thread: the protocol connection's thread blocks in it, and cancel from
// any other thread ends whichever step it is in.
#pragma once

#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "core/KResult.h"

#include <cstdint>

class KCondition;
class KDictionary;
class KHostEndpoint;
class KInputStream;
class KOutputStream;
class KSocketConnector;
class KSocketFactory;
class KString;
class RFBServerSettings;
class SSHServerSettings;
class VLConnectorGS;
class VLConnectorSSH;

K_CLASS_STATICS(VLRemoteConnector);

class VLRemoteConnector : public KInherits<KObject, VLRemoteConnector_statics::typeNameVal> {
public:
    // Option bits read here.
    enum : int32_t {
        kOptionFileTransferOnly = 1 << 17,
        kOptionNoPeerToPeerUDP = 1 << 20,
        kOptionNoPeerToPeerLocalTCP = 1 << 21,
    };

    VLRemoteConnector(RFBServerSettings* settings, SSHServerSettings* sshTunnelServer, KDictionary* hosts,
                      int32_t options);
    ~VLRemoteConnector() override;

    static KSmartPtr<VLRemoteConnector> connectorWithSettings(RFBServerSettings* settings,
                                                              SSHServerSettings* sshTunnelServer, KDictionary* hosts,
                                                              int32_t options);

    // The first hop and, with an SSH tunnel server, the SSH stage; the streams are set on
    // success. `reconnecting` only keeps the SSH stage's connecting observers silent.
    KResult openConnection(bool reconnecting);
    // The first hop alone, without proxy and SSH stage, with the caller's sockets (null: TCP).
    KResult connectStreams(KSocketFactory* socketFactory);
    // The cloud gateway path; KResultCloudDisabledByPolicy when the group policy forbids cloud connections.
    KResult connect();
    // From any thread, any number of times; final.
    void cancel();

    KSmartPtr<KDictionary> gatewayInfo();
    KSmartPtr<VLConnectorSSH> sshConnector();

    // After a successful call.
    KSmartPtr<KInputStream> inputStream();
    KSmartPtr<KOutputStream> outputStream();
    KSmartPtr<KObject> cloudConnection();
    KSmartPtr<KSocketConnector> socketConnector();
    // Host and port of the last first-hop attempt.
    KSmartPtr<KHostEndpoint> hostEndpoint();

    bool isReconnecting();
    void setReconnecting(bool reconnecting);

    // ---- Steps, open for tests; each is called with the mutex held.
    // The first-hop host (null when a host alias names none) and port.
    void resolveTargetHosts(KSmartPtr<KString>* host, int64_t* port);
    KResult sendWakeOnLAN();

    // The cloud gateway connector's observers.
    void cloudConnected(VLConnectorGS* sender, KInputStream* input, KOutputStream* output);
    void cloudConnectFailed(VLConnectorGS* sender, int32_t code);

private:
    KResult wakeAndConnect(bool useProxy, KSocketFactory* socketFactory);
    void updateMacAddress(KSocketConnector* connector);
    void takeSocketStreamsLocked();

    // Guards every field below. Taken before the SSH connector's and the socket connector's
    // own locks, never while calling into them: cancel collects what to stop under it and
    // stops it after letting go.
    KRecursiveMutex m_mutex;
    KSmartPtr<KCondition> m_condition;
    bool m_cancelled;
    const int32_t m_options;
    KSmartPtr<RFBServerSettings> m_settings;
    KSmartPtr<SSHServerSettings> m_sshTunnelServer;
    KSmartPtr<KDictionary> m_hosts;
    KSmartPtr<KHostEndpoint> m_hostEndpoint;
    KSmartPtr<KObject> m_cloudConnectorObject;
    VLConnectorGS* m_cloudConnector;  // borrowed from m_cloudConnectorObject
    KSmartPtr<VLConnectorSSH> m_sshConnector;
    KSmartPtr<KObject> m_cloudConnection;
    KSmartPtr<KInputStream> m_inputStream;
    KSmartPtr<KOutputStream> m_outputStream;
    int32_t m_cloudResult;
    bool m_cloudDone;
    KSmartPtr<KSocketConnector> m_socketConnector;
    bool m_reconnecting;
    // Whether the peer of the latest TCP attempt is the computer whose MAC address the entry
    // keeps: the entry itself or, behind an SSH tunnel server, the tunnel's host (the settings
    // keep that host's address then, and the next attempt wakes it before its first hop). A
    // proxy or an RD Gateway is neither, and the entry's address is not theirs to overwrite.
    bool m_peerOwnsMacAddress;
    // Set when the first-hop socket has been handed to the SSH stage.
    bool m_sshStageStarted;
};
