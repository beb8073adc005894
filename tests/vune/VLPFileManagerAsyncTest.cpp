// The local asynchronous file manager against a temporary folder, completions received on the
// main run loop as the file manager's tasks receive them.
#include "files/VLPFileManagerAsync.h"
#include "FileServiceTestSupport.h"
#include "files/VLPFTUtils.h"

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KRunLoop.h"
#include "core/KThread.h"
#include "system/KFileManager.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

KSmartPtr<KString> str(const std::string& text) { return KString::stringWithUTF8String(text.c_str()); }

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Waits on the main run loop for a condition, bounded generously for loaded machines.
struct Completion {
    explicit Completion(std::string kindName = "", KResult code = 0, int64_t first = 0, int64_t other = 0)
        : kind(std::move(kindName)), result(code), value(first), second(other) {}
    std::string kind;
    KResult result;
    int64_t value;
    int64_t second;
    KSmartPtr<KArray> entries;
    KSmartPtr<KString> text;
    KSmartPtr<KData> image;
    VLPFTStats stats;
};

K_CLASS_STATICS(Receiver);
// Records every completion in arrival order; it is only called on the main thread.
class Receiver : public KInherits<KObject, Receiver_statics::typeNameVal> {
public:
    std::vector<Completion> completions;
    std::vector<VLPFTStats> progress;

    void onOpen(MVLPFileJobOpen*, KResult result, int32_t handle, int64_t size) {
        add(Completion("open", result, handle, size));
    }
    void onRead(MVLPFileJobRead*, KResult result, uint64_t count) { add(Completion("read", result, int64_t(count))); }
    void onWrite(MVLPFileJobWrite*, KResult result, uint64_t count) {
        add(Completion("write", result, int64_t(count)));
    }
    void onOpenDir(MVLPFileJobOpenDir*, KResult result, int32_t handle) { add(Completion("openDir", result, handle)); }
    void onReadDir(MVLPFileJobReadDir*, KResult result, KArray* entries) {
        Completion c("readDir", result);
        c.entries = entries;
        add(c);
    }
    void onResult(MVLPFileJobWithResult*, KResult result, KString* text) {
        Completion c("result", result);
        c.text = text;
        add(c);
    }
    void onSecond(MVLPFileJobWithResult*, KResult result, KString* text) {
        Completion c("second", result);
        c.text = text;
        add(c);
    }
    void onStats(MVLPFileJobPathStats*, KResult result, KString* lastPath, VLPFTStats stats) {
        Completion c("stats", result);
        c.text = lastPath;
        c.stats = stats;
        add(c);
    }
    void onProgress(MVLPFileJobPathStats*, VLPFTStats stats) { progress.push_back(stats); }
    void onIcon(MVLPFileJobGetIcon*, KResult result, int32_t iconId, KData* image, KString* path) {
        Completion c("icon", result, iconId);
        c.text = path;
        c.image = image;
        add(c);
    }

private:
    void add(Completion completion) { completions.push_back(std::move(completion)); }
};

class VLPFileManagerAsyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = "/tmp/vlpfiles-XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        m_root = pattern;
        m_manager = VLPFileManagerAsync::managerWithRoot(KFileManager::defaultManager());
        ASSERT_TRUE(m_manager);
        m_receiver = kNew<Receiver>();
    }
    void TearDown() override {
        m_manager->cancelAll();
        nftw(m_root.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }

    std::string path(const std::string& name) const { return m_root + "/" + name; }

    // Starts the job with the receiver's method and waits for its one completion.
    template <class Job, class Method>
    Completion run(const KSmartPtr<Job>& job, Method method) {
        size_t before = m_receiver->completions.size();
        job->completionSelectors.push_back(kSelector(m_receiver.get(), method));
        job->start();
        EXPECT_TRUE(runUntil([&] { return m_receiver->completions.size() > before; }));
        return m_receiver->completions.size() > before ? m_receiver->completions.back() : Completion("none", 1);
    }

    Completion open(const std::string& name, uint8_t access, uint8_t disposition) {
        return run(m_manager->open(str(path(name)), access, disposition), &Receiver::onOpen);
    }

    std::string m_root;
    KSmartPtr<VLPFileManagerAsync> m_manager;
    KSmartPtr<Receiver> m_receiver;
};

TEST_F(VLPFileManagerAsyncTest, WritesAndReadsAtTheOffsetsTheyName) {
    Completion opened = open("data.bin", MVLPFileAsync::AccessWrite, 1);
    ASSERT_EQ(opened.result, 0);
    int32_t handle = static_cast<int32_t>(opened.value);
    EXPECT_GE(handle, 1);
    // Out of order: the second block first.
    const char second[] = "world";
    const char first[] = "hello ";
    EXPECT_EQ(run(m_manager->write(handle, 6, second, 5), &Receiver::onWrite).value, 5);
    EXPECT_EQ(run(m_manager->write(handle, 0, first, 6), &Receiver::onWrite).value, 6);
    EXPECT_EQ(run(m_manager->close(handle), &Receiver::onResult).result, 0);
    EXPECT_EQ(readFile(path("data.bin")), "hello world");

    Completion reading = open("data.bin", MVLPFileAsync::AccessRead, 0);
    ASSERT_EQ(reading.result, 0);
    EXPECT_EQ(reading.second, 11);
    handle = static_cast<int32_t>(reading.value);
    char buffer[16] = {};
    Completion read = run(m_manager->read(handle, 6, buffer, 5), &Receiver::onRead);
    EXPECT_EQ(read.result, 0);
    EXPECT_EQ(std::string(buffer, 5), "world");
    read = run(m_manager->read(handle, 0, buffer, 5), &Receiver::onRead);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    EXPECT_EQ(run(m_manager->read(handle, 11, buffer, 5), &Receiver::onRead).result, KResultEndOfStream);
    EXPECT_EQ(run(m_manager->close(handle), &Receiver::onResult).result, 0);
    // The handle is gone with its close.
    EXPECT_EQ(run(m_manager->close(handle), &Receiver::onResult).result, KResultBadDescriptor);
}

TEST_F(VLPFileManagerAsyncTest, OpenFollowsTheDispositionRules) {
    writeFile(path("existing"), "keep me");
    struct Case {
        const char* name;
        uint8_t access;
        uint8_t disposition;
        KResult expected;
    } cases[] = {
        {"existing", MVLPFileAsync::AccessWrite, 0, KResultFileExists},
        {"missing0", MVLPFileAsync::AccessWrite, 0, KResultOK},
        {"missing2", MVLPFileAsync::AccessWrite, 2, KResultFileNoSuchFile},
        {"missing4", MVLPFileAsync::AccessWrite, 4, KResultFileNoSuchFile},
        {"missing1", MVLPFileAsync::AccessWrite, 1, KResultOK},
        {"missing3", MVLPFileAsync::AccessWrite, 3, KResultOK},
        {"missingR", MVLPFileAsync::AccessRead, 0, KResultFileNoSuchFile},
        {"existing", 3, 1, KResultInvalidArguments},
        {"existing", MVLPFileAsync::AccessWrite, 5, KResultInvalidArguments},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " disposition " + std::to_string(c.disposition));
        Completion opened = open(c.name, c.access, c.disposition);
        EXPECT_EQ(opened.result, c.expected);
        if (opened.result == 0)
            run(m_manager->close(static_cast<int32_t>(opened.value)), &Receiver::onResult);
        else
            EXPECT_EQ(opened.value, 0);
    }
    EXPECT_EQ(readFile(path("existing")), "keep me");
}

TEST_F(VLPFileManagerAsyncTest, ReadsADirectoryInPortionsThenEnds) {
    for (int i = 0; i < 5; ++i)
        writeFile(path("f" + std::to_string(i)), std::string(i, 'x'));
    Completion opened = run(m_manager->openDir(str(m_root)), &Receiver::onOpenDir);
    ASSERT_EQ(opened.result, 0);
    auto handle = static_cast<int32_t>(opened.value);
    Completion none = run(m_manager->readDir(handle, 0), &Receiver::onReadDir);
    EXPECT_EQ(none.result, KResultEndOfStream);
    ASSERT_TRUE(none.entries);
    EXPECT_EQ(none.entries->count(), 0u);

    Completion firstPart = run(m_manager->readDir(handle, 3), &Receiver::onReadDir);
    EXPECT_EQ(firstPart.result, 0);
    ASSERT_TRUE(firstPart.entries);
    EXPECT_EQ(firstPart.entries->count(), 3u);
    Completion rest = run(m_manager->readDir(handle, 3), &Receiver::onReadDir);
    EXPECT_EQ(rest.result, 0);
    ASSERT_TRUE(rest.entries);
    EXPECT_EQ(rest.entries->count(), 2u);
    Completion end = run(m_manager->readDir(handle, 3), &Receiver::onReadDir);
    EXPECT_EQ(end.result, KResultEndOfStream);
    EXPECT_EQ(end.entries->count(), 0u);

    // Every entry a regular file with its size.
    KSmartPtr<KObject> object = firstPart.entries->objectAtIndex(0);
    auto* entry = kQueryClass<VLPFileDirEntry>(object);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->type, VLPFileDirEntry::TypeRegular);
    EXPECT_EQ(entry->size, static_cast<int64_t>(std::string(KString::UTF8String(entry->name)).substr(1)[0] - '0'));

    // A directory handle is no file, a file handle no directory.
    char buffer[4];
    EXPECT_EQ(run(m_manager->read(handle, 0, buffer, 4), &Receiver::onRead).result, KResultBadDescriptor);
    EXPECT_EQ(run(m_manager->close(handle), &Receiver::onResult).result, KResultBadDescriptor);
    EXPECT_EQ(run(m_manager->closeDir(handle), &Receiver::onResult).result, 0);
    EXPECT_EQ(run(m_manager->readDir(handle, 3), &Receiver::onReadDir).result, KResultBadDescriptor);
    EXPECT_EQ(run(m_manager->close(4711), &Receiver::onResult).result, KResultBadDescriptor);
}

TEST_F(VLPFileManagerAsyncTest, NamesBeginningWithADotAreListedAsHidden) {
    writeFile(path(".profile"), "x");
    writeFile(path("notes.txt"), "x");
    writeFile(path("a.b"), "x");
    ASSERT_EQ(::mkdir(path(".cache").c_str(), 0700), 0);
    Completion opened = run(m_manager->openDir(str(m_root)), &Receiver::onOpenDir);
    ASSERT_EQ(opened.result, 0);
    Completion listed = run(m_manager->readDir(static_cast<int32_t>(opened.value), 10), &Receiver::onReadDir);
    ASSERT_EQ(listed.result, 0);
    std::map<std::string, bool> hidden;
    for (uint64_t i = 0; i < listed.entries->count(); ++i) {
        KSmartPtr<KObject> object = listed.entries->objectAtIndex(i);
        auto* entry = kQueryClass<VLPFileDirEntry>(object);
        hidden[KString::UTF8String(entry->name)] = entry->hidden;
    }
    EXPECT_EQ(hidden, (std::map<std::string, bool>{
                          {".cache", true}, {".profile", true}, {"a.b", false}, {"notes.txt", false}}));
    run(m_manager->closeDir(static_cast<int32_t>(opened.value)), &Receiver::onResult);
}

TEST_F(VLPFileManagerAsyncTest, ListsLinksWithTheirTargetsType) {
    ASSERT_EQ(::mkdir(path("dir").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(path("dir/sub").c_str(), 0700), 0);
    ASSERT_EQ(::symlink("sub", path("dir/good").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", path("dir/dangling").c_str()), 0);
    Completion opened = run(m_manager->openDir(str(path("dir"))), &Receiver::onOpenDir);
    ASSERT_EQ(opened.result, 0);
    Completion listed = run(m_manager->readDir(static_cast<int32_t>(opened.value), 10), &Receiver::onReadDir);
    ASSERT_EQ(listed.result, 0);
    ASSERT_EQ(listed.entries->count(), 3u);
    int seen = 0;
    for (uint64_t i = 0; i < listed.entries->count(); ++i) {
        KSmartPtr<KObject> object = listed.entries->objectAtIndex(i);
        auto* entry = kQueryClass<VLPFileDirEntry>(object);
        std::string name = KString::UTF8String(entry->name);
        if (name == "good") {
            EXPECT_EQ(entry->type, VLPFileDirEntry::TypeSymbolicLink);
            EXPECT_TRUE(entry->isSymbolicLink);
            EXPECT_EQ(entry->linkTargetType, VLPFileDirEntry::TypeDirectory);
            ++seen;
        } else if (name == "dangling") {
            EXPECT_EQ(entry->type, VLPFileDirEntry::TypeSymbolicLink);
            EXPECT_FALSE(entry->isSymbolicLink);
            EXPECT_EQ(entry->linkTargetType, 0);
            ++seen;
        } else {
            EXPECT_EQ(entry->type, VLPFileDirEntry::TypeDirectory);
            EXPECT_FALSE(entry->isSymbolicLink);
        }
    }
    EXPECT_EQ(seen, 2);
}

TEST_F(VLPFileManagerAsyncTest, CreatesMovesAndDeletesGivingThePath) {
    std::string nested = path("a/b/c");
    Completion created = run(m_manager->createDir(str(nested), true), &Receiver::onResult);
    EXPECT_EQ(created.result, 0);
    EXPECT_EQ(KString::UTF8String(created.text), nested);
    writeFile(nested + "/file", "x");
    Completion moved = run(m_manager->move(str(path("a")), str(path("z"))), &Receiver::onResult);
    EXPECT_EQ(moved.result, 0);
    EXPECT_EQ(readFile(path("z/b/c/file")), "x");
    EXPECT_EQ(run(m_manager->deleteItem(str(path("z"))), &Receiver::onResult).result, 0);
    EXPECT_NE(::access(path("z").c_str(), F_OK), 0);
    EXPECT_EQ(run(m_manager->deleteItem(str(path("z"))), &Receiver::onResult).result, KResultFileNoSuchFile);
}

TEST_F(VLPFileManagerAsyncTest, CountsATreeAndReportsProgressAtOnce) {
    ASSERT_EQ(::mkdir(path("t").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(path("t/empty").c_str(), 0700), 0);
    writeFile(path("t/ten"), "0123456789");
    writeFile(path("t/empty/../three"), "abc");
    ASSERT_EQ(::symlink("/", path("t/root-link").c_str()), 0);
    auto job = m_manager->pathStats(str(path("t")));
    job->progressSelectors.push_back(kSelector(m_receiver.get(), &Receiver::onProgress));
    Completion done = run(job, &Receiver::onStats);
    EXPECT_EQ(done.result, 0);
    EXPECT_EQ(done.stats.files, 2);
    EXPECT_EQ(done.stats.folders, 2);
    EXPECT_EQ(done.stats.symlinks, 1);
    EXPECT_EQ(done.stats.bytes, 13);
    ASSERT_TRUE(runUntil([&] { return !m_receiver->progress.empty(); }));
    EXPECT_EQ(m_receiver->progress.front().files, 1);

    Completion missing = run(m_manager->pathStats(str(path("nothing"))), &Receiver::onStats);
    EXPECT_EQ(missing.result, KResultFail);
    EXPECT_EQ(missing.stats.files + missing.stats.folders + missing.stats.symlinks, 0);
}

TEST_F(VLPFileManagerAsyncTest, DeliversToEverySelectorInOrderAndNeverForACancelledJob) {
    auto cancelled = m_manager->createDir(str(path("never")), false);
    cancelled->completionSelectors.push_back(kSelector(m_receiver.get(), &Receiver::onResult));
    m_manager->cancel(cancelled);
    cancelled->start();

    auto job = m_manager->createDir(str(path("twice")), false);
    job->completionSelectors.push_back(kSelector(m_receiver.get(), &Receiver::onResult));
    job->completionSelectors.push_back(kSelector(m_receiver.get(), &Receiver::onSecond));
    job->start();
    ASSERT_TRUE(runUntil([&] { return m_receiver->completions.size() >= 2; }));
    // Jobs run in start order: the cancelled one would have come first.
    ASSERT_EQ(m_receiver->completions.size(), 2u);
    EXPECT_EQ(m_receiver->completions[0].kind, "result");
    EXPECT_EQ(m_receiver->completions[1].kind, "second");
    EXPECT_EQ(KString::UTF8String(m_receiver->completions[1].text), path("twice"));
    EXPECT_NE(::access(path("never").c_str(), F_OK), 0);

    m_manager->cancel(nullptr);  // logged, nothing else
    // A job without selectors runs and ends silently.
    m_manager->createDir(str(path("silent")), false)->start();
    run(m_manager->createDir(str(path("after")), false), &Receiver::onResult);
    EXPECT_EQ(::access(path("silent").c_str(), F_OK), 0);
}

TEST_F(VLPFileManagerAsyncTest, GivesFilesAndFoldersTheDesktopsIconAtThePanesSize) {
    iconApplication();
    writeFile(path("one.txt"), "hello");
    writeFile(path("two.txt"), "world");
    ASSERT_EQ(::mkdir(path("folder").c_str(), 0700), 0);
    struct Case {
        const char* name;
        bool sameAsFirst;  // a second file of one type is the same picture, by the same id
    } cases[] = {
        {"one.txt", false},
        {"two.txt", true},
        {"folder", false},
        // A path that does not exist is typed by its name alone.
        {"gone.txt", true},
    };
    int32_t firstId = -1;
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        Completion icon = run(m_manager->getIcon(str(path(item.name))), &Receiver::onIcon);
        ASSERT_EQ(icon.kind, "icon");
        EXPECT_EQ(icon.result, 0);
        EXPECT_GE(icon.value, 0);
        EXPECT_EQ(KString::UTF8String(icon.text), path(item.name));
        ASSERT_TRUE(icon.image);
        QImage image;
        ASSERT_TRUE(
            image.loadFromData(static_cast<const uchar*>(icon.image->bytes()), int(icon.image->length()), "PNG"));
        EXPECT_EQ(image.width(), 32);
        EXPECT_EQ(image.height(), 32);
        if (firstId < 0) {
            firstId = int32_t(icon.value);
        } else if (item.sameAsFirst) {
            EXPECT_EQ(icon.value, firstId);
        }
    }

    // No path, no picture.
    Completion none = run(m_manager->getIcon(nullptr), &Receiver::onIcon);
    EXPECT_EQ(none.result, KResultFail);
    EXPECT_EQ(none.value, -1);
    EXPECT_FALSE(none.image);

    // A cancelled icon job delivers nothing.
    auto cancelled = m_manager->getIcon(str(path("one.txt")));
    cancelled->completionSelectors.push_back(kSelector(m_receiver.get(), &Receiver::onIcon));
    m_manager->cancel(cancelled);
    cancelled->start();
    size_t before = m_receiver->completions.size();
    run(m_manager->createDir(str(path("after")), false), &Receiver::onResult);
    EXPECT_EQ(m_receiver->completions.size(), before + 1);
    EXPECT_EQ(m_receiver->completions.back().kind, "result");
}

TEST(VLPFileManagerAsync, CancelAllWithoutAJobReturnsAtOnce) {
    auto manager = VLPFileManagerAsync::managerWithRoot(KFileManager::defaultManager());
    manager->cancelAll();
    EXPECT_EQ(manager->retainCount(), 1);
}

TEST(VLPFileDirEntry, TypesAndDescription) {
    struct Case {
        const char* fileType;
        uint8_t code;
    } cases[] = {
        {kKFileManagerFileTypeDirectory, 1},
        {kKFileManagerFileTypeRegular, 2},
        {kKFileManagerFileTypeSymbolicLink, 3},
        {kKFileManagerFileTypeSocket, 4},
        {kKFileManagerFileTypeCharacterSpecial, 5},
        {kKFileManagerFileTypeBlockSpecial, 6},
        {kKFileManagerFileTypeFIFO, 7},
        {kKFileManagerFileTypeUnknown, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VLPFileDirEntry::typeForFileType(KSTR(c.fileType)), c.code) << c.fileType;
    EXPECT_EQ(VLPFileDirEntry::typeForFileType(nullptr), 0);

    auto entry = kNew<VLPFileDirEntry>();
    entry->type = 2;
    entry->size = 42;
    entry->name = KSTR("a b");
    EXPECT_STREQ(KString::UTF8String(entry->description()),
                 "<FileDirEntry: type 0x02, size 42, [a b], c: (null), m: (null)>\n");
}

TEST(VLPFTUtils, MapsResultsToWireStatus) {
    struct Case {
        KResult result;
        int32_t status;
    } cases[] = {
        {0, 0},     {-509, -11}, {-507, -10}, {-506, -9}, {-503, -8}, {-501, -4}, {-8, -4}, {-103, -2},
        {-15, -13}, {-14, -3},   {-9, -12},   {-7, -7},   {-5, -5},   {-3, -14},  {-2, -1}, {-4711, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VLPFTUtils::wireStatusForResult(c.result), c.status) << c.result;
}

TEST(VLPFTUtils, TellsValidFileNames) {
    struct Case {
        const char* name;
        bool valid;
    } cases[] = {
        {"", false},  {"   ", false}, {".", false},  {"..", false}, {"a/b", false},
        {"/", false}, {" a ", true},  {"...", true}, {"a", true},   {"ümlaut name", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VLPFTUtils::isValidFileName(str(c.name)), c.valid) << "[" << c.name << "]";
    EXPECT_FALSE(VLPFTUtils::isValidFileName(nullptr));
}

}  // namespace
