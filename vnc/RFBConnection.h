// One VNC session: the VLRemoteConnection of VNC entries. Its thread, "RFBConnection", opens the
// transport through the connector, negotiates the version and security and authenticates, reads
// ServerInit and sets the session up (RFBConnectionStart.cpp, RFBConnectionSecurity.cpp), then
// runs the message loop (RFBConnectionLoop.cpp) until the session ends; when a session that once
// showed a full picture breaks and the entry allows it, it waits (2, 4, 8, 16, 16 ... seconds)
// and reconnects with a fresh connector and engine. The frame buffer and its layer outlive the
// attempts.
//
// Threads: the connection thread holds the connection mutex (the base's recursive m_mutex)
// while it works and lets go of it around every blocking read or write and inside its
// condition waits. The viewer, the dispatcher and the multi-viewer call the operations from
// their threads under the same mutex; they leave work in the pending fields, which the loop
// sends at the top of its next pass. Observer closures run on the firing thread with the mutex
// held. Lock order: connection mutex, then the engine's lock, then the framebuffer's mutex.
#pragma once

#include <string>
#include <vector>

#include "KSSLCertificate.h"
#include "MRFBClientDelegate.h"
#include "RFBClient.h"
#include "RFBClipboardExchange.h"
#include "RFBNetworkDest.h"
#include "RFBReconnectPolicy.h"
#include "connection/MVLAppleGestures.h"
#include "connection/MVLAppleRFBFeatures.h"
#include "connection/MVLCertificateAcceptance.h"
#include "connection/MVLClipboardOperations.h"
#include "connection/MVLRemoteConnectionRFB.h"
#include "connection/MVLScreenLocking.h"
#include "connection/RFBFramebuffer.h"
#include "connection/VLPLayer.h"
#include "connection/VLRemoteConnection.h"
#include "core/KArray.h"
#include "core/KCondition.h"
#include "core/KInputStream.h"
#include "core/KIntRect.h"
#include "core/KOutputStream.h"
#include "core/KString.h"
#include "entries/RFBSettings.h"
#include "imaging/KBitmap.h"
#include "net/KSocket.h"
#include "streams/KDestStreamingBuffer.h"

#include <cstdint>

K_CLASS_STATICS(RFBConnection);

class KSSLStream;
class MVLAgentClient;
class RFBAppleFileTransferManager;
class RFBDecoderAppleCursor;
class VLAppleDrag;
class RFBConnection;

// Interfaces in the order queryClass answers them, after the connection base's.
class RFBConnection
    : public KInheritsImplementsN<VLRemoteConnection, RFBConnection_statics::typeNameVal, MVLRemoteConnectionRFB,
                                  MVLAppleGestures, MVLAppleRFBFeatures, MVLClipboardOperations, MRFBClientDelegate,
                                  MVLScreenLocking, MVLCertificateAcceptance> {
public:
    // Session states.
    enum : int32_t {
        stateIdle = 0,
        stateRunning = 1,
        statePauseRequested = 2,
        statePaused = 3,
        stateCancelling = 6,
        stateStopped = 7,
    };

    RFBConnection();
    ~RFBConnection() override;
    RFBConnection(const RFBConnection&) = delete;
    RFBConnection& operator=(const RFBConnection&) = delete;

    // ---- VLRemoteConnection.
    bool usesWindowsKeymap() override;
    bool isCancelled() override;
    void removeAllObservers() override;
    bool supportsSettings(RFBServerSettings* settings) override;
    void cancel() override;
    KResult start() override;
    KResult continueWithInit() override;
    void pause() override;
    void resume() override;
    KSmartPtr<RFBServerSettings> settings() override;
    KSmartPtr<KObject> lastError() override;
    bool isObserveOnly() override;
    bool isObserveModeForced() override;
    bool supportsHorizontalScroll() override;
    bool supportsSmoothScroll() override;
    bool canInjectInput() override;
    KResult reservedOperation() override;
    bool isFileTransferInProgress() override;
    KSmartPtr<KDictionary> connectionInfo() override;

    // ---- Input and remote-screen operations (RFBConnectionInput.cpp).
    KResult sendKeyEvent(uint32_t keysym, bool down, uint16_t keyboardType, uint16_t keyCode) override;
    void applyLiveSettings(RFBServerSettings* settings) override;
    KResult sendPointerEvent(uint8_t buttons, int64_t x, int64_t y, bool move) override;
    KResult sendScrollEvent(int64_t x, int64_t y, bool continuous, float dx, float dy) override;
    KResult sendString(KString* text, int32_t, int32_t) override;
    KResult sendXKeysym(uint16_t keysym, KObject* object, bool down, int32_t argument) override;
    KResult changeCapsLockState(bool down, bool active, bool willSendUp) override;
    KResult setServerScale(int32_t display, double scale) override;
    // Sends the pending server scale; run by the loop.
    KResult sendServerScale(double scale);
    // Applies the queued settings; run by the loop.
    KResult applySettingsInternal();
    KResult screenLockDidChange(bool locked);
    // Apple drag and drop and file requests; 0 when dragging is not available, -1 for a drop
    // that cannot be made, -1504 while reconnecting.
    KSmartPtr<VLAppleDrag> appleDrag();
    KResult startDragFromServer() override;
    KResult dropOnServer() override;
    KResult dropFilesOnServer(KArray* paths) override;
    KResult sendEmptyDrop() override;
    KResult retrieveFilesFromServer(const std::vector<std::string>& serverPaths,
                                    const std::string& localFolder) override;

    // ---- Clipboard exchange (RFBConnectionClipboard.cpp).
    KResult sendClipboard(KObject* clipboard);
    KResult sendEmptyPromises();
    KResult applyClipboardMode(bool notify);

    // ---- Input, screen and clipboard operations of the viewer and the dispatcher
    // (RFBConnectionInput.cpp, RFBConnectionClipboard.cpp).
    // The characters are what the local key typed (null for none); `skip` leaves out a key that
    // servers taking Unicode keysyms get as text.
    KResult sendKeyEventWithCharacters(uint32_t keysym, KString* characters, bool down, bool skip);
    // Without a layout the entry's server keyboard layout.
    KResult sendString(KString* text, KString* layout);
    // 0xFFFFFFFF combines all displays.
    KResult setDisplay(uint32_t displayId);
    // MVLScreenLocking.
    bool isScreenLockingSupported() override;
    bool isScreenLockStateKnown() override;
    KResult setScreenLocked(bool locked, KString* message) override;
    bool isScreenLocked() override;
    // MVLAppleGestures.
    bool areGesturesSupported() override;
    KResult sendGestureStart(uint32_t subtype, int64_t x, int64_t y) override;
    KResult sendGestureLookup(int64_t x, int64_t y) override;
    KResult sendGestureMagnify(int64_t x, int64_t y, double zoom) override;
    KResult sendGesturePageSwipe(const RFBAppleGesturePageSwipe& gesture) override;
    KResult sendGestureRotation(int64_t x, int64_t y, double rotation) override;
    KResult sendGestureKind8(const RFBAppleGestureKind8& gesture) override;
    KResult sendGestureKind11(const RFBAppleGestureKind11& gesture) override;
    KResult sendGestureSmartMagnify(int64_t x, int64_t y) override;
    KResult sendGestureEnd(uint32_t subtype, int64_t x, int64_t y) override;
    // ---- MVLClipboardOperations (RFBConnectionClipboard.cpp). What the connection would not
    // send (observe only; promises while automatic sync is off) is refused at once; the rest is
    // queued and its outcome reported through the sent list.
    // Null when the clipboard is not allowed.
    KSmartPtr<VLClipboard> newClipboard() override;
    KResult sendClipboardPromises(VLClipboard* clipboard) override;
    KResult sendClipboardData(VLClipboard* clipboard) override;
    KResult requestClipboardData(VLClipboard* wanted) override;

protected:
    uint32_t shiftMappedKeysym(uint32_t keysym);
    // Whole seconds since the previous encrypted input event.
    uint32_t inputTimeDelta();
    KResult typeThroughKeymap(KString* text, KString* layout, bool pcKeyboard);
    template <class Send>
    KResult sendGesture(Send&& send);
    KResult queueClipboard(KObject* clipboard, bool needsAutoSync);
    // Reads the UltraVNC extended-clipboard content and leaves the stream after it.
    KResult readUltraClipboard(uint32_t flags, RFBNetworkSource* source, int64_t bytesLeft);

public:
    // ---- Session state.
    int32_t state();
    void setState(int32_t state);
    bool isIdle();
    bool usesEncryptedInput();
    bool isAppleServer();
    bool isANSIKeyboardType();
    KSmartPtr<RFBFramebuffer> framebuffer();
    KSmartPtr<VLPLayer> framebufferLayer();
    int64_t reconnectCount();
    double reconnectWait();

    // ---- MVLRemoteConnectionRFB.
    void setCredentials(int32_t securityType, KString* username, KString* password, bool save) override;
    void selectSession(bool virtualSession) override;

    // ---- MVLCertificateAcceptance.
    void setCertificateDecision(bool accept) override;

    // Anchors that the X.509 VeNCrypt types trust besides the system's; before start.
    void addTrustedCertificate(KSSLCertificate* certificate);

    // ---- MRFBClientDelegate (RFBConnectionLoop.cpp; the clipboard reports with the clipboard).
    KResult rfbClientDidUpdateFramebuffer(RFBClient* client, bool complete, KIntRect dirtyRect) override;
    KResult rfbClientDidResizeDesktop(RFBClient* client, int64_t width, int64_t height, int64_t logicalWidth,
                                      int64_t logicalHeight) override;
    KResult rfbClientDidMoveCursor(RFBClient* client, int64_t x, int64_t y) override;
    KResult rfbClientDidChangeCursorShape(RFBClient* client, KBitmap* cursor, int64_t hotspotX, int64_t hotspotY,
                                          bool richCursor) override;
    KResult rfbClientDidReceiveDisplayInfo(RFBClient* client, int64_t width, int64_t height, KArray* displays,
                                           bool secondVersion, int64_t scaledWidth, int64_t scaledHeight,
                                           uint32_t displayId) override;
    KResult rfbClientDidReceiveUserInfo(RFBClient* client, KString* userName, KBitmap* picture) override;
    KResult rfbClientWillReceiveClipboard(RFBClient* client) override;
    KResult rfbClientDidReceiveClipboard(RFBClient* client, uint32_t requestId, KData* pasteboardData) override;
    KResult rfbClientDidReceiveDragEvent(RFBClient* client, uint32_t pasteboardSessionId, KData* data) override;
    KResult rfbClientDidReceiveCutText(RFBClient* client, KString* text) override;
    KResult rfbClientDidReceiveUltraClipboard(RFBClient* client, uint32_t flags, RFBNetworkSource* source,
                                              int64_t bytesLeft) override;
    KResult rfbClientDidReceiveRichClipboardAvailable(RFBClient* client, uint32_t token, KString* text,
                                                      KArray* types) override;
    KResult rfbClientDidReceiveRichClipboardRequest(RFBClient* client, uint32_t token, KString* firstText,
                                                    KString* secondText) override;
    KResult rfbClientDidReceiveRichClipboardData(RFBClient* client, KString* firstText, KString* secondText,
                                                 KData* data) override;
    KResult rfbClientDidReceiveBell(RFBClient* client) override;
    KResult rfbClientLocalUserDidCloseConnection(RFBClient* client) override;
    KResult rfbClientDidReceiveTickle(RFBClient* client) override;
    KResult rfbClientDisplaySleepDidChange(RFBClient* client, bool sleeping) override;
    KResult rfbClientPasteboardDidChange(RFBClient* client) override;
    KResult rfbClientPasteboardDataNeeded(RFBClient* client) override;
    KResult rfbClientCursorVisibilityDidChange(RFBClient* client, bool visible) override;
    KResult rfbClientScreenLockDidChange(RFBClient* client, bool locked) override;
    KResult rfbClientDidReceiveFileRequest(RFBClient* client, KString* path) override;
    KResult rfbClientDidReceiveFileCopy(RFBClient* client, uint32_t sessionId, uint16_t command,
                                        KData* payload) override;

    // ---- The thread's steps, open for tests; each runs with the mutex held.
    void reconnectAfterWait();
    KResult threadMain();
    // The cloud route: the connector's path to the computer's agent, then a relay in place to
    // the entry's port through the agent's VUNE server; the session's streams on success.
    KResult openAgentRelay(VLRemoteConnector* connector, KSmartPtr<KInputStream>* input,
                           KSmartPtr<KOutputStream>* output);
    void dropAgentClient();
    void resetSession();
    KResult initSession(KInputStream* input, KOutputStream* output);
    // The streaming buffer in front of the server's stream could not write to it.
    void destStreamingFailed(KObject* buffer, KResult code);
    KResult serverInitAndSessionSelect(bool* sessionSelectNeeded);
    KResult negotiateSecurity();
    KResult runLoop();
    double serverDataWaitTimeout(RFBClient* client);
    // Ends the loop's wait for server data, for work left in the pending fields or a new state.
    void wakeLoop();
    KResult applyEncodingsChange();
    KResult applyPixelFormat();
    KResult desktopSizeChanged(int64_t logicalWidth, int64_t logicalHeight, int64_t physicalWidth,
                               int64_t physicalHeight, bool fromDisplayInfo, bool secondVersion, KArray* displays,
                               uint32_t displayId);
    void checkDisplayId(KArray* displays, uint32_t displayId);
    void requestFullUpdate();

    // The SetEncodings list for the entry (the engine adds its own pseudo-encodings).
    static KSmartPtr<KMutableArray> encodingsForSettings(RFBSettings* settings, bool clipboardAllowed);
    // Whether the engine has a decoder (or a handler) for the encoding.
    static bool isEncodingDecodable(int32_t encoding);
    static int32_t serverBppForSettings(RFBSettings* settings);
    static int32_t framebufferBppForSettings(RFBSettings* settings);
    // The desktop rectangle an x11vnc server gets for a frame buffer of this size.
    static KIntRect x11vncDesktopRect(int64_t width, int64_t height);
    // Whether the desktop of a w x h frame buffer is x11vnc's screen above its client-side cache:
    // for an entry of type "x11vnc", and for one left to recognise the server by itself when the
    // frame buffer is more than twice as tall as wide, the shape x11vnc's cache gives and no real
    // screen has.
    static bool showsX11vncCache(RFBSettings* settings, int64_t width, int64_t height);

    // ---- The interfaces' observer lists.
    VLSecurityTypeObserverList& authRequestObservers() override { return m_authRequestObservers; }
    VLSessionSelectObserverList& sessionSelectObservers() override { return m_sessionSelectObservers; }
    VLSessionEventObserverList& sessionSelectFailedObservers() override { return m_sessionSelectFailedObservers; }
    VLSessionEventObserverList& waitingForAcceptanceObservers() override { return m_waitingForAcceptanceObservers; }
    VLAppleDragObserverList& dragEventObservers() override { return m_dragEventObservers; }
    VLAppleEventObserverList& localUserClosedObservers() override { return m_localUserClosedObservers; }
    VLAppleFlagObserverList& displaySleepObservers() override { return m_displaySleepObservers; }
    VLAppleUserInfoObserverList& userInfoObservers() override { return m_userInfoObservers; }
    VLClipboardObserverList& clipboardRequestObservers() override { return m_clipboardRequestObservers; }
    VLClipboardCodeObserverList& clipboardSentResultObservers() override { return m_clipboardSentResultObservers; }
    VLClipboardObserverList& clipboardPromiseObservers() override { return m_clipboardPromiseObservers; }
    VLClipboardEventObserverList& clipboardReceivingObservers() override { return m_clipboardReceivingObservers; }
    VLClipboardCodeObserverList& clipboardReceivedObservers() override { return m_clipboardReceivedObservers; }
    VLScreenLockObserverList& screenLockObservers() override { return m_screenLockObservers; }
    // A server certificate of the X.509 types failed verification: the owner answers with
    // setCertificateDecision; without observers it is refused.
    VLCertificateObserverList& certificateObservers() override { return m_certificateObservers; }
    // The hex SHA-256 of the certificate's DER encoding, as the entry keeps it; null without one.
    static KSmartPtr<KString> certificateFingerprint(KSSLCertificate* certificate);

protected:
    // Waits on the init condition (negative: without limit). KResultCancelled once stopped.
    KResult waitForInit(double seconds);
    // Waits until continueWithInit came (since m_initContinued was cleared); KResultCancelled once stopped.
    KResult waitForContinue();
    // Runs the engine's or writer's call with the mutex let go; KResultCancelled when the connection was
    // stopped meanwhile, else the call's result.
    template <class Call>
    KResult unlocked(Call&& call);
    KResult startTLS(bool anonymous);
    // The streams read and write through TLS from here on.
    KResult finishTLS(KSSLStream* tls);
    // Where the entry keeps the certificate the user accepted for this server; null without an address.
    KSmartPtr<KString> acceptedCertificateKey();
    void keepAcceptedCertificate(KDictionary* accepted, KString* server, KString* fingerprint);
    KResult handleVeNCrypt(KMutableDictionary* offer);
    KResult handleVeNCryptAuth(int32_t securityType, KDictionary* offer);
    void reportAuthFailure(KResult code);
    KSmartPtr<RFBSettings> rfbSettings();
    // The writer for a call that sends: KResultRFBReconnecting while reconnecting, KResultNotConnected without a
    // connection.
    KResult connectedDest(KSmartPtr<RFBNetworkDest>& dest);
    KIntRect fullFramebufferRect();
    void ensureFramebufferLayer();

    VLSecurityTypeObserverList m_authRequestObservers;
    VLSessionSelectObserverList m_sessionSelectObservers;
    VLSessionEventObserverList m_sessionSelectFailedObservers;
    VLSessionEventObserverList m_waitingForAcceptanceObservers;
    VLAppleDragObserverList m_dragEventObservers;
    VLAppleEventObserverList m_localUserClosedObservers;
    VLAppleFlagObserverList m_displaySleepObservers;
    VLAppleUserInfoObserverList m_userInfoObservers;
    VLClipboardObserverList m_clipboardRequestObservers;
    VLClipboardCodeObserverList m_clipboardSentResultObservers;
    VLClipboardObserverList m_clipboardPromiseObservers;
    VLClipboardEventObserverList m_clipboardReceivingObservers;
    VLClipboardCodeObserverList m_clipboardReceivedObservers;
    VLScreenLockObserverList m_screenLockObservers;
    VLCertificateObserverList m_certificateObservers;
    KSmartPtr<KCondition> m_initCondition;
    KSmartPtr<KCondition> m_pauseCondition;
    KSmartPtr<KInputStream> m_inputStream;
    KSmartPtr<KOutputStream> m_outputStream;
    KSmartPtr<KDestStreamingBuffer> m_streamingBuffer;
    KSmartPtr<RFBFramebuffer> m_framebuffer;
    KSmartPtr<VLPLayer> m_framebufferLayer;
    bool m_layerAdded;
    KSmartPtr<RFBClient> m_client;
    // The agent's VUNE client of the cloud route (the object and its interface in it).
    KSmartPtr<KObject> m_agentClientObject;
    MVLAgentClient* m_agentClient = nullptr;
    KSmartPtr<RFBNetworkDest> m_dest;
    KSmartPtr<KArray> m_displayList;
    uint32_t m_displayId;
    KSmartPtr<RFBSettings> m_rfbSettings;
    bool m_serverScaleInProgress;
    bool m_firstFrameComplete;
    int32_t m_state;
    KSmartPtr<RFBServerSettings> m_pendingSettings;
    bool m_requestOutstanding;
    bool m_autoUpdatesOn;
    bool m_fullUpdateWanted;
    double m_lastUpdateRequestTime;
    bool m_serverScalePending;
    double m_scaleToSend;
    bool m_lockStateKnown;
    bool m_locked;
    bool m_lockChangePending;
    bool m_pendingLocked;
    KSmartPtr<KObject> m_lockMessage;
    double m_lastInputEventTime;
    double m_serverScale;
    int32_t m_sessionChoice;
    bool m_skipHandshake;
    RFBClipboardExchange m_clipboardExchange;
    KSmartPtr<KObject> m_pendingClipboard;
    bool m_sessionEstablished;
    RFBReconnectPolicy m_reconnect;
    bool m_reconnected;
    KSmartPtr<KSocket> m_socket;
    float m_scrollRemainder;
    uint8_t m_lastButtonMask;
    // Negotiation of the current attempt.
    bool m_tlsUsed;
    bool m_veNCryptUsed;
    bool m_certificateDecided;
    bool m_certificateAccepted;
    // Answers that came since the thread last asked; an observer may answer before the wait.
    bool m_credentialsAnswered;
    bool m_initContinued;
    KSmartPtr<KMutableArray> m_trustedCertificates;
    // Why the attempt ended, when more is known than its result (the certificate check's
    // reason); lastError answers it before the server's own message.
    KSmartPtr<KString> m_endReason;
    // The Apple file copy of this attempt, when the server announced it and the entry allows it.
    KSmartPtr<RFBAppleFileTransferManager> m_fileTransferManager;
    // The current Apple drag or drop; a new one at every reset.
    KSmartPtr<VLAppleDrag> m_appleDrag;
    // The session's own Apple cursor decoder: the built-in arrow is the pointer until the server
    // sends a shape.
    KSmartPtr<RFBDecoderAppleCursor> m_appleCursorDecoder;
};

template <class Call>
KResult RFBConnection::unlocked(Call&& call) {
    m_mutex.unlock();
    const KResult result = call();
    m_mutex.lock();
    if (isCancelled())
        return KResultCancelled;
    return result;
}
