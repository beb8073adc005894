// The live connection of one server entry. It owns the protocol connection (VNC, RDP or VUNE,
// whichever class of the class factory takes the entry), turns the protocol's events into its
// numbered state and into calls on its owner's two delegates, and is the one way from the viewer
// to the protocol connection.
//
// Threads: everything here runs on the main thread. The protocol connection fires its events on
// its own thread; each is posted to the main thread (the queued call keeps this object alive)
// and handled there in firing order. An event whose source is no longer the current protocol
// connection (dropped, or replaced by a reconnect) is ignored.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"
#include "dispatcher/MVLServerConnectionDelegate.h"
#include "dispatcher/VLSessionRequestHost.h"
#include "shell/MVLViewerDelegate.h"

#include <cstdint>
#include <vector>

class KArray;
class KBitmap;
class KMutableArray;
class KMutableDictionary;
class MVLClipboardOperations;
class MVLPlaybackControl;
class MVLRecordingControl;
class MVLFXController;
class VLClipboard;
class VLDisplayManager;
class KNotification;
class MVLAppleGestures;
struct RFBAppleGestureKind11;
struct VLTabletPoint;
struct VLTabletProximity;
class MVLRemoteConnectionVLP;
class KSSLCertificate;
class KString;
class RDGServerSettings;
class RFBServerSettings;
class SSHServerSettings;
class VLConnectorSSH;
class VLRemoteConnection;
class VLRemoteConnectionInitArgs;
class VLSessionRequestAdapter;
class VLViewerWithActions;

K_CLASS_STATICS(VLServerConnection);

enum VLServerConnectionState : int32_t {
    kVLServerConnectionIdle = 0,
    kVLServerConnectionEstablishing = 1,
    kVLServerConnectionEstablishingSSH = 2,
    kVLServerConnectionRequestingSecurityType = 3,
    kVLServerConnectionRequestingSSHPassword = 4,
    kVLServerConnectionRequestingSSHPassphrase = 5,
    kVLServerConnectionRequestingSessionSelect = 7,
    kVLServerConnectionSessionSelectConfirmed = 8,
    kVLServerConnectionSessionSelectFailed = 9,
    kVLServerConnectionAuthenticationFailed = 10,
    kVLServerConnectionAuthenticated = 11,
    kVLServerConnectionFramebufferFetched = 13,
    kVLServerConnectionPaused = 14,
    kVLServerConnectionFailed = 15,
    kVLServerConnectionDeactivated = 16,
    kVLServerConnectionFileClientReady = 17,
};

// The viewer's owner: queryClass answers MVLViewerDelegate.
class VLServerConnection
    : public KInheritsImplements1<VLSessionRequestHost, MVLViewerDelegate, VLServerConnection_statics::typeNameVal> {
public:
    // Both delegates are usually the dispatcher; they are retained.
    VLServerConnection(MVLServerConnectionDelegate* delegate, MVLServerConnectionInitDelegate* initDelegate,
                       RFBServerSettings* settings);
    ~VLServerConnection() override;

    // Opens the protocol connection: state 1, the init args, the protocol class from the class
    // factory, the bindings, a renderer, start.
    void establish(bool observe, bool shouldCurtain, bool ftOnly);
    // Ends the protocol connection; the fields stay readable.
    void drop();
    void pause();
    void deactivate();
    // The session's view gives the keyboard up: a focused, controlling session tells the delegate
    // it is unfocused.
    void rendererRelinquishesFocus();

    // The options word of the init args for these wishes and the current application settings
    // and global policy.
    static int32_t optionsFor(bool observe, bool ftOnly);
    // The init args establish hands to the class factory.
    KSmartPtr<VLRemoteConnectionInitArgs> makeInitArgs();

    // ---- Viewer side. The attached viewer is retained until it is detached or another one is
    // attached: a reconnect replaces the viewer of the last session while that one may still be
    // held here.
    void attachViewer(VLViewerWithActions* viewer);
    void detachViewer();
    // The viewer's window closed with the window state to keep: the modifiers held go up and the
    // delegate ends the session.
    void viewerWindowClosed(KObject* windowState);
    void setFocused(bool focused);
    // The viewer's window became the active one (or stopped being it): the delegate decides which
    // session has the keyboard and answers with setFocused.
    void viewerActivated();
    void viewerDeactivated();
    // The renderer view's side. A click into a live, controlled session that does not have the
    // keyboard asks for it; true when the delegate gave it.
    bool rendererRequestsFocus(int64_t x, int64_t y);
    // A drag began in the view; an Apple server hears of it when the entry has drag and drop on.
    void rendererDragStarted();
    // Local files (KString paths) dropped onto the view go to an Apple server as a drop.
    void rendererFilesDropped(KArray* paths);
    // The view's zoom of a display changed: a server that scales its picture sends it at that scale.
    void rendererScaleChanged(int32_t display, double scale);
    bool isDragging() const { return m_isDragging; }
    // The gesture interface of the protocol connection, null when the server takes no gestures.
    MVLAppleGestures* appleGestures() const { return m_appleGestures; }
    // Whether the server takes scroll deltas as they come, a touchpad's fraction of a notch too,
    // rather than whole notches: false while watching or without a protocol connection.
    bool supportsPixelScrolling() const;
    // The input gate: keys pass only while live, not observed, focused and not playing; text
    // while live, not observed and focused; pointer events while live, and unless forced only
    // while not observed and focused (a repeat of the last one is dropped); scrolling while not
    // observed and focused.
    // The key code object and the flag go to the protocol connection as they are.
    KResult sendXKeysym(uint16_t keysym, KObject* keyCode, int32_t flag, bool pressed);
    // What the session answers; 0 when the gate keeps the text back.
    KResult sendUnicodeString(KString* text);
    void sendPointerEvent(uint8_t buttons, int64_t x, int64_t y, bool force);
    // A key pressed with the modifiers held now that the keyboard profile maps to another
    // shortcut is sent as that shortcut's sequence instead; true when the key was taken so.
    bool handleShortcutKey(uint16_t keysym);
    void sendScrollEvent(int64_t x, int64_t y, bool continuous, float dx, float dy);
    // An Apple server's scroll-wheel gesture, tried before the plain scroll event: false (not
    // taken) while watching or when the server takes no gestures, else whether it went out.
    bool sendAppleScrollGesture(const RFBAppleGestureKind11& gesture);
    // Pen input: false while watching or when the connection takes none; else whether the
    // record went out (the support query: whether the server takes pen points now).
    bool sendTabletPointEvent(const VLTabletPoint& point);
    bool sendTabletProximityEvent(const VLTabletProximity& proximity);
    bool tabletEventsSupported();
    // Whether the keyboard profile keeps the modifier on this computer ("modifier_null"), and
    // whether a modifier the profile maps is held now; false without a connection or a profile.
    bool isModifierDisabled(KString* modifier);
    bool isProfileModifierPressed();
    void setCapsLockState(bool active);
    // Shows the file manager of a file-transfer connection again; nothing before its file client
    // is ready.
    void showFileManager();
    // Closes the file manager's window and lets it go.
    void closeFileManager();
    // Only while live and not observed; a press also needs the focus, a release passes without.
    void changeKeyModifierState(KString* modifier, bool down);
    // Only while live and not observed; without the focus only when active is false.
    void changeCapsLockState(bool down, bool active, bool willSendUp);

    // ---- Clipboard. The user's commands: send the local clipboard, fetch the remote one.
    void sendClipboard();
    void getClipboard();
    // How long after the user sent the clipboard the server may still ask for local data while
    // automatic sync is off (seconds).
    void setClipboardPullWindow(double seconds) { m_clipboardPullWindow = seconds; }
    bool skipsNextPasteboardChange() const { return m_skipNextPasteboardChange; }

    // ---- Live settings (VLServerConnectionLiveSettings.cpp): each changes the settings object
    // the protocol connection works with and applies it to the running session at once.
    void setObserveMode(bool on);
    void setServerOS(KString* os);
    void setDisplay(uint32_t index);
    void setBPP(int32_t bpp);
    void setAppleServerScaling();
    void setAppleQuality(KString* level);
    void setRDPScale(KString* profile);
    void setVUNEQuality(KString* level);
    // Displays 0 to 9 have a mode key; others are refused.
    void setDisplayMode(int32_t display, KObject* mode);
    void setClipboardAutoSyncEnabled(bool on);
    void toggleClipboardAutoSync();
    void setHideLocalCursor();
    void setAlwaysShowCursor();
    void setSoundEnabled();
    void updateDesktopFlags();
    // The keyboard profile for the entry's kind of server, then its mode and modifier map.
    void setUpKeyboardProfile();
    void updateKeyboardProfile();
    KSmartPtr<KString> keyboardModeTitle();
    KSmartPtr<KString> focusedKeyboardModeTitle();
    void refreshViewerAndKeyboard();
    KString* keyboardProfileName() const { return m_keyboardProfileName.get(); }
    bool observeMode() const { return m_observeMode; }
    bool observeModeForced() const { return m_observeModeForced; }

    // ---- Recording, playback and screenshots (VLServerConnectionRecording.cpp).
    // Asks for a file (".vrec") and records the session into it.
    void startRecording();
    void recordingPathChosen(KString* path);
    void stopRecording();
    // Asks for a file (".png") and writes the viewer's screenshot into it.
    void takeScreenshot();
    void screenshotPathChosen(KString* path);
    // Turns this connection into a player of the recording at the path.
    void playRecording(KString* path);
    // Plays the recording again from the start of its file; false (and the connection failed)
    // when the file cannot be opened any more.
    bool openInputStream();
    void applyPlaybackSpeed();
    void slowerPlaybackSpeed();
    void fasterPlaybackSpeed();
    int64_t playbackSpeedIndex() const { return m_playbackSpeedIndex; }
    double recordingStartTime() const { return m_recordingStartTime; }
    KString* recordingPath() const { return m_recordingPath.get(); }
    // The file names offered: the entry's name (and a cloud computer's agent) and the time.
    KSmartPtr<KString> defaultRecordingName();
    KSmartPtr<KString> defaultScreenshotName();
    // The path with the extension appended unless it already ends in exactly ".extension".
    static KSmartPtr<KString> pathWithExtension(KString* path, const char* extension);

    // ---- The user's answers reach the protocol connection through the replies of the requests
    // its adapters make (VLSessionRequestAdapter.h); a retry of a declined session goes here.
    void continueWithInit();

    int32_t state() const { return m_state; }
    bool wasEstablished() const { return m_wasEstablished; }
    bool sessionActive() const { return m_sessionActive; }
    bool isPlayback() const { return m_isPlayback; }
    bool playbackEnded() const { return m_playbackEnded; }
    bool hasFocus() const { return m_hasFocus; }
    int32_t options() const { return m_options; }
    int32_t keyboardMode() const { return m_keyboardMode; }
    RFBServerSettings* settings() const { return m_settings; }
    VLRemoteConnection* connection() const { return m_connection; }
    // Counts the protocol connections this server connection made: a reply checks that the
    // connection it answers is still the one that asked.
    uint64_t connectionSerial() const { return m_connectionSerial; }
    // The SSH tunnel stage of the protocol connection's connector, null without a tunnel.
    VLConnectorSSH* sshConnector() const { return m_sshConnector.get(); }
    MVLServerConnectionInitDelegate* initDelegate() const { return m_initDelegate; }

    // ---- VLSessionRequestHost: the requests of a registered adapter go to the init delegate's
    // `requestAnswer`.
    VLRemoteConnection* requestConnection() const override { return connection(); }
    uint64_t requestConnectionSerial() const override { return connectionSerial(); }
    KSmartPtr<RFBServerSettings> requestSettings() const override;
    VLConnectorSSH* requestTunnel() const override { return sshConnector(); }
    void askUser(VLSessionRequest* request) override;
    // The RD Gateway the last establish found for the entry, or null.
    RDGServerSettings* rdGateway() const { return m_rdGateway.get(); }
    // The RD Gateway is a copy of a stored one (not the entry's own).
    bool rdGatewayIsStored() const { return m_rdGatewayIsStored; }
    // The SSH tunnel server the last establish found for the entry, or null.
    SSHServerSettings* sshServer() const { return m_sshServer.get(); }
    // The SSH tunnel server is a copy of a stored one (not the entry's own).
    bool sshServerIsStored() const { return m_sshServerIsStored; }
    // A copy of the stored SSH tunnel server with this uid, or null when none is stored.
    static KSmartPtr<SSHServerSettings> storedTunnelServer(KString* uid);
    VLViewerWithActions* viewer() const { return m_viewer; }
    // The connection-information object of the current protocol connection, or null.
    KObject* connectionInfo() const { return m_connectionInfo.get(); }
    // The dispatcher that owns the session: the viewer tells it when its window closed.
    MVLServerConnectionDelegate* delegate() const { return m_delegate; }
    // The settings the protocol connection reports (a live copy), or null without one.
    KSmartPtr<RFBServerSettings> currentSettings();
    // The current settings as the entry keeps them: a clipboard sync that only the preference
    // turned off for this session keeps the entry's own choice. Null without a protocol connection.
    KSmartPtr<RFBServerSettings> settingsToSave();
    // The settings the next establish starts from (a Reconnect of the record).
    void adoptSettings(RFBServerSettings* settings);
    KSmartPtr<KString> playbackSpeedName();

    // ---- Protocol events, on the main thread; the source is the firing connection.
    // The SSH tunnel's stage: being set up, and its questions.
    void onSSHTunnelEstablishing(VLConnectorSSH* source);
    void onSSHPasswordRequest(VLConnectorSSH* source);
    void onSSHPassphraseRequest(VLConnectorSSH* source);
    void onError(VLRemoteConnection* source, int32_t code);
    // A Mac server's logged-in user: the name and picture go into the connection information.
    void onAppleUserInfo(VLRemoteConnection* source, KString* name, KBitmap* picture);
    // The played recording reached its end: without a viewer the recording was empty.
    void onPlaybackEnded(VLRemoteConnection* source);
    void onAuthResult(VLRemoteConnection* source, int32_t code);
    void onFramebufferProgress(VLRemoteConnection* source, int32_t percent);
    void onFramebufferFetched(VLRemoteConnection* source);
    // Hands the protocol connection's pointer to the viewer.
    void initViewerCursor();
    void onSettingsChanged(VLRemoteConnection* source);
    void onBell(VLRemoteConnection* source);
    // The remote pointer's shape changed: the viewer shows it.
    void onCursorImage(VLRemoteConnection* source, KBitmap* image, int64_t hotspotX, int64_t hotspotY, double scale);
    void onFileClientReady(VLRemoteConnection* source);
    void onFileManagerClosed(MVLFXController* manager);
    void onSecurityTypeRequest(VLRemoteConnection* source, KArray* types);
    void onSessionSelectRequest(VLRemoteConnection* source, KString* info, bool wouldAsk, bool wouldLogin);
    void onSessionSelectFailed(VLRemoteConnection* source);
    void onSessionSelectConfirmed(VLRemoteConnection* source);
    // A server certificate that failed verification, with the verification's reason.
    void onCertificateRequest(VLRemoteConnection* source, KSSLCertificate* certificate, KString* reason);
    // RDP questions: credentials of the server or of its RD Gateway (the values known so far,
    // each may be null), a certificate that could not be verified or that differs from the one
    // accepted before, and the server's logon notices (a result code).
    void onRDPAuthRequest(VLRemoteConnection* source, KString* user, KString* password, KString* domain);
    void onRDPGatewayAuthRequest(VLRemoteConnection* source, KString* user, KString* password, KString* domain);
    void onVLPAuthRequest(VLRemoteConnection* source, KArray* types);
    void onVLPSessionSelectRequest(VLRemoteConnection* source, KArray* sessions);
    void onRDPCertificateRequest(VLRemoteConnection* source, KString* host, KSSLCertificate* certificate, bool changed);
    void onRDPLogonNotice(VLRemoteConnection* source, int32_t code);
    // A dialog of the connection's own appeared (true) or went away (false).
    void onMSRDPDialogVisibility(VLRemoteConnection* source, bool visible);
    // Desktop size questions; the answers go back through the connection's MVLDesktopSize.
    void onCurrentDesktopSizeRequest(VLRemoteConnection* source);
    void onFullscreenSizeRequest(VLRemoteConnection* source, bool isLandscape);
    void onWorkAreaRequest(VLRemoteConnection* source);
    void onDisplayConfigRequest(VLRemoteConnection* source);
    // The session's size for the entry's window: the content size the viewer stored in the
    // entry, at least 420 by 300; 1024 by 768 without one.
    static void storedContentSize(RFBServerSettings* settings, int64_t* width, int64_t* height);
    void viewerFailed(KString* error);
    // Clipboard events; the request lists the wanted types (null: all).
    void onClipboardDataRequested(VLRemoteConnection* source, KObject* request);
    void onClipboardDataSent(VLRemoteConnection* source, KObject* clipboard, int32_t code);
    void onClipboardPromisesReceived(VLRemoteConnection* source, KObject* clipboard);
    void onClipboardDataReceiving(VLRemoteConnection* source);
    void onClipboardDataReceived(VLRemoteConnection* source, KObject* clipboard, int32_t code);

    // Notification observers.
    void onAppSettingsChanged(KNotification* notification);
    void onLocalPasteboardModified(KNotification* notification);

private:
    // The modifier map of the keyboard profile, null without a connection or a profile.
    KSmartPtr<KMutableDictionary> profileModifierMap();
    bool isCurrent(VLRemoteConnection* source) const;
    // A protocol connection is held and its first frame buffer is complete.
    bool isLive() const;
    void bindConnectionCallbacks();
    void bindSSHCallbacks();
    void bindClipboardCallbacks();
    void bindRDPCallbacks();
    // The clipboard operations of whichever protocol connection is held.
    bool hasClipboardOperations() const;
    KSmartPtr<VLClipboard> newClipboard();
    KResult sendClipboardPromises(VLClipboard* clipboard);
    KResult sendClipboardData(VLClipboard* clipboard);
    KResult requestClipboardData(VLClipboard* wanted);
    // The protocol connection's live settings for a setter, or null (nothing to change).
    KSmartPtr<RFBServerSettings> liveSettingsForChange();
    // Whether a server's request for local data may be answered now.
    bool mayAnswerClipboardRequest();

    MVLServerConnectionDelegate* m_delegate;
    KSmartPtr<KObject> m_delegateObject;
    MVLServerConnectionInitDelegate* m_initDelegate;
    KSmartPtr<KObject> m_initDelegateObject;
    // Observed by choice or because the server allows nothing else.
    bool isObserving() const { return m_observeMode || m_observeModeForced; }
    int32_t m_state = kVLServerConnectionIdle;
    KSmartPtr<RFBServerSettings> m_settings;
    KSmartPtr<VLRemoteConnection> m_connection;
    KSmartPtr<SSHServerSettings> m_sshServer;
    bool m_sshServerIsStored = false;
    // The SSH tunnel stage of the protocol connection's connector, null without a tunnel.
    KSmartPtr<VLConnectorSSH> m_sshConnector;
    KSmartPtr<RDGServerSettings> m_rdGateway;
    bool m_rdGatewayIsStored = false;
    uint64_t m_connectionSerial = 0;
    // The registered request adapters that bound the protocol connection's questions.
    std::vector<KSmartPtr<VLSessionRequestAdapter>> m_requestAdapters;
    // The file manager of a live file-transfer connection, once its file client is ready.
    KSmartPtr<MVLFXController> m_fileManager;
    KSmartPtr<KObject> m_connectionInfo;
    KSmartPtr<VLViewerWithActions> m_viewer;
    // The local monitors, asked for on the first display configuration request.
    KSmartPtr<VLDisplayManager> m_displayManager;
    bool m_hasFocus = false;
    // A drag started in the view runs: losing the focus then keeps the buttons held.
    bool m_isDragging = false;
    MVLAppleGestures* m_appleGestures = nullptr;
    MVLRemoteConnectionVLP* m_vlp = nullptr;
    // The last pointer event that went out.
    uint8_t m_lastPointerButtons = 0;
    int64_t m_lastPointerX = 0;
    int64_t m_lastPointerY = 0;
    bool m_observeMode = false;
    bool m_sessionActive = false;
    bool m_wasEstablished = false;
    // The preference turned the entry's clipboard sync off for the current protocol connection.
    bool m_clipboardSyncForcedOff = false;
    bool m_isPlayback = false;
    bool m_playbackEnded = false;
    int32_t m_keyboardMode = 0;
    bool m_observeModeForced = false;
    KSmartPtr<KString> m_keyboardProfileName;
    KSmartPtr<KObject> m_clipboardObject;
    KSmartPtr<KObject> m_controlsObject;
    MVLRecordingControl* m_recordingControl = nullptr;
    MVLPlaybackControl* m_playbackControl = nullptr;
    double m_recordingStartTime = 0;
    KSmartPtr<KString> m_recordingPath;
    MVLClipboardOperations* m_clipboard = nullptr;
    bool m_skipNextPasteboardChange = false;
    // Monotonic seconds of the user's last send; negative: never.
    double m_userSentClipboardAt = -1;
    double m_clipboardPullWindow = 15;
    KSmartPtr<KMutableArray> m_playbackSpeeds;
    int64_t m_playbackSpeedIndex = 2;
    int32_t m_options = 0;
};
