/*
 * Turns a machine UID into a running peer connection in two stages: a cloud request made on the
 * main thread, then a path built from the ticket and driven by a run loop on a worker thread.
 * Control goes from connect through sendClientConnect and clientConnectSucceeded to threadMain,
 * and ends in hyperEstablished or, for failures, in fail. Both threads share the fields under one
 * recursive mutex, which has to be free while the worker is joined. Reports are matched by
 * identity against the current request or path, so those of replaced ones fall away. Once
 * m_cancelled is set it stays set, and a connector cannot be used again.
 */
#include "relay/VLConnectorGSImpl.h"

#include "KProxySettings.h"
#include "cloud/VLGSConnection.h"
#include "cloud/VLGSMessage.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KInputStream.h"
#include "core/KLog.h"
#include "core/KMainThread.h"
#include "core/KOutputStream.h"
#include "core/KResult.h"
#include "core/KRunLoop.h"
#include "core/KString.h"
#include "core/KThread.h"

namespace {

const char kModule[] = "VLConnectorGS";

}  // namespace

int32_t VLConnectorGSPath::transportKind() {
    switch (mode()) {
    case ModeDirectTCP:
        return 1;
    case ModeKUDP:
        return 2;
    case ModeRelayTunnel:
        return 3;
    default:
        return 0;
    }
}

VLConnectorGSImpl::VLConnectorGSImpl() = default;

VLConnectorGSImpl::~VLConnectorGSImpl() {
    cancel();
    logMessage(kModule, this, kLogDebug, "destroyed");
}

// Under the connector's mutex too: a connected report in progress ends before the lists go.
void VLConnectorGSImpl::removeAllHandlers() {
    // The mutex is recursive, so a success observer may call this from within its own report; the
    // loop there runs over a snapshot and is not disturbed by the clearing.
    KLocker<KRecursiveMutex> lock(m_mutex);
    connectedHandlers.clear();
    failedHandlers.clear();
}

void VLConnectorGSImpl::setCloudConnection(VLGSConnection* connection) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_cloudConnection = connection;
}

KSmartPtr<KString> VLConnectorGSImpl::targetMachineUID() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_targetMachineUID;
}

void VLConnectorGSImpl::connect(KString* machineUID, KString*, KString* connectToken, bool vlpFlag, bool tcpEnabled,
                                bool udpEnabled) {
    logMessage(kModule, this, kLogDebug, "starting connect through GS");
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        // A cancelled connector returns without any report, so the caller must not wait for an
        // outcome here.
        if (m_cancelled)
            return;
        m_targetMachineUID = machineUID ? machineUID->stringByTrimmingWhitespace() : nullptr;
        m_connectToken = connectToken;
        m_vlpFlag = vlpFlag;
        m_tcpEnabled = tcpEnabled;
        m_udpEnabled = udpEnabled;
        // A connection handed over earlier through setCloudConnection is kept; the shared one only
        // fills a gap.
        if (!m_cloudConnection)
            m_cloudConnection = VLGSConnection::sharedConnection();
    }
    // The cloud connection and its messages belong to the main thread; the caller is usually the
    // session's own thread, which waits for the outcome.
    if (KThread::isMainThread())
        sendClientConnect();
    else
        performSelectorOnMainThread(kBind(this, &VLConnectorGSImpl::sendClientConnect).get(), false);
}

void VLConnectorGSImpl::sendClientConnect() {
    logMessage(kModule, this, kLogDebug, "Starting clientconnect");
    KSmartPtr<VLGSMessage> request;
    {
        // This may run from the main thread's queue well after connect returned, so a cancel in
        // between is looked for again.
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_cancelled)
            return;
        if (!m_cloudConnection) {
            // The mutex is let go so that the failure observers run without it, and taken back
            // because the locker releases it once more at the end of its scope.
            m_mutex.unlock();
            fail(KResultGSCloudConnectFailed);
            m_mutex.lock();
            return;
        }
        KSmartPtr<KMutableDictionary> params = KMutableDictionary::dictionary();
        KSmartPtr<KString> target = m_targetMachineUID ? m_targetMachineUID : KSmartPtr<KString>(KSTR(""));
        params->setObjectForKey(target, KSTR("machineuid"));
        params->setObjectForKey(KSTR("aes128_cbc"), KSTR("crypt"));
        params->setObjectForKey(KDictionary::dictionaryWithObjectForKey(KSTR("hyper"), KSTR("transport")),
                                KSTR("info"));
        logMessage(kModule, this, kLogDebug, "sending clientconnect to !%K!", m_targetMachineUID.get());
        request = m_cloudConnection->createMessage(KSTR("clientconnect"), params, false);
        if (!request) {
            m_mutex.unlock();
            fail(KResultGSCloudConnectFailed);
            m_mutex.lock();
            return;
        }
        // Observers and m_request are set before the request is sent: an answer is accepted only
        // when its message is the one in m_request, so an early answer would otherwise be dropped.
        request->replyObservers.push_back(kSelector(this, &VLConnectorGSImpl::clientConnectSucceeded));
        request->failureObservers.push_back(kSelector(this, &VLConnectorGSImpl::clientConnectFailed));
        // An earlier request of this connector is let go, not cancelled: its reports no longer
        // match the request in hand and are dropped.
        m_request = request;
    }
    // Sent outside the mutex. The local reference keeps the message alive even if cancel empties
    // m_request at this moment.
    request->send();
}

void VLConnectorGSImpl::clientConnectSucceeded(VLGSMessage* message, KDictionary* reply) {
    // Holds the connector until the method ends, since an observer may let go of the last outside
    // reference during the report.
    KSmartPtr<VLConnectorGSImpl> self(this);
    KLocker<KRecursiveMutex> lock(m_mutex);
    // m_request is emptied by the first report, so a second report for the same message no longer
    // matches and is ignored.
    if (m_cancelled || !message || message != m_request.get())
        return;
    logMessage(kModule, this, kLogDebug, "got clientconnect answer OK");
    m_request = nullptr;
    if (m_cloudConnection)
        m_cloudConnection->removeStateObserversWithTarget(this);
    KSmartPtr<KArray> tunnels = reply ? reply->objectOfClassForKey<KArray>(KSTR("tunnels")) : nullptr;
    KSmartPtr<KString> token = reply ? reply->objectOfClassForKey<KString>(KSTR("token")) : nullptr;
    KSmartPtr<KData> cryptKey = reply ? reply->objectOfClassForKey<KData>(KSTR("cryptkey")) : nullptr;
    // Only the tunnel list and the token are required. A missing key is passed on as null, and an
    // empty tunnel list gets past this check, leaving the verdict to the path's start.
    if (!tunnels || !token) {
        fail(KResultGSNoTunnels);
        return;
    }
    logMessage(kModule, this, kLogDebug, "starting hyper connection");
    // The caller's TCP and UDP switches are passed on as given, while the three relay kinds are
    // allowed whatever those switches say.
    VLHyperSettings settings;
    settings.tcpEnabled = m_tcpEnabled;
    settings.udpEnabled = m_udpEnabled;
    settings.relayTcpAllowed = true;
    settings.relayWsAllowed = true;
    settings.relayWssAllowed = true;
    settings.natPunchEnabled = false;
    settings.proxySettings = KProxySettings::current();
    settings.cryptKey = cryptKey;
    // A second ticket replaces the first set-up: its thread ends, and the set-up with it.
    stopWorkerThreadLocked();
    // With m_hyper empty, a late report from the former path fails the identity check in
    // hyperEstablished and hyperFailed.
    m_hyper = nullptr;
    m_tunnelInfo = nullptr;
    // stopWorkerThreadLocked gives up the mutex while it joins, so a cancel may have come in since
    // the check at the top; without this second look a new thread would start after it.
    if (m_cancelled)
        return;
    // An empty computer ID is treated like a missing one: the path gets null in both cases.
    KSmartPtr<KString> own = m_cloudConnection ? m_cloudConnection->computerId() : nullptr;
    if (own && own->length() == 0)
        own = nullptr;
    // Has to be set before the thread starts, because threadMain returns at once when there is no
    // path.
    m_hyper = kNew<VLConnectorGSPath>(token, tunnels, own, m_targetMachineUID, settings, cryptKey);
    m_thread = KThread::threadWithSelector(kBind(this, &VLConnectorGSImpl::threadMain).get(), "Hyper", true);
    if (!m_thread) {
        m_hyper = nullptr;
        fail(KResultFail);
        return;
    }
    // The new thread's first step is to take the mutex, so it waits until this method has returned
    // and sees the fields complete.
    m_thread->start();
}

void VLConnectorGSImpl::clientConnectFailed(VLGSMessage* message, KResult code) {
    KSmartPtr<VLConnectorGSImpl> self(this);
    KSmartPtr<VLGSConnection> cloud;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_cancelled || !message || message != m_request.get())
            return;
        m_request = nullptr;
        // Copied under the mutex and called after it is released, so the connector's lock is not
        // held during the call into the cloud connection.
        cloud = m_cloudConnection;
    }
    if (cloud)
        cloud->removeStateObserversWithTarget(this);
    if (code == KResultGSAccessCodeRequired) {
        logMessage(kModule, this, kLogDebug, "clientconnect access code required, reporting agent is outdated");
        fail(KResultGSAgentTooOld);
        return;
    }
    logMessage(kModule, this, kLogDebug, "failed client connect %d", int(code));
    // A resolve error arrives under its RFB code and is reported under the GS one; other codes go
    // through unchanged.
    fail(code == KResultRFBResolveError ? KResultGSResolveFailed : code);
}

void VLConnectorGSImpl::threadMain() {
    KSmartPtr<VLConnectorGSImpl> self(this);
    KLocker<KRecursiveMutex> lock(m_mutex);
    // A stop that came before the run loop was published could only mark the thread or the
    // connector as cancelled; this is where that is noticed.
    if (KThread::isCurrentThreadCancelled() || m_cancelled || !m_hyper)
        return;
    KSmartPtr<KRunLoop> loop = KRunLoop::runLoop();
    if (!loop) {
        m_mutex.unlock();
        fail(KResultFail);
        m_mutex.lock();
        return;
    }
    // From here on stopWorkerThreadLocked can reach the loop; until now it had only the thread's
    // own cancel mark.
    m_runLoop = loop;
    KSmartPtr<VLConnectorGSPath> hyper = m_hyper;
    // Both observers are in place before start, so that a report made while starting is not lost.
    hyper->addEstablishedObserver(kSelector(this, &VLConnectorGSImpl::hyperEstablished));
    hyper->addFailureObserver(kSelector(this, &VLConnectorGSImpl::hyperFailed));
    const KResult started = hyper->start(loop);
    if (started != KResultOK) {
        // No rendezvous could begin, so nothing would ever be reported: say so now.
        logMessage(kModule, this, kLogDebug, "hyper connection did not start %d", int(started));
        hyper->cancel();
        m_runLoop = nullptr;
        // Observers are told without the mutex. The code is mapped first: -1 or a non-negative
        // value such as 5 becomes KResultGSNoTunnelsConnectable, while another negative code such
        // as -20 is reported as it is.
        m_mutex.unlock();
        // The rendezvous' -1: not one relay entry of the ticket could be tried.
        fail(started == KResultFail || started >= 0 ? int32_t(KResultGSNoTunnelsConnectable) : started);
        m_mutex.lock();
        return;
    }
    // The loop runs without the mutex; holding it would shut out cancel, whose stop is what ends
    // the loop. The local references keep loop and path alive meanwhile.
    m_mutex.unlock();
    loop->runUntilStopped();
    m_mutex.lock();
    // The set-up lived on this loop: it is stopped here, on its own thread.
    hyper->cancel();
    loop->dumpDebugInfo();
    m_runLoop = nullptr;
    logMessage(kModule, this, kLogDebug, "VLConnectorGSImpl thread terminated");
}

void VLConnectorGSImpl::hyperEstablished(VLHyperConnectionImpl* connection, KInputStream* input,
                                         KOutputStream* output) {
    KSmartPtr<VLConnectorGSImpl> self(this);
    KLocker<KRecursiveMutex> lock(m_mutex);
    // Drops a report from a path that a second ticket has replaced.
    if (m_cancelled || connection != m_hyper.get())
        return;
    KSmartPtr<KString> mode = m_hyper->modeName();
    logMessage(kModule, this, kLogDebug, "hyper connection succeeded, mode %s.",
               mode && mode->UTF8String() ? mode->UTF8String() : "unknown");
    m_inputStream = input;
    m_outputStream = output;
    // Streams and tunnel info are stored before the observers run, so an observer that asks for
    // tunnelInfoDictionary already gets this path's.
    m_tunnelInfo = m_hyper->tunnelInfoDictionary();
    // The mutex stays held during these calls, so a cancel from another thread waits until the
    // success report is complete.
    const std::vector<KSmartPtr<VLConnectorGSSuccessObserver>> observers = connectedHandlers.snapshot();
    for (const KSmartPtr<VLConnectorGSSuccessObserver>& observer : observers)
        observer->perform(this, input, output);
}

void VLConnectorGSImpl::hyperFailed(VLHyperConnectionImpl* connection, int32_t code) {
    KSmartPtr<VLConnectorGSImpl> self(this);
    {
        // The check has a scope of its own, so that this method does not hold the mutex around the
        // failure observers, unlike the success report.
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_cancelled || connection != m_hyper.get())
            return;
    }
    logMessage(kModule, this, kLogDebug, "hyper connection failed.");
    fail(code);
}

// Reporting changes no state. After hyperFailed the worker's loop keeps running until cancel or a
// new ticket stops it.
void VLConnectorGSImpl::fail(int32_t code) {
    KSmartPtr<VLConnectorGSImpl> self(this);
    std::vector<KSmartPtr<VLConnectorGSFailureObserver>> observers;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_cancelled)
            return;
        // The list is copied under the mutex and walked after it is released, so an observer may
        // change the handlers during the report.
        observers = failedHandlers.snapshot();
    }
    logMessage(kModule, this, kLogDebug, "gs fail %d", int(code));
    for (const KSmartPtr<VLConnectorGSFailureObserver>& observer : observers)
        observer->perform(this, code);
}

void VLConnectorGSImpl::cancel() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_cancelled)
        return;
    // Set before anything is stopped: the join below releases the mutex, and a report that was
    // waiting for it must find the flag and return.
    m_cancelled = true;
    logMessage(kModule, this, kLogDebug, "cancel");
    if (m_request) {
        // Moving the request out of m_request makes its late answers fail the identity check,
        // while the second field keeps it for the main thread to withdraw.
        m_cancelledRequest = m_request;
        m_request = nullptr;
        // The request's observers point at this connector: it stays until the main thread has
        // withdrawn the request (the queued call keeps it).
        if (KThread::isMainThread())
            cancelRequestOnMainThread();
        else
            performSelectorOnMainThread(kBind(this, &VLConnectorGSImpl::cancelRequestOnMainThread).get(), false);
    }
    stopWorkerThreadLocked();
}

void VLConnectorGSImpl::cancelRequestOnMainThread() {
    KSmartPtr<VLGSMessage> request;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        // Taken out under the mutex and cancelled outside it; a further call finds nothing and
        // does nothing.
        request = std::move(m_cancelledRequest);
        m_cancelledRequest = nullptr;
    }
    if (request)
        request->cancel();
}

// Needs the mutex held exactly once. The single unlock before the join must really free it, since
// the worker takes it again after its loop and could not finish otherwise.
void VLConnectorGSImpl::stopWorkerThreadLocked() {
    if (m_runLoop)
        m_runLoop->stop();
    // Moved to a local so that a second caller, getting in during the join, finds no thread and
    // returns instead of joining it twice.
    KSmartPtr<KThread> thread = std::move(m_thread);
    m_thread = nullptr;
    if (!thread)
        return;
    thread->cancel();
    // The worker may be waiting for this mutex in one of its reports.
    m_mutex.unlock();
    thread->join();
    m_mutex.lock();
}

KSmartPtr<KObject> VLConnectorGSImpl::hyperConnection() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // The path remains available after cancel; it is replaced or dropped only when a new ticket is
    // handled or its thread cannot be made.
    return KSmartPtr<KObject>(m_hyper.get());
}

KSmartPtr<KDictionary> VLConnectorGSImpl::tunnelInfoDictionary() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_tunnelInfo;
}
