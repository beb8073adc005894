// Work inside a network namespace the test made: setns moves only the calling thread, so the body
// runs on a thread of its own, and the sockets it makes stay in that namespace. Needs nothing of
// the test framework (the benchmarks use it too).
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <string>
#include <thread>

// Runs `body` on a thread of its own inside the namespace `name` (under /run/netns) and waits for
// it. False when the thread could not enter it.
template <class Body>
bool inNamespace(const std::string& name, Body&& body) {
    bool entered = false;
    std::thread thread([&] {
        const int fd = ::open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        entered = ::setns(fd, CLONE_NEWNET) == 0;
        ::close(fd);
        if (entered)
            body();
    });
    thread.join();
    return entered;
}
