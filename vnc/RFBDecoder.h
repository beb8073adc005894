// The base of the VNC rectangle decoders: one object per encoding per protocol engine, attached
// to the session's input buffer and frame-buffer layer, called once per rectangle with the pixel
// format in force. A decoder reads exactly its rectangle's payload and writes its pixels through
// the framebuffer; it answers 0, KResultFBUnsupportedDepth (no operation for the bits per pixel),
// KResultFBInvalidMessage (malformed payload), KResultZlibError (zlib) or the input buffer's read result.
//
// Nothing a decoder writes lies outside its rectangle: every sub-rectangle, tile and run is
// checked against the rectangle before a pixel of it is written, and a rectangle that is not
// inside the framebuffer is refused before anything is read.
#pragma once

#include "RFBPixelFormat.h"
#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

class KBitmap;
class RFBFramebuffer;
class RFBNetworkSource;

K_CLASS_STATICS(RFBDecoder);

class RFBDecoder : public KInherits<KObject, RFBDecoder_statics::typeNameVal> {
public:
    RFBDecoder();
    ~RFBDecoder() override;

    virtual KResult decode8(int64_t x, int64_t y, int64_t width, int64_t height);
    virtual KResult decode16(int64_t x, int64_t y, int64_t width, int64_t height);
    virtual KResult decode32(int64_t x, int64_t y, int64_t width, int64_t height);
    // Keeps the source and the layer and takes the framebuffer from the layer's
    // MVLPFrameBufferLayer interface.
    virtual KResult setSourceAndLayer(RFBNetworkSource* source, KObject* layer);
    // The one entry of every decoder: sets up the helpers for the format, refuses a depth the
    // decoder does not take (KResultFBUnsupportedDepth) and, for a decoder that writes the framebuffer, a rectangle
    // that does not lie inside it (KResultFBInvalidMessage) before a byte is read, then runs decodeRectangle.
    KResult decode(const RFBPixelFormat& format, int64_t x, int64_t y, int64_t width, int64_t height);

    RFBNetworkSource* source() const { return m_source; }
    RFBFramebuffer* framebuffer() const { return m_framebuffer; }
    KObject* layer() const { return m_layer; }

    // ---- Helpers of the decoders, valid during a call of decode.

    // The format of the call; multi-byte pixel values honour its big-endian flag.
    const RFBPixelFormat& pixelFormat() const { return m_format; }
    // Bytes of one pixel value on the wire: 1, 2 or 4.
    int64_t bytesPerPixel() const { return m_bytesPerPixel; }
    KResult readFully(void* buffer, uint64_t length);
    // The input buffer's network (input) and zlib (output) scratch areas, grown to hold `length`
    // bytes; null when the length is beyond the buffer's bound or memory ran out.
    uint8_t* inputScratch(uint64_t length);
    uint8_t* outputScratch(uint64_t length);
    // The next `length` bytes of the input, read into the input scratch area; null with `result`
    // set (the read's result, or KResultFBInvalidMessage when the scratch area cannot hold them).
    uint8_t* readIntoScratch(uint64_t length, KResult& result) {
        uint8_t* bytes = inputScratch(length);
        if (!bytes) {
            result = KResultFBInvalidMessage;
            return nullptr;
        }
        result = readFully(bytes, length);
        return result < 0 ? nullptr : bytes;
    }
    // Whether the session was cancelled: decoders ask between bounded pieces of work on data
    // already in memory, where no read would notice, and end with KResultCancelled.
    bool cancelled() const;
    // Pixels written count as work, since a few bytes can ask for a whole screen of them: every
    // so many pixels the decoder learns whether the session was cancelled (KResultCancelled) or
    // the update's work has outlasted the connection's time-out (KResultTimeout), and ends.
    KResult chargeWork(uint64_t pixels) {
        m_work += pixels;
        if (m_work < kWorkCheckPixels)
            return KResultOK;
        m_work = 0;
        return checkWork();
    }
    KResult checkWork() const;
    static constexpr uint64_t kWorkCheckPixels = 1u << 20;
    // Does the rectangle lie inside the framebuffer's bitmap?
    bool rectangleInFramebuffer(int64_t x, int64_t y, int64_t width, int64_t height);
    // One wire pixel value as a number (the format's byte order), from bytes the caller has
    // checked already: a decoder checks a whole row, tile or record once and reads its pixels.
    uint32_t pixelValue(const uint8_t* bytes) const;
    // Puts `count` wire pixels into little-endian order in place (nothing to do for most servers).
    void pixelsToLittleEndian(uint8_t* bytes, uint64_t count) const;
    // Writes and fills of wire pixels by the bytes per pixel: BGR233 bytes, 16-bit words in the
    // framebuffer's 16-bit layout, 32-bit words in its 32-bit layout. `pixels` must be
    // little-endian already.
    KResult putPixels(const void* pixels, int64_t x, int64_t y, int64_t width, int64_t height);
    void fillPixel(uint32_t pixel, int64_t x, int64_t y, int64_t width, int64_t height);
    // The framebuffer's bitmap when the call's wire pixels are already its pixels (2- or 4-byte
    // values in its layout, little-endian, rows top-down, memory that may be written in place),
    // so that they can go straight into its rows; null otherwise. The caller holds the
    // framebuffer's mutex while it writes, and writes only inside a checked rectangle.
    KBitmap* bitmapTakingWirePixels();
    // The framebuffer's bitmap when its rows may be written in place (a known format, rows
    // top-down, memory that is not read-only); null otherwise. Same rules as above.
    KBitmap* writableBitmap();

    // Row helpers of the decoders that write straight into a 32-bit bitmap. 3-byte pixels,
    // first byte lowest, as opaque words:
    static void widen24Row(uint32_t* destination, const uint8_t* source, int64_t count);
    // One-bit palette indices, most significant bit first:
    static void paletteBitsRow(uint32_t* destination, const uint8_t* bits, int64_t count, const uint32_t* palette);

    // Lengths and counts that a server announces are refused above this (in bytes).
    static constexpr uint64_t kMaximumPayloadLength = 256ull * 1024 * 1024;

protected:
    // The decoder's own work on a checked rectangle. This one dispatches on the bits per pixel:
    // 8, 16 and 32 to decode8, decode16, decode32.
    virtual KResult decodeRectangle(int64_t x, int64_t y, int64_t width, int64_t height);
    // The depths the decoder takes; 8, 16 and 32 here. A decoder that takes any other depth
    // reads it as one-byte values.
    virtual bool acceptsBitsPerPixel(int64_t bitsPerPixel) const {
        return bitsPerPixel == 8 || bitsPerPixel == 16 || bitsPerPixel == 32;
    }
    // The cursor pseudo-encodings do not write into the framebuffer; their rectangle is a size
    // and a hotspot.
    virtual bool writesFramebuffer() const { return true; }
    // Sets up the helpers for a call: 16 and 32 bits per pixel give 2- and 4-byte values, any
    // other value one-byte values (the decoders that accept other depths treat them so).
    void beginCall(const RFBPixelFormat& format);

private:
    KSmartPtr<RFBNetworkSource> m_source;
    KSmartPtr<RFBFramebuffer> m_framebuffer;
    KSmartPtr<KObject> m_layer;
    RFBPixelFormat m_format;
    int64_t m_bytesPerPixel;
    bool m_swapPixels;
    uint64_t m_work;
};
