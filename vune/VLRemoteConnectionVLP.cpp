#include "VLRemoteConnectionVLP.h"

#include "KSocketKUDP.h"
#include "KUDPSocketFactory.h"
#include "VLHyperConnection.h"

#include "connection/MVLPLayerFactory.h"
#include "connection/MVLPRenderer.h"
#include "connection/VLPLayer.h"
#include "connection/VLRemoteConnector.h"
#include "core/KClassFactory.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KLogText.h"
#include "core/KNumber.h"
#include "core/KThread.h"
#include "entries/VLPProtocol.h"
#include "net/KSocket.h"
#include "system/KLocalize.h"
#include "system/KTimer.h"

#include <algorithm>
#include <utility>

namespace {
const char kModule[] = "RemoteConnVLP";
// The server ended the session on purpose: the session ends without an error.
constexpr KResult kGracefulClose = KResultVLPGracefulClose;
constexpr KResult kGracefulCloseByServer = KResultVLPGracefulCloseByServer;
// The server's video decoder lost the session, and the code the viewer gets for it.
constexpr KResult kVideoSessionInvalid = KResultVLPVideoSessionInvalid;
constexpr KResult kVideoSessionLost = KResultBrokenPipe;
// The remote session changed under the connection: its channels are opened again.
constexpr KResult kSessionChanged = KResultVLPSessionChanged;
// A reconnect marker of a played recording.
constexpr KResult kReconnectMarker = KResultVLPReconnectMarker;
// Failures after which a new connection cannot help: the agent failed to start, the remote user
// ended the session, capturing the remote display failed, no (new) user session could be had,
// no video decoder takes the server's stream, nobody is logged on, and the remote user did not
// answer.
constexpr KResult kFinalFailures[] = {KResultVLPAgentStartFailed,    KResultRemoteUserEnded,
                                      KResultVLPDisplayStreamFailed, KResultVLPNewSessionFailed,
                                      KResultVLPNoUserSession,       KResultVLPNoVideoDecoder,
                                      KResultVLPNoUserLoggedOn,      KResultVLPRemoteUserNoResponse};
// The server's capability: it closes single channels, so the same handshake can carry them again.
constexpr int64_t kCapabilityChannelClosing = 52;

bool offers(KArray* types, int32_t type) {
    if (!types)
        return false;
    for (uint64_t i = 0; i < types->count(); i++) {
        KSmartPtr<KObject> value = types->objectAtIndex(i);
        KNumber* number = kQueryClass<KNumber>(value.get());
        if (number && number->intValue() == type)
            return true;
    }
    return false;
}

bool nonEmpty(KString* text) { return text && text->UTF8String() && text->UTF8String()[0] != '\0'; }

// The connection's code for the handshake's authentication failure.
KResult mappedAuthCode(int32_t code, bool commonCredential, bool filesOnly) {
    switch (code) {
    case -1:
        return commonCredential ? KResultRFBCommonCredentialFailed : KResultRFBAuthFailed;
    case -2:
        return KResultVLPSessionExpired;
    case -3:
        return KResultVLPRemoteUserNoResponse;
    case -4:
        return KResultVLPAuthenticationError;
    case -5:
        return filesOnly ? KResultVLPFileTransferDeclined : KResultRFBRequestDeclined;
    case -6:
        return KResultVLPNoUserLoggedOn;
    case -7:
        return KResultVLPConsoleLocked;
    case -8:
        return KResultVLPTemporaryBan;
    case -9:
        return KResultVLPNoUserSession;
    case -10:
        return KResultVLPNewSessionFailed;
    case -11:
        return KResultVLPSessionLimit;
    case -13:
        return KResultVLPNoLogonServers;
    case -14:
        return KResultVLPAccountRestricted;
    case -15:
        return KResultVLPElevationRejected;
    case -16:
        return KResultVLPAgentStartFailed;
    default:
        return KResultFail;
    }
}

// Cancels a session's transport source, then its destination, then the client (any may be null).
void cancelSession(VLPTransportSrc* source, VLPTransportDest* destination, VLPClientAsyncImpl* client) {
    if (source)
        source->cancel();
    if (destination)
        destination->cancel();
    if (client)
        client->cancel();
}
}  // namespace

// Carries the periodic timer's firings (on the main thread) to the connection while it is
// attached. The timer holds its selector but not the selector's target, so the ticker rides on
// the timer as its user info: it lives as long as the timer, which the first firing after the
// connection detached it invalidates, and goes with the timer also when a pending firing is
// dropped at the program's end (a reference of the ticker's own to itself was then never let
// go). Its lock is held through each check: detach waits for a check that runs, so the
// connection never sees a check after it was cancelled. The ticker's lock comes before the
// connection's.
K_CLASS_STATICS(VLPSessionTicker);
class VLPSessionTicker : public KInherits<KObject, VLPSessionTicker_statics::typeNameVal> {
public:
    explicit VLPSessionTicker(VLRemoteConnectionVLP* connection) : m_connection(connection) {}
    void start(double interval) {
        KTimer::scheduledTimer(kSelector(this, &VLPSessionTicker::fired).get(), true, this, interval);
    }
    void detach() {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_connection = nullptr;
    }

private:
    void fired(KTimer* timer) {
        {
            KLocker<KRecursiveMutex> lock(m_mutex);
            if (m_connection) {
                m_connection->periodicCheck();
                return;
            }
        }
        timer->invalidate();
    }

    KRecursiveMutex m_mutex;
    VLRemoteConnectionVLP* m_connection;
};

VLRemoteConnectionVLP::VLRemoteConnectionVLP()
    : m_authTypeRequestObservers(m_mutex),
      m_sessionSelectRequestObservers(m_mutex),
      m_clipboardRequestObservers(m_mutex),
      m_clipboardSentResultObservers(m_mutex),
      m_clipboardPromiseObservers(m_mutex),
      m_clipboardReceivingObservers(m_mutex),
      m_clipboardReceivedObservers(m_mutex),
      m_state(stateCreated),
      m_stopped(false),
      m_finished(false),
      m_reconnecting(false),
      m_observeMode(false),
      m_preAuthNotified(false),
      m_pendingError(false),
      m_pendingErrorCode(KResultOK),
      m_errorReported(false),
      m_serverFeatureHasZero(false),
      m_retryAuth(false),
      m_authAttempts(0),
      m_condition(kNew<KCondition>()),
      m_playbackEndedObservers(m_mutex) {
    // No observer exists yet, and firing one would take and drop the first reference.
    m_state = stateConnecting;
    KSmartPtr<RFBFramebuffer> frameBuffer = RFBFramebuffer::framebufferWithFixedFormat(0);
    frameBuffer->setInternalFormat(KBitmapFormatRGBA32);
    m_mainDisplay = kNew<VLRemoteDisplay>(true, frameBuffer.get());
}

VLRemoteConnectionVLP::~VLRemoteConnectionVLP() {
    cancel();
    logMessage(kModule, this, kLogDebug, "dtor.");
}

void VLRemoteConnectionVLP::setState(int32_t state) {
    if (state == m_state)
        return;
    logMessage(kModule, this, kLogDebug, "state change %d -> %d", int(m_state), int(state));
    m_state = state;
    performSelectorsWithObjectAndCode(progressObservers, this, state);
}

int32_t VLRemoteConnectionVLP::state() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_state;
}

bool VLRemoteConnectionVLP::isStopped() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_stopped;
}

bool VLRemoteConnectionVLP::isReconnecting() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_reconnecting;
}

int32_t VLRemoteConnectionVLP::reconnectCount() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_reconnectCount;
}

void VLRemoteConnectionVLP::setReconnectPause(double seconds) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_reconnectPause = seconds > 0 ? seconds : 0.0;
}

double VLRemoteConnectionVLP::reconnectPause() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_reconnectPause;
}

KSmartPtr<KString> VLRemoteConnectionVLP::reconnectMessage() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_reconnectMessage;
}

bool VLRemoteConnectionVLP::isFinished() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_finished || !m_thread;
}

KSmartPtr<VLPClientAsyncImpl> VLRemoteConnectionVLP::client() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_client;
}

bool VLRemoteConnectionVLP::isCancelled() { return isStopped(); }

KSmartPtr<VLPFileClient> VLRemoteConnectionVLP::fileClient() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_filesPart.readyClient();
}

KSmartPtr<MVLFXController> VLRemoteConnectionVLP::makeFileManager(MVLFXWindowController* window) {
    KSmartPtr<VLPFileClient> files = fileClient();
    return VLVUNEConnectionFiles::makeFileManager(files.get(), m_settings.get(), window);
}

void VLRemoteConnectionVLP::removeAllObservers() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_authTypeRequestObservers.removeAllObservers();
    m_sessionSelectRequestObservers.removeAllObservers();
    m_autofitSizeRequestObservers.removeAllObservers();
    m_fullscreenSizeRequestObservers.removeAllObservers();
    m_workAreaRequestObservers.removeAllObservers();
    m_monitorLayoutRequestObservers.removeAllObservers();
    m_clipboardRequestObservers.removeAllObservers();
    m_clipboardSentResultObservers.removeAllObservers();
    m_clipboardPromiseObservers.removeAllObservers();
    m_clipboardReceivingObservers.removeAllObservers();
    m_clipboardReceivedObservers.removeAllObservers();
    m_playbackEndedObservers.removeAllObservers();
    m_screenLockObservers.removeAllObservers();
    m_recordingStateObservers.removeAllObservers();
    m_printerJobObservers.removeAllObservers();
    VLRemoteConnection::removeAllObservers();
}

bool VLRemoteConnectionVLP::supportsSettings(RFBServerSettings* settings) {
    return settings && kQueryClass<VLPSettings>(static_cast<MObject*>(settings)) != nullptr;
}

void VLRemoteConnectionVLP::cancel() {
    ChannelModules channels;
    KSmartPtr<VLPClientAsyncImpl> client;
    KSmartPtr<VLPTransportSrc> source;
    KSmartPtr<VLPTransportDest> destination;
    KSmartPtr<VLRemoteConnector> connector;
    KSmartPtr<KThread> thread;
    KSmartPtr<VLPFileClient> files;
    KSmartPtr<VLPSessionTicker> ticker;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        logMessage(kModule, this, kLogDebug, "cancel");
        if (m_stopped)
            return;
        m_recordingPart.finishAtEnd();
        m_stopped = true;
        client = m_client;
        source = m_transportSource;
        destination = m_transportDestination;
        connector = m_connector;
        thread = m_thread;
        channels = takeChannelModules();
        files = m_filesPart.take();
        m_clipboardUsable = false;
        removeAllObservers();
        reportConnectionEnd();
        m_condition->broadcast();
        ticker = std::move(m_ticker);
    }
    // Without this connection's lock, which comes after the ticker's.
    if (ticker)
        ticker->detach();
    channels.stop();
    if (files) {
        logMessage(kModule, this, kLogDebug, "stopping file client");
        files->stop();
    }
    if (connector)
        connector->cancel();
    if (client) {
        logMessage(kModule, this, kLogDebug, "gracefully stopping VLP client");
        client->close(0);
    }
    cancelSession(source.get(), destination.get(), client.get());
    if (thread)
        thread->cancel();
}

KResult VLRemoteConnectionVLP::start() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_stopped || m_thread)
        return KResultFail;
    m_vlpSettings = m_settings ? kQueryClass<VLPSettings>(static_cast<MObject*>(m_settings.get())) : nullptr;
    if (!m_vlpSettings)
        return KResultInvalidArguments;
    m_observeMode = (m_options & VLRemoteConnectionOptionObserve) != 0;
    m_thread = KThread::threadWithSelector(kBind(this, &VLRemoteConnectionVLP::threadMain), "VLP", true);
    if (!m_thread)
        return KResultFail;
    logMessage(kModule, this, kLogDebug, "thread %p created", static_cast<void*>(m_thread.get()));
    m_thread->start();
    return KResultOK;
}

void VLRemoteConnectionVLP::failWith(KResult code, const char* text) {
    if (m_stopped)
        return;
    if (m_errorReported) {
        logMessage(kModule, this, kLogDebug, "error was already reported %d", int(code));
        return;
    }
    logMessage(kModule, this, kLogDebug, "completely failing with error %d", int(code));
    m_errorReported = true;
    if (text)
        m_lastError = KString::stringWithUTF8String(text);
    performSelectorsWithObjectAndCode(errorObservers, this, code);
}

void VLRemoteConnectionVLP::endSession() {
    KSmartPtr<VLPClientAsyncImpl> client = m_client;
    KSmartPtr<VLPTransportSrc> source = m_transportSource;
    KSmartPtr<VLPTransportDest> destination = m_transportDestination;
    KSmartPtr<VLPFileClient> files = m_filesPart.take();
    m_clipboardUsable = false;
    m_client = nullptr;
    m_transportSource = nullptr;
    m_transportDestination = nullptr;
    m_inputReady = false;
    const ChannelModules channels = takeChannelModules();
    // Called on the connection's thread under its mutex; the client's lock comes first.
    m_mutex.unlock();
    channels.stop();
    if (files) {
        logMessage(kModule, this, kLogDebug, "stopping file client");
        files->stop();
    }
    cancelSession(source.get(), destination.get(), client.get());
    m_mutex.lock();
}

void VLRemoteConnectionVLP::threadMain() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    KResult result = m_stopped ? KResultCancelled : connect();
    while (!m_stopped) {
        KSmartPtr<VLPTransportSrc> source = m_transportSource;
        if (source && result >= 0) {
            // While the channels start, the main display's information comes on the video
            // module's worker: the thread looks for it often.
            const double timeout = m_state == stateClientStarted ? 0.05 : 1.0;
            m_mutex.unlock();
            result = source->readOnce(timeout);
            m_mutex.lock();
        }
        while (!m_stopped && (!source || result >= 0) && source && source->isPaused())
            waitConditionWithTimeout(m_condition.get(), m_mutex, 0.1);
        if (m_stopped || m_errorReported)
            break;
        if (m_state == stateClientStarted && !m_pendingError && channelsReady())
            onChannelsStarted();
        if (m_mainVideoStartPending && m_state >= stateWaitFirstFrame && !m_pendingError && !m_stopped) {
            m_mainVideoStartPending = false;
            m_displays.startMainVideoOnThread();
        }
        if (m_inputCapabilitiesArrived.exchange(false))
            performSelectorsWithObject(settingsObservers, this);
        // Further displays' channels open here, not on the video worker that learnt of them.
        if (m_displays.furtherDisplaysChanged() && !m_reconnecting && !m_pendingError)
            m_displays.openFurtherDisplays();
        if (m_pendingSettings && !m_reconnecting && !m_pendingError) {
            // Settings held back during the reconnection; applying them takes modules' locks,
            // which come before this connection's.
            logMessage(kModule, this, kLogDebug, "we have pending settings, applying");
            KSmartPtr<VLPSettings> pending = m_pendingSettings;
            m_pendingSettings = nullptr;
            // The scales asked for meanwhile were taken first (finishReconnect): the settings
            // restart the video at them, and it starts once for both.
            const bool scaled = m_displays.takeScaleRestart();
            m_mutex.unlock();
            applySettings(pending.get(), scaled);
            m_mutex.lock();
        }
        if (m_displays.scaleRestartPending() && !m_reconnecting && !m_pendingError && !m_stopped)
            m_displays.restartScaledVideo();
        if (m_playback.takeRestart()) {
            logMessage(kModule, this, kLogDebug, "playback restarts");
            const KResult r = reconnect(true, klocalize("Restarting playback...", "Restarting playback...").get());
            result = r < 0 && r != KResultCancelled ? r : KResultOK;
            continue;
        }
        if (m_recordingPart.takeRestart()) {
            // Every channel is reopened, so that the new recording starts with their openings.
            if (!m_reconnecting && m_client) {
                logMessage(kModule, this, kLogDebug, "starting recording, reopening the channels");
                const KResult r = reconnect(
                    false, klocalize("Starting recording...", "[common] start record message in viewer").get());
                result = r < 0 && r != KResultCancelled ? r : KResultOK;
                continue;
            }
        }
        if (m_retryAuth) {
            // The server ends a connection after wrong credentials: ask again on a new one.
            m_retryAuth = false;
            m_pendingError = false;
            endSession();
            setState(stateConnecting);
            result = connect();
            continue;
        }
        if (m_pendingError) {
            logMessage(kModule, this, kLogDebug, "has pending error %d, handling", int(m_pendingErrorCode));
            result = m_pendingErrorCode;
            m_pendingError = false;
        }
        if (m_reconnecting && m_reconnectStart > 0 &&
            monotonicTimeMicroseconds() - m_reconnectStart > int64_t(kReconnectLimit * 1e6)) {
            // A reconnection that does not finish is replaced by a new one.
            logMessage(kModule, this, kLogDebug, "reconnect takes too long, forcing a new one");
            m_reconnectStart = -1;
            result = KResultVLPForcedReconnect;
        }
        if (result < 0 && result != KResultCancelled) {
            KResult next = KResultOK;
            if (!handleFailure(result, &next))
                break;
            result = next;
            continue;
        }
        if (result == KResultCancelled && !source)
            break;
    }
    logMessage(kModule, this, kLogDebug, "thread %p finished", static_cast<void*>(m_thread.get()));
    endSession();
    if (m_errorReported && !m_stopped) {
        // A session that ended with its error is cancelled as well: its recording is finished
        // now, not when its owner lets it go, and its observers and periodic check are let go.
        // Without the mutex, as every caller of cancel: the ticker's lock comes before it.
        m_mutex.unlock();
        cancel();
        m_mutex.lock();
    }
    m_finished = true;
}

void VLRemoteConnectionVLP::startPeriodicCheck() {
    if (m_ticker)
        return;
    m_ticker = kNew<VLPSessionTicker>(this);
    m_ticker->start(kPeriodicCheckInterval);
}

void VLRemoteConnectionVLP::periodicCheck() {
    KSmartPtr<VLPFileClient> files;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_stopped)
            return;
        reportConnectionTick();
        if (m_idleTimeout > 0)
            files = m_filesPart.module();
    }
    // Files still travelling count as activity: a long transfer is no idle session. The module's
    // lock comes before this connection's.
    const bool busy = files && files->hasActiveJobs();
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_stopped)
            return;
        const int64_t now = monotonicTimeMicroseconds();
        if (busy)
            m_lastActivity = now;
        // The idle limit counts from the last input the user gave (or the session's start); a
        // paused session does not count.
        if (m_idleTimeout <= 0 || m_paused || m_lastActivity <= 0 || now - m_lastActivity <= m_idleTimeout)
            return;
        logMessage(kModule, this, kLogDebug, "idle time limit reached");
        failWith(KResultRFBIdleLimit, nullptr);
    }
    cancel();
}

bool VLRemoteConnectionVLP::mayReconnect(KResult code) {
    if (std::find(std::begin(kFinalFailures), std::end(kFinalFailures), code) != std::end(kFinalFailures))
        return false;
    if ((m_options & VLRemoteConnectionOptionAutoReconnect) == 0 ||
        (m_options & VLRemoteConnectionOptionFileTransferOnly) != 0)
        return false;
    if (m_reconnectCount >= kMaximumReconnects)
        return false;
    // A session that never showed a picture ends at its first failure.
    return m_mainDisplay->firstFrameShown;
}

bool VLRemoteConnectionVLP::handleFailure(KResult code, KResult* next) {
    *next = KResultOK;
    logMessage(kModule, this, kLogDebug, "fail with error %d", int(code));
    bool checked = true;
    // A played file has no handshake to start again: its reconnection goes on in the stream.
    bool force = !m_playback.isPlayer();
    KSmartPtr<KString> message;
    m_recordingPart.stopClock();
    if (code == kGracefulClose || code == kGracefulCloseByServer) {
        logMessage(kModule, this, kLogDebug, "this is graceful close");
        failWith(KResultOK, nullptr);
        return false;
    }
    if (code == kVideoSessionInvalid) {
        logMessage(kModule, this, kLogDebug, "this is video decoder invalid session");
        code = kVideoSessionLost;
    } else if (code == kSessionChanged && (m_options & VLRemoteConnectionOptionFileTransferOnly) == 0) {
        logMessage(kModule, this, kLogDebug, "Session change, forcing reconnect");
        message = klocalize("Changing session...", "Changing session...");
        checked = false;
        force = false;
    } else if (code == kReconnectMarker || code == KResultVLPForcedReconnect) {
        logMessage(kModule, this, kLogDebug,
                   code == kReconnectMarker ? "Reconnect marker in playback file" : "Forced reconnect");
        checked = false;
    } else if (code >= 0) {
        failWith(code, nullptr);
        return false;
    }
    if (checked && m_reconnectRecovered > 0) {
        // The last reconnection showed a picture: it recovered unless the same fault came back
        // within moments of it.
        const bool repeated = code == m_reconnectCode &&
                              monotonicTimeMicroseconds() - m_reconnectRecovered <= int64_t(kRepeatedFaultWindow * 1e6);
        m_reconnectRecovered = 0;
        if (repeated) {
            m_reconnectCount = m_recoveredReconnects;
            logMessage(kModule, this, kLogDebug, "the same fault again after %d reconnects", int(m_reconnectCount));
        }
    }
    if (checked && m_reconnectCount == 0)
        m_reconnectCode = code;
    if (checked && !mayReconnect(code)) {
        failWith(code, nullptr);
        return false;
    }
    logMessage(kModule, this, kLogDebug, "reconnecting: force %d", int(!checked));
    reportConnectionEnd();
    m_recordingPart.sessionBroken();
    ++m_reconnectCount;
    const KResult r = reconnect(force, message.get());
    if (r < 0 && r != KResultCancelled) {
        // The new connection failed at once: that failure is handled like any other, so the
        // reconnections stay bounded and the last one's error is the session's.
        logMessage(kModule, this, kLogDebug, "reconnect failed with %d", int(r));
        *next = r;
    }
    return true;
}

KResult VLRemoteConnectionVLP::reconnect(bool force, KString* message) {
    logMessage(kModule, this, kLogDebug, "reconnect forced %d", int(force));
    if (!m_reconnecting) {
        m_reconnecting = true;
        m_reconnectStart = monotonicTimeMicroseconds();
    }
    saveLayers();
    if (m_stopped)
        return KResultCancelled;
    KSmartPtr<VLPClientAsyncImpl> client = m_client;
    const bool playback = m_playback.isPlayer();
    bool fast = !force && playback;
    if (!force && !playback && client) {
        // The client's lock comes before this connection's (its callbacks take this one): its
        // capabilities are read with this connection's mutex let go.
        m_mutex.unlock();
        const std::vector<int64_t> caps = client->serverCapabilities();
        m_mutex.lock();
        if (m_stopped)
            return KResultCancelled;
        fast = std::find(caps.begin(), caps.end(), kCapabilityChannelClosing) != caps.end();
    }
    KSmartPtr<RFBFramebuffer> frameBuffer = m_mainDisplay->frameBuffer;
    if (fast) {
        logMessage(kModule, this, kLogDebug, "server supports channel closing, fast reconnect");
        const ChannelModules channels = takeChannelModules();
        if (playback) {
            // The file's next openings start the modules again, on the channels they name.
            m_playback.forgetPlayedChannels();
            m_displays.layOutPlayedDisplays();
        }
        m_mutex.unlock();
        channels.stop();
        m_mutex.lock();
    } else {
        logMessage(kModule, this, kLogDebug, "forced reconnect");
        if (client) {
            logMessage(kModule, this, kLogDebug, "gracefully stopping VLP client");
            m_mutex.unlock();
            client->close(KResultVLPForcedReconnect);
            m_mutex.lock();
        }
        endSession();
        if (KSmartPtr<VLRemoteConnector> connector = m_connector) {
            m_mutex.unlock();
            connector->cancel();
            m_mutex.lock();
        }
    }
    if (m_stopped)
        return KResultCancelled;
    // The last picture stays on screen, marked as old, until the next first frame.
    setState(stateConnecting);
    m_mutex.unlock();
    frameBuffer->setComplete(false);
    m_mutex.lock();
    m_clipboardUsable = false;
    // The new session's clipboard server tells its own capabilities.
    m_getSetAvailable = false;
    m_inputReady = false;
    m_errorReported = false;
    m_pendingError = false;
    // The new session's server may make its desktop at another size: the owner is asked again.
    // The view stays resizeable, though: the server repeats that only after its first picture,
    // and that first picture is where the reconnection ends and sends the view's size again.
    m_displays.forgetDesktopSize();
    m_pressedKeysyms.clear();
    m_reconnectMessage = message;
    logMessage(kModule, this, kLogDebug, "will start reconnect CB");
    performSelectorsWithObject(reconnectStartObservers, this);
    if (m_stopped)
        return KResultCancelled;
    if (fast && playback) {
        logMessage(kModule, this, kLogDebug, "continuing playback stream");
        setState(stateClientStarted);
        // The viewer let the played session run before: the next first frame ends the
        // reconnection, as a live session's does.
        setState(stateWaitFirstFrame);
        if (KSmartPtr<VLPTransportSrc> source = m_transportSource)
            source->resume();
        return m_stopped ? KResultCancelled : KResultOK;
    }
    if (fast) {
        // As the client's own start report runs: under the client's lock, taken with this
        // connection's mutex let go, since the client's lock comes before this connection's.
        m_mutex.unlock();
        client->performLocked([this] { onClientStarted(); });
        m_mutex.lock();
        return m_stopped ? KResultCancelled : KResultOK;
    }
    logMessage(kModule, this, kLogDebug, "reconnecting after %f", m_reconnectPause);
    const int64_t until = monotonicTimeMicroseconds() + int64_t(m_reconnectPause * 1e6);
    for (int64_t now = monotonicTimeMicroseconds(); now < until && !m_stopped; now = monotonicTimeMicroseconds())
        waitConditionWithTimeout(m_condition.get(), m_mutex, double(until - now) / 1e6);
    if (m_stopped)
        return KResultCancelled;
    m_reconnectStart = monotonicTimeMicroseconds();
    return connect();
}

void VLRemoteConnectionVLP::saveLayers() {
    if (m_layersSaved)
        return;
    logMessage(kModule, this, kLogDebug, "saving layers");
    m_layersSaved = true;
    std::vector<KSmartPtr<VLPVideoClient>> modules;
    if (m_mainDisplay->videoModule)
        modules.push_back(m_mainDisplay->videoModule);
    for (const std::shared_ptr<VLVUNEConnectionDisplays::FurtherDisplay>& display : m_displays.furtherDisplays())
        if (display->remote->videoModule)
            modules.push_back(display->remote->videoModule);
    // The modules' locks come before this connection's.
    m_mutex.unlock();
    // Each module hands over the layer that shows its display's last picture and draws into it no
    // more; the layer stays on screen until the next first frame.
    std::vector<KSmartPtr<KObject>> layers;
    for (const KSmartPtr<VLPVideoClient>& module : modules)
        if (KSmartPtr<VLPLayer> layer = module->detachLayer())
            layers.push_back(KSmartPtr<KObject>(layer.get()));
    m_mutex.lock();
    m_savedLayers = layers;
}

bool VLRemoteConnectionVLP::isSavedLayer(VLPLayer* layer) const {
    return std::any_of(m_savedLayers.begin(), m_savedLayers.end(), [layer](const KSmartPtr<KObject>& saved) {
        return kQueryClass<VLPLayer>(static_cast<MObject*>(saved.get())) == layer;
    });
}

void VLRemoteConnectionVLP::dropSavedLayers() {
    if (!m_layersSaved)
        return;
    const std::vector<KSmartPtr<KObject>> layers = std::move(m_savedLayers);
    m_savedLayers.clear();
    m_layersSaved = false;
    if (!m_renderer)
        return;
    logMessage(kModule, this, kLogDebug, "dropping saved layers");
    for (const KSmartPtr<KObject>& saved : layers)
        if (VLPLayer* layer = kQueryClass<VLPLayer>(static_cast<MObject*>(saved.get())))
            m_renderer->removeLayer(layer);
}

void VLRemoteConnectionVLP::finishReconnect() {
    logMessage(kModule, this, kLogDebug, "did finish reconnect cb");
    m_recordingPart.sessionBack();
    m_reconnecting = false;
    // A new series begins, unless the next failure repeats this one's fault (handleFailure).
    m_recoveredReconnects = m_reconnectCount;
    m_reconnectCount = 0;
    m_reconnectRecovered = monotonicTimeMicroseconds();
    m_reconnectStart = 0;
    m_reconnectMessage = nullptr;
    // The new session's server makes its desktop at its own size until it hears the view's: the
    // last size asked for, before the drop or meanwhile, goes out again, before anything the
    // observers ask for (this runs on the main video's worker, whose module lock is held).
    const KIntSize size = m_requestedViewSize;
    m_pendingViewSize = KIntSize{0, 0};
    if (!m_stopped && m_viewResizeable && m_mainDisplay->videoModule && size.width > 0 && size.height > 0) {
        logMessage(kModule, this, kLogDebug, "setSize %d:%d", int(size.width), int(size.height));
        m_mainDisplay->videoModule->setScreenSize(size.width, size.height);
    }
    performSelectorsWithObject(reconnectEndObservers, this);
    // Scales asked for meanwhile; the thread starts the video again for them (this runs on the
    // main video's worker, whose module lock is held).
    if (m_displays.takePostponedScales())
        m_condition->broadcast();
}

KResult VLRemoteConnectionVLP::startRecording(KOutputStream* stream) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_recordingPart.begin(stream);
}

void VLRemoteConnectionVLP::finishRecording() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_recordingPart.stop();
}

bool VLRemoteConnectionVLP::isRecording() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_recordingPart.isRecording();
}

KResult VLRemoteConnectionVLP::openTransport(KSmartPtr<VLPClientAsyncImpl>* client) {
    if (m_settings && KString::stringsEqual(m_settings->useAgentKind(), KSTR("agent.useCloud")))
        return openCloudTransport(client);
    // TCP only when the entry asks for it; KUDP otherwise (also when nothing is set).
    KSmartPtr<KString> protocol = m_settings->stringForKey(KSTR("vlp.protocol"));
    KSmartPtr<KUDPSocketFactory> factory;
    if (!KString::stringsEqual(protocol, KSTR("vlp.protocol.tcp")))
        factory = kNew<KUDPSocketFactory>();
    KSmartPtr<VLRemoteConnector> connector =
        VLRemoteConnector::connectorWithSettings(m_settings, m_sshTunnelServer, m_hosts, m_options);
    if (!connector)
        return KResultFail;
    m_connector = connector;
    m_mutex.unlock();
    KResult r = connector->connectStreams(factory ? static_cast<KSocketFactory*>(factory.get()) : nullptr);
    m_mutex.lock();
    if (m_stopped)
        return KResultCancelled;
    if (r < 0) {
        logMessage(kModule, this, kLogDebug, "connector failed to connect with %d result", int(r));
        return r;
    }
    const KResult adopted = clientOverConnector(connector, nullptr, client);
    return adopted < 0 ? adopted : r;
}

KResult VLRemoteConnectionVLP::clientOverConnector(VLRemoteConnector* connector, KData* streamKey,
                                                   KSmartPtr<VLPClientAsyncImpl>* client) {
    KSmartPtr<KInputStream> input = connector->inputStream();
    KSmartPtr<KOutputStream> output = connector->outputStream();
    if (!input || !output)
        return KResultFail;
    m_socketObject = socketOfInputStream(input.get());
    // The client's lock comes before this connection's (its callbacks take this one): its
    // streams are set with this connection's mutex let go.
    KSmartPtr<VLPClientAsyncImpl> made(kQueryClass<VLPClientAsyncImpl>(
        KClassFactory::shared()->createInstance(true, VLPClientAsync_statics::typeNameVal, 0)));
    if (!made)
        return KResultNotImplemented;
    m_mutex.unlock();
    made->setStreams(input.get(), output.get(), streamKey);
    m_mutex.lock();
    *client = made;
    return KResultOK;
}

KResult VLRemoteConnectionVLP::openCloudTransport(KSmartPtr<VLPClientAsyncImpl>* client) {
    KSmartPtr<VLRemoteConnector> connector =
        VLRemoteConnector::connectorWithSettings(m_settings, m_sshTunnelServer, m_hosts, m_options);
    if (!connector)
        return KResultFail;
    m_connector = connector;
    m_mutex.unlock();
    const KResult r = connector->connect();
    m_mutex.lock();
    if (m_stopped)
        return KResultCancelled;
    if (r < 0) {
        logMessage(kModule, this, kLogDebug, "connector failed to connect to cloud with %d result", int(r));
        return r;
    }
    // The key both ends were given for this path becomes the session's stream key.
    KSmartPtr<KObject> path = connector->cloudConnection();
    VLHyperConnection* hyper = kQueryClass<VLHyperConnection>(path);
    KSmartPtr<KObject> key = hyper ? hyper->cryptKey() : nullptr;
    const KResult adopted = clientOverConnector(connector, kQueryClass<KData>(key), client);
    return adopted < 0 ? adopted : r;
}

KResult VLRemoteConnectionVLP::connect() {
    if (m_playback.isPlayer())
        return m_playback.connect();
    KSmartPtr<VLPClientAsyncImpl> client;
    KResult r = openTransport(&client);
    if (r < 0) {
        if (r != KResultCancelled)
            logMessage(kModule, this, kLogDebug, "vlpclient connect fail %d", int(r));
        return r;
    }
    m_client = client;
    // The client lives no longer than the connection's session; its callbacks take the mutex.
    VLRemoteConnectionVLP* self = this;
    client->onAuthTypes = [self](KArray* types) { self->onAuthTypesRequested(types); };
    client->onSessionList = [self](KArray* sessions) { self->onSessionSelectRequested(sessions); };
    client->onAuthFailed = [self](int32_t code, KString* text) { self->onAuthFailed(code, text); };
    client->onStarted = [self] { self->onClientStarted(); };
    client->onError = [self](KResult code) { self->onClientError(code); };
    const bool sound =
        (m_options & VLRemoteConnectionOptionNoSound) == 0 && m_settings->boolForKey(KSTR("vlp.enableSound"));
    KSmartPtr<VLPTransportDest> destination = kNew<VLPTransportDest>();
    KSmartPtr<VLPTransportSrc> source = kNew<VLPTransportSrc>(destination.get());
    m_transportDestination = destination;
    m_transportSource = source;
    const int32_t kind =
        (m_options & VLRemoteConnectionOptionFileTransferOnly) ? kSessionKindFiles : kSessionKindScreen;
    KSmartPtr<KString> config = m_settings->stringForKey(KSTR("vlp.configURL"));
    // The client's lock comes before this connection's: it is started with the mutex let go.
    m_mutex.unlock();
    if (sound)
        client->setClientCaps({0});
    client->start(kind, config.get(), source.get(), destination.get());
    m_mutex.lock();
    return KResultOK;
}

void VLRemoteConnectionVLP::answer(int32_t type, KString* username, KString* password, KObject* token, bool remember) {
    KSmartPtr<VLPClientAuthCredentials> credentials =
        kNew<VLPClientAuthCredentials>(type, username, password, token, remember);
    KSmartPtr<VLPClientAsyncImpl> client = m_client;
    if (client)
        client->setCredentials(credentials.get());
}

void VLRemoteConnectionVLP::onAuthTypesRequested(KArray* offered) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_stopped)
        return;
    logMessage(kModule, this, kLogDebug, "client requesting auth type:");
    if (offered)
        logObjectDescription(kModule, this, kLogDebug, offered);
    if (m_reconnecting && m_sessionToken && offers(offered, VLPAuthSessionToken)) {
        logMessage(kModule, this, kLogDebug, "auth using session token");
        answer(VLPAuthSessionToken, nullptr, nullptr, m_sessionToken.get(), false);
        return;
    }
    if (m_commonCredential) {
        KSmartPtr<KString> name = m_commonCredential->name();
        logMessage(kModule, this, kLogDebug, "using common credential %s", name ? logSafeText(name.get()).c_str() : "");
        KSmartPtr<KString> username = m_commonCredential->username();
        KSmartPtr<KString> password = m_commonCredential->password();
        if (nonEmpty(username.get())) {
            if (offers(offered, VLPAuthSystemLogon)) {
                answer(VLPAuthSystemLogon, username.get(), password.get(), nullptr, false);
                return;
            }
            logMessage(kModule, this, kLogDebug, "but we don't have system auth");
        } else if (nonEmpty(password.get())) {
            if (offers(offered, VLPAuthAccessCode)) {
                answer(VLPAuthAccessCode, nullptr, password.get(), nullptr, false);
                return;
            }
            logMessage(kModule, this, kLogDebug, "but we don't have ac");
        }
        performSelectorsWithObjectAndCode(authObservers, this, KResultRFBCredentialNoMatch);
        return;
    }
    KSmartPtr<KNumber> stored = m_settings->numberForKey(KSTR("vlp.authType"));
    bool applies = stored && offers(offered, stored->intValue());
    if (applies) {
        const int32_t type = stored->intValue();
        logMessage(kModule, this, kLogDebug, "auth by %d", int(type));
        const bool remember = m_vlpSettings->needStoreAuth();
        KSmartPtr<KString> username = m_settings->stringForKey(KSTR("vlp.username"));
        KSmartPtr<KString> password = m_settings->stringForKey(KSTR("vlp.password"));
        switch (type) {
        case VLPAuthNone:
            answer(VLPAuthNone, nullptr, nullptr, nullptr, false);
            return;
        case VLPAuthAskObserve:
        case VLPAuthAskControl:
        case VLPAuthAskFileTransfer:
            answer(type, nullptr, nullptr, nullptr, remember);
            return;
        case VLPAuthAccessCode:
            if (password) {
                answer(type, nullptr, password.get(), nullptr, remember);
                return;
            }
            break;
        case VLPAuthSystemLogon:
            if (nonEmpty(username.get()) && password) {
                answer(type, username.get(), password.get(), nullptr, remember);
                return;
            }
            break;
        default:
            break;
        }
    } else if (offers(offered, VLPAuthNone)) {
        answer(VLPAuthNone, nullptr, nullptr, nullptr, false);
        return;
    }
    if (m_reconnecting) {
        failWith(KResultOK, nullptr);
        return;
    }
    if (!offered || offered->count() == 0) {
        performSelectorsWithObjectAndCode(authObservers, this, KResultVLPNoAuthType);
        return;
    }
    KSmartPtr<KMutableArray> choices = KMutableArray::array();
    for (uint64_t i = 0; i < offered->count(); i++) {
        KSmartPtr<KObject> value = offered->objectAtIndex(i);
        KNumber* number = kQueryClass<KNumber>(value.get());
        if (number && number->intValue() != VLPAuthSessionToken)
            choices->addObject(number);
    }
    m_authTypeRequestObservers.perform(static_cast<VLRemoteConnection*>(this), static_cast<KArray*>(choices.get()));
}

void VLRemoteConnectionVLP::setAuthCredentials(VLPClientAuthCredentials* credentials) {
    KSmartPtr<VLPClientAsyncImpl> client;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        client = m_client;
        if (!client || !credentials) {
            logMessage(kModule, this, kLogDebug, "vlp client died before we finished auth");
            return;
        }
        const int32_t type = credentials->authType();
        const bool remember = credentials->saveCredentials();
        m_settings->setIntForKey(type, KSTR("vlp.authType"));
        m_settings->setValueForKey(type == VLPAuthSystemLogon ? credentials->username() : nullptr,
                                   KSTR("vlp.username"));
        // The secret stays in the entry only when the user asked to remember it.
        const bool keepPassword = remember && (type == VLPAuthAccessCode || type == VLPAuthSystemLogon);
        m_settings->setValueForKey(keepPassword ? credentials->password() : nullptr, KSTR("vlp.password"));
        m_settings->setBoolForKey(remember, KSTR("vlp.needStoreAuth"));
        performSelectorsWithObject(settingsObservers, this);
    }
    client->setCredentials(credentials);
}

void VLRemoteConnectionVLP::onSessionSelectRequested(KArray* sessions) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_stopped)
        return;
    logMessage(kModule, this, kLogDebug, "requestSessionSelect %K", static_cast<KObject*>(sessions));
    if (m_reconnecting) {
        logMessage(kModule, this, kLogDebug, "using default sessin");
        KSmartPtr<VLPClientAsyncImpl> client = m_client;
        if (client)
            client->selectSession(nullptr);
        return;
    }
    logMessage(kModule, this, kLogDebug, "asking user");
    m_sessionSelectRequestObservers.perform(static_cast<VLRemoteConnection*>(this), sessions);
}

void VLRemoteConnectionVLP::selectSession(KString* sessionID) {
    KSmartPtr<VLPClientAsyncImpl> client;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        client = m_client;
    }
    if (client)
        client->selectSession(sessionID);
}

void VLRemoteConnectionVLP::setObserveMode(bool observe) {
    KSmartPtr<VLPClientAsyncImpl> client;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_observeMode = observe;
        client = m_client;
    }
    if (client)
        client->notifyObserveMode(observe);
}

void VLRemoteConnectionVLP::onAuthFailed(int32_t code, KString* text) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_stopped)
        return;
    const bool filesOnly = (m_options & VLRemoteConnectionOptionFileTransferOnly) != 0;
    const KResult mapped = mappedAuthCode(code, m_commonCredential != nullptr, filesOnly);
    if (mapped == KResultVLPSessionExpired)
        logMessage(kModule, this, kLogDebug, "wrong session, probably session expired, reconnecting with default auth");
    if (mapped == KResultVLPSessionLimit)
        logMessage(kModule, this, kLogDebug, "auth fail: session limit");
    if (m_reconnecting) {
        if (mapped == KResultVLPSessionExpired) {
            m_sessionToken = nullptr;
            m_pendingError = true;
            m_pendingErrorCode = KResultVLPSessionExpired;
            return;
        }
        failWith(mapped, nullptr);
        return;
    }
    // The server's own words when it gave any; the code's sentence otherwise.
    if (text && text->length() > 0)
        m_lastError = text;
    else
        m_lastError = KString::stringWithUTF8String(resultDescription(mapped));
    performSelectorsWithObjectAndCode(authObservers, this, mapped);
    const char* event = "LOGIN_FAILED";
    if (mapped == KResultVLPTemporaryBan)
        event = "BRUTEFORCE_BAN";
    else if (mapped == KResultVLPFileTransferDeclined || mapped == KResultRFBRequestDeclined)
        event = "DECLINED_BY_REMOTE_USER";
    reportConnectionEvent(m_options, event);
    if (mapped == KResultRFBAuthFailed && !m_commonCredential && ++m_authAttempts < kMaximumAuthAttempts &&
        !m_stopped) {
        // The stored secret was wrong: forget it, so that the next attempt asks the user.
        m_settings->setValueForKey(nullptr, KSTR("vlp.password"));
        m_retryAuth = true;
        return;
    }
    // The server closes the session after a refusal: it ends here with the refusal's code, not
    // with the closed stream's.
    failWith(mapped, nullptr);
}

void VLRemoteConnectionVLP::onClientError(KResult code) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_stopped)
        return;
    if (!m_client) {
        logMessage(kModule, this, kLogDebug, "vlpClientError without vlpClient");
        return;
    }
    logMessage(kModule, this, kLogDebug, "vlpclient err %d", int(code));
    m_lastError = m_client->errorText();
    m_pendingError = true;
    m_pendingErrorCode = code;
}

void VLRemoteConnectionVLP::onClientStarted() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_stopped || !m_client)
        return;
    reportConnectionEvent(m_options, nullptr);
    const int64_t now = monotonicTimeMicroseconds();
    if (m_sessionStartTime == 0)
        m_sessionStartTime = now;
    m_lastActivity = now;
    startPeriodicCheck();
    setState(stateClientStarted);
    KSmartPtr<KString> os = m_client->serverOSName();
    if (KString::stringsEqual(os, KSTR("macOS"))) {
        m_vlpSettings->setHostOS(KSTR("macosx"));
        installDefaultCursor(true);
    } else if (KString::stringsEqual(os, KSTR("windows"))) {
        m_vlpSettings->setHostOS(KSTR("windows"));
        installDefaultCursor(false);
    }
    const std::vector<int64_t> features = m_client->serverFeatures();
    m_serverFeatureHasZero = std::find(features.begin(), features.end(), 0) != features.end();
    // A session authenticated by its token may get no new one: the old one stays good for the
    // next reconnection.
    if (KSmartPtr<KData> token = m_client->authData())
        m_sessionToken = token;
    m_recordingPart.sessionStarted(m_client.get());
    // The new session's channels report anew.
    m_inputReady = false;
    m_clipboardDone = false;
    m_mainVideoStartPending = false;
    m_displays.forgetDisplayInfo();
    if ((m_options & VLRemoteConnectionOptionFileTransferOnly) == 0) {
        // The connection's thread goes on once the main display's information has come and the
        // input and clipboard channels have started (or given up).
        openChannels();
        return;
    }
    m_filesPart.open(m_transportSource.get(), m_transportDestination.get());
    // A file-transfer-only session opens no screen channels: it reports itself authenticated as
    // soon as it has started.
    if (m_preAuthNotified) {
        setState(stateWaitFirstFrame);
    } else {
        logMessage(kModule, this, kLogDebug, "preAuthNotify");
        m_preAuthNotified = true;
        setState(stateWaitAuth);
        if (m_transportSource)
            m_transportSource->pause();
        performSelectorsWithObjectAndCode(authObservers, this, KResultOK);
    }
}

bool VLRemoteConnectionVLP::channelsReady() {
    if (!m_displays.sessionInfoReceived())
        return false;
    return m_inputReady && m_clipboardDone;
}

void VLRemoteConnectionVLP::onChannelsStarted() {
    // A client that failed has left its error pending, which the thread handles before this; the
    // client is not asked itself (its lock comes before this connection's).
    if (m_stopped || !m_client)
        return;
    setState(stateChannelsStarted);
    if (!m_displays.requestDesktopSize())
        sendAuthComplete();
    // Sound comes once the screen's channels have started (a played session's comes with its
    // recorded channel).
    KSmartPtr<VLPTransportSrc> source = m_transportSource;
    KSmartPtr<VLPTransportDest> destination = m_transportDestination;
    if (!m_stopped && source && destination)
        openSound(source.get(), destination.get());
}

void VLRemoteConnectionVLP::sendAuthComplete() {
    logMessage(kModule, this, kLogDebug, "preAuthNotify");
    if (m_preAuthNotified) {
        // Again after a reconnection: the viewer already let the session play, and the first
        // frame ends the reconnection.
        setState(stateWaitFirstFrame);
        m_mainVideoStartPending = true;
        return;
    }
    m_preAuthNotified = true;
    setState(stateWaitAuth);
    if (m_transportSource)
        m_transportSource->pause();
    performSelectorsWithObjectAndCode(authObservers, this, KResultOK);
}

void VLRemoteConnectionVLP::openChannels() {
    if (m_mainDisplay->videoModule || !m_transportSource || !m_transportDestination)
        return;
    KSmartPtr<VLPTransportSrc> source = m_transportSource;
    KSmartPtr<VLPTransportDest> destination = m_transportDestination;
    // The server hears first whether this session only watches (a server that does not list the
    // message is told nothing). Called as the client reports the start, with its lock held.
    if (m_client)
        m_client->notifyObserveMode(m_observeMode);
    openMainVideo(source.get(), destination.get(), -1);
    openInput(source.get(), destination.get());
    openClipboard(source.get(), destination.get());
}

// The video modules read the entry's switches on their workers, while the clipboard and the
// reconnection write other keys of the same entry under this connection's lock: each module
// gets its own copy, taken here with the lock held. A switch changed during the session takes
// effect with the next connection.
KSmartPtr<RFBServerSettings> VLRemoteConnectionVLP::videoSettings() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_settings)
        return nullptr;
    return KSmartPtr<RFBServerSettings>(kQueryClass<RFBServerSettings>(m_settings->copy()));
}

void VLRemoteConnectionVLP::openMainVideo(VLPTransportSrc* source, VLPTransportDest* destination,
                                          int64_t recordedChannel) {
    logMessage(kModule, this, kLogDebug, "Starting video");
    KSmartPtr<VLPVideoClient> video =
        kNew<VLPVideoClient>(hardwareDecodingOff(), hevcOff(), false, m_recordingPart.recording().get());
    logMessage(kModule, this, kLogDebug, "created video client %p", static_cast<void*>(video.get()));
    // The module's observers run on its worker with its own mutex held: they touch only the
    // frame buffer, which never changes, and the module itself.
    KSmartPtr<RFBFramebuffer> frameBuffer = m_mainDisplay->frameBuffer;
    VLRemoteConnectionVLP* self = this;
    video->displayInfoObservers.push_back(
        [frameBuffer, self](VLPVideoClient* module, const VLPVideoClient::DisplayInfo& info) {
            // The clipboard's alerts go to the renderers that show the displays.
            self->m_displayInfoSeen = true;
            self->attachClipboardToRenderer();
            self->m_displays.onDisplayInfo(module, frameBuffer.get(), info);
        });
    video->mediaTypeObservers.push_back([frameBuffer, self](VLPVideoClient* module, KMediaType* type) {
        self->m_displays.onVideoFormatChanged(module, frameBuffer.get(), type);
        module->resumeWorker();
    });
    video->cursorImageObservers.push_back(
        [self](VLPVideoClient* module, KBitmap* image, int64_t hotSpotX, int64_t hotSpotY, double scale) {
            self->onCursorImage(module, image, hotSpotX, hotSpotY, scale);
        });
    video->cursorLocationObservers.push_back(
        [self](VLPVideoClient* module, double x, double y) { self->onCursorLocation(module, x, y); });
    video->cursorVisibilityObservers.push_back(
        [self](VLPVideoClient* module, bool visible) { self->onCursorVisibility(module, visible); });
    VLPVideoClient* reporter = video.get();
    video->stateChangeObservers.push_back(
        [self, reporter](bool resizeable) { self->onViewResizeable(reporter, resizeable); });
    video->lockScreenStatusObservers.push_back([self](VLPVideoClient* module, bool locked, bool available) {
        self->onLockScreenStatus(module, locked, available);
    });
    video->newFrameObservers.push_back([self](VLPVideoClient* module) {
        self->m_showsVideo = module->showsVideo();
        // The session's first picture holds the worker until the viewer exists
        // (continueWithInit wakes it); after any other the worker goes on. The picture counts
        // once the session's state says what follows it.
        const bool goOn = self->onMainFrame();
        ++self->m_framesShown;
        if (goOn)
            module->resumeWorker();
    });
    if (!m_mainLayer)
        if (KSmartPtr<MVLPLayerFactory> factory = MVLPLayerFactory::sharedFactory())
            m_mainLayer = factory->layerWithFramebuffer(m_mainDisplay->frameBuffer.get());
    if (!m_mainVideoLayer)
        if (KSmartPtr<MVLPLayerFactory> factory = MVLPLayerFactory::sharedFactory())
            m_mainVideoLayer = factory->videoLayer();
    KSmartPtr<VLPLayer> layer = m_mainLayer;
    KSmartPtr<VLPLayer> videoLayer = m_mainVideoLayer;
    KSmartPtr<RFBServerSettings> settings = videoSettings();
    video->setRenderer(m_renderer.get());
    m_mainDisplay->videoModule = video;
    KSmartPtr<VLPTransportSrc> heldSource(source);
    KSmartPtr<VLPTransportDest> heldDestination(destination);
    // The module's lock comes before this connection's (its worker reports frames here): it is
    // set up and started with the mutex let go. A cancel meanwhile stops it, and a stopped
    // module starts nothing.
    m_mutex.unlock();
    // A failure of the video is the session's: its text is the error the viewer shows, and the
    // thread ends or reconnects the session for it.
    video->addErrorSubscriber([self](VLPClientModule*, KResult code, const char* text) {
        logMessage(kModule, nullptr, kLogDebug, "video failed: %d, %s", int(code), text ? text : "(no description)");
        KLocker<KRecursiveMutex> lock(self->m_mutex);
        if (self->m_stopped || self->m_errorReported || self->m_pendingError)
            return;
        if (text)
            self->m_lastError = KString::stringWithUTF8String(text);
        self->m_pendingError = true;
        self->m_pendingErrorCode = code;
        // The transport is left running: a played file goes on through it after the
        // reconnection, and the thread's read returns within its time-out to take the error.
        self->m_condition->broadcast();
    });
    if (layer)
        video->setFrameBufferLayer(layer.get());
    if (videoLayer)
        video->setVideoLayer(videoLayer.get());
    if (recordedChannel >= 0) {
        video->setSettings(settings.get());
        video->startRecordedChannel(heldSource.get(), recordedChannel);
    } else {
        video->startWithTransport(heldSource.get(), heldDestination.get(), settings.get());
    }
    m_mutex.lock();
}

void VLRemoteConnectionVLP::openInput(VLPTransportSrc* source, VLPTransportDest* destination) {
    if (m_input || m_stopped)
        return;
    logMessage(kModule, this, kLogDebug, "Starting input");
    KSmartPtr<VLPInputClient> input = kNew<VLPInputClient>();
    m_input = input;
    KSmartPtr<VLPTransportSrc> heldSource(source);
    KSmartPtr<VLPTransportDest> heldDestination(destination);
    // The module's lock comes before this connection's: the module is set up and started with
    // the mutex let go. Its observers run on the transport's reader with the module's lock held.
    m_mutex.unlock();
    VLRemoteConnectionVLP* self = this;
    input->startedObservers.push_back([self](VLPInputClient* module) {
        // The display the main video shows, when it was chosen before the channel started.
        const int64_t display = self->m_displays.displayToTell(module, module, -1);
        if (display >= 0)
            module->sendSetDisplay(uint32_t(display));
        self->m_inputReady = true;
        // The server's capabilities say whether it takes input from this session: the viewer
        // asks again, told by the session's thread once the read returns (the channel's lock
        // is held here).
        self->m_inputCapabilitiesArrived = true;
    });
    input->addErrorSubscriber([self](VLPClientModule* module, KResult, const char*) {
        logMessage(kModule, nullptr, kLogDebug, "input failed, continuing");
        // The session goes on without input: nothing is sent on the failed channel any more. The
        // module, which reports with its lock held (it comes before this connection's), is kept
        // alive by its reporting until it returns.
        KSmartPtr<VLPInputClient> failed;
        {
            KLocker<KRecursiveMutex> lock(self->m_mutex);
            if (self->m_input && static_cast<VLPClientModule*>(self->m_input.get()) == module)
                failed = std::move(self->m_input);
        }
        self->m_inputReady = true;
    });
    input->startWithTransport(heldSource.get(), heldDestination.get());
    m_mutex.lock();
}

KSmartPtr<VLPInputClient> VLRemoteConnectionVLP::inputClient() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_input;
}

bool VLRemoteConnectionVLP::onMainFrame() {
    // The frame buffer's lock is not taken under this connection's (viewers take it first).
    m_mainDisplay->frameBuffer->setComplete(true);
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_stopped)
        return true;
    logMessage(kModule, this, kLogDebug, "didReceiveNewFrame for main display %x",
               unsigned(m_displays.shownDisplayID()));
    applyPendingScreenLock();
    dropSavedLayers();
    const bool reconnected = m_reconnecting && m_state == stateWaitFirstFrame;
    if (reconnected)
        // The reconnection ends with this picture; it holds the session as the first one did, and
        // the owner, whose viewer exists, lets it go on at once.
        finishReconnect();
    else if (m_mainDisplay->firstFrameShown && m_shownAsVideo != m_showsVideo)
        // A new stream of the other kind: its layer takes the other's place.
        showMainLayer();
    if (m_state == stateWaitFirstFrame && (reconnected || !m_mainDisplay->firstFrameShown)) {
        // The session waits for its viewer: nothing more is read, and the worker stays at this
        // picture, until continueWithInit.
        m_mainDisplay->firstFrameShown = true;
        if (m_transportSource)
            m_transportSource->pause();
        setState(stateValidating);
        showMainLayer();
        performSelectorsWithObject(framebufferObservers, this);
        return m_stopped || m_state != stateValidating;
    }
    if (m_state == stateWaitNextFrame || m_state == statePlaying)
        logMessage(kModule, this, kLogDebug, "didReceiveNewFrame");
    return true;
}

void VLRemoteConnectionVLP::showMainLayer() {
    // The stream's pictures are either decoded into the frame buffer or shown by the video layer.
    VLPLayer* shown = m_showsVideo && m_mainVideoLayer ? m_mainVideoLayer.get() : m_mainLayer.get();
    VLPLayer* hidden = shown == m_mainLayer.get() ? m_mainVideoLayer.get() : m_mainLayer.get();
    if (!m_renderer || !shown || !m_mainDisplay->firstFrameShown)
        return;
    m_shownAsVideo = shown == m_mainVideoLayer.get();
    // Alone, the display at the size its stream's format gave (a scaled-down stream stretched
    // over the display's area).
    const KIntSize shownSize = m_displays.mainShownSize();
    const KIntSize size = shownSize.width > 0 ? shownSize : m_mainDisplay->frameBuffer->size();
    // All displays at once: the whole desktop, one view or one window per display, the main
    // display where it lies.
    const bool all = m_displays.allDisplays();
    m_renderer->setIsMerged(!all || m_displays.allDisplaysMerged());
    m_renderer->setDesktopRect(all ? m_displays.displayInfo().logicalRect : KIntRect{0, 0, size.width, size.height});
    if (all)
        shown->setFrame(m_displays.mainDisplayRect());
    if (hidden)
        m_renderer->removeLayer(hidden);
    m_renderer->removeLayer(shown);
    m_renderer->addLayer(shown);
    m_displays.showFurtherLayers();
}

void VLRemoteConnectionVLP::setRenderer(MVLPRenderer* renderer) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    VLRemoteConnection::setRenderer(renderer);
    if (m_mainDisplay->videoModule)
        m_mainDisplay->videoModule->setRenderer(renderer);
    for (const std::shared_ptr<VLVUNEConnectionDisplays::FurtherDisplay>& display : m_displays.furtherDisplays())
        if (display->remote->videoModule)
            display->remote->videoModule->setRenderer(renderer);
    showMainLayer();
}

VLRemoteConnectionVLP::ChannelModules VLRemoteConnectionVLP::takeChannelModules() {
    ChannelModules channels;
    channels.video = std::move(m_mainDisplay->videoModule);
    channels.input = std::move(m_input);
    channels.clipboard = std::move(m_clipboard);
    channels.sound = std::move(m_sound);
    channels.further = m_displays.takeFurtherDisplays();
    return channels;
}

void VLRemoteConnectionVLP::ChannelModules::stop() const {
    // Input first, then every display's video, then sound and the clipboard (whose stop also
    // takes its observer off the renderer holder).
    stopChannels(video.get(), input.get(), nullptr, nullptr);
    VLVUNEConnectionDisplays::stopFurtherDisplays(further);
    stopChannels(nullptr, nullptr, clipboard.get(), sound.get());
}

void VLRemoteConnectionVLP::stopChannels(VLPVideoClient* video, VLPInputClient* input, VLPClipboardClient* clipboard,
                                         VLPSoundClient* sound) {
    if (input) {
        logMessage(kModule, input, kLogDebug, "stopping input client");
        input->stop();
    }
    if (video) {
        logMessage(kModule, video, kLogDebug, "stopping main display client %p", static_cast<void*>(video));
        video->stop();
    }
    if (sound) {
        logMessage(kModule, sound, kLogDebug, "stopping sound client");
        sound->stop();
    }
    if (clipboard) {
        logMessage(kModule, clipboard, kLogDebug, "stopping clipboard client");
        clipboard->stop();
    }
}

KResult VLRemoteConnectionVLP::continueWithInit() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_state == stateWaitAuth) {
        logMessage(kModule, this, kLogDebug, "continueWithInit in waitauth");
        if (m_transportSource)
            m_transportSource->resume();
        setState(stateWaitFirstFrame);
        // The main display's video starts on the connection's thread (a file-transfer-only
        // session has none; a recording's starts as its channel is read).
        m_mainVideoStartPending = !m_playback.isPlayer();
        m_condition->broadcast();
    } else if (m_state == stateValidating) {
        if (m_transportSource)
            m_transportSource->resume();
        logMessage(kModule, this, kLogDebug, "continueWithInit in validate");
        if (m_options & VLRemoteConnectionOptionFileTransferOnly)
            logMessage(kModule, this, kLogDebug, "FT is now ready");
        setState(statePlaying);
        // The view's size the viewer asked for meanwhile; without the server's word yet, it goes
        // out when that comes.
        const KIntSize size = m_viewResizeable ? m_pendingViewSize : KIntSize{0, 0};
        KSmartPtr<VLPVideoClient> video = m_mainDisplay->videoModule;
        if (m_viewResizeable)
            m_pendingViewSize = KIntSize{0, 0};
        // The module's lock comes before this connection's.
        m_mutex.unlock();
        if (video && size.width > 0 && size.height > 0) {
            logMessage(kModule, this, kLogDebug, "setSize %d:%d", int(size.width), int(size.height));
            video->setScreenSize(size.width, size.height);
        }
        // The video goes on from its first picture.
        if (video && !(m_options & VLRemoteConnectionOptionFileTransferOnly))
            video->resumeWorker();
        m_mutex.lock();
    }
    return KResultOK;
}

void VLRemoteConnectionVLP::pause() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    logMessage(kModule, this, kLogDebug, "pausing...");
    if (m_transportSource)
        m_transportSource->pause();
    m_paused = true;
}

void VLRemoteConnectionVLP::resume() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    logMessage(kModule, this, kLogDebug, "resuming...");
    if (m_transportSource)
        m_transportSource->resume();
    m_paused = false;
    m_lastActivity = monotonicTimeMicroseconds();
    m_condition->broadcast();
}

KSmartPtr<RFBServerSettings> VLRemoteConnectionVLP::settings() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_settings)
        return nullptr;
    return kQueryClass<RFBServerSettings>(m_settings->copy());
}

// Input travels on the input channel. Before the session shows its first frame nothing is sent
// (the result is 0); the module answers KResultNotReady until the server sent its capabilities.
KSmartPtr<VLPInputClient> VLRemoteConnectionVLP::inputForSending() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_lastActivity = monotonicTimeMicroseconds();
    if (m_state <= stateWaitFirstFrame)
        return nullptr;
    return m_input;
}

KResult VLRemoteConnectionVLP::sendKeyEvent(uint32_t keysym, bool down, uint16_t, uint16_t) {
    KSmartPtr<VLPInputClient> input = inputForSending();
    if (!input)
        return KResultOK;
    logMessage(kModule, this, kLogDebug, "sending key event <REDACTED> is down %d", int(down));
    return input->sendKeyEvent(int32_t(keysym), down, VLPInputMessages::timestampNow());
}

KResult VLRemoteConnectionVLP::sendTabletPoint(const VLPTabletPoint& point) {
    KSmartPtr<VLPInputClient> input = inputForSending();
    return input ? input->sendTabletPoint(point) : KResultFail;
}

KResult VLRemoteConnectionVLP::sendTabletProximity(const VLPTabletProximity& proximity) {
    KSmartPtr<VLPInputClient> input = inputForSending();
    return input ? input->sendTabletProximity(proximity) : KResultFail;
}

bool VLRemoteConnectionVLP::supportsTabletPoint() {
    KSmartPtr<VLPInputClient> input = inputClient();
    return input && input->supportsTabletPoint();
}

KResult VLRemoteConnectionVLP::sendPointerEvent(uint8_t buttons, int64_t x, int64_t y, bool move) {
    KSmartPtr<VLPInputClient> input = inputForSending();
    if (!input)
        return KResultOK;
    // Clamped into the remote desktop (the frame buffer's lock is not taken under ours): the
    // display's area when a scaled stream is stretched over it.
    // With all displays shown, the whole desktop as the renderer has it, wherever its origin lies.
    const KIntSize size = m_mainDisplay->frameBuffer->size();
    KIntRect desktop{0, 0, size.width, size.height};
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        const KIntRect& whole = m_displays.displayInfo().logicalRect;
        const KIntSize shown = m_displays.mainShownSize();
        if (m_displays.allDisplays() && whole.width > 0 && whole.height > 0)
            desktop = whole;
        else if (shown.width > 0)
            desktop = KIntRect{0, 0, shown.width, shown.height};
    }
    if (desktop.width > 0)
        x = std::max<int64_t>(desktop.x, std::min<int64_t>(x, desktop.x + desktop.width - 1));
    if (desktop.height > 0)
        y = std::max<int64_t>(desktop.y, std::min<int64_t>(y, desktop.y + desktop.height - 1));
    // The motion is measured from the last position sent or reported by the server's cursor,
    // whether a pointer or a wheel event moved it last.
    int64_t dx = 0;
    int64_t dy = 0;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        dx = x - m_pointerPosition.x;
        dy = y - m_pointerPosition.y;
    }
    notePointerPosition(x, y);
    return input->sendMouseEvent(buttons, move, VLPInputMessages::timestampNow(), double(x), double(y), double(dx),
                                 double(dy));
}

void VLRemoteConnectionVLP::notePointerPosition(int64_t x, int64_t y) {
    KSmartPtr<VLPVideoClient> video;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_pointerPosition = KIntPoint{x, y};
        video = m_mainDisplay->videoModule;
    }
    // Outside the connection's lock: the module takes its own.
    if (video)
        video->recordCursorLocation(double(x), double(y));
}

KResult VLRemoteConnectionVLP::sendScrollEvent(int64_t x, int64_t y, bool continuous, float dx, float dy) {
    KSmartPtr<VLPInputClient> input = inputForSending();
    if (!input)
        return KResultOK;
    notePointerPosition(x, y);
    // The viewer's deltas are the window system's divided by 12 (10 a notch of 120 eighths of a
    // degree); a server that takes fine deltas gets the window system's own.
    const double scale = input->supportsMessage14() ? 12.0 : 1.0;
    return input->sendWheelEvent(continuous, VLPInputMessages::timestampNow(), double(x), double(y), double(dx) * scale,
                                 double(dy) * scale);
}

bool VLRemoteConnectionVLP::takesFineWheelDeltas() {
    KSmartPtr<VLPInputClient> input;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        // Input goes out only once the first frame is shown (inputForSending): until then the
        // viewer has nothing to scale its deltas for.
        if (m_state <= stateWaitFirstFrame)
            return false;
        input = m_input;
    }
    // The module's lock comes before this connection's.
    return input && input->supportsMessage14();
}

KResult VLRemoteConnectionVLP::sendString(KString* text, int32_t, int32_t modifiersApply) {
    KSmartPtr<VLPInputClient> input = inputForSending();
    if (!input || !text)
        return KResultOK;
    KSmartPtr<VLPClientAsyncImpl> client = this->client();
    KSmartPtr<KString> os = client ? client->serverOSName() : nullptr;
    const bool macServer = KString::stringsEqual(os, KSTR("macOS"));
    const bool modifiers = modifierKeysDown();
    const bool unicode = KString::stringsEqual(
        m_settings ? m_settings->stringForKey(KSTR("vlp.keyboardMode")) : nullptr, KSTR("vlp.keyboardModeUnicode"));
    KSmartPtr<KString> typed(text);
    if (modifiersApply && macServer && modifiers) {
        typed = text->lowercaseString();
    } else if (unicode) {
        logMessage(kModule, this, kLogDebug, "sending unicode (len %d).", int(text->length()));
        return input->sendUnicodeText(text, VLPInputMessages::timestampNow());
    } else {
        // With a modifier held the keys are the plain ones (a held Ctrl and "C" is Ctrl+c);
        // otherwise the text keeps its capitals, typed with shift.
        if (modifiers)
            typed = text->lowercaseString();
    }
    // The keys of the server's platform: a Mac's shortcuts, else a PC's.
    KSmartPtr<KArray> keys = m_keymap ? m_keymap->keymapEntriesForString(typed.get(), nullptr, !macServer) : nullptr;
    if (!keys)
        return KResultFail;
    KResult result = KResultOK;
    for (uint64_t i = 0; i < keys->count() && result >= 0; ++i)
        result = sendKeyCombination(kQueryClass<KArray>(keys->objectPointerAtIndex(i)));
    return result;
}

KResult VLRemoteConnectionVLP::sendXKeysym(uint16_t keysym, KObject* object, bool down, int32_t deadKey) {
    KSmartPtr<VLPInputClient> input = inputForSending();
    if (!input)
        return KResultOK;
    KString* text = object ? kQueryClass<KString>(object) : nullptr;
    bool unicode = KString::stringsEqual(m_settings ? m_settings->stringForKey(KSTR("vlp.keyboardMode")) : nullptr,
                                         KSTR("vlp.keyboardModeUnicode"));
    if (modifierKeysDown()) {
        unicode = false;
    } else if (unicode && deadKey) {
        logMessage(kModule, this, kLogDebug, "sendXKeysym: <REDACTED>, skipping dead key.");
        return KResultOK;
    } else {
        unicode = unicode && text;
    }
    bool pressed = false;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        pressed = std::find(m_pressedKeysyms.begin(), m_pressedKeysyms.end(), keysym) != m_pressedKeysyms.end();
        if (down && !pressed)
            m_pressedKeysyms.push_back(keysym);
    }
    if (unicode && text->length() > 0 && !isTextKeysymExcluded(keysym)) {
        if (!down)
            return KResultOK;
        logMessage(kModule, this, kLogDebug, "sendXKeysym: <REDACTED>, as unicode.");
        return input->sendUnicodeText(text, VLPInputMessages::timestampNow());
    }
    if (!down && !pressed) {
        logMessage(kModule, this, kLogDebug, "sendXKeysym: <REDACTED> - ignoring, not pressed.");
        return KResultOK;
    }
    logMessage(kModule, this, kLogDebug,
               down ? "sendXKeysym: <REDACTED> down, as keysym." : "sendXKeysym: <REDACTED> up, as keysym.");
    return input->sendKeyEvent(keysym, down, VLPInputMessages::timestampNow());
}

bool VLRemoteConnectionVLP::usesWindowsKeymap() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return !m_settings || !KString::stringsEqual(m_settings->storedHostOS(), KSTR("macosx"));
}

KResult VLRemoteConnectionVLP::sendShortcut(KString* name, KString* layout) {
    KSmartPtr<VLPInputClient> input = inputForSending();
    if (input && name) {
        KSmartPtr<KArray> known = input->serverCaps();
        if (known && known->containsObject(name))
            return input->sendShortcut(name);
    }
    return VLRemoteConnection::sendShortcut(name, layout);
}

KSmartPtr<KObject> VLRemoteConnectionVLP::lastError() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_lastError;
}

namespace {

// The cipher the session runs under, said as it is: the stream cipher is one CBC chain in each
// direction from an all-zero IV, the KUDP packets' has a fixed IV, and neither carries a MAC.
KSmartPtr<KString> vuneCipherText(VLPClientAsyncImpl::Cipher cipher) {
    switch (cipher) {
    case VLPClientAsyncImpl::CipherStream:
        return klocalize("AES-128-CBC, one chain from a zero IV", "Connection info: encryption");
    case VLPClientAsyncImpl::CipherKUDPPackets:
        return klocalize("AES-128-CBC per packet, fixed IV, no MAC", "Connection info: encryption");
    default:
        return nullptr;
    }
}

// One display's video statistics: its module's figures and the size of the layer it draws into.
KSmartPtr<KMutableDictionary> videoStatistics(VLPVideoClient* video) {
    KSmartPtr<KMutableDictionary> display = KMutableDictionary::dictionary();
    if (KSmartPtr<KString> decoder = video->decoderName())
        display->setObjectForKey(decoder, KSTR("kRemoteConnectionVLPVideoDecoderName"));
    display->setObjectForKey(KNumber::numberWithDouble(video->framesPerSecond()), KSTR("kRemoteConnectionVLPVideoFPS"));
    const VLPVideoClient::StreamStatistics figures = video->streamStatistics();
    // The delays arrive in microseconds and are shown in milliseconds.
    const auto milliseconds = [&](int64_t microseconds, const char* key) {
        display->setObjectForKey(KNumber::numberWithLongLong(microseconds / 1000), KSTR(key));
    };
    milliseconds(figures.captureDelay, "kRemoteConnectionVLPVideoCaptureDelay");
    milliseconds(figures.encodingDelay, "kRemoteConnectionVLPVideoEncodingDelay");
    milliseconds(figures.bufferDelay, "kRemoteConnectionVLPVideoBufferDelay");
    milliseconds(figures.decodingDelay, "kRemoteConnectionVLPVideoDecodingDelay");
    if (figures.hasQuality)
        display->setObjectForKey(KNumber::numberWithDouble(figures.quality), KSTR("kRemoteConnectionVLPVideoQuality"));
    if (figures.hasRate)
        display->setObjectForKey(KNumber::numberWithLongLong(figures.rate), KSTR("kRemoteConnectionVLPVideoRate"));
    if (figures.encoderName)
        display->setObjectForKey(figures.encoderName, KSTR("kRemoteConnectionVLPVideoEncoderName"));
    display->setObjectForKey(KNumber::numberWithLongLong(figures.encoderFrameDelay),
                             KSTR("kRemoteConnectionVLPVideoEncoderFrameDelay"));
    if (figures.inputName)
        display->setObjectForKey(figures.inputName, KSTR("kRemoteConnectionVLPVideoInName"));
    if (figures.debugInfo)
        display->setObjectForKey(figures.debugInfo, KSTR("kRemoteConnectionVLPVideoEncoderDebugInfo"));
    // The picture's size is the layer's: a video layer shows the decoded stream at its own size,
    // which need not be the frame buffer's.
    const KIntSize size = video->layerSize();
    display->setObjectForKey(KNumber::numberWithLongLong(size.width), KSTR("kRemoteConnectionPhysWidth"));
    display->setObjectForKey(KNumber::numberWithLongLong(size.height), KSTR("kRemoteConnectionPhysHeight"));
    return display;
}

}  // namespace

KSmartPtr<KDictionary> VLRemoteConnectionVLP::connectionInfo() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_state <= stateWaitFirstFrame)
        return nullptr;
    KSmartPtr<KMutableDictionary> info = KMutableDictionary::dictionary();
    KSocket* socket = m_socketObject ? kQueryClass<KSocket>(m_socketObject.get()) : nullptr;
    if (socket) {
        info->setObjectForKey(KNumber::numberWithUnsignedLongLong(socket->bytesRead()),
                              KSTR("kRemoteConnectionTotalBytesIn"));
        info->setObjectForKey(KNumber::numberWithUnsignedLongLong(socket->bytesWritten()),
                              KSTR("kRemoteConnectionTotalBytesOut"));
    }
    KSmartPtr<KString> transport;
    if (m_settings && KString::stringsEqual(m_settings->useAgentKind(), KSTR("agent.useCloud")))
        transport = transportName();
    else if (socket)
        transport = kQueryClass<KSocketKUDP>(m_socketObject.get()) ? KSTR("Direct UDP") : KSTR("Direct TCP");
    if (transport)
        info->setObjectForKey(transport, KSTR("kRemoteConnectionTransport"));
    KSmartPtr<VLPClientAsyncImpl> client = m_client;
    // The displays with a video module, in order: the main display, then the further displays.
    std::vector<KSmartPtr<VLPVideoClient>> displays;
    displays.emplace_back(m_mainDisplay->videoModule);
    for (const std::shared_ptr<VLVUNEConnectionDisplays::FurtherDisplay>& further : m_displays.furtherDisplays())
        displays.emplace_back(further->remote->videoModule);
    KSmartPtr<VLPSoundClient> sound = m_sound;
    // The modules' and the client's locks come before this connection's.
    m_mutex.unlock();
    if (client) {
        // The server reports microseconds; the viewer shows milliseconds.
        info->setObjectForKey(KNumber::numberWithLongLong(client->roundTripTime() / 1000),
                              KSTR("kRemoteConnectionVLPRTT"));
        if (KSmartPtr<KString> cipher = vuneCipherText(client->cipher()))
            info->setObjectForKey(cipher, KSTR("kRemoteConnectionEncryption"));
    }
    // Keys name the main display and nine further displays; a tenth further display has none.
    for (size_t i = 0; i < displays.size() && i < 10; ++i) {
        if (!displays[i])
            continue;
        KSmartPtr<KString> key = KString::stringWithUTF8Format("kRemoteConnectionVLPVideoDisplay%d", int(i));
        info->setObjectForKey(videoStatistics(displays[i].get()), key);
    }
    if (sound) {
        const std::pair<int64_t, int64_t> times = sound->lastSampleTimes();
        info->setObjectForKey(KNumber::numberWithLongLong(times.first / 1000),
                              KSTR("kRemoteConnectionVLPAudioEncodingDelay"));
        info->setObjectForKey(KNumber::numberWithLongLong(times.second / 1000),
                              KSTR("kRemoteConnectionVLPAudioBufferedTime"));
        if (KSmartPtr<KString> encoder = sound->encoderName())
            info->setObjectForKey(encoder, KSTR("kRemoteConnectionVLPAudioEncoderName"));
        if (KSmartPtr<KString> decoder = sound->decoderName())
            info->setObjectForKey(decoder, KSTR("kRemoteConnectionVLPAudioDecoderName"));
        info->setObjectForKey(KNumber::numberWithDouble(sound->jitter()), KSTR("kRemoteConnectionVLPAudioJitter"));
    }
    m_mutex.lock();
    return info;
}

bool VLRemoteConnectionVLP::isObserveOnly() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_observeMode;
}

bool VLRemoteConnectionVLP::supportsHorizontalScroll() { return true; }
bool VLRemoteConnectionVLP::supportsSmoothScroll() { return true; }
bool VLRemoteConnectionVLP::canInjectInput() { return !isInputLimited(); }

bool VLRemoteConnectionVLP::isInputLimited() {
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_serverFeatureHasZero)
            return true;
    }
    return !inputServerCapsFlag();
}

bool VLRemoteConnectionVLP::inputServerCapsFlag() {
    KSmartPtr<VLPInputClient> input = inputClient();
    return !input || !input->isStarted() || input->serverCapsFlag();
}

// ---- The clipboard.

void VLRemoteConnectionVLP::openClipboard(VLPTransportSrc* source, VLPTransportDest* destination) {
    if (m_clipboard || m_stopped)
        return;
    // A session that only watches gives the remote computer nothing, its clipboard neither.
    if ((m_options & VLRemoteConnectionOptionClipboardAllowed) == 0 || m_observeMode) {
        logMessage(kModule, this, kLogDebug, "not starting cb, it's disabled");
        m_clipboardDone = true;
        return;
    }
    logMessage(kModule, this, kLogDebug, "Starting clipboard");
    KSmartPtr<VLPClipboardClient> clipboard = kNew<VLPClipboardClient>();
    m_clipboard = clipboard;
    KSmartPtr<VLPTransportSrc> heldSource(source);
    KSmartPtr<VLPTransportDest> heldDestination(destination);
    // Every event arrives with the module's lock held; this connection's comes after it, so the
    // module is set up and started with the mutex let go.
    m_mutex.unlock();
    VLRemoteConnectionVLP* self = this;
    clipboard->clipboardOpened.push_back([self](VLPClipboardClient*) {
        logMessage(kModule, nullptr, kLogDebug, "clipboard started");
        self->m_clipboardUsable = true;
        self->m_clipboardDone = true;
    });
    clipboard->addErrorSubscriber([self](VLPClientModule*, KResult, const char*) {
        logMessage(kModule, nullptr, kLogDebug, "clipboard failed, disabling it.");
        KLocker<KRecursiveMutex> lock(self->m_mutex);
        self->m_clipboardUsable = false;
        self->m_clipboardDone = true;
        if (self->m_stopped || !self->m_settings)
            return;
        self->m_settings->setClipboardAutoSyncAvailable(false);
        self->m_settings->setClipboardCanUserSend(false);
        self->m_settings->setClipboardCanUserRequest(false);
        if (self->m_state > stateWaitAuth)
            performSelectorsWithObject(self->settingsObservers, self);
    });
    clipboard->serverCapsReceived.push_back(
        [self](VLPClipboardClient* module, KDictionary* caps) { self->onClipboardServerCaps(module, caps); });
    clipboard->dataRequestReceived.push_back([self](VLPClipboardClient*, VLClipboard* wanted) {
        logMessage(kModule, nullptr, kLogDebug, "clipboard: received data request");
        self->m_clipboardRequestObservers.perform(self, static_cast<KObject*>(wanted));
    });
    clipboard->dataSent.push_back([self](VLPClipboardClient*, KResult code) {
        logMessage(kModule, nullptr, kLogDebug, "clipboard: data sent: [%s].", resultDescription(code));
        self->m_clipboardSentResultObservers.perform(self, static_cast<KObject*>(nullptr), int32_t(code));
    });
    clipboard->promisesReceived.push_back([self](VLPClipboardClient*, VLClipboard* offered) {
        logMessage(kModule, nullptr, kLogDebug, "clipboard: received promises:");
        self->m_clipboardPromiseObservers.perform(self, static_cast<KObject*>(offered));
    });
    clipboard->waitingForData.push_back([self](VLPClipboardClient*) {
        logMessage(kModule, nullptr, kLogDebug, "clipboard: waiting for data.");
        self->m_clipboardReceivingObservers.perform(self);
    });
    clipboard->dataReceived.push_back([self](VLPClipboardClient*, VLClipboard* received, KResult code) {
        logMessage(kModule, nullptr, kLogDebug, "clipboard: received data: [%s].", resultDescription(code));
        self->m_clipboardReceivedObservers.perform(self, static_cast<KObject*>(received), int32_t(code));
    });
    clipboard->start(heldSource.get(), heldDestination.get());
    if (m_displayInfoSeen)
        attachClipboardToRenderer();
    m_mutex.lock();
}

void VLRemoteConnectionVLP::attachClipboardToRenderer() {
    KSmartPtr<VLPClipboardClient> clipboard;
    KSmartPtr<MVLPRenderer> renderer;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_stopped)
            return;
        clipboard = m_clipboard;
        renderer = m_renderer;
    }
    // The module's lock comes before this connection's: it is called with the mutex let go.
    if (clipboard && renderer)
        clipboard->setRenderer(renderer.get());
}

void VLRemoteConnectionVLP::onClipboardServerCaps(VLPClipboardClient* module, KDictionary* caps) {
    logMessage(kModule, this, kLogDebug, "got new server caps.");
    const bool autoSync = caps && caps->boolForKey(KSTR("autoSyncAvailable").get());
    bool getSet = caps && caps->boolForKey(KSTR("getSetAvailable").get());
    const bool promises = caps && caps->boolForKey(KSTR("supportsPromises").get());
    logMessage(kModule, this, kLogDebug, "autoSyncAvailable: %d.", int(autoSync));
    logMessage(kModule, this, kLogDebug, "getSetAvailable: %d.", int(getSet));
    bool enabled = false;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_stopped || !m_settings)
            return;
        m_getSetAvailable = getSet;
        enabled = m_settings->isClipboardAutoSyncEnabled();
        m_settings->setClipboardAutoSyncAvailable(autoSync);
    }
    // The module is called without this connection's lock (its own comes first; it is held here).
    module->setAutoSyncAvailable(autoSync && enabled);
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_stopped || !m_settings)
        return;
    if (autoSync && enabled) {
        logMessage(kModule, this, kLogDebug, "have autoSync and sync is enabled, forcing getSetAvailable to false.");
        getSet = false;
    }
    m_settings->setClipboardCanUserSend(getSet);
    m_settings->setClipboardCanUserRequest(getSet);
    logMessage(kModule, this, kLogDebug, "canSendPromises: %d.", int(promises));
    m_settings->setClipboardCanSendPromises(promises);
    performSelectorsWithObject(settingsObservers, this);
}

KSmartPtr<VLPClipboardClient> VLRemoteConnectionVLP::usableClipboard() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_stopped || m_reconnecting || m_pendingError || !m_clipboardUsable)
        return nullptr;
    return m_clipboard;
}

KSmartPtr<VLClipboard> VLRemoteConnectionVLP::newClipboard() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // Without the clipboard allowed the session opens no clipboard channel: null tells the
    // viewer there is nothing to sync, as for the other protocols.
    if ((m_options & VLRemoteConnectionOptionClipboardAllowed) == 0)
        return nullptr;
    return kNew<VLClipboard>();
}

KResult VLRemoteConnectionVLP::sendClipboardPromises(VLClipboard* clipboard) {
    logMessage(kModule, this, kLogDebug, "clipboard: sending promises:");
    if (clipboard)
        logMessage(kModule, this, kLogDebug, "%K", static_cast<KObject*>(clipboard));
    KSmartPtr<RFBServerSettings> live = settings();
    if (!live || !live->isClipboardAutoSyncEnabled()) {
        logMessage(kModule, this, kLogDebug, "not sending, cb auto sync is disabled");
        return KResultOK;
    }
    KSmartPtr<VLPClipboardClient> module = usableClipboard();
    if (!module)
        return KResultFail;
    return module->sendClipboardPromises(clipboard);
}

KResult VLRemoteConnectionVLP::sendClipboardData(VLClipboard* clipboard) {
    logMessage(kModule, this, kLogDebug, "clipboard: sending data.");
    KSmartPtr<VLPClipboardClient> module = usableClipboard();
    if (!module)
        return KResultFail;
    return module->sendClipboardData(clipboard);
}

KResult VLRemoteConnectionVLP::requestClipboardData(VLClipboard* wanted) {
    logMessage(kModule, this, kLogDebug, "clipboard: sending data request.");
    KSmartPtr<VLPClipboardClient> module = usableClipboard();
    if (!module)
        return KResultFail;
    return module->requestClipboardData(wanted);
}

// ---- Sound.

void VLRemoteConnectionVLP::openSound(VLPTransportSrc* source, VLPTransportDest* destination, int64_t recordedChannel) {
    if (m_sound || m_stopped)
        return;
    if ((m_options & VLRemoteConnectionOptionNoSound) != 0 || !m_settings->boolForKey(KSTR("vlp.enableSound")))
        return;
    logMessage(kModule, this, kLogDebug, "Starting sound");
    KSmartPtr<VLPSoundClient> sound = kNew<VLPSoundClient>(m_recordingPart.isRecording());
    // A failure of the sound leaves the session as it is.
    sound->addErrorSubscriber([](VLPClientModule*, KResult code, const char* text) {
        if (text)
            logMessage(kModule, nullptr, kLogDebug, "sound failed: %d, %K", int(code),
                       static_cast<KObject*>(KString::stringWithUTF8String(text).get()));
        else
            logMessage(kModule, nullptr, kLogDebug, "sound failed: %d (no description)", int(code));
    });
    m_sound = sound;
    KSmartPtr<VLPTransportSrc> heldSource(source);
    KSmartPtr<VLPTransportDest> heldDestination(destination);
    KSmartPtr<VLPRecording> recording = m_recordingPart.recording();
    // The stored speed is in place before the first sample can arrive (a played recording's
    // sound is muted unless it plays at 1/1), and so is a played recording's volume.
    const int64_t numerator = m_playback.speedNumerator(), denominator = m_playback.speedDenominator();
    const double volume = m_playback.storedVolume();
    // The module's lock comes before this connection's.
    m_mutex.unlock();
    sound->setPlaybackRate(numerator, denominator);
    if (recordedChannel >= 0) {
        sound->setVolume(volume);
        sound->startRecordedPlayback(heldSource.get(), recordedChannel);
    } else {
        sound->startWithTransport(heldSource.get(), heldDestination.get(), recording.get());
    }
    m_mutex.lock();
}

KSmartPtr<VLPSoundClient> VLRemoteConnectionVLP::soundClient() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_sound;
}
