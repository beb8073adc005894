// One RDP session: the VLRemoteConnection of RDP entries. Its thread, "RDPConnection", makes a
// core instance for every attempt, maps the entry onto the core settings, runs the core's
// connection sequence (which calls back for pre-connect, credentials, the certificate and
// post-connect) and then the session loop, which moves the server's updates, the queued input
// and the channels' events. When a session that handed out an auto-reconnect cookie breaks and
// the entry allows it, the thread makes it again (RDPReconnectPolicy).
//
// Threads: every operation takes the base's recursive connection mutex for its whole duration.
// The connection thread holds it while it works and lets go of it around the core's connect,
// the handle wait, the reading of the transport, the channel check and every input event it
// sends, and inside its condition waits. The owner's threads only queue input (and signal the
// waker) and answer requests (and broadcast the request condition). Observer closures run on
// the connection thread with the mutex held.
#pragma once

#include "RDPChanMan.h"
#include "RDPClipboard.h"
#include "RDPDispPlugin.h"
#include "RDPDisplay.h"
#include "RDPEvent.h"
#include "RDPGFXClientContext.h"
#include "RDPGFXPlugin.h"
#include "RDPInputTranslator.h"
#include "RDPMonitorLayout.h"
#include "RDPPointer.h"
#include "RDPRailSession.h"
#include "RDPReconnectPolicy.h"
#include "RDPSettingsMapping.h"
#include "rdpGraphics.h"
#include "rdpInstance.h"

#include "KSSLCertificate.h"
#include "connection/MVLClipboardOperations.h"
#include "connection/MVLDesktopSize.h"
#include "connection/MVLRemoteConnectionRDP.h"
#include "connection/MVLViewResize.h"
#include "connection/RFBFramebuffer.h"
#include "connection/VLClipboard.h"
#include "connection/VLPLayer.h"
#include "connection/VLRemoteConnection.h"
#include "core/KArray.h"
#include "core/KCondition.h"
#include "core/KData.h"
#include "core/KIntSize.h"
#include "core/KMultipleHandleWait.h"
#include "core/KString.h"
#include "core/KWaitHandle.h"
#include "entries/RDPSettings.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class MVLAgentClient;
struct rdp_color_conv;
struct rdpCache;
struct POINTER_POSITION_UPDATE;

K_CLASS_STATICS(RDPConnection);

class RDPConnection : public KInheritsImplementsN<VLRemoteConnection, RDPConnection_statics::typeNameVal,
                                                  MVLRemoteConnectionRDP, MVLClipboardOperations, MRDPOps,
                                                  MRDPPointerCallbacks, MVLViewResize, MVLDesktopSize> {
public:
    // Session states.
    enum : int32_t {
        stateIdle = 0,
        stateRunning = 1,
        statePauseRequested = 2,
        statePaused = 3,
        stateCancelled = 7,
    };

    // General capability set OS type (TS_GENERAL_CAPABILITYSET).
    enum : uint32_t {
        kOSMajorTypeUnix = 4,
        kOSMinorTypeNativeXServer = 7,
    };
    // Large pointer capability (TS_LARGE_POINTER_CAPABILITYSET) and the reassembly size that a
    // 384 x 384 32-bit pointer needs.
    enum : uint32_t {
        kLargePointerFlag96x96 = 0x1,
        kLargePointerFlag384x384 = 0x2,
        kLargePointerMultifragSize = 608299,
    };

    // Option bits of the init args read here.
    enum : uint32_t {
        kOptionReconnect = 0x8,
        kOptionSendUltimatum = 0x800,
        kOptionProxyMode = 0x8000,
    };

    RDPConnection();
    ~RDPConnection() override;
    RDPConnection(const RDPConnection&) = delete;
    RDPConnection& operator=(const RDPConnection&) = delete;

    // ---- VLRemoteConnection.
    KResult sendKeyEvent(uint32_t keysym, bool down, uint16_t keyboardType, uint16_t keyCode) override;
    bool isCancelled() override;
    void removeAllObservers() override;
    bool supportsSettings(RFBServerSettings* settings) override;
    void cancel() override;
    KResult start() override;
    KResult continueWithInit() override;
    void pause() override;
    void resume() override;
    void applyLiveSettings(RFBServerSettings* settings) override;
    KSmartPtr<RFBServerSettings> settings() override;
    KResult sendPointerEvent(uint8_t buttons, int64_t x, int64_t y, bool move) override;
    KResult sendScrollEvent(int64_t x, int64_t y, bool continuous, float dx, float dy) override;
    KResult sendString(KString* text, int32_t, int32_t) override;
    // The key goes as text (a unicode event) when the server and the entry take text, no
    // modifier is held and the key is not one that always goes as a key.
    KResult sendXKeysym(uint16_t keysym, KObject* text, bool down, int32_t argument) override;
    KSmartPtr<KObject> lastError() override;
    bool isObserveOnly() override;
    bool supportsHorizontalScroll() override;
    bool supportsSmoothScroll() override;
    bool canInjectInput() override;
    KSmartPtr<KDictionary> connectionInfo() override;
    // The name the connection information gives a graphics pipeline codec id; null for another id.
    static const char* graphicsCodecName(int32_t codecId);

    KResult sendKeyEventWithText(uint32_t keysym, KString* text, bool down);
    // Without a layout the entry's server keyboard layout.
    KResult sendString(KString* text, KString* layout, bool modifiersApply);

    // ---- MVLRemoteConnectionRDP.
    void answerRequest() override;
    void setCertificateAccepted(bool accepted) override;
    void setCredentials(KString* username, KString* password, KString* domain, bool store) override;
    void setPerformanceProfile(KString* name) override;
    // "DOMAIN\user" with an empty domain becomes user and domain; a backslash at either end, or
    // a domain already given, leaves both as they are.
    static void splitUserName(std::string& username, std::string& domain);
    void setGatewayCredentials(KString* username, KString* password, KString* domain) override;
    bool isExtendedInputEnabled() override;
    KObject* extendedInput() override;
    VLRDPCredentialsObserverList& credentialsRequestObservers() override { return m_credentialsRequestObservers; }
    VLRDPCertificateObserverList& certificateRequestObservers() override { return m_certificateRequestObservers; }
    VLRDPEventObserverList& thirdObservers() override { return m_thirdObservers; }
    VLRDPCredentialsObserverList& gatewayCredentialsRequestObservers() override {
        return m_gatewayCredentialsRequestObservers;
    }
    VLRDPCodeObserverList& logonNoticeObservers() override { return m_logonNoticeObservers; }
    // The RD gateway's messages for the user (connection, MRDPOps message kind, text), performed
    // on the connection thread. A consent message waits for answerGatewayConsent; with no
    // observer the terms count as refused.
    typedef VLRemoteConnectionObserverList<VLRemoteConnection*, int32_t, KString*> GatewayMessageObserverList;
    GatewayMessageObserverList& gatewayMessageObservers() { return m_gatewayMessageObservers; }
    void answerGatewayConsent(bool agreed);
    VLRDPEventObserverList& extendedInputEnabledObservers() override { return m_extendedInputEnabledObservers; }

    // ---- MVLClipboardOperations: queued for the connection thread, which talks to the channel.
    KSmartPtr<VLClipboard> newClipboard() override;
    KResult sendClipboardPromises(VLClipboard* clipboard) override;
    KResult sendClipboardData(VLClipboard* clipboard) override;
    KResult requestClipboardData(VLClipboard* wanted) override;
    VLClipboardObserverList& clipboardRequestObservers() override { return m_clipboardRequestObservers; }
    VLClipboardCodeObserverList& clipboardSentResultObservers() override { return m_clipboardSentResultObservers; }
    VLClipboardObserverList& clipboardPromiseObservers() override { return m_clipboardPromiseObservers; }
    VLClipboardEventObserverList& clipboardReceivingObservers() override { return m_clipboardReceivingObservers; }
    VLClipboardCodeObserverList& clipboardReceivedObservers() override { return m_clipboardReceivedObservers; }

    // ---- MRDPOps, called by the core on the connection thread.
    int32_t preConnect(rdpInstance* instance) override;
    bool postConnect(rdpInstance* instance) override;
    bool authenticate(KSmartPtr<KString>* username, KSmartPtr<KString>* password, KSmartPtr<KString>* domain) override;
    bool verifyCertificate(const rdpHostAndPort& hostAndPort, KSSLCertificate* certificate) override;
    bool gatewayMessage(int32_t kind, const std::string& text) override;
    int32_t receiveChannelData(rdpInstance* instance, uint16_t channelId, const uint8_t* data, size_t length,
                               uint32_t flags, size_t totalLength) override;

    // ---- MRDPPointerCallbacks: the pointer cache's functions, bound in post-connect, show the
    // core's pointer records through these.
    void pointerNew(rdpPointer* pointer) override;
    void pointerFree(rdpPointer* pointer) override;
    void pointerSet(rdpPointer* pointer) override;
    void pointerSetNull() override;
    void pointerSetDefault() override;

    // ---- MVLViewResize.
    bool isViewResizeSupported() override;
    void proposeViewSize(int64_t width, int64_t height) override;
    void setViewSize(int64_t width, int64_t height) override;

    // ---- MVLDesktopSize.
    void setDesktopSize(int64_t width, int64_t height, double desktopScale, double deviceScale) override;
    void setWorkArea(const KIntRect& rectangle) override;
    void setDisplayConfiguration(KObject* configuration) override;
    VLDesktopSizeObserverList& autofitSizeRequestObservers() override { return m_autofitSizeRequestObservers; }
    VLFullscreenSizeObserverList& fullscreenSizeRequestObservers() override { return m_fullscreenSizeRequestObservers; }
    VLDesktopSizeObserverList& workAreaRequestObservers() override { return m_workAreaRequestObservers; }
    VLDesktopSizeObserverList& monitorLayoutRequestObservers() override { return m_monitorLayoutRequestObservers; }

    // ---- Auto-reconnect cookie (ARC_SC_PRIVATE_PACKET, 28 bytes).
    void setAutoReconnectCookie(KData* data);
    // Null until the server has sent a cookie.
    KSmartPtr<KData> autoReconnectCookie();

    // ---- The display, read under the mutex. Null before the first post-connect; the frame
    // buffer and its layer then live as long as the connection.
    KSmartPtr<RFBFramebuffer> frameBuffer();
    KSmartPtr<VLPLayer> frameBufferLayer();
    bool isDisplayControlReady();
    bool isResizePending();
    // The display-control channel of the session is ready (its plugin calls this).
    void displayControlReady();
    // The RemoteApp windows of the session: their observers and the owner's window operations.
    // Lives as long as the connection.
    RDPRailSession* remoteApp() { return m_rail.get(); }
    // Also answers MVLWindowOperations, with the RemoteApp windows' session side.
    void* queryClass(const char* name) override;
    // The attempt's display-control plugin, null before the first pre-connect.
    KSmartPtr<RDPDispPlugin> displayControlPlugin();

    // The GDI format flags of a session (colour depth, preferred bitmap format): the colour
    // conversion's and the GDI renderer's.
    static uint32_t gdiFormatFlags(uint32_t colorDepth, int32_t preferredFormat);
    // The drawing-order support of pre-connect (E: every order but those of proxy mode).
    static void applyOrderSupport(rdpSettings* core, bool proxyMode);

    // ---- Session facts, read under the mutex.
    int32_t state();
    // The server's paints (EndPaint) of the current attempt.
    int64_t paintCount();
    // The desktop size of the current session (the connect's, then every resize's).
    KIntSize desktopSize();
    int64_t reconnectAttempts();
    // The connection thread has ended (for good: finished, failed or cancelled).
    bool isFinished();
    // What changed when the server showed another certificate than the accepted one; null
    // otherwise.
    KSmartPtr<KString> certificateChange();

    // Waits between reconnection attempts: the default waits on the request condition until
    // the time passed or the connection was cancelled. Before start.
    void setReconnectWaiter(std::function<void(RDPConnection*, double)> waiter);
    // Waits on the request condition for at most `seconds`, ending early only on cancel.
    void waitForReconnect(double seconds);

    // The code of a logon notice from its message field (a LOGON_MSG_* value, or 0) and its
    // failure field (a LOGON_FAILED_* value or a session id).
    static KResult logonNoticeCode(int32_t message, uint32_t failure);
    // A notice that the server refused the logon.
    static bool isLogonRefused(KResult noticeCode);
    // The result of a failed connect whose core result is kRDPConnectResultSeeErrorCode or KResultFail.
    static KResult resultForConnectError(int32_t connectError);
    // The code of a session that ended by itself (not cancelled) with `result`, after the server's
    // error info `errorInfo` (a Set Error Info PDU's ERRINFO_* value, 0 when none came): the
    // reasons that have a sentence of their own give their code (the remote user's own logoff and
    // disconnect among them, which the thread counts as a normal end); an end the server gave no
    // reason for is the server's ending of the session, never a normal end.
    static KResult sessionEndCode(uint32_t errorInfo, KResult result);
    // The session code of a RemoteApp execute result: 3 -> -3100, 5 -> -3102, 6 -> -3104,
    // 7 -> -3103, anything else -1.
    static KResult railExecResultCode(uint16_t execResult);
    // The code a session that ended by itself (not cancelled) ends with: the stop code when a stop
    // was requested (the server refused to start the remote program), whatever the loop and the
    // server's error info `errorInfo` say; a remote program's session whose last window is gone
    // (`programsGone`) and that ended without a reason or an error ends normally; otherwise
    // `sessionEndCode`.
    static KResult sessionResult(bool stopRequested, KResult stopCode, uint32_t errorInfo, KResult result,
                                 bool programsGone);

    // ---- RemoteApp orders to the server (connection thread, mutex held).
    // The RemoteApp event of `type` with a copy of `data`, sent through the channel manager: its
    // result, or -1 when the event could not be made or there is no channel manager.
    int32_t sendRailEvent(uint16_t type, const RailEventRecord& data);
    // A window system command (SC_MINIMIZE, SC_RESTORE, SC_CLOSE...) for the remote window.
    int32_t sendRailSystemCommand(uint32_t windowId, uint16_t command);
    // Answers the server's request for the client's system parameters (`event`): its parameters
    // with the work area the owner answers, or the session's desktop when nobody is asked.
    int32_t sendRailWorkArea(const RailEventRecord& event);

protected:
    // The core's connection sequence over the attempt's connector. Tests of the thread's
    // policies replace it.
    virtual KResult connectInstance(rdpInstance* instance, VLRemoteConnector* connector, double timeoutSeconds);
    // The cloud route: the connector's path to the computer's agent, then a relay of its own to
    // the entry's port through the agent's VUNE server; its streams on success. Mutex not held.
    KResult openAgentRelay(VLRemoteConnector* connector, KSmartPtr<KInputStream>* input,
                           KSmartPtr<KOutputStream>* output);
    // The GDI renderer of the attempt, made in post-connect with the format flags; null when it
    // cannot be made. Tests of the display replace it.
    virtual KSmartPtr<RDPFrameSource> makeFrameSource(rdpInstance* instance, uint32_t flags);

    // The paint, resize and frame-marker callbacks of the core (connection thread).
    void onBeginPaint();
    void onEndPaint();
    void endPaintLock();
    void onDesktopResize(int64_t width, int64_t height);
    void onFrameMarker(uint32_t action);
    // The pointer position the server moved the pointer to (connection thread).
    void onPointerPosition(const POINTER_POSITION_UPDATE* update);
    // The frame buffer and its layers over the attempt's renderer; false without a renderer.
    bool setUpDisplay(rdpInstance* instance);
    // Binds the paint, resize, frame-marker and pointer callbacks to the core's update table.
    void bindUpdateCallbacks(rdpInstance* instance);
    // Sends the pending client-side resize when the display-control channel is ready.
    void processPendingResize();
    void sendMonitorLayout(int64_t width, int64_t height, double desktopScale, double deviceScale);
    // Multi-monitor mode, with the mutex held. The owner's configuration of the local displays,
    // asked for and waited on; null when there is none or the wait was cancelled.
    KSmartPtr<VLDisplayConfig> requestDisplayConfiguration();
    // The renderer shows each monitor's part of the frame buffer in a shared layer of its own,
    // or, without monitors, the whole frame buffer as with one monitor. Layers already showing
    // the same parts stay.
    void showMonitorLayers(const RDPMonitorLayout& monitors);
    // Pre-connect: the renderer keeps the monitors apart, and the monitors and the desktop of
    // their bounding rectangle go into the client's connect data.
    void prepareMonitors(rdpSettings* core);

private:
    void threadMain();
    void prepareSession();
    KResult runSession();
    // Tells the owner that the credentials were refused; the attempt then ends without a retry.
    KResult reportAuthenticationFailure();
    // After a failed connect: whether the server said how a new connection could succeed (standard
    // security alone, NTLM without SPNEGO) and that way has not been tried yet; it is then kept
    // for every later attempt of this connection.
    bool takeSecurityRetry(rdpInstance* instance);
    // A fresh connector for the next attempt; the last one is let go.
    void renewConnector();
    KResult runLoop();
    KResult processEvents();
    void applyPendingLiveSettings();
    RDPDesktopSize desktopSizeAndScale();
    // The entry's settings as the core settings of one attempt; the desktop size is asked of the
    // owner first when the size profile needs it.
    void applyCoreSettings(rdpSettings* core);
    // The entry's performance profile becomes the current one, with its flags and connection type.
    void applyPerformanceProfile(rdpSettings* core);
    // The work area of the RemoteApp system parameters: asks the owner (the local screen less its
    // panels) and waits for the answer; false when nobody listens or the connection was cancelled.
    bool railWorkArea(RailRect16* area);
    KResult inputAllowed();
    // Each makes its input event, appends it to the event queue and wakes the connection thread.
    void queueMouseEvent(bool extended, uint16_t flags, uint16_t x, uint16_t y);
    void queueUnicodeEvent(uint16_t code, bool down);
    void queueKeyEvent(uint32_t scancode, bool down);
    // The translator's events, in order, through the three above.
    void queueEvents(const RDPEventList& events);
    // The Shift keys the user holds on the server.
    std::vector<uint32_t> heldShiftKeysyms();
    void logonError(uint32_t data, uint32_t type);
    void releaseSession();
    bool haveSavedCookie() const;
    RDPSettings* entrySettings();
    // The RD gateway of the entry on the core settings, asking for its credentials when the
    // entry has none; false when cancelled meanwhile.
    bool applyGatewaySettings(rdpSettings* core);
    // True when a sound plugin was loaded.
    bool loadSoundPlugin(RDPSettings* entry, rdpSettings* core);
    void setupAudioSession(const rdpSettings* core);
    // Waits on the request condition until `answered` is true or the connection is cancelled.
    void waitForAnswer(const bool& answered);

    // The static channels of the attempt, through its channel manager.
    void registerChannels(rdpInstance* instance, bool soundLoaded);
    // Pre-connect: the dynamic plugins and the "drdynvc" channel that carries them.
    void loadDynamicChannels(rdpInstance* instance);
    // Gives the graphics pipeline of this attempt a context that draws into the renderer.
    void attachGraphicsPipeline();
    void detachGraphicsPipeline();
    int32_t channelDataReceived(rdpInstance* instance, uint16_t channelId, const uint8_t* data, size_t length,
                                uint32_t flags, size_t totalLength);
    int32_t checkChannels(rdpInstance* instance);
    void processChannelEvents();
    void closeChannels(rdpInstance* instance);

    // The clipboard of the session (RDPConnectionClipboard.cpp), on the connection thread.
    KResult queueClipboardEvent(VLClipboard* clipboard, bool request, const char* logLine);
    void loadClipboardPlugin(rdpSettings* core);
    void resetClipboardState();
    void processClipboardSendEvent(VLClipboard* clipboard);
    void processClipboardRequestEvent(VLClipboard* clipboard);
    void processCliprdrEvent(ChannelEvent* event);
    void sendClipboardEvent(ChannelEvent* event);
    void sendDataResponse(RDPClipboard* clipboard);

    VLRDPCredentialsObserverList m_credentialsRequestObservers;
    VLRDPCertificateObserverList m_certificateRequestObservers;
    VLRDPEventObserverList m_thirdObservers;
    VLRDPCredentialsObserverList m_gatewayCredentialsRequestObservers;
    VLRDPCodeObserverList m_logonNoticeObservers;
    GatewayMessageObserverList m_gatewayMessageObservers;
    bool m_consentPending = false;
    bool m_consentDecided = false;
    bool m_consentAgreed = false;
    VLRDPEventObserverList m_extendedInputEnabledObservers;
    VLClipboardObserverList m_clipboardRequestObservers;
    VLClipboardCodeObserverList m_clipboardSentResultObservers;
    VLClipboardObserverList m_clipboardPromiseObservers;
    VLClipboardEventObserverList m_clipboardReceivingObservers;
    VLClipboardCodeObserverList m_clipboardReceivedObservers;
    VLDesktopSizeObserverList m_autofitSizeRequestObservers;
    VLFullscreenSizeObserverList m_fullscreenSizeRequestObservers;
    VLDesktopSizeObserverList m_workAreaRequestObservers;
    VLDesktopSizeObserverList m_monitorLayoutRequestObservers;

    // The owner's answers wake the connection thread through this one; pauses through the other.
    KSmartPtr<KCondition> m_requestCondition;
    KSmartPtr<KCondition> m_pauseCondition;

    KSmartPtr<rdpInstance> m_instance;
    // The agent's VUNE client of the cloud route (the object and its interface in it), kept for the
    // connector whose path it talks over.
    KSmartPtr<KObject> m_agentClientObject;
    MVLAgentClient* m_agentClient = nullptr;
    KSmartPtr<VLRemoteConnector> m_agentConnector;
    // The input of the session's relay on that route.
    KSmartPtr<KInputStream> m_agentRelayInput;
    KSmartPtr<RDPChanMan> m_channels;
    // The attempt's dynamic channel plugins (appended in pre-connect, before "drdynvc" is
    // loaded with them) and the display-control one among them.
    KSmartPtr<KMutableArray> m_dynamicPlugins;
    KSmartPtr<RDPDispPlugin> m_dispPlugin;
    // The graphics pipeline of this attempt, and the context that draws its surfaces.
    KSmartPtr<RDPGFXPlugin> m_gfxPlugin;
    KSmartPtr<RDPGFXClientContext> m_gfxContext;
    // RemoteApp (when the entry asks for it): the "rail" channel's session side.
    KSmartPtr<RDPRailSession> m_rail;
    KSmartPtr<KMutableArray> m_eventQueue;
    // The clipboard channel's state of the attempt: ready after the monitor-ready event; a server
    // request waiting for its answer; the local contents that answer server requests (or the
    // request made for one); our requests for server data, oldest first.
    bool m_clipboardReady = false;
    bool m_serverRequestPending = false;
    KSmartPtr<RDPClipboard> m_pendingLocalClipboard;
    KSmartPtr<KMutableArray> m_outstandingRequests;
    KSmartPtr<KWaitHandle> m_waker;
    KSmartPtr<KMultipleHandleWait> m_handleWait;
    int32_t m_state;
    bool m_cancelled;
    bool m_reconnecting;
    bool m_sessionActive;
    bool m_firstFrameDone;
    bool m_authenticationFailed;
    // The server refused the logon of this attempt (a logon notice).
    bool m_logonRefused;
    // The session loop ends with the stop code (set while a RemoteApp event is processed).
    bool m_stopRequested = false;
    KResult m_stopCode = KResultOK;
    // Learnt from the server's answers: ask for standard RDP security alone; send the NTLM
    // messages of network level authentication without SPNEGO.
    bool m_standardSecurityOnly = false;
    bool m_bareNtlm = false;
    bool m_finished;
    RDPReconnectPolicy m_reconnect;
    std::function<void(RDPConnection*, double)> m_reconnectWaiter;
    uint8_t m_savedCookie[28];
    KSmartPtr<KString> m_errorDescription;
    KSmartPtr<RFBServerSettings> m_pendingLiveSettings;
    KSmartPtr<KString> m_performanceProfile;
    uint8_t m_lastButtonMask;
    int64_t m_viewWidth;
    int64_t m_viewHeight;
    double m_desktopScale;
    double m_deviceScale;
    int64_t m_paintCount;
    KIntSize m_desktopSize;

    // The display: the frame buffer and its layers live as long as the connection, the renderer
    // (frame source), its bitmap and the colour conversion are the attempt's.
    KSmartPtr<RFBFramebuffer> m_frameBuffer;
    KSmartPtr<VLPLayer> m_frameBufferLayer;
    KSmartPtr<VLPLayer> m_videoLayer;
    KSmartPtr<RDPFrameSource> m_frameSource;
    KSmartPtr<KBitmapRDPGDI> m_frameBitmap;
    // The frame buffer whose mutex the paint in progress holds (see onBeginPaint).
    KSmartPtr<RFBFramebuffer> m_paintLock;
    rdp_color_conv* m_colorConversion;
    // The caches of the attempt (made in pre-connect, the context's cache set).
    rdpCache* m_cache;
    KIntRect m_workArea;
    KSmartPtr<KObject> m_displayConfiguration;
    // Multi-monitor mode of the attempt (the core's setting, read in post-connect), and the
    // parts of the frame buffer the renderer's monitor layers show.
    bool m_multimon = false;
    std::vector<KIntRect> m_monitorParts;
    bool m_displayControlReady;
    bool m_resizePending;

    // Request answers of the current wait.
    bool m_credentialsAnswered;
    bool m_certificatePending;
    bool m_certificateDecided;
    bool m_certificateAccepted;
    bool m_sizeAnswered;
    // The owner let the first session go on past its first frame (continueWithInit).
    bool m_firstFrameContinued;
    KSmartPtr<KString> m_certificateChange;
};
