/*
 * Exercises file handles against real files in a temporary directory and against pipes: opening,
 * reading, writing, seeking, waiting and closing. Much of it is about ownership of the descriptor,
 * so the tests keep the raw number and ask the system whether it is still open after a handle is
 * closed or released. Waiting is tested on pipes, where the state moves from no data to data to
 * end of stream as the writer writes and closes. The last test pins the table that turns errno
 * values into result codes.
 */
#include "core/KFileHandle.h"
#include "../TemporaryDirectory.h"
#include "core/KFileHandlePosix.h"
#include "core/KMutableData.h"
#include "core/KResultPosix.h"
#include "core/KString.h"
#include "core/MRunLoopSourceNative.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Asking for the descriptor flags changes nothing and fails for a number that is not open, so it
// serves as a probe. It tells only that the number is in use, not which file is behind it.
bool descriptorIsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

// Empty data never reaches the pointer constructor of std::string, so the helper does not depend
// on what bytes() gives for it.
std::string bytesOf(KData* data) {
    return data->length() ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string();
}

// Both ends of a pipe, each closed with its handle.
struct PipeHandles {
    // If pipe fails, both handles stay null. They are set together, so the tests check only the
    // reader before using either.
    PipeHandles() {
        int ends[2] = {-1, -1};
        if (::pipe(ends) == 0) {
            reader = KFileHandle::fileHandleWithDescriptor(ends[0], true);
            writer = KFileHandle::fileHandleWithDescriptor(ends[1], true);
        }
    }
    KSmartPtr<KFileHandle> reader;
    KSmartPtr<KFileHandle> writer;
};

class KFileHandleTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a usable directory.
    void SetUp() override { ASSERT_TRUE(m_dir.valid()); }
    TemporaryDirectory m_dir;
};

TEST_F(KFileHandleTest, OpeningMissingFilesFails) {
    // A recognizable non-null handle, wrapping no descriptor, fills the out parameter. A failed
    // open that cleared or replaced it would show in the pointer comparisons below.
    KSmartPtr<KFileHandle> sentinel = KFileHandle::fileHandleWithDescriptor(-1, false);
    KSmartPtr<KFileHandle> handle = sentinel;
    EXPECT_EQ(KFileHandle::openForReadingAtPath(m_dir.kpath("missing"), handle), KResultFileNoSuchFile);
    EXPECT_EQ(handle.get(), sentinel.get()) << "the out handle stays as it was";
    EXPECT_TRUE(KFileHandle::fileHandleForReadingAtPath(m_dir.kpath("missing")).isNull());
    // Opening for writing creates a missing file but not missing parent directories, so this path
    // still fails with no such file.
    EXPECT_TRUE(KFileHandle::fileHandleForWritingAtPath(m_dir.kpath("no/such/dir")).isNull());
    EXPECT_EQ(KFileHandle::openForWritingAtPath(m_dir.kpath("no/such/dir"), handle), KResultFileNoSuchFile);
    EXPECT_TRUE(KFileHandle::fileHandleForReadingAtPath(nullptr).isNull());
    // The factory that returns a handle can only answer null; the form with an out parameter tells
    // a null path apart from a missing file.
    EXPECT_EQ(KFileHandle::openForReadingAtPath(nullptr, handle), KResultInvalidArguments);
    EXPECT_EQ(handle.get(), sentinel.get());
}

TEST_F(KFileHandleTest, WriteSeekAndReadBack) {
    KSmartPtr<KFileHandle> writer;
    ASSERT_EQ(KFileHandle::openForWritingAtPath(m_dir.kpath("f"), writer), KResultOK);
    ASSERT_FALSE(writer.isNull());
    // No successful write reports -7, so a count left untouched would be noticed.
    int64_t count = -7;
    EXPECT_EQ(writer->writeBytes("hello world", 11, &count), KResultOK);
    EXPECT_EQ(count, 11);
    EXPECT_EQ(writer->writeBytes("!", 1, nullptr), KResultOK);
    EXPECT_EQ(writer->synchronizeFile(), KResultOK);
    EXPECT_EQ(writer->seekToEndOfFile(), 12);

    KSmartPtr<KFileHandle> reader = KFileHandle::fileHandleForReadingAtPath(m_dir.kpath("f"));
    ASSERT_FALSE(reader.isNull());
    EXPECT_EQ(reader->seekToEndOfFile(), 12);
    // Offset 6 skips "hello " and leaves the 6 bytes of "world!". Asking for 32 bytes is still a
    // success, with the count telling how many arrived.
    EXPECT_EQ(reader->seekToFileOffset(6), KResultOK);
    char buffer[32] = {};
    EXPECT_EQ(reader->readBytes(buffer, sizeof buffer, &count), KResultOK);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(std::string(buffer, 6), "world!");
    // Reset so that the 0 expected next must come from the read at the end of the file, which
    // stores a count although it returns no success code.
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

    // The mask can only be read by setting it, so it is set to 0 and put back at once. It belongs
    // to the whole process, and files made in between would get wider permissions.
    const mode_t mask = umask(0);
    umask(mask);
    KSmartPtr<KFileHandle> created = KFileHandle::fileHandleForWritingAtPath(m_dir.kpath("g"));
    ASSERT_FALSE(created.isNull());
    struct stat info;
    ASSERT_EQ(::stat(m_dir.path("g").c_str(), &info), 0);
    // With a mask of 022 the file gets 0644; with 077 it gets 0600.
    EXPECT_EQ(info.st_mode & 0777, 0644u & ~mask);
}

TEST_F(KFileHandleTest, ClosedHandleRefusesEverything) {
    ASSERT_TRUE(m_dir.write("f", "abc"));
    KSmartPtr<KFileHandle> handle = KFileHandle::fileHandleForReadingAtPath(m_dir.kpath("f"));
    ASSERT_FALSE(handle.isNull());
    // The number has to be taken before closing, because the handle answers -1 afterwards.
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
    // Assigning null to the returned temporary drops its reference right here, so the probes below
    // see what release did.
    KFileHandle::fileHandleWithDescriptor(kept, false) = nullptr;
    KFileHandle::fileHandleWithDescriptor(owned, true) = nullptr;
    EXPECT_TRUE(descriptorIsOpen(kept));
    EXPECT_FALSE(descriptorIsOpen(owned));
    ::close(kept);

    // The process may run with a standard descriptor closed; whatever was open stays open.
    const bool standardOpen[] = {descriptorIsOpen(0), descriptorIsOpen(1), descriptorIsOpen(2)};
    KFileHandle::fileHandleWithStandardInput() = nullptr;
    KFileHandle::fileHandleWithStandardOutput() = nullptr;
    KFileHandle::fileHandleWithStandardError() = nullptr;
    for (int fd = 0; fd < 3; fd++)
        EXPECT_EQ(descriptorIsOpen(fd), standardOpen[fd]) << fd;
}

TEST_F(KFileHandleTest, FailedCloseDoesNotCloseTheNextFileLater) {
    // Linux frees the descriptor even when close reports an error. A handle that kept the number
    // would close, on release, whatever the process opened under that number meanwhile.
    ASSERT_TRUE(m_dir.write("f", "abc"));
    const int fd = ::open(m_dir.path("f").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    KSmartPtr<KFileHandle> handle = KFileHandle::fileHandleWithDescriptor(fd, true);
    ::close(fd);  // closed behind the handle's back, so its own close fails
    EXPECT_EQ(handle->closeFile(), resultFromErrno(EBADF));

    const int reused = ::open(m_dir.path("f").c_str(), O_RDONLY);
    ASSERT_GE(reused, 0);
    // Puts a new file under the old number. If open already returned that number, dup2 changes
    // nothing, and closing the second descriptor would close the file under test, hence the
    // condition below.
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
    // Both queries must arrive at the same base object, whichever of the two interfaces is asked
    // for.
    EXPECT_EQ(kQueryClass<MRunLoopSource>(handle), static_cast<MRunLoopSource*>(native));
    EXPECT_EQ(native->nativeHandle(), handle->fileDescriptor());
    // The interface pointer holds the handle like the handle itself.
    KSmartPtr<MRunLoopSourceNative> held(native);
    handle = nullptr;
    // A descriptor that is still valid shows that the handle was not closed when the first
    // reference went away.
    EXPECT_GE(held->nativeHandle(), 0);
}

TEST_F(KFileHandleTest, AppendingNeedsAnExistingFileAndWritesAtTheEnd) {
    KSmartPtr<KFileHandle> handle;
    EXPECT_TRUE(KFileHandle::fileHandleForAppendingAtPath(m_dir.kpath("missing")).isNull());
    EXPECT_EQ(KFileHandle::openForAppendingAtPath(m_dir.kpath("missing"), handle), KResultFileNoSuchFile);
    EXPECT_TRUE(handle.isNull());
    EXPECT_EQ(m_dir.read("missing"), "<missing>") << "appending creates nothing";

    ASSERT_TRUE(m_dir.write("log", "first\n"));
    ASSERT_EQ(KFileHandle::openForAppendingAtPath(m_dir.kpath("log"), handle), KResultOK);
    ASSERT_FALSE(handle.isNull());
    // The seek succeeds but does not decide where the next write goes: in append mode the system
    // moves to the end for each write, so "second" follows "first" instead of overwriting it.
    EXPECT_EQ(handle->seekToFileOffset(0), KResultOK);
    EXPECT_EQ(handle->writeBytes("second\n", 7, nullptr), KResultOK);
    // Opened while the first handle is still open; its write lands after what that one wrote.
    KSmartPtr<KFileHandle> other = KFileHandle::fileHandleForAppendingAtPath(m_dir.kpath("log"));
    ASSERT_FALSE(other.isNull());
    EXPECT_EQ(other->writeBytes("third\n", 6, nullptr), KResultOK);
    EXPECT_EQ(m_dir.read("log"), "first\nsecond\nthird\n");
}

TEST_F(KFileHandleTest, ReadDataToEndOfFile) {
    ASSERT_TRUE(m_dir.write("f", "0123456789"));
    ASSERT_TRUE(m_dir.write("empty", ""));
    const struct {
        const char* name;
        const char* file;
        uint64_t offset;
        const char* rest;
    } rows[] = {
        {"from the start", "f", 0, "0123456789"}, {"from the middle", "f", 4, "456789"}, {"at the end", "f", 10, ""},
        {"beyond the end", "f", 20, ""},          {"an empty file", "empty", 0, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<KFileHandle> handle = KFileHandle::fileHandleForReadingAtPath(m_dir.kpath(row.file));
        ASSERT_FALSE(handle.isNull());
        ASSERT_EQ(handle->seekToFileOffset(row.offset), KResultOK);
        // Seeking past the end is allowed and the offset is kept: 20 is reported for a file of 10
        // bytes, and reading from there gives empty data.
        EXPECT_EQ(handle->offsetInFile(), int64_t(row.offset));
        KSmartPtr<KMutableData> data = handle->readDataToEndOfFile();
        ASSERT_FALSE(data.isNull()) << "nothing left is empty data, not a failure";
        EXPECT_EQ(bytesOf(data), row.rest);
    }

    KSmartPtr<KFileHandle> closed = KFileHandle::fileHandleForReadingAtPath(m_dir.kpath("f"));
    ASSERT_EQ(closed->closeFile(), KResultOK);
    EXPECT_EQ(closed->offsetInFile(), -1);
    EXPECT_TRUE(closed->readDataToEndOfFile().isNull());

    // The writer stays open and nothing is written, so a read to the end that waited for the pipe
    // would hang the test. The reader answers null instead.
    PipeHandles pipe;
    ASSERT_FALSE(pipe.reader.isNull());
    EXPECT_EQ(pipe.reader->offsetInFile(), -1) << "a pipe has no offset";
    EXPECT_TRUE(pipe.reader->readDataToEndOfFile().isNull());
}

TEST_F(KFileHandleTest, WaitForData) {
    ASSERT_TRUE(m_dir.write("f", "abc"));
    KSmartPtr<KFileHandle> file = KFileHandle::fileHandleForReadingAtPath(m_dir.kpath("f"));
    ASSERT_FALSE(file.isNull());
    EXPECT_EQ(file->waitForData(0), KResultOK);
    ASSERT_EQ(file->seekToEndOfFile(), 3);
    EXPECT_EQ(file->waitForData(0), KResultOK) << "a regular file always polls readable";

    PipeHandles pipe;
    ASSERT_FALSE(pipe.reader.isNull());
    EXPECT_EQ(pipe.reader->waitForData(0), KResultNoData);
    EXPECT_EQ(pipe.reader->waitForData(-1), KResultNoData) << "a negative time-out only asks";
    // A steady clock is used because changes to the system time would spoil the measurement. The
    // time-out is in seconds, and the check allows 10 ms less than the 200 ms asked for.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(pipe.reader->waitForData(0.2), KResultNoData);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(190)) << "it did wait";
    ASSERT_EQ(pipe.writer->writeBytes("x", 1, nullptr), KResultOK);
    // The 5 seconds are an upper limit; the byte is already there, so the wait need not use them.
    EXPECT_EQ(pipe.reader->waitForData(5), KResultOK);
    ASSERT_EQ(pipe.writer->closeFile(), KResultOK);
    EXPECT_EQ(pipe.reader->waitForData(5), KResultOK) << "data before the hang-up is still data";
    char byte;
    ASSERT_EQ(pipe.reader->readBytes(&byte, 1, nullptr), KResultOK);
    // With the byte read and the writer closed, nothing more can come, which is told apart from a
    // pipe that is merely empty.
    EXPECT_EQ(pipe.reader->waitForData(5), KResultEndOfStream);

    ASSERT_EQ(pipe.reader->closeFile(), KResultOK);
    // A closed handle answers KResultNotReady here, not the KResultFail that its reads, writes and
    // seeks give.
    EXPECT_EQ(pipe.reader->waitForData(0), KResultNotReady);
}

TEST_F(KFileHandleTest, ClosingFromAnotherThreadEndsAWait) {
    PipeHandles pipe;
    ASSERT_FALSE(pipe.reader.isNull());
    KSmartPtr<KFileHandle> reader = pipe.reader;
    // The thread captures its own reference to the handle. The pause gives the main thread time to
    // enter the wait; a close that came first would make waitForData answer KResultNotReady
    // instead of KResultCancelled.
    std::thread closer([reader] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        reader->closeFile();
    });
    // Far longer than the test may take: only the close can end this wait.
    EXPECT_EQ(reader->waitForData(600), KResultCancelled);
    // A std::thread that is still joinable when destroyed ends the process, so it is joined before
    // leaving the test.
    closer.join();
}

TEST_F(KFileHandleTest, StandardHandlesAndWrappedDescriptors) {
    const struct {
        KSmartPtr<KFileHandle> handle;
        int descriptor;
    } rows[] = {
        {KFileHandle::fileHandleWithStandardInput(), 0},
        {KFileHandle::fileHandleWithStandardOutput(), 1},
        {KFileHandle::fileHandleWithStandardError(), 2},
    };
    for (const auto& row : rows) {
        ASSERT_FALSE(row.handle.isNull());
        EXPECT_EQ(row.handle->fileDescriptor(), row.descriptor);
    }

    ASSERT_TRUE(m_dir.write("f", "abc"));
    const int fd = ::open(m_dir.path("f").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // The out handle starts out holding another handle, so the call has to replace it. The last
    // argument hands over the descriptor, which is why release closes it below.
    KSmartPtr<KFileHandle> handle = KFileHandle::fileHandleWithStandardInput();
    EXPECT_EQ(KFileHandle::openWithDescriptor(fd, handle, true), KResultOK);
    ASSERT_FALSE(handle.isNull());
    EXPECT_EQ(handle->fileDescriptor(), fd);
    handle = nullptr;
    EXPECT_FALSE(descriptorIsOpen(fd));
}

TEST(KResultPosix, TranslatesErrno) {
    // The codes are written as numbers so that a changed constant fails the test too. ENOTEMPTY,
    // EINTR and 0 have no code of their own and give the general failure, -1.
    const struct {
        int error;
        KResult code;
    } rows[] = {
        {EPERM, -8},         {ENOENT, -506},        {EIO, -500},
        {EBADF, -14},        {EACCES, -501},        {EBUSY, -502},
        {EEXIST, -503},      {EFBIG, -508},         {ENOSPC, -509},
        {EROFS, -504},       {EPIPE, -109},         {EOPNOTSUPP, -114},
        {EADDRINUSE, -100},  {EADDRNOTAVAIL, -113}, {ENETDOWN, -111},
        {ENETUNREACH, -112}, {ECONNRESET, -106},    {ENOBUFS, -110},
        {ENOTCONN, -108},    {ETIMEDOUT, -2},       {ECONNREFUSED, -104},
        {EHOSTDOWN, -107},   {EHOSTUNREACH, -105},  {EINPROGRESS, -101},
        {EDQUOT, -507},      {ENOTEMPTY, -1},       {0, -1},
        {EINTR, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.error);
        EXPECT_EQ(resultFromErrno(row.error), row.code);
    }
    // Set directly before the call, since other library calls may change errno.
    errno = ENOENT;
    EXPECT_EQ(resultFromLastErrno(), KResultFileNoSuchFile);
}

}  // namespace
