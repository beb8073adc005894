#include "preferences/VLProxyChecker.h"

#include "core/KInputStream.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KOutputStream.h"
#include "core/KString.h"
#include "core/KURL.h"
#include "net/KHostEndpoint.h"
#include "net/KProxyClient.h"
#include "net/KProxyInfo.h"
#include "net/KSocketConnector.h"
#include "serverlist/VLServerList.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <mutex>
#include <thread>

namespace {

const char kModule[] = "ProxyChecker";

std::mutex g_targetMutex;
KSmartPtr<KString> g_targetHost;
int64_t g_targetPort = 443;

KSmartPtr<KHostEndpoint> checkTarget() {
    std::lock_guard<std::mutex> lock(g_targetMutex);
    if (g_targetHost)
        return KHostEndpoint::endpointWithHost(g_targetHost.get(), g_targetPort);
    KSmartPtr<KString> text = VLServerList::defaultGSURL();
    KSmartPtr<KURL> url = text ? KURL::URLWithString(text.get()) : nullptr;
    KSmartPtr<KString> host = url ? url->host() : nullptr;
    return host ? KHostEndpoint::endpointWithHost(host.get(), 443) : nullptr;
}

// Connects to the target through the proxy. The connector goes straight to a target on this
// computer, which would pass a check of a proxy that is down: for such a target the proxy is
// reached plainly and its handshake run here, so that a check always tests the proxy.
KResult connectThrough(KSocketConnector* connector, KProxyInfo* proxy, KHostEndpoint* target) {
    if (!KSocketConnector::isLocalHost(target->host()))
        return connector->connectSynchronously(target, nullptr, 10.0);
    KSmartPtr<KProxyClient> client = KProxyClient::proxyClientForProxy(proxy);
    if (!client)
        return KResultProxyConnectFailed;
    connector->setProxy(nullptr);
    const KResult connected = connector->connectSynchronously(
        KHostEndpoint::endpointWithHost(proxy->host(), proxy->port()).get(), nullptr, 10.0);
    if (connected == KResultCancelled)
        return connected;
    if (connected < 0)
        return KResultProxyConnectFailed;
    KSmartPtr<KInputStream> input = connector->inputStream();
    KSmartPtr<KOutputStream> output = connector->outputStream();
    input->setTimeout(10.0);
    output->setTimeout(10.0);
    return client->connectSynchronously(proxy->type(), input, output, target, proxy->username(), proxy->password());
}

}  // namespace

VLProxyChecker::VLProxyChecker(MVLProxyCheckerDelegate* delegate) : m_delegate(delegate) {
    logMessage(kModule, this, kLogDebug, "ctor {%p}.", static_cast<void*>(this));
}

VLProxyChecker::~VLProxyChecker() { logMessage(kModule, this, kLogDebug, "dtor."); }

void VLProxyChecker::setCheckTarget(KString* host, int64_t port) {
    std::lock_guard<std::mutex> lock(g_targetMutex);
    g_targetHost = host;
    g_targetPort = host ? port : 443;
}

void VLProxyChecker::check(KProxyInfo* proxy) {
    if (m_running || !proxy)
        return;
    logMessage(kModule, this, kLogInfo, "check.");
    m_running = true;
    m_cancelled = false;
    if (m_delegate)
        m_delegate->proxyCheckStarted();
    m_connector = kNew<KSocketConnector>();
    m_connector->setProxy(proxy);
    KSmartPtr<KHostEndpoint> target = checkTarget();
    KSmartPtr<VLProxyChecker> self(this);
    KSmartPtr<KSocketConnector> connector = m_connector;
    KSmartPtr<KProxyInfo> info(proxy);
    std::thread([self, connector, target, info] {
        const KResult result = target ? connectThrough(connector.get(), info.get(), target.get()) : KResultFail;
        if (self->m_cancelled)
            return;
        logMessage(kModule, self.get(), kLogInfo, "check is done.");
        QCoreApplication* application = QCoreApplication::instance();
        if (!application)
            return;
        QMetaObject::invokeMethod(
            application, [self, result] { self->finished(result); }, Qt::QueuedConnection);
    }).detach();
}

void VLProxyChecker::finished(KResult result) {
    if (m_cancelled)
        return;
    m_running = false;
    m_connector = nullptr;
    if (m_delegate)
        m_delegate->proxyCheckFinished(result);
}

void VLProxyChecker::cancel() {
    if (!m_running)
        return;
    logMessage(kModule, this, kLogInfo, "cancel.");
    m_cancelled = true;
    m_running = false;
    m_delegate = nullptr;
    if (m_connector)
        m_connector->cancel();
    // The handshake of a local check reads the connector's socket, which this closes.
    m_connector = nullptr;
}
