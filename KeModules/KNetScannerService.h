// One service of a found host and, at the same time, the state of its probe. The port stage opens
// the TCP connection, sets stateConnected and then calls probeStep again and again from its own
// thread; each step works without blocking and finally sets the verdict (stateDone, valid or not).
// A service has no lock: its probe fields are written only by the thread that drives the probe.
#pragma once

#include "core/KDictionary.h"
#include "core/KMutableData.h"
#include "core/KObject.h"
#include "core/KString.h"
#include "net/KSocket.h"

#include <cstdint>

// Service kinds (the proto field).
enum : int32_t {
    protoRFB = 0,
    protoSSH = 1,
    protoRDP = 2,
    protoARD = 3,
    protoAMT = 4,
    protoVUNEAgent = 5,
    protoVUNE = 6,
    protoVUNEUDP = 7,
};

K_CLASS_STATICS(KNetScannerService);

class KNetScannerService : public KInherits<KObject, KNetScannerService_statics::typeNameVal> {
public:
    // Probe states; idle, connecting and closed belong to the port stage, the others to the probe.
    enum : int32_t {
        stateIdle = 0,
        stateConnecting = 1,
        stateConnected = 2,
        stateSending = 3,
        stateReading = 4,
        stateDone = 5,
        stateClosed = 6,
    };

    KNetScannerService();
    ~KNetScannerService() override;

    // A new service of the kind's class (RFB, SSH, AMT, ARD; the base for the others), idle; only
    // the RFB kind keeps the two version numbers.
    static KSmartPtr<KNetScannerService> serviceWithType(int32_t proto, uint64_t port, bool valid, uint32_t major,
                                                         uint32_t minor);

    KSmartPtr<KString> description() override;

    // Bytes of answer the read-and-check step waits for.
    virtual int32_t replyLength();
    // Whether the whole reply is the expected answer.
    virtual bool checkReply();
    // One non-blocking step of the probe with the time-out counted from the last progress; true
    // when the step did work (bytes moved, an error, a verdict). The verdict is state and valid.
    virtual bool probeStep(double timeout);

    KSmartPtr<KSocket> socket;
    int32_t state = stateIdle;
    int32_t proto = protoRFB;
    uint64_t port = 0;
    KSmartPtr<KMutableData> reply;
    double lastActivity = 0;
    bool valid = false;
    KSmartPtr<KString> serviceName;
    KSmartPtr<KString> domain;
    KSmartPtr<KString> serviceType;
    KSmartPtr<KDictionary> txtRecord;

protected:
    // The socket's peer endpoint as text, for log lines; null without a socket.
    KSmartPtr<KObject> peerForLog();
};
