// The channel module base: messages cut out of the channel's bytes however they arrive, a
// failing message reported once and never handled again, the open and close messages on the
// message channel, a recorded channel that announces nothing, and what each channel tells its
// error observers when its channel closes.
#include "session/VLPClientModule.h"
#include "clipboard/VLPClipboardClient.h"
#include "display/VLPVideoClient.h"
#include "files/VLPFileClient.h"
#include "input/VLPInputClient.h"
#include "sound/VLPSoundClient.h"

#include "core/KMutableData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

K_CLASS_STATICS(TestModule);

class TestModule : public KInherits<VLPClientModule, TestModule_statics::typeNameVal> {
public:
    KResult handleMessage(const uint8_t* bytes, uint64_t length) override {
        const std::string message(reinterpret_cast<const char*>(bytes), length);
        if (message == "bad")
            return KResultFail;
        handled.push_back(message);
        return KResultOK;
    }
    std::vector<std::string> handled;
};

std::vector<uint8_t> stream(std::initializer_list<std::string> messages) {
    VLPWriter w;
    for (const std::string& m : messages)
        w.counted(m);
    return w.bytes;
}

TEST(VLPClientModule, MessagesAreCutOutOfTheStreamHoweverItArrives) {
    const std::vector<uint8_t> bytes = stream({"abc", "defgh", ""});
    for (size_t step : {bytes.size(), size_t(1), size_t(2)}) {
        SCOPED_TRACE(step);
        KSmartPtr<TestModule> module = kNew<TestModule>();
        for (size_t at = 0; at < bytes.size(); at += step)
            module->channelDataReceived(1, bytes.data() + at, std::min(step, bytes.size() - at));
        EXPECT_EQ(module->handled, (std::vector<std::string>{"abc", "defgh", ""}));
    }
}

TEST(VLPClientModule, AFailingMessageIsReportedOnceAndTheOnesBeforeItAreNotHandledAgain) {
    KSmartPtr<TestModule> module = kNew<TestModule>();
    std::vector<std::string> errors;
    module->addErrorSubscriber([&](VLPClientModule*, KResult, const char* text) { errors.push_back(text); });
    const std::vector<uint8_t> bytes = stream({"one", "bad", "three"});
    module->channelDataReceived(1, bytes.data(), bytes.size());
    EXPECT_EQ(module->handled, (std::vector<std::string>{"one"}));
    EXPECT_EQ(errors, (std::vector<std::string>{"decoding message fail"}));
}

TEST(VLPClientModule, StartAndStopAnnounceTheChannelAndARecordedChannelAnnouncesNothing) {
    KSmartPtr<KMutableData> written = KMutableData::mutableData();
    KSmartPtr<VLPTransportDest> destination = kNew<VLPTransportDest>();
    destination->setOutputStream(KOutputStream::outputStreamToData(written.get()).get());
    KSmartPtr<VLPTransportSrc> source = kNew<VLPTransportSrc>(destination.get());
    KSmartPtr<TestModule> live = kNew<TestModule>();
    KSmartPtr<KData> name = KData::dataWithBytes("SOUND", 5);
    int64_t channel = -1;
    ASSERT_EQ(live->startWithTransport(source.get(), destination.get(), name.get(), &channel), KResultOK);
    EXPECT_EQ(channel, 1);
    EXPECT_TRUE(source->channelInfoForChannel(1));
    // Nothing is sent before the server confirmed the channel.
    live->sendMessageData(reinterpret_cast<const uint8_t*>("x"), 1);
    ASSERT_EQ(live->stopChannel(channel), KResultOK);
    EXPECT_FALSE(source->channelInfoForChannel(1));
    VLPFrame open{};
    const uint8_t* p = static_cast<const uint8_t*>(written->bytes());
    ASSERT_EQ(vlpDecodeFrame(false, p, written->length(), &open), KResultOK);
    EXPECT_EQ(open.type, uint32_t(VLPMessageChannelOpen));
    EXPECT_EQ(std::vector<uint8_t>(open.body, open.body + open.length),
              (std::vector<uint8_t>{0x02, 0x0A, 'S', 'O', 'U', 'N', 'D'}));
    VLPFrame close{};
    ASSERT_EQ(vlpDecodeFrame(false, p + open.consumed, written->length() - open.consumed, &close), KResultOK);
    EXPECT_EQ(close.type, uint32_t(VLPMessageChannelClose));
    EXPECT_EQ(open.consumed + close.consumed, written->length());

    KSmartPtr<TestModule> recorded = kNew<TestModule>();
    const uint64_t before = written->length();
    ASSERT_EQ(recorded->startWithTransport(source.get(), nullptr, name.get(), &channel), KResultOK);
    EXPECT_EQ(channel, 2);
    EXPECT_EQ(written->length(), before);
    source->cancel();
}

// Stopping input gives its channel up whether or not the session has a destination to announce
// the close on (a recording's channels have none): the channel's data stops reaching the module.
TEST(VLPClientModule, StoppedInputGivesItsChannelUpWithOrWithoutADestination) {
    for (const bool live : {true, false}) {
        SCOPED_TRACE(live ? "live" : "no destination");
        KSmartPtr<KMutableData> written = KMutableData::mutableData();
        KSmartPtr<VLPTransportDest> destination = kNew<VLPTransportDest>();
        destination->setOutputStream(KOutputStream::outputStreamToData(written.get()).get());
        KSmartPtr<VLPTransportSrc> source = kNew<VLPTransportSrc>(live ? destination.get() : nullptr);
        KSmartPtr<VLPInputClient> input = kNew<VLPInputClient>();
        ASSERT_EQ(input->startWithTransport(source.get(), live ? destination.get() : nullptr), KResultOK);
        ASSERT_TRUE(source->channelInfoForChannel(1));
        input->stop();
        EXPECT_FALSE(source->channelInfoForChannel(1));
        EXPECT_EQ(input->sendSetDisplay(1), KResultNotReady);
        if (!live) {
            EXPECT_EQ(written->length(), 0u);
        }
        source->cancel();
    }
}

// A closed channel is the end of its stream: video, input and files report it without a text of
// their own, sound with "channel closed", and the clipboard only logs it.
TEST(VLPClientModule, EachChannelReportsItsClosingAsItsOwn) {
    struct Case {
        const char* name;
        KSmartPtr<VLPClientModule> module;
        bool reported;
        const char* text;
    };
    const Case cases[] = {
        {"video", kNew<VLPVideoClient>(false, false, false, nullptr), true, nullptr},
        {"input", kNew<VLPInputClient>(), true, nullptr},
        {"files", kNew<VLPFileClient>(), true, nullptr},
        {"sound", kNew<VLPSoundClient>(false), true, "channel closed"},
        {"clipboard", kNew<VLPClipboardClient>(), false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<KResult, std::string>> heard;
        c.module->addErrorSubscriber([&](VLPClientModule*, KResult code, const char* text) {
            heard.emplace_back(code, text ? text : "(none)");
        });
        c.module->channelClosed();
        if (!c.reported) {
            EXPECT_TRUE(heard.empty());
            continue;
        }
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].first, KResultEndOfStream);
        EXPECT_EQ(heard[0].second, c.text ? c.text : "(none)");
    }
}

}  // namespace
