// The records of Apple's file copy over arbitrary payloads: the first byte picks the record,
// the rest is the payload. Nothing may be read outside the payload, and what a record reports
// lies inside it.
#include "RFBAppleFileCopy.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const uint8_t choice = data[0];
    // A copy of exactly the payload, so that a read past it is a read past the allocation.
    const std::string copy(reinterpret_cast<const char*>(data) + 1, size - 1);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(copy.data());
    const uint64_t n = copy.size();
    const uint8_t* inside = nullptr;
    uint32_t length = 0;
    switch (choice % 7) {
    case 0: {
        RFBAppleFileItem item;
        if (RFBAppleFileCopy::parseItem(p, n, &item) == KResultOK &&
            item.name.size() + item.linkTarget.size() + RFBAppleFileCopy::itemRecordHead + 1 > n)
            __builtin_trap();
        break;
    }
    case 1:
        if (RFBAppleFileCopy::parseDataBlock(p, n, &inside, &length) == KResultOK && inside + length > p + n)
            __builtin_trap();
        break;
    case 2:
        if (RFBAppleFileCopy::parseCompressedBlock(p, n, nullptr, nullptr, &inside, &length, nullptr) == KResultOK &&
            inside + length > p + n)
            __builtin_trap();
        break;
    case 3: {
        std::string name;
        uint16_t code = 0;
        if (RFBAppleFileCopy::parseEndStatus(p, n, &code, &name) == KResultOK && name.size() + 4 > n)
            __builtin_trap();
        break;
    }
    case 4: {
        std::string path;
        if (RFBAppleFileCopy::parsePathRecord(p, n, nullptr, nullptr, &path) == KResultOK && path.size() + 11 > n)
            __builtin_trap();
        break;
    }
    case 5: {
        RFBAppleFileTotals totals;
        RFBAppleFileCopy::parseTotals(p, n, &totals);
        break;
    }
    default: {
        double progress = 0;
        RFBAppleFileCopy::parseProgress(p, n, &progress);
        break;
    }
    }
    return 0;
}
