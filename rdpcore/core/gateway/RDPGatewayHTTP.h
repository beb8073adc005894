// The RD Gateway's HTTP transport: two HTTPS connections to the gateway, the OUT channel
// (RDG_OUT_DATA, the gateway's packets to us) and the IN channel (RDG_IN_DATA, ours to it, in
// chunks), each authenticated with NTLM or Basic; over them the handshake, the tunnel, the
// tunnel's authorisation and the channel to the server; then the server's bytes travel in data
// packets, with keep-alives while the session is idle and a close at the end.
//
// open() runs on the connection thread; the streams are read and written there too. abort()
// may come from any thread.
#pragma once

#include "RDPGatewayLayer.h"
#include "RDPGatewayPDU.h"

#include "core/KData.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

class KSSLCertificate;

K_CLASS_STATICS(RDPGatewayHTTP);

class RDPGatewayHTTP : public KInherits<RDPGatewayLayer, RDPGatewayHTTP_statics::typeNameVal> {
public:
    RDPGatewayHTTP();
    ~RDPGatewayHTTP() override;

    KResult open(const rdpSettings& settings, MRDPOps* ops, double deadline) override;
    KSmartPtr<KInputStream> inputStream() override;
    KSmartPtr<KOutputStream> outputStream() override;
    void close() override;
    void abort() override;
    std::string errorText() override;
    const char* transportName() override { return "RDG HTTP"; }

    // ---- For the two streams.
    // Moves what the OUT channel has into the payload buffer without waiting: KResultOK, or the
    // end or failure of the channel.
    KResult pump();
    // Waits until payload bytes are there or `timeout` passes (0: only asks).
    KResult waitForPayload(double timeout);
    KResult readPayload(void* buffer, uint64_t capacity, uint64_t* length);
    KResult writePayload(const uint8_t* data, size_t length);
    KSmartPtr<MRunLoopSource> runLoopSource();
    bool aborted() const { return m_aborted; }

    struct Connection;

private:
    KResult fail(KResult code, const std::string& text);
    KResult connectChannel(Connection* connection, const char* method, double deadline);
    KResult authenticate(Connection* connection, const char* method, const rdg::ResponseHead& challenge,
                         double deadline);
    std::string requestHead(const char* method, const std::string& authorization, bool body) const;
    KResult sendPacket(const rdg::Bytes& packet);
    KResult sendPacketLocked(const rdg::Bytes& packet);  // with m_writeMutex held
    bool keepAliveDue();
    // The next control packet from the OUT channel during the set-up.
    KResult readPacket(rdg::Bytes* packet, double deadline);
    // Feeds OUT-channel body bytes through the seed, the chunked coding and the packet framing.
    KResult takeBody(const uint8_t* data, size_t length);
    KResult handlePacket(const rdg::Bytes& packet);
    bool acceptCertificate(KSSLCertificate* certificate);

    std::unique_ptr<Connection> m_out;
    std::unique_ptr<Connection> m_in;
    std::atomic<bool> m_aborted{false};
    std::mutex m_writeMutex;

    std::string m_gatewayHost;
    uint16_t m_gatewayPort = 443;
    std::string m_user;
    std::string m_domain;
    std::string m_password;
    std::string m_connectionId;
    bool m_ignoreCertificate = false;
    MRDPOps* m_ops = nullptr;
    KSmartPtr<KData> m_acceptedCertificate;
    std::string m_scheme;  // "NTLM" or "Basic", chosen on the OUT channel

    std::string m_error;
    // The OUT channel's body: the seed bytes still to skip, the chunked decoder when the body
    // is chunked, the packet being assembled, the control packets of the set-up and the
    // server's bytes.
    size_t m_seedLeft = 0;
    bool m_chunked = false;
    rdg::ChunkedDecoder m_decoder;
    rdg::Bytes m_packetBuffer;
    std::vector<rdg::Bytes> m_controlPackets;
    rdg::Bytes m_payload;
    size_t m_payloadStart = 0;
    std::atomic<bool> m_channelOpen{false};
    std::atomic<bool> m_ended{false};
    double m_lastSend = 0;  // under m_writeMutex
};
