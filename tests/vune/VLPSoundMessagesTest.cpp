// The sound channel's messages and module without a device: formats with and without their
// fields, the error code's zig-zag form, training answered with its length, the formats chosen
// from the server's (AAC not for a recorded session nor for a recording played back, and only
// with a decoder that takes it), a playback rate other than 1/1 muting the samples, and types the
// server must not send.
#include "sound/VLPSoundMessages.h"
#include "VUNERegistry.h"
#include "sound/VLPSoundClient.h"

#include "application/KDeviceInfo.h"
#include "core/KClassFactory.h"
#include "core/KMutableData.h"
#include "serialization/KBinaryDecoder.h"
#include "serialization/KBinaryEncoder.h"
#include "session/VLPTransportSrc.h"
#include "streams/KDataOutputStream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

K_CLASS_STATICS(TestSoundClient);
K_CLASS_STATICS(TestAACDecoder);
K_CLASS_STATICS(TestAudioSession);

namespace {

std::vector<uint8_t> record(const std::function<void(MDataEncoder*)>& fill) {
    KSmartPtr<KBinaryEncoder> encoder = KBinaryEncoder::memoryEncoder();
    fill(encoder.get());
    KSmartPtr<KMutableData> buffer = encoder->buffer();
    const uint8_t* p = static_cast<const uint8_t*>(buffer->bytes());
    return std::vector<uint8_t>(p, p + buffer->length());
}

std::vector<uint8_t> encoded(KObject* message) {
    std::vector<uint8_t> bytes;
    EXPECT_EQ(0, VLPSoundMessages::encode(message, &bytes));
    return bytes;
}

TEST(VLPSoundMessages, FormatsTheErrorCodeAndTrainingOnTheWire) {
    KSmartPtr<VLPSoundMessageServerFormats> formats = kNew<VLPSoundMessageServerFormats>();
    formats->formats = {KMediaType::pcmTypeWithChannels(2, 48000, 16),
                        KMediaType::audioTypeWithFormat(kKMediaTypeOpus)};
    formats->serverList = {3, 4};
    uint8_t type = 0;
    KSmartPtr<KObject> message;
    std::vector<uint8_t> bytes = encoded(formats.get());
    ASSERT_EQ(0, VLPSoundMessages::decode(bytes.data(), bytes.size(), &type, &message));
    auto* back = kQueryClass<VLPSoundMessageServerFormats>(message.get());
    ASSERT_NE(nullptr, back);
    ASSERT_EQ(2u, back->formats.size());
    EXPECT_EQ(48000, back->formats[0]->intForKey(kKMediaTypeSampleRate));
    EXPECT_EQ(kKMediaTypeOpus, back->formats[1]->format());
    EXPECT_EQ((std::vector<int64_t>{3, 4}), back->serverList);

    // Without field 2 the list is empty; without field 1 as well the old list stays.
    KSmartPtr<KBinaryDecoder> decoder = KBinaryDecoder::init();
    const std::vector<uint8_t> onlyInfo = record([](MDataEncoder* e) {
        e->encodeUInt8(kVLPSoundServerFormats, 0);
        e->encodeInt64(1, 1);
    });
    ASSERT_EQ(0, decoder->parseBuffer(onlyInfo.data(), onlyInfo.size()));
    EXPECT_EQ(0, back->decodeWithCoder(decoder.get()));
    EXPECT_TRUE(back->formats.empty());
    back->formats = formats->formats;
    const std::vector<uint8_t> nothing = record([](MDataEncoder* e) { e->encodeUInt8(kVLPSoundServerFormats, 0); });
    ASSERT_EQ(0, decoder->parseBuffer(nothing.data(), nothing.size()));
    EXPECT_EQ(-9, back->decodeWithCoder(decoder.get()));
    EXPECT_EQ(2u, back->formats.size());

    // The error code -5 is the zig-zag varint 9 under field 1 (key 8, zig-zag 16).
    KSmartPtr<VLPSoundMessageError> error = kNew<VLPSoundMessageError>();
    error->code = -5;
    error->text = KSTR("no device");
    bytes = encoded(error.get());
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(16, bytes[2]);
    EXPECT_EQ(9, bytes[3]);
}

// The module with its channel stream going into memory.
class TestSoundClient : public KInherits<VLPSoundClient, TestSoundClient_statics::typeNameVal> {
public:
    explicit TestSoundClient(bool recorded) : KInherits(recorded) {
        written = KMutableData::mutableData();
        std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
        m_channelStream = KDataOutputStream::initWithData(written.get());
        m_channel = 1;
    }
    std::vector<KSmartPtr<KObject>> sent() {
        std::vector<KSmartPtr<KObject>> messages;
        const uint8_t* p = static_cast<const uint8_t*>(written->bytes());
        for (uint64_t at = 0; at < written->length();) {
            VLPReader reader(p + at, written->length() - at);
            int64_t size = 0;
            if (reader.readVarint(&size) < 0 || reader.remaining() < uint64_t(size))
                break;
            uint8_t type = 0;
            KSmartPtr<KObject> message;
            VLPSoundMessages::decode(reader.current(), uint64_t(size), &type, &message);
            messages.push_back(message);
            at += reader.position + uint64_t(size);
        }
        return messages;
    }
    KResult receive(KObject* message) {
        const std::vector<uint8_t> bytes = encoded(message);
        return handleMessage(bytes.data(), bytes.size());
    }
    KResult receiveBytes(KData* bytes) {
        return handleMessage(static_cast<const uint8_t*>(bytes->bytes()), bytes->length());
    }
    KSmartPtr<KMutableData> written;
};

KSmartPtr<KMediaType> opusType() {
    KSmartPtr<KMutableMediaType> type = KMutableMediaType::audioTypeWithFormat(kKMediaTypeOpus);
    type->setIntForKey(kKMediaTypeSampleRate, 48000);
    type->setIntForKey(kKMediaTypeChannels, 2);
    return KSmartPtr<KMediaType>(type.get());
}

TEST(VLPSoundClient, TrainingFormatsRateAndForbiddenTypes) {
    registerVUNEClasses();
    KSmartPtr<TestSoundClient> module = kNew<TestSoundClient>(true);
    KSmartPtr<VLPSoundMessageTraining> training = kNew<VLPSoundMessageTraining>();
    training->trainingId = 11;
    training->data = KData::dataWithBytes(std::string(512, 'x').data(), 512);
    EXPECT_EQ(0, module->receive(training.get()));
    training->data = nullptr;
    EXPECT_EQ(0, module->receive(training.get()));
    std::vector<KSmartPtr<KObject>> sent = module->sent();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(11, kQueryClass<VLPSoundMessageTrainingAck>(sent[0].get())->trainingId);
    EXPECT_EQ(512, kQueryClass<VLPSoundMessageTrainingAck>(sent[0].get())->dataLength);
    EXPECT_EQ(0, kQueryClass<VLPSoundMessageTrainingAck>(sent[1].get())->dataLength);

    // PCM always, Opus with its decoder; AAC has no decoder here and this session records.
    KSmartPtr<VLPSoundMessageServerFormats> formats = kNew<VLPSoundMessageServerFormats>();
    formats->formats = {KMediaType::pcmTypeWithChannels(2, 48000, 16), KMediaType::audioTypeWithFormat(kKMediaTypeMP4A),
                        opusType()};
    const KResult offered = module->receive(formats.get());
    if (offered == 0) {
        const std::vector<KSmartPtr<KMediaType>> chosen = module->clientFormats();
        ASSERT_EQ(2u, chosen.size());
        EXPECT_EQ(kKMediaTypePCM, chosen[0]->format());
        EXPECT_EQ(kKMediaTypeOpus, chosen[1]->format());
        // The decoded messages live as long as the array they come in.
        const KSmartPtr<KObject> last = module->sent().back();
        auto* answer = kQueryClass<VLPSoundMessageClientFormats>(last.get());
        ASSERT_NE(nullptr, answer);
        EXPECT_EQ(2u, answer->formats.size());
    }

    // Muted at another rate: a sample is dropped on arrival and starts no playback.
    module->setPlaybackRate(2, 1);
    KSmartPtr<VLPSoundMessageSample> sample = kNew<VLPSoundMessageSample>();
    sample->sample = kNew<KMutableMediaSample>();
    sample->sample->initWithBuffer(nullptr, nullptr, kKMediaSampleTimestampValid, nullptr, 0.5);
    sample->encodingDelay = 1500;
    EXPECT_EQ(0, module->receive(sample.get()));
    EXPECT_EQ(1500, module->lastSampleTimes().first);
    EXPECT_EQ(0.02, module->jitter());

    // The client's own messages are not the server's to send.
    EXPECT_EQ(KResultFail, module->receive(kNew<VLPSoundMessageSampleAck>().get()));
    EXPECT_EQ(KResultFail, module->receive(kNew<VLPSoundMessageReinit>().get()));
    // Nor is a type no message has, the highest one included.
    for (const uint8_t unknown : {uint8_t(0), uint8_t(9), uint8_t(255)}) {
        KSmartPtr<KBinaryEncoder> encoder = KBinaryEncoder::memoryEncoder();
        ASSERT_EQ(0, encoder->encodeUInt8(unknown, 0));
        KSmartPtr<KMutableData> bytes = encoder->buffer();
        EXPECT_EQ(KResultFail, module->receiveBytes(bytes.get())) << int(unknown);
    }
    module->stop();
    module->stop();
}

// A decoder that takes AAC and nothing else; it never decodes.
class TestAACDecoder : public KInherits<KAudioDecoder, TestAACDecoder_statics::typeNameVal> {
public:
    KResult setInputType(KMediaType* type) override {
        return type && type->format() == kKMediaTypeMP4A ? KResultOK : KResultFail;
    }
    KResult pushSample(KMediaSample*) override { return KResultOK; }
    KSmartPtr<KMediaSample> pullSample() override { return nullptr; }
    KSmartPtr<KArray> supportedOutputTypes() override { return nullptr; }
    KSmartPtr<KMediaType> outputType() override { return nullptr; }
    KResult setOutputType(KMediaType*) override { return KResultFail; }
};

std::vector<int32_t> formatsChosen(VLPSoundClient* module) {
    std::vector<int32_t> codes;
    for (const KSmartPtr<KMediaType>& type : module->clientFormats())
        codes.push_back(type->format());
    return codes;
}

// With a decoder that takes AAC, a live session that is not recorded takes it; a recorded session
// does not, and neither does the playback of a recording, whose samples index the formats chosen
// while it was recorded; the playback sends no answer at all.
TEST(VLPSoundClient, AACIsChosenOnlyLiveAndUnrecorded) {
    KClassFactory::shared()->registerCreatorForInterface(
        TestAACDecoder_statics::typeNameVal, KAudioDecoder_statics::typeNameVal, kCreateObject<TestAACDecoder>, 100);
    KSmartPtr<VLPSoundMessageServerFormats> formats = kNew<VLPSoundMessageServerFormats>();
    formats->formats = {KMediaType::pcmTypeWithChannels(2, 48000, 16), KMediaType::audioTypeWithFormat(kKMediaTypeMP4A),
                        opusType()};
    struct Case {
        const char* name;
        bool recorded;
        bool playback;
        std::vector<int32_t> chosen;
    };
    const Case cases[] = {
        {"live", false, false, {kKMediaTypePCM, kKMediaTypeMP4A, kKMediaTypeOpus}},
        {"recorded", true, false, {kKMediaTypePCM, kKMediaTypeOpus}},
        {"played back", false, true, {kKMediaTypePCM, kKMediaTypeOpus}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<TestSoundClient> module = kNew<TestSoundClient>(c.recorded);
        KSmartPtr<VLPTransportSrc> source = kNew<VLPTransportSrc>(nullptr);
        if (c.playback) {
            ASSERT_EQ(KResultOK, module->startRecordedPlayback(source.get(), 3));
        }
        ASSERT_EQ(0, module->receive(formats.get()));
        EXPECT_EQ(formatsChosen(module.get()), c.chosen);
        // A played recording answers neither the formats nor a training: its server is gone.
        KSmartPtr<VLPSoundMessageTraining> training = kNew<VLPSoundMessageTraining>();
        training->trainingId = 5;
        ASSERT_EQ(0, module->receive(training.get()));
        size_t answers = 0, trainingAnswers = 0;
        for (const KSmartPtr<KObject>& message : module->sent()) {
            answers += kQueryClass<VLPSoundMessageClientFormats>(message.get()) ? 1 : 0;
            trainingAnswers += kQueryClass<VLPSoundMessageTrainingAck>(message.get()) ? 1 : 0;
        }
        EXPECT_EQ(answers, c.playback ? 0u : 1u);
        EXPECT_EQ(trainingAnswers, c.playback ? 0u : 1u);
        module->stop();
    }
}

// The platform's audio session as the tests set it: it agrees, as the stand-in does, unless a
// test makes it refuse; it notes the modes asked of it.
std::atomic<int32_t> testAudioSessionResult{0};
std::atomic<int32_t> testAudioSessionMode{-1};
class TestAudioSession : public KInherits<KDeviceAudioSession, TestAudioSession_statics::typeNameVal> {
public:
    KResult setup(int32_t mode, int32_t) override {
        testAudioSessionMode = mode;
        return testAudioSessionResult;
    }
};

// The server's formats set the platform's audio session up for playback; when it refuses, the
// error observers hear its result with "audio session fail" and no formats are answered.
TEST(VLPSoundClient, TheAudioSessionIsSetUpForPlaybackAndItsRefusalIsReported) {
    registerVUNEClasses();
    KClassFactory::shared()->registerCreatorForInterface(TestAudioSession_statics::typeNameVal,
                                                         KDeviceAudioSession_statics::typeNameVal,
                                                         kCreateObject<TestAudioSession>, 0);
    KSmartPtr<VLPSoundMessageServerFormats> formats = kNew<VLPSoundMessageServerFormats>();
    formats->formats = {KMediaType::pcmTypeWithChannels(2, 48000, 16)};
    for (const KResult refusal : {KResultOK, KResultNoPermission}) {
        SCOPED_TRACE(refusal);
        testAudioSessionResult = refusal;
        testAudioSessionMode = -1;
        KSmartPtr<TestSoundClient> module = kNew<TestSoundClient>(false);
        std::vector<std::pair<KResult, std::string>> heard;
        module->addErrorSubscriber(
            [&](VLPClientModule*, KResult code, const char* text) { heard.emplace_back(code, text ? text : ""); });
        EXPECT_EQ(0, module->receive(formats.get()));
        EXPECT_EQ(testAudioSessionMode, 2);
        if (refusal < 0) {
            ASSERT_EQ(heard.size(), 1u);
            EXPECT_EQ(heard[0].first, refusal);
            EXPECT_EQ(heard[0].second, "audio session fail");
            EXPECT_TRUE(module->sent().empty());
        } else {
            EXPECT_TRUE(heard.empty());
        }
        module->stop();
    }
    testAudioSessionResult = 0;
}

}  // namespace
