// The file manager's folder tasks on the local file service at two sizes each, beside the
// system's own tools over the same tree in the same run: listing a folder of 25,000 and 50,000
// entries (beside `ls -f`), the statistics of a tree of 50,000 and 100,000 files (beside
// `du -s`), and deleting such a tree (beside `rm -rf`). What each grows by from one size to the
// other is the figure: it should be the count's factor, as the tools' is.
#include "filemanager/VLFXBrowseDirTask.h"
#include "filemanager/VLFXDeleteItemsTask.h"
#include "filemanager/VLFXStatsTask.h"
#include "files/VLPFileManagerAsync.h"

#include "KeFoundationRegistry.h"
#include "core/KArray.h"
#include "core/KRunLoop.h"
#include "core/KString.h"
#include "core/KThread.h"
#include "system/KFileManager.h"

#include <benchmark/benchmark.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>

namespace {

// remove() deletes files as well as empty folders. Its non-zero result on failure makes nftw stop
// the walk.
int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }
// FTW_DEPTH visits the contents before their folder, which must be empty to be removed. FTW_PHYS
// deletes links themselves instead of following them. A path that does not exist just makes nftw
// fail, which makeTree relies on the first time.
void removeTree(const std::string& path) { nftw(path.c_str(), removeEntry, 64, FTW_DEPTH | FTW_PHYS); }

// The folder is made on first use and kept for the process; main removes it after the last
// benchmark.
std::string& root() {
    static std::string made;
    if (made.empty()) {
        std::string pattern = "/tmp/vlfxtasksbench-XXXXXX";
        if (!mkdtemp(&pattern[0]))
            std::abort();
        made = pattern;
    }
    return made;
}

// `count` small files in folders of 1,000 (one folder when `flat`), made anew at `path`.
void makeTree(const std::string& path, int count, bool flat) {
    // Removing the old tree matters when the size changes: files left over from another count
    // would be listed and counted too.
    removeTree(path);
    ::mkdir(path.c_str(), 0700);
    for (int i = 0; i < count; ++i) {
        const std::string folder = flat ? path : path + "/d" + std::to_string(i / 1000);
        // A folder is made when its first file comes up. File 2500 goes to d2, which was made at
        // file 2000; 50,000 files fill 50 folders.
        if (!flat && i % 1000 == 0)
            ::mkdir(folder.c_str(), 0700);
        const std::string file = folder + "/file " + std::to_string(i);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            // Sizes run from 0 to 199 bytes and start over: file 199 has 199 bytes and file 200
            // none. Writing nothing returns 0, so an empty file does not abort.
            const std::string content(static_cast<size_t>(i % 200), 'x');
            if (::write(fd, content.data(), content.size()) < 0)
                std::abort();
            ::close(fd);
        }
    }
}

// Returned by reference so that main can drop the shared manager itself, before static objects are
// destroyed.
KSmartPtr<VLPFileManagerAsync>& manager() {
    static KSmartPtr<VLPFileManagerAsync> shared = VLPFileManagerAsync::managerWithRoot(KFileManager::defaultManager());
    return shared;
}

KSmartPtr<KArray> onePath(const std::string& path) {
    auto list = KMutableArray::array();
    list->addObject(KString::stringWithUTF8String(path.c_str()));
    return list;
}

// Looks at isFinished between slices of 0.5 ms of the main run loop, so a measured time can
// overshoot by about one slice.
bool finish(VLFXTask* task) {
    task->start();
    while (!task->isFinished)
        KRunLoop::mainRunLoop()->runForTimeInterval(0.0005);
    return task->result == 0;
}

// std::system goes through a shell, so the tools' figures include starting a shell and the tool.
// That share weighs less the larger the tree.
void runTool(benchmark::State& state, const std::string& command) {
    if (std::system((command + " >/dev/null").c_str()) != 0)
        state.SkipWithError(("failed: " + command).c_str());
}

void BM_List_Task(benchmark::State& state) {
    const std::string folder = root() + "/list";
    makeTree(folder, static_cast<int>(state.range(0)), true);
    for (auto _ : state) {
        auto task =
            kNew<VLFXBrowseDirTask>(true, manager().get(), KSTR("/"), KString::stringWithUTF8String(folder.c_str()));
        // The number of entries must match exactly: 25,000 files have to give 25,000 entries,
        // without "." and "..".
        if (!finish(task) || task->entries->count() != static_cast<uint64_t>(state.range(0)))
            state.SkipWithError("the listing failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_List_Ls(benchmark::State& state) {
    const std::string folder = root() + "/list";
    makeTree(folder, static_cast<int>(state.range(0)), true);
    for (auto _ : state)
        runTool(state, "ls -f '" + folder + "'");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Stats_Task(benchmark::State& state) {
    const std::string tree = root() + "/stats";
    makeTree(tree, static_cast<int>(state.range(0)), false);
    // Taking statistics leaves the tree as it is, so one tree made before the loop serves the
    // whole run.
    for (auto _ : state) {
        auto task = kNew<VLFXStatsTask>(true, manager().get(), KSTR("/"), onePath(tree));
        if (!finish(task))
            state.SkipWithError("the statistics failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Stats_Du(benchmark::State& state) {
    const std::string tree = root() + "/stats";
    makeTree(tree, static_cast<int>(state.range(0)), false);
    for (auto _ : state)
        runTool(state, "du -s '" + tree + "'");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Delete_Task(benchmark::State& state) {
    const std::string tree = root() + "/delete";
    for (auto _ : state) {
        // A deletion uses its tree up, so a new one is made per iteration with the clock stopped.
        state.PauseTiming();
        makeTree(tree, static_cast<int>(state.range(0)), false);
        state.ResumeTiming();
        auto task = kNew<VLFXDeleteItemsTask>(true, manager().get(), KSTR("/"), onePath(tree));
        // The result code alone is not enough here: the tree's top folder must be gone from disk
        // as well.
        if (!finish(task) || ::access(tree.c_str(), F_OK) == 0)
            state.SkipWithError("the deletion failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Delete_Rm(benchmark::State& state) {
    const std::string tree = root() + "/delete";
    for (auto _ : state) {
        state.PauseTiming();
        makeTree(tree, static_cast<int>(state.range(0)), false);
        state.ResumeTiming();
        runTool(state, "rm -rf '" + tree + "'");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

// The second size is twice the first, so a time that grows with the count should roughly double.
BENCHMARK(BM_List_Task)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_List_Ls)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Stats_Task)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Stats_Du)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
// The iterations are fixed because rebuilding the tree is costly but untimed. Left to itself, the
// library would choose a number from the timed part alone.
BENCHMARK(BM_Delete_Task)->Arg(50000)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Delete_Rm)->Arg(50000)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    registerKeFoundationClasses();
    benchmark::RunSpecifiedBenchmarks();
    // Running work is cancelled before the manager is released, and the folder goes last, when
    // nothing should be using it any more.
    manager()->cancelAll();
    manager() = nullptr;
    removeTree(root());
    return 0;
}
