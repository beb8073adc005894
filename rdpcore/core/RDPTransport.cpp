#include "RDPTransport.h"

#include "KOpenSSLStream.h"
#include "KSSLCertificate.h"
#include "core/KInputStream.h"
#include "core/KOutputStream.h"
#include "core/KString.h"
#include "core/MRunLoopSourceNative.h"
#include "streams/KByteReader.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace {
// The largest PDU either framing can announce (TPKT: 16 bits; fast path: 15 bits).
constexpr size_t kReadChunk = 16384;
}  // namespace

rdpTransport::rdpTransport(KInputStream* input, KOutputStream* output)
    : m_rawInput(input), m_rawOutput(output), m_input(input), m_output(output) {}

rdpTransport::~rdpTransport() = default;

double rdpTransport::now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

KResult rdpTransport::startTLSWith(KString* peerName, bool (*accept)(void*, KSSLCertificate*), void* context) {
    KSmartPtr<KOpenSSLStream> tls = kNew<KOpenSSLStream>();
    if (tls->initialize(m_rawInput, m_rawOutput, peerName, 0) != KResultOK)
        return KResultRDPTLSFailed;
    m_tls = tls;
    KResult result = tls->handshake();
    if (m_aborted)
        return KResultCancelled;
    if (result != KResultOK) {
        if (tls->trustResult() != KSSLTrustUntrusted)
            return KResultRDPTLSFailed;
        KSmartPtr<KSSLCertificate> certificate = tls->peerCertificate();
        if (!certificate || !accept(context, certificate))
            return KResultRDPCertificateRejected;
        if (tls->acceptPeerCertificate() != KResultOK)
            return KResultRDPTLSFailed;
    }
    m_input = tls->sslInput();
    m_output = tls->sslOutput();
    if (!m_input || !m_output)
        return KResultRDPTLSFailed;
    if (m_aborted)
        abort();
    return KResultOK;
}

KSmartPtr<KSSLCertificate> rdpTransport::peerCertificate() { return m_tls ? m_tls->peerCertificate() : nullptr; }

KResult rdpTransport::write(const uint8_t* data, size_t length) {
    if (m_aborted)
        return KResultCancelled;
    if (m_closed)
        return KResultEndOfStream;
    const KResult result = m_output->write(data, length);
    if (result != KResultOK)
        m_closed = true;
    return result;
}

KResult rdpTransport::fill() {
    uint8_t chunk[kReadChunk];
    uint64_t count = 0;
    const KResult result = m_input->read(chunk, sizeof chunk, &count);
    if (result == KResultOK) {
        m_buffer.insert(m_buffer.end(), chunk, chunk + count);
        return KResultOK;
    }
    if (result != KResultNoData)
        m_closed = true;
    return result;
}

int64_t rdpTransport::completeLength(bool* fastPath) const {
    if (m_buffer.size() < 2)
        return 0;
    const KByteReader header(m_buffer.data(), m_buffer.size());
    const uint8_t first = header.u8At(0);
    if (first == 0x03) {
        *fastPath = false;
        if (m_buffer.size() < 4)
            return 0;
        const size_t length = header.u16beAt(2);
        if (length < 4)
            return -1;
        return m_buffer.size() >= length ? int64_t(length) : 0;
    }
    if ((first & 0x03) != 0)
        return -1;
    *fastPath = true;
    // One byte, or two big-endian ones whose top bit marks the long form.
    size_t length = header.u8At(1);
    if (length & 0x80) {
        if (m_buffer.size() < 3)
            return 0;
        length = header.u16beAt(1) & 0x7FFF;
    }
    if (length < 2)
        return -1;
    return m_buffer.size() >= length ? int64_t(length) : 0;
}

KResult rdpTransport::pollPDU(rdpReceivedPDU* pdu) {
    for (;;) {
        if (m_aborted)
            return KResultCancelled;
        bool fastPath = false;
        const int64_t length = completeLength(&fastPath);
        if (length < 0)
            return KResultRDPProtocolError;
        if (length > 0) {
            pdu->fastPath = fastPath;
            const size_t skip = fastPath ? 0 : 4;
            pdu->data.assign(m_buffer.begin() + long(skip), m_buffer.begin() + long(length));
            m_buffer.erase(m_buffer.begin(), m_buffer.begin() + long(length));
            return 1;
        }
        if (m_closed)
            return KResultEndOfStream;
        const KResult result = fill();
        if (result == KResultNoData)
            return 0;
        if (result != KResultOK)
            return result;
    }
}

KResult rdpTransport::waitForInput(double deadline) {
    const double left = deadline - now();
    if (left <= 0)
        return KResultTimeout;
    const KResult waited = m_input->waitForData(std::min(left, 0.25));
    if (m_aborted)
        return KResultCancelled;
    if (waited != KResultOK && waited != KResultNoData && waited != KResultTimeout) {
        m_closed = true;
        if (waited != KResultEndOfStream)
            return waited;
    }
    return KResultOK;
}

KResult rdpTransport::readPDU(rdpReceivedPDU* pdu, double deadline) {
    for (;;) {
        const KResult polled = pollPDU(pdu);
        if (polled != 0)
            return polled < 0 ? polled : KResultOK;
        if (const KResult waited = waitForInput(deadline); waited != KResultOK)
            return waited;
    }
}

KResult rdpTransport::readMessage(size_t (*measure)(const uint8_t*, size_t), size_t limit, std::vector<uint8_t>* out,
                                  double deadline) {
    for (;;) {
        if (m_aborted)
            return KResultCancelled;
        const size_t length = m_buffer.empty() ? 0 : measure(m_buffer.data(), m_buffer.size());
        if (length == SIZE_MAX || length > limit)
            return KResultRDPProtocolError;
        if (length > 0 && m_buffer.size() >= length) {
            out->assign(m_buffer.begin(), m_buffer.begin() + long(length));
            m_buffer.erase(m_buffer.begin(), m_buffer.begin() + long(length));
            return KResultOK;
        }
        if (m_closed)
            return KResultEndOfStream;
        const KResult result = fill();
        if (result == KResultOK)
            continue;
        if (result != KResultNoData)
            return result;
        if (const KResult waited = waitForInput(deadline); waited != KResultOK)
            return waited;
    }
}

void rdpTransport::abort() {
    m_aborted = true;
    if (m_input)
        m_input->cancel();
    if (m_output)
        m_output->cancel();
    if (m_rawInput)
        m_rawInput->cancel();
    if (m_rawOutput)
        m_rawOutput->cancel();
}

int32_t rdpTransport::readHandle() {
    if (!m_rawInput)
        return -1;
    KSmartPtr<MRunLoopSource> source = m_rawInput->runLoopSource();
    MRunLoopSourceNative* native = kQueryClass<MRunLoopSourceNative>(source);
    return native ? native->nativeHandle() : -1;
}

bool rdpTransport::hasBufferedInput() {
    bool fastPath = false;
    if (completeLength(&fastPath) != 0)
        return true;
    return (m_tls || m_layered) && m_input && m_input->waitForData(0) == KResultOK;
}
