#include "system/KOutputStreamFileRotate.h"
#include "../DescriptorCapture.h"
#include "../TemporaryDirectory.h"
#include "KeFoundationRegistry.h"
#include "core/KLogger.h"
#include "core/KLoggerOutputStream.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

class KOutputStreamFileRotateTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerKeFoundationClasses();
        ASSERT_TRUE(m_directory.valid());
        m_stream = KOutputStreamFileRotate::init();
    }
    KResult write(const std::string& bytes) { return m_stream->write(bytes.data(), bytes.size()); }
    // What is on disk as P, P.1 ... P.6 ("<missing>" for an absent file).
    std::vector<std::string> files() {
        std::vector<std::string> result{m_directory.read("app.log")};
        for (int n = 1; n <= 6; ++n)
            result.push_back(m_directory.read("app.log." + std::to_string(n)));
        return result;
    }

    TemporaryDirectory m_directory;
    KSmartPtr<KOutputStreamFileRotate> m_stream;
};

const std::string kMissing = "<missing>";

TEST_F(KOutputStreamFileRotateTest, RotatesRightAfterTheWriteThatCrossesTheLimit) {
    ASSERT_EQ(m_stream->openWithPath(m_directory.kpath("app.log"), 100, 5), KResultOK);
    const std::string a(60, 'a'), b(60, 'b'), c(60, 'c');
    EXPECT_EQ(write(a), KResultOK);
    EXPECT_EQ(files()[0], a);
    EXPECT_EQ(write(b), KResultOK);
    EXPECT_EQ(files(), (std::vector<std::string>{"", a + b, kMissing, kMissing, kMissing, kMissing, kMissing}));
    EXPECT_EQ(write(c), KResultOK);
    EXPECT_EQ(files(), (std::vector<std::string>{c, a + b, kMissing, kMissing, kMissing, kMissing, kMissing}));
    EXPECT_EQ(m_stream->bytesWritten(), 180u);
}

TEST_F(KOutputStreamFileRotateTest, ExistingFilesMoveUpAndTheOldestGoes) {
    struct Row {
        const char* name;
        std::vector<int> present;
        std::vector<std::string> after;  // P, P.1 ... P.6
    };
    const std::string big(150, 'p');
    const Row rows[] = {
        {"all five kept files", {1, 2, 3, 4, 5}, {"", big, "1", "2", "3", "4", kMissing}},
        {"a gap stops the shift", {1, 3}, {"", big, "1", "3", kMissing, kMissing, kMissing}},
        {"no old files", {}, {"", big, kMissing, kMissing, kMissing, kMissing, kMissing}},
        {"only the oldest", {5}, {"", big, kMissing, kMissing, kMissing, "5", kMissing}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TemporaryDirectory directory;
        ASSERT_TRUE(directory.write("app.log", big));
        for (int n : row.present)
            ASSERT_TRUE(directory.write("app.log." + std::to_string(n), std::to_string(n)));
        // Opening a file already beyond the limit rotates at once.
        KSmartPtr<KOutputStreamFileRotate> stream = KOutputStreamFileRotate::init();
        EXPECT_EQ(stream->openWithPath(directory.kpath("app.log"), 100, 5), KResultOK);
        std::vector<std::string> after{directory.read("app.log")};
        for (int n = 1; n <= 6; ++n)
            after.push_back(directory.read("app.log." + std::to_string(n)));
        EXPECT_EQ(after, row.after);
        EXPECT_EQ(stream->write("x", 1), KResultOK);
        EXPECT_EQ(directory.read("app.log"), "x");
    }
}

TEST_F(KOutputStreamFileRotateTest, ExistingFileWithinTheLimitIsAppendedTo) {
    ASSERT_TRUE(m_directory.write("app.log", std::string(90, 'o')));
    ASSERT_EQ(m_stream->openWithPath(m_directory.kpath("app.log"), 100, 5), KResultOK);
    EXPECT_EQ(write("0123456789"), KResultOK);
    EXPECT_EQ(files()[0], std::string(90, 'o') + "0123456789");
    EXPECT_EQ(files()[1], kMissing);
    // Counted from the file's size, so the next byte crosses the limit.
    EXPECT_EQ(write("!"), KResultOK);
    EXPECT_EQ(files()[0], "");
    EXPECT_EQ(files()[1].size(), 101u);
}

TEST_F(KOutputStreamFileRotateTest, WriteWithoutAFileFailsAndALaterOneSucceeds) {
    KSmartPtr<KString> path = m_directory.kpath("later/app.log");
    EXPECT_EQ(m_stream->openWithPath(path, 100, 5), KResultFail);
    DescriptorCapture printed(1);
    const KResult failed = write("dropped");
    const std::string text = printed.stop();
    EXPECT_LT(failed, 0);
    EXPECT_NE(text.find("Failed to open log file at " + m_directory.path("later/app.log") + "\n"), std::string::npos)
        << text;

    ASSERT_EQ(mkdir(m_directory.path("later").c_str(), 0755), 0);
    EXPECT_EQ(write("kept"), KResultOK);
    EXPECT_EQ(m_directory.read("later/app.log"), "kept");

    KSmartPtr<KOutputStreamFileRotate> unopened = KOutputStreamFileRotate::init();
    DescriptorCapture quiet(1);
    EXPECT_LT(unopened->write("x", 1), 0);
}

TEST_F(KOutputStreamFileRotateTest, LoggerLinesAreNeverSplitAcrossFiles) {
    ASSERT_EQ(m_stream->openWithPath(m_directory.kpath("app.log"), 100, 3), KResultOK);
    KSmartPtr<KLogger> logger = kNew<KLogger>();
    KSmartPtr<KLoggerOutputStream> output = KLogger::outputToStream(3, m_stream);
    output->showTime = false;
    logger->addOutput(output);
    for (int i = 0; i < 20; ++i)
        logger->log(2, "Rotate", nullptr, "line %02d of the rotating log", i);
    const std::vector<std::string> after = files();
    EXPECT_EQ(after[4], kMissing);
    // Three lines of 28 bytes stay within the limit, the fourth crosses it.
    const std::string line = "line 00 of the rotating log\n";
    for (int n = 0; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const std::string& text = after[n];
        ASSERT_NE(text, kMissing);
        EXPECT_EQ(text.size() % line.size(), 0u);
        for (size_t at = 0; at < text.size(); at += line.size())
            EXPECT_EQ(text.compare(at, 5, "line "), 0);
    }
    EXPECT_EQ(after[0], "");
    EXPECT_EQ(after[1].substr(0, 8), "line 16 ");
}

}  // namespace
