/*
 * Tests KCryptOutputStream by letting it write into recording, blocking or in-memory streams and
 * reading the result back with OpenSSL directly. The usual path is a keyed stream, some writes,
 * the ciphertext the wrapped stream kept, then parseDirection, which deciphers it and splits it
 * into record payloads to compare with the input. Since a direction is a single CBC chain, it can
 * only be parsed from its first byte and in the order sent, so the recorder keeps blocking and
 * asynchronous writes in one common string. Other tests cover refused keys, failures that stick,
 * cancelling and the interfaces.
 */
#include "crypto/KCryptOutputStream.h"

#include "core/KData.h"
#include "core/KSelector.h"
#include "streams/KDataOutputStream.h"
#include "streams/MOutputStreamAsyncWrite.h"
#include "streams/MSubstreamInfo.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// The unnamed namespace keeps this constant and the helpers below apart from those of the same
// names in the input stream's tests.
const std::string kKey = "0123456789abcdef";

KSmartPtr<KData> dataOf(const std::string& bytes) { return KData::dataWithBytes(bytes.data(), bytes.size()); }

std::string randomText(std::mt19937& random, size_t length) {
    std::string text(length, '\0');
    for (char& c : text)
        c = char(random());
    return text;
}

// OpenSSL straight, not the framework's cryptor: the reference the stream's records are read
// back with.
std::string decipherCBC(const std::string& key, const std::string& ciphertext) {
    std::string plain(ciphertext.size(), '\0');
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    const unsigned char zeroIV[16] = {};
    // OpenSSL takes 16 bytes from the key pointer without knowing the string's length, so the key
    // passed in must have at least that many.
    EVP_DecryptInit_ex(context, EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()), zeroIV);
    // Without this OpenSSL would hold back the last block, expecting padding to strip in a final
    // call, and the end of the last record would be missing from the result.
    EVP_CIPHER_CTX_set_padding(context, 0);
    int n = 0;
    EVP_DecryptUpdate(context, reinterpret_cast<unsigned char*>(&plain[0]), &n,
                      reinterpret_cast<const unsigned char*>(ciphertext.data()), int(ciphertext.size()));
    EVP_CIPHER_CTX_free(context);
    return plain;
}

// The record payloads of a whole direction, read the way the format defines them.
struct ParsedDirection {
    // Set only when the records end exactly at the end of the text. When it is false, payloads may
    // still hold the records read before the mismatch.
    bool wellFormed = false;
    std::vector<std::string> payloads;
};

ParsedDirection parseDirection(const std::string& key, const std::string& ciphertext) {
    ParsedDirection parsed;
    // Even a direction without records needs its opening block, so an empty ciphertext doesn't
    // count as well formed.
    if (ciphertext.size() < 16 || ciphertext.size() % 16 != 0)
        return parsed;
    const std::string plain = decipherCBC(key, ciphertext);
    size_t at = 16;  // the random opening block
    while (at < plain.size()) {
        // The casts keep a byte of 0x80 or more from being sign-extended where char is signed.
        // 0x00, 0x21 gives 33. Reading at + 1 stays in range because both the offset and the size
        // are multiples of 16.
        const size_t length = size_t(uint8_t(plain[at])) << 8 | uint8_t(plain[at + 1]);
        // Payload plus two length bytes, rounded up to whole blocks: 14 gives 16 * (31 / 16) = 16,
        // 15 gives 16 * (32 / 16) = 32, and 0 still takes 16.
        const size_t recordLength = 16 * ((length + 2 + 15) / 16);
        if (at + recordLength > plain.size())
            return parsed;
        // Only the payload is kept; the fill after it is skipped without being checked.
        parsed.payloads.push_back(plain.substr(at + 2, length));
        at += recordLength;
    }
    parsed.wellFormed = true;
    return parsed;
}

// Has to come before the class, whose base list already uses
// RecordingOutputStream_statics::typeNameVal.
K_CLASS_STATICS(RecordingOutputStream);

// Keeps every write apart, can fail from a given write on, and takes asynchronous writes
// without a run loop.
class RecordingOutputStream
    : public KInheritsImplements1<KOutputStream, MOutputStreamAsyncWrite, RecordingOutputStream_statics::typeNameVal> {
public:
    std::vector<std::string> writes;
    // How many writes are accepted before failures begin: 1 lets the first through and refuses the
    // second. Blocking and asynchronous writes are each counted in their own list, so one kind can
    // fail while the other still works.
    size_t failFromWrite = SIZE_MAX;
    KResult failure = KResultConnectionReset;
    bool cancelSeen = false;

    // The bytes are copied, so they can be compared after the caller's buffer has gone. The run
    // loop and completion are bare pointers kept for comparison; the completion is never called
    // from here.
    struct AsyncWrite {
        KRunLoop* runLoop;
        std::string bytes;
        KAsyncWriteCompletion* completion;
    };
    std::vector<AsyncWrite> asyncWrites;
    int asyncCancels = 0;

    // Everything that went out, in order, by either kind of write.
    std::string sent;
    const std::string& all() const { return sent; }

    KResult write(const void* bytes, uint64_t length) override {
        // A refused write isn't recorded, so the count stands still and later writes fail too
        // until failFromWrite is raised.
        if (writes.size() >= failFromWrite)
            return failure;
        writes.emplace_back(static_cast<const char*>(bytes), length);
        sent += writes.back();
        return KResultOK;
    }
    void cancel() override {
        KOutputStream::cancel();
        cancelSeen = true;
    }
    KResult writeAsync(KRunLoop* runLoop, const void* bytes, uint64_t length,
                       KAsyncWriteCompletion* completion) override {
        if (asyncWrites.size() >= failFromWrite)
            return failure;
        asyncWrites.push_back({runLoop, std::string(static_cast<const char*>(bytes), length), completion});
        sent += asyncWrites.back().bytes;
        return KResultOK;
    }
    void cancelWriteAsync() override { ++asyncCancels; }
};

K_CLASS_STATICS(BlockingOutputStream);

// A write that blocks until the stream is cancelled, like a socket whose peer stopped reading.
class BlockingOutputStream : public KInherits<KOutputStream, BlockingOutputStream_statics::typeNameVal> {
public:
    KResult write(const void*, uint64_t) override {
        std::unique_lock<std::mutex> lock(m_lock);
        m_writing = true;
        m_wake.notify_all();
        // Waiting releases the lock, which is what lets cancel() get in. The predicate also covers
        // a cancel that came first. If none comes within ten seconds the write returns
        // KResultTimeout, so the test fails and doesn't hang.
        m_wake.wait_for(lock, std::chrono::seconds(10), [this] { return m_cancelSeen; });
        return m_cancelSeen ? KResultCancelled : KResultTimeout;
    }
    void cancel() override {
        KOutputStream::cancel();
        // Taken so that the flag can't change between the writer's check of it and its going to
        // sleep, which would lose the wake-up.
        std::lock_guard<std::mutex> lock(m_lock);
        m_cancelSeen = true;
        m_wake.notify_all();
    }
    // Returns as soon as a write is inside write(), or at once if one already was. It also returns
    // after ten seconds without one, and does not report which it was.
    void waitUntilWriting() {
        std::unique_lock<std::mutex> lock(m_lock);
        m_wake.wait_for(lock, std::chrono::seconds(10), [this] { return m_writing; });
    }

private:
    // Guards both flags below, which the writing thread and the test's thread share.
    std::mutex m_lock;
    // Serves two kinds of waiter, one for each flag, so both sides wake everyone and let the
    // predicates sort it out.
    std::condition_variable m_wake;
    bool m_writing = false;
    bool m_cancelSeen = false;
};

K_CLASS_STATICS(CompletionTarget);

// Gives kSelector an object and a method to bind. The method is empty because the recorder never
// calls a completion.
class CompletionTarget : public KInherits<KObject, CompletionTarget_statics::typeNameVal> {
public:
    void done(KObject*, KResult) {}
};

KSmartPtr<KCryptOutputStream> keyedStream(KOutputStream* wrapped) {
    KSmartPtr<KCryptOutputStream> stream = kNew<KCryptOutputStream>(wrapped);
    EXPECT_EQ(KResultOK, stream->setKey(dataOf(kKey)));
    return stream;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Records

TEST(KCryptOutputStreamTest, WritesBecomeRecordsOfTheExpectedSizesAndPayloads) {
    const uint64_t most = KCryptOutputStream::kMaximumRecordPayload;
    struct Row {
        const char* name;
        std::vector<uint64_t> writes;
        std::vector<size_t> wrappedWrites;   // bytes of each write reaching the wrapped stream
        std::vector<size_t> recordPayloads;  // lengths of the records, in order
    };
    // Wrapped writes are 16 bytes for the opening block, on the first one only, plus the payload
    // and its two length bytes rounded up to 16. So a first write of 1 gives 16 + 16 = 32, a later
    // 15 gives 32, and 31 gives 48. Empty writes don't use up the opening block: the 3 after them
    // still gives 32.
    const Row rows[] = {
        {"the first write carries the random block", {1, 1}, {32, 16}, {1, 1}},
        {"one block holds up to 14 bytes", {1, 14, 15, 30, 31}, {32, 16, 32, 32, 48}, {1, 14, 15, 30, 31}},
        {"a write of nothing sends nothing", {0, 0, 3}, {32}, {3}},
        {"the largest record", {most}, {16 + 32768}, {most}},
        {"one byte more makes a second record", {most + 1}, {16 + 32768, 16}, {most, 1}},
        {"long writes are cut in order", {2 * most + 1}, {16 + 32768, 32768, 16}, {most, most, 1}},
    };
    std::mt19937 random(7);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<RecordingOutputStream> wrapped = kNew<RecordingOutputStream>();
        KSmartPtr<KCryptOutputStream> stream = keyedStream(wrapped);
        std::string plain;
        for (uint64_t length : row.writes) {
            const std::string bytes = randomText(random, length);
            plain += bytes;
            ASSERT_EQ(KResultOK, stream->write(bytes.data(), bytes.size()));
        }
        std::vector<size_t> sizes;
        for (const std::string& w : wrapped->writes)
            sizes.push_back(w.size());
        // Comparing the sizes one by one shows that each record goes down as a single write, and
        // that the opening block travels with the first record, not on its own.
        EXPECT_EQ(row.wrappedWrites, sizes);

        const ParsedDirection parsed = parseDirection(kKey, wrapped->all());
        // The lists below would be incomplete for a malformed direction, so the row stops here.
        ASSERT_TRUE(parsed.wellFormed);
        std::vector<size_t> payloadSizes;
        std::string joined;
        for (const std::string& p : parsed.payloads) {
            payloadSizes.push_back(p.size());
            joined += p;
        }
        EXPECT_EQ(row.recordPayloads, payloadSizes);
        EXPECT_EQ(plain, joined);
    }
}

TEST(KCryptOutputStreamTest, EqualSessionsDoNotShareCiphertext) {
    const std::string message(100, 'x');
    std::string first;
    for (int i = 0; i < 2; ++i) {
        KSmartPtr<RecordingOutputStream> wrapped = kNew<RecordingOutputStream>();
        KSmartPtr<KCryptOutputStream> stream = keyedStream(wrapped);
        // Key, message and write size are the same both times, so only the opening block can make
        // the two results differ.
        ASSERT_EQ(KResultOK, stream->write(message.data(), message.size()));
        if (i == 0) {
            first = wrapped->all();
            continue;
        }
        const std::string second = wrapped->all();
        // Sizes depend on the message length alone: 100 + 2 rounds up to 112, and the opening
        // block makes it 128. The loop then compares eight blocks, so the lengths have to match
        // first.
        ASSERT_EQ(first.size(), second.size());
        // The random opening block changes every block of the chain after it.
        for (size_t block = 0; block < first.size(); block += 16)
            EXPECT_NE(first.substr(block, 16), second.substr(block, 16)) << "block at " << block;
    }
}

TEST(KCryptOutputStreamTest, TheTailOfARecordIsFilledNotDropped) {
    // 14 + 16 + 3: the last three bytes share their block with fill.
    const std::string message = "header-bytes14"
                                "one-whole-block!"
                                "end";
    KSmartPtr<RecordingOutputStream> wrapped = kNew<RecordingOutputStream>();
    KSmartPtr<KCryptOutputStream> stream = keyedStream(wrapped);
    ASSERT_EQ(KResultOK, stream->write(message.data(), message.size()));
    // The message has 33 bytes; with the length that is 35, rounded up to 48.
    ASSERT_EQ(16u + 48u, wrapped->all().size());
    const std::string plain = decipherCBC(kKey, wrapped->all());
    // The explicit size of 2 is needed because the zero byte would otherwise end the literal at
    // once. 0x21 is 33. The comparison starts after the opening block and stops before the fill,
    // whose content is left open.
    EXPECT_EQ(std::string("\x00\x21", 2) + message, plain.substr(16, 2 + message.size()));
    // The caller's bytes are not touched by enciphering straight from them.
    EXPECT_EQ("header-bytes14one-whole-block!end", message);
}

// ---------------------------------------------------------------------------------------------
// Refusals and failures

TEST(KCryptOutputStreamTest, RefusesToWriteWithoutAUsableKey) {
    KSmartPtr<RecordingOutputStream> wrapped = kNew<RecordingOutputStream>();
    KSmartPtr<KCryptOutputStream> stream = kNew<KCryptOutputStream>(wrapped.get());
    EXPECT_EQ(KResultFail, stream->write("abc", 3));

    EXPECT_EQ(KResultInvalidArguments, stream->setKey(nullptr));
    // One byte short of the 16 that are needed.
    EXPECT_EQ(KResultInvalidArguments, stream->setKey(dataOf("fifteen bytes!!")));
    EXPECT_EQ(KResultFail, stream->write("abc", 3));

    // A good key followed by a bad one leaves no key, not the old one.
    EXPECT_EQ(KResultOK, stream->setKey(dataOf(kKey + "and more bytes that are not used")));
    EXPECT_EQ(KResultInvalidArguments, stream->setKey(dataOf("short")));
    EXPECT_EQ(KResultFail, stream->write("abc", 3));
    EXPECT_TRUE(wrapped->writes.empty());

    EXPECT_EQ(KResultOK, stream->setKey(dataOf(kKey)));
    EXPECT_EQ(KResultInvalidArguments, stream->write(nullptr, 3));
    // A null pointer is an error only when there are bytes to read from it; a write of nothing
    // succeeds and sends nothing.
    EXPECT_EQ(KResultOK, stream->write(nullptr, 0));
    EXPECT_TRUE(wrapped->writes.empty());
}

TEST(KCryptOutputStreamTest, AFailedWriteLeavesTheStreamFailed) {
    KSmartPtr<RecordingOutputStream> wrapped = kNew<RecordingOutputStream>();
    wrapped->failFromWrite = 1;
    KSmartPtr<KCryptOutputStream> stream = keyedStream(wrapped);
    // Ten bytes more than one record holds, so the write goes down in two parts: the wrapped
    // stream takes the first and refuses the second.
    const std::string twoRecords(KCryptOutputStream::kMaximumRecordPayload + 10, 'a');
    EXPECT_EQ(KResultConnectionReset, stream->write(twoRecords.data(), twoRecords.size()));
    EXPECT_EQ(1u, wrapped->writes.size());

    // The peer's chain now lags ours: nothing written later could be deciphered.
    wrapped->failFromWrite = SIZE_MAX;
    EXPECT_EQ(KResultConnectionReset, stream->write("b", 1));
    // The wrapped stream would accept writes again by now. That its count stays at 1 shows that
    // the earlier failure comes from the crypt stream itself, without another attempt.
    EXPECT_EQ(1u, wrapped->writes.size());
}

TEST(KCryptOutputStreamTest, CancelReachesAWriteBlockedInTheWrappedStream) {
    KSmartPtr<BlockingOutputStream> wrapped = kNew<BlockingOutputStream>();
    KSmartPtr<KCryptOutputStream> stream = keyedStream(wrapped);
    KResult result = KResultOK;
    // The result is a plain variable written by the other thread, so it may be read only after the
    // join.
    std::thread writer([&] { result = stream->write("abc", 3); });
    // Makes sure that cancel() meets a write already under way, not one that has yet to start.
    wrapped->waitUntilWriting();
    // If cancelling had to wait for the write in progress, that write would run into its
    // ten-second limit and return KResultTimeout, and the check below would fail.
    stream->cancel();
    writer.join();
    EXPECT_EQ(KResultCancelled, result);
}

// ---------------------------------------------------------------------------------------------
// Asynchronous writes

TEST(KCryptOutputStreamTest, WriteAsyncQueuesEveryRecordWithTheCallersCompletion) {
    KSmartPtr<RecordingOutputStream> wrapped = kNew<RecordingOutputStream>();
    KSmartPtr<KCryptOutputStream> stream = keyedStream(wrapped);
    KSmartPtr<CompletionTarget> target = kNew<CompletionTarget>();
    auto completion = kSelector(target.get(), &CompletionTarget::done);
    KRunLoop* const loop = reinterpret_cast<KRunLoop*>(uintptr_t(0x1000));  // only passed along

    std::mt19937 random(3);
    const std::string message = randomText(random, KCryptOutputStream::kMaximumRecordPayload + 100);
    ASSERT_EQ(KResultOK, stream->writeAsync(loop, message.data(), message.size(), completion));
    ASSERT_EQ(2u, wrapped->asyncWrites.size());
    for (const RecordingOutputStream::AsyncWrite& w : wrapped->asyncWrites) {
        EXPECT_EQ(loop, w.runLoop);
        // Both records carry the caller's own completion object and not a private one, so it is
        // handed over once per record.
        EXPECT_EQ(completion.get(), w.completion);
    }
    EXPECT_EQ(16u + 32768u, wrapped->asyncWrites[0].bytes.size());

    // Synchronous and asynchronous writes continue one chain.
    ASSERT_EQ(KResultOK, stream->write("sync", 4));
    const ParsedDirection parsed = parseDirection(kKey, wrapped->all());
    ASSERT_TRUE(parsed.wellFormed);
    // Two records from the asynchronous write and one from the blocking write. They parse as one
    // direction only if both kinds advance the same chain in the order they were sent.
    ASSERT_EQ(3u, parsed.payloads.size());
    EXPECT_EQ(message, parsed.payloads[0] + parsed.payloads[1]);
    EXPECT_EQ("sync", parsed.payloads[2]);

    stream->cancelWriteAsync();
    EXPECT_EQ(1, wrapped->asyncCancels);

    // Two asynchronous writes are recorded, so the next one is refused. Only one blocking write
    // is, so the recorder would still take another: the second failure below is the crypt stream's
    // own, kept from the first.
    wrapped->failFromWrite = 2;
    EXPECT_EQ(KResultConnectionReset, stream->writeAsync(loop, "x", 1, completion));
    EXPECT_EQ(KResultConnectionReset, stream->write("y", 1));
}

TEST(KCryptOutputStreamTest, WriteAsyncNeedsAnAsynchronousWrappedStream) {
    KSmartPtr<KMutableData> sink = KMutableData::mutableData();
    KSmartPtr<KDataOutputStream> wrapped = kNew<KDataOutputStream>(sink.get());
    KSmartPtr<KCryptOutputStream> stream = keyedStream(wrapped);
    KSmartPtr<CompletionTarget> target = kNew<CompletionTarget>();
    auto completion = kSelector(target.get(), &CompletionTarget::done);
    // KDataOutputStream doesn't take asynchronous writes, so the call is refused before anything
    // is sent. Cancelling afterwards, with nothing queued, must do no harm.
    EXPECT_EQ(KResultFail, stream->writeAsync(nullptr, "abc", 3, completion));
    stream->cancelWriteAsync();
    EXPECT_EQ(0u, sink->length());
    // Blocking writes still work.
    EXPECT_EQ(KResultOK, stream->write("abc", 3));
    // 32 bytes are the opening block and one record, so the refused call neither used up the
    // opening block nor left the stream failed.
    EXPECT_EQ(32u, sink->length());
}

// ---------------------------------------------------------------------------------------------
// Interfaces

TEST(KCryptOutputStreamTest, AnswersItsInterfacesAndLeadsToTheWrappedStream) {
    KSmartPtr<RecordingOutputStream> wrapped = kNew<RecordingOutputStream>();
    KSmartPtr<KCryptOutputStream> stream = kNew<KCryptOutputStream>(wrapped.get());
    EXPECT_STREQ("KCryptOutputStream", stream->className());
    for (const char* name :
         {KCryptOutputStream_statics::typeNameVal, KOutputStream_statics::typeNameVal, KStream_statics::typeNameVal,
          KObject_statics::typeNameVal, MObject_statics::typeNameVal, MCancellable_statics::typeNameVal,
          MOutputStreamAsyncWrite_statics::typeNameVal, MSubstreamInfo_statics::typeNameVal}) {
        EXPECT_NE(nullptr, stream->queryClass(name)) << name;
    }
    MSubstreamInfo* info = kQueryClass<MSubstreamInfo>(stream);
    ASSERT_NE(nullptr, info);
    // Compared through KObject, the base both pointers share, because the addresses of different
    // bases of one object need not be equal.
    EXPECT_EQ(static_cast<KObject*>(wrapped.get()), static_cast<KObject*>(info->substream().get()));

    stream->cancel();
    // Cancelling goes through to the wrapped stream here, unlike on the reading side, since a
    // write blocked down there can be released only by cancelling that stream.
    EXPECT_TRUE(wrapped->cancelSeen);
}
