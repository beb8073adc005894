#include "CrashReporterLinux/KCrashReporterLinux.h"

#include "KHTTPConnectionSynchronous.h"
#include "KMIMENode.h"
#include "KMutableHTTPRequest.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KLog.h"
#include "core/KLogger.h"
#include "core/KNumber.h"
#include "core/KSet.h"
#include "core/KString.h"
#include "core/KURL.h"
#include "system/KCommandLine.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <libunwind-ptrace.h>
#include <mutex>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const char* const kModule = "KCrashReporterLinux";
const char* const kUploadPath = "/misc/epic-fail";
const char* const kHostVariable = "VELMORA_CRASH_REPORT_HOST";
const char* const kFolderVariable = "VELMORA_CRASH_REPORT_DIR";
const int kFatalSignals[] = {SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSEGV, SIGTRAP};

std::mutex gHostMutex;
// Empty until a setting names the upload host: without one no report leaves the machine.
std::string gHost;
std::string gFolder;
// "VELMORA_CRASH_REPORT_HOST=<host>" and "VELMORA_CRASH_REPORT_DIR=<folder>", made when the host
// or the folder is set, so that the handler hands the settings to the reporter without
// formatting anything.
char gHostEntry[1200];
char gFolderEntry[1200];

// The variable an environment entry sets is this one.
bool entryIsVariable(const char* entry, const char* variable) {
    const size_t length = strlen(variable);
    return strncmp(entry, variable, length) == 0 && entry[length] == '=';
}

// Set once a handler has started: a second fatal signal (a fault in the handler, or another thread
// crashing meanwhile) must not start a second reporter.
std::atomic<pid_t> gHandlingThread{0};
// Set in the reporter: a fatal signal there ends it, it never reports on itself.
std::atomic<bool> gIsReporter{false};
// The process the handler runs for: a fault in the forked child before its exec ends the child.
std::atomic<pid_t> gCrashedProcess{0};

pid_t currentThreadId() { return static_cast<pid_t>(syscall(SYS_gettid)); }

// Async-signal-safe decimal text.
void formatDecimal(char* out, size_t size, long value) {
    char digits[24];
    size_t count = 0;
    const bool negative = value < 0;
    unsigned long rest = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        digits[count++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest && count < sizeof(digits));
    size_t at = 0;
    if (negative && at + 1 < size)
        out[at++] = '-';
    while (count && at + 1 < size)
        out[at++] = digits[--count];
    out[at] = 0;
}

void writeStandardError(const char* text) {
    ssize_t ignored = write(STDERR_FILENO, text, strlen(text));
    (void)ignored;
}

// Bytes as text: invalid UTF-8 sequences become U+FFFD, so that a torn log still converts.
std::string validUTF8(const char* bytes, size_t length) {
    std::string out;
    out.reserve(length);
    size_t i = 0;
    while (i < length) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        size_t extra = 0;
        if (c < 0x80)
            extra = 0;
        else if (c >= 0xc2 && c <= 0xdf)
            extra = 1;
        else if (c >= 0xe0 && c <= 0xef)
            extra = 2;
        else if (c >= 0xf0 && c <= 0xf4)
            extra = 3;
        else {
            out += "\xef\xbf\xbd";
            ++i;
            continue;
        }
        bool ok = i + extra < length || extra == 0;
        for (size_t k = 1; ok && k <= extra; ++k)
            ok = (static_cast<unsigned char>(bytes[i + k]) & 0xc0) == 0x80;
        if (!ok) {
            out += "\xef\xbf\xbd";
            ++i;
            continue;
        }
        out.append(bytes + i, extra + 1);
        i += extra + 1;
    }
    return out;
}

KSmartPtr<KString> textOf(const std::string& bytes) {
    return KString::stringWithStdString(validUTF8(bytes.data(), bytes.size()), KStringEncodingUTF8);
}

// ---- the handler, in the crashing process ----

int gReleaseCounter = -1;
pid_t gReporterChild = -1;

// The parent's way out when copying the log lines blocks (a lock held by a stopped thread, the
// allocator's lock held by the crashing thread): the reporter is let go, waited for, and the
// process ends.
void logCopyTimedOut(int /*signal*/) {
    const uint64_t one = 1;
    if (gReleaseCounter >= 0) {
        ssize_t ignored = write(gReleaseCounter, &one, sizeof(one));
        (void)ignored;
    }
    int status = 0;
    if (gReporterChild > 0)
        waitpid(gReporterChild, &status, 0);
    _exit(1);
}

// The recent log lines into the hand-over file: the total size, the lines each with a line feed,
// and a terminating zero.
void copyLogLines(int file) {
    KSmartPtr<KLogger> logger = KLogger::sharedLogger();
    if (!logger)
        return;
    KSmartPtr<KArray> lines = logger->memoryLines();
    if (!lines)
        return;
    std::vector<std::string> texts;
    uint64_t total = 5;
    for (uint64_t i = 0; i < lines->count(); ++i) {
        KString* line = kQueryClass<KString>(lines->objectAtIndex(i).get());
        texts.emplace_back(line ? line->UTF8String() : "");
        total += texts.back().size() + 1;
    }
    if (total > UINT32_MAX || ftruncate(file, static_cast<off_t>(total)) != 0)
        return;
    void* mapping = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    if (mapping == MAP_FAILED)
        return;
    auto* bytes = static_cast<char*>(mapping);
    bytes[4] = 0;
    const auto size = static_cast<uint32_t>(total);
    memcpy(bytes, &size, sizeof(size));
    size_t at = 4;
    for (const std::string& text : texts) {
        memcpy(bytes + at, text.data(), text.size());
        at += text.size();
        bytes[at++] = '\n';
        bytes[at] = 0;
    }
    munmap(mapping, total);
}

[[noreturn]] void runReporterChild(int signal, pid_t parent, int logFile, int counter) {
    if (counter >= 0) {
        uint64_t value = 0;
        while (read(counter, &value, sizeof(value)) == static_cast<ssize_t>(sizeof(value)) && value != 1) {}
        close(counter);
    }
    static char signalText[24], parentText[24], fileText[24];
    formatDecimal(signalText, sizeof(signalText), signal);
    formatDecimal(parentText, sizeof(parentText), parent);
    formatDecimal(fileText, sizeof(fileText), logFile);
    static char path[1024];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        _exit(255);
    path[length] = 0;
    char crashArgument[] = "--crash";
    char* arguments[] = {path, crashArgument, signalText, parentText, fileText, nullptr};

    // The environment: LD_LIBRARY_PATH alone when it is set, else the whole one; the upload host
    // and the reports' folder go with either.
    static char* environment[1024];
    size_t count = 0;
    const bool restricted = getenv("LD_LIBRARY_PATH") != nullptr;
    static char libraryEntry[4096];
    if (restricted) {
        const char* value = getenv("LD_LIBRARY_PATH");
        const char prefix[] = "LD_LIBRARY_PATH=";
        const size_t room = sizeof(libraryEntry) - sizeof(prefix);
        memcpy(libraryEntry, prefix, sizeof(prefix) - 1);
        const size_t valueLength = strnlen(value, room);
        memcpy(libraryEntry + sizeof(prefix) - 1, value, valueLength);
        libraryEntry[sizeof(prefix) - 1 + valueLength] = 0;
        environment[count++] = libraryEntry;
    } else {
        for (char** each = environ; each && *each && count + 3 < sizeof(environment) / sizeof(environment[0]); ++each)
            if (!entryIsVariable(*each, kHostVariable) && !entryIsVariable(*each, kFolderVariable))
                environment[count++] = *each;
    }
    if (gHostEntry[0])
        environment[count++] = gHostEntry;
    if (gFolderEntry[0])
        environment[count++] = gFolderEntry;
    environment[count] = nullptr;
    execve(path, arguments, environment);
    _exit(1);
}

void crashSignalHandler(int signal, siginfo_t* /*information*/, void* /*context*/) {
    const pid_t self = currentThreadId();
    pid_t none = 0;
    if (gIsReporter.load() || !gHandlingThread.compare_exchange_strong(none, self)) {
        // The reporter faulting, a fault inside this handler, or a second thread crashing while
        // the first is being reported: no second reporter. The thread that is already reporting
        // ends the process; everyone else ends it here.
        if (gIsReporter.load()) {
            ::signal(signal, SIG_DFL);
            raise(signal);
            return;
        }
        if (none != self && getpid() == gCrashedProcess.load()) {
            for (;;)
                pause();
        }
        _exit(1);
    }

    gCrashedProcess = getpid();
    const int logFile = static_cast<int>(syscall(SYS_memfd_create, "extlgfd", 0));
    char text[64] = "Fatal error occured: ";
    formatDecimal(text + strlen(text), sizeof(text) - strlen(text) - 1, signal);
    strcat(text, "\n");
    writeStandardError(text);

    const int counter = eventfd(0, 0);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0)
        runReporterChild(signal, parent, logFile, counter);

    gReleaseCounter = counter;
    gReporterChild = child;
    if (child > 0)
        prctl(PR_SET_PTRACER, static_cast<unsigned long>(child), 0, 0, 0);

    // The log copy allocates and takes the logger's lock; a bounded wait keeps it from holding
    // the reporter back for good.
    struct sigaction timeout = {};
    timeout.sa_handler = logCopyTimedOut;
    sigemptyset(&timeout.sa_mask);
    sigaction(SIGALRM, &timeout, nullptr);
    alarm(5);
    if (logFile >= 0)
        copyLogLines(logFile);
    alarm(0);

    const uint64_t one = 1;
    if (counter >= 0) {
        ssize_t ignored = write(counter, &one, sizeof(one));
        (void)ignored;
    }
    int status = 0;
    if (child > 0) {
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    }
    // _exit: destructors and exit handlers of a broken process could fault or block.
    _exit(1);
}

// ---- the reporter ----

std::string stringArgument(KMutableArray* arguments, uint64_t index) {
    KString* text = arguments ? kQueryClass<KString>(arguments->objectAtIndex(index).get()) : nullptr;
    return text ? text->UTF8String() : "";
}

std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char* format, ...) {
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    return buffer;
}

void appendOSRelease(std::string& report) {
    FILE* file = fopen("/etc/os-release", "r");
    if (!file)
        return;
    report += "====== /etc/os-release =====\n";
    char piece[128];
    size_t got = 0;
    while ((got = fread(piece, 1, sizeof(piece), file)) > 0)
        report += validUTF8(piece, got);
    fclose(file);
    report += "============================\n\n";
}

void appendLibraries(std::string& report) {
    char path[64];
    snprintf(path, sizeof(path), "/proc/%d/maps", getpid());
    FILE* file = fopen(path, "r");
    if (!file)
        return;
    report += "======  loaded librarys  =====\n";
    // Each mapped path once, in the set's own order.
    KSmartPtr<KMutableSet> paths = KMutableSet::mutableSet();
    char* line = nullptr;
    size_t capacity = 0;
    while (getline(&line, &capacity, file) > 0) {
        const char* slash = strchr(line, '/');
        if (!slash)
            continue;
        std::string mapped(slash);
        if (!mapped.empty() && mapped.back() == '\n')
            mapped.pop_back();
        paths->addObject(textOf(mapped));
    }
    free(line);
    fclose(file);
    KSetIterator each(paths);
    while (KSmartPtr<KObject> mapped = each.next())
        if (KString* text = kQueryClass<KString>(mapped.get()))
            if (const char* bytes = text->UTF8String())
                report += std::string(bytes) + "\n";
    report += "============================\n\n";
}

void appendLog(std::string& report, pid_t crashed, int descriptor) {
    char path[64];
    snprintf(path, sizeof(path), "/proc/%d/fd/%d", crashed, descriptor);
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        report += formatted("Log open error result: %d", errno);
        return;
    }
    static char buffer[100000];
    // Read until a read gives nothing more: once the buffer is full that is the read for no bytes,
    // so the result line ends up 0 for a long file as for one read to its end.
    size_t total = 0;
    ssize_t last = 0;
    do {
        last = read(file, buffer + total, sizeof(buffer) - total);
        if (last > 0)
            total += static_cast<size_t>(last);
    } while (last > 0);
    report += formatted("sys read result: %zd -> %d\n", last, errno);
    if (total > 4) {
        report += "===========  log  ==========\n";
        report += redactSecrets(validUTF8(buffer + 4, total - 5));
        report += "\n============================\n\n";
    }
    close(file);
}

// The state letter of "/proc/<id>/status", or 0.
char stateLetter(pid_t id) {
    char path[64];
    snprintf(path, sizeof(path), "/proc/%d/status", id);
    FILE* file = fopen(path, "r");
    if (!file) {
        fprintf(stderr, "cannot open %s: %s\n", path, strerror(errno));
        return 0;
    }
    char line[128];
    char letter = 0;
    while (fgets(line, sizeof(line), file))
        if (sscanf(line, "State:\t%c", &letter) == 1)
            break;
    fclose(file);
    return letter;
}

std::vector<pid_t> threadsOf(pid_t pid) {
    std::vector<pid_t> threads;
    char path[64];
    snprintf(path, sizeof(path), "/proc/%d/task", pid);
    DIR* directory = opendir(path);
    if (!directory) {
        perror(path);
        return threads;
    }
    while (struct dirent* entry = readdir(directory)) {
        const char* name = entry->d_name;
        bool digits = name[0] != 0;
        for (const char* c = name; *c; ++c)
            digits = digits && isdigit(static_cast<unsigned char>(*c));
        if (digits)
            threads.push_back(static_cast<pid_t>(atoi(name)));
    }
    closedir(directory);
    return threads;
}

void releaseProcess(pid_t pid) {
    if (ptrace(PTRACE_DETACH, pid, nullptr, nullptr) < 0)
        perror("detach");
    if (kill(pid, SIGCONT) < 0)
        perror("send SIGCONT");
}

bool attachProcess(pid_t pid) {
    if (ptrace(PTRACE_ATTACH, pid, nullptr, nullptr) < 0) {
        perror("attach");
        releaseProcess(pid);
        return false;
    }
    const char letter = stateLetter(pid);
    if (letter && letter != 'T' && letter != 't') {
        int status = 0;
        if (waitpid(pid, &status, WUNTRACED) < 0) {
            if (errno == EINTR)
                fprintf(stderr, "timeout on waitpid\n");
            else
                fprintf(stderr, "waitpid %d: %s\n", pid, strerror(errno));
            releaseProcess(pid);
            return false;
        }
        if (!WIFSTOPPED(status) || WSTOPSIG(status) != SIGSTOP)
            fprintf(stderr, "warning: waitpid(%d) WIFSTOPPED=%d WSTOPSIG=%d\n", pid, WIFSTOPPED(status),
                    WSTOPSIG(status));
    }
    if (kill(pid, SIGSTOP) < 0) {
        perror("send SIGSTOP");
        return false;
    }
    return true;
}

// libunwind, opened only in the reporter process and kept to itself there: linked into the
// program, its own _Unwind_* functions would stand in for the compiler runtime's in every C++
// exception and every stack a sanitizer records. The ptrace accessors need the generic library's
// functions, so that one is opened for all to see first.
#define VL_SYMBOL_TEXT(name) #name
#define VL_SYMBOL(name) VL_SYMBOL_TEXT(name)

struct Unwinder {
    decltype(&unw_create_addr_space) createAddressSpace = nullptr;
    decltype(&unw_destroy_addr_space) destroyAddressSpace = nullptr;
    decltype(&unw_init_remote) initRemote = nullptr;
    decltype(&unw_get_reg) getRegister = nullptr;
    decltype(&unw_get_proc_name) getProcedureName = nullptr;
    decltype(&unw_is_signal_frame) isSignalFrame = nullptr;
    decltype(&unw_step) step = nullptr;
    decltype(&_UPT_create) createThreadInfo = nullptr;
    decltype(&_UPT_destroy) destroyThreadInfo = nullptr;
    unw_accessors_t* accessors = nullptr;
    std::string error;
};

// The first missing name is kept in `error`.
template <class Function>
void bindSymbol(void* library, const char* name, Function* function, std::string* error) {
    *function = reinterpret_cast<Function>(dlsym(library, name));
    if (!*function && error->empty())
        *error = formatted("libunwind has no %s\n", name);
}

const Unwinder& unwinder() {
    static const Unwinder shared = [] {
        Unwinder loaded;
        void* generic = dlopen("libunwind-x86_64.so.8", RTLD_NOW | RTLD_GLOBAL);
        void* remote = generic ? dlopen("libunwind-ptrace.so.0", RTLD_NOW | RTLD_LOCAL) : nullptr;
        if (!generic || !remote) {
            const char* reason = dlerror();
            loaded.error = formatted("Failed to load libunwind (%s)\n", reason ? reason : "not found");
            return loaded;
        }
        bindSymbol(generic, VL_SYMBOL(unw_create_addr_space), &loaded.createAddressSpace, &loaded.error);
        bindSymbol(generic, VL_SYMBOL(unw_destroy_addr_space), &loaded.destroyAddressSpace, &loaded.error);
        bindSymbol(generic, VL_SYMBOL(unw_init_remote), &loaded.initRemote, &loaded.error);
        bindSymbol(generic, VL_SYMBOL(unw_get_reg), &loaded.getRegister, &loaded.error);
        bindSymbol(generic, VL_SYMBOL(unw_get_proc_name), &loaded.getProcedureName, &loaded.error);
        bindSymbol(generic, VL_SYMBOL(unw_is_signal_frame), &loaded.isSignalFrame, &loaded.error);
        bindSymbol(generic, VL_SYMBOL(unw_step), &loaded.step, &loaded.error);
        bindSymbol(remote, "_UPT_create", &loaded.createThreadInfo, &loaded.error);
        bindSymbol(remote, "_UPT_destroy", &loaded.destroyThreadInfo, &loaded.error);
        bindSymbol(remote, "_UPT_accessors", &loaded.accessors, &loaded.error);
        return loaded;
    }();
    return shared;
}

std::string backtraceThread(const Unwinder& unw, void* thread) {
    unw_addr_space_t space = unw.createAddressSpace(unw.accessors, 0);
    if (!space)
        return "Failed to create address space for unwinding\n";
    unw_cursor_t cursor;
    const int initialised = unw.initRemote(&cursor, space, thread);
    if (initialised < 0) {
        unw.destroyAddressSpace(space);
        return formatted("Failed to init cursor for unwinding (errcode = %d)\n", initialised);
    }
    std::string text;
    static char name[512];
    for (int index = 0;;) {
        unw_word_t ip = 0;
        const int got = unw.getRegister(&cursor, UNW_REG_IP, &ip);
        if (got < 0) {
            text = formatted("Failed to get IP (errcode = %d)\n", got);
            break;
        }
        memset(name, 0, sizeof(name));
        unw_word_t offset = 0;
        unw.getProcedureName(&cursor, name, sizeof(name), &offset);
        name[sizeof(name) - 1] = 0;
        size_t length = strnlen(name, sizeof(name));
        if (length == 0) {
            name[0] = '?';
            length = 1;
        } else if (length > 480) {
            // Room for the offset: a long name is cut only where the offset is written.
            length = 480;
        }
        if (ip == 0)
            break;
        if (unw.isSignalFrame(&cursor) > 0)
            text += " <signal handler called>\n";
        if (offset != 0)
            snprintf(name + length, sizeof(name) - length, " + 0x%lx", static_cast<unsigned long>(offset));
        text += formatted(" %016lx  %s\n", static_cast<unsigned long>(ip), name);
        const int stepped = unw.step(&cursor);
        if (stepped < 0) {
            text += formatted(" ????????????????  <stack breaks here> (unwind step failed: index = %d, errcode = %d)\n",
                              index, stepped);
            break;
        }
        ++index;
        if (stepped == 0)
            break;
        if (index >= 64) {
            text += " ????????????????  <stack is too long>\n";
            break;
        }
    }
    unw.destroyAddressSpace(space);
    return text;
}

std::string backtraceProcessText(pid_t pid) {
    const Unwinder& unw = unwinder();
    if (!unw.error.empty())
        return unw.error;
    const std::vector<pid_t> threads = threadsOf(pid);
    if (threads.empty())
        return "No threads available for inspection";
    if (!attachProcess(pid))
        return "Backtrace failed (failed to attach)";
    std::string text;
    long waited = 0;
    for (size_t k = 0; k < threads.size(); ++k) {
        const pid_t thread = threads[k];
        text +=
            formatted("--------------------  thread %d (%d)  --------------------\n", static_cast<int>(k + 1), thread);
        if (thread != pid) {
            if (ptrace(PTRACE_ATTACH, thread, nullptr, nullptr) < 0) {
                perror("PTRACE_ATTACH");
                break;
            }
            bool stopped = false;
            for (;;) {
                const char letter = stateLetter(thread);
                if (!letter)
                    break;
                if (letter == 'T' || letter == 't') {
                    stopped = true;
                    break;
                }
                if (waited > 1000000) {
                    fprintf(stderr, "timeout waiting for thread %d to stop", thread);
                    break;
                }
                usleep(500);
                waited += 500;
            }
            if (!stopped) {
                ptrace(PTRACE_DETACH, thread, nullptr, nullptr);
                break;
            }
        }
        void* information = unw.createThreadInfo(thread);
        if (information) {
            text += backtraceThread(unw, information);
            unw.destroyThreadInfo(information);
        }
        if (thread != pid && ptrace(PTRACE_DETACH, thread, nullptr, nullptr) < 0) {
            perror("PTRACE_DETACH");
            break;
        }
    }
    releaseProcess(pid);
    return text;
}

bool isSecretKey(std::string key) {
    for (char& c : key)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    static const char* const kWords[] = {"password", "passwd", "passphrase",    "pwd",    "token",
                                         "secret",   "apikey", "authorization", "cookie", "credential"};
    for (const char* word : kWords)
        if (key.find(word) != std::string::npos)
            return true;
    return false;
}

bool isValueEnd(char c) {
    return isspace(static_cast<unsigned char>(c)) || c == '&' || c == ',' || c == ';' || c == '"' || c == '\'' ||
           c == ')' || c == ']' || c == '}' || c == '>';
}

}  // namespace

std::string redactSecrets(const std::string& text) {
    const std::string blank = "<redacted>";
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // A URL's query and fragment, and any user information before its host.
        if (c == ':' && text.compare(i, 3, "://") == 0) {
            size_t end = i + 3;
            while (end < text.size() && !isspace(static_cast<unsigned char>(text[end])) && text[end] != '"' &&
                   text[end] != '\'' && text[end] != '>' && text[end] != ')' && text[end] != ']')
                ++end;
            std::string url = text.substr(i, end - i);
            const size_t hostEnd = url.find_first_of("/?#", 3);
            const size_t at = url.rfind('@', hostEnd == std::string::npos ? url.size() : hostEnd);
            if (at != std::string::npos && at > 3)
                url = std::string("://").append(blank).append(url.substr(at));
            const size_t query = url.find_first_of("?#", 3);
            if (query != std::string::npos)
                url = url.substr(0, query + 1).append(blank);
            out += url;
            i = end;
            continue;
        }
        // "key=value", "key: value", "key value" for a secret's key; the bearer and basic
        // authorization schemes.
        if (isalpha(static_cast<unsigned char>(c)) && (i == 0 || !isalnum(static_cast<unsigned char>(text[i - 1])))) {
            size_t end = i;
            while (end < text.size() && (isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_' ||
                                         text[end] == '-' || text[end] == '.'))
                ++end;
            const std::string key = text.substr(i, end - i);
            std::string lower = key;
            for (char& each : lower)
                each = static_cast<char>(tolower(static_cast<unsigned char>(each)));
            size_t value = end;
            bool separated = false;
            if (lower == "bearer" || lower == "basic") {
                separated = value < text.size() && text[value] == ' ';
            } else if (isSecretKey(key)) {
                while (value < text.size() && (text[value] == ' ' || text[value] == '"' || text[value] == '\''))
                    ++value;
                if (value < text.size() && (text[value] == '=' || text[value] == ':')) {
                    separated = true;
                    ++value;
                }
            }
            if (separated) {
                while (value < text.size() && (text[value] == ' ' || text[value] == '"' || text[value] == '\''))
                    ++value;
                // "Authorization: Basic xyz": the scheme stays, its credential goes.
                size_t scheme = value;
                while (scheme < text.size() && isalpha(static_cast<unsigned char>(text[scheme])))
                    ++scheme;
                std::string schemeName = text.substr(value, scheme - value);
                for (char& each : schemeName)
                    each = static_cast<char>(tolower(static_cast<unsigned char>(each)));
                if ((schemeName == "bearer" || schemeName == "basic") && scheme < text.size() && text[scheme] == ' ')
                    value = scheme + 1;
                size_t valueEnd = value;
                while (valueEnd < text.size() && !isValueEnd(text[valueEnd]))
                    ++valueEnd;
                if (valueEnd > value) {
                    out += text.substr(i, value - i) + blank;
                    i = valueEnd;
                    continue;
                }
            }
            out += key;
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

void setCrashReportHost(KString* host) {
    const char* bytes = host ? host->UTF8String() : nullptr;
    std::string text = bytes ? bytes : "";
    while (!text.empty() && (text.back() == '/' || isspace(static_cast<unsigned char>(text.back()))))
        text.pop_back();
    while (!text.empty() && isspace(static_cast<unsigned char>(text.front())))
        text.erase(0, 1);
    std::lock_guard<std::mutex> lock(gHostMutex);
    // Too long for the reporter's environment entry: taken as not set rather than cut to another.
    gHost = text.size() + strlen(kHostVariable) + 2 > sizeof(gHostEntry) ? std::string() : text;
    gHostEntry[0] = 0;
    if (!gHost.empty())
        snprintf(gHostEntry, sizeof(gHostEntry), "%s=%s", kHostVariable, gHost.c_str());
}

KSmartPtr<KString> crashReportHost() {
    std::lock_guard<std::mutex> lock(gHostMutex);
    return gHost.empty() ? nullptr : KString::stringWithStdString(gHost, KStringEncodingUTF8);
}

KSmartPtr<KString> crashReportURL() {
    std::lock_guard<std::mutex> lock(gHostMutex);
    return gHost.empty() ? nullptr : KString::stringWithStdString(gHost + kUploadPath, KStringEncodingUTF8);
}

void setCrashReportFolder(KString* folder) {
    const char* bytes = folder ? folder->UTF8String() : nullptr;
    const std::string text = bytes ? bytes : "";
    std::lock_guard<std::mutex> lock(gHostMutex);
    gFolder = text.size() + strlen(kFolderVariable) + 2 > sizeof(gFolderEntry) ? std::string() : text;
    gFolderEntry[0] = 0;
    if (!gFolder.empty())
        snprintf(gFolderEntry, sizeof(gFolderEntry), "%s=%s", kFolderVariable, gFolder.c_str());
}

KSmartPtr<KString> crashReportFolder() {
    std::lock_guard<std::mutex> lock(gHostMutex);
    return gFolder.empty() ? nullptr : KString::stringWithStdString(gFolder, KStringEncodingUTF8);
}

KSmartPtr<KString> keepCrashReport(KString* report, pid_t crashed) {
    KSmartPtr<KString> folder = crashReportFolder();
    const char* text = report ? report->UTF8String() : nullptr;
    const std::string bytes = text ? text : "";
    if (!folder) {
        // Nowhere to keep it: the crashed program's standard error has it at least.
        writeStandardError(bytes.c_str());
        return nullptr;
    }
    // The folder and the parents it lacks, for this user alone: the report holds the log's tail.
    const std::string path = folder->UTF8String();
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        ::mkdir(path.substr(0, at).c_str(), 0700);
    ::mkdir(path.c_str(), 0700);
    const time_t now = time(nullptr);
    struct tm parts = {};
    gmtime_r(&now, &parts);
    char stamp[32];
    strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &parts);
    const std::string file = path + "/crash-" + stamp + "-" + std::to_string(crashed) + ".txt";
    const int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        logMessage(kModule, nullptr, kLogWarn, "Crash report not kept: %s: %s.", file.c_str(), strerror(errno));
        writeStandardError(bytes.c_str());
        return nullptr;
    }
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t wrote = ::write(out, bytes.data() + written, bytes.size() - written);
        if (wrote <= 0 && errno != EINTR)
            break;
        if (wrote > 0)
            written += size_t(wrote);
    }
    ::close(out);
    if (written < bytes.size()) {
        logMessage(kModule, nullptr, kLogWarn, "Crash report not kept whole: %s.", file.c_str());
        return nullptr;
    }
    logMessage(kModule, nullptr, kLogInfo, "Crash report kept: %s.", file.c_str());
    return KString::stringWithStdString(file, KStringEncodingUTF8);
}

void installCrashHandler(int signal) {
    struct sigaction action = {};
    action.sa_sigaction = crashSignalHandler;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

KSmartPtr<KString> backtraceProcess(pid_t pid) { return textOf(backtraceProcessText(pid)); }

void sendCrashReport(KString* report) {
    KSmartPtr<KString> address = crashReportURL();
    if (!address) {
        logMessage(kModule, nullptr, kLogInfo, "Crash report not sent: no upload address is set.");
        return;
    }
    KSmartPtr<KURL> url = KURL::URLWithString(address);
    KSmartPtr<KMutableHTTPRequest> request = url ? KMutableHTTPRequest::requestWithURL(url) : nullptr;
    if (!request) {
        logMessage(kModule, nullptr, kLogWarn, "Crash report not sent: the upload address is not a URL.");
        return;
    }
    request->setMethod(KSTR("POST"));
    request->addBodyPart(KMIMENode::nodeWithText(KSTR("report"), report));
    logMessage(kModule, nullptr, kLogInfo, "Sending crash report...");
    KSmartPtr<KData> body = KHTTPConnectionSynchronous::sendRequest(request);
    if (body) {
        KSmartPtr<KString> answer = textOf(std::string(static_cast<const char*>(body->bytes()), body->length()));
        logMessage(kModule, nullptr, kLogInfo, "Crash report sent, server response: %s.",
                   answer ? answer->UTF8String() : "NULL");
    } else {
        logMessage(kModule, nullptr, kLogInfo, "Crash report null reply.");
    }
}

bool crashReportMain(KCommandLine* commandLine, KString* identifier, const char* version, int32_t build) {
    KSmartPtr<KMutableArray> arguments = commandLine ? commandLine->arguments() : nullptr;
    const bool reporter = arguments && arguments->count() > 2 && stringArgument(arguments, 0) == "--crash";
    if (!reporter) {
        if (const char* host = getenv(kHostVariable))
            setCrashReportHost(KString::stringWithUTF8String(host));
        if (const char* folder = getenv(kFolderVariable))
            setCrashReportFolder(KString::stringWithUTF8String(folder));
        for (int signal : kFatalSignals)
            installCrashHandler(signal);
        return true;
    }

    // The reporter never reports on itself: a fatal signal here takes the default action.
    gIsReporter = true;
    for (int signal : kFatalSignals)
        ::signal(signal, SIG_DFL);
    if (const char* host = getenv(kHostVariable))
        setCrashReportHost(KString::stringWithUTF8String(host));
    if (const char* folder = getenv(kFolderVariable))
        setCrashReportFolder(KString::stringWithUTF8String(folder));

    const int signalNumber = atoi(stringArgument(arguments, 1).c_str());
    const auto crashed = static_cast<pid_t>(atoi(stringArgument(arguments, 2).c_str()));
    KSmartPtr<KString> executable = commandLine->executablePath();
    std::string report;
    report += formatted("Process:    %s\n", executable ? executable->UTF8String() : "");
    const char* identifierText = identifier ? identifier->UTF8String() : nullptr;
    report += formatted("Identifier: %s\n", identifierText ? identifierText : "");
    report += formatted("Version:    %s (%d)\n\n", version ? version : "", build);
    report += formatted("Signal:     %d\n\n", signalNumber);
    appendOSRelease(report);
    appendLibraries(report);
    if (arguments->count() > 3)
        appendLog(report, crashed, atoi(stringArgument(arguments, 3).c_str()));
    report += backtraceProcessText(crashed);
    KSmartPtr<KString> text = textOf(report);
    keepCrashReport(text, crashed);
    sendCrashReport(text);
    return false;
}
