// The file manager's browse, create, rename, icon, delete and stats tasks against the local
// asynchronous file manager on a temporary folder: their results, events and visibility, and a
// task dropped by its owner while its job is in flight; and every task's cancel against a service
// that completes its jobs only when told.
#include "FileServiceTestSupport.h"
#include "filemanager/VLFXBrowseDirTask.h"
#include "filemanager/VLFXCreateDirTask.h"
#include "filemanager/VLFXDeleteItemsTask.h"
#include "filemanager/VLFXGetIconTask.h"
#include "filemanager/VLFXRenameTask.h"
#include "filemanager/VLFXStatsTask.h"
#include "files/VLPFileManagerAsync.h"

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KRunLoop.h"
#include "core/KThread.h"
#include "system/KFileManager.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

KSmartPtr<KString> str(const std::string& text) { return KString::stringWithUTF8String(text.c_str()); }

KSmartPtr<KArray> pathList(const std::vector<std::string>& paths) {
    auto list = KMutableArray::array();
    for (const auto& path : paths)
        list->addObject(str(path));
    return list;
}

int64_t number(KDictionary* dictionary, const char* key) {
    KSmartPtr<KObject> value = dictionary ? dictionary->objectForKey(KSTR(key)) : nullptr;
    auto* n = kQueryClass<KNumber>(value.get());
    return n ? n->longLongValue() : -999;
}

K_CLASS_STATICS(OperationLog);
class OperationLog : public KInherits<KObject, OperationLog_statics::typeNameVal> {
public:
    std::vector<std::string> lines;
    void onState(VLFXTask* task) { lines.push_back("state " + std::to_string(static_cast<int>(task->state()))); }
    void onEvent(VLFXTask*, KString* event) { lines.push_back(KString::UTF8String(event)); }
};

class VLFXOperationTasksTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = "/tmp/vlfxtasks-XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        m_root = pattern;
        m_manager = VLPFileManagerAsync::managerWithRoot(KFileManager::defaultManager());
        ASSERT_TRUE(m_manager);
        m_log = kNew<OperationLog>();
    }
    void TearDown() override {
        m_manager->cancelAll();
        nftw(m_root.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    std::string path(const std::string& name) const { return m_root + "/" + name; }
    void touch(const std::string& name) { std::ofstream(path(name)) << name; }

    // Registers the log's handlers, starts the task and waits until it has finished.
    void run(VLFXTask* task) {
        m_log->lines.clear();
        task->addStateHandler(
            kNew<KSpecificSelectorMethod<OperationLog, VLFXTask*>>(m_log.get(), &OperationLog::onState));
        task->addEventHandler(
            kNew<KSpecificSelectorMethod<OperationLog, VLFXTask*, KString*>>(m_log.get(), &OperationLog::onEvent));
        task->start();
        EXPECT_TRUE(runUntil([&] { return task->isFinished; }));
    }
    KSmartPtr<VLFXBrowseDirTask> browse(const std::string& folder) {
        auto task = kNew<VLFXBrowseDirTask>(true, m_manager.get(), KSTR("/"), str(folder));
        run(task);
        return task;
    }

    std::string m_root;
    KSmartPtr<VLPFileManagerAsync> m_manager;
    KSmartPtr<OperationLog> m_log;
};

}  // namespace

TEST_F(VLFXOperationTasksTest, BrowseGathersEveryBatchInOneListing) {
    ASSERT_EQ(::mkdir(path("many").c_str(), 0700), 0);
    std::set<std::string> expected;
    for (int i = 0; i < 2500; ++i) {
        std::string name = "many/entry " + std::to_string(i);
        touch(name);
        expected.insert("entry " + std::to_string(i));
    }
    KSmartPtr<VLFXBrowseDirTask> task = browse(path("many"));
    EXPECT_EQ(task->result, 0);
    EXPECT_FALSE(task->isVisible);
    std::set<std::string> names;
    for (uint64_t i = 0; i < task->entries->count(); ++i)
        names.insert(KString::UTF8String(kQueryClass<VLPFileDirEntry>(task->entries->objectAtIndex(i))->name));
    EXPECT_EQ(names, expected);
    EXPECT_EQ(task->entries->count(), 2500U);
    ASSERT_GE(m_log->lines.size(), 3U);
    EXPECT_EQ(m_log->lines.front(), "Browse: " + path("many"));
    EXPECT_EQ(m_log->lines[m_log->lines.size() - 2], "Browse: done, got 2500 item(s).");
    EXPECT_EQ(m_log->lines.back(), "state 0");
    EXPECT_EQ(std::string(task->name()->UTF8String()), "Browse local (many)");
}

TEST_F(VLFXOperationTasksTest, BrowseOfAnEmptyOrMissingFolder) {
    ASSERT_EQ(::mkdir(path("empty").c_str(), 0700), 0);
    KSmartPtr<VLFXBrowseDirTask> empty = browse(path("empty"));
    EXPECT_EQ(empty->result, 0);
    EXPECT_FALSE(empty->isVisible);
    EXPECT_EQ(m_log->lines[m_log->lines.size() - 2], "Browse: directory is empty");

    KSmartPtr<VLFXBrowseDirTask> missing = browse(path("missing"));
    EXPECT_NE(missing->result, 0);
    EXPECT_TRUE(missing->isVisible);
    EXPECT_EQ(missing->state(), VLFXTaskState::fail);
    EXPECT_EQ(m_log->lines[m_log->lines.size() - 2],
              std::string("Browse: open error: ") + resultDescription(missing->result));
    EXPECT_EQ(std::string(missing->progressString()->UTF8String()),
              path("missing") + ": error: " + resultDescription(missing->result));
}

TEST_F(VLFXOperationTasksTest, CreateAndRenameReportTheirPaths) {
    auto create = kNew<VLFXCreateDirTask>(true, m_manager.get(), KSTR("/"), str(path("a/b")));
    EXPECT_TRUE(create->isVisible);
    run(create);
    EXPECT_EQ(create->result, 0);
    EXPECT_EQ(m_log->lines, (std::vector<std::string>{"Create: " + path("a/b"), "state 2", "Create: done", "state 0"}));
    struct stat info {};
    EXPECT_EQ(::stat(path("a/b").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));

    touch("file");
    auto blocked = kNew<VLFXCreateDirTask>(true, m_manager.get(), KSTR("/"), str(path("file/sub")));
    run(blocked);
    EXPECT_NE(blocked->result, 0);
    EXPECT_EQ(std::string(blocked->progressString()->UTF8String()).rfind(path("file/sub") + ": error: ", 0), 0U);

    touch("a/b/old.txt");
    auto rename =
        kNew<VLFXRenameTask>(true, m_manager.get(), KSTR("/"), str(path("a/b/old.txt")), str(path("a/b/new.txt")));
    run(rename);
    EXPECT_EQ(rename->result, 0);
    EXPECT_EQ(m_log->lines.front(), "Rename: old.txt to new.txt");
    EXPECT_EQ(::access(path("a/b/new.txt").c_str(), F_OK), 0);
    EXPECT_EQ(::access(path("a/b/old.txt").c_str(), F_OK), -1);

    auto failed =
        kNew<VLFXRenameTask>(true, m_manager.get(), KSTR("/"), str(path("a/b/gone.txt")), str(path("a/b/other.txt")));
    run(failed);
    EXPECT_NE(failed->result, 0);
    EXPECT_TRUE(failed->isVisible);
    EXPECT_EQ(m_log->lines[m_log->lines.size() - 2],
              std::string("Rename: error: ") + resultDescription(failed->result));
}

TEST_F(VLFXOperationTasksTest, ALocalFileGetsItsIconAndAFailureIsOnlyAnEvent) {
    iconApplication();
    touch("doc.txt");
    auto icon = kNew<VLFXGetIconTask>(true, m_manager.get(), KSTR("\\"), str(path("doc.txt")));
    EXPECT_FALSE(icon->name());
    run(icon);
    EXPECT_EQ(icon->result, 0);
    EXPECT_GE(icon->cacheID, 0);
    ASSERT_TRUE(icon->iconData);
    EXPECT_GT(icon->iconData->length(), 0u);
    EXPECT_FALSE(icon->isVisible);
    EXPECT_EQ(m_log->lines.size(), 1U);  // its state, no event

    // Without a path there is no picture: the task keeps none and says so in an event.
    auto failed = kNew<VLFXGetIconTask>(true, m_manager.get(), KSTR("\\"), nullptr);
    run(failed);
    EXPECT_EQ(failed->cacheID, -1);
    EXPECT_FALSE(failed->iconData);
    EXPECT_FALSE(failed->isVisible);
    ASSERT_EQ(m_log->lines.size(), 2U);
    EXPECT_EQ(m_log->lines[0], std::string("Failed to fetch icon. (): ") + resultDescription(failed->result));
}

TEST_F(VLFXOperationTasksTest, CancelsAndADroppedTaskWithAJobInFlight) {
    ASSERT_EQ(::mkdir(path("dir").c_str(), 0700), 0);
    auto task = kNew<VLFXBrowseDirTask>(true, m_manager.get(), KSTR("/"), str(path("dir")));
    task->addStateHandler(kNew<KSpecificSelectorMethod<OperationLog, VLFXTask*>>(m_log.get(), &OperationLog::onState));
    task->addEventHandler(
        kNew<KSpecificSelectorMethod<OperationLog, VLFXTask*, KString*>>(m_log.get(), &OperationLog::onEvent));
    task->start();
    m_log->lines.clear();
    task->cancel(false);
    EXPECT_EQ(task->result, KResultCancelled);
    EXPECT_EQ(m_log->lines, (std::vector<std::string>{"state 1", "Browse: canceled."}));
    EXPECT_STREQ(task->progressString()->UTF8String(), "Canceled");

    // The owner drops its tasks while their jobs run: the completions find them alive and say
    // nothing more to anyone.
    for (int i = 0; i < 20; ++i) {
        auto dropped = kNew<VLFXBrowseDirTask>(true, m_manager.get(), KSTR("/"), str(path("dir")));
        dropped->start();
        if (i % 2)
            dropped->cancel(true);
    }
    auto last = kNew<VLFXCreateDirTask>(true, m_manager.get(), KSTR("/"), str(path("after")));
    run(last);
    EXPECT_EQ(last->result, 0);
    KRunLoop::mainRunLoop()->runForTimeInterval(0.3);
}

TEST_F(VLFXOperationTasksTest, DeleteGoesOnPastAFailedItem) {
    ASSERT_EQ(::mkdir(path("tree").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(path("tree/inner").c_str(), 0700), 0);
    touch("tree/inner/f");
    touch("one");
    auto task = kNew<VLFXDeleteItemsTask>(true, m_manager.get(), KSTR("/"),
                                          pathList({path("one"), path("missing"), path("tree")}));
    EXPECT_EQ(std::string(task->name()->UTF8String()), "Delete local (3 items)");
    EXPECT_STREQ(task->progressString()->UTF8String(), "Running (3 remaining)");
    EXPECT_FLOAT_EQ(task->progress(), 1.0F);
    run(task);
    EXPECT_NE(task->result, 0);
    EXPECT_EQ(task->state(), VLFXTaskState::fail);
    EXPECT_TRUE(task->isVisible);
    EXPECT_EQ(::access(path("one").c_str(), F_OK), -1);
    EXPECT_EQ(::access(path("tree").c_str(), F_OK), -1);
    std::vector<std::string> events;
    for (const auto& line : m_log->lines)
        if (line.rfind("state ", 0) != 0)
            events.push_back(line);
    EXPECT_EQ(events,
              (std::vector<std::string>{"Deleting 3 items:", "Delete: " + path("one"), "Delete: " + path("missing"),
                                        "Delete: " + path("tree"),
                                        "Delete (" + path("missing") + "): error: " + resultDescription(task->result),
                                        "Delete: done"}));
    EXPECT_EQ(m_log->lines.back(), "state 1");

    auto single = kNew<VLFXDeleteItemsTask>(true, m_manager.get(), KSTR("/"), pathList({path("gone-too")}));
    EXPECT_STREQ(single->progressString()->UTF8String(), "Running");
    EXPECT_EQ(std::string(single->name()->UTF8String()), "Delete local (gone-too)");
}

TEST_F(VLFXOperationTasksTest, StatsCountEachPathAndLeaveTheListWhenAllSucceeded) {
    ASSERT_EQ(::mkdir(path("tree").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(path("tree/inner").c_str(), 0700), 0);
    std::ofstream(path("tree/inner/f")) << "12345";
    std::ofstream(path("tree/g")) << "abc";
    ASSERT_EQ(::symlink("g", path("tree/link").c_str()), 0);
    auto task = kNew<VLFXStatsTask>(true, m_manager.get(), KSTR("/"), pathList({path("tree")}));
    run(task);
    EXPECT_EQ(task->result, 0);
    EXPECT_FALSE(task->isVisible);
    KSmartPtr<KObject> object = task->stats->objectForKey(str(path("tree")));
    auto* entry = kQueryClass<KDictionary>(object.get());
    ASSERT_TRUE(entry);
    EXPECT_EQ(number(entry, "status"), 0);
    EXPECT_EQ(number(entry, "files"), 2);
    EXPECT_EQ(number(entry, "folders"), 2);
    EXPECT_EQ(number(entry, "symlinks"), 1);
    EXPECT_EQ(number(entry, "bytes"), 8);
    EXPECT_FALSE(entry->objectForKey(KSTR("isRunning")));
    EXPECT_EQ(m_log->lines.front(), "Stats: " + path("tree"));
    bool counted = false;
    for (const auto& line : m_log->lines)
        counted |= line == "Stats: " + path("tree") + ": files: 2, folders: 2; total bytes: 8.";
    EXPECT_TRUE(counted);
    EXPECT_EQ(m_log->lines[m_log->lines.size() - 2], "Stats: done");

    auto failing = kNew<VLFXStatsTask>(true, m_manager.get(), KSTR("/"), pathList({path("tree"), path("nope")}));
    run(failing);
    EXPECT_NE(failing->result, 0);
    EXPECT_TRUE(failing->isVisible);
    KSmartPtr<KObject> failed = failing->stats->objectForKey(str(path("nope")));
    auto* failedEntry = kQueryClass<KDictionary>(failed.get());
    ASSERT_TRUE(failedEntry);
    EXPECT_EQ(number(failedEntry, "status"), failing->result);
    EXPECT_FALSE(failedEntry->objectForKey(KSTR("files")));
    EXPECT_EQ(m_log->lines.front(), "Stats: 2 items");

    auto cancelled = kNew<VLFXStatsTask>(true, m_manager.get(), KSTR("/"), pathList({path("tree")}));
    cancelled->addStateHandler(
        kNew<KSpecificSelectorMethod<OperationLog, VLFXTask*>>(m_log.get(), &OperationLog::onState));
    cancelled->addEventHandler(
        kNew<KSpecificSelectorMethod<OperationLog, VLFXTask*, KString*>>(m_log.get(), &OperationLog::onEvent));
    cancelled->start();
    m_log->lines.clear();
    cancelled->cancel(false);
    EXPECT_EQ(cancelled->result, KResultCancelled);
    EXPECT_FALSE(cancelled->isVisible);
    EXPECT_EQ(m_log->lines, (std::vector<std::string>{"state 1", "Stats: canceled."}));
    KRunLoop::mainRunLoop()->runForTimeInterval(0.3);
    EXPECT_EQ(m_log->lines.size(), 2U);
}

namespace {

// A file job that only waits: the held service below reports it when the test says so.
K_CLASS_STATICS(HeldFileJob);
template <class Kind>
class HeldFileJob : public KInheritsImplementsN<KObject, HeldFileJob_statics::typeNameVal, Kind> {
public:
    void start() override {}
};

// A file service whose jobs complete, as succeeded, only at completeAll: also the ones cancelled
// before, as a completion already on its way when the cancel came would.
K_CLASS_STATICS(HeldFileService);
class HeldFileService : public KInheritsImplementsN<KObject, HeldFileService_statics::typeNameVal, MVLPFileAsync> {
public:
    KSmartPtr<MVLPFileJobOpen> open(KString*, uint8_t, uint8_t) override {
        return held<MVLPFileJobOpen>(int32_t(1), int64_t(0));
    }
    KSmartPtr<MVLPFileJobRead> read(int32_t, uint64_t, void*, uint32_t) override {
        return held<MVLPFileJobRead>(uint64_t(0));
    }
    KSmartPtr<MVLPFileJobWrite> write(int32_t, uint64_t, const void*, uint64_t) override {
        return held<MVLPFileJobWrite>(uint64_t(0));
    }
    KSmartPtr<MVLPFileJobWithResult> close(int32_t) override { return done(); }
    KSmartPtr<MVLPFileJobOpenDir> openDir(KString*) override { return held<MVLPFileJobOpenDir>(int32_t(7)); }
    KSmartPtr<MVLPFileJobReadDir> readDir(int32_t, uint32_t) override {
        return held<MVLPFileJobReadDir>(static_cast<KArray*>(nullptr));
    }
    KSmartPtr<MVLPFileJobWithResult> closeDir(int32_t) override { return done(); }
    KSmartPtr<MVLPFileJobWithResult> createDir(KString*, bool) override { return done(); }
    KSmartPtr<MVLPFileJobWithResult> deleteItem(KString*) override { return done(); }
    KSmartPtr<MVLPFileJobWithResult> move(KString*, KString*) override { return done(); }
    KSmartPtr<MVLPFileJobPathStats> pathStats(KString*) override {
        return held<MVLPFileJobPathStats>(static_cast<KString*>(nullptr), VLPFTStats{});
    }
    KSmartPtr<MVLPFileJobGetIcon> getIcon(KString*) override {
        return held<MVLPFileJobGetIcon>(int32_t(3), static_cast<KData*>(nullptr), static_cast<KString*>(nullptr));
    }
    void cancel(MVLPFileJob*) override { ++cancels; }

    void completeAll() {
        std::vector<std::function<void()>> pending;
        pending.swap(m_completions);
        for (const auto& complete : pending)
            complete();
    }
    size_t made = 0;
    size_t cancels = 0;

private:
    KSmartPtr<MVLPFileJobWithResult> done() { return held<MVLPFileJobWithResult>(static_cast<KString*>(nullptr)); }
    template <class Kind, class... Values>
    KSmartPtr<Kind> held(Values... values) {
        KSmartPtr<Kind> job(kNew<HeldFileJob<Kind>>().get());
        ++made;
        m_completions.push_back(
            [job, values...] { VLPFileJobPostCompletion(job->completionSelectors, job.get(), KResultOK, values...); });
        return job;
    }

    std::vector<std::function<void()>> m_completions;
};

}  // namespace

// Every task's cancel: a cancel that reports ends the task at once with one state change and its
// event, cancels every job with the service, and says nothing more when the cancelled jobs'
// completions still arrive; a quiet one leaves the task unfinished and silent whatever arrives
// afterwards, also a task of one job a path, which must not count its cancelled jobs' completions
// as done.
TEST_F(VLFXOperationTasksTest, EveryTaskCancelsOnceAndIgnoresItsLateCompletions) {
    struct Case {
        const char* name;
        std::function<KSmartPtr<VLFXTask>(MVLPFileAsync*)> make;
        std::vector<std::string> reported;  // after cancel(false)
        bool visibleAfter;
    };
    KSmartPtr<KString> a = KSTR("/r/a");
    KSmartPtr<KString> b = KSTR("/r/b");
    const Case cases[] = {
        {"browse",
         [&](MVLPFileAsync* s) { return kNew<VLFXBrowseDirTask>(true, s, KSTR("/"), a); },
         {"state 1", "Browse: canceled."},
         false},
        {"create",
         [&](MVLPFileAsync* s) { return kNew<VLFXCreateDirTask>(false, s, KSTR("/"), a); },
         {"state 1", "Create: canceled."},
         true},
        {"rename",
         [&](MVLPFileAsync* s) { return kNew<VLFXRenameTask>(true, s, KSTR("/"), a, b); },
         {"state 1", "Rename: canceled"},
         true},
        {"icon", [&](MVLPFileAsync* s) { return kNew<VLFXGetIconTask>(false, s, KSTR("\\"), a); }, {}, false},
        {"delete",
         [&](MVLPFileAsync* s) {
             return kNew<VLFXDeleteItemsTask>(true, s, KSTR("/"), pathList({"/r/a", "/r/b"}));
         },
         {"state 1", "Delete: canceled"},
         true},
        {"stats",
         [&](MVLPFileAsync* s) {
             return kNew<VLFXStatsTask>(false, s, KSTR("/"), pathList({"/r/a", "/r/b"}));
         },
         {"state 1", "Stats: canceled."},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool quiet : {false, true}) {
            auto service = kNew<HeldFileService>();
            KSmartPtr<VLFXTask> task = c.make(service.get());
            task->addStateHandler(
                kNew<KSpecificSelectorMethod<OperationLog, VLFXTask*>>(m_log.get(), &OperationLog::onState));
            task->addEventHandler(
                kNew<KSpecificSelectorMethod<OperationLog, VLFXTask*, KString*>>(m_log.get(), &OperationLog::onEvent));
            task->start();
            ASSERT_GT(service->made, 0u);
            m_log->lines.clear();
            task->cancel(quiet);
            EXPECT_EQ(service->cancels, service->made);
            if (quiet) {
                EXPECT_FALSE(task->isFinished);
                EXPECT_TRUE(m_log->lines.empty());
            } else {
                EXPECT_TRUE(task->isFinished);
                EXPECT_EQ(task->result, KResultCancelled);
                EXPECT_EQ(m_log->lines, c.reported);
                EXPECT_EQ(task->isVisible, c.visibleAfter);
                task->cancel(false);  // a second cancel of a finished task says nothing
            }
            std::vector<std::string> atCancel = m_log->lines;
            service->completeAll();
            for (int i = 0; i < 5; ++i)
                KRunLoop::mainRunLoop()->runForTimeInterval(0.01);
            EXPECT_EQ(task->isFinished, !quiet);
            EXPECT_EQ(m_log->lines, atCancel);
            EXPECT_EQ(service->made, service->cancels) << "a late completion started another job";
        }
    }
}
