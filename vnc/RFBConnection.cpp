/*
 * Runs the life of one VNC session: start() creates the thread, threadMain() makes one attempt,
 * and reconnectAfterWait() repeats attempts until the session ends, is cancelled or may not be
 * retried. m_mutex guards the shared state; the thread holds it and lets go around blocking calls
 * and waits, then checks for a cancel again. cancel() sets the state and wakes the waits, and the
 * thread turns cancelling into stopped. resetSession() clears what belongs to one attempt, while
 * the frame buffer, its layer and the server scale carry over.
 */
#include "RFBConnection.h"

#include "KSSLCertificate.h"
#include "RFBAppleFileTransferManager.h"
#include "RFBClient.h"
#include "RFBDecoderAppleCursor.h"
#include "RFBNetworkDest.h"
#include "VLAppleDrag.h"
#include "connection/MVLAgentClient.h"
#include "connection/MVLPFrameBufferLayer.h"
#include "connection/MVLPLayerFactory.h"
#include "connection/RFBFramebuffer.h"
#include "connection/VLPLayer.h"
#include "connection/VLRemoteConnector.h"
#include "core/KClassFactory.h"
#include "core/KDictionary.h"
#include "core/KInputStream.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KOutputStream.h"
#include "core/KThread.h"
#include "crypto/KCryptInputStream.h"
#include "entries/RFBSettings.h"
#include "net/KSocket.h"
#include "streams/KDestStreamingBuffer.h"
#include "streams/MSubstreamInfo.h"
#include "system/KLocalize.h"

#include <cstring>

namespace {

const char kModule[] = "RFBConn";

// Seconds, as used for m_lastInputEventTime; m_lastActivity is kept in microseconds, so the two
// cannot be compared directly. A clock value of 2500000 gives 2.5 here.
double nowSeconds() { return double(monotonicTimeMicroseconds()) / 1e6; }

K_CLASS_STATICS(RFBConnectionLayer);

// The frame-buffer layer used when no session renderer has registered its layer factory (a
// program without a viewer, the tests): it only keeps the frame buffer and its frame.
class RFBConnectionLayer
    : public KInheritsImplements1<VLPLayer, MVLPFrameBufferLayer, RFBConnectionLayer_statics::typeNameVal> {
public:
    explicit RFBConnectionLayer(RFBFramebuffer* framebuffer) : m_framebuffer(framebuffer) {}
    // Needs no lock: the pointer is set in the constructor and not changed afterwards. The frame
    // does change, so its accessors take the frame buffer's mutex.
    KSmartPtr<RFBFramebuffer> frameBuffer() override { return m_framebuffer; }
    KIntRect frame() override {
        KLocker<KRecursiveMutex> lock(m_framebuffer->mutex());
        return m_frame;
    }
    void setFrame(KIntRect frame) override {
        KLocker<KRecursiveMutex> lock(m_framebuffer->mutex());
        m_frame = frame;
    }

private:
    KSmartPtr<RFBFramebuffer> m_framebuffer;
    KIntRect m_frame{0, 0, 0, 0};
};

// Whether the session's bytes pass the VUNE stream cipher below the protocol: one of the streams
// the session reads through is a cipher stream.
bool rfbReadsThroughStreamCipher(KInputStream* stream) {
    // Walks from the outermost stream inwards. For a buffer around a cipher stream the first pass
    // finds a wrapper and steps inside, and the second finds the cipher and returns true. A stream
    // that wraps nothing ends the walk with false.
    KSmartPtr<KStream> current = stream;
    while (current) {
        if (kQueryClass<KCryptInputStream>(current))
            return true;
        MSubstreamInfo* wrapper = kQueryClass<MSubstreamInfo>(current);
        if (!wrapper)
            return false;
        KSmartPtr<KStream> inner = wrapper->substream();
        // A wrapper that names itself as its substream would otherwise keep the loop going for
        // ever.
        if (inner == current)
            return false;
        current = inner;
    }
    return false;
}

// Whether the cloud path is the relay's tunnel over a TLS connection to the relay ("wss").
bool rfbRelayTunnelRunsOverTLS(VLRemoteConnector* connector) {
    KSmartPtr<KDictionary> gateway = connector ? connector->gatewayInfo() : nullptr;
    if (!gateway || !KString::stringsEqual(gateway->stringForKey(KSTR("mode")), KSTR("tunnel")))
        return false;
    KSmartPtr<KDictionary> tunnel = gateway->objectOfClassForKey<KDictionary>(KSTR("tunnel_info"));
    KSmartPtr<KString> url = tunnel ? tunnel->stringForKey(KSTR("url")) : nullptr;
    const char* text = url ? url->UTF8String() : nullptr;
    return text && std::strncmp(text, "wss:", 4) == 0;
}

}  // namespace

// The observer lists are built on m_mutex, so they share one lock with the connection state. The
// body takes that same lock before resetSession(), which sets up the remaining per-attempt
// members, such as the drag object and the clipboard exchange.
RFBConnection::RFBConnection()
    : m_authRequestObservers(m_mutex),
      m_sessionSelectObservers(m_mutex),
      m_sessionSelectFailedObservers(m_mutex),
      m_waitingForAcceptanceObservers(m_mutex),
      m_dragEventObservers(m_mutex),
      m_localUserClosedObservers(m_mutex),
      m_displaySleepObservers(m_mutex),
      m_userInfoObservers(m_mutex),
      m_clipboardRequestObservers(m_mutex),
      m_clipboardSentResultObservers(m_mutex),
      m_clipboardPromiseObservers(m_mutex),
      m_clipboardReceivingObservers(m_mutex),
      m_clipboardReceivedObservers(m_mutex),
      m_screenLockObservers(m_mutex),
      m_certificateObservers(m_mutex),
      m_initCondition(kNew<KCondition>()),
      m_pauseCondition(kNew<KCondition>()),
      m_layerAdded(false),
      m_displayId(0),
      m_serverScaleInProgress(false),
      m_firstFrameComplete(false),
      m_state(stateIdle),
      m_requestOutstanding(false),
      m_autoUpdatesOn(false),
      m_fullUpdateWanted(false),
      m_lastUpdateRequestTime(0),
      m_serverScalePending(false),
      m_scaleToSend(1.0),
      m_lockStateKnown(false),
      m_locked(false),
      m_lockChangePending(false),
      m_pendingLocked(false),
      m_lastInputEventTime(0),
      m_serverScale(1.0),
      m_sessionChoice(-1),
      m_skipHandshake(false),
      m_sessionEstablished(false),
      m_reconnected(false),
      m_scrollRemainder(0),
      m_lastButtonMask(0),
      m_tlsUsed(false),
      m_veNCryptUsed(false),
      m_certificateDecided(false),
      m_certificateAccepted(false),
      m_credentialsAnswered(false),
      m_initContinued(false),
      m_trustedCertificates(KMutableArray::array()) {
    logMessage(kModule, this, kLogDebug, "ctor.");
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_appleCursorDecoder = kNew<RFBDecoderAppleCursor>(KBitmapFormatRGBA32);
    m_cursorImage = m_appleCursorDecoder->predefinedCursorBitmap(0, &m_cursorHotspot);
    resetSession();
}

RFBConnection::~RFBConnection() {
    logMessage(kModule, this, kLogDebug, "dtor.");
    cancel();
    logMessage(kModule, this, kLogDebug, "destroyed.");
}

// ---- Base operations.

bool RFBConnection::usesWindowsKeymap() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_settings)
        return true;
    KSmartPtr<KString> os = m_settings->storedHostOS();
    if (KString::stringsEqual(os, KSTR("macosx")))
        return false;
    return !isAppleServer();
}

// Stopped counts as cancelled too, so a wait or a retry does not go on after the session has ended
// for good. The lock is recursive, which lets callers that already hold it ask.
bool RFBConnection::isCancelled() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_state == stateCancelling || m_state == stateStopped;
}

void RFBConnection::removeAllObservers() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_authRequestObservers.removeAllObservers();
    m_sessionSelectObservers.removeAllObservers();
    m_sessionSelectFailedObservers.removeAllObservers();
    m_waitingForAcceptanceObservers.removeAllObservers();
    m_dragEventObservers.removeAllObservers();
    m_localUserClosedObservers.removeAllObservers();
    m_displaySleepObservers.removeAllObservers();
    m_userInfoObservers.removeAllObservers();
    m_clipboardRequestObservers.removeAllObservers();
    m_clipboardSentResultObservers.removeAllObservers();
    m_clipboardPromiseObservers.removeAllObservers();
    m_clipboardReceivingObservers.removeAllObservers();
    m_clipboardReceivedObservers.removeAllObservers();
    m_screenLockObservers.removeAllObservers();
    m_certificateObservers.removeAllObservers();
    // The base class keeps lists of its own, such as the error and reconnect observers used by the
    // thread, so they have to be cleared through it.
    VLRemoteConnection::removeAllObservers();
}

bool RFBConnection::supportsSettings(RFBServerSettings* settings) {
    return settings && kQueryClass<RFBSettings>(static_cast<MObject*>(settings)) != nullptr;
}

// May be called from another thread while the session thread is blocked, because that thread
// releases m_mutex around its blocking calls. It only asks for the end: streams, connector and
// agent client are told to cancel, and reconnectAfterWait() sets the stopped state on its way out.
// A second call finds the state already set and returns.
void RFBConnection::cancel() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (isCancelled()) {
        logMessage(kModule, this, kLogDebug, "already cancelled");
        return;
    }
    if (m_connector)
        m_connector->cancel();
    if (m_agentClient)
        m_agentClient->cancel();
    if (m_thread)
        m_thread->cancel();
    logMessage(kModule, this, kLogDebug, "cancelling...");
    removeAllObservers();
    // Set before the broadcasts: a woken waiter tests isCancelled(), and with the old state it
    // would simply go back to waiting.
    m_state = stateCancelling;
    m_initCondition->broadcast();
    m_pauseCondition->broadcast();
    if (m_inputStream)
        m_inputStream->cancel();
    if (m_outputStream)
        m_outputStream->cancel();
    if (m_streamingBuffer)
        m_streamingBuffer->cancel();
    if (m_client)
        m_client->cancelStreams();
    if (m_fileTransferManager)
        m_fileTransferManager->cancelAllOperations();
    // The flag makes sure the layer is taken from the renderer at most once for each time it was
    // added.
    if (m_layerAdded) {
        if (m_renderer && m_framebufferLayer)
            m_renderer->removeLayer(m_framebufferLayer.get());
        m_layerAdded = false;
    }
    logMessage(kModule, this, kLogDebug, "cancelled");
}

KResult RFBConnection::start() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // A connection that already has its thread refuses a second start. When creating the thread
    // fails, m_thread stays null and start() can be tried again.
    if (m_thread)
        return KResultFail;
    m_state = stateIdle;
    m_skipHandshake = (m_options & VLRemoteConnectionOptionSkipHandshake) != 0;
    // Kept already cast for rfbSettings(), which falls back to casting m_settings when this is
    // null, as it is for a caller that asks before start().
    m_rfbSettings = m_settings ? kQueryClass<RFBSettings>(m_settings) : nullptr;
    m_thread = KThread::threadWithSelector(kBind(this, &RFBConnection::reconnectAfterWait), "RFBConnection", true);
    if (!m_thread)
        return KResultFail;
    m_thread->start();
    return KResultOK;
}

KResult RFBConnection::continueWithInit() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // The flag is what counts; the broadcast only wakes the waiter. A call that comes before
    // waitForContinue() is therefore not lost, because that loop tests the flag first.
    m_initContinued = true;
    m_initCondition->broadcast();
    return KResultOK;
}

void RFBConnection::pause() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // Only a running session can be paused. The state becomes pause requested, not paused, because
    // the change is left to the loop, which wakeLoop() is there to rouse.
    if (m_state != stateRunning)
        return;
    m_state = statePauseRequested;
    m_paused = true;
    wakeLoop();
}

// The connection base's resume answers nothing: in a state other than pause requested or paused
// only the pause flag and the activity time change.
void RFBConnection::resume() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    logMessage(kModule, this, kLogDebug, "RESUMING");
    m_paused = false;
    m_lastActivity = monotonicTimeMicroseconds();
    // Coming out of a real pause asks for a full update, as the picture may have changed
    // meanwhile. A pause that was only requested is just taken back, without that extra update.
    if (m_state == statePaused) {
        m_fullUpdateWanted = true;
        m_state = stateRunning;
        m_pauseCondition->broadcast();
    } else if (m_state == statePauseRequested) {
        m_state = stateRunning;
    }
    wakeLoop();
}

// Hands out a copy, so a caller can change what it gets without touching the session's settings.
// Pending settings win over the current ones, and a plain copy stands in when no mutable one can
// be made. Without settings the result is null.
KSmartPtr<RFBServerSettings> RFBConnection::settings() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    RFBServerSettings* source = m_pendingSettings ? m_pendingSettings.get() : m_settings.get();
    if (!source)
        return nullptr;
    KSmartPtr<KObject> copy = source->mutableCopy();
    if (!copy)
        copy = source->copy();
    return KSmartPtr<RFBServerSettings>(kQueryClass<RFBServerSettings>(copy));
}

KSmartPtr<KObject> RFBConnection::lastError() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // The recorded end reason goes before the client's own error text, and it still answers when
    // there is no client, for example after a connect that failed early.
    if (m_endReason)
        return KSmartPtr<KObject>(m_endReason.get());
    if (!m_client)
        return nullptr;
    KSmartPtr<KString> text = m_client->errorText();
    return KSmartPtr<KObject>(text.get());
}

bool RFBConnection::isObserveOnly() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_client ? m_client->isObserveOnly() : false;
}

// False without a client: before a session exists nothing is forced. This differs from
// isObserveOnly(), which reports the mode in use and not whether the user could leave it.
bool RFBConnection::isObserveModeForced() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_client && !m_client->mayControl();
}

// Only the Apple security types that encrypt the pointer events take the sideways wheel.
bool RFBConnection::supportsHorizontalScroll() { return usesEncryptedInput(); }

bool RFBConnection::supportsSmoothScroll() { return false; }

bool RFBConnection::canInjectInput() { return true; }

KResult RFBConnection::reservedOperation() { return KResultOK; }

bool RFBConnection::isFileTransferInProgress() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_fileTransferManager && m_fileTransferManager->sessionCount() > 0;
}

bool RFBConnection::usesEncryptedInput() {
    KSmartPtr<RFBSettings> settings = rfbSettings();
    if (!settings)
        return false;
    const int32_t type = settings->securityType();
    return type == 30 || type == 32;
}

bool RFBConnection::isAppleServer() {
    KSmartPtr<RFBSettings> settings = rfbSettings();
    return settings && settings->isAppleServer();
}

bool RFBConnection::isANSIKeyboardType() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_settings)
        return false;
    KSmartPtr<KString> type = m_settings->values()->stringForKey(KSTR("vnc.keyboardType"));
    return KString::stringsEqual(type, KSTR("vnc.keyboardTypeANSI"));
}

KSmartPtr<RFBSettings> RFBConnection::rfbSettings() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_rfbSettings)
        return m_rfbSettings;
    return KSmartPtr<RFBSettings>(m_settings ? kQueryClass<RFBSettings>(m_settings) : nullptr);
}

// Reconnecting is tested first and has its own result, so a caller can tell a pause between
// attempts from having no connection; in that case dest is left untouched. Otherwise dest is
// written, with null when the result is KResultNotConnected.
KResult RFBConnection::connectedDest(KSmartPtr<RFBNetworkDest>& dest) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_reconnect.isReconnecting())
        return KResultRFBReconnecting;
    dest = m_dest;
    return dest ? KResultOK : KResultNotConnected;
}

int32_t RFBConnection::state() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_state;
}

void RFBConnection::setState(int32_t state) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_state = state;
}

bool RFBConnection::isIdle() { return state() == stateIdle; }

KSmartPtr<RFBFramebuffer> RFBConnection::framebuffer() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_framebuffer;
}

KSmartPtr<VLPLayer> RFBConnection::framebufferLayer() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_framebufferLayer;
}

int64_t RFBConnection::reconnectCount() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_reconnect.attempts();
}

double RFBConnection::reconnectWait() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_reconnect.wait();
}

void RFBConnection::addTrustedCertificate(KSSLCertificate* certificate) {
    if (!certificate)
        return;
    KLocker<KRecursiveMutex> lock(m_mutex);
    // resetSession() does not clear this list, so a certificate accepted once is still known to
    // the later attempts of the same connection.
    m_trustedCertificates->addObject(certificate);
}

KSmartPtr<KDictionary> RFBConnection::connectionInfo() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // A paused session gives null as well, since only the running state passes.
    if (m_state != stateRunning)
        return nullptr;
    KSmartPtr<KMutableDictionary> info = KMutableDictionary::dictionary();
    if (m_socket) {
        info->setObjectForKey(KNumber::numberWithLongLong(int64_t(m_socket->bytesRead())),
                              KSTR("kRemoteConnectionTotalBytesIn"));
        info->setObjectForKey(KNumber::numberWithLongLong(int64_t(m_socket->bytesWritten())),
                              KSTR("kRemoteConnectionTotalBytesOut"));
    }
    KSmartPtr<RFBSettings> settings = rfbSettings();
    const bool apple = settings && settings->isAppleServer();
    const bool cloud = m_settings && KString::stringsEqual(m_settings->useAgentKind(), KSTR("agent.useCloud"));
    // On the cloud route the card says what protects the relayed bytes, not what was asked: the
    // VUNE stream cipher when the path has a key and the agent agreed to it, else what the VNC
    // session does itself, else TLS when the relay's tunnel runs over it (as far as the relay,
    // which passes the bytes on as they are).
    KSmartPtr<KString> encryption;
    // The order of the tests decides the text, and the first that holds wins. For example, an
    // Apple server on a direct path with security type 30 and no transport cipher gets "AES128,
    // mouse & keypresses"; a server that is not Apple's, with m_tlsUsed set, gets "TLS". An empty
    // result moves on to the relay test and then to "None".
    if (cloud && rfbReadsThroughStreamCipher(m_inputStream.get()))
        encryption = klocalize("AES-128-CBC, one chain from a zero IV", "Connection info: encryption");
    else if (apple) {
        // What the transport really runs under, not what the entry asked for: a server may keep
        // the data in the clear, and only the Apple authentications encrypt input events.
        if (m_client && m_client->transportCipherName())
            encryption = KSTR("AES128, full");
        else if (usesEncryptedInput())
            encryption = KSTR("AES128, mouse & keypresses");
    } else if (m_tlsUsed)
        encryption = KSTR("TLS");
    else if (!cloud && m_settings && m_settings->sshTunnelUID() && m_settings->sshTunnelUID()->length() > 0)
        encryption = KSTR("SSH");
    if (!encryption && cloud && rfbRelayTunnelRunsOverTLS(m_connector.get()))
        encryption = klocalize("TLS to the relay", "Connection info: encryption");
    if (!encryption)
        encryption = KSTR("None");
    info->setObjectForKey(encryption, KSTR("kRemoteConnectionEncryption"));
    if (cloud) {
        if (KSmartPtr<KString> transport = transportName())
            info->setObjectForKey(transport, KSTR("kRemoteConnectionTransport"));
    }
    if (m_framebufferLayer) {
        // The layer may lock the frame buffer's mutex here, while m_mutex is held. Code that holds
        // the frame buffer's mutex must therefore not go on to take m_mutex, or the two threads
        // could block each other.
        const KIntRect frame = m_framebufferLayer->frame();
        info->setObjectForKey(KNumber::numberWithLongLong(frame.width), KSTR("kRemoteConnectionPhysWidth"));
        info->setObjectForKey(KNumber::numberWithLongLong(frame.height), KSTR("kRemoteConnectionPhysHeight"));
    }
    return KSmartPtr<KDictionary>(info.get());
}

// ---- Per-attempt state.

void RFBConnection::resetSession() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_endReason = nullptr;
    if (m_fileTransferManager)
        m_fileTransferManager->cancelAllOperations();
    m_fileTransferManager = nullptr;
    m_appleDrag = kNew<VLAppleDrag>();
    m_firstFrameComplete = false;
    m_serverScaleInProgress = false;
    m_lockChangePending = false;
    m_requestOutstanding = false;
    m_autoUpdatesOn = false;
    m_fullUpdateWanted = false;
    m_serverScalePending = false;
    m_state = stateIdle;
    m_scaleToSend = 1.0;
    m_lastUpdateRequestTime = 0;
    m_lastInputEventTime = nowSeconds();
    m_clipboardExchange.reset();
    if (m_client) {
        // The delegate goes first, so that a client being shut down has no connection to report
        // back to. The streams are cancelled before they are released, since another holder may
        // still be blocked in them.
        m_client->setDelegate(nullptr);
        m_client->cancelStreams();
    }
    m_client = nullptr;
    if (m_inputStream)
        m_inputStream->cancel();
    m_inputStream = nullptr;
    if (m_outputStream)
        m_outputStream->cancel();
    m_outputStream = nullptr;
    if (m_streamingBuffer)
        m_streamingBuffer->cancel();
    m_streamingBuffer = nullptr;
    if (m_dest)
        m_dest->cancel();
    m_dest = nullptr;
    m_socket = nullptr;
    m_scrollRemainder = 0;
    m_lastButtonMask = 0;
    m_lockStateKnown = false;
    m_tlsUsed = false;
    m_veNCryptUsed = false;
    m_certificateDecided = false;
    m_certificateAccepted = false;
}

// Does nothing once both exist, so the viewer keeps the same layer across reconnects. Otherwise
// the frame buffer is made first, because the layer is built around it; the plain layer fills in
// when there is no factory or the factory returns none.
void RFBConnection::ensureFramebufferLayer() {
    if (m_framebuffer && m_framebufferLayer)
        return;
    m_framebuffer = RFBFramebuffer::framebufferWithFixedFormat(0);
    if (KSmartPtr<MVLPLayerFactory> factory = MVLPLayerFactory::sharedFactory())
        m_framebufferLayer = factory->layerWithFramebuffer(m_framebuffer.get());
    if (!m_framebufferLayer)
        m_framebufferLayer = kNew<RFBConnectionLayer>(m_framebuffer.get());
}

KIntRect RFBConnection::fullFramebufferRect() {
    if (!m_framebuffer)
        return KIntRect{0, 0, 0, 0};
    const KIntSize size = m_framebuffer->size();
    return KIntRect{0, 0, size.width, size.height};
}

// Loops because the init condition is also broadcast for other reasons, so waking up does not mean
// that continueWithInit() was called. The caller must hold m_mutex.
KResult RFBConnection::waitForContinue() {
    while (!m_initContinued) {
        if (waitForInit(-1) == KResultCancelled)
            return KResultCancelled;
    }
    return KResultOK;
}

KResult RFBConnection::waitForInit(double seconds) {
    // Tested before and after the wait. A cancel that came earlier has already sent its broadcast,
    // which this wait would miss; one that comes during the wait must win over whatever result the
    // wait returns.
    if (isCancelled())
        return KResultCancelled;
    KResult result = waitConditionWithTimeout(m_initCondition.get(), m_mutex, seconds);
    if (isCancelled())
        return KResultCancelled;
    return result;
}

// ---- The thread.

void RFBConnection::reconnectAfterWait() {
    // Held for the whole life of the thread. The steps below release it with one plain unlock, and
    // as the mutex is recursive that only works while this is the sole level held by the thread.
    KLocker<KRecursiveMutex> lock(m_mutex);
    for (;;) {
        const KResult result = threadMain();
        if (result >= 0 || result == KResultCancelled || isCancelled())
            break;
        const bool allowed = (m_options & VLRemoteConnectionOptionAutoReconnect) != 0;
        // The failure is recorded before mayReconnect() is asked, so the policy decides with this
        // attempt included.
        m_reconnect.sessionFailed(result);
        if (!m_reconnect.mayReconnect(result, allowed, m_sessionEstablished)) {
            // A stopped connection's lists stay silent, so the error goes out just before.
            performSelectorsWithObjectAndCode(errorObservers, this, RFBReconnectPolicy::reportedResult(result));
            m_state = stateStopped;
            break;
        }
        logMessage(kModule, this, kLogInfo, "attempt ended with %s (%d)", resultDescription(result), int(result));
        logMessage(kModule, this, kLogInfo, "************** RECONNECTING %d **********", int(m_reconnect.attempts()));
        if (m_reconnect.attemptFailed())
            performSelectorsWithObject(reconnectStartObservers, this);
        if (m_framebuffer) {
            KLocker<KRecursiveMutex> fbLock(m_framebuffer->mutex());
            m_framebuffer->setComplete(false);
            m_framebuffer->setScale(1.0);
        }
        // startWait() is called inside the log arguments: removing this log line would also remove
        // the start of the wait that remainingWait() measures.
        logMessage(kModule, this, kLogInfo, "*** WAITING %2.2f SEC BEFORE RECONNECT ***", m_reconnect.startWait());
        // The init condition is also broadcast for answers and cancels: only a cancel or the
        // end of the wait ends it.
        for (double left = m_reconnect.remainingWait(); left > 0 && !isCancelled(); left = m_reconnect.remainingWait())
            waitConditionWithTimeout(m_initCondition.get(), m_mutex, left);
        m_reconnect.endWait();
        if (isCancelled())
            break;
        resetSession();
        // These steps must follow resetSession(), which clears the pending scale and lock change.
        // They queue the user's last scale and lock state again for the new server session.
        setServerScale(0, m_serverScale);
        m_lockChangePending = true;
        m_pendingLocked = m_locked;
        // Each retry gets a connector of its own, made from the same settings, hosts and options;
        // threadMain() picks it up from m_connector.
        KSmartPtr<VLRemoteConnector> connector =
            VLRemoteConnector::connectorWithSettings(m_settings, m_sshTunnelServer, m_hosts, m_options);
        m_connector = connector;
    }
    // A cancel that ended a blocking step leaves the thread here before the loop saw state 6.
    if (m_state == stateCancelling) {
        logMessage(kModule, this, kLogDebug, "cancelling->cancelled");
        m_state = stateStopped;
    }
}

void RFBConnection::dropAgentClient() {
    if (m_agentClient)
        m_agentClient->cancel();
    m_agentClient = nullptr;
    m_agentClientObject = nullptr;
}

// Connects, greets the agent and starts the relay, each with m_mutex released. After each step the
// cancel check comes first, so a cancel is reported as such and not as the error it caused. The
// two out parameters are written only on success.
KResult RFBConnection::openAgentRelay(VLRemoteConnector* connector, KSmartPtr<KInputStream>* input,
                                      KSmartPtr<KOutputStream>* output) {
    m_mutex.unlock();
    const KResult connected = connector->connect();
    m_mutex.lock();
    if (isCancelled())
        return KResultCancelled;
    // The relay is encrypted unless an Apple server encrypts all its data itself.
    KSmartPtr<RFBSettings> settings = rfbSettings();
    const bool encryption =
        !(connected >= 0 && settings && settings->isAppleServer() &&
          KString::stringsEqual(settings->appleEncryptionMode(), KSTR("apple.encryptionMode.allData")));
    // The client of an earlier attempt goes even when the connect failed, so a retry never finds
    // an old one.
    dropAgentClient();
    if (connected < 0) {
        m_lastActivity = monotonicTimeMicroseconds();
        return connected;
    }
    KSmartPtr<KObject> made = KClassFactory::shared()->createInstance(false, MVLAgentClient::kFactoryName, 0);
    MVLAgentClient* client = made ? kQueryClass<MVLAgentClient>(made) : nullptr;
    if (!client) {
        logMessage(kModule, this, kLogWarn, "cloud agent route without an agent client");
        m_lastActivity = monotonicTimeMicroseconds();
        return KResultNotImplemented;
    }
    // Stored before the mutex is released for hello(), so that cancel() on another thread can
    // reach the client and interrupt it.
    m_agentClientObject = made;
    m_agentClient = client;
    KSmartPtr<KObject> path = connector->cloudConnection();
    client->setTransport(connector->inputStream().get(), connector->outputStream().get(), path.get());
    m_mutex.unlock();
    KResult result = client->hello(encryption);
    m_mutex.lock();
    if (isCancelled())
        return KResultCancelled;
    if (result < 0) {
        m_lastActivity = monotonicTimeMicroseconds();
        return result;
    }
    const int64_t port = m_settings ? m_settings->port() : 5900;
    KSmartPtr<KInputStream> relayInput;
    KSmartPtr<KOutputStream> relayOutput;
    m_mutex.unlock();
    // A port outside 1 to 65535 becomes 5900 before the cast. Without the test 70000 would be cut
    // to 4464 and the relay would go to the wrong port.
    result = client->startRelay(uint16_t(port > 0 && port <= 65535 ? port : 5900), true, &relayInput, &relayOutput);
    m_mutex.lock();
    if (isCancelled())
        return KResultCancelled;
    if (result < 0) {
        m_lastActivity = monotonicTimeMicroseconds();
        return result;
    }
    *input = relayInput;
    *output = relayOutput;
    return KResultOK;
}

// Makes one attempt, from connect to the end of the loop, and returns its result; a negative one
// lets reconnectAfterWait() think about a retry. It is entered with m_mutex held and returns with
// it held.
KResult RFBConnection::threadMain() {
    const bool cloud = m_settings && KString::stringsEqual(m_settings->useAgentKind(), KSTR("agent.useCloud"));
    KSmartPtr<VLRemoteConnector> connector = m_connector;
    if (!connector)
        return KResultFail;
    KResult result;
    KSmartPtr<KInputStream> input;
    KSmartPtr<KOutputStream> output;
    if (cloud) {
        result = openAgentRelay(connector.get(), &input, &output);
        if (result == KResultCancelled)
            return result;
    } else {
        // Read while the mutex is still held, because the policy object is shared state and the
        // connect below runs unlocked.
        const bool reconnecting = m_reconnect.isReconnecting();
        m_mutex.unlock();
        result = connector->openConnection(reconnecting);
        m_mutex.lock();
        if (isCancelled())
            return KResultCancelled;
        if (result < 0) {
            m_lastActivity = monotonicTimeMicroseconds();
        } else {
            input = connector->inputStream();
            output = connector->outputStream();
        }
    }
    if (result >= 0) {
        // A connect that reports success without both streams counts as a failure, so
        // initSession() can rely on having them.
        if (!input || !output) {
            result = KResultFail;
        } else {
            m_socket = socketOfInputStream(input);
            result = initSession(input, output);
            m_lastActivity = monotonicTimeMicroseconds();
            if (result >= 0)
                result = runLoop();
        }
    }
    // Reached by failed connects as well as by ended sessions, but not by a cancel during the
    // connect, which returns earlier.
    reportConnectionEnd();
    // Here the service asked for was the VNC server, so the agent's general answer is turned into
    // the more exact one before the retry policy and the observers see it.
    if (result == KResultGSAgentNoService)
        result = KResultGSAgentNoVNCService;
    return result;
}
