#include "system/KCommandLine.h"
#include "../DescriptorCapture.h"
#include "../TemporaryDirectory.h"
#include "KeFoundationRegistry.h"
#include "application/KApp.h"
#include "core/KArray.h"
#include "core/KLogger.h"
#include "core/KLoggerOutputDebug.h"
#include "core/KString.h"
#include "core/KTextToString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string utf8(KString* string) {
    const char* text = string ? string->UTF8String() : nullptr;
    return text ? text : "<null>";
}

std::vector<std::string> texts(KArray* array) {
    std::vector<std::string> result;
    for (uint64_t i = 0; array && i < array->count(); ++i)
        result.push_back(utf8(kQueryClass<KString>(array->objectPointerAtIndex(i))));
    return result;
}

// "KLoggerOutputStream 2 10001": class, level, then showTime, showDate, showThread, showModule
// and showObject.
std::vector<std::string> describeOutputs(KLogger* logger) {
    std::vector<std::string> result;
    KSmartPtr<KArray> outputs = logger->outputs();
    for (uint64_t i = 0; i < outputs->count(); ++i) {
        KLoggerOutput* output = kQueryClass<KLoggerOutput>(outputs->objectPointerAtIndex(i));
        std::string text = std::string(output->className()) + " " + std::to_string(output->level) + " ";
        for (bool flag :
             {output->showTime, output->showDate, output->showThread, output->showModule, output->showObject})
            text += flag ? '1' : '0';
        result.push_back(text);
    }
    return result;
}

// The printed lines without their "HH:MM:SS.mmm " stamps.
std::vector<std::string> printedLines(const std::string& printed) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < printed.size()) {
        size_t end = printed.find('\n', start);
        if (end == std::string::npos)
            end = printed.size();
        std::string line = printed.substr(start, end - start);
        lines.push_back(line.size() > 13 ? line.substr(13) : line);
        start = end + 1;
    }
    return lines;
}

TEST(KCommandLine, LoggingSwitches) {
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.valid());
    const std::string tmp = directory.path("");
    struct Row {
        const char* name;
        std::vector<std::string> arguments;  // "$T/" stands for the test's directory
        const char* terminator;
        int32_t result;
        int32_t debugLevel;
        std::vector<std::string> outputs;  // after the debug output
        bool dispatcherMuted;
        std::vector<std::string> printed;
    };
    const char* levelUsage = "Usage: --kloglevel=[debug|info|warn|none]";
    const char* fileUsage = "Usage: --klogfile=[debug|info|warn|none],filename";
    const Row rows[] = {
        {"no switches", {"-x", "server.example"}, nullptr, 0, 2, {}, false, {}},
        {"level", {"--kloglevel=debug"}, nullptr, 1, 3, {}, false, {}},
        {"level names are case-sensitive", {"--kloglevel=Debug"}, nullptr, 1, 3, {}, false, {levelUsage}},
        {"level without a value", {"--kloglevel"}, nullptr, 1, 2, {}, false, {levelUsage}},
        {"level with an empty value", {"--kloglevel="}, nullptr, 1, 3, {}, false, {levelUsage}},
        {"text after a second = is ignored", {"--kloglevel=none=x"}, nullptr, 1, 0, {}, false, {}},
        {"the later level wins", {"--kloglevel=warn", "--kloglevel=info"}, nullptr, 1, 2, {}, false, {}},
        {"the terminator ends the switches",
         {"--kloglevel=debug", "--", "--kloglevel=none"},
         "--",
         1,
         3,
         {},
         false,
         {}},
        {"log file", {"--klogfile=info,$T/a.log"}, nullptr, 1, 2, {"KLoggerOutputStream 2 10001"}, false, {}},
        {"debug log file shows thread and module",
         {"--klogfile=debug,$T/a.log"},
         nullptr,
         1,
         2,
         {"KLoggerOutputStream 3 10111"},
         false,
         {}},
        {"each log file adds an output",
         {"--klogfile=warn,$T/a.log", "--klogfile=none,$T/b.log"},
         nullptr,
         1,
         2,
         {"KLoggerOutputStream 1 10001", "KLoggerOutputStream 0 10001"},
         false,
         {}},
        {"log file path may hold =",
         {"--klogfile=info,$T/a=b.log"},
         nullptr,
         1,
         2,
         {"KLoggerOutputStream 2 10001"},
         false,
         {}},
        {"log file without a path", {"--klogfile=info"}, nullptr, 1, 2, {}, false, {fileUsage}},
        {"log file with three parts", {"--klogfile=info,a,b"}, nullptr, 1, 2, {}, false, {fileUsage}},
        {"log file with a trailing comma", {"--klogfile=info,$T/a.log,"}, nullptr, 1, 2, {}, false, {fileUsage}},
        {"log file without a value", {"--klogfile"}, nullptr, 1, 2, {}, false, {fileUsage}},
        {"log file with a bad level", {"--klogfile=loud,$T/a.log"}, nullptr, 1, 2, {}, false, {fileUsage}},
        {"log file that cannot be opened",
         {"--klogfile=info,$T/missing/a.log"},
         nullptr,
         1,
         2,
         {},
         false,
         {"Failed to open $T/missing/a.log", fileUsage}},
        {"stderr without a level", {"--klog:stderr"}, nullptr, 1, 2, {}, false, {"loglevel expected"}},
        {"stderr with a bad level",
         {"--klog:stderr=loud"},
         nullptr,
         1,
         2,
         {},
         false,
         {"bad argument to --klog:stderr"}},
        {"stderr twice is one output",
         {"--klog:stderr=warn", "--klog:stderr=debug"},
         nullptr,
         1,
         2,
         {"KLoggerOutputStdErr 3 10001"},
         false,
         {}},
        {"bad stderr keeps the old one",
         {"--klog:stderr=warn", "--klog:stderr=x"},
         nullptr,
         1,
         2,
         {"KLoggerOutputStdErr 1 10001"},
         false,
         {"bad argument to --klog:stderr"}},
        {"stdout", {"--klog:stdout=info"}, nullptr, 1, 2, {"KLoggerOutputStdOut 2 10001"}, false, {}},
        {"stdout without a level", {"--klog:stdout="}, nullptr, 1, 2, {}, false, {"bad argument to --klog:stdout"}},
        {"stdout with no value", {"--klog:stdout"}, nullptr, 1, 2, {}, false, {"loglevel expected"}},
        {"mute", {"--klog:mutemodule=Dispatcher"}, nullptr, 1, 2, {}, true, {}},
        {"mute with an empty value",
         {"--klog:mutemodule="},
         nullptr,
         1,
         2,
         {},
         false,
         {"bad argument to --klog:mutemodule"}},
        {"mute without a value",
         {"--klog:mutemodule"},
         nullptr,
         1,
         2,
         {},
         false,
         {"bad argument to --klog:mutemodule"}},
        {"keys are case-sensitive", {"--KLOGLEVEL=debug", "--klog:STDERR=warn"}, nullptr, 0, 2, {}, false, {}},
    };
    auto expand = [&](std::string text) {
        for (size_t at; (at = text.find("$T/")) != std::string::npos;)
            text.replace(at, 3, tmp);
        return text;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> arguments{"/usr/bin/velmora"};
        for (const std::string& argument : row.arguments)
            arguments.push_back(expand(argument));
        std::vector<const char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(argument.c_str());

        KSmartPtr<KCommandLine> commandLine = kNew<KCommandLine>();
        ASSERT_EQ(commandLine->setArguments(int32_t(argv.size()), argv.data()), KResultOK);
        KSmartPtr<KLogger> logger = kNew<KLogger>();
        KSmartPtr<KMutableString> text = KMutableString::mutableString();
        KSmartPtr<KTextToString> writer = kNew<KTextToString>(text.get());
        logger->setDebugOutput(kNew<KLoggerOutputDebug>(writer.get(), 2, false, false));

        DescriptorCapture printed(1);
        const int32_t result = commandLine->applyLoggerOptions(
            logger, row.terminator ? KString::stringWithUTF8String(row.terminator).get() : nullptr);
        const std::vector<std::string> lines = printedLines(printed.stop());

        EXPECT_EQ(result, row.result);
        EXPECT_EQ(logger->debugOutput()->level, row.debugLevel);
        std::vector<std::string> outputs{"KLoggerOutputDebug " + std::to_string(row.debugLevel) + " 10001"};
        outputs.insert(outputs.end(), row.outputs.begin(), row.outputs.end());
        EXPECT_EQ(describeOutputs(logger), outputs);
        std::vector<std::string> expected;
        for (const std::string& line : row.printed)
            expected.push_back(expand(line));
        EXPECT_EQ(lines, expected);

        logger->setStdErrOutput(nullptr);
        logger->setStdOutOutput(nullptr);
        logger->setMemoryOutput(4);
        logger->log(0, "Dispatcher", nullptr, "probe");
        EXPECT_EQ(logger->memoryLines()->count(), row.dispatcherMuted ? 0u : 1u);
    }
}

TEST(KCommandLine, LogFileSwitchWritesLinesIntoTheFile) {
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.valid());
    KSmartPtr<KLogger> logger = kNew<KLogger>();
    logger->setDebugOutput(nullptr);
    KSmartPtr<KString> argument =
        KString::stringWithUTF8String(("--klogfile=debug," + directory.path("a.log")).c_str());
    EXPECT_EQ(KCommandLine::applyLoggerOption(argument, logger), 1);
    logger->log(3, "MAIN", nullptr, "try cleaning class factory");
    const std::string written = directory.read("a.log");
    // "14:03:27.918 a1b2c3d4 [MAIN            ] try cleaning class factory"
    ASSERT_EQ(written.size(), 68u) << written;
    EXPECT_EQ(written.substr(12, 1), " ");
    EXPECT_EQ(written.substr(21), " [MAIN            ] try cleaning class factory\n");
}

TEST(KCommandLine, LevelNames) {
    struct Row {
        const char* text;
        KResult result;
        int32_t level;
    };
    const Row rows[] = {{"none", 0, 0},   {"warn", 0, 1},    {"info", 0, 2}, {"debug", 0, 3},
                        {"DEBUG", -1, 9}, {"debug ", -1, 9}, {"", -1, 9},    {"3", -1, 9}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        int32_t level = 9;
        EXPECT_EQ(logLevelFromString(KString::stringWithUTF8String(row.text), &level), row.result);
        EXPECT_EQ(level, row.level);
    }
    int32_t level = 9;
    EXPECT_EQ(logLevelFromString(nullptr, &level), -1);
}

TEST(KCommandLine, StoresTheExecutablePathAndTheArguments) {
    KSmartPtr<KCommandLine> commandLine = kNew<KCommandLine>();
    EXPECT_TRUE(commandLine->executablePath().isNull());
    EXPECT_EQ(commandLine->arguments()->count(), 0u);

    const char* argv[] = {"/opt/velmora/velmora", "--kloglevel=debug", "bad\xff", "vnc://host"};
    EXPECT_EQ(commandLine->setArguments(4, argv), KResultOK);
    EXPECT_EQ(utf8(commandLine->executablePath()), "/opt/velmora/velmora");
    EXPECT_EQ(texts(commandLine->arguments()), (std::vector<std::string>{"--kloglevel=debug", "vnc://host"}));
    KSmartPtr<KMutableArray> same = commandLine->arguments();

    EXPECT_EQ(commandLine->setArguments(0, nullptr), KResultOK);
    EXPECT_EQ(utf8(commandLine->executablePath()), "/opt/velmora/velmora");
    EXPECT_EQ(commandLine->arguments()->count(), 0u);
    EXPECT_EQ(commandLine->arguments(), same);

    const uint16_t path[] = {'/', 'x', 0};
    const uint16_t first[] = {'-', 0x00e9, 0};
    const uint16_t* wide[] = {path, first};
    EXPECT_EQ(commandLine->setWideArguments(2, wide), KResultOK);
    EXPECT_EQ(utf8(commandLine->executablePath()), "/x");
    EXPECT_EQ(texts(commandLine->arguments()), std::vector<std::string>{"-\xC3\xA9"});
}

TEST(KCommandLine, SharedCommandLineComesFromTheClassFactory) {
    registerKeFoundationClasses();
    KSmartPtr<KCommandLine> shared = KCommandLine::sharedCommandLine();
    ASSERT_TRUE(shared);
    EXPECT_EQ(KCommandLine::sharedCommandLine(), shared);
    // Nothing in this program registers an application object.
    EXPECT_TRUE(KApp::sharedApp().isNull());
}

K_CLASS_STATICS(KCommandLineTestApp);
class KCommandLineTestApp : public KInherits<KApp, KCommandLineTestApp_statics::typeNameVal> {
public:
    void run() override {}
};

TEST(KCommandLine, ApplicationObjectKeepsItsTerminatingFlag) {
    KSmartPtr<KCommandLineTestApp> app = kNew<KCommandLineTestApp>();
    EXPECT_NE(kQueryClass<KApp>(app), nullptr);
    EXPECT_FALSE(app->isTerminating());
    EXPECT_FALSE(app->isGUIApplication());
    EXPECT_FALSE(app->isBackgroundOnly());
    app->setTerminating();
    EXPECT_TRUE(app->isTerminating());
}

}  // namespace
