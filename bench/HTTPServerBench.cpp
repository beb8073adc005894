// 200 keep-alive clients against the HTTP server for a bounded time (20 s each, or
// VELMORA_HTTP_LOAD_SECONDS), beside a minimal single-threaded epoll server of our own and
// Python's http.server (ThreadingHTTPServer speaking HTTP/1.1) serving the same answer in the
// same run. The clients are driven from four threads. Each client sends a request, waits for the
// whole answer and sends the next on the same connection. Reported: requests per second, the
// 99th percentile of the latency, wrong answers, lost connections and, for our server (which
// runs in this process), the growth of the resident set between the first and the last second.
// For the two servers of this process, also the serving thread's processor time per request
// (user and system together): on a shared machine it moves less than the requests per second,
// which follow the time the scheduler gives the thread.
#include "KHTTPAsyncServer.h"
#include "KHTTPHeader.h"
#include "KHTTPRequest.h"
#include "KHTTPResponse.h"
#include "KHTTPServerConnection.h"
#include "KeModulesRegistry.h"
#include "core/KArray.h"
#include "core/KMainThread.h"
#include "core/KString.h"
#include "net/KIOLoop.h"
#include "net/KServerSocket.h"
#include "net/KSocket.h"
#include "net/KSocketEndpoint.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

// Handed to posix_spawnp below, so that the Python child runs with this process's environment.
extern char** environ;

namespace {

// All three servers must send exactly these bytes: the clients compare each body with this array,
// and the Python script holds its own copy, so a change here has to be made there too.
const char kBody[] = "{\"status\":\"ok\"}";
const int kClients = 200;

// A value that is not a number, is not positive or is above 120 gives the default and is not
// clamped: "abc" is read as 0 and gives 20, "300" gives 20 as well, "0.5" is taken as it is.
double loadSeconds() {
    const char* value = std::getenv("VELMORA_HTTP_LOAD_SECONDS");
    const double seconds = value ? std::atof(value) : 20;
    return seconds > 0 && seconds <= 120 ? seconds : 20;
}

// Finds the VmRSS line, whose figure the kernel gives in kB. atol skips the blanks after the colon
// and stops at the unit, so "VmRSS:   5120 kB" gives 5120. Without such a line the result is -1,
// which report() takes as "not measured".
long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmRSS:") == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

K_CLASS_STATICS(FixedAnswer);
// The handler on the measured server. It ignores the request, so any path gets the same answer,
// and it builds a new response object each time, which makes that cost part of the figure.
class FixedAnswer : public KInherits<KObject, FixedAnswer_statics::typeNameVal> {
public:
    void handle(KHTTPAsyncServer* server, KHTTPServerConnection* connection, KHTTPRequest*) {
        KSmartPtr<KHTTPResponse> response = kNew<KHTTPResponse>(200, std::string(kBody));
        response->header()->set("Content-Type", "application/json");
        server->sendResponse(connection, response);
    }
};

// Filled once by each driver thread and once more by drive(), which merges the shares. The
// resident set fields stay at -1 unless they were measured.
struct LoadResult {
    std::vector<double> latencies;
    uint64_t requests = 0;
    uint64_t wrong = 0;
    uint64_t lost = 0;
    double seconds = 0;
    double p99Milliseconds = 0;
    long rssStart = -1;
    long rssEnd = -1;
};

// One connection with at most one request under way. pending holds the bytes received but not yet
// matched to a whole answer; fd is -1 once the connection is gone, and a lost client is not
// connected again.
struct Client {
    int fd = -1;
    std::string pending;
    std::chrono::steady_clock::time_point sent;
};

// One thread's share of the clients: non-blocking sockets under one poll.
LoadResult driveShare(int port, double seconds, bool measureMemory, int clientCount) {
    LoadResult result;
    std::vector<Client> clients(size_t(clientCount), Client{});
    const std::string request = "GET /status HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (Client& client : clients) {
        client.fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(client.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // The socket is still blocking here, so connect returns only when the connection stands or
        // has failed, and the first request can follow at once. It becomes non-blocking
        // afterwards, for the poll loop.
        if (::connect(client.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ++result.lost;
            ::close(client.fd);
            client.fd = -1;
            continue;
        }
        ::fcntl(client.fd, F_SETFL, O_NONBLOCK);
        client.sent = std::chrono::steady_clock::now();
        if (::send(client.fd, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size()))
            ++result.lost;
    }
    // Touched before the run, so that the resident set measures the server and not this list.
    std::vector<double>& latencies = result.latencies;
    // assign writes every element, so the pages are resident from the start. Answers beyond a
    // million per thread still count as requests but leave no latency.
    latencies.assign(1000000, 0.0);
    size_t measured = 0;
    std::vector<pollfd> entries(size_t(clientCount), pollfd{});
    // The clock starts after all connections are made, so connecting does not lower the requests
    // per second. The first latency of a client does include the time spent connecting the clients
    // after it, since its answer is read only from here on.
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    bool memoryNoted = false;
    while (std::chrono::steady_clock::now() < end) {
        // The first second is left out of the growth, because connections and buffers are still
        // being set up in it. A run that ends before this point leaves rssStart at -1, and no
        // growth is reported.
        if (measureMemory && !memoryNoted && std::chrono::steady_clock::now() - start > std::chrono::seconds(1)) {
            result.rssStart = residentKilobytes();
            memoryNoted = true;
        }
        // The table is rebuilt on each round because descriptors change to -1 when a client is
        // lost; poll ignores negative entries and sets their revents to 0.
        for (int i = 0; i < clientCount; ++i)
            entries[size_t(i)] = {clients[size_t(i)].fd, POLLIN, 0};
        // The timeout of 100 ms brings the loop back to its end time even when no server answers.
        if (::poll(entries.data(), entries.size(), 100) <= 0)
            continue;
        for (int i = 0; i < clientCount; ++i) {
            Client& client = clients[size_t(i)];
            // POLLHUP and POLLERR go on to recv as well, which then reports the end or the error,
            // and the client is counted as lost there.
            if (client.fd < 0 || !(entries[size_t(i)].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[4096];
            const ssize_t n = ::recv(client.fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                ++result.lost;
                ::close(client.fd);
                client.fd = -1;
                continue;
            }
            // An answer may arrive in pieces, so the bytes are collected until the header and the
            // whole body are there.
            client.pending.append(buffer, size_t(n));
            const size_t headerEnd = client.pending.find("\r\n\r\n");
            if (headerEnd == std::string::npos)
                continue;
            const size_t field = client.pending.find("Content-Length: ");
            // The 16 is the length of "Content-Length: ", and stoul stops at the line end. The
            // search is case-sensitive and must hit inside the header; otherwise the length is 0,
            // the body compares as empty and the answer counts as wrong.
            const size_t length = field < headerEnd ? std::stoul(client.pending.substr(field + 16)) : 0;
            // With the blank line at offset 80 and a body of 15 bytes, the answer is whole at 80 +
            // 4 + 15 = 99 bytes.
            if (client.pending.size() < headerEnd + 4 + length)
                continue;
            const auto now = std::chrono::steady_clock::now();
            if (measured < latencies.size())
                latencies[measured++] = std::chrono::duration<double, std::milli>(now - client.sent).count();
            ++result.requests;
            // The 15 characters cover the whole status line text. The second compare also checks
            // the length: a body shorter or longer than kBody is wrong even if it begins alike.
            if (client.pending.compare(0, 15, "HTTP/1.1 200 OK") != 0 ||
                client.pending.compare(headerEnd + 4, length, kBody) != 0)
                ++result.wrong;
            // Only the finished answer is removed; bytes after it stay as the beginning of the
            // next one.
            client.pending.erase(0, headerEnd + 4 + length);
            // The time of receipt serves as the sending time of the next request, so the checking
            // above is not charged to the answer just measured.
            client.sent = now;
            // The request is small and nothing else is queued, so a partial send is treated as a
            // lost connection and there is no code to resume it. MSG_NOSIGNAL turns a closed peer
            // into an error return instead of a SIGPIPE that would end the benchmark.
            if (::send(client.fd, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size())) {
                ++result.lost;
                ::close(client.fd);
                client.fd = -1;
            }
        }
    }
    // Measured rather than taken from the argument, because the last poll can run past the end
    // time.
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Read before drive() merges the latency lists, whose copy would otherwise appear as growth of
    // the server.
    if (measureMemory)
        result.rssEnd = residentKilobytes();
    for (Client& client : clients)
        if (client.fd >= 0)
            ::close(client.fd);
    latencies.resize(measured);
    return result;
}

// The 200 clients driven from four threads, so that the load does not stop at one core.
const int kDriverThreads = 4;

// Splits the clients evenly over the threads, waits for all of them and merges their results.
// kClients must be a multiple of kDriverThreads, as the division drops the rest: 202 clients would
// be driven as 4 times 50.
LoadResult drive(int port, double seconds, bool measureMemory) {
    std::vector<LoadResult> shares(kDriverThreads);
    std::vector<std::thread> threads;
    threads.reserve(kDriverThreads);
    for (int t = 0; t < kDriverThreads; ++t)
        threads.emplace_back([&shares, t, port, seconds, measureMemory] {
            // Each thread writes only its own element and the vector is not resized meanwhile, so
            // no lock is needed. The resident set belongs to the whole process, so one thread is
            // enough to read it.
            shares[size_t(t)] = driveShare(port, seconds, measureMemory && t == 0, kClients / kDriverThreads);
        });
    for (std::thread& thread : threads)
        thread.join();
    LoadResult result;
    result.rssStart = shares[0].rssStart;
    result.rssEnd = shares[0].rssEnd;
    for (LoadResult& share : shares) {
        result.requests += share.requests;
        result.wrong += share.wrong;
        result.lost += share.lost;
        // The shares run side by side, so the longest one is the duration; a sum would make the
        // rate about four times too low.
        result.seconds = std::max(result.seconds, share.seconds);
        // The single latencies are merged, since a percentile of the whole cannot be computed from
        // the percentiles of the shares.
        result.latencies.insert(result.latencies.end(), share.latencies.begin(), share.latencies.end());
    }
    std::vector<double>& latencies = result.latencies;
    if (!latencies.empty()) {
        // For 200 values the index is 198, for one value 0, so it stays inside the list.
        // nth_element puts the right value at that place without sorting the rest.
        const size_t index = latencies.size() * 99 / 100;
        std::nth_element(latencies.begin(), latencies.begin() + long(index), latencies.end());
        result.p99Milliseconds = latencies[index];
    }
    return result;
}

// The processor time a thread has used, in seconds; negative when it cannot be read.
double threadSeconds(std::thread& thread) {
    // The thread must not have been joined yet, as its handle is used to find its clock. Both
    // benchmarks therefore take their readings before stopping the server.
    clockid_t clock;
    timespec time{};
    if (pthread_getcpuclockid(thread.native_handle(), &clock) != 0 || clock_gettime(clock, &time) != 0)
        return -1;
    return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
}

void reportServerTime(benchmark::State& state, const LoadResult& result, double before, double after) {
    // The counter is left out when a reading failed or nothing was answered, which also avoids a
    // division by zero. For example, 2 s of processor time over 100000 requests give 20
    // microseconds each.
    if (before >= 0 && after >= before && result.requests)
        state.counters["server_cpu_us_per_request"] = (after - before) * 1e6 / double(result.requests);
}

void report(benchmark::State& state, const LoadResult& result) {
    state.counters["requests_per_s"] = double(result.requests) / result.seconds;
    state.counters["p99_ms"] = result.p99Milliseconds;
    state.counters["wrong_answers"] = double(result.wrong);
    state.counters["lost_connections"] = double(result.lost);
    if (result.rssStart >= 0)
        state.counters["rss_growth_kb"] = double(result.rssEnd - result.rssStart);
    // One wrong answer or lost connection is enough to mark the run as an error, so that a server
    // cannot look fast by failing.
    if (result.wrong || result.lost)
        state.SkipWithError("answers were wrong or connections lost");
}

void BM_KeepAlive200_Velmora(benchmark::State& state) {
    // Comes before any other use of the library in this function.
    registerKeModulesClasses();
    KSmartPtr<KSocket> socket = KSocket::tcpSocketBoundToEndpoint(
        KSocketEndpoint::endpointWithString(KString::constantString("127.0.0.1"), 0), true);
    KServerSocket* listener = kQueryClass<KServerSocket>(socket);
    if (!listener || kFailed(listener->listen(1000))) {
        state.SkipWithError("cannot listen");
        return;
    }
    // The endpoint was given port 0, so the port actually bound has to be read back for the
    // clients.
    const int port = int(socket->localAddress()->port());
    KSmartPtr<KMutableArray> sockets = KMutableArray::array();
    sockets->addObject(socket);
    KSmartPtr<KIOLoop> loop = KIOLoop::ioLoop();
    KSmartPtr<FixedAnswer> answer = kNew<FixedAnswer>();
    KSmartPtr<KHTTPAsyncServer> server = kNew<KHTTPAsyncServer>(sockets);
    // The selector is built from a raw pointer; the local answer holds the object until the
    // function ends, after the serving thread has been joined.
    server->addRequestHandler(kSelector(answer.get(), &FixedAnswer::handle));
    server->startWithAddress(loop);
    std::thread serving([&loop] { loop->runUntilStopped(); });
    LoadResult result;
    double before = -1;
    double after = -1;
    for (auto _ : state) {
        // Read right around the load, so that the start-up and shutdown of the server stay out of
        // the time per request.
        before = threadSeconds(serving);
        result = drive(port, loadSeconds(), true);
        after = threadSeconds(serving);
    }
    reportServerTime(state, result, before, after);
    // The loop is stopped and its thread joined first; server->stop() then runs when that thread
    // no longer handles events.
    loop->stop();
    serving.join();
    server->stop();
    report(state, result);
}

// The baseline: the least an HTTP/1.1 server can do on one thread. One epoll, non-blocking
// sockets, every request (its end found by the blank line) answered with the same bytes.
class MinimalEpollServer {
public:
    // On failure the descriptors opened so far stay in the members, and the caller must still call
    // stop() to close them. After success stop() is needed too, since destroying a std::thread
    // that is still joinable ends the program.
    bool start() {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The port in address is 0, so the system picks a free one, and getsockname writes it back
        // into the same structure.
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 1000) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return false;
        m_port = ntohs(address.sin_port);
        m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = m_listener;
        ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_listener, &event);
        // sizeof counts the terminating zero of the array, hence the minus one: 16 - 1 = 15 bytes
        // of body.
        m_answer = std::string("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: ") +
                   std::to_string(sizeof kBody - 1) + "\r\n\r\n" + kBody;
        // Started last, because run() reads the descriptors and the answer without a lock.
        m_thread = std::thread([this] { run(); });
        return true;
    }

    void stop() {
        // run() sees the flag after at most one epoll_wait timeout, about 100 ms. The join has to
        // come before the closing, since the serving thread uses the map and the descriptors until
        // it returns.
        m_stopping = true;
        if (m_thread.joinable())
            m_thread.join();
        for (auto& connection : m_pending)
            ::close(connection.first);
        if (m_epoll >= 0)
            ::close(m_epoll);
        if (m_listener >= 0)
            ::close(m_listener);
    }

    int port() const { return m_port; }
    std::thread& thread() { return m_thread; }

private:
    void run() {
        epoll_event events[256];
        while (!m_stopping) {
            // A failed wait returns -1, which skips the loop below and leads back to the check of
            // the flag.
            const int ready = ::epoll_wait(m_epoll, events, 256, 100);
            for (int i = 0; i < ready; ++i) {
                const int fd = events[i].data.fd;
                if (fd == m_listener) {
                    int client;
                    // Takes every waiting connection in one go, until accept4 fails because the
                    // queue is empty; this needs the listener to be non-blocking.
                    while ((client = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0) {
                        const int one = 1;
                        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                        epoll_event event{};
                        event.events = EPOLLIN;
                        event.data.fd = client;
                        ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, client, &event);
                        // Creates an empty entry, so that stop() also closes a connection that
                        // never sent anything.
                        m_pending[client];
                    }
                    continue;
                }
                serve(fd);
            }
        }
    }

    void serve(int fd) {
        std::string& pending = m_pending[fd];
        char buffer[4096];
        // One read per event is enough: the registration is level-triggered, so epoll reports the
        // descriptor again while bytes remain.
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            ::close(fd);
            // This ends the life of the string behind pending, so nothing may use the reference
            // afterwards. Closing the descriptor also takes it out of the epoll set.
            m_pending.erase(fd);
            return;
        }
        pending.append(buffer, size_t(n));
        std::string out;
        size_t end;
        // Two whole requests in one read give two answers in one send, while an incomplete one
        // stays in pending for the next read. Requests are taken to have no body: its bytes would
        // count as the start of the next request.
        while ((end = pending.find("\r\n\r\n")) != std::string::npos) {
            pending.erase(0, end + 4);
            out += m_answer;
        }
        // Unsent output is not kept, so a short send closes the connection.
        if (!out.empty() && ::send(fd, out.data(), out.size(), MSG_NOSIGNAL) != ssize_t(out.size())) {
            ::close(fd);
            m_pending.erase(fd);
        }
    }

    int m_listener = -1;
    int m_epoll = -1;
    int m_port = 0;
    std::string m_answer;
    // Keyed by descriptor; besides holding unfinished requests, it is the list of open connections
    // that stop() closes.
    std::map<int, std::string> m_pending;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

void BM_KeepAlive200_MinimalEpollServer(benchmark::State& state) {
    MinimalEpollServer server;
    if (!server.start()) {
        // Releases what start() had opened before it failed.
        server.stop();
        state.SkipWithError("cannot listen");
        return;
    }
    LoadResult result;
    double before = -1;
    double after = -1;
    for (auto _ : state) {
        before = threadSeconds(server.thread());
        result = drive(server.port(), loadSeconds(), false);
        after = threadSeconds(server.thread());
    }
    reportServerTime(state, result, before, after);
    server.stop();
    report(state, result);
}

// Python's threading server with HTTP/1.1, so that it keeps connections open as ours does.
const char kPythonServer[] =
    "import http.server,sys\n"
    "B=b'{\"status\":\"ok\"}'\n"
    "class H(http.server.BaseHTTPRequestHandler):\n"
    "  protocol_version='HTTP/1.1'\n"
    "  def do_GET(self):\n"
    "    self.send_response(200); self.send_header('Content-Type','application/json')\n"
    "    self.send_header('Content-Length',str(len(B))); self.end_headers(); self.wfile.write(B)\n"
    "  def log_message(self,*a): pass\n"
    "class S(http.server.ThreadingHTTPServer):\n"
    "  request_queue_size=1000\n"
    "s=S(('127.0.0.1',0),H)\n"
    "print(s.server_address[1],flush=True)\n"
    "s.serve_forever()\n";

// Runs the script in a child process and learns its port through a pipe connected to the child's
// standard output. As the server is another process, neither its processor time nor its memory is
// reported.
void BM_KeepAlive200_PythonHTTPServer(benchmark::State& state) {
    int ends[2];
    if (::pipe(ends) != 0) {
        state.SkipWithError("pipe");
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    // Its complaints about the clients that leave at the end are not the figures.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char python[] = "python3";
    char dashC[] = "-c";
    // argv needs writable char pointers, so the script and the two short strings are copied out of
    // their constants.
    std::string script = kPythonServer;
    char* argv[] = {python, dashC, &script[0], nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "python3", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    // posix_spawnp returns the error number itself. Without a child there is nothing to kill or
    // wait for, so only the reading end is left to close.
    if (spawned != 0) {
        ::close(ends[0]);
        state.SkipWithError("python3 is missing");
        return;
    }
    std::string line;
    pollfd entry{ends[0], POLLIN, 0};
    char c = 0;
    // Reads byte by byte up to the line end, waiting up to 10 s for each byte. The parent has
    // closed its writing end above, so if the child exits early, read returns 0 and the loop ends
    // at once.
    while (line.find('\n') == std::string::npos && ::poll(&entry, 1, 10000) > 0 && ::read(ends[0], &c, 1) == 1)
        line.push_back(c);
    ::close(ends[0]);
    // An empty or unreadable line gives 0, which stands for a server that did not start.
    const int port = std::atoi(line.c_str());
    LoadResult result;
    if (port > 0) {
        for (auto _ : state)
            result = drive(port, loadSeconds(), false);
    }
    ::kill(pid, SIGTERM);
    // waitpid collects the ended child in both cases, so that it does not remain as a zombie while
    // the benchmark process lives.
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (port <= 0) {
        state.SkipWithError("python3 server did not start");
        return;
    }
    report(state, result);
}

}  // namespace

// One iteration is fixed because each pass already lasts the whole load time, and the results kept
// after the loop are those of the last pass only.
BENCHMARK(BM_KeepAlive200_Velmora)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_KeepAlive200_MinimalEpollServer)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_KeepAlive200_PythonHTTPServer)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
