/*
 * Runs the POSIX file manager against real files and checks both the results it returns and what
 * it leaves on disk or in the caller's data. The fixture hands a test its own temporary directory
 * and manager; the test puts files, directories or links there, then calls the manager on paths
 * below that directory. A few tests use system files instead and skip where these are absent. The
 * last test works without the fixture: it registers the framework's classes and then asks for the
 * shared default manager.
 */
#include "KData.h"
#include "KFileManager.h"
#include "KFileManagerPosix.h"
#include "KString.h"
#include "KeFoundationRegistry.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Copies by length, so zero bytes inside the data survive the comparison; empty data never has its
// pointer read.
std::string bytesOf(KData* data) {
    return data->length() ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string();
}

class KFileManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its directory.
        ASSERT_TRUE(m_dir.valid());
        m_manager = kNew<KFileManagerPosix>();
    }
    TemporaryDirectory m_dir;
    KSmartPtr<KFileManager> m_manager;
};

TEST_F(KFileManagerTest, ContentsAtPath) {
    ASSERT_TRUE(m_dir.write("text", "hello\nworld\n"));
    ASSERT_TRUE(m_dir.write("empty", ""));
    ASSERT_EQ(::mkdir(m_dir.path("dir").c_str(), 0755), 0);
    // The explicit length keeps the leading zero byte; without it the string would end there and
    // be empty.
    const std::string binary("\0\x01\xff\0", 4);
    ASSERT_TRUE(m_dir.write("binary", binary));

    struct Row {
        const char* name;
        bool ok;
        std::string contents;
    };
    const Row rows[] = {
        {"text", true, "hello\nworld\n"},
        {"empty", true, ""},
        {"binary", true, binary},
        {"missing", false, ""},
        {"dir", false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<KMutableData> data;
        const KResult r = m_manager->contentsAtPath(m_dir.kpath(row.name), data);
        KSmartPtr<KData> whole = m_manager->contentsAtPath(m_dir.kpath(row.name));
        if (row.ok) {
            EXPECT_EQ(r, KResultOK);
            ASSERT_FALSE(data.isNull()) << "an empty file gives empty data, not null";
            EXPECT_EQ(bytesOf(data), row.contents);
            ASSERT_FALSE(whole.isNull());
            EXPECT_EQ(bytesOf(whole), row.contents);
        } else {
            // Only the sign is checked: a missing file and a directory may fail with different
            // codes.
            EXPECT_LT(r, 0);
            EXPECT_TRUE(whole.isNull());
        }
    }
}

TEST_F(KFileManagerTest, MissingFileLeavesTheOutDataAlone) {
    KSmartPtr<KMutableData> data = KMutableData::mutableDataWithBytes("keep", 4);
    KMutableData* before = data.get();
    EXPECT_EQ(m_manager->contentsAtPath(m_dir.kpath("missing"), data), KResultFileNoSuchFile);
    // Compares the object's address: the failed call must not swap in a new object.
    EXPECT_EQ(data.get(), before);
    EXPECT_EQ(m_manager->contentsAtPath(nullptr, data), KResultInvalidArguments);
    EXPECT_EQ(data.get(), before);
}

TEST_F(KFileManagerTest, FilesOfTwoGigabytesAreRefusedUnread) {
    const int fd = ::open(m_dir.path("huge").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // Extends the file without writing its bytes. The size is 2^31 - 1, one byte short of 2 GiB,
    // and is already refused.
    const bool sparse = ::ftruncate(fd, 2147483647) == 0;
    ::close(fd);
    if (!sparse)
        GTEST_SKIP() << "no sparse files here";
    KSmartPtr<KMutableData> data;
    EXPECT_EQ(m_manager->contentsAtPath(m_dir.kpath("huge"), data), KResultFileTooLarge);
    EXPECT_TRUE(data.isNull());
}

TEST_F(KFileManagerTest, ShortReadIsAFailure) {
    // Attribute files of sysfs claim a size of a page and deliver a few bytes.
    const char* path = "/sys/devices/system/cpu/online";
    if (::access(path, R_OK) != 0)
        GTEST_SKIP() << "no sysfs";
    KSmartPtr<KString> kpath = KString::stringWithUTF8String(path);
    KSmartPtr<KMutableData> data;
    EXPECT_EQ(m_manager->contentsAtPath(kpath, data), KResultFail);
    ASSERT_FALSE(data.isNull());
    EXPECT_EQ(data->length(), 4096u) << "the data keeps the size the file promised";
    // The form that returns the data gives null on a short read, while the other leaves data set,
    // so its callers must check the result.
    EXPECT_TRUE(m_manager->contentsAtPath(kpath).isNull());
}

TEST_F(KFileManagerTest, CreateFileAtPath) {
    // 22 bytes against the 8 of the new text: without truncation, 14 old bytes would remain at the
    // end.
    ASSERT_TRUE(m_dir.write("old", "a much longer old text"));
    KSmartPtr<KData> data = KData::dataWithBytes("new text", 8);
    KSmartPtr<KData> empty = KData::dataWithBytes(nullptr, 0);

    EXPECT_EQ(m_manager->createFileAtPath(m_dir.kpath("old"), data), KResultOK);
    EXPECT_EQ(m_dir.read("old"), "new text");
    EXPECT_EQ(m_manager->createFileAtPath(m_dir.kpath("fresh"), data), KResultOK);
    EXPECT_EQ(m_dir.read("fresh"), "new text");
    EXPECT_EQ(m_manager->createFileAtPath(m_dir.kpath("zero"), empty), KResultOK);
    EXPECT_EQ(m_dir.read("zero"), "");

    EXPECT_EQ(m_manager->createFileAtPath(m_dir.kpath("old"), nullptr), KResultFail);
    EXPECT_EQ(m_dir.read("old"), "") << "the file is truncated before the data is looked at";
    // Missing parent directories are not created.
    EXPECT_EQ(m_manager->createFileAtPath(m_dir.kpath("no/dir/file"), data), KResultFail);
    EXPECT_EQ(m_manager->createFileAtPath(nullptr, data), KResultFail);
}

TEST_F(KFileManagerTest, CreateFileAtPathReportsAShortWrite) {
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The soft limit cannot exceed the hard one, so a hard limit below 4 would make setrlimit
    // fail.
    if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < 4)
        GTEST_SKIP() << "file-size limit too small";
    // Writing beyond the limit raises SIGXFSZ, which by default ends the process; ignored, it lets
    // the write report the failure.
    auto previous = signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    limited.rlim_cur = 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const KResult r = m_manager->createFileAtPath(m_dir.kpath("f"), KData::dataWithBytes("0123456789", 10));
    // The limit covers the whole process, so it and the signal handler are restored before any
    // check can print or end the test.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(r, KResultFail);
    // Of ten bytes the limit admits four, and that partial file stays after the failure.
    EXPECT_EQ(m_dir.read("f"), "0123");
}

TEST_F(KFileManagerTest, CreateFileAtPathReportsAFullDevice) {
    if (::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    KSmartPtr<KString> path = KString::stringWithUTF8String("/dev/full");
    EXPECT_LT(m_manager->createFileAtPath(path, KData::dataWithBytes("abc", 3)), 0);
}

TEST_F(KFileManagerTest, FileExistsAtPath) {
    ASSERT_TRUE(m_dir.write("file", "x"));
    ASSERT_EQ(::mkdir(m_dir.path("dir").c_str(), 0755), 0);
    ASSERT_EQ(::symlink(m_dir.path("dir").c_str(), m_dir.path("linkToDir").c_str()), 0);
    // The target is never created, so this link exists itself but leads nowhere when followed.
    ASSERT_EQ(::symlink(m_dir.path("gone").c_str(), m_dir.path("dangling").c_str()), 0);

    struct Row {
        const char* name;
        bool traverse;
        bool exists;
        bool isDirectory;
    };
    const Row rows[] = {
        {"file", true, true, false},          {"file", false, true, false},
        {"dir", true, true, true},            {"dir", false, true, true},
        {"linkToDir", true, true, true},      {"linkToDir", false, true, false},
        {"dangling", true, false, false},     {"dangling", false, true, false},
        {"missing", true, false, false},      {"missing", false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + (row.traverse ? " followed" : " itself"));
        // Starts as the opposite of the expected answer, so a call that leaves it unset fails the
        // check.
        bool isDirectory = !row.isDirectory;
        EXPECT_EQ(m_manager->fileExistsAtPath(m_dir.kpath(row.name), row.traverse, &isDirectory), row.exists);
        if (row.exists) {
            EXPECT_EQ(isDirectory, row.isDirectory);
        }
        EXPECT_EQ(m_manager->fileExistsAtPath(m_dir.kpath(row.name), row.traverse, nullptr), row.exists);
        if (row.traverse) {
            EXPECT_EQ(m_manager->fileExistsAtPath(m_dir.kpath(row.name), nullptr), row.exists)
                << "the short form follows links";
        }
    }
    EXPECT_FALSE(m_manager->fileExistsAtPath(nullptr, nullptr));
}

TEST(KFileManagerDefault, IsTheSharedPosixManager) {
    registerKeFoundationClasses();
    KSmartPtr<KFileManager> manager = KFileManager::defaultManager();
    ASSERT_FALSE(manager.isNull());
    EXPECT_NE(kQueryClass<KFileManagerPosix>(manager), nullptr);
    // `manager` still holds the first object here, so equal addresses mean the same instance.
    EXPECT_EQ(KFileManager::defaultManager().get(), manager.get());
    EXPECT_TRUE(manager->fileExistsAtPath(KSTR("/"), nullptr));
}

} // namespace
