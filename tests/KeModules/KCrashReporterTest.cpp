// The crash reporter end to end: a probe program faults (SIGSEGV, SIGABRT, SIGBUS, in its main
// thread or in a worker, four threads running); its reporter posts the report to the test's own
// HTTP listener on 127.0.0.1, and the crashed process ends with status 1. The reporter alone
// ends with status 255, a fault in the reporter starts no second one, and the log tail leaves
// without its secrets. Every report is kept as a file; none is sent without an upload address.
#include "CrashReporterLinux/KCrashReporterLinux.h"
#include "Sanitizers.h"
#include "TestPaths.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Takes whole HTTP requests (Content-Length bodies) on 127.0.0.1 and answers each "200 thanks".
class UploadListener {
public:
    UploadListener() {
        m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        socklen_t length = sizeof(address);
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        listen(m_socket, 8);
        m_thread = std::thread([this] { serve(); });
    }
    ~UploadListener() {
        m_stop = true;
        m_thread.join();
        close(m_socket);
    }
    UploadListener(const UploadListener&) = delete;
    UploadListener& operator=(const UploadListener&) = delete;

    std::string host() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    std::vector<std::string> requests() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

private:
    void serve() {
        while (!m_stop) {
            pollfd ready = {m_socket, POLLIN, 0};
            if (poll(&ready, 1, 50) <= 0)
                continue;
            const int client = accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            std::string request;
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (std::chrono::steady_clock::now() < end && !complete(request)) {
                pollfd data = {client, POLLIN, 0};
                if (poll(&data, 1, 100) <= 0)
                    continue;
                char buffer[65536];
                const ssize_t got = read(client, buffer, sizeof(buffer));
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<size_t>(got));
            }
            const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\nthanks";
            ssize_t ignored = write(client, answer, sizeof(answer) - 1);
            (void)ignored;
            close(client);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(request);
        }
    }
    static bool complete(const std::string& request) {
        const size_t head = request.find("\r\n\r\n");
        if (head == std::string::npos)
            return false;
        const size_t field = request.find("Content-Length: ");
        const size_t length = field == std::string::npos || field > head ? 0 : std::stoul(request.substr(field + 16));
        return request.size() >= head + 4 + length;
    }

    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_requests;
};

// The probe started with these arguments and extra environment entries.
pid_t startProbe(const std::vector<std::string>& arguments, const std::vector<std::string>& extra) {
    std::vector<std::string> environment;
    for (char** each = environ; *each; ++each)
        if (strncmp(*each, "VELMORA_CRASH_REPORT_HOST=", 26) != 0 && strncmp(*each, "LD_LIBRARY_PATH=", 16) != 0)
            environment.emplace_back(*each);
    environment.insert(environment.end(), extra.begin(), extra.end());
    std::vector<std::string> all = {testpaths::crashprobeExecutable()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv, envp;
    for (std::string& each : all)
        argv.push_back(&each[0]);
    argv.push_back(nullptr);
    for (std::string& each : environment)
        envp.push_back(&each[0]);
    envp.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return child;
}

// The exit status, -1 after `seconds` (the child is then killed), or 1000 + signal.
int waitForExit(pid_t child, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
}

size_t occurrences(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// The thread sections of a report, each from its header on.
std::vector<std::string> threadSections(const std::string& report) {
    std::vector<std::string> sections;
    const std::string header = "--------------------  thread ";
    size_t at = report.find(header);
    while (at != std::string::npos) {
        const size_t next = report.find(header, at + 1);
        sections.push_back(report.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return sections;
}

const char* const kSecrets[] = {"QUERYSECRET1", "PASSSECRET2", "BEARERSECRET3", "TOKENSECRET4"};

struct CrashCase {
    const char* fault;
    const char* where;
    int signal;
    const char* function;
};

TEST(KCrashReporter, ACrashInAnyThreadIsReportedWithEveryStackAndTheCrashedProcessExitsOne) {
#if VELMORA_ASAN || VELMORA_TSAN
    // The sanitizers' runtimes take the fatal signals and the tracing of a process for their own
    // reports; the reporter is tested in the plain build.
    GTEST_SKIP() << "the crash reporter is not run under a sanitizer";
#endif
    const std::vector<CrashCase> cases = {
        {"segv", "main", SIGSEGV, "crashprobeFaultSegv"},  {"segv", "worker", SIGSEGV, "crashprobeFaultSegv"},
        {"abrt", "main", SIGABRT, "crashprobeFaultAbort"}, {"abrt", "worker", SIGABRT, "crashprobeFaultAbort"},
        {"bus", "main", SIGBUS, "crashprobeFaultBus"},     {"bus", "worker", SIGBUS, "crashprobeFaultBus"},
    };
    for (const CrashCase& each : cases) {
        SCOPED_TRACE(std::string(each.fault) + " in " + each.where);
        UploadListener listener;
        const pid_t probe = startProbe({each.fault, each.where}, {"VELMORA_CRASH_REPORT_HOST=" + listener.host()});
        ASSERT_GT(probe, 0);
        EXPECT_EQ(waitForExit(probe, 60), 1);
        const std::vector<std::string> requests = listener.requests();
        ASSERT_EQ(requests.size(), 1u);
        const std::string& request = requests[0];
        EXPECT_EQ(request.rfind("POST /misc/epic-fail HTTP/1.1\r\n", 0), 0u) << request.substr(0, 200);
        EXPECT_NE(request.find("Content-Type: multipart/form-data; boundary="), std::string::npos);
        EXPECT_NE(request.find("Content-Disposition: form-data; name=\"report\""), std::string::npos);
        EXPECT_NE(request.find("Identifier: com.kestal.velmoralinux\nVersion:    1.2.3 (24903)\n\n"),
                  std::string::npos);
        EXPECT_NE(request.find("Signal:     " + std::to_string(each.signal) + "\n\n"), std::string::npos);
        EXPECT_NE(request.find("======  loaded librarys  =====\n"), std::string::npos);
        EXPECT_NE(request.find("crashprobe\n"), std::string::npos) << "the executable among the libraries";

        // The log tail, without what the probe logged in secret.
        EXPECT_NE(request.find("===========  log  ==========\n"), std::string::npos);
        EXPECT_NE(request.find("probe ready"), std::string::npos);
        EXPECT_NE(request.find("https://api.example/v1/list?<redacted>"), std::string::npos);
        for (const char* secret : kSecrets)
            EXPECT_EQ(request.find(secret), std::string::npos) << secret;

        // Four threads, each with frames; the crashing one names the function that faulted.
        const std::vector<std::string> sections = threadSections(request);
        ASSERT_EQ(sections.size(), 4u) << request;
        size_t crashing = 0;
        for (const std::string& section : sections) {
            EXPECT_NE(section.find("\n 0000"), std::string::npos) << section;
            if (section.find(" <signal handler called>\n") != std::string::npos) {
                ++crashing;
                EXPECT_NE(section.find(std::string("  ") + each.function), std::string::npos) << section;
            }
        }
        EXPECT_EQ(crashing, 1u) << request;
        EXPECT_EQ(occurrences(request, "  crashprobeWorker"), 3u) << request;
    }
}

TEST(KCrashReporter, ALongLogIsReadToItsEndAndANameWithoutOffsetStandsWhole) {
#if VELMORA_ASAN || VELMORA_TSAN
    GTEST_SKIP() << "the crash reporter is not run under a sanitizer";
#endif
    UploadListener listener;
    // More than 100,000 bytes of recent log lines, and a fault at the first instruction of a
    // function whose name is 500 characters long.
    const pid_t probe =
        startProbe({"ill", "main"}, {"VELMORA_CRASH_REPORT_HOST=" + listener.host(), "CRASHPROBE_LONG_LOG=1"});
    ASSERT_GT(probe, 0);
    EXPECT_EQ(waitForExit(probe, 60), 1);
    const std::vector<std::string> requests = listener.requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& request = requests[0];
    EXPECT_NE(request.find("Signal:     " + std::to_string(SIGILL) + "\n\n"), std::string::npos);
    // The buffer fills, and the read after it gives nothing more.
    EXPECT_NE(request.find("sys read result: 0 -> "), std::string::npos) << request.substr(0, 4000);
    EXPECT_NE(request.find("===========  log  ==========\n"), std::string::npos);
    EXPECT_NE(request.find(std::string(1100, 'L')), std::string::npos);
    EXPECT_EQ(request.find("probe ready"), std::string::npos) << "the log is cut at 100,000 bytes";
    // Offset 0: nothing is written after the name, so none of it is cut.
    const std::string name = "crashprobeLongNamed" + std::string(481, 'x');
    EXPECT_NE(request.find("  " + name + "\n"), std::string::npos) << request.substr(request.find("----"));
}

TEST(KCrashReporter, TheReporterAloneEndsWith255AndAFaultInItStartsNoOther) {
#if VELMORA_ASAN || VELMORA_TSAN
    // The sanitizers' runtimes take the fatal signals and the tracing of a process for their own
    // reports; the reporter is tested in the plain build.
    GTEST_SKIP() << "the crash reporter is not run under a sanitizer";
#endif
    UploadListener listener;
    // The probe starts the reporter on itself and ends with its status.
    const pid_t target = startProbe({"reporter"}, {"VELMORA_CRASH_REPORT_HOST=" + listener.host()});
    ASSERT_GT(target, 0);
    EXPECT_EQ(waitForExit(target, 30), 255);
    std::vector<std::string> requests = listener.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].find("Log open error result: "), std::string::npos);
    EXPECT_EQ(threadSections(requests[0]).size(), 1u) << requests[0];

    // A reporter that faults after its report, under a crash handler, reports nothing more.
    const pid_t probe =
        startProbe({"segv", "main"}, {"VELMORA_CRASH_REPORT_HOST=" + listener.host(), "CRASHPROBE_REPORTER_FAULT=1"});
    EXPECT_EQ(waitForExit(probe, 60), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(listener.requests().size(), 2u);
}

// The report files of a folder, with their texts and modes.
struct KeptReport {
    std::string name;
    std::string text;
    mode_t mode;
};
std::vector<KeptReport> keptReports(const std::string& folder) {
    std::vector<KeptReport> found;
    if (DIR* listing = opendir(folder.c_str())) {
        while (dirent* each = readdir(listing)) {
            const std::string name = each->d_name;
            if (name == "." || name == "..")
                continue;
            struct stat info = {};
            stat((folder + "/" + name).c_str(), &info);
            std::ifstream in(folder + "/" + name);
            found.push_back({name, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                             info.st_mode & 0777});
        }
        closedir(listing);
    }
    return found;
}

TEST(KCrashReporter, AReportIsKeptOnDiskAndSentOnlyToAnUploadAddressTheSettingsName) {
#if VELMORA_ASAN || VELMORA_TSAN
    GTEST_SKIP() << "the crash reporter is not run under a sanitizer";
#endif
    char pattern[] = "/tmp/velmora-crashes-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string base = pattern;
    struct Row {
        const char* name;
        bool withHost;
    };
    for (const Row& row : {Row{"no upload address", false}, Row{"an upload address", true}}) {
        SCOPED_TRACE(row.name);
        UploadListener listener;
        // A folder that is not there yet: the reporter makes it.
        const std::string folder = base + (row.withHost ? "/sent/reports" : "/kept/reports");
        std::vector<std::string> environment = {"VELMORA_CRASH_REPORT_DIR=" + folder};
        if (row.withHost)
            environment.push_back("VELMORA_CRASH_REPORT_HOST=" + listener.host());
        const pid_t probe = startProbe({"segv", "main"}, environment);
        ASSERT_GT(probe, 0);
        EXPECT_EQ(waitForExit(probe, 60), 1);
        const std::vector<KeptReport> kept = keptReports(folder);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].name.rfind("crash-", 0), 0u) << kept[0].name;
        EXPECT_EQ(kept[0].mode, mode_t(0600));
        EXPECT_NE(kept[0].text.find("Signal:     " + std::to_string(SIGSEGV) + "\n\n"), std::string::npos);
        EXPECT_NE(kept[0].text.find("  crashprobeFaultSegv"), std::string::npos) << kept[0].text;
        for (const char* secret : kSecrets)
            EXPECT_EQ(kept[0].text.find(secret), std::string::npos) << secret;
        const std::vector<std::string> requests = listener.requests();
        ASSERT_EQ(requests.size(), row.withHost ? 1u : 0u);
        if (row.withHost) {
            // What was sent is what was kept.
            EXPECT_NE(requests[0].find(kept[0].text.substr(0, kept[0].text.find("======"))), std::string::npos);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
}

TEST(KCrashReporter, NoUploadAddressIsThereUntilOneIsSet) {
    setCrashReportHost(nullptr);
    EXPECT_FALSE(crashReportHost());
    EXPECT_FALSE(crashReportURL());
    setCrashReportHost(KSTR("  "));
    EXPECT_FALSE(crashReportURL());
    setCrashReportHost(KSTR("http://127.0.0.1:9/"));
    ASSERT_TRUE(crashReportURL());
    EXPECT_STREQ(crashReportURL()->UTF8String(), "http://127.0.0.1:9/misc/epic-fail");
    setCrashReportHost(KSTR(""));
    EXPECT_FALSE(crashReportHost());
}

TEST(KCrashReporter, RedactsQueriesTokensAndPasswordsOfALogText) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"GET https://h.example/p?a=1&token=x done", "GET https://h.example/p?<redacted> done"},
        {"open vnc://bob:hunter2@host:5900/", "open vnc://<redacted>@host:5900/"},
        {"password=abc def", "password=<redacted> def"},
        {"Password: \"abc def\"", "Password: \"<redacted> def\""},
        {"access_token=AAA&x=1", "access_token=<redacted>&x=1"},
        {"Authorization: Basic dXNlcjpwdw==", "Authorization: Basic <redacted>"},
        {"header Bearer eyJhbGci.x.y", "header Bearer <redacted>"},
        {"client_secret: s3cr3t,", "client_secret: <redacted>,"},
        {"keyboard=us password", "keyboard=us password"},
        {"connected to host:5900 in 3 ms", "connected to host:5900 in 3 ms"},
        {"a password was asked", "a password was asked"},
    };
    for (const auto& each : cases)
        EXPECT_EQ(redactSecrets(each.first), each.second) << each.first;
}

}  // namespace
