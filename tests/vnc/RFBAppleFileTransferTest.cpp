// Apple file copy both ways against the fixture server: downloads built in a container and moved
// to their place, uploads walked from the local tree, the transfer list's notifications, and a
// table of hostile servers that must not write outside the target folder.
#include "RFBAppleFixture.h"

#include "../KeFoundation/TestLogCapture.h"

#include "RFBAppleFileCopy.h"
#include "RFBAppleFileTransferManager.h"
#include "RFBAppleFileTransferSession.h"
#include "RFBNetworkDest.h"

#include "Sanitizers.h"
#include "TestSkips.h"
#include "core/KDictionary.h"
#include "core/KMutableData.h"
#include "core/KNumber.h"
#include "system/KNotification.h"
#include "system/KNotificationCenter.h"
#include "system/KNotificationEntry.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

// Handed to posix_spawnp below, so the spawned strace runs with this process's environment.
extern char** environ;

using namespace rfbfixture;
namespace fs = std::filesystem;

namespace {

// ---- The server's side of the file copy.

std::string serverCommand(uint16_t command, uint32_t sessionID, const std::string& payload) {
    // The length counts what follows it: two zero bytes, the command, the session ID and the
    // payload. A payload of 3 bytes gives a length of 11 and a message of 17 bytes.
    // readClientCommand takes the same shape apart in the other direction.
    return u8(RFBServerAppleFileCopy) + u8(0) + u32(uint32_t(8 + payload.size())) + u16(0) + u16(command) +
           u32(sessionID) + payload;
}

// Server records are made with the client's own builders, so these tests rely on the byte layouts
// checked in the record tests.
std::string totals(uint64_t size, uint64_t files, uint64_t folders) {
    KSmartPtr<KMutableData> d = KMutableData::mutableData();
    RFBAppleFileCopy::appendTotals(d.get(), size, files, folders);
    return bytes(d->bytes(), d->length());
}

std::string item(uint8_t type, uint32_t level, const std::string& name, uint64_t size = 0,
                 const std::string& link = std::string(), int permissions = -1) {
    // Permissions of -1 stand for the usual ones, 0755 for a folder and 0644 for anything else. A
    // plain 0 couldn't serve as that mark, since it is itself a valid mode.
    RFBAppleFileItem i;
    i.type = type;
    i.level = level;
    i.name = name;
    i.size = size;
    i.permissions = permissions >= 0 ? uint16_t(permissions) : type == RFBAppleFileItemFolder ? 0755 : 0644;
    i.linkTarget = link;
    KSmartPtr<KMutableData> d = KMutableData::mutableData();
    EXPECT_EQ(RFBAppleFileCopy::appendItem(d.get(), i), KResultOK) << name;
    return bytes(d->bytes(), d->length());
}

// One piece of the zlib stream that goes on across a session's compressed blocks.
std::string syncFlushed(const std::string& plain) {
    // A new stream starts with each call, zlib header included, so within one session this can
    // only supply the first compressed block. A second result would put a header in the middle of
    // the stream the receiver is still inflating.
    z_stream z = {};
    EXPECT_EQ(deflateInit(&z, 6), Z_OK);
    // compressBound covers the data of a finished stream; the extra 64 bytes leave room for the
    // flush marker, so that one deflate call takes in the whole input.
    std::string out(compressBound(uLong(plain.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    z.avail_in = uInt(plain.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = uInt(out.size());
    // A sync flush ends on a byte boundary without closing the stream. The receiver can inflate
    // everything sent so far and still expects more, whereas Z_FINISH would end the stream here.
    EXPECT_EQ(deflate(&z, Z_SYNC_FLUSH), Z_OK);
    // avail_out is the space deflate left unused, so the difference is the number of bytes it
    // wrote.
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

std::string dataBlock(const std::string& chunk) { return u32(uint32_t(chunk.size())) + chunk; }

// The bytes of a test file: a pattern that no shift of itself repeats within a chunk.
void fillPattern(std::string* out, uint64_t offset, size_t length) {
    out->resize(length);
    for (size_t i = 0; i < length; ++i) {
        // The byte depends on its absolute position alone, so a chunk can be made or checked
        // without those before it. The product wraps at 64 bits and its top byte is kept:
        // positions 0, 1 and 2 give 0x00, 0x9E and 0x3C. A chunk that is lost, doubled or moved
        // therefore shows as a mismatch.
        const uint64_t x = (offset + i) * 0x9E3779B97F4A7C15ull;
        (*out)[i] = char(x >> 56);
    }
}

std::string pattern(uint64_t offset, size_t length) {
    std::string out;
    fillPattern(&out, offset, length);
    return out;
}

struct ClientCommand {
    uint16_t command = 0;
    uint32_t sessionID = 0;
    std::string payload;
};

// The next file-copy message the client wrote.
bool readClientCommand(Server& server, ClientCommand* out, double seconds = 20) {
    // Head and body are read in two steps, as the head tells how long the body is. On false the
    // bytes already read are gone, so the caller can't try again from the same place and the tests
    // stop there.
    const std::string head = server.receive(6, seconds);
    if (head.size() != 6 || uint8_t(head[0]) != RFBClientAppleFileCopy)
        return false;
    const uint32_t length = be32(head, 2);
    // The length has to cover at least the command word and the session ID. Exactly 8 is a command
    // without payload, such as a session end.
    if (length < 8)
        return false;
    const std::string body = server.receive(length, seconds);
    if (body.size() != length)
        return false;
    // The first four bytes hold an unused word and then the command, so the command is the low
    // half of the 32-bit value.
    out->command = uint16_t(be32(body, 0) & 0xFFFF);
    out->sessionID = be32(body, 4);
    out->payload = body.substr(8);
    return true;
}

// ---- The transfer list's side: the notifications of one manager.

K_CLASS_STATICS(TransferListRecorder);

// Gathers the state notifications of every manager alive during a test, not just the fixture's;
// end() then picks one session by manager ID and session ID. The list is guarded by a mutex,
// because a report may be posted from another thread than the one that reads it.
class TransferListRecorder : public KInherits<KObject, TransferListRecorder_statics::typeNameVal> {
public:
    struct Entry {
        int64_t manager = 0;
        int state = -1;
        int64_t session = -1;
        int64_t errorCode = -1;
        std::string name, revealPath;
        bool hasName = false, hasPath = false;
        uint64_t bytesSent = 0;
    };

    TransferListRecorder() {
        KNotificationCenter::defaultCenter()->addObserver(
            kNew<KSpecificSelectorMethod<TransferListRecorder, KNotification*>>(this, &TransferListRecorder::observe)
                .get(),
            KString::stringWithUTF8String(RFBAppleFileTransferManager::stateNotification).get(), nullptr);
    }
    // The observer was registered with this object as its target, so it has to be taken out before
    // the memory goes; a later notification would call into a destroyed recorder.
    ~TransferListRecorder() override { KNotificationCenter::defaultCenter()->removeObserver(this, nullptr, nullptr); }

    void observe(KNotification* n) {
        KDictionary* info = n->userInfo();
        Entry e;
        // The sender is not the manager itself but a number holding its ID, so an entry keeps no
        // reference to a manager.
        e.manager = kQueryClass<KNumber>(n->object())->longLongValue();
        // A missing key gives -1, which keeps "not reported" apart from an error code or a session
        // number of 0.
        e.state = numberOf(info, "state", -1);
        e.session = numberOf(info, "sessionID", -1);
        e.errorCode = numberOf(info, "errorCode", -1);
        e.bytesSent = uint64_t(numberOf(info, "bytesSent", 0));
        e.hasName = textOf(info, "name", &e.name);
        e.hasPath = textOf(info, "revealPath", &e.revealPath);
        // The entry is filled in before the lock is taken, so the mutex is held only for the push.
        std::lock_guard<std::mutex> lock(mutex);
        entries.push_back(e);
    }
    // Returns none both when the key is missing and when its value isn't a number.
    static int64_t numberOf(KDictionary* d, const char* key, int64_t none) {
        KSmartPtr<KObject> o = d->objectForKey(KString::stringWithUTF8String(key).get());
        KNumber* n = kQueryClass<KNumber>(o.get());
        return n ? n->longLongValue() : none;
    }
    // The result tells a missing text from an empty one. Out is left alone when the key is
    // missing, so callers look at hasName or hasPath before they trust the string.
    static bool textOf(KDictionary* d, const char* key, std::string* out) {
        KSmartPtr<KObject> o = d->objectForKey(KString::stringWithUTF8String(key).get());
        KString* s = kQueryClass<KString>(o.get());
        if (s)
            *out = s->UTF8String() ? s->UTF8String() : "";
        return s != nullptr;
    }
    // The last end report (state 3 or 4) of the manager's session.
    bool end(int64_t manager, int64_t session, Entry* out) {
        // Searches from the newest entry backwards. In these tests state 4 is a transfer that
        // completed and state 3 one that failed or was stopped; other states are passed over. The
        // entry is copied while the lock is held, since a push may move the vector's storage.
        std::lock_guard<std::mutex> lock(mutex);
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if (it->manager == manager && it->session == session && (it->state == 3 || it->state == 4)) {
                *out = *it;
                return true;
            }
        }
        return false;
    }
    std::vector<Entry> all() {
        std::lock_guard<std::mutex> lock(mutex);
        return entries;
    }

    std::mutex mutex;
    std::vector<Entry> entries;
};

K_CLASS_STATICS(FileCopyDelegate);

// Joins client and manager: the client hands a file-copy command to its delegate, which records
// the call and passes it on. Without this step the manager would see nothing of what the server
// sends.
class FileCopyDelegate : public KInherits<RecordingDelegate, FileCopyDelegate_statics::typeNameVal> {
public:
    // A borrowed pointer. FileCopySession sets it once the manager exists and clears it before
    // teardown; while it is null, commands are only recorded.
    RFBAppleFileTransferManager* manager = nullptr;
    KResult rfbClientDidReceiveFileCopy(RFBClient* c, uint32_t id, uint16_t command, KData* data) override {
        RecordingDelegate::rfbClientDidReceiveFileCopy(c, id, command, data);
        if (manager)
            manager->processFileCopyCommand(id, command, data);
        return 0;
    }
};

// A temporary folder with the target folder inside it, removed with everything in it.
struct TemporaryFolders {
    // The target sits one level below a private outer folder, so something written to "../x" lands
    // in outer, where listing() shows it and the destructor removes it. With the target directly
    // in the temporary folder, such a stray file would go unnoticed.
    fs::path outer;
    fs::path target;
    TemporaryFolders() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/velmora-aft-XXXXXX";
        // mkdtemp replaces the six X in place, so it needs a writable buffer, and the string holds
        // the real path only after this call.
        EXPECT_NE(::mkdtemp(&pattern[0]), nullptr);
        outer = pattern;
        target = outer / "target";
        fs::create_directory(target);
    }
    ~TemporaryFolders() {
        // The overload with an error code doesn't throw, so a folder that can't be removed won't
        // end the test program from inside a destructor.
        std::error_code ignored;
        fs::remove_all(outer, ignored);
    }
    // Every path below the outer folder, relative to it, sorted.
    std::string listing() const {
        // Directory iteration has no fixed order, so the names are sorted before a test compares
        // them as one string. Links get an "@" and aren't followed: a link to a folder shows as
        // one entry and not as a second copy of the tree.
        std::vector<std::string> names;
        for (auto it = fs::recursive_directory_iterator(outer); it != fs::recursive_directory_iterator(); ++it)
            names.push_back(it->path().lexically_relative(outer).string() + (it->is_symlink() ? "@" : ""));
        std::sort(names.begin(), names.end());
        std::string all;
        for (const std::string& n : names)
            all += (all.empty() ? "" : " ") + n;
        return all;
    }
};

struct FileCopySession : Session {
    // Members are destroyed from the last to the first: the folders go before the manager, and the
    // manager before the recorder and the delegate. The destructor body therefore has to cancel
    // running sessions itself, while their folders still exist and the recorder still listens.
    KSmartPtr<FileCopyDelegate> copies = kNew<FileCopyDelegate>();
    KSmartPtr<TransferListRecorder> list = kNew<TransferListRecorder>();
    KSmartPtr<RFBAppleFileTransferManager> manager;
    TemporaryFolders folders;

    FileCopySession() {
        sizeFramebuffer(8, 6);
        client->setDelegate(static_cast<MRFBClientDelegate*>(copies.get()));
        // 1 MiB leaves room for the largest data message of these tests: a chunk of 65536 bytes
        // needs 4 more for its size and 8 for the command and session ID, 65548 in all.
        client->setMaximumMessageLength(1 << 20);
        manager = kNew<RFBAppleFileTransferManager>(client->dest().get(), "fixture");
        // The tests look at the recorder straight after a call and run no main loop in between, so
        // a report that waited for the main thread would be missed.
        manager->setPostsOnMainThread(false);
        copies->manager = manager.get();
    }
    ~FileCopySession() {
        // The order matters: first no further command can reach the manager, then its sessions
        // end, and last the client lets go of the delegate. The client belongs to the base class
        // and is still there after copies has been destroyed.
        copies->manager = nullptr;
        manager->cancelAllOperations();
        client->setDelegate(nullptr);
    }
    KResult next() { return client->processServerMessage(nullptr, nullptr); }
    // Reads server messages until the session has left the manager's list.
    void runUntilDone(uint32_t sessionID, size_t maximumMessages) {
        // The limit turns a session that doesn't end into a test failure rather than an endless
        // read. A failed ASSERT leaves only this helper, so the calling test runs on and can still
        // join its thread or restore its umask.
        for (size_t i = 0; i < maximumMessages && manager->sessionWithID(sessionID); ++i)
            ASSERT_EQ(next(), KResultOK) << "message " << i;
        ASSERT_FALSE(manager->sessionWithID(sessionID)) << "session still running";
    }
    void expectInStep(const std::string& name) {
        // Earlier calls are dropped first, so the bell found below is the one sent here.
        copies->calls.clear();
        // A bell is a single byte. Had the client left part of the last message unread, it would
        // take those bytes for the next message; had it read too far, the byte would be missing.
        // Either way no bell is recorded.
        server.send(u8(2));
        EXPECT_EQ(next(), KResultOK) << name;
        ASSERT_FALSE(copies->calls.empty()) << name;
        EXPECT_EQ(copies->calls.back(), "bell") << name;
    }
    // Starts a download and checks the StartFileSend it sends.
    uint32_t startDownload(const std::string& serverPath) {
        // Counts along with the manager, whose sessions are numbered from 0. The two agree only
        // while the downloads of this fixture start here; a test that calls the manager directly
        // must work out its own IDs.
        const uint32_t id = nextID++;
        manager->retrieveFilesFromServer({serverPath}, folders.target.string());
        ClientCommand c;
        // Takes the request off the stream, so the next command a test reads is the client's
        // answer to what the server sent, for example a Cancel.
        EXPECT_TRUE(readClientCommand(server, &c));
        EXPECT_EQ(c.command, RFBAppleFileCopyStartFileSend);
        EXPECT_EQ(c.sessionID, id);
        uint32_t hz0 = 0, hz1 = 0;
        std::string path;
        EXPECT_EQ(RFBAppleFileCopy::parsePathRecord(reinterpret_cast<const uint8_t*>(c.payload.data()),
                                                    c.payload.size(), &hz0, &hz1, &path),
                  KResultOK);
        EXPECT_EQ(path, serverPath);
        // The first word asks the server to send.
        EXPECT_EQ(hz0, 1u);
        EXPECT_EQ(hz1, 0u);
        return id;
    }
    uint32_t nextID = 0;
};

std::string fileContents(const fs::path& path) {
    // A file that can't be opened reads as empty, so a comparison with "" doesn't prove that the
    // file exists. listing() does.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Compares a file with the pattern chunk by chunk, so a large one is never held whole.
bool fileMatchesPattern(const fs::path& path, uint64_t size) {
    std::ifstream in(path, std::ios::binary);
    // The size is compared first, so a longer file doesn't pass because its beginning matches. For
    // a size of 0 the loop isn't entered and this check is the whole test.
    if (!in || fs::file_size(path) != size)
        return false;
    std::string expected, got(1 << 20, '\0');
    for (uint64_t offset = 0; offset < size;) {
        const size_t n = size_t(std::min<uint64_t>(got.size(), size - offset));
        in.read(&got[0], std::streamsize(n));
        fillPattern(&expected, offset, n);
        // The stream is checked before the bytes: after a short read, got still holds part of the
        // chunk before.
        if (!in || std::memcmp(got.data(), expected.data(), n) != 0)
            return false;
        offset += n;
    }
    return true;
}

// The large transfer: 100 MiB, a quarter of it under the sanitizers, which slow every byte's
// copy tenfold.
uint64_t largeSize() { return (VELMORA_ASAN || VELMORA_TSAN) ? 25ull << 20 : 100ull << 20; }

// Makes one system call of this process fail with EACCES wherever it touches a path (a call on a
// descriptor of it, or an *at call from a folder descriptor of it), through strace's fault
// injection: the test runs as root, which no permission refuses.
class RefusedAccess {
public:
    // Detaches the tracer on every way out of the test, a failed ASSERT included; otherwise the
    // refusals would carry on into the tests that follow.
    ~RefusedAccess() { stop(); }

    bool start(const std::string& syscall, const std::string& path, const std::string& mark) {
        ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
        // strace attaches to this very process. -f covers its other threads as well, since a
        // session may do its file work on one of them, and the -P paths limit the refusals to the
        // item under test and the mark. Other uses of the same call go through.
        std::vector<std::string> words = {"strace",
                                          "-f",
                                          "-qq",
                                          "-o",
                                          "/dev/null",
                                          "-e",
                                          "trace=" + syscall,
                                          "-e",
                                          "inject=" + syscall + ":error=EACCES",
                                          "-P",
                                          path,
                                          "-P",
                                          mark,
                                          "-p",
                                          std::to_string(::getpid())};
        std::vector<char*> argv;
        // The pointers lead into the strings of words, which must not change until the spawn has
        // been made. The list ends with a null pointer, as exec requires.
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        if (::posix_spawnp(&m_pid, "strace", nullptr, nullptr, argv.data(), environ) != 0) {
            // After a failed spawn the value of m_pid is undefined, so it is reset before stop()
            // could send a signal to it.
            m_pid = -1;
            return false;
        }
        // The injection holds from the moment the mark is refused too.
        for (int attempt = 0; attempt < 300; ++attempt) {
            // Attaching takes time, and a refusal expected too early would just not happen. The
            // loop tries the mark until it is refused, up to 300 times with 50 ms between, about
            // 15 seconds. With openat injected the open itself fails; with write injected the open
            // succeeds and the write below fails.
            const int fd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            // Only EACCES counts. Another error, such as a missing folder, would not show that the
            // injection is working.
            bool refused = fd < 0 && errno == EACCES;
            if (fd >= 0) {
                refused = ::write(fd, "x", 1) < 0 && errno == EACCES;
                ::close(fd);
            }
            if (refused)
                return true;
            ::usleep(50000);
        }
        stop();
        return false;
    }

    void stop() {
        // Guards the kill: a pid of -1 would send the signal to every process this one may signal.
        // It also makes a second stop() harmless, which happens when the test stops early and the
        // destructor follows.
        if (m_pid > 0) {
            ::kill(m_pid, SIGINT);
            // SIGINT has strace detach and leave this process running. Waiting for it collects the
            // child and makes sure the refusals are over when stop() returns.
            int status = 0;
            ::waitpid(m_pid, &status, 0);
            // Marks the tracer as gone, so its number, which the system may give to another
            // process, isn't signalled later.
            m_pid = -1;
        }
    }

private:
    pid_t m_pid = -1;
};

}  // namespace

TEST(RFBAppleFileTransfer, DownloadsArriveByteForByteAndLeaveOnlyTheItem) {
    // The sizes lie around the chunk size of 65536: no data message at all, one of a single byte,
    // one exactly full, and a full one followed by 17 bytes. The fourth name also holds accented
    // letters and spaces.
    const struct {
        const char* name;
        uint64_t size;
    } cases[] = {
        {"empty", 0},
        {"one byte.bin", 1},
        {"sixty four KiB", 65536},
        {"r\xc3\xa9sum\xc3\xa9 \xe2\x82\xac.txt", 65536 + 17},
        {"large.bin", largeSize()},
    };
    for (const auto& c : cases) {
        FileCopySession s;
        const uint32_t id = s.startDownload(std::string("/Users/me/Desktop/") + c.name);
        // The server writes from its own thread. A large file doesn't fit into the socket's
        // buffers, so a server sending on this thread would block before the client read anything.
        std::thread server([&] {
            s.server.send(serverCommand(RFBAppleFileCopySessionInfo, id, totals(c.size, 1, 0)));
            s.server.send(serverCommand(RFBAppleFileCopyNewItem, id, item(RFBAppleFileItemFile, 0, c.name, c.size)));
            std::string chunk;
            for (uint64_t offset = 0; offset < c.size; offset += 65536) {
                fillPattern(&chunk, offset, size_t(std::min<uint64_t>(65536, c.size - offset)));
                s.server.send(serverCommand(RFBAppleFileCopyFileData, id, dataBlock(chunk)));
            }
            s.server.send(serverCommand(RFBAppleFileCopySessionEnd, id, ""));
        });
        // Room for the data messages plus eight: 65553 bytes give 1 + 8 = 9, while the transfer
        // takes five messages, namely info, item, two chunks and the end.
        s.runUntilDone(id, size_t(c.size / 65536) + 8);
        server.join();
        const fs::path result = s.folders.target / c.name;
        EXPECT_TRUE(fileMatchesPattern(result, c.size)) << c.name;
        // The listing proves more than the file's presence: the container folder it was built in
        // is gone, and nothing was written beside the target.
        EXPECT_EQ(s.folders.listing(), std::string("target target/") + c.name) << c.name;
        TransferListRecorder::Entry end;
        ASSERT_TRUE(s.list->end(s.manager->managerID(), id, &end)) << c.name;
        EXPECT_EQ(end.state, 4) << c.name;
        EXPECT_EQ(end.errorCode, 0) << c.name;
        EXPECT_FALSE(end.hasName) << c.name;  // it kept its name
        // The path reported is that of the finished item in the target folder and not the one it
        // had in the container.
        EXPECT_EQ(end.revealPath, result.string()) << c.name;
        s.expectInStep(c.name);
    }
}

TEST(RFBAppleFileTransfer, DownloadsOfFoldersLinksAndCompressedDataKeepTheTreeAndNeverOverwrite) {
    // Declared before the session, so that it catches the log lines of both downloads, which are
    // compared at the end.
    LogCapture capture;
    FileCopySession s;
    // Both names are taken, so the download has to go on counting to "report 2.pdf". The folder
    // made below does the same to a container's name: the second download must use "photos
    // 1.vldownload".
    std::ofstream(s.folders.target / "report.pdf") << "mine";
    std::ofstream(s.folders.target / "report 1.pdf") << "mine too";
    fs::create_directory(s.folders.target / "photos.vldownload");

    uint32_t id = s.startDownload("/Users/me/report.pdf");
    s.server.send(serverCommand(RFBAppleFileCopySessionInfo, id, totals(5, 1, 0)));
    ASSERT_EQ(s.next(), KResultOK);
    s.server.send(serverCommand(RFBAppleFileCopyNewItem, id, item(RFBAppleFileItemFile, 0, "report.pdf", 5)));
    s.server.send(serverCommand(RFBAppleFileCopyFileData, id, dataBlock("%PDF!")));
    s.server.send(serverCommand(RFBAppleFileCopySessionEnd, id, ""));
    s.runUntilDone(id, 3);
    // The new data is under the free number, and the user's own file still has its old contents.
    EXPECT_EQ(fileContents(s.folders.target / "report 2.pdf"), "%PDF!");
    EXPECT_EQ(fileContents(s.folders.target / "report.pdf"), "mine");
    TransferListRecorder::Entry end;
    ASSERT_TRUE(s.list->end(s.manager->managerID(), id, &end));
    // The name is reported this time because it differs from the one asked for. In the test above,
    // where the item kept its name, the report has none.
    EXPECT_EQ(end.name, "report 2.pdf");
    EXPECT_EQ(end.revealPath, (s.folders.target / "report 2.pdf").string());

    // A folder with a file, a compressed file in a subfolder, and a link that is made, not followed.
    id = s.startDownload("/Users/me/photos");
    const std::string plain = pattern(0, 70000);
    const std::string packed = syncFlushed(plain);
    // The totals count two files and two folders; the links sent further down aren't part of them.
    s.server.send(serverCommand(RFBAppleFileCopySessionInfo, id, totals(3 + plain.size(), 2, 2)));
    s.server.send(serverCommand(RFBAppleFileCopyNewItem, id, item(RFBAppleFileItemFolder, 0, "photos")));
    s.server.send(serverCommand(RFBAppleFileCopyNewItem, id, item(RFBAppleFileItemFile, 1, "a b.txt", 3)));
    s.server.send(serverCommand(RFBAppleFileCopyFileData, id, dataBlock("abc")));
    // The level places an item: 0 is the download itself, 1 lies in it, and 2 lies in the folder
    // last sent at level 1. The name is split into two literals because a hex escape takes in
    // every hex digit that follows, and the "b" is one.
    s.server.send(serverCommand(RFBAppleFileCopyNewItem, id,
                                item(RFBAppleFileItemFolder, 1,
                                     "s\xc3\xbc"
                                     "b")));
    s.server.send(serverCommand(RFBAppleFileCopyNewItem, id, item(RFBAppleFileItemFile, 2, "packed", plain.size())));
    // The block's head is a word, the size once inflated and the packed size. 70000 bytes in one
    // block also show that a compressed block may yield more than the 65536 bytes used for plain
    // chunks.
    s.server.send(serverCommand(RFBAppleFileCopyCompressedFileData, id,
                                u16(0) + u32(uint32_t(plain.size())) + u32(uint32_t(packed.size())) + packed));
    // The target is relative to the folder the link lies in, so it means photos, then the
    // subfolder, then "packed". The link is at level 1, which keeps this inside the download.
    s.server.send(serverCommand(RFBAppleFileCopyNewItem, id,
                                item(RFBAppleFileItemSymbolicLink, 1, "link", 0,
                                     "s\xc3\xbc"
                                     "b/packed")));
    // Links out of the download are left out; the download goes on.
    s.server.send(serverCommand(RFBAppleFileCopyNewItem, id,
                                item(RFBAppleFileItemSymbolicLink, 1, "out", 0, "../../../outside")));
    s.server.send(
        serverCommand(RFBAppleFileCopyNewItem, id, item(RFBAppleFileItemSymbolicLink, 1, "home", 0, "/home")));
    s.server.send(serverCommand(RFBAppleFileCopySessionEnd, id, ""));
    // Eleven messages were sent, so the limit leaves one to spare.
    s.runUntilDone(id, 12);
    const fs::path photos = s.folders.target / "photos";
    EXPECT_EQ(fileContents(photos / "a b.txt"), "abc");
    // Compared as a plain truth value: on a mismatch EXPECT_EQ would print both strings of 70000
    // bytes.
    EXPECT_TRUE(fileContents(photos /
                             "s\xc3\xbc"
                             "b" /
                             "packed") == plain);
    EXPECT_EQ(fs::read_symlink(photos / "link").string(), "s\xc3\xbc"
                                                          "b/packed");
    // Neither "out" nor "home" is listed, while the user's own photos.vldownload, which was there
    // before, has been left in place.
    EXPECT_EQ(s.folders.listing(),
              "target target/photos target/photos.vldownload target/photos/a b.txt target/photos/link@ "
              "target/photos/s\xc3\xbc"
              "b target/photos/s\xc3\xbc"
              "b/packed target/report 1.pdf target/report "
              "2.pdf target/report.pdf");
    s.expectInStep("after the folder");
    // The names split for numbering: the containers' and the file's; a folder without "." has none.
    std::vector<std::string> splits;
    // The container's name is split at its last dot even when it turns out to be free, as
    // "report.pdf.vldownload" was. The order of the lines follows the course of a download: first
    // its container, then its final name.
    for (const LogLine& line : gLog)
        if (line.module == "AFTSession" && line.message.rfind("name: ", 0) == 0)
            splits.push_back(line.message);
    EXPECT_EQ(splits, (std::vector<std::string>{"name: [report.pdf], [vldownload].", "name: [report], [pdf].",
                                                "name: [photos], [vldownload]."}));
    // The move and the container's removal name their full paths.
    std::vector<std::string> moves;
    for (const LogLine& line : gLog)
        if (line.module == "AFTSession" && (line.message.rfind("moving resulting item", 0) == 0 ||
                                            line.message.rfind("removing container folder", 0) == 0))
            moves.push_back(line.message);
    const std::string target = s.folders.target.string();
    // For each download the move comes first and the removal second. The other way round, the
    // finished item would be deleted together with its container.
    EXPECT_EQ(moves,
              (std::vector<std::string>{
                  "moving resulting item from " + target + "/report.pdf.vldownload/report.pdf to " + target +
                      "/report 2.pdf.",
                  "removing container folder " + target + "/report.pdf.vldownload.",
                  "moving resulting item from " + target + "/photos 1.vldownload/photos to " + target + "/photos.",
                  "removing container folder " + target + "/photos 1.vldownload.",
              }));
}

TEST(RFBAppleFileTransfer, DownloadsPlaceItemsByTheLow16BitsOfTheirLevel) {
    // A server may use the level word's upper half: only its lower half is the item's depth.
    FileCopySession s;
    const uint32_t id = s.startDownload("/Users/me/tree");
    s.server.send(serverCommand(RFBAppleFileCopySessionInfo, id, totals(2, 2, 2)));
    // 0x00050000 has a lower half of 0, so this is the root. The next two, 0x00010001 and
    // 0x00020002, are levels 1 and 2. Read as whole words they would be depths far below any
    // folder sent so far.
    s.server.send(serverCommand(RFBAppleFileCopyNewItem, id, item(RFBAppleFileItemFolder, 0x00050000, "tree")));
    s.server.send(serverCommand(RFBAppleFileCopyNewItem, id, item(RFBAppleFileItemFolder, 0x00010001, "inner")));
    s.server.send(serverCommand(RFBAppleFileCopyNewItem, id, item(RFBAppleFileItemFile, 0x00020002, "deep", 1)));
    s.server.send(serverCommand(RFBAppleFileCopyFileData, id, dataBlock("d")));
    // 0x00030001 is level 1 again: after a file at level 2 the tree steps back up, and "back"
    // lands beside "inner" and not in it.
    s.server.send(serverCommand(RFBAppleFileCopyNewItem, id, item(RFBAppleFileItemFile, 0x00030001, "back", 1)));
    s.server.send(serverCommand(RFBAppleFileCopyFileData, id, dataBlock("b")));
    s.server.send(serverCommand(RFBAppleFileCopySessionEnd, id, ""));
    s.runUntilDone(id, 8);
    EXPECT_EQ(fileContents(s.folders.target / "tree" / "inner" / "deep"), "d");
    EXPECT_EQ(fileContents(s.folders.target / "tree" / "back"), "b");
    EXPECT_EQ(s.folders.listing(), "target target/tree target/tree/back target/tree/inner target/tree/inner/deep");
    s.expectInStep("after the tree");
}

TEST(RFBAppleFileTransfer, LinksAreMadeOnlyWhereTheyPointInsideTheDownload) {
    // The depth is the number of folders from the target folder down to the link. One ".." at
    // depth 2 stays in the download, two leave it. A ".." after a name is refused even where
    // counting would allow it, as in "a/../../x" at depth 3: "a" may be a link, and the text alone
    // doesn't tell where its parent is. Empty parts, as in "a//b/", do no harm, but an empty
    // target, an absolute one and a link at depth 0 are refused.
    const struct {
        const char* target;
        size_t depth;
        bool inside;
    } cases[] = {
        {"a", 1, true},        {"./a/b", 1, true},        {".", 1, true},
        {"..", 1, false},      {"../x", 1, false},        {"../x", 2, true},
        {"../../x", 2, false}, {"../../a/b", 3, true},    {"a/../../x", 3, false},
        {"a/..", 2, false},    {"/etc/passwd", 3, false}, {"", 2, false},
        {"x", 0, false},       {"../photos/x", 0, false}, {"a//b/", 1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RFBAppleFileTransferSession::isLinkTargetInside(c.target, c.depth), c.inside)
            << c.target << " at " << c.depth;
}

TEST(RFBAppleFileTransfer, DownloadedItemsTakeNoPermissionTheUserWouldNotGive) {
    // Set-user, set-group and sticky bits go first, then the bits of the umask: 07777 becomes
    // 0777, and without 022 that is 0755. The result can only lose bits: 0640 with an empty mask
    // stays 0640 and gains nothing.
    EXPECT_EQ(RFBAppleFileTransferSession::maskedPermissions(07777, 022), 0755u);
    EXPECT_EQ(RFBAppleFileTransferSession::maskedPermissions(04755, 077), 0700u);
    EXPECT_EQ(RFBAppleFileTransferSession::maskedPermissions(0640, 0), 0640u);

    // The umask belongs to the whole process, so it is set before the session exists and put back
    // right after the download. That is ahead of the ASSERTs below, which could leave the test
    // early and would pass the odd mask on to later ones.
    const mode_t previous = ::umask(027);
    FileCopySession s;
    const uint32_t id = s.startDownload("/Users/me/tool");
    s.server.send(serverCommand(RFBAppleFileCopySessionInfo, id, totals(2, 2, 1)));
    // 0777 without 027 is 0750, for the folder here and for "run" below; 0666 for "notes" gives
    // 0640. The extra bits in 07777 and 06777 must be gone as well.
    s.server.send(serverCommand(RFBAppleFileCopyNewItem, id, item(RFBAppleFileItemFolder, 0, "tool", 0, "", 07777)));
    s.server.send(serverCommand(RFBAppleFileCopyNewItem, id, item(RFBAppleFileItemFile, 1, "run", 1, "", 06777)));
    s.server.send(serverCommand(RFBAppleFileCopyFileData, id, dataBlock("x")));
    s.server.send(serverCommand(RFBAppleFileCopyNewItem, id, item(RFBAppleFileItemFile, 1, "notes", 1, "", 0666)));
    s.server.send(serverCommand(RFBAppleFileCopyFileData, id, dataBlock("y")));
    s.server.send(serverCommand(RFBAppleFileCopySessionEnd, id, ""));
    s.runUntilDone(id, 8);
    ::umask(previous);
    struct stat info = {};
    ASSERT_EQ(::stat((s.folders.target / "tool").c_str(), &info), 0);
    // The mask 07777 strips the file type but keeps the set-user, set-group and sticky bits, so
    // one left behind would fail the comparison.
    EXPECT_EQ(info.st_mode & 07777, 0750u);
    ASSERT_EQ(::stat((s.folders.target / "tool" / "run").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0750u);
    ASSERT_EQ(::stat((s.folders.target / "tool" / "notes").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(RFBAppleFileTransfer, DownloadedItemsKeepTheServersDates) {
    // An item record with the server's content modification and access dates (seconds since 1970).
    auto dated = [](uint8_t type, uint32_t level, const std::string& name, uint64_t size, double modified,
                    double accessed) {
        RFBAppleFileItem i;
        i.type = type;
        i.level = level;
        i.name = name;
        i.size = size;
        i.permissions = type == RFBAppleFileItemFolder ? 0755 : 0644;
        i.contentModification = RFBAppleFileDate::fromUnixSeconds(modified);
        // The record's access date is written from the attribute modification date.
        i.attributeModification = RFBAppleFileDate::fromUnixSeconds(accessed);
        i.creation = i.contentModification;
        KSmartPtr<KMutableData> d = KMutableData::mutableData();
        EXPECT_EQ(RFBAppleFileCopy::appendItem(d.get(), i), KResultOK) << name;
        return bytes(d->bytes(), d->length());
    };
    FileCopySession s;
    const uint32_t id = s.startDownload("/Users/me/album");
    s.server.send(serverCommand(RFBAppleFileCopySessionInfo, id, totals(70000, 3, 2)));
    // The folder's record comes before its contents, and making entries in a folder changes its
    // modification date. The date checked below can hold only if it is put on after the last item
    // inside has been made.
    s.server.send(serverCommand(RFBAppleFileCopyNewItem, id,
                                dated(RFBAppleFileItemFolder, 0, "album", 0, 1000000000, 1000000100)));
    // Data in two chunks after the record: the dates are the server's, not those of the writes.
    s.server.send(serverCommand(RFBAppleFileCopyNewItem, id,
                                dated(RFBAppleFileItemFile, 1, "big", 70000, 1200000000, 1200000500)));
    s.server.send(serverCommand(RFBAppleFileCopyFileData, id, dataBlock(pattern(0, 65536))));
    s.server.send(serverCommand(RFBAppleFileCopyFileData, id, dataBlock(pattern(65536, 70000 - 65536))));
    s.server.send(
        serverCommand(RFBAppleFileCopyNewItem, id, dated(RFBAppleFileItemFolder, 1, "inner", 0, 900000000, 900000000)));
    s.server.send(
        serverCommand(RFBAppleFileCopyNewItem, id, dated(RFBAppleFileItemFile, 2, "empty", 0, 800000000, 800000001)));
    // No dates in the record: the item keeps the time it was made.
    s.server.send(serverCommand(RFBAppleFileCopyNewItem, id, item(RFBAppleFileItemFile, 1, "undated", 1)));
    s.server.send(serverCommand(RFBAppleFileCopyFileData, id, dataBlock("u")));
    s.server.send(serverCommand(RFBAppleFileCopySessionEnd, id, ""));
    s.runUntilDone(id, 12);

    const fs::path album = s.folders.target / "album";
    // Modification and access dates differ for three of the four items, so a swap of the two would
    // be noticed. Both a folder within the download and a file without data are covered.
    const struct {
        fs::path path;
        time_t modified;
        time_t accessed;
    } cases[] = {
        {album, 1000000000, 1000000100},
        {album / "big", 1200000000, 1200000500},
        {album / "inner", 900000000, 900000000},
        {album / "inner" / "empty", 800000000, 800000001},
    };
    for (const auto& c : cases) {
        struct stat info = {};
        ASSERT_EQ(::stat(c.path.c_str(), &info), 0) << c.path;
        EXPECT_EQ(info.st_mtime, c.modified) << c.path;
        EXPECT_EQ(info.st_atime, c.accessed) << c.path;
    }
    struct stat undated = {};
    ASSERT_EQ(::stat((album / "undated").c_str(), &undated), 0);
    // The other dates sent here end at 1200000500, so a later one shows that the undated file took
    // none of them over from an item before it, nor was set back to 1970.
    EXPECT_GT(undated.st_mtime, time_t(1600000000));
    // Read after the dates were looked at: reading may move the access date.
    EXPECT_TRUE(fileMatchesPattern(album / "big", 70000));
}

TEST(RFBAppleFileTransfer, HostileServersWriteNothingOutsideTheTargetAndEndTheSession) {
    const std::string info = totals(10, 1, 0);
    // The commands are given by number: 100 is the session info, 101 an item, 102 plain data, 103
    // compressed data, 104 the session end and 200 an end status. Item types are 1 for a file, 2
    // for a folder and 3 for a link. In the two cases with "link", its target "." is inside the
    // download, so the link itself is allowed; the refusal has to come from the second item using
    // a name that is taken, which would otherwise be written through the link.
    struct Case {
        const char* name;
        std::vector<std::pair<uint16_t, std::string>> commands;
    } cases[] = {
        {"parent name", {{100, info}, {101, item(1, 0, "..", 1)}}},
        {"climbing name", {{100, info}, {101, item(1, 0, "../escape", 1)}}},
        {"absolute name", {{100, info}, {101, item(1, 0, "/tmp/escape", 1)}}},
        {"dot name", {{100, info}, {101, item(2, 0, ".")}}},
        {"empty name", {{100, info}, {101, item(1, 0, "", 1)}}},
        {"name through a folder", {{100, info}, {101, item(2, 0, "d")}, {101, item(1, 1, "d/../../x", 1)}}},
        {"write through the server's link",
         {{100, info}, {101, item(2, 0, "d")}, {101, item(3, 1, "link", 0, ".")}, {101, item(1, 1, "link", 1)}}},
        {"folder over the server's link",
         {{100, info}, {101, item(2, 0, "d")}, {101, item(3, 1, "link", 0, ".")}, {101, item(2, 1, "link")}}},
        {"file named twice", {{100, info}, {101, item(1, 0, "x", 1)}, {101, item(1, 0, "x", 1)}}},
        {"more data than the item", {{100, info}, {101, item(1, 0, "x", 2)}, {102, dataBlock("abc")}}},
        {"data block past its payload", {{100, info}, {101, item(1, 0, "x", 2)}, {102, u32(9) + "ab"}}},
        {"compressed block larger than the item",
         {{100, info}, {101, item(1, 0, "x", 2)}, {103, u16(0) + u32(4096) + u32(2) + "xx"}}},
        {"compressed block that does not inflate",
         {{100, info}, {101, item(1, 0, "x", 5)}, {103, u16(0) + u32(5) + u32(3) + "xyz"}}},
        {"item record cut short", {{100, info}, {101, item(1, 0, "x", 1).substr(0, 60)}}},
        {"totals cut short", {{100, info.substr(0, 20)}}},
        {"second session info", {{100, info}, {100, info}}},
        {"item before session info", {{101, item(1, 0, "x", 1)}}},
        {"session end before session info", {{104, ""}}},
        {"link named parent", {{100, info}, {101, item(3, 0, "..", 0, "x")}}},
        {"end status to a receiver", {{100, info}, {200, u16(0) + u16(0)}}},
    };
    for (const Case& c : cases) {
        FileCopySession s;
        const uint32_t id = s.startDownload("/Users/me/x");
        for (const auto& command : c.commands)
            s.server.send(serverCommand(command.first, id, command.second));
        // The limit is the exact number of commands, so the session must end at the last one at
        // the latest. If it ended sooner, leftover commands would still be in the stream and the
        // bell check below would read one of them in place of the bell.
        s.runUntilDone(id, c.commands.size());
        TransferListRecorder::Entry end;
        ASSERT_TRUE(s.list->end(s.manager->managerID(), id, &end)) << c.name;
        EXPECT_EQ(end.state, 3) << c.name;
        // These cases share one error code: the list is told that the transfer failed, not which
        // rule was broken.
        EXPECT_EQ(end.errorCode, 5) << c.name;
        EXPECT_EQ(s.folders.listing(), "target") << c.name;  // the container went with it
        // The client also tells the server to stop. startDownload has already taken the request
        // off the stream, so the Cancel must be the next command.
        ClientCommand cancel;
        ASSERT_TRUE(readClientCommand(s.server, &cancel, 5)) << c.name;
        EXPECT_EQ(cancel.command, RFBAppleFileCopyCancel) << c.name;
        EXPECT_EQ(cancel.sessionID, id) << c.name;
        // Later commands of the ended session are dropped and the stream stays in step.
        s.server.send(serverCommand(RFBAppleFileCopyFileData, id, dataBlock("late")));
        // A command for a session that no longer exists isn't an error for the connection, so the
        // client goes on reading.
        EXPECT_EQ(s.next(), KResultOK) << c.name;
        s.expectInStep(c.name);
    }
}

// A download the local system refuses ends with the code of the step that failed: a file that
// cannot be made is access denied (1000), a write that is refused only a failed transfer (5).
TEST(RFBAppleFileTransfer, RefusedDownloadsEndWithTheCodeOfTheFailingStep) {
    const struct {
        const char* name;
        const char* syscall;
        bool onTheFile;  // else on the container folder the file is made in
        int64_t errorCode;
    } cases[] = {
        {"file creation refused", "openat", false, 1000},
        {"file write refused", "write", true, 5},
    };
    for (const auto& c : cases) {
        FileCopySession s;
        const uint32_t id = s.startDownload("/Users/me/x");
        // The session info is handled before strace attaches. The container must exist by then,
        // because the refusal is tied to its path and should hit the making of the file, not that
        // of the folder.
        s.server.send(serverCommand(RFBAppleFileCopySessionInfo, id, totals(3, 1, 0)));
        ASSERT_EQ(s.next(), KResultOK) << c.name;
        const fs::path container = s.folders.target / "x.vldownload";
        ASSERT_TRUE(fs::is_directory(container)) << c.name;
        RefusedAccess refused;
        // For openat the path is the container, since the file is opened relative to that folder;
        // for write it is the file itself, which doesn't exist yet. The mark lies in the outer
        // folder, away from the download.
        if (!refused.start(c.syscall, (c.onTheFile ? container / "x" : container).string(),
                           (s.folders.outer / "mark").string()))
            SKIP_OR_FAIL_IN_CI() << "strace cannot inject faults into the test (is it installed?)";
        s.server.send(serverCommand(RFBAppleFileCopyNewItem, id, item(RFBAppleFileItemFile, 0, "x", 3)));
        s.server.send(serverCommand(RFBAppleFileCopyFileData, id, dataBlock("abc")));
        // Two messages at most: a refused creation already ends the session at the item, a refused
        // write only at the data. In the first case the data then arrives for a session that is
        // gone.
        s.runUntilDone(id, 2);
        // Stopped before anything is checked, so the fixture's cleanup and the cases that follow
        // can open and write files again.
        refused.stop();
        TransferListRecorder::Entry end;
        ASSERT_TRUE(s.list->end(s.manager->managerID(), id, &end)) << c.name;
        EXPECT_EQ(end.state, 3) << c.name;
        EXPECT_EQ(end.errorCode, c.errorCode) << c.name;
        ClientCommand cancel;
        ASSERT_TRUE(readClientCommand(s.server, &cancel, 5)) << c.name;
        EXPECT_EQ(cancel.command, RFBAppleFileCopyCancel) << c.name;
    }
}

TEST(RFBAppleFileTransfer, UploadsSendTheTreeByteForByteOnlyAfterPermission) {
    const struct {
        const char* name;
        uint64_t size;
    } cases[] = {
        {"empty", 0},
        {"one", 1},
        {"sixty four KiB", 65536},
        {"\xe6\x97\xa5\xe6\x9c\xac \xe8\xaa\x9e.dat", 3 * 65536 + 5},
        {"large.bin", largeSize()},
    };
    for (const auto& c : cases) {
        FileCopySession s;
        // The source lies beside the target folder; an upload doesn't use the target at all.
        const fs::path local = s.folders.outer / c.name;
        {
            std::ofstream out(local, std::ios::binary);
            std::string chunk;
            for (uint64_t offset = 0; offset < c.size; offset += 1 << 20) {
                fillPattern(&chunk, offset, size_t(std::min<uint64_t>(1 << 20, c.size - offset)));
                out.write(chunk.data(), std::streamsize(chunk.size()));
            }
        }
        s.manager->sendFilesToServer({local.string()}, "/Users/me/Desktop");
        // Holds a reference of its own: the manager drops the session when it ends, and join() is
        // called on it after that.
        KSmartPtr<RFBAppleFileTransferSession> session = s.manager->sessionWithID(0);
        ASSERT_TRUE(session);
        ClientCommand m;
        ASSERT_TRUE(readClientCommand(s.server, &m)) << c.name;
        EXPECT_EQ(m.command, RFBAppleFileCopyStartFileReceive);
        // Both words start at 1, so the zeros below must come from the record. The first word
        // gives the direction: 0 here, where the server receives, and 1 in the request of a
        // download.
        uint32_t hz0 = 1, hz1 = 1;
        std::string folder;
        ASSERT_EQ(RFBAppleFileCopy::parsePathRecord(reinterpret_cast<const uint8_t*>(m.payload.data()),
                                                    m.payload.size(), &hz0, &hz1, &folder),
                  KResultOK);
        EXPECT_EQ(hz0, 0u) << c.name;
        EXPECT_EQ(hz1, 0u) << c.name;
        EXPECT_EQ(folder, "/Users/me/Desktop") << c.name;
        // The order is fixed: request, totals, item, data, end. The first three are sent without
        // waiting for permission.
        ASSERT_TRUE(readClientCommand(s.server, &m)) << c.name;
        ASSERT_EQ(m.command, RFBAppleFileCopySessionInfo);
        RFBAppleFileTotals t;
        ASSERT_EQ(
            RFBAppleFileCopy::parseTotals(reinterpret_cast<const uint8_t*>(m.payload.data()), m.payload.size(), &t),
            KResultOK);
        EXPECT_EQ(t.fileSize, c.size);
        EXPECT_EQ(t.fileCount, 1u);
        ASSERT_TRUE(readClientCommand(s.server, &m)) << c.name;
        ASSERT_EQ(m.command, RFBAppleFileCopyNewItem);
        RFBAppleFileItem i;
        ASSERT_EQ(RFBAppleFileCopy::parseItem(reinterpret_cast<const uint8_t*>(m.payload.data()), m.payload.size(), &i),
                  KResultOK);
        EXPECT_EQ(i.name, c.name);
        EXPECT_EQ(i.size, c.size);
        // The file's own dates: no creation date (none is kept here), the attribute change
        // written again as the access date.
        struct stat st = {};
        // The file's own record is read, as the upload doesn't follow links. Dates travel in whole
        // seconds, so st_mtime can be compared exactly without its nanoseconds.
        ASSERT_EQ(::lstat(local.c_str(), &st), 0);
        EXPECT_FALSE(i.creation.present) << c.name;
        EXPECT_TRUE(i.contentModification.present) << c.name;
        EXPECT_EQ(i.contentModification.unixSeconds(), double(st.st_mtime)) << c.name;
        EXPECT_EQ(i.access.seconds1904, i.attributeModification.seconds1904) << c.name;
        EXPECT_FALSE(i.backup.present) << c.name;
        // An empty file has no data to hold back: its upload has to reach the session end although
        // permission is never granted.
        if (c.size > 0) {
            // No file data before the connection's output drained once.
            EXPECT_EQ(s.server.receiveAvailable(0.05), "") << c.name;
            s.manager->grantSendPermission();
        }
        uint64_t received = 0;
        // Collected over the chunks and checked once after the loop, so a damaged transfer is
        // reported in one line and not once per chunk.
        bool same = true;
        std::string expected;
        for (;;) {
            ASSERT_TRUE(readClientCommand(s.server, &m)) << c.name << " at " << received;
            // The first command that isn't file data ends the loop and stays in m, where it is
            // checked to be the session end.
            if (m.command != RFBAppleFileCopyFileData)
                break;
            const uint8_t* data = nullptr;
            uint32_t size = 0;
            ASSERT_EQ(RFBAppleFileCopy::parseDataBlock(reinterpret_cast<const uint8_t*>(m.payload.data()),
                                                       m.payload.size(), &data, &size),
                      KResultOK);
            // The server may count on chunks of at most 65536 bytes. How they are cut below that
            // isn't checked: the file of 3 * 65536 + 5 bytes needs four or more.
            ASSERT_LE(size, 65536u);
            // The bytes received so far are the position of this chunk in the file, so the pattern
            // is made for that offset before the size is added.
            fillPattern(&expected, received, size);
            same = same && std::memcmp(data, expected.data(), size) == 0;
            received += size;
        }
        EXPECT_EQ(m.command, RFBAppleFileCopySessionEnd) << c.name;
        EXPECT_EQ(received, c.size) << c.name;
        EXPECT_TRUE(same) << c.name;
        // An upload isn't over when the client has sent its end; the server's status closes it.
        // This one carries code 0, the length 7 and the name the server gave the item.
        s.server.send(serverCommand(RFBAppleFileCopyEndStatus, 0, u16(0) + u16(7) + "renamed"));
        s.runUntilDone(0, 2);
        // Waits for the session's own work to finish before the reports are read.
        session->join();
        TransferListRecorder::Entry end;
        ASSERT_TRUE(s.list->end(s.manager->managerID(), 0, &end)) << c.name;
        EXPECT_EQ(end.state, 4) << c.name;
        EXPECT_EQ(end.errorCode, 0) << c.name;
        // The name comes from the server's status and not from the local file. There is no path to
        // reveal, since the result lies on the server.
        EXPECT_EQ(end.name, "renamed") << c.name;
        EXPECT_FALSE(end.hasPath) << c.name;
    }
}

TEST(RFBAppleFileTransfer, UploadedFoldersSendLinksAsLinksWithoutCountingThem) {
    FileCopySession s;
    const fs::path folder = s.folders.outer / "photos dir";
    // Makes both folders in one call, so the tree has two folders, two files and one link.
    fs::create_directories(folder / "s\xc3\xbc"
                                    "b");
    std::ofstream(folder / "a.txt") << "a";
    std::ofstream(folder /
                      "s\xc3\xbc"
                      "b" /
                      "b",
                  std::ios::binary)
        << pattern(0, 65536);
    fs::create_symlink("a.txt", folder / "l");
    // An empty path is skipped without using up a number: the folder's session is still 0, the ID
    // the status below is sent for.
    s.manager->sendFilesToServer({"", folder.string()}, "/Users/me");
    EXPECT_EQ(s.manager->sessionCount(), 1u);  // the empty path made none
    // Permission may also come before the server has read anything; it isn't lost when the data is
    // only ready later.
    s.manager->grantSendPermission();
    ClientCommand m;
    std::vector<std::string> items;
    uint64_t data = 0;
    RFBAppleFileTotals t;
    // Runs until the session end. Commands of other kinds are passed over, among them the request
    // that opens the upload.
    for (;;) {
        ASSERT_TRUE(readClientCommand(s.server, &m));
        const uint8_t* p = reinterpret_cast<const uint8_t*>(m.payload.data());
        if (m.command == RFBAppleFileCopySessionInfo) {
            ASSERT_EQ(RFBAppleFileCopy::parseTotals(p, m.payload.size(), &t), KResultOK);
        } else if (m.command == RFBAppleFileCopyNewItem) {
            RFBAppleFileItem i;
            ASSERT_EQ(RFBAppleFileCopy::parseItem(p, m.payload.size(), &i), KResultOK);
            items.push_back(std::to_string(i.type) + ":" + std::to_string(i.level) + ":" + i.name +
                            (i.linkTarget.empty() ? "" : "->" + i.linkTarget));
            // A link carries its own size: the length of its target.
            if (i.type == RFBAppleFileItemSymbolicLink) {
                EXPECT_EQ(i.size, i.linkTarget.size()) << i.name;
            }
        } else if (m.command == RFBAppleFileCopyFileData) {
            // Each block starts with its size in four bytes, which don't count as file data.
            data += m.payload.size() - 4;
        } else if (m.command == RFBAppleFileCopySessionEnd) {
            break;
        }
    }
    // One byte of a.txt and 65536 of "b". The link's target adds nothing to the size, and the link
    // is in neither count, though it is sent as an item.
    EXPECT_EQ(t.fileSize, 65537u);
    EXPECT_EQ(t.fileCount, 2u);
    EXPECT_EQ(t.folderCount, 2u);
    EXPECT_EQ(data, 65537u);
    // The order inside a folder is up to the file system, so the entries are sorted, but not the
    // first: the uploaded folder must come before its contents. An entry reads as type, level and
    // name.
    std::sort(items.begin() + 1, items.end());
    EXPECT_EQ(items, (std::vector<std::string>{"2:0:photos dir", "1:1:a.txt", "1:2:b",
                                               "2:1:s\xc3\xbc"
                                               "b",
                                               "3:1:l->a.txt"}));
    // A status without a name, its length being 0, ends the upload too.
    s.server.send(serverCommand(RFBAppleFileCopyEndStatus, 0, u16(0) + u16(0)));
    s.runUntilDone(0, 2);
}

TEST(RFBAppleFileTransfer, ManagersNumberTheirSessionsAndStopOnlyTheirOwn) {
    FileCopySession s;
    // Both managers use the same connection. This one isn't known to the fixture, so its session
    // has to be ended within the test.
    KSmartPtr<RFBAppleFileTransferManager> other = kNew<RFBAppleFileTransferManager>(s.client->dest().get(), "other");
    other->setPostsOnMainThread(false);
    s.manager->retrieveFilesFromServer({"/a", "/b", "/c"}, s.folders.target.string());
    other->retrieveFilesFromServer({"/d"}, s.folders.target.string());
    EXPECT_TRUE(s.manager->sessionWithID(0) && s.manager->sessionWithID(1) && s.manager->sessionWithID(2));
    EXPECT_TRUE(other->sessionWithID(0));
    EXPECT_NE(s.manager->managerID(), other->managerID());

    // Asks for a stop as the transfer list would, by a notification with two numbers. It reaches
    // both managers, and each has to compare the manager ID with its own.
    auto stop = [](int64_t manager, int64_t session) {
        KSmartPtr<KMutableDictionary> info = KMutableDictionary::dictionary();
        info->setObjectForKey(KNumber::numberWithLongLong(manager).get(),
                              KString::stringWithUTF8String("managerID").get());
        info->setObjectForKey(KNumber::numberWithLongLong(session).get(),
                              KString::stringWithUTF8String("sessionID").get());
        KNotificationCenter::defaultCenter()->postNotificationName(
            KString::stringWithUTF8String(RFBAppleFileTransferManager::stopNotification).get(), nullptr, info.get());
    };
    // An ID that belongs to neither: the one after other's, or the one before it if the fixture's
    // manager has that. With 6 for other and 7 for the fixture's manager, this gives 5.
    stop(other->managerID() + 1 == s.manager->managerID() ? other->managerID() - 1 : other->managerID() + 1, 0);
    EXPECT_EQ(s.manager->sessionCount(), 3u);
    EXPECT_EQ(other->sessionCount(), 1u);
    // Both managers have a session 0, so the counts below show that the manager ID decides and not
    // the session ID alone.
    stop(other->managerID(), 0);
    EXPECT_EQ(s.manager->sessionCount(), 3u);
    EXPECT_EQ(other->sessionCount(), 0u);
    TransferListRecorder::Entry end;
    ASSERT_TRUE(s.list->end(other->managerID(), 0, &end));
    EXPECT_EQ(end.state, 3);
    // The fixture's session with the same number has no end report.
    EXPECT_FALSE(s.list->end(s.manager->managerID(), 0, &end));

    std::vector<std::string> destroyed;
    {
        // The capture covers only the cancelling, so the lines found are those of the three
        // sessions ended here, in the order of their numbers.
        LogCapture capture;
        s.manager->cancelAllOperations();
        for (const LogLine& line : gLog)
            if (line.module == "AFTManager" && line.message.rfind("destroying session", 0) == 0)
                destroyed.push_back(line.message);
    }
    EXPECT_EQ(s.manager->sessionCount(), 0u);
    for (int64_t id = 0; id < 3; ++id) {
        ASSERT_TRUE(s.list->end(s.manager->managerID(), id, &end)) << id;
        EXPECT_EQ(end.state, 3);
        // A stopped session is also in state 3, but with code 0. That sets it apart from the
        // failures above, which carry 5 or 1000.
        EXPECT_EQ(end.errorCode, 0);
    }
    EXPECT_EQ(destroyed, (std::vector<std::string>{"destroying session with ID 0.", "destroying session with ID 1.",
                                                   "destroying session with ID 2."}));
    // The next session takes the next number; nothing is left in the target folder.
    s.manager->retrieveFilesFromServer({"/e"}, s.folders.target.string());
    EXPECT_TRUE(s.manager->sessionWithID(3));
    // No session info arrived for any of these downloads, so not even a container is found.
    // Session 3 is still running here and is cancelled by the fixture's destructor.
    EXPECT_EQ(s.folders.listing(), "target");
}
