/*
 * Reads random bytes from a kernel device whose descriptor is opened in the constructor and closed
 * in the destructor. If neither device opens, the object still exists with a negative descriptor,
 * and waiting and reading both fail.
 */
#include "crypto/KRandomStreamApple.h"

#include "core/KLog.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char kModule[] = "KRandomStreamApple";

// One read of the device never asks for more; the stream may always deliver less.
const uint64_t kLongestRead = uint64_t(1) << 30;

int32_t openDevice(const char* path) {
    int descriptor;
    do {
        // A signal may interrupt the open, which is then tried again. O_CLOEXEC keeps the
        // descriptor out of programs started by exec.
        descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

}  // namespace

KRandomStreamApple::KRandomStreamApple() : m_descriptor(openDevice("/dev/urandom")) {
    if (m_descriptor < 0)
        m_descriptor = openDevice("/dev/random");
    if (m_descriptor < 0)
        logMessage(kModule, nullptr, kLogDebug, "error opening system RNG.");
}

KRandomStreamApple::~KRandomStreamApple() {
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

KResult KRandomStreamApple::waitForData(double) { return m_descriptor >= 0 ? KResultOK : KResultFail; }

KResult KRandomStreamApple::read(void* buffer, uint64_t capacity, uint64_t* length) {
    if (m_descriptor < 0)
        return KResultFail;
    ssize_t got;
    do {
        // The request is capped, so asking for 3 GiB reads at most 1 GiB.
        got = ::read(m_descriptor, buffer, capacity < kLongestRead ? capacity : kLongestRead);
    } while (got < 0 && errno == EINTR);
    // On failure `length` is left unwritten.
    if (got <= 0) {
        logMessage(kModule, nullptr, kLogDebug, "error reading from /dev/random");
        return KResultFail;
    }
    if (length)
        *length = uint64_t(got);
    return KResultOK;
}
