// The 16-byte RFB PixelFormat: the server's from ServerInit, then the client's as last sent in
// SetPixelFormat. The engine hands it to every decoder call. Fields are kept in host order; the
// wire form (multi-byte values big-endian) is made and read only at the edges.
#pragma once

#include "streams/KByteReader.h"
#include "streams/KByteWriter.h"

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
        KByteReader in(bytes, wireSize);
        RFBPixelFormat f;
        f.bitsPerPixel = in.u8();
        f.depth = in.u8();
        f.bigEndian = in.u8();
        f.trueColour = in.u8();
        f.redMax = in.u16be();
        f.greenMax = in.u16be();
        f.blueMax = in.u16be();
        f.redShift = in.u8();
        f.greenShift = in.u8();
        f.blueShift = in.u8();
        return f;
    }

    // The three padding bytes go out as zeros.
    void toWire(uint8_t* bytes) const {
        KByteWriter out(bytes, wireSize);
        out.u8(bitsPerPixel);
        out.u8(depth);
        out.u8(bigEndian);
        out.u8(trueColour);
        out.u16be(redMax);
        out.u16be(greenMax);
        out.u16be(blueMax);
        out.u8(redShift);
        out.u8(greenShift);
        out.u8(blueShift);
        out.zeros(3);
    }

    bool operator==(const RFBPixelFormat& o) const {
        return bitsPerPixel == o.bitsPerPixel && depth == o.depth && bigEndian == o.bigEndian &&
               trueColour == o.trueColour && redMax == o.redMax && greenMax == o.greenMax && blueMax == o.blueMax &&
               redShift == o.redShift && greenShift == o.greenShift && blueShift == o.blueShift;
    }
    bool operator!=(const RFBPixelFormat& o) const { return !(*this == o); }
};
