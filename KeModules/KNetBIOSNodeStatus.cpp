#include "KNetBIOSNodeStatus.h"

#include "KNetScannerNetBIOS.h"
#include "streams/KByteReader.h"
#include "streams/KByteWriter.h"

#include <cstring>

void KNetBIOSNodeStatusRequest(uint16_t transactionID, uint8_t out[50]) {
    std::memset(out, 0, 50);
    KByteWriter(out, 2).u16be(transactionID);
    out[3] = 0x10;
    out[5] = 1;
    KNetScannerNetBIOS::encodeName("*", 0, out + 12);
    out[47] = 0x21;
    out[49] = 0x01;
}

KNetBIOSNodeStatus KNetBIOSNodeStatus::parse(const uint8_t* bytes, uint64_t length) {
    KNetBIOSNodeStatus status;
    const KByteReader in(bytes, length);
    if (length > 2) {
        status.hasHeader = true;
        status.transactionID = in.u16beAt(0);
    }
    if (length > 4)
        status.flags = in.u16beAt(2);
    if (length > 57) {
        const uint64_t count = bytes[56];
        if (length > 57 + 18 * count) {
            status.hasNames = true;
            for (uint64_t i = 0; i < count; ++i) {
                const uint8_t* entry = bytes + 57 + 18 * i;
                KNetBIOSName name;
                std::memcpy(name.name, entry, 15);
                name.suffix = entry[15];
                name.flags = in.u16beAt(57 + 18 * i + 16);
                status.names.push_back(name);
            }
            if (length > 63 + 18 * count) {
                status.hasUnitID = true;
                std::memcpy(status.unitID, bytes + 57 + 18 * count, 6);
            }
        }
    }
    return status;
}
