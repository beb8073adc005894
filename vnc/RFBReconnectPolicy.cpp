/*
 * Tracks a series of reconnects as a count, a wait and a deadline. On a failure sessionFailed
 * comes first, because it settles the count that mayReconnect tests, and attemptFailed then opens
 * the series or counts on. The deadline set by startWait is what remainingWait measures, while
 * recovered closes the series but keeps its count and time for the next sessionFailed.
 */
#include "RFBReconnectPolicy.h"

#include "core/KThread.h"

#include <algorithm>

RFBReconnectPolicy::RFBReconnectPolicy(Clock clock)
    : m_clock(clock ? std::move(clock) : Clock(monotonicTimeMicroseconds)),
      m_reconnecting(false),
      m_attempts(0),
      m_wait(kFirstWait),
      m_deadline(0),
      m_seriesResult(0),
      m_recoveredAt(0),
      m_recoveredAttempts(0) {}

bool RFBReconnectPolicy::mayReconnect(KResult result, bool allowedByEntry, bool sessionEstablished) const {
    switch (result) {
    case KResultGSTargetOffline:
    case KResultRFBIdleLimit:
    case KResultGSCloudConnectFailed:
    case KResultRFBAskDuringReconnect:
        return false;
    default:
        return allowedByEntry && sessionEstablished && m_attempts < kMaximumReconnects;
    }
}

KResult RFBReconnectPolicy::reportedResult(KResult result) {
    return result == KResultRFBAskDuringReconnect ? KResultRFBConnectError : result;
}

void RFBReconnectPolicy::sessionFailed(KResult result) {
    if (m_reconnecting)
        return;
    // If the series recovered after 3 counted attempts, the same result within the window gives 4,
    // so a session that keeps coming back and breaking still reaches the limit.
    if (m_recoveredAt > 0 && result == m_seriesResult &&
        m_clock() - m_recoveredAt <= int64_t(kRepeatedFaultWindow * 1e6))
        m_attempts = m_recoveredAttempts + 1;
    m_recoveredAt = 0;
    // A count carried on from the last series is above zero here, which keeps that series' first
    // result for later comparisons.
    if (m_attempts == 0)
        m_seriesResult = result;
}

bool RFBReconnectPolicy::attemptFailed() {
    if (m_reconnecting) {
        ++m_attempts;
        return false;
    }
    m_reconnecting = true;
    return true;
}

double RFBReconnectPolicy::startWait() {
    m_deadline = m_clock() + int64_t(m_wait * 1e6);
    return m_wait;
}

double RFBReconnectPolicy::remainingWait() const {
    const int64_t left = m_deadline - m_clock();
    return left > 0 ? double(left) / 1e6 : 0.0;
}

void RFBReconnectPolicy::endWait() { m_wait = std::min(m_wait * 2, kLongestWait); }

void RFBReconnectPolicy::recovered() {
    m_recoveredAttempts = m_attempts;
    m_recoveredAt = m_clock();
    m_attempts = 0;
    m_reconnecting = false;
    m_wait = kWaitAfterRecovery;
}
