// The 16-byte RFB PixelFormat: the server's from ServerInit, then the client's as last sent in
// SetPixelFormat. The engine hands it to every decoder call. Fields are kept in host order; the
// wire form (multi-byte values big-endian) is made and read only at the edges.
#pragma once

#include <cstdint>
#include <cstring>

struct RFBPixelFormat {
    enum : uint32_t { wireSize = 16 };

    uint8_t bitsPerPixel = 0;
    uint8_t depth = 0;
    uint8_t bigEndian = 0;
    uint8_t trueColour = 0;
    uint16_t redMax = 0;
    uint16_t greenMax = 0;
    uint16_t blueMax = 0;
    uint8_t redShift = 0;
    uint8_t greenShift = 0;
    uint8_t blueShift = 0;

    static RFBPixelFormat fromWire(const uint8_t* bytes) {
        RFBPixelFormat f;
        f.bitsPerPixel = bytes[0];
        f.depth = bytes[1];
        f.bigEndian = bytes[2];
        f.trueColour = bytes[3];
        f.redMax = uint16_t(bytes[4] << 8 | bytes[5]);
        f.greenMax = uint16_t(bytes[6] << 8 | bytes[7]);
        f.blueMax = uint16_t(bytes[8] << 8 | bytes[9]);
        f.redShift = bytes[10];
        f.greenShift = bytes[11];
        f.blueShift = bytes[12];
        return f;
    }

    // The three padding bytes go out as zeros.
    void toWire(uint8_t* bytes) const {
        std::memset(bytes, 0, wireSize);
        bytes[0] = bitsPerPixel;
        bytes[1] = depth;
        bytes[2] = bigEndian;
        bytes[3] = trueColour;
        bytes[4] = uint8_t(redMax >> 8);
        bytes[5] = uint8_t(redMax);
        bytes[6] = uint8_t(greenMax >> 8);
        bytes[7] = uint8_t(greenMax);
        bytes[8] = uint8_t(blueMax >> 8);
        bytes[9] = uint8_t(blueMax);
        bytes[10] = redShift;
        bytes[11] = greenShift;
        bytes[12] = blueShift;
    }

    bool operator==(const RFBPixelFormat& o) const {
        return bitsPerPixel == o.bitsPerPixel && depth == o.depth && bigEndian == o.bigEndian &&
               trueColour == o.trueColour && redMax == o.redMax && greenMax == o.greenMax && blueMax == o.blueMax &&
               redShift == o.redShift && greenShift == o.greenShift && blueShift == o.blueShift;
    }
    bool operator!=(const RFBPixelFormat& o) const { return !(*this == o); }
};
