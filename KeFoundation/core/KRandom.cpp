#include "core/KRandom.h"

#include "core/KLog.h"

#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace {

const char* const kModule = "KRandom";
std::atomic<const char*> gPrimary{"/dev/urandom"};
std::atomic<const char*> gSecondary{"/dev/random"};
std::once_flag gSeeded;

int openDevice(const char* path) {
    int fd;
    do
        fd = ::open(path, O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

void KRandom::setDevicePathsForTesting(const char* primary, const char* secondary) {
    gPrimary = primary ? primary : "/dev/urandom";
    gSecondary = secondary ? secondary : "/dev/random";
}

KResult KRandom::fillRandomBytes(void* buffer, uint64_t n) {
    int fd = openDevice(gPrimary);
    if (fd < 0)
        fd = openDevice(gSecondary);
    if (fd < 0) {
        logMessage(kModule, nullptr, kLogDebug, "error opening system RNG.");
        return KResultFail;
    }
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint64_t missing = n;
    while (missing > 0) {
        ssize_t got = ::read(fd, out + (n - missing), missing);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            logMessage(kModule, nullptr, kLogDebug, "error reading system RNG, requested %d, remains %d.", int(n),
                       int(missing));
            ::close(fd);
            return KResultFail;
        }
        missing -= uint64_t(got);
        // A blocking device hands out what its pool holds; give it time to refill.
        if (missing > 0)
            ::sleep(1);
    }
    ::close(fd);
    return 0;
}

long KRandom::randomNumber() {
    std::call_once(gSeeded, [] { seedFromTime(); });
    return ::random();
}

void KRandom::seedFromTime() {
    struct timeval now;
    ::gettimeofday(&now, nullptr);
    uint64_t value = uint64_t(now.tv_sec) * 1000000u + uint64_t(now.tv_usec);
    setSeed(static_cast<uint32_t>(value));
}

void KRandom::setSeed(uint32_t seed) { ::srandom(seed); }
