// The BIO callbacks against scripted streams, driven through the TLS library's own BIO calls.
#include "crypto/KOpenSSLBIO.h"

#include "../ScriptedInputStream.h"

#include <gtest/gtest.h>
#include <openssl/bio.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Supplies RecordingOutputStream_statics, which the base class below names, so it has to come
// before the class.
K_CLASS_STATICS(RecordingOutputStream);

// Takes every write, or answers the scripted results in turn.
class RecordingOutputStream : public KInherits<KOutputStream, RecordingOutputStream_statics::typeNameVal> {
public:
    // Holds the bytes of accepted writes in order; a write that was answered with an error leaves
    // no trace here.
    std::string written;
    // Results for the coming writes, used up from the front. Once it is empty, writes succeed
    // again.
    std::vector<KResult> answers;
    KResult write(const void* bytes, uint64_t length) override {
        KResult r = KResultOK;
        if (!answers.empty()) {
            r = answers.front();
            answers.erase(answers.begin());
        }
        if (r == KResultOK)
            written.append(static_cast<const char*>(bytes), size_t(length));
        return r;
    }
};

// Members are initialised in declaration order, and that order matters: the streams must exist
// before the object that is given them, and the object before it can create the BIO. The
// destructor body runs before the members are released, so the BIO is freed while its object still
// exists.
struct BIOFixture {
    KSmartPtr<ScriptedInputStream> input = kNew<ScriptedInputStream>();
    KSmartPtr<RecordingOutputStream> output = kNew<RecordingOutputStream>();
    KSmartPtr<KOpenSSLBIO> object = kNew<KOpenSSLBIO>(input.get(), output.get());
    BIO* bio = object->createBIO();
    ~BIOFixture() { BIO_free(bio); }
};

struct ReadCase {
    const char* name;
    bool blocking;
    std::vector<ScriptedInputStream::Step> script;
    // The count passed to BIO_read; expected is the value it must return. The bytes are compared
    // only when that value is positive.
    int length;
    int expected;
    std::string bytes;
    bool retry;
    KResult lastResult;  // 7 stands for "unchanged from the earlier value"
};

// Set as the last stream result before the read. A case that expects it back states that the read
// must not record a result. This works while no scripted result has the same value.
const KResult kUnchanged = 7;

}  // namespace

TEST(KOpenSSLBIO, ReadMapsStreamResults) {
    // Non-blocking reads pass on one stream answer: an end gives 0, no data gives -1 with a retry.
    // Blocking reads go on until the length is reached, so "ab" and "cde" make 5 in one call. An
    // end after 3 bytes still returns those 3, but an end before the first byte is -1, and a
    // failure after "ab" also gives -1 instead of the 2 bytes.
    const std::vector<ReadCase> cases = {
        {"partial", false, {{KResultOK, std::string(30, 'a')}}, 100, 30, std::string(30, 'a'), false, kUnchanged},
        {"cut to the length", false, {{KResultOK, "abcdefgh"}}, 5, 5, "abcde", false, kUnchanged},
        {"no data", false, {{KResultNoData, ""}}, 100, -1, "", true, KResultNoData},
        {"end", false, {{KResultEndOfStream, ""}}, 100, 0, "", false, kUnchanged},
        {"bytes with the end", false, {{KResultEndOfStream, "xy"}}, 100, 2, "xy", false, kUnchanged},
        {"reset", false, {{KResultConnectionReset, ""}}, 100, -1, "", false, KResultConnectionReset},
        {"cancelled", false, {{KResultCancelled, ""}}, 100, -1, "", false, KResultCancelled},
        {"blocking whole", true, {{KResultOK, "ab"}, {KResultOK, "cde"}}, 5, 5, "abcde", false, kUnchanged},
        {"blocking short end", true, {{KResultOK, "abc"}, {KResultEndOfStream, ""}}, 5, 3, "abc", false, kUnchanged},
        {"blocking end at once", true, {{KResultEndOfStream, ""}}, 5, -1, "", false, KResultEndOfStream},
        {"blocking failure after bytes",
         true,
         {{KResultOK, "ab"}, {KResultConnectionReset, ""}},
         5,
         -1,
         "",
         false,
         KResultConnectionReset},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        BIOFixture f;
        ASSERT_NE(f.bio, nullptr);
        for (const auto& step : c.script)
            f.input->addRead(step.result, step.bytes);
        f.input->readWhenDone = KResultConnectionReset;
        f.object->setBlockingRead(c.blocking);
        f.object->setLastStreamResult(kUnchanged);
        // Flags an earlier write left must not survive any read.
        BIO_set_flags(f.bio, BIO_FLAGS_WRITE | BIO_FLAGS_SHOULD_RETRY | BIO_FLAGS_IO_SPECIAL);
        // Sixteen bytes more than the read may use, filled with a marker so that a write past the
        // length shows.
        std::vector<char> buffer(size_t(c.length) + 16, '#');
        const int n = BIO_read(f.bio, buffer.data(), c.length);
        EXPECT_EQ(n, c.expected);
        if (n > 0) {
            EXPECT_EQ(std::string(buffer.data(), size_t(n)), c.bytes);
        }
        // Nothing beyond the length is written.
        EXPECT_EQ(std::string(buffer.data() + c.length, 16), std::string(16, '#'));
        // The retry column serves both checks, since a read that may be repeated has to set the
        // read flag together with the retry flag. Write and special flags must be gone in all
        // cases.
        EXPECT_EQ(BIO_should_retry(f.bio) != 0, c.retry);
        EXPECT_EQ(BIO_should_read(f.bio) != 0, c.retry);
        EXPECT_EQ(BIO_should_write(f.bio), 0);
        EXPECT_EQ(BIO_should_io_special(f.bio), 0);
        EXPECT_EQ(f.object->lastStreamResult(), c.lastResult);
    }
}

TEST(KOpenSSLBIO, ReadSequences) {
    // A blocking read of 5 on a stream that ends after 3 gives 3; the next one records the end.
    {
        BIOFixture f;
        f.input->addBytes("abc");
        f.object->setBlockingRead(true);
        char buffer[5];
        EXPECT_EQ(BIO_read(f.bio, buffer, 5), 3);
        // The end that cut this read short is not recorded, because the call itself succeeded.
        EXPECT_EQ(f.object->lastStreamResult(), KResultOK);
        EXPECT_EQ(BIO_read(f.bio, buffer, 5), -1);
        EXPECT_EQ(f.object->lastStreamResult(), KResultEndOfStream);
        EXPECT_FALSE(BIO_should_retry(f.bio));
    }
    // After a retryable -1 a read that finds data clears every flag; the flag is read anew each
    // time.
    {
        BIOFixture f;
        f.input->addRead(KResultNoData);
        f.input->addBytes("hello");
        f.input->addBytes("world");
        char buffer[16];
        EXPECT_EQ(BIO_read(f.bio, buffer, 16), -1);
        EXPECT_TRUE(BIO_should_retry(f.bio));
        EXPECT_EQ(BIO_read(f.bio, buffer, 16), 5);
        EXPECT_FALSE(BIO_should_retry(f.bio));
        EXPECT_FALSE(BIO_should_read(f.bio));
        // A successful read leaves the last result alone, so the earlier KResultNoData is still
        // there after "hello".
        EXPECT_EQ(f.object->lastStreamResult(), KResultNoData);
        f.object->setBlockingRead(true);
        // Five bytes are waiting but three were asked for, so the blocking read stops at "wor".
        EXPECT_EQ(BIO_read(f.bio, buffer, 3), 3);
        EXPECT_EQ(std::string(buffer, 3), "wor");
    }
}

TEST(KOpenSSLBIO, ReadRefusesWhatItCannotDo) {
    BIOFixture f;
    f.input->addBytes("abc");
    char buffer[4];
    // 0 would say end of file to the library.
    EXPECT_EQ(KOpenSSLBIO::bioRead(f.bio, nullptr, 4), -1);
    // The callback is called directly, so these arguments reach it without the library's own
    // checks in between.
    EXPECT_EQ(KOpenSSLBIO::bioRead(f.bio, buffer, 0), -1);
    EXPECT_EQ(KOpenSSLBIO::bioRead(f.bio, buffer, -4), -1);
    EXPECT_EQ(f.object->lastStreamResult(), KResultInvalidArguments);
    // The refusals come before the stream is touched, so the waiting "abc" is not consumed.
    EXPECT_EQ(f.input->readCalls, 0);
}

TEST(KOpenSSLBIO, GetsNeverReadsLines) {
    BIOFixture f;
    f.input->addBytes(std::string(200, 'x') + "\n");
    // A line is waiting in the stream, yet for small and larger buffers alike the answer is -1,
    // with no byte of the buffer changed, not even a terminator.
    for (int size : {1, 8, 64}) {
        std::vector<char> buffer(size_t(size) + 8, '#');
        EXPECT_EQ(BIO_gets(f.bio, buffer.data(), size), -1);
        EXPECT_EQ(std::string(buffer.begin(), buffer.end()), std::string(buffer.size(), '#'));
    }
    EXPECT_EQ(f.input->readCalls, 0);
}

TEST(KOpenSSLBIO, CtrlAnswersFlushOnly) {
    BIOFixture f;
    // An arbitrary marker, which must still be there at the end: control calls do not count as
    // stream results.
    f.object->setLastStreamResult(-42);
    EXPECT_EQ(BIO_flush(f.bio), 1);
    EXPECT_EQ(BIO_pending(f.bio), 0);
    EXPECT_EQ(BIO_wpending(f.bio), 0);
    // Zero here is the general answer to a request that is not handled, the same as for the reset
    // below; the stream is not asked.
    EXPECT_EQ(BIO_ctrl(f.bio, BIO_CTRL_EOF, 0, nullptr), 0);
    EXPECT_EQ(BIO_ctrl(f.bio, BIO_CTRL_RESET, 0, nullptr), 0);
    EXPECT_EQ(BIO_get_flags(f.bio), 0);
    EXPECT_EQ(f.object->lastStreamResult(), -42);
    EXPECT_EQ(f.input->readCalls, 0);
    EXPECT_TRUE(f.output->written.empty());
}

TEST(KOpenSSLBIO, CreateAndFreeLeaveTheObject) {
    BIOFixture f;
    EXPECT_EQ(BIO_get_init(f.bio), 1);
    EXPECT_EQ(BIO_get_flags(f.bio), 0);
    // The BIO carries a plain pointer to its KOpenSSLBIO, which is how the static callbacks find
    // their object.
    EXPECT_EQ(BIO_get_data(f.bio), f.object.get());
    // Taken while the first BIO exists and compared after the second is freed, so it shows that
    // creating and freeing a BIO balance out.
    const int32_t count = f.object->retainCount();
    BIO* second = f.object->createBIO();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(BIO_free(second), 1);
    EXPECT_EQ(f.object->retainCount(), count);
    // The object still serves its first BIO.
    f.input->addBytes("ok");
    char buffer[2];
    EXPECT_EQ(BIO_read(f.bio, buffer, 2), 2);
}

TEST(KOpenSSLBIO, WriteAndPuts) {
    BIOFixture f;
    EXPECT_EQ(BIO_write(f.bio, "abc", 3), 3);
    // The count is 5, the visible characters and the newline, without the terminating zero.
    EXPECT_EQ(BIO_puts(f.bio, "line\n"), 5);
    EXPECT_EQ(f.output->written, "abcline\n");

    // The first answer must become a -1 that may be retried and the second a final -1. The second
    // call also has to clear the retry flags the first one set.
    f.output->answers = {KResultInProgress, KResultBrokenPipe};
    EXPECT_EQ(BIO_write(f.bio, "xyz", 3), -1);
    EXPECT_TRUE(BIO_should_retry(f.bio));
    EXPECT_TRUE(BIO_should_write(f.bio));
    EXPECT_EQ(f.object->lastStreamResult(), KResultInProgress);
    EXPECT_EQ(BIO_puts(f.bio, "xyz"), -1);
    EXPECT_FALSE(BIO_should_retry(f.bio));
    EXPECT_EQ(f.object->lastStreamResult(), KResultBrokenPipe);

    // With a queue nothing reaches the stream until the owner sends it.
    KSmartPtr<KMutableData> queue = KMutableData::mutableData();
    f.object->setWriteQueue(queue.get());
    // The write reports all 6 bytes as taken once they are in the queue, so the caller sees
    // success before the stream has seen anything.
    EXPECT_EQ(BIO_write(f.bio, "queued", 6), 6);
    EXPECT_EQ(f.output->written, "abcline\n");
    EXPECT_EQ(std::string(static_cast<const char*>(queue->bytes()), size_t(queue->length())), "queued");
}
