// The NetBIOS node status exchange of RFC 1001/1002 without sockets: the request for the name
// table of "*" and the parse of an answer, so that the scanner and the fuzzer share one parser.
// Every part of an answer is taken only when the datagram is longer than the part's end.
#pragma once

#include <cstdint>
#include <vector>

struct KNetBIOSName {
    char name[15];
    uint8_t suffix;
    uint16_t flags;
    // Bit 0x80 of the first flags byte.
    bool isGroup() const { return (flags & 0x8000) != 0; }
};

struct KNetBIOSNodeStatus {
    bool hasHeader = false;  // the transaction id at least
    uint16_t transactionID = 0;
    uint16_t flags = 0;
    bool hasNames = false;  // NUM_NAMES and every entry it announces
    std::vector<KNetBIOSName> names;
    bool hasUnitID = false;
    uint8_t unitID[6] = {0, 0, 0, 0, 0, 0};

    static KNetBIOSNodeStatus parse(const uint8_t* bytes, uint64_t length);
};

// The 50-byte node status request for "*".
void KNetBIOSNodeStatusRequest(uint16_t transactionID, uint8_t out[50]);
