// The big-endian reads of KByteReader under their former names, for the connection's files only
// until they read through KByteReader themselves; this header goes with that change.
#pragma once

#include "streams/KByteReader.h"

class RFBBigEndianReader : public KByteReader {
public:
    using KByteReader::KByteReader;

    uint16_t u16() { return u16be(); }
    uint32_t u32() { return u32be(); }
    uint64_t u64() { return u64be(); }
    uint16_t u16At(uint64_t offset) const { return u16beAt(offset); }
    uint32_t u32At(uint64_t offset) const { return u32beAt(offset); }
    uint64_t u64At(uint64_t offset) const { return u64beAt(offset); }
};
