// The remote displays of a VUNE session, owned by its VLRemoteConnectionVLP: the main video
// channel's display information, the display list and modes it publishes into the entry, the
// display the main video shows and the size it is asked for (the server scales), the desktop the
// owner chooses for a server that makes it at the viewer's size, and the further displays shown
// beside the main one, each with its own video channel, frame buffer and layers.
//
// It keeps its state under the connection's mutex, as the rest of the connection does; a video
// module's lock and the transport's come before that mutex, and the renderer's after it. The
// video modules' reports reach it on their workers with their own locks held; it starts and stops
// modules with the mutex let go.
#pragma once

#include "VLRemoteDisplay.h"
#include "display/VLPVideoClient.h"
#include "input/VLPInputClient.h"
#include "session/VLPRecording.h"
#include "session/VLPTransportDest.h"
#include "session/VLPTransportSrc.h"

#include "connection/VLPLayer.h"
#include "core/KObject.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class KMediaType;
class MVLPLayerFactory;
class RFBFramebuffer;
class RFBServerSettings;
class VLRemoteConnectionVLP;

class VLVUNEConnectionDisplays {
public:
    explicit VLVUNEConnectionDisplays(VLRemoteConnectionVLP& connection) : m_connection(connection) {}
    VLVUNEConnectionDisplays(const VLVUNEConnectionDisplays&) = delete;
    VLVUNEConnectionDisplays& operator=(const VLVUNEConnectionDisplays&) = delete;

    // The display a video is started for: its id, its place in the display list, its areas and
    // the quality level.
    struct VideoTarget {
        uint32_t displayID = 0;
        int64_t index = 0;
        KIntRect physical{0, 0, 0, 0};
        KIntRect logical{0, 0, 0, 0};
        int64_t quality = 0;
    };
    // A further remote display, shown beside the main one while the entry shows all displays
    // (in one view or one window each): its own video channel, frame buffer and layer.
    struct FurtherDisplay {
        // The display itself: its id, frame buffer, video module and progress (its first frame
        // shown and the like).
        KSmartPtr<VLRemoteDisplay> remote = kNew<VLRemoteDisplay>();
        int64_t index = 0;
        KIntRect physical{0, 0, 0, 0};
        KIntRect logical{0, 0, 0, 0};
        // The frame buffer's layer, and the layer that shows decoded video pictures (H.264).
        KSmartPtr<VLPLayer> layer;
        KSmartPtr<VLPLayer> videoLayer;
        // The recorded channel it plays (-1 live); a played display's id is known once its
        // recorded start of video has been read.
        int64_t recordedChannel = -1;
        bool showsVideo = false;    // its stream is shown by the video layer
        VLPLayer* added = nullptr;  // the one of its layers in the renderer
    };

    // "vlp.qualityLevel" as the video's quality level: 0 smooth (and anything unknown), 1
    // balanced, 2 sharp.
    static int64_t qualityLevel(RFBServerSettings* settings);
    // The size a display's video is asked for at `scale`, from its physical size and logical
    // width, with scaling on: the main display's width is rounded to an even number.
    static KIntSize scaledVideoSize(int64_t physicalWidth, int64_t physicalHeight, int64_t logicalWidth, double scale,
                                    bool mainDisplay);

    // ---- The main display.
    // The main video module's display information and new stream formats (on its worker, the
    // module's lock held).
    void onDisplayInfo(VLPVideoClient* module, RFBFramebuffer* frameBuffer, const VLPVideoClient::DisplayInfo& info);
    void onVideoFormatChanged(VLPVideoClient* module, RFBFramebuffer* frameBuffer, KMediaType* type);
    // With the mutex held: the display list, the displays' mode ids and a valid active display
    // into the entry.
    void publishDisplayModes();
    // With the mutex held: the display the main video shows, in the size to ask of the server
    // (fewer pixels for a high-density display with scaling on). False without usable display
    // information.
    bool mainVideoTarget(VideoTarget* target);
    // Starts the main display's video for the target, with the connection's mutex let go, and tells
    // `input` (when given) the display.
    void startMainVideo(VLPVideoClient* video, RFBFramebuffer* frameBuffer, const VideoTarget& target,
                        VLPInputClient* input = nullptr);
    // The display the input module must be told (-1: none, or told already), with `started` the
    // input module whose channel has just started (else null) and `shown` the display the main
    // video now shows (else -1). Each input module is told each display once.
    int64_t displayToTell(VLPInputClient* input, VLPInputClient* started, int64_t shown);
    // The display the main video shows (-1 before one is chosen), for the log.
    int64_t shownDisplayID() const { return m_shownDisplayID; }
    // MVLDesktopSize's answer: the desktop's size for a server that makes it at the viewer's.
    void setDesktopSize(int64_t width, int64_t height, double desktopScale, double deviceScale);
    // With the mutex held: a new session's server may make its desktop at another size, and the
    // owner is asked again.
    void forgetDesktopSize();
    // With the mutex held, once the channels have started: a server that makes its desktop at the
    // viewer's size gets the owner asked for it (state 6); false when nothing is asked.
    bool requestDesktopSize();
    // On the connection's thread with the mutex held (let go while the module starts): the main
    // display's video starts for the current display information.
    void startMainVideoOnThread();
    // With the mutex held: a new session's display information is awaited.
    void forgetDisplayInfo() { m_sessionInfoReceived = false; }
    bool sessionInfoReceived() const { return m_sessionInfoReceived; }

    // ---- What the view shows, with the mutex held.
    bool hasDisplayInfo() const { return m_hasDisplayInfo; }
    // The main video module's last display information.
    const VLPVideoClient::DisplayInfo& displayInfo() const { return m_displayInfo; }
    // All displays are shown (with further displays open): where the main one lies on the
    // desktop, and whether they share one view.
    bool allDisplays() const { return m_allDisplays; }
    bool allDisplaysMerged() const { return m_allDisplaysMerged; }
    KIntRect mainDisplayRect() const { return m_mainDisplayRect; }
    // The size the main display is shown at when it is shown alone (the renderer's desktop):
    // zero until its first stream, then set by each new stream's format.
    KIntSize mainShownSize() const { return m_mainShownSize; }

    // ---- Server scales.
    // MVLViewResize's scale of a display (takes the mutex).
    KResult setServerScale(int32_t display, double scale);
    // With the mutex held, as a reconnection ends: the scales asked for meanwhile are taken; true
    // when the video must start again for them.
    bool takePostponedScales();
    // With the mutex held: the video waits to start again at new scales; asking clears it.
    bool scaleRestartPending() const { return m_scaleRestart; }
    bool takeScaleRestart();
    // With the mutex held (let go while the modules start): the main and further displays'
    // video start again at their sizes for the current scales.
    void restartScaledVideo();

    // ---- Further displays.
    // With the mutex held, after new display information or a new choice of display: which
    // further displays the view needs. The connection's thread opens them (openFurtherDisplays):
    // a video module's start takes the transport's lock, which must not come after a module's.
    void planFurtherDisplays();
    bool furtherDisplaysChanged() const { return m_furtherChanged; }
    // On the connection's thread with the mutex held (let go while modules start and stop).
    void openFurtherDisplays();
    // With the mutex held: the further displays are dropped (their layers leave the renderer)
    // and none waits to be opened; the caller stops the modules with the mutex let go
    // (stopFurtherDisplays).
    std::vector<KSmartPtr<VLPVideoClient>> takeFurtherDisplays();
    static void stopFurtherDisplays(const std::vector<KSmartPtr<VLPVideoClient>>& modules);
    // With the mutex held: the further displays open now.
    const std::vector<std::shared_ptr<FurtherDisplay>>& furtherDisplays() const { return m_furtherDisplays; }
    // With the mutex held: the layers of further displays with a frame go into the renderer.
    void showFurtherLayers();
    // The further displays' ids, and the frame buffer of one of them (null when it is not open);
    // these take the mutex.
    std::vector<uint32_t> furtherDisplayIDs();
    std::vector<KSmartPtr<VLRemoteDisplay>> furtherRemoteDisplays();
    KSmartPtr<RFBFramebuffer> furtherDisplayFrameBuffer(uint32_t displayID);
    uint64_t furtherFramesShown() const { return m_furtherFramesShown; }

    // ---- Playback, with the mutex held.
    // A further display on a recorded video channel (the mutex let go while the module starts);
    // its recorded start of video gives its id and place.
    void openPlayedFurtherDisplay(VLPTransportSrc* source, int64_t channel);
    // The further display on a recorded channel that closed leaves the view; its module, for the
    // caller to stop with the mutex let go (null when no further display plays that channel).
    KSmartPtr<VLPVideoClient> closePlayedFurtherDisplay(int64_t channel);
    // In playback, all displays are shown in one view once a further display's id is known.
    void layOutPlayedDisplays();

private:
    // Display information without a size, or with a display larger than a frame buffer can be.
    static KResult displayInfoProblem(const VLPVideoClient::DisplayInfo& info);
    // A stream's frame-buffer scale against the width of the area it is shown on.
    static double streamScale(int64_t streamWidth, int64_t areaWidth);
    // With the mutex held: the scale last applied to a display, 1.0 for none; a new one by the
    // scale rule, true when the video must start again for it.
    double serverScale(int64_t displayID);
    bool takeServerScale(int32_t displayID, double scale);
    // The size a further display's video is asked for, with the mutex held.
    KIntSize furtherVideoSize(const FurtherDisplay& display);
    // Gives a further display its frame buffer, its layers (when there is a layer factory) and its
    // video module, whose reports reach the display while it lives.
    void makeFurtherDisplayModule(const std::shared_ptr<FurtherDisplay>& display, MVLPLayerFactory* factory,
                                  VLPRecording* recording);
    void onPlayedStartVideo(const std::shared_ptr<FurtherDisplay>& display, uint32_t displayID);
    // A further display's module (on its worker, its lock held).
    void onFurtherDisplayInfo(const std::shared_ptr<FurtherDisplay>& display, VLPVideoClient* module);
    void onFurtherFormatChanged(const std::shared_ptr<FurtherDisplay>& display, VLPVideoClient* module,
                                KMediaType* type);
    void onFurtherFrame(const std::shared_ptr<FurtherDisplay>& display, bool showsVideo);
    void onFurtherVideoFailed(KResult code, const char* text);

    VLRemoteConnectionVLP& m_connection;
    VLPVideoClient::DisplayInfo m_displayInfo{-1, {0, 0, 0, 0}, {0, 0, 0, 0}, nullptr, false};
    bool m_hasDisplayInfo = false;
    // The current session's main display information has come.
    bool m_sessionInfoReceived = false;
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
    bool m_allDisplays = false;
    bool m_allDisplaysMerged = true;
    KIntRect m_mainDisplayRect{0, 0, 0, 0};
    // The width in points of the desktop the main display's video was last asked for: a stream
    // of fewer pixels than that (a scaled one) sets the frame buffer's scale.
    std::atomic<int64_t> m_mainDesktopWidth{0};
    std::atomic<int64_t> m_mainDesktopHeight{0};
    KIntSize m_mainShownSize{0, 0};
    std::atomic<uint64_t> m_furtherFramesShown{0};
    // Display id -> the scale last applied, and the scales asked for during a reconnection;
    // the thread starts the video again at the new scale when the reconnection ends.
    std::map<int64_t, double> m_serverScales;
    std::map<int64_t, double> m_pendingScales;
    bool m_scaleRestart = false;
    // Under their own lock, taken after any module's and never while another is taken: the
    // display the main video shows (-1 before one is chosen), the input module whose channel
    // started last, and the one told which display, with the display it was told.
    std::mutex m_displayTellLock;
    int64_t m_shownDisplayID = -1;
    VLPInputClient* m_inputStarted = nullptr;
    VLPInputClient* m_displayToldTo = nullptr;
    int64_t m_displayToldID = -1;
};
