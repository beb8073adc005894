/*
 * Runs the client end of the video channel: messages are decoded as they arrive, queued, and
 * worked off in order by one worker thread, which sets up a decoder per stream, draws its frames
 * and acknowledges them. The module mutex guards the shared state and is released while a frame is
 * decoded. After a display info, a media type and a stream's first picture the worker stops until
 * the connection answers, which startVideo, setFrameBuffer and resumeWorker do by raising
 * m_resumeGeneration. Recordings are written and played through the same path, and stop() ends it
 * for good.
 */
#include "display/VLPVideoClient.h"
#include "display/MHEVCDecoderParams.h"

#include "connection/MVLPFrameBufferLayer.h"
#include "connection/MVLPVideoLayer.h"
#include "connection/VLPLayer.h"
#include "core/KClassFactory.h"
#include "core/KData.h"
#include "core/KLog.h"
#include "core/KSelector.h"
#include "entries/RFBSettings.h"
#include "media/KAnnexB2AVCCConverter.h"
#include "media/MH264DecoderParams.h"
#include "media/MHardwareCodecParams.h"
#include "media/MVideoAdapter.h"

#include <chrono>

static const char* const kModule = "VLPVideoClient";

namespace {

// The steady clock does not jump when the wall clock is set, so differences give true delays. Its
// origin has no meaning. workerMain turns such a value back into a steady_clock time point for its
// deadline, so both places must use the same clock.
int64_t monotonicMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// An empty rectangle stands for "no place given": callers then leave a layer's frame as it is, or
// use the picture's own size.
bool hasArea(const KIntRect& rect) { return rect.width > 0 && rect.height > 0; }

// Asked for two opposite purposes: takeMediaType refuses a stream that arrives in one of these
// formats, while VLPVideoOut and abandonHardwareDecoder demand one of them from a decoder's
// output. A format added here changes both.
bool isRawYUV(int32_t format) { return format == 300 || format == 301 || format == 303 || format == 304; }

// The three questions of the H.264 and the HEVC interface, which ask the same under their own
// names.
KResult codecParametersOf(MH264DecoderParams* params, int32_t* first, int32_t* second) {
    return params->getProfileAndLevel(first, second);
}
KResult codecParametersOf(MHEVCDecoderParams* params, int32_t* first, int32_t* second) {
    return params->codecParameters(first, second);
}
KResult maxFrameSizeOf(MH264DecoderParams* params, KH264MaxResolution* size) { return params->getMaxResolution(size); }
KResult maxFrameSizeOf(MHEVCDecoderParams* params, KH264MaxResolution* size) { return params->maxFrameSize(size); }
KResult maxMacroblocksOf(MH264DecoderParams* params, int64_t* count) { return params->getMaxMacroblocks(count); }
KResult maxMacroblocksOf(MHEVCDecoderParams* params, int64_t* count) { return params->maxMacroblocks(count); }

// One decoder's figures for one half of the survey (H.264 or HEVC), taken when it covers more
// macroblocks than the half holds.
template <class Params>
void surveyDecoder(Params* params, int32_t* param1, int32_t* param2, int64_t* maxWidth, int64_t* maxHeight,
                   int64_t* maxMacroblocks) {
    // A question that fails counts as zero. A decoder that cannot tell its macroblocks therefore
    // never replaces figures already held, while one that only fails to tell its profile can still
    // win, with zeros for it.
    int32_t first = 0, second = 0;
    KH264MaxResolution size{0, 0};
    int64_t macroblocks = 0;
    if (codecParametersOf(params, &first, &second) < 0)
        first = second = 0;
    if (maxFrameSizeOf(params, &size) < 0)
        size = KH264MaxResolution{0, 0};
    if (maxMacroblocksOf(params, &macroblocks) < 0)
        macroblocks = 0;
    // The five figures are replaced together, so a half describes one real decoder and never a mix
    // of two. With 8160 macroblocks held (1920x1080 is 120 by 68), a second decoder of 8160
    // changes nothing, and one of 36864 replaces all five.
    if (macroblocks <= *maxMacroblocks)
        return;
    *param1 = first;
    *param2 = second;
    *maxWidth = size.width;
    *maxHeight = size.height;
    *maxMacroblocks = macroblocks;
}

}  // namespace

K_CLASS_STATICS(VLPVideoFrameBufferLayer);

// The layer the decoder draws through: the display's frame buffer and the frame it covers.
class VLPVideoFrameBufferLayer
    : public KInheritsImplements1<VLPLayer, MVLPFrameBufferLayer, VLPVideoFrameBufferLayer_statics::typeNameVal> {
public:
    // A layer stays with one frame buffer for its whole life; attachDecoderLayer makes a new one
    // when it attaches another frame buffer.
    explicit VLPVideoFrameBufferLayer(RFBFramebuffer* frameBuffer) : m_frameBuffer(frameBuffer) {}
    KSmartPtr<RFBFramebuffer> frameBuffer() override { return m_frameBuffer; }
    KIntRect frame() override { return m_frame; }
    // No lock is taken here: setLayerMode, setDisplayRect and layerSize hold the layer's
    // lockObject() around their use of the frame, and other callers have to do the same.
    void setFrame(KIntRect frame) override { m_frame = frame; }

private:
    KSmartPtr<RFBFramebuffer> m_frameBuffer;
    KIntRect m_frame{0, 0, 0, 0};
};

VLPVideoOut::VLPVideoOut() = default;

VLPVideoOut::~VLPVideoOut() = default;

// Null takes the layer away, and later pictures are dropped. The call waits while a picture is
// being handed over, because writeSample keeps this lock until the layer's pushSample returns.
void VLPVideoOut::setLayer(VLPLayer* layer) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_layer = layer;
}

KResult VLPVideoOut::setInputType(KMediaType* type) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // Only answers whether the format can be shown and keeps nothing of the type, so newStream can
    // ask it about a decoder's output before the stream is settled, and showPicture asks again for
    // every picture.
    return type && isRawYUV(type->format()) ? KResultOK : KResultFail;
}

KResult VLPVideoOut::writeSample(KMediaSample* sample) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    MVLPVideoLayer* layer = m_layer ? kQueryClass<MVLPVideoLayer>(static_cast<MObject*>(m_layer.get())) : nullptr;
    // A picture without a layer to go to is dropped as a success: a failure here would travel
    // through showPicture and end the worker.
    if (!layer)
        return KResultOK;
    KMediaType* type = sample ? sample->type() : nullptr;
    const int32_t width = type ? type->intForKey(kKMediaTypeWidth) : 0;
    const int32_t height = type ? type->intForKey(kKMediaTypeHeight) : 0;
    return KResult(layer->pushSample(sample, KIntRect{0, 0, width, height}));
}

VLPVideoClientStreamInfo::VLPVideoClientStreamInfo(KMediaType* type) : mediaType(type) {}

VLPVideoClientStreamInfo::~VLPVideoClientStreamInfo() = default;

// m_streamInfo is never null: it starts as an entry without type or decoder, and newStream puts a
// new one in its place. The other methods rely on this and test only its members.
VLPVideoClient::VLPVideoClient(bool disableHardwareDecoding, bool disableHEVC, bool isAdditionalDisplay,
                               VLPRecording* recording)
    : m_isAdditionalDisplay(isAdditionalDisplay),
      m_disableHardwareDecoding(disableHardwareDecoding),
      m_recording(recording),
      m_streamInfo(kNew<VLPVideoClientStreamInfo>(nullptr)),
      m_videoOut(kNew<VLPVideoOut>()) {
    m_disableHEVC = disableHEVC;
    // Until the server fills a slot, it answers with hot spot -1, -1 and scale 1.
    for (int i = 0; i < kVLPCursorCacheSize; ++i) {
        m_cursorHotSpots[i][0] = -1;
        m_cursorHotSpots[i][1] = -1;
        m_cursorScales[i] = 1.0;
    }
}

// A client that was never stopped is stopped here; after an earlier stop() the call returns at
// once.
VLPVideoClient::~VLPVideoClient() { stop(); }

KResult VLPVideoClient::startWithTransport(VLPTransportSrc* source, VLPTransportDest* destination,
                                           RFBServerSettings* settings) {
    Lock lock(m_moduleMutex);
    // Nothing here clears m_stopped again, so a stopped client cannot be restarted; a new stream
    // of messages needs a new client.
    if (m_stopped)
        return KResultCancelled;
    logMessage(kModule, this, kLogDebug, "starting video client");
    // The settings are stored before the channel opens, because the answer to the server's
    // information already reads them.
    m_settings = settings;
    return startChannel(source, destination, -1);
}

KResult VLPVideoClient::startRecordedChannel(VLPTransportSrc* source, int64_t channel) {
    Lock lock(m_moduleMutex);
    if (m_stopped)
        return KResultCancelled;
    logMessage(kModule, this, kLogDebug, "starting recorded video chan %d", int(channel));
    // A played channel has no destination. Its number, zero or above, is what makes startChannel
    // set m_playback; the live start passes -1.
    return startChannel(source, nullptr, channel);
}

KResult VLPVideoClient::startChannel(VLPTransportSrc* source, VLPTransportDest* destination, int64_t recordedChannel) {
    KSmartPtr<KData> name = KData::dataWithBytes("VIDEO", 5);
    int64_t channel = -1;
    // The base fills in the number of the channel it opened, under which the recording opens its
    // own. When this fails, nothing has been opened in the recording and m_playback is untouched.
    KResult r = VLPClientModule::startWithTransport(source, destination, name.get(), &channel, recordedChannel);
    if (r < 0)
        return r;
    // Both callers hold the module mutex, so a message that arrives on another thread meanwhile is
    // handled only after m_playback is set. Otherwise a recording's first server information could
    // be answered as if it were live.
    m_playback = recordedChannel >= 0;
    if (m_recording)
        return m_recording->openChannel(uint64_t(channel), name.get());
    return KResultOK;
}

// Only reports the end. The worker and the queue are left as they are until stop() is called.
void VLPVideoClient::channelClosed() {
    Lock lock(m_moduleMutex);
    reportError(KResultEndOfStream, nullptr);
}

void VLPVideoClient::channelOpened(VLPTransportDest* destination, uint64_t channel, KResult result) {
    Lock lock(m_moduleMutex);
    logMessage(kModule, this, kLogDebug, "video dest %p", static_cast<void*>(destination));
    // A channel the server refused gets no writer: nothing is sent on it.
    if (result < 0) {
        logMessage(kModule, this, kLogDebug, "video open failed");
        reportError(result, nullptr);
        return;
    }
    VLPClientModule::channelOpened(destination, channel, result);
    logMessage(kModule, this, kLogDebug, "video opened");
    // The hello is the first message this side sends. The server information is then answered from
    // handleMessage with the client's decoders, and startVideo asks for a display.
    KSmartPtr<VLPVideoMessageClientHello> hello = kNew<VLPVideoMessageClientHello>();
    hello->version = 3;
    sendMessage(hello.get());
}

// Counts frames only, as other messages cost little to handle. The frame in work is included,
// since workerMain leaves an item at the front until it is done with it. The caller holds the
// module mutex.
size_t VLPVideoClient::queuedFrames() const {
    size_t frames = 0;
    for (const Queued& item : m_incomingQueue)
        if (kQueryClass<VLPVideoMessageFrameData>(static_cast<MObject*>(item.message.get())))
            ++frames;
    return frames;
}

void VLPVideoClient::channelDataReceived(uint64_t channel, const uint8_t* bytes, uint64_t length) {
    // The wait comes after the base's handling, which holds the module mutex once more.
    VLPClientModule::channelDataReceived(channel, bytes, length);
    Lock lock(m_moduleMutex);
    // A live channel is never held back. A recording can be read faster than it is decoded, so its
    // reader waits while more than one frame is queued: with A being decoded and B behind it the
    // count is 2, and the reader goes on once A leaves the queue and workerMain notifies
    // m_consumedCondition. This keeps a long recording from being loaded into memory whole.
    if (!m_playback)
        return;
    // No worker (none yet, or it ended on an error) takes frames: the reader goes on.
    m_consumedCondition.wait(lock, [&] { return m_stopped || !m_worker || m_workerEnded || queuedFrames() <= 1; });
}

// Success means that the message was encoded and handed to the base, not that the server has it. A
// message that cannot be encoded sends nothing at all.
KResult VLPVideoClient::sendMessage(KObject* message) {
    if (m_channel < 0)
        return KResultNotReady;
    std::vector<uint8_t> bytes;
    const KResult r = VLPVideoMessages::encode(message, &bytes);
    if (r < 0)
        return r;
    sendMessageData(bytes.data(), bytes.size());
    return KResultOK;
}

// For messages whose waiting time is not measured: they are stamped here, after decoding. Frames
// are queued by handleMessage with the time taken before it. The caller holds the module mutex.
void VLPVideoClient::queue(KObject* message) {
    m_incomingQueue.push_back(Queued{message, monotonicMicroseconds()});
    m_queueCondition.notify_all();
}

// Runs on the thread that delivers the channel's data, so it only decodes, records and queues. The
// server information alone is answered right here; everything that reaches observers or decoders
// is left to the worker.
KResult VLPVideoClient::handleMessage(const uint8_t* bytes, uint64_t length) {
    Lock lock(m_moduleMutex);
    if (m_stopped)
        return KResultOK;
    uint8_t type = 0xFF;
    KSmartPtr<KObject> message;
    // Taken before decoding, so a frame's delays and the times in its acknowledgement include the
    // work of reading the message.
    const int64_t arrival = monotonicMicroseconds();
    const KResult r = VLPVideoMessages::decode(bytes, length, &type, &message);
    // Type 255 names no message: it was read when the decoder found no class for it.
    const bool typeRead = type != 0xFF || r == KResultNotImplemented;
    // The raw bytes are recorded before any message is sorted out, so the recording also holds
    // types this client ignores and messages that fail to decode.
    if (typeRead && m_recording && m_channel >= 0)
        m_recording->writeChannelData(uint64_t(m_channel), bytes, length);
    // Unknown types are passed over rather than failing the channel, and so are types that this
    // client itself sends. The test stands before the check of the result, so even a damaged
    // message of an ignored type does no harm to the session.
    if (r == KResultNotImplemented || type == kVLPVideoFrameMarker || type == kVLPVideoClientHello ||
        type == kVLPVideoClientInfo || type == kVLPVideoFrameAck || type == kVLPVideoLockScreen ||
        type == kVLPVideoSetScreenSize || type == kVLPVideoSetDisplayMode) {
        if (type != kVLPVideoFrameMarker)
            logMessage(kModule, this, kLogDebug, "unknown message %d, ignoring", int(type));
        return KResultOK;
    }
    if (r < 0) {
        logMessage(kModule, this, kLogDebug, "message %d does not decode: %d", int(type), int(r));
        return r;
    }
    switch (type) {
    case kVLPVideoServerInfo: {
        logMessage(kModule, this, kLogDebug, "VLPVideo_ServerInfo");
        VLPVideoMessageServerInfo* info = kQueryClass<VLPVideoMessageServerInfo>(static_cast<MObject*>(message.get()));
        // The copy outlives the message: serverCodecs() and serverFeatures() answer from it, with
        // empty lists until m_serverInfoValid is set.
        m_serverInfo.serverValue = info->serverValue;
        m_serverInfo.codecs = info->codecs;
        m_serverInfo.features = info->features;
        m_serverInfo.serverValues = info->serverValues;
        m_serverInfoValid = true;
        // A played recording holds the server's information only: nothing answers it.
        if (m_playback)
            return KResultOK;
        KSmartPtr<VLPVideoMessageClientInfo> client = kNew<VLPVideoMessageClientInfo>();
        // The survey has to come first, since offeredCodecs offers H.264 and HEVC only where it
        // found a decoder with a width above zero.
        client->survey = surveyDecoders(m_forceH264Limits, surveysHEVC());
        client->codecs = offeredCodecs(client->survey);
        // Without settings settingIsOn answers no, so neither of the two encoder options is sent.
        if (settingIsOn("vlp.disableH264HWEnc"))
            client->options.push_back(2);
        if (settingIsOn("vlp.disableHEVCHWEnc"))
            client->options.push_back(3);
        if (m_isAdditionalDisplay)
            client->options.push_back(4);
        // The worker checks the cache indexes it receives against this same constant, so what the
        // client announces and what it stores cannot drift apart.
        client->cursorCacheSize = kVLPCursorCacheSize;
        logMessage(kModule, this, kLogDebug, "max h264 res %d:%d", int(client->survey.h264MaxWidth),
                   int(client->survey.h264MaxHeight));
        logMessage(kModule, this, kLogDebug, "max HEVC res %d:%d", int(client->survey.hevcMaxWidth),
                   int(client->survey.hevcMaxHeight));
        return sendMessage(client.get());
    }
    case kVLPVideoDisplayInfo:
        logMessage(kModule, this, kLogDebug, "VLPVideo_DisplayInfo");
        queue(message.get());
        // The first display info starts the worker; messages that came before it wait in the
        // queue. m_workerEnded keeps a later display info from starting a second worker after the
        // first has failed.
        if (!m_worker && !m_workerEnded) {
            m_worker = KThread::threadWithSelector(kBind(this, &VLPVideoClient::workerMain), "VLPVideoClient", true);
            if (m_worker)
                m_worker->start();
        }
        return KResultOK;
    case kVLPVideoFrameData:
        // Queued directly and not through queue(), to keep the arrival time taken before decoding.
        m_incomingQueue.push_back(Queued{message, arrival});
        m_queueCondition.notify_all();
        return KResultOK;
    case kVLPVideoStartVideo:
        logMessage(kModule, this, kLogDebug, "start video");
        queue(message.get());
        return KResultOK;
    case kVLPVideoMediaType:
        logMessage(kModule, this, kLogDebug, "VLPVideo_MediaType");
        queue(message.get());
        return KResultOK;
    case kVLPVideoBeep:
        logMessage(kModule, this, kLogDebug, "beep");
        queue(message.get());
        return KResultOK;
    case kVLPVideoStateChange:
        logMessage(kModule, this, kLogDebug, "state change");
        queue(message.get());
        return KResultOK;
    // Cursor, error and status messages take the same queue as the frames, so observers hear of
    // them from one thread and in the order in which the server sent them.
    default:
        queue(message.get());
        return KResultOK;
    }
}

// The caller reads the generation before it tells its observers. If it reads 4 and an observer
// calls startVideo at once, the counter is already 5 and the wait ends immediately; read
// afterwards, that answer would be missed and the worker would hang. The wait gives up one hold of
// the mutex, so the worker must hold it just once here, or the answer could never get in.
void VLPVideoClient::waitForConnection(Lock& lock, uint64_t generation) {
    m_resumeCondition.wait(lock, [&] { return m_stopped || m_resumeGeneration != generation; });
}

void VLPVideoClient::workerMain() {
    Lock lock(m_moduleMutex);
    KSmartPtr<VLPVideoClient> held(this);
    while (!m_stopped) {
        const auto ready = [&] { return m_stopped || !m_incomingQueue.empty(); };
        if (hardwareOnTrial()) {
            // A hardware decoder that keeps its first picture past the bound is given up even
            // when no further frame comes (a still desktop sends none).
            const std::chrono::steady_clock::time_point deadline{
                std::chrono::microseconds(m_hardwareTrialStart + kHardwareTrialMicroseconds)};
            // The wait gives false only if the deadline passed with the queue still empty and no
            // stop called. A message that arrives just in time is handled normally, and
            // processVideoFrame then judges the trial by the same bound.
            if (!m_queueCondition.wait_until(lock, deadline, ready)) {
                abandonHardwareDecoder("no picture in time");
                continue;
            }
        } else {
            m_queueCondition.wait(lock, ready);
        }
        // A stop leaves the rest of the queue unhandled.
        if (m_stopped)
            break;
        // The item is copied but stays at the front until it has been handled, which is what makes
        // queuedFrames count the frame in work.
        Queued item = m_incomingQueue.front();
        KObject* object = item.message.get();
        MObject* m = static_cast<MObject*>(object);
        KResult failure = KResultOK;
        if (auto* frame = kQueryClass<VLPVideoMessageFrameData>(m)) {
            const int64_t taken = monotonicMicroseconds();
            // Cleared for each frame, so that one skipped without decoding does not show the delay
            // of the frame before it in the statistics.
            m_decodingDelay = 0;
            failure = processFrame(frame, item.arrival, lock);
            // processFrame releases the mutex while it decodes, so a stop may have come in
            // between.
            if (!m_stopped)
                recordStatistics(frame, item.arrival, taken);
        } else if (auto* media = kQueryClass<VLPVideoMessageMediaType>(m)) {
            failure = takeMediaType(media, lock);
        } else if (auto* display = kQueryClass<VLPVideoMessageDisplayInfo>(m)) {
            logMessage(kModule, this, kLogDebug, "di message");
            // A display info halts the worker until the connection has chosen a display, normally
            // through startVideo. Frames queued behind it are not touched before that.
            const uint64_t generation = m_resumeGeneration;
            const DisplayInfo info{int32_t(display->mainDisplayID), display->physicalRect, display->logicalRect,
                                   display->displays, display->hasCustom};
            for (const auto& observer : displayInfoObservers)
                observer(this, info);
            waitForConnection(lock, generation);
        } else if (auto* error = kQueryClass<VLPVideoMessageError>(m)) {
            const char* text = error->text ? error->text->UTF8String() : nullptr;
            logMessage(kModule, this, kLogDebug, "error from server %d (%K)", int(error->code),
                       static_cast<KObject*>(error->text.get()));
            // An error sent by the server is only reported. It does not count as a failure of the
            // worker, which goes on with the next message.
            reportError(KResult(error->code), text);
        } else if (auto* location = kQueryClass<VLPVideoMessageCursorLocation>(m)) {
            for (const auto& observer : cursorLocationObservers)
                observer(this, location->x, location->y);
        } else if (auto* image = kQueryClass<VLPVideoMessageNewCursorImage>(m)) {
            // An index outside the cache only prevents storing: the image itself still goes to the
            // observers. For a cached cursor below, such an index makes the message do nothing.
            if (image->cacheIndex >= 0 && image->cacheIndex < kVLPCursorCacheSize) {
                const int64_t slot = image->cacheIndex;
                m_cursorImages[slot] = image->image;
                m_cursorHotSpots[slot][0] = image->hotSpotX;
                m_cursorHotSpots[slot][1] = image->hotSpotY;
                m_cursorScales[slot] = image->scale;
            }
            for (const auto& observer : cursorImageObservers)
                observer(this, image->image.get(), image->hotSpotX, image->hotSpotY, image->scale);
        } else if (auto* cached = kQueryClass<VLPVideoMessageUseCachedCursor>(m)) {
            const int64_t slot = cached->cacheIndex;
            if (slot >= 0 && slot < kVLPCursorCacheSize)
                for (const auto& observer : cursorImageObservers)
                    observer(this, m_cursorImages[slot].get(), m_cursorHotSpots[slot][0], m_cursorHotSpots[slot][1],
                             m_cursorScales[slot]);
        } else if (auto* visibility = kQueryClass<VLPVideoMessageCursorVisibility>(m)) {
            logMessage(kModule, this, kLogDebug, "didUpdateCursorVisibility %d", int(visibility->visible));
            for (const auto& observer : cursorVisibilityObservers)
                observer(this, visibility->visible);
        } else if (kQueryClass<VLPVideoMessageBeep>(m)) {
            for (const auto& observer : beepObservers)
                observer(this);
        } else if (auto* start = kQueryClass<VLPVideoMessageStartVideo>(m)) {
            logMessage(kModule, this, kLogDebug, "recorded start video for display %x", unsigned(start->displayID));
            // The connection takes the played display's place from it and resumes nothing: the
            // worker goes on without waiting, as the media type that follows waits in its turn.
            for (const auto& observer : recordedStartVideoObservers)
                observer(this, start->displayID);
        } else if (auto* status = kQueryClass<VLPVideoLockScreenStatus>(m)) {
            logMessage(kModule, this, kLogDebug, "got lock screen status: locked %d avail %d", int(status->isLocked()),
                       int(status->available));
            for (const auto& observer : lockScreenStatusObservers)
                observer(this, status->isLocked(), status->available);
        } else if (auto* change = kQueryClass<VLPVideoStateChange>(m)) {
            for (const auto& observer : stateChangeObservers)
                observer(change->resizable);
        } else {
            logMessage(kModule, this, kLogDebug, "Unknown message");
        }
        // Other threads only add at the back, so the front is still the item just handled.
        if (!m_incomingQueue.empty())
            m_incomingQueue.pop_front();
        if (failure < 0) {
            logMessage(kModule, this, kLogDebug, "worker ends on %d", int(failure));
            // The end is final. Setting the flag before the notification lets a playback reader
            // waiting in channelDataReceived see that no worker will take its frames, so it does
            // not wait forever.
            m_workerEnded = true;
            m_consumedCondition.notify_all();
            break;
        }
        m_consumedCondition.notify_all();
    }
}

// Called by the worker with the mutex held once. A negative result ends the worker; a stop during
// the wait, or a fallback that asks the server for another stream, counts as success.
KResult VLPVideoClient::takeMediaType(VLPVideoMessageMediaType* message, Lock& lock) {
    KSmartPtr<KMediaType> type = message->mediaType;
    logMessage(kModule, this, kLogDebug, "media type %d", int(type->format()));
    const int64_t width = type->intForKey(kKMediaTypeWidth);
    const int64_t height = type->intForKey(kKMediaTypeHeight);
    // The bounds of a frame buffer, as for the displays: a picture past them could be neither
    // allocated nor shown.
    if (!RFBSettings::isWithinDefaultFramebufferBounds(width, height)) {
        logMessage(kModule, this, kLogDebug, "picture of %lldx%lld too large, failing", (long long)width,
                   (long long)height);
        reportError(KResultVLPPictureTooLarge, "The remote computer sent a picture too large to show.");
        return KResultVLPPictureTooLarge;
    }
    // The observers come after the size check, so the connection is never asked to prepare for a
    // picture that is then refused. The wait gives it time to supply the frame buffer and layers
    // that newStream uses.
    const uint64_t generation = m_resumeGeneration;
    for (const auto& observer : mediaTypeObservers)
        observer(this, type.get());
    waitForConnection(lock, generation);
    if (m_stopped)
        return KResultOK;
    // The output would take uncompressed frames as they stand, but no path draws them: rather than
    // a set-up that succeeds and a screen that stays empty, the user is told.
    if (isRawYUV(type->format())) {
        reportError(KResultNotImplemented,
                    "The remote computer sent uncompressed video, which this viewer cannot show.");
        return KResultNotImplemented;
    }
    const KResult r = newStream(type.get());
    if (r >= 0)
        return r;
    // After a fallback the worker goes on. newStream has already replaced the stream by one
    // without a decoder, so processFrame skips the frames of the refused stream until the next
    // media type arrives.
    if (streamFallback(type.get()))
        return KResultOK;
    const KSmartPtr<KString> text = KString::stringWithUTF8Format(
        "The remote computer sent video in a format this viewer cannot show (%d).", int(type->format()));
    reportError(r, text->UTF8String());
    return r;
}

// Tries the general video decoders first and the VLPDecoder kind second. The old stream is gone
// either way, also when no decoder is found.
KResult VLPVideoClient::newStream(KMediaType* type) {
    logMessage(kModule, this, kLogDebug, "new stream");
    // A decoder that can take a new stream of its own kind is kept for it.
    const KSmartPtr<VLPDecoder> reusable =
        m_streamInfo->vlpDecoder && m_streamInfo->vlpDecoder->isReconfigurable() ? m_streamInfo->vlpDecoder : nullptr;
    m_streamInfo = kNew<VLPVideoClientStreamInfo>(type);
    // The trial and the wait for a key frame belong to one stream and start over.
    // m_hardwareAbandoned is not cleared: once hardware decoding has been given up, it stays off
    // for this client's later streams too.
    m_hardwareTrial = false;
    m_awaitKeyFrame = false;
    // No picture has size zero, so the first one makes showPicture set the size of the frame
    // buffer and the frame of the layer.
    m_pictureSize = KIntSize{0, 0};
    if (KSmartPtr<KVideoDecoder> video = videoDecoderFor(type)) {
        KSmartPtr<KMediaType> output = video->outputType();
        // A decoder is of use only if its output can be drawn and there is a video layer to draw
        // it on; otherwise the search goes on among the VLPDecoder kind.
        if (output && m_videoLayer && m_videoOut->setInputType(output.get()) >= 0) {
            m_streamInfo->videoDecoder = video;
            MHardwareCodecParams* params = kQueryClass<MHardwareCodecParams>(video);
            // Only hardware decoders are put on trial. The clock starts with the first frame, in
            // processVideoFrame, so a stream that has sent nothing yet cannot run out of time.
            m_hardwareTrial = params && params->isHardwareAccelerated();
            m_hardwareTrialFrames = 0;
            m_hardwareTrialStart = 0;
            setLayerMode(true);
            // Makes frameShown wait for the connection once, at this stream's first picture.
            m_streamInfo->configured = true;
            return KResultOK;
        }
        logMessage(kModule, this, kLogDebug, "but renderer does not support %K", static_cast<KObject*>(output.get()));
    }
    KSmartPtr<VLPDecoder> chosen = reusable && reusable->setInputType(type) >= 0 ? reusable : nullptr;
    if (!chosen) {
        // Every registered decoder is asked; the last one that takes the type decodes it.
        KClassFactory* factory = KClassFactory::shared();
        const int32_t count = factory->implementationCount(false, VLPDecoder_statics::typeNameVal);
        for (int32_t i = 0; i < count; ++i) {
            KSmartPtr<KObject> object = factory->createInstance(false, VLPDecoder_statics::typeNameVal, i);
            VLPDecoder* decoder = object ? kQueryClass<VLPDecoder>(static_cast<MObject*>(object.get())) : nullptr;
            if (decoder && decoder->setInputType(type) >= 0)
                chosen = decoder;
        }
    }
    if (!chosen) {
        logMessage(kModule, this, kLogDebug, "cannot find video decoder for format %d", int(type->format()));
        return KResultVLPNoVideoDecoder;
    }
    m_streamInfo->vlpDecoder = chosen;
    m_streamInfo->configured = true;
    // This has to precede setLayerMode, which looks up the layer of the new mode to set its frame
    // and display index; here that layer may only now be created.
    attachDecoderLayer();
    setLayerMode(false);
    return KResultOK;
}

// Does nothing until both a decoder and a frame buffer exist. As either can come first, newStream
// calls this as well as the methods that set the frame buffer or the layer.
void VLPVideoClient::attachDecoderLayer() {
    if (!m_streamInfo->vlpDecoder || !m_frameBuffer)
        return;
    // A layer handed in through setFrameBufferLayer takes precedence over one made here.
    if (m_givenLayer)
        m_frameBufferLayer = m_givenLayer;
    else
        m_frameBufferLayer = kNew<VLPVideoFrameBufferLayer>(m_frameBuffer.get());
    m_streamInfo->vlpDecoder->setDisplayRect(m_displayRect);
    m_streamInfo->vlpDecoder->setFrameBufferLayer(m_frameBufferLayer.get());
}

// Called by the worker with the mutex held once, and returns with it held. A negative result ends
// the worker; skipped frames, and frames overtaken by a stop, count as success.
KResult VLPVideoClient::processFrame(VLPVideoMessageFrameData* message, int64_t arrival, Lock& lock) {
    // Without a layer to draw into (taken away by removeLayers or detachLayer) the stream's frames
    // wait for the next stream like those of none.
    const bool drawn = m_layerMode != LayerMode::none;
    if (drawn && m_streamInfo->videoDecoder && message->sample)
        return processVideoFrame(message, arrival, lock);
    if (!drawn || !m_streamInfo->vlpDecoder || !message->sample) {
        logMessage(kModule, this, kLogDebug, "skipping old frame, waiting for new media type");
        // Skipped frames are acknowledged like drawn ones if the server asked for it.
        if (message->sample)
            acknowledge(message, message->sample.get(), arrival);
        // A skipped frame still came through the stream: the rate counts it.
        countFrame();
        return KResultOK;
    }
    KSmartPtr<VLPDecoder> decoder = m_streamInfo->vlpDecoder;
    KSmartPtr<KMediaSample> sample = message->sample;
    // The sample's own type may lack the picture size: the stream's type carries it.
    if (m_streamInfo->mediaType)
        sample->initWithBuffer(m_streamInfo->mediaType.get(), sample->buffer(), sample->flags(), nullptr,
                               sample->timestamp());
    // Decoding runs without the mutex, so messages can still be queued and other threads can call
    // the client meanwhile. The local references keep the decoder and the sample alive, and
    // whatever the mutex guards may have changed once it is held again.
    lock.unlock();
    const int64_t decodeStart = monotonicMicroseconds();
    KResult r = decoder->pushSample(sample.get());
    m_decodingDelay = monotonicMicroseconds() - decodeStart;
    lock.lock();
    // After a stop nothing more is acknowledged, reported or shown.
    if (m_stopped)
        return KResultOK;
    // Comes before the check of the result: a frame that this kind of decoder fails on is
    // acknowledged too, unlike a failed unit in processVideoFrame.
    acknowledge(message, sample.get(), arrival);
    if (r < 0) {
        logMessage(kModule, this, kLogDebug, "vlp dec fail");
        reportError(r, "The video from the remote computer could not be decoded.");
        return r;
    }
    // The frame buffer holds a whole picture again. Its lock is taken without the layer's: the
    // renderer takes the frame buffer's first, then the layer's.
    if (m_frameBufferLayer && m_frameBuffer)
        m_frameBuffer->setComplete(true);
    frameShown(lock);
    return KResultOK;
}

void VLPVideoClient::acknowledge(VLPVideoMessageFrameData* message, KMediaSample* sample, int64_t arrival) {
    // A played recording's frames were acknowledged when they were recorded.
    if (!message->ackRequested || m_playback)
        return;
    const int64_t done = monotonicMicroseconds();
    KSmartPtr<VLPVideoMessageFrameAck> ack = kNew<VLPVideoMessageFrameAck>();
    ack->timestamp = sample->timestamp();
    // Seconds on this machine's steady clock, so they mean something only relative to each other.
    // An arrival at 2500000 finished at 2512000 gives a receive time of 2.5 and a processing time
    // of 0.012, which includes the wait in the queue.
    ack->receiveTime = double(arrival) / 1e6;
    ack->processingTime = double(done - arrival) / 1e6;
    sendMessage(ack.get());
}

void VLPVideoClient::frameShown(Lock& lock) {
    ++m_framesDecoded;
    countFrame();
    // Read before the observers are told, as waitForConnection needs it.
    const uint64_t generation = m_resumeGeneration;
    // The observers hear of every picture shown, not only a stream's first: the connections count
    // the pictures and mark their frame buffers complete from here. Only the first waits.
    for (const auto& observer : newFrameObservers)
        observer(this);
    if (m_streamInfo->configured) {
        // Cleared before the wait, so later pictures of the stream go through without stopping.
        m_streamInfo->configured = false;
        waitForConnection(lock, generation);
    }
}

KResult VLPVideoClient::processVideoFrame(VLPVideoMessageFrameData* message, int64_t arrival, Lock& lock) {
    KSmartPtr<KVideoDecoder> decoder = m_streamInfo->videoDecoder;
    KSmartPtr<KMediaSample> sample = message->sample;
    if (m_streamInfo->mediaType)
        sample->initWithBuffer(m_streamInfo->mediaType.get(), sample->buffer(), sample->flags(), nullptr,
                               sample->timestamp());
    if (m_awaitKeyFrame) {
        KMediaSampleBuffer* bytes = sample->buffer();
        // The answer holds one bit for each H.264 NAL type present. An ordinary slice, type 1,
        // gives 0x02, which misses the mask of types 5 and 7 (0xA0) and is skipped; a parameter
        // set, picture parameters and an IDR picture, types 7, 8 and 5, give 0x1A0 and end the
        // wait. A sample without a buffer gives 0 and is skipped.
        const uint32_t types =
            bytes ? KAnnexB2AVCCConverter::nalTypesIn(static_cast<const uint8_t*>(bytes->bytes()), bytes->length(),
                                                      !m_streamInfo->mediaType ||
                                                          m_streamInfo->mediaType->format() != kKMediaTypeAVCC)
                  : 0;
        // An IDR picture or a sequence parameter set: where a decoder that starts afresh begins.
        if ((types & ((1u << 5) | (1u << 7))) == 0) {
            logMessage(kModule, this, kLogDebug, "skipping frame, waiting for a key frame");
            acknowledge(message, sample.get(), arrival);
            return KResultOK;
        }
        m_awaitKeyFrame = false;
    }
    const bool onTrial = m_hardwareTrial;
    // The first frame of the trial starts its clock, and the count rises with each further one
    // until a picture comes out.
    if (onTrial && m_hardwareTrialFrames++ == 0)
        m_hardwareTrialStart = monotonicMicroseconds();
    lock.unlock();
    const int64_t decodeStart = monotonicMicroseconds();
    KResult r = decoder->pushSample(sample.get());
    // One sample can yield no picture, one or several, as a decoder may hold pictures back. All
    // that are ready are taken now, still without the mutex.
    std::vector<KSmartPtr<KMediaSample>> pictures;
    if (r >= 0)
        while (KSmartPtr<KMediaSample> picture = decoder->pullSample())
            pictures.push_back(picture);
    const int64_t decoded = monotonicMicroseconds() - decodeStart;
    lock.lock();
    m_decodingDelay = decoded;
    if (m_stopped)
        return KResultOK;
    // The trial ends without a picture in three ways: the decoder fails, it has been given enough
    // frames, or too much time has passed since the first. Success is returned in each case, so
    // the worker goes on with the software decoder.
    if (onTrial && m_streamInfo->videoDecoder == decoder && pictures.empty() &&
        (r < 0 || m_hardwareTrialFrames >= kHardwareTrialFrames ||
         monotonicMicroseconds() - m_hardwareTrialStart >= kHardwareTrialMicroseconds)) {
        // Not one picture yet: whatever the hardware path lacks (pictures the renderer cannot
        // import among it), the software decoder shows the stream.
        acknowledge(message, sample.get(), arrival);
        abandonHardwareDecoder(r < 0 ? "decoding failed" : "no picture");
        return KResultOK;
    }
    // One picture is enough to pass the trial. From then on a decoding failure is no longer
    // answered by a change of decoder but reported as an error, which ends the worker.
    if (!pictures.empty() && m_streamInfo->videoDecoder == decoder)
        m_hardwareTrial = false;
    if (r < 0) {
        // A failed unit is not acknowledged: the server sends a fresh picture on its own.
        logMessage(kModule, this, kLogDebug, "video dec fail %d", int(r));
        reportError(r, "The video from the remote computer could not be decoded.");
        return r;
    }
    // The first picture that cannot be shown ends the loop. The sample is still acknowledged
    // below, since it was decoded.
    for (const KSmartPtr<KMediaSample>& picture : pictures) {
        r = showPicture(picture.get());
        if (r < 0) {
            logMessage(kModule, this, kLogDebug, "video out write sample fail");
            break;
        }
    }
    acknowledge(message, sample.get(), arrival);
    if (r < 0) {
        reportError(r, "The video from the remote computer could not be shown.");
        return r;
    }
    // Several pictures from one sample count as a single frame shown; a sample that gave none
    // counts as nothing.
    if (!pictures.empty())
        frameShown(lock);
    return KResultOK;
}

KResult VLPVideoClient::showPicture(KMediaSample* picture) {
    KMediaType* type = picture->type();
    if (!type || m_videoOut->setInputType(type) < 0 || !m_videoLayer)
        return KResultFail;
    const int32_t width = type->intForKey(kKMediaTypeWidth);
    const int32_t height = type->intForKey(kKMediaTypeHeight);
    if (width <= 0 || height <= 0)
        return KResultFail;
    const KIntRect whole{0, 0, width, height};
    // The sizes are set only when they change, so most pictures go straight to the output.
    if (m_pictureSize.width != width || m_pictureSize.height != height) {
        m_pictureSize = KIntSize{width, height};
        // The desktop is the picture's size: the frame buffer carries it for the connection.
        if (m_frameBuffer) {
            // This lock ends with its block, before the layer's is taken below, so the two are
            // never held together here.
            KLocker<KRecursiveMutex> frameLock(m_frameBuffer->mutex());
            m_frameBuffer->setPhysicalSize(width, height);
        }
        KLocker<KRecursiveMutex> layerLock(m_videoLayer->lockObject());
        m_videoLayer->setFrame(hasArea(m_displayRect) ? m_displayRect : whole);
    }
    // VLPVideoOut would drop the picture without a word if the layer could not take it, so this is
    // checked first and fails visibly.
    if (!kQueryClass<MVLPVideoLayer>(static_cast<MObject*>(m_videoLayer.get())))
        return KResultFail;
    return m_videoOut->writeSample(picture);
}

void VLPVideoClient::countFrame() {
    ++m_framesCounted;
    const int64_t now = monotonicMicroseconds();
    // The first second runs from the first frame: measured from the clock's origin, the first
    // rate would be close to nothing.
    if (m_rateUpdateTime == 0)
        m_rateUpdateTime = now;
    // The rate is worked out only when a frame comes, over a little more than a second. With a
    // frame every 40 ms the first update comes at 1.04 s with 27 frames, about 25.96 per second;
    // the next window counts 26 in 1.04 s, exactly 25. While no frames come the last rate stands.
    if (now - m_rateUpdateTime > 1000000) {
        m_framesPerSecond = double(m_framesCounted) / (double(now - m_rateUpdateTime) / 1e6);
        m_framesCounted = 0;
        m_rateUpdateTime = now;
    }
}

KResult VLPVideoClient::startVideo(RFBFramebuffer* frameBuffer, uint32_t displayID, int64_t displayIndex,
                                   int64_t physicalWidth, int64_t physicalHeight, const KIntRect& logicalRect,
                                   int64_t qualityLevel, MVLPRenderer* renderer) {
    // The renderer has a mutex of its own and is set first, so that the worker, once resumed,
    // finds the new one when it looks for a hardware decoder.
    setRenderer(renderer);
    Lock lock(m_moduleMutex);
    logMessage(kModule, this, kLogDebug, "sending startvideo lgl %d:%d phys %d:%d display %x", int(logicalRect.width),
               int(logicalRect.height), int(physicalWidth), int(physicalHeight), unsigned(displayID));
    // A restart into the same frame buffer leaves the decoder's layer alone: the worker may be
    // decoding into it right now, without this module's lock.
    const bool sameFrameBuffer = m_frameBuffer.get() == frameBuffer;
    m_frameBuffer = frameBuffer;
    m_displayID = displayID;
    m_displayIndex = displayIndex;
    if (!sameFrameBuffer)
        attachDecoderLayer();
    KSmartPtr<VLPVideoMessageStartVideo> start = kNew<VLPVideoMessageStartVideo>();
    start->displayID = displayID;
    start->logicalRect = logicalRect;
    start->physicalSize = {physicalWidth, physicalHeight};
    start->qualityLevel = qualityLevel;
    start->survey = surveyDecoders(m_forceH264Limits, surveysHEVC());
    start->codecs = offeredCodecs(start->survey);
    // Kept so that streamFallback and abandonHardwareDecoder can send the request again, changed
    // or as it is, to get a new stream.
    m_lastStartVideo = start;
    const KResult r = sendMessage(start.get());
    // The client's own message goes into the recording as well: played back, it tells the
    // observers of recordedStartVideoObservers which display the frames belong to.
    if (m_recording && m_channel >= 0) {
        std::vector<uint8_t> bytes;
        if (VLPVideoMessages::encode(start.get(), &bytes) >= 0)
            m_recording->writeChannelData(uint64_t(m_channel), bytes.data(), bytes.size());
    }
    // Raised even if sending failed. The caller learns of the failure from the result, while the
    // worker is not left waiting for an answer that has already been given.
    ++m_resumeGeneration;
    m_resumeCondition.notify_all();
    return r < 0 ? r : KResultOK;
}

// Gives the worker its answer without sending a start video to the server. Unlike startVideo it
// attaches the decoder's layer again even when the frame buffer is the same.
KResult VLPVideoClient::setFrameBuffer(RFBFramebuffer* frameBuffer, MVLPRenderer* renderer) {
    setRenderer(renderer);
    Lock lock(m_moduleMutex);
    m_frameBuffer = frameBuffer;
    attachDecoderLayer();
    ++m_resumeGeneration;
    m_resumeCondition.notify_all();
    return KResultOK;
}

void VLPVideoClient::setFrameBufferLayer(KObject* layer) {
    Lock lock(m_moduleMutex);
    // Takes effect at once if a decoder and a frame buffer exist, else when they do. After null,
    // the next attachment makes a layer of its own again.
    m_givenLayer = layer;
    attachDecoderLayer();
}

// Answers a waiting worker without changing anything: the stream goes on with the frame buffer and
// layers it has.
void VLPVideoClient::resumeWorker() {
    Lock lock(m_moduleMutex);
    ++m_resumeGeneration;
    m_resumeCondition.notify_all();
    m_queueCondition.notify_all();
}

KSmartPtr<KObject> VLPVideoClient::frameBufferLayer() {
    Lock lock(m_moduleMutex);
    return m_frameBufferLayer;
}

void VLPVideoClient::stop() {
    // Only the first caller does the work. A second one returns at once, possibly before the first
    // has seen the worker end.
    if (m_stopCalled.exchange(true))
        return;
    KSmartPtr<KThread> worker;
    {
        Lock lock(m_moduleMutex);
        if (m_stopped)
            return;
        logMessage(kModule, this, kLogDebug, "stop");
        // Set under the mutex and before the notifications, so every waiter either sees it in its
        // condition or is woken to look again.
        m_stopped = true;
        if (m_recording && m_channel >= 0)
            m_recording->closeChannel(uint64_t(m_channel));
        // A played channel has no destination: only its handler goes.
        if ((m_destination || m_source) && m_channel >= 0)
            stopChannel(m_channel);
        // Taken out so that it can be joined after the mutex is released: the worker needs the
        // mutex to come out of its waits, and joining it with the mutex held would block both.
        worker = m_worker;
        m_worker = nullptr;
        m_queueCondition.notify_all();
        m_resumeCondition.notify_all();
        m_consumedCondition.notify_all();
    }
    // stop() can be called by an observer, and so on the worker itself, which cannot join itself.
    // It then leaves its loop when it next sees m_stopped.
    if (worker && worker.get() != KThread::currentThreadObject()) {
        worker->cancel();
        worker->join();
    }
    {
        // No decoder works now (the worker has ended, or is the caller): its layer goes too.
        Lock lock(m_moduleMutex);
        forgetLayers();
        if (m_streamInfo->vlpDecoder)
            m_streamInfo->vlpDecoder->setFrameBufferLayer(nullptr);
    }
    logMessage(kModule, this, kLogDebug, "stopped");
}

// Writes the position into the recording in the form of the server's own cursor message and sends
// nothing. In playback the worker passes it to the cursor location observers like any other.
void VLPVideoClient::recordCursorLocation(double x, double y) {
    Lock lock(m_moduleMutex);
    if (!m_recording || m_channel < 0)
        return;
    KSmartPtr<VLPVideoMessageCursorLocation> location = kNew<VLPVideoMessageCursorLocation>();
    location->x = x;
    location->y = y;
    std::vector<uint8_t> bytes;
    if (VLPVideoMessages::encode(location.get(), &bytes) >= 0)
        m_recording->writeChannelData(uint64_t(m_channel), bytes.data(), bytes.size());
}

KResult VLPVideoClient::setScreenSize(int64_t width, int64_t height) {
    Lock lock(m_moduleMutex);
    KSmartPtr<VLPVideoSetScreenSize> message = kNew<VLPVideoSetScreenSize>();
    message->width = width;
    message->height = height;
    return sendMessage(message.get());
}

// The result tells only whether the request was sent. Whether the screen is locked arrives
// separately, as a lock screen status message handled by the worker.
KResult VLPVideoClient::setScreenLocked(bool locked, KString* text) {
    Lock lock(m_moduleMutex);
    logMessage(kModule, this, kLogDebug, "Sending lock %d screen message", int(locked));
    KSmartPtr<VLPVideoLockScreen> message = kNew<VLPVideoLockScreen>();
    message->locked = locked;
    message->message = text;
    return sendMessage(message.get());
}

KResult VLPVideoClient::setDisplayMode(uint32_t displayID, uint32_t modeID) {
    Lock lock(m_moduleMutex);
    logMessage(kModule, this, kLogDebug, "setDisplayMode %x", unsigned(modeID));
    KSmartPtr<VLPVideoMessageSetDisplayMode> message = kNew<VLPVideoMessageSetDisplayMode>();
    message->displayID = int32_t(displayID);
    message->modeID = modeID;
    return sendMessage(message.get());
}

std::vector<int64_t> VLPVideoClient::serverCodecs() {
    Lock lock(m_moduleMutex);
    return m_serverInfoValid ? m_serverInfo.codecs : std::vector<int64_t>();
}

std::vector<int64_t> VLPVideoClient::serverFeatures() {
    Lock lock(m_moduleMutex);
    return m_serverInfoValid ? m_serverInfo.features : std::vector<int64_t>();
}

// Null as long as the stream has no decoder, as after a failed set-up.
KSmartPtr<KString> VLPVideoClient::decoderName() {
    Lock lock(m_moduleMutex);
    if (m_streamInfo->videoDecoder)
        return m_streamInfo->videoDecoder->name();
    return m_streamInfo->vlpDecoder ? m_streamInfo->vlpDecoder->codecName() : nullptr;
}

void VLPVideoClient::recordStatistics(VLPVideoMessageFrameData* frame, int64_t arrival, int64_t taken) {
    if (!frame->sample)
        return;
    StreamStatistics& figures = m_statistics;
    figures.captureDelay = frame->captureDelay;
    figures.encodingDelay = frame->encodingDelay;
    figures.auxValue = frame->auxValue;
    // The time the frame spent in the queue before the worker took it: arrival at 1000000 and
    // taken at 1004000 gives 4000 microseconds. Decoding is counted separately.
    figures.bufferDelay = taken - arrival;
    figures.decodingDelay = m_decodingDelay;
    figures.hasQuality = frame->hasQuality;
    figures.quality = frame->quality;
    figures.hasRate = frame->hasRate;
    figures.rate = frame->rate;
    figures.encoderName = frame->encoderName;
    figures.encoderFrameDelay = frame->encoderFrameDelay;
    figures.inputName = frame->inputName;
    figures.receiveTime = arrival;
    // Reset for every frame, since one without an attachment must not keep the text or orientation
    // of the one before.
    figures.debugInfo = nullptr;
    figures.orientation = 1;
    if (KSmartPtr<KMutableDictionary> attachment = frame->sample->attachment()) {
        figures.debugInfo = kQueryClass<KString>(attachment->objectForKey(KSTR("debugInfo")));
        if (KSmartPtr<KNumber> orientation = kQueryClass<KNumber>(attachment->objectForKey(KSTR("ori"))))
            figures.orientation = orientation->intValue();
    }
    figures.framesPerSecond = m_framesPerSecond;
}

VLPVideoClient::StreamStatistics VLPVideoClient::streamStatistics() {
    Lock lock(m_moduleMutex);
    return m_statistics;
}

double VLPVideoClient::framesPerSecond() {
    Lock lock(m_moduleMutex);
    return m_framesPerSecond;
}

uint64_t VLPVideoClient::framesDecoded() {
    Lock lock(m_moduleMutex);
    return m_framesDecoded;
}

// Missing settings read as off. Switches that are on by default therefore need their own test for
// missing settings, as in offeredCodecs.
bool VLPVideoClient::settingIsOn(const char* key) {
    if (!m_settings)
        return false;
    const KSmartPtr<KString> name = KString::stringWithUTF8String(key);
    return m_settings->boolForKey(name.get());
}

// Creates an instance of every registered decoder just to question it. Each half ends up with the
// figures of the decoder that covers the most macroblocks, the earlier one on a tie.
VLPVideoDecoderSurvey VLPVideoClient::surveyDecoders(bool forceH264Limits, bool surveyHEVC) {
    logMessage(kModule, nullptr, kLogDebug, "calculating decoder info");
    VLPVideoDecoderSurvey survey;
    KClassFactory* factory = KClassFactory::shared();
    const int32_t count = factory->implementationCount(false, KVideoDecoder_statics::typeNameVal);
    for (int32_t i = 0; i < count; ++i) {
        KSmartPtr<KObject> object = factory->createInstance(false, KVideoDecoder_statics::typeNameVal, i);
        MH264DecoderParams* params =
            object ? kQueryClass<MH264DecoderParams>(static_cast<MObject*>(object.get())) : nullptr;
        if (params) {
            surveyDecoder(params, &survey.h264Param1, &survey.h264Param2, &survey.h264MaxWidth, &survey.h264MaxHeight,
                          &survey.h264MaxMacroblocks);
            // A decoder that answers the H.264 interface is counted for that half only and is not
            // asked about HEVC.
            continue;
        }
        MHEVCDecoderParams* hevc =
            object && surveyHEVC ? kQueryClass<MHEVCDecoderParams>(static_cast<MObject*>(object.get())) : nullptr;
        if (hevc && hevc->isAvailable())
            surveyDecoder(hevc, &survey.hevcParam1, &survey.hevcParam2, &survey.hevcMaxWidth, &survey.hevcMaxHeight,
                          &survey.hevcMaxMacroblocks);
    }
    // Width and height are capped separately: 4096x2304 becomes 1920x1080, and 1280x2000 becomes
    // 1280x1080. The macroblock count and the parameters stay as the decoder gave them.
    if (forceH264Limits) {
        if (survey.h264MaxWidth > 1920) {
            logMessage(kModule, nullptr, kLogDebug, "forcing max H.264 width to 1920");
            survey.h264MaxWidth = 1920;
        }
        if (survey.h264MaxHeight > 1080) {
            logMessage(kModule, nullptr, kLogDebug, "forcing max H.264 height to 1080");
            survey.h264MaxHeight = 1080;
        }
    }
    return survey;
}

std::vector<int64_t> VLPVideoClient::offeredCodecs(const VLPVideoDecoderSurvey& survey) {
    std::vector<int64_t> codecs;
    // Decoded pictures are shown only by a video layer: without one the stream stays KVS.
    // Without settings the switches take their defaults (H.264 and HEVC on).
    const bool shown = m_videoLayer != nullptr;
    if (shown && survey.h264MaxWidth > 0 && (!m_settings || settingIsOn("vlp.enableH264")))
        codecs.push_back(kVLPCodecH264);
    if (shown && survey.hevcMaxWidth > 0 && (!m_settings || settingIsOn("vlp.enableHEVC")))
        codecs.push_back(kVLPCodecHEVC);
    // KVS is added under no condition, so the list is never empty and the server always has a
    // codec to fall back on.
    codecs.push_back(kVLPCodecKVS);
    return codecs;
}

KSmartPtr<KVideoDecoder> VLPVideoClient::videoDecoderFor(KMediaType* type) {
    const bool noHardwareH264 = m_disableHardwareDecoding || settingIsOn("vlp.disableH264HWDec");
    const bool noHardwareHEVC = m_disableHardwareDecoding || settingIsOn("vlp.disableHEVCHWDec");
    logMessage(kModule, this, kLogDebug, "disableHWH264 %d, disableHWHEVC %d", int(noHardwareH264),
               int(noHardwareHEVC));
    // A hardware decoder that takes the type wins over any software one; among decoders of one
    // kind the last in the factory's order is taken.
    KSmartPtr<KVideoDecoder> hardware;
    KSmartPtr<KVideoDecoder> software;
    KClassFactory* factory = KClassFactory::shared();
    const int32_t count = factory->implementationCount(false, KVideoDecoder_statics::typeNameVal);
    for (int32_t i = 0; i < count; ++i) {
        KSmartPtr<KObject> object = factory->createInstance(false, KVideoDecoder_statics::typeNameVal, i);
        MObject* interfaces = static_cast<MObject*>(object.get());
        KVideoDecoder* decoder = object ? kQueryClass<KVideoDecoder>(interfaces) : nullptr;
        if (!decoder)
            continue;
        MHardwareCodecParams* params = kQueryClass<MHardwareCodecParams>(interfaces);
        const bool isHardware = params && params->isHardwareAccelerated();
        // The switches are per codec: turning off hardware H.264 leaves a decoder that has only
        // the HEVC interface in the running. Software decoders are not affected by them.
        if (isHardware && ((noHardwareH264 && kQueryClass<MH264DecoderParams>(interfaces)) ||
                           (noHardwareHEVC && kQueryClass<MHEVCDecoderParams>(interfaces)))) {
            logMessage(kModule, this, kLogDebug, "Skipping hw decoder %s, explicitly disabled", object->className());
            continue;
        }
        if (isHardware && m_hardwareAbandoned) {
            logMessage(kModule, this, kLogDebug, "Skipping hw decoder %s, it gave no picture", object->className());
            continue;
        }
        // Only a hardware decoder draws for the renderer's context: the others need not reach the
        // renderer from this thread.
        if (MVideoAdapter* adapter = isHardware ? kQueryClass<MVideoAdapter>(interfaces) : nullptr) {
            KSmartPtr<MVLPRenderer> renderer;
            {
                // Held only to copy the reference, so a thread that sets a new renderer never
                // waits for the work on the GL context below.
                std::lock_guard<std::mutex> rendererLock(m_rendererMutex);
                renderer = m_renderer;
            }
            KSmartPtr<KGLContext> context = renderer ? renderer->context() : nullptr;
            // A missing context does not rule the decoder out yet: it is offered a null one and
            // drops out only if it refuses it.
            if (!context)
                logMessage(kModule, this, kLogDebug, "KGLContext is null. return null AdapterContext");
            KSmartPtr<KObject> adapterContext = context ? context->adapterContext() : nullptr;
            if (adapter->setVideoAdapterContext(adapterContext.get()) < 0)
                continue;
        }
        // Comes after the adapter context, so a hardware decoder already has it when it is asked
        // to take the type.
        if (decoder->setInputType(type) < 0)
            continue;
        (isHardware ? hardware : software) = decoder;
    }
    KSmartPtr<KVideoDecoder> chosen = hardware ? hardware : software;
    if (chosen) {
        logMessage(kModule, this, kLogDebug, "video decoder found %K", static_cast<KObject*>(chosen.get()));
    }
    return chosen;
}

bool VLPVideoClient::streamFallback(KMediaType* type) {
    // Without a start video sent there is no request to repeat, so the failed stream is reported
    // as an error.
    if (!m_lastStartVideo)
        return false;
    if (type->format() == 419) {
        logMessage(kModule, this, kLogDebug, "disabling HEVC, resending start video");
        m_disableHEVC = true;
        // Only the codec list of the kept message changes; its survey stays. As the kept message
        // itself is altered, a later repeat by abandonHardwareDecoder does not offer HEVC either.
        auto& codecs = m_lastStartVideo->codecs;
        for (auto it = codecs.begin(); it != codecs.end(); ++it)
            if (*it == kVLPCodecHEVC) {
                codecs.erase(it);
                break;
            }
        sendMessage(m_lastStartVideo.get());
        return true;
    }
    if (type->format() == kKMediaTypeAVCC && type->intForKey(kKMediaTypeWidth) > 1920) {
        // The flag outlasts this request: startVideo and the answer to the server's information
        // survey with the same caps from now on. An AVCC stream no wider than 1920 gains nothing
        // from this and is reported as failed.
        m_forceH264Limits = true;
        m_lastStartVideo->survey = surveyDecoders(true, surveysHEVC());
        sendMessage(m_lastStartVideo.get());
        return true;
    }
    return false;
}

void VLPVideoClient::setSettings(RFBServerSettings* settings) {
    Lock lock(m_moduleMutex);
    m_settings = settings;
}

void VLPVideoClient::setVideoLayer(VLPLayer* layer) {
    Lock lock(m_moduleMutex);
    m_videoLayer = layer;
    // The pictures go to it once a video stream is set up (setLayerMode).
    if (m_layerMode == LayerMode::video)
        m_videoOut->setLayer(layer);
}

VLPVideoClient::LayerMode VLPVideoClient::layerMode() {
    Lock lock(m_moduleMutex);
    return m_layerMode;
}

// The caller holds the module mutex and gets a pointer without a reference, good only while the
// mutex is held; detachLayer takes a reference of its own at once.
VLPLayer* VLPVideoClient::modeLayer() {
    if (m_layerMode == LayerMode::video)
        return m_videoLayer.get();
    if (m_layerMode != LayerMode::frameBuffer)
        return nullptr;
    KObject* pictures = m_frameBufferLayer ? m_frameBufferLayer.get() : m_givenLayer.get();
    return pictures ? kQueryClass<VLPLayer>(static_cast<MObject*>(pictures)) : nullptr;
}

void VLPVideoClient::setLayerMode(bool video) {
    // newStream calls this with the mutex already held, so it is locked a second time here; this
    // relies on the mutex being recursive.
    Lock lock(m_moduleMutex);
    const LayerMode wanted = video ? LayerMode::video : LayerMode::frameBuffer;
    if (m_layerMode == wanted)
        return;
    // Both layers stay where they are in the renderer: the connection puts the new stream's layer
    // in the other's place at its first picture, so the last picture stays until then.
    m_layerMode = wanted;
    // The output has a layer only in video mode, so a late picture cannot be drawn over a stream
    // that the frame buffer shows.
    m_videoOut->setLayer(video ? m_videoLayer.get() : nullptr);
    // The frame buffer takes a new stream's pictures: it is not shown again before the first.
    if (!video && m_frameBuffer)
        m_frameBuffer->setComplete(false);
    VLPLayer* layer = modeLayer();
    if (!layer)
        return;
    // The display identifier stays the connection's: the views name the display a scale is for
    // by it, also in a merged view.
    KLocker<KRecursiveMutex> layerLock(layer->lockObject());
    if (hasArea(m_displayRect))
        layer->setFrame(m_displayRect);
    layer->setDisplayIndex(m_displayIndex);
}

void VLPVideoClient::forgetLayers() {
    m_videoOut->setLayer(nullptr);
    m_videoLayer = nullptr;
    m_frameBufferLayer = nullptr;
    m_givenLayer = nullptr;
    // In this mode processFrame skips frames, whatever decoder the stream still has, until
    // newStream sets a mode again. The caller holds the module mutex.
    m_layerMode = LayerMode::none;
}

void VLPVideoClient::removeLayers() {
    Lock lock(m_moduleMutex);
    logMessage(kModule, this, kLogDebug, "removing layers");
    // The connection takes its layers out of the renderer itself, and keeps them on screen across
    // a reconnection: here they are only let go of. The decoder may be drawing right now, without
    // the module's lock: it keeps its layer, and the stream's further frames are skipped.
    forgetLayers();
}

KSmartPtr<VLPLayer> VLPVideoClient::detachLayer() {
    Lock lock(m_moduleMutex);
    // The reference is taken before the members are cleared, which could otherwise release the
    // layer. In contrast to removeLayers only the layer of the current mode is let go; the other
    // kind stays for a later stream.
    KSmartPtr<VLPLayer> layer = modeLayer();
    if (m_layerMode == LayerMode::video) {
        m_videoOut->setLayer(nullptr);
        m_videoLayer = nullptr;
    } else if (m_layerMode == LayerMode::frameBuffer) {
        m_frameBufferLayer = nullptr;
        m_givenLayer = nullptr;
    }
    m_layerMode = LayerMode::none;
    return layer;
}

void VLPVideoClient::setRenderer(MVLPRenderer* renderer) {
    // The latest renderer wins, also over one set earlier: the connection hands its modules every
    // new renderer it is given (a session can be handed to another view during its life), and a
    // module holding on to the first would give hardware decoders the GL context of one gone.
    std::lock_guard<std::mutex> lock(m_rendererMutex);
    m_renderer = renderer;
}

bool VLPVideoClient::hardwareDecodingAbandoned() {
    Lock lock(m_moduleMutex);
    return m_hardwareAbandoned;
}

bool VLPVideoClient::hardwareOnTrial() const {
    // At least one frame is required because the start time is 0 until then: a deadline worked out
    // from it could lie long in the past and end the trial before it began.
    return m_hardwareTrial && m_streamInfo->videoDecoder && m_hardwareTrialFrames > 0 && !m_stopped;
}

// Called by the worker with the mutex held. The stream itself stays; only its decoder is
// exchanged.
void VLPVideoClient::abandonHardwareDecoder(const char* why) {
    KSmartPtr<KString> name = m_streamInfo->videoDecoder ? m_streamInfo->videoDecoder->name() : nullptr;
    logMessage(kModule, this, kLogWarn, "hardware decoder %s gave no picture (%s), decoding in software",
               name ? name->UTF8String() : "(unnamed)", why);
    // Set before the search below, which then passes over every hardware decoder.
    m_hardwareAbandoned = true;
    m_hardwareTrial = false;
    m_streamInfo->videoDecoder = nullptr;
    KSmartPtr<KVideoDecoder> software =
        m_streamInfo->mediaType ? videoDecoderFor(m_streamInfo->mediaType.get()) : nullptr;
    KSmartPtr<KMediaType> output = software ? software->outputType() : nullptr;
    // A software decoder whose output cannot be drawn is not used. The stream then has no decoder,
    // and processFrame skips its frames until a new media type comes.
    if (output && isRawYUV(output->format()))
        m_streamInfo->videoDecoder = software;
    // The software decoder starts at a key frame: the start video asks the server for a fresh
    // stream, and the frames before one are skipped.
    m_awaitKeyFrame = true;
    if (m_lastStartVideo)
        sendMessage(m_lastStartVideo.get());
}

void VLPVideoClient::setDisplayRect(const KIntRect& rect) {
    Lock lock(m_moduleMutex);
    m_displayRect = rect;
    // The decoder is told of an empty rectangle too, which means the picture's own size to it. The
    // layers keep their last frame in that case.
    if (m_streamInfo->vlpDecoder)
        m_streamInfo->vlpDecoder->setDisplayRect(rect);
    if (!hasArea(rect))
        return;
    VLPLayer* pictureLayer =
        m_frameBufferLayer ? kQueryClass<VLPLayer>(static_cast<MObject*>(m_frameBufferLayer.get())) : nullptr;
    // Both layers are moved, whichever is shown, so the other is already in place if the next
    // stream switches to it.
    for (VLPLayer* layer : {pictureLayer, m_videoLayer.get()})
        if (layer) {
            KLocker<KRecursiveMutex> layerLock(layer->lockObject());
            layer->setFrame(rect);
        }
}

KIntRect VLPVideoClient::displayRect() {
    Lock lock(m_moduleMutex);
    return m_displayRect;
}

KIntSize VLPVideoClient::layerSize() {
    Lock lock(m_moduleMutex);
    // The video layer's size comes first whenever there is such a layer, even while the stream is
    // drawn into the frame buffer. Without any layer the size is 0 by 0.
    KObject* pictures = m_frameBufferLayer ? m_frameBufferLayer.get() : m_givenLayer.get();
    VLPLayer* layer = m_videoLayer ? m_videoLayer.get()
                      : pictures   ? kQueryClass<VLPLayer>(static_cast<MObject*>(pictures))
                                   : nullptr;
    if (!layer)
        return KIntSize{0, 0};
    KLocker<KRecursiveMutex> layerLock(layer->lockObject());
    return layer->frame().size();
}

bool VLPVideoClient::showsVideo() {
    Lock lock(m_moduleMutex);
    // True once a video decoder has been chosen, before its first picture; false for streams that
    // a VLPDecoder draws.
    return m_streamInfo->videoDecoder != nullptr;
}
