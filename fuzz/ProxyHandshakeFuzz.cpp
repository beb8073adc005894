// Feeds arbitrary proxy answers to the HTTP CONNECT and SOCKS 5 handshakes, one byte at a time as
// the clients do: each ends at most once, takes no byte after it ended, and a failure always
// carries a negative result.
#include "core/KResult.h"
#include "net/KProxyHandshake.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void drive(KProxyHandshake& handshake, const uint8_t* data, size_t size) {
    if (handshake.error())
        std::abort();
    for (size_t i = 0; i < size; ++i) {
        handshake.pendingOutput().clear();
        const KProxyHandshake::Status status = handshake.feed(data[i]);
        if (status == KProxyHandshake::Failed && handshake.error() >= 0)
            std::abort();
        if (status == KProxyHandshake::Open && handshake.error() != KResultOK)
            std::abort();
        if (status != KProxyHandshake::NeedMore) {
            // Ended: further bytes change nothing.
            if (i + 1 < size && handshake.feed(data[i + 1]) != status)
                std::abort();
            return;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    // The first byte picks the protocol and whether credentials are offered.
    const bool withUser = data[0] & 1;
    const char* user = withUser ? "user" : nullptr;
    const char* password = withUser ? "secret" : nullptr;
    if (data[0] & 2) {
        KSOCKS5Handshake socks((data[0] & 4) ? "127.0.0.1" : "target.example", 5900, user, password);
        drive(socks, data + 1, size - 1);
    } else {
        KHTTPConnectHandshake http("target.example", 443, user, password);
        drive(http, data + 1, size - 1);
    }
    return 0;
}
