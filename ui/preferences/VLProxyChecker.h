// Tests a proxy: connects through it to an outside host on port 443 on a thread of its own and
// tells its delegate the result on the main thread. A cancelled check tells nothing.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <atomic>
#include <cstdint>

class KProxyInfo;
class KSocketConnector;
class KString;

class MVLProxyCheckerDelegate {
public:
    // On the thread that calls check, before the test starts.
    virtual void proxyCheckStarted() = 0;
    // On the main thread: 0 when the proxy reached the host, else the failure.
    virtual void proxyCheckFinished(KResult result) = 0;

protected:
    ~MVLProxyCheckerDelegate() = default;
};

K_CLASS_STATICS(VLProxyChecker);

class VLProxyChecker : public KInherits<KObject, VLProxyChecker_statics::typeNameVal> {
public:
    explicit VLProxyChecker(MVLProxyCheckerDelegate* delegate);
    ~VLProxyChecker() override;

    // Starts a check unless one runs or the proxy is null.
    void check(KProxyInfo* proxy);
    // No result of the running check reaches the delegate after this.
    void cancel();
    bool isChecking() const { return m_running; }

    // The host the check reaches through the proxy; null restores the cloud service's host on
    // port 443. For tests.
    static void setCheckTarget(KString* host, int64_t port);

private:
    void finished(KResult result);

    MVLProxyCheckerDelegate* m_delegate;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_cancelled{false};
    KSmartPtr<KSocketConnector> m_connector;
};
