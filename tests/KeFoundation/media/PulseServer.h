// A private PulseAudio server with a null sink, which ALSA reaches through its "pulse" plugin:
// the "default" PCM and control of the test process go to it. The server runs in a directory
// of its own (runtime path, home, socket) and needs no sound hardware; it is started on first
// use, once per test process, and stopped when the process ends. Under CI=true a server that
// does not come up fails the test; elsewhere the test is skipped.
#pragma once

#include "../TemporaryDirectory.h"

#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

class PulseServer {
public:
    // Starts the server; ok() tells whether it answers.
    PulseServer() {
        if (!m_dir.valid())
            return;
        m_socket = m_dir.path("native");
        const std::string runtime = m_dir.path("run");
        const std::string home = m_dir.path("home");
        ::mkdir(runtime.c_str(), 0700);
        ::mkdir(home.c_str(), 0700);
        m_pid = ::fork();
        if (m_pid == 0) {
            // A test process that dies leaves no server behind.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int devnull = ::open("/dev/null", O_RDWR);
            const int log = ::open(m_dir.path("pulseaudio.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(devnull, 0);
            ::dup2(log, 1);
            ::dup2(log, 2);
            ::setenv("HOME", home.c_str(), 1);
            ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            ::setenv("PULSE_RUNTIME_PATH", runtime.c_str(), 1);
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
            const std::string sink = "--load=module-null-sink sink_name=vsink rate=48000 channels=2";
            const std::string native = "--load=module-native-protocol-unix socket=" + m_socket + " auth-anonymous=1";
            ::execlp("pulseaudio", "pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n", "--use-pid-file=no",
                     "--disable-shm=yes", "--system=no", "--log-target=stderr", sink.c_str(), native.c_str(),
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (m_pid < 0)
            return;
        // Bounded: a server that has not made its socket within 10 s is not coming.
        for (int i = 0; i < 200 && !m_ok; i++) {
            struct stat st;
            if (::stat(m_socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
                m_ok = command("pactl info") == 0;
            int status;
            if (!m_ok && ::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                break;
            }
            if (!m_ok)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!m_ok)
            return;
        const std::string conf = m_dir.path("asound.conf");
        const std::string text = "pcm.!default { type pulse server \"unix:" + m_socket +
                                 "\" }\nctl.!default { type pulse server \"unix:" + m_socket + "\" }\n";
        m_ok = m_dir.write("asound.conf", text);
        m_alsaConfig = "/usr/share/alsa/alsa.conf:" + conf;
    }

    ~PulseServer() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status;
            bool ended = false;
            for (int i = 0; i < 100 && !ended; i++) {
                ended = ::waitpid(m_pid, &status, WNOHANG) == m_pid;
                if (!ended)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (!ended) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
            }
        }
    }

    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    bool ok() const { return m_ok; }
    pid_t pid() const { return m_pid; }
    const std::string& socket() const { return m_socket; }
    std::string path(const std::string& name) const { return m_dir.path(name); }
    std::string log() const { return m_dir.read("pulseaudio.log"); }
    const std::string& alsaConfigPath() const { return m_alsaConfig; }

    // The environment prefix that sends a PulseAudio tool to this server.
    std::string toolEnvironment() const { return "PULSE_SERVER=unix:" + m_socket + " "; }
    int command(const std::string& line) const {
        return std::system((toolEnvironment() + line + " >/dev/null 2>&1").c_str());
    }

    // Routes this process's ALSA "default" to the server, before ALSA first reads its setup.
    void routeAlsa() const {
        ::setenv("ALSA_CONFIG_PATH", m_alsaConfig.c_str(), 1);
        ::setenv("PULSE_SERVER", ("unix:" + m_socket).c_str(), 1);
        // A setup read before (or inherited by a forked child) is read again on next use.
        snd_config_update_free_global();
    }

    // The process's shared server, started on first use.
    static PulseServer* shared() {
        static std::unique_ptr<PulseServer> server(new PulseServer());
        static bool routed = false;
        if (server->ok() && !routed) {
            server->routeAlsa();
            routed = true;
        }
        return server->ok() ? server.get() : nullptr;
    }

private:
    TemporaryDirectory m_dir;
    std::string m_socket;
    std::string m_alsaConfig;
    pid_t m_pid = -1;
    bool m_ok = false;
};

inline bool underCI() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

// A background recorder of the null sink's monitor (parec), writing raw s16le stereo at 48 kHz.
// An idle null sink sleeps for up to two seconds and does not wake early for a new stream, so
// whatever an output writes in that time waits unplayed; the recorder is started only once the
// sink has woken up for it (its first bytes have arrived) and now renders at the recorder's 20 ms.
class MonitorRecorder {
public:
    MonitorRecorder(const PulseServer& server, const std::string& file) {
        m_pid = ::fork();
        if (m_pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::setenv("PULSE_SERVER", ("unix:" + server.socket()).c_str(), 1);
            const int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, 1);
            ::execlp("parec", "parec", "--device=vsink.monitor", "--format=s16le", "--rate=48000", "--channels=2",
                     "--raw", "--latency-msec=20", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_pid > 0 && !recording(file)) {
            int status;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                break;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                stop();
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~MonitorRecorder() { stop(); }
    void stop() {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        int status;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
    bool started() const { return m_pid > 0; }

private:
    static bool recording(const std::string& file) {
        struct stat st;
        return ::stat(file.c_str(), &st) == 0 && st.st_size > 0;
    }

    pid_t m_pid = -1;
};

}  // namespace

// Gives the shared server or ends the test: a failure under CI, a skip elsewhere.
#define REQUIRE_PULSE_SERVER(server)                                                                                   \
    PulseServer* server = PulseServer::shared();                                                                       \
    if (!server) {                                                                                                     \
        if (underCI())                                                                                                 \
            FAIL() << "the PulseAudio test server did not start (scripts/install-deps.sh)";                            \
        GTEST_SKIP() << "no PulseAudio test server (pulseaudio, pulseaudio-utils, libasound2-plugins)";                \
    }
