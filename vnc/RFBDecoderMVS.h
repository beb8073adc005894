// Apple MVS rectangles (encoding 1011): a 32-bit length and that much tile-codec data, which the
// session's one VLDecoderMVS paints into the framebuffer.
#pragma once

#include "RFBDecoder.h"
#include "VLDecoderMVS.h"

K_CLASS_STATICS(RFBDecoderMVS);

class RFBDecoderMVS : public KInherits<RFBDecoder, RFBDecoderMVS_statics::typeNameVal> {
public:
    // Codec packets above this are refused unread.
    static constexpr uint32_t kMaximumPacketLength = 100000000;

    RFBDecoderMVS();

    KResult decode32(int64_t x, int64_t y, int64_t width, int64_t height) override;

    void setCodecMode(int32_t mode) {
        m_codecMode = mode;
        m_codec->setMode(uint8_t(mode));
    }
    int32_t codecMode() const { return m_codecMode; }

protected:
    // The tile codec's answer for one packet of codec data.
    virtual KResult decodeCodecPacket(const uint8_t* data, uint64_t length, int64_t x, int64_t y, int64_t width,
                                      int64_t height);

private:
    int32_t m_codecMode;
    KSmartPtr<VLDecoderMVS> m_codec;
};
