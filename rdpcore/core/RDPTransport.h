// The byte transport of one RDP connection: the connector's open streams, optionally upgraded to
// TLS, framed into TPKT and fast-path PDUs. Reads for the connection sequence wait within a
// deadline; reads for the session loop take only what has arrived. abort() may come from any
// thread and ends every wait.
#pragma once

#include "KSSLStream.h"
#include "core/KInputStream.h"
#include "core/KObject.h"
#include "core/KOutputStream.h"
#include "core/KResult.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class KSSLCertificate;
class KString;

// A complete PDU from the server: TPKT (slow path, the X.224 payload after the TPKT header) or
// fast path (the whole PDU, header included).
struct rdpReceivedPDU {
    bool fastPath = false;
    std::vector<uint8_t> data;
};

class rdpTransport {
public:
    rdpTransport(KInputStream* input, KOutputStream* output);
    ~rdpTransport();
    rdpTransport(const rdpTransport&) = delete;
    rdpTransport& operator=(const rdpTransport&) = delete;

    // The TLS handshake over the current streams. `accept` is asked when the certificate is
    // not trusted by the system; a refusal ends with KResultRDPCertificateRejected.
    template <class Accept>
    KResult startTLS(KString* peerName, Accept accept);

    // Every byte of the buffer, or the stream's failure.
    KResult write(const uint8_t* data, size_t length);
    // One PDU, waiting at most until `deadline` (seconds on the monotonic clock).
    KResult readPDU(rdpReceivedPDU* pdu, double deadline);
    // One PDU when a whole one has arrived: 1 with the PDU, 0 when none is complete yet.
    KResult pollPDU(rdpReceivedPDU* pdu);
    // Unframed bytes before the RDP framing begins (network-level authentication): one message
    // whose length `measure` gives from its first bytes (0 while more are needed, SIZE_MAX when
    // they cannot begin one), at most `limit` bytes, waiting at most until `deadline`.
    KResult readMessage(size_t (*measure)(const uint8_t*, size_t), size_t limit, std::vector<uint8_t>* out,
                        double deadline);

    void abort();
    bool aborted() const { return m_aborted; }
    bool closed() const { return m_closed; }
    int32_t readHandle();
    bool hasBufferedInput();
    bool isTLS() const { return m_tls != nullptr; }
    // The streams run over another protocol (an RD gateway) that keeps input the descriptor
    // does not show: hasBufferedInput asks them even without TLS.
    void setLayered() { m_layered = true; }
    KSmartPtr<KSSLCertificate> peerCertificate();

    static double now();

private:
    KResult startTLSWith(KString* peerName, bool (*accept)(void*, KSSLCertificate*), void* context);
    // Moves what the stream has into the buffer without waiting: 0 with bytes, KResultNoData
    // with none, or the end/failure.
    KResult fill();
    // Waits for input until `deadline`: KResultOK to try again, or why not.
    KResult waitForInput(double deadline);
    // A whole PDU at the start of the buffer: its length, 0 when more bytes are needed, -1 when
    // the framing is malformed.
    int64_t completeLength(bool* fastPath) const;

    KSmartPtr<KInputStream> m_rawInput;
    KSmartPtr<KOutputStream> m_rawOutput;
    KSmartPtr<KInputStream> m_input;
    KSmartPtr<KOutputStream> m_output;
    KSmartPtr<KSSLStream> m_tls;
    std::vector<uint8_t> m_buffer;
    std::atomic<bool> m_aborted{false};
    bool m_closed = false;
    bool m_layered = false;
};

template <class Accept>
KResult rdpTransport::startTLS(KString* peerName, Accept accept) {
    return startTLSWith(
        peerName,
        [](void* context, KSSLCertificate* certificate) { return (*static_cast<Accept*>(context))(certificate); },
        &accept);
}
