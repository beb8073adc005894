/*
 * Tests the logic shared by input and output streams, then the stream that writes to a file. Input
 * tests run against a scripted stream that plays back prepared read and wait results and records
 * the waits asked of it, so polling, full reads and read-to-end can be driven through each outcome
 * without real input. Results are checked together with byte counts, because a read that fails
 * part way still reports what arrived. The file tests work in a temporary directory and usually
 * drop the stream before reading the contents back. Timing checks have a strict lower bound and a
 * very loose upper one, to tolerate slow machines.
 */
#include "../ScriptedInputStream.h"
#include "../TemporaryDirectory.h"
#include "core/KData.h"
#include "core/KFileHandle.h"
#include "core/KFileOutputStream.h"
#include "core/KInputStream.h"
#include "core/KOutputStream.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Uses the steady clock, so a change of the system time cannot upset the elapsed times.
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ---------------------------------------------------------------------------------------------
// pollStatus

TEST(KInputStreamPoll, MapsTheZeroTimeoutWaitToEventBits) {
    struct Row {
        const char* name;
        uint32_t events;
        KResult wait;
        uint32_t status;
        // Whether pollStatus should get as far as waiting. Without interest in reading it must
        // answer with the error bit at once.
        bool waits;
    };
    // An empty wait is not an error and gives no bits, while a cancellation or any other failure
    // gives the error bit. Asking for read and write together still reports only read, as an input
    // stream has nothing to say about writing.
    const Row rows[] = {
        {"readable", KRunLoopEventRead, KResultOK, KRunLoopEventRead, true},
        {"nothing yet", KRunLoopEventRead, KResultNoData, 0, true},
        {"end of stream", KRunLoopEventRead, KResultEndOfStream, KRunLoopEventEndOfStream, true},
        {"cancelled", KRunLoopEventRead, KResultCancelled, KRunLoopEventError, true},
        {"failure", KRunLoopEventRead, KResultConnectionReset, KRunLoopEventError, true},
        {"read and write", KRunLoopEventRead | KRunLoopEventWrite, KResultOK, KRunLoopEventRead, true},
        {"write only", KRunLoopEventWrite, KResultOK, KRunLoopEventError, false},
        {"no interest", 0, KResultOK, KRunLoopEventError, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto stream = kNew<ScriptedInputStream>();
        stream->addWait(row.wait);
        EXPECT_EQ(stream->pollStatus(row.events), row.status);
        if (row.waits) {
            ASSERT_EQ(stream->waitTimeouts.size(), 1u);
            // A time-out of zero is what keeps a poll from blocking the run loop that calls it.
            EXPECT_EQ(stream->waitTimeouts[0], 0.0);
        } else {
            EXPECT_TRUE(stream->waitTimeouts.empty());
        }
    }
}

// ---------------------------------------------------------------------------------------------
// readFully

struct ReadFullyRow {
    const char* name;
    void (*script)(ScriptedInputStream*);
    uint64_t length;
    KResult result;
    // Bytes delivered before the result, also when the result is a failure.
    uint64_t count;
    const char* bytes;  // the start of the buffer afterwards
};

TEST(KInputStreamReadFully, ResultTable) {
    const ReadFullyRow rows[] = {
        {"one read", [](ScriptedInputStream* s) { s->addBytes("0123456789abcdef"); }, 16, KResultOK, 16,
         "0123456789abcdef"},
        {"pieces with waits between",
         [](ScriptedInputStream* s) {
             s->addBytes("012");
             // Each empty read must lead to a wait and then to another read, continuing behind the
             // bytes already stored: 3 + 5 + 8 = 16.
             s->addRead(KResultNoData);
             s->addBytes("34567");
             s->addRead(KResultNoData);
             s->addRead(KResultNoData);
             s->addBytes("89abcdef");
         },
         16, KResultOK, 16, "0123456789abcdef"},
        {"a read of zero bytes loops",
         [](ScriptedInputStream* s) {
             // A successful read of no bytes is neither the end nor a failure, so the loop has to
             // go on to the next read.
             s->addBytes("");
             s->addBytes("abcd");
         },
         4, KResultOK, 4, "abcd"},
        {"more offered than asked", [](ScriptedInputStream* s) { s->addBytes("abcdefgh"); }, 4, KResultOK, 4, "abcd"},
        {"positive result passes through", [](ScriptedInputStream* s) { s->addRead(1, "abcd"); }, 4, 1, 4, "abcd"},
        {"ends after 10 of 16",
         [](ScriptedInputStream* s) {
             // The end before the full length is reported as such, but the 10 bytes stay in the
             // buffer and in the count.
             s->addBytes("0123456789");
             s->addRead(KResultEndOfStream);
         },
         16, KResultEndOfStream, 10, "0123456789"},
        {"end with the last bytes", [](ScriptedInputStream* s) { s->addRead(KResultEndOfStream, "xyz"); }, 8,
         KResultEndOfStream, 3, "xyz"},
        {"read failure after 4",
         [](ScriptedInputStream* s) {
             s->addBytes("abcd");
             s->addRead(KResultConnectionReset);
         },
         8, KResultConnectionReset, 4, "abcd"},
        {"wait failure",
         [](ScriptedInputStream* s) {
             s->addBytes("ab");
             s->addRead(KResultNoData);
             // An outcome of the wait itself, other than success or no data, ends the call and is
             // returned unchanged.
             s->addWait(KResultFail);
         },
         8, KResultFail, 2, "ab"},
        {"wait sees the end",
         [](ScriptedInputStream* s) {
             s->addBytes("ab");
             s->addRead(KResultNoData);
             s->addWait(KResultEndOfStream);
         },
         8, KResultEndOfStream, 2, "ab"},
    };
    for (const ReadFullyRow& row : rows) {
        SCOPED_TRACE(row.name);
        auto stream = kNew<ScriptedInputStream>();
        row.script(stream);
        char buffer[32] = {};
        // A start value that no row expects, so a count that was never written shows up.
        uint64_t count = 777;
        EXPECT_EQ(stream->readFully(buffer, row.length, &count), row.result);
        EXPECT_EQ(count, row.count);
        // Compares only as many bytes as the row lists, so what lies behind them in the buffer is
        // not checked.
        EXPECT_EQ(std::string(buffer, std::strlen(row.bytes)), row.bytes);
    }
}

TEST(KInputStreamReadFully, LengthZeroDoesNotRead) {
    auto stream = kNew<ScriptedInputStream>();
    stream->addBytes("abc");
    uint64_t count = 777;
    // A null buffer is fine for length zero. The count is still set to 0, and the stream is not
    // touched although data is ready.
    EXPECT_EQ(stream->readFully(nullptr, 0, &count), KResultOK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(stream->readCalls, 0);
}

TEST(KInputStreamReadFully, CountMayBeNull) {
    auto stream = kNew<ScriptedInputStream>();
    stream->addBytes("abc");
    char buffer[3];
    EXPECT_EQ(stream->readFully(buffer, 3, nullptr), KResultOK);
    // The script is used up by now, and the scripted stream then answers with the end of the
    // stream by default.
    EXPECT_EQ(stream->readFully(buffer, 3, nullptr), KResultEndOfStream);
}

TEST(KInputStreamReadFully, WaitsWithTheWholeStoredTimeout) {
    auto stream = kNew<ScriptedInputStream>();
    stream->setTimeout(7.5);
    stream->addRead(KResultNoData);
    stream->addBytes("a");
    char c;
    EXPECT_EQ(stream->readFully(&c, 1, nullptr), KResultOK);
    ASSERT_EQ(stream->waitTimeouts.size(), 1u);
    // The first wait gets the full stored value, exactly and not reduced by the time already
    // spent, which would make it slightly less than 7.5.
    EXPECT_EQ(stream->waitTimeouts[0], 7.5);
}

TEST(KInputStreamReadFully, TimesOutCountedFromTheStartOfTheCall) {
    // Waits come back early and empty, as waits in slices do; the time-out still counts from
    // the start of the call, not per wait.
    auto stream = kNew<ScriptedInputStream>();
    stream->setTimeout(0.08);
    stream->readWhenDone = KResultNoData;
    stream->waitWhenDone = KResultNoData;
    // Pauses of 0.01 s leave room for about eight waits in 0.08 s. If the limit were applied to
    // each wait afresh, the call would never time out.
    stream->noDataSleep = 0.01;
    stream->addBytes("ab");
    char buffer[8] = {};
    uint64_t count = 777;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(stream->readFully(buffer, 8, &count), KResultTimeout);
    const double elapsed = secondsSince(start);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(std::string(buffer, 2), "ab");
    EXPECT_GE(elapsed, 0.08);
    EXPECT_LT(elapsed, 10.0);
    // Asks for only three waits, since a busy machine may stretch each pause well beyond 0.01 s.
    EXPECT_GT(stream->waitTimeouts.size(), 2u);
}

TEST(KInputStreamReadFully, ZeroTimeoutGivesUpAfterOneWait) {
    auto stream = kNew<ScriptedInputStream>();
    // Zero does not mean failing without looking: one wait is still made before the call gives up.
    stream->setTimeout(0);
    stream->readWhenDone = KResultNoData;
    stream->waitWhenDone = KResultNoData;
    char c;
    uint64_t count = 777;
    EXPECT_EQ(stream->readFully(&c, 1, &count), KResultTimeout);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(stream->waitTimeouts.size(), 1u);
}

TEST(KInputStreamReadFully, WaitThatKeepsSayingReadyStillTimesOut) {
    // A source whose wait answers "readable" while its read finds nothing must not keep the
    // caller spinning past the time-out.
    auto stream = kNew<ScriptedInputStream>();
    stream->setTimeout(0.03);
    stream->readWhenDone = KResultNoData;
    stream->waitWhenDone = KResultOK;
    stream->addBytes("a");
    char buffer[4];
    uint64_t count = 777;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(stream->readFully(buffer, 4, &count), KResultTimeout);
    EXPECT_EQ(count, 1u);
    EXPECT_GE(secondsSince(start), 0.03);
    EXPECT_LT(secondsSince(start), 10.0);
}

TEST(KInputStreamReadFully, CancelFromAnotherThreadEndsTheWait) {
    auto stream = kNew<ScriptedInputStream>();
    stream->blockUntilCancelled = true;
    stream->readWhenDone = KResultNoData;
    stream->addBytes("ab");
    char buffer[8];
    uint64_t count = 777;
    KResult result = KResultOK;
    const auto start = std::chrono::steady_clock::now();
    // The thread writes result and count through references, so they may be read only after join.
    std::thread reader([&] { result = stream->readFully(buffer, 8, &count); });
    // Cancelling before the reader has entered its wait would test only the check at the start;
    // this loop makes sure a blocked wait is what gets interrupted.
    while (!stream->waitStarted())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stream->cancel();
    reader.join();
    EXPECT_EQ(result, KResultCancelled);
    EXPECT_EQ(count, 777u) << "cancellation leaves the count alone";
    EXPECT_LT(secondsSince(start), 30.0) << "the 60 s default time-out must not have run out";
    EXPECT_TRUE(stream->isCancelled());
}

TEST(KInputStreamReadFully, CancelledStreamStaysCancelled) {
    auto stream = kNew<ScriptedInputStream>();
    // Cancelled before any read. The wait is set to answer "ready", so only the remembered
    // cancellation can end the call.
    stream->cancel();
    stream->readWhenDone = KResultNoData;
    stream->waitWhenDone = KResultOK;
    char c;
    // Run twice to show that reporting the cancellation does not use it up.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(stream->readFully(&c, 1, nullptr), KResultCancelled);
    EXPECT_TRUE(stream->isCancelled());
}

// ---------------------------------------------------------------------------------------------
// readAllData, time-out, registration list

TEST(KInputStreamReadAllData, CollectsUntilTheEnd) {
    struct Row {
        const char* name;
        void (*script)(ScriptedInputStream*);
        // Separates a null result, which means failure, from an empty but valid one for a stream
        // that ends at once.
        bool isNull;
        std::string expected;
    };
    // Static so that the lambda in the table can use it without a capture; with a capture it would
    // no longer convert to a function pointer.
    static std::string s_big;
    s_big.assign(5000, 'x');
    // Distinct first and last bytes reveal data that was shifted or cut at either end, which a run
    // of equal letters would hide.
    s_big[0] = 'a';
    s_big[4999] = 'z';
    const Row rows[] = {
        {"already at the end", [](ScriptedInputStream* s) { s->addWait(KResultEndOfStream); }, false, ""},
        {"read answers the end", [](ScriptedInputStream* s) { s->addRead(KResultEndOfStream); }, false, ""},
        {"5000 bytes then the end", [](ScriptedInputStream* s) { s->addBytes(s_big); }, false, s_big},
        {"time-out on the way",
         [](ScriptedInputStream* s) {
             s->addBytes("abc");
             s->addWait(KResultOK);
             // The second wait finds nothing, which counts as a time-out. The result is then null,
             // and the three bytes already read are not handed out.
             s->addWait(KResultNoData);
         },
         true, ""},
        {"read failure",
         [](ScriptedInputStream* s) {
             s->addBytes("abc");
             s->addRead(KResultConnectionReset);
         },
         true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto stream = kNew<ScriptedInputStream>();
        row.script(stream);
        KSmartPtr<KMutableData> data = stream->readAllData();
        if (row.isNull) {
            EXPECT_TRUE(data.isNull());
            continue;
        }
        ASSERT_FALSE(data.isNull());
        EXPECT_EQ(data->length(), row.expected.size());
        EXPECT_EQ(std::string(static_cast<const char*>(data->bytes()), data->length()), row.expected);
    }
}

TEST(KInputStreamBase, TimeoutDefaultsToSixtySecondsAndFeedsTheWait) {
    auto stream = kNew<ScriptedInputStream>();
    // No time-out has been set yet, so this wait must receive the default that is checked below as
    // 60.
    EXPECT_EQ(stream->waitForDataWithTimeout(), KResultOK);
    stream->setTimeout(0.25);
    EXPECT_EQ(stream->waitForDataWithTimeout(), KResultOK);
    ASSERT_EQ(stream->waitTimeouts.size(), 2u);
    EXPECT_EQ(stream->waitTimeouts[0], 60.0);
    EXPECT_EQ(stream->waitTimeouts[1], 0.25);
    EXPECT_EQ(stream->bytesRead(), 0u);
    EXPECT_TRUE(stream->runLoopSource().isNull());
    EXPECT_FALSE(stream->isCancelled());
}

TEST(KInputStreamBase, AnswersItsNamesAndInterfaces) {
    auto stream = kNew<ScriptedInputStream>();
    KObject* object = stream.get();
    // The interfaces are separate base sub-objects, whose addresses can differ from the object's
    // own. Comparing with static_cast checks that the query returns the properly adjusted pointer
    // and not just any non-null one.
    EXPECT_EQ(kQueryClass<KInputStream>(object), static_cast<KInputStream*>(stream.get()));
    EXPECT_EQ(kQueryClass<KStream>(object), static_cast<KStream*>(stream.get()));
    EXPECT_EQ(kQueryClass<MObject>(object), static_cast<MObject*>(object));
    EXPECT_EQ(kQueryClass<MCancellable>(object), static_cast<MCancellable*>(stream.get()));
    MRunLoopSourcePoll* poll = kQueryClass<MRunLoopSourcePoll>(object);
    ASSERT_EQ(poll, static_cast<MRunLoopSourcePoll*>(stream.get()));
    EXPECT_EQ(kQueryClass<MRunLoopSource>(object), static_cast<MRunLoopSource*>(poll));
    EXPECT_EQ(kQueryClass<KOutputStream>(object), nullptr);

    // A run loop reaches the stream only through these sub-objects.
    stream->addWait(KResultEndOfStream);
    EXPECT_EQ(poll->pollStatus(KRunLoopEventRead), KRunLoopEventEndOfStream);
    kQueryClass<MCancellable>(object)->cancel();
    EXPECT_TRUE(stream->isCancelled());
}

K_CLASS_STATICS(KWakeProbe);
// A minimal object for the wake list: target is the key a matcher looks at, and woken counts the
// visits.
class KWakeProbe : public KInherits<KObject, KWakeProbe_statics::typeNameVal> {
public:
    int target = 0;
    int woken = 0;
};

TEST(KInputStreamBase, WakeListKeepsAndReleasesItsSelectors) {
    auto first = kNew<KWakeProbe>();
    auto second = kNew<KWakeProbe>();
    first->target = 1;
    second->target = 2;
    {
        auto stream = kNew<ScriptedInputStream>();
        KRunLoopWakeList& list = kQueryClass<MRunLoopSourcePoll>(stream)->wakeList();
        list.add(first);
        list.add(second);
        // Duplicates are kept and each entry has its own reference, so first ends up at 3: the
        // test's and two from the list.
        list.add(first);
        EXPECT_EQ(list.count(), 3u);
        EXPECT_EQ(first->retainCount(), 3);

        list.forEach([](KObject* item, void*) { ++static_cast<KWakeProbe*>(item)->woken; }, nullptr);
        EXPECT_EQ(first->woken, 2);
        EXPECT_EQ(second->woken, 1);

        int target = 1;
        // The matcher takes its argument through the context pointer, because a lambda with
        // captures could not be passed as a plain function.
        auto matches = [](KObject* item, void* context) {
            return static_cast<KWakeProbe*>(item)->target == *static_cast<int*>(context);
        };
        // Both entries of first must go in one pass, including the one behind second; the
        // remaining entry moves to index 0, and index 1 then answers null.
        EXPECT_EQ(list.removeMatching(matches, &target), 2u);
        EXPECT_EQ(list.count(), 1u);
        EXPECT_EQ(first->retainCount(), 1);
        EXPECT_EQ(list.itemAtIndex(0).get(), second.get());
        EXPECT_TRUE(list.itemAtIndex(1).isNull());
        EXPECT_EQ(second->retainCount(), 2);
    }
    EXPECT_EQ(second->retainCount(), 1) << "the stream's destruction releases what is left";
}

TEST(KInputStreamBase, WakeListGrowsByPowersOfTwoWhenAsked) {
    KRunLoopWakeList list;
    list.setFlags(KPointerVector::kPowerOfTwoPolicy);
    auto probe = kNew<KWakeProbe>();
    for (int i = 0; i < 20; ++i)
        list.add(probe);
    EXPECT_EQ(list.count(), 20u);
    auto all = [](KObject*, void*) { return true; };
    EXPECT_EQ(list.removeMatching(all, nullptr), 20u);
    EXPECT_EQ(probe->retainCount(), 1);
    // The list has to be usable again after being emptied. This last reference is released by the
    // list itself, which is destroyed after probe because it was declared first.
    list.add(probe);
    EXPECT_EQ(list.count(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Output stream base

K_CLASS_STATICS(KCountingOutputStream);
// The smallest concrete output stream: it stores no data and only counts, so the test sees just
// the behaviour of the base class.
class KCountingOutputStream : public KInherits<KOutputStream, KCountingOutputStream_statics::typeNameVal> {
public:
    KResult write(const void*, uint64_t length) override {
        // Takes the base's mutex, so the cancelled flag is tested and the count updated in one
        // step with respect to other threads.
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_cancelled)
            return KResultCancelled;
        m_bytesWritten += length;
        return KResultOK;
    }
    double storedTimeout() {
        KLocker<KRecursiveMutex> lock(m_mutex);
        return m_timeout;
    }
};

TEST(KOutputStreamBase, DefaultsCancelAndNames) {
    auto stream = kNew<KCountingOutputStream>();
    EXPECT_EQ(stream->storedTimeout(), 60.0);
    stream->setTimeout(2.5);
    EXPECT_EQ(stream->storedTimeout(), 2.5);
    EXPECT_EQ(stream->write("abc", 3), KResultOK);
    EXPECT_EQ(stream->bytesWritten(), 3u);

    KObject* object = stream.get();
    EXPECT_EQ(kQueryClass<KOutputStream>(object), static_cast<KOutputStream*>(stream.get()));
    EXPECT_EQ(kQueryClass<KStream>(object), static_cast<KStream*>(stream.get()));
    EXPECT_EQ(kQueryClass<KInputStream>(object), nullptr);
    EXPECT_EQ(kQueryClass<MRunLoopSourcePoll>(object), nullptr);
    MCancellable* cancellable = kQueryClass<MCancellable>(object);
    ASSERT_NE(cancellable, nullptr);
    cancellable->cancel();
    // After the cancellation a write is refused and must not be counted, so the total stays at the
    // 3 bytes written before.
    EXPECT_EQ(stream->write("abc", 3), KResultCancelled);
    EXPECT_EQ(stream->bytesWritten(), 3u);
}

// ---------------------------------------------------------------------------------------------
// File output stream

class KFileOutputStreamTest : public ::testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test body, so no test runs without a
    // working directory.
    void SetUp() override { ASSERT_TRUE(m_dir.valid()); }
    KSmartPtr<KString> kpath(const char* name) { return m_dir.kpath(name); }
    std::string contents(const char* name) { return m_dir.read(name); }

    TemporaryDirectory m_dir;
};

TEST_F(KFileOutputStreamTest, WritesCreatesAndTruncates) {
    // The old text is longer than the new one, so any remainder left by opening without truncation
    // would show up in the comparison.
    ASSERT_TRUE(m_dir.write("out", "old contents that are longer"));
    KSmartPtr<KOutputStream> stream = KOutputStream::outputStreamToFileAtPath(kpath("out"));
    ASSERT_FALSE(stream.isNull());
    EXPECT_NE(kQueryClass<KFileOutputStream>(stream), nullptr);
    EXPECT_EQ(stream->write("hello", 5), KResultOK);
    EXPECT_EQ(stream->write("", 0), KResultOK);
    EXPECT_EQ(stream->write(" world", 6), KResultOK);
    MOutputStreamFlush* flush = kQueryClass<MOutputStreamFlush>(stream);
    ASSERT_NE(flush, nullptr);
    EXPECT_EQ(flush->flush(), KResultOK);
    // Drops the last reference, so the stream is gone before the file is read. The flush pointer
    // refers to that same object and must not be used after this.
    stream = nullptr;
    EXPECT_EQ(contents("out"), "hello world");

    // The process mask can be read only by setting it, so it is set to 0 and put straight back.
    const mode_t mask = umask(0);
    umask(mask);
    struct stat info;
    ASSERT_EQ(::stat(m_dir.path("out").c_str(), &info), 0);
    // New files ask for 0644 and the mask takes bits away: a mask of 022 leaves 0644, one of 077
    // leaves 0600.
    EXPECT_EQ(info.st_mode & 0777, 0644u & ~mask);
}

TEST_F(KFileOutputStreamTest, OpeningFailuresGiveNull) {
    EXPECT_TRUE(KOutputStream::outputStreamToFileAtPath(kpath("missing/dir/out")).isNull());
    EXPECT_TRUE(KOutputStream::outputStreamToFileAtPath(nullptr).isNull());
    // The out reference keeps what it held unless the open succeeds.
    KSmartPtr<KOutputStream> held = KOutputStream::outputStreamToFileAtPath(kpath("held"));
    // Kept only to compare identity; it holds no reference and is never dereferenced.
    KOutputStream* before = held.get();
    ASSERT_TRUE(held);
    // Failures are negative and successes zero or above, so the checks test the sign and not one
    // particular code.
    EXPECT_LT(KOutputStream::openOutputStreamToFileAtPath(kpath("missing/dir/out"), held), 0);
    EXPECT_EQ(held.get(), before);
    EXPECT_GE(KOutputStream::openOutputStreamToFileAtPath(kpath("other"), held), 0);
    EXPECT_NE(held.get(), before);
    EXPECT_TRUE(KFileOutputStream::outputStreamWithFileHandle(nullptr).isNull());
    // A stream made this way has no handle. A refused handle and a failed open both leave it so,
    // which is why write and flush must then fail.
    auto stream = kNew<KFileOutputStream>();
    EXPECT_EQ(stream->setFileHandle(nullptr), KResultFail);
    EXPECT_EQ(stream->openAtPath(kpath("missing/out")), KResultFail);
    EXPECT_EQ(stream->write("a", 1), KResultFail) << "no handle";
    EXPECT_EQ(stream->flush(), KResultFail);
}

TEST_F(KFileOutputStreamTest, WriteAfterTheHandleClosedFails) {
    KSmartPtr<KFileHandle> handle = KFileHandle::fileHandleForWritingAtPath(kpath("out"));
    ASSERT_FALSE(handle.isNull());
    KSmartPtr<KFileOutputStream> stream = KFileOutputStream::outputStreamWithFileHandle(handle);
    ASSERT_FALSE(stream.isNull());
    EXPECT_EQ(stream->fileHandle().get(), handle.get());
    // The stream shares the handle and does not own it alone, so it can be closed from outside
    // while the stream still exists; the next write has to notice.
    EXPECT_EQ(handle->closeFile(), KResultOK);
    EXPECT_EQ(stream->write("a", 1), KResultFail);
}

TEST_F(KFileOutputStreamTest, ShortWriteIsEndOfStream) {
    // The file-size limit makes the system take only part of a write.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The soft limit cannot be set above the hard one, so a hard limit under 4 bytes rules the
    // test out.
    if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < 4)
        GTEST_SKIP() << "file-size limit too small";
    // The default action of this signal ends the process; ignoring it lets the write return to the
    // caller.
    auto previous = signal(SIGXFSZ, SIG_IGN);
    KSmartPtr<KOutputStream> stream = KOutputStream::outputStreamToFileAtPath(kpath("out"));
    ASSERT_FALSE(stream.isNull());
    struct rlimit limited = saved;
    limited.rlim_cur = 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The result is kept and checked only after the limit and the handler are back, because the
    // limit covers the whole process, including a test log that is written to a file.
    const KResult result = stream->write("0123456789", 10);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    // Of the 10 bytes asked for, 4 fit under the limit. Such a partial write counts as the end of
    // the stream, and the 4 bytes remain in the file.
    EXPECT_EQ(result, KResultEndOfStream);
    stream = nullptr;
    EXPECT_EQ(contents("out"), "0123");
}

TEST_F(KFileOutputStreamTest, SeeksToOverwriteAndToTheEnd) {
    KSmartPtr<KFileOutputStream> stream = kNew<KFileOutputStream>();
    EXPECT_EQ(stream->seek(0), KResultFail) << "no handle";
    // All ones is the failure answer of position and seekToEnd, as 0 is a valid offset.
    EXPECT_EQ(stream->position(), uint64_t(-1));
    EXPECT_EQ(stream->seekToEnd(), uint64_t(-1));
    ASSERT_EQ(stream->openAtPath(kpath("out")), KResultOK);
    ASSERT_EQ(stream->write("0123456789", 10), KResultOK);
    EXPECT_EQ(stream->position(), 10u);
    EXPECT_EQ(stream->seek(uint64_t(-1)), KResultFail) << "negative as a signed offset";
    // A refused seek must leave the position where it was.
    EXPECT_EQ(stream->position(), 10u);
    ASSERT_EQ(stream->seek(2), KResultOK);
    EXPECT_EQ(stream->position(), 2u);
    // Overwrites in place: 0123456789 becomes 01ab456789 with its length still 10. The seek to the
    // end therefore answers 10, and Z becomes the eleventh byte.
    ASSERT_EQ(stream->write("ab", 2), KResultOK);
    EXPECT_EQ(stream->seekToEnd(), 10u);
    ASSERT_EQ(stream->write("Z", 1), KResultOK);
    stream = nullptr;
    EXPECT_EQ(contents("out"), "01ab456789Z");
}

TEST(KFileOutputStreamStandard, WritesDescriptorOneAndLeavesItOpen) {
    KSmartPtr<KFileOutputStream> stream = KFileOutputStream::standardOutputStream();
    ASSERT_FALSE(stream.isNull());
    ASSERT_FALSE(stream->fileHandle().isNull());
    EXPECT_EQ(stream->fileHandle()->fileDescriptor(), 1);
    stream = nullptr;
    // fcntl answers -1 for a closed descriptor. Had the stream closed it, all later output of the
    // test program would be lost.
    EXPECT_NE(fcntl(1, F_GETFD), -1) << "standard output must survive the stream";
}

}  // namespace
