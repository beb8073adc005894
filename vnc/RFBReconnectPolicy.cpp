#include "RFBReconnectPolicy.h"

#include "core/KThread.h"

#include <algorithm>

RFBReconnectPolicy::RFBReconnectPolicy(Clock clock)
    : m_clock(clock ? std::move(clock) : Clock(monotonicTimeMicroseconds)),
      m_reconnecting(false),
      m_attempts(0),
      m_wait(kFirstWait),
      m_deadline(0) {}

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
    m_attempts = 0;
    m_reconnecting = false;
    m_wait = kWaitAfterRecovery;
}
