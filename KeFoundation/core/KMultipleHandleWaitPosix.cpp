/*
 * Waits on descriptors with ppoll. wait gathers the valid handles into one list, converts the
 * time-out to nanoseconds and maps the result to a KResult; pollDescriptors does the waiting and
 * restarts after signals against a fixed deadline.
 */
#include "core/KMultipleHandleWaitPosix.h"

#include <cerrno>
#include <ctime>
#include <limits>
#include <vector>

namespace {

int64_t monotonicNow() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace

int pollDescriptors(struct pollfd* descriptors, uint64_t count, int64_t timeoutNanoseconds) {
    const bool limited = timeoutNanoseconds >= 0;
    const int64_t start = limited ? monotonicNow() : 0;
    // Compared by subtraction, since start + timeout could overflow; a time-out too long to add
    // becomes the latest possible deadline. Without a limit the deadline is not used.
    const int64_t deadline = limited && timeoutNanoseconds > std::numeric_limits<int64_t>::max() - start
                                 ? std::numeric_limits<int64_t>::max()
                                 : start + timeoutNanoseconds;
    for (;;) {
        struct timespec remaining;
        struct timespec* limit = nullptr;
        if (limited) {
            // Worked out anew on each turn, so signals do not stretch the wait: interrupted after
            // 30 ms of 100, the next ppoll gets 70.
            int64_t left = deadline - monotonicNow();
            // ppoll refuses a negative time; zero still gives the descriptors one last look.
            if (left < 0)
                left = 0;
            remaining.tv_sec = static_cast<time_t>(left / 1000000000);
            remaining.tv_nsec = static_cast<long>(left % 1000000000);
            limit = &remaining;
        }
        int result = ppoll(descriptors, static_cast<nfds_t>(count), limit, nullptr);
        if (result >= 0 || errno != EINTR)
            return result;
    }
}

KResult KMultipleHandleWaitPosix::wait(const int32_t* readHandles, uint32_t readCount, const int32_t* writeHandles,
                                       uint32_t writeCount, int64_t timeoutMicroseconds) {
    std::vector<struct pollfd> descriptors;
    descriptors.reserve(static_cast<size_t>(readCount) + writeCount);
    // A null array counts as empty, whatever its count says.
    for (uint32_t i = 0; readHandles && i < readCount; i++)
        if (readHandles[i] >= 0)
            descriptors.push_back(pollfd{readHandles[i], POLLIN, 0});
    for (uint32_t i = 0; writeHandles && i < writeCount; i++)
        if (writeHandles[i] >= 0)
            descriptors.push_back(pollfd{writeHandles[i], POLLOUT, 0});
    // Descriptor 0 is waited for like any other: with select's sets a largest handle of 0 made
    // no wait at all, so a caller watching standard input alone returned at once, ready or not.
    if (descriptors.empty())
        return KResultOK;
    // Must be refused here, because pollDescriptors takes a negative time as no limit.
    if (timeoutMicroseconds < 0)
        return KResultFail;

    // Clamped, as multiplying by 1000 could overflow.
    const int64_t timeoutNanoseconds = timeoutMicroseconds > std::numeric_limits<int64_t>::max() / 1000
                                           ? std::numeric_limits<int64_t>::max()
                                           : timeoutMicroseconds * 1000;
    int ready = pollDescriptors(descriptors.data(), descriptors.size(), timeoutNanoseconds);
    if (ready < 0)
        return KResultFail;
    if (ready == 0)
        return KResultTimeout;
    // poll counts a descriptor that is not open as ready, so a positive result must still be
    // searched for POLLNVAL.
    for (const struct pollfd& descriptor : descriptors)
        if (descriptor.revents & POLLNVAL)
            return KResultFail;
    return KResultOK;
}
