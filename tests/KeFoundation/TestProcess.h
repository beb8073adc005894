// Child processes for the tests: a shell command whose output is checked against ours, or a
// forked copy of the test that may change what must not change in the test process.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

// Standard output of a shell command, or "<failed>" when it does not exit with 0. Its standard
// error is dropped so a missing tool does not clutter the test log.
inline std::string run(const std::string& command) {
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return "<failed>";
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    return pclose(pipe) == 0 ? out : "<failed>";
}

// Runs `body` in a forked child and returns the text it produced; "skip" when the child could
// not become unprivileged. With `unprivileged`, a child of root becomes the user nobody: root
// passes every permission check, so permission failures exist only for another user. Limits,
// signal dispositions and registrations made in the child never reach the test process.
inline std::string inChild(bool unprivileged, const std::function<std::string()>& body) {
    int ends[2];
    if (::pipe(ends) != 0)
        return "pipe failed";
    const pid_t pid = ::fork();
    if (pid < 0)
        return "fork failed";
    if (pid == 0) {
        ::close(ends[0]);
        std::string text;
        if (unprivileged && geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            text = "skip";
        else
            text = body();
        ssize_t ignored = ::write(ends[1], text.data(), text.size());
        (void)ignored;
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(ends[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, size_t(n));
    ::close(ends[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status))
        return "child died";
    return text;
}

}  // namespace
