// What a log call costs. Filtered: a call whose level no output writes (the common debug line in
// a release run), through logMessage and the shared logger and through a logger directly, beside
// the cheapest possible filter (an inline level test). Written: one line through a file output,
// beside fprintf of the same line to a FILE* (buffered, the C library's best case) and fprintf
// with fflush after every line (what the logger does: each line reaches the file at once).
#include "core/KLog.h"
#include "core/KLogger.h"
#include "core/KLoggerOutputStream.h"
#include "core/KString.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <sys/time.h>
#include <unistd.h>

namespace {

const char kFilePath[] = "/tmp/velmora-logbench.log";
const void* const kObject = reinterpret_cast<const void*>(uintptr_t(0x55d0c0ffee10));

volatile int gThreshold = 2;

void BM_Filtered_InlineLevelTest(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        if (3 <= gThreshold)
            std::fprintf(stderr, "value %d of %s\n", i, "connection");
        benchmark::DoNotOptimize(++i);
    }
}
BENCHMARK(BM_Filtered_InlineLevelTest);

void BM_Filtered_logMessage(benchmark::State& state) {
    KLogger::sharedLogger();  // the standard-output output at level 2, as out of the box
    int i = 0;
    for (auto _ : state)
        logMessage("Bench", kObject, kLogDebug, "value %d of %s", ++i, "connection");
}
BENCHMARK(BM_Filtered_logMessage);

void BM_Filtered_KLoggerLog(benchmark::State& state) {
    KSmartPtr<KLogger> logger = KLogger::newLogger();
    int i = 0;
    for (auto _ : state)
        logger->log(kLogDebug, "Bench", kObject, "value %d of %s", ++i, "connection");
}
BENCHMARK(BM_Filtered_KLoggerLog);

// The line the file output writes by default: "[HH:MM:SS.mmm] [object] message".
void printLine(FILE* file, int i) {
    struct timeval now;
    gettimeofday(&now, nullptr);
    struct tm local;
    time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    std::fprintf(file, "[%02d:%02d:%02d.%03d] [%lx] value %d of %s\n", local.tm_hour, local.tm_min, local.tm_sec,
                 static_cast<int>(now.tv_usec / 1000), static_cast<unsigned long>(uintptr_t(kObject)), i, "connection");
}

void BM_Written_fprintf(benchmark::State& state) {
    FILE* file = std::fopen(kFilePath, "w");
    int i = 0;
    for (auto _ : state)
        printLine(file, ++i);
    std::fclose(file);
    unlink(kFilePath);
}
BENCHMARK(BM_Written_fprintf);

void BM_Written_fprintfFlushed(benchmark::State& state) {
    FILE* file = std::fopen(kFilePath, "w");
    int i = 0;
    for (auto _ : state) {
        printLine(file, ++i);
        std::fflush(file);
    }
    std::fclose(file);
    unlink(kFilePath);
}
BENCHMARK(BM_Written_fprintfFlushed);

void BM_Written_FileOutput(benchmark::State& state) {
    unlink(kFilePath);
    KSmartPtr<KLogger> logger = kNew<KLogger>();
    logger->addOutput(KLogger::outputToFile(kLogInfo, KString::stringWithUTF8String(kFilePath)));
    int i = 0;
    for (auto _ : state)
        logger->log(kLogInfo, "Bench", kObject, "value %d of %s", ++i, "connection");
    unlink(kFilePath);
}
BENCHMARK(BM_Written_FileOutput);

}  // namespace

BENCHMARK_MAIN();
