// The plain debug output: time-stamped lines and hex dumps on standard output, the shared text
// output beneath them, and the assertion functions.
#include "core/KDebug.h"
#include "../DescriptorCapture.h"
#include "core/KData.h"
#include "core/KLogger.h"
#include "core/KString.h"
#include "core/MTextOutput.h"

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Saves the debug level in SetUp and puts it back in TearDown, so a test may raise it without
// changing what later tests print. SetUp overwrites the initial 2 of m_level before any test body
// runs, so TearDown restores the level that was really in force.
class KDebugOutput : public ::testing::Test {
protected:
    void SetUp() override { m_level = debugLevel(); }
    void TearDown() override { setDebugLevel(m_level); }

private:
    int32_t m_level = 2;
};

TEST_F(KDebugOutput, TimestampedLines) {
    // Needs the level to be 2 on entry. A test that left it at 3 would make this fail, which the
    // restore in TearDown prevents.
    EXPECT_EQ(debugLevel(), 2);
    ::testing::internal::CaptureStdout();
    debugPrint("x=%d", 5);
    // The %K conversion takes an object, passed as a raw pointer through get(), while %s takes
    // plain UTF-8 text; both can stand in one format.
    debugPrintTimestamped(KSTR("%s and %K"), "utf8", KSTR("object").get());
    debugPrintLine("plain");
    std::string out = ::testing::internal::GetCapturedStdout();
    std::regex expected("[0-2][0-9]:[0-5][0-9]:[0-6][0-9]\\.[0-9]{3} x=5\n"
                        "[0-2][0-9]:[0-5][0-9]:[0-6][0-9]\\.[0-9]{3} utf8 and object\n"
                        "plain\n");
    // regex_match has to cover the whole output, so a stray byte, a missing line feed or a stamp
    // in front of "plain" fails the test.
    EXPECT_TRUE(std::regex_match(out, expected)) << out;
}

// Pins the row layout: a four-digit hex offset, two spaces, the bytes in groups of four, then the
// text. A space follows every fourth byte and one more precedes the text, so "abcde" gives
// "61626364 65 abcde" and a full row of 16 has two spaces before its text. The seventeenth byte
// opens a new row at offset 0010. A printable last byte is followed by a space, an unprintable
// one, shown as a dot, is not.
TEST_F(KDebugOutput, HexDumpRows) {
    struct Row {
        const char* name;
        // A std::string, because the last row contains a zero byte. That row passes its length of
        // 3 explicitly; built from the literal alone it would stop after "a".
        std::string bytes;
        std::string expected;
    };
    const Row rows[] = {
        {"three bytes", "abc", "0000  616263 abc \n"},
        {"five bytes", "abcde", "0000  61626364 65 abcde \n"},
        {"one full row", "ABCDEFGHIJKLMNOP", "0000  41424344 45464748 494A4B4C 4D4E4F50  ABCDEFGHIJKLMNOP \n"},
        {"seventeen bytes", "ABCDEFGHIJKLMNOPQ",
         "0000  41424344 45464748 494A4B4C 4D4E4F50  ABCDEFGHIJKLMNOP \n0010  51 Q \n"},
        {"unprintable last byte", std::string("a\0\x7f", 3), "0000  61007F a..\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ::testing::internal::CaptureStdout();
        hexDumpBytes(row.bytes.data(), static_cast<int32_t>(row.bytes.size()));
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), row.expected);
    }
}

TEST_F(KDebugOutput, HexDumpHonoursTheLevelAndEmptyInput) {
    ::testing::internal::CaptureStdout();
    // At level 2 a dump asked for at level 3 prints nothing; the same call prints once the level
    // is raised to 3 below.
    hexDump("abc", 3, 3);
    // A null pointer, a zero length and a negative length each produce no output, not even an
    // offset.
    hexDumpBytes(nullptr, 3);
    hexDumpBytes("abc", 0);
    hexDumpBytes("abc", -1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

    setDebugLevel(3);
    ::testing::internal::CaptureStdout();
    hexDump("abc", 3, 3);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "0000  616263 abc \n");
}

// "HH:MM:SS.mmm " in local time.
const char kStamp[] = "[0-2][0-9]:[0-5][0-9]:[0-6][0-9]\\.[0-9]{3} ";

// The result is used as a regular expression, so callers must escape special characters in the
// text, as the "(null)" row does with its parentheses and bar.
std::string stamped(const std::string& text) { return kStamp + text; }

TEST_F(KDebugOutput, EachPrintWritesItsFormToStandardOutput) {
    struct Row {
        const char* name;
        // Stored as a callable so that the print runs inside the loop, after the capture has
        // begun, and not while the table is built.
        std::function<void()> print;
        std::string expected;  // a regular expression
    };
    // Static, so the lambdas below can use it without capturing it.
    static const char sixteen[] = "ABCDEFGHIJKLMNOP";
    const Row rows[] = {
        {"line", [] { debugPrintLine("plain"); }, "plain\n"},
        {"line of null", [] { debugPrintLine(nullptr); }, "\n"},
        {"description has no line feed", [] { debugPrintDescription(KSTR("text")); }, "text"},
        {"description of null", [] { debugPrintDescription(nullptr); }, ""},
        {"description beyond ASCII as UTF-8",
         [] {
             // The literal is split before "e" because that letter is a hex digit: joined, the
             // last escape would read as \x9fe, which does not fit in a char.
             debugPrintDescription(KString::stringWithUTF8String("Gr\xc3\xbc\xc3\x9f"
                                                                 "e \xe2\x9c\x93"));
         },
         "Gr\xc3\xbc\xc3\x9f"
         "e \xe2\x9c\x93"},
        {"object", [] { debugPrintObject(KSTR("described")); }, "described"},
        {"null object", [] { debugPrintObject(nullptr); }, "NULL"},
        {"UTF-8 format", [] { debugPrint("x=%d", 5); }, stamped("x=5\n")},
        {"framework format with an object", [] { debugPrint("%K|%K", KSTR("a").get(), nullptr); },
         stamped("a\\|\\(null\\)\n")},
        {"null format is the stamp alone", [] { debugPrintTimestamped(nullptr); }, stamped("\n")},
        {"Qt string",
         [] {
             debugPrintQString(QString::fromUtf8("Gr\xc3\xbc\xc3\x9f"
                                                 "e"));
         },
         stamped("Gr\xc3\xbc\xc3\x9f"
                 "e\n")},
        {"null Qt object", [] { debugDumpQObject(nullptr); }, stamped("NULL\n")},
        {"data", [] { KData::dataWithBytes("abc", 3)->hexDump(); }, "0000  616263 abc \n"},
        {"empty data", [] { KData::dataWithBytes("", 0)->hexDump(); }, ""},
        {"data of two rows",
         [] {
             // Two separate dumps, so the second row starts at 0000 again; one dump of 17 bytes
             // would show 0010 there.
             KData::dataWithBytes(sixteen, 16)->hexDump();
             KData::dataWithBytes("\x01", 1)->hexDump();
         },
         "0000  41424344 45464748 494A4B4C 4D4E4F50  ABCDEFGHIJKLMNOP \n0000  01 .\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The number is the descriptor to capture, here standard output. A fresh capture for each
        // row keeps one row's text out of the next.
        DescriptorCapture capture(1);
        row.print();
        std::string out = capture.stop();
        EXPECT_TRUE(std::regex_match(out, std::regex(row.expected))) << "[" << out << "]";
    }
}

// Qt's own object dump goes through its message output to standard error, hence descriptor 2,
// whereas the null object above is reported as a stamped line on standard output. The check looks
// for a part of the text, since Qt prints more about the object than its class and name.
TEST_F(KDebugOutput, QtObjectDumpGoesThroughQt) {
    QObject object;
    object.setObjectName("probe");
    DescriptorCapture capture(2);
    debugDumpQObject(&object);
    std::string out = capture.stop();
    EXPECT_NE(out.find("OBJECT QObject::probe"), std::string::npos) << out;
}

TEST_F(KDebugOutput, ElapsedProbeReportsOnlyAboveLevelTwo) {
    KElapsedProbe probe{nullptr, 0};
    elapsedProbeStart(&probe, "load");
    EXPECT_STREQ(probe.name, "load");
    EXPECT_GT(probe.startTime, 5e8);  // seconds since 2001: some time after 2016

    struct Row {
        int32_t level;
        std::string expected;
    };
    // An empty expression matches only empty output, so level 2 must print nothing at all. At
    // level 3 exactly one line is allowed, which also proves that the null probe reported after it
    // adds nothing.
    const Row rows[] = {
        {2, ""},
        {3, stamped("load timeout [0-9]+\\.[0-9]+\n")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        setDebugLevel(row.level);
        DescriptorCapture capture(1);
        elapsedProbeReport(&probe);
        elapsedProbeReport(nullptr);
        std::string out = capture.stop();
        EXPECT_TRUE(std::regex_match(out, std::regex(row.expected))) << "[" << out << "]";
    }
}

// The logger's default output and the prints share one text output, which follows whatever
// descriptor 1 is at the moment of the write.
TEST_F(KDebugOutput, TextOutputIsSharedWithTheLoggersDefaultOutput) {
    KSmartPtr<MTextOutput> output = debugTextOutput();
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(debugTextOutput(), output);
    // Counts are compared with this starting value, not with fixed numbers, because others may
    // hold the shared output too. A new logger adds one reference and gives it back when the scope
    // ends.
    const int32_t held = output->retainCount();
    {
        KSmartPtr<KLogger> logger = KLogger::newLogger();
        EXPECT_EQ(output->retainCount(), held + 1);

        DescriptorCapture capture(1);
        // The three writes take different routes to the same descriptor. The expression demands
        // them in call order, so text held back in a buffer by one route would fail it.
        logger->log(2, "Debug", nullptr, "through %s", "the logger");
        output->writeUTF8("direct\n");
        debugPrintLine("printed");
        std::string out = capture.stop();
        EXPECT_TRUE(std::regex_match(out, std::regex("\\[.*\\] through the logger\ndirect\nprinted\n"))) << out;
    }
    EXPECT_EQ(output->retainCount(), held);
}

// Nothing serialises the prints, but each write reaches the descriptor whole.
TEST_F(KDebugOutput, PrintsFromSeveralThreadsLoseNothing) {
    constexpr int kThreads = 4;
    constexpr int kLines = 50;
    DescriptorCapture capture(1);
    std::vector<std::thread> threads;
    // The thread number is captured by value, since the loop changes t while the threads run.
    // Thread 0 prints "aa", thread 1 "bb" and so on, which lets the counts below tell the writers
    // apart.
    for (int t = 0; t < kThreads; t++)
        threads.emplace_back([t] {
            const char text[] = {static_cast<char>('a' + t), static_cast<char>('a' + t), 0};
            for (int i = 0; i < kLines; i++)
                debugPrintLine(text);
        });
    // All writers have to finish before the capture stops, or late lines would be missing from the
    // counts.
    for (std::thread& thread : threads)
        thread.join();
    std::string out = capture.stop();
    // Each letter must occur 2 * 50 = 100 times and the line feed 4 * 50 = 200 times. The order of
    // the lines is left open.
    for (int t = 0; t < kThreads; t++)
        EXPECT_EQ(std::count(out.begin(), out.end(), static_cast<char>('a' + t)), 2 * kLines) << t;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), kThreads * kLines);
}

// ---- Assertions. The failing ones stop a child process; standard output is sent to standard
// error there so that one expression sees both reports in their order.

void sendOutputToError() { ::dup2(2, 1); }

class KDebugAssertion : public ::testing::Test {
protected:
    // The binary runs threads of earlier tests; a child started afresh has none of them.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Both descriptors are watched, because a failure reports on standard output first and then
// through the C library on standard error.
TEST_F(KDebugAssertion, TrueConditionsPrintNothingAndReturn) {
    DescriptorCapture out(1);
    DescriptorCapture err(2);
    KAssertDebug(true, "src/Example.cpp", 12, "never %d", 1);
    KParameterAssertDebug(true, "src/Example.cpp", 13);
    EXPECT_EQ(out.stop(), "");
    EXPECT_EQ(err.stop(), "");
}

TEST_F(KDebugAssertion, FailureReportsWhereAndStopsTheProcess) {
    struct Row {
        const char* name;
        std::function<void()> fail;
        std::string expected;
    };
    const Row rows[] = {
        {"with a message", [] { KAssertDebug(false, "src/Example.cpp", 12, "x=%d and %K", 5, KSTR("object").get()); },
         stamped("ASSERTION FAILED at src/Example.cpp:12:\nx=5 and object\n") +
             ".*src/Example.cpp:12: KAssertDebug: Assertion `condition' failed"},
        {"with a null message", [] { KAssertDebug(false, "a.cpp", 1, nullptr); },
         stamped("ASSERTION FAILED at a.cpp:1:\n\n") + ".*a.cpp:1: "},
        {"parameter", [] { KParameterAssertDebug(false, "src/Other.cpp", 34); },
         stamped("ASSERTION FAILED at src/Other.cpp:34\n") + ".*src/Other.cpp:34: KAssertDebug: Assertion"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The block runs in the child alone; the parent checks the signal and the text. The caret
        // ties the stamped report to the start of that text, so it must come before the C
        // library's line, whose leading program name is covered by ".*".
        EXPECT_EXIT(
            {
                sendOutputToError();
                row.fail();
            },
            ::testing::KilledBySignal(SIGABRT), "^" + row.expected);
    }
}

// Tells the raising thread that the stream lock is taken. Each death test's child starts with it
// false.
std::atomic<bool> gStdioHeld{false};

// The scope object must exist before the assertion runs: under it the report begins with eight hex
// digits instead of the clock time.
void assertInHandler(int) {
    KLoggerSignalScope scope;
    KAssertDebug(false, "handler.cpp", 7, "in handler %d %s", 9, "text");
}

void parameterAssertInHandler(int) {
    KLoggerSignalScope scope;
    KParameterAssertDebug(false, "handler.cpp", 8);
}

// The handler may interrupt a thread that holds a lock of the C library; here another thread
// holds standard error's stream lock for good, which the C library's report would wait for.
void failInSignalHandler(void (*handler)(int)) {
    std::thread([] {
        // Never unlocked. The endless loop keeps the owner alive, as pause returns after any
        // handled signal.
        flockfile(stderr);
        gStdioHeld = true;
        for (;;)
            ::pause();
    }).detach();
    // Raising the signal earlier could let the assertion finish before the lock is held, and the
    // test would pass without meeting it.
    while (!gStdioHeld)
        std::this_thread::yield();
    ::alarm(10);  // a hang ends with SIGALRM, not SIGABRT
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // raise delivers to the calling thread, so the handler runs here and not in the thread that
    // owns the lock.
    sigaction(SIGUSR1, &action, nullptr);
    ::raise(SIGUSR1);
}

// Death by SIGABRT shows that the report and the abort got through while the lock was held;
// waiting for it would end in SIGALRM after ten seconds and fail the match.
TEST_F(KDebugAssertion, FailureInSignalHandlerTakesNoLock) {
    EXPECT_EXIT(failInSignalHandler(assertInHandler), ::testing::KilledBySignal(SIGABRT),
                "[0-9a-f]{8} ASSERTION FAILED at handler.cpp:7:\n[0-9a-f]{8} in handler 9 text\n");
    EXPECT_EXIT(failInSignalHandler(parameterAssertInHandler), ::testing::KilledBySignal(SIGABRT),
                "[0-9a-f]{8} ASSERTION FAILED at handler.cpp:8\n");
}

}  // namespace
