// The NetBIOS stage of the sweep: asks every host for its name table (node status, UDP 137), in
// three passes, and gives each answering host its computer name, its unique 0x03 name and its
// adapter's MAC address. An answer counts only from a listed address and with the transaction id
// of a request sent to that address.
#pragma once

#include "KNetBIOSNodeStatus.h"
#include "KNetScannerIPRange.h"
#include "core/KThread.h"
#include "net/KSocket.h"

K_CLASS_STATICS(KNetScannerNetBIOS);

class KNetScannerNetBIOS : public KInherits<KNetScannerIPRange, KNetScannerNetBIOS_statics::typeNameVal> {
public:
    KNetScannerNetBIOS();
    ~KNetScannerNetBIOS() override;

    bool isAvailable() override;
    void start() override;
    // A stopped scanner is not used again: its socket stays closed.
    void stop() override;

    // RFC 1001's first-level encoding: 0x20, 32 letters, 0x00 (34 bytes into `out`).
    static void encodeName(const char* name, uint8_t suffix, uint8_t out[34]);
    // Sends the request for "*" to the address, port 137; the send result.
    KResult queryHost(KSocketAddress* address, uint32_t baseSecond, uint16_t* transactionID);
    // Applies one answer to the host it came from; true when the host was newly answered.
    bool takeAnswer(KNetScannerServer* host, const KNetBIOSNodeStatus& status);

private:
    void scanThread();

    KSmartPtr<KSocket> m_socket;
    KSmartPtr<KThread> m_thread;
};
