// The shares task on the remote file client, its replies fed as the remote service sends them.
#include "filemanager/VLFXSharesTask.h"
#include "FileServiceTestSupport.h"
#include "files/VLPFileClient.h"

#include "core/KArray.h"
#include "core/KRunLoop.h"
#include "core/KThread.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

KResult feed(VLPFileClient* client, const VLPFileMessage& message) {
    std::vector<uint8_t> frame = message.frame();
    return client->handleMessage(frame.data(), frame.size());
}

K_CLASS_STATICS(SharesLog);
class SharesLog : public KInherits<KObject, SharesLog_statics::typeNameVal> {
public:
    std::vector<std::string> lines;
    void onState(VLFXTask* task) { lines.push_back("state " + std::to_string(static_cast<int>(task->state()))); }
    void onEvent(VLFXTask*, KString* event) { lines.push_back(KString::UTF8String(event)); }
};

KSmartPtr<VLFXSharesTask> startShares(VLPFileClient* client, SharesLog* log) {
    auto task = kNew<VLFXSharesTask>(client);
    task->addStateHandler(kNew<KSpecificSelectorMethod<SharesLog, VLFXTask*>>(log, &SharesLog::onState));
    task->addEventHandler(kNew<KSpecificSelectorMethod<SharesLog, VLFXTask*, KString*>>(log, &SharesLog::onEvent));
    task->start();
    return task;
}

}  // namespace

TEST(VLFXSharesTaskTest, KeepsTheSharesOfAReplyAndReportsAFailure) {
    auto client = kNew<VLPFileClient>();
    auto log = kNew<SharesLog>();
    KSmartPtr<VLFXSharesTask> task = startShares(client, log);
    EXPECT_FALSE(task->isVisible);
    EXPECT_FALSE(task->isLocal);
    VLPFileMessageSharesReply reply(0);
    VLPFileMessageSharesReply::Share share;
    share.name = KSTR("Disk C");
    share.path = KSTR("C:\\Users\\u");
    share.flags = 3;
    reply.shares.push_back(share);
    EXPECT_EQ(feed(client, reply), 0);
    ASSERT_TRUE(runUntil([&] { return task->isFinished; }));
    EXPECT_EQ(task->result, 0);
    ASSERT_TRUE(task->shares);
    EXPECT_EQ(task->shares->count(), 1U);
    EXPECT_EQ(log->lines,
              (std::vector<std::string>{"Shares: loading...", "state 2", "Shares: done (got 1).", "state 0"}));

    log->lines.clear();
    KSmartPtr<VLFXSharesTask> failing = startShares(client, log);
    VLPFileMessageStatus denied(1);
    denied.status = -4;
    EXPECT_EQ(feed(client, denied), 0);
    ASSERT_TRUE(runUntil([&] { return failing->isFinished; }));
    EXPECT_LT(failing->result, 0);
    EXPECT_FALSE(failing->shares);
    EXPECT_EQ(log->lines[2], std::string("Shares: error: ") + resultDescription(failing->result));
    EXPECT_FALSE(failing->isVisible);
    client->stop();
}
