// The remote file client against the file service of the VUNE test peer (tests/peers/vune_files.py,
// started on 127.0.0.1, its channel messages carried over a socket of their own): single
// operations, trees both ways compared byte for byte, and the hostile variants of the service.
#include "../vnc/PeakMemory.h"
#include "FileServiceTestSupport.h"
#include "Sanitizers.h"
#include "ScriptPeer.h"
#include "files/VLPFileClient.h"

#include "core/KRunLoop.h"
#include "core/KThread.h"

#include <arpa/inet.h>
#include <ftw.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Drives the remote file client against a service running in a separate peer, then checks the
// completion codes and the files left on disk. The fixture gives each test a private folder with a
// remote half that the peer serves and a local half for the client. connectTo starts the peer,
// joins the client to it by a socket and waits until the client reports itself started; only then
// may jobs run. Completions land in one receiver object, and the run helper waits for its call
// list to grow before returning the code and value. disconnect undoes the connection and can be
// repeated, so some tests go through several faulty peers in turn.
K_CLASS_STATICS(PeerReceiver);
// Collects job completions for the test to inspect. Its handlers reduce differing signatures to
// one code and one number, so run can treat jobs of different kinds alike. The lists have no lock,
// unlike the atomic start counter, so completions have to arrive on the thread that waits for
// them.
class PeerReceiver : public KInherits<KObject, PeerReceiver_statics::typeNameVal> {
public:
    std::vector<std::pair<std::string, KResult>> calls;
    // Runs parallel to calls: entry i holds the handle or byte count that came with calls[i], or 0
    // where the completion carries no number.
    std::vector<int64_t> values;
    // The list from the latest directory read; a further read replaces it.
    KSmartPtr<KArray> entries;
    std::atomic<int> started{0};  // on the transport's thread
    void onStarted(MVLPFileClient*) { started++; }
    void onOpen(MVLPFileJobOpen*, KResult result, int32_t handle, int64_t) { add("open", result, handle); }
    void onRead(MVLPFileJobRead*, KResult result, uint64_t count) { add("read", result, int64_t(count)); }
    void onWrite(MVLPFileJobWrite*, KResult result, uint64_t count) { add("write", result, int64_t(count)); }
    void onOpenDir(MVLPFileJobOpenDir*, KResult result, int32_t handle) { add("openDir", result, handle); }
    void onReadDir(MVLPFileJobReadDir*, KResult result, KArray* list) {
        // Stored before add, because the growth of calls is what ends the wait in run, and the
        // caller looks at entries right after.
        entries = list;
        add("readDir", result, 0);
    }
    void onResult(MVLPFileJobWithResult*, KResult result, KString*) { add("result", result, 0); }

private:
    void add(const char* kind, KResult result, int64_t value) {
        calls.emplace_back(kind, result);
        values.push_back(value);
    }
};

// Flattens a tree into a map from path below the root to content, so two trees compare with one
// ==. The last character of the key marks the kind: a folder ends in "/", a link in "@", a file
// has no mark. The root itself becomes "/", and a missing root gives an empty map. Modes and times
// are not part of the result.
std::map<std::string, std::string> treeContents(const std::string& root) {
    std::map<std::string, std::string> out;
    // nftw takes a plain function pointer and passes no context, so the callback can capture
    // nothing and reaches the map and prefix length through these statics. Two walks must
    // therefore not run at the same time.
    static std::map<std::string, std::string>* current = nullptr;
    static size_t prefix = 0;
    current = &out;
    prefix = root.size();
    nftw(
        root.c_str(),
        [](const char* path, const struct stat*, int flag, struct FTW*) {
            // Cutting off the root makes keys from different roots comparable: with root /a/tree,
            // the path /a/tree/empty becomes "/empty".
            std::string relative = std::string(path).substr(prefix);
            if (flag == FTW_F) {
                std::ifstream in(path, std::ios::binary);
                (*current)[relative] = std::string(std::istreambuf_iterator<char>(in), {});
            } else if (flag == FTW_D) {
                (*current)[relative + "/"] = "";
            } else if (flag == FTW_SL) {
                char target[256] = {};
                // readlink does not terminate the text, so the length comes from its return value;
                // a failure gives an empty target.
                ssize_t n = ::readlink(path, target, sizeof(target) - 1);
                (*current)[relative + "@"] = std::string(target, n > 0 ? size_t(n) : 0);
            }
            // Any other value would end the walk early.
            return 0;
        },
        16, FTW_PHYS);
    return out;
}

class VLPFileServicePeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = "/tmp/vlpfilepeer-XXXXXX";
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name
        // afterwards.
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        m_root = pattern;
        m_remote = m_root + "/remote";
        m_local = m_root + "/local";
        ASSERT_EQ(::mkdir(m_remote.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(m_local.c_str(), 0700), 0);
        m_receiver = kNew<PeerReceiver>();
    }
    void TearDown() override {
        disconnect();
        m_peer.stop();
        // FTW_DEPTH visits the contents before their folder, which must be empty to be removed.
        // FTW_PHYS keeps the walk from following links out of the test folder.
        nftw(m_root.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }

    // Starts the service and brings the client to the ready state.
    void connectTo(const std::string& fault = "") {
        ASSERT_TRUE(m_peer.start(m_remote, fault)) << m_peer.failure();
        m_client = kNew<SocketFileClient>();
        // Registered before the channel opens, so the start cannot be missed.
        m_client->startSelectors.push_back(kSelector(m_receiver.get(), &PeerReceiver::onStarted));
        m_fd = connectToFilePeer(m_peer.port(), m_client, &m_reader);
        ASSERT_GE(m_fd, 0) << "no connection to the file peer";
        // The receiver outlives a reconnect and its counter is not reset, so readiness means one
        // more start than before, not a count of one.
        const int before = m_receiver->started.load();
        m_client->channelOpened(nullptr, 1, KResultOK);
        ASSERT_TRUE(runUntil([&] { return m_receiver->started > before; }));
    }
    // The order matters. The shutdown wakes a reader blocked on the socket, so the join can
    // finish; the descriptor is closed only after that, so its number cannot be reused while the
    // reader still holds it. Each step checks its own state, so a call without a connection does
    // nothing.
    void disconnect() {
        if (m_fd >= 0)
            ::shutdown(m_fd, SHUT_RDWR);
        if (m_reader.joinable())
            m_reader.join();
        if (m_client)
            m_client->stop();
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_client = nullptr;
    }
    // Starts one job and waits for its completion, returning the code and the number the receiver
    // stored. The method has to fit the job's completion signature. It takes the last entry, so
    // jobs must run one at a time.
    template <class Job, class Method>
    std::pair<KResult, int64_t> run(const KSmartPtr<Job>& job, Method method) {
        size_t before = m_receiver->calls.size();
        job->completionSelectors.push_back(kSelector(m_receiver.get(), method));
        job->start();
        EXPECT_TRUE(runUntil([&] { return m_receiver->calls.size() > before; }));
        // After a timeout there may be no entry to read. The code 1 equals none of the results the
        // tests expect, so the caller's own check fails as well.
        if (m_receiver->calls.size() <= before)
            return {1, 0};
        return {m_receiver->calls.back().second, m_receiver->values.back()};
    }
    KResult runSession(const KSmartPtr<MVLPFileJobSession>& session) {
        // A session completes with the plain result signature, so it is passed on as its base job
        // type; the number is always 0 and is dropped.
        return run(KSmartPtr<MVLPFileJobWithResult>(session.get()), &PeerReceiver::onResult).first;
    }
    void writeLocal(const std::string& path, const std::string& content) {
        std::ofstream out(path, std::ios::binary);
        out << content;
    }
    // A tree of nested folders, a 3 MiB binary, an empty file, names with spaces and non-ASCII
    // letters, and a link.
    void makeTree(const std::string& top) {
        ASSERT_EQ(::mkdir(top.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir((top + "/sub dir").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir((top + "/sub dir/tiefer ä").c_str(), 0700), 0);
        // The fixed seed gives the same bytes on every run, so a mismatch can be reproduced.
        std::mt19937 random(3);
        std::string binary(3 << 20, '\0');
        for (char& c : binary)
            c = static_cast<char>(random());
        writeLocal(top + "/sub dir/tiefer ä/blob.bin", binary);
        writeLocal(top + "/empty", "");
        // Sizes step by 7 from 0 to 203 bytes, so the first of these files is empty too.
        for (int i = 0; i < 30; ++i)
            writeLocal(top + "/sub dir/n " + std::to_string(i), std::string(static_cast<size_t>(i * 7), 'q'));
        // The target is relative, so its text stays the same wherever the tree is copied.
        ASSERT_EQ(::symlink("empty", (top + "/link").c_str()), 0);
    }

    FileServicePeer m_peer;
    std::string m_root, m_remote, m_local;
    KSmartPtr<PeerReceiver> m_receiver;
    KSmartPtr<SocketFileClient> m_client;
    std::thread m_reader;
    int m_fd = -1;
};

TEST_F(VLPFileServicePeerTest, OpensWritesReadsListsAndDeletes) {
    connectTo();
    auto opened = run(m_client->open(KSTR("/up.bin"), MVLPFileAsync::AccessWrite, 1), &PeerReceiver::onOpen);
    ASSERT_EQ(opened.first, 0);
    // The receiver widens every number to 64 bits; the handle is narrowed back to the type the
    // jobs take.
    auto handle = static_cast<int32_t>(opened.second);
    // The second half is written first, which shows that the offset decides where the bytes go,
    // not the order of the writes.
    EXPECT_EQ(run(m_client->write(handle, 5, "world", 5), &PeerReceiver::onWrite), std::make_pair(0, int64_t(5)));
    EXPECT_EQ(run(m_client->write(handle, 0, "hello", 5), &PeerReceiver::onWrite).first, 0);
    EXPECT_EQ(run(m_client->close(handle), &PeerReceiver::onResult).first, 0);

    opened = run(m_client->open(KSTR("/up.bin"), MVLPFileAsync::AccessRead, 0), &PeerReceiver::onOpen);
    ASSERT_EQ(opened.first, 0);
    char buffer[16] = {};
    auto read = run(m_client->read(static_cast<int32_t>(opened.second), 3, buffer, 5), &PeerReceiver::onRead);
    EXPECT_EQ(read, std::make_pair(0, int64_t(5)));
    // The file now holds "helloworld"; five bytes from offset 3 are l, o, w, o, r.
    EXPECT_EQ(std::string(buffer, 5), "lowor");
    EXPECT_EQ(run(m_client->close(static_cast<int32_t>(opened.second)), &PeerReceiver::onResult).first, 0);

    // Neither folder exists yet, so the call has to create the parent "/made" as well.
    EXPECT_EQ(run(m_client->createDir(KSTR("/made/deeper"), true), &PeerReceiver::onResult).first, 0);
    auto listing = run(m_client->openDir(KSTR("/")), &PeerReceiver::onOpenDir);
    ASSERT_EQ(listing.first, 0);
    EXPECT_EQ(run(m_client->readDir(static_cast<int32_t>(listing.second), 10), &PeerReceiver::onReadDir).first, 0);
    ASSERT_TRUE(m_receiver->entries);
    std::set<std::string> names;
    for (uint64_t i = 0; i < m_receiver->entries->count(); ++i) {
        KSmartPtr<KObject> object = m_receiver->entries->objectAtIndex(i);
        names.insert(KString::UTF8String(kQueryClass<VLPFileDirEntry>(object)->name));
    }
    // An exact match: "deeper" must not show up at the top level, nor may "." or "..".
    EXPECT_EQ(names, (std::set<std::string>{"made", "up.bin"}));
    EXPECT_EQ(run(m_client->move(KSTR("/up.bin"), KSTR("/made/moved.bin")), &PeerReceiver::onResult).first, 0);
    // The folder still holds "deeper" and the moved file, so one call has to remove a whole tree.
    // The repeat below proves that it is gone.
    EXPECT_EQ(run(m_client->deleteItem(KSTR("/made")), &PeerReceiver::onResult).first, 0);
    EXPECT_EQ(run(m_client->deleteItem(KSTR("/made")), &PeerReceiver::onResult).first, KResultFileNoSuchFile);
    EXPECT_EQ(run(m_client->deleteItem(KSTR("/../outside")), &PeerReceiver::onResult).first, KResultNoPermission);
}

TEST_F(VLPFileServicePeerTest, TreesGoBothWaysAndCompareEqual) {
    makeTree(m_remote + "/tree");
    connectTo();
    auto paths = kNew<KMutableArray>();
    paths->addObject(KSTR("/tree"));
    EXPECT_EQ(runSession(m_client->receiveSession(paths, KString::stringWithUTF8String(m_local.c_str()))), 0);
    EXPECT_EQ(treeContents(m_remote + "/tree"), treeContents(m_local + "/tree"));

    // The new name makes the upload land beside the original on the remote side, where the two can
    // be compared directly.
    ASSERT_EQ(::rename((m_local + "/tree").c_str(), (m_local + "/back").c_str()), 0);
    auto upload = kNew<KMutableArray>();
    upload->addObject(KString::stringWithUTF8String((m_local + "/back").c_str()));
    EXPECT_EQ(runSession(m_client->sendSession(upload, KSTR("/"))), 0);
    EXPECT_EQ(treeContents(m_remote + "/tree"), treeContents(m_remote + "/back"));
    // The same tree travelled once in each direction, so the two counters have to agree.
    EXPECT_EQ(m_client->bytesReceived(), m_client->bytesSent());
}

K_CLASS_STATICS(CancellingStream);
// The channel to the peer, through which the user cancels a send session once its first file
// data has gone (on the sending thread, as the worker writes).
class CancellingStream : public KInherits<SocketStream, CancellingStream_statics::typeNameVal> {
public:
    CancellingStream(int fd, VLPFileClient* client) : KInherits(fd), m_client(client) {}
    KResult write(const void* bytes, uint64_t length) override {
        // The bytes go out before the message is examined, so the peer gets the first file data
        // ahead of anything the cancel sends.
        KResult written = SocketStream::write(bytes, length);
        VLPReader reader(bytes, length);
        const uint8_t* body = nullptr;
        uint64_t count = 0;
        // A message sits behind its length, and its first body byte is the type. The count is
        // checked before that byte is read, since an empty body has none.
        if (session && reader.readCounted(&body, &count) >= 0 && count &&
            body[0] == VLPFileMessageTypeSessionFileData) {
            m_client->cancel(session);
            // Clearing the pointer limits this to one cancel; later writes skip the parsing.
            session = nullptr;
        }
        return written;
    }
    KSmartPtr<MVLPFileJobSession> session;

private:
    // Borrowed, not owned: the client has to outlive the last write made through this stream.
    VLPFileClient* m_client;
};

TEST_F(VLPFileServicePeerTest, ACancelledUploadEndsAtThePeerWithTheCancelledStatusAlone) {
    makeTree(m_local + "/up");
    connectTo();
    auto stream = kNew<CancellingStream>(m_fd, m_client.get());
    m_client->useChannel(stream);
    auto upload = kNew<KMutableArray>();
    upload->addObject(KString::stringWithUTF8String((m_local + "/up").c_str()));
    auto session = m_client->sendSession(upload, KSTR("/"));
    // The selector is attached by hand instead of through run, because run would wait for a
    // completion that this test expects never to come.
    session->completionSelectors.push_back(kSelector(m_receiver.get(), &PeerReceiver::onResult));
    // Set before the start, since the worker may write file data at once and the stream would let
    // it pass unnoticed.
    stream->session = session;
    session->start();
    const std::string log = m_peer.runDirectory() + "/log";
    // Reads the log afresh on each call, because the peer, a separate process, is still appending
    // to it.
    auto logText = [&] {
        std::ifstream in(log);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    ASSERT_TRUE(runUntil([&] { return logText().find("ended with status") != std::string::npos; }, 30));
    EXPECT_NE(logText().find("session 0 ended with status -14"), std::string::npos) << logText();
    // The peer learns of the cancel from the status that ends the session, not from a separate
    // cancel request.
    EXPECT_EQ(logText().find("cancel asked"), std::string::npos) << logText();
    // The peer keeps what arrived before the cancel; nothing is completed for the user.
    EXPECT_TRUE(m_receiver->calls.empty());
    EXPECT_EQ(::access((m_remote + "/up").c_str(), F_OK), 0);
}

TEST_F(VLPFileServicePeerTest, AReadReplyLongerThanAskedIsRefused) {
    writeLocal(m_remote + "/data", "0123456789");
    connectTo("oversized-read");
    auto opened = run(m_client->open(KSTR("/data"), MVLPFileAsync::AccessRead, 0), &PeerReceiver::onOpen);
    ASSERT_EQ(opened.first, 0);
    char buffer[8];
    // The filler shows any stray write. The buffer is twice the size asked for, so bytes beyond
    // the four requested would show up too.
    std::memset(buffer, '.', sizeof(buffer));
    auto read = run(m_client->read(static_cast<int32_t>(opened.second), 0, buffer, 4), &PeerReceiver::onRead);
    EXPECT_EQ(read, std::make_pair(KResult(KResultOverflow), int64_t(0)));
    EXPECT_EQ(std::string(buffer, 8), "........");
}

TEST_F(VLPFileServicePeerTest, HostileSessionsStayInsideTheDestination) {
    // Pairs each fault the peer can play with the code the receive session must end with.
    struct Case {
        const char* fault;
        KResult expected;
    } cases[] = {
        {"evil-names", KResultFileInvalidName},
        {"evil-link", KResultFileExists},
        {"short-file", KResultIncomplete},
    };
    writeLocal(m_remote + "/file", "payload");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Ends the previous round's connection before its peer goes; on the first round there is
        // nothing to end.
        disconnect();
        m_peer.stop();
        // A folder for each fault, so leftovers of one round cannot be mistaken for those of
        // another.
        std::string destination = m_local + "/" + c.fault;
        ASSERT_EQ(::mkdir(destination.c_str(), 0700), 0);
        connectTo(c.fault);
        auto paths = kNew<KMutableArray>();
        paths->addObject(KSTR("/file"));
        EXPECT_EQ(runSession(m_client->receiveSession(paths, KString::stringWithUTF8String(destination.c_str()))),
                  c.expected);
        std::map<std::string, std::string> left = treeContents(destination);
        for (const auto& item : left) {
            // No entry may carry this marker in its name once the session has failed.
            EXPECT_EQ(item.first.find(".vlpart-"), std::string::npos) << item.first;
            EXPECT_NE(item.first, "/file");  // the short file is not left under its name
        }
    }
    // Nothing landed beside the destinations or above them.
    std::map<std::string, std::string> local = treeContents(m_local);
    // rfind with position 0 matches only at the start, so it serves as a prefix test: an entry
    // passes if it is the local root or lies under one of the three destinations.
    for (const auto& item : local)
        EXPECT_TRUE(item.first == "/" || item.first.rfind("/evil-names", 0) == 0 ||
                    item.first.rfind("/evil-link", 0) == 0 || item.first.rfind("/short-file", 0) == 0)
            << item.first;
    // Looks for the name both one level above the local folder and at the root of the file system;
    // -1 means that nothing is there.
    EXPECT_EQ(::access((m_root + "/abs").c_str(), F_OK), -1);
    EXPECT_EQ(::access("/abs", F_OK), -1);
}

// Sizes a hostile service declares past every bound: a read reply of a terabyte that carries four
// bytes, and a file of 2^62 bytes in a receive session. Each fails its job with a code of its
// own, within a bound only a hang exceeds, without taking memory for the declared size (a stated
// 64 MiB, four times that under a sanitizer) and without leaving a thread behind.
TEST_F(VLPFileServicePeerTest, SizesPastEveryBoundCostNoMemoryOrTime) {
    writeLocal(m_remote + "/file", "payload");
    // Comes to 64 MiB in a plain build and 256 MiB under either sanitizer.
    const double memoryBound = 64.0 * (VELMORA_ASAN || VELMORA_TSAN ? 4 : 1);
    for (const char* fault : {"huge-read-length", "huge-file-size"}) {
        SCOPED_TRACE(fault);
        disconnect();
        m_peer.stop();
        // Counted once the previous round is fully down, so its threads do not raise the baseline.
        const int threadsBefore = processThreadCount();
        // The peak only ever rises, so without a reset the second round would be measured against
        // the first one's high mark.
        resetPeakMemory();
        const double memoryBefore = peakMemoryMiB();
        connectTo(fault);
        const auto started = std::chrono::steady_clock::now();
        if (std::string(fault) == "huge-read-length") {
            // The reply cannot be read: the channel reports it (the session ends on it) and the
            // caller's buffer is left alone.
            std::atomic<int> failure{0};
            m_client->addErrorSubscriber([&](VLPClientModule*, KResult code, const char*) { failure = code; });
            auto opened = run(m_client->open(KSTR("/file"), MVLPFileAsync::AccessRead, 0), &PeerReceiver::onOpen);
            ASSERT_EQ(opened.first, 0);
            char buffer[8];
            std::memset(buffer, '.', sizeof(buffer));
            KSmartPtr<MVLPFileJobRead> read = m_client->read(static_cast<int32_t>(opened.second), 0, buffer, 4);
            read->start();
            // Waits for the channel's error report rather than a completion of the read, which is
            // why the job is started directly and not through run.
            EXPECT_TRUE(runUntil([&] { return failure.load() != 0; }, 20));
            EXPECT_EQ(KResultInsufficientData, failure.load());
            EXPECT_EQ(std::string(buffer, 8), "........");
        } else {
            const std::string destination = m_local + "/huge";
            ASSERT_EQ(::mkdir(destination.c_str(), 0700), 0);
            auto paths = kNew<KMutableArray>();
            paths->addObject(KSTR("/file"));
            EXPECT_EQ(runSession(m_client->receiveSession(paths, KString::stringWithUTF8String(destination.c_str()))),
                      KResultIncomplete);
            // Keys are relative to the destination, so this rejects the finished file as well as a
            // partial one whose name contains "file".
            for (const auto& item : treeContents(destination))
                EXPECT_EQ(item.first.find("file"), std::string::npos) << item.first;
        }
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
        // Joins the reader and stops the client first; otherwise their threads would count as left
        // behind, and the peak would miss the shutdown.
        disconnect();
        m_peer.stop();
        EXPECT_LT(peakMemoryMiB() - memoryBefore, memoryBound) << "MiB at the peak";
        // Polled, because a thread can take a moment to disappear after its owner has stopped.
        EXPECT_TRUE(runUntil([&] { return processThreadCount() <= threadsBefore; })) << "threads left behind";
    }
}

}  // namespace
