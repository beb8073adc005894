#include "connection/VLRemoteConnector.h"

#include "KARPQuery.h"
#include "KProxySettings.h"
#include "KWakeOnLAN.h"
#include "connection/VLConnectorGS.h"
#include "connection/VLConnectorSSH.h"
#include "connection/VLGatewayBypass.h"
#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KCondition.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KInputStream.h"
#include "core/KLog.h"
#include "core/KOutputStream.h"
#include "core/KString.h"
#include "entries/RFBServerSettings.h"
#include "entries/SSHServerSettings.h"
#include "entries/VLGlobalPolicy.h"
#include "net/KHostEndpoint.h"
#include "net/KProxyInfo.h"
#include "net/KSocket.h"
#include "net/KSocketConnector.h"
#include "net/KSocketEndpoint.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

const char kModule[] = "RemoteConnector";
// Per resolved address.
const double kConnectTimeout = 30;

bool isEmpty(KString* text) { return !text || text->length() == 0; }

bool connectionTypeIs(RFBServerSettings* settings, const char* type) {
    KSmartPtr<KMutableDictionary> values = settings ? settings->values() : nullptr;
    KSmartPtr<KString> value = values ? values->objectOfClassForKey<KString>(KSTR("connectionType")) : nullptr;
    return value && value->isEqual(KSTR(type));
}

// The RDP session goes to its server directly, not through the entry's own RD Gateway, when
// the entry bypasses the gateway for local servers and its server is one (the rule the RDP
// core's transport follows too).
bool bypassesGateway(RFBServerSettings* settings) {
    if (!settings->boolForKey(KSTR("rdp.tsgBypassLocal")))
        return false;
    KSmartPtr<KString> address = settings->address();
    return VLGatewayBypassesHost(address && address->UTF8String() ? address->UTF8String() : "");
}

// The first hop is the entry's own RD Gateway.
bool throughOwnGateway(RFBServerSettings* settings) {
    return settings && connectionTypeIs(settings, "connectionTypeRDP") &&
           settings->boolForKey(KSTR("rdp.tsgEnabled")) && !bypassesGateway(settings);
}

}  // namespace

VLRemoteConnector::VLRemoteConnector(RFBServerSettings* settings, SSHServerSettings* sshTunnelServer,
                                     KDictionary* hosts, int32_t options)
    : m_condition(kNew<KCondition>()),
      m_cancelled(false),
      m_options(options),
      m_settings(settings),
      m_sshTunnelServer(sshTunnelServer),
      m_hosts(hosts),
      m_cloudConnector(nullptr),
      m_cloudResult(KResultFail),
      m_cloudDone(false),
      m_reconnecting(false),
      m_peerOwnsMacAddress(false),
      m_sshStageStarted(false) {
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    if (sshTunnelServer || connectionTypeIs(settings, "connectionTypeSSH")) {
        KSmartPtr<KObject> object = factory->createInstance(true, VLConnectorSSH_statics::typeNameVal, 0);
        m_sshConnector = kQueryClass<VLConnectorSSH>(object);
    }
    KSmartPtr<KString> agentKind = settings ? settings->useAgentKind() : nullptr;
    if (agentKind && agentKind->isEqual(KSTR("agent.useCloud"))) {
        KSmartPtr<KObject> object = factory->createInstance(true, VLConnectorGS_statics::typeNameVal, 0);
        if (VLConnectorGS* cloud = kQueryClass<VLConnectorGS>(object)) {
            m_cloudConnectorObject = object;
            m_cloudConnector = cloud;
            cloud->connectedHandlers.push_back(kSelector(this, &VLRemoteConnector::cloudConnected).get());
            cloud->failedHandlers.push_back(kSelector(this, &VLRemoteConnector::cloudConnectFailed).get());
        }
    }
}

VLRemoteConnector::~VLRemoteConnector() {
    cancel();
    // The cloud connector's worker may still be inside one of our observers: let the connector
    // go while every field it could touch is still there.
    KSmartPtr<KObject> cloud;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        cloud = std::move(m_cloudConnectorObject);
        m_cloudConnectorObject = nullptr;
        m_cloudConnector = nullptr;
    }
    cloud = nullptr;
}

KSmartPtr<VLRemoteConnector> VLRemoteConnector::connectorWithSettings(RFBServerSettings* settings,
                                                                      SSHServerSettings* sshTunnelServer,
                                                                      KDictionary* hosts, int32_t options) {
    return kNew<VLRemoteConnector>(settings, sshTunnelServer, hosts, options);
}

void VLRemoteConnector::resolveTargetHosts(KSmartPtr<KString>* hostOut, int64_t* portOut) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    KSmartPtr<KString> host;
    int64_t port = 0;
    if (m_sshTunnelServer) {
        host = m_sshTunnelServer->tunnelHost();
        if (host)
            host = host->stringByTrimmingWhitespace();
        if (isEmpty(host))
            host = m_settings ? m_settings->address() : nullptr;
        port = m_sshTunnelServer->tunnelPortValue();
    } else if (throughOwnGateway(m_settings)) {
        host = m_settings->stringForKey(KSTR("rdp.tsgHost"));
        port = m_settings->intForKey(KSTR("rdp.tsgPort"));
    } else if (m_settings) {
        host = m_settings->address();
        port = m_settings->port();
    }
    if (m_hosts) {
        logMessage(kModule, nullptr, kLogDebug, "hosts %K, resolving %K", m_hosts.get(), host.get());
        // The first element of a non-empty list stands for the host; one that is not an address
        // text names no host, and the attempt fails rather than reach a computer the list did
        // not name.
        KSmartPtr<KArray> aliases = host ? m_hosts->objectOfClassForKey<KArray>(host) : nullptr;
        if (aliases && aliases->count() > 0)
            host = kQueryClass<KString>(aliases->objectPointerAtIndex(0));
    }
    *hostOut = host;
    *portOut = port;
}

KResult VLRemoteConnector::sendWakeOnLAN() {
    KSmartPtr<KData> mac;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        mac = m_settings ? m_settings->macAddress() : nullptr;
    }
    if (!mac || mac->length() == 0) {
        logMessage(kModule, nullptr, kLogDebug, "WoL disabled - don't have mac address");
        return KResultFail;
    }
    logMessage(kModule, nullptr, kLogDebug, "WoL ether %K", mac.get());
    KSmartPtr<KWakeOnLAN> wake = KWakeOnLAN::create();
    const KResult result = wake ? wake->sendToMAC(mac, nullptr) : KResultFail;
    logMessage(kModule, nullptr, kLogDebug, "WoL res %d", result);
    return result;
}

void VLRemoteConnector::updateMacAddress(KSocketConnector* connector) {
    KSmartPtr<KSocket> socket = connector ? connector->socket() : nullptr;
    KSmartPtr<KSocketEndpoint> peer = socket ? socket->peerAddress() : nullptr;
    KSmartPtr<KSocketAddress> address = peer ? peer->address() : nullptr;
    KSmartPtr<KARPQuery> query = address ? KARPQuery::create() : nullptr;
    KSmartPtr<KData> mac;
    if (!query || query->macAddressForAddress(address, &mac) != KResultOK || !mac)
        return;
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_settings)
        m_settings->setMacAddress(mac);
}

KResult VLRemoteConnector::wakeAndConnect(bool useProxy, KSocketFactory* socketFactory) {
    KSmartPtr<KSocketConnector> connector = KSocketConnector::connector();
    // Asked before taking our lock: the settings may be the user's own and read what they like.
    KSmartPtr<KProxySettings> proxySettings = useProxy ? KProxySettings::current() : nullptr;
    KSmartPtr<KProxyInfo> proxy = proxySettings ? proxySettings->proxyForProtocol(KSTR("tcp")) : nullptr;
    KSmartPtr<KString> host;
    int64_t port = 0;
    bool proxied = false;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        // A cancel that came before this attempt found no socket connector to stop: the attempt
        // would run its whole connect (30 s an address) with nothing left to end it, so it
        // ends here.
        if (m_cancelled)
            return KResultCancelled;
        m_socketConnector = connector;
        if (proxy) {
            connector->setProxy(proxy);
            proxied = true;
        }
        resolveTargetHosts(&host, &port);
        m_peerOwnsMacAddress = m_sshTunnelServer || !throughOwnGateway(m_settings);
        if (proxied && !KSocketConnector::isLocalHost(host))
            m_peerOwnsMacAddress = false;
    }
    if (!host)
        return KResultInvalidArguments;
    if (sendWakeOnLAN() < 0)
        logMessage(kModule, nullptr, kLogDebug, "Failed to WoL");
    KSmartPtr<KHostEndpoint> endpoint = KHostEndpoint::endpointWithHost(host, port);
    bool learnMacAddress;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_hostEndpoint = endpoint;
        learnMacAddress = m_peerOwnsMacAddress;
    }
    const KResult result = connector->connectSynchronously(endpoint, socketFactory, kConnectTimeout);
    if (result == KResultOK) {
        // Sessions send small messages (keys, pointer moves, update requests) and wait for the
        // answer: without this each one can sit out the peer's delayed acknowledgement.
        if (KSmartPtr<KSocket> socket = connector->socket())
            socket->setNoDelay();
        if (learnMacAddress)
            updateMacAddress(connector);
    }
    return result;
}

void VLRemoteConnector::takeSocketStreamsLocked() {
    m_inputStream = m_socketConnector->inputStream();
    m_outputStream = m_socketConnector->outputStream();
}

KResult VLRemoteConnector::openConnection(bool reconnecting) {
    SSHServerSettings* tunnelServer;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        tunnelServer = m_sshTunnelServer.get();
    }
    KResult result = wakeAndConnect(!tunnelServer, nullptr);
    if (result < 0)
        return result;
    KSmartPtr<VLConnectorSSH> ssh;
    KSmartPtr<KSocket> socket;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (!tunnelServer) {
            takeSocketStreamsLocked();
            return result;
        }
        if (m_cancelled)
            return KResultCancelled;
        ssh = m_sshConnector;
        socket = m_socketConnector->socket();
        m_sshStageStarted = ssh != nullptr;
    }
    if (!ssh)
        return KResultNotImplemented;
    result = ssh->connect(m_settings, m_sshTunnelServer, socket, true, reconnecting);
    if (result < 0)
        return result;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_cancelled)
            return KResultCancelled;
    }
    KSmartPtr<KInputStream> input;
    KSmartPtr<KOutputStream> output;
    result = ssh->openChannel(&input, &output);
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (result >= 0) {
        m_inputStream = input;
        m_outputStream = output;
    }
    return result;
}

KResult VLRemoteConnector::connectStreams(KSocketFactory* socketFactory) {
    const KResult result = wakeAndConnect(false, socketFactory);
    if (result < 0)
        return result;
    KLocker<KRecursiveMutex> lock(m_mutex);
    takeSocketStreamsLocked();
    return result;
}

KResult VLRemoteConnector::connect() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_cloudResult = KResultFail;
    m_cloudDone = false;
    if (KSmartPtr<VLGlobalPolicy> policy = VLGlobalPolicy::sharedInstance()) {
        if (!policy->cloudEnabled())
            return KResultCloudDisabledByPolicy;
    }
    if (m_cancelled)
        return KResultCancelled;
    // Nothing would ever deliver a result: answer at once rather than wait for ever.
    if (!m_cloudConnector)
        return m_cloudResult;
    const bool fileTransferOnly =
        connectionTypeIs(m_settings, "connectionTypeVLP") && (m_options & kOptionFileTransferOnly);
    KSmartPtr<KObject> cloudObject = m_cloudConnectorObject;
    VLConnectorGS* cloud = m_cloudConnector;
    // Not under our lock: the gateway connector takes its own, under which it reports to us.
    // A report that comes before the wait below is kept in m_cloudDone.
    m_mutex.unlock();
    cloud->connect(m_settings->agentMachineUID(), m_settings->cloudGSURL(), m_settings->cloudConnectToken(),
                   fileTransferOnly, !(m_options & kOptionNoPeerToPeerLocalTCP), !(m_options & kOptionNoPeerToPeerUDP));
    m_mutex.lock();
    while (!m_cloudDone && !m_cancelled)
        m_condition->waitWithTimeout(m_mutex.native(), -1);
    return m_cancelled ? KResultCancelled : m_cloudResult;
}

void VLRemoteConnector::cloudConnected(VLConnectorGS* sender, KInputStream* input, KOutputStream* output) {
    KSmartPtr<KObject> connection = sender ? sender->hyperConnection() : nullptr;
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_cloudResult = KResultOK;
    m_cloudDone = true;
    m_inputStream = input;
    m_outputStream = output;
    m_cloudConnection = connection;
    m_condition->broadcast();
}

void VLRemoteConnector::cloudConnectFailed(VLConnectorGS*, int32_t code) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_cloudResult = code;
    m_cloudDone = true;
    m_condition->broadcast();
}

void VLRemoteConnector::cancel() {
    KSmartPtr<VLConnectorSSH> ssh;
    KSmartPtr<KSocketConnector> socketConnector;
    KSmartPtr<KObject> cloudObject;
    VLConnectorGS* cloud = nullptr;
    bool first = false;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (!m_cancelled) {
            first = true;
            logMessage(kModule, nullptr, kLogDebug, "cancelling...");
            m_cancelled = true;
            ssh = m_sshConnector;
            // Once the SSH stage has the socket, the library reads it directly: closing it under
            // the library would race with its reads. Stopping the stage cancels its session,
            // which ends every wait on the socket just as well.
            if (!m_sshStageStarted)
                socketConnector = m_socketConnector;
            cloudObject = m_cloudConnectorObject;
            cloud = m_cloudConnector;
        }
        m_condition->broadcast();
    }
    if (!first)
        return;
    // Outside our lock: each of these takes its own, and their observers may call back here.
    if (ssh)
        ssh->removeAllObservers();
    if (cloud)
        cloud->removeAllHandlers();
    if (ssh)
        ssh->stop();
    if (socketConnector)
        socketConnector->cancel();
    if (cloud)
        cloud->cancel();
    logMessage(kModule, nullptr, kLogDebug, "cancelled");
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_condition->broadcast();
}

KSmartPtr<KDictionary> VLRemoteConnector::gatewayInfo() {
    KSmartPtr<KObject> object;
    VLConnectorGS* cloud;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        object = m_cloudConnectorObject;
        cloud = m_cloudConnector;
    }
    // Outside our lock: the gateway connector reports to us under its own.
    if (!cloud || !cloud->hyperConnection())
        return nullptr;
    return cloud->tunnelInfoDictionary();
}

KSmartPtr<VLConnectorSSH> VLRemoteConnector::sshConnector() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_sshConnector;
}

KSmartPtr<KInputStream> VLRemoteConnector::inputStream() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_inputStream;
}

KSmartPtr<KOutputStream> VLRemoteConnector::outputStream() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_outputStream;
}

KSmartPtr<KObject> VLRemoteConnector::cloudConnection() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_cloudConnection;
}

KSmartPtr<KSocketConnector> VLRemoteConnector::socketConnector() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_socketConnector;
}

KSmartPtr<KHostEndpoint> VLRemoteConnector::hostEndpoint() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_hostEndpoint;
}

bool VLRemoteConnector::isReconnecting() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_reconnecting;
}

void VLRemoteConnector::setReconnecting(bool reconnecting) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_reconnecting = reconnecting;
}
