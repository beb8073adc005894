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
// connecting (VLRemoteConnectionVLPPlayback.cpp, VLVUNEConnectionRecording): then the channel openings, closings and
// reconnect markers come from the file, and the modules read their recorded channels.
#pragma once

#include "VLVUNEConnectionFiles.h"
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
    KResult setServerScale(int32_t display, double scale) override;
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
    void setDesktopSize(int64_t width, int64_t height, double desktopScale, double deviceScale) override;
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
    KSmartPtr<VLClipboard> newSessionClipboard() override;
    KResult sendClipboardTypes(VLClipboard* clipboard) override;
    KResult sendClipboardContents(VLClipboard* clipboard) override;
    KResult requestClipboardContents(VLClipboard* wanted) override;
    // The clipboard module while its channel is open and the session is not stopped: its file
    // transfer alerts are answered there.
    KSmartPtr<VLPClipboardClient> clipboardModule() { return usableClipboard(); }
    VLClipboardObserverList& clipboardRequestObservers() override { return m_clipboardRequestObservers; }
    VLClipboardCodeObserverList& clipboardSentResultObservers() override { return m_clipboardSentResultObservers; }
    VLClipboardObserverList& clipboardPromiseObservers() override { return m_clipboardPromiseObservers; }
    VLClipboardEventObserverList& clipboardReceivingObservers() override { return m_clipboardReceivingObservers; }
    VLClipboardCodeObserverList& clipboardReceivedObservers() override { return m_clipboardReceivedObservers; }

    // MVLRecordingControl: records the session into the stream from its next channel openings (a
    // running session is reconnected for it); stopRecording finishes the file.
    KResult beginRecording(KOutputStream* stream) override;
    void stopRecording() override;
    bool isRecording();
    // Told true when the session starts to be written into the recording, false when the
    // recording is finished.
    typedef VLRemoteConnectionObserverList<VLRemoteConnection*, bool> VLRecordingStateObserverList;
    VLRecordingStateObserverList& recordingStateObservers() { return m_recordingStateObservers; }

    // MVLPlaybackControl: startPlayback, before start, makes the connection play the recording in
    // the stream instead of connecting; while it plays, it starts again from the new stream after
    // the reconnection pause.
    bool isPlayback() override;
    KResult startPlayback(KInputStream* stream) override;
    KResult setPlaybackSpeed(int32_t numerator, int32_t denominator) override;
    VLPlaybackEndedObserverList* playbackEndedObservers() override { return &m_playbackEndedObservers; }
    // Seconds of recording time played so far, and the recording's length.
    double playbackPosition();
    double playbackDuration();
    bool isPlaying();
    void pausePlayback();
    void resumePlayback();
    // The played sound's volume (1.0 at first); kept for a sound channel opened later.
    double volume();
    void setVolume(double volume);

    int32_t state();
    // The main display's picture and the frames decoded into it so far.
    KSmartPtr<RFBFramebuffer> mainFrameBuffer() { return m_mainFrameBuffer; }
    uint64_t framesShown() const { return m_framesShown; }
    // The size a display's video is asked for at `scale`, from its physical size and logical
    // width, with scaling on: the main display's width is rounded to an even number.
    static KIntSize scaledVideoSize(int64_t physicalWidth, int64_t physicalHeight, int64_t logicalWidth, double scale,
                                    bool mainDisplay);
    // The further displays open now (all displays shown, the desktop has more than one): their
    // ids, and the frame buffer of one of them (null when it is not open).
    std::vector<uint32_t> furtherDisplayIDs();
    KSmartPtr<RFBFramebuffer> furtherDisplayFrameBuffer(uint32_t displayID);
    // The frames the further displays showed, all together.
    uint64_t furtherFramesShown() const { return m_furtherFramesShown; }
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
    // ---- Displays (VLRemoteConnectionVLPDisplays.cpp).
    struct VideoTarget {
        uint32_t displayID = 0;
        int64_t index = 0;
        KIntRect physical{0, 0, 0, 0};
        KIntRect logical{0, 0, 0, 0};
        int64_t quality = 0;
    };
    // The main video module's display information (on its worker, the module's lock held).
    static KResult displayInfoProblem(const VLPVideoClient::DisplayInfo& info);
    void onDisplayInfo(VLPVideoClient* module, RFBFramebuffer* frameBuffer, const VLPVideoClient::DisplayInfo& info);
    // With the mutex held: the display list, the displays' mode ids and a valid active display
    // into the entry; the display the main video shows, in the size to ask of the server (fewer
    // pixels for a high-density display with scaling on). False without usable display
    // information.
    void publishDisplayModes();
    bool mainVideoTarget(VideoTarget* target);
    // "vlp.qualityLevel" as the video's quality level: 0 smooth (and anything unknown), 1
    // balanced, 2 sharp.
    static int64_t qualityLevel(RFBServerSettings* settings);
    // A further remote display, shown beside the main one while the entry shows all displays
    // (in one view or one window each): its own video channel, frame buffer and layer.
    struct FurtherDisplay {
        uint32_t displayID = 0;
        int64_t index = 0;
        KIntRect physical{0, 0, 0, 0};
        KIntRect logical{0, 0, 0, 0};
        KSmartPtr<VLPVideoClient> video;
        KSmartPtr<RFBFramebuffer> frameBuffer;
        // The frame buffer's layer, and the layer that shows decoded video pictures (H.264).
        KSmartPtr<VLPLayer> layer;
        KSmartPtr<VLPLayer> videoLayer;
        // The recorded channel it plays (-1 live); a played display's id is known once its
        // recorded start of video has been read.
        int64_t recordedChannel = -1;
        bool framed = false;        // its first frame arrived
        bool showsVideo = false;    // its stream is shown by the video layer
        VLPLayer* added = nullptr;  // the one of its layers in the renderer
    };
    // With the mutex held, after new display information or a new choice of display: which
    // further displays the view needs. The connection's thread opens them (openFurtherDisplays):
    // a video module's start takes the transport's lock, which must not come after a module's.
    void planFurtherDisplays();
    // On the connection's thread with the mutex held (let go while modules start and stop).
    void openFurtherDisplays();
    // With the mutex held: the further displays are dropped (their layers leave the renderer);
    // the caller stops the modules with the mutex let go (stopFurtherDisplays).
    std::vector<KSmartPtr<VLPVideoClient>> takeFurtherDisplays();
    static void stopFurtherDisplays(const std::vector<KSmartPtr<VLPVideoClient>>& modules);
    // With the mutex held: the scale last applied to a display, 1.0 for none; a new one by the
    // scale rule, true when the video must start again for it.
    double serverScale(int64_t displayID);
    bool takeServerScale(int32_t displayID, double scale);
    // With the mutex held (let go while the modules start): the main and further displays'
    // video start again at their sizes for the current scales.
    void restartScaledVideo();
    // Applies live settings; restartVideo starts the video again even when they ask for nothing
    // that needs it (a scale taken while they were held back).
    void applySettings(RFBServerSettings* settings, bool restartVideo);
    // Starts the main display's video for the target, with the connection's mutex let go, and tells
    // `input` (when given) the display.
    void startMainVideo(VLPVideoClient* video, RFBFramebuffer* frameBuffer, const VideoTarget& target,
                        VLPInputClient* input = nullptr);
    // The size a further display's video is asked for, with the mutex held.
    KIntSize furtherVideoSize(const FurtherDisplay& display);
    // Playback, with the mutex held (let go while the module starts): a further display on a
    // recorded video channel; its recorded start of video gives its id and place.
    void openPlayedFurtherDisplay(VLPTransportSrc* source, int64_t channel);
    // Gives a further display its frame buffer, its layers (when there is a layer factory) and its
    // video module, whose reports reach the display while it lives.
    void makeFurtherDisplayModule(const std::shared_ptr<FurtherDisplay>& display, MVLPLayerFactory* factory,
                                  VLPRecording* recording);
    void onPlayedStartVideo(const std::shared_ptr<FurtherDisplay>& display, uint32_t displayID);
    // With the mutex held: in playback, all displays are shown in one view once a further
    // display's id is known.
    void layOutPlayedDisplays();
    // A further display's module (on its worker, its lock held).
    void onFurtherDisplayInfo(const std::shared_ptr<FurtherDisplay>& display, VLPVideoClient* module);
    void onFurtherFrame(const std::shared_ptr<FurtherDisplay>& display, bool showsVideo);
    void onFurtherVideoFailed(KResult code, const char* text);
    // With the mutex held: the layers of further displays with a frame go into the renderer.
    void showFurtherLayers();
    // The display the input module must be told (-1: none, or told already), with `started` the
    // input module whose channel has just started (else null) and `shown` the display the main
    // video now shows (else -1). Each input module is told each display once.
    int64_t displayToTell(VLPInputClient* input, VLPInputClient* started, int64_t shown);
    // The application turned hardware video decoders off for its connections.
    bool hardwareDecodingOff() const { return (m_options & VLRemoteConnectionOptionHardwareDecodersOff) != 0; }
    bool hevcOff() const { return (m_options & VLRemoteConnectionOptionHEVCOff) != 0; }
    // A copy of the entry for a video module, taken under the mutex.
    KSmartPtr<RFBServerSettings> videoSettings();
    // The main display's video module on a new channel, or on a recorded one (`recordedChannel`).
    void openMainVideo(VLPTransportSrc* source, VLPTransportDest* destination, int64_t recordedChannel);
    // ---- Playback (VLRemoteConnectionVLPPlayback.cpp), with the mutex held.
    KResult connectPlayback();
    void onRecordedChannelOpen(uint64_t channel, const uint8_t* name, uint64_t length);
    void onRecordedChannelClose(uint64_t channel);
    void onRecordedReconnect();
    void onRecordedEnd();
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
    // On the main video module's worker, for each new stream: a stream narrower than the desktop
    // the video was asked for (scaled down by the server) gives the frame buffer the ratio as its
    // scale and is stretched over the display's area; a stream as wide or wider gives 1 and is
    // shown at its own size. A server that makes its desktop at the viewer's size has a desktop
    // of the stream's size.
    void onVideoFormatChanged(VLPVideoClient* module, RFBFramebuffer* frameBuffer, KMediaType* type);
    // The same for a further display's module, its area being where it lies on the desktop.
    void onFurtherFormatChanged(const std::shared_ptr<FurtherDisplay>& display, VLPVideoClient* module,
                                KMediaType* type);
    // A stream's frame-buffer scale against the width of the area it is shown on.
    static double streamScale(int64_t streamWidth, int64_t areaWidth);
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
    // The main display: its frame buffer (made once, never replaced) and its video channel.
    KSmartPtr<RFBFramebuffer> m_mainFrameBuffer;
    KSmartPtr<VLPVideoClient> m_mainVideo;
    KSmartPtr<VLPInputClient> m_input;
    KSmartPtr<VLPClipboardClient> m_clipboard;
    std::atomic<bool> m_displayInfoSeen{false};
    // The main video module's last display information.
    VLPVideoClient::DisplayInfo m_displayInfo{-1, {0, 0, 0, 0}, {0, 0, 0, 0}, nullptr, false};
    bool m_hasDisplayInfo = false;
    // The desktop is made at the viewer's size (the server accepts one): asked for once, and the
    // size the owner answered (0 until then). While the question is open the main display's
    // video waits (state 6).
    bool m_customDesktopSize = false;
    bool m_desktopSizeRequested = false;
    KIntSize m_customSize{0, 0};
    int32_t m_stateBeforeDesktopSize = 0;
    std::vector<std::shared_ptr<FurtherDisplay>> m_furtherDisplays;
    std::vector<FurtherDisplay> m_wantedFurther;
    bool m_furtherChanged = false;
    // All displays are shown (with further displays open): where the main one lies on the
    // desktop, and whether they share one view.
    bool m_allDisplays = false;
    bool m_allDisplaysMerged = true;
    KIntRect m_mainDisplayRect{0, 0, 0, 0};
    // The width in points of the desktop the main display's video was last asked for: a stream
    // of fewer pixels than that (a scaled one) sets the frame buffer's scale.
    std::atomic<int64_t> m_mainDesktopWidth{0};
    std::atomic<int64_t> m_mainDesktopHeight{0};
    // The size the main display is shown at when it is shown alone (the renderer's desktop):
    // zero until its first stream, then set by each new stream's format.
    KIntSize m_mainShownSize{0, 0};
    std::atomic<uint64_t> m_furtherFramesShown{0};
    // Display id -> the scale last applied, and the scales asked for during a reconnection;
    // the thread starts the video again at the new scale when the reconnection ends.
    std::map<int64_t, double> m_serverScales;
    std::map<int64_t, double> m_pendingScales;
    bool m_scaleRestart = false;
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
    // Under their own lock, taken after any module's and never while another is taken: the
    // display the main video shows (-1 before one is chosen), the input module whose channel
    // started last, and the one told which display, with the display it was told.
    std::mutex m_displayTellLock;
    int64_t m_shownDisplayID = -1;
    VLPInputClient* m_inputStarted = nullptr;
    VLPInputClient* m_displayToldTo = nullptr;
    int64_t m_displayToldID = -1;
    // The file channel of a file-transfer session.
    friend class VLVUNEConnectionFiles;
    VLVUNEConnectionFiles m_filesPart{*this};
    // The last pointer position sent, for the motion of the next one.
    int64_t m_lastPointerX = 0;
    int64_t m_lastPointerY = 0;
    // Every keysym whose press was sent; a release of any other is not sent.
    std::vector<uint16_t> m_pressedKeysyms;
    KSmartPtr<VLPLayer> m_mainLayer;
    KSmartPtr<VLPLayer> m_mainVideoLayer;
    // Whether the main display's stream is shown through the video layer (set by the module's
    // worker, read under this connection's mutex).
    std::atomic<bool> m_showsVideo{false};
    bool m_shownAsVideo = false;
    bool m_firstFrameShown = false;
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
    // The recording to play; its presence makes the connection a player.
    KSmartPtr<KInputStream> m_playbackSource;
    // A recording to play from its start in place of the one playing.
    KSmartPtr<KInputStream> m_pendingPlaybackSource;
    double m_playbackDuration = 0;
    int64_t m_playbackNumerator = 1;
    double m_volume = 1.0;
    int64_t m_playbackDenominator = 1;
    // The channels of the played modules (read without taking the modules' locks).
    int64_t m_playedVideoChannel = -1;
    int64_t m_playedSoundChannel = -1;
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
