/*
 * Runs log calls through a logger and checks what reaches its outputs: text and JSON lines,
 * levels, muted modules, files, memory and hex dumps. The fixture fixes the clock, the thread
 * number and the time zone, so whole lines can be compared literally. Small output, stream and
 * object classes stand at the points where the logger calls out, and record or block there. The
 * shared logger outlives a test, so tests that alter it take their outputs out or release it. The
 * later tests are about locks, with signals and several threads.
 */
#include "core/KLogger.h"
#include "../DescriptorCapture.h"
#include "../TemporaryDirectory.h"
#include "core/KArray.h"
#include "core/KFileOutputStream.h"
#include "core/KLog.h"
#include "core/KLoggerOutputDebug.h"
#include "core/KLoggerOutputMemory.h"
#include "core/KLoggerOutputStdErr.h"
#include "core/KLoggerOutputStdOut.h"
#include "core/KLoggerOutputStream.h"
#include "core/KOutputStream.h"
#include "core/KString.h"
#include "core/KTextToString.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

// 2021-03-04 05:06:07.125 UTC; the fraction is exact in binary, so the milliseconds are too.
const double kFixedTime = 636527167.125;
// The clock counts seconds from the start of 2001 in UTC: 7367 days are 636508800 seconds, and
// 05:06:07 adds 18367.
double fixedClock() { return kFixedTime; }
// Wider than 32 bits on purpose: text lines show the low half in hex, a1b2c3d4, and JSON shows the
// same half in decimal, 2712847316.
uint64_t fixedThread() { return 0x7f12a1b2c3d4ull; }
const void* const kObject = reinterpret_cast<const void*>(uintptr_t(0x5a5a10));

// A null string and a string without a UTF-8 form both become empty text, so a failed comparison
// prints instead of crashing.
std::string utf8(KString* string) {
    const char* text = string ? string->UTF8String() : nullptr;
    return text ? text : "";
}

// A null array gives an empty list, which covers a logger without a memory output.
std::vector<std::string> texts(KArray* array) {
    std::vector<std::string> result;
    for (uint64_t i = 0; array && i < array->count(); ++i)
        result.push_back(utf8(kQueryClass<KString>(array->objectPointerAtIndex(i))));
    return result;
}

// Keeps every write as one piece; optionally logs from inside the write, as a stream whose
// failure is reported through the logger would.
K_CLASS_STATICS(KLoggerTestStream);
class KLoggerTestStream : public KInherits<KOutputStream, KLoggerTestStream_statics::typeNameVal> {
public:
    KResult write(const void* bytes, uint64_t length) override {
        std::lock_guard<std::mutex> lock(mutex);
        writes.emplace_back(static_cast<const char*>(bytes), length);
        // Called with the stream's mutex held. Were the inner call to reach this stream again, it
        // would lock the same non-recursive mutex twice; the logger has to drop it first.
        if (logger)
            logger->log(0, "Stream", nullptr, "write failed");
        return KResultOK;
    }
    // Returns a copy taken under the lock, so the caller can walk it while other threads go on
    // writing.
    std::vector<std::string> snapshot() {
        std::lock_guard<std::mutex> lock(mutex);
        return writes;
    }
    std::mutex mutex;
    std::vector<std::string> writes;
    KLogger* logger = nullptr;
};

// Counts its descriptions, and can make them wait on a lock like any object with state.
K_CLASS_STATICS(KLoggerTestSubject);
class KLoggerTestSubject : public KInherits<KObject, KLoggerTestSubject_statics::typeNameVal> {
public:
    KSmartPtr<KString> description() override {
        ++descriptions;
        // Set before the lock is taken, so a test that sees it knows the description is running
        // and may be waiting.
        entered = true;
        std::lock_guard<std::mutex> lock(state);
        return KString::stringWithUTF8String("subject");
    }
    std::atomic<int> descriptions{0};
    std::atomic<bool> entered{false};
    std::mutex state;
};

class KLoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // An unset TZ and an empty one mean different things, so the flag is kept beside the value
        // and TearDown can restore either.
        m_hadTZ = tz != nullptr;
        if (tz)
            m_tz = tz;
        setenv("TZ", "UTC0", 1);
        // The C library reads TZ again here; without the call the lines could show local time
        // instead of 05:06:07.
        tzset();
        m_logger = kNew<KLogger>();
        m_logger->setClock(fixedClock);
        m_logger->setThreadIdentifier(fixedThread);
    }
    void TearDown() override {
        if (m_hadTZ)
            setenv("TZ", m_tz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    // A debug output collecting into a string, with the given columns.
    KSmartPtr<KLoggerOutputDebug> collectingOutput(int32_t level, KSmartPtr<KMutableString>& text) {
        // Each call gives the caller a fresh string to read the lines from. The two false
        // arguments switch off the thread and module columns; time and object stay on.
        text = KMutableString::mutableString();
        KSmartPtr<KTextToString> writer = kNew<KTextToString>(text.get());
        return kNew<KLoggerOutputDebug>(writer.get(), level, false, false);
    }

    KSmartPtr<KLogger> m_logger;
    bool m_hadTZ = false;
    std::string m_tz;
};

// ---- Line forms

TEST_F(KLoggerTest, TextLinesFollowTheColumnSwitches) {
    struct Row {
        const char* name;
        bool time, date, thread, module, object;
        const char* tag;
        const void* speaker;
        const char* line;
    };
    // Showing the thread or module column removes the brackets around the stamp. Tags are padded
    // or cut to 16 bytes: fifteen letters and a two-byte character make 17, so the whole character
    // goes and a blank fills its place. A null speaker drops the object column even when it is
    // switched on.
    const Row rows[] = {
        {"stream defaults", 1, 0, 0, 0, 1, "MAIN", kObject, "[05:06:07.125] [5a5a10] hello"},
        {"no object given", 1, 0, 0, 0, 1, "MAIN", nullptr, "[05:06:07.125] hello"},
        {"date and time", 1, 1, 0, 0, 0, "MAIN", kObject, "[2021-03-04 05:06:07.125] hello"},
        {"date alone is an empty stamp", 0, 1, 0, 0, 0, "MAIN", nullptr, "[] hello"},
        {"module column unbrackets the stamp", 1, 0, 0, 1, 0, "MAIN", nullptr, "05:06:07.125 [MAIN            ] hello"},
        {"every column", 1, 1, 1, 1, 1, "MAIN", kObject,
         "2021-03-04 05:06:07.125 a1b2c3d4 [MAIN            ] [5a5a10] hello"},
        {"thread alone", 0, 0, 1, 0, 0, "MAIN", nullptr, "a1b2c3d4 hello"},
        {"long tag cut to 16", 0, 0, 0, 1, 0, "ABCDEFGHIJKLMNOPQRST", nullptr, "[ABCDEFGHIJKLMNOP] hello"},
        {"short tag padded", 0, 0, 0, 1, 0, "Foo", nullptr, "[Foo             ] hello"},
        {"empty tag", 0, 0, 0, 1, 0, "", nullptr, "[] hello"},
        {"null tag has no column", 0, 0, 0, 1, 0, nullptr, nullptr, "hello"},
        {"tag cut at a character boundary", 0, 0, 0, 1, 0, "ABCDEFGHIJKLMNO\xC3\xA9", nullptr,
         "[ABCDEFGHIJKLMNO ] hello"},
        {"no columns", 0, 0, 0, 0, 0, "MAIN", kObject, "hello"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<KLogger> logger = kNew<KLogger>();
        logger->setClock(fixedClock);
        logger->setThreadIdentifier(fixedThread);
        KSmartPtr<KMutableString> text;
        KSmartPtr<KLoggerOutputDebug> output = collectingOutput(3, text);
        // Set directly after construction, since the constructor covers two of the five columns.
        output->showTime = row.time;
        output->showDate = row.date;
        output->showThread = row.thread;
        output->showModule = row.module;
        output->showObject = row.object;
        logger->setDebugOutput(output);
        logger->log(2, row.tag, row.speaker, "%s", "hello");
        EXPECT_EQ(utf8(text), std::string(row.line) + "\n");
    }
}

TEST_F(KLoggerTest, JSONLinesFollowTheColumnSwitchesAndEscapeTheMessage) {
    struct Row {
        const char* name;
        bool all;
        int32_t level;
        const char* tag;
        const char* message;
        const char* line;
    };
    // A level without a name, such as 7, leaves out the member instead of printing a number. In
    // the last row the tab and the line feed become blanks, the carriage return disappears, and
    // the quote, the backslash, the accented letter and the control byte are escaped.
    const Row rows[] = {
        {"every member", true, 2, "MAIN", "hello",
         "{\"module\":\"MAIN\",\"level\":\"info\",\"time\":\"2021-03-04T05:06:07.125Z\","
         "\"thread\":\"2712847316\",\"this\":\"5a5a10\",\"msg\":\"hello\"}"},
        {"null tag is an empty module", true, 0, nullptr, "x",
         "{\"module\":\"\",\"level\":\"none\",\"time\":\"2021-03-04T05:06:07.125Z\","
         "\"thread\":\"2712847316\",\"this\":\"5a5a10\",\"msg\":\"x\"}"},
        {"columns off", false, 3, "MAIN", "hello", "{\"level\":\"debug\",\"msg\":\"hello\"}"},
        {"unnamed level", false, 7, "MAIN", "hello", "{\"msg\":\"hello\"}"},
        {"escapes", false, 1, "MAIN", "q\"b\\t\tc\rl\ne\xC3\xA9\x01",
         "{\"level\":\"warn\",\"msg\":\"q\\\"b\\\\t cl e\\u00E9\\u0001\"}"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<KMutableString> text;
        // Level 9 lets the row with level 7 through; an output at 3 would drop it.
        KSmartPtr<KLoggerOutputDebug> output = collectingOutput(9, text);
        output->showTime = output->showDate = output->showThread = output->showModule = output->showObject = row.all;
        m_logger->setDebugOutput(output);
        m_logger->setJSONLines(true);
        m_logger->log(row.level, row.tag, kObject, "%s", row.message);
        EXPECT_EQ(utf8(text), std::string(row.line) + "\n");
    }
}

TEST_F(KLoggerTest, MessageIsTheFrameworkFormatExpandedOnce) {
    KSmartPtr<KLoggerTestSubject> subject = kNew<KLoggerTestSubject>();
    std::vector<KSmartPtr<KMutableString>> texts(3);
    for (KSmartPtr<KMutableString>& text : texts)
        m_logger->addOutput(collectingOutput(3, text));
    // %K writes the description. %@ takes its argument but writes nothing, so %p still receives
    // 0xabc. The shifted number, 1099511627776, needs more than 32 bits.
    m_logger->log(2, "M", nullptr, "%K %d %lld %@[%p]", subject.get(), 7, 1ll << 40, subject.get(),
                  reinterpret_cast<void*>(0xabc));
    for (KSmartPtr<KMutableString>& text : texts)
        EXPECT_EQ(utf8(text), "[05:06:07.125] subject 7 1099511627776 [abc]\n");
    // Three outputs got the line, yet the object was described once: the text is expanded before
    // it is handed round.
    EXPECT_EQ(subject->descriptions.load(), 1);
}

TEST_F(KLoggerTest, OutOfTheBoxLevelTwoGoesToStandardOutput) {
    // Unlike the fixture's logger, this one comes with its output set up. It writes to descriptor
    // 1 at level 2, so "detail" at level 3 is missing from the capture.
    KSmartPtr<KLogger> logger = KLogger::newLogger();
    logger->setClock(fixedClock);
    DescriptorCapture printed(1);
    logger->log(3, "Dispatcher", kObject, "detail");
    logger->log(2, "Dispatcher", kObject, "progress");
    logger->log(0, "Dispatcher", nullptr, "always");
    const std::string text = printed.stop();
    EXPECT_EQ(text, "[05:06:07.125] [5a5a10] progress\n[05:06:07.125] always\n");
}

// Keeps what the logger hands over, as the records' own fields.
K_CLASS_STATICS(KLoggerRecordingOutput);
class KLoggerRecordingOutput : public KInherits<KLoggerOutput, KLoggerRecordingOutput_statics::typeNameVal> {
public:
    KLoggerRecordingOutput() : KInherits(3, false, false, false, false, false) {}
    void writeRecord(const KLogRecord& record, KString* message) override {
        // The output applies its own level here, since a record may be passed on because another
        // output wants it.
        if (record.level > level)
            return;
        // The fields are copied into a string of the test's own, so nothing here points into the
        // record after the call.
        lines.push_back(std::to_string(record.level) + " " + (record.module ? record.module : "-") + " " +
                        record.threadName + " " + utf8(message));
    }
    std::vector<std::string> lines;
};

TEST_F(KLoggerTest, FreeFunctionsLogThroughTheSharedLogger) {
    KSmartPtr<KLogger> shared = KLogger::sharedLogger();
    // Takes out the default output, so the test's lines do not appear on standard output.
    shared->setDebugOutput(nullptr);
    KSmartPtr<KLoggerRecordingOutput> recording = kNew<KLoggerRecordingOutput>();
    shared->addOutput(recording);

    KSmartPtr<KString> described = KString::stringWithUTF8String("described");
    // Longer than 600 characters, to show that putting "action: " in front of the format does not
    // cut it.
    const std::string longFormat = std::string(600, 'f') + " %d";
    logMessage("Viewer", nullptr, kLogWarn, "frame %d of %s", 3, "ten");
    logAction("Viewer", nullptr, "clicked %s", "connect");
    logAction("Viewer", nullptr, longFormat.c_str(), 9);
    logObjectDescription("Viewer", nullptr, kLogDebug, described);
    logObjectDescription("Viewer", nullptr, kLogDebug, nullptr);

    // Outputs cannot be taken out again: the next test gets a fresh shared logger.
    shared = nullptr;
    KLogger::release();
    // The test's own pointer keeps the recording output alive after the logger is gone. The lines
    // show that actions go out at level 2 and that a null object is written as "(null)".
    EXPECT_EQ(recording->lines, (std::vector<std::string>{
                                    "1 Viewer Main frame 3 of ten",
                                    "2 Viewer Main action: clicked connect",
                                    "2 Viewer Main action: " + std::string(600, 'f') + " 9",
                                    "3 Viewer Main described",
                                    "3 Viewer Main (null)",
                                }));
}

// ---- Levels and modules

TEST_F(KLoggerTest, EachOutputWritesTheLevelsUpToItsOwn) {
    KSmartPtr<KMutableString> none, warn, debug;
    m_logger->addOutput(collectingOutput(0, none));
    m_logger->addOutput(collectingOutput(1, warn));
    m_logger->addOutput(collectingOutput(3, debug));
    // Level 4 is above all three outputs, so its line appears nowhere. An output at level 0 still
    // writes level 0, which is why it gets one line and not none.
    for (int32_t level = 0; level <= 4; ++level)
        m_logger->log(level, nullptr, nullptr, "L%d", level);
    EXPECT_EQ(utf8(none), "[05:06:07.125] L0\n");
    EXPECT_EQ(utf8(warn), "[05:06:07.125] L0\n[05:06:07.125] L1\n");
    EXPECT_EQ(utf8(debug), "[05:06:07.125] L0\n[05:06:07.125] L1\n[05:06:07.125] L2\n[05:06:07.125] L3\n");
}

TEST_F(KLoggerTest, LineThatNoOutputWantsIsNeverExpanded) {
    KSmartPtr<KLoggerTestSubject> subject = kNew<KLoggerTestSubject>();
    KSmartPtr<KMutableString> text;
    m_logger->addOutput(collectingOutput(1, text));
    m_logger->log(3, "M", nullptr, "%K", subject.get());
    // Counting descriptions shows that the level check comes before the formatting, so an unwanted
    // line costs no call into the object.
    EXPECT_EQ(subject->descriptions.load(), 0);
    EXPECT_EQ(utf8(text), "");
}

TEST_F(KLoggerTest, MutedModuleReachesNoOutput) {
    KSmartPtr<KMutableString> text;
    m_logger->addOutput(collectingOutput(3, text));
    m_logger->setMemoryOutput(10);
    m_logger->muteModule(KSTR("Dispatcher"));
    // Muting the same module twice must be harmless.
    m_logger->muteModule(KSTR("Dispatcher"));
    m_logger->log(0, "Dispatcher", nullptr, "muted");
    // Names have to match in full: "Dispatch" is heard although it begins the muted "Dispatcher".
    // Level 0 gives no way round the muting, as the line before shows.
    m_logger->log(0, "Dispatch", nullptr, "heard");
    m_logger->log(0, nullptr, nullptr, "untagged");
    EXPECT_EQ(utf8(text), "[05:06:07.125] heard\n[05:06:07.125] untagged\n");
    EXPECT_EQ(m_logger->memoryLines()->count(), 2u);
}

// ---- Outputs

TEST_F(KLoggerTest, SettersReplaceTheirOutputInTheList) {
    KSmartPtr<KMutableString> text;
    m_logger->setDebugOutput(collectingOutput(2, text));
    m_logger->setStdErrOutput(kNew<KLoggerOutputStdErr>(1));
    // Replaces the output just set; otherwise the list below would name the class twice.
    m_logger->setStdErrOutput(kNew<KLoggerOutputStdErr>(2));
    m_logger->setStdOutOutput(kNew<KLoggerOutputStdOut>(1));
    m_logger->setMemoryOutput(5);
    m_logger->setMemoryOutput(7);
    std::vector<std::string> names;
    KSmartPtr<KArray> outputs = m_logger->outputs();
    for (uint64_t i = 0; i < outputs->count(); ++i)
        names.push_back(outputs->objectPointerAtIndex(i)->className());
    EXPECT_EQ(names, (std::vector<std::string>{"KLoggerOutputDebug", "KLoggerOutputStdErr", "KLoggerOutputStdOut",
                                               "KLoggerOutputMemory"}));
    EXPECT_EQ(m_logger->stdErrOutput()->level, 2);

    m_logger->setDebugOutput(nullptr);
    m_logger->setStdErrOutput(nullptr);
    m_logger->setStdOutOutput(nullptr);
    // A size of 0 takes the memory output out, as null does for the others. memoryLines() then
    // answers null, not an empty array.
    m_logger->setMemoryOutput(0);
    EXPECT_EQ(m_logger->outputs()->count(), 0u);
    EXPECT_TRUE(m_logger->memoryLines().isNull());
    EXPECT_TRUE(m_logger->debugOutput().isNull());
    // Logging without outputs has to be accepted quietly.
    m_logger->log(0, "M", nullptr, "into nothing");
    EXPECT_EQ(m_logger->addOutput(nullptr), KResultInvalidArguments);
}

TEST_F(KLoggerTest, OutputClassesAnswerTheirBases) {
    KSmartPtr<KLoggerOutputStdErr> stdErr = kNew<KLoggerOutputStdErr>(1);
    // Compares addresses as well, since the query must give the same base pointer as the
    // compiler's own conversion.
    EXPECT_EQ(kQueryClass<KLoggerOutputStream>(stdErr), static_cast<KLoggerOutputStream*>(stdErr.get()));
    EXPECT_NE(kQueryClass<KLoggerOutput>(stdErr), nullptr);
    EXPECT_EQ(kQueryClass<KLoggerOutputStdOut>(stdErr), nullptr);
    KSmartPtr<KTextToString> writer = kNew<KTextToString>(KMutableString::mutableString().get());
    EXPECT_NE(kQueryClass<MTextOutput>(writer), nullptr);
    struct Defaults {
        KSmartPtr<KLoggerOutput> output;
        int32_t level;
        std::string flags;
    };
    KSmartPtr<KLoggerTestStream> stream = kNew<KLoggerTestStream>();
    // The digits stand for time, date, thread, module and object in that order, so "10001" shows
    // time and object. The two booleans of the debug output set the thread and module columns, as
    // "10101" shows for true and false.
    const Defaults rows[] = {
        {KLogger::outputToStream(2, stream).get(), 2, "10001"},
        {kNew<KLoggerOutputStdOut>(1).get(), 1, "10001"},
        {kNew<KLoggerOutputDebug>(writer.get(), 2, true, false).get(), 2, "10101"},
        {kNew<KLoggerOutputMemory>(3).get(), 3, "11111"},
    };
    for (const Defaults& row : rows) {
        SCOPED_TRACE(row.output->className());
        std::string flags;
        for (bool flag : {row.output->showTime, row.output->showDate, row.output->showThread, row.output->showModule,
                          row.output->showObject})
            flags += flag ? '1' : '0';
        EXPECT_EQ(row.output->level, row.level);
        EXPECT_EQ(flags, row.flags);
    }
}

TEST_F(KLoggerTest, StreamOutputWritesEachLineWithItsLineFeedAtOnce) {
    KSmartPtr<KLoggerTestStream> stream = kNew<KLoggerTestStream>();
    m_logger->addOutput(KLogger::outputToStream(2, stream));
    // Long enough to show that a message of 3000 characters still arrives as one write with its
    // line feed.
    std::string longText(3000, 'x');
    m_logger->log(2, "M", kObject, "one");
    m_logger->log(3, "M", kObject, "filtered");
    m_logger->log(1, "M", nullptr, "%s", longText.c_str());
    EXPECT_EQ(stream->snapshot(),
              (std::vector<std::string>{"[05:06:07.125] [5a5a10] one\n", "[05:06:07.125] " + longText + "\n"}));
}

TEST_F(KLoggerTest, LogCallFromInsideAnOutputIsDropped) {
    KSmartPtr<KLoggerTestStream> stream = kNew<KLoggerTestStream>();
    stream->logger = m_logger;
    m_logger->addOutput(KLogger::outputToStream(2, stream));
    // A second output, to show that the inner line is dropped altogether and not merely kept from
    // the stream: one line is stored, not two.
    m_logger->setMemoryOutput(10);
    m_logger->log(2, "M", nullptr, "outer");
    EXPECT_EQ(stream->snapshot(), std::vector<std::string>{"[05:06:07.125] outer\n"});
    EXPECT_EQ(m_logger->memoryLines()->count(), 1u);
    // The logger is usable afterwards.
    stream->logger = nullptr;
    m_logger->log(2, "M", nullptr, "next");
    EXPECT_EQ(stream->snapshot().size(), 2u);
}

TEST_F(KLoggerTest, MemoryOutputKeepsTheLastLinesOldestFirst) {
    m_logger->setMemoryOutput(100);
    // With room for 100 of the 150 lines, 0 to 49 fall out and 50 to 149 remain. The levels run
    // from 0 to 3, and the memory output keeps them all.
    for (int i = 0; i < 150; ++i)
        m_logger->log(i % 4, "Mem", kObject, "line %d", i);
    std::vector<std::string> lines = texts(m_logger->memoryLines());
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_EQ(lines.front(), "2021-03-04 05:06:07.125 a1b2c3d4 [Mem             ] [5a5a10] line 50");
    EXPECT_EQ(lines.back(), "2021-03-04 05:06:07.125 a1b2c3d4 [Mem             ] [5a5a10] line 149");

    // What the caller got is a snapshot: later lines do not change it under its feet.
    KSmartPtr<KArray> snapshot = m_logger->memoryLines();
    m_logger->log(2, "Mem", nullptr, "later");
    EXPECT_EQ(texts(snapshot).back(), lines.back());
}

TEST_F(KLoggerTest, FileOutputAppendsOrCreatesWithMode0644) {
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.valid());
    // The process mask takes part in the mode of a new file. Fixing it at 022 makes the expected
    // 0644 independent of the shell that starts the test.
    const mode_t savedMask = umask(022);
    KSmartPtr<KLoggerOutputStream> created = KLogger::outputToFile(2, directory.kpath("new.log"));
    ASSERT_TRUE(created);
    struct stat info;
    ASSERT_EQ(stat(directory.path("new.log").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    ASSERT_TRUE(directory.write("old.log", "kept\n"));
    KSmartPtr<KLoggerOutputStream> appending = KLogger::outputToFile(2, directory.kpath("old.log"));
    ASSERT_TRUE(appending);
    m_logger->addOutput(appending);
    m_logger->log(2, "M", nullptr, "added");
    // Read while the output is still open, so the line must have reached the file without waiting
    // for a close.
    EXPECT_EQ(directory.read("old.log"), "kept\n[05:06:07.125] added\n");

    // A path that cannot be opened gives null at once, as a null path does, so callers have to
    // test the result before adding it.
    EXPECT_TRUE(KLogger::outputToFile(2, directory.kpath("missing/dir/a.log")).isNull());
    EXPECT_TRUE(KLogger::outputToFile(2, nullptr).isNull());
    umask(savedMask);
}

// ---- Hex dumps

TEST_F(KLoggerTest, HexDumpRows) {
    struct Row {
        const char* name;
        std::string bytes;
        uint64_t offset;
        const char* text;
    };
    // Offsets have at least four digits and grow when needed, as 12345 shows. A blank follows each
    // four bytes and one more precedes the text, so a full group is followed by two. Unprintable
    // bytes become dots; the row ends in a blank when its last byte is printable and without one
    // after a dot.
    const Row rows[] = {
        {"full row", "ABCDEFGHIJKLMNOP", 0, "0000  41424344 45464748 494A4B4C 4D4E4F50  ABCDEFGHIJKLMNOP "},
        {"three bytes", "abc", 0, "0000  616263 abc "},
        {"five bytes", "abcde", 0, "0000  61626364 65 abcde "},
        {"unprintable last byte", std::string("ab\0", 3), 0x10, "0010  616200 ab."},
        {"high bytes", "\xC3\xA9", 0x12345, "12345  C3A9 .."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The caller supplies the buffer. A full row with a four-digit offset takes 4 + 2 + 35 + 2
        // + 16 + 1 = 60 characters and the terminator.
        char text[128];
        KLogger::hexDumpRow(text, row.offset, reinterpret_cast<const uint8_t*>(row.bytes.data()), row.bytes.size());
        EXPECT_STREQ(text, row.text);
    }
}

TEST_F(KLoggerTest, HexDumpLogsOneRowPerSixteenBytesThroughTheSharedLogger) {
    KSmartPtr<KLogger> shared = KLogger::sharedLogger();
    shared->setMemoryOutput(10);
    // Seventeen bytes, one more than a row holds, so the second row starts at 0010 and contains
    // just the "g".
    const std::string bytes = "0123456789abcdefg";
    KLogger::hexDump("Dump", nullptr, kLogDebug, bytes.data(), bytes.size());
    // Null data and a length of 0 add no rows, so the count below stays at two.
    KLogger::hexDump("Dump", nullptr, kLogDebug, nullptr, 4);
    KLogger::hexDump("Dump", nullptr, kLogDebug, bytes.data(), 0);
    std::vector<std::string> lines = texts(shared->memoryLines());
    // The lines were copied before this, because memoryLines() has nothing to give once the output
    // is gone. Removing it also leaves the shared logger as later tests expect it.
    shared->setMemoryOutput(0);
    ASSERT_EQ(lines.size(), 2u);
    // Searched for instead of compared, since the shared logger keeps its real clock and thread
    // number here.
    EXPECT_NE(lines[0].find("[Dump            ] 0000  30313233 34353637 38396162 63646566  0123456789abcdef "),
              std::string::npos);
    EXPECT_NE(lines[1].find("[Dump            ] 0010  67 g "), std::string::npos);
}

TEST(KLoggerShared, SharedLoggerIsOneObjectUntilReleased) {
    KSmartPtr<KLogger> first = KLogger::sharedLogger();
    EXPECT_EQ(KLogger::sharedLogger(), first);
    ASSERT_TRUE(first->debugOutput());
    EXPECT_EQ(first->debugOutput()->level, 2);
    EXPECT_FALSE(first->debugOutput()->showModule);
    EXPECT_FALSE(first->debugOutput()->showThread);
    // Holds only if earlier tests left no output behind on the shared logger.
    EXPECT_EQ(first->outputs()->count(), 1u);
    KLogger::release();
    KSmartPtr<KLogger> second = KLogger::sharedLogger();
    // The first logger is still held here, so its address cannot be used again and the two
    // pointers can be compared.
    EXPECT_NE(second, first);
    EXPECT_NE(KLogger::newLogger(), second);
}

// A thread that logs while another lets the shared logger go (a test's end, the process's exit)
// takes either the old logger, still whole, or a new one.
TEST(KLoggerShared, ThreadsLoggingWhileTheSharedLoggerIsReleasedKeepWhatTheyTook) {
    const int kThreads = 4;
    const int kLines = 20000;
    // Each writer counts itself out when it ends, so the loop below goes on releasing as long as
    // one of them is still logging.
    std::atomic<int> running{kThreads};
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([&] {
            // Level 9 passes no output: only taking the logger is exercised.
            for (int i = 0; i < kLines; ++i)
                logMessage("T", nullptr, 9, "n%d", i);
            --running;
        });
    int releases = 0;
    while (running > 0) {
        KLogger::release();
        ++releases;
    }
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_GT(releases, 0);
    // Asking after the last release makes a new logger instead of returning null.
    EXPECT_TRUE(KLogger::sharedLogger());
}

// ---- Locks

TEST_F(KLoggerTest, DescriptionMayWaitForALockThatALoggingThreadHolds) {
    KSmartPtr<KMutableString> text;
    m_logger->addOutput(collectingOutput(3, text));
    KSmartPtr<KLoggerTestSubject> subject = kNew<KLoggerTestSubject>();
    std::unique_lock<std::mutex> held(subject->state);
    std::thread describing([&] { m_logger->log(2, "A", nullptr, "%K", subject.get()); });
    // Waits until the description has begun, so the second thread is sure to log while the first
    // is held up inside it.
    while (!subject->entered)
        std::this_thread::yield();
    // This thread holds the subject's lock and logs while the other one waits for it inside
    // the description.
    std::future<void> logging = std::async(std::launch::async, [&] { m_logger->log(2, "B", nullptr, "holder"); });
    const bool finished = logging.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // Has to come before the join, since the describing thread cannot finish while the subject is
    // locked.
    held.unlock();
    describing.join();
    ASSERT_TRUE(finished) << "the logger held its lock while describing an object";
    // The holder's line comes first although its call began later: a line takes its place when it
    // is written, after its text has been expanded.
    EXPECT_EQ(utf8(text), "[05:06:07.125] holder\n[05:06:07.125] subject\n");
}

// Holds the logger's lock for as long as the test wants: the logger calls it under its mutex.
K_CLASS_STATICS(KLoggerBlockingOutput);
class KLoggerBlockingOutput : public KInherits<KLoggerOutput, KLoggerBlockingOutput_statics::typeNameVal> {
public:
    KLoggerBlockingOutput() : KInherits(3, false, false, false, false, false) {}
    void writeRecord(const KLogRecord&, KString*) override {
        // Stored before the flag below, so a thread that has seen the flag set can read this
        // field.
        thread = pthread_self();
        entered = true;
        while (!released)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::atomic<bool> entered{false};
    std::atomic<bool> released{false};
    pthread_t thread{};
};

// A signal handler receives nothing but the signal number, so the logger and the counter are
// reached through globals.
KLogger* gSignalLogger = nullptr;
std::atomic<int> gHandled{0};

// While the scope exists, the line goes to descriptor 2 without passing through the logger's
// outputs. The format covers what must work there: a null %K gives "(null)", %@ gives nothing, and
// %% gives one percent sign. The level 3 line is left out.
void loggingSignalHandler(int signal) {
    KLoggerSignalScope scope;
    gSignalLogger->log(1, "Crash", nullptr, "signal %d at %p in %s %K%@ %lld%%", signal,
                       reinterpret_cast<void*>(0xbeef), "main", static_cast<KObject*>(nullptr), nullptr, -5ll);
    gSignalLogger->log(3, "Crash", nullptr, "too detailed for a handler");
    // Counted last, so whoever waits for it knows that both log calls have returned.
    ++gHandled;
}

TEST_F(KLoggerTest, SignalHandlerLogsWithoutTheLoggersLock) {
    struct Row {
        const char* name;
        bool onHoldingThread;
    };
    // The two rows deliver the signal differently: raise() runs the handler in a thread that does
    // not hold the lock, while pthread_kill() interrupts the holder inside its own log call. In
    // the second row, waiting for the lock could never end.
    const Row rows[] = {{"another thread holds the lock", false}, {"the interrupted thread holds it", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<KLogger> logger = kNew<KLogger>();
        KSmartPtr<KLoggerBlockingOutput> blocking = kNew<KLoggerBlockingOutput>();
        logger->addOutput(blocking);
        gSignalLogger = logger;
        gHandled = 0;
        struct sigaction action {
        }, previous{};
        action.sa_handler = loggingSignalHandler;
        sigemptyset(&action.sa_mask);
        ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);

        std::thread holder([&] { logger->log(2, "Holder", nullptr, "blocks"); });
        // Once the output has been entered, the logger's lock is held and the thread to be
        // signalled is known.
        while (!blocking->entered)
            std::this_thread::yield();

        DescriptorCapture errors(2);
        std::future<void> raised = std::async(std::launch::async, [&] {
            if (row.onHoldingThread) {
                pthread_kill(blocking->thread, SIGUSR1);
                // pthread_kill() returns without waiting for the handler, unlike raise(), so the
                // end is read from the counter.
                while (gHandled == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            } else {
                raise(SIGUSR1);
            }
        });
        const bool finished = raised.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        // Let go before waiting and joining, so that the test can still finish and report when the
        // handler did block.
        blocking->released = true;
        raised.wait();
        holder.join();
        const std::string written = errors.stop();
        // The old handler comes back once both threads are done, and the global is cleared before
        // its logger goes out of scope.
        sigaction(SIGUSR1, &previous, nullptr);
        gSignalLogger = nullptr;

        ASSERT_TRUE(finished) << "the handler waited for the logger's lock";
        EXPECT_EQ(gHandled.load(), 1);
        // Only the part after the time and thread is matched, since this logger has no fixed
        // clock. SIGUSR1 is 10 in the usual Linux numbering, and the tag is padded to 16.
        EXPECT_NE(written.find(" [Crash           ] signal 10 at beef in main (null) -5%\n"), std::string::npos)
            << written;
        EXPECT_EQ(written.find("too detailed"), std::string::npos);
    }
}

TEST_F(KLoggerTest, ThreadsLoggingAtOnceWriteWholeLinesInTheirOwnOrder) {
    KSmartPtr<KLoggerTestStream> stream = kNew<KLoggerTestStream>();
    m_logger->addOutput(KLogger::outputToStream(2, stream));
    // More room than the 4 * 300 = 1200 lines need, so none fall out and the count at the end is
    // exact.
    m_logger->setMemoryOutput(10000);
    const int kThreads = 4;
    const int kLines = 300;
    std::atomic<bool> stop{false};
    // Reads snapshots and changes the list of muted modules during the writes, so lists are used
    // and altered at the same moment.
    std::thread reader([&] {
        while (!stop) {
            KSmartPtr<KArray> lines = m_logger->memoryLines();
            for (uint64_t i = 0; i < lines->count(); ++i)
                (void)utf8(kQueryClass<KString>(lines->objectPointerAtIndex(i)));
            m_logger->muteModule(KSTR("Nobody"));
        }
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i)
                m_logger->log(2, "T", nullptr, "t%d n%d", t, i);
        });
    for (std::thread& writer : writers)
        writer.join();
    // Set after the writers have been joined, so the reader overlaps the whole of their work.
    stop = true;
    reader.join();

    const std::vector<std::string> writes = stream->snapshot();
    ASSERT_EQ(writes.size(), size_t(kThreads * kLines));
    // Holds the next number expected from each thread. Lines of different threads may mix in any
    // order, but those of one thread must count up from 0 without a gap.
    std::vector<int> next(kThreads, 0);
    for (const std::string& line : writes) {
        int t = -1, n = -1;
        // A line torn or mixed with another would not give both numbers, so this stops at the
        // first broken one.
        ASSERT_EQ(std::sscanf(line.c_str(), "[05:06:07.125] t%d n%d\n", &t, &n), 2) << line;
        ASSERT_TRUE(t >= 0 && t < kThreads);
        EXPECT_EQ(n, next[t]++);
    }
    EXPECT_EQ(m_logger->memoryLines()->count(), size_t(kThreads * kLines));
}

}  // namespace
