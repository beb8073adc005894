// The video channel of one remote display ("VIDEO"): the hello and the client information
// after the server's, the server's capabilities, and a worker thread ("VLPVideoClient", made
// with the first display information) that takes the received messages in order: display
// information, media types and frames, the pointer (with its cache of 32 shapes), screen lock,
// state changes and beeps go to the observers; frames go to the stream's decoder, which draws
// into the display's frame buffer, and are acknowledged when the server asks.
//
// After display information, a media type and the first frame of a stream the worker waits for
// the connection (startVideo, setFrameBuffer, resumeWorker or stop). H.264 goes to the video
// decoders registered in the class factory, whose pictures go through the module's VLPVideoOut
// to the video layer the connection gave; KVS (414) is decoded into the frame buffer. A hardware decoder is first given
// the adapter context of the renderer's GL context and passed over when it refuses it; one that
// takes frames but gives no picture (none after kHardwareTrialFrames frames or
// kHardwareTrialMicroseconds after the first) is replaced, for the module's life, by the
// software decoder, which starts at the stream's next key frame: the start video goes out again
// to ask the server for one. The client offers H.264 when it
// has a video layer, a decoder reports a size for it and "vlp.enableH264" is on. A stream of another format (raw YUV
// among them) is refused with an error to the error observers, which the viewer shows, and ends the worker.
//
// The layers are the connection's: it makes them, hands them here, puts them into and takes
// them out of the renderer and keeps them across a reconnection. A display keeps one frame-buffer
// layer and one video layer for the connection's life: the module of a reconnected session draws
// into the layers still on screen, so the last picture stays there until the new session's first,
// and the connection alone decides, at a stream's first picture, which of the two the renderer
// shows. The module's layer operations (setLayerMode, removeLayers, detachLayer) act on its own
// side only: which of the two layers it draws into, and where that one lies.
//
// Lock: the module mutex guards everything; the worker holds it except while it waits and while
// the decoder works. Observers run on the worker with the mutex held (it is recursive, so they
// may call back into the module).
#pragma once

#include "display/VLPKVSDecoder.h"
#include "display/VLPVideoMessages.h"
#include "session/VLPClientModule.h"
#include "session/VLPRecording.h"

#include "connection/MVLPRenderer.h"
#include "connection/RFBFramebuffer.h"
#include "connection/VLPLayer.h"
#include "core/KArray.h"
#include "core/KIntRect.h"
#include "core/KThread.h"
#include "entries/RFBServerSettings.h"
#include "imaging/KBitmap.h"
#include "media/KMediaTransform.h"
#include "media/KVideoOut.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

K_CLASS_STATICS(VLPVideoOut);

// Where a stream's decoded pictures go: the video layer, which shows them at their own size.
// Guarded by its own mutex.
class VLPVideoOut : public KInherits<KVideoOut, VLPVideoOut_statics::typeNameVal> {
public:
    VLPVideoOut();
    ~VLPVideoOut() override;

    // The video layer (it answers MVLPVideoLayer), or null.
    virtual void setLayer(VLPLayer* layer);
    // 0 for the raw YUV layouts the layer shows (formats 300, 301, 303, 304), -1 otherwise.
    KResult setInputType(KMediaType* type) override;
    // Hands the picture to the layer over (0, 0, its width, its height) and answers the layer's
    // result; 0 without a layer.
    virtual KResult writeSample(KMediaSample* sample);
    KResult pushSample(KMediaSample* sample) override { return writeSample(sample); }

private:
    KSmartPtr<VLPLayer> m_layer;
};

K_CLASS_STATICS(VLPVideoClientStreamInfo);

// The state of one stream, from its media type on.
class VLPVideoClientStreamInfo : public KInherits<KObject, VLPVideoClientStreamInfo_statics::typeNameVal> {
public:
    explicit VLPVideoClientStreamInfo(KMediaType* type);
    ~VLPVideoClientStreamInfo() override;

    // A decoder was chosen and the stream's first frame has yet to be shown.
    bool configured = false;
    KSmartPtr<KMediaType> mediaType;
    // At most one of the two decodes the stream.
    KSmartPtr<KVideoDecoder> videoDecoder;
    KSmartPtr<VLPDecoder> vlpDecoder;
};

K_CLASS_STATICS(VLPVideoClient);

class VLPVideoClient : public KInherits<VLPClientModule, VLPVideoClient_statics::typeNameVal> {
public:
    struct DisplayInfo {
        int32_t mainDisplayID;
        KIntRect physicalRect;
        KIntRect logicalRect;
        KSmartPtr<KMutableArray> displays;
        bool hasCustom;
    };

    std::vector<std::function<void(VLPVideoClient*, const DisplayInfo&)>> displayInfoObservers;
    std::vector<std::function<void(VLPVideoClient*, KMediaType*)>> mediaTypeObservers;
    std::vector<std::function<void(VLPVideoClient*)>> newFrameObservers;
    std::vector<std::function<void(VLPVideoClient*, double, double)>> cursorLocationObservers;
    std::vector<std::function<void(VLPVideoClient*, KBitmap*, int64_t, int64_t, double)>> cursorImageObservers;
    std::vector<std::function<void(VLPVideoClient*, bool)>> cursorVisibilityObservers;
    std::vector<std::function<void(VLPVideoClient*, bool, bool)>> lockScreenStatusObservers;
    std::vector<std::function<void(bool)>> stateChangeObservers;
    std::vector<std::function<void(VLPVideoClient*)>> beepObservers;
    // A start of video read back from a recording (the client's, for that display id).
    std::vector<std::function<void(VLPVideoClient*, uint32_t)>> recordedStartVideoObservers;

    // `disableHardwareDecoding`: no hardware decoder is used, whatever the entry says (the
    // application's switch).
    // `disableHEVC`: HEVC is neither surveyed nor offered (also set for good when the server's
    // HEVC stream finds no decoder).
    VLPVideoClient(bool disableHardwareDecoding, bool disableHEVC, bool isAdditionalDisplay, VLPRecording* recording);
    ~VLPVideoClient() override;

    // `settings` (may be null) gives the codec switches ("vlp.enableH264" and the like).
    KResult startWithTransport(VLPTransportSrc* source, VLPTransportDest* destination,
                               RFBServerSettings* settings = nullptr);
    // Plays the recorded video channel `channel` of `source` (a recording's): the module handles
    // that channel's data and sends nothing.
    KResult startRecordedChannel(VLPTransportSrc* source, int64_t channel);
    // The codec switches alone (startWithTransport sets them too).
    void setSettings(RFBServerSettings* settings);
    // The decoders' H.264 capabilities as the client information and start video carry them, and
    // with `surveyHEVC` their HEVC ones; `forceH264Limits` clamps H.264 to 1920 x 1080.
    static VLPVideoDecoderSurvey surveyDecoders(bool forceH264Limits, bool surveyHEVC = false);
    // Both take the session renderer (may be null) as setRenderer does.
    KResult startVideo(RFBFramebuffer* frameBuffer, uint32_t displayID, int64_t displayIndex, int64_t physicalWidth,
                       int64_t physicalHeight, const KIntRect& logicalRect, int64_t qualityLevel,
                       MVLPRenderer* renderer);
    KResult setFrameBuffer(RFBFramebuffer* frameBuffer, MVLPRenderer* renderer);
    // The layer the decoder draws through (it answers MVLPFrameBufferLayer); without one the
    // module makes its own over the frame buffer.
    void setFrameBufferLayer(KObject* layer);
    // The layer that shows decoded video pictures (it answers MVLPVideoLayer).
    void setVideoLayer(VLPLayer* layer);
    // The session renderer, whose GL context a hardware decoder draws for. Under a lock of its
    // own, which takes no other: a connection may set it with its own lock held.
    void setRenderer(MVLPRenderer* renderer);
    // Whether a hardware decoder was given up for giving no picture.
    bool hardwareDecodingAbandoned();

    static constexpr int kHardwareTrialFrames = 8;
    static constexpr int64_t kHardwareTrialMicroseconds = 1000000;
    // Where the display's pictures lie on the desktop: both layers' frame, whatever the stream's
    // size (a smaller stream is stretched over it). Empty, the default, places each stream at
    // its own size.
    void setDisplayRect(const KIntRect& rect);
    KIntRect displayRect();
    // The size of the video layer, else of the frame-buffer layer, as its frame says; 0 x 0
    // without either.
    KIntSize layerSize();
    // Whether the current stream is shown through the video layer, not the frame buffer.
    bool showsVideo();
    // Lets the worker go on: past the wait after display information or a stream's first frame,
    // and on to its next message.
    void resumeWorker();
    // The layer the decoder draws the frame buffer through: the one given, else the module's own.
    KSmartPtr<KObject> frameBufferLayer();
    // Which layer the module draws the stream into: none (before a stream is set up, and after
    // removeLayers or detachLayer), the frame-buffer layer or the video layer.
    enum class LayerMode { none, frameBuffer, video };
    LayerMode layerMode();
    // Makes the video layer (`video`) or the frame-buffer layer the one the stream is drawn into:
    // it lies over the display rectangle and carries the display's index. Nothing changes when
    // that layer is the one already. Run by each stream's set-up.
    void setLayerMode(bool video);
    // The module draws into neither layer any more and lets go of both (also run by stop); the
    // frames of the current stream are skipped until layers are handed again and the next stream
    // is set up.
    void removeLayers();
    // Hands out the layer the stream is drawn into (the video layer, else the frame-buffer layer;
    // null when there is none) and forgets it, leaving it in the renderer.
    KSmartPtr<VLPLayer> detachLayer();
    void stop();

    // The requests below answer KResultNotReady before the module was started; once started they
    // answer 0 (a played channel sends nothing).
    // While the session is recorded, the local pointer's position goes into the recording as a
    // cursor location of this channel, which its playback shows; nothing goes to the server.
    void recordCursorLocation(double x, double y);
    KResult setScreenSize(int64_t width, int64_t height);
    KResult setScreenLocked(bool locked, KString* message);
    KResult setDisplayMode(uint32_t displayID, uint32_t modeID);

    std::vector<int64_t> serverCodecs();
    std::vector<int64_t> serverFeatures();
    KSmartPtr<KString> decoderName();
    double framesPerSecond();
    // The last processed frame's figures: the server's (delays in microseconds, quality, rate,
    // encoder and input names, the sample's "debugInfo" and "ori" attachments) and the client's
    // (microseconds from its arrival until the worker took it, and spent decoding it).
    struct StreamStatistics {
        int64_t captureDelay = 0;
        int64_t encodingDelay = 0;
        int64_t auxValue = 0;
        int64_t bufferDelay = 0;
        int64_t decodingDelay = 0;
        bool hasQuality = false;
        double quality = 0;
        bool hasRate = false;
        int64_t rate = 0;
        KSmartPtr<KString> encoderName;
        int64_t encoderFrameDelay = 0;
        KSmartPtr<KString> inputName;
        KSmartPtr<KString> debugInfo;
        int64_t receiveTime = 0;
        int32_t orientation = 1;
        double framesPerSecond = 0;
    };
    StreamStatistics streamStatistics();
    uint64_t framesDecoded();

    void channelOpened(VLPTransportDest* destination, uint64_t channel, KResult result) override;
    // The end of the stream, with no text of its own.
    void channelClosed() override;
    // A played recording's reader is held here while more than one of its frames waits for the
    // worker, so that it reads no further ahead than the pictures are shown.
    void channelDataReceived(uint64_t channel, const uint8_t* bytes, uint64_t length) override;
    KResult handleMessage(const uint8_t* bytes, uint64_t length) override;

private:
    KResult startChannel(VLPTransportSrc* source, VLPTransportDest* destination, int64_t recordedChannel);
    typedef std::unique_lock<std::recursive_mutex> Lock;

    // Frames received and not yet handled by the worker.
    size_t queuedFrames() const;

    KResult sendMessage(KObject* message);
    void queue(KObject* message);
    void workerMain();
    // Until the connection answers after `generation` (its answers count up), or the stop.
    void waitForConnection(Lock& lock, uint64_t generation);
    // A media type from the server: the observers, the wait for the connection, the new stream
    // and, when no decoder takes it, the fall-backs; a failure ends the worker.
    KResult takeMediaType(VLPVideoMessageMediaType* message, Lock& lock);
    // Sets up the stream for `type`: 0 with a decoder for it, KResultVLPNoVideoDecoder without.
    KResult newStream(KMediaType* type);
    // A frame through the stream's decoder; the video decoders' frames go on in processVideoFrame.
    KResult processFrame(VLPVideoMessageFrameData* message, int64_t arrival, Lock& lock);
    KResult processVideoFrame(VLPVideoMessageFrameData* message, int64_t arrival, Lock& lock);
    void acknowledge(VLPVideoMessageFrameData* message, KMediaSample* sample, int64_t arrival);
    // After a frame: counted, the new-frame observers, and the wait after a stream's first.
    void frameShown(Lock& lock);
    void attachDecoderLayer();
    std::vector<int64_t> offeredCodecs(const VLPVideoDecoderSurvey& survey);
    bool settingIsOn(const char* key);
    // The video decoder of the factory that takes the type (the last one that does, in the
    // factory's order); null for none.
    KSmartPtr<KVideoDecoder> videoDecoderFor(KMediaType* type);
    // Whether the current hardware decoder has been handed frames but has given no picture yet.
    bool hardwareOnTrial() const;
    // Gives up the hardware decoder for the software one (from the next key frame on).
    void abandonHardwareDecoder(const char* why);
    // Hands a decoded picture to the video layer; the picture's size fixes the desktop's.
    KResult showPicture(KMediaSample* picture);
    // The retries of a stream no decoder takes: true when the start video went out again.
    bool streamFallback(KMediaType* type);
    void countFrame();
    // The snapshot of a frame the worker took at `taken` and has processed.
    void recordStatistics(VLPVideoMessageFrameData* frame, int64_t arrival, int64_t taken);

    const bool m_isAdditionalDisplay;
    const bool m_disableHardwareDecoding;
    // Whether HEVC decoders are surveyed: not once disabled, and not while the session is recorded
    // (a recording's playback could not count on one).
    bool surveysHEVC() const { return !m_disableHEVC && !m_recording; }
    KSmartPtr<VLPRecording> m_recording;
    bool m_stopped = false;
    // Set by the first stop, read without the lock: the destructor of a stopped module (the
    // transport may drop the last reference with its own lock held) takes no lock.
    std::atomic<bool> m_stopCalled{false};
    VLPVideoMessageServerInfo m_serverInfo;
    bool m_serverInfoValid = false;
    KSmartPtr<RFBFramebuffer> m_frameBuffer;
    KSmartPtr<KObject> m_frameBufferLayer;
    KSmartPtr<KObject> m_givenLayer;
    uint32_t m_displayID = 0;
    int64_t m_displayIndex = 0;
    KIntRect m_displayRect{0, 0, 0, 0};
    // The current stream, replaced on every media type; an empty one before the first.
    KSmartPtr<VLPVideoClientStreamInfo> m_streamInfo;
    KSmartPtr<VLPLayer> m_videoLayer;
    LayerMode m_layerMode = LayerMode::none;
    // The layer of the current mode; null without one.
    VLPLayer* modeLayer();
    void forgetLayers();
    // Hands decoded pictures to the video layer.
    KSmartPtr<VLPVideoOut> m_videoOut;
    std::mutex m_rendererMutex;
    KSmartPtr<MVLPRenderer> m_renderer;
    // The stream's decoder is a hardware one that has yet to give its first picture; frames
    // handed to it so far, and when the first was.
    bool m_hardwareTrial = false;
    int m_hardwareTrialFrames = 0;
    int64_t m_hardwareTrialStart = 0;
    bool m_hardwareAbandoned = false;
    // After the switch to software: frames are skipped up to the next key frame.
    bool m_awaitKeyFrame = false;
    KSmartPtr<RFBServerSettings> m_settings;
    KSmartPtr<VLPVideoMessageStartVideo> m_lastStartVideo;
    bool m_forceH264Limits = false;
    bool m_disableHEVC = false;
    KIntSize m_pictureSize{0, 0};
    struct Queued {
        KSmartPtr<KObject> message;
        int64_t arrival;
    };
    std::deque<Queued> m_incomingQueue;
    KSmartPtr<KThread> m_worker;
    bool m_workerEnded = false;
    uint64_t m_resumeGeneration = 0;
    std::condition_variable_any m_queueCondition;
    std::condition_variable_any m_resumeCondition;
    // The worker finished a message, or the module stopped.
    std::condition_variable_any m_consumedCondition;
    // Started on a recorded channel.
    bool m_playback = false;
    KSmartPtr<KBitmap> m_cursorImages[kVLPCursorCacheSize];
    int64_t m_cursorHotSpots[kVLPCursorCacheSize][2];
    double m_cursorScales[kVLPCursorCacheSize];
    uint64_t m_framesCounted = 0;
    int64_t m_rateUpdateTime = 0;
    double m_framesPerSecond = 0;
    uint64_t m_framesDecoded = 0;
    // Microseconds the current frame spent in its decoder (set by the frame paths).
    int64_t m_decodingDelay = 0;
    StreamStatistics m_statistics;
};
