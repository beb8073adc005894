// Whole-tree transfers of the VUNE file client beside cp over the same files, in the same run:
// a send session's stream fed straight into a receive session of a second client (no network,
// so the figure is the file engine's own: walking, reading, framing, checking, writing), and
// `cp -r` of the same tree. Two shapes: 256 MiB in four large files, and 5,000 small files.
// A third shape, 1,000 files in nested folders beside one of 100 MB, goes over a loopback TCP
// connection between the two clients, beside scp of the same tree to the tests' sshd
// (tests/peers/start-ssh.sh, which needs root; without it the scp figure is skipped). Last, one
// large file offered through the clipboard channel and fetched one block at a time, beside scp,
// both through a relay that makes a 20 ms round trip; and whole trees (1 GiB in one file, 10,000
// small files) through our transfer over that relay, beside scp -r through it and cp -r.
#include "LogRecorder.h"
#include "PeersEnv.h"
#include "TestPaths.h"
#include "VLRemoteConnectionVLP.h"
#include "VUNEPeer.h"
#include "VUNERegistry.h"
#include "clipboard/VLPClipboardClient.h"
#include "connection/MVLFileDownloadUI.h"
#include "connection/VLRemoteConnectionInitArgs.h"
#include "entries/VLPSettings.h"
#include "files/VLPFileClient.h"

#include "KeFoundationRegistry.h"
#include "core/KLogger.h"
#include "core/KRunLoop.h"
#include "core/KSelector.h"
#include "core/KThread.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <ftw.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }
// Children are removed before their folder, and symbolic links are removed rather than followed. A
// missing path does nothing, so callers may clear a destination that was not made yet.
void removeTree(const std::string& path) { nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS); }

// Folders of the bench: one source tree per shape, made once.
struct Trees {
    std::string root;
    std::string large;
    std::string small;
    // Counted while writing. These totals give the throughput, and for the trees sent over TCP the
    // copy is compared with them.
    int64_t largeBytes = 0;
    int64_t smallBytes = 0;

    Trees() {
        std::string pattern = "/tmp/vlpfilebench-XXXXXX";
        if (!mkdtemp(&pattern[0]))
            std::abort();
        root = pattern;
        large = root + "/large";
        small = root + "/small";
        ::mkdir(large.c_str(), 0700);
        ::mkdir(small.c_str(), 0700);
        std::mt19937_64 random(1);
        // 131,072 words of 8 bytes make a block of 1 MiB. 64 blocks per file and four files give
        // 268,435,456 bytes. The seed is fixed, so the content is the same in each run, and random
        // data does not shrink if something on the way compresses.
        std::vector<uint64_t> block(1 << 17);
        for (int f = 0; f < 4; ++f) {
            std::ofstream out(large + "/file" + std::to_string(f), std::ios::binary);
            for (int i = 0; i < 64; ++i) {
                for (auto& word : block)
                    word = random();
                out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
                largeBytes += static_cast<int64_t>(block.size() * 8);
            }
        }
        for (int d = 0; d < 50; ++d) {
            std::string folder = small + "/d" + std::to_string(d);
            ::mkdir(folder.c_str(), 0700);
            for (int f = 0; f < 100; ++f) {
                std::ofstream out(folder + "/f" + std::to_string(f), std::ios::binary);
                // Sizes run from 100 to 3,099 bytes and then start over: file 99 of d29 has 3,099
                // bytes, file 0 of d30 has 100 again. The 5,000 files come to 6,997,500 bytes.
                std::string content(static_cast<size_t>(100 + (d * 100 + f) % 3000), char('a' + f % 26));
                out << content;
                smallBytes += static_cast<int64_t>(content.size());
            }
        }
    }
    // The other source trees and the destinations inside root go with it, so they need no cleaning
    // of their own at exit.
    ~Trees() { removeTree(root); }

    // 1,000 files of 0 to 40 KiB in ten folders of ten subfolders, names with spaces and
    // non-ASCII letters, and one file of 100 MB beside them.
    std::string mixed;
    int64_t mixedBytes = 0;
    // Does nothing once the path is set, so each benchmark that uses this tree can call it first.
    // The path and the byte count mean something only after that call.
    void makeMixed() {
        if (!mixed.empty())
            return;
        mixed = root + "/mixed tree";
        ::mkdir(mixed.c_str(), 0700);
        std::mt19937_64 random(2);
        for (int a = 0; a < 10; ++a) {
            // The escapes are the two UTF-8 bytes of one letter. A hex escape runs on as long as
            // hex digits follow, and the "l" ends it here; a letter from a to f in that place
            // would be swallowed.
            const std::string outer = mixed + "/f\xc3\xa4lder " + std::to_string(a);
            ::mkdir(outer.c_str(), 0700);
            for (int b = 0; b < 10; ++b) {
                const std::string inner = outer + "/sub " + std::to_string(b);
                ::mkdir(inner.c_str(), 0700);
                for (int f = 0; f < 10; ++f) {
                    // The remainder can be 0, so an empty file is possible; the largest has 40,959
                    // bytes.
                    std::string content(static_cast<size_t>(random() % 40960), '\0');
                    for (auto& c : content)
                        c = static_cast<char>(random());
                    std::ofstream(inner + "/n\xc3\xa5me " + std::to_string(f) + ".bin", std::ios::binary) << content;
                    mixedBytes += static_cast<int64_t>(content.size());
                }
            }
        }
        std::ofstream out(mixed + "/large 100 MB.bin", std::ios::binary);
        std::vector<uint64_t> block(1 << 17);
        // 100 blocks of 1 MiB are 104,857,600 bytes, a little more than the 100 MB in the name.
        for (int i = 0; i < 100; ++i) {
            for (auto& word : block)
                word = random();
            out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
            mixedBytes += static_cast<int64_t>(block.size() * 8);
        }
    }
};

// Built on first use. main asks for it before the benchmarks run, so writing the files falls into
// none of them.
Trees& trees() {
    static Trees made;
    return made;
}

// Supplies ReplaySink_statics, whose typeNameVal the class below passes to its base. It therefore
// has to stand before the class, as with the other classes here.
K_CLASS_STATICS(ReplaySink);
// The channel between the two clients: every message the sender writes is handled by the
// receiver at once, on the sender's worker.
class ReplaySink : public KInherits<KOutputStream, ReplaySink_statics::typeNameVal> {
public:
    explicit ReplaySink(VLPFileClient* target) : m_target(target) {}
    // Expects one whole counted message per call: the length prefix is read off and the body
    // handed on. A short or empty message is an error. A failure in the receiver becomes the
    // result of the write, so the sender learns of it.
    KResult write(const void* bytes, uint64_t length) override {
        VLPReader reader(bytes, length);
        const uint8_t* body = nullptr;
        uint64_t count = 0;
        if (reader.readCounted(&body, &count) < 0 || count == 0)
            return KResultFail;
        // The start message is dropped because the receiving session is opened by hand with
        // receiveSession, with a destination of the bench's choosing.
        if (body[0] == VLPFileMessageTypeSendSessionStart)
            return KResultOK;
        return m_target->handleMessage(body, count) < 0 ? KResultFail : KResultOK;
    }

private:
    KSmartPtr<VLPFileClient> m_target;
};

class SinkFileClient : public VLPFileClient {
public:
    // Gives the client an output stream without a connection. It has to be called before
    // sendSession starts, and it takes the module's mutex because the stream belongs to the state
    // shared with the client's own threads.
    void useChannel(KOutputStream* stream) {
        std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
        m_channelStream = stream;
    }
};

K_CLASS_STATICS(Done);
class Done : public KInherits<KObject, Done_statics::typeNameVal> {
public:
    std::atomic<int> results{0};
    std::atomic<int> failures{0};
    void onResult(MVLPFileJobWithResult*, KResult result, KString*) {
        // The failure is counted before the result. The waiting thread looks at results first, so
        // once it sees a result, the failure that belongs to it is visible as well.
        if (result < 0)
            failures++;
        results++;
    }
};

void transferWithSessions(benchmark::State& state, const std::string& source, int64_t bytes) {
    std::string destination = trees().root + "/to";
    for (auto _ : state) {
        state.PauseTiming();
        removeTree(destination);
        ::mkdir(destination.c_str(), 0700);
        state.ResumeTiming();
        auto receiver = kNew<VLPFileClient>();
        auto sender = kNew<SinkFileClient>();
        sender->useChannel(kNew<ReplaySink>(receiver.get()));
        auto done = kNew<Done>();
        auto replay =
            receiver->receiveSession(kNew<KMutableArray>(), KString::stringWithUTF8String(destination.c_str()));
        // The observer is added before start(), otherwise a quick session could finish without
        // anyone hearing of it.
        replay->completionSelectors.push_back(kSelector(done.get(), &Done::onResult));
        replay->start();
        auto paths = kNew<KMutableArray>();
        paths->addObject(KString::stringWithUTF8String(source.c_str()));
        auto send = sender->sendSession(paths, KSTR("/remote"));
        send->start();
        // Waits for the receiver's result, not the sender's: the transfer counts as done when the
        // receiving side says so. The main run loop turns meanwhile, in slices of 1 ms.
        while (done->results.load() == 0)
            KRunLoop::mainRunLoop()->runForTimeInterval(0.001);
        // The sender stops first, because its worker calls straight into the receiver through the
        // sink.
        sender->stop();
        receiver->stop();
        if (done->failures.load())
            state.SkipWithError("the transfer failed");
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

K_CLASS_STATICS(SocketSink);
// The sender's end of the loopback connection.
class SocketSink : public KInherits<KOutputStream, SocketSink_statics::typeNameVal> {
public:
    explicit SocketSink(int fd) : m_fd(fd) {}
    // send() may take part of the data, so the loop goes on from where it stopped: of 100 bytes
    // with 60 taken, the last 40 go next. MSG_NOSIGNAL turns a closed peer into an error result
    // instead of a SIGPIPE that would end the process.
    KResult write(const void* bytes, uint64_t length) override {
        const auto* p = static_cast<const uint8_t*>(bytes);
        while (length) {
            const ssize_t n = ::send(m_fd, p, length, MSG_NOSIGNAL);
            if (n <= 0)
                return KResultFail;
            p += n;
            length -= static_cast<uint64_t>(n);
        }
        return KResultOK;
    }

private:
    // Borrowed: transferOverLoopback closes the descriptor after the sender has stopped.
    int m_fd;
};

// nftw hands its callback no pointer of the caller's, so the sum lives in a global. Just one walk
// may therefore run at a time.
int64_t gTreeBytes = 0;
int addBytes(const char*, const struct stat* info, int type, struct FTW*) {
    // FTW_F also covers sockets, pipes and devices, so the mode is checked too. With FTW_PHYS,
    // links are reported as a type of their own and add nothing.
    if (type == FTW_F && S_ISREG(info->st_mode))
        gTreeBytes += info->st_size;
    return 0;
}
// The bytes of the regular files beneath `path`.
int64_t treeBytes(const std::string& path) {
    // The sum starts from 0 for each walk. A path that does not exist leaves it there, so a
    // missing copy cannot match a tree that has bytes.
    gTreeBytes = 0;
    nftw(path.c_str(), addBytes, 16, FTW_PHYS);
    return gTreeBytes;
}

// A TCP listener on a free port of 127.0.0.1, its port in *port; -1 when none could be made.
int listenOnLoopback(int backlog, int* port) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Zero-initialised, so the port is 0 and the kernel picks a free one; getsockname then reads
    // back which it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener, backlog) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        if (listener >= 0)
            ::close(listener);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return listener;
}

// A socket connected to `port` on 127.0.0.1, or -1.
int connectToLoopback(int port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (socket >= 0 && ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
        return socket;
    if (socket >= 0)
        ::close(socket);
    return -1;
}

// A connected pair of loopback TCP sockets.
bool loopbackPair(int* client, int* server) {
    // One thread can do both ends: the kernel completes the connection into the listener's
    // backlog, so connect returns before accept is called. The listener is closed afterwards, as
    // it has served its one connection.
    int port = 0;
    const int listener = listenOnLoopback(1, &port);
    if (listener < 0)
        return false;
    *client = connectToLoopback(port);
    *server = *client >= 0 ? ::accept(listener, nullptr, nullptr) : -1;
    ::close(listener);
    return *client >= 0 && *server >= 0;
}

// The receiver's end: splits the stream into the channel's counted messages.
void readMessages(int fd, VLPFileClient* receiver) {
    // Holds what has arrived but is not handled yet. TCP keeps no message borders: if one read
    // brings a message and a half, the first is handled and the half waits at the front for the
    // next read.
    std::vector<uint8_t> buffer;
    std::vector<uint8_t> chunk(1 << 20);
    for (;;) {
        const ssize_t n = ::recv(fd, chunk.data(), chunk.size(), 0);
        if (n <= 0)
            return;
        buffer.insert(buffer.end(), chunk.begin(), chunk.begin() + n);
        uint64_t used = 0;
        for (;;) {
            VLPReader reader(buffer.data() + used, buffer.size() - used);
            const uint8_t* body = nullptr;
            uint64_t count = 0;
            // A negative result is taken to mean that the message is not complete yet, so the
            // outer loop reads more.
            if (reader.readCounted(&body, &count) < 0)
                break;
            // Advanced before the message is looked at, so empty messages and session starts are
            // skipped as consumed rather than read again.
            used += reader.position;
            if (count > 0 && body[0] != VLPFileMessageTypeSendSessionStart && receiver->handleMessage(body, count) < 0)
                return;
        }
        // The handled bytes are removed once per read and not once per message, since each erase
        // moves the rest of the buffer.
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(used));
    }
}

// `connectPair` gives the two ends of the connection the clients talk over.
void transferOverLoopback(benchmark::State& state, const std::string& source, int64_t bytes,
                          const std::function<bool(int*, int*)>& connectPair = loopbackPair) {
    std::string destination = trees().root + "/to";
    for (auto _ : state) {
        state.PauseTiming();
        removeTree(destination);
        ::mkdir(destination.c_str(), 0700);
        int client = -1, server = -1;
        if (!connectPair(&client, &server)) {
            state.SkipWithError("no connection between the clients");
            return;
        }
        state.ResumeTiming();
        auto receiver = kNew<VLPFileClient>();
        auto sender = kNew<SinkFileClient>();
        sender->useChannel(kNew<SocketSink>(client));
        // The thread must be reading before the session starts, or a full socket buffer would
        // block the sender. The receiver is captured as a smart pointer, so it lives as long as
        // the thread uses it.
        std::thread reader([server, receiver] { readMessages(server, receiver.get()); });
        auto done = kNew<Done>();
        auto replay =
            receiver->receiveSession(kNew<KMutableArray>(), KString::stringWithUTF8String(destination.c_str()));
        replay->completionSelectors.push_back(kSelector(done.get(), &Done::onResult));
        replay->start();
        auto paths = kNew<KMutableArray>();
        paths->addObject(KString::stringWithUTF8String(source.c_str()));
        auto send = sender->sendSession(paths, KSTR("/remote"));
        send->start();
        while (done->results.load() == 0)
            KRunLoop::mainRunLoop()->runForTimeInterval(0.001);
        // Ending is not timed. Once the sender is stopped, shutting the connection down makes the
        // blocked recv return, so the join can finish. The descriptors are closed last, because a
        // number closed earlier could be given to another file while the reader still used it.
        state.PauseTiming();
        sender->stop();
        ::shutdown(client, SHUT_RDWR);
        reader.join();
        receiver->stop();
        ::close(client);
        ::close(server);
        state.ResumeTiming();
        if (done->failures.load())
            state.SkipWithError("the transfer failed");
    }
    // The copy holds every byte of the tree.
    if (treeBytes(destination) != bytes)
        state.SkipWithError("the copy differs from the tree");
    // The check above ran once after the loop, so it looked at the copy of the last iteration; the
    // ones before were removed as the next began.
    state.SetBytesProcessed(state.iterations() * bytes);
}

// The tests' sshd in a run directory of the bench's own, for scp; stopped at the end.
struct SSHServer {
    std::string run;
    std::string port;
    std::string user;
    // Empty when the server is ready, otherwise the reason. The scp benchmarks pass it on as their
    // skip message.
    std::string why;
    SSHServer() {
        if (::geteuid() != 0) {
            why = "sshd needs root";
            return;
        }
        char pattern[] = "/tmp/vlpfilebench-ssh-XXXXXX";
        if (!mkdtemp(pattern)) {
            why = "no run directory";
            return;
        }
        run = pattern;
        const std::string script = std::string(testpaths::peersDirectory()) + "/start-ssh.sh";
        // Derives the port base from the process number, in steps of 4 from 26000 to 27996, so
        // that two runs at once are unlikely to collide. Process 1234 gives 234 * 4 + 26000 =
        // 26936. The start is given up after 120 seconds.
        const std::string start = "SSH_PORT_BASE=" + std::to_string(26000 + ::getpid() % 500 * 4) + " timeout 120 '" +
                                  script + "' '" + run + "' >'" + run + "/start.log' 2>&1";
        if (std::system(start.c_str()) != 0) {
            why = "sshd did not start, see " + run + "/start.log";
            return;
        }
        std::map<std::string, std::string> env = readPeersEnv(run);
        // operator[] gives an empty string for a name the file does not hold, which is what the
        // checks for a missing port and user test.
        port = env["SSH_PORT"];
        user = env["PEER_USER"].empty() ? "peertest" : env["PEER_USER"];
        if (port.empty())
            why = "peers.env names no SSH_PORT";
    }
    ~SSHServer() {
        // An empty run means that no directory was made, so there is nothing to stop or delete. If
        // the start script failed, the stop script still runs, in case part of it came up.
        if (run.empty())
            return;
        std::system(
            ("'" + std::string(testpaths::peersDirectory()) + "/stop.sh' '" + run + "' >/dev/null 2>&1").c_str());
        removeTree(run);
    }
};

// Started by the first scp benchmark that asks. A failed start is remembered in the static object,
// so later ones skip at once without trying again.
SSHServer& sshServer() {
    static SSHServer server;
    return server;
}

void transferWithScp(benchmark::State& state, const std::string& source, int64_t bytes) {
    SSHServer& ssh = sshServer();
    if (!ssh.why.empty()) {
        state.SkipWithError(ssh.why.c_str());
        return;
    }
    // The server's user writes into a folder of its own reach, beside the bench's private one.
    char pattern[] = "/tmp/vlpfilebench-scp-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no destination folder");
        return;
    }
    const std::string outer = pattern;
    ::chmod(outer.c_str(), 0777);
    const std::string destination = outer + "/to";
    const std::string keys = ssh.run + "/ssh";
    for (auto _ : state) {
        state.PauseTiming();
        // mkdir's mode is reduced by the umask, so the chmod after it is needed to let the
        // server's user, a different account, write into the folder.
        removeTree(destination);
        ::mkdir(destination.c_str(), 0777);
        ::chmod(destination.c_str(), 0777);
        state.ResumeTiming();
        // BatchMode makes scp fail where it would otherwise ask for a password, so the benchmark
        // cannot hang at a prompt. The spaces in the tree's name are why the source is in quotes.
        const std::string command = "scp -q -r -P " + ssh.port + " -i '" + keys +
                                    "/id_ed25519' -o UserKnownHostsFile='" + keys + "/known_hosts' -o BatchMode=yes '" +
                                    source + "' " + ssh.user + "@127.0.0.1:'" + destination + "/'";
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("scp failed");
    }
    removeTree(outer);
    state.SetBytesProcessed(state.iterations() * bytes);
}

void transferWithCp(benchmark::State& state, const std::string& source, int64_t bytes) {
    std::string destination = trees().root + "/to";
    for (auto _ : state) {
        // The destination is made anew with the clock stopped, so cp writes new files in each
        // iteration instead of overwriting. Starting the shell and cp itself is inside the timed
        // part.
        state.PauseTiming();
        removeTree(destination);
        ::mkdir(destination.c_str(), 0700);
        state.ResumeTiming();
        std::string command = "cp -r '" + source + "' '" + destination + "/'";
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("cp failed");
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_LargeFiles_Sessions(benchmark::State& state) { transferWithSessions(state, trees().large, trees().largeBytes); }
void BM_LargeFiles_Cp(benchmark::State& state) { transferWithCp(state, trees().large, trees().largeBytes); }
void BM_SmallFiles_Sessions(benchmark::State& state) { transferWithSessions(state, trees().small, trees().smallBytes); }
void BM_SmallFiles_Cp(benchmark::State& state) { transferWithCp(state, trees().small, trees().smallBytes); }

void BM_MixedTree_Loopback(benchmark::State& state) {
    // Comes first because the path and the byte count in the next line are filled in by it. The
    // writing happens before the timed loop.
    trees().makeMixed();
    transferOverLoopback(state, trees().mixed, trees().mixedBytes);
}
void BM_MixedTree_Scp(benchmark::State& state) {
    trees().makeMixed();
    transferWithScp(state, trees().mixed, trees().mixedBytes);
}
void BM_MixedTree_Cp(benchmark::State& state) {
    trees().makeMixed();
    transferWithCp(state, trees().mixed, trees().mixedBytes);
}

// ---- Files through the clipboard at a 20 ms round trip.
//
// A relay on 127.0.0.1 holds every chunk 10 ms in each direction (this kernel has no netem
// queueing discipline, so the delay is made in user space, where both protocols' own flow
// control still sees the round trip). The client accepts the tests' VUNE peer's offer of one
// large file, which its receive contract fetches one 1 MiB block request at a time. Beside it,
// scp of the same file to the tests' sshd through a relay of the same kind, and the ceiling the
// block protocol leaves: one block per round trip.

constexpr int64_t kDelayedFileBytes = 64 * 1024 * 1024;

// One thread accepts, and each connection gets two pumps, one per direction, each with a writer
// thread of its own: four threads per connection. The delay applies to each direction, so 10 ms
// here is a round trip of 20 ms.
class DelayRelay {
public:
    DelayRelay(int target, std::chrono::milliseconds delay) : m_target(target), m_delay(delay) {
        // On failure the port stays 0, and callers test just that.
        m_listener = listenOnLoopback(8, &port);
        if (m_listener < 0)
            return;
        m_accepting = std::thread([this] { accept(); });
    }
    ~DelayRelay() {
        // The flag is set before the listener is shut down, which wakes the blocked accept4, so
        // the accepting thread finds a reason to leave.
        m_stopping = true;
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        // The accepting thread is joined first because it is the one that adds to m_pumps; after
        // that the vector stands still. The pumps end when their connections do, so both ends must
        // be closed, or about to close, before a relay is destroyed.
        if (m_accepting.joinable())
            m_accepting.join();
        for (std::thread& thread : m_pumps)
            thread.join();
    }
    int port = 0;

private:
    struct Chunk {
        // Set when the chunk is read, not when its turn comes to be written.
        std::chrono::steady_clock::time_point due;
        std::string bytes;
    };
    void accept() {
        for (;;) {
            // Close-on-exec matters because the benchmarks start other programs: a child that
            // inherited the descriptor would keep the connection open after it is closed here.
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0 || m_stopping)
                return;
            const int server = connectToLoopback(m_target);
            // If the target cannot be reached, this one client is turned away and the relay goes
            // on accepting.
            if (server < 0) {
                ::close(client);
                continue;
            }
            m_pumps.emplace_back([this, client, server] { pump(client, server); });
            m_pumps.emplace_back([this, client, server] { pump(server, client); });
        }
    }
    // Reads on one thread, writes each chunk once it is due on another; ends both ways at the end.
    void pump(int from, int to) {
        // The writer uses these locals by reference, so pump must join it before returning.
        std::mutex lock;
        std::condition_variable wake;
        std::deque<Chunk> queue;
        bool ended = false;
        std::thread writer([&] {
            for (;;) {
                Chunk chunk;
                {
                    std::unique_lock<std::mutex> held(lock);
                    wake.wait(held, [&] { return ended || !queue.empty(); });
                    // The wait also ends when reading is over, but leftover chunks are still sent,
                    // since the loop leaves only on an empty queue. The write side is shut down
                    // after that, so the end of the stream reaches the other side behind the last
                    // byte.
                    if (queue.empty())
                        break;
                    chunk = std::move(queue.front());
                    queue.pop_front();
                }
                // Waiting for a point in time adds delay without limiting the rate: chunks read at
                // 0 and 1 ms leave at 10 and 11 ms. Sleeping 10 ms per chunk would send them at 10
                // and 20.
                std::this_thread::sleep_until(chunk.due);
                size_t done = 0;
                while (done < chunk.bytes.size()) {
                    const ssize_t n = ::send(to, chunk.bytes.data() + done, chunk.bytes.size() - done, MSG_NOSIGNAL);
                    if (n <= 0)
                        break;
                    done += size_t(n);
                }
            }
            ::shutdown(to, SHUT_WR);
        });
        std::vector<char> buffer(256 * 1024);
        for (;;) {
            const ssize_t n = ::recv(from, buffer.data(), buffer.size(), 0);
            if (n <= 0)
                break;
            std::lock_guard<std::mutex> held(lock);
            queue.push_back({std::chrono::steady_clock::now() + m_delay, std::string(buffer.data(), size_t(n))});
            wake.notify_one();
        }
        {
            // Set under the lock, so it cannot slip in between the writer's check and its going to
            // sleep, which would leave the writer waiting for good.
            std::lock_guard<std::mutex> held(lock);
            ended = true;
        }
        wake.notify_one();
        writer.join();
        ::shutdown(from, SHUT_RD);
    }

    int m_target;
    std::chrono::milliseconds m_delay;
    int m_listener = -1;
    // Atomic because the destructor sets it while the accepting thread may be reading it.
    std::atomic<bool> m_stopping{false};
    std::thread m_accepting;
    std::vector<std::thread> m_pumps;
};

std::string delayedSource() {
    static std::string folder;
    if (folder.empty()) {
        folder = trees().root + "/delayed";
        ::mkdir(folder.c_str(), 0755);
        std::vector<char> bytes(static_cast<size_t>(kDelayedFileBytes));
        std::mt19937 random(7);
        for (char& byte : bytes)
            byte = static_cast<char>(random());
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its folder is returned.
        std::ofstream(folder + "/big.bin", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }
    return folder;
}

K_CLASS_STATICS(BenchDownloadUI);
class BenchDownloadUI : public KInheritsImplements1<KObject, MVLFileDownloadUI, BenchDownloadUI_statics::typeNameVal> {
public:
    // Answers at once with a path set beforehand, so the download runs without a person choosing.
    // The benchmark later checks the size of exactly this path, so it names the file itself.
    KSmartPtr<KString> chooseDestination(KString*, KString*) override {
        return KString::stringWithUTF8String(destination.c_str());
    }
    KSmartPtr<MVLFileDownloadProgress> progressWindow(int64_t, int64_t) override { return nullptr; }
    // Only noted here; the waiting loop in the benchmark watches the flag and gives up early
    // instead of running into its time limit.
    void showDownloadError(KString*, KString*, KString*) override { failed = true; }
    std::string destination;
    std::atomic<bool> failed{false};
};

// Tests the condition before the deadline, so something already true succeeds even with 0 seconds.
// False means that the time ran out.
bool runMainUntil(const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        KRunLoop::mainRunLoop()->runForTimeInterval(0.002);
    }
    return true;
}

// -1 for a path that cannot be looked up, which equals no real size, so the comparison also
// catches a missing file.
int64_t fileSize(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? int64_t(info.st_size) : -1;
}

K_CLASS_STATICS(AuthContinuer);
// The viewer's part once the login is through: the session goes on.
class AuthContinuer : public KInherits<KObject, AuthContinuer_statics::typeNameVal> {
public:
    // Any code but 0 is left alone; the session then does not go on, and the wait for the
    // clipboard channel runs out.
    void auth(VLRemoteConnection* connection, int32_t code) {
        if (code == 0)
            connection->continueWithInit();
    }
};

void BM_ClipboardContract_Delayed20ms(benchmark::State& state) {
    static KSmartPtr<LogRecorder> log = kNew<LogRecorder>();
    KLogger::sharedLogger()->addOutput(log);
    const std::string source = delayedSource();
    VUNEPeer peer;
    VUNEPeer::Options options;
    if (!peer.start(options)) {
        state.SkipWithError("the VUNE peer did not start");
        return;
    }
    // Locals are destroyed in reverse order: the connection's references go first, then the relay,
    // then the peer. The relay needs this, as its destructor waits for the connections through it
    // to end.
    DelayRelay relay(peer.port(), std::chrono::milliseconds(10));
    const int port = relay.port;
    if (!port) {
        state.SkipWithError("the delaying relay did not start");
        return;
    }
    KSmartPtr<RFBServerSettings> settings = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeVLP"), KSTR("Bench"), KSTR("127.0.0.1"), nullptr);
    KSmartPtr<VLPSettings> entry(kQueryClass<VLPSettings>(settings));
    // The relay's port and not the peer's, so that all of the session's traffic over this
    // connection is delayed.
    entry->setPort(port);
    entry->setValueForKey(KSTR("vlp.protocol.tcp"), KSTR("vlp.protocol"));
    entry->setBoolForKey(false, KSTR("vlp.enableSound"));
    entry->setIntForKey(6, KSTR("vlp.authType"));
    entry->setValueForKey(KString::stringWithUTF8String(options.user.c_str()), KSTR("vlp.username"));
    entry->setValueForKey(KString::stringWithUTF8String(options.password.c_str()), KSTR("vlp.password"));
    entry->setClipboardAutoSyncEnabled(true);
    KSmartPtr<VLRemoteConnectionInitArgs> args = kNew<VLRemoteConnectionInitArgs>();
    args->settings = entry;
    args->flags = VLRemoteConnectionOptionClipboardAllowed;
    KSmartPtr<VLRemoteConnection> base = VLRemoteConnection::connectionWithInitArgs(args.get());
    KSmartPtr<VLRemoteConnectionVLP> connection(kQueryClass<VLRemoteConnectionVLP>(static_cast<KObject*>(base.get())));
    KSmartPtr<AuthContinuer> continuer = kNew<AuthContinuer>();
    // The observer is in place before start(), so the login's outcome cannot be missed. Without it
    // nobody would call continueWithInit.
    if (connection)
        connection->authObservers.addObserver(kSelector(continuer.get(), &AuthContinuer::auth));
    if (!connection || connection->start() != 0) {
        state.SkipWithError("no VUNE connection");
        return;
    }
    KSmartPtr<VLPClipboardClient> module;
    // Waits up to 3000 * 20 ms, which is 60 seconds. Running out is not reported here; the check
    // for a module below decides whether the channel is there.
    for (int i = 0; i < 3000 && !connection->settings()->clipboardCanSendPromises(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    module = connection->clipboardModule();
    if (!module) {
        std::fprintf(stderr, "%s\n%s\n", peer.logText().c_str(), log->text().c_str());
        state.SkipWithError("the clipboard channel did not open");
        connection->cancel();
        return;
    }
    std::atomic<int> offers{0};
    module->alertRequested.push_back([&](VLPClipboardClient*, int32_t alert, KString*, KString*, bool, double) {
        if (alert == VLPClipboardClient::AlertRemoteFilesCopied)
            ++offers;
    });
    KSmartPtr<BenchDownloadUI> ui = kNew<BenchDownloadUI>();
    module->setDownloadUI(ui.get());
    const std::string destination = trees().root + "/delayed-to";
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        removeTree(destination);
        ui->destination = destination;
        // Taken before the offer is written, or an answer that came quickly would already be in
        // the count and the wait would not see it.
        const int before = offers.load();
        const std::string offer = "{\"root\": \"" + source + "\", \"items\": [\"big.bin\"]}";
        // Written under another name and then renamed, which is atomic, so the peer cannot read
        // half an offer. The temporary stream is closed at the end of its statement and thus
        // before the rename.
        std::ofstream(peer.runDirectory() + "/offer.tmp") << offer;
        std::rename((peer.runDirectory() + "/offer.tmp").c_str(),
                    (peer.runDirectory() + "/clipboard-files-offer.json").c_str());
        if (!runMainUntil([&] { return offers.load() > before; }, 30)) {
            state.SkipWithError("the peer made no offer");
            break;
        }
        ++round;
        state.ResumeTiming();
        // Accepting the alert is what begins the download, so the clock resumes just before it and
        // the time for making the offer stays out.
        module->alertFinished(0);
        const std::string closes = "clipboard-contract-close id=5";
        // The peer's log keeps the lines of earlier rounds, so round 2 waits for two of them. The
        // result is not tested, because the size check below also fails after a timeout.
        runMainUntil([&] { return int(peer.lines(closes).size()) >= round || ui->failed.load(); }, 600);
        state.PauseTiming();
        if (ui->failed.load() || fileSize(destination) != kDelayedFileBytes) {
            state.SkipWithError("the download failed");
            state.ResumeTiming();
            break;
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kDelayedFileBytes);
    state.counters["rtt_ms"] = 20;
    // One block of 1,048,576 bytes per 0.020 s gives about 52.4 MB/s. The file is 64 such blocks,
    // so at least 1.28 s at one block per round trip.
    state.counters["block_ceiling_MBps"] = 1048576.0 / 0.020 / 1e6;
    connection->cancel();
    // Gives the connection up to 20 seconds to end, with the main run loop turning, before the
    // locals it uses are destroyed.
    runMainUntil([&] { return connection->isFinished(); }, 20);
}

// scp of `source` (a tree with `recursive`) to the tests' sshd through a relay that makes a 20 ms
// round trip; the copy is checked to hold every byte.
void scpDelayed(benchmark::State& state, const std::string& source, int64_t bytes, bool recursive) {
    SSHServer& ssh = sshServer();
    if (!ssh.why.empty()) {
        state.SkipWithError(ssh.why.c_str());
        return;
    }
    const std::string user = ssh.user;
    DelayRelay relay(std::atoi(ssh.port.c_str()), std::chrono::milliseconds(10));
    const int port = relay.port;
    char target[] = "/tmp/vlpfilebench-nscp-XXXXXX";
    if (!port || !mkdtemp(target)) {
        state.SkipWithError("no forwarding or destination");
        return;
    }
    ::chmod(target, 0777);
    // Takes the last part of the source with its slash: ".../delayed/big.bin" gives target +
    // "/big.bin". That is where scp puts a single file, and a tree with -r as well.
    const std::string copy = std::string(target) + source.substr(source.rfind('/'));
    const std::string keys = ssh.run + "/ssh";
    for (auto _ : state) {
        state.PauseTiming();
        removeTree(copy);
        state.ResumeTiming();
        // ssh looks up a host on an unusual port by address and port together. The relay's port is
        // new each time, so the recorded key would not be found under it; the lookup is therefore
        // switched off for this local server.
        const std::string command = "scp -q " + std::string(recursive ? "-r " : "") + "-P " + std::to_string(port) +
                                    " -i '" + keys +
                                    "/id_ed25519' -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null "
                                    "-o BatchMode=yes '" +
                                    source + "' " + user + "@127.0.0.1:'" + target + "/'";
        // The login also passes through the relay, so its round trips of 20 ms are part of the
        // figure, once per iteration.
        if (std::system((command + " 2>/dev/null").c_str()) != 0) {
            state.SkipWithError("scp failed");
            break;
        }
    }
    // Works for a single file too, since nftw on a file visits just that file.
    if (treeBytes(copy) != bytes)
        state.SkipWithError("scp's copy is incomplete");
    state.SetBytesProcessed(state.iterations() * bytes);
    removeTree(target);
}

void BM_Scp_Delayed20ms(benchmark::State& state) {
    scpDelayed(state, delayedSource() + "/big.bin", kDelayedFileBytes, false);
}

// ---- Whole trees at a 20 ms round trip: 1 GiB in one file and 10,000 small files, through our
// transfer sessions over a TCP connection through the delaying relay, beside scp -r through a relay
// of the same kind and cp -r (the floor), in the same run.

struct WholeTrees {
    std::string oneFile;
    std::string manyFiles;
    int64_t oneFileBytes = 0;
    int64_t manyFilesBytes = 0;
    WholeTrees() {
        oneFile = trees().root + "/one large file";
        manyFiles = trees().root + "/many small files";
        ::mkdir(oneFile.c_str(), 0755);
        ::mkdir(manyFiles.c_str(), 0755);
        std::mt19937_64 random(3);
        std::vector<uint64_t> block(1 << 17);
        std::ofstream out(oneFile + "/1 GiB.bin", std::ios::binary);
        // 1,024 blocks of 1 MiB are 1,073,741,824 bytes. They are written block by block, so
        // memory use stays at one block.
        for (int i = 0; i < 1024; ++i) {
            for (auto& word : block)
                word = random();
            out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
            oneFileBytes += static_cast<int64_t>(block.size() * 8);
        }
        for (int d = 0; d < 100; ++d) {
            const std::string folder = manyFiles + "/d" + std::to_string(d);
            ::mkdir(folder.c_str(), 0755);
            for (int f = 0; f < 100; ++f) {
                // Sizes follow the same cycle of 100 to 3,099 bytes as the smaller tree, here with
                // random content; the 10,000 files come to 14,995,000 bytes.
                std::string content(static_cast<size_t>(100 + (d * 100 + f) % 3000), '\0');
                for (auto& c : content)
                    c = static_cast<char>(random());
                std::ofstream(folder + "/f" + std::to_string(f), std::ios::binary) << content;
                manyFilesBytes += static_cast<int64_t>(content.size());
            }
        }
    }
};

// Built by the first benchmark that asks for it, while its arguments are worked out and so before
// its timed loop. Runs that leave these benchmarks out do not write the 1 GiB.
WholeTrees& wholeTrees() {
    static WholeTrees made;
    return made;
}

// Connections between the two clients through a relay holding every chunk 10 ms each way.
class DelayedPath {
public:
    DelayedPath() {
        int port = 0;
        m_listener = listenOnLoopback(4, &port);
        if (m_listener >= 0)
            m_relay = std::make_unique<DelayRelay>(port, std::chrono::milliseconds(10));
    }
    ~DelayedPath() {
        if (m_listener >= 0)
            ::close(m_listener);
        // Joins the relay's threads, so both ends handed out by connectPair must be closed by
        // then; transferOverLoopback does so in each iteration.
        m_relay.reset();
    }
    // Returns once the relay has opened its own connection onwards, which is what accept4 waits
    // for. Connections are made one at a time, so the accepted end belongs to the client just
    // connected.
    bool connectPair(int* client, int* server) {
        if (!m_relay || !m_relay->port)
            return false;
        *client = connectToLoopback(m_relay->port);
        if (*client < 0)
            return false;
        *server = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        return *server >= 0;
    }

private:
    int m_listener = -1;
    std::unique_ptr<DelayRelay> m_relay;
};

void sessionsDelayed(benchmark::State& state, const std::string& source, int64_t bytes) {
    // Outlives the whole transfer, so one relay serves the iterations while each gets a new
    // connection, made with the clock stopped.
    DelayedPath path;
    transferOverLoopback(state, source, bytes,
                         [&](int* client, int* server) { return path.connectPair(client, server); });
    state.counters["rtt_ms"] = 20;
}

void BM_OneLargeFile_Delayed20ms(benchmark::State& state) {
    sessionsDelayed(state, wholeTrees().oneFile, wholeTrees().oneFileBytes);
}
void BM_OneLargeFile_ScpDelayed20ms(benchmark::State& state) {
    scpDelayed(state, wholeTrees().oneFile, wholeTrees().oneFileBytes, true);
}
void BM_OneLargeFile_Cp(benchmark::State& state) {
    transferWithCp(state, wholeTrees().oneFile, wholeTrees().oneFileBytes);
}
void BM_ManySmallFiles_Delayed20ms(benchmark::State& state) {
    sessionsDelayed(state, wholeTrees().manyFiles, wholeTrees().manyFilesBytes);
}
void BM_ManySmallFiles_ScpDelayed20ms(benchmark::State& state) {
    scpDelayed(state, wholeTrees().manyFiles, wholeTrees().manyFilesBytes, true);
}
void BM_ManySmallFiles_Cp(benchmark::State& state) {
    transferWithCp(state, wholeTrees().manyFiles, wholeTrees().manyFilesBytes);
}

// The iterations are fixed to keep the run short: each copies the whole tree again, and clearing
// the destination costs time that the library does not see.
BENCHMARK(BM_OneLargeFile_Delayed20ms)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_OneLargeFile_ScpDelayed20ms)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_OneLargeFile_Cp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_ManySmallFiles_Delayed20ms)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ManySmallFiles_ScpDelayed20ms)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ManySmallFiles_Cp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK(BM_ClipboardContract_Delayed20ms)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Scp_Delayed20ms)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Without a fixed number, the library repeats these until the measured time is long enough.
BENCHMARK(BM_LargeFiles_Sessions)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LargeFiles_Cp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SmallFiles_Sessions)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SmallFiles_Cp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MixedTree_Loopback)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MixedTree_Scp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MixedTree_Cp)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The classes are registered before anything creates or looks up an object of them.
    registerKeFoundationClasses();
    registerVUNEClasses();
    benchmark::Initialize(&argc, argv);
    // Besides writing the first two trees ahead of the benchmarks, this makes the object the first
    // static of its kind, so it is destroyed after the ones made later, such as the ssh server.
    trees();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
