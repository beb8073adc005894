// The RD Gateway's HTTP transport: two HTTPS connections to the gateway, the OUT channel
// (RDG_OUT_DATA, the gateway's packets to us) and the IN channel (RDG_IN_DATA, ours to it, in
// chunks), each authenticated with NTLM or Basic; over them the handshake, the tunnel, the
// tunnel's authorisation and the channel to the server; then the server's bytes travel in data
// packets, with keep-alives while the session is idle and a close at the end.
//
// A gateway that does not run the HTTP transport (it refuses RDG_OUT_DATA as a request it does
// not know) is tried again with its older one, RPC over HTTP (RDPGatewayRPC.cpp): the same two
// authenticated HTTPS connections as RPC_OUT_DATA and RPC_IN_DATA, a virtual connection of RTS
// PDUs over them, and the gateway interface's calls; the server's bytes then come as the answer
// of a receive pipe and go as send calls.
//
// open() runs on the connection thread; the streams are read and written there too. abort()
// may come from any thread.
#pragma once

#include "RDPGatewayLayer.h"
#include "RDPGatewayPDU.h"
#include "RDPGatewayRPCPDU.h"
#include "RDPNtlm.h"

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
    const char* transportName() override { return m_rpc ? "RDG RPC" : "RDG HTTP"; }

    // The lifetime in bytes of the IN channels that RPC over HTTP opens from now on (their
    // content length; by default 1 GiB). A short one lets a test see the channel recycled.
    static void setInChannelLifetime(uint32_t bytes);
    static uint32_t inChannelLifetime();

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
    // m_writeMutex for the close, which may come from the owner's thread while the connection
    // thread writes: that write is waited for, a second at most (a gateway that no longer reads
    // holds it longer), so that the close follows it rather than being left out.
    bool lockForClose(std::unique_lock<std::mutex>* lock);
    // Reads away what the gateway sent on the IN channel and nobody read (the TLS session
    // tickets of its handshake, say): a socket closed with unread bytes ends in a reset, which
    // may take our last bytes, the close among them, before the gateway has read them. Once the
    // channel is open (nothing else reads it), with m_writeMutex held.
    void drainUnreadIn();
    bool keepAliveDue();
    // The next control packet from the OUT channel during the set-up.
    KResult readPacket(rdg::Bytes* packet, double deadline);
    // Feeds OUT-channel body bytes through the seed, the chunked coding and the packet framing.
    KResult takeBody(const uint8_t* data, size_t length);
    KResult handlePacket(const rdg::Bytes& packet);
    bool acceptCertificate(KSSLCertificate* certificate);
    // The gateway's request to reauthenticate the tunnel `context`: a tunnel of its own over new
    // channels, authenticated and authorised like the first, then closed again. While it runs
    // the session's channel waits.
    KResult reauthenticate(uint64_t context);
    void forgetReauthSettings();
    // The kept gateway password, copied under the lock; false once forgotten.
    bool keptGatewayPassword(std::string* password);

    // ---- RPC over HTTP (RDPGatewayRPC.cpp).
    KResult openRPC(const rdpSettings& settings, double deadline);
    // Cuts OUT-channel bytes into PDUs and takes each.
    KResult takeRPCBody(const uint8_t* data, size_t length);
    KResult handleRPC(const rdg::Bytes& pdu);
    // A message the gateway sent in answer to the message call; the call is made again.
    KResult handleTunnelMessage(const rpch::TunnelMessage& message);
    KResult bindRPC(double deadline);
    // A request as it goes on the wire (sealed once the bind is authenticated); empty when
    // sealing fails. Under m_writeMutex.
    rdg::Bytes requestLocked(uint32_t callId, uint16_t opnum, const rdg::Bytes& stub);
    // One call of the gateway interface: its request, then the stub of its whole answer.
    KResult callRPC(uint16_t opnum, const rdg::Bytes& stub, double deadline, rdg::Bytes* answer);
    // A request PDU on the IN channel, within the inbound proxy's window.
    KResult sendRequest(uint32_t callId, uint16_t opnum, const rdg::Bytes& stub, double deadline);
    KResult writeRPCPayload(const uint8_t* data, size_t length);
    void closeRPC();
    // The outbound proxy asks for a successor OUT channel: it is opened and announced, and the
    // predecessor is read to its end before the successor takes over, so that no byte is lost
    // or reordered.
    KResult recycleOut();
    KResult takeSuccessorOut();
    // Before `length` more bytes go on the IN channel: when they would leave less of its
    // lifetime than the recycling needs, a successor IN channel is opened and announced, the
    // gateway's answer awaited (the OUT channel read meanwhile), the predecessor told, and the
    // successor takes over; the gateway hands the server what the predecessor brought first.
    KResult ensureInRoom(size_t length);
    KResult recycleIn();
    // One whole PDU from `connection` alone, before it carries the session.
    KResult readChannelPDU(Connection* connection, rdg::Bytes* pdu, double deadline);
    // Waits up to `timeout` for OUT-channel bytes; bounds the IN channel's writes to `seconds`.
    void waitForOut(double timeout);
    // One such wait before `deadline`; the end of the connection, or the deadline passed, instead.
    KResult waitForOutUntil(double deadline);
    void boundInWrites(double seconds);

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
    // What a reauthentication needs: the session's settings (its gateway credentials among
    // them, wiped at close), and, in the object that reauthenticates, the tunnel it stands for.
    std::unique_ptr<rdpSettings> m_reauthSettings;  // under m_reauthMutex
    uint64_t m_reauthContext = 0;
    bool m_reauthOnly = false;
    // Also guards m_out while a recycled OUT channel is swapped, against abort().
    std::mutex m_reauthMutex;
    RDPGatewayHTTP* m_reauthing = nullptr;  // under m_reauthMutex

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
    // Our close of the channel went out: nothing follows it on the IN channel (m_writeMutex).
    bool m_closeSent = false;
    std::atomic<bool> m_ended{false};
    double m_lastSend = 0;  // under m_writeMutex

    // RPC over HTTP: the mode, set before the channels open; what goes after the OUT channel's
    // authenticated request (CONN/A1); a refusal of the HTTP transport's first request.
    std::atomic<bool> m_rpc{false};
    rdg::Bytes m_outBody;
    bool m_transportRefused = false;
    // The virtual connection and the gateway's calls, used on the connection thread. A close
    // from another thread still sends its last requests: the counters they move are atomic.
    struct RPCState {
        rpch::Uuid connectionCookie{};
        rpch::Uuid outCookie{};
        rpch::Uuid inCookie{};
        rpch::Uuid associationGroup{};
        bool connected = false;  // CONN/C2 has come
        std::atomic<uint32_t> nextCallId{1};
        uint16_t maxTransmit = rpch::kMaxFragment;
        rpch::ContextHandle tunnel{};
        rpch::ContextHandle channel{};
        bool tunnelOpen = false;
        uint32_t pipeCall = 0;     // the receive pipe's call, once set up
        uint32_t messageCall = 0;  // a pending request for the gateway's messages
        // Flow control of the OUT channel (what we took) and of the IN channel (what the
        // inbound proxy has taken, and the window it gives).
        uint32_t outReceived = 0;
        uint32_t outAcknowledged = 0;
        std::atomic<uint64_t> inSent{0};
        uint64_t inAcknowledged = 0;
        uint32_t inWindow = 0;
        // The NTLM context of the bind; once it is set, requests go sealed (under
        // m_writeMutex) and responses are unsealed.
        std::unique_ptr<rdpntlm::Client> auth;
        // A successor OUT channel being set up (under m_reauthMutex), its cookie, whether it
        // is ready, and how many times the OUT channel was recycled.
        std::unique_ptr<Connection> successorOut;
        rpch::Uuid successorCookie{};
        bool successorReady = false;
        uint32_t outRecycles = 0;
        // The IN channel: the bytes it carried (its lifetime is m_inLifetime), a successor
        // being set up (under m_reauthMutex) with its cookie and what it carried, whether the
        // gateway answered for it and with which window, the predecessor kept until the next
        // recycling (the gateway closes it), and how many times the IN channel was recycled.
        std::atomic<uint64_t> inLifetimeSent{0};
        bool inRecycling = false;
        std::unique_ptr<Connection> successorIn;
        rpch::Uuid successorInCookie{};
        uint64_t successorInSent = 0;
        bool successorInAnswered = false;
        uint32_t successorInWindow = 0;
        std::unique_ptr<Connection> retiredIn;
        uint32_t inRecycles = 0;
    };
    RPCState m_rpcState;
    uint32_t m_inLifetime = rpch::kChannelLifetime;
};
