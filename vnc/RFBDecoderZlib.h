// Zlib rectangles (encoding 6) and the variants that share the decoder through a mode: 1000
// (mode 0, monochrome bits), 1001 (mode 1, 4-bit grey), 1002 (mode 2, big-endian 5-5-5 words)
// and 0xFFFF0008 (mode 3, "sol mono zip": a self-contained zlib stream of sub-rectangles in
// framebuffer coordinates). Each decoder object has its own zlib stream, which goes on from
// rectangle to rectangle, except mode 3, which inflates each rectangle on its own.
#pragma once

#include "RFBDecoder.h"
#include "RFBZlibStream.h"
#include "streams/KZLibHelper.h"

K_CLASS_STATICS(RFBDecoderZlib);

class RFBDecoderZlib : public KInherits<RFBDecoder, RFBDecoderZlib_statics::typeNameVal> {
public:
    enum : int32_t { modeMono = 0, modeGray4 = 1, modeRGB555 = 2, modeSolMonoZip = 3, modeStandard = 4 };
    enum : uint32_t {
        solidSubrectangle = 0xFFFF0005,
        twoColourSubrectangle = 0xFFFF0003,
        maskedSubrectangle = 0xFFFF0002,
        rawSubrectangle = 0,
    };

    RFBDecoderZlib();

    void setMode(int32_t mode) { m_mode = mode; }
    int32_t mode() const { return m_mode; }

    KResult decode8(int64_t x, int64_t y, int64_t width, int64_t height) override;
    KResult decode16(int64_t x, int64_t y, int64_t width, int64_t height) override;
    KResult decode32(int64_t x, int64_t y, int64_t width, int64_t height) override;
    virtual KResult decodeMono(int64_t x, int64_t y, int64_t width, int64_t height);
    virtual KResult decodeGray4(int64_t x, int64_t y, int64_t width, int64_t height);
    // The rectangle header's fields carry the sub-rectangle count (x) and the inflated size
    // (y + 65536 x width).
    virtual KResult decodeSolMonoZip(int64_t bitsPerPixel, int64_t x, int64_t y, int64_t width, int64_t height);

protected:
    // The standard mode takes 8, 16 and 32 bits per pixel; the Apple modes any depth. Sol mono
    // zip's header carries counts, not a place: each sub-rectangle is checked instead.
    KResult decodeRectangle(int64_t x, int64_t y, int64_t width, int64_t height) override;
    bool acceptsBitsPerPixel(int64_t bitsPerPixel) const override {
        return m_mode != modeStandard || RFBDecoder::acceptsBitsPerPixel(bitsPerPixel);
    }
    bool writesFramebuffer() const override { return m_mode != modeSolMonoZip; }

private:
    // The u32 length and the compressed bytes into the input scratch area.
    KResult readPacket(uint8_t*& data, uint64_t& length);
    // The packet inflated whole into `size` bytes of the output scratch area; `out` stays null
    // for an empty rectangle, whose packet is still read.
    KResult inflatePacket(uint64_t size, uint8_t*& out);
    KResult decodeRows(int64_t x, int64_t y, int64_t width, int64_t height);
    KResult decodeRGB555Rows(int64_t x, int64_t y, int64_t width, int64_t height);
    // One row of exactly `length` bytes from the packet; KResultFBInvalidMessage when the packet runs out first.
    KResult inflateRow(const uint8_t*& in, uint64_t& inLeft, uint8_t* row, uint64_t length);
    KResult decodeSolMonoSubrectangles(int64_t pixelBytes, int64_t count, const uint8_t* p, const uint8_t* end);

    int32_t m_mode;
    KSmartPtr<RFBZlibStream> m_zlib;
    // Mode 3's self-contained streams, inflated whole.
    KSmartPtr<KZLibHelper> m_wholeZlib;
};
