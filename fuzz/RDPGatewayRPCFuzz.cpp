// Reads arbitrary bytes as what an RD Gateway sends on the OUT channel of RPC over HTTP: the body
// is cut into PDUs by their fragment length, and every PDU goes through every reader (RTS, bind
// answer, response and fault) and each response's stub through every answer of the gateway
// interface. No reader may look past its PDU, and a response's stub lies inside it. Sealed
// answers go through the unsealing of a fixed NTLM context: a response is never taken without a
// signature of that context's keys.
#include "RDPGatewayRPCPDU.h"
#include "RDPNtlm.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const uint8_t kKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    rdpntlm::Sealing sealing;
    sealing.init(kKey, true, true);
    size_t at = 0;
    while (at < size) {
        const size_t length = rpch::pduLength(data + at, size - at);
        if (length == 0 || length == SIZE_MAX || length > size - at)
            break;
        // A copy of exactly the PDU, so that reading past it is caught.
        const std::vector<uint8_t> pdu(data + at, data + at + length);
        at += length;
        rpch::Header head;
        if (!rpch::parseHeader(pdu.data(), pdu.size(), &head))
            continue;
        rpch::RTS rts;
        rpch::parseRTS(pdu.data(), pdu.size(), &rts);
        uint16_t transmit = 0;
        uint16_t receive = 0;
        uint16_t reason = 0;
        std::vector<uint8_t> token;
        rpch::parseBindAck(pdu.data(), pdu.size(), &transmit, &receive, &reason, &token);
        if (token.size() > pdu.size())
            __builtin_trap();
        std::vector<uint8_t> plain;
        if (rpch::unsealResponse(pdu.data(), pdu.size(), &sealing, &plain)) {
            // Only a fault without a verifier passes unsigned, and unchanged.
            if (head.type != rpch::kTypeFault || head.authLength != 0 || plain != pdu)
                __builtin_trap();
        }
        rpch::Response response;
        if (!rpch::parseResponse(pdu.data(), pdu.size(), &response))
            continue;
        if (response.stub < pdu.data() || response.stub + response.stubLength > pdu.data() + pdu.size())
            __builtin_trap();
        const std::vector<uint8_t> stub(response.stub, response.stub + response.stubLength);
        rpch::CreateTunnelResult tunnel;
        rpch::parseCreateTunnel(stub.data(), stub.size(), &tunnel);
        rpch::AuthorizeTunnelResult authorization;
        rpch::parseAuthorizeTunnel(stub.data(), stub.size(), &authorization);
        rpch::CreateChannelResult channel;
        rpch::parseCreateChannel(stub.data(), stub.size(), &channel);
        uint32_t status = 0;
        rpch::parseStatus(stub.data(), stub.size(), &status);
        rpch::TunnelMessage message;
        rpch::parseTunnelMessage(stub.data(), stub.size(), &message);
    }
    return 0;
}
