// Whole-tree transfers of the VUNE file client beside cp over the same files, in the same run:
// a send session's stream fed straight into a receive session of a second client (no network,
// so the figure is the file engine's own: walking, reading, framing, checking, writing), and
// `cp -r` of the same tree. Two shapes: 256 MiB in four large files, and 5,000 small files.
// A third shape, 1,000 files in nested folders beside one of 100 MB, goes over a loopback TCP
// connection between the two clients, beside scp of the same tree to the tests' sshd
// (tests/peers/start-ssh.sh, which needs root; without it the scp figure is skipped).
#include "PeersEnv.h"
#include "TestPaths.h"
#include "VLPFileClient.h"

#include "KeFoundationRegistry.h"
#include "core/KRunLoop.h"
#include "core/KThread.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <ftw.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }
void removeTree(const std::string& path) { nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS); }

// Folders of the bench: one source tree per shape, made once.
struct Trees {
    std::string root;
    std::string large;
    std::string small;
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
                std::string content(static_cast<size_t>(100 + (d * 100 + f) % 3000), char('a' + f % 26));
                out << content;
                smallBytes += static_cast<int64_t>(content.size());
            }
        }
    }
    ~Trees() { removeTree(root); }

    // 1,000 files of 0 to 40 KiB in ten folders of ten subfolders, names with spaces and
    // non-ASCII letters, and one file of 100 MB beside them.
    std::string mixed;
    int64_t mixedBytes = 0;
    void makeMixed() {
        if (!mixed.empty())
            return;
        mixed = root + "/mixed tree";
        ::mkdir(mixed.c_str(), 0700);
        std::mt19937_64 random(2);
        for (int a = 0; a < 10; ++a) {
            const std::string outer = mixed + "/f\xc3\xa4lder " + std::to_string(a);
            ::mkdir(outer.c_str(), 0700);
            for (int b = 0; b < 10; ++b) {
                const std::string inner = outer + "/sub " + std::to_string(b);
                ::mkdir(inner.c_str(), 0700);
                for (int f = 0; f < 10; ++f) {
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
        for (int i = 0; i < 100; ++i) {
            for (auto& word : block)
                word = random();
            out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
            mixedBytes += static_cast<int64_t>(block.size() * 8);
        }
    }
};

Trees& trees() {
    static Trees made;
    return made;
}

K_CLASS_STATICS(ReplaySink);
// The channel between the two clients: every message the sender writes is handled by the
// receiver at once, on the sender's worker.
class ReplaySink : public KInherits<KOutputStream, ReplaySink_statics::typeNameVal> {
public:
    explicit ReplaySink(VLPFileClient* target) : m_target(target) {}
    KResult write(const void* bytes, uint64_t length) override {
        VLPReader reader(bytes, length);
        const uint8_t* body = nullptr;
        uint64_t count = 0;
        if (reader.readCounted(&body, &count) < 0 || count == 0)
            return KResultFail;
        if (body[0] == VLPFileMessageTypeSendSessionStart)
            return KResultOK;
        return m_target->handleMessage(body, count) < 0 ? KResultFail : KResultOK;
    }

private:
    KSmartPtr<VLPFileClient> m_target;
};

class SinkFileClient : public VLPFileClient {
public:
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
        replay->completionSelectors.push_back(kSelector(done.get(), &Done::onResult));
        replay->start();
        auto paths = kNew<KMutableArray>();
        paths->addObject(KString::stringWithUTF8String(source.c_str()));
        auto send = sender->sendSession(paths, KSTR("/remote"));
        send->start();
        while (done->results.load() == 0)
            KRunLoop::mainRunLoop()->runForTimeInterval(0.001);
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
    int m_fd;
};

int64_t gTreeBytes = 0;
int addBytes(const char*, const struct stat* info, int type, struct FTW*) {
    if (type == FTW_F && S_ISREG(info->st_mode))
        gTreeBytes += info->st_size;
    return 0;
}
// The bytes of the regular files beneath `path`.
int64_t treeBytes(const std::string& path) {
    gTreeBytes = 0;
    nftw(path.c_str(), addBytes, 16, FTW_PHYS);
    return gTreeBytes;
}

// A connected pair of loopback TCP sockets.
bool loopbackPair(int* client, int* server) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener, 1) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return false;
    *client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool connected = ::connect(*client, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    *server = connected ? ::accept(listener, nullptr, nullptr) : -1;
    ::close(listener);
    return connected && *server >= 0;
}

// The receiver's end: splits the stream into the channel's counted messages.
void readMessages(int fd, VLPFileClient* receiver) {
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
            if (reader.readCounted(&body, &count) < 0)
                break;
            used += reader.position;
            if (count > 0 && body[0] != VLPFileMessageTypeSendSessionStart && receiver->handleMessage(body, count) < 0)
                return;
        }
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(used));
    }
}

void transferOverLoopback(benchmark::State& state, const std::string& source, int64_t bytes) {
    std::string destination = trees().root + "/to";
    for (auto _ : state) {
        state.PauseTiming();
        removeTree(destination);
        ::mkdir(destination.c_str(), 0700);
        int client = -1, server = -1;
        if (!loopbackPair(&client, &server)) {
            state.SkipWithError("no loopback connection");
            return;
        }
        state.ResumeTiming();
        auto receiver = kNew<VLPFileClient>();
        auto sender = kNew<SinkFileClient>();
        sender->useChannel(kNew<SocketSink>(client));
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
    state.SetBytesProcessed(state.iterations() * bytes);
}

// The tests' sshd in a run directory of the bench's own, for scp; stopped at the end.
struct SSHServer {
    std::string run;
    std::string port;
    std::string user;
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
        const std::string start = "SSH_PORT_BASE=" + std::to_string(26000 + ::getpid() % 500 * 4) + " timeout 120 '" +
                                  script + "' '" + run + "' >'" + run + "/start.log' 2>&1";
        if (std::system(start.c_str()) != 0) {
            why = "sshd did not start, see " + run + "/start.log";
            return;
        }
        std::map<std::string, std::string> env = readPeersEnv(run);
        port = env["SSH_PORT"];
        user = env["PEER_USER"].empty() ? "peertest" : env["PEER_USER"];
        if (port.empty())
            why = "peers.env names no SSH_PORT";
    }
    ~SSHServer() {
        if (run.empty())
            return;
        std::system(
            ("'" + std::string(testpaths::peersDirectory()) + "/stop.sh' '" + run + "' >/dev/null 2>&1").c_str());
        removeTree(run);
    }
};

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
        removeTree(destination);
        ::mkdir(destination.c_str(), 0777);
        ::chmod(destination.c_str(), 0777);
        state.ResumeTiming();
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

BENCHMARK(BM_LargeFiles_Sessions)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LargeFiles_Cp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SmallFiles_Sessions)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SmallFiles_Cp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MixedTree_Loopback)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MixedTree_Scp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MixedTree_Cp)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    registerKeFoundationClasses();
    benchmark::Initialize(&argc, argv);
    trees();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
