// The video channel module fed the server's messages as the channel delivers them: the client
// information answers the server's, display information starts the worker and waits for the
// connection's start video, a KVS stream draws into the frame buffer and is acknowledged, the
// pointer cache serves its slots, an H.264 stream (made by ffmpeg) goes through the software
// decoder to the video layer, and a raw YUV stream is refused with an error to show.

// Before the module's header, which brings Qt's emit macro.
#include "serialization/KBinaryEncoder.h"

#include "VLPKVSTestEncoder.h"
#include "VUNERegistry.h"
#include "display/MHEVCDecoderParams.h"
#include "display/VLPVideoClient.h"

#include "LogRecorder.h"
#include "TestPaths.h"
#include "TestSkips.h"

#include "connection/MVLPRenderer.h"
#include "connection/MVLPVideoLayer.h"
#include "core/KClassFactory.h"
#include "core/KMutableData.h"
#include "entries/RFBServerSettings.h"
#include "gl/KGLLinuxContext.h"
#include "gl/KVideoAdapterContext.h"
#include "imaging/KBitmap.h"
#include "media/KOpenH264Decoder.h"
#include "media/MHardwareCodecParams.h"
#include "session/VLPRecording.h"
#include "session/VLPTransportSrc.h"
#include "streams/KDataOutputStream.h"
#include "video/KVideoGLExtensions.h"
#include "video/KYamiH264Dec.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

K_CLASS_STATICS(TestVideoClient);
K_CLASS_STATICS(TestVideoLayer);
K_CLASS_STATICS(TestHEVCDecoder);

namespace {

// The module with its channel stream going into memory.
class TestVideoClient : public KInherits<VLPVideoClient, TestVideoClient_statics::typeNameVal> {
public:
    explicit TestVideoClient(bool disableHardwareDecoding = false, VLPRecording* recording = nullptr,
                             bool disableHEVC = false)
        : KInherits(disableHardwareDecoding, disableHEVC, false, recording) {
        written = KMutableData::mutableData();
        std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
        m_channelStream = KDataOutputStream::initWithData(written.get());
        m_channel = 1;
    }
    // The types of the messages sent so far, and the last message of a type.
    std::vector<uint8_t> sentTypes(KSmartPtr<KObject>* last = nullptr, uint8_t lastOf = 0xFF) {
        std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
        std::vector<uint8_t> types;
        const uint8_t* p = static_cast<const uint8_t*>(written->bytes());
        const uint64_t n = written->length();
        uint64_t at = 0;
        while (at < n) {
            VLPReader reader(p + at, n - at);
            int64_t size = 0;
            if (reader.readVarint(&size) < 0 || reader.remaining() < uint64_t(size))
                break;
            uint8_t type = 0xFF;
            KSmartPtr<KObject> message;
            VLPVideoMessages::decode(reader.current(), uint64_t(size), &type, &message);
            types.push_back(type);
            if (last && type == lastOf)
                *last = message;
            at += reader.position + uint64_t(size);
        }
        return types;
    }
    KSmartPtr<KMutableData> written;
};

// A video layer that keeps the pictures handed to it.
class TestVideoLayer : public KInheritsImplements1<VLPLayer, MVLPVideoLayer, TestVideoLayer_statics::typeNameVal> {
public:
    KIntRect frame() override { return m_frame; }
    void setFrame(KIntRect frame) override { m_frame = frame; }
    int32_t pushSample(KObject* sample, KIntRect rect) override {
        std::lock_guard<std::mutex> lock(mutex);
        pictures.push_back(KSmartPtr<KMediaSample>(kQueryClass<KMediaSample>(sample)));
        rects.push_back(rect);
        return 0;
    }
    std::mutex mutex;
    std::vector<KSmartPtr<KMediaSample>> pictures;
    std::vector<KIntRect> rects;

private:
    KIntRect m_frame{0, 0, 0, 0};
};

// ffmpeg's access units (each led by a delimiter) of a test picture, constrained baseline.
std::vector<std::string> h264Units(int width, int height, int frames) {
    const std::string command = "ffmpeg -loglevel error -f lavfi -i testsrc=size=" + std::to_string(width) + "x" +
                                std::to_string(height) + ":rate=10 -frames:v " + std::to_string(frames) +
                                " -c:v libx264 -profile:v baseline -pix_fmt yuv420p -bsf:v h264_metadata=aud=insert "
                                "-f h264 - 2>/dev/null";
    std::string stream;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            stream.append(buffer, n);
        pclose(pipe);
    }
    std::vector<std::string> units;
    const std::string delimiter("\0\0\0\1\x09", 5);
    for (size_t at = stream.find(delimiter); at != std::string::npos;) {
        const size_t next = stream.find(delimiter, at + 5);
        units.push_back(stream.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return units;
}

void deliver(VLPVideoClient* module, KObject* message) {
    std::vector<uint8_t> bytes;
    ASSERT_EQ(0, VLPVideoMessages::encode(message, &bytes));
    VLPWriter w;
    w.counted(bytes.data(), bytes.size());
    module->channelDataReceived(1, w.bytes.data(), w.bytes.size());
}

// Events the worker reports, waited for with a generous bound.
struct Events {
    std::mutex mutex;
    std::condition_variable condition;
    std::vector<std::string> seen;
    void add(const std::string& event) {
        std::lock_guard<std::mutex> lock(mutex);
        seen.push_back(event);
        condition.notify_all();
    }
    bool waitFor(const std::string& event) {
        std::unique_lock<std::mutex> lock(mutex);
        return condition.wait_for(lock, std::chrono::seconds(30), [&] {
            for (const std::string& s : seen)
                if (s == event)
                    return true;
            return false;
        });
    }
};

KSmartPtr<VLPVideoMessageMediaType> mediaType(int32_t format, int32_t width, int32_t height) {
    KSmartPtr<KMutableMediaType> type = KMutableMediaType::videoTypeWithFormat(format);
    type->setIntForKey(kKMediaTypeWidth, width);
    type->setIntForKey(kKMediaTypeHeight, height);
    KSmartPtr<VLPVideoMessageMediaType> message = kNew<VLPVideoMessageMediaType>();
    message->mediaType = type;
    return message;
}

KSmartPtr<VLPVideoMessageDisplayInfo> displayInfo() {
    KSmartPtr<VLPVideoMessageDisplayInfo> info = kNew<VLPVideoMessageDisplayInfo>();
    info->mainDisplayID = 7;
    info->physicalRect = {0, 0, 32, 16};
    info->logicalRect = {0, 0, 32, 16};
    info->displays = KMutableArray::array();
    return info;
}

// Has `module` start the video into `frameBuffer` at 64 x 48 for `renderer` (may be null) on the
// display information and go on after each media type and frame, noting each decoded frame
// ("frame N") and error ("error CODE TEXT") in `events`.
void followDecodedFrames(TestVideoClient* module, RFBFramebuffer* frameBuffer, Events& events,
                         MVLPRenderer* renderer = nullptr) {
    KSmartPtr<MVLPRenderer> held(renderer);
    module->displayInfoObservers.push_back(
        [frameBuffer, held](VLPVideoClient* m, const VLPVideoClient::DisplayInfo& info) {
            m->startVideo(frameBuffer, uint32_t(info.mainDisplayID), 0, 64, 48, info.logicalRect, 1, held.get());
        });
    module->mediaTypeObservers.push_back([](VLPVideoClient* m, KMediaType*) { m->resumeWorker(); });
    module->newFrameObservers.push_back([&events](VLPVideoClient* m) {
        events.add("frame " + std::to_string(m->framesDecoded()));
        m->resumeWorker();
    });
    module->addErrorSubscriber([&events](VLPClientModule*, KResult code, const char* text) {
        events.add("error " + std::to_string(code) + " " + (text ? text : ""));
    });
}

// The client information with which `module` answers the server's (kept by `holder`), or null.
VLPVideoMessageClientInfo* answerToServerInfo(TestVideoClient* module, KSmartPtr<KObject>& holder) {
    deliver(module, kNew<VLPVideoMessageServerInfo>().get());
    module->sentTypes(&holder, 2);
    return kQueryClass<VLPVideoMessageClientInfo>(static_cast<MObject*>(holder.get()));
}

// Has `module` start a 32 x 16 video into `frameBuffer` on the display information and go on
// after each media type, noting each media type ("media") and error ("error CODE") in `events`.
void followStarts(TestVideoClient* module, RFBFramebuffer* frameBuffer, Events& events) {
    module->displayInfoObservers.push_back([frameBuffer](VLPVideoClient* m, const VLPVideoClient::DisplayInfo& info) {
        m->startVideo(frameBuffer, uint32_t(info.mainDisplayID), 0, 32, 16, info.logicalRect, 1, nullptr);
    });
    module->mediaTypeObservers.push_back([&events](VLPVideoClient* m, KMediaType*) {
        m->resumeWorker();
        events.add("media");
    });
    module->addErrorSubscriber(
        [&events](VLPClientModule*, KResult code, const char*) { events.add("error " + std::to_string(code)); });
}

// The types `module` sent once it sent at least `count` messages (or after a generous bound).
std::vector<uint8_t> sentAtLeast(TestVideoClient* module, size_t count) {
    std::vector<uint8_t> types;
    for (int i = 0; i < 3000 && (types = module->sentTypes()).size() < count; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return types;
}

// A server's 64 x 48 H.264 stream of `units` as `module` meets it: the server and display
// information, the media type, then a frame for each unit, each asking for its acknowledgement
// when `ackRequested`.
void deliverH264Stream(VLPVideoClient* module, const std::vector<std::string>& units, bool ackRequested) {
    deliver(module, kNew<VLPVideoMessageServerInfo>().get());
    deliver(module, displayInfo().get());
    deliver(module, mediaType(kKMediaTypeH264, 64, 48).get());
    for (size_t i = 0; i < units.size(); ++i) {
        KSmartPtr<VLPVideoMessageFrameData> frame = kNew<VLPVideoMessageFrameData>();
        frame->sample =
            KMediaSample::sampleWithBytes(mediaType(kKMediaTypeH264, 64, 48)->mediaType.get(), units[i].data(),
                                          units[i].size(), kKMediaSampleTimestampValid, nullptr, double(i + 1));
        frame->ackRequested = ackRequested;
        deliver(module, frame.get());
    }
}

TEST(VLPVideoClient, AKVSStreamIsDrawnAcknowledgedAndThePointerFollows) {
    registerVUNEClasses();
    KSmartPtr<TestVideoClient> module = kNew<TestVideoClient>();
    KSmartPtr<RFBFramebuffer> frameBuffer = RFBFramebuffer::framebufferWithFixedFormat(0);
    frameBuffer->setInternalFormat(KBitmapFormatRGBA32);
    Events events;
    module->displayInfoObservers.push_back([&](VLPVideoClient* m, const VLPVideoClient::DisplayInfo& info) {
        events.add("display " + std::to_string(info.mainDisplayID));
        m->startVideo(frameBuffer.get(), uint32_t(info.mainDisplayID), 0, 32, 16, info.logicalRect, 1, nullptr);
    });
    module->mediaTypeObservers.push_back([&](VLPVideoClient* m, KMediaType* type) {
        events.add("media " + std::to_string(type->format()));
        m->resumeWorker();
    });
    module->newFrameObservers.push_back([&](VLPVideoClient* m) {
        events.add("frame");
        m->resumeWorker();
    });
    std::vector<int64_t> hotSpots;
    std::vector<KBitmap*> images;
    module->cursorImageObservers.push_back([&](VLPVideoClient*, KBitmap* image, int64_t x, int64_t, double) {
        images.push_back(image);
        hotSpots.push_back(x);
        events.add("cursor " + std::to_string(images.size()));
    });
    std::vector<std::string> errors;
    module->addErrorSubscriber(
        [&](VLPClientModule*, KResult, const char* text) { errors.push_back(text ? text : ""); });

    KSmartPtr<VLPVideoMessageServerInfo> server = kNew<VLPVideoMessageServerInfo>();
    server->codecs = {1, 2};
    server->features = {1};
    deliver(module.get(), server.get());
    KSmartPtr<KObject> sent;
    EXPECT_EQ((std::vector<uint8_t>{2}), module->sentTypes(&sent, 2));
    VLPVideoMessageClientInfo* client = kQueryClass<VLPVideoMessageClientInfo>(static_cast<MObject*>(sent.get()));
    ASSERT_NE(nullptr, client);
    EXPECT_EQ((std::vector<int64_t>{1}), client->codecs);
    EXPECT_EQ(32, client->cursorCacheSize);
    EXPECT_EQ((std::vector<int64_t>{1, 2}), module->serverCodecs());

    deliver(module.get(), displayInfo().get());
    ASSERT_TRUE(events.waitFor("display 7"));
    deliver(module.get(), mediaType(414, 32, 16).get());
    ASSERT_TRUE(events.waitFor("media 414"));

    VLPKVSTestEncoder e;
    e.header(-1, false);
    e.rect(0, 0, 32, 16);
    for (uint32_t rgb : {0x0000FFu, 0x00FF00u, 0xFF0000u, 0xFFFFFFu})
        e.colour(rgb);
    e.skip(4);
    e.end();
    KSmartPtr<VLPVideoMessageFrameData> frame = kNew<VLPVideoMessageFrameData>();
    frame->sample = KMediaSample::sampleWithBytes(mediaType(414, 32, 16)->mediaType.get(), e.bytes().data(),
                                                  e.bytes().size(), kKMediaSampleTimestampValid, nullptr, 2.5);
    frame->ackRequested = true;
    deliver(module.get(), frame.get());
    ASSERT_TRUE(events.waitFor("frame"));
    {
        KLocker<KRecursiveMutex> lock(frameBuffer->mutex());
        uint32_t word;
        std::memcpy(&word, frameBuffer->bitmap()->rowPointer(3) + 4 * 17, 4);
        EXPECT_EQ(0xFFFF0000u, word);
    }
    EXPECT_EQ(1u, module->framesDecoded());
    EXPECT_STREQ(" KVS", module->decoderName()->UTF8String());

    // The pointer: slot 3 filled and used; slot 5 never filled.
    const uint32_t pixels[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
    KSmartPtr<VLPVideoMessageNewCursorImage> cursor = kNew<VLPVideoMessageNewCursorImage>();
    cursor->image = KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, 2, 2, 8, false, pixels, true);
    cursor->hotSpotX = 1;
    cursor->cacheIndex = 3;
    deliver(module.get(), cursor.get());
    for (int64_t slot : {3, 5}) {
        KSmartPtr<VLPVideoMessageUseCachedCursor> use = kNew<VLPVideoMessageUseCachedCursor>();
        use->cacheIndex = slot;
        deliver(module.get(), use.get());
    }
    ASSERT_TRUE(events.waitFor("cursor 3"));
    EXPECT_EQ(images[0], images[1]);
    EXPECT_EQ(nullptr, images[2]);
    EXPECT_EQ((std::vector<int64_t>{1, 1, -1}), hotSpots);

    // What went out: the client information, start video, the acknowledgement.
    KSmartPtr<KObject> ackObject;
    EXPECT_EQ((std::vector<uint8_t>{2, 4, 8}), module->sentTypes(&ackObject, 8));
    VLPVideoMessageFrameAck* ack = kQueryClass<VLPVideoMessageFrameAck>(static_cast<MObject*>(ackObject.get()));
    ASSERT_NE(nullptr, ack);
    EXPECT_EQ(2.5, ack->timestamp);
    EXPECT_GE(ack->processingTime, 0);
    EXPECT_TRUE(errors.empty());
    module->stop();
    module->stop();
}

// The video output takes the raw YUV layouts only, and hands each picture to its layer at the
// picture's own size; without a layer it takes the picture and shows nothing.
TEST(VLPVideoClient, TheVideoOutputTakesRawYUVAndHandsPicturesToItsLayer) {
    KSmartPtr<VLPVideoOut> out = kNew<VLPVideoOut>();
    MObject* interfaces = static_cast<MObject*>(static_cast<KObject*>(out.get()));
    EXPECT_TRUE(kQueryClass<KVideoOut>(interfaces));
    EXPECT_TRUE(kQueryClass<MVideoOut>(interfaces));
    MMediaDest* dest = kQueryClass<MMediaDest>(interfaces);
    ASSERT_TRUE(dest);
    const struct {
        int32_t format;
        KResult expected;
    } cases[] = {{300, KResultOK},   {301, KResultOK},   {303, KResultOK},  {304, KResultOK},
                 {302, KResultFail}, {410, KResultFail}, {414, KResultFail}};
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, dest->setInputType(mediaType(c.format, 64, 48)->mediaType.get())) << c.format;
    EXPECT_EQ(KResultFail, out->setInputType(nullptr));

    KSmartPtr<KMediaSample> picture =
        KMediaSample::sampleWithBytes(mediaType(300, 64, 48)->mediaType.get(), "yuv", 3, 0, nullptr, 0);
    ASSERT_TRUE(picture);
    EXPECT_EQ(KResultOK, out->writeSample(picture.get())) << "no layer: nothing to show";
    KSmartPtr<TestVideoLayer> layer = kNew<TestVideoLayer>();
    out->setLayer(layer.get());
    EXPECT_EQ(KResultOK, dest->pushSample(picture.get()));
    ASSERT_EQ(1u, layer->pictures.size());
    EXPECT_EQ(picture.get(), layer->pictures[0].get());
    EXPECT_EQ((KIntRect{0, 0, 64, 48}), layer->rects[0]);
    out->setLayer(nullptr);
    EXPECT_EQ(KResultOK, out->writeSample(picture.get()));
    EXPECT_EQ(1u, layer->pictures.size());
}

TEST(VLPVideoClient, RawYUVAndUnknownFormatsAreRefusedWithAnError) {
    registerVUNEClasses();
    for (int32_t format : {300, 999}) {
        SCOPED_TRACE(format);
        KSmartPtr<TestVideoClient> module = kNew<TestVideoClient>();
        KSmartPtr<RFBFramebuffer> frameBuffer = RFBFramebuffer::framebufferWithFixedFormat(0);
        Events events;
        module->displayInfoObservers.push_back([&](VLPVideoClient* m, const VLPVideoClient::DisplayInfo& info) {
            m->startVideo(frameBuffer.get(), uint32_t(info.mainDisplayID), 0, 32, 16, info.logicalRect, 1, nullptr);
        });
        module->mediaTypeObservers.push_back([&](VLPVideoClient* m, KMediaType*) { m->resumeWorker(); });
        module->addErrorSubscriber([&](VLPClientModule*, KResult code, const char* text) {
            events.add(std::to_string(code) + " " + (text ? text : ""));
        });
        deliver(module.get(), displayInfo().get());
        deliver(module.get(), mediaType(format, 32, 16).get());
        const std::string expected =
            format == 300 ? "-7 The remote computer sent uncompressed video, which this viewer cannot show."
                          : "-10120 The remote computer sent video in a format this viewer cannot show (999).";
        EXPECT_TRUE(events.waitFor(expected)) << (events.seen.empty() ? "" : events.seen[0]);
        module->stop();
    }
}

// Decoders of the tests' own formats: two that take 777, and one that takes 778 and 779 and can
// take a new stream of its kind.
K_CLASS_STATICS(FirstDecoderOf777);
K_CLASS_STATICS(SecondDecoderOf777);
K_CLASS_STATICS(ReconfigurableDecoder);
// What the three share: they draw nothing and are named by their class.
#define VL_TEST_DECODER(Name)                                                                                          \
    class Name : public KInherits<VLPDecoder, Name##_statics::typeNameVal> {                                           \
    public:                                                                                                            \
        Name();                                                                                                        \
        void setFrameBufferLayer(KObject*) override {}                                                                 \
        KResult pushSample(KMediaSample*) override { return KResultOK; }                                               \
        KSmartPtr<KString> codecName() override { return KSTR(" " #Name); }                                            \
        KResult setInputType(KMediaType* type) override;                                                               \
        bool isReconfigurable() override;                                                                              \
    }
VL_TEST_DECODER(FirstDecoderOf777);
VL_TEST_DECODER(SecondDecoderOf777);
VL_TEST_DECODER(ReconfigurableDecoder);
#undef VL_TEST_DECODER
std::atomic<int> reconfigurableMade{0};
std::atomic<int> reconfigurableTaken{0};
FirstDecoderOf777::FirstDecoderOf777() = default;
KResult FirstDecoderOf777::setInputType(KMediaType* type) { return type && type->format() == 777 ? 0 : -1; }
bool FirstDecoderOf777::isReconfigurable() { return false; }
SecondDecoderOf777::SecondDecoderOf777() = default;
KResult SecondDecoderOf777::setInputType(KMediaType* type) { return type && type->format() == 777 ? 0 : -1; }
bool SecondDecoderOf777::isReconfigurable() { return false; }
ReconfigurableDecoder::ReconfigurableDecoder() { ++reconfigurableMade; }
bool ReconfigurableDecoder::isReconfigurable() { return true; }
KResult ReconfigurableDecoder::setInputType(KMediaType* type) {
    if (!type || (type->format() != 778 && type->format() != 779))
        return -1;
    ++reconfigurableTaken;
    return 0;
}

// Every registered decoder is asked for a new stream and the last that takes it decodes it; a
// decoder that can take a new stream of its kind is kept for it instead of a new one.
TEST(VLPVideoClient, TheLastDecoderThatTakesAStreamDecodesItAndAReconfigurableOneIsKept) {
    registerVUNEClasses();
    // Registered once a process (a repeated run finds them there); the counts start over.
    KClassFactory::shared()->registerTable({
        {FirstDecoderOf777_statics::typeNameVal, VLPDecoder_statics::typeNameVal, kCreateObject<FirstDecoderOf777>, 5},
        {SecondDecoderOf777_statics::typeNameVal, VLPDecoder_statics::typeNameVal, kCreateObject<SecondDecoderOf777>,
         6},
        {ReconfigurableDecoder_statics::typeNameVal, VLPDecoder_statics::typeNameVal,
         kCreateObject<ReconfigurableDecoder>, 7},
    });
    reconfigurableMade = 0;
    reconfigurableTaken = 0;
    KSmartPtr<TestVideoClient> module = kNew<TestVideoClient>();
    KSmartPtr<RFBFramebuffer> frameBuffer = RFBFramebuffer::framebufferWithFixedFormat(0);
    module->displayInfoObservers.push_back([&](VLPVideoClient* m, const VLPVideoClient::DisplayInfo& info) {
        m->startVideo(frameBuffer.get(), uint32_t(info.mainDisplayID), 0, 32, 16, info.logicalRect, 1, nullptr);
    });
    module->mediaTypeObservers.push_back([&](VLPVideoClient* m, KMediaType*) { m->resumeWorker(); });
    const auto decoderIs = [&](const char* name) {
        for (int i = 0; i < 3000; ++i) {
            KSmartPtr<KString> current = module->decoderName();
            if (current && std::string(current->UTF8String()) == name)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    deliver(module.get(), displayInfo().get());
    deliver(module.get(), mediaType(777, 32, 16).get());
    EXPECT_TRUE(decoderIs(" SecondDecoderOf777"));
    deliver(module.get(), mediaType(778, 32, 16).get());
    EXPECT_TRUE(decoderIs(" ReconfigurableDecoder"));
    const int made = reconfigurableMade.load();
    deliver(module.get(), mediaType(779, 32, 16).get());
    for (int i = 0; i < 3000 && reconfigurableTaken.load() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(2, reconfigurableTaken.load());
    EXPECT_EQ(made, reconfigurableMade.load()) << "a new decoder was made in place of the kept one";
    EXPECT_TRUE(decoderIs(" ReconfigurableDecoder"));
    module->stop();
}

TEST(VLPVideoClient, StopBeforeAnyDisplayInformationHasNoWorkerToJoin) {
    KSmartPtr<TestVideoClient> module = kNew<TestVideoClient>();
    EXPECT_TRUE(module->serverCodecs().empty());
    module->stop();
    // Messages after the stop are dropped.
    deliver(module.get(), displayInfo().get());
    EXPECT_TRUE(module->sentTypes().empty());
}

// A played recording's reader reads no further ahead than one frame waiting for the worker:
// while the worker waits for the viewer, the second frame's delivery does not return; once the
// viewer starts the video and the first frame is shown, it does. Live, nothing waits.
TEST(VLPVideoClient, APlayedRecordingsReaderWaitsUntilTheWorkerTookItsFrames) {
    registerVUNEClasses();
    KSmartPtr<TestVideoClient> module = kNew<TestVideoClient>();
    KSmartPtr<VLPTransportSrc> source = kNew<VLPTransportSrc>(nullptr);
    ASSERT_EQ(KResultOK, module->startRecordedChannel(source.get(), 1));
    KSmartPtr<RFBFramebuffer> frameBuffer = RFBFramebuffer::framebufferWithFixedFormat(0);
    frameBuffer->setInternalFormat(KBitmapFormatRGBA32);
    Events events;
    module->displayInfoObservers.push_back(
        [&](VLPVideoClient*, const VLPVideoClient::DisplayInfo&) { events.add("display"); });
    module->mediaTypeObservers.push_back([](VLPVideoClient* m, KMediaType*) { m->resumeWorker(); });
    module->newFrameObservers.push_back([&](VLPVideoClient* m) {
        events.add("frame " + std::to_string(m->framesDecoded()));
        m->resumeWorker();
    });
    VLPKVSTestEncoder e;
    e.header(-1, false);
    e.rect(0, 0, 32, 16);
    for (uint32_t rgb : {0x0000FFu, 0x00FF00u, 0xFF0000u, 0xFFFFFFu})
        e.colour(rgb);
    e.skip(4);
    e.end();
    std::thread reader([&] {
        deliver(module.get(), displayInfo().get());
        deliver(module.get(), mediaType(414, 32, 16).get());
        for (int i = 1; i <= 2; ++i) {
            KSmartPtr<VLPVideoMessageFrameData> frame = kNew<VLPVideoMessageFrameData>();
            frame->sample =
                KMediaSample::sampleWithBytes(mediaType(414, 32, 16)->mediaType.get(), e.bytes().data(),
                                              e.bytes().size(), kKMediaSampleTimestampValid, nullptr, double(i));
            deliver(module.get(), frame.get());
            events.add("delivered " + std::to_string(i));
        }
    });
    ASSERT_TRUE(events.waitFor("display"));
    ASSERT_TRUE(events.waitFor("delivered 1"));
    module->startVideo(frameBuffer.get(), 7, 0, 32, 16, {0, 0, 32, 16}, 1, nullptr);
    EXPECT_TRUE(events.waitFor("delivered 2"));
    reader.join();
    {
        std::lock_guard<std::mutex> lock(events.mutex);
        const auto at = [&](const std::string& what) {
            return std::find(events.seen.begin(), events.seen.end(), what);
        };
        EXPECT_LT(at("frame 1"), at("delivered 2")) << "the second frame was read before the first was shown";
    }
    module->stop();
}

// A played recording's module answers nothing: the server's information gets no client
// information and a frame that asks for its acknowledgement gets none, while a live module sends
// both.
TEST(VLPVideoClient, APlayedRecordingAnswersNeitherTheServerNorItsFrames) {
    registerVUNEClasses();
    for (const bool played : {true, false}) {
        SCOPED_TRACE(played ? "played" : "live");
        KSmartPtr<TestVideoClient> module = kNew<TestVideoClient>();
        KSmartPtr<VLPTransportSrc> source = kNew<VLPTransportSrc>(nullptr);
        if (played) {
            ASSERT_EQ(KResultOK, module->startRecordedChannel(source.get(), 1));
        }
        Events events;
        module->displayInfoObservers.push_back(
            [](VLPVideoClient* m, const VLPVideoClient::DisplayInfo&) { m->resumeWorker(); });
        module->beepObservers.push_back([&](VLPVideoClient*) { events.add("beep"); });
        deliver(module.get(), kNew<VLPVideoMessageServerInfo>().get());
        EXPECT_EQ(module->serverCodecs().size(), 0u);
        deliver(module.get(), displayInfo().get());
        // No stream yet: the frame is skipped, and acknowledged only when live.
        KSmartPtr<VLPVideoMessageFrameData> frame = kNew<VLPVideoMessageFrameData>();
        frame->sample = KMediaSample::sampleWithBytes(mediaType(414, 32, 16)->mediaType.get(), "x", 1,
                                                      kKMediaSampleTimestampValid, nullptr, 1.0);
        frame->ackRequested = true;
        deliver(module.get(), frame.get());
        deliver(module.get(), kNew<VLPVideoMessageBeep>().get());
        ASSERT_TRUE(events.waitFor("beep"));
        const std::vector<uint8_t> sent = module->sentTypes();
        const bool clientInfo = std::count(sent.begin(), sent.end(), kVLPVideoClientInfo) > 0;
        const bool ack = std::count(sent.begin(), sent.end(), kVLPVideoFrameAck) > 0;
        EXPECT_EQ(clientInfo, !played);
        EXPECT_EQ(ack, !played);
        module->stop();
    }
}

// While the session is recorded the local pointer's position goes into the recording as a cursor
// location of the video channel, and nothing goes to the server; without a recording nothing is
// written at all.
TEST(VLPVideoClient, ThePointerPositionGoesIntoTheRecordingOnly) {
    KSmartPtr<KMutableData> file = KMutableData::mutableData();
    KSmartPtr<VLPRecording> recording = kNew<VLPRecording>(KDataOutputStream::initWithData(file.get()).get());
    KSmartPtr<VLPVideoClient> module = kNew<VLPVideoClient>(false, false, false, recording.get());
    KSmartPtr<VLPTransportSrc> source = kNew<VLPTransportSrc>(nullptr);
    ASSERT_EQ(KResultOK, module->startWithTransport(source.get(), nullptr, nullptr));
    const uint64_t opened = file->length();
    ASSERT_GT(opened, 0u) << "the channel's opening is recorded";
    module->recordCursorLocation(12.5, 7);
    KSmartPtr<VLPVideoMessageCursorLocation> expected = kNew<VLPVideoMessageCursorLocation>();
    expected->x = 12.5;
    expected->y = 7;
    std::vector<uint8_t> bytes;
    ASSERT_EQ(0, VLPVideoMessages::encode(expected.get(), &bytes));
    const auto* begin = static_cast<const uint8_t*>(file->bytes());
    const std::vector<uint8_t> written(begin + opened, begin + file->length());
    EXPECT_NE(std::search(written.begin(), written.end(), bytes.begin(), bytes.end()), written.end())
        << "no cursor location in the recording";
    module->stop();

    KSmartPtr<TestVideoClient> live = kNew<TestVideoClient>();
    live->recordCursorLocation(1, 2);
    EXPECT_TRUE(live->sentTypes().empty());
    live->stop();
}

// The requests answer KResultNotReady until the module was started and 0 afterwards; the layer
// size is the video layer's, else the frame-buffer layer's, else 0 x 0; and a message of a type
// that names nothing still goes into the recording, as every message whose type could be read.
TEST(VLPVideoClient, RequestsWaitForTheStartAndTheLayerSizeAndRecordingFollowTheLayersAndTypes) {
    KSmartPtr<KMutableData> file = KMutableData::mutableData();
    KSmartPtr<VLPRecording> recording = kNew<VLPRecording>(KDataOutputStream::initWithData(file.get()).get());
    KSmartPtr<VLPVideoClient> module = kNew<VLPVideoClient>(false, false, false, recording.get());
    KSmartPtr<RFBFramebuffer> frameBuffer = RFBFramebuffer::framebufferWithFixedFormat(0);
    const auto requests = [&] {
        return std::vector<KResult>{module->setScreenSize(800, 600), module->setScreenLocked(true, nullptr),
                                    module->setDisplayMode(1, 2),
                                    module->startVideo(frameBuffer.get(), 1, 0, 32, 16, {0, 0, 32, 16}, 1, nullptr)};
    };
    EXPECT_EQ(std::vector<KResult>(4, KResultNotReady), requests());
    KSmartPtr<VLPTransportSrc> source = kNew<VLPTransportSrc>(nullptr);
    ASSERT_EQ(KResultOK, module->startWithTransport(source.get(), nullptr, nullptr));
    EXPECT_EQ(std::vector<KResult>(4, KResultOK), requests());

    const auto layerSize = [&] {
        const KIntSize size = module->layerSize();
        return std::make_pair(size.width, size.height);
    };
    EXPECT_EQ(std::make_pair(int64_t(0), int64_t(0)), layerSize());
    KSmartPtr<TestVideoLayer> pictures = kNew<TestVideoLayer>();
    pictures->setFrame({0, 0, 32, 16});
    module->setFrameBufferLayer(pictures.get());
    EXPECT_EQ(std::make_pair(int64_t(32), int64_t(16)), layerSize());
    KSmartPtr<TestVideoLayer> video = kNew<TestVideoLayer>();
    video->setFrame({10, 20, 64, 48});
    module->setVideoLayer(video.get());
    EXPECT_EQ(std::make_pair(int64_t(64), int64_t(48)), layerSize());

    KSmartPtr<KBinaryEncoder> encoder = KBinaryEncoder::memoryEncoder();
    ASSERT_EQ(KResultOK, encoder->encodeUInt8(255, 0));
    KSmartPtr<KMutableData> message = encoder->buffer();
    const uint64_t before = file->length();
    EXPECT_EQ(KResultOK, module->handleMessage(static_cast<const uint8_t*>(message->bytes()), message->length()));
    const auto* begin = static_cast<const uint8_t*>(file->bytes());
    const std::vector<uint8_t> written(begin + before, begin + file->length());
    const auto* bytes = static_cast<const uint8_t*>(message->bytes());
    EXPECT_NE(std::search(written.begin(), written.end(), bytes, bytes + message->length()), written.end())
        << "the message of type 255 is not in the recording";
    module->stop();
}

// H.264 is offered only with a video layer, a decoder that reports its size and the entry's
// switch on; the client information then carries the decoder's figures.
TEST(VLPVideoClient, H264IsOfferedWithAVideoLayerAndTheEntrysSwitch) {
    registerVUNEClasses();
    struct Case {
        bool layer;
        const char* enableH264;  // null: no entry
        std::vector<int64_t> codecs;
    };
    for (const Case& c :
         {Case{false, nullptr, {1}}, Case{true, nullptr, {2, 1}}, Case{true, "1", {2, 1}}, Case{true, "0", {1}}}) {
        SCOPED_TRACE(std::string(c.layer ? "layer " : "no layer ") + (c.enableH264 ? c.enableH264 : "no entry"));
        KSmartPtr<TestVideoClient> module = kNew<TestVideoClient>();
        if (c.layer)
            module->setVideoLayer(kNew<TestVideoLayer>().get());
        if (c.enableH264) {
            KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
                KSTR("connectionTypeVLP"), KSTR("Test"), KSTR("127.0.0.1"), nullptr);
            entry->setBoolForKey(c.enableH264[0] == '1', KSTR("vlp.enableH264"));
            entry->setBoolForKey(true, KSTR("vlp.disableH264HWEnc"));
            module->setSettings(entry.get());
        }
        KSmartPtr<KObject> sent;
        VLPVideoMessageClientInfo* client = answerToServerInfo(module.get(), sent);
        ASSERT_NE(nullptr, client);
        EXPECT_EQ(c.codecs, client->codecs);
        // The software decoder's figures, whether or not H.264 is offered.
        EXPECT_EQ(1, client->survey.h264Param1);
        EXPECT_EQ(52, client->survey.h264Param2);
        EXPECT_EQ(1920, client->survey.h264MaxWidth);
        EXPECT_EQ(1080, client->survey.h264MaxHeight);
        EXPECT_EQ(8100, client->survey.h264MaxMacroblocks);
        EXPECT_EQ(c.enableH264 ? std::vector<int64_t>{2} : std::vector<int64_t>{}, client->options);
        module->stop();
    }
}

// A decoder that reports what HEVC it would take while the test lets it, and takes no stream.
std::atomic<bool> gHEVCAvailable{false};
class TestHEVCDecoder
    : public KInheritsImplements1<KVideoDecoder, MHEVCDecoderParams, TestHEVCDecoder_statics::typeNameVal> {
public:
    bool isAvailable() override { return gHEVCAvailable; }
    KResult codecParameters(int32_t* profile, int32_t* level) override {
        *profile = 3;
        *level = 4;
        return KResultOK;
    }
    KResult maxFrameSize(KH264MaxResolution* size) override {
        *size = KH264MaxResolution{3840, 2160};
        return KResultOK;
    }
    KResult maxMacroblocks(int64_t* count) override {
        *count = 32400;
        return KResultOK;
    }
    KResult setInputType(KMediaType*) override { return KResultFail; }
    KResult pushSample(KMediaSample*) override { return KResultFail; }
    KSmartPtr<KMediaSample> pullSample() override { return nullptr; }
    KSmartPtr<KArray> supportedOutputTypes() override { return nullptr; }
    KSmartPtr<KMediaType> outputType() override { return nullptr; }
    KResult setOutputType(KMediaType*) override { return KResultFail; }
};

// A decoder that reports HEVC is surveyed and HEVC offered beside H.264, unless the module was
// made without HEVC or the session is recorded; an HEVC stream that finds no decoder turns HEVC
// off for the module's life, so the next start video neither offers nor surveys it.
TEST(VLPVideoClient, HEVCIsSurveyedAndOfferedUntilTurnedOff) {
    registerVUNEClasses();
    static const bool registered = [] {
        KClassFactory::shared()->registerCreatorForInterface(TestHEVCDecoder_statics::typeNameVal,
                                                             KVideoDecoder_statics::typeNameVal,
                                                             kCreateObject<TestHEVCDecoder>, 100);
        return true;
    }();
    (void)registered;
    gHEVCAvailable = true;
    KSmartPtr<KMutableData> file = KMutableData::mutableData();
    KSmartPtr<VLPRecording> recording = kNew<VLPRecording>(KDataOutputStream::initWithData(file.get()).get());
    struct Case {
        const char* name;
        VLPRecording* recording;
        bool disableHEVC;
        std::vector<int64_t> codecs;
    };
    for (const Case& c : {Case{"live", nullptr, false, {2, 5, 1}}, Case{"recorded", recording.get(), false, {2, 1}},
                          Case{"without HEVC", nullptr, true, {2, 1}}}) {
        SCOPED_TRACE(c.name);
        KSmartPtr<TestVideoClient> module = kNew<TestVideoClient>(false, c.recording, c.disableHEVC);
        module->setVideoLayer(kNew<TestVideoLayer>().get());
        KSmartPtr<KObject> sent;
        VLPVideoMessageClientInfo* client = answerToServerInfo(module.get(), sent);
        ASSERT_NE(nullptr, client);
        EXPECT_EQ(c.codecs, client->codecs);
        const bool hevc = c.codecs.size() == 3;
        EXPECT_EQ(hevc ? 3 : 0, client->survey.hevcParam1);
        EXPECT_EQ(hevc ? 4 : 0, client->survey.hevcParam2);
        EXPECT_EQ(hevc ? 3840 : 0, client->survey.hevcMaxWidth);
        EXPECT_EQ(hevc ? 2160 : 0, client->survey.hevcMaxHeight);
        EXPECT_EQ(hevc ? 32400 : 0, client->survey.hevcMaxMacroblocks);
        EXPECT_EQ(8100, client->survey.h264MaxMacroblocks) << "the H.264 half stays the software decoder's";
        module->stop();
    }

    // The server's HEVC stream (419) finds no decoder: the start video goes again without HEVC,
    // and so does every later one.
    KSmartPtr<TestVideoClient> module = kNew<TestVideoClient>();
    module->setVideoLayer(kNew<TestVideoLayer>().get());
    KSmartPtr<RFBFramebuffer> frameBuffer = RFBFramebuffer::framebufferWithFixedFormat(0);
    Events events;
    followStarts(module.get(), frameBuffer.get(), events);
    deliver(module.get(), displayInfo().get());
    // The worker starts the video: its start video is the first message sent.
    ASSERT_EQ((std::vector<uint8_t>{4}), sentAtLeast(module.get(), 1));
    KSmartPtr<KObject> first;
    module->sentTypes(&first, 4);
    auto* start = kQueryClass<VLPVideoMessageStartVideo>(static_cast<MObject*>(first.get()));
    ASSERT_NE(nullptr, start);
    EXPECT_EQ((std::vector<int64_t>{2, 5, 1}), start->codecs);
    deliver(module.get(), mediaType(419, 1920, 1080).get());
    ASSERT_TRUE(events.waitFor("media"));
    ASSERT_EQ((std::vector<uint8_t>{4, 4}), sentAtLeast(module.get(), 2));
    KSmartPtr<KObject> again;
    module->sentTypes(&again, 4);
    start = kQueryClass<VLPVideoMessageStartVideo>(static_cast<MObject*>(again.get()));
    ASSERT_NE(nullptr, start);
    EXPECT_EQ((std::vector<int64_t>{2, 1}), start->codecs);
    module->startVideo(frameBuffer.get(), 7, 0, 32, 16, {0, 0, 32, 16}, 1, nullptr);
    KSmartPtr<KObject> later;
    module->sentTypes(&later, 4);
    start = kQueryClass<VLPVideoMessageStartVideo>(static_cast<MObject*>(later.get()));
    ASSERT_NE(nullptr, start);
    EXPECT_EQ((std::vector<int64_t>{2, 1}), start->codecs);
    EXPECT_EQ(0, start->survey.hevcMaxWidth);
    module->stop();
    gHEVCAvailable = false;
}

// An H.264 stream goes through the software decoder: every picture reaches the video layer
// with its size, the frame buffer takes the desktop's size, each frame is acknowledged, and a
// stream that does not decode ends the worker with an error to show.
TEST(VLPVideoClient, AnH264StreamIsDecodedIntoTheVideoLayer) {
    registerVUNEClasses();
    const std::vector<std::string> units = h264Units(64, 48, 3);
    if (units.size() != 3)
        SKIP_OR_FAIL_IN_CI() << "ffmpeg with libx264 is missing";
    KSmartPtr<TestVideoClient> module = kNew<TestVideoClient>();
    KSmartPtr<TestVideoLayer> layer = kNew<TestVideoLayer>();
    module->setVideoLayer(layer.get());
    KSmartPtr<RFBFramebuffer> frameBuffer = RFBFramebuffer::framebufferWithFixedFormat(0);
    frameBuffer->setInternalFormat(KBitmapFormatRGBA32);
    Events events;
    followDecodedFrames(module.get(), frameBuffer.get(), events);
    deliverH264Stream(module.get(), units, true);
    ASSERT_TRUE(events.waitFor("frame 3")) << (events.seen.empty() ? "" : events.seen.back());
    EXPECT_TRUE(module->showsVideo());
    {
        std::lock_guard<std::mutex> lock(layer->mutex);
        ASSERT_EQ(3u, layer->pictures.size());
        for (size_t i = 0; i < 3; ++i) {
            ASSERT_NE(nullptr, layer->pictures[i]);
            EXPECT_EQ(kKMediaTypeYV12, layer->pictures[i]->type()->format());
            EXPECT_EQ(64, layer->rects[i].width);
            EXPECT_EQ(48, layer->rects[i].height);
        }
    }
    EXPECT_EQ(64, layer->frame().width);
    EXPECT_EQ(64, frameBuffer->size().width);
    EXPECT_EQ(48, frameBuffer->size().height);
    EXPECT_NE(nullptr, module->decoderName());
    KSmartPtr<KObject> startObject;
    EXPECT_EQ((std::vector<uint8_t>{2, 4, 8, 8, 8}), module->sentTypes(&startObject, 4));
    VLPVideoMessageStartVideo* start = kQueryClass<VLPVideoMessageStartVideo>(static_cast<MObject*>(startObject.get()));
    ASSERT_NE(nullptr, start);
    EXPECT_EQ((std::vector<int64_t>{2, 1}), start->codecs);
    EXPECT_EQ(8100, start->survey.h264MaxMacroblocks);
    module->stop();
}

K_CLASS_STATICS(StandInHardwareH264);

// A hardware H.264 decoder as the video module sees one (there is no GPU here): it says it is
// hardware-accelerated, decodes with openh264, and takes streams only while a test enables it,
// so that the other tests of this program keep the decoders they know.
class StandInHardwareH264
    : public KInheritsImplements1<KOpenH264Decoder, MHardwareCodecParams, StandInHardwareH264_statics::typeNameVal> {
public:
    static std::atomic<bool>& enabled() {
        static std::atomic<bool> on{false};
        return on;
    }
    KSmartPtr<KString> name() override { return KSTR("stand-in hardware H.264"); }
    KResult setInputType(KMediaType* type) override {
        return enabled() ? KOpenH264Decoder::setInputType(type) : KResultFail;
    }
    bool isHardwareAccelerated() override { return true; }
    KResult setHardwareAccelerated(bool) override { return KResultOK; }
    KResult getHardwareCodecInfo() override { return KResultOK; }
    bool isHardwareAvailable() override { return true; }
};

// A hardware decoder that takes the stream wins over the software one, wherever the factory
// lists it (here before openh264, which the last-accepting rule alone would take), unless the
// entry turns hardware H.264 decoding off or the application turns hardware decoders off for
// every connection (whatever the entry says); either way the stream is decoded into the layer.
// With a display rectangle the video layer lies over it, whatever the pictures' size; each
// picture is still handed over whole, at its own size.
TEST(VLPVideoClient, AnH264StreamLiesOverTheDisplayRectangle) {
    const std::vector<std::string> units = h264Units(64, 48, 2);
    if (units.size() != 2)
        SKIP_OR_FAIL_IN_CI() << "ffmpeg with libx264 is missing";
    KSmartPtr<TestVideoClient> module = kNew<TestVideoClient>();
    KSmartPtr<TestVideoLayer> layer = kNew<TestVideoLayer>();
    module->setVideoLayer(layer.get());
    module->setDisplayRect(KIntRect{100, 0, 128, 96});
    EXPECT_EQ((KIntRect{100, 0, 128, 96}), layer->frame());
    KSmartPtr<RFBFramebuffer> frameBuffer = RFBFramebuffer::framebufferWithFixedFormat(0);
    frameBuffer->setInternalFormat(KBitmapFormatRGBA32);
    Events events;
    followDecodedFrames(module.get(), frameBuffer.get(), events);
    deliverH264Stream(module.get(), units, true);
    ASSERT_TRUE(events.waitFor("frame 2")) << (events.seen.empty() ? "" : events.seen.back());
    EXPECT_EQ((KIntRect{100, 0, 128, 96}), layer->frame());
    {
        std::lock_guard<std::mutex> lock(layer->mutex);
        ASSERT_FALSE(layer->rects.empty());
        EXPECT_EQ((KIntRect{0, 0, 64, 48}), layer->rects.back());
    }
    EXPECT_EQ((KIntRect{100, 0, 128, 96}), module->displayRect());
    module->stop();
}

TEST(VLPVideoClient, AHardwareDecoderIsPreferredUnlessTheEntryTurnsItOff) {
    registerVUNEClasses();
    const std::vector<std::string> units = h264Units(64, 48, 2);
    if (units.size() != 2)
        SKIP_OR_FAIL_IN_CI() << "ffmpeg with libx264 is missing";
    static bool registered = false;
    if (!registered) {
        KClassFactory::shared()->registerCreatorForInterface(StandInHardwareH264_statics::typeNameVal,
                                                             KVideoDecoder_statics::typeNameVal,
                                                             kCreateObject<StandInHardwareH264>, 0);
        registered = true;
    }
    struct Enabled {
        Enabled() { StandInHardwareH264::enabled() = true; }
        ~Enabled() { StandInHardwareH264::enabled() = false; }
    } enabled;
    struct Case {
        const char* disableHardware;  // "vlp.disableH264HWDec"; null: no entry
        bool applicationOff;          // the application's switch
        const char* decoder;
    };
    for (const Case& c : {Case{nullptr, false, "stand-in hardware H.264"}, Case{"0", false, "stand-in hardware H.264"},
                          Case{"1", false, "OpenH264"}, Case{nullptr, true, "OpenH264"}, Case{"0", true, "OpenH264"}}) {
        SCOPED_TRACE((c.disableHardware ? std::string("disable hardware ") + c.disableHardware : "no entry") +
                     (c.applicationOff ? ", hardware decoders off" : ""));
        KSmartPtr<TestVideoClient> module = kNew<TestVideoClient>(c.applicationOff);
        KSmartPtr<TestVideoLayer> layer = kNew<TestVideoLayer>();
        module->setVideoLayer(layer.get());
        if (c.disableHardware) {
            KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
                KSTR("connectionTypeVLP"), KSTR("Test"), KSTR("127.0.0.1"), nullptr);
            entry->setBoolForKey(c.disableHardware[0] == '1', KSTR("vlp.disableH264HWDec"));
            module->setSettings(entry.get());
        }
        KSmartPtr<RFBFramebuffer> frameBuffer = RFBFramebuffer::framebufferWithFixedFormat(0);
        frameBuffer->setInternalFormat(KBitmapFormatRGBA32);
        Events events;
        followDecodedFrames(module.get(), frameBuffer.get(), events);
        deliverH264Stream(module.get(), units, false);
        ASSERT_TRUE(events.waitFor("frame 2")) << (events.seen.empty() ? "" : events.seen.back());
        KSmartPtr<KString> name = module->decoderName();
        ASSERT_TRUE(name);
        EXPECT_STREQ(c.decoder, name->UTF8String());
        {
            std::lock_guard<std::mutex> lock(layer->mutex);
            EXPECT_EQ(2u, layer->pictures.size());
        }
        module->stop();
    }
}

// A stream that no decoder takes is retried as the server expects: HEVC (419) goes again without
// codec 5, an AVCC stream wider than 1920 again with the decoder's limits clamped to 1920 x 1080;
// any other refused stream ends the worker with its error.
TEST(VLPVideoClient, ARefusedStreamIsRetriedWithTheStartVideoTheServerCanServe) {
    registerVUNEClasses();
    struct Case {
        int32_t format;
        int32_t width;
        bool retried;
    };
    for (const Case& c :
         {Case{419, 1920, true}, Case{kKMediaTypeAVCC, 8192, true}, Case{kKMediaTypeAVCC, 1920, false}}) {
        SCOPED_TRACE(std::to_string(c.format) + " " + std::to_string(c.width));
        KSmartPtr<TestVideoClient> module = kNew<TestVideoClient>();
        module->setVideoLayer(kNew<TestVideoLayer>().get());
        KSmartPtr<RFBFramebuffer> frameBuffer = RFBFramebuffer::framebufferWithFixedFormat(0);
        Events events;
        followStarts(module.get(), frameBuffer.get(), events);
        deliver(module.get(), displayInfo().get());
        // A size no decoder takes (wider than any), or a format none knows.
        deliver(module.get(), mediaType(c.format, c.width, c.format == 419 ? 1080 : 16384).get());
        if (!c.retried) {
            EXPECT_TRUE(events.waitFor("error -10120"));
            EXPECT_EQ((std::vector<uint8_t>{4}), module->sentTypes());
            module->stop();
            continue;
        }
        ASSERT_TRUE(events.waitFor("media"));
        EXPECT_EQ((std::vector<uint8_t>{4, 4}), sentAtLeast(module.get(), 2));
        KSmartPtr<KObject> again;
        module->sentTypes(&again, 4);
        auto* start = kQueryClass<VLPVideoMessageStartVideo>(static_cast<MObject*>(again.get()));
        ASSERT_NE(nullptr, start);
        EXPECT_EQ((std::vector<int64_t>{2, 1}), start->codecs);
        EXPECT_EQ(1920, start->survey.h264MaxWidth);
        EXPECT_EQ(1080, start->survey.h264MaxHeight);
        {
            std::lock_guard<std::mutex> lock(events.mutex);
            EXPECT_EQ(1u, events.seen.size()) << "no error: the server answers with another type";
        }
        module->stop();
    }
}

// ---- The hardware decoder over the tests' stand-in of libyami and VA-API (tests/standins).

// The EGL image import of a driver that takes the stand-in's buffers: while it is on, the decoder's
// pictures are made as they would be on a GPU. Off, the system's EGL answers, which cannot import
// them (Mesa's software EGL imports no dma-buf).
std::atomic<bool> gImportTakes{false};
int gImageStore = 0;
void* takingCreateImage(void* display, void*, unsigned, void*, const int32_t*) {
    return display ? &gImageStore : nullptr;
}
unsigned takingDestroyImage(void*, void*) { return 1; }
void takingImageTarget(unsigned, void*) {}

// The stand-in library's own switches and record, reached through the handle the decoder opened.
template <typename Function>
Function standInFunction(const char* name) {
    void* library = dlopen(testpaths::hardwareVideoStandin(), RTLD_LAZY | RTLD_NOLOAD);
    Function function = library ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
    if (library)
        dlclose(library);
    return function;
}

std::string takeStandInCalls() {
    auto calls = standInFunction<const char* (*)()>("standInCalls");
    auto reset = standInFunction<void (*)()>("standInReset");
    std::string text = calls ? calls() : "<not loaded>";
    if (reset)
        reset();
    return text;
}

std::atomic<bool> gStandInYami{false};

// The program's hardware decoder, opening the stand-in in place of the libraries and /dev/null
// as its device; while no test turns it on it finds no library, as on a machine without one.
KObject* makeStandInYami() {
    KYamiPlaces places;
    places.yami = gStandInYami ? testpaths::hardwareVideoStandin() : "libvelmora-no-such-yami.so";
    for (std::string& va : places.va)
        va = testpaths::hardwareVideoStandin();
    places.devices[0] = "/dev/null";
    places.devices[1] = "/nonexistent/card0";
    KYamiH264DRMDec* decoder = new KYamiH264DRMDec(places);
    decoder->initialise();
    return decoder;
}

K_CLASS_STATICS(StandInGLContext);
K_CLASS_STATICS(StandInRenderer);

// A renderer's GL context whose adapter context carries an EGL display, as the Qt context's does
// where Qt draws through EGL.
class StandInGLContext : public KInherits<KGLLinuxContext, StandInGLContext_statics::typeNameVal> {
public:
    StandInGLContext() : m_adapter(kNew<KVideoAdapterContextQTEGL>(QSharedPointer<QOpenGLContext>())) {
        m_adapter->eglDisplay = &m_display;
    }
    KSmartPtr<KObject> adapterContext() override { return m_adapter.get(); }

private:
    int m_display = 0;
    KSmartPtr<KVideoAdapterContextQTEGL> m_adapter;
};

class StandInRenderer : public KInheritsImplements1<KObject, MVLPRenderer, StandInRenderer_statics::typeNameVal> {
public:
    KSmartPtr<KGLContext> context() override { return m_context.get(); }
    KIntRect desktopRect() override { return KIntRect{0, 0, 64, 48}; }

private:
    KSmartPtr<StandInGLContext> m_context = kNew<StandInGLContext>();
};

// The stream's media type with its parameter sets (the first unit's, Annex B), which a hardware
// decoder needs before the first frame.
KSmartPtr<VLPVideoMessageMediaType> mediaTypeWithSets(const std::string& firstUnit) {
    KSmartPtr<VLPVideoMessageMediaType> message = mediaType(kKMediaTypeH264, 64, 48);
    std::string sets;
    const std::string start("\0\0\1", 3);
    for (size_t at = firstUnit.find(start); at != std::string::npos;) {
        const size_t next = firstUnit.find(start, at + 3);
        const std::string nal = firstUnit.substr(at + 3, next == std::string::npos ? std::string::npos : next - at - 3);
        if (!nal.empty() && ((nal[0] & 0x1F) == 7 || (nal[0] & 0x1F) == 8))
            sets += std::string("\0\0\0\1", 4) + (nal.back() == 0 ? nal.substr(0, nal.size() - 1) : nal);
        at = next;
    }
    KSmartPtr<KMutableMediaType> type = KMutableMediaType::videoTypeWithFormat(kKMediaTypeH264);
    type->setIntForKey(kKMediaTypeWidth, 64);
    type->setIntForKey(kKMediaTypeHeight, 48);
    type->setObjectForKey(kKMediaTypeExtraDataAnnexB, KData::dataWithBytes(sets.data(), sets.size()));
    message->mediaType = type;
    return message;
}

// The stream as the server sends it: the media type with its parameter sets, then the frames.
void deliverStreamWithSets(VLPVideoClient* module, const std::vector<std::string>& units, double firstTime) {
    deliver(module, mediaTypeWithSets(units[0]).get());
    for (size_t i = 0; i < units.size(); ++i) {
        KSmartPtr<VLPVideoMessageFrameData> frame = kNew<VLPVideoMessageFrameData>();
        frame->sample =
            KMediaSample::sampleWithBytes(mediaType(kKMediaTypeH264, 64, 48)->mediaType.get(), units[i].data(),
                                          units[i].size(), kKMediaSampleTimestampValid, nullptr, firstTime + double(i));
        frame->ackRequested = true;
        deliver(module, frame.get());
    }
}

size_t countOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// The hardware decoder is handed the renderer's adapter context before its input type (the
// stand-in's 16 x 16 test surface, then the decoder's restart) and passed over for openh264
// when it refuses it: without a renderer, or where the renderer's EGL cannot import its buffers.
// One that takes the context shows its pictures (EGL images of the decoded surfaces, NV12). One
// that takes every frame and gives no picture, in a burst of frames or in a still stream of two,
// is given up once (logged as a warning): the start video goes out again for a fresh stream,
// which openh264 decodes into the layer.
TEST(VLPVideoClient, TheHardwareDecoderDrawsForTheRenderersContextOrGivesWayToSoftware) {
    registerVUNEClasses();
    static bool registered = false;
    if (!registered) {
        KClassFactory::shared()->registerCreatorForInterface("StandInYamiH264DRMDec",
                                                             KVideoDecoder_statics::typeNameVal, makeStandInYami, 0);
        registered = true;
    }
    const std::vector<std::string> twoUnits = h264Units(64, 48, 2);
    const std::vector<std::string> burst = h264Units(64, 48, 12);
    if (twoUnits.size() != 2 || burst.size() != 12)
        SKIP_OR_FAIL_IN_CI() << "ffmpeg with libx264 is missing";
    struct On {
        On() { gStandInYami = true; }
        ~On() {
            gStandInYami = false;
            gImportTakes = false;
            if (auto nothing = standInFunction<void (*)(int)>("standInYieldNothing"))
                nothing(0);
            resetVideoGLExtensions();
        }
    } on;
    const char* const adapterTest = "vaCreateSurfaces,vaSyncSurface,vaExportSurfaceHandle,vaDestroySurfaces";
    struct Case {
        const char* name;
        bool renderer;
        bool importTakes;
        bool yieldsNothing;
        const std::vector<std::string>* units;
        const char* decoder;
        int32_t format;
        bool adapterTested;
        bool abandoned;
    };
    const Case cases[] = {
        {"hardware pictures", true, true, false, &twoUnits, "Yami VA-API DRM", kKMediaTypeNV12, true, false},
        {"no renderer", false, true, false, &twoUnits, "OpenH264", kKMediaTypeYV12, false, false},
        {"EGL cannot import", true, false, false, &twoUnits, "OpenH264", kKMediaTypeYV12, true, false},
        {"no picture, still stream", true, true, true, &twoUnits, "OpenH264", kKMediaTypeYV12, true, true},
        {"no picture, burst", true, true, true, &burst, "OpenH264", kKMediaTypeYV12, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gImportTakes = c.importTakes;
        resetVideoGLExtensions();
        takeStandInCalls();
        KSmartPtr<TestVideoClient> module = kNew<TestVideoClient>();
        KSmartPtr<TestVideoLayer> layer = kNew<TestVideoLayer>();
        module->setVideoLayer(layer.get());
        KSmartPtr<RFBFramebuffer> frameBuffer = RFBFramebuffer::framebufferWithFixedFormat(0);
        frameBuffer->setInternalFormat(KBitmapFormatRGBA32);
        Events events;
        // The renderer comes with the start of the video.
        followDecodedFrames(module.get(), frameBuffer.get(), events,
                            c.renderer ? kNew<StandInRenderer>().get() : nullptr);
        // The first decoder made after this is the one the stream tries.
        if (auto nothing = standInFunction<void (*)(int)>("standInYieldNothing"))
            nothing(c.yieldsNothing ? 1 : 0);
        const size_t warnedBefore = countOf(programLog().text(), "decoding in software");
        deliver(module.get(), kNew<VLPVideoMessageServerInfo>().get());
        deliver(module.get(), displayInfo().get());
        deliverStreamWithSets(module.get(), *c.units, 1);
        if (c.abandoned) {
            // The server answers the second start video with the stream from its key frame.
            const auto startVideos = [&] {
                const std::vector<uint8_t> types = module->sentTypes();
                return std::count(types.begin(), types.end(), uint8_t(4));
            };
            for (int i = 0; i < 3000 && startVideos() < 2; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ASSERT_EQ(2, startVideos());
            EXPECT_TRUE(module->hardwareDecodingAbandoned());
            deliverStreamWithSets(module.get(), twoUnits, 20);
        }
        ASSERT_TRUE(events.waitFor("frame 2")) << (events.seen.empty() ? "" : events.seen.back());
        KSmartPtr<KString> name = module->decoderName();
        ASSERT_TRUE(name);
        EXPECT_STREQ(c.decoder, name->UTF8String());
        EXPECT_EQ(c.abandoned, module->hardwareDecodingAbandoned());
        EXPECT_EQ(c.abandoned ? 1u : 0u, countOf(programLog().text(), "decoding in software") - warnedBefore);
        {
            std::lock_guard<std::mutex> lock(layer->mutex);
            ASSERT_GE(layer->pictures.size(), 2u);
            for (const KSmartPtr<KMediaSample>& picture : layer->pictures) {
                ASSERT_NE(nullptr, picture);
                EXPECT_EQ(c.format, picture->type()->format());
                EXPECT_EQ(64, picture->type()->intForKey(kKMediaTypeWidth));
                auto* surface = kQueryClass<KMediaSampleEGLDRMSurface>(static_cast<MObject*>(picture->buffer()));
                EXPECT_EQ(c.format == kKMediaTypeNV12, surface != nullptr);
                if (surface) {
                    EXPECT_EQ(0, surface->state());
                }
            }
        }
        const std::string calls = takeStandInCalls();
        // Handed the context first, then restarted for the stream's type.
        EXPECT_EQ(c.adapterTested, calls.find(std::string(adapterTest) + ",stop,start") != std::string::npos ||
                                       (!c.importTakes && calls.find(adapterTest) != std::string::npos))
            << calls;
        if (!c.importTakes || !c.renderer) {
            EXPECT_EQ(std::string::npos, calls.find("start,")) << calls;
        }
        module->stop();
    }
}

K_CLASS_STATICS(LayerCountingRenderer);

// A renderer that counts the layers put into it and taken out of it.
class LayerCountingRenderer
    : public KInheritsImplements1<KObject, MVLPRenderer, LayerCountingRenderer_statics::typeNameVal> {
public:
    KIntRect desktopRect() override { return KIntRect{0, 0, 64, 48}; }
    void addLayer(VLPLayer*) override { ++added; }
    void removeLayer(VLPLayer*) override { ++removed; }
    void removeAllLayers() override { ++removed; }
    std::atomic<int> added{0};
    std::atomic<int> removed{0};
};

// Polls `done` until it holds or a generous bound passes.
template <class Done>
bool eventually(Done done) {
    for (int i = 0; i < 3000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

KSmartPtr<VLPVideoMessageFrameData> kvsFrame(double timestamp) {
    VLPKVSTestEncoder e;
    e.header(-1, false);
    e.rect(0, 0, 32, 16);
    for (uint32_t rgb : {0x0000FFu, 0x00FF00u, 0xFF0000u, 0xFFFFFFu})
        e.colour(rgb);
    e.skip(4);
    e.end();
    KSmartPtr<VLPVideoMessageFrameData> frame = kNew<VLPVideoMessageFrameData>();
    frame->sample = KMediaSample::sampleWithBytes(mediaType(414, 32, 16)->mediaType.get(), e.bytes().data(),
                                                  e.bytes().size(), kKMediaSampleTimestampValid, nullptr, timestamp);
    frame->ackRequested = true;
    return frame;
}

size_t acknowledgements(TestVideoClient* module) {
    const std::vector<uint8_t> types = module->sentTypes();
    return size_t(std::count(types.begin(), types.end(), uint8_t(8)));
}

// A KVS stream's set-up makes the frame-buffer layer the one the module draws into: the layer
// lies over the display rectangle and carries the display's index, and the frame buffer is shown
// again from the stream's first picture on. Handed out, the layer stays in the renderer and the
// stream's further frames are acknowledged but drawn nowhere; the stop lets go of every layer and
// takes none out of the renderer (the connection's are kept for a reconnection).
TEST(VLPVideoClient, AKVSStreamDrawsIntoTheFrameBufferLayerUntilItIsHandedOut) {
    registerVUNEClasses();
    KSmartPtr<TestVideoClient> module = kNew<TestVideoClient>();
    KSmartPtr<RFBFramebuffer> frameBuffer = RFBFramebuffer::framebufferWithFixedFormat(0);
    frameBuffer->setInternalFormat(KBitmapFormatRGBA32);
    frameBuffer->setComplete(true);
    KSmartPtr<LayerCountingRenderer> renderer = kNew<LayerCountingRenderer>();
    Events events;
    module->displayInfoObservers.push_back([&](VLPVideoClient* m, const VLPVideoClient::DisplayInfo& info) {
        m->startVideo(frameBuffer.get(), uint32_t(info.mainDisplayID), 2, 32, 16, info.logicalRect, 1, renderer.get());
    });
    module->mediaTypeObservers.push_back([](VLPVideoClient* m, KMediaType*) { m->resumeWorker(); });
    module->newFrameObservers.push_back([&](VLPVideoClient* m) {
        events.add("frame " + std::to_string(m->framesDecoded()));
        m->resumeWorker();
    });
    module->setDisplayRect(KIntRect{100, 0, 64, 32});
    EXPECT_EQ(VLPVideoClient::LayerMode::none, module->layerMode());

    deliver(module.get(), kNew<VLPVideoMessageServerInfo>().get());
    deliver(module.get(), displayInfo().get());
    deliver(module.get(), mediaType(414, 32, 16).get());
    ASSERT_TRUE(eventually([&] { return module->layerMode() == VLPVideoClient::LayerMode::frameBuffer; }));
    EXPECT_FALSE(frameBuffer->isComplete()) << "the old picture is shown as the new stream's";
    KSmartPtr<KObject> layerObject = module->frameBufferLayer();
    VLPLayer* layer = kQueryClass<VLPLayer>(static_cast<MObject*>(layerObject.get()));
    ASSERT_NE(nullptr, layer);
    EXPECT_EQ(2, layer->displayIndex());
    EXPECT_EQ((KIntRect{100, 0, 64, 32}), layer->frame());

    deliver(module.get(), kvsFrame(1).get());
    ASSERT_TRUE(events.waitFor("frame 1"));
    EXPECT_TRUE(frameBuffer->isComplete());

    KSmartPtr<VLPLayer> detached = module->detachLayer();
    EXPECT_EQ(layer, detached.get());
    EXPECT_EQ(VLPVideoClient::LayerMode::none, module->layerMode());
    EXPECT_EQ(nullptr, module->frameBufferLayer());
    EXPECT_EQ(nullptr, module->detachLayer()) << "a layer is handed out once";
    deliver(module.get(), kvsFrame(2).get());
    ASSERT_TRUE(eventually([&] { return acknowledgements(module.get()) == 2; }));
    EXPECT_EQ(1u, module->framesDecoded());

    module->stop();
    EXPECT_EQ(0, renderer->added.load());
    EXPECT_EQ(0, renderer->removed.load());
}

// An H.264 stream's set-up makes the video layer the one its pictures go to, with the display's
// index; the frame-buffer layer is left as it is. Once the module's layers are removed, the
// stream's further pictures reach no layer, nothing is taken out of the renderer, the frames are
// still acknowledged and nothing fails; the layer size is then unknown.
TEST(VLPVideoClient, AnH264StreamDrawsIntoTheVideoLayerUntilTheLayersAreRemoved) {
    registerVUNEClasses();
    const std::vector<std::string> units = h264Units(64, 48, 4);
    if (units.size() != 4)
        SKIP_OR_FAIL_IN_CI() << "ffmpeg with libx264 is missing";
    KSmartPtr<TestVideoClient> module = kNew<TestVideoClient>();
    KSmartPtr<TestVideoLayer> video = kNew<TestVideoLayer>();
    KSmartPtr<TestVideoLayer> pictures = kNew<TestVideoLayer>();
    module->setVideoLayer(video.get());
    module->setFrameBufferLayer(pictures.get());
    KSmartPtr<RFBFramebuffer> frameBuffer = RFBFramebuffer::framebufferWithFixedFormat(0);
    frameBuffer->setInternalFormat(KBitmapFormatRGBA32);
    KSmartPtr<LayerCountingRenderer> renderer = kNew<LayerCountingRenderer>();
    Events events;
    module->displayInfoObservers.push_back([&](VLPVideoClient* m, const VLPVideoClient::DisplayInfo& info) {
        m->startVideo(frameBuffer.get(), uint32_t(info.mainDisplayID), 3, 64, 48, info.logicalRect, 1, renderer.get());
    });
    module->mediaTypeObservers.push_back([](VLPVideoClient* m, KMediaType*) { m->resumeWorker(); });
    module->newFrameObservers.push_back([&](VLPVideoClient* m) {
        events.add("frame " + std::to_string(m->framesDecoded()));
        m->resumeWorker();
    });
    module->addErrorSubscriber(
        [&events](VLPClientModule*, KResult code, const char*) { events.add("error " + std::to_string(code)); });
    const auto frame = [&](size_t i) {
        KSmartPtr<VLPVideoMessageFrameData> message = kNew<VLPVideoMessageFrameData>();
        message->sample =
            KMediaSample::sampleWithBytes(mediaType(kKMediaTypeH264, 64, 48)->mediaType.get(), units[i].data(),
                                          units[i].size(), kKMediaSampleTimestampValid, nullptr, double(i + 1));
        message->ackRequested = true;
        deliver(module.get(), message.get());
    };
    deliver(module.get(), kNew<VLPVideoMessageServerInfo>().get());
    deliver(module.get(), displayInfo().get());
    deliver(module.get(), mediaType(kKMediaTypeH264, 64, 48).get());
    for (size_t i = 0; i < 3; ++i)
        frame(i);
    ASSERT_TRUE(events.waitFor("frame 3")) << (events.seen.empty() ? "" : events.seen.back());
    EXPECT_EQ(VLPVideoClient::LayerMode::video, module->layerMode());
    EXPECT_EQ(3, video->displayIndex());
    EXPECT_EQ(0, pictures->displayIndex());
    {
        std::lock_guard<std::mutex> lock(video->mutex);
        EXPECT_EQ(3u, video->pictures.size());
    }

    module->removeLayers();
    EXPECT_EQ(VLPVideoClient::LayerMode::none, module->layerMode());
    EXPECT_EQ(0, module->layerSize().width);
    frame(3);
    ASSERT_TRUE(eventually([&] { return acknowledgements(module.get()) == 4; }));
    {
        std::lock_guard<std::mutex> lock(video->mutex);
        EXPECT_EQ(3u, video->pictures.size()) << "a picture went to a removed layer";
    }
    EXPECT_EQ(nullptr, module->detachLayer());
    module->stop();
    EXPECT_EQ(0, renderer->removed.load());
    std::lock_guard<std::mutex> lock(events.mutex);
    for (const std::string& seen : events.seen)
        EXPECT_EQ(std::string::npos, seen.find("error")) << seen;
}

}  // namespace

// The EGL lookups of this test program: the extension functions of the image import are the
// stand-in driver's while a test asks for them, the system's otherwise.
extern "C" void (*eglGetProcAddress(const char* name))() {
    using Lookup = void (*(*)(const char*))();
    static const Lookup system = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "eglGetProcAddress"));
    if (gImportTakes) {
        if (std::strcmp(name, "eglCreateImageKHR") == 0)
            return reinterpret_cast<void (*)()>(takingCreateImage);
        if (std::strcmp(name, "eglDestroyImageKHR") == 0)
            return reinterpret_cast<void (*)()>(takingDestroyImage);
        if (std::strcmp(name, "glEGLImageTargetTexture2DOES") == 0)
            return reinterpret_cast<void (*)()>(takingImageTarget);
    }
    return system ? system(name) : nullptr;
}
