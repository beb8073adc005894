// Send sessions of the remote file client: the stream it writes for a local tree, replayed by a
// receive session of a second client into another folder, must rebuild the tree byte for byte.
#include "FileServiceTestSupport.h"
#include "files/VLPFTUtils.h"
#include "files/VLPFileClient.h"

#include "core/KMainThread.h"
#include "core/KRunLoop.h"
#include "core/KThread.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace {

K_CLASS_STATICS(MessageSink);
// The channel as the remote side receives it: length-prefixed messages, kept whole.
class MessageSink : public KInherits<KOutputStream, MessageSink_statics::typeNameVal> {
public:
    KResult write(const void* bytes, uint64_t length) override {
        VLPReader reader(bytes, length);
        const uint8_t* body = nullptr;
        uint64_t count = 0;
        if (reader.readCounted(&body, &count) < 0)
            return KResultFail;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_messages.emplace_back(body, body + count);
        }
        // Outside the lock: the hook may make the client write again.
        if (onMessage && count)
            onMessage(body[0]);
        return KResultOK;
    }
    // Called on the sending thread, with the client's lock held, after each message.
    std::function<void(uint8_t type)> onMessage;
    std::vector<std::vector<uint8_t>> messages() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_messages;
    }

private:
    std::mutex m_lock;
    std::vector<std::vector<uint8_t>> m_messages;
};

// A client whose channel is the sink, as if the service had confirmed it.
class SinkFileClient : public VLPFileClient {
public:
    void useChannel(KOutputStream* stream) {
        std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
        m_channelStream = stream;
    }
    uint64_t chunkSize() const { return m_transferChunkSize; }
    void useChunkSize(uint64_t size) { m_transferChunkSize = size; }
};

K_CLASS_STATICS(SendReceiver);
class SendReceiver : public KInherits<KObject, SendReceiver_statics::typeNameVal> {
public:
    std::vector<KResult> results;
    void onResult(MVLPFileJobWithResult*, KResult result, KString*) { results.push_back(result); }
    void onMarker() { marked = true; }
    bool marked = false;
};

std::map<std::string, std::string> treeContents(const std::string& root) {
    std::map<std::string, std::string> out;
    static std::map<std::string, std::string>* current = nullptr;
    static size_t prefix = 0;
    current = &out;
    prefix = root.size();
    nftw(
        root.c_str(),
        [](const char* path, const struct stat* info, int flag, struct FTW*) {
            std::string relative = std::string(path).substr(prefix);
            if (flag == FTW_F) {
                std::ifstream in(path, std::ios::binary);
                (*current)[relative] = std::string(std::istreambuf_iterator<char>(in), {});
            } else if (flag == FTW_D) {
                (*current)[relative + "/"] = "";
            } else if (flag == FTW_SL) {
                char target[256] = {};
                ssize_t n = ::readlink(path, target, sizeof(target) - 1);
                (*current)[relative + "@"] = std::string(target, n > 0 ? size_t(n) : 0);
            }
            (void)info;
            return 0;
        },
        16, FTW_PHYS);
    return out;
}

class VLPFileClientSendTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = "/tmp/vlpsend-XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        m_root = pattern;
        ASSERT_EQ(::mkdir((m_root + "/src").c_str(), 0700), 0);
        ASSERT_EQ(::mkdir((m_root + "/dst").c_str(), 0700), 0);
    }
    void TearDown() override { nftw(m_root.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS); }
    void file(const std::string& name, const std::string& content) {
        std::ofstream out(m_root + "/src/" + name, std::ios::binary);
        out << content;
    }
    void folder(const std::string& name) { ASSERT_EQ(::mkdir((m_root + "/src/" + name).c_str(), 0755), 0); }

    std::string m_root;
};

TEST_F(VLPFileClientSendTest, ATreeSentIsRebuiltByAReceiveSession) {
    folder("top");
    folder("top/empty dir");
    folder("top/nested");
    folder("top/nested/deeper ü");
    std::mt19937 random(7);
    std::string binary(3 * 262144 + 17, '\0');
    for (char& c : binary)
        c = static_cast<char>(random());
    file("top/nested/deeper ü/big.bin", binary);
    file("top/empty", "");
    file("top/with space.txt", "text\n");
    for (int i = 0; i < 40; ++i)
        file("top/nested/f" + std::to_string(i), std::string(static_cast<size_t>(i), char('a' + i % 26)));
    ASSERT_EQ(::symlink("with space.txt", (m_root + "/src/top/link").c_str()), 0);

    auto sink = kNew<MessageSink>();
    auto sender = kNew<SinkFileClient>();
    sender->useChannel(sink);
    auto receiver = kNew<SendReceiver>();
    auto paths = kNew<KMutableArray>();
    paths->addObject(KString::stringWithUTF8String((m_root + "/src/top").c_str()));
    auto send = sender->sendSession(paths, KSTR("/remote/folder"));
    send->completionSelectors.push_back(kSelector(receiver.get(), &SendReceiver::onResult));
    send->start();
    // The session's last message is its finish.
    ASSERT_TRUE(runUntil([&] {
        auto messages = sink->messages();
        return !messages.empty() && messages.back()[0] == VLPFileMessageTypeSessionFinish;
    }));
    std::vector<std::vector<uint8_t>> messages = sink->messages();
    EXPECT_EQ(messages.front()[0], VLPFileMessageTypeSendSessionStart);
    EXPECT_EQ(messages[1][0], VLPFileMessageTypeSessionStatistics);

    auto target = kNew<VLPFileClient>();
    auto replay =
        target->receiveSession(kNew<KMutableArray>(), KString::stringWithUTF8String((m_root + "/dst").c_str()));
    replay->completionSelectors.push_back(kSelector(receiver.get(), &SendReceiver::onResult));
    replay->start();
    for (size_t i = 1; i < messages.size(); ++i)
        ASSERT_EQ(target->handleMessage(messages[i].data(), messages[i].size()), 0) << i;
    ASSERT_TRUE(runUntil([&] { return receiver->results.size() == 1; }));
    EXPECT_EQ(receiver->results[0], 0);

    std::map<std::string, std::string> sent = treeContents(m_root + "/src");
    std::map<std::string, std::string> received = treeContents(m_root + "/dst");
    sent.erase("/");
    received.erase("/");
    EXPECT_EQ(sent, received);

    VLPFileSessionProgress progress;
    ASSERT_EQ(sender->sessionProgress(send, progress), 0);
    EXPECT_EQ(progress.filesDone, 43);
    EXPECT_EQ(progress.foldersDone, 4);
    EXPECT_EQ(progress.symlinksDone, 1);
    EXPECT_EQ(progress.bytesDone, static_cast<int64_t>(binary.size() + 5 + 780));
    EXPECT_EQ(progress.bytesTotal, progress.bytesDone);
    sender->stop();
    target->stop();
}

// Each file goes out in data messages of the client's chunk size, the last one with the rest; a
// chunk size beyond the read buffer is held to the buffer's size.
TEST_F(VLPFileClientSendTest, FileDataGoesOutInChunksOfTheClientsChunkSize) {
    EXPECT_EQ(kNew<SinkFileClient>()->chunkSize(), 262144u);
    struct Case {
        uint64_t chunkSize;  // 0: the client's own
        size_t fileSize;
        std::vector<uint64_t> chunks;
    };
    const std::vector<Case> cases = {
        {0, 2 * 262144 + 17, {262144, 262144, 17}},
        {1000, 2500, {1000, 1000, 500}},
        {4096, 8192, {4096, 4096}},
        {1 << 20, 300000, {262144, 300000 - 262144}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.chunkSize);
        std::string name = "chunked" + std::to_string(row.chunkSize);
        file(name, std::string(row.fileSize, 'c'));
        auto sink = kNew<MessageSink>();
        auto sender = kNew<SinkFileClient>();
        sender->useChannel(sink);
        if (row.chunkSize)
            sender->useChunkSize(row.chunkSize);
        auto receiver = kNew<SendReceiver>();
        auto paths = kNew<KMutableArray>();
        paths->addObject(KString::stringWithUTF8String((m_root + "/src/" + name).c_str()));
        auto send = sender->sendSession(paths, KSTR("/remote"));
        send->completionSelectors.push_back(kSelector(receiver.get(), &SendReceiver::onResult));
        send->start();
        ASSERT_TRUE(runUntil([&] {
            auto messages = sink->messages();
            return !messages.empty() && messages.back()[0] == VLPFileMessageTypeSessionFinish;
        }));
        std::vector<uint64_t> chunks;
        for (const auto& message : sink->messages()) {
            if (message[0] != VLPFileMessageTypeSessionFileData)
                continue;
            KResult decoded = 0;
            std::unique_ptr<VLPFileMessage> data =
                VLPFileMessage::decodeMessage(message.data(), message.size(), &decoded);
            ASSERT_TRUE(data);
            chunks.push_back(static_cast<VLPFileMessageSessionFileData*>(data.get())->dataLength);
        }
        EXPECT_EQ(chunks, row.chunks);
        sender->stop();
    }
}

TEST_F(VLPFileClientSendTest, ACancelledSendSessionStopsAtTheNextChunkWithACancelledStatusAlone) {
    file("big.bin", std::string(3 * 262144, 'x'));
    auto sink = kNew<MessageSink>();
    auto sender = kNew<SinkFileClient>();
    sender->useChannel(sink);
    auto receiver = kNew<SendReceiver>();
    auto paths = kNew<KMutableArray>();
    paths->addObject(KString::stringWithUTF8String((m_root + "/src/big.bin").c_str()));
    auto send = sender->sendSession(paths, KSTR("/remote"));
    send->completionSelectors.push_back(kSelector(receiver.get(), &SendReceiver::onResult));
    // The user cancels once the first chunk has gone.
    sink->onMessage = [&](uint8_t type) {
        if (type == VLPFileMessageTypeSessionFileData)
            sender->cancel(send);
    };
    send->start();
    ASSERT_TRUE(runUntil([&] {
        auto messages = sink->messages();
        return !messages.empty() && messages.back()[0] == VLPFileMessageTypeStatus;
    }));
    sender->stop();  // the worker has ended: whatever it posted is queued before the marker
    performSelectorOnRunLoop(kBind(receiver.get(), &SendReceiver::onMarker), nullptr, false);
    ASSERT_TRUE(runUntil([&] { return receiver->marked; }));
    EXPECT_TRUE(receiver->results.empty());

    std::vector<uint8_t> types;
    for (const auto& message : sink->messages())
        types.push_back(message[0]);
    EXPECT_EQ(types, (std::vector<uint8_t>{VLPFileMessageTypeSendSessionStart, VLPFileMessageTypeSessionStatistics,
                                           VLPFileMessageTypeSessionCreateItem, VLPFileMessageTypeSessionFileData,
                                           VLPFileMessageTypeStatus}));
    std::vector<uint8_t> last = sink->messages().back();
    KResult decoded = 0;
    std::unique_ptr<VLPFileMessage> status = VLPFileMessage::decodeMessage(last.data(), last.size(), &decoded);
    ASSERT_TRUE(status);
    EXPECT_EQ(static_cast<VLPFileMessageStatus*>(status.get())->status,
              VLPFTUtils::wireStatusForResult(KResultCancelled));
}

TEST_F(VLPFileClientSendTest, AMissingItemEndsTheSessionWithAStatus) {
    auto sink = kNew<MessageSink>();
    auto sender = kNew<SinkFileClient>();
    sender->useChannel(sink);
    auto receiver = kNew<SendReceiver>();
    auto paths = kNew<KMutableArray>();
    paths->addObject(KString::stringWithUTF8String((m_root + "/src/nothing").c_str()));
    auto send = sender->sendSession(paths, KSTR("/remote"));
    send->completionSelectors.push_back(kSelector(receiver.get(), &SendReceiver::onResult));
    send->start();
    ASSERT_TRUE(runUntil([&] { return receiver->results.size() == 1; }));
    EXPECT_EQ(receiver->results[0], KResultFail);
    sender->stop();
}

TEST_F(VLPFileClientSendTest, AFolderThatCannotBeListedEndsTheSessionWithTheListingsResult) {
    folder("gone");
    auto sink = kNew<MessageSink>();
    auto sender = kNew<SinkFileClient>();
    sender->useChannel(sink);
    auto receiver = kNew<SendReceiver>();
    auto paths = kNew<KMutableArray>();
    paths->addObject(KString::stringWithUTF8String((m_root + "/src/gone").c_str()));
    auto send = sender->sendSession(paths, KSTR("/remote"));
    send->completionSelectors.push_back(kSelector(receiver.get(), &SendReceiver::onResult));
    // The folder was counted and announced, and is deleted before its listing is read.
    const std::string gone = m_root + "/src/gone";
    sink->onMessage = [&](uint8_t type) {
        if (type == VLPFileMessageTypeSessionCreateItem)
            ::rmdir(gone.c_str());
    };
    send->start();
    ASSERT_TRUE(runUntil([&] { return receiver->results.size() == 1; }));
    EXPECT_EQ(receiver->results[0], KResultFileNoSuchFile);
    sender->stop();

    std::vector<uint8_t> last = sink->messages().back();
    KResult decoded = 0;
    std::unique_ptr<VLPFileMessage> status = VLPFileMessage::decodeMessage(last.data(), last.size(), &decoded);
    ASSERT_TRUE(status);
    ASSERT_EQ(status->type(), VLPFileMessageTypeStatus);
    EXPECT_EQ(static_cast<VLPFileMessageStatus*>(status.get())->status,
              VLPFTUtils::wireStatusForResult(KResultFileNoSuchFile));
}

TEST_F(VLPFileClientSendTest, ItemsStreamedAtASendSessionAreRefused) {
    auto sink = kNew<MessageSink>();
    auto sender = kNew<SinkFileClient>();
    sender->useChannel(sink);
    auto send = sender->sendSession(kNew<KMutableArray>(), KSTR("/remote"));
    send->start();
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof(cwd)), nullptr);
    ASSERT_EQ(::chdir((m_root + "/dst").c_str()), 0);
    VLPFileMessageSessionCreateItem item(0);
    item.kind = VLPFileMessageSessionCreateItem::KindFolder;
    item.name = KSTR("planted");
    std::vector<uint8_t> frame = item.frame();
    EXPECT_EQ(sender->handleMessage(frame.data(), frame.size()), 0);
    EXPECT_NE(::access("planted", F_OK), 0);
    ASSERT_EQ(::chdir(cwd), 0);
    sender->stop();
}

}  // namespace
