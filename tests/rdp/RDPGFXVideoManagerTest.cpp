// The AVC444 video decoding's choice of decoder over decoders of the tests' own registered ahead
// of the program's (a hardware one that is ready or not, and two software ones that accept or
// fail every picture), and its decoding of real streams through openh264.
#include "RDPGFXVideoManager.h"

#include "H264TestStreams.h"
#include "PictureFile.h"
#include "TestPaths.h"
#include "TestSkips.h"

#include "connection/MVLPRenderer.h"
#include "core/KClassFactory.h"
#include "gl/KGLLinuxContext.h"
#include "gl/KVideoAdapterContext.h"
#include "media/KMediaSample.h"
#include "media/KMediaTransform.h"
#include "media/KMediaType.h"
#include "media/KOpenH264Decoder.h"
#include "media/MHardwareCodecParams.h"
#include "media/MVideoAdapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// What the fakes did, in order: "<name> push", "<name> input".
std::vector<std::string> g_calls;
bool g_hardwareReady = false;
bool g_failingWorks = false;
// The fakes stay registered for the binary's life: outside this file's tests they take no
// output type, so that the sessions of later tests pass over them to the program's decoders.
bool g_fakesInUse = false;

class FakeDecoderBase : public KVideoDecoder {
public:
    virtual const char* fakeName() = 0;
    virtual bool fails() { return false; }
    KResult setInputType(KMediaType*) override {
        g_calls.push_back(std::string(fakeName()) + " input");
        return KResultOK;
    }
    KResult pushSample(KMediaSample*) override {
        g_calls.push_back(std::string(fakeName()) + " push");
        return fails() ? KResultFail : KResultOK;
    }
    KSmartPtr<KMediaSample> pullSample() override { return nullptr; }
    KSmartPtr<KArray> supportedOutputTypes() override { return nullptr; }
    KSmartPtr<KMediaType> outputType() override { return nullptr; }
    KResult setOutputType(KMediaType* type) override {
        return g_fakesInUse && type && type->format() == kKMediaTypeNV12 ? KResultOK : KResultFail;
    }
};

K_CLASS_STATICS(FakeHardwareDecoder);
K_CLASS_STATICS(FakeFailingDecoder);
K_CLASS_STATICS(FakeSoftwareDecoder);

class FakeHardwareDecoder
    : public KInheritsImplements1<FakeDecoderBase, MHardwareCodecParams, FakeHardwareDecoder_statics::typeNameVal> {
public:
    const char* fakeName() override { return "hardware"; }
    bool isHardwareAccelerated() override { return true; }
    KResult setHardwareAccelerated(bool) override { return KResultOK; }
    KResult getHardwareCodecInfo() override { return KResultOK; }
    bool isHardwareAvailable() override { return g_hardwareReady; }
};

class FakeFailingDecoder : public KInherits<FakeDecoderBase, FakeFailingDecoder_statics::typeNameVal> {
public:
    const char* fakeName() override { return "failing"; }
    bool fails() override { return !g_failingWorks; }
};

// While g_realSoftware is set, the software decoders made decode for real through openh264
// (and still log their pushes); with g_latePictures too, each picture comes out one push late,
// as from a decoder that works behind its input.
bool g_realSoftware = false;
bool g_latePictures = false;

class FakeSoftwareDecoder : public KInherits<FakeDecoderBase, FakeSoftwareDecoder_statics::typeNameVal> {
public:
    FakeSoftwareDecoder() {
        if (g_realSoftware)
            m_real = kNew<KOpenH264Decoder>();
    }
    const char* fakeName() override { return "software"; }
    bool needsGapFlag() override { return m_real ? m_real->needsGapFlag() : false; }
    KResult setInputType(KMediaType* type) override {
        FakeDecoderBase::setInputType(type);
        return m_real ? m_real->setInputType(type) : KResultOK;
    }
    KResult pushSample(KMediaSample* sample) override {
        FakeDecoderBase::pushSample(sample);
        return m_real ? m_real->pushSample(sample) : KResultOK;
    }
    KSmartPtr<KMediaSample> pullSample() override {
        KSmartPtr<KMediaSample> picture = m_real ? m_real->pullSample() : nullptr;
        if (!g_latePictures || !picture)
            return picture;
        // One picture behind: each new picture gives out the one before it.
        KSmartPtr<KMediaSample> earlier = m_held;
        m_held = picture;
        return earlier;
    }
    KResult setOutputType(KMediaType* type) override {
        const KResult accepted = FakeDecoderBase::setOutputType(type);
        return accepted == KResultOK && m_real ? m_real->setOutputType(type) : accepted;
    }

private:
    KSmartPtr<KOpenH264Decoder> m_real;
    KSmartPtr<KMediaSample> m_held;
};

K_CLASS_STATICS(FakeDrawingHardwareDecoder);

// A hardware decoder that draws for a GL context, as the VA-API one does: ready only while a
// test says so; it takes an adapter context that carries an EGL display, takes every picture and
// gives none back (a driver whose pictures never reach the renderer).
bool g_drawingReady = false;

class FakeDrawingHardwareDecoder : public KInheritsImplements2<FakeDecoderBase, MHardwareCodecParams, MVideoAdapter,
                                                               FakeDrawingHardwareDecoder_statics::typeNameVal> {
public:
    const char* fakeName() override { return "drawing"; }
    bool isHardwareAccelerated() override { return true; }
    KResult setHardwareAccelerated(bool) override { return KResultOK; }
    KResult getHardwareCodecInfo() override { return KResultOK; }
    bool isHardwareAvailable() override { return g_drawingReady; }
    KResult setVideoAdapterContext(KObject* context) override {
        auto* qt = context ? kQueryClass<KVideoAdapterContextQTEGL>(static_cast<MObject*>(context)) : nullptr;
        g_calls.push_back(qt && qt->eglDisplay ? "drawing adapter" : "drawing no adapter");
        return qt && qt->eglDisplay ? KResultOK : KResultFail;
    }
};

K_CLASS_STATICS(AdapterGLContext);
K_CLASS_STATICS(AdapterRenderer);

// A renderer whose GL context gives an adapter context with an EGL display.
class AdapterGLContext : public KInherits<KGLLinuxContext, AdapterGLContext_statics::typeNameVal> {
public:
    AdapterGLContext() : m_adapter(kNew<KVideoAdapterContextQTEGL>(QSharedPointer<QOpenGLContext>())) {
        m_adapter->eglDisplay = &m_display;
    }
    KSmartPtr<KObject> adapterContext() override { return m_adapter.get(); }

private:
    int m_display = 0;
    KSmartPtr<KVideoAdapterContextQTEGL> m_adapter;
};

class AdapterRenderer : public KInheritsImplements1<KObject, MVLPRenderer, AdapterRenderer_statics::typeNameVal> {
public:
    KSmartPtr<KGLContext> context() override { return m_context.get(); }
    KIntRect desktopRect() override { return KIntRect{0, 0, 64, 64}; }

private:
    KSmartPtr<AdapterGLContext> m_context = kNew<AdapterGLContext>();
};

const char* nameOf(RDPGFXVideoManager* video) {
    auto* fake = dynamic_cast<FakeDecoderBase*>(video->decoder());
    if (fake)
        return fake->fakeName();
    return dynamic_cast<KOpenH264Decoder*>(video->decoder()) ? "openh264" : "none";
}

class RDPGFXVideoManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        KSmartPtr<KClassFactory> factory = KClassFactory::shared();
        // Ahead of the program's decoders, in this order.
        factory->registerCreatorForInterface(FakeDrawingHardwareDecoder_statics::typeNameVal,
                                             KVideoDecoder_statics::typeNameVal,
                                             kCreateObject<FakeDrawingHardwareDecoder>, -1);
        factory->registerCreatorForInterface(FakeHardwareDecoder_statics::typeNameVal,
                                             KVideoDecoder_statics::typeNameVal, kCreateObject<FakeHardwareDecoder>,
                                             -1);
        factory->registerCreatorForInterface(FakeFailingDecoder_statics::typeNameVal,
                                             KVideoDecoder_statics::typeNameVal, kCreateObject<FakeFailingDecoder>, -1);
        factory->registerCreatorForInterface(FakeSoftwareDecoder_statics::typeNameVal,
                                             KVideoDecoder_statics::typeNameVal, kCreateObject<FakeSoftwareDecoder>,
                                             -1);
        g_fakesInUse = true;
    }
    static void TearDownTestSuite() { g_fakesInUse = false; }
    void SetUp() override {
        g_calls.clear();
        g_hardwareReady = false;
        g_drawingReady = false;
        g_failingWorks = false;
        g_realSoftware = false;
    }
    void TearDown() override {
        g_realSoftware = false;
        g_latePictures = false;
    }
};

// An IDR picture with its parameter sets, as the pipeline's bitstreams carry them.
const std::string& picture() {
    static const std::string bytes = [] {
        h264test::StreamDirectory dir;
        const std::string path = dir.file("one.h264");
        if (!h264test::haveFFmpeg() || !h264test::makeStream(path, 64, 64, 2, "baseline", ":keyint=1"))
            return std::string();
        return h264test::readFile(path);
    }();
    return bytes;
}

}  // namespace

TEST_F(RDPGFXVideoManagerTest, TheDecoderIsChosenByWhatIsWantedAndWhatIsReady) {
    struct Case {
        const char* what;
        bool hardwareReady;
        bool wantHardware;
        const char* chosen;
    } cases[] = {
        {"hardware wanted and ready", true, true, "hardware"},
        {"hardware wanted, not ready: the first software decoder", false, true, "failing"},
        {"software wanted, hardware ready: skipped", true, false, "failing"},
        {"software wanted, hardware not ready", false, false, "failing"},
    };
    for (const Case& c : cases) {
        g_hardwareReady = c.hardwareReady;
        KSmartPtr<RDPGFXVideoManager> video = RDPGFXVideoManager::create();
        EXPECT_EQ(video->selectDecoder(c.wantHardware), 0) << c.what;
        EXPECT_STREQ(nameOf(video.get()), c.chosen) << c.what;
        // Once chosen, the decoder stays.
        g_hardwareReady = !c.hardwareReady;
        EXPECT_EQ(video->selectDecoder(!c.wantHardware), 0) << c.what;
        EXPECT_STREQ(nameOf(video.get()), c.chosen) << c.what;
    }
}

// A hardware decoder that draws for a GL context is handed the renderer's adapter context before
// it is taken; without a renderer (or with one it refuses) the next decoder is chosen.
TEST_F(RDPGFXVideoManagerTest, AHardwareDecoderIsTakenOnlyWithTheRenderersAdapterContext) {
    g_drawingReady = true;
    struct Case {
        const char* what;
        bool renderer;
        const char* chosen;
        const char* call;
    } cases[] = {
        {"with the renderer's context", true, "drawing", "drawing adapter"},
        {"without a renderer: the first software decoder", false, "failing", "drawing no adapter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_calls.clear();
        KSmartPtr<RDPGFXVideoManager> video = RDPGFXVideoManager::create();
        if (c.renderer)
            video->setRenderer(kNew<AdapterRenderer>().get());
        EXPECT_EQ(video->selectDecoder(true), 0);
        EXPECT_STREQ(nameOf(video.get()), c.chosen);
        EXPECT_EQ(g_calls, std::vector<std::string>{c.call});
    }
    // Software wanted: the hardware decoder is not even asked.
    g_calls.clear();
    KSmartPtr<RDPGFXVideoManager> video = RDPGFXVideoManager::create();
    video->setRenderer(kNew<AdapterRenderer>().get());
    EXPECT_EQ(video->selectDecoder(false), 0);
    EXPECT_STREQ(nameOf(video.get()), "failing");
    EXPECT_TRUE(g_calls.empty());
}

// A hardware decoder that takes every picture and gives none is given up after eight: the next
// pictures up to the next key frame (with its parameter sets) are passed over, the caller is told
// once to ask the server for a fresh picture, and from the key frame on the software decoder
// decodes, replacing a failing one on that first picture as at the start; its pictures are the
// stream's.
TEST_F(RDPGFXVideoManagerTest, AHardwareDecoderThatGivesNoPictureGivesWayToSoftware) {
    h264test::StreamDirectory dir;
    const std::string path = dir.file("keyed.h264");
    if (!h264test::haveFFmpeg() || !h264test::makeStream(path, 64, 64, 12, "baseline", ":keyint=10:repeat-headers=1"))
        SKIP_OR_FAIL_IN_CI() << "ffmpeg with libx264 is needed";
    const std::vector<std::string> units = h264test::splitAccessUnits(h264test::readFile(path));
    const std::string oracle = h264test::oracleDecode(path, dir.file("keyed.yuv"));
    ASSERT_EQ(units.size(), 12u);
    ASSERT_EQ(oracle.size(), size_t(12) * 64 * 64 * 3 / 2);
    g_drawingReady = true;
    g_realSoftware = true;
    KSmartPtr<RDPGFXVideoManager> video = RDPGFXVideoManager::create();
    video->setRenderer(kNew<AdapterRenderer>().get());
    ASSERT_EQ(video->selectDecoder(true), 0);
    ASSERT_STREQ(nameOf(video.get()), "drawing");
    std::vector<std::pair<size_t, KSmartPtr<KMediaSample>>> pictures;
    int requests = 0;
    for (size_t n = 0; n < units.size(); ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(video->decodeAnnexB(reinterpret_cast<const uint8_t*>(units[n].data()), uint32_t(units[n].size()), 64,
                                      64, false),
                  0);
        if (video->takeKeyFrameRequest()) {
            ++requests;
            EXPECT_EQ(n, size_t(RDPGFXVideoManager::kHardwareTrialFrames - 1));
        }
        while (KSmartPtr<KMediaSample> picture = video->nextDecodedSample())
            pictures.emplace_back(n, picture);
    }
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(video->hardwareDecodingAbandoned());
    EXPECT_STREQ(nameOf(video.get()), "software");
    // The drawing decoder had the first eight, the software one nothing before the key frame.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "drawing push"), 8);
    ASSERT_EQ(pictures.size(), 2u);
    for (const auto& entry : pictures) {
        SCOPED_TRACE(entry.first);
        EXPECT_GE(entry.first, 10u);
        KMediaType* type = entry.second->type();
        ASSERT_TRUE(type);
        const auto* bytes = static_cast<const uint8_t*>(entry.second->buffer()->bytes());
        const int64_t offset = type->intForKey(kKMediaTypeYOffset);
        const int64_t pitch = type->intForKey(kKMediaTypeYPitch);
        ASSERT_LE(uint64_t(offset + 63 * pitch + 64), entry.second->buffer()->length());
        int64_t differing = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                differing += bytes[offset + y * pitch + x] !=
                             uint8_t(oracle[entry.first * 64 * 64 * 3 / 2 + size_t(y) * 64 + x]);
        EXPECT_EQ(differing, 0) << "luma samples differ from the stream's picture";
    }
}

TEST_F(RDPGFXVideoManagerTest, OnlyTheFirstPictureMovesOnToTheNextDecoder) {
    if (picture().empty())
        SKIP_OR_FAIL_IN_CI() << "ffmpeg with libx264 is needed";
    const auto* data = reinterpret_cast<const uint8_t*>(picture().data());
    const auto length = uint32_t(picture().size());
    KSmartPtr<RDPGFXVideoManager> video = RDPGFXVideoManager::create();
    ASSERT_EQ(video->selectDecoder(false), 0);
    ASSERT_STREQ(nameOf(video.get()), "failing");
    // The failing decoder is replaced and the same picture goes to the next one, which is told
    // the stream's type first.
    EXPECT_EQ(video->decodeAnnexB(data, length, 64, 64, false), 0);
    EXPECT_STREQ(nameOf(video.get()), "software");
    ASSERT_GE(g_calls.size(), 4u);
    EXPECT_EQ(g_calls[0], "failing input");
    EXPECT_EQ(g_calls[1], "failing push");
    EXPECT_EQ(g_calls[2], "software input");
    EXPECT_EQ(g_calls[3], "software push");

    // Later failures are answered as they are, without a change of decoder.
    KSmartPtr<RDPGFXVideoManager> late = RDPGFXVideoManager::create();
    g_failingWorks = true;
    ASSERT_EQ(late->selectDecoder(false), 0);
    EXPECT_EQ(late->decodeAnnexB(data, length, 64, 64, false), 0);
    g_failingWorks = false;
    EXPECT_NE(late->decodeAnnexB(data, length, 64, 64, false), 0);
    EXPECT_STREQ(nameOf(late.get()), "failing");
}

TEST_F(RDPGFXVideoManagerTest, BadArgumentsReachNoDecoderAndAuxiliaryPicturesDo) {
    if (picture().empty())
        SKIP_OR_FAIL_IN_CI() << "ffmpeg with libx264 is needed";
    const auto* data = reinterpret_cast<const uint8_t*>(picture().data());
    const auto length = uint32_t(picture().size());
    KSmartPtr<RDPGFXVideoManager> video = RDPGFXVideoManager::create();
    ASSERT_EQ(video->selectDecoder(false), 0);
    struct Case {
        const char* what;
        const uint8_t* data;
        uint32_t length;
        int32_t width, height;
        int32_t result;
    } refused[] = {
        {"no data", nullptr, length, 64, 64, -1},
        {"no length", data, 0, 64, 64, -1},
        {"no width", data, length, 0, 64, -1},
        {"no height", data, length, 64, 0, -1},
    };
    for (const Case& c : refused)
        EXPECT_EQ(video->decodeAnnexB(c.data, c.length, c.width, c.height, false), c.result) << c.what;
    EXPECT_TRUE(g_calls.empty());
    // The auxiliary stream is decoded as the main one is: its parameter sets, then its pictures
    // (two of them; the failing decoder replaced by the next one on this first call).
    EXPECT_EQ(video->decodeAnnexB(data, length, 64, 64, true), 0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"failing input", "failing push", "software input", "software push",
                                                 "software push"}));
    // No decoder at all: -1.
    KSmartPtr<RDPGFXVideoManager> none = RDPGFXVideoManager::create();
    EXPECT_EQ(none->decodeAnnexB(data, length, 64, 64, false), -1);
    EXPECT_FALSE(none->nextDecodedSample());
    EXPECT_EQ(none->forwardControl(0, 0, 0, 64, 64), -1);
}

// Main and auxiliary pictures are one stream: each picture is the reference of the next one,
// whichever of the two it is. Every main picture comes out decoded exactly (ffmpeg's own
// decoding), and no auxiliary one comes out at all.
TEST_F(RDPGFXVideoManagerTest, MainPicturesAfterAuxiliaryOnesDecodeAndOnlyTheyComeOut) {
    h264test::StreamDirectory dir;
    const std::string path = dir.file("shared.h264");
    if (!h264test::haveFFmpeg() || !h264test::makeStream(path, 64, 64, 8, "baseline"))
        SKIP_OR_FAIL_IN_CI() << "ffmpeg with libx264 is needed";
    const std::vector<std::string> units = h264test::splitAccessUnits(h264test::readFile(path));
    const std::string oracle = h264test::oracleDecode(path, dir.file("shared.yuv"));
    ASSERT_EQ(units.size(), 8u);
    ASSERT_EQ(oracle.size(), size_t(8) * 64 * 64 * 3 / 2);
    g_realSoftware = true;
    KSmartPtr<RDPGFXVideoManager> video = RDPGFXVideoManager::create();
    ASSERT_EQ(video->selectDecoder(false), 0);
    for (size_t n = 0; n < units.size(); ++n) {
        SCOPED_TRACE(n);
        const bool auxiliary = n % 2 == 1;
        ASSERT_EQ(video->decodeAnnexB(reinterpret_cast<const uint8_t*>(units[n].data()), uint32_t(units[n].size()), 64,
                                      64, auxiliary),
                  0);
        KSmartPtr<KMediaSample> picture = video->nextDecodedSample();
        EXPECT_FALSE(video->nextDecodedSample());
        if (auxiliary) {
            EXPECT_FALSE(picture);
            continue;
        }
        ASSERT_TRUE(picture);
        KMediaType* type = picture->type();
        ASSERT_TRUE(type);
        ASSERT_EQ(type->intForKey(kKMediaTypeWidth), 64);
        ASSERT_EQ(type->intForKey(kKMediaTypeHeight), 64);
        const auto* bytes = static_cast<const uint8_t*>(picture->buffer()->bytes());
        const int64_t offset = type->intForKey(kKMediaTypeYOffset);
        const int64_t pitch = type->intForKey(kKMediaTypeYPitch);
        ASSERT_LE(uint64_t(offset + 63 * pitch + 64), picture->buffer()->length());
        int64_t differing = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                differing += bytes[offset + y * pitch + x] != uint8_t(oracle[n * 64 * 64 * 3 / 2 + size_t(y) * 64 + x]);
        EXPECT_EQ(differing, 0) << "luma samples differ from the stream's picture";
    }
    EXPECT_STREQ(nameOf(video.get()), "software");
}

// Pictures nobody takes do not pile up: the newest eight wait, the last one the newest.
TEST_F(RDPGFXVideoManagerTest, UntakenPicturesKeepOnlyTheNewest) {
    h264test::StreamDirectory dir;
    const std::string path = dir.file("many.h264");
    if (!h264test::haveFFmpeg() || !h264test::makeStream(path, 64, 64, 12, "baseline"))
        SKIP_OR_FAIL_IN_CI() << "ffmpeg with libx264 is needed";
    const std::vector<std::string> units = h264test::splitAccessUnits(h264test::readFile(path));
    const std::string oracle = h264test::oracleDecode(path, dir.file("many.yuv"));
    ASSERT_EQ(units.size(), 12u);
    ASSERT_EQ(oracle.size(), size_t(12) * 64 * 64 * 3 / 2);
    g_realSoftware = true;
    KSmartPtr<RDPGFXVideoManager> video = RDPGFXVideoManager::create();
    ASSERT_EQ(video->selectDecoder(false), 0);
    for (const std::string& unit : units)
        ASSERT_EQ(
            video->decodeAnnexB(reinterpret_cast<const uint8_t*>(unit.data()), uint32_t(unit.size()), 64, 64, false),
            0);
    std::vector<KSmartPtr<KMediaSample>> pictures;
    while (KSmartPtr<KMediaSample> picture = video->nextDecodedSample())
        pictures.push_back(picture);
    ASSERT_EQ(pictures.size(), 8u);
    KMediaType* type = pictures.back()->type();
    const auto* bytes = static_cast<const uint8_t*>(pictures.back()->buffer()->bytes());
    const int64_t offset = type->intForKey(kKMediaTypeYOffset);
    const int64_t pitch = type->intForKey(kKMediaTypeYPitch);
    int64_t differing = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            differing += bytes[offset + y * pitch + x] != uint8_t(oracle[11 * 64 * 64 * 3 / 2 + size_t(y) * 64 + x]);
    EXPECT_EQ(differing, 0) << "the last picture waiting is not the newest";
}

// The first main picture FreeRDP's shadow server sent of its screen (a colour chart with ramps),
// recorded with the screen it showed: its stream names no colours, so it comes out named as the
// graphics pipeline's full-range BT.709, cut from the decoded 800 x 608 to the 800 x 600 it
// covers, and in those colours it is the server's screen.
TEST_F(RDPGFXVideoManagerTest, AShadowServersPictureComesOutInItsColoursAndSize) {
    const std::string data = std::string(testpaths::dataDirectory()) + "/h264/";
    const std::vector<uint32_t> screen = rdptest::pictureFile(data + "shadow-chart.png", 800, 600);
    if (screen.empty())
        SKIP_OR_FAIL_IN_CI() << "ImageMagick's convert is needed";
    const std::string stream = h264test::readFile(data + "shadow-chart.h264");
    ASSERT_FALSE(stream.empty());
    g_realSoftware = true;
    KSmartPtr<RDPGFXVideoManager> video = RDPGFXVideoManager::create();
    ASSERT_EQ(video->selectDecoder(false), 0);
    ASSERT_EQ(
        video->decodeAnnexB(reinterpret_cast<const uint8_t*>(stream.data()), uint32_t(stream.size()), 800, 600, false),
        0);
    KSmartPtr<KMediaSample> picture = video->nextDecodedSample();
    ASSERT_TRUE(picture && picture->type() && picture->buffer());
    KMediaType* type = picture->type();
    EXPECT_EQ(type->intForKey(kKMediaTypeWidth), 800);
    EXPECT_EQ(type->intForKey(kKMediaTypeHeight), 600);
    EXPECT_EQ(type->intForKey(kKMediaTypeYUVMatrix), 1);
    EXPECT_EQ(type->intForKey(kKMediaTypeYUVFullRange), 1);
    ASSERT_EQ(type->format(), kKMediaTypeNV12);
    const auto* bytes = static_cast<const uint8_t*>(picture->buffer()->bytes());
    const int64_t yOffset = type->intForKey(kKMediaTypeYOffset), yPitch = type->intForKey(kKMediaTypeYPitch);
    const int64_t uvOffset = type->intForKey(kKMediaTypeUVOffset), uvPitch = type->intForKey(kKMediaTypeUVPitch);
    ASSERT_LE(uint64_t(uvOffset + 299 * uvPitch + 800), picture->buffer()->length());
    auto clamp = [](double v) { return int(std::clamp(std::lround(v), 0L, 255L)); };
    int64_t close = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const double Y = bytes[yOffset + y * yPitch + x];
            const double U = bytes[uvOffset + (y / 2) * uvPitch + (x / 2) * 2] - 128.0;
            const double V = bytes[uvOffset + (y / 2) * uvPitch + (x / 2) * 2 + 1] - 128.0;
            const int rgb[3] = {clamp(Y + 1.5748 * V), clamp(Y - 0.1873 * U - 0.4681 * V), clamp(Y + 1.8556 * U)};
            const uint32_t want = screen[size_t(y) * 800 + x];
            bool within = true;
            for (int c = 0; c < 3; ++c)
                within = within && std::abs(rgb[c] - int(want >> (16 - 8 * c) & 0xFF)) <= 8;
            close += within ? 1 : 0;
        }
    EXPECT_GE(double(close) / (800.0 * 600.0), 0.95) << close << " pixels within 8 levels";
}

// A decoder whose pictures come out one push late hands back a main picture while the next,
// auxiliary one is pushed, and that auxiliary picture while the next main one is: each main
// picture still comes out (the picture of its own push, decoded exactly), and no auxiliary one,
// which on a screen shows as a flat grey picture in the main one's place.
TEST_F(RDPGFXVideoManagerTest, PicturesThatComeOutLateAreStillToldApart) {
    h264test::StreamDirectory dir;
    const std::string path = dir.file("late.h264");
    if (!h264test::haveFFmpeg() || !h264test::makeStream(path, 64, 64, 8, "baseline"))
        SKIP_OR_FAIL_IN_CI() << "ffmpeg with libx264 is needed";
    const std::vector<std::string> units = h264test::splitAccessUnits(h264test::readFile(path));
    const std::string oracle = h264test::oracleDecode(path, dir.file("late.yuv"));
    ASSERT_EQ(units.size(), 8u);
    ASSERT_EQ(oracle.size(), size_t(8) * 64 * 64 * 3 / 2);
    g_realSoftware = true;
    g_latePictures = true;
    KSmartPtr<RDPGFXVideoManager> video = RDPGFXVideoManager::create();
    ASSERT_EQ(video->selectDecoder(false), 0);
    for (size_t n = 0; n < units.size(); ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(video->decodeAnnexB(reinterpret_cast<const uint8_t*>(units[n].data()), uint32_t(units[n].size()), 64,
                                      64, n % 2 == 1),
                  0);
        KSmartPtr<KMediaSample> picture = video->nextDecodedSample();
        EXPECT_FALSE(video->nextDecodedSample());
        // Out now: the picture of the push before, when that was a main one.
        if (n == 0 || (n - 1) % 2 == 1) {
            EXPECT_FALSE(picture) << "an auxiliary picture came out as a main one";
            continue;
        }
        ASSERT_TRUE(picture && picture->type());
        KMediaType* type = picture->type();
        const auto* bytes = static_cast<const uint8_t*>(picture->buffer()->bytes());
        const int64_t offset = type->intForKey(kKMediaTypeYOffset);
        const int64_t pitch = type->intForKey(kKMediaTypeYPitch);
        ASSERT_LE(uint64_t(offset + 63 * pitch + 64), picture->buffer()->length());
        int64_t differing = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                differing +=
                    bytes[offset + y * pitch + x] != uint8_t(oracle[(n - 1) * 64 * 64 * 3 / 2 + size_t(y) * 64 + x]);
        EXPECT_EQ(differing, 0) << "luma samples differ from the main picture pushed before";
    }
}

// A main picture carries the region set for its own push as its changed rectangles, also when
// it comes out a push late; the picture of a push without one changes whole. Of pictures nobody
// took, the first one kept follows a picture never shown, so all of it is new.
TEST_F(RDPGFXVideoManagerTest, MainPicturesCarryTheRegionOfTheirOwnPush) {
    h264test::StreamDirectory dir;
    const std::string path = dir.file("regions.h264");
    if (!h264test::haveFFmpeg() || !h264test::makeStream(path, 64, 64, 12, "baseline"))
        SKIP_OR_FAIL_IN_CI() << "ffmpeg with libx264 is needed";
    const std::vector<std::string> units = h264test::splitAccessUnits(h264test::readFile(path));
    ASSERT_EQ(units.size(), 12u);
    g_realSoftware = true;
    const auto regionOf = [](size_t n) { return std::vector<KIntRect>{{int64_t(n), 2, 3, 4}}; };
    const auto push = [&](RDPGFXVideoManager* video, size_t n) {
        if (n != 3)
            video->setNextPictureRegion(regionOf(n));
        return video->decodeAnnexB(reinterpret_cast<const uint8_t*>(units[n].data()), uint32_t(units[n].size()), 64, 64,
                                   false);
    };
    for (bool late : {false, true}) {
        SCOPED_TRACE(late ? "late" : "at once");
        g_latePictures = late;
        KSmartPtr<RDPGFXVideoManager> video = RDPGFXVideoManager::create();
        ASSERT_EQ(video->selectDecoder(false), 0);
        for (size_t n = 0; n < 6; ++n) {
            SCOPED_TRACE(n);
            ASSERT_EQ(push(video, n), 0);
            KSmartPtr<KMediaSample> picture = video->nextDecodedSample();
            if (late && n == 0) {
                EXPECT_FALSE(picture);
                continue;
            }
            ASSERT_TRUE(picture);
            const size_t own = late ? n - 1 : n;
            EXPECT_EQ(picture->changedRectsKnown(), own != 3);
            if (own != 3) {
                EXPECT_EQ(picture->changedRects(), regionOf(own));
            }
        }
    }
    g_latePictures = false;
    KSmartPtr<RDPGFXVideoManager> video = RDPGFXVideoManager::create();
    ASSERT_EQ(video->selectDecoder(false), 0);
    for (size_t n = 0; n < units.size(); ++n)
        ASSERT_EQ(push(video, n), 0);
    std::vector<KSmartPtr<KMediaSample>> pictures;
    while (KSmartPtr<KMediaSample> picture = video->nextDecodedSample())
        pictures.push_back(picture);
    ASSERT_EQ(pictures.size(), 8u);
    EXPECT_FALSE(pictures[0]->changedRectsKnown());
    for (size_t i = 1; i < pictures.size(); ++i) {
        ASSERT_TRUE(pictures[i]->changedRectsKnown()) << i;
        EXPECT_EQ(pictures[i]->changedRects(), regionOf(4 + i)) << i;
    }
}
