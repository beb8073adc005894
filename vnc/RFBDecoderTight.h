// Tight rectangles (encoding 7): fill, JPEG and basic compression on four zlib streams that the
// server resets through the control byte, with the copy, palette and gradient filters. Basic
// data is inflated in pieces into bounded scratch areas and each complete row is written at
// once, so a rectangle of any size is decoded without holding it whole.
#pragma once

#include "RFBDecoder.h"
#include "RFBZlibStream.h"

#include <vector>

K_CLASS_STATICS(RFBDecoderTight);

class RFBDecoderTight : public KInherits<RFBDecoder, RFBDecoderTight_statics::typeNameVal> {
public:
    enum : int32_t { filterCopy = 0, filterPalette = 1, filterGradient = 2 };
    enum : int32_t { typeFill = 8, typeJPEG = 9 };
    // One piece of compressed input, and the budget split between inflated data and RGBA rows.
    static constexpr uint64_t kCompressedBufferSize = 409600;
    static constexpr uint64_t kRowBudget = 409600;

    RFBDecoderTight();
    ~RFBDecoderTight() override;
    RFBDecoderTight(const RFBDecoderTight&) = delete;
    RFBDecoderTight& operator=(const RFBDecoderTight&) = delete;

    KResult setSourceAndLayer(RFBNetworkSource* source, KObject* layer) override;

protected:
    KResult decodeRectangle(int64_t x, int64_t y, int64_t width, int64_t height) override;
    bool acceptsBitsPerPixel(int64_t) const override { return true; }

public:
private:
    enum Filter { copy8, copy16, copy24, copy32, palette, gradient16, gradient24 };

    KResult decodeFill(int64_t x, int64_t y, int64_t width, int64_t height);
    KResult decodeJPEG(int64_t x, int64_t y, int64_t width, int64_t height);
    // JPEGs in colours that libjpeg does not turn into RGB go through the image decoders.
    KResult drawJPEGPicture(uint8_t* data, uint64_t length, int64_t x, int64_t y, int64_t width, int64_t height);
    KResult decodeBasic(uint8_t control, int64_t x, int64_t y, int64_t width, int64_t height);
    KResult readCompactLength(uint64_t& length);
    KResult readTPixel(uint32_t& colour);
    uint32_t widenTPixel(const uint8_t* p) const;
    int64_t tpixelBytes() const;
    // Turns `rows` rows of inflated data into RGBA32 words.
    void runFilter(const uint8_t* in, uint32_t* out, int64_t rows, int64_t width);

    KSmartPtr<RFBZlibStream> m_streams[4];
    uint8_t* m_compressed;
    int32_t m_pixelSize;
    int32_t m_paletteCount;
    uint32_t m_palette[256];
    // The previous row's channels for the gradient filters: three per pixel.
    std::vector<uint16_t> m_previousRow;
    Filter m_filter;
    int32_t m_dataBits;
    bool m_framebuffer555;
    bool m_jpegSeen;
};
