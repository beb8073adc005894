// crashprobe: a test tool that crashes on purpose under the crash reporter, with four threads
// running and secrets in its recent log lines.
//
//   crashprobe segv|abrt|bus main|worker   the fault, in the main thread or in a worker
//   crashprobe reporter                     starts the reporter on itself, without a crash, and
//                                           exits with the reporter's status
//
// The upload host comes from VELMORA_CRASH_REPORT_HOST. Started as the reporter ("--crash ..."),
// it reports; with CRASHPROBE_REPORTER_FAULT set it then faults itself, under a crash handler.
#include "CrashReporterLinux/KCrashReporterLinux.h"
#include "KeFoundationRegistry.h"
#include "KeModulesRegistry.h"
#include "core/KLog.h"
#include "core/KLogger.h"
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

__attribute__((noinline)) void crashprobeFault() {
    if (gFault == "segv")
        crashprobeFaultSegv();
    else if (gFault == "abrt")
        crashprobeFaultAbort();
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
    if (!crashReportMain(commandLine.get(), "com.kestal.velmoralinux", "1.2.3", 24903)) {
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
