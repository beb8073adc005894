#include "KFileHandle.h"
#include "KFileHandlePosix.h"
#include "KResultPosix.h"
#include "KString.h"
#include "MRunLoopSourceNative.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool descriptorIsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

class KFileHandleTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.valid()); }
    TemporaryDirectory m_dir;
};

TEST_F(KFileHandleTest, OpeningMissingFilesFails) {
    KSmartPtr<KFileHandle> sentinel = KFileHandle::fileHandleWithDescriptor(-1, false);
    KSmartPtr<KFileHandle> handle = sentinel;
    EXPECT_EQ(KFileHandle::openForReadingAtPath(m_dir.kpath("missing"), handle), KResultFileNoSuchFile);
    EXPECT_EQ(handle.get(), sentinel.get()) << "the out handle stays as it was";
    EXPECT_TRUE(KFileHandle::fileHandleForReadingAtPath(m_dir.kpath("missing")).isNull());
    EXPECT_TRUE(KFileHandle::fileHandleForWritingAtPath(m_dir.kpath("no/such/dir")).isNull());
    EXPECT_EQ(KFileHandle::openForWritingAtPath(m_dir.kpath("no/such/dir"), handle), KResultFileNoSuchFile);
    EXPECT_TRUE(KFileHandle::fileHandleForReadingAtPath(nullptr).isNull());
    EXPECT_EQ(KFileHandle::openForReadingAtPath(nullptr, handle), KResultInvalidArguments);
    EXPECT_EQ(handle.get(), sentinel.get());
}

TEST_F(KFileHandleTest, WriteSeekAndReadBack) {
    KSmartPtr<KFileHandle> writer;
    ASSERT_EQ(KFileHandle::openForWritingAtPath(m_dir.kpath("f"), writer), KResultOK);
    ASSERT_FALSE(writer.isNull());
    int64_t count = -7;
    EXPECT_EQ(writer->writeBytes("hello world", 11, &count), KResultOK);
    EXPECT_EQ(count, 11);
    EXPECT_EQ(writer->writeBytes("!", 1, nullptr), KResultOK);
    EXPECT_EQ(writer->synchronizeFile(), KResultOK);
    EXPECT_EQ(writer->seekToEndOfFile(), 12);

    KSmartPtr<KFileHandle> reader = KFileHandle::fileHandleForReadingAtPath(m_dir.kpath("f"));
    ASSERT_FALSE(reader.isNull());
    EXPECT_EQ(reader->seekToEndOfFile(), 12);
    EXPECT_EQ(reader->seekToFileOffset(6), KResultOK);
    char buffer[32] = {};
    EXPECT_EQ(reader->readBytes(buffer, sizeof buffer, &count), KResultOK);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(std::string(buffer, 6), "world!");
    count = -7;
    EXPECT_EQ(reader->readBytes(buffer, sizeof buffer, &count), KResultEndOfStream);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(reader->readBytes(buffer, sizeof buffer, nullptr), KResultEndOfStream);
}

TEST_F(KFileHandleTest, WritingTruncatesWithMode0644) {
    ASSERT_TRUE(m_dir.write("f", "a long old text"));
    ASSERT_EQ(chmod(m_dir.path("f").c_str(), 0600), 0);
    KSmartPtr<KFileHandle> writer = KFileHandle::fileHandleForWritingAtPath(m_dir.kpath("f"));
    ASSERT_FALSE(writer.isNull());
    EXPECT_EQ(writer->writeBytes("new", 3, nullptr), KResultOK);
    writer = nullptr;
    EXPECT_EQ(m_dir.read("f"), "new");

    const mode_t mask = umask(0);
    umask(mask);
    KSmartPtr<KFileHandle> created = KFileHandle::fileHandleForWritingAtPath(m_dir.kpath("g"));
    ASSERT_FALSE(created.isNull());
    struct stat info;
    ASSERT_EQ(::stat(m_dir.path("g").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u & ~mask);
}

TEST_F(KFileHandleTest, ClosedHandleRefusesEverything) {
    ASSERT_TRUE(m_dir.write("f", "abc"));
    KSmartPtr<KFileHandle> handle = KFileHandle::fileHandleForReadingAtPath(m_dir.kpath("f"));
    ASSERT_FALSE(handle.isNull());
    const int fd = handle->fileDescriptor();
    EXPECT_TRUE(descriptorIsOpen(fd));
    EXPECT_EQ(handle->closeFile(), KResultOK);
    EXPECT_FALSE(descriptorIsOpen(fd));

    char buffer[4];
    int64_t count = -7;
    EXPECT_EQ(handle->readBytes(buffer, sizeof buffer, &count), KResultFail);
    EXPECT_EQ(handle->writeBytes("a", 1, &count), KResultFail);
    EXPECT_EQ(handle->seekToEndOfFile(), -1);
    EXPECT_EQ(handle->seekToFileOffset(0), KResultFail);
    EXPECT_EQ(handle->synchronizeFile(), KResultFail);
    EXPECT_EQ(handle->fileDescriptor(), -1);
    EXPECT_EQ(handle->closeFile(), KResultFail) << "already closed";
}

TEST_F(KFileHandleTest, ReleaseClosesOnlyWhenAsked) {
    ASSERT_TRUE(m_dir.write("f", "abc"));
    const int kept = ::open(m_dir.path("f").c_str(), O_RDONLY);
    const int owned = ::open(m_dir.path("f").c_str(), O_RDONLY);
    ASSERT_GE(kept, 0);
    ASSERT_GE(owned, 0);
    KFileHandle::fileHandleWithDescriptor(kept, false) = nullptr;
    KFileHandle::fileHandleWithDescriptor(owned, true) = nullptr;
    EXPECT_TRUE(descriptorIsOpen(kept));
    EXPECT_FALSE(descriptorIsOpen(owned));
    ::close(kept);

    KFileHandle::fileHandleWithStandardOutput() = nullptr;
    EXPECT_TRUE(descriptorIsOpen(1));
}

TEST_F(KFileHandleTest, FailedCloseDoesNotCloseTheNextFileLater) {
    // Linux frees the descriptor even when close reports an error. A handle that kept the number
    // would close, on release, whatever the process opened under that number meanwhile.
    ASSERT_TRUE(m_dir.write("f", "abc"));
    const int fd = ::open(m_dir.path("f").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    KSmartPtr<KFileHandle> handle = KFileHandle::fileHandleWithDescriptor(fd, true);
    ::close(fd); // closed behind the handle's back, so its own close fails
    EXPECT_EQ(handle->closeFile(), resultFromErrno(EBADF));

    const int reused = ::open(m_dir.path("f").c_str(), O_RDONLY);
    ASSERT_GE(reused, 0);
    ASSERT_EQ(::dup2(reused, fd), fd);
    if (reused != fd)
        ::close(reused);
    handle = nullptr;
    EXPECT_TRUE(descriptorIsOpen(fd)) << "the handle closed a file it no longer owned";
    ::close(fd);
}

TEST_F(KFileHandleTest, IsANativeRunLoopSource) {
    ASSERT_TRUE(m_dir.write("f", "abc"));
    KSmartPtr<KFileHandle> handle = KFileHandle::fileHandleForReadingAtPath(m_dir.kpath("f"));
    ASSERT_FALSE(handle.isNull());
    EXPECT_NE(kQueryClass<KFileHandlePosix>(handle), nullptr);
    MRunLoopSourceNative* native = kQueryClass<MRunLoopSourceNative>(handle);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(kQueryClass<MRunLoopSource>(handle), static_cast<MRunLoopSource*>(native));
    EXPECT_EQ(native->nativeHandle(), handle->fileDescriptor());
    // The interface pointer holds the handle like the handle itself.
    KSmartPtr<MRunLoopSourceNative> held(native);
    handle = nullptr;
    EXPECT_GE(held->nativeHandle(), 0);
}

TEST(KResultPosix, TranslatesErrno) {
    const struct {
        int error;
        KResult code;
    } rows[] = {
        {EPERM, -8},         {ENOENT, -506},       {EIO, -500},          {EBADF, -14},
        {EACCES, -501},      {EBUSY, -502},        {EEXIST, -503},       {EFBIG, -508},
        {ENOSPC, -509},      {EROFS, -504},        {EPIPE, -109},        {EOPNOTSUPP, -114},
        {EADDRINUSE, -100},  {EADDRNOTAVAIL, -113}, {ENETDOWN, -111},    {ENETUNREACH, -112},
        {ECONNRESET, -106},  {ENOBUFS, -110},      {ENOTCONN, -108},     {ETIMEDOUT, -2},
        {ECONNREFUSED, -104}, {EHOSTDOWN, -107},   {EHOSTUNREACH, -105}, {EINPROGRESS, -101},
        {EDQUOT, -507},      {ENOTEMPTY, -1},      {0, -1},              {EINTR, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.error);
        EXPECT_EQ(resultFromErrno(row.error), row.code);
    }
    errno = ENOENT;
    EXPECT_EQ(resultFromLastErrno(), KResultFileNoSuchFile);
}

} // namespace
