#include "RDPReconnectPolicy.h"

#include <algorithm>

KResult RDPReconnectPolicy::sessionCode(KResult result) {
    if (result == KResultRDPLoggedOutByUser || result == KResultRDPAdminDisconnectOwnSession)
        return KResultOK;
    return result;
}

bool RDPReconnectPolicy::isFinal(KResult code) {
    switch (code) {
    case KResultOK:
    case KResultRFBIdleLimit:
    case KResultRDPDisconnectedByOtherConnection:
    case KResultRDPAdminDisconnectOwnSession:
    case KResultRDPRemoteAppNotAllowed:
    case KResultRDPRemoteAppFileNotFound:
    case KResultRDPRemoteAppSessionLocked:
    case KResultRDPRemoteAppFailed:
    case KResultGSTargetOffline:
    case KResultGSCloudConnectFailed:
        return true;
    default:
        return false;
    }
}

RDPReconnectPolicy::Decision RDPReconnectPolicy::decide(KResult code, bool authenticationFailed, bool cancelled,
                                                        bool allowed, bool haveCookie) const {
    if (cancelled)
        return decisionFinishSilently;
    if (isFinal(code))
        return decisionFinish;
    // The authentication result observers have told the owner already.
    if (authenticationFailed)
        return decisionFinishSilently;
    if (allowed && haveCookie && m_attempts < kMaxAttempts)
        return decisionReconnect;
    return code == KResultCancelled ? decisionFinishSilently : decisionFinish;
}

double RDPReconnectPolicy::nextWait() {
    if (m_attempts == 0)
        return 0;
    const double wait = m_delay;
    m_delay = std::min(16.0, m_delay * 2);
    return wait;
}

void RDPReconnectPolicy::sessionRestored() {
    m_attempts = 0;
    m_delay = 1.0;
}
