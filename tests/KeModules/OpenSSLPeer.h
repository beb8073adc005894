// TLS peers of the TLS stream tests: a PKI made with the openssl command at test time, the
// openssl s_server on 127.0.0.1 (started and stopped by the test, with bounded waits), and a small
// TLS server of our own over the same library for the echo and close cases.
#pragma once

#include "../KeFoundation/TemporaryDirectory.h"
#include "../KeFoundation/TestProcess.h"
#include "ChildStop.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace opensslpeer {

// A CA, a server certificate from it for localhost and 127.0.0.1, the same names expired, and a
// second CA that nobody trusts with a certificate of its own.
struct PKI {
    TemporaryDirectory dir;
    bool ready = false;

    PKI() {
        if (!dir.valid())
            return;
        const std::string d = dir.path("");
        const std::string cnf = dir.path("ca.cnf");
        dir.write("ca.cnf",
                  "[ ca ]\ndefault_ca = ca_default\n[ ca_default ]\ndir = " + d +
                      "\ndatabase = $dir/index.txt\nnew_certs_dir = $dir\nserial = $dir/serial\n"
                      "default_md = sha256\npolicy = policy_any\ncopy_extensions = copy\nunique_subject = no\n"
                      "[ policy_any ]\ncommonName = supplied\n");
        dir.write("index.txt", "");
        dir.write("serial", "1000\n");
        const std::string san = " -addext 'subjectAltName=DNS:localhost,IP:127.0.0.1'";
        const std::vector<std::string> commands = {
            "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=Velmora Test CA' -keyout " + d +
                "/ca.key -out " + d + "/ca.pem",
            "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=Other Test CA' -keyout " + d +
                "/other-ca.key -out " + d + "/other-ca.pem",
            "openssl req -newkey rsa:2048 -nodes -subj '/CN=localhost'" + san + " -keyout " + d + "/server.key -out " +
                d + "/server.csr",
            "openssl ca -batch -config " + cnf + " -cert " + d + "/ca.pem -keyfile " + d + "/ca.key -days 2 -in " + d +
                "/server.csr -out " + d + "/server.pem -notext",
            "openssl ca -batch -config " + cnf + " -cert " + d + "/ca.pem -keyfile " + d +
                "/ca.key -startdate 20200101000000Z -enddate 20200201000000Z -in " + d + "/server.csr -out " + d +
                "/expired.pem -notext",
            "openssl ca -batch -config " + cnf + " -cert " + d + "/other-ca.pem -keyfile " + d +
                "/other-ca.key -days 2 -in " + d + "/server.csr -out " + d + "/other.pem -notext",
        };
        for (const std::string& command : commands) {
            if (run(command) == "<failed>") {
                ADD_FAILURE() << "failed: " << command;
                return;
            }
        }
        ready = true;
    }
    std::string path(const std::string& name) const { return dir.path(name); }
};

// `openssl s_server -rev` (each line comes back reversed) with the given extra arguments. Ready
// once it has printed "ACCEPT".
struct SServer {
    pid_t pid = -1;
    int port = 0;
    std::string log;

    SServer(const TemporaryDirectory& dir, const std::vector<std::string>& extra) {
        // The server binds a port of the kernel's choosing and names it in its "ACCEPT" line, so
        // no other program can take the port between choosing and binding.
        static std::atomic<int> serial{0};
        log = dir.path("s_server-" + std::to_string(::getpid()) + "-" + std::to_string(++serial) + ".log");
        std::vector<std::string> args = {"openssl", "s_server", "-accept", "127.0.0.1:0", "-rev"};
        args.insert(args.end(), extra.begin(), extra.end());
        const pid_t parent = ::getpid();
        pid = ::fork();
        if (pid == 0) {
            endWithParent(parent);
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int in = ::open("/dev/null", O_RDONLY);
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(out, 2);
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(&a[0]);
            argv.push_back(nullptr);
            ::execvp("openssl", argv.data());
            ::_exit(127);
        }
        for (int i = 0; i < 1000 && !ready(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Ready once the server has printed "ACCEPT 127.0.0.1:<port>"; takes the port from it.
    bool ready() {
        if (port > 0)
            return true;
        const std::string text = dir_read(log);
        const size_t accept = text.find("ACCEPT 127.0.0.1:");
        if (accept == std::string::npos || text.find('\n', accept) == std::string::npos)
            return false;
        port = std::atoi(text.c_str() + accept + 17);
        return port > 0;
    }
    static std::string dir_read(const std::string& path) {
        std::string text;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
                text.append(buffer, n);
            std::fclose(f);
        }
        return text;
    }
    ~SServer() {
        if (pid <= 0)
            return;
        ::kill(pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 500; ++i) {
            if (::waitpid(pid, &status, WNOHANG) == pid)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    SServer(const SServer&) = delete;
    SServer& operator=(const SServer&) = delete;
};

// A one-connection TLS server of our own on a thread: echoes everything, or sends `greeting` and
// then ends (cleanly with close_notify, or by cutting the TCP connection).
struct OwnServer {
    enum Mode { Echo, GreetThenClose, GreetThenCut };
    int listener = -1;
    int port = 0;
    std::thread thread;
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> echoed{0};

    OwnServer(const std::string& cert, const std::string& key, Mode mode, const std::string& greeting = "") {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in in = {};
        in.sin_family = AF_INET;
        in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof in;
        EXPECT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&in), length), 0);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&in), &length);
        port = ntohs(in.sin_port);
        ::listen(listener, 1);
        thread = std::thread([this, cert, key, mode, greeting] { serve(cert, key, mode, greeting); });
    }
    ~OwnServer() {
        stop = true;
        if (thread.joinable())
            thread.join();
        ::close(listener);
    }
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    void serve(const std::string& cert, const std::string& key, Mode mode, const std::string& greeting) {
        pollfd entry = {listener, POLLIN, 0};
        int waited = 0;
        while (!stop && ::poll(&entry, 1, 50) == 0 && ++waited < 200) {}
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        timeval tv = {10, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        SSL_CTX* context = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate_file(context, cert.c_str(), SSL_FILETYPE_PEM);
        SSL_CTX_use_PrivateKey_file(context, key.c_str(), SSL_FILETYPE_PEM);
        SSL* ssl = SSL_new(context);
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) == 1) {
            if (mode == Echo) {
                char buffer[16384];
                int n;
                while (!stop && (n = SSL_read(ssl, buffer, sizeof buffer)) > 0) {
                    if (SSL_write(ssl, buffer, n) != n)
                        break;
                    echoed += uint64_t(n);
                }
            } else {
                SSL_write(ssl, greeting.data(), int(greeting.size()));
                if (mode == GreetThenClose)
                    SSL_shutdown(ssl);
            }
        }
        SSL_free(ssl);
        SSL_CTX_free(context);
        ERR_clear_error();
        ::close(fd);
    }
};

}  // namespace opensslpeer
