// The VUNE protocol connection: one session of a VUNE server entry, from the first socket to the
// started multichannel session. Its thread "VLP" opens the network path (direct TCP here; KUDP
// and the cloud route come with their transports), runs the handshake client over a transport
// source and destination, answers the authentication question from the entry, a common
// credential or the user, lets the user choose among several remote sessions, and reports its
// states, its authentication result and its terminal error through the base's observer lists.
//
// Threads and locks: the base's recursive mutex guards the connection; the thread holds it
// except while connecting, reading and waiting. Answers of the owner (credentials, session)
// store what they must under it and reach the handshake client after letting it go, so the
// client's lock is never taken while the connection's is held by another thread.
//
// The connection also records its session into a recording file and plays such a file instead of
// connecting (VLVUNEConnectionRecording, VLVUNEConnectionPlayback): then the channel openings,
// closings and reconnect markers come from the file, and the modules read their recorded
// channels. Its remote displays are VLVUNEConnectionDisplays.
#pragma once

#include "VLRemoteDisplay.h"
#include "VLVUNEConnectionDisplays.h"
#include "VLVUNEConnectionFiles.h"
#include "VLVUNEConnectionPlayback.h"
#include "VLVUNEConnectionRecording.h"
#include "clipboard/VLPClipboardClient.h"
#include "display/VLPVideoClient.h"
#include "files/VLPFileClient.h"
#include "input/VLPInputClient.h"
#include "session/VLPClientAsync.h"
#include "session/VLPRecording.h"
#include "session/VLPTransportDest.h"
#include "session/VLPTransportSrc.h"
#include "sound/VLPSoundClient.h"

#include "connection/MVLClipboardOperations.h"
#include "connection/MVLDesktopSize.h"
#include "connection/MVLFileManagerConnection.h"
#include "connection/MVLPlaybackControl.h"
#include "connection/MVLPrinting.h"
#include "connection/MVLRecordingControl.h"
#include "connection/MVLRemoteConnectionVLP.h"
#include "connection/MVLScreenLocking.h"
#include "connection/MVLTabletEvents.h"
#include "connection/MVLViewResize.h"
#include "connection/VLPLayer.h"
#include "connection/VLRemoteConnection.h"
#include "core/KCondition.h"
#include "entries/VLPSettings.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class KData;
class MVLPLayerFactory;
class VLPSessionTicker;
class VLRemoteConnector;

K_CLASS_STATICS(VLRemoteConnectionVLP);

class VLRemoteConnectionVLP
    : public KInheritsImplementsN<VLRemoteConnection, VLRemoteConnectionVLP_statics::typeNameVal,
                                  MVLRemoteConnectionVLP, MVLFileManagerConnection, MVLClipboardOperations,
                                  MVLViewResize, MVLDesktopSize, MVLScreenLocking, MVLPrinting, MVLRecordingControl,
                                  MVLPlaybackControl, MVLTabletEvents> {
public:
    enum : int32_t {
        stateCreated = 0,
        stateConnecting = 1,
        stateClientStarted = 2,
        stateChannelsStarted = 5,
        stateWaitDesktopSize = 6,
        stateWaitAuth = 7,
        stateWaitFirstFrame = 8,
        stateValidating = 9,
        stateWaitNextFrame = 11,
        statePlaying = 12,
    };
    static constexpr int32_t kSessionKindScreen = 101;
    static constexpr int32_t kSessionKindFiles = 102;
    // Wrong credentials are asked for again on a new connection this many times in all.
    static constexpr int32_t kMaximumAuthAttempts = 3;
    // A broken session is reconnected at most this many times in a row; the failure after the
    // last one ends it.
    static constexpr int32_t kMaximumReconnects = 20;
    // A reconnected session that fails again with the same code this soon after its first
    // picture did not recover: the count goes on instead of starting again.
    static constexpr double kRepeatedFaultWindow = 10.0;
    // The pause before a new connection, and how long a reconnection may take before a new one
    // replaces it.
    static constexpr double kReconnectPause = 2.0;
    static constexpr double kReconnectLimit = 30.0;
    // How often the session's idle limit (and the connection reporter) is looked at, on the main
    // thread, from the session's start.
    static constexpr double kPeriodicCheckInterval = 3.0;

    VLRemoteConnectionVLP();
    ~VLRemoteConnectionVLP() override;

    KResult sendKeyEvent(uint32_t keysym, bool down, uint16_t keyboardType, uint16_t keyCode) override;
    bool isCancelled() override;
    void removeAllObservers() override;
    bool supportsSettings(RFBServerSettings* settings) override;
    void cancel() override;
    KResult start() override;
    KResult continueWithInit() override;
    void pause() override;
    void resume() override;
    // Takes the entry's changed settings while the session runs: clipboard sync, keyboard mode,
    // quality, display and display modes, scaling, the cursor flags and sound. During a
    // reconnection the newest settings wait until the session is back.
    void applyLiveSettings(RFBServerSettings* settings) override;
    void setRenderer(MVLPRenderer* renderer) override;
    KSmartPtr<RFBServerSettings> settings() override;
    KResult sendPointerEvent(uint8_t buttons, int64_t x, int64_t y, bool move) override;
    KResult sendScrollEvent(int64_t x, int64_t y, bool continuous, float dx, float dy) override;
    KResult sendString(KString* text, int32_t, int32_t) override;
    KResult sendXKeysym(uint16_t keysym, KObject* object, bool down, int32_t argument) override;
    KResult sendShortcut(KString* name, KString* layout) override;
    // A Mac's shortcuts and modifiers for a server on macOS, a PC's for every other one.
    bool usesWindowsKeymap() override;
    // MVLTabletEvents: pen input for the remote desktop, in its coordinates: -1 before the
    // session shows its first frame or without an input channel, else the input channel's
    // result. supportsTabletPoint: the input channel has started and the server takes pen points.
    KResult sendTabletPoint(const VLPTabletPoint& point) override;
    KResult sendTabletProximity(const VLPTabletProximity& proximity) override;
    bool supportsTabletPoint() override;
    KSmartPtr<KObject> lastError() override;
    // The scale the viewer shows a display at (1.0 unless set): with "vlp.enableScaling" on, a
    // display whose pixels the view shrinks is streamed smaller. A small step down (less than
    // 0.2) is ignored; during a reconnection the scale waits for its end.
    KResult setServerScale(int32_t display, double scale) override { return m_displays.setServerScale(display, scale); }
    // The session's traffic, transport, round-trip time, main display's video and sound, once
    // the first frame was validated; null before.
    KSmartPtr<KDictionary> connectionInfo() override;
    bool isObserveOnly() override;
    bool supportsHorizontalScroll() override;
    bool supportsSmoothScroll() override;
    // False while the input is limited.
    bool canInjectInput() override;
    // The server lists feature 0 in its information (it takes no input), or its input
    // capabilities refuse input from this client.
    bool isInputLimited();
    // The input capabilities' permission once the input channel has started; true before.
    bool inputServerCapsFlag();

    // MVLRemoteConnectionVLP
    void setAuthCredentials(VLPClientAuthCredentials* credentials) override;
    void selectSession(KString* sessionID) override;
    void setObserveMode(bool observe) override;
    bool takesFineWheelDeltas() override;
    VLVLPArrayObserverList& authTypeRequestObservers() override { return m_authTypeRequestObservers; }
    VLVLPArrayObserverList& sessionSelectRequestObservers() override { return m_sessionSelectRequestObservers; }

    // MVLDesktopSize: a server that makes its desktop at the viewer's size asks the owner for it
    // (the current-size list) once the main display's information arrives; the transport waits
    // until setDesktopSize answers, which sets the renderer's desktop and starts the main
    // display's video at that size. The work area and display configuration are not used.
    void setDesktopSize(int64_t width, int64_t height, double desktopScale, double deviceScale) override {
        m_displays.setDesktopSize(width, height, desktopScale, deviceScale);
    }
    void setWorkArea(const KIntRect&) override {}
    void setDisplayConfiguration(KObject*) override {}
    VLDesktopSizeObserverList& autofitSizeRequestObservers() override { return m_autofitSizeRequestObservers; }
    VLFullscreenSizeObserverList& fullscreenSizeRequestObservers() override { return m_fullscreenSizeRequestObservers; }
    VLDesktopSizeObserverList& workAreaRequestObservers() override { return m_workAreaRequestObservers; }
    VLDesktopSizeObserverList& monitorLayoutRequestObservers() override { return m_monitorLayoutRequestObservers; }

    // MVLViewResize: a server that says its view is resizeable takes the viewer's size as its
    // desktop's while the session plays; a proposed size is only logged.
    bool isViewResizeSupported() override;
    void proposeViewSize(int64_t width, int64_t height) override;
    void setViewSize(int64_t width, int64_t height) override;

    // MVLScreenLocking: a server whose video channel lists the lock feature locks and unlocks its
    // screen on request. A request before the video channel exists waits for the main display's
    // next first frame and goes out then if the server has said meanwhile that it takes one.
    // isScreenLockStateKnown: no request is waiting for the server's answer.
    bool isScreenLockingSupported() override;
    bool isScreenLockStateKnown() override;
    bool isScreenLockChangeAvailable() { return isScreenLockStateKnown(); }
    KResult setScreenLocked(bool locked, KString* message) override;
    bool isScreenLocked() override;
    VLScreenLockObserverList& screenLockObservers() override { return m_screenLockObservers; }

    // MVLPrinting: no printer channel is opened, so the list is never performed.
    VLPrinterJobObserverList& printerJobObservers() override { return m_printerJobObservers; }

    // MVLClipboardOperations: the session's clipboard channel. Operations answer -1 until the
    // channel is open; promises go out only with the entry's automatic sync on (else 0).
    KSmartPtr<VLClipboard> newClipboard() override;
    KResult sendClipboardPromises(VLClipboard* clipboard) override;
    KResult sendClipboardData(VLClipboard* clipboard) override;
    KResult requestClipboardData(VLClipboard* wanted) override;
    // The clipboard module while its channel is open and the session is not stopped: its file
    // transfer alerts are answered there.
    KSmartPtr<VLPClipboardClient> clipboardModule() { return usableClipboard(); }
    VLClipboardObserverList& clipboardRequestObservers() override { return m_clipboardRequestObservers; }
    VLClipboardCodeObserverList& clipboardSentResultObservers() override { return m_clipboardSentResultObservers; }
    VLClipboardObserverList& clipboardPromiseObservers() override { return m_clipboardPromiseObservers; }
    VLClipboardEventObserverList& clipboardReceivingObservers() override { return m_clipboardReceivingObservers; }
    VLClipboardCodeObserverList& clipboardReceivedObservers() override { return m_clipboardReceivedObservers; }

    // MVLRecordingControl: records the session into the stream from its next channel openings (a
    // running session is reconnected for it); finishRecording finishes the file.
    KResult startRecording(KOutputStream* stream) override;
    void finishRecording() override;
    bool isRecording();
    // Told true when the session starts to be written into the recording, false when the
    // recording is finished.
    typedef VLRemoteConnectionObserverList<VLRemoteConnection*, bool> VLRecordingStateObserverList;
    VLRecordingStateObserverList& recordingStateObservers() { return m_recordingStateObservers; }

    // MVLPlaybackControl: restartPlayback, before start, makes the connection play the recording in
    // the stream instead of connecting; while it plays, it starts again from the new stream after
    // the reconnection pause.
    bool isPlayback() override { return m_playback.isPlayback(); }
    KResult restartPlayback(KInputStream* stream) override { return m_playback.start(stream); }
    KResult setPlaybackSpeed(int32_t numerator, int32_t denominator) override {
        return m_playback.setSpeed(numerator, denominator);
    }
    VLPlaybackEndedObserverList* playbackEndedObservers() override { return &m_playbackEndedObservers; }
    // Seconds of recording time played so far, and the recording's length.
    double playbackPosition() override { return m_playback.position(); }
    double playbackDuration() override { return m_playback.duration(); }
    bool isPlaying() override { return m_playback.isPlaying(); }
    void pausePlayback() override { m_playback.pause(); }
    void resumePlayback() override { m_playback.resume(); }
    // The played sound's volume (1.0 at first); kept for a sound channel opened later.
    double volume() override { return m_playback.volume(); }
    void setVolume(double volume) override { m_playback.setVolume(volume); }

    int32_t state();
    // The main display's picture and the frames decoded into it so far.
    KSmartPtr<RFBFramebuffer> mainFrameBuffer() { return m_mainDisplay->frameBuffer; }
    uint64_t framesShown() const { return m_framesShown; }
    // The size a display's video is asked for at `scale`, from its physical size and logical
    // width, with scaling on: the main display's width is rounded to an even number.
    static KIntSize scaledVideoSize(int64_t physicalWidth, int64_t physicalHeight, int64_t logicalWidth, double scale,
                                    bool mainDisplay) {
        return VLVUNEConnectionDisplays::scaledVideoSize(physicalWidth, physicalHeight, logicalWidth, scale,
                                                         mainDisplay);
    }
    // The further displays open now (all displays shown, the desktop has more than one): their
    // ids, and the frame buffer of one of them (null when it is not open).
    std::vector<uint32_t> furtherDisplayIDs() { return m_displays.furtherDisplayIDs(); }
    KSmartPtr<RFBFramebuffer> furtherDisplayFrameBuffer(uint32_t displayID) {
        return m_displays.furtherDisplayFrameBuffer(displayID);
    }
    // The session's remote displays: the main one, and the further ones open now.
    KSmartPtr<VLRemoteDisplay> mainDisplay() const { return m_mainDisplay; }
    std::vector<KSmartPtr<VLRemoteDisplay>> furtherRemoteDisplays() { return m_displays.furtherRemoteDisplays(); }
    // The frames the further displays showed, all together.
    uint64_t furtherFramesShown() const { return m_displays.furtherFramesShown(); }
    // The input channel has started, or failed (the session then goes on without input).
    bool isInputReady() const { return m_inputReady; }
    // The session's input module, or null.
    KSmartPtr<VLPInputClient> inputClient();
    KSmartPtr<VLPSoundClient> soundClient();
    bool isStopped();
    // A reconnection runs (from the failure until the main display's next first frame).
    bool isReconnecting();
    // Reconnections since the last one that finished.
    int32_t reconnectCount();
    // The pause before each new connection of a full reconnection (and before a restarted
    // playback opens), kReconnectPause unless set; a negative value counts as none. A cancel
    // ends the pause early.
    void setReconnectPause(double seconds);
    double reconnectPause();
    // What the reconnection that runs is for, for the will-reconnect observers to show ("Changing
    // session...", "Starting recording...", "Restarting playback...", translated); null for a
    // broken connection. Set before they are told, kept until the reconnection finishes.
    KSmartPtr<KString> reconnectMessage() override;
    // The thread has ended.
    bool isFinished();
    // The handshake client of the live session, or null.
    KSmartPtr<VLPClientAsyncImpl> client();
    // The file channel's client of a file-transfer session once it has started, or null.
    KSmartPtr<VLPFileClient> fileClient();
    KSmartPtr<MVLFXController> makeFileManager(MVLFXWindowController* window) override;

private:
    friend class VLPSessionTicker;
    void threadMain();
    // With the mutex held: schedules the periodic check once, when the session first starts.
    void startPeriodicCheck();
    // On the main thread: the reporter's periodic call, and the idle limit, which ends (fails and
    // cancels) a session that is not paused and has had no input for longer than the limit.
    void periodicCheck();
    KResult connect();
    KResult openTransport(KSmartPtr<VLPClientAsyncImpl>* client);
    // The cloud route: the connector's gateway path, whose key serves the session.
    KResult openCloudTransport(KSmartPtr<VLPClientAsyncImpl>* client);
    // A new client over the connected connector's streams, `streamKey` (may be null) its
    // stream key; called with the mutex held.
    KResult clientOverConnector(VLRemoteConnector* connector, KData* streamKey, KSmartPtr<VLPClientAsyncImpl>* client);
    void setState(int32_t state);
    void onAuthTypesRequested(KArray* offered);
    void onSessionSelectRequested(KArray* sessions);
    void onAuthFailed(int32_t code, KString* text);
    void onClientStarted();
    // On the connection's thread with the mutex held: the main display's information has come
    // and the input and clipboard channels have started or given up; the session moves on to
    // the desktop size or the authentication-complete report.
    bool channelsReady();
    void onChannelsStarted();
    // With the mutex held: the authentication is reported to the owner once; a later session
    // (a reconnection) goes on to its first frame at once.
    void sendAuthComplete();
    void onClientError(KResult code);
    void answer(int32_t type, KString* username, KString* password, KObject* token, bool remember);
    void failWith(KResult code, const char* text);
    // Ends the session or reconnects it after a failure, on the thread with the mutex held. True
    // when a reconnection started; *next is then the result of its new connect.
    bool handleFailure(KResult code, KResult* next);
    bool mayReconnect(KResult code);
    KResult reconnect(bool force, KString* message = nullptr);
    void finishReconnect();
    // Lets go of the session's client, source and destination, with the mutex held.
    void endSession();
    void openChannels();
    // Applies live settings (VLRemoteConnectionVLPSettings.cpp); restartVideo starts the video
    // again even when they ask for nothing that needs it (a scale taken while they were held back).
    void applySettings(RFBServerSettings* settings, bool restartVideo);
    // The application turned hardware video decoders off for its connections.
    bool hardwareDecodingOff() const { return (m_options & VLRemoteConnectionOptionHardwareDecodersOff) != 0; }
    bool hevcOff() const { return (m_options & VLRemoteConnectionOptionHEVCOff) != 0; }
    // A copy of the entry for a video module, taken under the mutex.
    KSmartPtr<RFBServerSettings> videoSettings();
    // The main display's video module on a new channel, or on a recorded one (`recordedChannel`).
    void openMainVideo(VLPTransportSrc* source, VLPTransportDest* destination, int64_t recordedChannel);
    // A frame of the main display arrived (on the video worker, whose lock comes first): whether
    // the worker goes on to its next message now.
    bool onMainFrame();
    // The main video module's pointer, view and lock reports (on its worker, its lock held).
    void onCursorImage(VLPVideoClient* module, KBitmap* image, int64_t hotSpotX, int64_t hotSpotY, double scale);
    void onCursorLocation(VLPVideoClient* module, double x, double y);
    void onCursorVisibility(VLPVideoClient* module, bool visible);
    void onViewResizeable(VLPVideoClient* module, bool resizeable);
    void onLockScreenStatus(VLPVideoClient* module, bool locked, bool available);
    // With the mutex held: the server OS's arrow as the pointer until the server sends its own,
    // without telling the observers.
    void installDefaultCursor(bool macOS);
    // On the main display's first frame, with the mutex held: a lock request made before the
    // video channel existed is sent when the server has said it takes one.
    void applyPendingScreenLock();
    void showMainLayer();
    // The displays' frame-buffer layers stay on screen while the session reconnects, and go at
    // the next first frame (the new modules bring their own). Mutex held.
    void saveLayers();
    void dropSavedLayers();
    bool isSavedLayer(VLPLayer* layer) const;
    // The channel modules of a session: the main display's, the input's, the clipboard's, the
    // sound's and the further displays'.
    struct ChannelModules {
        KSmartPtr<VLPVideoClient> video;
        KSmartPtr<VLPInputClient> input;
        KSmartPtr<VLPClipboardClient> clipboard;
        KSmartPtr<VLPSoundClient> sound;
        std::vector<KSmartPtr<VLPVideoClient>> further;
        // Stops them; called without the mutex.
        void stop() const;
    };
    // With the mutex held: takes the channel modules from the connection, which holds none after.
    ChannelModules takeChannelModules();
    // Stops and lets go of the channel modules; called without the mutex.
    static void stopChannels(VLPVideoClient* video, VLPInputClient* input, VLPClipboardClient* clipboard,
                             VLPSoundClient* sound);
    void openSound(VLPTransportSrc* source, VLPTransportDest* destination, int64_t recordedChannel = -1);
    void openClipboard(VLPTransportSrc* source, VLPTransportDest* destination);
    void onClipboardServerCaps(VLPClipboardClient* module, KDictionary* caps);
    // The clipboard module while its channel is open and the session is not stopped.
    KSmartPtr<VLPClipboardClient> usableClipboard();
    // Hands the session's renderer to the clipboard module for its alerts; without the mutex.
    void attachClipboardToRenderer();
    void openInput(VLPTransportSrc* source, VLPTransportDest* destination);
    // The file channel of a file-transfer session's start report (VLVUNEConnectionFiles).
    void onFilesStarted(MVLPFileClient* files) { m_filesPart.onStarted(files); }
    // The input module when the session is past waiting for its first frame, else null; takes
    // the input as activity.
    KSmartPtr<VLPInputClient> inputForSending();
    // Keeps the pointer where the user put it and, while recording, writes it into the file on
    // the main display's channel, so that playback moves the pointer as the user did.
    void notePointerPosition(int64_t x, int64_t y);

    VLVLPArrayObserverList m_authTypeRequestObservers;
    VLVLPArrayObserverList m_sessionSelectRequestObservers;
    VLDesktopSizeObserverList m_autofitSizeRequestObservers{m_mutex};
    VLFullscreenSizeObserverList m_fullscreenSizeRequestObservers{m_mutex};
    VLDesktopSizeObserverList m_workAreaRequestObservers{m_mutex};
    VLDesktopSizeObserverList m_monitorLayoutRequestObservers{m_mutex};
    VLClipboardObserverList m_clipboardRequestObservers;
    VLClipboardCodeObserverList m_clipboardSentResultObservers;
    VLClipboardObserverList m_clipboardPromiseObservers;
    VLClipboardEventObserverList m_clipboardReceivingObservers;
    VLClipboardCodeObserverList m_clipboardReceivedObservers;
    int32_t m_state;
    bool m_stopped;
    bool m_finished;
    bool m_reconnecting;
    int32_t m_reconnectCount = 0;
    // The code the current series of reconnections began with, and when (monotonic microseconds)
    // the last reconnection showed its first picture; 0 while none did.
    KResult m_reconnectCode = 0;
    int64_t m_reconnectRecovered = 0;
    // The count of that series, taken up again when its fault repeats.
    int32_t m_recoveredReconnects = 0;
    // Monotonic microseconds when the current reconnection began.
    int64_t m_reconnectStart = 0;
    double m_reconnectPause = kReconnectPause;
    KSmartPtr<KString> m_reconnectMessage;
    bool m_layersSaved = false;
    std::vector<KSmartPtr<KObject>> m_savedLayers;
    bool m_observeMode;
    bool m_preAuthNotified;
    bool m_pendingError;
    KResult m_pendingErrorCode;
    bool m_errorReported;
    bool m_serverFeatureHasZero;
    bool m_retryAuth;
    int32_t m_authAttempts;
    KSmartPtr<VLPClientAsyncImpl> m_client;
    // The main display: made with its frame buffer once, neither is ever replaced; its video
    // channel comes and goes with the sessions.
    KSmartPtr<VLRemoteDisplay> m_mainDisplay;
    KSmartPtr<VLPInputClient> m_input;
    KSmartPtr<VLPClipboardClient> m_clipboard;
    std::atomic<bool> m_displayInfoSeen{false};
    KSmartPtr<VLPSoundClient> m_sound;
    // Live settings that arrived during a reconnection; the thread applies them once it is over.
    KSmartPtr<VLPSettings> m_pendingSettings;
    // The clipboard server's own word on sending and asking by hand, before automatic sync
    // overrides it.
    bool m_getSetAvailable = false;
    std::atomic<bool> m_clipboardUsable{false};
    std::atomic<bool> m_inputReady{false};
    // The input channel's capabilities came (on the transport's reader, under the channel's
    // lock): the session's thread tells the settings observers once it holds its own.
    std::atomic<bool> m_inputCapabilitiesArrived{false};
    // The clipboard channel opened or failed (or is not opened at all).
    std::atomic<bool> m_clipboardDone{false};
    // The main display's video starts on the connection's thread, where no module's lock is held.
    bool m_mainVideoStartPending = false;
    // The remote displays: their information, layout and selection, the further displays.
    friend class VLVUNEConnectionDisplays;
    VLVUNEConnectionDisplays m_displays{*this};
    // The file channel of a file-transfer session.
    friend class VLVUNEConnectionFiles;
    VLVUNEConnectionFiles m_filesPart{*this};
    // Every keysym whose press was sent; a release of any other is not sent.
    std::vector<uint16_t> m_pressedKeysyms;
    KSmartPtr<VLPLayer> m_mainLayer;
    KSmartPtr<VLPLayer> m_mainVideoLayer;
    // Whether the main display's stream is shown through the video layer (set by the module's
    // worker, read under this connection's mutex).
    std::atomic<bool> m_showsVideo{false};
    bool m_shownAsVideo = false;
    std::atomic<uint64_t> m_framesShown{0};
    KSmartPtr<VLPTransportSrc> m_transportSource;
    KSmartPtr<VLPTransportDest> m_transportDestination;
    KSmartPtr<KObject> m_socketObject;
    KSmartPtr<VLPSettings> m_vlpSettings;
    KSmartPtr<KData> m_sessionToken;
    KSmartPtr<KObject> m_lastError;
    KSmartPtr<KCondition> m_condition;
    // Runs the periodic check from its main-thread timer until cancel detaches it.
    KSmartPtr<VLPSessionTicker> m_ticker;

    // The recording of the live session.
    friend class VLVUNEConnectionRecording;
    VLVUNEConnectionRecording m_recordingPart{*this};
    // The recording played instead of a live session, and its controls.
    friend class VLVUNEConnectionPlayback;
    VLVUNEConnectionPlayback m_playback{*this};
    VLPlaybackEndedObserverList m_playbackEndedObservers;
    VLScreenLockObserverList m_screenLockObservers{m_mutex};
    VLRecordingStateObserverList m_recordingStateObservers{m_mutex};
    VLPrinterJobObserverList m_printerJobObservers{m_mutex};
    // The main video module's last word on taking the viewer's size.
    bool m_viewResizeable = false;
    // The view's size asked for before the session played, sent once it does (0 x 0: none).
    KIntSize m_pendingViewSize{0, 0};
    // The last view size asked for: a reconnected session's server is asked for it again.
    KIntSize m_requestedViewSize{0, 0};
    // The server takes a lock or unlock request now; a request waits for the video channel; the
    // lock state (the wanted one while a request waits), and the text of the last request.
    bool m_lockChangeAvailable = true;
    bool m_lockRequestPending = false;
    bool m_locked = false;
    KSmartPtr<KString> m_lockMessage;
};
