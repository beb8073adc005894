/*
 * Sends bytes through a real pipe and follows it through its states: empty, holding data, and at
 * end of stream once the write end is closed. A second test checks with the kernel that releasing
 * the pipe object closes both descriptors.
 */
#include "system/KPipe.h"
#include "core/KFileHandle.h"
#include "system/KPipePosix.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// F_GETFD changes nothing and fails with -1 when the number belongs to no open descriptor.
bool descriptorIsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

TEST(KPipe, CarriesBytesFromTheWriteEndToTheReadEnd) {
    KSmartPtr<KPipe> pipe = KPipe::pipe();
    ASSERT_FALSE(pipe.isNull());
    EXPECT_NE(kQueryClass<KPipePosix>(pipe), nullptr);
    KSmartPtr<KFileHandle> reader = pipe->readHandle();
    KSmartPtr<KFileHandle> writer = pipe->writeHandle();
    ASSERT_FALSE(reader.isNull());
    ASSERT_FALSE(writer.isNull());
    EXPECT_NE(reader->fileDescriptor(), writer->fileDescriptor());
    // Asking again gives the same handle object, not a second one on the same descriptor.
    EXPECT_EQ(pipe->readHandle().get(), reader.get());

    EXPECT_EQ(reader->waitForData(0), KResultNoData);
    int64_t count = 0;
    EXPECT_EQ(writer->writeBytes("ping", 4, &count), KResultOK);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(reader->waitForData(1), KResultOK);
    char buffer[8] = {};
    EXPECT_EQ(reader->readBytes(buffer, sizeof buffer, &count), KResultOK);
    // The read adds no terminator, so the string is built from the count.
    EXPECT_EQ(std::string(buffer, size_t(count)), "ping");

    // A reader meets end of stream only when no write descriptor is left open and the buffered
    // bytes are used up. "ping" was read above, so nothing hides the hang-up.
    EXPECT_EQ(writer->closeFile(), KResultOK);
    EXPECT_EQ(reader->waitForData(1), KResultEndOfStream) << "the other end hung up";
    EXPECT_EQ(reader->readBytes(buffer, sizeof buffer, &count), KResultEndOfStream);
}

TEST(KPipe, ReleasingThePipeClosesBothEnds) {
    int readFd;
    int writeFd;
    {
        KSmartPtr<KPipe> pipe = KPipe::pipe();
        ASSERT_FALSE(pipe.isNull());
        // Only the numbers are kept. A handle held in a variable outside the block could keep its
        // descriptor open after the pipe is gone.
        readFd = pipe->readHandle()->fileDescriptor();
        writeFd = pipe->writeHandle()->fileDescriptor();
        EXPECT_TRUE(descriptorIsOpen(readFd));
        EXPECT_TRUE(descriptorIsOpen(writeFd));
    }
    EXPECT_FALSE(descriptorIsOpen(readFd));
    EXPECT_FALSE(descriptorIsOpen(writeFd));
}

}  // namespace
