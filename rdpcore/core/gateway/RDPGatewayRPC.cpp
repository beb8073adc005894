// RPC over HTTP, the RD Gateway's older transport: the virtual connection over the two HTTPS
// channels, the bind to the gateway interface, and its calls (tunnel, authorisation, messages,
// channel, receive pipe, sends, closes).
#include "RDPGatewayHTTP.h"

#include "RDPTransport.h"
#include "rdpInstance.h"
#include "rdpSettings.h"

#include "core/KLog.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Sets up and runs the RD Gateway's RPC transport over an OUT channel that brings PDUs and an IN
// channel that takes requests. openRPC connects both, binds with NTLM, then creates and authorises
// a tunnel, opens a channel in it and starts the receive pipe. Incoming bytes pass from
// takeRPCBody to handleRPC, which sorts each PDU by type and call id into flow control, set-up
// answers, session payload or gateway messages. Requests are sealed in requestLocked under
// m_writeMutex, and sendRequest first waits for room in the window that handleRPC updates. The
// state shared by these steps lives in m_rpcState, and call ids tie each answer to its request.
const char kModule[] = "RDPGateway";
// The largest answer of a set-up call we assemble.
constexpr size_t kMaxAnswer = 0x100000;
// How long a send waits for the inbound proxy to open its window again.
constexpr double kWindowWait = 30.0;

// Deadlines in this code are absolute points on this clock, as in now() + kWindowWait.
double now() { return rdpTransport::now(); }

}  // namespace

// Collects the OUT channel's bytes and hands on each PDU once it is whole. A PDU may be split over
// several calls, so what is left over stays in m_packetBuffer. With PDUs of 100 and 60 bytes
// followed by 30 bytes of a third, both are handled, 160 bytes are erased and 30 remain for the
// next call.
KResult RDPGatewayHTTP::takeRPCBody(const uint8_t* data, size_t length) {
    m_packetBuffer.insert(m_packetBuffer.end(), data, data + length);
    size_t at = 0;
    KResult result = KResultOK;
    for (;;) {
        const size_t pdu = rpch::pduLength(m_packetBuffer.data() + at, m_packetBuffer.size() - at);
        if (pdu == SIZE_MAX) {
            result = KResultRDPProtocolError;
            break;
        }
        if (pdu == 0 || m_packetBuffer.size() - at < pdu)
            break;
        const rdg::Bytes whole(m_packetBuffer.begin() + long(at), m_packetBuffer.begin() + long(at + pdu));
        // Moved on before the PDU is handled, so that one whose handling fails is erased as well
        // and is not handled again.
        at += pdu;
        if ((result = handleRPC(whole)) != KResultOK)
            break;
    }
    // Erased once after the loop, also when it ended with an error. A length that cannot begin a
    // PDU does not advance the position, so those bytes stay at the front.
    m_packetBuffer.erase(m_packetBuffer.begin(), m_packetBuffer.begin() + long(at));
    return result;
}

// Takes one whole PDU. RTS packets steer the virtual connection and return before the byte count
// below, which therefore covers only the other types. Responses and faults are then matched by
// call id: the receive pipe first, the pending message request next, and last either a send's
// answer or a set-up answer, depending on m_channelOpen.
KResult RDPGatewayHTTP::handleRPC(const rdg::Bytes& pdu) {
    RPCState& rpc = m_rpcState;
    rpch::Header head;
    if (!rpch::parseHeader(pdu.data(), pdu.size(), &head))
        return KResultRDPProtocolError;
    if (head.type == rpch::kTypeRTS) {
        rpch::RTS rts;
        if (!rpch::parseRTS(pdu.data(), pdu.size(), &rts))
            return KResultRDPProtocolError;
        if (rts.hasAck) {
            // The inbound proxy took our bytes up to here and has this much room; what it says
            // of an IN channel that was recycled no longer counts.
            if (rts.ackCookie != rpc.inCookie)
                return KResultOK;
            // The maximum keeps the count from going back. If it fell, sendRequest would count
            // bytes already taken as still outstanding and wait for room it has.
            rpc.inAcknowledged = std::max<uint64_t>(rpc.inAcknowledged, rts.bytesReceived);
            rpc.inWindow = rts.availableWindow;
            return KResultOK;
        }
        if (rts.flags & rpch::kRTSPing)
            return KResultOK;
        // Followed only after the set-up. Before that, such a packet goes to m_controlPackets like
        // other RTS packets, and openRPC refuses it because its flags are not kRTSNone.
        if (rpc.connected && (rts.flags & rpch::kRTSRecycleChannel))
            return recycleOut();
        if (rpc.successorReady && (rts.flags & rpch::kRTSEndOfFile))
            return takeSuccessorOut();
        // Matches one exact answer: an IN recycling under way that has not been answered yet, no
        // flags at all, and a destination of the client without an ANCE command. The first match
        // sets successorInAnswered, so a second such packet is not taken for it.
        if (rpc.inRecycling && !rpc.successorInAnswered && rts.flags == rpch::kRTSNone && rts.hasDestination &&
            rts.destination == rpch::kDestinationClient && !rts.hasANCE) {
            // The gateway has the successor IN channel (with a new inbound proxy's window).
            rpc.successorInAnswered = true;
            // Without a window in the packet the successor starts at 0, which allows no bytes
            // until a window is given.
            rpc.successorInWindow = rts.hasReceiveWindow ? rts.receiveWindow : 0;
            return KResultOK;
        }
        // During the set-up the remaining RTS packets are CONN steps, which openRPC checks in
        // order.
        if (!rpc.connected) {
            m_controlPackets.push_back(pdu);
            return KResultOK;
        }
        logMessage(kModule, this, kLogDebug, "RD gateway %s: RTS PDU (flags 0x%X) ignored", m_gatewayHost.c_str(),
                   unsigned(rts.flags));
        return KResultOK;
    }

    // What the OUT channel has brought, acknowledged once half our window is used.
    rpc.outReceived += uint32_t(pdu.size());
    // The acknowledgement goes out before the PDU is looked at, so even an answer that is then
    // refused has been counted. Waiting for more than half the window avoids a packet for each PDU
    // while still giving the gateway new room before it runs out.
    if (rpc.outReceived - rpc.outAcknowledged > rpch::kReceiveWindow / 2) {
        rpc.outAcknowledged = rpc.outReceived;
        sendPacket(rpch::flowControlAck(rpc.outReceived, rpch::kReceiveWindow, rpc.outCookie));
    }

    if (head.type == rpch::kTypeResponse || head.type == rpch::kTypeFault) {
        // Once the bind is authenticated, every answer comes sealed and signed.
        rdg::Bytes plain;
        // rpc.auth is empty until bindRPC has finished, so answers before that are taken as they
        // come. Afterwards a failed check ends the session, since neither the call id nor the stub
        // can be relied on.
        if (rpc.auth) {
            if (!rpch::unsealResponse(pdu.data(), pdu.size(), &rpc.auth->sealing(), &plain)) {
                m_ended = true;
                m_channelOpen = false;
                return fail(KResultRDPGatewayConnectFailed, "The RD gateway's answer failed its signature check.");
            }
        } else {
            plain = pdu;
        }
        rpch::Response response;
        if (!rpch::parseResponse(plain.data(), plain.size(), &response))
            return KResultRDPProtocolError;
        // 0 means that no pipe is open, hence the test before the ids are compared. The pipe's
        // call is answered in many fragments: those without kFlagLast carry session bytes, while
        // the last one, or a fault, carries the final status and none of its stub goes into
        // m_payload.
        if (rpc.pipeCall != 0 && response.callId == rpc.pipeCall) {
            if (response.fault || (response.flags & rpch::kFlagLast)) {
                uint32_t status = response.status;
                if (!response.fault)
                    rpch::parseStatus(response.stub, response.stubLength, &status);
                logMessage(kModule, this, kLogDebug, "RD gateway %s: the gateway ends the channel (%s)",
                           m_gatewayHost.c_str(), rdg::hex32(status).c_str());
                rpc.pipeCall = 0;
                m_channelOpen = false;
                m_ended = true;
                return KResultOK;
            }
            m_payload.insert(m_payload.end(), response.stub, response.stub + response.stubLength);
            return KResultOK;
        }
        // Must come before the m_channelOpen case, which would take a message for the answer of a
        // send. The lock's scope ends before handleTunnelMessage is called, because that takes the
        // same non-recursive mutex to ask for the next message.
        if (rpc.messageCall != 0 && response.callId == rpc.messageCall) {
            // The gateway has a message for the user (or gives up the request at the end). A
            // close from the owner's thread reads the pending call under the write lock.
            {
                std::lock_guard<std::mutex> lock(m_writeMutex);
                rpc.messageCall = 0;
            }
            uint32_t status = response.status;
            if (!response.fault)
                rpch::parseStatus(response.stub, response.stubLength, &status);
            rpch::TunnelMessage message;
            if (response.fault || status != 0 ||
                !rpch::parseTunnelMessage(response.stub, response.stubLength, &message)) {
                logMessage(kModule, this, kLogDebug, "RD gateway %s: the gateway answers the message request (%s)",
                           m_gatewayHost.c_str(), rdg::hex32(status).c_str());
                return KResultOK;
            }
            return handleTunnelMessage(message);
        }
        // Sends are not waited for one by one, so a refusal shows up only here. It closes the
        // channel but returns KResultOK, and writeRPCPayload sees the closed channel before its
        // next piece.
        if (m_channelOpen) {
            // The answer of a send.
            uint32_t status = response.status;
            if (!response.fault)
                rpch::parseStatus(response.stub, response.stubLength, &status);
            if (response.fault || status != 0) {
                logMessage(kModule, this, kLogInfo, "RD gateway %s: a send to the server failed (%s)",
                           m_gatewayHost.c_str(), rdg::hex32(status).c_str());
                m_channelOpen = false;
                m_ended = true;
            }
            return KResultOK;
        }
        // An answer for callRPC during the set-up. It is queued unsealed, so callRPC can parse it
        // without the keys.
        m_controlPackets.push_back(std::move(plain));
        return KResultOK;
    }
    // Other types, such as the bind acknowledgement that bindRPC waits for, are queued as they
    // came.
    m_controlPackets.push_back(pdu);
    return KResultOK;
}

// Acts on one message from the gateway and then leaves a new request pending, since each request
// brings a single message. handleRPC has set messageCall to 0 before this runs.
KResult RDPGatewayHTTP::handleTunnelMessage(const rpch::TunnelMessage& message) {
    RPCState& rpc = m_rpcState;
    if (message.type == rpch::kMessageReauth) {
        // A failed reauthentication leaves the channel to the gateway, which ends it; its error
        // is not the session's.
        if (reauthenticate(message.reauthContext) != KResultOK)
            logMessage(kModule, this, kLogInfo, "RD gateway %s: reauthentication failed: %s", m_gatewayHost.c_str(),
                       m_error.c_str());
        m_error.clear();
    } else if (message.type == rpch::kMessageConsent) {
        // Without m_ops nobody can be asked, and that counts as a refusal. A service message below
        // is simply dropped in that case.
        if (!(m_ops && m_ops->gatewayMessage(MRDPOps::gatewayConsentMessage, message.text))) {
            // Without the user's consent the session ends.
            m_channelOpen = false;
            m_ended = true;
            return fail(KResultRDPGatewayConnectFailed, "The RD gateway's terms of use were not accepted.");
        }
    } else {
        logMessage(kModule, this, kLogDebug, "RD gateway %s: service message of %zu bytes", m_gatewayHost.c_str(),
                   message.text.size());
        if (m_ops)
            m_ops->gatewayMessage(MRDPOps::gatewayServiceMessage, message.text);
    }
    // The next message is asked for at once.
    if (m_aborted || m_ended)
        return KResultOK;
    // The id is chosen and the request sealed and sent under one lock, so closeRPC, which sends
    // its cancel under the same lock, sees either no pending request or one that has been sent.
    std::lock_guard<std::mutex> lock(m_writeMutex);
    rpc.messageCall = rpc.nextCallId++;
    const rdg::Bytes pdu = requestLocked(rpc.messageCall, rpch::kOpMakeTunnelCall,
                                         rpch::makeTunnelCallStub(rpc.tunnel, rpch::kTunnelCallAsyncMessageRequest));
    if (pdu.empty())
        return KResultRDPProtocolError;
    // Counted like the bytes of sendRequest, whose window sum would otherwise come out too small.
    rpc.inSent += pdu.size();
    return sendPacketLocked(pdu);
}

// The caller holds m_writeMutex from here until the result is sent. Sealing advances the key
// stream, so a PDU built but sent out of turn could not be opened by the gateway. Before the bind
// is authenticated the request is built without sealing. Callers check for an empty result as a
// failure to build.
rdg::Bytes RDPGatewayHTTP::requestLocked(uint32_t callId, uint16_t opnum, const rdg::Bytes& stub) {
    RPCState& rpc = m_rpcState;
    return rpch::request(callId, opnum, stub, rpc.auth ? &rpc.auth->sealing() : nullptr);
}

// Sends one request as a single fragment and does not wait for its answer. A stub that does not
// fit rpc.maxTransmit is refused rather than split. The mutex is not held while waiting for the
// window, so a close from another thread can get in.
KResult RDPGatewayHTTP::sendRequest(uint32_t callId, uint16_t opnum, const rdg::Bytes& stub, double deadline) {
    RPCState& rpc = m_rpcState;
    // The request's length; the sealed one is built when it goes, so that the order of the
    // sealing keys' stream is the order on the wire.
    size_t length = 24 + stub.size();
    // The stub is padded to a multiple of 16 before the trailer and the verifier: 20 bytes get 12
    // more, 32 get none. The outer remainder turns a padding of 16 into 0.
    if (rpc.auth)
        length += (16 - stub.size() % 16) % 16 + rpch::kSecTrailerLength + rpch::kVerifierLength;
    if (length > rpc.maxTransmit)
        return KResultRDPProtocolError;
    if (const KResult room = ensureInRoom(length); room != KResultOK)
        return room;
    // Within the window the inbound proxy gives; its acknowledgements come on the OUT channel.
    while (rpc.inSent + length - rpc.inAcknowledged > rpc.inWindow) {
        if (m_aborted)
            return KResultCancelled;
        if (const KResult pumped = pump(); pumped != KResultOK)
            return pumped;
        if (rpc.inSent + length - rpc.inAcknowledged <= rpc.inWindow)
            break;
        if (const KResult waited = waitForOutUntil(deadline); waited != KResultOK)
            return waited;
    }
    std::lock_guard<std::mutex> lock(m_writeMutex);
    const rdg::Bytes pdu = requestLocked(callId, opnum, stub);
    if (pdu.empty())
        return KResultRDPProtocolError;
    rpc.inSent += pdu.size();
    return sendPacketLocked(pdu);
}

// Makes one set-up call and gathers its answer from the stubs of its fragments until kFlagLast.
// Only one such call may be open at a time, as an answer with another id is an error here. Answers
// to the message request do not disturb it, because handleRPC takes them out first. A cancellation
// keeps its own result, and other failures become KResultRDPGatewayConnectFailed.
KResult RDPGatewayHTTP::callRPC(uint16_t opnum, const rdg::Bytes& stub, double deadline, rdg::Bytes* answer) {
    RPCState& rpc = m_rpcState;
    const uint32_t callId = rpc.nextCallId++;
    if (const KResult sent = sendRequest(callId, opnum, stub, deadline); sent != KResultOK)
        return fail(sent == KResultCancelled ? sent : KResultRDPGatewayConnectFailed,
                    "The connection to the RD gateway broke.");
    answer->clear();
    for (;;) {
        rdg::Bytes pdu;
        const KResult read = readPacket(&pdu, deadline);
        if (read != KResultOK)
            return fail(read == KResultCancelled ? read : KResultRDPGatewayConnectFailed,
                        read == KResultTimeout ? "The RD gateway did not answer in time."
                                               : "The RD gateway ended the connection during the set-up.");
        rpch::Response response;
        if (!rpch::parseResponse(pdu.data(), pdu.size(), &response) || response.callId != callId)
            return fail(KResultRDPGatewayConnectFailed, "The RD gateway sent an unexpected packet.");
        // A gateway that did not take the bind's authentication refuses the first call.
        if (response.fault && response.status == rpch::kStatusAccessDenied)
            return fail(KResultRDPGatewayConnectFailed, "The RD gateway did not accept the gateway credentials.");
        if (response.fault)
            return fail(KResultRDPGatewayConnectFailed,
                        "The RD gateway refused a call (fault " + rdg::hex32(response.status) + ").");
        // Checked before the fragment is added, so the answer never grows beyond kMaxAnswer (1
        // MiB), however many fragments the gateway sends.
        if (answer->size() + response.stubLength > kMaxAnswer)
            return fail(KResultRDPGatewayConnectFailed, "The RD gateway's answer is too long.");
        answer->insert(answer->end(), response.stub, response.stub + response.stubLength);
        if (response.flags & rpch::kFlagLast)
            return KResultOK;
    }
}

// Authenticates the connection in three legs. The NTLM client stays local until the last one is
// sent: storing it in rpc.auth makes handleRPC expect sealed answers and requestLocked seal
// requests, which must not start earlier.
KResult RDPGatewayHTTP::bindRPC(double deadline) {
    RPCState& rpc = m_rpcState;
    // The bind to the gateway interface with NTLM's NEGOTIATE, the bind acknowledgement with
    // its CHALLENGE, and the third leg with the AUTHENTICATE message, which has no answer.
    auto ntlm = std::make_unique<rdpntlm::Client>(m_user, m_domain, m_password);
    rdg::Bytes token;
    if (!ntlm->negotiate(&token))
        return fail(KResultRDPGatewayConnectFailed, "NTLM with the RD gateway failed: " + ntlm->error + ".");
    const uint32_t bindCall = rpc.nextCallId++;
    KResult result = sendPacket(rpch::bind(bindCall, token));
    if (result != KResultOK)
        return fail(result, "The connection to the RD gateway broke.");
    rdg::Bytes pdu;
    const KResult read = readPacket(&pdu, deadline);
    if (read != KResultOK)
        return fail(read == KResultCancelled ? read : KResultRDPGatewayConnectFailed,
                    read == KResultTimeout ? "The RD gateway did not answer in time."
                                           : "The RD gateway ended the connection during the set-up.");
    uint16_t maxTransmit = 0;
    uint16_t maxReceive = 0;
    uint16_t reason = 0;
    rdg::Bytes challenge;
    if (!rpch::parseBindAck(pdu.data(), pdu.size(), &maxTransmit, &maxReceive, &reason, &challenge))
        return fail(KResultRDPGatewayConnectFailed,
                    "The RD gateway refused the gateway interface (reason " + std::to_string(reason) + ").");
    // We send what the gateway receives, and never more than we offered.
    rpc.maxTransmit = std::min<uint16_t>(maxReceive, rpch::kMaxFragment);
    // writeRPCPayload subtracts 64 bytes of headers and kAuthOverhead from this size. At the
    // minimum of 512 that leaves 448 bytes less the overhead, so the unsigned subtraction does not
    // wrap.
    if (rpc.maxTransmit < 512)
        return fail(KResultRDPGatewayConnectFailed, "The RD gateway's fragments are too small.");
    if (challenge.empty())
        return fail(KResultRDPGatewayConnectFailed, "The RD gateway did not send an NTLM challenge.");
    if (!ntlm->authenticate(challenge.data(), challenge.size(), &token))
        return fail(KResultRDPGatewayConnectFailed, "NTLM with the RD gateway failed: " + ntlm->error + ".");
    // Both are required, since from here on each request is sealed and signed with the keys of
    // this exchange.
    if (!(ntlm->negotiatedFlags() & rdpntlm::kNegotiateSeal) || !(ntlm->negotiatedFlags() & rdpntlm::kNegotiateSign))
        return fail(KResultRDPGatewayConnectFailed, "The RD gateway does not seal its calls.");
    // The third leg carries the call id of the bind it completes.
    result = sendPacket(rpch::auth3(bindCall, token));
    // Wiped before the result is looked at, so the token is cleared after a failed send too.
    rdpntlm::wipe(&token);
    if (result != KResultOK)
        return fail(result, "The connection to the RD gateway broke.");
    // requestLocked reads rpc.auth under this mutex, possibly for a close from another thread.
    std::lock_guard<std::mutex> lock(m_writeMutex);
    rpc.auth = std::move(ntlm);
    return KResultOK;
}

// Runs the whole set-up in its fixed order, as each step needs what the one before it returned:
// the window, the sealing keys, the tunnel handle, the channel handle. The caller's single
// deadline covers all steps. An error returns at once and leaves m_channelOpen unset by this
// method.
KResult RDPGatewayHTTP::openRPC(const rdpSettings& settings, double deadline) {
    RPCState& rpc = m_rpcState;
    m_rpc = true;
    m_scheme.clear();
    rpc.connectionCookie = rpch::newUuid();
    rpc.outCookie = rpch::newUuid();
    rpc.inCookie = rpch::newUuid();
    rpc.associationGroup = rpch::newUuid();
    logMessage(kModule, this, kLogDebug, "RD gateway %s port %u: RPC over HTTP to %s port %u", m_gatewayHost.c_str(),
               unsigned(m_gatewayPort), settings.serverHostname.c_str(), unsigned(settings.serverPort));

    // The OUT channel's request carries CONN/A1; the IN channel begins with CONN/B1.
    m_outBody = rpch::connA1(rpc.connectionCookie, rpc.outCookie, rpch::kReceiveWindow);
    KResult result = connectChannel(m_out.get(), "RPC_OUT_DATA", deadline);
    if (result == KResultOK)
        result = connectChannel(m_in.get(), "RPC_IN_DATA", deadline);
    if (result != KResultOK)
        return result;
    if ((result = sendPacket(rpch::connB1(rpc.connectionCookie, rpc.inCookie, rpc.associationGroup, m_inLifetime))) !=
        KResultOK)
        return fail(result, "The connection to the RD gateway broke.");

    // CONN/A3, then CONN/C2 with the inbound proxy's window.
    for (int step = 0; step < 2; ++step) {
        rdg::Bytes pdu;
        const KResult read = readPacket(&pdu, deadline);
        if (read != KResultOK)
            return fail(read == KResultCancelled ? read : KResultRDPGatewayConnectFailed,
                        read == KResultTimeout ? "The RD gateway did not answer in time."
                                               : "The RD gateway ended the connection during the set-up.");
        rpch::RTS rts;
        // The two answers are told apart by their place and their exact commands: one command with
        // a connection timeout first, then three with a version and a receive window. Anything
        // else, including the right packets in the wrong order, ends the set-up.
        const bool expected = rpch::parseRTS(pdu.data(), pdu.size(), &rts) && rts.flags == rpch::kRTSNone &&
                              (step == 0 ? rts.commandCount == 1 && rts.hasConnectionTimeout
                                         : rts.commandCount == 3 && rts.hasVersion && rts.hasReceiveWindow);
        if (!expected)
            return fail(KResultRDPGatewayConnectFailed, "The RD gateway sent an unexpected packet.");
        if (step == 1)
            rpc.inWindow = rts.receiveWindow;
    }
    // From here handleRPC follows requests to recycle the OUT channel and no longer queues RTS
    // packets. Set any earlier, CONN/A3 and CONN/C2 would be ignored and the loop above would run
    // into its deadline.
    rpc.connected = true;

    if ((result = bindRPC(deadline)) != KResultOK)
        return result;

    rdg::Bytes answer;
    if ((result = callRPC(rpch::kOpCreateTunnel, rpch::createTunnelStub(m_reauthContext), deadline, &answer)) !=
        KResultOK)
        return result;
    rpch::CreateTunnelResult tunnel;
    if (!rpch::parseCreateTunnel(answer.data(), answer.size(), &tunnel))
        return fail(KResultRDPGatewayConnectFailed, "The RD gateway's tunnel answer is malformed.");
    if (tunnel.status != 0)
        return fail(KResultRDPGatewayConnectFailed,
                    "The RD gateway refused the tunnel (error " + rdg::hex32(tunnel.status) + ").");
    rpc.tunnel = tunnel.tunnel;
    rpc.tunnelOpen = true;

    if ((result = callRPC(rpch::kOpAuthorizeTunnel, rpch::authorizeTunnelStub(rpc.tunnel, rdg::localHostName()),
                          deadline, &answer)) != KResultOK)
        return result;
    rpch::AuthorizeTunnelResult authorization;
    if (!rpch::parseAuthorizeTunnel(answer.data(), answer.size(), &authorization))
        return fail(KResultRDPGatewayConnectFailed, "The RD gateway's authorization answer is malformed.");
    if (authorization.status != 0)
        return fail(KResultRDPGatewayConnectFailed,
                    "The RD gateway does not allow this connection (error " + rdg::hex32(authorization.status) + ").");

    // A reauthentication ends with the tunnel's authorisation; its tunnel closes again.
    if (m_reauthOnly) {
        rpc.tunnelOpen = false;
        return callRPC(rpch::kOpCloseTunnel, rpch::closeStub(rpc.tunnel), deadline, &answer);
    }

    // The gateway's messages come as the answer of a call left pending.
    rpc.messageCall = rpc.nextCallId++;
    if ((result = sendRequest(rpc.messageCall, rpch::kOpMakeTunnelCall,
                              rpch::makeTunnelCallStub(rpc.tunnel, rpch::kTunnelCallAsyncMessageRequest), deadline)) !=
        KResultOK)
        return fail(result, "The connection to the RD gateway broke.");

    if ((result = callRPC(rpch::kOpCreateChannel,
                          rpch::createChannelStub(rpc.tunnel, settings.serverHostname, uint16_t(settings.serverPort)),
                          deadline, &answer)) != KResultOK)
        return result;
    rpch::CreateChannelResult channel;
    if (!rpch::parseCreateChannel(answer.data(), answer.size(), &channel))
        return fail(KResultRDPGatewayConnectFailed, "The RD gateway's channel answer is malformed.");
    if (channel.status != 0)
        return fail(KResultRDPGatewayConnectFailed, "The RD gateway could not reach " + settings.serverHostname +
                                                        " (error " + rdg::hex32(channel.status) + ").");
    rpc.channel = channel.channel;

    // The server's bytes come as the answer of the receive pipe.
    rpc.pipeCall = rpc.nextCallId++;
    if ((result = sendRequest(rpc.pipeCall, rpch::kOpSetupReceivePipe, rpch::setupReceivePipeStub(rpc.channel),
                              deadline)) != KResultOK)
        return fail(result, "The connection to the RD gateway broke.");
    // Set last, because handleRPC takes answers of other calls for those of sends once this is
    // true. callRPC would then wait in vain for its own.
    m_channelOpen = true;
    logMessage(kModule, this, kLogDebug, "RD gateway %s: channel %u to %s port %u open (RPC over HTTP)",
               m_gatewayHost.c_str(), unsigned(channel.channelId), settings.serverHostname.c_str(),
               unsigned(settings.serverPort));
    return KResultOK;
}

// Splits the payload into sends that each fit one fragment and returns once they are written,
// without waiting for their answers. A length of 0 sends nothing and succeeds.
KResult RDPGatewayHTTP::writeRPCPayload(const uint8_t* data, size_t length) {
    RPCState& rpc = m_rpcState;
    // A send's request is one fragment.
    const size_t piece =
        std::min<size_t>(rpch::kMaxSendPayload, size_t(rpc.maxTransmit) - 24 - 40 - rpch::kAuthOverhead);
    for (size_t at = 0; at < length; at += piece) {
        // Looked at before each piece, since sendRequest may pump while it waits and handleRPC may
        // then close the channel halfway through the payload.
        if (!m_channelOpen)
            return KResultEndOfStream;
        const size_t take = std::min(piece, length - at);
        // The deadline is computed anew for each piece, so a long payload may take longer than
        // kWindowWait in all as long as the window keeps opening.
        const KResult sent = sendRequest(rpc.nextCallId++, rpch::kOpSendToServer,
                                         rpch::sendToServerStub(rpc.channel, data + at, take), now() + kWindowWait);
        if (sent != KResultOK)
            return sent;
    }
    return KResultOK;
}

// Closes an open channel from the client's side. The atomic exchange lets only one of several
// callers go on, and writeRPCPayload stops at its next piece. After an abort, or once the gateway
// has ended the channel, nothing is sent.
void RDPGatewayHTTP::closeRPC() {
    RPCState& rpc = m_rpcState;
    if (m_aborted || m_ended || !m_channelOpen.exchange(false))
        return;
    // As in the HTTP transport: a write under way is waited for, a second at most, and each of
    // ours then has a second, should the gateway no longer read.
    std::unique_lock<std::mutex> lock;
    if (!lockForClose(&lock))
        return;
    boundInWrites(1.0);
    // The pending message request is given up, then the channel and the tunnel close; their
    // answers are not waited for.
    if (rpc.messageCall != 0)
        sendPacketLocked(
            requestLocked(rpc.nextCallId++, rpch::kOpMakeTunnelCall,
                          rpch::makeTunnelCallStub(rpc.tunnel, rpch::kTunnelCallCancelAsyncMessageRequest)));
    // From the inside out, as the channel belongs to the tunnel. These requests go straight to
    // sendPacketLocked without waiting for the window, and their results are ignored, because the
    // session is over either way.
    sendPacketLocked(requestLocked(rpc.nextCallId++, rpch::kOpCloseChannel, rpch::closeStub(rpc.channel)));
    if (rpc.tunnelOpen)
        sendPacketLocked(requestLocked(rpc.nextCallId++, rpch::kOpCloseTunnel, rpch::closeStub(rpc.tunnel)));
    drainUnreadIn();
    logMessage(kModule, this, kLogDebug, "RD gateway %s: channel closed", m_gatewayHost.c_str());
}
