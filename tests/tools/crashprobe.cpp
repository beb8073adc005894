// crashprobe: a test tool that crashes on purpose under the crash reporter, with four threads
// running and secrets in its recent log lines.
//
//   crashprobe segv|abrt|bus|ill main|worker   the fault, in the main thread or in a worker;
//                                           "ill" at the first instruction of a function whose
//                                           name is 500 characters long
//   crashprobe reporter                     starts the reporter on itself, without a crash, and
//                                           exits with the reporter's status
//
// The upload host comes from VELMORA_CRASH_REPORT_HOST. Started as the reporter ("--crash ..."),
// it reports; with CRASHPROBE_REPORTER_FAULT set it then faults itself, under a crash handler.
// With CRASHPROBE_LONG_LOG set its recent log lines hold more than 100,000 bytes.
#include "CrashReporterLinux/KCrashReporterLinux.h"
#include "KeFoundationRegistry.h"
#include "KeModulesRegistry.h"
#include "core/KLog.h"
#include "core/KLogger.h"
#include "core/KString.h"
#include "system/KCommandLine.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// An address no mapping holds (the first page is never mapped); not null, which the undefined-
// behaviour checker would catch before the fault.
int* volatile gNowhere = reinterpret_cast<int*>(uintptr_t(64));
std::atomic<int> gRunning{0};
std::atomic<bool> gWorkerShallCrash{false};
std::string gFault;

}  // namespace

extern "C" {

__attribute__((noinline)) void crashprobeFaultSegv() { *gNowhere = 1; }

__attribute__((noinline)) void crashprobeFaultAbort() { abort(); }

__attribute__((noinline)) void crashprobeFaultBus() {
    // A mapping past the end of its file: touching it is a bus error.
    const int file = static_cast<int>(syscall(SYS_memfd_create, "crashprobe", 0));
    auto* page = static_cast<volatile char*>(mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0));
    page[0] = 1;
}

#define CRASHPROBE_X10 "xxxxxxxxxx"
#define CRASHPROBE_X100                                                                                                \
    CRASHPROBE_X10 CRASHPROBE_X10 CRASHPROBE_X10 CRASHPROBE_X10 CRASHPROBE_X10 CRASHPROBE_X10 CRASHPROBE_X10           \
        CRASHPROBE_X10 CRASHPROBE_X10 CRASHPROBE_X10
// Its symbol: "crashprobeLongNamed" and 481 x, 500 characters. The fault is its first
// instruction, so the frame's offset is 0.
void crashprobeFaultLongNamed() __asm__(
    "crashprobeLongNamed" CRASHPROBE_X100 CRASHPROBE_X100 CRASHPROBE_X100 CRASHPROBE_X100 CRASHPROBE_X10 CRASHPROBE_X10
        CRASHPROBE_X10 CRASHPROBE_X10 CRASHPROBE_X10 CRASHPROBE_X10 CRASHPROBE_X10 CRASHPROBE_X10 "x");
__attribute__((naked, noinline)) void crashprobeFaultLongNamed() { __asm__("ud2"); }

__attribute__((noinline)) void crashprobeFault() {
    if (gFault == "segv")
        crashprobeFaultSegv();
    else if (gFault == "abrt")
        crashprobeFaultAbort();
    else if (gFault == "ill")
        crashprobeFaultLongNamed();
    else
        crashprobeFaultBus();
}

__attribute__((noinline)) void crashprobeWorker(int index) {
    ++gRunning;
    for (;;) {
        if (index == 0 && gWorkerShallCrash.load())
            crashprobeFault();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
}

int main(int argc, char** argv) {
    registerKeFoundationClasses();
    registerKeModulesClasses();
    KSmartPtr<KCommandLine> commandLine = KCommandLine::sharedCommandLine();
    commandLine->setArguments(argc, argv);
    if (!crashReportMain(commandLine.get(), KSTR("com.kestal.velmoralinux").get(), "1.2.3", 24903)) {
        if (getenv("CRASHPROBE_REPORTER_FAULT")) {
            installCrashHandler(SIGSEGV);
            crashprobeFaultSegv();
        }
        return -1;
    }
    KLogger::sharedLogger()->setMemoryOutput(100);
    logMessage("Probe", nullptr, kLogInfo, "fetched https://api.example/v1/list?access_token=QUERYSECRET1&x=2 at once");
    logMessage("Probe", nullptr, kLogInfo, "login user=alice password=PASSSECRET2 accepted");
    logMessage("Probe", nullptr, kLogInfo, "Authorization: Bearer BEARERSECRET3");
    logMessage("Probe", nullptr, kLogInfo, "cloud token: \"TOKENSECRET4\" stored");
    if (getenv("CRASHPROBE_LONG_LOG")) {
        const std::string filler(1100, 'L');
        for (int i = 0; i < 100; ++i)
            logMessage("Probe", nullptr, kLogInfo, "%s", filler.c_str());
    }
    logMessage("Probe", nullptr, kLogInfo, "probe ready");

    const std::string mode = argc > 1 ? argv[1] : "idle";
    const std::string where = argc > 2 ? argv[2] : "main";
    gFault = mode;
    if (mode == "reporter") {
        const pid_t self = getpid();
        const pid_t child = fork();
        if (child == 0) {
            char target[24];
            snprintf(target, sizeof(target), "%d", self);
            char crash[] = "--crash", signal[] = "11", descriptor[] = "-1";
            char* arguments[] = {argv[0], crash, signal, target, descriptor, nullptr};
            execv("/proc/self/exe", arguments);
            _exit(127);
        }
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::vector<std::thread> workers;
    workers.reserve(3);
    for (int i = 0; i < 3; ++i)
        workers.emplace_back(crashprobeWorker, i);
    while (gRunning.load() < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (where == "worker")
        gWorkerShallCrash = true;
    else
        crashprobeFault();
    for (auto& worker : workers)
        worker.join();
    return 0;
}
