// Congestion control of a KUDP sender: the controller keeps a congestion window in bytes, the
// sender never has more in flight than the smaller of it and the peer's window.
#pragma once

#include "core/KObject.h"

#include <cstdint>

K_CLASS_STATICS(MKUDPCC);

class MKUDPCC : public MObject {
    K_INTERFACE(MKUDPCC, MObject)
public:
    virtual void setEncrypted(bool encrypted) = 0;
    virtual void setPeerWindow(int64_t window) = 0;
    virtual void onTimeout() = 0;
    virtual void onAck(int64_t acknowledged, int64_t inFlight, double smoothedRtt, double now) = 0;
    virtual void onLoss(int64_t lost) = 0;
    virtual int64_t cWindow() = 0;
    virtual int64_t ssthresh() = 0;
    virtual void resetAccumulator() = 0;
};

K_CLASS_STATICS(KUDPCC);

// Byte counting: slow start up to the threshold, then one segment per window acknowledged; a
// loss halves the window (quarters it past 20 lost packets), never below four segments.
class KUDPCC : public KInheritsImplements1<KObject, MKUDPCC, KUDPCC_statics::typeNameVal> {
public:
    KUDPCC(int64_t window, uint32_t packetSize);

    void setEncrypted(bool encrypted) override { m_encrypted = encrypted; }
    void setPeerWindow(int64_t window) override { m_threshold = window / 2; }
    void onTimeout() override { m_window = 4 * segment(); }
    void onAck(int64_t acknowledged, int64_t inFlight, double smoothedRtt, double now) override;
    void onLoss(int64_t lost) override;
    int64_t cWindow() override { return m_window; }
    int64_t ssthresh() override { return m_threshold; }
    void resetAccumulator() override { m_accumulator = 0; }

private:
    int64_t segment() const;

    uint32_t m_packetSize;
    int64_t m_accumulator;
    int64_t m_window;
    int64_t m_threshold;
    bool m_encrypted;
};
