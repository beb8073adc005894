// The receiving side of a file contract against the sending side over a channel of the test's own
// (blocks delivered on a thread of their own, as the clipboard channel does): the three ways of
// saving, the block sizes, cancel, a failed block, hostile names and links, and the runner.
#include "files/VLFileContractLinux.h"
#include "FileServiceTestSupport.h"
#include "clipboard/VLPClipboardFileIndexator.h"

#include "core/KNumber.h"
#include "serialization/KPropertyList.h"

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

KSmartPtr<KString> str(const std::string& text) { return KString::stringWithUTF8String(text.c_str()); }

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

K_CLASS_STATICS(FakeProgress);
class FakeProgress : public KInheritsImplements1<KObject, MVLFileDownloadProgress, FakeProgress_statics::typeNameVal> {
public:
    void createWindow() override { ++created; }
    void reopenWindow() override {}
    void destroyWindow() override { ++destroyed; }
    void setCurrentFile(KString* path, int32_t) override { files.push_back(path->UTF8String()); }
    void setSpeed(int64_t) override {}
    void setReceivedBytes(double bytes) override { received = bytes; }
    bool takeCancelRequest() override { return cancel.exchange(false); }

    int created = 0, destroyed = 0;
    double received = 0;
    std::vector<std::string> files;
    std::atomic<bool> cancel{false};
};

K_CLASS_STATICS(FakeUI);
class FakeUI : public KInheritsImplements1<KObject, MVLFileDownloadUI, FakeUI_statics::typeNameVal> {
public:
    KSmartPtr<KString> chooseDestination(KString* dialogTitle, KString* initialName) override {
        title = dialogTitle->UTF8String();
        initial = initialName ? initialName->UTF8String() : "";
        asked = true;
        return destination.empty() ? nullptr : str(destination);
    }
    KSmartPtr<MVLFileDownloadProgress> progressWindow(int64_t count, int64_t bytes) override {
        items = count;
        total = bytes;
        return progress;
    }
    void showDownloadError(KString* errorTitle, KString*, KString*) override { error = errorTitle->UTF8String(); }

    std::string destination, title, initial, error;
    bool asked = false;
    int64_t items = 0, total = 0;
    KSmartPtr<FakeProgress> progress = kNew<FakeProgress>();
};

K_CLASS_STATICS(LoopbackChannel);
// The clipboard channel between the two contracts: requests are answered by the send contract on
// the channel's thread; a block it cannot give ends the receive contract as a failed block does.
class LoopbackChannel
    : public KInheritsImplements1<KObject, MVLClipboardFileContractDataSource, LoopbackChannel_statics::typeNameVal> {
public:
    explicit LoopbackChannel(VLFileSendContract* sender) : m_sender(sender) {
        m_thread = std::thread([this] { run(); });
    }
    ~LoopbackChannel() override { stop(); }
    void stop() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    KResult requestBlock(int32_t, int32_t fileIndex, int32_t, int64_t offset, int64_t length) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        requests.push_back({fileIndex, offset, length});
        m_queue.push_back(requests.back());
        m_wake.notify_all();
        return KResultOK;
    }
    void closeContract(int32_t) override { ++closed; }

    struct Request {
        int32_t index;
        int64_t offset;
        int64_t length;
    };
    std::vector<Request> requests;
    std::atomic<int> closed{0};
    VLFileContractLinux* receiver = nullptr;

private:
    void run() {
        for (;;) {
            Request request{};
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
                if (m_stopping)
                    return;
                request = m_queue.front();
                m_queue.pop_front();
            }
            KSmartPtr<KData> block = m_sender->readBlock(request.index, request.offset, request.length);
            if (block) {
                receiver->blockReceived(0, request.index, request.offset, block);
            } else {
                receiver->setDataSource(nullptr);
                receiver->close();
            }
        }
    }

    KSmartPtr<VLFileSendContract> m_sender;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Request> m_queue;
    bool m_stopping = false;
    std::thread m_thread;
};

class VLFileContractLinuxTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = "/tmp/vlfcontract-XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        m_root = pattern;
        ASSERT_EQ(::mkdir((m_root + "/from").c_str(), 0700), 0);
        ASSERT_EQ(::mkdir((m_root + "/to").c_str(), 0700), 0);
        m_ui = kNew<FakeUI>();
    }
    void TearDown() override {
        if (m_channel)
            m_channel->stop();
        m_receiver = nullptr;
        m_channel = nullptr;
        nftw(m_root.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    std::string from(const std::string& name) const { return m_root + "/from/" + name; }
    std::string to(const std::string& name) const { return m_root + "/to/" + name; }
    void write(const std::string& path, const std::string& data) { std::ofstream(path, std::ios::binary) << data; }

    KSmartPtr<KDictionary> indexed(const std::vector<std::string>& items) {
        auto proposal = KMutableArray::array();
        for (const auto& item : items) {
            struct stat info {};
            ::lstat(item.c_str(), &info);
            if (S_ISDIR(info.st_mode)) {
                auto element = KMutableDictionary::dictionary();
                element->setObjectForKey(str(item), KSTR("path"));
                element->setObjectForKey(KNumber::numberWithBool(true), KSTR("is_dir"));
                proposal->addObject(element);
            } else {
                proposal->addObject(str(item));
            }
        }
        KResult result = 0;
        KSmartPtr<KData> data = VLPClipboardFileIndexator::indexFiles(proposal, nullptr, &result);
        EXPECT_EQ(result, 0);
        return kQueryClass<KDictionary>(KPropertyList::propertyListWithData(data).get());
    }

    // Both sides of one contract, the receive side run by a runner; waits until it finished.
    void transfer(KDictionary* info, KDictionary* receiverInfo = nullptr) {
        auto sender = kNew<VLFileSendContract>();
        sender->setContractInfo(info);
        m_channel = kNew<LoopbackChannel>(sender.get());
        m_receiver = kQueryClass<VLFileContractLinux>(VLFileContract::create().get());
        ASSERT_TRUE(m_receiver) << "the factory gives the receive side";
        m_channel->receiver = m_receiver.get();
        m_receiver->setID(7);
        m_receiver->setContractInfo(receiverInfo ? receiverInfo : info);
        m_receiver->setDataSource(m_channel.get());
        m_receiver->setDownloadUI(m_ui.get());
        m_runner = VLFileContractRunner::create();
        ASSERT_TRUE(m_runner);
        ASSERT_EQ(m_runner->runContract(m_receiver.get()), 0);
        ASSERT_TRUE(runUntil([&] { return m_ui->asked; }));
        runUntil([&] {
            int32_t state = m_receiver->state();
            return state == VLFileContractLinux::StateFinished || state == VLFileContractLinux::StateStopped ||
                   m_ui->destination.empty();
        });
        runUntil([&] { return false; }, 0.1);  // the posted window calls
    }
    bool noPartLeft() {
        return nftw((m_root + "/to").c_str(),
                    [](const char* path, const struct stat*, int, struct FTW*) {
                        return std::string(path).find(".vlpart-") != std::string::npos ? 1 : 0;
                    },
                    16, FTW_PHYS) == 0;
    }

    std::string m_root;
    KSmartPtr<FakeUI> m_ui;
    KSmartPtr<LoopbackChannel> m_channel;
    KSmartPtr<VLFileContractLinux> m_receiver;
    KSmartPtr<VLFileContractRunner> m_runner;
};

}  // namespace

TEST_F(VLFileContractLinuxTest, OneFileArrivesInBlocksOfAtMostOneMebibyte) {
    std::string data(2621440, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7 + (i >> 11));
    write(from("report.bin"), data);
    m_ui->destination = to("saved.bin");
    transfer(indexed({from("report.bin")}));
    EXPECT_EQ(m_receiver->saveMode(), VLFileContractLinux::SaveOneFile);
    EXPECT_EQ(m_ui->title, "Select file save destination");
    EXPECT_EQ(m_ui->initial, "report.bin");
    EXPECT_EQ(m_receiver->state(), VLFileContractLinux::StateFinished);
    EXPECT_EQ(contents(to("saved.bin")), data);
    ASSERT_EQ(m_channel->requests.size(), 3u);
    const int64_t expected[3][2] = {{0, 1048576}, {1048576, 1048576}, {2097152, 524288}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_channel->requests[i].offset, expected[i][0]);
        EXPECT_EQ(m_channel->requests[i].length, expected[i][1]);
    }
    EXPECT_TRUE(noPartLeft());
    EXPECT_EQ(m_ui->progress->created, 1);
    EXPECT_EQ(m_ui->progress->destroyed, 1);
    EXPECT_EQ(m_ui->progress->received, 2621440.0);
    EXPECT_EQ(m_ui->total, 2621440);
    m_runner->cancel();
    EXPECT_TRUE(m_runner->isFinished());
    // Once finished, another start is a logic error.
    EXPECT_EQ(m_receiver->iterateDownload(false), -1);
}

TEST_F(VLFileContractLinuxTest, OneFolderLandsWithoutItsTopLevelAndSeveralItemsInTheirFolder) {
    ASSERT_EQ(::mkdir(from("Photos").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(from("Photos/2019").c_str(), 0755), 0);
    write(from("Photos/a.jpg"), "jpeg bytes");
    write(from("Photos/2019/b.jpg"), std::string(1048576, 'b'));
    write(from("Photos/empty"), "");
    ASSERT_EQ(::symlink("a.jpg", from("Photos/link").c_str()), 0);
    m_ui->destination = to("chosen");
    transfer(indexed({from("Photos")}));
    EXPECT_EQ(m_receiver->saveMode(), VLFileContractLinux::SaveOneFolder);
    EXPECT_EQ(m_ui->title, "Select save destination");
    EXPECT_EQ(m_ui->initial, "Photos");
    EXPECT_EQ(m_receiver->state(), VLFileContractLinux::StateFinished);
    EXPECT_EQ(contents(to("chosen/a.jpg")), "jpeg bytes");
    EXPECT_EQ(contents(to("chosen/2019/b.jpg")), std::string(1048576, 'b'));
    EXPECT_TRUE(exists(to("chosen/empty")));
    char target[64] = {};
    EXPECT_GT(::readlink(to("chosen/link").c_str(), target, sizeof(target) - 1), 0);
    EXPECT_STREQ(target, "a.jpg");
    for (const auto& request : m_channel->requests)
        EXPECT_GT(request.length, 0) << "the empty file asks for nothing";
    EXPECT_TRUE(noPartLeft());

    // Two unrelated files go into the chosen folder, suggested as "Files From Clipboard".
    m_channel->stop();
    write(from("a.txt"), "first");
    write(from("b.txt"), "second");
    m_ui->asked = false;
    m_ui->destination = to("several");
    transfer(indexed({from("a.txt"), from("b.txt")}));
    EXPECT_EQ(m_receiver->saveMode(), VLFileContractLinux::SaveSeveral);
    EXPECT_EQ(m_ui->initial, "Files From Clipboard");
    EXPECT_EQ(contents(to("several/a.txt")), "first");
    EXPECT_EQ(contents(to("several/b.txt")), "second");
}

TEST_F(VLFileContractLinuxTest, HostileNamesAndLinksStayBeneathTheDestination) {
    ASSERT_EQ(::mkdir(to("inside").c_str(), 0700), 0);
    write(from("x"), "payload");
    write(to("inside/taken"), "mine");
    // The sender serves its one file under every hostile name.
    KSmartPtr<KDictionary> real = indexed({from("x"), from("x")});
    auto entries = KMutableArray::array();
    auto add = [&](const std::string& path, const char* kind, const std::string& dest) {
        auto entry = KMutableDictionary::dictionary();
        entry->setObjectForKey(str(path), KSTR("path"));
        if (std::string(kind) == "dir")
            entry->setBoolForKey(true, KSTR("is_dir"));
        else if (std::string(kind) == "sym") {
            entry->setBoolForKey(true, KSTR("is_sym"));
            entry->setObjectForKey(str(dest), KSTR("dest"));
        } else
            entry->setLongLongForKey(7, KSTR("size"));
        entries->addObject(entry);
    };
    add("/../escaped", "file", "");
    add("/sub/../../escaped2", "file", "");
    add("/..", "dir", "");
    add("/hop", "sym", m_root);
    add("/hop/through-link", "file", "");
    add("/taken", "file", "");
    add("/ok", "dir", "");
    auto info = KMutableDictionary::dictionary();
    info->setObjectForKey(entries, KSTR("paths"));
    info->setObjectForKey(str(m_root + "/from"), KSTR("native_root"));
    // The sender's own info serves "x" for every index.
    auto served = KMutableArray::array();
    for (int i = 0; i < 8; ++i)
        served->addObject(kQueryClass<KArray>(real->objectForKey(KSTR("paths")).get())->objectAtIndex(0));
    auto sendInfo = KMutableDictionary::dictionary();
    sendInfo->setObjectForKey(served, KSTR("paths"));
    sendInfo->setObjectForKey(real->objectForKey(KSTR("native_root")), KSTR("native_root"));

    // Each hostile file fails the download with the error box; run one entry at a time.
    for (const auto& [first, expectFile] : std::vector<std::pair<int, std::string>>{
             {0, m_root + "/escaped"}, {1, m_root + "/escaped2"}, {4, m_root + "/through-link"}, {5, ""}}) {
        // A folder of another name first, so that every path is taken as it stands.
        auto one = KMutableArray::array();
        one->addObject(entries->objectAtIndex(6));
        if (first == 4)
            one->addObject(entries->objectAtIndex(3));
        one->addObject(entries->objectAtIndex(static_cast<uint64_t>(first)));
        one->addObject(entries->objectAtIndex(2));
        auto oneInfo = KMutableDictionary::dictionary();
        oneInfo->setObjectForKey(one, KSTR("paths"));
        if (m_channel)
            m_channel->stop();
        m_ui->asked = false;
        m_ui->error.clear();
        m_ui->destination = to("inside");
        transfer(sendInfo, oneInfo);
        EXPECT_EQ(m_receiver->state(), VLFileContractLinux::StateFinished) << first;
        EXPECT_EQ(m_ui->error, "File download failed") << first;
        if (!expectFile.empty()) {
            EXPECT_FALSE(exists(expectFile)) << expectFile;
        }
    }
    EXPECT_FALSE(exists(m_root + "/to/escaped"));
    EXPECT_FALSE(exists(to("inside/through-link")));
    EXPECT_EQ(contents(to("inside/taken")), "mine") << "nothing is written over an existing item";
    EXPECT_TRUE(noPartLeft());
}

TEST_F(VLFileContractLinuxTest, CancelAndAFailedBlockLeaveNoHalfFileAndFreeTheRunner) {
    write(from("big"), std::string(3 * 1048576, 'c'));
    write(from("other"), "o");
    m_ui->destination = to("cancelled");
    m_ui->progress->cancel = true;
    transfer(indexed({from("big"), from("other")}));
    EXPECT_EQ(m_receiver->state(), VLFileContractLinux::StateStopped);
    EXPECT_FALSE(m_runner->isFinished()) << "a stopped contract keeps its runner";
    EXPECT_FALSE(exists(to("cancelled/big")));
    EXPECT_TRUE(noPartLeft());
    // A block arriving while stopped is ignored; the next start is idle, the one after starts over.
    EXPECT_EQ(m_receiver->blockReceived(0, 0, 0, KData::dataWithBytes("x", 1)), 0);
    EXPECT_EQ(m_receiver->iterateDownload(false), 0);
    EXPECT_EQ(m_receiver->state(), VLFileContractLinux::StateIdle);

    // The sender cannot give a block: the user sees the error and the runner can go.
    m_channel->stop();
    ::unlink(from("big").c_str());
    KSmartPtr<KDictionary> info = indexed({from("other")});
    auto entries = KMutableArray::array();
    auto entry = KMutableDictionary::dictionary();
    entry->setObjectForKey(str("/gone"), KSTR("path"));
    entry->setLongLongForKey(5000, KSTR("size"));
    entries->addObject(entry);
    auto broken = KMutableDictionary::dictionary();
    broken->setObjectForKey(entries, KSTR("paths"));
    broken->setObjectForKey(info->objectForKey(KSTR("native_root")), KSTR("native_root"));
    m_ui->asked = false;
    m_ui->progress->cancel = false;
    m_ui->destination = to("failed");
    transfer(broken);
    EXPECT_EQ(m_receiver->state(), VLFileContractLinux::StateFinished);
    EXPECT_EQ(m_ui->error, "File download failed");
    EXPECT_FALSE(exists(to("failed/gone")));
    EXPECT_TRUE(noPartLeft());
    m_runner->cancel();
    EXPECT_TRUE(m_runner->isFinished());
}

TEST_F(VLFileContractLinuxTest, RunnerTakesOnlyReceiveContractsAndACancelledDialogStaysIdle) {
    auto runner = VLFileContractRunner::create();
    ASSERT_TRUE(runner);
    EXPECT_EQ(runner->runContract(kNew<VLFileSendContract>().get()), -1);
    EXPECT_TRUE(runner->isFinished());

    write(from("a"), "a");
    m_ui->destination.clear();
    transfer(indexed({from("a")}));
    EXPECT_EQ(m_receiver->state(), VLFileContractLinux::StateIdle);
    EXPECT_TRUE(m_channel->requests.empty());
    // Without a data source nothing moves.
    m_receiver->setDataSource(nullptr);
    EXPECT_EQ(m_receiver->iterateDownload(false), -50);
}

TEST_F(VLFileContractLinuxTest, ALongRunOfEmptyFilesIsMadeWithoutDeepeningTheStack) {
    // Empty files ask for no block: the whole run of them is made by one call, which must not
    // nest deeper for each of them. On a thread of a small stack, as the channel's may be.
    const int count = 5000;
    auto entries = KMutableArray::array();
    for (int i = 0; i < count; ++i) {
        auto entry = KMutableDictionary::dictionary();
        entry->setObjectForKey(str("/e" + std::to_string(i)), KSTR("path"));
        entry->setLongLongForKey(0, KSTR("size"));
        entries->addObject(entry);
    }
    auto info = KMutableDictionary::dictionary();
    info->setObjectForKey(entries, KSTR("paths"));
    info->setObjectForKey(str(m_root + "/from"), KSTR("native_root"));
    auto sender = kNew<VLFileSendContract>();
    sender->setContractInfo(info);
    m_channel = kNew<LoopbackChannel>(sender.get());
    m_receiver = kQueryClass<VLFileContractLinux>(VLFileContract::create().get());
    ASSERT_TRUE(m_receiver);
    m_channel->receiver = m_receiver.get();
    m_receiver->setID(7);
    m_receiver->setContractInfo(info);
    m_receiver->setDataSource(m_channel.get());
    ASSERT_EQ(::mkdir(to("many").c_str(), 0700), 0);
    m_receiver->setDestination(str(to("many")));

    struct Run {
        VLFileContractLinux* contract;
        KResult result;
    } run{m_receiver.get(), -1};
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* argument) -> void* {
                      auto* each = static_cast<Run*>(argument);
                      each->result = each->contract->iterateDownload(false);
                      return nullptr;
                  },
                  &run),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);

    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(m_receiver->state(), VLFileContractLinux::StateFinished);
    EXPECT_TRUE(m_channel->requests.empty());
    EXPECT_TRUE(exists(to("many/e0")));
    EXPECT_TRUE(exists(to("many/e" + std::to_string(count - 1))));
    EXPECT_TRUE(noPartLeft());
}
