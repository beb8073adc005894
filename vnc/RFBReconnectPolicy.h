// When a VNC session that broke is tried again, and how long it waits before each attempt: the
// first wait is two seconds, each further one twice the last up to sixteen, at most twenty
// attempts in one series; a session that comes back starts the next series at one second. A
// session that comes back and fails again with the same result within ten seconds of its first
// picture did not recover: its failure counts on in the series it ended. The
// clock is the monotonic one unless a test hands in its own. Not thread-safe: the connection
// keeps it under its mutex.
#pragma once

#include "core/KResult.h"

#include <cstdint>
#include <functional>

class RFBReconnectPolicy {
public:
    // Monotonic microseconds.
    typedef std::function<int64_t()> Clock;

    static constexpr int64_t kMaximumReconnects = 20;
    static constexpr double kFirstWait = 2.0;
    static constexpr double kLongestWait = 16.0;
    static constexpr double kWaitAfterRecovery = 1.0;
    static constexpr double kRepeatedFaultWindow = 10.0;

    explicit RFBReconnectPolicy(Clock clock = Clock());

    // Does an attempt that ended with `result` lead to another? Never for a result no retry
    // mends (the target offline, the idle limit, a cloud connection that failed, a question to
    // the user during a reconnect), never when the entry does not allow it, never for a
    // session that was never established, and not past the last attempt of a series.
    bool mayReconnect(KResult result, bool allowedByEntry, bool sessionEstablished) const;
    // The code reported when the session stops with `result`: a question that could not be
    // asked during a reconnect is a failed connection to the user.
    static KResult reportedResult(KResult result);

    // An attempt or a running session ended with `result`; asked before mayReconnect. The first
    // failure after a recovery starts counting again, unless it repeats the fault of the series
    // that recovered within kRepeatedFaultWindow of the recovery.
    void sessionFailed(KResult result);
    // A failed attempt is followed by another. True when this starts a series (the owner tells
    // its observers); otherwise the attempt counts.
    bool attemptFailed();
    // The wait before the next attempt starts now; answers its length in seconds.
    double startWait();
    // Seconds left of the wait, 0 once it is over.
    double remainingWait() const;
    // The wait is over: the next one is twice as long, up to the longest.
    void endWait();
    // A reconnected session showed its first complete picture.
    void recovered();

    bool isReconnecting() const { return m_reconnecting; }
    int64_t attempts() const { return m_attempts; }
    double wait() const { return m_wait; }

private:
    Clock m_clock;
    bool m_reconnecting;
    int64_t m_attempts;
    double m_wait;
    int64_t m_deadline;
    // The result the series began with; when the last series recovered (0: none did) and its count.
    KResult m_seriesResult;
    int64_t m_recoveredAt;
    int64_t m_recoveredAttempts;
};
