// The port stage of the sweep: a TCP connect for every probe service of every host (at most 10
// in progress at a time, each given 5 s), then the service's protocol probe on the connection,
// and a report of the host for every service that proved to be there.
#pragma once

#include "KNetScannerIPRange.h"
#include "core/KThread.h"

K_CLASS_STATICS(KNetScannerPort);

class KNetScannerPort : public KInherits<KNetScannerIPRange, KNetScannerPort_statics::typeNameVal> {
public:
    // Answered-only: probe only hosts that an earlier stage marked as answering.
    explicit KNetScannerPort(bool answeredOnly);
    ~KNetScannerPort() override;

    void start() override;
    // Waits for the scan thread; a stopped stage reports no finish.
    void stop() override;
    void setEarlierStagesDone();

    int32_t connectionLimit() const { return m_limit; }
    double timeout() const { return m_timeout; }
    // The most connects that were in progress at one time in this run.
    int32_t mostConnectsInProgress();

private:
    void scanThread();
    void closeService(KNetScannerService* service, int32_t* inProgress);

    const bool m_answeredOnly;
    bool m_earlierStagesDone = false;
    const int32_t m_limit = 10;
    const double m_timeout = 5.0;
    int32_t m_mostInProgress = 0;
    KSmartPtr<KThread> m_thread;
};
