// Raw YUV pictures between layouts and to RGB: the software H.264 decoder packs its 2VUY output
// with it. A platform may register a faster converter under "KRawVideoConverter".
#pragma once

#include "core/KObject.h"
#include "media/KMediaType.h"

#include <cstdint>

K_CLASS_STATICS(KRawVideoConverter);

class KRawVideoConverter : public KInherits<KObject, KRawVideoConverter_statics::typeNameVal> {
public:
    KRawVideoConverter() = default;

    // The factory's converter of that name, else the built-in one.
    static KSmartPtr<KRawVideoConverter> converter();

    // Planar 4:2:0 to packed U Y0 V Y1; an odd last column is left out.
    virtual void packPlanarTo2VUY(int32_t w, int32_t h, const uint8_t* y, int64_t yPitch, const uint8_t* u,
                                  const uint8_t* v, int64_t uvPitch, uint8_t* out, int64_t outPitch);
    // The inverse into one buffer; the odd row of each row pair sets the chroma.
    virtual void unpack2VUYToPlanar(const uint8_t* src, int64_t srcPitch, int32_t w, int32_t h, int64_t yOffset,
                                    int64_t yPitch, int64_t uOffset, int64_t vOffset, int64_t uvPitch, uint8_t* out);
    // Interleaved Cb Cr rows (NV12's second plane) to two planes.
    virtual void splitInterleavedUV(const uint8_t* src, int64_t srcPitch, int32_t w, int32_t h, uint8_t* uOut,
                                    uint8_t* vOut, int64_t outPitch);
    // One limited-range BT.601 pixel (luma 16 to 235, chroma 16 to 240) as 0x00RRGGBB, in 16-bit
    // fixed point: the conversion the video shaders make.
    static uint32_t studioRangeXRGB(int32_t y, int32_t u, int32_t v);
    // The same for the matrix and range a picture's type names (kKMediaTypeYUVMatrix,
    // kKMediaTypeYUVFullRange); a type that names neither is studio-range BT.601.
    static uint32_t xrgbForType(int32_t y, int32_t u, int32_t v, bool bt709, bool fullRange);
    // Planar 4:2:0 in one buffer to packed RGB rows of w pixels, each pixel as studioRangeXRGB:
    // luma is stretched from 16-235 to the full range, so that white (235) comes out as 255 and
    // the pictures match the video layer's, not as 219 as unscaled weights would give it.
    virtual void planarToRGB565(const uint8_t* base, int32_t w, int32_t h, int64_t yOffset, int64_t yPitch,
                                int64_t uOffset, int64_t vOffset, int64_t uvPitch, uint16_t* out);
    virtual void planarToXRGB32(const uint8_t* base, int32_t w, int32_t h, int64_t yOffset, int64_t yPitch,
                                int64_t uOffset, int64_t vOffset, int64_t uvPitch, uint32_t* out);
    virtual void planarToXBGR32(const uint8_t* base, int32_t w, int32_t h, int64_t yOffset, int64_t yPitch,
                                int64_t uOffset, int64_t vOffset, int64_t uvPitch, uint32_t* out);
    // A 2VUY type gives a YV12 output type and the other way round; null for anything else.
    virtual KSmartPtr<KMediaType> setInputType(KMediaType* type);

    KMediaType* inputType() const { return m_inputType; }
    KMediaType* outputType() const { return m_outputType; }

private:
    KSmartPtr<KMediaType> m_inputType;
    KSmartPtr<KMediaType> m_outputType;
};
