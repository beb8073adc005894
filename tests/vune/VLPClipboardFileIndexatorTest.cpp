// The clipboard file indexator over a temporary tree: the contract info it writes, the root it
// cuts the paths by, and its thread's hand-over.
#include "clipboard/VLPClipboardFileIndexator.h"
#include "FileServiceTestSupport.h"

#include "core/KNumber.h"
#include "core/KRunLoop.h"
#include "serialization/KPropertyList.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

KSmartPtr<KString> str(const std::string& text) { return KString::stringWithUTF8String(text.c_str()); }
// A proposal item that asks for the folder's content as well. A bare string, as made by str(),
// names a single entry, and for a folder that means the folder without what is in it.
KSmartPtr<KDictionary> folderElement(const std::string& path) {
    auto element = kNew<KMutableDictionary>();
    element->setObjectForKey(str(path), KSTR("path"));
    element->setObjectForKey(KNumber::numberWithBool(true), KSTR("is_dir"));
    return element;
}

// The size stays -1 when the entry has none, which keeps that apart from an empty file with size
// 0.
struct Entry {
    std::string path;
    bool isDir = false;
    bool isSym = false;
    int64_t size = -1;
};

// Turns the indexator's property list back into plain values. Data that doesn't hold a dictionary
// gives no entries and leaves *root as it was.
std::vector<Entry> entriesOf(KData* data, std::string* root) {
    std::vector<Entry> out;
    // list owns the parsed objects. info is a bare pointer into it, so list must live as long as
    // info is used.
    KSmartPtr<KObject> list = KPropertyList::propertyListWithData(data);
    auto* info = kQueryClass<KDictionary>(list);
    if (!info)
        return out;
    KSmartPtr<KString> nativeRoot = info->objectOfClassForKey<KString>(KSTR("native_root"));
    *root = nativeRoot ? KString::UTF8String(nativeRoot) : "(none)";
    KSmartPtr<KArray> paths = info->objectOfClassForKey<KArray>(KSTR("paths"));
    for (uint64_t i = 0; paths && i < paths->count(); ++i) {
        KSmartPtr<KObject> object = paths->objectAtIndex(i);
        auto* entry = kQueryClass<KDictionary>(object);
        Entry e;
        e.path = KString::UTF8String(entry->objectOfClassForKey<KString>(KSTR("path")));
        // The mere presence of the key counts as true here; its value is not looked at.
        e.isDir = entry->objectForKey(KSTR("is_dir")) != nullptr;
        e.isSym = entry->objectForKey(KSTR("is_sym")) != nullptr;
        KSmartPtr<KNumber> size = entry->objectOfClassForKey<KNumber>(KSTR("size"));
        e.size = size ? size->longLongValue() : -1;
        out.push_back(e);
    }
    return out;
}

class VLPClipboardFileIndexatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = "/tmp/vlpindex-XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        m_root = pattern;
    }
    // FTW_DEPTH visits a folder's content before the folder, which can be removed only when empty.
    // FTW_PHYS keeps the walk from following links, so the link that points back to its own folder
    // is removed as a link.
    void TearDown() override { nftw(m_root.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS); }
    std::string path(const std::string& name) const { return m_root + "/" + name; }
    void file(const std::string& name, const std::string& content) {
        std::ofstream out(path(name), std::ios::binary);
        out << content;
    }
    void folder(const std::string& name) { ASSERT_EQ(::mkdir(path(name).c_str(), 0700), 0); }
    // The entries and the root of a proposal's contract info; the indexing must succeed.
    static std::vector<Entry> indexed(KArray* proposal, std::string* root) {
        // Starts at a value other than 0, so the check below also fails if indexFiles never sets
        // the result.
        KResult result = -1;
        KSmartPtr<KData> data = VLPClipboardFileIndexator::indexFiles(proposal, nullptr, &result);
        EXPECT_EQ(result, 0);
        return entriesOf(data, root);
    }

    std::string m_root;
};

TEST_F(VLPClipboardFileIndexatorTest, ListsTheProposalThenTheFoldersContentUnderTheCommonRoot) {
    folder("u");
    file("u/a.txt", "hello");
    folder("u/docs");
    file("u/docs/x.txt", "0123456789");
    folder("u/docs/empty");
    auto proposal = kNew<KMutableArray>();
    proposal->addObject(str(path("u/a.txt")));
    proposal->addObject(folderElement(path("u/docs")));
    std::string root;
    std::vector<Entry> entries = indexed(proposal, &root);
    EXPECT_EQ(root, path("u"));
    // The two proposed items and the two things inside docs. The proposed folder u/docs is listed
    // itself, while u, which was not proposed, appears only as the root.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].path, "/a.txt");
    EXPECT_EQ(entries[0].size, 5);
    EXPECT_EQ(entries[1].path, "/docs");
    EXPECT_TRUE(entries[1].isDir);
    // The folder's content after it, in any listing order.
    std::set<std::string> rest{entries[2].path, entries[3].path};
    EXPECT_EQ(rest, (std::set<std::string>{"/docs/x.txt", "/docs/empty"}));
}

// The contract's paths are written with forward slashes only: a backslash in a local name
// reaches the peer as a slash, as the contract format wants.
TEST_F(VLPClipboardFileIndexatorTest, WritesEveryBackslashOfAnEntryAsASlash) {
    folder("u");
    folder("u/docs");
    // One file whose name contains a backslash, not a folder with a file in it.
    file("u/docs/a\\b.txt", "xy");
    auto proposal = kNew<KMutableArray>();
    proposal->addObject(folderElement(path("u/docs")));
    std::string root;
    std::vector<Entry> entries = indexed(proposal, &root);
    // With a single item the root is the folder that holds it, so the item keeps its own name in
    // the list.
    EXPECT_EQ(root, path("u"));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].path, "/docs");
    EXPECT_EQ(entries[1].path, "/docs/a/b.txt");
    EXPECT_EQ(entries[1].size, 2);
}

TEST_F(VLPClipboardFileIndexatorTest, TakesTheDeepestCommonFolderAsTheRoot) {
    folder("a");
    folder("b");
    file("a/x", "1");
    file("b/y", "22");
    auto proposal = kNew<KMutableArray>();
    proposal->addObject(str(path("a/x")));
    proposal->addObject(str(path("b/y")));
    KResult result = 0;
    std::string root;
    std::vector<Entry> entries = entriesOf(VLPClipboardFileIndexator::indexFiles(proposal, nullptr, &result), &root);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(root, m_root);
    ASSERT_EQ(entries.size(), 2u);
    // Neither item is cut into: each keeps its own folder.
    EXPECT_EQ(entries[0].path, "/a/x");
    EXPECT_EQ(entries[1].path, "/b/y");

    // Roots are found by whole names, not by letters: /ab/x and /abc/y begin with the same three
    // characters but share no folder. The last part of a path never belongs to the root, as /x
    // shows, and paths with backslashes are cut in the same way.
    struct Case {
        std::vector<const char*> paths;
        const char* root;
    } cases[] = {
        {{"/home/u/a.txt", "/home/u/docs/x"}, "/home/u"},
        {{"/a/x", "/b/y"}, ""},
        {{"/ab/x", "/abc/y"}, ""},
        {{"/x"}, ""},
        {{"/p/q/r/s", "/p/q/t"}, "/p/q"},
        {{"C:\\a\\b.txt", "C:\\a\\c\\d"}, "C:\\a"},
    };
    for (const Case& c : cases) {
        auto paths = kNew<KMutableArray>();
        for (const char* p : c.paths)
            paths->addObject(str(p));
        KSmartPtr<KString> found = VLPClipboardFileIndexator::commonRoot(paths);
        ASSERT_TRUE(found) << c.paths[0];
        EXPECT_STREQ(KString::UTF8String(found), c.root) << c.paths[0];
    }
    // No paths give no string at all, unlike paths that merely have no folder in common, for which
    // the cases above still get one.
    EXPECT_EQ(VLPClipboardFileIndexator::commonRoot(kNew<KMutableArray>()), nullptr);
}

TEST_F(VLPClipboardFileIndexatorTest, ListsLinksOnceAndNamedFoldersWithoutTheirContent) {
    folder("top");
    file("top/f", "abc");
    // A link to the folder it lies in. Following it would list the same files again at /top/loop/f
    // and deeper without end.
    ASSERT_EQ(::symlink(".", path("top/loop").c_str()), 0);
    ASSERT_EQ(::symlink("f", path("top/to-file").c_str()), 0);
    // Its target does not exist, and the entry is expected to be left out without failing the
    // rest.
    ASSERT_EQ(::symlink("gone", path("top/dangling").c_str()), 0);
    folder("named");
    file("named/inner", "x");
    auto proposal = kNew<KMutableArray>();
    proposal->addObject(folderElement(path("top")));
    proposal->addObject(str(path("named")));
    KResult result = 0;
    std::string root;
    std::vector<Entry> entries = entriesOf(VLPClipboardFileIndexator::indexFiles(proposal, nullptr, &result), &root);
    ASSERT_EQ(result, 0);
    std::set<std::string> seen;
    for (const Entry& e : entries) {
        // insert() reports false for a path seen before, so this catches each entry listed twice.
        EXPECT_TRUE(seen.insert(e.path).second) << e.path;
        EXPECT_EQ(e.path.find("inner"), std::string::npos);
        EXPECT_EQ(e.path.find("dangling"), std::string::npos);
    }
    EXPECT_TRUE(seen.count("/named"));
    EXPECT_TRUE(seen.count("/top/f"));
    EXPECT_TRUE(seen.count("/top/loop"));  // the link, not walked a second time
    EXPECT_FALSE(seen.count("/top/loop/f"));
}

TEST_F(VLPClipboardFileIndexatorTest, EndsWithoutDataForNothingOrAStop) {
    auto vanished = kNew<KMutableArray>();
    vanished->addObject(str(path("no-such")));
    KResult result = 0;
    EXPECT_EQ(VLPClipboardFileIndexator::indexFiles(vanished, nullptr, &result), nullptr);
    EXPECT_EQ(result, KResultFail);
    // Set before the call, so the outcome does not depend on timing. The file exists, which leaves
    // the stop as the one reason to end without data.
    std::atomic<bool> stop{true};
    file("f", "x");
    auto proposal = kNew<KMutableArray>();
    proposal->addObject(str(path("f")));
    EXPECT_EQ(VLPClipboardFileIndexator::indexFiles(proposal, &stop, &result), nullptr);
    EXPECT_EQ(result, KResultCancelled);
    EXPECT_EQ(VLPClipboardFileIndexator::indexFiles(nullptr, nullptr, &result), nullptr);
    EXPECT_EQ(result, KResultInvalidArguments);
}

K_CLASS_STATICS(IndexReceiver);
// Called on the indexator's thread and polled from the test's. All three values change under one
// lock, so a test that sees the call counted also sees the data and result that belong to it.
class IndexReceiver : public KInheritsImplements1<KObject, MVLClipboardStateAlert, IndexReceiver_statics::typeNameVal> {
public:
    void indexingFinished(KData* data, KResult result) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_data = data;
        m_result = result;
        m_calls++;
    }
    int calls() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    // Returns a reference of its own, taken while the lock is held, so the caller can go on using
    // the data after it is released.
    KSmartPtr<KData> data() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_data;
    }
    KResult result() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_result;
    }

private:
    std::mutex m_mutex;
    KSmartPtr<KData> m_data;
    // Not 0, so a receiver that was never called can't pass for a success.
    KResult m_result = 1;
    int m_calls = 0;
};

TEST_F(VLPClipboardFileIndexatorTest, HandsTheContractToItsTargetFromItsThread) {
    file("f", "payload");
    auto proposal = kNew<KMutableArray>();
    proposal->addObject(str(path("f")));
    auto clipboard = kNew<VLClipboard>();
    ASSERT_EQ(clipboard->setFileContractProposal(proposal), 0);
    ASSERT_EQ(clipboard->types()->count(), 1u);
    auto receiver = kNew<IndexReceiver>();
    // Creating the indexator is enough to start the work; there is no separate start call.
    auto indexator = kNew<VLPClipboardFileIndexator>(receiver.get(), clipboard.get());
    // Looks every 10 milliseconds, up to 3000 times, so a hand-over that never comes ends the wait
    // after about 30 seconds.
    for (int i = 0; i < 3000 && receiver->calls() == 0; ++i)
        KThread::sleepForTimeInterval(0.01);
    indexator->stop();
    // Checked after stop(), so it also shows that stopping a finished indexator does not report a
    // second time.
    ASSERT_EQ(receiver->calls(), 1);
    EXPECT_EQ(receiver->result(), 0);
    std::string root;
    std::vector<Entry> entries = entriesOf(receiver->data(), &root);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].path, "/f");
    EXPECT_EQ(entries[0].size, 7);

    // A clipboard that holds the proposal only as its type's data, as the desktop's clipboard
    // gives it, is indexed alike.
    auto copied = kNew<VLClipboard>();
    copied->setDataForType(KSTR("com.kestal.file-contract-proposal"),
                           clipboard->dataForType(KSTR("com.kestal.file-contract-proposal")));
    // Confirms the setup: setting the type's data does not bring back the proposal object, so the
    // indexator below has to work from the data.
    ASSERT_EQ(copied->fileContractProposal(), nullptr);
    auto third = kNew<IndexReceiver>();
    auto fromData = kNew<VLPClipboardFileIndexator>(third.get(), copied.get());
    for (int i = 0; i < 3000 && third->calls() == 0; ++i)
        KThread::sleepForTimeInterval(0.01);
    fromData->stop();
    EXPECT_EQ(third->result(), 0);
    std::vector<Entry> again = entriesOf(third->data(), &root);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].path, "/f");

    // Even with nothing to index the target is called, with an error and no data, so whoever waits
    // for the result is not left waiting.
    auto empty = kNew<VLClipboard>();
    auto second = kNew<IndexReceiver>();
    auto none = kNew<VLPClipboardFileIndexator>(second.get(), empty.get());
    for (int i = 0; i < 3000 && second->calls() == 0; ++i)
        KThread::sleepForTimeInterval(0.01);
    none->stop();
    EXPECT_EQ(second->result(), KResultInvalidArguments);
    EXPECT_EQ(second->data(), nullptr);
}

}  // namespace
