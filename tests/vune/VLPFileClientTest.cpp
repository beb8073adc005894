// The remote file client's jobs against replies written as the remote file service sends them:
// matching by job id, the greeting, refused replies, cancellation and stop.
#include "files/VLPFileClient.h"
#include "../KeFoundation/TestThreadLogCapture.h"
#include "FileServiceTestSupport.h"
#include "MStreamPriority.h"
#include "files/VLPFileClientShare.h"
#include "session/VLPTransportDest.h"

#include "core/KArray.h"
#include "core/KClassFactory.h"

#include "core/KRunLoop.h"
#include "core/KThread.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Lets the posted completions of the moment arrive.
void drainMainThread() {
    for (int i = 0; i < 5; ++i)
        KRunLoop::mainRunLoop()->runForTimeInterval(0.01);
}

K_CLASS_STATICS(ClientReceiver);
class ClientReceiver : public KInherits<KObject, ClientReceiver_statics::typeNameVal> {
public:
    struct Call {
        std::string kind;
        KResult result;
        int64_t value;
        std::string text;
    };
    std::vector<Call> calls;
    int started = 0;
    std::vector<VLPFTStats> progress;

    void onRead(MVLPFileJobRead*, KResult result, uint64_t count) {
        calls.push_back({"read", result, int64_t(count), ""});
    }
    void onOpen(MVLPFileJobOpen*, KResult result, int32_t handle, int64_t size) {
        calls.push_back({"open", result, handle * 1000 + size, ""});
    }
    void onResult(MVLPFileJobWithResult*, KResult result, KString* text) {
        calls.push_back({"result", result, 0, text ? KString::UTF8String(text) : ""});
    }
    void onStats(MVLPFileJobPathStats*, KResult result, KString*, VLPFTStats stats) {
        calls.push_back({"stats", result, stats.files, ""});
    }
    void onProgress(MVLPFileJobPathStats*, VLPFTStats stats) { progress.push_back(stats); }
    void onStarted(MVLPFileClient*) { started++; }
    void onShares(MVLPFileJobShares*, KResult result, KArray* list) {
        shareResult = result;
        sharesReceived = list;
        calls.push_back({"shares", result, list ? int64_t(list->count()) : -1, ""});
    }
    KResult shareResult = 1;
    KSmartPtr<KArray> sharesReceived;
};

K_CLASS_STATICS(DiscardStream);
class DiscardStream : public KInherits<KOutputStream, DiscardStream_statics::typeNameVal> {
public:
    KResult write(const void*, uint64_t) override { return KResultOK; }
};

KResult feed(VLPFileClient* client, const VLPFileMessage& message) {
    std::vector<uint8_t> frame = message.frame();
    return client->handleMessage(frame.data(), frame.size());
}

class VLPFileClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_client = kNew<VLPFileClient>();
        m_receiver = kNew<ClientReceiver>();
    }
    void TearDown() override { m_client->stop(); }

    KSmartPtr<VLPFileClient> m_client;
    KSmartPtr<ClientReceiver> m_receiver;
};

TEST_F(VLPFileClientTest, WaitsForTheGreetingAndFailsOnAnyOtherFirstMessage) {
    std::vector<std::string> errors;
    m_client->addErrorSubscriber(
        [&](VLPClientModule*, KResult code, const char* text) { errors.push_back(std::to_string(code) + " " + text); });
    m_client->startSelectors.push_back(kSelector(m_receiver.get(), &ClientReceiver::onStarted));
    m_client->channelOpened(nullptr, 1, KResultOK);
    VLPFileMessageOpenReply early(0);
    EXPECT_EQ(feed(m_client, early), 0);
    EXPECT_EQ(errors, (std::vector<std::string>{"-1 Unexpected message"}));
    EXPECT_EQ(m_receiver->started, 0);

    VLPFileMessageServerCaps caps(77);
    caps.version = 1;
    caps.capabilities = {1, 2};
    caps.capabilityValue = 5;
    EXPECT_EQ(feed(m_client, caps), 0);
    EXPECT_EQ(m_receiver->started, 1);
    EXPECT_EQ(m_client->serverCapability(), 5);
}

TEST_F(VLPFileClientTest, AChannelThatFailsToOpenIsLoggedBeforeTheStopHandlersHearOfIt) {
    LogCapture log;
    std::vector<std::string> errors;
    std::vector<std::string> loggedBefore;
    m_client->addErrorSubscriber([&](VLPClientModule*, KResult code, const char* text) {
        loggedBefore = LogCapture::linesOf("VLPFileClient");
        errors.push_back(std::to_string(code) + " " + text);
    });
    m_client->channelOpened(nullptr, 1, KResultHostDown);
    EXPECT_EQ(errors, (std::vector<std::string>{"-107 open channel fail"}));
    EXPECT_EQ(loggedBefore, (std::vector<std::string>{"file open failed"}));
    EXPECT_EQ(LogCapture::linesOf("VLPFileClient"), (std::vector<std::string>{"file open failed"}));
}

TEST_F(VLPFileClientTest, AnyFirstMessageButTheCapabilitiesFailsEvenOneThatDoesNotDecode) {
    std::vector<std::string> errors;
    m_client->addErrorSubscriber(
        [&](VLPClientModule*, KResult code, const char* text) { errors.push_back(std::to_string(code) + " " + text); });
    m_client->channelOpened(nullptr, 1, KResultOK);
    // A type no service sends, and an open reply cut short after its job id.
    const std::vector<std::vector<uint8_t>> firsts = {{99, 0}, {11, 4}};
    for (const std::vector<uint8_t>& bytes : firsts)
        EXPECT_EQ(m_client->handleMessage(bytes.data(), bytes.size()), 0) << int(bytes[0]);
    EXPECT_EQ(errors, (std::vector<std::string>{"-1 Unexpected message", "-1 Unexpected message"}));
    // Cut short before its job id, the message is a decoding failure.
    const uint8_t cut[] = {11, 0x80};
    EXPECT_LT(m_client->handleMessage(cut, sizeof(cut)), 0);
    EXPECT_EQ(m_client->handleMessage(cut, 0), KResultInsufficientData);
}

TEST(VLPFileClient, IsWhatTheClassFactoryMakesForTheFileClientInterface) {
    KSmartPtr<KObject> made = KClassFactory::shared()->createInstance(true, MVLPFileClient_statics::typeNameVal, 0);
    ASSERT_TRUE(kQueryClass<VLPFileClient>(made));
    EXPECT_TRUE(kQueryClass<MVLPFileAsync>(made));
    EXPECT_NE(made.get(), KClassFactory::shared()->createInstance(true, MVLPFileClient_statics::typeNameVal, 0).get());
}

TEST_F(VLPFileClientTest, TheFileChannelGivesWayToTheSessionsOtherChannelsUntilStopCancelsIt) {
    auto destination = kNew<VLPTransportDest>();
    destination->setOutputStream(kNew<DiscardStream>());
    destination->startMultichannel();
    m_client->channelOpened(destination, 7, KResultOK);
    KSmartPtr<KOutputStream> stream = destination->outputStreamForChannel(7);
    auto* priority = kQueryClass<MStreamPriority>(stream);
    ASSERT_TRUE(priority);
    EXPECT_EQ(priority->priority(), 1);
    m_client->stop();
    EXPECT_EQ(stream->write("x", 1), KResultCancelled);
    destination->cancel();
}

TEST_F(VLPFileClientTest, MatchesRepliesByJobIdAndRefusesAReadLongerThanAsked) {
    char buffer[8];
    std::memset(buffer, '.', sizeof(buffer));
    auto first = m_client->read(3, 0, buffer, 4);
    first->completionSelectors.push_back(kSelector(m_receiver.get(), &ClientReceiver::onRead));
    first->start();
    auto second = m_client->read(3, 4, buffer + 4, 4);
    second->completionSelectors.push_back(kSelector(m_receiver.get(), &ClientReceiver::onRead));
    second->start();

    // Ids start at 0; the second job is answered first.
    VLPFileMessageReadReply fits(1);
    const uint8_t four[] = {'a', 'b', 'c', 'd'};
    fits.data = four;
    fits.dataLength = 4;
    EXPECT_EQ(feed(m_client, fits), 0);
    VLPFileMessageReadReply tooLong(0);
    const uint8_t six[] = {'1', '2', '3', '4', '5', '6'};
    tooLong.data = six;
    tooLong.dataLength = 6;
    EXPECT_EQ(feed(m_client, tooLong), 0);
    ASSERT_TRUE(runUntil([&] { return m_receiver->calls.size() == 2; }));
    EXPECT_EQ(m_receiver->calls[0].result, 0);
    EXPECT_EQ(m_receiver->calls[0].value, 4);
    EXPECT_EQ(m_receiver->calls[1].result, KResultOverflow);
    EXPECT_EQ(m_receiver->calls[1].value, 0);
    EXPECT_EQ(std::string(buffer, 8), "....abcd");  // nothing written past or for the refused reply
    EXPECT_EQ(m_client->bytesReceived(), 4);
    EXPECT_FALSE(m_client->hasActiveJobs());

    // No job of that id: a reply fails the channel, a status is only logged.
    EXPECT_EQ(feed(m_client, fits), KResultFail);
    VLPFileMessageStatus lost(99);
    EXPECT_EQ(feed(m_client, lost), 0);
}

TEST_F(VLPFileClientTest, StatusEndsAJobWithItsResultAndText) {
    auto made = m_client->createDir(KSTR("/remote/new/"), true);
    made->completionSelectors.push_back(kSelector(m_receiver.get(), &ClientReceiver::onResult));
    made->start();
    auto opened = m_client->open(KSTR("/remote/file"), MVLPFileAsync::AccessRead, 0);
    opened->completionSelectors.push_back(kSelector(m_receiver.get(), &ClientReceiver::onOpen));
    opened->start();
    VLPFileMessageStatus denied(0);
    denied.status = -4;
    denied.errorText = KSTR("Permission denied");
    EXPECT_EQ(feed(m_client, denied), 0);
    VLPFileMessageStatus missing(1);
    missing.status = -9;
    EXPECT_EQ(feed(m_client, missing), 0);  // an open job ends with the status's result too
    drainMainThread();
    ASSERT_EQ(m_receiver->calls.size(), 2u);
    EXPECT_EQ(m_receiver->calls[0].result, KResultNoPermission);
    EXPECT_EQ(m_receiver->calls[0].text, "Permission denied");
    EXPECT_EQ(m_receiver->calls[1].kind, "open");
    EXPECT_EQ(m_receiver->calls[1].result, VLPFileClient::statusFromWire(-9));
    EXPECT_EQ(m_receiver->calls[1].value, 0);
    EXPECT_FALSE(m_client->hasActiveJobs());
}

TEST_F(VLPFileClientTest, CancelledJobsEndSilentlyAndStatisticsStayUntilFinal) {
    char buffer[4];
    auto read = m_client->read(1, 0, buffer, 4);
    read->completionSelectors.push_back(kSelector(m_receiver.get(), &ClientReceiver::onRead));
    read->start();
    m_client->cancel(read);
    VLPFileMessageReadReply reply(0);
    EXPECT_EQ(feed(m_client, reply), 0);
    EXPECT_FALSE(m_client->hasActiveJobs());

    auto stats = m_client->pathStats(KSTR("/remote"));
    stats->completionSelectors.push_back(kSelector(m_receiver.get(), &ClientReceiver::onStats));
    stats->progressSelectors.push_back(kSelector(m_receiver.get(), &ClientReceiver::onProgress));
    stats->start();
    VLPFileMessagePathStatsReply partial(1);
    partial.stats.files = 3;
    EXPECT_EQ(feed(m_client, partial), 0);
    EXPECT_TRUE(m_client->hasActiveJobs());
    VLPFileMessagePathStatsReply done(1);
    done.stats.files = 7;
    done.final = true;
    EXPECT_EQ(feed(m_client, done), 0);
    ASSERT_TRUE(runUntil([&] { return !m_receiver->calls.empty() && !m_receiver->progress.empty(); }));
    drainMainThread();
    ASSERT_EQ(m_receiver->calls.size(), 1u);
    EXPECT_EQ(m_receiver->calls[0].kind, "stats");
    EXPECT_EQ(m_receiver->calls[0].value, 7);
    EXPECT_EQ(m_receiver->progress.front().files, 3);
    EXPECT_FALSE(m_client->hasActiveJobs());

    // A reply of another kind for a job fails the channel and ends the job.
    auto write = m_client->write(1, 0, "xy", 2);
    write->start();
    EXPECT_EQ(feed(m_client, VLPFileMessageOpenDirReply(2)), KResultFail);
    EXPECT_FALSE(m_client->hasActiveJobs());
}

TEST_F(VLPFileClientTest, StopEndsEveryJobWithoutACompletion) {
    auto a = m_client->deleteItem(KSTR("/remote/a/"));
    a->completionSelectors.push_back(kSelector(m_receiver.get(), &ClientReceiver::onResult));
    a->start();
    auto b = m_client->move(KSTR("/remote/a"), KSTR("/remote/b"));
    b->completionSelectors.push_back(kSelector(m_receiver.get(), &ClientReceiver::onResult));
    b->start();
    EXPECT_TRUE(m_client->hasActiveJobs());
    m_client->stop();
    EXPECT_FALSE(m_client->hasActiveJobs());
    VLPFileMessageStatus late(0);
    EXPECT_EQ(feed(m_client, late), 0);
    drainMainThread();
    EXPECT_TRUE(m_receiver->calls.empty());
}

TEST_F(VLPFileClientTest, SharesArriveWithForwardSlashPathsAndTheirNativeForm) {
    auto job = m_client->shares();
    job->completionSelectors.push_back(kSelector(m_receiver.get(), &ClientReceiver::onShares));
    job->start();
    VLPFileMessageSharesReply reply(0);
    VLPFileMessageSharesReply::Share share;
    share.name = KSTR("Disk C");
    share.path = KSTR("C:\\Users\\u");
    share.flags = 3;
    share.location = KSTR("local disk");
    reply.shares.push_back(share);
    reply.shares.push_back(VLPFileMessageSharesReply::Share());
    EXPECT_EQ(feed(m_client, reply), 0);
    ASSERT_TRUE(runUntil([&] { return !m_receiver->calls.empty(); }));
    ASSERT_TRUE(m_receiver->sharesReceived);
    ASSERT_EQ(m_receiver->sharesReceived->count(), 2u);
    KSmartPtr<KObject> first = m_receiver->sharesReceived->objectAtIndex(0);
    auto* disk = kQueryClass<VLPFileClientShare>(first);
    ASSERT_NE(disk, nullptr);
    EXPECT_STREQ(KString::UTF8String(disk->path), "C:/Users/u");
    EXPECT_STREQ(KString::UTF8String(disk->nativePath), "C:\\Users\\u");
    EXPECT_EQ(disk->flags, 3u);
    EXPECT_STREQ(KString::UTF8String(disk->location), "local disk");
    EXPECT_STREQ(KString::UTF8String(disk->description()),
                 "<FileClientShare: [C:/Users/u], [Disk C], flags 0x00000003>\n");
    KSmartPtr<KObject> second = m_receiver->sharesReceived->objectAtIndex(1);
    EXPECT_STREQ(KString::UTF8String(kQueryClass<VLPFileClientShare>(second)->description()),
                 "<FileClientShare: [NULL], [NULL], flags 0x00000000>\n");
}

}  // namespace
