/*
 * Reads a big-endian 32-bit length, refuses one over the limit, then reads that many bytes and
 * hands them to the shared tile codec with the rectangle and layer.
 */
#include "RFBDecoderMVS.h"

#include "streams/KByteReader.h"

#include "core/KLog.h"

RFBDecoderMVS::RFBDecoderMVS() : m_codecMode(0), m_codec(kNew<VLDecoderMVS>()) {}

KResult RFBDecoderMVS::decode32(int64_t x, int64_t y, int64_t width, int64_t height) {
    uint8_t header[4];
    KResult r = readFully(header, 4);
    if (r < 0)
        return r;
    const uint32_t length = KByteReader(header).u32be();
    // Checked before the scratch area is asked for, so an oversized length allocates nothing.
    if (length > kMaximumPacketLength) {
        logMessage("RFBDecoderMVS", this, kLogDebug, "error: packet is too big.");
        return KResultFBInvalidMessage;
    }
    uint8_t* data = readIntoScratch(length, r);
    if (!data)
        return r;
    return decodeCodecPacket(data, length, x, y, width, height);
}

KResult RFBDecoderMVS::decodeCodecPacket(const uint8_t* data, uint64_t length, int64_t x, int64_t y, int64_t width,
                                         int64_t height) {
    return m_codec->decodePacket(data, length, layer(), x, y, width, height);
}
