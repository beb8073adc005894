/*
 * Drives kdescriptor::writeAll and readExactly through real pipes and checks that they either move
 * the whole length or report failure. DescriptorPipe owns both ends, and patternBytes supplies
 * content in which a lost or shifted block shows. Where one side would block, a second thread
 * takes it and is joined before its result flag is read.
 */
#include "system/KDescriptorIO.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

struct DescriptorPipe {
    DescriptorPipe() { EXPECT_EQ(pipe(fds), 0); }
    ~DescriptorPipe() {
        closeEnd(0);
        closeEnd(1);
    }
    // The -1 mark makes a second close of the same end do nothing, so a test can close the write
    // end early and the destructor can still run over both.
    void closeEnd(int end) {
        if (fds[end] != -1)
            close(fds[end]);
        fds[end] = -1;
    }
    int fds[2] = {-1, -1};
};

std::vector<uint8_t> patternBytes(size_t length) {
    std::vector<uint8_t> bytes(length);
    // i * 131 alone repeats after 256 bytes; the i / 251 term breaks that. Byte 0 is 0, while byte
    // 256 is 0 + 1 = 1.
    for (size_t i = 0; i < length; ++i)
        bytes[i] = uint8_t(i * 131 + i / 251);
    return bytes;
}

void ignoreSignal(int) {}

}  // namespace

// More than a pipe holds, so both sides see short transfers and continue them.
TEST(KDescriptorIOTest, ALargeBufferCrossesAPipeWhole) {
    DescriptorPipe p;
    const std::vector<uint8_t> sent = patternBytes(1 << 20);
    bool written = false;
    std::thread writer([&] {
        written = kdescriptor::writeAll(p.fds[1], sent.data(), sent.size());
        // Without this close the one-byte read after the join would block instead of meeting the
        // end of the stream.
        p.closeEnd(1);
    });
    std::vector<uint8_t> received(sent.size());
    EXPECT_TRUE(kdescriptor::readExactly(p.fds[0], received.data(), received.size()));
    writer.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(received, sent);
    uint8_t more = 0;
    EXPECT_FALSE(kdescriptor::readExactly(p.fds[0], &more, 1)) << "the writer's end is closed";
}

TEST(KDescriptorIOTest, AnEndBeforeTheLengthOrABadDescriptorFails) {
    DescriptorPipe p;
    const std::vector<uint8_t> sent = patternBytes(10);
    ASSERT_TRUE(kdescriptor::writeAll(p.fds[1], sent.data(), sent.size()));
    p.closeEnd(1);
    std::vector<uint8_t> received(20);
    EXPECT_FALSE(kdescriptor::readExactly(p.fds[0], received.data(), received.size()));
    EXPECT_TRUE(std::equal(sent.begin(), sent.end(), received.begin())) << "what came is kept";

    uint8_t byte = 7;
    EXPECT_FALSE(kdescriptor::readExactly(-1, &byte, 1));
    EXPECT_FALSE(kdescriptor::writeAll(-1, &byte, 1));
    EXPECT_TRUE(kdescriptor::readExactly(-1, &byte, 0)) << "nothing asked, nothing to fail";
    EXPECT_TRUE(kdescriptor::writeAll(-1, &byte, 0));
}

// A signal whose handler does not restart calls interrupts the blocked read; the read goes on.
TEST(KDescriptorIOTest, AnInterruptedReadIsMadeAgain) {
    struct sigaction action = {};
    struct sigaction previous = {};
    // SIGURG is ignored by default, and an ignored signal does not interrupt a read, so a handler
    // that does nothing is installed.
    action.sa_handler = ignoreSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    ASSERT_EQ(sigaction(SIGURG, &action, &previous), 0);

    DescriptorPipe p;
    const std::vector<uint8_t> sent = patternBytes(8);
    std::vector<uint8_t> received(sent.size());
    bool read = false;
    std::thread reader([&] { read = kdescriptor::readExactly(p.fds[0], received.data(), received.size()); });
    // Nothing is written until the loop ends, so signals sent over about 100 ms find the reader
    // blocked.
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        pthread_kill(reader.native_handle(), SIGURG);
    }
    EXPECT_TRUE(kdescriptor::writeAll(p.fds[1], sent.data(), sent.size()));
    reader.join();
    sigaction(SIGURG, &previous, nullptr);
    EXPECT_TRUE(read);
    EXPECT_EQ(received, sent);
}
