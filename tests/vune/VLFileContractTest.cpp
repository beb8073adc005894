// The send side of a file contract over a tree indexed by the clipboard file indexator: blocks in
// any order, the end of a file, and the requests of a hostile peer that get no block.
#include "files/VLFileContract.h"
#include "FileServiceTestSupport.h"
#include "clipboard/VLPClipboardFileIndexator.h"

#include "core/KNumber.h"
#include "serialization/KPropertyList.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

std::string text(KData* data) {
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : "(null)";
}

class VLFileContractTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = "/tmp/vlcontract-XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        m_root = pattern;
        ASSERT_EQ(::mkdir((m_root + "/docs").c_str(), 0700), 0);
        write("a.txt", "0123456789");
        write("docs/b.txt", "abcdefghij");
        ASSERT_EQ(::symlink("a.txt", (m_root + "/link").c_str()), 0);
        ASSERT_EQ(::mkfifo((m_root + "/fifo").c_str(), 0600), 0);
        auto proposal = kNew<KMutableArray>();
        proposal->addObject(KString::stringWithUTF8String((m_root + "/a.txt").c_str()));
        auto folder = kNew<KMutableDictionary>();
        folder->setObjectForKey(KString::stringWithUTF8String((m_root + "/docs").c_str()), KSTR("path"));
        folder->setObjectForKey(KNumber::numberWithBool(true), KSTR("is_dir"));
        proposal->addObject(folder);
        proposal->addObject(KString::stringWithUTF8String((m_root + "/link").c_str()));
        KResult result = 0;
        KSmartPtr<KData> data = VLPClipboardFileIndexator::indexFiles(proposal, nullptr, &result);
        ASSERT_EQ(result, 0);
        KSmartPtr<KObject> info = KPropertyList::propertyListWithData(data);
        m_info = kQueryClass<KDictionary>(info);
        ASSERT_TRUE(m_info);
        m_contract = VLFileSendContract::create();
        m_contract->setContractInfo(m_info);
    }
    void TearDown() override { nftw(m_root.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS); }
    void write(const std::string& name, const std::string& content) {
        std::ofstream out(m_root + "/" + name, std::ios::binary);
        out << content;
    }
    // The index of the entry whose path is `relative`.
    int32_t indexOf(const std::string& relative) {
        KSmartPtr<KArray> paths = m_info->objectOfClassForKey<KArray>(KSTR("paths"));
        for (uint64_t i = 0; i < paths->count(); ++i) {
            KSmartPtr<KObject> object = paths->objectAtIndex(i);
            KSmartPtr<KString> path = kQueryClass<KDictionary>(object)->objectOfClassForKey<KString>(KSTR("path"));
            if (relative == KString::UTF8String(path))
                return static_cast<int32_t>(i);
        }
        return -100;
    }

    std::string m_root;
    KSmartPtr<KDictionary> m_info;
    KSmartPtr<VLFileSendContract> m_contract;
};

TEST_F(VLFileContractTest, ServesBlocksInAnyOrderAndClosesAFileAtItsEnd) {
    int32_t a = indexOf("/a.txt");
    int32_t b = indexOf("/docs/b.txt");
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(text(m_contract->readBlock(a, 6, 4)), "6789");
    EXPECT_EQ(text(m_contract->readBlock(b, 0, 3)), "abc");
    EXPECT_EQ(text(m_contract->readBlock(a, 0, 4)), "0123");
    EXPECT_EQ(text(m_contract->readBlock(b, 3, 100)), "defghij");
    EXPECT_EQ(m_contract->openFileCount(), 2u);
    KSmartPtr<KData> end = m_contract->readBlock(a, 10, 4);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->length(), 0u);
    EXPECT_EQ(m_contract->openFileCount(), 1u);
    EXPECT_EQ(text(m_contract->readBlock(a, 1, 1)), "1");  // opened again
    EXPECT_EQ(m_contract->close(), 0);
    EXPECT_EQ(m_contract->openFileCount(), 0u);
}

TEST_F(VLFileContractTest, AHostileRequestGetsNoBlock) {
    int32_t a = indexOf("/a.txt");
    int32_t count = static_cast<int32_t>(m_info->objectOfClassForKey<KArray>(KSTR("paths"))->count());
    struct Case {
        const char* name;
        int32_t index;
        int64_t offset;
        int64_t length;
    } cases[] = {
        {"zero length", a, 0, 0},
        {"negative length", a, 0, -1},
        {"over 1 MiB", a, 0, kVLFileContractMaximumBlock + 1},
        {"huge length", a, 0, INT64_MAX},
        {"negative offset", a, -5, 4},
        {"negative index", -1, 0, 4},
        {"index past the contract", count, 0, 4},
        {"a folder", indexOf("/docs"), 0, 4},
        {"a link", indexOf("/link"), 0, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_contract->readBlock(c.index, c.offset, c.length), nullptr) << c.name;
    EXPECT_EQ(text(m_contract->readBlock(a, 0, kVLFileContractMaximumBlock)), "0123456789");
}

TEST_F(VLFileContractTest, ServesOnlyRegularFilesBeneathTheRoot) {
    // A file replaced by a link after it was offered, a FIFO and paths that climb out.
    int32_t a = indexOf("/a.txt");
    ASSERT_EQ(::unlink((m_root + "/a.txt").c_str()), 0);
    ASSERT_EQ(::symlink("/etc/hostname", (m_root + "/a.txt").c_str()), 0);
    EXPECT_EQ(m_contract->readBlock(a, 0, 4), nullptr);

    auto info = kNew<KMutableDictionary>();
    info->setObjectForKey(KString::stringWithUTF8String((m_root + "/docs").c_str()), KSTR("native_root"));
    auto paths = kNew<KMutableArray>();
    for (const char* path : {"/../fifo", "/../docs/b.txt", "/b.txt"}) {
        auto entry = kNew<KMutableDictionary>();
        entry->setObjectForKey(KString::stringWithUTF8String(path), KSTR("path"));
        entry->setObjectForKey(KNumber::numberWithLongLong(10), KSTR("size"));
        paths->addObject(entry);
    }
    info->setObjectForKey(paths, KSTR("paths"));
    m_contract->setContractInfo(info);
    EXPECT_EQ(m_contract->readBlock(0, 0, 4), nullptr);
    EXPECT_EQ(m_contract->readBlock(1, 0, 4), nullptr);
    EXPECT_EQ(text(m_contract->readBlock(2, 0, 4)), "abcd");

    auto fifoInfo = kNew<KMutableDictionary>();
    fifoInfo->setObjectForKey(KString::stringWithUTF8String(m_root.c_str()), KSTR("native_root"));
    auto fifoPaths = kNew<KMutableArray>();
    auto fifo = kNew<KMutableDictionary>();
    fifo->setObjectForKey(KSTR("/fifo"), KSTR("path"));
    fifoPaths->addObject(fifo);
    fifoInfo->setObjectForKey(fifoPaths, KSTR("paths"));
    m_contract->setContractInfo(fifoInfo);
    EXPECT_EQ(m_contract->readBlock(0, 0, 4), nullptr);  // and the open did not wait for a writer

    m_contract->setContractInfo(kNew<KMutableDictionary>());
    EXPECT_EQ(m_contract->readBlock(0, 0, 4), nullptr);
}

TEST(VLFileContract, SetIDAnnouncesTheIdBeforeItIsStored) {
    struct Watcher : public VLFileSendContract {
        void idChanged(int32_t contractId) override {
            announced = contractId;
            storedThen = id();
        }
        int32_t announced = 0;
        int32_t storedThen = 0;
    };
    auto watcher = kNew<Watcher>();
    watcher->setID(5);
    EXPECT_EQ(watcher->announced, 5);
    EXPECT_EQ(watcher->storedThen, -1);
    EXPECT_EQ(watcher->id(), 5);
    EXPECT_EQ(watcher->startSave(), KResultNotImplemented);
}

}  // namespace
