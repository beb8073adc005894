// Whole-tree transfers of the VUNE file client beside cp over the same files, in the same run:
// a send session's stream fed straight into a receive session of a second client (no network,
// so the figure is the file engine's own: walking, reading, framing, checking, writing), and
// `cp -r` of the same tree. Two shapes: 256 MiB in four large files, and 5,000 small files.
#include "VLPFileClient.h"

#include "KeFoundationRegistry.h"
#include "core/KRunLoop.h"
#include "core/KThread.h"

#include <benchmark/benchmark.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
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

BENCHMARK(BM_LargeFiles_Sessions)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LargeFiles_Cp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SmallFiles_Sessions)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SmallFiles_Cp)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    registerKeFoundationClasses();
    benchmark::Initialize(&argc, argv);
    trees();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
