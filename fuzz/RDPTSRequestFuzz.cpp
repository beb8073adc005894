// Reads arbitrary bytes as the server's TS Request: decoded alone (an accepted one encodes and
// decodes to the same fields), then fed to a CredSSP client waiting for the server's challenge.
// A refused answer says why; a step that continues has something to send.
#include "RDPCredSSP.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> copy(data, data + size);
    rdpcredssp::TSRequest request;
    std::string error;
    if (request.decode(copy.data(), copy.size(), &error)) {
        std::vector<uint8_t> again = request.encode();
        rdpcredssp::TSRequest back;
        if (!back.decode(again.data(), again.size(), &error) || back.version != request.version ||
            back.negoTokens != request.negoTokens || back.authInfo != request.authInfo ||
            back.pubKeyAuth != request.pubKeyAuth || back.errorCode != request.errorCode ||
            back.clientNonce != request.clientNonce)
            __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    size_t need = rdpcredssp::requestLength(copy.data(), copy.size());
    (void)need;

    const std::vector<uint8_t> key(270, 0x42);
    RDPCredSSP client("user", "DOMAIN", "password", key, std::vector<uint8_t>());
    std::vector<uint8_t> out;
    if (client.start(&out) != RDPCredSSP::kSend)
        __builtin_trap();
    RDPCredSSP::Step step = client.process(copy.data(), copy.size(), &out);
    if (step == RDPCredSSP::kRefused && (client.error.empty() || !out.empty()))
        __builtin_trap();
    if (step == RDPCredSSP::kSend && out.empty())
        __builtin_trap();
    return 0;
}
