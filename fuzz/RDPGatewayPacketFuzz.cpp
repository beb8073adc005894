// Reads arbitrary bytes as what an RD Gateway sends on the OUT channel: a response head, then a
// body that is cut into packets, once as it stands and once through the chunked coding; every
// packet goes through every reader. No reader may look past its packet, and a data packet's
// payload lies inside it.
#include "RDPGatewayPDU.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void readPackets(const std::vector<uint8_t>& body) {
    size_t at = 0;
    while (at < body.size()) {
        const size_t length = rdg::packetLength(body.data() + at, body.size() - at);
        if (length == 0 || length == SIZE_MAX || length > body.size() - at)
            return;
        const std::vector<uint8_t> whole(body.begin() + long(at), body.begin() + long(at + length));
        at += length;
        rdg::Packet packet;
        if (!rdg::splitPacket(whole.data(), whole.size(), &packet))
            __builtin_trap();
        rdg::HandshakeResponse handshake;
        rdg::TunnelResponse tunnel;
        rdg::TunnelAuthResponse authorization;
        rdg::ChannelResponse channel;
        rdg::parseHandshakeResponse(packet, &handshake);
        rdg::parseTunnelResponse(packet, &tunnel);
        rdg::parseTunnelAuthResponse(packet, &authorization);
        rdg::parseChannelResponse(packet, &channel);
        const uint8_t* payload = nullptr;
        size_t payloadLength = 0;
        if (rdg::parseData(packet, &payload, &payloadLength) &&
            (payload < whole.data() || payload + payloadLength > whole.data() + whole.size()))
            __builtin_trap();
        std::string text;
        rdg::parseServiceMessage(packet, &text);
        uint32_t status = 0;
        rdg::parseCloseChannel(packet, &status);
        uint64_t context = 0;
        rdg::parseReauth(packet, &context);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> copy(data, data + size);
    size_t bodyStart = 0;
    const size_t head = rdg::headLength(copy.data(), copy.size(), 16384);
    if (head != 0 && head != SIZE_MAX) {
        if (head > size)
            __builtin_trap();
        rdg::ResponseHead parsed;
        if (rdg::parseResponseHead(copy.data(), head, &parsed)) {
            parsed.contentLength();
            parsed.chunked();
            for (const std::string& value : parsed.headerValues("www-authenticate")) {
                std::vector<uint8_t> token;
                rdg::unbase64(value, &token);
            }
        }
        bodyStart = head;
    }
    const std::vector<uint8_t> body(copy.begin() + long(bodyStart), copy.end());
    readPackets(body);

    rdg::ChunkedDecoder decoder;
    std::vector<uint8_t> decoded;
    const size_t half = body.size() / 2;
    if (decoder.feed(body.data(), half, &decoded) && decoder.feed(body.data() + half, body.size() - half, &decoded)) {
        if (decoded.size() > body.size())
            __builtin_trap();
        readPackets(decoded);
    }
    return 0;
}
